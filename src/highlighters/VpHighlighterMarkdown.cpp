#include "VpHighlighterMarkdown.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

constexpr TVpCharClass kInlineStop = kVpLineEnds | kVpBlanks | TVpCharClass("!*<[\\_`");
constexpr TVpCharClass kBlankOrEnd = kVpLineEnds | kVpBlanks;
constexpr TVpCharClass kPunctuation("!-/:-@[-`{-~");
// What ends an autolink's search for its ">".
constexpr TVpCharClass kAutolinkStop = kBlankOrEnd | TVpCharClass("<>");

int RunLength(const char* p) {
  int n = 0;
  while (p[n] == p[0])
    ++n;
  return n;
}

// Past the bracket that closes the one at p ("[" or "("), brackets of the same kind nesting and
// a backslash escaping the next character; null when the line ends first.
const char* PastClosing(const char* p, char open, char close) {
  int depth = 0;
  for (; !kVpLineEnds[*p]; ++p) {
    if (*p == '\\' && !kVpLineEnds[p[1]]) {
      ++p;
    } else if (*p == open) {
      ++depth;
    } else if (*p == close && --depth == 0) {
      return p + 1;
    }
  }
  return nullptr;
}

// The attributes, in the order they are made.
enum : std::size_t {
  attBlockQuote,
  attCode,
  attEmphasis,
  attHeading,
  attLink,
  attListMarker,
  attSpace,
  attText
};

constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Block quote", .Style = {fsBold}, .Foreground = clSilver},
    {.Name = "Code", .Foreground = clYellow, .Category = catString},
    {.Name = "Emphasis", .Style = {fsItalic}},
    {.Name = "Heading", .Style = {fsBold}, .Foreground = clAqua, .Category = catKeyword},
    {.Name = "Link", .Style = {fsUnderline}, .Foreground = clLightBlue},
    {.Name = "List marker", .Style = {fsBold}, .Foreground = clPink},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "Text", .Category = catIdentifier},
};

// The row of each token kind's attribute.
constexpr int kKindAttributes[] = {attBlockQuote, attCode, attEmphasis, attHeading, attLink,
                                   attListMarker, attNone, attSpace,    attText};

}  // namespace

const TVpHighlighterClass TMarkdownHighlighter::kClass{"TMarkdownHighlighter"};

const TVpLanguageDescription TMarkdownHighlighter::kDescription{
    .ComponentName = "MarkdownHighlighter1",
    .ShortName = "md",
    .DisplayName = "Markdown",
    .Filter = "Markdown files (*.md,*.markdown)|*.md;*.markdown",
    // A line's first characters decide what the rest of it is: a scan starts at the line's start.
    .ResumesInLine = false,
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
};

TMarkdownHighlighter::TMarkdownHighlighter() : TVpLineScanner(tokNull) {
  RegisterHighlighterClass(&kClass);
  tokenKind_ = tokBlockQuote;

  MakeAttributes(kDescription);
  blockQuoteAttri_ = DescribedAttribute(attBlockQuote);
  codeAttri_ = DescribedAttribute(attCode);
  emphasisAttri_ = DescribedAttribute(attEmphasis);
  headingAttri_ = DescribedAttribute(attHeading);
  linkAttri_ = DescribedAttribute(attLink);
  listMarkerAttri_ = DescribedAttribute(attListMarker);
  spaceAttri_ = DescribedAttribute(attSpace);
  textAttri_ = DescribedAttribute(attText);
  ConnectAttributes(TVpNotifyEvent::Of<&TMarkdownHighlighter::NotifyAttributeChange>(this));

  using H = TMarkdownHighlighter;
  handlers_.fill(&H::TextProc);
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  SetHandler(handlers_, "\\", &H::BackslashProc);
  SetHandler(handlers_, "`", &H::BacktickProc);
  SetHandler(handlers_, "*_", &H::EmphasisProc);
  SetHandler(handlers_, "[", &H::BracketProc);
  SetHandler(handlers_, "!", &H::BangProc);
  SetHandler(handlers_, "<", &H::LessProc);

  Describe(kDescription);
}

const TVpCharSet& TMarkdownHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

