/*
 * Calls the editor's pointer-related operations directly, without simulated mouse events:
 * bookmarks, selection hit tests, word selection, wheel and scroll arithmetic, and text drops.
 * Each test gets a new editor on a fake platform, sets its text and then reads back caret,
 * selection, top line or text. Steps within a test build on the state left by earlier ones, so
 * their order matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePlatform.h"
#include "VpEdit.h"

namespace vp {
namespace {

using ::testing::ElementsAre;

class MouseModel : public ::testing::Test {
 protected:
  MouseModel() : edit(&platform) { edit.WindowCreated(); }
  std::vector<std::string> Lines(const TCustomVpEdit& e) const {
    std::vector<std::string> out;
    for (int i = 0; i < e.LineCount(); ++i)
      out.push_back(e.Lines().Get(i));
    return out;
  }
  test::FakePlatform platform;
  TCustomVpEdit edit;
};

TEST_F(MouseModel, BookmarksOneALine) {
  edit.SetText("a\r\nb\r\nc\r\n");
  edit.SetBookMark(4, 1, 2);
  edit.SetBookMark(1, 1, 2);  // the same line: bookmark 4 goes
  EXPECT_EQ(edit.Bookmark(4), nullptr);
  ASSERT_NE(edit.Bookmark(1), nullptr);
  EXPECT_EQ(edit.Marks().Count(), 1);
  EXPECT_TRUE(edit.Bookmark(1)->InternalImage());
  edit.SetBookMark(1, 2, 3);  // moving a bookmark replaces the old mark
  EXPECT_EQ(edit.Marks().Count(), 1);
  edit.GotoBookMark(1);
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{2, 3}));
  edit.SetBookMark(2, 1, 99);  // no such line
  EXPECT_EQ(edit.Bookmark(2), nullptr);
  int cleared = 0;
  edit.OnClearBookmark = [&](TCustomVpEdit&, TVpEditMark*) { ++cleared; };
  edit.ClearBookMark(1);
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(edit.Marks().Count(), 0);
  // The handler receives the owning pointer by reference; emptying it cancels the placement.
  edit.OnPlaceBookmark = [](TCustomVpEdit&, std::unique_ptr<TVpEditMark>& m) { m.reset(); };
  edit.SetBookMark(3, 1, 1);
  EXPECT_EQ(edit.Bookmark(3), nullptr);
}

// The start of a selection is inside it and the end is not: {3, 1} counts, {3, 3} doesn't. In
// column mode the same holds for the columns on each line, so a block from 2 to 5 covers 2 to 4.
TEST_F(MouseModel, PointInSelection) {
  edit.SetText("abcdef\r\nghijkl\r\nmnopqr\r\n");
  edit.SetCaretAndSelection({3, 3}, {3, 1}, {3, 3});
  EXPECT_FALSE(edit.IsPointInSelection({2, 1}));
  EXPECT_TRUE(edit.IsPointInSelection({3, 1}));
  EXPECT_TRUE(edit.IsPointInSelection({6, 2}));
  EXPECT_TRUE(edit.IsPointInSelection({2, 3}));
  EXPECT_FALSE(edit.IsPointInSelection({3, 3}));
  edit.SetSelectionMode(smColumn);
  edit.SetCaretAndSelection({5, 3}, {2, 1}, {5, 3});
  EXPECT_TRUE(edit.IsPointInSelection({4, 2}));
  EXPECT_FALSE(edit.IsPointInSelection({5, 2}));
}

TEST_F(MouseModel, WordSelection) {
  edit.SetText("foo_bar(x) + y\r\n");
  edit.SelectWordAt({3, 1});
  EXPECT_EQ(edit.SelectedText(), "foo_bar");
  edit.SelectWordAt({20, 1});  // past the line end: caret there, nothing selected
  EXPECT_FALSE(edit.HasSelection());
  // The line has 14 characters, so column 15 is just after the last one.
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{15, 1}));
  edit.SelectWordAt({12, 1});  // "+" is a symbol
  EXPECT_FALSE(edit.HasSelection());
}

// One notch is 120 and moves three lines here. Two turns of 60 add up to one notch, taking the top
// line from 103 to 106.
TEST_F(MouseModel, WheelAndScrollBarArithmetic) {
  std::string text;
  for (int i = 0; i < 40000; ++i)
    text += "x\r\n";
  edit.SetText(text);
  edit.SetTopLine(100);
  edit.WheelScroll(-120, false, 3);
  EXPECT_EQ(edit.TopLine(), 103);
  edit.WheelScroll(-60, false, 3);
  EXPECT_EQ(edit.TopLine(), 103);  // half a notch waits
  edit.WheelScroll(-60, false, 3);
  EXPECT_EQ(edit.TopLine(), 106);
  edit.WheelScroll(120, true, 3);  // Ctrl: a page
  EXPECT_EQ(edit.TopLine(), 106 - edit.VisibleLines());
  // The bar's range ends at 32767, fewer steps than there are lines, so a position maps back only
  // roughly: 16383 * 40000 / 32767 is about 19999.
  EXPECT_NEAR(edit.TopLineForScrollPos(32767 / 2), 20000, 20);
}

TEST_F(MouseModel, AutoScrollSteps) {
  int dx = 0, dy = 0;
  // 40 pixels below the last line, or 2.5 lines of 16, which rounds up to 3 steps.
  const int below = edit.VisibleLines() * edit.LineHeight() + edit.LineHeight() * 5 / 2;
  edit.AutoScrollSteps(100, below, dx, dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 3);
  edit.AutoScrollSteps(100, 50, dx, dy);
  EXPECT_EQ(dy, 0);
  edit.AutoScrollSteps(100, -1, dx, dy);
  EXPECT_EQ(dy, -1);
  // 20 pixels left of the gutter's edge is more than two cells of 8 pixels, hence three steps
  // left.
  edit.AutoScrollSteps(edit.GutterWidth() - 20, 50, dx, dy);
  EXPECT_EQ(dx, -3);
}

TEST_F(MouseModel, DraggingTextWithinAndBetweenEditors) {
  edit.SetText("one two three\r\n");
  // Drops the history so far, so that the Undo below concerns the drop alone.
  edit.ClearUndo();
  edit.SetCaretAndSelection({8, 1}, {5, 1}, {8, 1});  // "two"
  edit.DropText(edit, {6, 1}, false, false);          // inside itself: nothing
  EXPECT_EQ(edit.Lines().Get(0), "one two three");
  // Taking out "two" shifts the target left by three, from column 14 to 11, the end of the
  // shortened line.
  edit.DropText(edit, {14, 1}, false, false);  // after itself on the same line: moved
  EXPECT_EQ(edit.Lines().Get(0), "one  threetwo");
  EXPECT_EQ(edit.SelectedText(), "two");
  // A single Undo reverts both the removal and the insertion.
  edit.Undo();
  EXPECT_EQ(edit.Lines().Get(0), "one two three");
  edit.SetCaretAndSelection({4, 1}, {1, 1}, {4, 1});
  edit.DropText(edit, {14, 1}, true, false);  // Ctrl: copied
  EXPECT_EQ(edit.Lines().Get(0), "one two threeone");

  // The second editor has its own platform and its own undo history.
  test::FakePlatform otherPlatform;
  TCustomVpEdit other(&otherPlatform);
  other.WindowCreated();
  other.SetText("alpha beta\r\n");
  other.ClearUndo();
  other.SetCaretAndSelection({6, 1}, {1, 1}, {6, 1});
  edit.DropText(other, {1, 1}, false, true);  // Shift from another editor: moved
  EXPECT_EQ(edit.Lines().Get(0), "alphaone two threeone");
  EXPECT_EQ(other.Lines().Get(0), " beta");
  other.Undo();  // the source took the text out with its own undo
  EXPECT_EQ(other.Lines().Get(0), "alpha beta");
}

}  // namespace
}  // namespace vp
