// The view's vertical arithmetic counts rows through its row map, never lines: with a map that
// gives every line two rows (as wrapped lines would take) each answer follows the map.
#include <gtest/gtest.h>

#include <memory>

#include "VpEditView.h"

namespace vp {
namespace {

// Line n takes rows 2n - 1 and 2n; rows before the first continue two a line.
class TwoRowsPerLine final : public TVpRowMap {
 public:
  TVpRow RowOf(TVpLine line, int subRow) const override {
    return TVpRow{2 * ToInt(line) - 1 + subRow};
  }
  TVpRowPlace PlaceOf(TVpRow row) const override {
    const int r = ToInt(row) - 1;
    const int line = r >= 0 ? r / 2 : (r - 1) / 2;
    return {TVpLine{line + 1}, r - 2 * line};
  }
  int RowsOf(TVpLine) const override { return 2; }
  int RowCount(int lineCount) const override { return 2 * lineCount; }
};

class WrappedView : public ::testing::Test {
 protected:
  WrappedView() {
    view.SetRows(std::make_unique<TwoRowsPerLine>());
    view.LineHeight = 10;
    view.VisibleLines = 5;  // rows
    view.TopLine = 3;       // its first row, 5, is the window's top
  }
  TVpEditView view;
};

TEST_F(WrappedView, PixelsFollowRows) {
  EXPECT_EQ(view.LineTop(2), -20);
  EXPECT_EQ(view.LineTop(3), 0);
  EXPECT_EQ(view.LineBottom(3), 20);
  EXPECT_EQ(view.LineTop(5), 40);
  EXPECT_EQ(view.LineAtY(19), 3);
  EXPECT_EQ(view.LineAtY(20), 4);
  EXPECT_EQ(view.LineAtY(45), 5);
  EXPECT_EQ(view.LastVisibleLine(), 5);       // row 9
  EXPECT_EQ(view.LinePastWindow(), 5);        // row 10
  EXPECT_EQ(view.PlaceAt(40, 1000).Line, 5);  // held to the last whole row
  // Repaints cover every row of the lines, cut where the window's rows end.
  EXPECT_EQ(view.LinesRect(1, 100, 0, 50), (TVpRect{0, 0, 50, 60}));
  EXPECT_EQ(view.LinesRect(4, 4, 0, 50), (TVpRect{0, 20, 50, 40}));
  EXPECT_TRUE(view.LinesRect(6, 9, 0, 50).Empty());
}

TEST_F(WrappedView, WhereTheTopLineMayGo) {
  struct Case {
    int lines;
    int visible;
    bool pastEnd;
    int highest;
  };
  // Ten lines are twenty rows; a top row inside a line gives way to the next line.
  for (const Case& c : {Case{10, 4, false, 9}, Case{10, 5, false, 9}, Case{10, 8, false, 7},
                        Case{10, 5, true, 10}, Case{2, 5, false, 1}}) {
    view.VisibleLines = c.visible;
    EXPECT_EQ(view.HighestTopLine(c.lines, c.pastEnd), c.highest)
        << c.lines << " lines, " << c.visible << " rows";
  }
  view.VisibleLines = 5;
  // Rows 5..9 are whole: line 5's second row is not, line 4 is.
  EXPECT_EQ(view.TopLineToShow(2), 2);
  EXPECT_EQ(view.TopLineToShow(4), 3);
  EXPECT_EQ(view.TopLineToShow(5), 4);
  EXPECT_EQ(view.TopLineToShow(8), 7);
  view.VisibleLines = 1;  // a line taller than the window shows its first row
  EXPECT_EQ(view.TopLineToShow(4), 4);
  view.VisibleLines = 5;
  EXPECT_EQ(view.TopLineScrolledBy(4), 5);
  EXPECT_EQ(view.TopLineScrolledBy(1), 4);  // inside the top line: on to the next one
  EXPECT_EQ(view.TopLineScrolledBy(-1), 2);
  EXPECT_EQ(view.TopLineScrolledBy(-3), 1);
}

TEST_F(WrappedView, VerticalBarCountsRows) {
  EXPECT_EQ(view.VerticalBar(10, false), (TVpScrollBarState{1, 20, 5, 5, true}));
  EXPECT_EQ(view.VerticalBar(10, true), (TVpScrollBarState{1, 24, 5, 5, true}));
  // 20000 lines fit a bar, their 40000 rows do not: the bar is scaled, and a position on it
  // leads back to the line it shows.
  view.TopLine = 10001;
  const TVpScrollBarState bar = view.VerticalBar(20000, false);
  EXPECT_EQ(bar, (TVpScrollBarState{0, 32767, 4, 16384, true}));
  EXPECT_EQ(view.TopLineForScrollPos(bar.Pos, 20000), 10001);
  EXPECT_EQ(view.TopLineForScrollPos(9, 10), 5);  // unscaled, the position is a row
}

}  // namespace
}  // namespace vp
