#include "VpHighlighterPython.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

constexpr TVpCharClass kWordStart = TVpCharClass("A-Z_a-z") | TVpCharClass::Range(0x80, 0xFF);
constexpr TVpCharClass kDecimal("0-9_");
// After 0x, 0o or 0b: the digits of all three bases (a wrong digit is no reason to split).
constexpr TVpCharClass kBased("0-9A-F_a-f");
constexpr TVpCharClass kDottedName =
    kVpWordChars | TVpCharClass::Range(0x80, 0xFF) | TVpCharClass(".");
// What a string's text runs up to: its quote, a backslash, a line end and, with replacement
// fields, a brace.
constexpr TVpCharClass kSingleStop = kVpLineEnds | TVpCharClass("'\\");
constexpr TVpCharClass kDoubleStop = kVpLineEnds | TVpCharClass("\"\\");
constexpr TVpCharClass kSingleFieldStop = kSingleStop | TVpCharClass("{");
constexpr TVpCharClass kDoubleFieldStop = kDoubleStop | TVpCharClass("{");
// What after a soft keyword and its blanks shows it used as a name: "match = 1", "case.x",
// "type: int", "match)" and the like.
constexpr TVpCharClass kNameFollow = kVpLineEnds | TVpCharClass("=.:,;)]}#");
constexpr TVpCharClass kAugmented("-+*/%@&|^<>!");  // before "=": an assignment or comparison

// The tag of "match", "case" and "type": reserved only where they open a statement.
constexpr int kSoftKeyword = 1;

const char* Skip(const char* p, const TVpCharClass& set) {
  while (set[*p])
    ++p;
  return p;
}

bool IsExponent(const char* p) {
  return (p[0] == 'e' || p[0] == 'E') &&
         (kVpDigits[p[1]] || ((p[1] == '+' || p[1] == '-') && kVpDigits[p[2]]));
}

// A number's fraction digits, exponent and imaginary suffix from p.
const char* NumberTail(const char* p) {
  p = Skip(p, kDecimal);
  if (IsExponent(p)) p = Skip(p + 2, kDecimal);
  if (*p == 'j' || *p == 'J') ++p;
  return p;
}

// The attributes, in the order they are made.
enum : std::size_t {
  attBuiltin,
  attComment,
  attDecorator,
  attDocString,
  attIdentifier,
  attInterpolation,
  attNumber,
  attReserved,
  attSpace,
  attString,
  attSymbol
};

constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Built-in", .Foreground = clAqua},
    {.Name = "Comment", .Style = {fsItalic}, .Foreground = clLime, .Category = catComment},
    {.Name = "Decorator", .Foreground = clLightOrange},
    {.Name = "Doc string", .Style = {fsItalic}, .Foreground = clYellow},
    {.Name = "Identifier", .Category = catIdentifier},
    {.Name = "Interpolation", .Foreground = clLightBlue},
    {.Name = "Number", .Foreground = clFuchsia},
    {.Name = "Reserved word", .Style = {fsBold}, .Category = catKeyword},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "String", .Foreground = clYellow, .Category = catString},
    {.Name = "Symbol"},
};

// The row of each token kind's attribute.
constexpr int kKindAttributes[] = {
    attBuiltin, attComment,  attDecorator, attDocString, attIdentifier, attInterpolation, attNone,
    attNumber,  attReserved, attSpace,     attString,    attSymbol,     attSymbol};

}  // namespace

const TVpHighlighterClass TPythonHighlighter::kClass{"TPythonHighlighter"};

// A file without an extension is read as this language when its "#!" line names one of these.
constexpr std::string_view kInterpreters[] = {"python"};

const TVpLanguageDescription TPythonHighlighter::kDescription{
    .ComponentName = "PythonHighlighter1",
    .ShortName = "py",
    .DisplayName = "Python",
    .Filter = "Python files (*.py,*.pyw)|*.py;*.pyw",
    .Interpreters = kInterpreters,
    .LineComment = "#",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
};

const TVpCharTables& TPythonHighlighter::CharTables() {
  static const TVpCharTables tables =
      TVpCharTables::Make("0-9A-Z_a-z\x80-\xFF", TVpWeightScheme::Code);
  return tables;
}

