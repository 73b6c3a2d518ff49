#include "VpHighlighterDiff.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

// Lines before a file's hunks that name or describe the file, as diff programs and version-control
// tools write them.
constexpr std::string_view kFileHeaders[] = {
    "diff ",
    "Index: ",
    "index ",
    "new file mode ",
    "deleted file mode ",
    "old mode ",
    "new mode ",
    "similarity index ",
    "dissimilarity index ",
    "rename from ",
    "rename to ",
    "copy from ",
    "copy to ",
    "Binary files ",
    "Only in ",
    "=====",
    "*** ",
    "--- ",
    "+++ ",
};

constexpr std::string_view kContextSeparator = "***************";

// The end of the digits at p.
const char* SkipDigits(const char* p) {
  while (kVpDigits[*p])
    ++p;
  return p;
}

// A line count at p, at most one above the largest the range holds; p moves past its digits.
std::int32_t ReadCount(const char*& p) {
  std::int32_t n = 0;
  for (; kVpDigits[*p]; ++p)
    if (n <= TDiffHighlighter::kMaxCount) n = n * 10 + (*p - '0');
  return n;
}

// "n" or "n,m" at p: past it, or null.
const char* LineRange(const char* p) {
  if (!kVpDigits[*p]) return nullptr;
  p = SkipDigits(p);
  if (*p == ',') {
    if (!kVpDigits[p[1]]) return nullptr;
    p = SkipDigits(p + 1);
  }
  return p;
}

// The plain form's command line, "5c5", "1,3d0", "7a8,9", and nothing after it.
bool IsNormalCommand(const char* p) {
  p = LineRange(p);
  if (p == nullptr || (*p != 'a' && *p != 'c' && *p != 'd')) return false;
  p = LineRange(p + 1);
  return p != nullptr && kVpLineEnds[*p];
}

// A context hunk's range line: "*** 1,5 ****" or "--- 1,5 ----" (mark is '*' or '-').
bool IsContextRange(const char* p, char mark) {
  if (p[0] != mark || p[1] != mark || p[2] != mark || p[3] != ' ') return false;
  p = LineRange(p + 4);
  return p != nullptr && p[0] == ' ' && p[1] == mark && p[2] == mark && p[3] == mark &&
         p[4] == mark;
}

// The attributes, in the order they are made.
enum : std::size_t {
  attAdded,
  attComment,
  attContext,
  attFileHeader,
  attHunkHeader,
  attRemoved,
  attSpace
};

constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Added line", .Foreground = clLime},
    {.Name = "Comment", .Style = {fsItalic}, .Foreground = clSilver, .Category = catComment},
    {.Name = "Context line"},
    {.Name = "File header", .Style = {fsBold}, .Foreground = clAqua},
    {.Name = "Hunk header", .Foreground = clLightOrange},
    {.Name = "Removed line", .Foreground = clLightRed},
    {.Name = "Space", .Category = catWhitespace},
};

// The row of each token kind's attribute.
constexpr int kKindAttributes[] = {attAdded,      attComment, attContext, attFileHeader,
                                   attHunkHeader, attNone,    attRemoved, attSpace};

}  // namespace

const TVpHighlighterClass TDiffHighlighter::kClass{"TDiffHighlighter"};

const TVpLanguageDescription TDiffHighlighter::kDescription{
    .ComponentName = "DiffHighlighter1",
    .ShortName = "diff",
    .DisplayName = "Diff/Patch",
    .Filter = "Diff files (*.diff,*.patch)|*.diff;*.patch",
    // A line's kind is decided by its first characters: a scan starts at the line's start.
    .ResumesInLine = false,
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
};

TDiffHighlighter::TDiffHighlighter() : TVpLineScanner(tokNull) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokAdded;

  MakeAttributes(kDescription);
  addedAttri_ = DescribedAttribute(attAdded);
  commentAttri_ = DescribedAttribute(attComment);
  contextAttri_ = DescribedAttribute(attContext);
  fileHeaderAttri_ = DescribedAttribute(attFileHeader);
  hunkHeaderAttri_ = DescribedAttribute(attHunkHeader);
  removedAttri_ = DescribedAttribute(attRemoved);
  spaceAttri_ = DescribedAttribute(attSpace);
  ConnectAttributes(TVpNotifyEvent::Of<&TDiffHighlighter::NotifyAttributeChange>(this));

  Describe(kDescription);
}

const TVpCharSet& TDiffHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TDiffHighlighter::NextToken() {
  tokenPos_ = run_;
  if (run_ == 0) ClassifyLine();
  const char c = Ch();
  if (c == '\0') {
    tokenKind_ = tokNull;
  } else if (c == '\n') {
    Take(tokSpace, 1);
  } else if (c == '\r') {
    Take(tokSpace, Ch(1) == '\n' ? 2 : 1);
  } else {
    // A line break inside the line ends a token; the text after it keeps the line's kind.
    const char* end = SkipUntil(At(), kVpLineEnds);
    if (run_ < firstEnd_) {
      tokenKind_ = firstKind_;
      if (end > line_ + firstEnd_) end = line_ + firstEnd_;
    } else {
      tokenKind_ = restKind_;
    }
    MoveTo(end);
  }
}

void TDiffHighlighter::SetLine(int kind, int firstEnd, int restKind) {
  firstKind_ = kind;
  firstEnd_ = firstEnd;
  restKind_ = restKind < 0 ? kind : restKind;
}

void TDiffHighlighter::ClassifyLine() {
  const std::int32_t part = range_ & kPartMask;
  if (part == rngUnified && UnifiedHunkLine()) return;
  if ((part == rngContextOld || part == rngContextNew) && ContextHunkLine()) return;
  range_ = rngOutside;
  OutsideLine();
}

