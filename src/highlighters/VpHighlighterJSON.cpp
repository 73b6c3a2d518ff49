#include "VpHighlighterJSON.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string_view>

namespace vp {

namespace {

// Only space and tab separate tokens inside a line; any other control character is an error.
constexpr TVpCharClass kBlanks(" \t");
constexpr TVpCharClass kControls = TVpCharClass::Range(1, 31) - kBlanks - kVpLineEnds;
// What a number-like run takes before it is judged: a malformed number is one error token.
constexpr TVpCharClass kNumberRun("-+.0-9A-Z_a-z");
// A bare word (all of it an error unless it is one of the three literals).
constexpr TVpCharClass kWordStart("$A-Z_a-z");
// Where a string's plain run stops: its quote, an escape, or any control character (a raw one
// inside a string is an error; the line ends are control characters too).
constexpr TVpCharClass kStringStop = TVpCharClass::Range(0, 31) | TVpCharClass("\"\\");
constexpr TVpCharClass kSimpleEscape("\"/\\bfnrt");
constexpr TVpCharClass kCommentStop = kVpLineEnds | TVpCharClass("*");

// Whether [p, end) is a number as JSON writes it: an optional minus, an integer part without
// leading zeros, an optional fraction and an optional exponent, each with at least one digit.
bool IsJsonNumber(const char* p, const char* end) {
  if (p != end && *p == '-') ++p;
  if (p == end || !kVpDigits[*p]) return false;
  if (*p == '0')
    ++p;
  else
    while (p != end && kVpDigits[*p])
      ++p;
  if (p != end && *p == '.') {
    ++p;
    if (p == end || !kVpDigits[*p]) return false;
    while (p != end && kVpDigits[*p])
      ++p;
  }
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p != end && (*p == '+' || *p == '-')) ++p;
    if (p == end || !kVpDigits[*p]) return false;
    while (p != end && kVpDigits[*p])
      ++p;
  }
  return p == end;
}

// The attributes, in the order they are made; JSON with comments makes "Comment" before them.
enum : std::size_t { attError, attKey, attNumber, attReserved, attSpace, attString, attSymbol };

constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Error", .Style = {fsUnderline}, .Foreground = clLightRed},
    {.Name = "Key", .Style = {fsBold}, .Foreground = clAqua},
    {.Name = "Number", .Foreground = clFuchsia},
    {.Name = "Reserved word", .Style = {fsBold}, .Category = catKeyword},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "String", .Foreground = clYellow, .Category = catString},
    {.Name = "Symbol"},
};

constexpr auto kCommentsAttributes = [] {
  std::array<TVpAttributeDescription, std::size(kAttributes) + 1> rows{};
  rows[0] = {.Name = "Comment", .Style = {fsItalic}, .Foreground = clLime, .Category = catComment};
  std::copy(std::begin(kAttributes), std::end(kAttributes), rows.begin() + 1);
  return rows;
}();

// The row of each token kind's attribute; without comments, one is an error like any other.
constexpr int kKindAttributes[] = {attError,    attError, attKey,    attNone,  attNumber,
                                   attReserved, attSpace, attString, attSymbol};

constexpr auto kCommentsKindAttributes = [] {
  std::array<int, std::size(kKindAttributes)> rows{};
  for (std::size_t kind = 0; kind < rows.size(); ++kind)
    rows[kind] = kKindAttributes[kind] == attNone ? attNone : kKindAttributes[kind] + 1;
  rows[TJSONHighlighter::tokComment] = 0;
  return rows;
}();

}  // namespace

const TVpHighlighterClass TJSONHighlighter::kClass{"TJSONHighlighter"};

const TVpLanguageDescription TJSONHighlighter::kDescription{
    .ComponentName = "JSONHighlighter1",
    .ShortName = "json",
    .DisplayName = "JSON",
    .Filter = "JSON files (*.json,*.geojson)|*.json;*.geojson",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
};

const TVpLanguageDescription TJSONHighlighter::kCommentsDescription{
    .ComponentName = "JSONCHighlighter1",
    .ShortName = "jsonc",
    .DisplayName = "JSON with comments",
    .Filter = "JSON with comments (*.jsonc)|*.jsonc",
    .LineComment = "//",
    .BlockCommentOpen = "/*",
    .BlockCommentClose = "*/",
    .Attributes = kCommentsAttributes,
    .KindAttributes = kCommentsKindAttributes,
};

const TVpCharTables& TJSONHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("$0-9A-Z_a-z", TVpWeightScheme::Code);
  return tables;
}