// Reserved words, soft keywords and built-in names, by the sum of their character codes; case
// matters.
const TVpKeywordTesters& TPythonHighlighter::KeywordTesters() {
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Exact, 2570, tokIdentifier,
      {
          {tokBuiltin, {"id"}},
          {tokReserved, {"if", "as", "in", "is", "or", "def", "and", "del"}},
          {tokBuiltin,
           {"abs", "all", "bin", "chr", "map", "dir", "len", "min", "hex", "ord", "max", "oct"}},
          {tokReserved, {"for"}},
          {tokBuiltin, {"any", "int", "set"}},
          {tokReserved, {"not"}},
          {tokBuiltin, {"zip", "sum", "pow", "str"}},
          {tokReserved, {"try", "None"}},
          {tokIdentifier, {"case"}, kSoftKeyword},
          {tokReserved, {"True", "elif"}},
          {tokBuiltin, {"dict", "hash", "exec", "eval"}},
          {tokReserved, {"else"}},
          {tokBuiltin, {"help", "bool", "open"}},
          {tokReserved, {"from"}},
          {tokBuiltin, {"iter"}},
          {tokReserved, {"pass"}},
          {tokBuiltin, {"repr"}},
          {tokReserved, {"with"}},
          {tokBuiltin, {"list", "vars", "next"}},
          {tokBuiltin, {"type"}, kSoftKeyword},
          {tokReserved, {"False", "break"}},
          {tokBuiltin, {"ascii"}},
          {tokIdentifier, {"match"}, kSoftKeyword},
          {tokBuiltin, {"range", "slice"}},
          {tokReserved, {"raise"}},
          {tokBuiltin, {"aiter"}},
          {tokReserved, {"await", "class"}},
          {tokBuiltin, {"float"}},
          {tokReserved, {"yield", "while", "async"}},
          {tokBuiltin, {"anext", "bytes", "round", "tuple", "print", "super", "input"}},
          {tokReserved, {"lambda", "global"}},
          {tokBuiltin, {"object", "locals", "divmod", "filter"}},
          {tokReserved, {"except"}},
          {tokBuiltin, {"format", "sorted"}},
          {tokReserved, {"assert", "import", "return"}},
          {tokBuiltin, {"IOError", "OSError", "Warning", "globals", "EOFError", "compile"}},
          {tokReserved, {"finally"}},
          {tokBuiltin,
           {"delattr", "hasattr", "complex", "getattr", "setattr", "TabError", "callable",
            "KeyError", "Ellipsis"}},
          {tokReserved, {"nonlocal"}},
          {tokBuiltin, {"reversed"}},
          {tokReserved, {"continue"}},
          {tokBuiltin,
           {"__debug__",
            "property",
            "NameError",
            "TypeError",
            "Exception",
            "enumerate",
            "bytearray",
            "frozenset",
            "IndexError",
            "ValueError",
            "__import__",
            "SystemExit",
            "breakpoint",
            "isinstance",
            "issubclass",
            "memoryview",
            "BufferError",
            "UserWarning",
            "MemoryError",
            "LookupError",
            "ImportError",
            "SystemError",
            "SyntaxError",
            "classmethod",
            "UnicodeError",
            "BytesWarning",
            "RuntimeError",
            "TimeoutError",
            "staticmethod",
            "BaseException",
            "GeneratorExit",
            "FutureWarning",
            "ImportWarning",
            "StopIteration",
            "SyntaxWarning",
            "OverflowError",
            "ReferenceError",
            "UnicodeWarning",
            "NotImplemented",
            "RuntimeWarning",
            "ExceptionGroup",
            "AttributeError",
            "AssertionError",
            "RecursionError",
            "BlockingIOError",
            "BrokenPipeError",
            "EncodingWarning",
            "FileExistsError",
            "ArithmeticError",
            "ConnectionError",
            "ResourceWarning",
            "PermissionError",
            "IndentationError",
            "EnvironmentError",
            "InterruptedError",
            "FileNotFoundError",
            "IsADirectoryError",
            "ChildProcessError",
            "UnboundLocalError",
            "ZeroDivisionError",
            "KeyboardInterrupt",
            "UnicodeDecodeError",
            "UnicodeEncodeError",
            "NotADirectoryError",
            "BaseExceptionGroup",
            "DeprecationWarning",
            "FloatingPointError",
            "StopAsyncIteration",
            "ProcessLookupError",
            "ModuleNotFoundError",
            "NotImplementedError",
            "ConnectionResetError",
            "UnicodeTranslateError",
            "ConnectionAbortedError",
            "ConnectionRefusedError",
            "PendingDeprecationWarning"}},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TPythonHighlighter::TPythonHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  tokenKind_ = tokBuiltin;

  MakeAttributes(kDescription);
  builtinAttri_ = DescribedAttribute(attBuiltin);
  commentAttri_ = DescribedAttribute(attComment);
  decoratorAttri_ = DescribedAttribute(attDecorator);
  docStringAttri_ = DescribedAttribute(attDocString);
  identifierAttri_ = DescribedAttribute(attIdentifier);
  interpolationAttri_ = DescribedAttribute(attInterpolation);
  numberAttri_ = DescribedAttribute(attNumber);
  reservedAttri_ = DescribedAttribute(attReserved);
  spaceAttri_ = DescribedAttribute(attSpace);
  stringAttri_ = DescribedAttribute(attString);
  symbolAttri_ = DescribedAttribute(attSymbol);
  ConnectAttributes(TVpNotifyEvent::Of<&TPythonHighlighter::NotifyAttributeChange>(this));

  using H = TPythonHighlighter;
  handlers_.fill(&H::OneCharProc<tokUnknown>);
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  SetHandler(handlers_, kWordStart, &H::WordProc);
  SetHandler(handlers_, kVpDigits, &H::NumberProc);
  SetHandler(handlers_, ".", &H::DotProc);
  SetHandler(handlers_, "@", &H::AtProc);
  SetHandler(handlers_, "+-*/%&|^~<>=!:", &H::OperatorProc);
  SetHandler(handlers_, "()[]{},;\\", &H::OneCharProc<tokSymbol>);
  SetHandler(handlers_, "#", &H::RunProc<tokComment, kVpNotLineEnds>);
  SetHandler(handlers_, "'\"", &H::QuoteProc);

  Describe(kDescription);
}

const TVpCharSet& TPythonHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

void TPythonHighlighter::SetRangeState(std::int32_t value) {
  // A stored value from elsewhere keeps only what a state can hold: string bits without a
  // quote, or with both quotes, mean no string.
  range_ = value & rngAll;
  const std::int32_t quote = range_ & rngQuoteMask;
  if (quote == 0 || quote == rngQuoteMask) range_ &= ~rngStringMask;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TPythonHighlighter::NextToken() {
  tokenPos_ = run_;
  if (kVpLineEnds[Ch()]) {
    range_ &= ~(rngCode | rngDot);
    Dispatch(handlers_);
    return;
  }
  if ((range_ & rngQuoteMask) != 0) {
    if ((range_ & rngFormat) != 0 && Ch() == '{' && Ch(1) != '{') {
      FieldProc();
    } else {
      tokenKind_ = (range_ & rngDoc) != 0 ? tokDocString : tokString;
      StringBody(At());
    }
    range_ |= rngCode;
    return;
  }
  if ((range_ & rngDot) != 0) {
    range_ &= ~rngDot;
    if (kWordStart[Ch()]) {
      AttributeWordProc();
      range_ |= rngCode;
      return;
    }
  }
  Dispatch(handlers_);
  if (tokenKind_ != tokSpace) range_ |= rngCode;
}

void TPythonHighlighter::WordProc() {
  int len = 0;
  const TVpKeywordTesters::Result word = testers_.TestWord(tables_, At(), len);
  const char next = Ch(len);
  if ((next == '\'' || next == '"') && len <= 2) {
    // String prefixes: one of r, u, b, f, t, or r with one of b, f, t, in either order and case.
    const auto lower = [](char c) { return static_cast<char>(c | 0x20); };
    const char a = lower(Ch());
    const char b = len == 2 ? lower(Ch(1)) : '\0';
    const bool prefix = len == 1 ? a == 'r' || a == 'u' || a == 'b' || a == 'f' || a == 't'
                                 : (a == 'r' && (b == 'b' || b == 'f' || b == 't')) ||
                                       (b == 'r' && (a == 'b' || a == 'f' || a == 't'));
    if (prefix) {
      OpenString(len);
      return;
    }
  }
  tokenKind_ = word.Tag == kSoftKeyword && SoftKeywordHere(len) ? tokReserved : word.Kind;
  run_ += len;
}

void TPythonHighlighter::AttributeWordProc() {
  int len = 0;
  const TVpKeywordTesters::Result word = testers_.TestWord(tables_, At(), len);
  tokenKind_ = word.Kind == tokReserved ? tokReserved : tokIdentifier;
  run_ += len;
}

bool TPythonHighlighter::SoftKeywordHere(int length) const {
  // "match x:", "case [a, b]:", "type Alias = int" open a statement: the word comes first on
  // its line and a blank and something other than an assignment, an attribute or a closing
  // bracket follow it. A statement split over lines is not looked at.
  if ((range_ & rngCode) != 0 || !kVpBlanks[Ch(length)]) return false;
  const char* p = At(length);
  while (kVpBlanks[*p])
    ++p;
  if (kNameFollow[*p]) return false;
  return !(kAugmented[*p] && p[1] == '=');
}

void TPythonHighlighter::NumberProc() {
  tokenKind_ = tokNumber;
  const char* p = At();
  if (p[0] == '0' && ((p[1] | 0x20) == 'x' || (p[1] | 0x20) == 'o' || (p[1] | 0x20) == 'b')) {
    MoveTo(Skip(p + 2, kBased));
    return;
  }
  p = Skip(p, kDecimal);
  if (*p == '.') ++p;
  MoveTo(NumberTail(p));
}

void TPythonHighlighter::DotProc() {
  if (kVpDigits[Ch(1)]) {  // ".5", ".5e-3j"
    tokenKind_ = tokNumber;
    MoveTo(NumberTail(At(1)));
  } else if (Ch(1) == '.' && Ch(2) == '.') {
    Take(tokSymbol, 3);  // the ellipsis
  } else {
    Take(tokSymbol, 1);
    range_ |= rngDot;
  }
}

void TPythonHighlighter::AtProc() {
  // First on its line a decorator with its dotted name; anywhere else matrix multiplication.
  if ((range_ & rngCode) == 0) {
    tokenKind_ = tokDecorator;
    MoveTo(Skip(At(1), kDottedName));
  } else {
    OperatorProc();
  }
}

void TPythonHighlighter::OperatorProc() {
  // "**", "//", "<<", ">>" with an optional "="; any other operator character with "=" after
  // it ("+=", "<=", "==", "!=", ":="); "->"; everything else alone.
  const char c = Ch();
  const char next = Ch(1);
  if ((c == '*' || c == '/' || c == '<' || c == '>') && next == c)
    Take(tokSymbol, Ch(2) == '=' ? 3 : 2);
  else if ((next == '=' && c != '~') || (c == '-' && next == '>'))
    Take(tokSymbol, 2);
  else
    Take(tokSymbol, 1);
}

void TPythonHighlighter::QuoteProc() {
  OpenString(0);
}

void TPythonHighlighter::OpenString(int prefixLength) {
  const char quote = Ch(prefixLength);
  const bool triple = Ch(prefixLength + 1) == quote && Ch(prefixLength + 2) == quote;
  bool field = false;
  bool plain = true;  // no prefix but r or u
  for (int i = 0; i < prefixLength; ++i) {
    const char c = static_cast<char>(Ch(i) | 0x20);
    field = field || c == 'f' || c == 't';
    plain = plain && (c == 'r' || c == 'u');
  }
  const bool doc = triple && plain && (range_ & rngCode) == 0;
  range_ = (range_ & ~rngStringMask) | (quote == '\'' ? rngSingle : rngDouble) |
           (triple ? rngTriple : 0) | (field ? rngFormat : 0) | (doc ? rngDoc : 0);
  tokenKind_ = doc ? tokDocString : tokString;
  StringBody(At(prefixLength + (triple ? 3 : 1)));
}

void TPythonHighlighter::StringBody(const char* p) {
  const bool single = (range_ & rngQuoteMask) == rngSingle;
  const char quote = single ? '\'' : '"';
  const bool triple = (range_ & rngTriple) != 0;
  const TVpCharClass& stop = (range_ & rngFormat) != 0
                                 ? (single ? kSingleFieldStop : kDoubleFieldStop)
                                 : (single ? kSingleStop : kDoubleStop);
  for (;;) {
    p = SkipUntil(p, stop);
    if (*p == '\\') {
      // A backslash at the line end carries any string over to the next line; elsewhere it
      // keeps the character after it (a quote, say) from ending the string, even in a raw one.
      if (kVpLineEnds[p[1]]) {
        MoveTo(p + 1);
        return;
      }
      p += 2;
      continue;
    }
    if (*p == '{') {
      if (p[1] == '{') {  // a brace written twice is one brace of the text
        p += 2;
        continue;
      }
      MoveTo(p);  // a replacement field, the next token
      return;
    }
    if (*p == quote) {
      if (!triple) {
        MoveTo(p + 1);
        range_ &= ~rngStringMask;
        return;
      }
      if (p[1] == quote && p[2] == quote) {
        MoveTo(p + 3);
        range_ &= ~rngStringMask;
        return;
      }
      ++p;
      continue;
    }
    // The line ends inside the string: only tripled quotes take it on to the next line.
    MoveTo(p);
    if (!triple) range_ &= ~rngStringMask;
    return;
  }
}

void TPythonHighlighter::FieldProc() {
  // Braces nest (the part after a field's colon may hold fields of its own) and a quoted string
  // in the expression may hold any brace. A field still open at the line end ends there, and a
  // string in one quote with it.
  tokenKind_ = tokInterpolation;
  const char* p = At(1);
  int depth = 1;
  while (!kVpLineEnds[*p]) {
    const char c = *p;
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth == 0) {
        MoveTo(p + 1);
        return;
      }
    } else if (c == '\'' || c == '"') {
      ++p;
      while (!kVpLineEnds[*p] && *p != c) {
        if (*p == '\\' && !kVpLineEnds[p[1]]) ++p;
        ++p;
      }
      if (kVpLineEnds[*p]) break;
    }
    ++p;
  }
  MoveTo(p);
  if ((range_ & rngTriple) == 0) range_ &= ~rngStringMask;
}

}  // namespace vp
