// The editor's view: the window onto the text. Where the window stands in the document (its top
// line and left column), how much it shows, the size of a cell, where the text starts right of
// the gutter, and which line each row shows (the row map). The editor moves and repaints the
// view; everything that turns a line into pixels or pixels into a line asks it.
//
// The view only computes: it takes and returns plain values and never calls the platform, so the
// editor keeps the scroll bars, the scrolling, the repaints and the caret and asks it for the
// numbers. Vertically it counts in rows, not lines, wherever a line of several rows (or of none)
// would make a difference; with one row per line every answer is the line's.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "VpEditPlatform.h"
#include "VpEditRows.h"

namespace vp {

// A display column: a 1-based cell of the tab-expanded line, as the window's columns count. A byte
// column (TVpEditPosition::Column) is another thing, and the type keeps one from being passed
// where the other is meant.
enum class TVpCell : int {};

constexpr int ToInt(TVpCell cell) {
  return static_cast<int>(cell);
}

// What lies under a pixel: the line, and the cell right of the cell boundary nearest the pixel.
struct TVpViewPlace {
  int Line = 1;
  TVpCell Cell{1};
};

// How far one auto-scroll tick moves: columns and rows, 0 while the pointer is over the text.
struct TVpScrollSteps {
  int Columns = 0;
  int Rows = 0;
};

class TVpEditView {
 public:
  int TopLine = 1;
  int LeftChar = 1;
  int VisibleLines = 0;  // whole rows the window shows
  int VisibleColumns = 0;
  int CharWidth = 8;
  int LineHeight = 16;
  int GutterWidth = 30;
  int TextLeft = 32;  // pixel of the first column's left edge; moves with LeftChar

  void SetRows(std::unique_ptr<TVpRowMap> rows) {
    linear_ = dynamic_cast<const TVpOneRowPerLine*>(rows.get()) != nullptr;
    rows_ = std::move(rows);
  }

  // ----- rows
  TVpRow TopRow() const { return RowOf(TopLine); }
  // How many rows line's first row lies below the window's top row (negative above it).
  int RowsFromTop(int line) const { return ToInt(RowOf(line)) - ToInt(TopRow()); }
  int LineAtRow(TVpRow row) const { return ToInt(PlaceOf(row).Line); }
  // The line of the window's last whole row, and of the row below it (shown in part when the
  // window's height is not whole rows).
  int LastVisibleLine() const { return LineAtRow(TVpRow{ToInt(TopRow()) + VisibleLines - 1}); }
  int LinePastWindow() const { return LineAtRow(TVpRow{ToInt(TopRow()) + VisibleLines}); }

  // ----- pixels
  int RowTop(TVpRow row) const { return (ToInt(row) - ToInt(TopRow())) * LineHeight; }
  // Where line's first row is drawn, in pixels from the window's top (negative above it), and
  // where the row below its last one begins.
  int LineTop(int line) const { return RowsFromTop(line) * LineHeight; }
  int LineBottom(int line) const { return LineTop(line) + RowsOf(line) * LineHeight; }
  // The line whose row holds pixel row y of the window (past the document's end, the lines that
  // would follow); a y less than a row above the window counts as the top row.
  int LineAtY(int y) const { return LineAtRow(TVpRow{ToInt(TopRow()) + y / LineHeight}); }
  // The pixel of cell's left edge.
  int CellX(TVpCell cell) const { return (ToInt(cell) - 1) * CharWidth + TextLeft; }
  // What lies under pixel (x, y); a y below the last whole row counts as that row.
  TVpViewPlace PlaceAt(int x, int y) const;
  // The pixels lines first..last take between left and right, cut to the rows the window shows
  // (the one shown in part included); empty when none of them is shown.
  TVpRect LinesRect(int first, int last, int left, int right) const;
  // The auto-scroll steps for a pointer held at (x, y): how many cells and rows it lies beyond
  // the text area (negative left of it and above it).
  TVpScrollSteps AutoScrollSteps(int x, int y) const;

  // ----- size
  // The whole rows and columns a client area of width × height pixels shows.
  void FitClient(int width, int height);
  void RecomputeTextLeft() { TextLeft = GutterWidth - (LeftChar - 1) * CharWidth + 2; }

  // ----- where the window may stand
  // The lowest top line of a document of lineCount lines: with pastEnd its last line, else the
  // line from which the rest of the document fills the window.
  int HighestTopLine(int lineCount, bool pastEnd) const;
  // The top line that shows line whole, moving the window as little as it can.
  int TopLineToShow(int line) const;
  // The top line rows rows below the top row (above it when negative). A forward move always
  // moves on by a line at least, so a line taller than the step cannot hold the window.
  int TopLineScrolledBy(int rows) const;
  // The top line for a vertical scroll-bar position (see VerticalBar).
  int TopLineForScrollPos(int pos, int lineCount) const;
  // The left column that shows cell, moving the window as little as it can.
  TVpCell LeftCharToShow(TVpCell cell) const;
  // The highest left column when widest is the last cell to scroll to.
  TVpCell HighestLeftChar(TVpCell widest) const {
    return TVpCell{ToInt(widest) - VisibleColumns + 1};
  }

