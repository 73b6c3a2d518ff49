#include "VpHighlighterJava.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

// The exponent sign is part of a number, so 1.5e-3 stays one token (and so does 1-2).
constexpr TVpCharClass kNumber("-.0-9A-FLXa-flx");
constexpr TVpCharClass kCommentStop = kVpLineEnds | TVpCharClass("*");  // may end "/* */"

// The attributes, in the order they are made.
enum : std::size_t {
  attComment,
  attDocument,
  attIdentifier,
  attInvalid,
  attKey,
  attNumber,
  attSpace,
  attString,
  attSymbol
};

constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Comment", .Style = {fsItalic}, .Category = catComment},
    {.Name = "Documentation", .Style = {fsItalic}, .StoredKey = "DocumentAttri"},
    {.Name = "Identifier", .Category = catIdentifier},
    {.Name = "Invalid symbol", .StoredKey = "InvalidAttri"},
    {.Name = "Reserved word", .Style = {fsBold}, .Category = catKeyword, .StoredKey = "KeyAttri"},
    {.Name = "Number"},
    {.Name = "Space", .Foreground = clWindow, .Category = catWhitespace},
    {.Name = "String", .Category = catString},
    {.Name = "Symbol"},
};

// The row of each token kind's attribute; the end of line has none, and characters outside the
// language share the attribute of the invalid ones.
constexpr int kKindAttributes[] = {attComment, attDocument, attIdentifier, attInvalid,
                                   attKey,     attNone,     attNumber,     attSpace,
                                   attString,  attSymbol,   attInvalid};

}  // namespace

const TVpHighlighterClass TJavaHighlighter::kClass{"TJavaHighlighter"};

const TVpLanguageDescription TJavaHighlighter::kDescription{
    .ComponentName = "JavaHighlighter1",
    .ShortName = "java",
    .DisplayName = "Java",
    .Filter = "Java files (*.java)|*.java",
    .LineComment = "//",
    .BlockCommentOpen = "/*",
    .BlockCommentClose = "*/",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
    .MainSectionPlace = 9,
};

const TVpCharTables& TJavaHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("$0-9A-Z_a-z", TVpWeightScheme::Split);
  return tables;
}

