/*
 * Splits a line of Perl into coloured tokens, one for each NextToken call. The first character
 * picks a handler from a table filled in the constructor, and that handler sets tokenKind_ and
 * moves run_ past the token. Words keep their "$", "%" or "@" and end up in WordProc, which looks
 * them up by the sum of their character codes; DollarProc and PercentOrXProc first pick out the
 * short forms, and DotProc passes on to NumberProc what is no operator. NextToken consults no
 * range state, so each line is scanned as plain code from its first character. The character and
 * keyword tables are built once and shared by all instances.
 */
#include "VpHighlighterPerl.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

// Hexadecimal digits, "x" and "_" are in one class with the decimal digits, so 0xFF and 1_000 each
// stay one token. The "e" of an exponent comes in as a hexadecimal digit. The class checks no
// order or count of these characters.
constexpr TVpCharClass kNumber(".0-9A-FXa-fx_");
// The punctuation variables after "$": "!" to "+", "-" to the at sign, and a few more.
constexpr TVpCharClass kDollarPunct("!-+--@[\\]_`|~");
// With any other character after "$^", DollarProc falls back to WordProc.
constexpr TVpCharClass kCaretName("ADFILPTWX");  // a three-character variable after "$^"
// Digits are left out on purpose of the test in DotProc: the "." of .5 has to reach NumberProc.
constexpr TVpCharClass kWordStart("A-Z_a-z");    // a "." before it is a symbol

// The attributes, in the order they are made.
enum : std::size_t {
  attComment,
  attIdentifier,
  attInvalid,
  attKey,
  attNumber,
  attOperator,
  attPragma,
  attSpace,
  attString,
  attSymbol,
  attVariable
};

// The rows must stand in the order of the enum above, since the constructor and kKindAttributes
// both pick them by those indices. A row added or moved here without the same change there gives
// tokens the colours of a neighbour.
constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Comment", .Style = {fsItalic}, .Category = catComment},
    {.Name = "Identifier", .Category = catIdentifier},
    {.Name = "Illegal char", .StoredKey = "InvalidAttri"},
    {.Name = "Reserved word", .Style = {fsBold}, .Category = catKeyword, .StoredKey = "KeyAttri"},
    {.Name = "Number"},
    {.Name = "Operator"},
    {.Name = "Pragma", .Style = {fsBold}},
    {.Name = "Space", .Foreground = clWindow, .Category = catWhitespace},
    {.Name = "String", .Category = catString},
    {.Name = "Symbol"},
    {.Name = "Variable", .Style = {fsBold}},
};

// The row of each token kind's attribute; the end of line has none.
constexpr int kKindAttributes[] = {attComment, attIdentifier, attKey,     attNone,
                                   attNumber,  attOperator,   attPragma,  attSpace,
                                   attString,  attSymbol,     attInvalid, attVariable};

}  // namespace

const TVpHighlighterClass TPerlHighlighter::kClass{"TPerlHighlighter"};

// A file without an extension is read as this language when its "#!" line names one of these.
constexpr std::string_view kInterpreters[] = {"perl"};

const TVpLanguageDescription TPerlHighlighter::kDescription{
    .ComponentName = "PerlHighlighter1",
    .ShortName = "perl",
    .DisplayName = "Perl",
    .Filter = "Perl files (*.pl,*.pm,*.cgi)|*.pl;*.pm;*.cgi",
    .Interpreters = kInterpreters,
    .LineComment = "#",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
    .MainSectionPlace = 12,
};

const TVpCharTables& TPerlHighlighter::CharTables() {
  // These are the characters a keyword may contain. Digits are needed for atan2, and the sigils
  // for names such as $ARGV. With this scheme a character weighs its own code, so "if" sums to 105
  // + 102 = 207. The table is built on the first call and then reused.
  static const TVpCharTables tables = TVpCharTables::Make("$%0-9@A-Z_a-z", TVpWeightScheme::Code);
  return tables;
}

