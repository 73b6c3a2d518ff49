/*
 * Splits a line of INI text into coloured tokens. NextToken marks the token start and dispatches
 * on the character there through handlers_, which the constructor fills; the chosen handler sets
 * the kind and moves run_ past the token. The section, comment, number and text handlers test run_
 * against zero, so a character that opens a header, comment or key in column 0 is part of a value
 * further on. The line "count=12" thus gives the key "count", the symbol "=" and the number "12".
 */
#include "VpHighlighterIni.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

constexpr TVpCharClass kNumber(".0-9Ee");
constexpr TVpCharClass kKeyEnd = kVpLineEndsOr<'='>;

// The attributes, in the order they are made.
enum : std::size_t {
  attComment,
  attText,
  attSection,
  attKey,
  attNumber,
  attSpace,
  attString,
  attSymbol
};

// Rows stay in the order of the enum above, because the constructor and kKindAttributes both pick
// them by those indices.
constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Comment", .Style = {fsItalic}, .Foreground = 0x008000, .Category = catComment},
    {.Name = "Text"},
    {.Name = "Section", .Style = {fsBold}},
    {.Name = "Key", .Category = catKeyword},
    {.Name = "Number"},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "String", .Category = catString},
    {.Name = "Symbol"},
};

// The row of each token kind's attribute.
constexpr int kKindAttributes[] = {attComment, attText,  attSection, attKey,    attNone,
                                   attNumber,  attSpace, attString,  attSymbol, attText};

}  // namespace

const TVpHighlighterClass TIniHighlighter::kClass{"TIniHighlighter"};

const TVpLanguageDescription TIniHighlighter::kDescription{
    .ComponentName = "IniHighlighter1",
    .ShortName = "ini",
    .DisplayName = "INI files",
    .Filter = "INI Files (*.ini)|*.ini",
    .LineComment = ";",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
    .MainSectionPlace = 7,
};

TIniHighlighter::TIniHighlighter() : TVpLineScanner(tokNull) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  MakeAttributes(kDescription);
  commentAttri_ = DescribedAttribute(attComment);
  textAttri_ = DescribedAttribute(attText);
  sectionAttri_ = DescribedAttribute(attSection);
  keyAttri_ = DescribedAttribute(attKey);
  numberAttri_ = DescribedAttribute(attNumber);
  spaceAttri_ = DescribedAttribute(attSpace);
  stringAttri_ = DescribedAttribute(attString);
  symbolAttri_ = DescribedAttribute(attSymbol);
  ConnectAttributes(TVpNotifyEvent::Of<&TIniHighlighter::NotifyAttributeChange>(this));

  Describe(kDescription);

  using H = TIniHighlighter;
  // Plain text is the default, so the fill has to come first; the calls after it replace single
  // entries.
  handlers_.fill(&H::TextProc);
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  SetHandler(handlers_, "[", &H::SectionProc);
  SetHandler(handlers_, ";", &H::CommentProc);
  SetHandler(handlers_, "=", &H::OneCharProc<tokSymbol>);
  SetHandler(handlers_, kVpDigits, &H::NumberProc);
  SetHandler(handlers_, "\"'", &H::StringProc);
}

const TVpCharSet& TIniHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TIniHighlighter::NextToken() {
  tokenPos_ = run_;
  Dispatch(handlers_);
}

void TIniHighlighter::SectionProc() {
  if (run_ != 0) {
    TextProc();
    return;
  }
  ThroughCharProc<tokSection, ']'>();
}

void TIniHighlighter::CommentProc() {
  if (run_ != 0) {
    TextProc();
    return;
  }
  RunProc<tokComment, kVpNotLineEnds>();
}

void TIniHighlighter::NumberProc() {
  if (run_ == 0) {
    KeyProc();
    return;
  }
  // Signs are not in kNumber: "1.5e3" is one number, but "1e-5" gives "1e", a text "-" and "5".
  RunProc<tokNumber, kNumber>();
}

void TIniHighlighter::StringProc() {
  // The scan starts on the opening quote, or on the second of two quotes that follow it at once.
  // A doubled quote further on ends the string.
  tokenKind_ = tokString;
  const char q = Ch();
  // Ch(2) is read only when Ch(1) is a quote, so the look never passes the line's end. For an
  // empty string the offset stays 0.
  ForwardThroughQuoteAhead(At(Ch(1) == q && Ch(2) == q ? 2 : 0), q);
}

void TIniHighlighter::TextProc() {
  if (run_ == 0) {
    KeyProc();
    return;
  }
  Take(tokText, 1);
}

void TIniHighlighter::KeyProc() {
  tokenKind_ = tokKey;
  // Starting at line_ is right because callers come here only with run_ at 0. Blanks before the
  // "=" stay in the key: "my key = 5" gives "my key ".
  MoveTo(SkipUntil(line_, kKeyEnd));
}

}  // namespace vp
