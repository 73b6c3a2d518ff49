#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "RecordingCanvas.h"
#include "VpEdit.h"
#include "VpTextEncoding.h"

namespace vp {
namespace {

using test::FakePlatform;

class EditModel : public ::testing::Test {
 protected:
  EditModel() : edit(&platform) { edit.WindowCreated(); }
  void SetLines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* l : lines)
      text += std::string(l) + "\r\n";
    edit.SetText(text);
  }
  void Options(std::initializer_list<TVpEditorOption> on,
               std::initializer_list<TVpEditorOption> off = {}) {
    TVpEditorOptions o = edit.Options();
    for (auto x : on)
      o.Include(x);
    for (auto x : off)
      o.Exclude(x);
    edit.SetOptions(o);
  }

  FakePlatform platform;
  TCustomVpEdit edit;
};

TEST_F(EditModel, Defaults) {
  EXPECT_EQ(edit.Options(), kDefaultEditorOptions);
  EXPECT_TRUE(edit.Options().Contains(eoAutoIndent));
  EXPECT_TRUE(edit.Options().Contains(eoTrimTrailingSpaces));
  EXPECT_FALSE(edit.Options().Contains(eoScrollPastEof));
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{1, 1}));
  EXPECT_EQ(edit.Keystrokes().Count(), 80);
  EXPECT_EQ(edit.VisibleLines(), 25);
  EXPECT_EQ(edit.VisibleColumns(), 96);
  EXPECT_EQ(edit.TextLeft(), 32);
  EXPECT_EQ(edit.MaxLeftChar(), 1024);
  EXPECT_EQ(edit.RightEdge(), 80);
}

TEST_F(EditModel, CaretIsClampedToTheText) {
  Options({}, {eoScrollPastEol});
  edit.SetCaretPos({5, 3});
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{1, 1}));  // empty buffer
  Options({eoScrollPastEol});
  edit.SetCaretPos({5, 3});
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{5, 1}));

  SetLines({"abc", "defgh"});
  Options({}, {eoScrollPastEol});
  edit.SetCaretPos({100, 1});
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{4, 1}));
  edit.SetCaretPos({0, 9});
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{1, 2}));
}

TEST_F(EditModel, TextBeyondMaxLeftCharCanBeReachedSelectedAndSeen) {
  // MaxLeftChar (1024) bounds the space past a line's end; a longer line is reachable to its end.
  const std::string long1500(1500, 'a');
  SetLines({long1500.c_str(), "short"});
  for (const bool pastEol : {true, false}) {
    SCOPED_TRACE(pastEol);
    pastEol ? Options({eoScrollPastEol}) : Options({}, {eoScrollPastEol});
    edit.SetCaretAndSelection({1400, 1}, {1300, 1}, {1400, 1});
    EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{1400, 1}));
    EXPECT_EQ(edit.SelectedText(), std::string(100, 'a'));
    // Scrolled so that the caret is on the screen.
    EXPECT_LE(edit.LeftChar(), 1400);
    EXPECT_GT(edit.LeftChar() + edit.VisibleColumns(), 1400);
    const TVpScrollBarState bar = platform.bars[sbHorizontal];
    EXPECT_GE(bar.Max, edit.LeftChar() + edit.VisibleColumns() - 1);
    EXPECT_EQ(bar.Pos, edit.LeftChar());
    edit.SetCaretPos({5000, 1});
    EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{1501, 1}));
    edit.SetLeftChar(100000);
    EXPECT_EQ(edit.LeftChar(), (pastEol ? 1501 : 1500) - edit.VisibleColumns() + 1);
  }
  // Past the end of a short line the limit stays MaxLeftChar.
  edit.SetCaretPos({5000, 2});
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{6, 2}));
  Options({eoScrollPastEol});
  edit.SetCaretPos({5000, 2});
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{1024, 2}));
}

TEST_F(EditModel, CaretAndSelectionStayOffInnerBytesOfUtf8) {
  SetLines(
      {"a\xC3\xA9"
       "b"});                // a, é (two bytes), b
  edit.SetCaretPos({3, 1});  // the second byte of é
  EXPECT_EQ(edit.CaretColumn(), 2);
  edit.SetSelAnchor({1, 1});
  edit.SetSelHead({3, 1});
  EXPECT_EQ(edit.SelHead().Column, 2);
  EXPECT_EQ(edit.LogicalToDisplay(4, 1), 3);  // a and é take one cell each
}

