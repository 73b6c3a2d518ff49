#include "VpHighlighterYAML.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

constexpr TVpCharClass kFlowIndicators(",[]{}");
constexpr TVpCharClass kSpaces(" ");  // indentation is spaces only
constexpr TVpCharClass kBlankOrEnd = kVpBlanks | kVpLineEnds;
// Where a plain scalar may end: a line end, a blank (before a comment), a colon (before a
// blank), and in a flow collection its punctuation.
constexpr TVpCharClass kPlainStop = kVpLineEnds | kVpBlanks | TVpCharClass(":");
constexpr TVpCharClass kFlowPlainStop = kPlainStop | kFlowIndicators;
// Anchor, alias and tag names run to a blank or a flow indicator.
constexpr TVpCharClass kNameStop = kBlankOrEnd | kFlowIndicators;
constexpr TVpCharClass kSingleStop = kVpLineEndsOr<'\''>;
constexpr TVpCharClass kDoubleStop = kVpLineEnds | TVpCharClass("\"\\");
constexpr TVpCharClass kDirectiveStop = kVpLineEnds | kVpBlanks;

bool AllDigits(const char* p, const char* end, const TVpCharClass& digits) {
  if (p == end) return false;
  for (; p != end; ++p)
    if (!digits[*p]) return false;
  return true;
}

// The numbers of the core schema: decimal integers, 0o octal, 0x hexadecimal, decimal
// fractions with an optional exponent, and the infinities and not-a-number.
bool IsYamlNumber(const char* p, const char* end) {
  const std::string_view s(p, static_cast<std::size_t>(end - p));
  if (s.size() > 2 && s[0] == '0' && s[1] == 'o') return AllDigits(p + 2, end, TVpCharClass("0-7"));
  if (s.size() > 2 && s[0] == '0' && s[1] == 'x') return AllDigits(p + 2, end, kVpHexDigits);
  if (s == ".nan" || s == ".NaN" || s == ".NAN") return true;
  if (p != end && (*p == '+' || *p == '-')) ++p;
  const std::string_view rest(p, static_cast<std::size_t>(end - p));
  if (rest == ".inf" || rest == ".Inf" || rest == ".INF") return true;
  bool digits = false;
  while (p != end && kVpDigits[*p]) {
    ++p;
    digits = true;
  }
  if (p != end && *p == '.') {
    ++p;
    while (p != end && kVpDigits[*p]) {
      ++p;
      digits = true;
    }
  }
  if (!digits) return false;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p != end && (*p == '+' || *p == '-')) ++p;
    if (!AllDigits(p, end, kVpDigits)) return false;
    return true;
  }
  return p == end;
}

// The attributes, in the order they are made.
enum : std::size_t {
  attAnchor,
  attBlockScalar,
  attComment,
  attDirective,
  attDocMarker,
  attKey,
  attNumber,
  attReserved,
  attSpace,
  attString,
  attSymbol,
  attTag,
  attText
};

constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Anchor", .Foreground = clLightOrange},
    {.Name = "Block scalar", .Foreground = clYellow},
    {.Name = "Comment", .Style = {fsItalic}, .Foreground = clLime, .Category = catComment},
    {.Name = "Directive", .Foreground = clSilver},
    {.Name = "Document marker", .Style = {fsBold}},
    {.Name = "Key", .Style = {fsBold}, .Foreground = clAqua, .Category = catKeyword},
    {.Name = "Number", .Foreground = clFuchsia},
    {.Name = "Reserved word", .Style = {fsBold}},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "String", .Foreground = clYellow, .Category = catString},
    {.Name = "Symbol"},
    {.Name = "Tag", .Foreground = clPink},
    {.Name = "Text"},
};

// The row of each token kind's attribute.
constexpr int kKindAttributes[] = {
    attAnchor, attBlockScalar, attComment, attDirective, attDocMarker, attKey, attNone,
    attNumber, attReserved,    attSpace,   attString,    attSymbol,    attTag, attText};

}  // namespace

const TVpHighlighterClass TYAMLHighlighter::kClass{"TYAMLHighlighter"};

