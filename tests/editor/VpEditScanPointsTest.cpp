// Painting the far end of a long line from a place remembered inside it: the same picture as a
// scan from the line's start, for a fraction of the scanning, and never a picture made from
// places an edit has made wrong.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "RecordingCanvas.h"
#include "VpEdit.h"

namespace vp {
namespace {

using test::FakePlatform;
using test::RecordingCanvas;

// Words, numbers and blanks; "{" and "}" open and close a block whose words look different, and
// the block goes on across tokens in the range only. It counts the tokens it scans.
class BraceHighlighter : public TVpLineScanner {
 public:
  enum : int { kNull = 0, kWord, kInside, kNumber, kSpace, kBrace };

  BraceHighlighter() : TVpLineScanner(kNull) {
    word_ = Add("Word", clNavy);
    inside_ = Add("Inside", clRed);
    number_ = Add("Number", clGreen);
    space_ = Add("Space", clNone);
    brace_ = Add("Brace", clBlue);
  }
  TVpHighlighterAttributes* DefaultAttribute(int) const override { return nullptr; }
  TVpHighlighterAttributes* TokenAttribute() const override {
    switch (tokenKind_) {
      case kWord:
        return word_;
      case kInside:
        return inside_;
      case kNumber:
        return number_;
      case kSpace:
        return space_;
      default:
        return brace_;
    }
  }
  std::int32_t CurrentRange() const override { return inBlock_; }
  void SetRangeState(std::int32_t value) override { inBlock_ = value; }
  void ResetRangeState() override { inBlock_ = 0; }
  void NextToken() override {
    ++scanned;
    tokenPos_ = run_;
    const char c = Ch();
    if (c == 0) {
      tokenKind_ = kNull;
    } else if (c == '{' || c == '}') {
      inBlock_ = c == '{';
      Take(kBrace, 1);
    } else if (c >= '0' && c <= '9') {
      tokenKind_ = kNumber;
      while (Ch() >= '0' && Ch() <= '9')
        ++run_;
    } else if (c == ' ') {
      tokenKind_ = kSpace;
      while (Ch() == ' ')
        ++run_;
    } else {
      tokenKind_ = inBlock_ ? kInside : kWord;
      while (Ch() >= 'a' && Ch() <= 'z')
        ++run_;
      if (run_ == tokenPos_) ++run_;
    }
  }

  long scanned = 0;

 private:
  TVpHighlighterAttributes* Add(const char* name, TColor fg) {
    auto a = std::make_unique<TVpHighlighterAttributes>(name);
    a->SetForeground(fg);
    return AddAttribute(std::move(a));
  }
  std::int32_t inBlock_ = 0;
  TVpHighlighterAttributes *word_, *inside_, *number_, *space_, *brace_;
};

// The same language scanned from each line's start, always.
class FromTheStart : public BraceHighlighter {
 public:
  bool ResumesInLine() const override { return false; }
};

struct TRun {
  int X;
  std::string Bytes;
  TColor Fg;
  bool operator==(const TRun&) const = default;
};

// One editor on the test's text with one highlighter for all its life.
struct Side {
  explicit Side(TVpCustomHighlighter& h) : edit(&platform) {
    edit.WindowCreated();
    // 26 bytes and 16 tokens a piece, about 390 KB in all: first with two blocks a piece, then
    // with none, so that a brace typed in the second half turns all the rest around.
    std::string line;
    for (int i = 0; i < 7500; ++i)
      line += "ab {cd 12} ef {gh} 345 ij ";
    for (int i = 0; i < 7500; ++i)
      line += "ab cd 12 ef gh 345 ij xyz ";
    edit.SetText(line + "\r\nshort line\r\n");
    edit.SetHighlighter(&h);
  }
  ~Side() { edit.SetHighlighter(nullptr); }