// Every word of the four lists, by the sum of its character codes. Sigils are part of the word,
// so $ARGV, @ARGV and ARGV hash apart; case matters, so Print is no reserved word.
const TVpKeywordTesters& TPerlHighlighter::KeywordTesters() {
  // The sum only narrows the search: "if" and "lc" both give 207, "do" and "ne" both give 211
  // although one is a keyword and the other an operator, so the spelling decides. 2168 is one more
  // than the largest sum in the list, 2167 for $FORMAT_LINE_BREAK_CHARACTERS; a new word with a
  // larger sum needs a larger number. A word found in no row gets tokIdentifier.
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Exact, 2168, tokIdentifier,
      {
          {tokKey, {"m", "q"}},
          {tokVariable, {"$NR", "$RS"}},
          {tokOperator, {"ge"}},
          {tokKey, {"if", "lc"}},
          {tokOperator, {"le"}},
          {tokKey, {"do"}},
          {tokOperator, {"ne", "eq"}},
          {tokKey, {"uc"}},
          {tokOperator, {"gt"}},
          {tokKey, {"no"}},
          {tokOperator, {"lt", "or"}},
          {tokKey, {"qq", "my", "tr", "qw", "qx"}},
          {tokVariable, {"$GID", "$ARG", "%INC", "$PID", "$UID", "$SIG", "$ENV", "$ORS", "@INC"}},
          {tokKey, {"die"}},
          {tokOperator, {"and"}},
          {tokKey, {"abs", "eof", "chr", "ref"}},
          {tokVariable, {"$EGID"}},
          {tokKey, {"map", "vec"}},
          {tokOperator, {"cmp"}},
          {tokKey, {"log", "tie", "cos", "hex", "ord", "oct", "for", "sin", "sub", "int"}},
          {tokVariable, {"$EUID"}},
          {tokKey, {"exp", "use", "pop"}},
          {tokOperator, {"not"}},
          {tokKey, {"pos"}},
          {tokVariable, {"$ARGV"}},
          {tokOperator, {"xor"}},
          {tokVariable, {"$OFMT", "@ARGV"}},
          {tokKey, {"each"}},
          {tokVariable, {"$MATCH"}},
          {tokKey,
           {"read", "bind", "pack", "getc", "glob", "exec", "rand", "eval", "seek", "else", "chop",
            "redo", "send"}},
          {tokVariable, {"$ERRNO"}},
          {tokKey,
           {"kill", "grep", "link", "pipe", "time", "join", "recv", "tell", "fork", "open", "last",
            "wait", "dump"}},
          {tokPragma, {"less"}},
          {tokKey, {"warn", "goto", "exit", "keys", "stat"}},
          {tokPragma, {"vars", "subs"}},
          {tokKey, {"next", "push", "sort", "sqrt", "atan2"}},
          {tokVariable, {"$PERLDB", "$SUBSEP"}},
          {tokKey, {"chdir", "chmod", "local", "alarm", "flock", "undef", "elsif", "close",
                    "chomp", "fcntl", "mkdir", "index", "srand", "bless", "sleep", "while",
                    "ioctl", "rmdir", "shift", "chown", "umask", "times", "reset", "semop",
                    "utime", "untie", "lstat", "write", "split", "print", "crypt", "study"}},
          {tokVariable, {"$WARNING", "$BASETIME"}},
          {tokKey, {"accept"}},
          {tokPragma, {"locale"}},
          {tokKey, {"caller", "delete", "scalar", "rename"}},
          {tokVariable, {"$PREMATCH"}},
          {tokKey, {"fileno", "select", "splice", "length", "unpack", "gmtime", "semget",
                    "msgget", "semctl", "shmget", "format", "socket", "msgctl", "rindex",
                    "shmctl", "msgsnd", "chroot", "listen", "values", "unlink", "msgrcv"}},
          {tokPragma, {"strict"}},
          {tokKey, {"unless", "import", "exists", "return", "substr", "system"}},
          {tokVariable, {"$OS_ERROR", "$DEBUGGING"}},
          {tokKey, {"package", "defined"}},
          {tokVariable, {"$POSTMATCH"}},
          {tokKey,
           {"foreach", "readdir", "binmode", "shmread", "dbmopen", "seekdir", "connect",
            "getppid"}},
          {tokPragma, {"integer"}},
          {tokKey, {"telldir", "opendir", "waitpid", "lcfirst", "getpgrp"}},
          {tokPragma, {"sigtrap"}},
          {tokKey,
           {"syscall", "sysread", "reverse", "require", "ucfirst", "unshift", "setpgrp", "sprintf",
            "symlink"}},
          {tokVariable, {"$PROCESS_ID", "$EVAL_ERROR"}},
          {tokKey,
           {"dbmclose", "readlink", "getgrgid", "closedir", "getgrnam", "endgrent", "getlogin",
            "formline", "getgrent", "getpwnam"}},
          {tokVariable, {"$ACCUMULATOR"}},
          {tokKey, {"endpwent", "truncate", "getpwuid"}},
          {tokPragma, {"constant"}},
          {tokKey, {"setgrent"}},
          {tokVariable, {"$FORMAT_NAME"}},
          {tokKey, {"getpwent"}},
          {tokVariable, {"$CHILD_ERROR"}},
          {tokKey, {"shmwrite", "setpwent", "shutdown", "syswrite"}},
          {tokVariable, {"$INPLACE_EDIT"}},
          {tokKey, {"localtime"}},
          {tokVariable, {"$PROGRAM_NAME"}},
          {tokKey, {"endnetent", "rewinddir", "getnetent"}},
          {tokVariable, {"$REAL_USER_ID"}},
          {tokKey, {"quotemeta", "wantarray", "setnetent"}},
          {tokVariable, {"$PERL_VERSION", "$REAL_GROUP_ID"}},
          {tokKey, {"socketpair"}},
          {tokVariable, {"$SYSTEM_FD_MAX"}},
          {tokKey,
           {"endhostent", "endservent", "getsockopt", "gethostent", "getservent", "setsockopt",
            "sethostent", "setservent"}},
          {tokVariable, {"$LIST_SEPARATOR", "$EXECUTABLE_NAME"}},
          {tokKey, {"getpeername", "getsockname"}},
          {tokVariable, {"$FORMAT_FORMFEED"}},
          {tokPragma, {"diagnostics"}},
          {tokKey, {"endprotoent", "getprotoent"}},
          {tokVariable, {"$FORMAT_TOP_NAME"}},
          {tokKey, {"getpriority", "setprotoent", "setpriority"}},
          {tokVariable, {"$LAST_PAREN_MATCH"}},
          {tokKey, {"getnetbyaddr", "getnetbyname"}},
          {tokVariable,
           {"$OUTPUT_AUTOFLUSH", "$EFFECTIVE_USER_ID", "$FORMAT_LINES_LEFT", "$INPUT_LINE_NUMBER"}},
          {tokKey, {"gethostbyaddr", "gethostbyname", "getservbyname"}},
          {tokVariable, {"$MULTILINE_MATCHING", "$EFFECTIVE_GROUP_ID", "$FORMAT_PAGE_NUMBER"}},
          {tokKey, {"getservbyport", "getprotobyname"}},
          {tokVariable, {"$SUBSCRIPT_SEPARATOR", "$FORMAT_LINES_PER_PAGE"}},
          {tokKey, {"getprotobynumber"}},
          {tokVariable,
           {"$INPUT_RECORD_SEPARATOR", "$OUTPUT_FIELD_SEPARATOR", "$FORMAT_LINE_BREAK_CHARACTERS"}},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

// Both references are bound to function-local statics, which outlive every highlighter. The first
// instance pays for building them and later ones share them.
TPerlHighlighter::TPerlHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  // Has to come before the DescribedAttribute calls, which fetch the attributes made here by their
  // row.
  MakeAttributes(kDescription);
  commentAttri_ = DescribedAttribute(attComment);
  identifierAttri_ = DescribedAttribute(attIdentifier);
  invalidAttri_ = DescribedAttribute(attInvalid);
  keyAttri_ = DescribedAttribute(attKey);
  numberAttri_ = DescribedAttribute(attNumber);
  operatorAttri_ = DescribedAttribute(attOperator);
  pragmaAttri_ = DescribedAttribute(attPragma);
  spaceAttri_ = DescribedAttribute(attSpace);
  stringAttri_ = DescribedAttribute(attString);
  symbolAttri_ = DescribedAttribute(attSymbol);
  variableAttri_ = DescribedAttribute(attVariable);
  ConnectAttributes(TVpNotifyEvent::Of<&TPerlHighlighter::NotifyAttributeChange>(this));

  using H = TPerlHighlighter;
  // The default goes in first and the calls below overwrite single entries, so their order matters
  // wherever two sets share a character.
  handlers_.fill(&H::OneCharProc<tokSymbol>);  // ( ) , ; ? [ ] \ { } ~
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  SetHandler(handlers_, "#", &H::RunProc<tokComment, kVpNotLineEnds>);
  SetHandler(handlers_, "\"", &H::DoubleQuoteProc);
  SetHandler(handlers_, "'", &H::SingleQuoteProc);
  SetHandler(handlers_, TVpCharClass("@A-Z_a-z"), &H::WordProc);
  SetHandler(handlers_, "$", &H::DollarProc);
  // "x" was given to WordProc with the other letters two calls earlier. This call must stay after
  // that one, or the repetition operator would lose its own test.
  SetHandler(handlers_, "%x", &H::PercentOrXProc);
  SetHandler(handlers_, kVpDigits, &H::NumberProc);
  SetHandler(handlers_, ".", &H::DotProc);
  SetHandler(handlers_, "!", &H::OneOrTwoProc<tokSymbol, "=~">);
  SetHandler(handlers_, "&*>|", &H::DoubledProc<tokSymbol>);
  SetHandler(handlers_, "+", &H::OneOrTwoProc<tokSymbol, "+=">);
  // A minus before digits starts here too, so -5 gives a symbol and then a number. NumberProc
  // takes a minus only inside a number.
  SetHandler(handlers_, "-", &H::OneOrTwoProc<tokSymbol, "-=>">);
  SetHandler(handlers_, "/^", &H::OneOrTwoProc<tokSymbol, "=">);
  SetHandler(handlers_, ":", &H::OneOrTwoProc<tokSymbol, ":">);
  SetHandler(handlers_, "<", &H::LessProc);
  SetHandler(handlers_, "=", &H::OneOrTwoProc<tokSymbol, "=>~">);
  SetHandler(handlers_, "`", &H::OneCharProc<tokUnknown>);
  // Bytes above ASCII are no word characters. Outside strings and comments a letter of two bytes
  // in UTF-8 therefore gives two unknown tokens, and it ends a word it stands in.
  SetHandlerRange(handlers_, 127, 255, &H::OneCharProc<tokUnknown>);

  Describe(kDescription);
}

const TVpCharSet& TPerlHighlighter::IdentChars() const {
  // Same characters as in CharTables; keep the two alike, so that a word here is the same stretch
  // of text as a word for the keyword lookup.
  static const TVpCharSet chars = MakeCharSet("$%0-9@A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TPerlHighlighter::NextToken() {
  // The start must be kept before Dispatch, because the handler moves run_ to the end of the
  // token.
  tokenPos_ = run_;
  Dispatch(handlers_);
}

void TPerlHighlighter::DoubleQuoteProc() {
  // Three quotes open the string together; the scan then stands on the third one. Only a quote
  // is escaped.
  tokenKind_ = tokString;
  // For """a" the scan starts at the third quote and closes at the fourth, while "" followed by
  // anything else starts at the first and closes at the second. Ch(2) is read only when Ch(1) is a
  // quote, so the test never looks beyond the terminating zero.
  ForwardThroughQuote(At(Ch(1) == '"' && Ch(2) == '"' ? 2 : 0), '"', '\\');
}

void TPerlHighlighter::SingleQuoteProc() {
  // There is no escape character.
  tokenKind_ = tokString;
  ForwardThroughQuoteAhead(At(), '\'');
}

void TPerlHighlighter::DollarProc() {
  const char c = Ch(1);
  if (kDollarPunct[c]) {
    Take(tokVariable, 2);  // $_, $0, $$, $/ ... whatever follows
    return;
  }
  // The caret is not in kDollarPunct, so "$^" gets past the test above and is sorted out here by
  // its third character.
  if (c == '^') {
    // Ch(1) is the caret, so Ch(2) is at most the terminating zero.
    if (kVpLineEnds[Ch(2)]) {
      Take(tokVariable, 2);
      return;
    }
    if (kCaretName[Ch(2)]) {
      Take(tokVariable, 3);  // $^W and its kind
      return;
    }
  }
  // Ordinary names are looked up with their "$": $ARGV is in the table and becomes a variable,
  // while $foo is not and becomes an identifier.
  WordProc();
}

void TPerlHighlighter::PercentOrXProc() {
  // "%" and "x" are operators of their own when nothing but "=" or the line end follows.
  const char c = Ch(1);
  if (kVpLineEnds[c]) {
    Take(tokSymbol, 1);
    return;
  }
  if (c == '=') {
    Take(tokSymbol, 2);
    return;
  }
  // Longer words that begin with these characters are still whole words, such as %INC, a listed
  // variable, and xor, a listed operator.
  WordProc();
}

void TPerlHighlighter::WordProc() {
  // The hashed run is the whole token.
  int len = 0;
  // TestWord also sets len, so it must run before run_ moves. The handlers send only characters of
  // the CharTables set here, so len is at least 1 and the scan gets ahead.
  tokenKind_ = testers_.TestWord(tables_, At(), len).Kind;
  run_ += len;
}

// The operators are tested from the longest form down. In 1..5 NumberProc stops after the 1, this
// method takes ".." as one symbol, and the 5 becomes a number of its own.
void TPerlHighlighter::DotProc() {
  if (Ch(1) == '.') {
    Take(tokSymbol, Ch(2) == '.' ? 3 : 2);
  } else if (Ch(1) == '=') {
    Take(tokSymbol, 2);
  } else if (kWordStart[Ch(1)]) {
    // This test must come before the fallback: "b" is also a hexadecimal digit, so NumberProc
    // would read ".b" as a number.
    Take(tokSymbol, 1);  // a.b
  } else {
    NumberProc();  // .5, and a "." before anything else
  }
}

void TPerlHighlighter::NumberProc() {
  tokenKind_ = tokNumber;
  // The first character, a digit or the "." from DotProc, is taken unchecked. That makes the token
  // at least one character long and lets the loop look back at p[-1].
  const char* p = At(1);
  for (;;) {
    const char c = *p;
    if (kNumber[c]) {
      // p[1] is read only when *p is a ".", so at the end of the text it is at most the
      // terminating zero. That zero is neither in kNumber nor a minus, which ends the loop.
      if (c == '.' && p[1] == '.') break;  // 1..5 keeps its range operator
    } else if (c != '-' || (p[-1] != 'e' && p[-1] != 'E')) {
      break;  // a "-" belongs to the number only as the sign of an exponent: 1e-5
    }
    ++p;
  }
  MoveTo(p);
}

// Takes the longest form that fits: "<<=", "<=>", "<<", "<=", then "<". Without the look at the
// third character "<=>" would fall apart into "<=" and ">". Ch(2) is read only after Ch(1) has
// matched, so it stays within the terminated line.
void TPerlHighlighter::LessProc() {
  if (Ch(1) == '<')
    Take(tokSymbol, Ch(2) == '=' ? 3 : 2);
  else if (Ch(1) == '=')
    Take(tokSymbol, Ch(2) == '>' ? 3 : 2);
  else
    Take(tokSymbol, 1);
}

}  // namespace vp
