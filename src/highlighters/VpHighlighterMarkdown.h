// Markdown documents: ATX headings ("# Title"), block quote markers, list markers, fenced code
// blocks ("```" or "~~~", spanning lines, shown as code whatever their language), and inline
// code, emphasis, links, images and autolinks within a line. Constructs that depend on the line
// before them (underlined headings, indented code blocks, lazy continuation) and emphasis
// across lines are left as text: a line's colours depend only on its own text and whether it
// is inside a fence.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VpEditHighlighter.h"

namespace vp {

class TMarkdownHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them.
  enum : int {
    tokBlockQuote = 0,
    tokCode = 1,
    tokEmphasis = 2,
    tokHeading = 3,
    tokLink = 4,
    tokListMarker = 5,
    tokNull = 6,
    tokSpace = 7,
    tokText = 8,
  };

  // Range states: outside a fence, or inside one opened by `length` (3 to 255) backticks or
  // tildes: rngFence | tilde bit | length << rngLengthShift. A fence longer than 255 counts as
  // 255, so a closing fence of 255 or more closes it.
  enum : std::int32_t {
    rngNormal = 0,
    rngFence = 1,
    rngTildeFence = 2,
    rngLengthShift = 2,
    rngLengthMask = 0xFF,
  };
  static constexpr std::int32_t FenceRange(char fence, int length) {
    return rngFence | (fence == '~' ? rngTildeFence : 0) |
           (length > rngLengthMask ? rngLengthMask : length) << rngLengthShift;
  }

  TMarkdownHighlighter();
  std::string ClassName() const override { return "TMarkdownHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;

  std::int32_t CurrentRange() const override { return range_; }
  void SetRangeState(std::int32_t value) override;
  void ResetRangeState() override { range_ = rngNormal; }
  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void NextToken() override;

  TVpHighlighterAttributes* BlockQuoteAttri() const { return blockQuoteAttri_; }
  TVpHighlighterAttributes* CodeAttri() const { return codeAttri_; }
  TVpHighlighterAttributes* EmphasisAttri() const { return emphasisAttri_; }
  TVpHighlighterAttributes* HeadingAttri() const { return headingAttri_; }
  TVpHighlighterAttributes* LinkAttri() const { return linkAttri_; }
  TVpHighlighterAttributes* ListMarkerAttri() const { return listMarkerAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  TVpHighlighterAttributes* TextAttri() const { return textAttri_; }

 private:
  // The block start of a line outside a fence: what its first characters make of it. False
  // when the line starts with inline text.
  bool BlockStart();
  void FenceLine();
  void TextProc();
  void BackslashProc();
  void BacktickProc();
  void EmphasisProc();
  void BracketProc();
  void BangProc();
  void LessProc();

  // Whether the text at p is a link's "[text]" followed by "(destination)" or "[label]"; end
  // gets the position after it.
  static bool LinkAt(const char* p, const char*& end);

  TVpHighlighterAttributes* blockQuoteAttri_;
  TVpHighlighterAttributes* codeAttri_;
  TVpHighlighterAttributes* emphasisAttri_;
  TVpHighlighterAttributes* headingAttri_;
  TVpHighlighterAttributes* linkAttri_;
  TVpHighlighterAttributes* listMarkerAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* textAttri_;

  TVpCharHandlers<TMarkdownHighlighter> handlers_{};
  std::int32_t range_ = rngNormal;
  // Until the first token after the block markers of a line (indentation, ">", a list marker)
  // has been taken, the line may still open a block. Reset by each new line.
  bool blockStart_ = true;
};

}  // namespace vp