  // ----- scroll bars
  TVpScrollBarState HorizontalBar(TVpCell widest) const;
  // In rows. A bar cannot count past 32767, so a bigger document gets a scaled bar of that
  // length, its thumb as long as the window's share of the rows.
  TVpScrollBarState VerticalBar(int lineCount, bool pastEnd) const;

 private:
  // Calls f with the map. While each line is one row, f gets the plain functions of that map,
  // so its answers are inline arithmetic rather than calls; every keystroke asks several.
  template <typename F>
  decltype(auto) WithRows(F&& f) const {
    return linear_ ? f(TVpLinearRows{}) : f(std::as_const(*rows_));
  }
  TVpRow RowOf(int line) const {
    return WithRows([&](const auto& rows) { return rows.RowOf(TVpLine{line}); });
  }
  TVpRowPlace PlaceOf(TVpRow row) const {
    return WithRows([&](const auto& rows) { return rows.PlaceOf(row); });
  }
  int RowsOf(int line) const {
    return WithRows([&](const auto& rows) { return rows.RowsOf(TVpLine{line}); });
  }
  int RowCount(int lineCount) const {
    return WithRows([&](const auto& rows) { return rows.RowCount(lineCount); });
  }

  std::unique_ptr<TVpRowMap> rows_ = std::make_unique<TVpOneRowPerLine>();
  bool linear_ = true;  // rows_ is the one-row-per-line map
};

// The answers asked for on every keystroke are inline and written once for any map: with the
// one-row-per-line map they compile to the plain line arithmetic, without a call.

inline TVpRect TVpEditView::LinesRect(int first, int last, int left, int right) const {
  return WithRows([&](const auto& rows) -> TVpRect {
    const int top = ToInt(rows.RowOf(TVpLine{TopLine}));
    first = std::max(first, TopLine);
    last = std::min(last, ToInt(rows.PlaceOf(TVpRow{top + VisibleLines}).Line));
    if (last < first) return {};
    const TVpRowSpan span = rows.RowSpan(TVpLine{first}, TVpLine{last});
    return {left, (ToInt(span.First) - top) * LineHeight, right,
            (ToInt(span.Last) - top + 1) * LineHeight};
  });
}

// A row inside a line (not its first) cannot be the top: the line below it is, so the document's
// last row is still seen.
inline int TVpEditView::HighestTopLine(int lineCount, bool pastEnd) const {
  if (pastEnd) return std::max(1, lineCount);
  return WithRows([&](const auto& rows) {
    const int row = rows.RowCount(lineCount) - VisibleLines + 1;
    if (row < 1) return 1;
    const TVpRowPlace place = rows.PlaceOf(TVpRow{row});
    return std::max(1, ToInt(place.Line) + (place.SubRow > 0 ? 1 : 0));
  });
}

inline int TVpEditView::TopLineToShow(int line) const {
  if (line < TopLine) return line;
  return WithRows([&](const auto& rows) {
    const int shown = std::max(1, VisibleLines);
    const TVpRowSpan span = rows.RowSpan(TVpLine{line}, TVpLine{line});
    if (ToInt(span.Last) <= ToInt(rows.RowOf(TVpLine{TopLine})) + shown - 1) return TopLine;
    // A line taller than the window shows its first rows.
    if (ToInt(span.Last) - ToInt(span.First) + 1 > shown) return line;
    const TVpRowPlace place = rows.PlaceOf(TVpRow{ToInt(span.Last) - VisibleLines + 1});
    return ToInt(place.Line) + (place.SubRow > 0 ? 1 : 0);
  });
}

inline TVpCell TVpEditView::LeftCharToShow(TVpCell cell) const {
  const int c = ToInt(cell);
  if (c < LeftChar) return cell;
  if (LeftChar + VisibleColumns < c) return TVpCell{c - VisibleColumns + 1};
  return TVpCell{LeftChar};
}

inline TVpScrollBarState TVpEditView::HorizontalBar(TVpCell widest) const {
  const int w = ToInt(widest);
  return {1, w, VisibleColumns, LeftChar, w > VisibleColumns};
}

inline TVpScrollBarState TVpEditView::VerticalBar(int lineCount, bool pastEnd) const {
  return WithRows([&](const auto& rows) -> TVpScrollBarState {
    std::int64_t n = rows.RowCount(lineCount);
    if (pastEnd) n += VisibleLines - 1;
    const int top = ToInt(rows.RowOf(TVpLine{TopLine}));
    if (n > 32767)
      return {0, 32767, static_cast<int>(32767 * static_cast<std::int64_t>(VisibleLines) / n),
              static_cast<int>(32767 * static_cast<std::int64_t>(top) / n), true};
    const int max = static_cast<int>(std::max<std::int64_t>(1, n));
    return {1, max, VisibleLines, top, max > VisibleLines};
  });
}

}  // namespace vp
