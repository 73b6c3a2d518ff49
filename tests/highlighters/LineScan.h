// The small kit the highlighter tests state their expectations with: a token as start, kind and
// text, and the scan of one line from a stored range the way the editor drives a highlighter.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "VpEditHighlighter.h"

namespace vp::test {

// One token of a scanned line.
struct Tok {
  int start;
  int kind;
  std::string text;
  bool operator==(const Tok&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << "{" << t.start << ", " << t.kind << ", \"" << t.text << "\"}";
}

// The tokens of one line and the range the highlighter ends the line in.
struct LineScan {
  std::vector<Tok> tokens;
  std::int32_t range;
};

// Scans one line from a range as the editor does and collects its tokens and the end range.
// A highlighter may take at most 4 NextToken calls per byte plus 16 for a line; a scan that goes
// on past that is reported as a test failure and cut short, so a stuck scanner fails the test
// instead of hanging it.
inline LineScan Scan(TVpCustomHighlighter& hl, std::string_view line, std::int32_t range = 0) {
  const std::size_t maxTokens = 4 * line.size() + 16;
  LineScan out;
  hl.SetRangeState(range);
  hl.StartLine(line, 0);
  while (!hl.AtLineEnd()) {
    if (out.tokens.size() >= maxTokens) {
      ADD_FAILURE() << "the scan does not end: " << out.tokens.size() << " tokens on a line of "
                    << line.size() << " bytes";
      break;
    }
    out.tokens.push_back({hl.TokenStart(), hl.TokenKind(), std::string(hl.TokenText())});
    hl.NextToken();
  }
  out.range = hl.CurrentRange();
  return out;
}

}  // namespace vp::test
