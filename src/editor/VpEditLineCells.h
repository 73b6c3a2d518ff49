// Where the characters of a line stand on the cell grid: tabs reach to their stops, East Asian
// wide characters take two cells, a multi-byte character one. Finding the display column of a
// byte (or the byte under a column) is a walk over the line's characters; on a line of megabytes
// a walk from its start at every caret move, click and paint would cost the whole line each time.
// So the walk's position is remembered every few kilobytes of long lines, and a lookup walks only
// from the nearest remembered point. Points are made lazily, as far as lookups reach, and a change
// of a line drops only the points behind the changed byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VpTextEncoding.h"

namespace vp {

class TVpLineCells {
 public:
  // A character boundary of a line: its byte, the cells before it, and where it falls in the line
  // with its tabs expanded to spaces.
  struct TPoint {
    std::int64_t Byte = 0;
    std::int64_t Cell = 0;
    std::int64_t Expanded = 0;
  };
  // Points stand about this many bytes apart; shorter lines keep none and are walked from their
  // start.
  static constexpr std::size_t kStep = 4096;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The rules of the walk; a change forgets every point.
  void Configure(TVpTextEncoding encoding, int tabWidth);

  // The first boundary at or after `byte`: the end of the character that `byte` falls inside.
  // The line's end for a byte at or beyond it.
  TPoint AtByte(int line, std::string_view text, std::int64_t byte);
  // The last boundary at or before cell `cell` (0-based): the start of the character that covers
  // the cell, or the line's end for a cell beyond it.
  TPoint FloorCell(int line, std::string_view text, std::int64_t cell);
  // The first boundary at or after cell `cell`, or the line's end.
  TPoint CeilCell(int line, std::string_view text, std::int64_t cell);
  // The first NUL byte of the line when it lies before `limit`, else kNone.
  std::size_t FindNul(int line, std::string_view text, std::size_t limit);

  // A line's text changed from byte `from` on (kNone: anywhere). `text` is its new text.
  void LineChanged(int line, std::string_view text, std::size_t from);
  void LinesInserted(int at, int count);
  void LinesDeleted(int at, int count);
  void Clear();

 private:
  struct Entry {
    // The text the points were made for: a line whose bytes moved without a word from the
    // buffer (two lines exchanged) is not mistaken for the one they belong to.
    const char* Data = nullptr;
    std::size_t Length = 0;
    std::vector<TPoint> Points;  // from {0, 0, 0} on, ascending, about kStep bytes apart
    bool Complete = false;       // no further point fits before the line's end
    std::size_t NulFreeTo = 0;   // no NUL before this byte
    std::size_t Nul = kNone;     // the first NUL, once found
  };

  // The entry of a long line, made or checked against its text; null for a short line.
  Entry* Find(int line, std::string_view text);
  // Adds points until `enough(last point)` or the line's end.
  template <typename Enough>
  void Extend(Entry& e, std::string_view text, Enough enough);
  std::int64_t Width(std::string_view text, const TPoint& p) const;
  void Step(std::string_view text, TPoint& p) const;
  void WalkToByte(std::string_view text, TPoint& p, std::int64_t byte) const;
  void WalkToCell(std::string_view text, TPoint& p, std::int64_t cell) const;

  TVpTextEncoding encoding_ = teUtf8;
  int tabWidth_ = 8;
  std::unordered_map<int, Entry> entries_;
};

}  // namespace vp