const TVpLanguageDescription TYAMLHighlighter::kDescription{
    .ComponentName = "YAMLHighlighter1",
    .ShortName = "yaml",
    .DisplayName = "YAML",
    .Filter = "YAML files (*.yaml,*.yml)|*.yaml;*.yml",
    .LineComment = "#",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
};

const TVpCharTables& TYAMLHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("A-Za-z~", TVpWeightScheme::Code);
  return tables;
}

// The null and boolean names of the core schema, by the sum of their character codes; the
// whole plain scalar must be the name.
const TVpKeywordTesters& TYAMLHighlighter::KeywordTesters() {
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Exact, 524, tokText,
      {
          {tokReserved,
           {"~", "NULL", "TRUE", "FALSE", "Null", "True", "null", "true", "False", "false"}},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TYAMLHighlighter::TYAMLHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  tokenKind_ = tokAnchor;

  MakeAttributes(kDescription);
  anchorAttri_ = DescribedAttribute(attAnchor);
  blockScalarAttri_ = DescribedAttribute(attBlockScalar);
  commentAttri_ = DescribedAttribute(attComment);
  directiveAttri_ = DescribedAttribute(attDirective);
  docMarkerAttri_ = DescribedAttribute(attDocMarker);
  keyAttri_ = DescribedAttribute(attKey);
  numberAttri_ = DescribedAttribute(attNumber);
  reservedAttri_ = DescribedAttribute(attReserved);
  spaceAttri_ = DescribedAttribute(attSpace);
  stringAttri_ = DescribedAttribute(attString);
  symbolAttri_ = DescribedAttribute(attSymbol);
  tagAttri_ = DescribedAttribute(attTag);
  textAttri_ = DescribedAttribute(attText);
  ConnectAttributes(TVpNotifyEvent::Of<&TYAMLHighlighter::NotifyAttributeChange>(this));

  using H = TYAMLHighlighter;
  handlers_.fill(&H::PlainProc);
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  SetHandler(handlers_, "#", &H::RunProc<tokComment, kVpNotLineEnds>);
  SetHandler(handlers_, "-", &H::DashProc);
  SetHandler(handlers_, ".", &H::DotProc);
  SetHandler(handlers_, "%", &H::PercentProc);
  SetHandler(handlers_, "?:", &H::IndicatorProc);
  SetHandler(handlers_, ",", &H::OneCharProc<tokSymbol>);
  SetHandler(handlers_, "[{", &H::OpenProc);
  SetHandler(handlers_, "]}", &H::CloseProc);
  SetHandler(handlers_, "&*!", &H::NameProc);
  SetHandler(handlers_, "|>", &H::BlockHeaderProc);
  SetHandler(handlers_, "\"'", &H::QuoteProc);

  Describe(kDescription);
}

const TVpCharSet& TYAMLHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("-0-9A-Z_a-z");
  return chars;
}

