// The small kit the highlighter tests state their expectations with: a token as start, kind and
// text, the scan of one line from a stored range the way the editor drives a highlighter, and the
// table test every language states its line cases in.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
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

// One case of a language's line table: a line scanned from the range `from` gives `tokens` and
// ends in the range `to`. A case without ranges starts and ends in range 0. `setting` is handed
// to the table's preparation (a dialect, say) before the scan.
struct LineCase {
  LineCase(const char* caseName, std::string text, std::vector<Tok> want)
      : name(caseName), line(std::move(text)), tokens(std::move(want)) {}
  LineCase(const char* caseName, std::string text, std::int32_t start, std::vector<Tok> want,
           std::int32_t end)
      : name(caseName), line(std::move(text)), from(start), tokens(std::move(want)), to(end) {}
  LineCase(const char* caseName, int caseSetting, std::string text, std::int32_t start,
           std::vector<Tok> want, std::int32_t end)
      : name(caseName),
        setting(caseSetting),
        line(std::move(text)),
        from(start),
        tokens(std::move(want)),
        to(end) {}

  const char* name;
  int setting = 0;
  std::string line;
  std::int32_t from = 0;
  std::vector<Tok> tokens;
  std::int32_t to = 0;
};

inline void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

// The case's name as the name of its test.
inline std::string CaseName(const ::testing::TestParamInfo<LineCase>& info) {
  return info.param.name;
}

// Scans the case's line with `hl` and compares the tokens and the end range.
inline void ExpectScan(TVpCustomHighlighter& hl, const LineCase& c) {
  const LineScan s = Scan(hl, c.line, c.from);
  EXPECT_EQ(s.tokens, c.tokens);
  EXPECT_EQ(s.range, c.to);
}

// A language's line table: each case on a new highlighter of class H, prepared by `Prepare`
// with the case's setting when there is one.
//
//   using CppLines = test::LineCases<TCppHighlighter>;
//   TEST_P(CppLines, Scan) { ScanCase(); }
//   INSTANTIATE_TEST_SUITE_P(Comments, CppLines, ::testing::ValuesIn(kComments), test::CaseName);
template <typename H, void (*Prepare)(H&, int) = nullptr>
class LineCases : public ::testing::TestWithParam<LineCase> {
 protected:
  void ScanCase() {
    H hl;
    if constexpr (Prepare != nullptr) Prepare(hl, GetParam().setting);
    ExpectScan(hl, GetParam());
  }
};

// Each accessor of a highlighter class gives the attribute of its name from the highlighter's
// own list.
inline void ExpectAccessors(
    const TVpCustomHighlighter& hl,
    std::initializer_list<std::pair<TVpHighlighterAttributes*, const char*>> accessors) {
  for (const auto& [attr, name] : accessors) {
    SCOPED_TRACE(name);
    TVpHighlighterAttributes* listed = nullptr;
    for (int i = 0; i < hl.AttrCount(); ++i)
      if (hl.AttrByIndex(i)->Name() == name) listed = hl.AttrByIndex(i);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(attr, listed);
  }
}

}  // namespace vp::test
