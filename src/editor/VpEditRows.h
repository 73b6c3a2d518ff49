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

// The rows a range of lines takes: the first row of its first line to the last row of its last.
struct TVpRowSpan {
  TVpRow First{1};
  TVpRow Last{1};
};

class TVpRowMap {
 public:
  virtual ~TVpRowMap() = default;
  // The row that shows sub-row subRow of line.
  virtual TVpRow RowOf(TVpLine line, int subRow = 0) const = 0;
  // The line (and its sub-row) that row shows; rows past the document's end, and before its
  // first row, continue one row per line, as the view shows them when it may scroll past the end.
  virtual TVpRowPlace PlaceOf(TVpRow row) const = 0;
  // How many rows line takes.
  virtual int RowsOf(TVpLine line) const = 0;
  // How many rows the document's first lineCount lines take. A map that has not measured every
  // line yet may estimate: the scroll bars and the lowest place to scroll to ask for this, and
  // measuring a whole big document for them would cost what a screenful must not.
  virtual int RowCount(int lineCount) const = 0;
  // The rows lines first..last take.
  virtual TVpRowSpan RowSpan(TVpLine first, TVpLine last) const {
    return {RowOf(first), TVpRow{ToInt(RowOf(last)) + RowsOf(last) - 1}};
  }
};

// Every line one row.
class TVpOneRowPerLine final : public TVpRowMap {
 public:
  TVpRow RowOf(TVpLine line, int subRow = 0) const override { return TVpRow{ToInt(line) + subRow}; }
  TVpRowPlace PlaceOf(TVpRow row) const override { return {TVpLine{ToInt(row)}, 0}; }
  int RowsOf(TVpLine) const override { return 1; }
  int RowCount(int lineCount) const override { return lineCount; }
  TVpRowSpan RowSpan(TVpLine first, TVpLine last) const override {
    return {TVpRow{ToInt(first)}, TVpRow{ToInt(last)}};
  }
};

}  // namespace vp
