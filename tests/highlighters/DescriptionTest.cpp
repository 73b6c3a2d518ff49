// What every hand-written highlighter says about itself before it scans anything, one row per
// language: its class and language names, its file filter, its attributes with their colours and
// styles, the attributes of the five categories, its word characters, its capabilities and the
// range a new instance starts in. A language's own test keeps what only that language has.
#include <gtest/gtest.h>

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

struct TAttributeRow {
  const char* name;
  TFontStyles style = {};
  TColor foreground = clNone;
  TColor background = clNone;
};

struct TDescriptionRow {
  const char* shortName;  // the language's row in the application's set
  const char* className;
  const char* language;
  const char* filter;
  std::vector<TAttributeRow> attributes;  // in list order: by name, ignoring case
  // The names of DefaultAttribute(catComment) to DefaultAttribute(catWhitespace); null for none.
  std::array<const char*, 5> defaults;
  const char* identChars;
  bool userSettings;   // capUserSettings beside capRegistry
  std::int32_t range;  // of a new instance, and after ResetRangeState
};

void PrintTo(const TDescriptionRow& row, std::ostream* os) {
  *os << row.shortName;
}

const TFontStyles B{fsBold}, I{fsItalic};
const std::array<const char*, 5> kUsualDefaults = {"Comment", "Identifier", "Reserved word",
                                                   "String", "Space"};

