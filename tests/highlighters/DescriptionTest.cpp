// What every hand-written highlighter says about itself before it scans
// anything: its language names, file filter and attributes (colours, styles,
// the five categories) as its description lists them, and, one row per
// language, its class name, word characters, capabilities and the range a new
// instance starts in. A language's own test keeps what only that language has.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "VpHighlighterCMake.h"
#include "VpHighlighterCpp.h"
#include "VpHighlighterCss.h"
#include "VpHighlighterDfm.h"
#include "VpHighlighterDiff.h"
#include "VpHighlighterHTML.h"
#include "VpHighlighterJSON.h"
#include "VpHighlighterJScript.h"
#include "VpHighlighterJava.h"
#include "VpHighlighterMakefile.h"
#include "VpHighlighterMarkdown.h"
#include "VpHighlighterPHP.h"
#include "VpHighlighterPas.h"
#include "VpHighlighterPython.h"
#include "VpHighlighterSQL.h"
#include "VpHighlighterSet.h"
#include "VpHighlighterShell.h"
#include "VpHighlighterXML.h"
#include "VpHighlighterYAML.h"

namespace vp {
namespace {

struct TDescriptionRow {
  const char* shortName;  // the language's row in the application's set
  const char* className;
  const char* identChars;
  bool userSettings;   // capUserSettings beside capRegistry
  std::int32_t range;  // of a new instance, and after ResetRangeState
};

// Attribute names are ASCII; the list orders them without regard to case.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return folded;
}

void PrintTo(const TDescriptionRow& row, std::ostream* os) {
  *os << row.shortName;
}

const TDescriptionRow kRows[] = {
    {"asm", "TAsmHighlighter", "0-9A-Z_a-z", false, 0},
    {"bat", "TBatHighlighter", "0-9A-Z_a-z", false, 0},
    {"cpp", "TCppHighlighter", "0-9A-Z_a-z", true, TCppHighlighter::rngNormal},
    {"css", "TCssHighlighter", "0-9A-Z_a-z", false, TCssHighlighter::rngNormal},
    {"dfm", "TDfmHighlighter", "0-9A-Z_a-z", false, TDfmHighlighter::rngNormal},
    {"html", "THTMLHighlighter", "0-9A-Za-z", false, THTMLHighlighter::rngText},
    {"ini", "TIniHighlighter", "0-9A-Z_a-z", false, 0},
    {"inno", "TInnoHighlighter", "0-9A-Z_a-z", false, 0},
    {"java", "TJavaHighlighter", "$0-9A-Z_a-z", false, TJavaHighlighter::rngNormal},
    {"js", "TJScriptHighlighter", "0-9A-Z_a-z", false, TJScriptHighlighter::rngNormal},
    {"pas", "TPasHighlighter", "0-9A-Z_a-z", true, TPasHighlighter::rngNormal},
    {"perl", "TPerlHighlighter", "$%0-9@A-Z_a-z", false, 0},
    {"php", "TPHPHighlighter", "0-9A-Z_a-z", false, TPHPHighlighter::rngNormal},
    {"sql", "TSQLHighlighter", "0-9A-Z_a-z", false, TSQLHighlighter::rngNormal},
    {"vb", "TVBHighlighter", "0-9A-Z_a-z", false, 0},
    {"vbs", "TVBScriptHighlighter", "0-9A-Z_a-z", false, 0},
    {"diff", "TDiffHighlighter", "0-9A-Z_a-z", false, TDiffHighlighter::rngOutside},
    {"sh", "TShellHighlighter", "0-9A-Z_a-z", false, TShellHighlighter::rngCode},
    {"make", "TMakefileHighlighter", "0-9A-Z_a-z", false, TMakefileHighlighter::rngNormal},
    {"cmake", "TCMakeHighlighter", "0-9A-Z_a-z", false, TCMakeHighlighter::rngNormal},
    {"json", "TJSONHighlighter", "$0-9A-Z_a-z", false, TJSONHighlighter::rngNormal},
    {"jsonc", "TJSONHighlighter", "$0-9A-Z_a-z", false, TJSONHighlighter::rngNormal},
    {"xml", "TXMLHighlighter", "-.0-9:A-Z_a-z", false, TXMLHighlighter::rngText},
    {"yaml", "TYAMLHighlighter", "-0-9A-Z_a-z", false, TYAMLHighlighter::rngNormal},
    {"md", "TMarkdownHighlighter", "0-9A-Z_a-z", false, TMarkdownHighlighter::rngNormal},
    {"py", "TPythonHighlighter", "0-9A-Z_a-z", false, TPythonHighlighter::rngNormal},
};

// The languages of the set that are no hand-written scanner: their tests are
// elsewhere.
const std::set<std::string_view> kNotHandWritten = {"multi", "text"};

class HighlighterDescription : public ::testing::TestWithParam<TDescriptionRow> {};

TEST_P(HighlighterDescription, BeforeTheFirstScan) {
  const TDescriptionRow& row = GetParam();
  const TVpHighlighterEntry* entry = TVpHighlighterSet::EntryByShortName(row.shortName);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->Create, nullptr);
  const std::unique_ptr<TVpCustomHighlighter> made = entry->Create();
  TVpCustomHighlighter& hl = *made;

