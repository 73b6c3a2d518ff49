// Sample for the C++ scanner: every kind of token.
#include <vector> // containers
#define MAX(a, b) \
  ((a) > (b) ? (a) : (b))
#if defined(X) /* note */ && Y
#if Z /* spans
   two lines */ + 1
#endif

/* block

   end */ int x = 0x1F;
namespace demo {
class Widget : public Base {
 public:
  virtual ~Widget() = default;
  long n = static_cast<long>(1.5e3);
  unsigned long u = 10UL, e = 1e+5;
  auto r = 1..2, v = 1...;
  const char* s = "say \"hi\"\\";
  char q = '\'', t = '\t';
  const char* bad = "open
  a->b <<= 2; c >>= d >> e;
  x &= y && z || w |= v | u & t;
  p != q; k %= 2; m ^= n; o *= !r;
  ::std::f(...); h--; g -= i; j++ + +k;
  If IF if; // case counts
	$ @ \ ` 
asm { mov eax, 1 }
__asm nop; _asm
  __property int P = {read=FP};
#define LOOP(x) do { \
    f(x); /* in */ \
  } while (0)
#define E \

int a = b / c; d /= 2; // done
#pragma once // trailing
}  // namespace demo
/* left open */ /* at end
