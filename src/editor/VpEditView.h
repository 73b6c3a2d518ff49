// The editor's view: the window onto the text. Where the window stands in the document (its top
// line and left column), how much it shows, the size of a cell, where the text starts right of
// the gutter, and which line each row shows (the row map). The editor moves and repaints the
// view; everything that turns a line into pixels or pixels into a line asks it.
#pragma once

#include <memory>

#include "VpEditRows.h"

namespace vp {

class TVpEditView {
 public:
  int TopLine = 1;
  int LeftChar = 1;
  int VisibleLines = 0;
  int VisibleColumns = 0;
  int CharWidth = 8;
  int LineHeight = 16;
  int GutterWidth = 30;
  int TextLeft = 32;  // pixel of the first column's left edge; moves with LeftChar

  const TVpRowMap& Rows() const { return *rows_; }

  // Where line's first row is drawn, in pixels from the window's top (negative above it), and
  // where the row below its last one begins.
  int LineTop(int line) const {
    return (ToInt(rows_->RowOf(TVpLine{line})) - ToInt(rows_->RowOf(TVpLine{TopLine}))) *
           LineHeight;
  }
  int LineBottom(int line) const {
    return LineTop(line) + rows_->RowsOf(TVpLine{line}) * LineHeight;
  }
  // The line whose row holds pixel row y of the window (past the document's end, the lines that
  // would follow); a y less than a row above the window counts as the top row.
  int LineAtY(int y) const {
    const int row = ToInt(rows_->RowOf(TVpLine{TopLine})) + y / LineHeight;
    return ToInt(rows_->PlaceOf(TVpRow{row}).Line);
  }
  void RecomputeTextLeft() { TextLeft = GutterWidth - (LeftChar - 1) * CharWidth + 2; }

 private:
  std::unique_ptr<TVpRowMap> rows_ = std::make_unique<TVpOneRowPerLine>();
};

}  // namespace vp