void TMarkdownHighlighter::SetRangeState(std::int32_t value) {
  const int length = (value >> rngLengthShift) & rngLengthMask;
  if ((value & rngFence) == 0 || length < 3)
    range_ = rngNormal;
  else
    range_ = value & (rngFence | rngTildeFence | rngLengthMask << rngLengthShift);
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TMarkdownHighlighter::NextToken() {
  tokenPos_ = run_;
  if ((range_ & rngFence) != 0) {
    FenceLine();
    return;
  }
  if (run_ == 0) blockStart_ = true;
  if (blockStart_ && BlockStart()) return;
  Dispatch(handlers_);
}

bool TMarkdownHighlighter::BlockStart() {
  const char c = Ch();
  if (kVpBlanks[c]) {
    RunProc<tokSpace, kVpBlanks>();
    return true;
  }
  if (c == '>') {  // the markers of nested quotes follow one another
    Take(tokBlockQuote, 1);
    return true;
  }
  if (c == '`' || c == '~') {
    const int n = RunLength(At());
    // A backtick fence's info string holds no backtick (that would be inline code).
    if (n >= 3 && (c == '~' || *SkipUntil(At(n), kVpLineEndsOr<'`'>) != '`')) {
      range_ = FenceRange(c, n);
      tokenKind_ = tokCode;
      ForwardToLineEnd();
      blockStart_ = false;
      return true;
    }
  } else if (c == '#') {
    const int n = RunLength(At());
    if (n <= 6 && kBlankOrEnd[Ch(n)]) {
      tokenKind_ = tokHeading;
      ForwardToLineEnd();
      return true;
    }
  } else if ((c == '-' || c == '*' || c == '+') && kBlankOrEnd[Ch(1)]) {
    Take(tokListMarker, 1);  // a list item may hold a heading or a quote
    return true;
  } else if (kVpDigits[c]) {
    const char* p = SkipWhile(At(), kVpDigits);
    if (p - At() <= 9 && (*p == '.' || *p == ')') && kBlankOrEnd[p[1]]) {
      tokenKind_ = tokListMarker;
      MoveTo(p + 1);
      return true;
    }
  }
  blockStart_ = false;
  return false;
}

void TMarkdownHighlighter::FenceLine() {
  if (kVpLineEnds[Ch()]) {
    Dispatch(handlers_);
    return;
  }
  tokenKind_ = tokCode;
  if (run_ == 0) {
    // A closing fence: up to three spaces, at least as many fence characters as opened it,
    // then nothing but blanks.
    const char fence = (range_ & rngTildeFence) != 0 ? '~' : '`';
    const int length = (range_ >> rngLengthShift) & rngLengthMask;
    const char* p = line_;
    while (*p == ' ' && p - line_ < 3)
      ++p;
    if (*p == fence) {
      const int n = RunLength(p);
      if (n >= length && kVpLineEnds[*SkipWhile(p + n, kVpBlanks)]) range_ = rngNormal;
    }
  }
  ForwardToLineEnd();
}

void TMarkdownHighlighter::TextProc() {
  tokenKind_ = tokText;
  ForwardUntil(kInlineStop, 1);
}

void TMarkdownHighlighter::BackslashProc() {
  Take(tokText, kPunctuation[Ch(1)] ? 2 : 1);
}

void TMarkdownHighlighter::BacktickProc() {
  // Inline code closes at the next run of exactly as many backticks.
  const int n = RunLength(At());
  const char* p = At(n);
  for (;;) {
    p = SkipUntil(p, kVpLineEndsOr<'`'>);
    if (*p != '`') break;
    const int m = RunLength(p);
    if (m == n) {
      tokenKind_ = tokCode;
      MoveTo(p + m);
      return;
    }
    p += m;
  }
  Take(tokText, n);
}

void TMarkdownHighlighter::EmphasisProc() {
  // "*a*", "**a**", "_a_", "***a***": an opening run followed by no blank, closed on the same
  // line by a run of the same length after no blank. An underscore inside a word is text.
  const char c = Ch();
  const int n = RunLength(At());
  const bool underscore = c == '_';
  if (n > 3 || kBlankOrEnd[Ch(n)] || (underscore && run_ > 0 && kVpWordChars[Ch(-1)])) {
    Take(tokText, n);
    return;
  }
  const TVpCharClass& stop = underscore ? kVpLineEndsOr<'_'> : kVpLineEndsOr<'*'>;
  const char* p = At(n);
  for (;;) {
    p = SkipUntil(p, stop);
    if (*p != c) break;
    const int m = RunLength(p);
    if (m == n && !kVpBlanks[p[-1]] && !(underscore && kVpWordChars[p[m]])) {
      tokenKind_ = tokEmphasis;
      MoveTo(p + m);
      return;
    }
    p += m;
  }
  Take(tokText, n);
}

bool TMarkdownHighlighter::LinkAt(const char* p, const char*& end) {
  const char* q = PastClosing(p, '[', ']');
  if (q == nullptr) return false;
  if (*q == '(')
    q = PastClosing(q, '(', ')');
  else if (*q == '[')
    q = PastClosing(q, '[', ']');
  else
    return false;
  if (q == nullptr) return false;
  end = q;
  return true;
}

void TMarkdownHighlighter::BracketProc() {
  const char* end = nullptr;
  if (LinkAt(At(), end)) {
    tokenKind_ = tokLink;
    MoveTo(end);
    return;
  }
  Take(tokText, 1);
}

void TMarkdownHighlighter::BangProc() {
  const char* end = nullptr;
  if (Ch(1) == '[' && LinkAt(At(1), end)) {  // an image
    tokenKind_ = tokLink;
    MoveTo(end);
    return;
  }
  Take(tokText, 1);
}

void TMarkdownHighlighter::LessProc() {
  // "<https://example.org>" or "<name@example.org>": no blank inside, a colon or an at sign.
  const char* p = SkipUntil(At(1), kAutolinkStop);
  if (*p == '>') {
    for (const char* q = At(1); q != p; ++q)
      if (*q == ':' || *q == '@') {
        tokenKind_ = tokLink;
        MoveTo(p + 1);
        return;
      }
  }
  Take(tokText, 1);
}

}  // namespace vp