bool TDiffHighlighter::UnifiedHunkLine() {
  const bool counted = (range_ & rngUncounted) == 0;
  std::int32_t oldLeft = range_ & kMaxCount;
  std::int32_t newLeft = range_ >> kCountBits & kMaxCount;
  const char c = line_[0];
  if (counted) {
    if ((c == ' ' || kVpLineEnds[c]) && oldLeft > 0 && newLeft > 0) {
      // Tools that trim trailing blanks leave an empty context line; patch programs take it.
      SetLine(tokContext);
      --oldLeft;
      --newLeft;
    } else if (c == '-' && oldLeft > 0) {
      SetLine(tokRemoved);
      --oldLeft;
    } else if (c == '+' && newLeft > 0) {
      SetLine(tokAdded);
      --newLeft;
    } else if (c == '\\') {
      SetLine(tokComment);  // "\ No newline at end of file" counts as no line
    } else {
      return false;
    }
    range_ = oldLeft == 0 && newLeft == 0 ? rngOutside : Hunk(oldLeft, newLeft);
    return true;
  }
  switch (c) {
    case ' ':
    case '\n':
    case '\r':
    case '\0':
      SetLine(tokContext);
      return true;
    case '-':
      SetLine(tokRemoved);
      return true;
    case '+':
      SetLine(tokAdded);
      return true;
    case '\\':
      SetLine(tokComment);
      return true;
    default:
      return false;
  }
}

bool TDiffHighlighter::ContextHunkLine() {
  if (Match(kContextSeparator)) {
    SetLine(tokHunkHeader);
    range_ = rngContextOld;
    return true;
  }
  if (IsContextRange(line_, '*')) {
    SetLine(tokHunkHeader);
    range_ = rngContextOld;
    return true;
  }
  if (IsContextRange(line_, '-')) {
    SetLine(tokHunkHeader);
    range_ = rngContextNew;
    return true;
  }
  const char c = line_[0];
  if (kVpLineEnds[c]) {
    SetLine(tokContext);
    return true;
  }
  if (c == '\\') {
    SetLine(tokComment);
    return true;
  }
  // Every other line of the hunk is a mark and a blank; "--- file" is the next file's header.
  if (line_[1] != ' ') return false;
  switch (c) {
    case ' ':
      SetLine(tokContext);
      return true;
    case '!':
      SetLine((range_ & kPartMask) == rngContextOld ? tokRemoved : tokAdded);
      return true;
    case '-':
      SetLine(tokRemoved);
      return true;
    case '+':
      SetLine(tokAdded);
      return true;
    default:
      return false;
  }
}

void TDiffHighlighter::OutsideLine() {
  const char c = line_[0];
  if (kVpLineEnds[c]) {
    SetLine(tokComment);
    return;
  }
  if (c == '@' && line_[1] == '@') {
    UnifiedHeader();
    return;
  }
  if (Match(kContextSeparator)) {
    SetLine(tokHunkHeader);
    range_ = rngContextOld;
    return;
  }
  for (std::string_view prefix : kFileHeaders)
    if (Match(prefix)) {
      SetLine(tokFileHeader);
      return;
    }
  if (kVpDigits[c] && IsNormalCommand(line_)) {
    SetLine(tokHunkHeader);
    return;
  }
  const bool alone = kVpLineEnds[line_[1]];
  if (c == '-' && line_[1] == '-') {
    if (line_[2] == '-' && kVpLineEnds[line_[3]]) {
      SetLine(tokHunkHeader);  // the plain form's "---" between old and new lines
      return;
    }
    if ((line_[2] == ' ' && kVpLineEnds[line_[3]]) || kVpLineEnds[line_[2]]) {
      SetLine(tokComment);  // "-- ", the signature line that ends a mailed patch
      return;
    }
  }
  // A hand-edited hunk whose counts are off still shows its changes.
  if (c == '+' || (c == '>' && (alone || line_[1] == ' '))) {
    SetLine(tokAdded);
  } else if (c == '-' || (c == '<' && (alone || line_[1] == ' '))) {
    SetLine(tokRemoved);
  } else {
    SetLine(tokComment);  // a mail's or a commit's text before the changes
  }
}

void TDiffHighlighter::UnifiedHeader() {
  // "@@ -a[,b] +c[,d] @@ heading": a missing count is 1. Anything else that starts with "@@"
  // ("@@@" of a merge's combined diff among others) opens a hunk whose counts are not known.
  const char* p = line_ + 2;
  std::int32_t oldLines = 1, newLines = 1;
  bool counted = false;
  if (Match(" -", 2) && kVpDigits[p[2]]) {
    p = SkipDigits(p + 2);
    if (*p == ',') {
      ++p;
      oldLines = ReadCount(p);
    }
    if (p[0] == ' ' && p[1] == '+' && kVpDigits[p[2]]) {
      p = SkipDigits(p + 2);
      if (*p == ',') {
        ++p;
        newLines = ReadCount(p);
      }
      counted = p[0] == ' ' && p[1] == '@' && p[2] == '@';
    }
  }
  if (!counted) {
    SetLine(tokHunkHeader);
    range_ = rngUnified | rngUncounted;
    return;
  }
  SetLine(tokHunkHeader, static_cast<int>(p + 3 - line_), tokContext);
  if (oldLines > kMaxCount || newLines > kMaxCount)
    range_ = rngUnified | rngUncounted;
  else if (oldLines == 0 && newLines == 0)
    range_ = rngOutside;
  else
    range_ = Hunk(oldLines, newLines);
}

}  // namespace vp