const TDescriptionRow kRows[] = {
    {"asm",
     "TAsmHighlighter",
     "x86 Assembly Language",
     "x86 Assembly Files (*.asm)|*.ASM",
     {{"Comment", I},
      {"Identifier"},
      {"Number"},
      {"Reserved word", B},
      {"Space"},
      {"String"},
      {"Symbol"}},
     kUsualDefaults,
     "0-9A-Z_a-z",
     false,
     0},
    {"bat",
     "TBatHighlighter",
     "MS-DOS Batch Language",
     "MS-DOS Batch Files (*.bat)|*.bat",
     {{"Comment", I, 0x800000},
      {"Identifier"},
      {"Key", B},
      {"Number", {}, 0xFF0000},
      {"Space"},
      {"Variable", {}, 0x008000}},
     {"Comment", "Identifier", "Key", nullptr, "Space"},
     "0-9A-Z_a-z",
     false,
     0},
    {"cpp",
     "TCppHighlighter",
     "C++",
     "C++ files (*.cpp,*.h,*.hpp)|*.cpp;*.h;*.hpp",
     {{"Assembler"},
      {"Comment", I},
      {"Identifier"},
      {"Illegal char"},
      {"Number"},
      {"Preprocessor"},
      {"Reserved word", B},
      {"Space", {}, clWindow},
      {"String"},
      {"Symbol"}},
     kUsualDefaults,
     "0-9A-Z_a-z",
     true,
     TCppHighlighter::rngNormal},
    {"css",
     "TCssHighlighter",
     "Cascading Stylesheets",
     "Cascading Stylesheets (*.css)|*.css",
     {{"Comment", I}, {"Identifier"}, {"Key", B}, {"Number"}, {"Space"}, {"String"}, {"Symbol"}},
     {"Comment", "Identifier", "Key", "String", "Space"},
     "0-9A-Z_a-z",
     false,
     TCssHighlighter::rngNormal},
    {"dfm",
     "TDfmHighlighter",
     "Delphi/C++ Builder Form Definitions",
     "Delphi/C++ Builder Form Files (*.dfm)|*.dfm",
     {{"Comment", I}, {"Identifier"}, {"Key", B}, {"Number"}, {"Space"}, {"String"}, {"Symbol"}},
     {"Comment", "Identifier", "Key", "String", "Space"},
     "0-9A-Z_a-z",
     false,
     TDfmHighlighter::rngNormal},
    {"html",
     "THTMLHighlighter",
     "HTML Document",
     "HTML Document (*.htm,*.html)|*.htm;*.html",
     {{"Asp", {}, 0x000000, 0x00FFFF},
      {"Comment"},
      {"Escape ampersand", B, 0x00FF00},
      {"Identifier", B},
      {"Reserved word", B, 0xFF0080},
      {"Space"},
      {"Symbol", B},
      {"Text"},
      {"Unknown word", B, 0x0000FF},
      {"Value", {}, 0xFF8000}},
     {"Comment", "Identifier", "Reserved word", nullptr, "Space"},
     "0-9A-Za-z",
     false,
     THTMLHighlighter::rngText},
    {"ini",
     "TIniHighlighter",
     "INI files",
     "INI Files (*.ini)|*.ini",
     {{"Comment", I, 0x008000},
      {"Key"},
      {"Number"},
      {"Section", B},
      {"Space"},
      {"String"},
      {"Symbol"},
      {"Text"}},
     {"Comment", nullptr, "Key", "String", "Space"},
     "0-9A-Z_a-z",
     false,
     0},
    {"inno",
     "TInnoHighlighter",
     "Inno Setup scripts",
     "Inno Setup Script files (*.iss)|*.iss",
     {{"Comment", I, 0x808080},
      {"Directive", {fsBold, fsItalic}, 0x808000},
      {"Identifier"},
      {"Illegal char"},
      {"Number", {}, 0x000080},
      {"Preprocessor", B, 0x008080},
      {"Reserved word", B, 0x800000},
      {"Section", B, 0x0000FF},
      {"Space"},
      {"String", {}, 0xFF0000},
      {"Symbol"}},
     kUsualDefaults,
     "0-9A-Z_a-z",
     false,
     0},
    {"java",
     "TJavaHighlighter",
     "Java",
     "Java files (*.java)|*.java",
     {{"Comment", I},
      {"Documentation", I},
      {"Identifier"},
      {"Invalid symbol"},
      {"Number"},
      {"Reserved word", B},
      {"Space", {}, clWindow},
      {"String"},
      {"Symbol"}},
     kUsualDefaults,
     "$0-9A-Z_a-z",
     false,
     TJavaHighlighter::rngNormal},
    {"js",
     "TJScriptHighlighter",
     "Javascript",
     "Javascript files (*.js)|*.js",
     {{"Comment", I},
      {"Identifier"},
      {"Number"},
      {"Reserved word", B},
      {"Space"},
      {"String"},
      {"Symbol"}},
     kUsualDefaults,
     "0-9A-Z_a-z",
     false,
     TJScriptHighlighter::rngNormal},
    {"pas",
     "TPasHighlighter",
     "ObjectPascal",
     "Pascal files (*.pas,*.dpr,*.dpk,*.inc)|*.pas;*.dpr;*.dpk;*.inc",
     {{"Assembler"},
      {"Comment", I},
      {"Identifier"},
      {"Number"},
      {"Reserved word", B},
      {"Space"},
      {"String"},
      {"Symbol"}},
     kUsualDefaults,
     "0-9A-Z_a-z",
     true,
     TPasHighlighter::rngNormal},
    {"perl",
     "TPerlHighlighter",
     "Perl",
     "Perl files (*.pl,*.pm,*.cgi)|*.pl;*.pm;*.cgi",
     {{"Comment", I},
      {"Identifier"},
      {"Illegal char"},
      {"Number"},
      {"Operator"},
      {"Pragma", B},
      {"Reserved word", B},
      {"Space", {}, clWindow},
      {"String"},
      {"Symbol"},
      {"Variable", B}},
     kUsualDefaults,
     "$%0-9@A-Z_a-z",
     false,
     0},
    {"php",
     "TPHPHighlighter",
     "PHP",
     "PHP files (*.php,*.php3,*.phtml,*.inc)|*.php;*.php3;*.phtml;*.inc",
     {{"Comment", I},
      {"Identifier"},
      {"Invalid symbol"},
      {"Number"},
      {"Reserved word", B},
      {"Space"},
      {"String"},
      {"Symbol"},
      {"Variable"}},
     kUsualDefaults,
     "0-9A-Z_a-z",
     false,
     TPHPHighlighter::rngNormal},
    {"sql",
     "TSQLHighlighter",
     "SQL",
     "SQL files (*.sql)|*.sql",
     {{"Comment", I},
      {"Data type", B},
      {"Default packages", B},
      {"Exception", I},
      {"Function", B},
      {"Identifier"},
      {"Number"},
      {"Reserved word", B},
      {"Reserved word (PL/SQL)", B},
      {"Space"},
      {"SQL*Plus command", B},
      {"String"},
      {"Symbol"},
      {"Variable"}},
     kUsualDefaults,
     "0-9A-Z_a-z",
     false,
     TSQLHighlighter::rngNormal},
    {"vb",
     "TVBHighlighter",
     "Visual Basic",
     "Visual Basic files (*.bas)|*.bas",
     {{"Comment", I},
      {"Identifier"},
      {"Number"},
      {"Reserved word", B},
      {"Space"},
      {"String"},
      {"Symbol"}},
     kUsualDefaults,
     "0-9A-Z_a-z",
     false,
     0},
    {"vbs",
     "TVBScriptHighlighter",
     "MS VBScript",
     "VBScript files (*.vbs)|*.vbs",
     {{"Comment", I},
      {"Identifier"},
      {"Number"},
      {"Reserved word", B},
      {"Space"},
      {"String"},
      {"Symbol"}},
     kUsualDefaults,
     "0-9A-Z_a-z",
     false,
     0},
    {"diff",
     "TDiffHighlighter",
     "Diff/Patch",
     "Diff files (*.diff,*.patch)|*.diff;*.patch",
     {{"Added line", {}, clLime},
      {"Comment", I, clSilver},
      {"Context line"},
      {"File header", B, clAqua},
      {"Hunk header", {}, clLightOrange},
      {"Removed line", {}, clLightRed},
      {"Space"}},
     {"Comment", nullptr, nullptr, nullptr, "Space"},
     "0-9A-Z_a-z",
     false,
     TDiffHighlighter::rngOutside},
    {"sh",
     "TShellHighlighter",
     "Shell script",
     "Shell scripts (*.sh,*.bash)|*.sh;*.bash;.bashrc;.bash_profile;.bash_logout;.profile;.zshrc",
     {{"Built-in command", {}, clAqua},
      {"Comment", I},
      {"Here document", {}, clFuchsia},
      {"Identifier"},
      {"Number"},
      {"Reserved word", B},
      {"Space"},
      {"String"},
      {"Symbol"},
      {"Variable", {}, clLightOrange}},
     kUsualDefaults,
     "0-9A-Z_a-z",
     false,
     TShellHighlighter::rngCode},
    {"make",
     "TMakefileHighlighter",
     "Makefile",
     "Makefiles (Makefile,*.mk)|Makefile;makefile;GNUmakefile;*.mk",
     {{"Comment", I},
      {"Directive", B},
      {"Identifier"},
      {"Recipe"},
      {"Space"},
      {"Symbol"},
      {"Target", B, clAqua},
      {"Variable", {}, clLightOrange}},
     {"Comment", "Identifier", "Directive", nullptr, "Space"},
     "0-9A-Z_a-z",
     false,
     TMakefileHighlighter::rngNormal},
    {"cmake",
     "TCMakeHighlighter",
     "CMake",
     "CMake files (CMakeLists.txt,*.cmake)|CMakeLists.txt;*.cmake",
     {{"Command", B},
      {"Comment", I},
      {"Identifier"},
      {"Number"},
      {"Reserved word", {}, clAqua},
      {"Space"},
      {"String"},
      {"Symbol"},
      {"Variable", {}, clLightOrange}},
     kUsualDefaults,
     "0-9A-Z_a-z",
     false,
     TCMakeHighlighter::rngNormal},
    {"json",
     "TJSONHighlighter",
     "JSON",
     "JSON files (*.json,*.geojson)|*.json;*.geojson",
     {{"Error", {fsUnderline}, clLightRed},
      {"Key", B, clAqua},
      {"Number", {}, clFuchsia},
      {"Reserved word", B},
      {"Space"},
      {"String", {}, clYellow},
      {"Symbol"}},
     {nullptr, nullptr, "Reserved word", "String", "Space"},
     "$0-9A-Z_a-z",
     false,
     TJSONHighlighter::rngNormal},
    {"jsonc",
     "TJSONHighlighter",
     "JSON with comments",
     "JSON with comments (*.jsonc)|*.jsonc",
     {{"Comment", I, clLime},
      {"Error", {fsUnderline}, clLightRed},
      {"Key", B, clAqua},
      {"Number", {}, clFuchsia},
      {"Reserved word", B},
      {"Space"},
      {"String", {}, clYellow},
      {"Symbol"}},
     {"Comment", nullptr, "Reserved word", "String", "Space"},
     "$0-9A-Z_a-z",
     false,
     TJSONHighlighter::rngNormal},
    {"xml",
     "TXMLHighlighter",
     "XML",
     "XML files (*.xml,*.svg,*.xsd,*.xsl,*.xslt,*.ui,*.qrc,*.plist)|"
     "*.xml;*.svg;*.xsd;*.xsl;*.xslt;*.ui;*.qrc;*.plist",
     {{"Attribute name", {}, clYellow},
      {"Attribute value", {}, clLightBlue},
      {"CDATA", {}, clPink},
      {"Comment", I, clLime},
      {"DOCTYPE", {}, clLightOrange},
      {"Entity", {}, clFuchsia},
      {"Error", {fsUnderline}, clLightRed},
      {"Processing instruction", {}, clSilver},
      {"Space"},
      {"Symbol"},
      {"Tag", B, clAqua},
      {"Text"}},
     {"Comment", "Attribute name", "Tag", "Attribute value", "Space"},
     "-.0-9:A-Z_a-z",
     false,
     TXMLHighlighter::rngText},
    {"yaml",
     "TYAMLHighlighter",
     "YAML",
     "YAML files (*.yaml,*.yml)|*.yaml;*.yml",
     {{"Anchor", {}, clLightOrange},
      {"Block scalar", {}, clYellow},
      {"Comment", I, clLime},
      {"Directive", {}, clSilver},
      {"Document marker", B},
      {"Key", B, clAqua},
      {"Number", {}, clFuchsia},
      {"Reserved word", B},
      {"Space"},
      {"String", {}, clYellow},
      {"Symbol"},
      {"Tag", {}, clPink},
      {"Text"}},
     {"Comment", nullptr, "Key", "String", "Space"},
     "-0-9A-Z_a-z",
     false,
     TYAMLHighlighter::rngNormal},
    {"md",
     "TMarkdownHighlighter",
     "Markdown",
     "Markdown files (*.md,*.markdown)|*.md;*.markdown",
     {{"Block quote", B, clSilver},
      {"Code", {}, clYellow},
      {"Emphasis", I},
      {"Heading", B, clAqua},
      {"Link", {fsUnderline}, clLightBlue},
      {"List marker", B, clPink},
      {"Space"},
      {"Text"}},
     {nullptr, "Text", "Heading", "Code", "Space"},
     "0-9A-Z_a-z",
     false,
     TMarkdownHighlighter::rngNormal},
    {"py",
     "TPythonHighlighter",
     "Python",
     "Python files (*.py,*.pyw)|*.py;*.pyw",
     {{"Built-in", {}, clAqua},
      {"Comment", I, clLime},
      {"Decorator", {}, clLightOrange},
      {"Doc string", I, clYellow},
      {"Identifier"},
      {"Interpolation", {}, clLightBlue},
      {"Number", {}, clFuchsia},
      {"Reserved word", B},
      {"Space"},
      {"String", {}, clYellow},
      {"Symbol"}},
     kUsualDefaults,
     "0-9A-Z_a-z",
     false,
     TPythonHighlighter::rngNormal},
};

