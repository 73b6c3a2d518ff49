char* s = "no closing quote
char c = 'x
#define CONTINUED 1 + \
  2 + \
// a line comment that continues \
onto this line
#error unterminated "string in directive
#define LAST \