TEST_F(EditModel, SelectionModes) {
  SetLines({"abcdef", "ghijkl", "mnopqr", "stuvwx", "yz"});
  edit.SetSelAnchor({3, 1});
  edit.SetSelHead({3, 5});
  EXPECT_TRUE(edit.HasSelection());
  edit.SetSelectionMode(smColumn);
  EXPECT_FALSE(edit.HasSelection());  // a column block of no width
  edit.SetSelectionMode(smNormal);
  edit.SetSelHead({2, 1});
  EXPECT_EQ(edit.SelFirst(), (TVpEditPosition{2, 1}));
  EXPECT_EQ(edit.SelLast(), (TVpEditPosition{3, 1}));
}

TEST_F(EditModel, TopLineClampsAndScrollRangeScales) {
  std::string text;
  for (int i = 0; i < 100; ++i)
    text += "line\r\n";
  edit.SetText(text);
  edit.SetTopLine(1000);
  EXPECT_EQ(edit.TopLine(), 76);  // 100 lines, 25 visible
  Options({eoScrollPastEof});
  edit.SetTopLine(1000);
  EXPECT_EQ(edit.TopLine(), 100);

  text.clear();
  for (int i = 0; i < 50000; ++i)
    text += "x\n";
  Options({}, {eoScrollPastEof});
  edit.SetText(text);
  edit.SetTopLine(25000);
  const TVpScrollBarState bar = platform.bars[sbVertical];
  EXPECT_EQ(bar.Min, 0);
  EXPECT_EQ(bar.Max, 32767);
  EXPECT_EQ(bar.Page, 32767 * 25 / 50000);
  EXPECT_EQ(bar.Pos, 32767LL * 25000 / 50000);
}

TEST_F(EditModel, ClickOnTheRightHalfOfACharacterPlacesTheCaretAfterIt) {
  SetLines({"x\tyz"});
  // y occupies cell 9 (0-based 8); its right half starts at pixel 8.5 cells into the text.
  const int x = edit.GutterWidth() + 2 + 8 * edit.CharWidth() + edit.CharWidth() * 3 / 4;
  EXPECT_EQ(edit.PixelsToPosition(x, 5), (TVpEditPosition{4, 1}));
  const int left = edit.GutterWidth() + 2 + 8 * edit.CharWidth() + edit.CharWidth() / 4;
  EXPECT_EQ(edit.PixelsToPosition(left, 5), (TVpEditPosition{3, 1}));
  EXPECT_EQ(edit.LogicalToDisplay(3, 1), 9);
  EXPECT_EQ(edit.LogicalToDisplay(10, 1), 16);  // past the end each column is one cell
  EXPECT_EQ(edit.LogicalToDisplay(7, 9), 7);    // no such line
}

