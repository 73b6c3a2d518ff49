// Differences between files and patches: unified diffs (with the extended header lines of
// version-control tools), context diffs and the plain "5c5 / < / >" form. A line's first
// characters decide what it is; the whole line is one token (a unified hunk header is split after
// its closing "@@", the function heading after it being copied text).
//
// A unified hunk header says how many old and new lines follow, and the range counts them down:
// only inside a hunk whose old count is left is "--- x" a removed line rather than the next
// file's header, which is what a patch program does too.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VpEditHighlighter.h"

namespace vp {

class TDiffHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them.
  enum : int {
    tokAdded = 0,
    tokComment = 1,
    tokContext = 2,
    tokFileHeader = 3,
    tokHunkHeader = 4,
    tokNull = 5,
    tokRemoved = 6,
    tokSpace = 7,
  };

  // The range: the old lines left in a unified hunk in bits 0-13, the new lines left in bits
  // 14-27, the part of the diff in bits 28-29, and in bit 30 a unified hunk whose counts are not
  // known (too large, or a header that does not give them), which goes on while its lines look
  // like hunk lines. Other bits are ignored.
  enum : std::int32_t {
    rngOutside = 0,
    rngUnified = 1 << 28,
    rngContextOld = 2 << 28,  // a context diff's hunk, before its "--- n,m ----" line
    rngContextNew = 3 << 28,  // after it
    rngUncounted = 1 << 30,
  };
  static constexpr int kCountBits = 14;
  static constexpr std::int32_t kMaxCount = (1 << kCountBits) - 1;
  static constexpr std::int32_t kPartMask = 3 << 28;
  // A unified hunk with old and new lines left to come.
  static constexpr std::int32_t Hunk(std::int32_t oldLines, std::int32_t newLines) {
    return rngUnified | oldLines | newLines << kCountBits;
  }

  TDiffHighlighter();
  std::string ClassName() const override { return "TDiffHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;

  std::int32_t CurrentRange() const override { return range_; }
  void SetRangeState(std::int32_t value) override { range_ = value; }
  void ResetRangeState() override { range_ = rngOutside; }
  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void NextToken() override;

  TVpHighlighterAttributes* AddedAttri() const { return addedAttri_; }
  TVpHighlighterAttributes* CommentAttri() const { return commentAttri_; }
  TVpHighlighterAttributes* ContextAttri() const { return contextAttri_; }
  TVpHighlighterAttributes* FileHeaderAttri() const { return fileHeaderAttri_; }
  TVpHighlighterAttributes* HunkHeaderAttri() const { return hunkHeaderAttri_; }
  TVpHighlighterAttributes* RemovedAttri() const { return removedAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }

 private:
  // Decides the line's kinds from its start and the range, and sets the range for the next line.
  void ClassifyLine();
  // Inside a hunk: false when the line is none of the hunk's, so that it is read as outside.
  bool UnifiedHunkLine();
  bool ContextHunkLine();
  void OutsideLine();
  // A unified hunk header "@@ -a[,b] +c[,d] @@" at the line start: the range its counts give.
  void UnifiedHeader();
  void SetLine(int kind, int firstEnd = -1, int restKind = -1);

  TVpHighlighterAttributes* addedAttri_;
  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* contextAttri_;
  TVpHighlighterAttributes* fileHeaderAttri_;
  TVpHighlighterAttributes* hunkHeaderAttri_;
  TVpHighlighterAttributes* removedAttri_;
  TVpHighlighterAttributes* spaceAttri_;

  std::int32_t range_ = rngOutside;
  // The current line only, set from its text and its start range: the kind of its first token
  // up to firstEnd_, and the kind of the rest.
  int firstKind_ = tokComment;
  int firstEnd_ = 0;
  int restKind_ = tokComment;
};

}  // namespace vp
