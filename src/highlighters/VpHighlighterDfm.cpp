#include "VpHighlighterDfm.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

constexpr TVpCharClass kNumber("0-9Ee");  // up to a "."

// The attributes, in the order they are made.
enum : std::size_t { attComment, attIdentifier, attKey, attNumber, attSpace, attString, attSymbol };

constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Comment", .Style = {fsItalic}, .Category = catComment},
    {.Name = "Identifier", .Category = catIdentifier},
    {.Name = "Key", .Style = {fsBold}, .Category = catKeyword},
    {.Name = "Number"},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "String", .Category = catString},
    {.Name = "Symbol", .Stored = false},
};

// The row of each token kind's attribute; unknown characters look like identifiers and the end of
// the line has none.
constexpr int kKindAttributes[] = {attComment, attIdentifier, attKey,    attNone,      attNumber,
                                   attSpace,   attString,     attSymbol, attIdentifier};

}  // namespace

const TVpHighlighterClass TDfmHighlighter::kClass{"TDfmHighlighter"};

const TVpLanguageDescription TDfmHighlighter::kDescription{
    .ComponentName = "DfmHighlighter1",
    .ShortName = "dfm",
    .DisplayName = "Delphi/C++ Builder Form Definitions",
    .Filter = "Delphi/C++ Builder Form Files (*.dfm)|*.dfm",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
    .MainSectionPlace = 5,
};

TDfmHighlighter::TDfmHighlighter() : TVpLineScanner(tokNull) {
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
  ConnectAttributes(TVpNotifyEvent::Of<&TDfmHighlighter::NotifyAttributeChange>(this));

  using H = TDfmHighlighter;
  handlers_.fill(
      &H::OneCharProc<tokUnknown>);  // double quote, "-", "+", ":", ";", "*", 127 to 255, ...
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  SetHandler(handlers_, TVpCharClass("A-Z_a-z"), &H::RunProc<tokIdentifier, kVpWordChars>);
  SetHandler(handlers_, "Ee", &H::EndProc);
  SetHandler(handlers_, "Oo", &H::ObjectProc);
  SetHandler(handlers_, kVpDigits, &H::NumberProc);
  SetHandler(handlers_, "$", &H::RunProc<tokNumber, kVpHexDigits>);
  SetHandler(handlers_, "#", &H::RunProc<tokString, kVpDigits>);  // a character code
  SetHandler(handlers_, "'", &H::StringProc);
  SetHandler(handlers_, "{", &H::BlockOpenProc);
  SetHandler(handlers_, "}", &H::BlockCloseProc);
  SetHandler(handlers_, "(),./<=>[]", &H::OneCharProc<tokSymbol>);

  Describe(kDescription);
  range_ = rngNormal;
}

const TVpCharSet& TDfmHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TDfmHighlighter::NextToken() {
  tokenPos_ = run_;
  // Inside an open data block the text goes on as block text; the line ends and line breaks
  // keep their own tokens so that the scan always moves on.
  if (range_ == rngComment && !kVpLineEnds[Ch()]) {
    BlockBody();
    return;
  }
  Dispatch(handlers_);
}

void TDfmHighlighter::EndProc() {
  // Each test fails at the terminating zero, so the look-ahead never passes it.
  if (MatchFolded("nd", 1) && !kVpWordChars[Ch(3)]) {
    Take(tokKey, 3);
    return;
  }
  RunProc<tokIdentifier, kVpWordChars>();
}

void TDfmHighlighter::ObjectProc() {
  if (MatchFolded("bject", 1) && !kVpWordChars[Ch(6)]) {
    Take(tokKey, 6);
    return;
  }
  RunProc<tokIdentifier, kVpWordChars>();
}

void TDfmHighlighter::NumberProc() {
  // A "." is the last character of the number, unless a second one follows: "3.14" is "3." and
  // "14", while "1..5" keeps both dots as symbols of a range.
  tokenKind_ = tokNumber;
  const char* p = SkipWhile(At(1), kNumber);
  if (*p == '.' && p[1] != '.') ++p;
  MoveTo(p);
}

void TDfmHighlighter::StringProc() {
  // A doubled quote stands for one quote inside the string; an unterminated string ends with
  // its line and opens nothing.
  tokenKind_ = tokString;
  ForwardPastDoubledQuote(At(1), kVpLineEndsOr<'\''>, '\'');
}

void TDfmHighlighter::BlockOpenProc() {
  range_ = rngComment;
  ++run_;
  BlockBody();
}

void TDfmHighlighter::BlockBody() {
  tokenKind_ = tokComment;
  if (ForwardPastChar(At(), kVpLineEndsOr<'}'>, '}')) range_ = rngNormal;
}

void TDfmHighlighter::BlockCloseProc() {
  Take(tokIdentifier, 1);
  range_ = rngNormal;
}

}  // namespace vp