TEST_F(EditModel, ColumnsAndCellsAgreeAlongALongMixedLine) {
  // Runs of plain bytes longer than one scan step, with a tab, a two-byte and a wide character.
  const std::string line = std::string(37, 'a') + "\t" + std::string(20, 'b') + "\xC3\xA9" +
                           std::string(18, 'c') + "\xE6\x97\xA5" + std::string(40, 'd');
  edit.SetText(line + "\r\n");
  const int cw = edit.CharWidth();
  for (int column = 1; column <= static_cast<int>(line.size()) + 5; ++column) {
    const auto i = static_cast<std::size_t>(column - 1);
    if (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
    const std::int64_t before = text::CellCount(
        teUtf8, std::string_view(line).substr(0, std::min(i, line.size())), edit.TabWidth());
    const int cell = static_cast<int>(before) + 1 + static_cast<int>(i - std::min(i, line.size()));
    EXPECT_EQ(edit.LogicalToDisplay(column, 1), cell) << column;
    // A click on the left part of that cell gives the column back.
    const int x = edit.GutterWidth() + 2 + (cell - 1) * cw + cw / 4;
    EXPECT_EQ(edit.PixelsToPosition(x, 5), (TVpEditPosition{column, 1}));
  }
}

TEST_F(EditModel, ProportionalFontFallsBackToTheFixedOne) {
  TVpFont arial;
  arial.Name = "Arial";
  arial.Size = 14;
  arial.Style = {fsBold};
  arial.Color = clRed;
  edit.SetFont(arial);
  EXPECT_EQ(edit.Font().Name, "Courier New");
  EXPECT_EQ(edit.Font().Size, 14);
  EXPECT_EQ(edit.Font().Style, TFontStyles{fsBold});
  EXPECT_EQ(edit.Font().Color, clRed);
}

TEST_F(EditModel, StatusChangesUnderTheLockAreReportedOnceTogether) {
  SetLines({"abc", "def"});
  std::vector<TVpStatusChanges> heard;
  edit.OnStatusChange = [&](TCustomVpEdit&, TVpStatusChanges c) { heard.push_back(c); };
  edit.IncUpdateLock();
  edit.SetCaretPos({2, 2});
  edit.SetInsertMode(false);
  edit.SetReadOnly(true);
  EXPECT_TRUE(heard.empty());
  edit.DecUpdateLock();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], (TVpStatusChanges{stcCaretColumn, stcCaretLine, stcInsertMode, stcReadOnly}));
}

TEST_F(EditModel, GutterWidthFollowsLineNumbers) {
  std::string text;
  for (int i = 0; i < 1500; ++i)
    text += "x\n";
  edit.SetText(text);
  edit.Gutter().SetDigitCount(2);
  edit.Gutter().SetAutoSize(true);
  edit.Gutter().SetShowLineNumbers(true);
  EXPECT_EQ(edit.Gutter().AutoDigitCount(), 4);
  EXPECT_EQ(edit.GutterWidth(), 16 + 2 + 8 * 4 + 2);
  EXPECT_EQ(edit.TextLeft(), edit.GutterWidth() + 2);
}

// A highlighter whose state is "inside a /* */ comment", for the rescans.
class CommentHighlighter : public TVpLineScanner {
 public:
  CommentHighlighter() : TVpLineScanner(0) {}
  TVpHighlighterAttributes* DefaultAttribute(int) const override { return nullptr; }
  TVpHighlighterAttributes* TokenAttribute() const override { return nullptr; }
  std::int32_t CurrentRange() const override { return inComment_; }
  void SetRangeState(std::int32_t r) override { inComment_ = r; }
  void ResetRangeState() override { inComment_ = 0; }
  void NextToken() override {
    tokenPos_ = run_;
    if (line_[run_] == 0) {
      tokenKind_ = 0;
      return;
    }
    if (line_[run_] == '/' && line_[run_ + 1] == '*')
      inComment_ = 1, ++run_;
    else if (line_[run_] == '*' && line_[run_ + 1] == '/')
      inComment_ = 0, ++run_;
    ++run_;
    tokenKind_ = 1;
    ++scannedTokens;
  }
  void StartLine(std::string_view line, int index) override {
    ++scannedLines;
    TVpLineScanner::StartLine(line, index);
  }
  int scannedLines = 0;
  int scannedTokens = 0;

 private:
  int inComment_ = 0;
};

TEST_F(EditModel, RescanStopsWhereTheStoredStateAgreesAgain) {
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += (i == 20 ? "*/\n" : "code\n");
  edit.SetText(text);
  CommentHighlighter hl;
  edit.SetHighlighter(&hl);
  EXPECT_EQ(edit.Lines().LineRange(10), 0);
  hl.scannedLines = 0;
  edit.Lines().Put(9, "x /* open");
  // Lines 10..20 are now inside the comment; line 21 closes it, and line 22's stored state (0)
  // agrees again, so the rescan stops there.
  for (int i = 10; i <= 20; ++i)
    EXPECT_EQ(edit.Lines().LineRange(i), 1) << i;
  EXPECT_EQ(edit.Lines().LineRange(21), 0);
  EXPECT_EQ(hl.scannedLines, 12);
  hl.scannedLines = 0;
  edit.Lines().Put(30, "plain");
  EXPECT_EQ(hl.scannedLines, 1);
  edit.SetHighlighter(nullptr);
}