// The languages of the set that are no hand-written scanner: their tests are elsewhere.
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
  EXPECT_EQ(hl.LanguageName(), row.language);
  EXPECT_EQ(hl.PubLanguageName(), row.language);
  EXPECT_EQ(hl.DefaultFilter(), row.filter);
  EXPECT_EQ(hl.SampleSource(), "");
  EXPECT_EQ(hl.IdentChars(), MakeCharSet(row.identChars));
  const TVpHighlighterCapabilities capabilities =
      row.userSettings ? TVpHighlighterCapabilities{capUserSettings, capRegistry}
                       : TVpHighlighterCapabilities{capRegistry};
  EXPECT_EQ(hl.Capabilities(), capabilities);
  // Only a language without rules paints a line as one token.
  EXPECT_EQ(hl.UniformAttribute(), nullptr);

  ASSERT_EQ(hl.AttrCount(), static_cast<int>(row.attributes.size()));
  for (int i = 0; i < hl.AttrCount(); ++i) {
    const TAttributeRow& want = row.attributes[static_cast<std::size_t>(i)];
    const TVpHighlighterAttributes& a = *hl.AttrByIndex(i);
    SCOPED_TRACE(want.name);
    EXPECT_EQ(a.Name(), want.name);
    EXPECT_EQ(a.Style(), want.style);
    EXPECT_EQ(a.Foreground(), want.foreground);
    EXPECT_EQ(a.Background(), want.background);
    // The constructor's values are the recorded defaults.
    EXPECT_EQ(a.StyleDefault(), want.style);
    EXPECT_EQ(a.ForegroundDefault(), want.foreground);
    EXPECT_EQ(a.BackgroundDefault(), want.background);
  }

  for (int category = catComment; category <= catWhitespace; ++category) {
    SCOPED_TRACE(category);
    const char* want = row.defaults[static_cast<std::size_t>(category)];
    const TVpHighlighterAttributes* got = hl.DefaultAttribute(category);
    if (want == nullptr) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(got->Name(), want);
    }
  }
  EXPECT_EQ(hl.DefaultAttribute(catWhitespace + 1), nullptr);
  EXPECT_EQ(hl.DefaultAttribute(-1), nullptr);

  // Nothing scanned yet: kind zero, and the range a scan of a document starts from.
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