const TVpKeywordTesters& TJavaHighlighter::KeywordTesters() {
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Exact, 173, tokIdentifier,
      {
          {tokKey, {"if",        "do",         "case",        "char",      "catch",      "break",
                    "for",       "else",       "new",         "int",       "final",      "false",
                    "package",   "long",       "void",        "byte",      "class",      "float",
                    "this",      "goto",       "while",       "null",      "double",     "try",
                    "true",      "public",     "boolean",     "const",     "default",    "native",
                    "static",    "super",      "short",       "finally",   "switch",     "throw",
                    "interface", "abstract",   "import",      "extends",   "private",    "return",
                    "volatile",  "continue",   "throws",      "protected", "instanceof", "strictfp",
                    "transient", "implements", "synchronized"}},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TJavaHighlighter::TJavaHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  MakeAttributes(kDescription);
  commentAttri_ = DescribedAttribute(attComment);
  documentAttri_ = DescribedAttribute(attDocument);
  identifierAttri_ = DescribedAttribute(attIdentifier);
  invalidAttri_ = DescribedAttribute(attInvalid);
  keyAttri_ = DescribedAttribute(attKey);
  numberAttri_ = DescribedAttribute(attNumber);
  spaceAttri_ = DescribedAttribute(attSpace);
  stringAttri_ = DescribedAttribute(attString);
  symbolAttri_ = DescribedAttribute(attSymbol);
  range_ = rngNormal;
  ConnectAttributes(TVpNotifyEvent::Of<&TJavaHighlighter::NotifyAttributeChange>(this));

  using H = TJavaHighlighter;
  handlers_.fill(&H::OneCharProc<tokUnknown>);  // "\", "`" and 127 to 255
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  SetHandler(handlers_, TVpCharClass("$A-Z_a-z"), &H::IdentProc);
  SetHandler(handlers_, kVpDigits, &H::NumberRunProc<tokNumber, kNumber>);
  SetHandler(handlers_, "\"", &H::StringProc);
  SetHandler(handlers_, "'", &H::CharProc);
  SetHandler(handlers_, "/", &H::SlashProc);
  SetHandler(handlers_, "#@", &H::OneCharProc<tokInvalid>);
  SetHandler(handlers_, "(),.:;?[]{}~", &H::OneCharProc<tokSymbol>);
  SetHandler(handlers_, "!%*=^", &H::OneOrTwoProc<tokSymbol, "=">);
  SetHandler(handlers_, "&", &H::OneOrTwoProc<tokSymbol, "&=">);
  SetHandler(handlers_, "|", &H::OneOrTwoProc<tokSymbol, "|=">);
  SetHandler(handlers_, "+", &H::OneOrTwoProc<tokSymbol, "+=">);
  SetHandler(handlers_, "-", &H::OneOrTwoProc<tokSymbol, "-=">);
  SetHandler(handlers_, "<", &H::DoubledProc<tokSymbol>);
  SetHandler(handlers_, ">", &H::GreaterProc);

  Describe(kDescription);
}

const TVpCharSet& TJavaHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("$0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TJavaHighlighter::NextToken() {
  tokenPos_ = run_;
  if (range_ == rngComment || range_ == rngDocument) {
    CommentContinued();
    return;
  }
  range_ = rngNormal;
  Dispatch(handlers_);
}

void TJavaHighlighter::IdentProc() {
  // The hashed run is the whole word, so the token ends where the hash stopped.
  int len = 0;
  tokenKind_ = testers_.TestWord(tables_, At(), len).Kind;
  run_ += len;
}

void TJavaHighlighter::StringProc() {
  // Three quotes open the string together, so """ does not read as an empty string and a quote.
  // Only a quote is escaped.
  tokenKind_ = tokString;
  ForwardPastEscapedQuote(At(Ch(1) == '"' && Ch(2) == '"' ? 2 : 0), '"', false);
}

void TJavaHighlighter::CharProc() {
  tokenKind_ = tokString;
  ForwardPastEscapedQuote(At(), '\'', false);
}

void TJavaHighlighter::CommentContinued() {
  if (kVpLineEnds[Ch()]) {
    Dispatch(handlers_);  // the range stays, so an empty line keeps the comment open
    return;
  }
  tokenKind_ = range_ == rngComment ? tokComment : tokDocument;
  if (ForwardPastPair(At(), kCommentStop, '*', '/')) range_ = rngNormal;
}

void TJavaHighlighter::SlashProc() {
  switch (Ch(1)) {
    case '/':
      tokenKind_ = tokComment;
      ForwardToLineEnd(2);
      break;
    case '*':
      // The opening characters never take part in the search for the end, so "/**/" leaves a
      // documentation comment open.
      if (Ch(2) == '*') {
        tokenKind_ = tokDocument;
        range_ = rngDocument;
        if (ForwardPastPair(At(3), kCommentStop, '*', '/')) range_ = rngNormal;
      } else {
        tokenKind_ = tokComment;
        range_ = rngComment;
        if (ForwardPastPair(At(2), kCommentStop, '*', '/')) range_ = rngNormal;
      }
      break;
    case '=':
      Take(tokSymbol, 2);
      break;
    default:
      Take(tokSymbol, 1);
  }
}

void TJavaHighlighter::GreaterProc() {
  // Each look stops at the first character that is not ">", so none goes past the zero.
  if (Ch(1) != '>') {
    Take(tokSymbol, Ch(1) == '=' ? 2 : 1);
  } else if (Ch(2) == '>') {
    Take(tokSymbol, Ch(3) == '=' ? 4 : 3);
  } else {
    Take(tokSymbol, Ch(2) == '=' ? 3 : 2);
  }
}

}  // namespace vp
