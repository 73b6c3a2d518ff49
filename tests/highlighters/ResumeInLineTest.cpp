// A scan started inside a line, from a token boundary and the range the scan from the line's
// start had there, must give the same tokens and the same end range as that scan: the editor
// relies on it to paint the far end of a long line without scanning all of it. Checked for every
// language that says it can, over every corpus and golden input, at every boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "VpEditTextBuffer.h"
#include "VpHighlighterSet.h"

namespace vp {
namespace {

namespace fs = std::filesystem;

struct TToken {
  int Start;
  int Length;
  int Kind;
  const TVpHighlighterAttributes* Attr;
  std::int32_t RangeAfter;
  bool operator==(const TToken&) const = default;
};

std::vector<TToken> Tokens(TVpCustomHighlighter& hl) {
  std::vector<TToken> tokens;
  while (!hl.AtLineEnd()) {
    // A token is scanned when it becomes the current one: the range then is the one after it.
    tokens.push_back({hl.TokenStart(), static_cast<int>(hl.TokenText().size()), hl.TokenKind(),
                      hl.TokenAttribute(), hl.CurrentRange()});
    hl.NextToken();
  }
  return tokens;
}

std::vector<std::string> InputFiles() {
  const fs::path root(VP_HIGHLIGHTERS_TEST_DIR);
  std::vector<std::string> paths;
  for (const char* dir : {"corpus", "golden"})
    for (const fs::directory_entry& e : fs::directory_iterator(root / dir)) {
      const std::string name = e.path().filename().string();
      if (e.is_regular_file() && name != "README.md" && !name.ends_with(".tokens"))
        paths.push_back(e.path().string());
    }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The first place where a scan resumed inside a line differs from the scan from its start, as
// text; empty when there is none.
std::string FirstDifference(TVpCustomHighlighter& hl, const TVpEditStringList& lines,
                            const std::string& name) {
  // A look back of a few bytes is allowed: the editor hands the scanner the bytes just before
  // the place too.
  constexpr int kBefore = 16;
  hl.ResetRangeState();
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string_view text = lines.View(i);
    const std::int32_t start = hl.CurrentRange();
    hl.StartLine(text, i);
    const std::vector<TToken> whole = Tokens(hl);
    const std::int32_t end = hl.CurrentRange();
    // Long lines are tried at a sample of their boundaries.
    const std::size_t step = std::max<std::size_t>(1, whole.size() / 200);
    for (std::size_t k = 0; k + 1 < whole.size(); k += step) {
      const int at = whole[k].Start + whole[k].Length;
      const int from = std::max(0, at - kBefore);
      hl.SetRangeState(whole[k].RangeAfter);
      hl.StartLineAt(text.substr(static_cast<std::size_t>(from)), i, from, at);
      const std::vector<TToken> resumed = Tokens(hl);
      const bool same = std::equal(resumed.begin(), resumed.end(),
                                   whole.begin() + static_cast<long>(k) + 1, whole.end()) &&
                        resumed.size() == whole.size() - k - 1 && hl.CurrentRange() == end;
      if (!same) {
        std::ostringstream out;
        out << name << " line " << i + 1 << ", resumed at byte " << at << ": " << text;
        return out.str();
      }
    }
    hl.SetRangeState(end);
    (void)start;
  }
  return {};
}

TEST(ResumeInLine, ALanguageThatResumesInsideALineGivesTheTokensOfTheWholeScan) {
  const std::vector<std::string> files = InputFiles();
  ASSERT_FALSE(files.empty());
  std::vector<std::unique_ptr<TVpEditStringList>> docs;
  for (const std::string& path : files) {
    docs.push_back(std::make_unique<TVpEditStringList>());
    docs.back()->LoadFromFile(path);
  }
  TVpHighlighterSet set;
  int resuming = 0;
  for (int h = 0; h < set.Count(); ++h) {
    TVpCustomHighlighter& hl = set.Item(h);
    const std::string shortName(set.Entry(h).ShortName);
    std::string difference;
    for (std::size_t d = 0; d < docs.size() && difference.empty(); ++d) {
      try {
        difference = FirstDifference(hl, *docs[d], fs::path(files[d]).filename().string());
      } catch (const std::logic_error&) {
        difference = "cannot start inside a line";
      }
    }
    if (hl.ResumesInLine()) {
      ++resuming;
      EXPECT_EQ(difference, "") << shortName;
    } else if (difference.empty()) {
      std::cout << shortName << " could resume inside a line: it passes this test\n";
    }
  }
  // The long lines the editor shows fastest are those of these languages.
  for (const char* shortName : {"js", "css", "cpp"})
    EXPECT_TRUE(set.ByShortName(shortName)->ResumesInLine()) << shortName;
  EXPECT_GT(resuming, 0);
}

// The check itself: a language whose scan carries a state the range does not hold is caught.
TEST(ResumeInLine, AStateOutsideTheRangeIsCaught) {
  TVpHighlighterSet set;
  TVpEditStringList lines;
  // The HTML scanner keeps more between two tokens than its range holds.
  lines.Add("  <title>Spring Catalogue &ndash; Garden &amp; Home</title>");
  EXPECT_NE(FirstDifference(*set.ByShortName("html"), lines, "sample"), "");
}

}  // namespace
}  // namespace vp
