// The plain reading of a line's cells, as a test's yardstick: one walk from the line's start,
// character by character, remembering nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "VpTextEncoding.h"

namespace vp::test {

struct NaiveChar {
  std::size_t Byte;    // its first byte
  std::size_t Length;  // its bytes
  std::int64_t Cell;   // cells before it
  int Cells;           // cells it takes (a tab: up to its stop)
};

inline std::vector<NaiveChar> NaiveChars(std::string_view s, TVpTextEncoding enc, int tabWidth) {
  std::vector<NaiveChar> out;
  std::int64_t cell = 0;
  for (std::size_t i = 0; i < s.size();) {
    NaiveChar c{i, 1, cell, 1};
    if (s[i] == '\t') {
      c.Cells = static_cast<int>(tabWidth - cell % tabWidth);
    } else {
      c.Length = text::CharLength(enc, s, i);
      c.Cells = text::CharCells(enc, s, i);
    }
    out.push_back(c);
    cell += c.Cells;
    i += c.Length;
  }
  return out;
}

// Display column (1-based) of logical column `column`: a column inside a character counts all of
// it, and past the end every column is one cell.
inline std::int64_t NaiveDisplayColumn(const std::vector<NaiveChar>& chars, std::size_t size,
                                       int column) {
  const auto b = static_cast<std::size_t>(column - 1);
  std::int64_t cells = 0;
  for (const NaiveChar& c : chars) {
    if (c.Byte >= b) break;
    cells = c.Cell + c.Cells;
  }
  if (b > size) cells += static_cast<std::int64_t>(b - size);
  return cells + 1;
}

// Logical column (1-based) of the first character boundary at or right of cell `cells` (0-based);
// past the end, one column a cell.
inline std::int64_t NaiveColumnAtCell(const std::vector<NaiveChar>& chars, std::size_t size,
                                      std::int64_t cells) {
  for (const NaiveChar& c : chars)
    if (c.Cell >= cells) return static_cast<std::int64_t>(c.Byte) + 1;
  const std::int64_t total = chars.empty() ? 0 : chars.back().Cell + chars.back().Cells;
  return static_cast<std::int64_t>(size) + std::max<std::int64_t>(0, cells - total) + 1;
}

}  // namespace vp::test