  // The runs painted with the window's left column at `left`.
  std::vector<TRun> Paint(int left) {
    edit.SetLeftChar(left);
    canvas.Clear();
    edit.Paint({0, 0, platform.width, platform.height}, canvas);
    std::vector<TRun> runs;
    for (const auto& t : canvas.texts)
      if (t.Box.Left >= edit.GutterWidth()) runs.push_back({t.X, t.Bytes, t.Fg});
    return runs;
  }
  void TypeAt(int column, char c) {
    edit.SetCaretPos({column, 1});
    edit.ExecuteCommand(ecChar, c, nullptr);
  }
  int Length() const { return static_cast<int>(edit.Lines().View(0).size()); }

  FakePlatform platform;
  TCustomVpEdit edit;
  RecordingCanvas canvas;
};

class ScanPoints : public ::testing::Test {
 protected:
  BraceHighlighter resumingHl;
  FromTheStart fromStartHl;
  Side resuming{resumingHl};
  Side fromStart{fromStartHl};
};

TEST_F(ScanPoints, TheFarEndPaintsAsFromTheStartForAFractionOfTheScan) {
  const int length = resuming.Length();
  for (const int left : {1, 70000, 200001, length - 40, 120000, 16390}) {
    SCOPED_TRACE(left);
    const std::vector<TRun> expected = fromStart.Paint(left);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(resuming.Paint(left), expected);
  }
  // Once the places are there, a paint at the far end scans from the last one before the window.
  resumingHl.scanned = 0;
  fromStartHl.scanned = 0;
  resuming.Paint(length - 40);
  fromStart.Paint(length - 40);
  EXPECT_GT(fromStartHl.scanned, 200000);  // the line up to the window's end
  EXPECT_LT(resumingHl.scanned, 20000);    // 16 KB and the window, at 16 tokens in 26 bytes
}

TEST_F(ScanPoints, AnEditDropsThePlacesBehindItAndThePictureFollows) {
  const int length = resuming.Length();
  const int shown[] = {length - 40, 340000, 240000, 170000};
  for (const int left : shown)
    resuming.Paint(left);
  struct Step {
    const char* name;
    int column;
    char typed;
  };
  // A brace typed in the middle turns the rest of the line around; its Backspace turns it back.
  const Step steps[] = {
      {"a word at the end", length + 1, 'x'},
      {"a block opened in the second half", 250000, '{'},
      {"a block opened in the first half", 180000, '{'},
      {"a block closed further on", 330000, '}'},
      {"a block opened near the start", 10, '{'},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    for (Side* side : {&resuming, &fromStart})
      side->TypeAt(step.column, step.typed);
    for (const int left : shown)
      EXPECT_EQ(resuming.Paint(left), fromStart.Paint(left)) << "left column " << left;
    for (Side* side : {&resuming, &fromStart})
      side->edit.ExecuteCommand(ecDeleteLastChar, 0, nullptr);
    for (const int left : shown)
      EXPECT_EQ(resuming.Paint(left), fromStart.Paint(left)) << "left column " << left;
  }
}

// A key on the line costs the scan from the last place before it to where the scan meets the one
// before the key again, and the paint of the window: not the line.
TEST_F(ScanPoints, AKeyScansOnlyFromThePlaceBeforeItToWhereTheOldScanIsMet) {
  const int length = resuming.Length();
  resuming.Paint(length - 40);
  struct Step {
    const char* name;
    int column;
    char typed;
    bool meets;  // the scan after the key meets the one before it
  };
  const Step steps[] = {
      {"a word at the line's end", length + 1, 'x', false},
      {"a word among the blocks", 100000, 'x', true},
      {"a word where no block is", 300000, 'x', true},
      {"a block opened where none closes", 300000, '{', false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    resumingHl.scanned = 0;
    resuming.TypeAt(step.column, step.typed);
    resuming.Paint(length - 40);
    const long tokensToEnd = (length - step.column) * 16L / 26;
    if (step.meets)
      EXPECT_LT(resumingHl.scanned, 40000);  // 16 KB before the key, 4 KB after it, the window
    else
      EXPECT_GT(resumingHl.scanned, tokensToEnd);  // the rest of the line changed: all of it
    EXPECT_LT(resumingHl.scanned, tokensToEnd + 40000);
    fromStart.TypeAt(step.column, step.typed);
    EXPECT_EQ(resuming.Paint(length - 40), fromStart.Paint(length - 40));
  }
}

}  // namespace
}  // namespace vp
