/*
 * Turns pointer pixels, client sizes and scroll-bar positions into lines, cells and steps, using
 * the row map to get from rows to lines. FitClient sets the visible counts the other calculations
 * read, and CharWidth and LineHeight must not be 0, as they are divisors.
 */
#include "VpEditView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vp {

TVpViewPlace TVpEditView::PlaceAt(int x, int y) const {
  y = std::min(y, std::max(0, VisibleLines * LineHeight - 1));
  const double d =
      static_cast<double>(x + (LeftChar - 1) * CharWidth - GutterWidth - 2) / CharWidth;
  // With the default sizes, x = 35 gives 0.375 and cell 1, x = 36 gives 0.5 and cell 2. Left of
  // the text the cell can be 0 or negative.
  const int boundary = static_cast<int>(std::round(d));  // halves away from zero
  return {LineAtY(y), TVpCell{boundary + 1}};
}

TVpScrollSteps TVpEditView::AutoScrollSteps(int x, int y) const {
  auto step = [](int v, int visible, int cell) {
    int d = v - visible * cell;
    // Adding a cell makes the first pixel beyond the edge a full step: with 10 rows of 16, v = 160
    // gives 0, 161 gives 17 / 16 = 1, and -1 gives -17 / 16 = -1.
    if (d > 0) d += cell;
    int s = std::max(d / cell, 0);
    if (s == 0 && v < 0) s = std::min((v - cell) / cell, 0);
    return s;
  };
  return {step(x - GutterWidth, VisibleColumns, CharWidth), step(y, VisibleLines, LineHeight)};
}

void TVpEditView::FitClient(int width, int height) {
  VisibleLines = height / LineHeight;
  VisibleColumns = std::max(0, (width - GutterWidth - 2) / CharWidth);
}

int TVpEditView::TopLineScrolledBy(int rows) const {
  const int line = LineAtRow(TVpRow{ToInt(TopRow()) + rows});
  // A row above the top row belongs to an earlier line, so moving back needs no such minimum.
  return rows > 0 ? std::max(line, TopLine + 1) : line;
}

int TVpEditView::TopLineForScrollPos(int pos, int lineCount) const {
  const int rows = RowCount(lineCount);
  if (rows < 32768) return LineAtRow(TVpRow{pos});
  // The product needs 64 bits: 100000 rows with 41 visible at pos 32767 make 100040 * 32767, more
  // than an int holds.
  return LineAtRow(
      TVpRow{static_cast<int>((static_cast<std::int64_t>(rows) + VisibleLines - 1) * pos / 32767)});
}

}  // namespace vp