// The attributes an instance makes are the ones its description lists, with the same defaults,
// and each category goes to the one row that names it.
TEST(HighlighterDescriptions, EveryInstanceMakesTheAttributesOfItsDescription) {
  const TVpHighlighterSet set;
  for (int i = 0; i < set.Count(); ++i) {
    const TVpHighlighterEntry& entry = set.Entry(i);
    if (kNotHandWritten.count(entry.ShortName) != 0) continue;
    SCOPED_TRACE(entry.ShortName);
    const std::span<const TVpAttributeDescription> rows = entry.Description->Attributes;
    const TVpCustomHighlighter& hl = set.Item(i);
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(hl.AttrCount(), static_cast<int>(rows.size()));
    std::array<const TVpAttributeDescription*, 5> categories{};
    for (const TVpAttributeDescription& row : rows) {
      SCOPED_TRACE(row.Name);
      const TVpHighlighterAttributes* a = set.AttributeByName(entry.ComponentName, row.Name);
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->Style(), row.Style);
      EXPECT_EQ(a->Foreground(), row.Foreground);
      EXPECT_EQ(a->Background(), row.Background);
      EXPECT_EQ(a->StyleDefault(), row.Style);
      EXPECT_EQ(a->ForegroundDefault(), row.Foreground);
      EXPECT_EQ(a->BackgroundDefault(), row.Background);
      if (row.Category == catNone) continue;
      ASSERT_GE(row.Category, catComment);
      ASSERT_LE(row.Category, catWhitespace);
      const auto slot = static_cast<std::size_t>(row.Category);
      EXPECT_EQ(categories[slot], nullptr) << "two rows of one category";
      categories[slot] = &row;
    }
    for (int category = catComment; category <= catWhitespace; ++category) {
      const TVpAttributeDescription* want = categories[static_cast<std::size_t>(category)];
      const TVpHighlighterAttributes* got = hl.DefaultAttribute(category);
      if (want == nullptr) {
        EXPECT_EQ(got, nullptr) << category;
      } else {
        ASSERT_NE(got, nullptr) << category;
        EXPECT_EQ(got->Name(), want->Name);
      }
    }
    // Every scanner has blanks, and the editor paints them with this category.
    EXPECT_NE(categories[catWhitespace], nullptr);
  }
}

// The settings file reads its keys without regard to case: two attributes of a language stored
// under keys that differ only in case would overwrite each other.
TEST(HighlighterDescriptions, StoredKeysAreDistinct) {
  for (const TVpHighlighterEntry& entry : TVpHighlighterSet::Table()) {
    SCOPED_TRACE(entry.ShortName);
    std::set<std::string> keys;
    for (const TVpAttributeDescription& row : entry.Description->Attributes) {
      std::string key = StoredKey(row);
      EXPECT_TRUE(key.ends_with("Attri")) << key;
      for (char& c : key)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      EXPECT_TRUE(keys.insert(key).second) << StoredKey(row);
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
