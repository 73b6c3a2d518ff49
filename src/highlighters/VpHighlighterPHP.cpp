#include "VpHighlighterPHP.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

constexpr TVpCharClass kNumber("-.0-9A-FLXa-flx");
constexpr TVpCharClass kCommentStop = kVpLineEnds | TVpCharClass("*");  // may end "/* */"
constexpr TVpCharClass kSingleQuoteStop = kVpLineEnds | TVpCharClass("'");

// The attributes, in the order they are made.
enum : std::size_t {
  attComment,
  attIdentifier,
  attInvalidSymbol,
  attKey,
  attNumber,
  attSpace,
  attString,
  attSymbol,
  attVariable
};

constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Comment", .Style = {fsItalic}, .Category = catComment},
    {.Name = "Identifier", .Category = catIdentifier},
    {.Name = "Invalid symbol"},
    {.Name = "Reserved word", .Style = {fsBold}, .Category = catKeyword, .StoredKey = "KeyAttri"},
    {.Name = "Number"},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "String", .Category = catString},
    {.Name = "Symbol"},
    {.Name = "Variable"},
};

// The row of each token kind's attribute; the end of line has none, and characters foreign to the
// language are drawn like identifiers.
constexpr int kKindAttributes[] = {attComment, attIdentifier, attInvalidSymbol, attKey,
                                   attNone,    attNumber,     attSpace,         attString,
                                   attSymbol,  attIdentifier, attVariable};

}  // namespace

const TVpHighlighterClass TPHPHighlighter::kClass{"TPHPHighlighter"};

// A file without an extension is read as this language when its "#!" line names one of these.
constexpr std::string_view kInterpreters[] = {"php"};

const TVpLanguageDescription TPHPHighlighter::kDescription{
    .ComponentName = "PHPHighlighter1",
    .ShortName = "php",
    .DisplayName = "PHP",
    .Filter = "PHP files (*.php,*.php3,*.phtml,*.inc)|*.php;*.php3;*.phtml;*.inc",
    .Interpreters = kInterpreters,
    .LineComment = "//",
    .BlockCommentOpen = "/*",
    .BlockCommentClose = "*/",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
    .MainSectionPlace = 13,
};

const TVpCharTables& TPHPHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Folded);
  return tables;
}