  EXPECT_EQ(hl.ClassName(), row.className);
  bool registered = false;
  for (int i = 0; i < RegisteredHighlighters().Count(); ++i)
    registered = registered || RegisteredHighlighters().Item(i)->ClassName == hl.ClassName();
  EXPECT_TRUE(registered) << "a highlighter registers its class when it is made";
  const TVpLanguageDescription& description = *entry->Description;
  EXPECT_EQ(hl.LanguageName(), description.DisplayName);
  EXPECT_EQ(hl.PubLanguageName(), description.DisplayName);
  EXPECT_EQ(hl.DefaultFilter(), description.Filter);
  EXPECT_EQ(hl.SampleSource(), "");
  EXPECT_EQ(hl.IdentChars(), MakeCharSet(row.identChars));
  const TVpHighlighterCapabilities capabilities =
      row.userSettings ? TVpHighlighterCapabilities{capUserSettings, capRegistry}
                       : TVpHighlighterCapabilities{capRegistry};
  EXPECT_EQ(hl.Capabilities(), capabilities);
  // Only a language without rules paints a line as one token.
  EXPECT_EQ(hl.UniformAttribute(), nullptr);

  // The attributes are the description's rows, listed by name without regard to
  // case, each with the defaults of its row recorded.
  const std::span<const TVpAttributeDescription> rows = description.Attributes;
  ASSERT_FALSE(rows.empty());
  ASSERT_EQ(hl.AttrCount(), static_cast<int>(rows.size()));
  std::vector<const TVpAttributeDescription*> byName;
  for (const TVpAttributeDescription& r : rows)
    byName.push_back(&r);
  std::sort(byName.begin(), byName.end(),
            [](const auto* a, const auto* b) { return Folded(a->Name) < Folded(b->Name); });
  for (int i = 0; i < hl.AttrCount(); ++i) {
    const TVpAttributeDescription& want = *byName[static_cast<std::size_t>(i)];
    const TVpHighlighterAttributes& a = *hl.AttrByIndex(i);
    SCOPED_TRACE(want.Name);
    EXPECT_EQ(a.Name(), want.Name);
    EXPECT_EQ(a.Style(), want.Style);
    EXPECT_EQ(a.Foreground(), want.Foreground);
    EXPECT_EQ(a.Background(), want.Background);
    EXPECT_EQ(a.StyleDefault(), want.Style);
    EXPECT_EQ(a.ForegroundDefault(), want.Foreground);
    EXPECT_EQ(a.BackgroundDefault(), want.Background);
  }

  // Each category goes to the one row that names it; every scanner has blanks
  // to draw.
  std::array<const TVpAttributeDescription*, 5> categories{};
  for (const TVpAttributeDescription& r : rows) {
    if (r.Category == catNone) continue;
    ASSERT_GE(r.Category, catComment) << r.Name;
    ASSERT_LE(r.Category, catWhitespace) << r.Name;
    const auto slot = static_cast<std::size_t>(r.Category);
    EXPECT_EQ(categories[slot], nullptr) << "two rows of one category: " << r.Name;
    categories[slot] = &r;
  }
  EXPECT_NE(categories[catWhitespace], nullptr);
  for (int category = catComment; category <= catWhitespace; ++category) {
    SCOPED_TRACE(category);
    const TVpAttributeDescription* want = categories[static_cast<std::size_t>(category)];
    const TVpHighlighterAttributes* got = hl.DefaultAttribute(category);
    if (want == nullptr) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(got->Name(), want->Name);
    }
  }
  EXPECT_EQ(hl.DefaultAttribute(catWhitespace + 1), nullptr);
  EXPECT_EQ(hl.DefaultAttribute(-1), nullptr);

  // Nothing scanned yet: kind zero, and the range a scan of a document starts
  // from.
  EXPECT_EQ(hl.TokenKind(), 0);
  EXPECT_EQ(hl.CurrentRange(), row.range);
  hl.SetRangeState(row.range + 1);
  hl.ResetRangeState();
  EXPECT_EQ(hl.CurrentRange(), row.range);
}

INSTANTIATE_TEST_SUITE_P(Languages, HighlighterDescription, ::testing::ValuesIn(kRows),
                         [](const auto& row) { return std::string(row.param.shortName); });

TEST(HighlighterDescriptions, EveryHandWrittenLanguageOfTheSetHasItsRow) {
  std::set<std::string_view> described;
  for (const TDescriptionRow& row : kRows)
    described.insert(row.shortName);
  for (const TVpHighlighterEntry& entry : TVpHighlighterSet::Table()) {
    if (entry.Create == nullptr || kNotHandWritten.count(entry.ShortName) != 0) continue;
    EXPECT_EQ(described.count(entry.ShortName), 1u) << entry.ShortName;
  }
}

// The settings file reads its keys without regard to case: two attributes of a
// language stored under keys that differ only in case would overwrite each
// other.
TEST(HighlighterDescriptions, StoredKeysAreDistinct) {
  for (const TVpHighlighterEntry& entry : TVpHighlighterSet::Table()) {
    SCOPED_TRACE(entry.ShortName);
    std::set<std::string> keys;
    for (const TVpAttributeDescription& row : entry.Description->Attributes) {
      const std::string key = StoredKey(row);
      EXPECT_TRUE(key.ends_with("Attri")) << key;
      EXPECT_TRUE(keys.insert(Folded(key)).second) << key;
    }
  }
}

TEST(HighlighterDescriptions, StoredKeyIsTheNameInCapitalsUnlessGiven) {
  const struct {
    TVpAttributeDescription row;
    const char* key;
  } cases[] = {
      {{.Name = "Comment"}, "CommentAttri"},
      {{.Name = "Here document"}, "HereDocumentAttri"},
      {{.Name = "Built-in command"}, "Built-inCommandAttri"},
      {{.Name = "SQL*Plus command"}, "SQL*PlusCommandAttri"},
      {{.Name = "Reserved word", .StoredKey = "KeyAttri"}, "KeyAttri"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StoredKey(c.row), c.key) << c.row.Name;
}

}  // namespace
}  // namespace vp
