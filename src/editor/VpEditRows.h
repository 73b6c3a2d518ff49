// Which document line each row of the view shows.
//
// The view draws rows; the document has lines. Today every line is one row, but wrapped lines
// take several rows and folded ones none, so everything that turns a line into a place on the
// screen, or a place on the screen into a line, asks a row map. Rows and lines are distinct
// types here so that one is never passed for the other; both count from 1 at the document's top.
#pragma once

#include <algorithm>
#include <functional>

namespace vp {

enum class TVpRow : int {};
enum class TVpLine : int {};

constexpr int ToInt(TVpRow row) {
  return static_cast<int>(row);
}
constexpr int ToInt(TVpLine line) {
  return static_cast<int>(line);
}

// Where a row lies in the document: its line and which of the line's rows it is (from 0).
struct TVpRowPlace {
  TVpLine Line{1};
  int SubRow = 0;
};

class TVpRowMap {
 public:
  virtual ~TVpRowMap() = default;
  // The row that shows sub-row subRow of line.
  virtual TVpRow RowOf(TVpLine line, int subRow = 0) const = 0;
  // The line (and its sub-row) that row shows; rows past the document's end continue one row per
  // line, as the view shows them when it may scroll past the end.
  virtual TVpRowPlace PlaceOf(TVpRow row) const = 0;
  // How many rows line takes.
  virtual int RowsOf(TVpLine line) const = 0;
};

// Every line one row.
class TVpOneRowPerLine final : public TVpRowMap {
 public:
  TVpRow RowOf(TVpLine line, int subRow = 0) const override { return TVpRow{ToInt(line) + subRow}; }
  TVpRowPlace PlaceOf(TVpRow row) const override { return {TVpLine{ToInt(row)}, 0}; }
  int RowsOf(TVpLine) const override { return 1; }
};

}  // namespace vp
