#include "VpHighlighterCss.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

constexpr TVpCharClass kNumber(".0-9Ee");
constexpr TVpCharClass kCommentStop = kVpLineEnds | TVpCharClass("*");  // may end a comment step

// The attributes, in the order they are made.
enum : std::size_t { attComment, attIdentifier, attKey, attNumber, attSpace, attString, attSymbol };

constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Comment", .Style = {fsItalic}, .Category = catComment},
    {.Name = "Identifier", .Category = catIdentifier},
    {.Name = "Key", .Style = {fsBold}, .Category = catKeyword},
    {.Name = "Number"},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "String", .Category = catString},
    {.Name = "Symbol"},
};

// The row of each token kind's attribute; the end of line has none, and characters the language
// gives no meaning are drawn like identifiers.
constexpr int kKindAttributes[] = {attComment, attIdentifier, attKey,    attNone,      attNumber,
                                   attSpace,   attString,     attSymbol, attIdentifier};

}  // namespace

const TVpHighlighterClass TCssHighlighter::kClass{"TCssHighlighter"};

const TVpLanguageDescription TCssHighlighter::kDescription{
    .ComponentName = "CssHighlighter1",
    .ShortName = "css",
    .DisplayName = "Cascading Stylesheets",
    .Filter = "Cascading Stylesheets (*.css)|*.css",
    .BlockCommentOpen = "/*",
    .BlockCommentClose = "*/",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
    .MainSectionPlace = 4,
};

const TVpCharTables& TCssHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Folded);
  return tables;
}

const TVpKeywordTesters& TCssHighlighter::KeywordTesters() {
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Weight, 139, tokIdentifier,
      {
          {tokKey,
           {"face",     "em",         "pt",       "line",     "px",        "align",  "left",
            "shape",    "top",        "font",     "padding",  "height",    "size",   "margin",
            "right",    "color",      "width",    "family",   "text",      "weight", "bottom",
            "vertical", "background", "overflow", "position", "horizontal"}},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TCssHighlighter::TCssHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  MakeAttributes(kDescription);
  commentAttri_ = DescribedAttribute(attComment);
  identifierAttri_ = DescribedAttribute(attIdentifier);
  keyAttri_ = DescribedAttribute(attKey);
  numberAttri_ = DescribedAttribute(attNumber);
  spaceAttri_ = DescribedAttribute(attSpace);
  stringAttri_ = DescribedAttribute(attString);
  symbolAttri_ = DescribedAttribute(attSymbol);
  ConnectAttributes(TVpNotifyEvent::Of<&TCssHighlighter::NotifyAttributeChange>(this));

  using H = TCssHighlighter;
  handlers_.fill(
      &H::OneCharProc<tokUnknown>);  // ":", ";", ",", ".", "-", "*", quotes, brackets, 127 up
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  SetHandler(handlers_, "#$", &H::RunProc<tokNumber, kVpHexDigits>);
  SetHandler(handlers_, "'", &H::StringProc);
  SetHandler(handlers_, "()", &H::OneCharProc<tokSymbol>);
  SetHandler(handlers_, "/", &H::SlashProc);
  SetHandler(handlers_, kVpDigits, &H::NumberRunProc<tokNumber, kNumber>);
  SetHandler(handlers_, TVpCharClass("A-Z_a-z"), &H::IdentProc);
  // A brace and the digits after it.
  SetHandler(handlers_, "{}", &H::RunProc<tokString, kVpDigits>);

  Describe(kDescription);
  range_ = rngNormal;
}

const TVpCharSet& TCssHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TCssHighlighter::NextToken() {
  tokenPos_ = run_;
  if (range_ == rngComment) {
    if (Ch() == '\0') {
      tokenKind_ = tokNull;  // the comment stays open for the next line
      return;
    }
    CommentContinued();
    return;
  }
  Dispatch(handlers_);
}

void TCssHighlighter::CommentContinued() {
  // The character at the scan position is never the terminating zero here. Each step takes one
  // character and stops on a line end, so a line break inside the line ends the token too.
  tokenKind_ = tokComment;
  const char* p = At();
  for (;;) {
    if (p[0] == '*' && p[1] == '/') {
      p += 2;
      range_ = rngNormal;
      break;
    }
    p = SkipUntil(p + 1, kCommentStop);
    if (kVpLineEnds[*p]) break;
  }
  MoveTo(p);
}

void TCssHighlighter::SlashProc() {
  if (Ch(1) != '*') {
    Take(tokSymbol, 1);
    return;
  }
  tokenKind_ = tokComment;
  range_ = rngComment;
  run_ += 2;
  // The "*" of the opener is behind the scan position, so "/*/" does not close the comment.
  if (!kVpLineEnds[Ch()]) CommentContinued();
}

void TCssHighlighter::StringProc() {
  // Two more quotes right after the opening one belong to the string at once; the search for the
  // closing quote starts after them.
  tokenKind_ = tokString;
  ForwardThroughQuote(At(Ch(1) == '\'' && Ch(2) == '\'' ? 2 : 0), '\'');
}

void TCssHighlighter::IdentProc() {
  int len = 0;
  tokenKind_ = testers_.TestWord(tables_, At(), len).Kind;
  run_ += len;
}

}  // namespace vp
