#include "VpEditView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vp {

TVpViewPlace TVpEditView::PlaceAt(int x, int y) const {
  y = std::min(y, std::max(0, VisibleLines * LineHeight - 1));
  const double d =
      static_cast<double>(x + (LeftChar - 1) * CharWidth - GutterWidth - 2) / CharWidth;
  const int boundary = static_cast<int>(std::round(d));  // halves away from zero
  return {LineAtY(y), TVpCell{boundary + 1}};
}

TVpRect TVpEditView::LinesRect(int first, int last, int left, int right) const {
  first = std::max(first, TopLine);
  last = std::min(last, LinePastWindow());
  if (last < first) return {};
  const TVpRowSpan span = rows_->RowSpan(TVpLine{first}, TVpLine{last});
  return {left, RowTop(span.First), right, RowTop(span.Last) + LineHeight};
}

TVpScrollSteps TVpEditView::AutoScrollSteps(int x, int y) const {
  auto step = [](int v, int visible, int cell) {
    int d = v - visible * cell;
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

// A row inside a line (not its first) cannot be the top: the line below it is, so the
// document's last row is still seen.
int TVpEditView::HighestTopLine(int lineCount, bool pastEnd) const {
  if (pastEnd) return std::max(1, lineCount);
  const int row = rows_->RowCount(lineCount) - VisibleLines + 1;
  if (row < 1) return 1;
  const TVpRowPlace place = rows_->PlaceOf(TVpRow{row});
  return std::max(1, ToInt(place.Line) + (place.SubRow > 0 ? 1 : 0));
}

int TVpEditView::TopLineToShow(int line) const {
  if (line < TopLine) return line;
  const int shown = std::max(1, VisibleLines);
  const TVpRowSpan span = rows_->RowSpan(TVpLine{line}, TVpLine{line});
  if (ToInt(span.Last) <= ToInt(TopRow()) + shown - 1) return TopLine;
  // A line taller than the window shows its first rows.
  if (ToInt(span.Last) - ToInt(span.First) + 1 > shown) return line;
  const TVpRowPlace place = rows_->PlaceOf(TVpRow{ToInt(span.Last) - VisibleLines + 1});
  return ToInt(place.Line) + (place.SubRow > 0 ? 1 : 0);
}

int TVpEditView::TopLineScrolledBy(int rows) const {
  const int line = LineAtRow(TVpRow{ToInt(TopRow()) + rows});
  return rows > 0 ? std::max(line, TopLine + 1) : line;
}

int TVpEditView::TopLineForScrollPos(int pos, int lineCount) const {
  const int rows = rows_->RowCount(lineCount);
  if (rows < 32768) return LineAtRow(TVpRow{pos});
  return LineAtRow(
      TVpRow{static_cast<int>((static_cast<std::int64_t>(rows) + VisibleLines - 1) * pos / 32767)});
}

TVpCell TVpEditView::LeftCharToShow(TVpCell cell) const {
  const int c = ToInt(cell);
  if (c < LeftChar) return cell;
  if (LeftChar + VisibleColumns < c) return TVpCell{c - VisibleColumns + 1};
  return TVpCell{LeftChar};
}

TVpScrollBarState TVpEditView::HorizontalBar(TVpCell widest) const {
  const int w = ToInt(widest);
  return {1, w, VisibleColumns, LeftChar, w > VisibleColumns};
}

TVpScrollBarState TVpEditView::VerticalBar(int lineCount, bool pastEnd) const {
  std::int64_t n = rows_->RowCount(lineCount);
  if (pastEnd) n += VisibleLines - 1;
  const int top = ToInt(TopRow());
  if (n > 32767)
    return {0, 32767, static_cast<int>(32767 * static_cast<std::int64_t>(VisibleLines) / n),
            static_cast<int>(32767 * static_cast<std::int64_t>(top) / n), true};
  const int max = static_cast<int>(std::max<std::int64_t>(1, n));
  return {1, max, VisibleLines, top, max > VisibleLines};
}

}  // namespace vp