// The start state of every line as a scan of the whole text from its top gives it.
std::vector<std::int32_t> FullScanStates(const TVpEditStringList& lines, CommentHighlighter& hl) {
  std::vector<std::int32_t> states;
  hl.ResetRangeState();
  for (int i = 0; i < lines.Count(); ++i) {
    states.push_back(hl.CurrentRange());
    hl.StartLine(lines.View(i), i);
    hl.ScanToLineEnd();
  }
  return states;
}

// With idle time to give, a change scans what the window shows and leaves the rest for idle
// time; whatever reads states first brings them up to date, and the idle work ends with exactly
// the states a full scan gives.
TEST_F(EditModel, RescanBelowTheWindowWaitsForIdleTimeAndEndsAsAFullScan) {
  platform.idle = true;
  std::mt19937 rng(5);
  const char* pieces[] = {"code", "x /* open", "close */ y", "/* one line */", ""};
  std::string text;
  for (int i = 0; i < 3000; ++i)
    text += std::string(pieces[rng() % 3 == 0 ? 1 + rng() % 3 : 0]) + "\n";
  edit.SetText(text);
  CommentHighlighter hl;
  CommentHighlighter reference;
  const int shown = edit.VisibleLines() + 1;
  auto expectRight = [&](int through, const char* what) {
    const std::vector<std::int32_t> want = FullScanStates(edit.Lines(), reference);
    for (int i = 0; i <= through && i < edit.LineCount(); ++i)
      ASSERT_EQ(edit.Lines().LineRange(i), want[static_cast<std::size_t>(i)]) << what << " " << i;
  };
  edit.SetHighlighter(&hl);
  EXPECT_LE(hl.scannedLines, shown + 1);  // not 3000
  EXPECT_TRUE(edit.StatesPending());
  expectRight(shown, "after the highlighter was set, line");

  for (int step = 0; step < 300; ++step) {
    // Half of the edits in the window, whose rescan may run on below it.
    const int line =
        static_cast<int>(rng() % static_cast<unsigned>(rng() % 2 ? 40 : edit.LineCount()));
    const char* piece = pieces[rng() % std::size(pieces)];
    switch (rng() % 4) {
      case 0:
      case 1:
        edit.Lines().Put(line, piece);
        break;
      case 2:
        edit.Lines().Insert(line, piece);
        break;
      case 3:
        if (edit.LineCount() > 100) edit.Lines().Delete(line);
        break;
    }
    expectRight(edit.TopLine() - 1 + shown - 1, "after an edit, line");
    if (step % 50 == 10) {
      // Scrolled far down and painted: the lines shown were scanned first.
      edit.SetTopLine(2000 + step);
      test::RecordingCanvas canvas;
      edit.Paint({0, 0, platform.width, platform.height}, canvas);
      expectRight(edit.TopLine() - 1 + shown - 1, "painted after a scroll, line");
      edit.SetTopLine(1);
    }
    if (step % 50 == 30) {
      std::string token;
      TVpHighlighterAttributes* attri = nullptr;
      edit.TokenAt({1, 2500}, token, attri);
      expectRight(2499, "the token at a far position, line");
    }
    if (step % 50 == 49) {
      while (edit.IdleWork()) {
      }
      EXPECT_FALSE(edit.StatesPending());
      expectRight(edit.LineCount(), "after idle time, line");
    }
  }
  edit.SetHighlighter(nullptr);
}

TEST_F(EditModel, ChangingTheHighlighterKeepsTheSelection) {
  edit.SetText("one\ntwo\nthree\n");
  edit.SetCaretAndSelection({3, 3}, {2, 1}, {3, 3});
  CommentHighlighter hl;
  edit.SetHighlighter(&hl);
  EXPECT_EQ(edit.SelAnchor(), (TVpEditPosition{2, 1}));
  EXPECT_EQ(edit.SelHead(), (TVpEditPosition{3, 3}));
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{3, 3}));
  edit.SetHighlighter(nullptr);
  EXPECT_EQ(edit.SelectedText(), "ne\r\ntwo\r\nth");
}

}  // namespace
}  // namespace vp
