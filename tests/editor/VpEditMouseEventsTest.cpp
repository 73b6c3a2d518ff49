// The pointer's state machine in the core, driven with a recording platform.
#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "VpEdit.h"

namespace vp {
namespace {

// Keeps what the editor asks its platform for, so that a test can read drags and timers back after
// feeding in events.
class PointerPlatform : public test::FakePlatform {
 public:
  int drags = 0;
  // One entry per timer call: the interval for a start, 0 for a stop. A last entry of 0 therefore
  // means the timer is stopped.
  std::vector<int> timers;
  void StartDrag() override { ++drags; }
  void StartTimer(int ms) override { timers.push_back(ms); }
  void StopTimer() override { timers.push_back(0); }
};

class MouseEventsTest : public ::testing::Test {
 protected:
  // Declared before the editor, which holds a pointer to it, so it is built first and destroyed
  // last.
  PointerPlatform platform;
  TCustomVpEdit edit{&platform};
  void SetUp() override {
    edit.WindowCreated();
    edit.SetText("alpha beta\ngamma delta\nthird\n");
  }
  // Client pixel of the left side of a cell.
  static int X(int column) { return 32 + (column - 1) * 8; }
  // Lines are 16 pixels high; the extra 4 puts the point inside the line, not on its border. Y(2)
  // is 20.
  static int Y(int line) { return (line - 1) * 16 + 4; }
};

// A press at column 3 lies inside the selected columns 1 to 5, so the decision is put off. Release
// without movement sets the caret there; a move of 1 pixel is still no drag, a move of 10 is.
TEST_F(MouseEventsTest, ClickOnSelectionWaitsForDragAndCollapsesWhenReleased) {
  TVpEditorOptions o = edit.Options();
  o.Include(eoDragDropEditing);
  edit.SetOptions(o);
  edit.SetCaretAndSelection({6, 1}, {1, 1}, {6, 1});
  edit.MouseDown(mbLeft, {}, X(3), Y(1));
  EXPECT_TRUE(edit.HasSelection());  // still waiting: may become a drag
  edit.MouseUp(mbLeft, {}, X(3), Y(1));
  EXPECT_FALSE(edit.HasSelection());
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{3, 1}));
  EXPECT_EQ(platform.drags, 0);

  // Moving past the drag distance starts a drag instead.
  edit.SetCaretAndSelection({6, 1}, {1, 1}, {6, 1});
  edit.MouseDown(mbLeft, {}, X(3), Y(1));
  edit.MouseMove({}, true, X(3) + 1, Y(1));
  EXPECT_EQ(platform.drags, 0);
  edit.MouseMove({}, true, X(3) + 10, Y(1));
  EXPECT_EQ(platform.drags, 1);
  edit.MouseUp(mbLeft, {}, X(3) + 10, Y(1));
  // The release that ends a drag must not collapse the selection as a plain click does.
  EXPECT_TRUE(edit.HasSelection());
}

// The distance below the window sets the speed. The pointer is in the third line below, so one
// tick moves the top line from 1 to 4, and with Shift by three pages of 25 to 79. The 200 lines
// leave room for that without clamping.
TEST_F(MouseEventsTest, SelectingBelowTheWindowRunsTheAutoScrollTimer) {
  std::string text;
  for (int i = 0; i < 200; ++i)
    text += "line\n";
  edit.SetText(text);
  edit.MouseDown(mbLeft, {}, X(1), Y(1));
  // Three lines below the window's bottom.
  const int below = platform.height + 2 * 16 + 1;
  edit.MouseMove({}, true, X(2), below);
  ASSERT_EQ(platform.timers, std::vector<int>{100});
  edit.TimerTick({});
  EXPECT_EQ(edit.TopLine(), 4);
  edit.TimerTick(TVpShiftState{ssShift});  // Shift: pages
  EXPECT_EQ(edit.TopLine(), 4 + 3 * edit.VisibleLines());
  EXPECT_EQ(edit.SelHead().Line, edit.TopLine() + edit.VisibleLines() - 1);
  edit.MouseUp(mbLeft, {}, X(2), below);
  EXPECT_EQ(platform.timers.back(), 0);
}

TEST_F(MouseEventsTest, GutterClickFindsTheMarkUnderThePointer) {
  edit.BookMarkOptions().SetXoffset(12);
  edit.SetBookMark(1, 1, 2);
  TVpEditMark* other = edit.Marks().Add(std::make_unique<TVpEditMark>(&edit));
  other->SetLine(2);
  other->SetVisible(true);
  int line = 0;
  // A non-null value that matches no mark, so the first comparison fails if the handler never
  // runs. It is only compared, not dereferenced.
  TVpEditMark* clicked = reinterpret_cast<TVpEditMark*>(1);
  edit.OnGutterClick = [&](TCustomVpEdit&, int, int, int l, TVpEditMark* m) {
    line = l;
    clicked = m;
  };
  // With an offset of 12, 5 / 12 = 0 gives the first mark, 14 / 12 = 1 the second, and 25 / 12 = 2
  // finds none.
  for (auto [x, expected] : {std::pair{5, edit.Bookmark(1)}, std::pair{14, other},
                             std::pair{25, static_cast<TVpEditMark*>(nullptr)}}) {
    edit.MouseDown(mbLeft, {}, x, Y(2));
    edit.MouseUp(mbLeft, {}, x, Y(2));
    EXPECT_EQ(line, 2);
    EXPECT_EQ(clicked, expected) << x;
  }
}

TEST_F(MouseEventsTest, AltPicksColumnModeAndShiftExtends) {
  TVpEditorOptions o = edit.Options();
  o.Include(eoAltSetsColumnMode);
  edit.SetOptions(o);
  edit.MouseDown(mbLeft, TVpShiftState{ssAlt}, X(2), Y(1));
  edit.MouseUp(mbLeft, TVpShiftState{ssAlt}, X(2), Y(1));
  EXPECT_EQ(edit.SelectionMode(), smColumn);
  edit.MouseDown(mbLeft, TVpShiftState{ssShift}, X(4), Y(2));
  edit.MouseUp(mbLeft, TVpShiftState{ssShift}, X(4), Y(2));
  EXPECT_EQ(edit.SelAnchor(), (TVpEditPosition{2, 1}));
  EXPECT_EQ(edit.SelHead(), (TVpEditPosition{4, 2}));
  // The column mode outlasts the Alt click; a press without modifiers is what returns it to
  // normal.
  edit.MouseDown(mbLeft, {}, X(1), Y(3));
  EXPECT_EQ(edit.SelectionMode(), smNormal);
}

// Return is bound, so KeyDown handles it and the '\r' that follows adds nothing. Each unbound
// KeyDown returns false and lets its character through, which leaves one line break before "a b".
TEST_F(MouseEventsTest, KeyAfterABoundKeyIsNotTyped) {
  edit.SetText("");
  EXPECT_TRUE(edit.KeyDown(VK_RETURN, {}));
  edit.KeyPress('\r');  // the character the bound key produced
  EXPECT_FALSE(edit.KeyDown('A', {}));
  edit.KeyPress('a');
  EXPECT_FALSE(edit.KeyDown(VK_SPACE, {}));
  edit.KeyPress(' ');
  EXPECT_FALSE(edit.KeyDown('B', {}));
  edit.KeyPress('b');
  EXPECT_EQ(edit.Text(), "\r\na b\r\n");
}

}  // namespace
}  // namespace vp
