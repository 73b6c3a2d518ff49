// The token rules of TokenInvariants.h, for every highlighter of the set over every file of
// corpus/ and every golden input; and proof that the checks catch the faults they are for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TokenInvariants.h"
#include "VpEditTextBuffer.h"
#include "VpHighlighterSet.h"

namespace vp {
namespace {

namespace fs = std::filesystem;

// Loads the corpus files and golden inputs once and runs each highlighter of a set over them in
// three ways: a checked scan, a rescan with another document's lines in between, and a comparison
// of each token's attribute with the language description. The fixture's tests share the loaded
// documents and only read them, while each builds its own highlighter set. The last part turns the
// checks on themselves: TFaultyHighlighter misbehaves in one chosen way, and the same scan and
// rescan functions must report it with the matching message.
struct TDoc {
  std::string Name;
  std::unique_ptr<TVpEditStringList> Lines;
};

std::vector<TDoc> LoadInputs() {
  const fs::path root(VP_HIGHLIGHTERS_TEST_DIR);
  std::vector<fs::path> paths;
  for (const fs::directory_entry& e : fs::directory_iterator(root / "corpus"))
    if (e.is_regular_file()) paths.push_back(e.path());
  for (const fs::directory_entry& e : fs::directory_iterator(root / "golden")) {
    const std::string name = e.path().filename().string();
    // Looking for ".tokens" anywhere in the name leaves out both the expectations and the
    // ".tokens.new" dumps.
    if (e.is_regular_file() && name != "README.md" && name.find(".tokens") == std::string::npos)
      paths.push_back(e.path());
  }
  // A fixed order also fixes which document follows which in the rescan test.
  std::sort(paths.begin(), paths.end());
  std::vector<TDoc> docs;
  for (const fs::path& p : paths) {
    TDoc d{p.parent_path().filename().string() + "/" + p.filename().string(),
           std::make_unique<TVpEditStringList>()};
    d.Lines->LoadFromFile(p.string());
    docs.push_back(std::move(d));
  }
  return docs;
}

class InvariantTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite rather than before each test, so the files are read a single
  // time; TearDownTestSuite frees them.
  static void SetUpTestSuite() { docs_ = new std::vector<TDoc>(LoadInputs()); }
  static void TearDownTestSuite() {
    delete docs_;
    docs_ = nullptr;
  }
  static std::vector<TDoc>* docs_;
};
std::vector<TDoc>* InvariantTest::docs_ = nullptr;

TEST_F(InvariantTest, TokensCoverEveryLineAndTheScanEnds) {
  // Guards against passing with nothing to check, as the loops below would do on an empty list.
  ASSERT_GE(docs_->size(), 5u);
  TVpHighlighterSet set;
  ASSERT_GT(set.Count(), 0);
  for (int h = 0; h < set.Count(); ++h) {
    TVpCustomHighlighter& hl = set.Item(h);
    for (const TDoc& doc : *docs_) {
      const test::TDocScan scan = test::ScanDocumentChecked(hl, *doc.Lines);
      EXPECT_EQ(scan.Error, "") << hl.Name() << " on " << doc.Name;
    }
  }
}

TEST_F(InvariantTest, RescanFromStoredRangeIgnoresOtherDocuments) {
  TVpHighlighterSet set;
  for (int h = 0; h < set.Count(); ++h) {
    TVpCustomHighlighter& hl = set.Item(h);
    std::vector<test::TDocScan> scans;
    // All scans are made first, in the order of docs_, so scans[a] is the result for document a
    // when the pairs are compared.
    for (const TDoc& doc : *docs_)
      scans.push_back(test::ScanDocumentChecked(hl, *doc.Lines));
    for (std::size_t a = 0; a < docs_->size(); ++a) {
      // Each document is paired with the next and the last with the first: of five, index 4 goes
      // with index 0.
      const std::size_t b = (a + 1) % docs_->size();
      EXPECT_EQ(test::CheckRescanAcrossDocuments(hl, *(*docs_)[a].Lines, scans[a],
                                                 *(*docs_)[b].Lines, scans[b]),
                "")
          << hl.Name() << " on " << (*docs_)[a].Name << " after lines of " << (*docs_)[b].Name;
    }
  }
}

// Each token is drawn with the attribute its language's description gives its kind.
TEST_F(InvariantTest, EveryTokenTakesTheAttributeItsDescriptionGivesItsKind) {
  TVpHighlighterSet set;
  for (int h = 0; h < set.Count(); ++h) {
    TVpCustomHighlighter& hl = set.Item(h);
    const TVpLanguageDescription& description = *set.Entry(h).Description;
    // The multi-highlighter draws with the highlighters it holds.
    if (description.ShortName == "multi") continue;
    SCOPED_TRACE(description.ShortName);
    ASSERT_FALSE(description.KindAttributes.empty());
    for (const TDoc& doc : *docs_) {
      // Reset once per document and not per line, so that a construct spanning lines carries its
      // range into the next one.
      hl.ResetRangeState();
      for (int i = 0; i < doc.Lines->Count(); ++i) {
        hl.StartLine(doc.Lines->View(i), i);
        for (; !hl.AtLineEnd(); hl.NextToken()) {
          const int kind = hl.TokenKind();
          // Both bounds must hold before kind is used as an index; ASSERT leaves the test instead
          // of reading outside the table.
          ASSERT_GE(kind, 0);
          ASSERT_LT(kind, static_cast<int>(description.KindAttributes.size()));
          const int row = description.KindAttributes[static_cast<std::size_t>(kind)];
          // attNone stands for a kind drawn without an attribute, so null is expected. Otherwise
          // the row's name is looked up in the same set, and the pointers are compared: an
          // equal-looking attribute of another object would not do.
          const TVpHighlighterAttributes* want =
              row == attNone
                  ? nullptr
                  : set.AttributeByName(description.ComponentName,
                                        description.Attributes[static_cast<std::size_t>(row)].Name);
          ASSERT_EQ(hl.TokenAttribute(), want)
              << doc.Name << " line " << i + 1 << " column " << hl.TokenStart() << " kind " << kind;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Broken highlighters, one fault each: the checks above must notice every one.

enum class TFault { Gap, Stalls, PastZero, StopsEarly, HiddenState };

// Apart from its fault it makes each byte a token of kind 1 and sets kind 0 at the end of the
// line.
class TFaultyHighlighter : public TVpLineScanner {
 public:
  explicit TFaultyHighlighter(TFault fault) : TVpLineScanner(0), fault_(fault) {
    attr_ = AddAttribute(std::make_unique<TVpHighlighterAttributes>("Text"));
  }
  TVpHighlighterAttributes* DefaultAttribute(int) const override { return attr_; }
  TVpHighlighterAttributes* TokenAttribute() const override { return attr_; }
  void StartLine(std::string_view line, int lineIndex) override {
    // Set before the base call, because the first token is read right after StartLine and scanning
    // it may already need the length.
    length_ = static_cast<int>(line.size());
    TVpLineScanner::StartLine(line, lineIndex);
  }
  void NextToken() override {
    tokenPos_ = run_;
    // A zero byte ends the line except under PastZero, which goes by length: on "ab\0cd" it
    // continues beyond column 2.
    const bool end = fault_ == TFault::PastZero ? run_ >= length_ : Ch() == '\0';
    if (end || (fault_ == TFault::StopsEarly && run_ == 2)) {
      tokenKind_ = 0;
      return;
    }
    if (fault_ == TFault::Stalls && run_ == 1) {
      tokenKind_ = 1;  // never moves on
      return;
    }
    // On "abcd" the first token covers column 0 and the second starts at column 2, leaving column
    // 1 in no token.
    if (fault_ == TFault::Gap && run_ == 1) tokenPos_ = ++run_;
    // Once set, this is not cleared by StartLine. Document a first scans as kind 1 throughout;
    // after "#x" its rescan gives kind 2.
    if (Ch() == '#') hidden_ = true;
    tokenKind_ = fault_ == TFault::HiddenState && hidden_ ? 2 : 1;
    ++run_;
  }

 private:
  TFault fault_;
  int length_ = 0;
  bool hidden_ = false;  // the fault: state that outlives a line without being in the range
  TVpHighlighterAttributes* attr_;
};

TEST(InvariantCheckTest, EachFaultIsCaught) {
  struct Case {
    TFault fault;
    std::string a, b;  // document text; b is scanned between rescans of a
    std::string expected;
  };
  // The text with the zero byte passes its length of 5, since a plain literal would be cut at the
  // zero.
  const Case cases[] = {
      {TFault::Gap, "abcd", "x", "does not start where the previous one ended"},
      {TFault::Stalls, "abcd", "x", "empty tokens in a row"},
      {TFault::PastZero, std::string("ab\0cd", 5), "x", "runs past column 2"},
      {TFault::StopsEarly, "abcd", "x", "stop before column 4"},
      {TFault::HiddenState, "ab\ncd", "#x", "scans differently from its stored range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // A new highlighter per case, so hidden_ starts false and no fault affects the next.
    TFaultyHighlighter hl(c.fault);
    TVpEditStringList a, b;
    a.SetText(c.a);
    b.SetText(c.b);
    // a must be scanned before b: HiddenState shows only if a's stored result predates the '#' in
    // b.
    const test::TDocScan sa = test::ScanDocumentChecked(hl, a);
    const test::TDocScan sb = test::ScanDocumentChecked(hl, b);
    // A fault seen within a's own scan is taken from there; the rescan check runs only when that
    // scan reported nothing.
    const std::string found =
        sa.Error.empty() ? test::CheckRescanAcrossDocuments(hl, a, sa, b, sb) : sa.Error;
    EXPECT_NE(found.find(c.expected), std::string::npos) << "found: " << found;
  }
}

}  // namespace
}  // namespace vp