// The three literal names, by the sum of their character codes; any other word is an error.
const TVpKeywordTesters& TJSONHighlighter::KeywordTesters() {
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Exact, 524, tokError,
      {
          {tokReserved, {"null", "true", "false"}},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TJSONHighlighter::TJSONHighlighter(bool comments)
    : TVpLineScanner(tokNull),
      comments_(comments),
      commentKind_(comments ? tokComment : tokError),
      tables_(CharTables()),
      testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  tokenKind_ = tokComment;

  const TVpLanguageDescription& description = comments_ ? kCommentsDescription : kDescription;
  MakeAttributes(description);
  // The rows of kAttributes follow "Comment" where there is one.
  const std::size_t first = comments_ ? 1 : 0;
  if (comments_) commentAttri_ = DescribedAttribute(0);
  errorAttri_ = DescribedAttribute(first + attError);
  keyAttri_ = DescribedAttribute(first + attKey);
  numberAttri_ = DescribedAttribute(first + attNumber);
  reservedAttri_ = DescribedAttribute(first + attReserved);
  spaceAttri_ = DescribedAttribute(first + attSpace);
  stringAttri_ = DescribedAttribute(first + attString);
  symbolAttri_ = DescribedAttribute(first + attSymbol);
  ConnectAttributes(TVpNotifyEvent::Of<&TJSONHighlighter::NotifyAttributeChange>(this));

  using H = TJSONHighlighter;
  handlers_.fill(&H::OneCharProc<tokError>);
  SetLineHandlers<tokNull, tokSpace, kBlanks>(handlers_);
  SetHandler(handlers_, kControls, &H::OneCharProc<tokError>);
  SetHandler(handlers_, "{}[],:", &H::OneCharProc<tokSymbol>);
  SetHandler(handlers_, "\"'", &H::StringProc);
  SetHandler(handlers_, "-0123456789", &H::NumberProc);
  SetHandler(handlers_, kWordStart, &H::WordProc);
  SetHandler(handlers_, "/", &H::SlashProc);

  Describe(description);
}

const TVpCharSet& TJSONHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("$0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TJSONHighlighter::NextToken() {
  tokenPos_ = run_;
  if (range_ == rngBlockComment && !kVpLineEnds[Ch()]) {
    tokenKind_ = commentKind_;
    BlockCommentBody(At());
    return;
  }
  Dispatch(handlers_);
}

void TJSONHighlighter::StringProc() {
  // A single-quoted string is no JSON, but it is taken whole so that its inside does not show
  // as a row of errors.
  const char quote = Ch();
  bool valid = quote == '"';
  const char* p = At(1);
  for (;;) {
    if (quote == '"')
      p = SkipUntil(p, kStringStop);
    else
      while (!kVpLineEnds[*p] && *p != quote && *p != '\\')
        ++p;
    if (*p == quote) {
      ++p;
      break;
    }
    if (kVpLineEnds[*p]) {  // left open: JSON strings never span lines
      valid = false;
      break;
    }
    if (*p != '\\') {  // a raw control character
      valid = false;
      ++p;
      continue;
    }
    ++p;
    if (kSimpleEscape[*p]) {
      ++p;
    } else if (*p == 'u' && kVpHexDigits[p[1]] && kVpHexDigits[p[2]] && kVpHexDigits[p[3]] &&
               kVpHexDigits[p[4]]) {
      p += 5;  // each test stops at the line's zero, so the look stays inside the line
    } else if (!kVpLineEnds[*p]) {
      valid = false;
      ++p;
    } else {
      valid = false;
    }
  }
  MoveTo(p);
  if (!valid) {
    tokenKind_ = tokError;
    return;
  }
  // A key is a string with a colon after it on the same line.
  const char* q = SkipWhile(p, kBlanks);
  tokenKind_ = *q == ':' ? tokKey : tokString;
}

void TJSONHighlighter::NumberProc() {
  const char* end = SkipWhile(At(1), kNumberRun);
  tokenKind_ = IsJsonNumber(At(), end) ? tokNumber : tokError;
  MoveTo(end);
}

void TJSONHighlighter::WordProc() {
  int len = 0;
  tokenKind_ = testers_.TestWord(tables_, At(), len).Kind;
  run_ += len;
}

void TJSONHighlighter::SlashProc() {
  if (Ch(1) == '/') {
    tokenKind_ = commentKind_;
    ForwardToLineEnd(2);
  } else if (Ch(1) == '*') {
    tokenKind_ = commentKind_;
    range_ = rngBlockComment;
    BlockCommentBody(At(2));
  } else {
    Take(tokError, 1);
  }
}

void TJSONHighlighter::BlockCommentBody(const char* p) {
  if (ForwardPastPair(p, kCommentStop, '*', '/')) range_ = rngNormal;
}

}  // namespace vp