// Letters weigh the same in either case, so ECHO, Echo and echo all find echo.
const TVpKeywordTesters& TPHPHighlighter::KeywordTesters() {
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Weight, 207, tokIdentifier,
      {
          {tokKey, {"if",       "die",      "and",          "do",          "case",
                    "echo",     "or",       "real",         "break",       "endif",
                    "for",      "eval",     "else",         "var",         "new",
                    "false",    "int",      "global",       "class",       "float",
                    "object",   "elseif",   "while",        "xor",         "exit",
                    "double",   "list",     "endfor",       "array",       "true",
                    "include",  "default",  "const",        "isset",       "static",
                    "print",    "integer",  "empty",        "unset",       "endwhile",
                    "switch",   "string",   "extends",      "require",     "return",
                    "continue", "function", "cfunction",    "endswitch",   "highlight_file",
                    "__FILE__", "__LINE__", "old_function", "show_source", "highlight_string"}},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TPHPHighlighter::TPHPHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  MakeAttributes(kDescription);
  commentAttri_ = DescribedAttribute(attComment);
  identifierAttri_ = DescribedAttribute(attIdentifier);
  invalidSymbolAttri_ = DescribedAttribute(attInvalidSymbol);
  keyAttri_ = DescribedAttribute(attKey);
  numberAttri_ = DescribedAttribute(attNumber);
  spaceAttri_ = DescribedAttribute(attSpace);
  stringAttri_ = DescribedAttribute(attString);
  symbolAttri_ = DescribedAttribute(attSymbol);
  variableAttri_ = DescribedAttribute(attVariable);
  ConnectAttributes(TVpNotifyEvent::Of<&TPHPHighlighter::NotifyAttributeChange>(this));

  using H = TPHPHighlighter;
  handlers_.fill(&H::OneCharProc<tokUnknown>);  // "\", "`" and 127 to 255
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  SetHandler(handlers_, TVpCharClass("A-Z_a-z"), &H::IdentProc);
  SetHandler(handlers_, "$", &H::RunProc<tokVariable, kVpWordChars>);  // "$" alone too
  SetHandler(handlers_, kVpDigits, &H::NumberRunProc<tokNumber, kNumber>);
  SetHandler(handlers_, "'", &H::SingleQuoteProc);
  SetHandler(handlers_, "\"", &H::DoubleQuoteProc);
  SetHandler(handlers_, "#", &H::RunProc<tokComment, kVpNotLineEnds>);
  SetHandler(handlers_, "/", &H::SlashProc);
  SetHandler(handlers_, "!%*^", &H::OneOrTwoProc<tokSymbol, "=">);
  SetHandler(handlers_, "&", &H::OneOrTwoProc<tokSymbol, "&=">);
  SetHandler(handlers_, "+", &H::OneOrTwoProc<tokSymbol, "+=">);
  SetHandler(handlers_, "-", &H::OneOrTwoProc<tokSymbol, "-=>">);
  SetHandler(handlers_, "<", &H::DoubledProc<tokSymbol>);
  SetHandler(handlers_, "=>", &H::OneOrTwoProc<tokSymbol, "=>">);
  SetHandler(handlers_, "|", &H::OneOrTwoProc<tokSymbol, "|=">);
  SetHandler(handlers_, "(),.:;?[]{}~", &H::OneCharProc<tokSymbol>);
  SetHandler(handlers_, "@", &H::OneCharProc<tokInvalidSymbol>);

  Describe(kDescription);
  range_ = rngNormal;
}

const TVpCharSet& TPHPHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TPHPHighlighter::NextToken() {
  tokenPos_ = run_;
  switch (range_) {
    case rngSingleQuote:
      SingleQuoteContinued();
      return;
    case rngDoubleQuote:
      DoubleQuoteContinued();
      return;
    case rngComment:
      CommentContinued();
      return;
    default:
      range_ = rngNormal;
      Dispatch(handlers_);
  }
}

void TPHPHighlighter::IdentProc() {
  // The hashed run is the whole word.
  int len = 0;
  tokenKind_ = testers_.TestWord(tables_, At(), len).Kind;
  run_ += len;
}

void TPHPHighlighter::SingleQuoteProc() {
  // There is no escape character; an open string goes on on the next line.
  tokenKind_ = tokString;
  range_ = ForwardThroughQuoteAhead(At(), '\'') ? rngNormal : rngSingleQuote;
}

void TPHPHighlighter::DoubleQuoteProc() {
  // As the single-quoted string, except that a quote after a backslash does not close.
  tokenKind_ = tokString;
  range_ = ForwardThroughQuoteAhead(At(), '"', '\\') ? rngNormal : rngDoubleQuote;
}

void TPHPHighlighter::SingleQuoteContinued() {
  if (kVpLineEnds[Ch()]) {
    Dispatch(handlers_);  // the range stays, so an empty line keeps the string open
    return;
  }
  tokenKind_ = tokString;
  if (ForwardPastChar(At(), kSingleQuoteStop, '\'')) range_ = rngNormal;
}

void TPHPHighlighter::DoubleQuoteContinued() {
  if (kVpLineEnds[Ch()]) {
    Dispatch(handlers_);
    return;
  }
  tokenKind_ = tokString;
  const char* p = At();
  // An escaped quote is taken with its backslash; p[1] is a quote then, so p + 2 is at most the
  // terminating zero.
  while (!kVpLineEnds[*p] && *p != '"')
    p += p[0] == '\\' && p[1] == '"' ? 2 : 1;
  if (*p == '"') {
    ++p;
    range_ = rngNormal;
  }
  MoveTo(p);
}

void TPHPHighlighter::CommentContinued() {
  if (kVpLineEnds[Ch()]) {
    Dispatch(handlers_);
    return;
  }
  tokenKind_ = tokComment;
  if (ForwardPastPair(At(), kCommentStop, '*', '/')) range_ = rngNormal;
}

void TPHPHighlighter::SlashProc() {
  switch (Ch(1)) {
    case '*':
      tokenKind_ = tokComment;
      range_ = rngComment;
      // The search for "*/" starts after the opening star, so "/*/" stays open.
      if (ForwardPastPair(At(2), kCommentStop, '*', '/')) range_ = rngNormal;
      break;
    case '/':
      tokenKind_ = tokComment;
      ForwardToLineEnd(2);
      break;
    case '=':
      Take(tokSymbol, 2);
      break;
    default:
      Take(tokSymbol, 1);
  }
}

}  // namespace vp
