// Every pair golden/<name> + golden/<name>.tokens: the token dump of <name> must equal the
// hand-written expectation. See golden/README.md for the format and for accepting a new dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "VpEditTextBuffer.h"
#include "VpHighlighterSet.h"
#include "VpTokenDump.h"
#include "support/TempDir.h"

namespace vp {
namespace {

namespace fs = std::filesystem;

// Walks the golden directory and sorts its files by suffix into inputs, expectations and dumps
// written earlier. For each input, ParseHeader splits the expectation into a header, which chooses
// the highlighter and dialect, and a body, which the fresh dump must equal byte for byte. A
// mismatch goes through Diff, which gets the header's line count so that its numbers fit the
// expectation file. Problems with one input are recorded and the loop goes on, so a single run
// reports them all.
const fs::path kGoldenDir = fs::path(VP_HIGHLIGHTERS_TEST_DIR) / "golden";
constexpr std::string_view kExpectedSuffix = ".tokens";
constexpr std::string_view kNewSuffix = ".tokens.new";

bool EndsWith(std::string_view s, std::string_view suffix) {
  // The size test comes first because the unsigned subtraction would wrap for a string shorter
  // than the suffix.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A final line break adds no empty line: "a\n" and "a" both give one line, while "\n\n" gives two
// empty ones. Diff therefore has to report a missing final break separately.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t nl = text.find('\n', from);
    if (nl == std::string_view::npos) nl = text.size();
    lines.emplace_back(text.substr(from, nl - from));
    from = nl + 1;
  }
  return lines;
}

// The differing stretch between the common beginning and the common end, with three lines of
// context on each side.
// firstLine: the expectation file's line number of expected's first line.
std::string Diff(std::string_view expected, std::string_view actual, std::size_t firstLine) {
  const std::vector<std::string> e = SplitLines(expected), a = SplitLines(actual);
  std::size_t head = 0;
  while (head < e.size() && head < a.size() && e[head] == a[head])
    ++head;
  // The tail may only use lines the head has not taken. With expected lines x, x and a dump of x,
  // head is 1 and the dump has nothing left, so tail stays 0 and one x is shown as removed.
  std::size_t tail = 0;
  while (tail < e.size() - head && tail < a.size() - head &&
         e[e.size() - 1 - tail] == a[a.size() - 1 - tail])
    ++tail;
  constexpr std::size_t kContext = 3, kMaxShown = 40;
  std::string out =
      "--- expected\n+++ dump\n@@ expectation line " + std::to_string(head + firstLine) + " @@\n";
  for (std::size_t i = head > kContext ? head - kContext : 0; i < head; ++i)
    out += " " + e[i] + "\n";
  auto shown = [&](const std::vector<std::string>& v, std::size_t end, char mark) {
    for (std::size_t i = head; i < end; ++i) {
      // With 45 differing lines, 40 are printed and the 41st turn prints "... 5 more" instead.
      if (i - head == kMaxShown) {
        out += mark + std::string(" ... ") + std::to_string(end - i) + " more\n";
        break;
      }
      out += mark + v[i] + "\n";
    }
  };
  shown(e, e.size() - tail, '-');
  shown(a, a.size() - tail, '+');
  for (std::size_t i = e.size() - tail; i < e.size() - tail + std::min(tail, kContext); ++i)
    out += " " + e[i] + "\n";
  // SplitLines hides this difference, so without the note a diff could show no changed line at
  // all.
  if (expected.empty() == false && expected.back() != '\n')
    out += "(expected has no final line break)\n";
  return out;
}

// Leading "#" lines of an expectation; "# language: NAME" and "# sql-dialect: NAME" choose the
// highlighter, any other is a comment.
struct THeader {
  std::string Text;  // the lines themselves, kept when a new dump is written
  std::string Language;
  std::string SqlDialect;
  // A byte offset into the expectation, whereas Lines counts lines for the diff's numbering.
  std::size_t BodyStart = 0;
  std::size_t Lines = 0;
};

// The header ends at the first line that does not begin with '#', even a blank one; later '#'
// lines belong to the body.
THeader ParseHeader(const std::string& expected) {
  THeader h;
  std::size_t pos = 0;
  while (pos < expected.size() && expected[pos] == '#') {
    std::size_t nl = expected.find('\n', pos);
    // Steps past the line break, or to the end of the text when the last line has none, so pos
    // moves forward on each turn.
    nl = nl == std::string::npos ? expected.size() : nl + 1;
    const std::string line = expected.substr(pos, nl - pos);
    auto value = [&](std::string_view key) -> std::string {
      const std::string prefix = "# " + std::string(key) + ":";
      if (line.rfind(prefix, 0) != 0) return {};
      std::string v = line.substr(prefix.size());
      // For a value of blanks only, the search gives npos and everything is erased; the next
      // search then gives npos too, and adding 1 wraps it to 0, which is valid on the empty
      // string.
      v.erase(0, v.find_first_not_of(" \t"));
      v.erase(v.find_last_not_of(" \t\r\n") + 1);
      return v;
    };
    // When a key is repeated the last non-empty value wins.
    if (std::string v = value("language"); !v.empty()) h.Language = v;
    if (std::string v = value("sql-dialect"); !v.empty()) h.SqlDialect = v;
    pos = nl;
    ++h.Lines;
  }
  h.Text = expected.substr(0, pos);
  h.BodyStart = pos;
  return h;
}

TEST(GoldenTest, EveryInputDumpsAsItsExpectation) {
  ASSERT_TRUE(fs::is_directory(kGoldenDir)) << kGoldenDir;
  std::vector<std::string> inputs;
  for (const fs::directory_entry& entry : fs::directory_iterator(kGoldenDir)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == "README.md" || EndsWith(name, kNewSuffix)) continue;
    if (EndsWith(name, kExpectedSuffix)) {
      const std::string input = name.substr(0, name.size() - kExpectedSuffix.size());
      EXPECT_TRUE(fs::exists(kGoldenDir / input)) << name << " has no input " << input;
      continue;
    }
    inputs.push_back(name);
  }
  // Directory iteration has no specified order; sorting keeps the order of failures the same
  // between runs.
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty());
  const bool writeNew = [] {
    const char* v = std::getenv("VP_GOLDEN_WRITE");
    return v != nullptr && std::string_view(v) == "1";
  }();

  for (const std::string& name : inputs) {
    SCOPED_TRACE(name);
    const fs::path expectedPath = kGoldenDir / (name + std::string(kExpectedSuffix));
    if (!fs::exists(expectedPath)) {
      ADD_FAILURE() << name << " has no expectation " << expectedPath.filename();
      continue;
    }
    const std::string expected = test::ReadFile(expectedPath.string());
    const THeader header = ParseHeader(expected);

    TVpHighlighterSet set;  // fresh, so that one pair cannot disturb the next
    TVpCustomHighlighter* hl =
        header.Language.empty() ? set.FindHighlighter(name) : set.ByShortName(header.Language);
    if (hl == nullptr) {
      ADD_FAILURE() << "no highlighter for " << name
                    << (header.Language.empty()
                            ? " (add a \"# language: NAME\" line)"
                            : " (language \"" + header.Language + "\" is unknown or not built)");
      continue;
    }
    if (!header.SqlDialect.empty() && !set.SetSqlDialect(header.SqlDialect)) {
      ADD_FAILURE() << "unknown SQL dialect \"" << header.SqlDialect << "\"";
      continue;
    }

    TVpEditStringList lines;
    lines.LoadFromFile((kGoldenDir / name).string());
    const std::string actual = TokenDump(*hl, lines);
    const std::string_view body = std::string_view(expected).substr(header.BodyStart);
    if (actual == body) continue;

    std::string note;
    if (writeNew) {
      const fs::path newPath = kGoldenDir / (name + std::string(kNewSuffix));
      // The old header goes in front of the new dump, so the language and dialect choices survive
      // when the file replaces the expectation. The test still fails on this run.
      test::WriteFile(newPath.string(), header.Text + actual);
      note = "\nwrote " + newPath.string() + " for review";
    } else {
      note = "\n(run with VP_GOLDEN_WRITE=1 to write the dump beside the expectation)";
    }
    ADD_FAILURE() << hl->Name() << " on " << name << " differs from " << expectedPath.filename()
                  << ":\n"
                  << Diff(body, actual, header.Lines + 1) << note;
  }
}

}  // namespace
}  // namespace vp
