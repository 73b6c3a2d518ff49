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

// Every line one row, as plain functions: the view works these out inline while no other map is
// plugged in.
struct TVpLinearRows {
  static constexpr TVpRow RowOf(TVpLine line, int subRow = 0) {
    return TVpRow{ToInt(line) + subRow};
  }
  static constexpr TVpRowPlace PlaceOf(TVpRow row) { return {TVpLine{ToInt(row)}, 0}; }
  static constexpr int RowsOf(TVpLine) { return 1; }
  static constexpr int RowCount(int lineCount) { return lineCount; }
  static constexpr TVpRowSpan RowSpan(TVpLine first, TVpLine last) {
    return {TVpRow{ToInt(first)}, TVpRow{ToInt(last)}};
  }
};

// Every line one row, as a map.
class TVpOneRowPerLine final : public TVpRowMap {
 public:
  TVpRow RowOf(TVpLine line, int subRow = 0) const override {
    return TVpLinearRows::RowOf(line, subRow);
  }
  TVpRowPlace PlaceOf(TVpRow row) const override { return TVpLinearRows::PlaceOf(row); }
  int RowsOf(TVpLine line) const override { return TVpLinearRows::RowsOf(line); }
  int RowCount(int lineCount) const override { return TVpLinearRows::RowCount(lineCount); }
  TVpRowSpan RowSpan(TVpLine first, TVpLine last) const override {
    return TVpLinearRows::RowSpan(first, last);
  }
};

}  // namespace vp