void TYAMLHighlighter::SetRangeState(std::int32_t value) {
  // A stored value from elsewhere is cut to the bits its kind uses.
  switch (value & rngKindMask) {
    case rngSingleQuoted:
    case rngDoubleQuoted:
    case rngNormal:
      range_ = value & (rngKindMask | rngFlowMask);
      break;
    default:  // rngBlockScalar
      range_ = value & 0xFFFF;
  }
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TYAMLHighlighter::NextToken() {
  tokenPos_ = run_;
  switch (range_ & rngKindMask) {
    case rngSingleQuoted:
    case rngDoubleQuoted:
      if (kVpLineEnds[Ch()]) break;
      tokenKind_ = tokString;
      QuotedBody(At(), (range_ & rngKindMask) == rngSingleQuoted);
      return;
    case rngBlockScalar:
      if (run_ == 0)
        BlockLine();
      else
        BlockHeaderRest();
      return;
    default:
      break;
  }
  Dispatch(handlers_);
}

bool TYAMLHighlighter::EndsIndicator(char c) const {
  return kBlankOrEnd[c] || (InFlow() && kFlowIndicators[c]);
}

void TYAMLHighlighter::PlainProc() {
  // To the first ": ", " #" or line end (and in a flow collection its punctuation), trailing
  // blanks left out; a plain scalar that ends at ": " is a key.
  const TVpCharClass& stop = InFlow() ? kFlowPlainStop : kPlainStop;
  const char* p = At(1);
  const char* end = p;  // after the last character that is no blank
  bool key = false;
  for (;;) {
    p = SkipUntil(p, stop);
    if (kVpBlanks[*p]) {
      const char* q = SkipWhile(p, kVpBlanks);
      if (*q == '#' || kVpLineEnds[*q]) break;
      p = q;
      continue;
    }
    if (*p == ':') {
      if (EndsIndicator(p[1])) {
        end = p;
        key = true;
        break;
      }
      ++p;
      continue;
    }
    end = p;
    break;
  }
  if (kVpBlanks[*p]) end = p;
  MoveTo(end);
  if (key) {
    // Blanks before the colon are no part of the key.
    while (run_ > tokenPos_ + 1 && kVpBlanks[line_[run_ - 1]])
      --run_;
    tokenKind_ = tokKey;
    return;
  }
  const char* start = line_ + tokenPos_;
  if (IsYamlNumber(start, end)) {
    tokenKind_ = tokNumber;
    return;
  }
  int len = 0;
  const std::int32_t hash = AdditiveHash(tables_, start, len);
  tokenKind_ = len == run_ - tokenPos_ ? testers_.Test(hash, start, len).Kind : tokText;
}

void TYAMLHighlighter::DashProc() {
  if (run_ == 0 && Match("---") && kBlankOrEnd[Ch(3)]) {
    Take(tokDocMarker, 3);
  } else if (EndsIndicator(Ch(1))) {
    Take(tokSymbol, 1);
  } else {
    PlainProc();
  }
}

void TYAMLHighlighter::DotProc() {
  if (run_ == 0 && Match("...") && kBlankOrEnd[Ch(3)])
    Take(tokDocMarker, 3);
  else
    PlainProc();
}

void TYAMLHighlighter::PercentProc() {
  if (run_ != 0) {
    PlainProc();
    return;
  }
  // "%YAML 1.2", "%TAG ! tag:example.com,2000:": up to a comment.
  tokenKind_ = tokDirective;
  const char* p = At(1);
  for (;;) {
    p = SkipUntil(p, kDirectiveStop);
    if (!kVpBlanks[*p]) break;
    const char* q = SkipWhile(p, kVpBlanks);
    if (*q == '#' || kVpLineEnds[*q]) break;
    p = q;
  }
  MoveTo(p);
}

void TYAMLHighlighter::IndicatorProc() {
  if (EndsIndicator(Ch(1)))
    Take(tokSymbol, 1);
  else
    PlainProc();
}

void TYAMLHighlighter::OpenProc() {
  if ((range_ & rngFlowMask) != rngFlowMask) range_ += 1 << rngFlowShift;
  Take(tokSymbol, 1);
}

void TYAMLHighlighter::CloseProc() {
  if (InFlow()) range_ -= 1 << rngFlowShift;
  Take(tokSymbol, 1);
}

void TYAMLHighlighter::NameProc() {
  // "&anchor", "*alias", "!tag", "!!str", "!<tag:yaml.org,2002:str>".
  tokenKind_ = Ch() == '!' ? tokTag : tokAnchor;
  if (Ch() == '!' && Ch(1) == '<') {
    ForwardPastChar(At(2), kVpLineEndsOr<'>'>, '>');
    return;
  }
  ForwardUntil(kNameStop, 1);
}

void TYAMLHighlighter::BlockHeaderProc() {
  if (InFlow()) {
    PlainProc();
    return;
  }
  // The indicator, then at most one indentation digit and one chomping sign in either order.
  int length = 1;
  int digit = 0;
  for (int i = 0; i < 2; ++i) {
    const char c = Ch(length);
    if (c >= '1' && c <= '9' && digit == 0) {
      digit = c - '0';
      ++length;
    } else if ((c == '+' || c == '-') && Ch(length - 1) != '+' && Ch(length - 1) != '-') {
      ++length;
    } else {
      break;
    }
  }
  if (!kBlankOrEnd[Ch(length)]) {  // "|x" or ">=" is plain text
    PlainProc();
    return;
  }
  const int parent = ParentIndent();
  const int content = parent + digit > kMaxIndent ? kMaxIndent : parent + digit;
  range_ = BlockRange(parent, digit != 0 ? content : -1);
  Take(tokSymbol, length);
}

void TYAMLHighlighter::BlockHeaderRest() {
  // After the header only blanks and a comment belong on its line.
  switch (Ch()) {
    case '#':
      RunProc<tokComment, kVpNotLineEnds>();
      return;
    default:
      if (kVpLineEnds[Ch()] || kVpBlanks[Ch()]) {
        Dispatch(handlers_);
        return;
      }
      tokenKind_ = tokText;
      ForwardUntil(kDirectiveStop, 1);
  }
}

int TYAMLHighlighter::ParentIndent() const {
  // The node a block scalar belongs to: the key before it on its line, or the innermost entry
  // indicator ("- ", "? ", ": ") when the header follows one directly; -1 after "---".
  const char* p = line_;
  if (Match("---", -run_) && kBlankOrEnd[p[3]]) return -1;
  p = SkipWhile(p, kSpaces);
  const char* header = At();
  const char* node = p;
  while (p < header && (*p == '-' || *p == '?' || *p == ':') && kVpBlanks[p[1]]) {
    node = p;
    p = SkipWhile(p + 1, kVpBlanks);
    if (p < header) node = p;
  }
  const int indent = static_cast<int>(node - line_);
  return indent > kMaxIndent - 1 ? kMaxIndent - 1 : indent;
}

void TYAMLHighlighter::BlockLine() {
  const int parent = ((range_ >> rngParentShift) & rngIndentMask) - 1;
  int content = ((range_ >> rngContentShift) & rngIndentMask) - 1;
  const char* p = SkipWhile(line_, kSpaces);
  const char* q = SkipWhile(p, kVpBlanks);
  if (kVpLineEnds[*q]) {  // an empty line belongs to the block whatever its indentation
    Dispatch(handlers_);
    return;
  }
  int indent = static_cast<int>(p - line_);
  if (indent > kMaxIndent) indent = kMaxIndent;
  const bool marker = (Match("---") || Match("...")) && kBlankOrEnd[Ch(3)];
  if (indent <= parent || (content >= 0 && indent < content) || marker) {
    range_ = rngNormal;
    Dispatch(handlers_);
    return;
  }
  if (content < 0) {
    content = indent;
    range_ = BlockRange(parent, content);
  }
  tokenKind_ = tokBlockScalar;
  ForwardToLineEnd();
}

void TYAMLHighlighter::QuoteProc() {
  tokenKind_ = tokString;
  const bool single = Ch() == '\'';
  range_ = (range_ & rngFlowMask) | (single ? rngSingleQuoted : rngDoubleQuoted);
  QuotedBody(At(1), single);
  // A string that opens and closes on this line is a key when ": " follows it.
  if ((range_ & rngKindMask) == rngNormal) {
    const char* q = SkipWhile(At(), kVpBlanks);
    if (*q == ':' && EndsIndicator(q[1])) tokenKind_ = tokKey;
  }
}

void TYAMLHighlighter::QuotedBody(const char* p, bool single) {
  // Single quotes escape themselves by doubling; in double quotes a backslash escapes the next
  // character, and one at the line end joins the lines.
  for (;;) {
    if (single) {
      p = SkipUntil(p, kSingleStop);
      if (*p == '\'' && p[1] == '\'') {
        p += 2;
        continue;
      }
    } else {
      p = SkipUntil(p, kDoubleStop);
      if (*p == '\\') {
        if (kVpLineEnds[p[1]]) {
          ++p;
          break;
        }
        p += 2;
        continue;
      }
    }
    if (!kVpLineEnds[*p]) {
      ++p;
      range_ &= rngFlowMask;  // closed
    }
    break;
  }
  MoveTo(p);
}

}  // namespace vp
