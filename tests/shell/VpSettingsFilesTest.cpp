// The settings file's sections as the main window, the search dialogs and the colours dialog
// keep them, and the key-binding file.
#include "VpSettingsFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <future>
#include <string_view>
#include <utility>
#include <vector>

#include "VpHighlighterCpp.h"
#include "VpHighlighterInno.h"
#include "VpHighlighterPas.h"
#include "VpHighlighterSQL.h"
#include "support/PermissionsHold.h"
#include "support/TempDir.h"

namespace vp {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The path comes from __FILE__, so the test data is read from the source tree, which must still be
// in place when the test runs.
std::string DataFile(const std::string& name) {
  return (std::filesystem::path(__FILE__).parent_path() / "data" / name).string();
}

// The placement a maximised main window reports on a 1024 x 768 screen.
TVpWindowPlacement MainPlacement() {
  // ShowCmd 3 means maximised. Left to Bottom are edges, not sizes: 22 to 822 and 22 to 622 make a
  // normal window of 800 x 600.
  TVpWindowPlacement p;
  p.ShowCmd = 3;
  p.MinX = -1, p.MinY = -1, p.MaxX = -8, p.MaxY = -8;
  p.Left = 22, p.Top = 22, p.Right = 822, p.Bottom = 622;
  return p;
}

// Gives each test its own folder, settings file path and highlighter set. A test either writes
// through ini_ and checks the text of the file, or puts text in the file and reads it through
// ini_; the readers must see what the file holds at the time of the call, since several tests
// rewrite it between reads.
class SettingsTest : public ::testing::Test {
 protected:
  // The cast to a reference throws std::bad_cast if the component has another class, so a mix-up
  // ends the test instead of going on with a wrong object.
  TCppHighlighter& Cpp() { return dynamic_cast<TCppHighlighter&>(*set_.ByName("CppHighlighter1")); }
  TSQLHighlighter& Sql() { return dynamic_cast<TSQLHighlighter&>(*set_.ByName("SQLHighlighter1")); }
  TPasHighlighter& Pas() { return dynamic_cast<TPasHighlighter&>(*set_.ByName("PasHighlighter1")); }

  // Reads the file as a start-up does: first-start values, a maximised window.
  TVpMainSettings ReadBack(TVpHighlighterSet& set, TVpScreenInfo screen = {}) {
    TVpMainSettings settings;
    // Reset on each call, so that a second read in one test does not see the placement the first
    // one left. ShowCmd is set to 3 beforehand because a file without that key must leave the
    // window maximised.
    placement_ = TVpWindowPlacement{};
    placement_.ShowCmd = 3;
    // A read that is refused returns false and fails here; a test that expects a refusal calls
    // ReadMainSettings itself.
    EXPECT_TRUE(ReadMainSettings(ini_, settings, placement_, screen, set));
    return settings;
  }

  // The order of these members matters: path_ is made from dir_ and ini_ from path_, and members
  // are initialised in the order they are declared.
  TempDir dir_;
  std::string path_ = dir_.File("vellumpad.ini");
  TVpIniFile ini_{path_};
  TVpHighlighterSet set_;
  TVpWindowPlacement placement_;
};

// Compares settings field by field. A field added to TVpMainSettings must be added here too, or
// the tests that rely on this function will not notice when it is lost.
bool SameSettings(const TVpMainSettings& a, const TVpMainSettings& b) {
  // Recent files are compared as pairs of path and tag, in list order.
  auto paths = [](const TVpMainSettings& s) {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& f : s.RecentFiles)
      out.emplace_back(f.Path, f.Tag);
    return out;
  };
  return a.DefaultBackground == b.DefaultBackground && a.DefaultTextColor == b.DefaultTextColor &&
         a.SelectBackground == b.SelectBackground && a.SelectTextColor == b.SelectTextColor &&
         a.DefaultFontName == b.DefaultFontName && a.DefaultFontSize == b.DefaultFontSize &&
         a.DefaultFontScript == b.DefaultFontScript && a.InsertCaret == b.InsertCaret &&
         a.OverwriteCaret == b.OverwriteCaret && a.RightEdge == b.RightEdge &&
         a.TabWidth == b.TabWidth && a.IndentWidth == b.IndentWidth &&
         a.AutoReloadExt == b.AutoReloadExt && a.EditorOptions == b.EditorOptions &&
         paths(a) == paths(b) && a.OpenDialogInitialDir == b.OpenDialogInitialDir;
}

TEST_F(SettingsTest, AFirstRunWritesTheWholeLayoutAndReadsItBack) {
  // The file does not exist yet, so all of its text comes from this one call and can be compared
  // byte for byte with the stored sample.
  WriteMainSettings(ini_, TVpMainSettings{}, MainPlacement(), TVpScreenInfo{}, set_);
  const std::string expected = ReadFile(DataFile("first-run.ini"));
  // Stops the test if the sample could not be read, since a comparison with an empty text would
  // prove nothing about the layout.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ReadFile(path_), expected);

  // Another start, whose highlighters and settings differ, gets the first run's values back.
  TVpHighlighterSet other;
  // Each value changed from here on differs from what the file holds, so the checks after the read
  // pass only if the file's value really replaced it.
  auto& cpp = dynamic_cast<TCppHighlighter&>(*other.ByName("CppHighlighter1"));
  cpp.CommentAttri()->SetStyle({fsUnderline});
  cpp.SpaceAttri()->SetForeground(clRed);
  dynamic_cast<TSQLHighlighter&>(*other.ByName("SQLHighlighter1")).SetSQLDialect(sqlOracle);
  dynamic_cast<TPasHighlighter&>(*other.ByName("PasHighlighter1")).SetD4syntax(false);
  TVpHighlighterAttributes* hereDoc = other.AttributeByName("ShellHighlighter1", "Here document");
  ASSERT_NE(hereDoc, nullptr);
  // Remembered before the change, so that the check does not depend on a colour written into the
  // test.
  const TColor hereDocColour = hereDoc->Foreground();
  hereDoc->SetForeground(clRed);
  hereDoc->SetStyle({fsBold});
  const TVpMainSettings settings = ReadBack(other);
  EXPECT_TRUE(SameSettings(settings, TVpMainSettings{}));
  // The style is replaced as a whole: underline is gone, not joined by italic.
  EXPECT_EQ(cpp.CommentAttri()->Style(), TFontStyles{fsItalic});
  EXPECT_EQ(cpp.SpaceAttri()->Foreground(), clWindow);
  EXPECT_EQ(dynamic_cast<TSQLHighlighter&>(*other.ByName("SQLHighlighter1")).SQLDialect(),
            sqlInterbase6);
  EXPECT_TRUE(dynamic_cast<TPasHighlighter&>(*other.ByName("PasHighlighter1")).D4syntax());
  EXPECT_EQ(hereDoc->Foreground(), hereDocColour);
  EXPECT_EQ(hereDoc->Style(), TFontStyles{});
  EXPECT_TRUE(placement_.Found);
  EXPECT_EQ(placement_.ShowCmd, 3);
  EXPECT_EQ(placement_.MaxX, -8);
  EXPECT_EQ(placement_.Right, 822);
  EXPECT_EQ(placement_.Bottom, 622);
}

TEST_F(SettingsTest, ChangedValuesComeBackWithTheirEncodings) {
  // Values differ from the first-run ones where they can, so a key that is not written or not read
  // makes the comparison at the end fail.
  TVpMainSettings s;
  s.DefaultBackground = clWindow;
  s.SelectTextColor = clNone;
  s.DefaultFontName = "Liberation Mono";
  s.DefaultFontSize = 12;
  s.DefaultFontScript = 0;
  s.InsertCaret = ctBlock;
  s.OverwriteCaret = ctVerticalLine;
  s.RightEdge = 0;
  s.TabWidth = 4;
  s.IndentWidth = 4;
  s.AutoReloadExt = "log,err,out";
  s.EditorOptions = {eoAltSetsColumnMode, eoDropFiles, eoTrimTrailingSpaces};
  // A path that is itself in quotes must come back with them, so the file holds it in one more
  // pair. The last entry has tag 0, for which no User_ line is written.
  s.RecentFiles = {{"/home/u/b.cpp", 5}, {"'quoted'", 5}, {"/home/u/a.txt", 0}};
  s.OpenDialogInitialDir = "\"/home/u/my docs\"";
  Cpp().CommentAttri()->SetBackground(clWindow);
  Cpp().CommentAttri()->SetStyle({fsBold, fsUnderline, fsStrikeOut});
  Sql().SetSQLDialect(sqlMSSQL7);
  Pas().SetD4syntax(false);
  WriteMainSettings(ini_, s, MainPlacement(), {}, set_);

  const std::string text = ReadFile(path_);
  // Each piece starts and ends with a line break, so it matches whole lines and not the tail of a
  // longer key or the start of a longer value. System colours are stored as signed numbers:
  // 0x80000005 becomes -2147483643. The options that are set appear as 1 under their own numbers,
  // here 0, 3 and 14.
  for (const char* line : {
           "\nCppHighlighter1_CommentAttriBackground=-2147483643\n",
           "\nCppHighlighter1_CommentAttriStyle=[fsBold,fsUnderline,fsStrikeOut]\n",
           "\nSQLHighlighter1_SQLDialect=sqlMSSQL7\n",
           "\nPasHighlighter1_D4syntax=False\n",
           "\nOpenDialog_InitialDir=\"\"/home/u/my docs\"\"\n",
           "\n[MRU files]\nItem_0=/home/u/b.cpp\nUser_0=5\nItem_1=\"'quoted'\"\nUser_1=5\n"
           "Item_2=/home/u/a.txt\n\n[Default colors]\nDefaultBackground=-2147483643\n",
           "\nSelectTextColor=536870911\n",
           "\nAutoReloadExt=log,err,out\nOption0=1\nOption1=0\nOption2=0\nOption3=1\n",
           "\nOption13=0\nOption14=1\n",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line;
  }

  // Read into a new set, since set_ already holds the changed values and would hide a key that is
  // not read.
  TVpHighlighterSet fresh;
  EXPECT_TRUE(SameSettings(ReadBack(fresh), s));
  auto& cpp = dynamic_cast<TCppHighlighter&>(*fresh.ByName("CppHighlighter1"));
  EXPECT_EQ(cpp.CommentAttri()->Background(), clWindow);
  EXPECT_EQ(cpp.CommentAttri()->Style(), (TFontStyles{fsBold, fsUnderline, fsStrikeOut}));
  EXPECT_EQ(dynamic_cast<TSQLHighlighter&>(*fresh.ByName("SQLHighlighter1")).SQLDialect(),
            sqlMSSQL7);
  EXPECT_FALSE(dynamic_cast<TPasHighlighter&>(*fresh.ByName("PasHighlighter1")).D4syntax());
}

// The keys name attributes through the languages' descriptions: a row that reaches no attribute, or
// the wrong one, loses that attribute's colours or mixes them with another's.
TEST_F(SettingsTest, EveryStoredAttributeHasAKeyOfItsOwn) {
  // A colour no attribute starts with, different for every attribute of every stored language.
  std::size_t attributes = 0;
  // Each attribute takes two neighbouring numbers, the even one for its background and the next
  // for its foreground. The first gets 0x0A0B00 and 0x0A0B01, the second 0x0A0B02 and 0x0A0B03, so
  // no colour is used twice.
  TColor next = 0x0A0B00;
  for (int i = 0; i < set_.Count(); ++i) {
    if (set_.Entry(i).ComponentName == "MultiHighlighter1") continue;  // borrows HTML and CSS
    TVpCustomHighlighter& h = set_.Item(i);
    for (int a = 0; a < h.AttrCount(); ++a, ++attributes, next += 2) {
      h.AttrByIndex(a)->SetBackground(next);
      h.AttrByIndex(a)->SetForeground(next + 1);
    }
  }
  WriteMainSettings(ini_, TVpMainSettings{}, MainPlacement(), {}, set_);

  const std::string text = ReadFile(path_);
  std::size_t keys = 0;
  // Counts the attributes written to the file by their background keys, one for each attribute, in
  // whatever section they lie.
  for (std::size_t at = text.find("AttriBackground="); at != std::string::npos;
       at = text.find("AttriBackground=", at + 1))
    ++keys;

  TVpHighlighterSet fresh;
  ReadBack(fresh);
  std::vector<std::string> notStored;
  for (int i = 0; i < fresh.Count(); ++i) {
    if (fresh.Entry(i).ComponentName == "MultiHighlighter1") continue;
    TVpCustomHighlighter& h = fresh.Item(i);
    // Found by name, while the attributes are paired by index: both sets must list a language's
    // attributes in the same order.
    const TVpCustomHighlighter& written = *set_.ByName(h.Name());
    for (int a = 0; a < h.AttrCount(); ++a) {
      const TVpHighlighterAttributes& attr = *h.AttrByIndex(a);
      // A background that differs was not stored under a key of its own: it either kept its start
      // value or received the colour of another attribute.
      if (attr.Background() != written.AttrByIndex(a)->Background()) {
        notStored.push_back(h.Name() + " " + attr.Name());
        continue;
      }
      // Holds only if both colours came from the same attribute, so it finds a foreground key that
      // is tied to a neighbour.
      EXPECT_EQ(attr.Foreground(), attr.Background() + 1) << h.Name() << " " << attr.Name();
    }
  }
  // The form file symbols have never had a key.
  EXPECT_EQ(notStored, std::vector<std::string>{"DfmHighlighter1 Symbol"});
  // One attribute has no key, so the file holds one background key fewer than there are
  // attributes.
  EXPECT_EQ(keys, attributes - 1);
  // 138 in [Highlighters], the rest in the sections of the languages added after that layout.
  EXPECT_EQ(keys, 231u);
}

// The main section's keys as users' files hold them, in their order, with the attribute or
// option each one stores (no attribute: an option, or the open dialog's folder). The keys come
// from the languages' descriptions; attributes that look alike at first start (C++'s assembler,
// illegal characters and preprocessor) could trade keys without changing the first-run file.
struct StoredBlock {
  // The part of the key before the underscore.
  std::string_view Component;
  // Pairs of the property in the key and the name of the attribute it must store. An empty name
  // marks a key that is written as a single line, without the Background, Foreground and Style
  // endings.
  std::vector<std::pair<std::string_view, std::string_view>> Keys;
};

// The order of the rows is the order of the lines in the file. Within a block the properties run
// backwards through the alphabet without regard to case, so String comes before SQLPlus and
// SQLDialect before Space. The rows name 138 attributes with three lines each, two options and one
// folder: 417 lines in all.
const StoredBlock kMainSectionLayout[] = {
    {"AsmHighlighter1",
     {{"SymbolAttri", "Symbol"},
      {"StringAttri", "String"},
      {"SpaceAttri", "Space"},
      {"NumberAttri", "Number"},
      {"KeyAttri", "Reserved word"},
      {"IdentifierAttri", "Identifier"},
      {"CommentAttri", "Comment"}}},
    {"BatHighlighter1",
     {{"VariableAttri", "Variable"},
      {"SpaceAttri", "Space"},
      {"NumberAttri", "Number"},
      {"KeyAttri", "Key"},
      {"IdentifierAttri", "Identifier"},
      {"CommentAttri", "Comment"}}},
    {"CppHighlighter1",
     {{"SymbolAttri", "Symbol"},
      {"StringAttri", "String"},
      {"SpaceAttri", "Space"},
      {"NumberAttri", "Number"},
      {"KeyAttri", "Reserved word"},
      {"InvalidAttri", "Illegal char"},
      {"IdentifierAttri", "Identifier"},
      {"DirecAttri", "Preprocessor"},
      {"CommentAttri", "Comment"},
      {"AsmAttri", "Assembler"}}},
    {"CssHighlighter1",
     {{"SymbolAttri", "Symbol"},
      {"StringAttri", "String"},
      {"SpaceAttri", "Space"},
      {"NumberAttri", "Number"},
      {"KeyAttri", "Key"},
      {"IdentifierAttri", "Identifier"},
      {"CommentAttri", "Comment"}}},
    {"DfmHighlighter1",
     {{"StringAttri", "String"},
      {"SpaceAttri", "Space"},
      {"NumberAttri", "Number"},
      {"KeyAttri", "Key"},
      {"IdentifierAttri", "Identifier"},
      {"CommentAttri", "Comment"}}},
    {"HTMLHighlighter1",
     {{"ValueAttri", "Value"},
      {"UndefKeyAttri", "Unknown word"},
      {"TextAttri", "Text"},
      {"SymbolAttri", "Symbol"},
      {"SpaceAttri", "Space"},
      {"KeyAttri", "Reserved word"},
      {"IdentifierAttri", "Identifier"},
      {"CommentAttri", "Comment"},
      {"ASPAttri", "Asp"},
      {"AndAttri", "Escape ampersand"}}},
    {"IniHighlighter1",
     {{"TextAttri", "Text"},
      {"SymbolAttri", "Symbol"},
      {"StringAttri", "String"},
      {"SpaceAttri", "Space"},
      {"SectionAttri", "Section"},
      {"NumberAttri", "Number"},
      {"KeyAttri", "Key"},
      {"CommentAttri", "Comment"}}},
    {"InnoHighlighter1",
     {{"SymbolAttri", "Symbol"},
      {"StringAttri", "String"},
      {"SpaceAttri", "Space"},
      {"SectionAttri", "Section"},
      {"ParameterAttri", "Preprocessor"},
      {"NumberAttri", "Number"},
      {"KeyAttri", "Reserved word"},
      {"InvalidAttri", "Illegal char"},
      {"IdentifierAttri", "Identifier"},
      {"ConstantAttri", "Directive"},
      {"CommentAttri", "Comment"}}},
    {"JavaHighlighter1",
     {{"SymbolAttri", "Symbol"},
      {"StringAttri", "String"},
      {"SpaceAttri", "Space"},
      {"NumberAttri", "Number"},
      {"KeyAttri", "Reserved word"},
      {"InvalidAttri", "Invalid symbol"},
      {"IdentifierAttri", "Identifier"},
      {"DocumentAttri", "Documentation"},
      {"CommentAttri", "Comment"}}},
    {"JScriptHighlighter1",
     {{"SymbolAttri", "Symbol"},
      {"StringAttri", "String"},
      {"SpaceAttri", "Space"},
      {"NumberAttri", "Number"},
      {"KeyAttri", "Reserved word"},
      {"IdentifierAttri", "Identifier"},
      {"CommentAttri", "Comment"}}},
    {"PasHighlighter1",
     {{"SymbolAttri", "Symbol"},
      {"StringAttri", "String"},
      {"SpaceAttri", "Space"},
      {"NumberAttri", "Number"},
      {"KeyAttri", "Reserved word"},
      {"IdentifierAttri", "Identifier"},
      {"D4syntax", ""},
      {"CommentAttri", "Comment"},
      {"AsmAttri", "Assembler"}}},
    {"PerlHighlighter1",
     {{"VariableAttri", "Variable"},
      {"SymbolAttri", "Symbol"},
      {"StringAttri", "String"},
      {"SpaceAttri", "Space"},
      {"PragmaAttri", "Pragma"},
      {"OperatorAttri", "Operator"},
      {"NumberAttri", "Number"},
      {"KeyAttri", "Reserved word"},
      {"InvalidAttri", "Illegal char"},
      {"IdentifierAttri", "Identifier"},
      {"CommentAttri", "Comment"}}},
    {"PHPHighlighter1",
     {{"VariableAttri", "Variable"},
      {"SymbolAttri", "Symbol"},
      {"StringAttri", "String"},
      {"SpaceAttri", "Space"},
      {"NumberAttri", "Number"},
      {"KeyAttri", "Reserved word"},
      {"InvalidSymbolAttri", "Invalid symbol"},
      {"IdentifierAttri", "Identifier"},
      {"CommentAttri", "Comment"}}},
    {"SQLHighlighter1",
     {{"VariableAttri", "Variable"},
      {"SymbolAttri", "Symbol"},
      {"StringAttri", "String"},
      {"SQLPlusAttri", "SQL*Plus command"},
      {"SQLDialect", ""},
      {"SpaceAttri", "Space"},
      {"PLSQLAttri", "Reserved word (PL/SQL)"},
      {"NumberAttri", "Number"},
      {"KeyAttri", "Reserved word"},
      {"IdentifierAttri", "Identifier"},
      {"FunctionAttri", "Function"},
      {"ExceptionAttri", "Exception"},
      {"DefaultPackageAttri", "Default packages"},
      {"DataTypeAttri", "Data type"},
      {"CommentAttri", "Comment"}}},
    {"VBScriptHighlighter1",
     {{"SymbolAttri", "Symbol"},
      {"StringAttri", "String"},
      {"SpaceAttri", "Space"},
      {"NumberAttri", "Number"},
      {"KeyAttri", "Reserved word"},
      {"IdentifierAttri", "Identifier"},
      {"CommentAttri", "Comment"}}},
    {"VBHighlighter1",
     {{"SymbolAttri", "Symbol"},
      {"StringAttri", "String"},
      {"SpaceAttri", "Space"},
      {"NumberAttri", "Number"},
      {"KeyAttri", "Reserved word"},
      {"IdentifierAttri", "Identifier"},
      {"CommentAttri", "Comment"}}},
    {"TextHighlighter1", {{"TextAttri", "Text"}}},
    {"OpenDialog", {{"InitialDir", ""}}},
};

TEST_F(SettingsTest, TheMainSectionKeepsItsKeysInOrderEachWithItsOwnAttribute) {
  // Different colours for each attribute tell apart those that look alike at first start; the
  // common underline style only has to be present.
  TColor next = 0x0C0D00;
  for (int i = 0; i < set_.Count(); ++i) {
    TVpCustomHighlighter& h = set_.Item(i);
    for (int a = 0; a < h.AttrCount(); ++a, next += 2) {
      h.AttrByIndex(a)->SetBackground(next);
      h.AttrByIndex(a)->SetForeground(next + 1);
      h.AttrByIndex(a)->SetStyle({fsUnderline});
    }
  }
  TVpMainSettings settings;
  settings.OpenDialogInitialDir = "/home/u/docs";
  WriteMainSettings(ini_, settings, MainPlacement(), {}, set_);

  // Builds the expected lines from the table and from the values now in set_, read after all the
  // colours have been given out. An attribute that two components share is therefore compared with
  // its final colour.
  std::vector<std::string> expected;
  for (const StoredBlock& block : kMainSectionLayout) {
    for (const auto& [property, attribute] : block.Keys) {
      const std::string key = std::string(block.Component) + "_" + std::string(property);
      if (block.Component == "OpenDialog") {
        expected.push_back(key + "=/home/u/docs");
      } else if (attribute.empty()) {
        // The text of an option comes from the set itself, so this test checks the place of the
        // key and leaves the encoding to the tests that name the values.
        const auto option = set_.StoredOption(block.Component, property);
        ASSERT_TRUE(option) << key;
        expected.push_back(key + "=" + *option);
      } else {
        const TVpHighlighterAttributes* attr = set_.AttributeByName(block.Component, attribute);
        ASSERT_NE(attr, nullptr) << key;
        // The three endings follow each other in this order for each attribute.
        expected.push_back(key + "Background=" + std::to_string(attr->Background()));
        expected.push_back(key + "Foreground=" + std::to_string(attr->Foreground()));
        expected.push_back(key + "Style=[fsUnderline]");
      }
    }
  }

  // The component keys of [Highlighters], the window's own keys left out.
  const std::string text = ReadFile(path_);
  const std::size_t begin = text.find("[Highlighters]\n");
  ASSERT_NE(begin, std::string::npos);
  // The line break before the next section's bracket. It belongs to the blank line between the
  // sections, so the loop below stops after the last key.
  const std::size_t end = text.find("\n[", begin);
  std::vector<std::string> written;
  std::size_t at = text.find('\n', begin) + 1;
  while (at < end) {
    const std::size_t eol = text.find('\n', at);
    const std::string line = text.substr(at, eol - at);
    // Component keys have an underscore before the equals sign. Window keys such as
    // NormPos(1024x768) have none, and an underscore inside a value comes after the sign.
    if (line.find('_') < line.find('=')) written.push_back(line);
    at = eol + 1;
  }
  // The sizes must agree before the loop uses one index for both lists.
  ASSERT_EQ(written.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(written[i], expected[i]) << "key " << i;
}

// Blanks around a value and the case of its letters do not count: " false " and "SQLORACLE" are
// understood.
TEST_F(SettingsTest, HighlighterOptionsAreReadWithoutRegardToCase) {
  WriteFile(path_,
            "[Highlighters]\n"
            "PasHighlighter1_D4syntax= false \n"
            "SQLHighlighter1_SQLDialect=SQLORACLE\n");
  ReadBack(set_);
  EXPECT_FALSE(Pas().D4syntax());
  EXPECT_EQ(Sql().SQLDialect(), sqlOracle);
  // The switch is off from the first read, so TRUE has to turn it on again.
  WriteFile(path_, "[Highlighters]\nPasHighlighter1_D4syntax=TRUE\n");
  ReadBack(set_);
  EXPECT_TRUE(Pas().D4syntax());
}

TEST_F(SettingsTest, AFileWithOnlyAFontSizeChangesOnlyTheFontSize) {
  WriteFile(path_, "[Default font]\nSize=14\n");
  // Starts from the defaults and changes one field, so the comparison also shows that the other
  // sections, absent here, left their values alone.
  TVpMainSettings expected;
  expected.DefaultFontSize = 14;
  EXPECT_TRUE(SameSettings(ReadBack(set_), expected));
  EXPECT_EQ(Cpp().CommentAttri()->Style(), TFontStyles{fsItalic});
  EXPECT_EQ(Sql().SQLDialect(), sqlInterbase6);
  EXPECT_FALSE(placement_.Found);
  EXPECT_EQ(placement_.ShowCmd, 3);  // a first start opens maximised
}

// A style key that is present replaces the whole style. Names are matched without regard to case
// and may come in any order, unknown ones such as fsShadow are dropped, and a value without a
// known name gives an empty style.
TEST_F(SettingsTest, StyleValuesAreSplitAtBlanksCommasAndBrackets) {
  struct Case {
    const char* text;
    TFontStyles expected;
  } cases[] = {
      {"[fsItalic, fsBold]", {fsBold, fsItalic}},
      {"[fsBold,fsShadow]", {fsBold}},
      {"  [ FSUNDERLINE ]  ", {fsUnderline}},
      {"fsStrikeOut", {fsStrikeOut}},
      {"[]", {}},
      {"", {}},
      {"garbage", {}},
  };
  for (const auto& c : cases) {
    // Two styles are set before each read, so the rows that expect an empty style prove that the
    // old one was cleared.
    Cpp().CommentAttri()->SetStyle({fsItalic, fsUnderline});
    WriteFile(path_,
              std::string("[Highlighters]\nCppHighlighter1_CommentAttriStyle=") + c.text + "\n");
    ReadBack(set_);
    EXPECT_EQ(Cpp().CommentAttri()->Style(), c.expected) << "value «" << c.text << "»";
  }
}

TEST_F(SettingsTest, OneOptionKeyTurnsOnThatOptionAndEveryOtherOff) {
  WriteFile(path_, "[Editor options]\nOption3=1\n");
  TVpMainSettings settings;
  // None of these three has a key in the file, and all must be off afterwards: once one option key
  // exists, the others count as 0. A file without option keys keeps the start values, as the test
  // with only a font size shows.
  settings.EditorOptions = {eoAutoIndent, eoSmartTabs, eoScrollPastEol};
  ASSERT_TRUE(ReadMainSettings(ini_, settings, placement_, {}, set_));
  EXPECT_EQ(settings.EditorOptions, TVpEditorOptions{eoDropFiles});
}

// The list keeps its order across gaps in the numbers. Item_16 is beyond the sixteen places and is
// not read.
TEST_F(SettingsTest, RecentFilesWithGapsLoadInOrderAndAreSavedWithoutThem) {
  WriteFile(path_,
            "[MRU files]\n"
            "Item_5=/f\n"
            "User_5=5\n"
            "Item_2=/c\n"
            "Item_0=/a\n"
            "User_0=5\n"
            "Item_16=/never\n"
            "Item_3=/A\n");  // the same file as Item_0: one entry, in its first spelling
  // The result is that of adding the entries from the highest number down, each on top: /f, then
  // /A, then /c. Item_0 then finds /A under another spelling and moves it up, which gives /A, /c,
  // /f.
  TVpMainSettings settings = ReadBack(set_);
  ASSERT_EQ(settings.RecentFiles.size(), 3u);
  EXPECT_EQ(settings.RecentFiles[0].Path, "/A");
  EXPECT_EQ(settings.RecentFiles[1].Path, "/c");
  EXPECT_EQ(settings.RecentFiles[2].Path, "/f");
  // Item_2 has no User_2 beside it, and a tag without a key is 0.
  EXPECT_EQ(settings.RecentFiles[1].Tag, 0);
  EXPECT_EQ(settings.RecentFiles[2].Tag, 5);

  WriteMainSettings(ini_, settings, MainPlacement(), {}, set_);
  const std::string text = ReadFile(path_);
  const auto mru = text.find("[MRU files]\n");
  ASSERT_NE(mru, std::string::npos);
  // Cuts the section out up to its blank line. The entries are numbered again without gaps. There
  // is no User_0 line because /A came from Item_3, which had no tag, and kept that when Item_0
  // moved it up.
  EXPECT_EQ(text.substr(mru, text.find("\n\n", mru) - mru),
            "[MRU files]\nItem_0=/A\nItem_1=/c\nItem_2=/f\nUser_2=5");
}

// A key with the screen size in brackets is preferred to the plain key. MinMaxPos has no such
// variant in this file, so all three screens take -4 from the plain one.
TEST_F(SettingsTest, ThePositionOfTheCurrentScreenSizeWinsOverThePlainOne) {
  WriteFile(path_,
            "[Highlighters]\n"
            "PixelsPerInch=96\n"
            "ShowCmd=1\n"
            "NormPos(800x600)=1,2,301,202\n"
            "NormPos(1024x768)=10,20,510,420\n"
            "NormPos=5,6,405,306\n"
            "MinMaxPos=-1,-1,-4,-4\n");
  struct Case {
    TVpScreenInfo screen;
    int left, right;
  } cases[] = {
      {{800, 600, 96}, 1, 301},
      {{1024, 768, 96}, 10, 510},
      {{1280, 1024, 96}, 5, 405},  // no key for this size: the plain one
  };
  for (const auto& c : cases) {
    TVpWindowPlacement p;
    // Differs from the file's ShowCmd=1, so the check below shows that the key was read.
    p.ShowCmd = 3;
    EXPECT_TRUE(ReadPlacement(ini_, "Highlighters", p, c.screen));
    EXPECT_EQ(p.Left, c.left);
    EXPECT_EQ(p.Right, c.right);
    EXPECT_EQ(p.MaxX, -4);
    EXPECT_EQ(p.ShowCmd, 1);
  }
}

TEST_F(SettingsTest, APositionIsIgnoredAtAnotherPixelDensityOrWhenItIsEmpty) {
  // The first three rows leave the window where it was: a density of 120 does not match the
  // screen's, 510 to 510 has no width, and an empty value holds no numbers. The fourth shows that
  // blanks and commas separate alike and that a run of them counts once: "1 2,,3" is 1, 2 and 3,
  // and the bottom edge stays 9. In the last, x and y are not numbers, so the left edge stays 7
  // and the bottom 9.
  struct Case {
    const char* text;
    bool applied;
    int left, top, right, bottom;
  } cases[] = {
      {"PixelsPerInch=120\nNormPos=10,20,510,420\n", false, 7, 7, 9, 9},
      {"NormPos=510,20,510,420\n", false, 7, 7, 9, 9},
      {"NormPos=\nNormPos(1024x768)=\n", false, 7, 7, 9, 9},
      {"NormPos=1 2,,3\n", true, 1, 2, 3, 9},  // missing numbers keep the window's own
      {"NormPos=x,0,100,y\n", true, 7, 0, 100, 9},
  };
  for (const auto& c : cases) {
    WriteFile(path_, std::string("[Highlighters]\n") + c.text);
    TVpWindowPlacement p;
    // The window's own rectangle, with numbers that differ from those in the file, so that each
    // edge shows where it came from.
    p.Left = 7, p.Top = 7, p.Right = 9, p.Bottom = 9;
    EXPECT_EQ(ReadPlacement(ini_, "Highlighters", p, {}), c.applied) << c.text;
    // Found tells the caller whether a stored position was applied, and must agree with the
    // returned value.
    EXPECT_EQ(p.Found, c.applied);
    EXPECT_EQ((std::array{p.Left, p.Top, p.Right, p.Bottom}),
              (std::array{c.left, c.top, c.right, c.bottom}))
        << c.text;
  }
}

TEST_F(SettingsTest, ShowCmdMapsToNormalMinimizedOrMaximized) {
  // 2, 6 and 7 open minimised and 1, 5 and 9 normal. The values 3, 4 and 0, and text that is not a
  // number, end as 3, which is also the value the window starts with.
  const std::pair<const char*, int> cases[] = {{"1", 1}, {"5", 1}, {"9", 1}, {"2", 2}, {"6", 2},
                                               {"7", 2}, {"3", 3}, {"4", 3}, {"0", 3}, {"x", 3}};
  for (const auto& [text, expected] : cases) {
    WriteFile(path_, std::string("[Highlighters]\nShowCmd=") + text + "\n");
    TVpWindowPlacement p;
    p.ShowCmd = 3;
    ReadPlacement(ini_, "Highlighters", p, {});
    EXPECT_EQ(p.ShowCmd, expected) << text;
  }
}

TEST_F(SettingsTest, BadValuesGiveDefaultsOrZeroButNeverACrash) {
  WriteFile(path_,
            "[Highlighters]\n"
            "CppHighlighter1_CommentAttriForeground=blue\n"
            "CppHighlighter1_CommentAttriBackground=99999999999999\n"
            "CppHighlighter1_KeyAttriForeground=0x0000FF\n"
            "SQLHighlighter1_SQLDialect=sqlPostgres\n"
            "PasHighlighter1_D4syntax=yes\n"
            "NormPos=99999999999,-99999999999,1e9,\xff\xfe\n"
            "[Default colors]\n"
            "DefaultBackground=0x00FF00\n"
            "DefaultTextColor=white\n"
            "SelectBackground=-\n"
            "[Default font]\n"
            "Size=2147483647\n"
            "Script=-1\n"
            "[Caret type]\n"
            "Insert=7\n"
            "Overwrite=-2147483648\n"
            "[Editor options]\n"
            "RightEdge=2000000000\n"
            "Option1=yes\n"
            "Option2=0x1\n");
  // The read as a whole still succeeds: one bad value affects its own key and not the rest of the
  // file.
  const TVpMainSettings s = ReadBack(set_);
  // Stored properties: what does not parse is 0, a known name or number is taken.
  EXPECT_EQ(Cpp().CommentAttri()->Foreground(), 0);
  // The number has fourteen digits and does not fit in 32 bits, so it counts as one that does not
  // parse.
  EXPECT_EQ(Cpp().CommentAttri()->Background(), 0);
  EXPECT_EQ(Cpp().KeyAttri()->Foreground(), 0xFF);
  // A dialect name that is not known, like a switch that is neither true nor false, leaves the
  // highlighter as it was.
  EXPECT_EQ(Sql().SQLDialect(), sqlInterbase6);
  EXPECT_TRUE(Pas().D4syntax());
  // The main window's own keys: hexadecimal is fine, anything else keeps the default.
  const TVpMainSettings d;
  EXPECT_EQ(s.DefaultBackground, 0x00FF00);
  EXPECT_EQ(s.DefaultTextColor, d.DefaultTextColor);
  EXPECT_EQ(s.SelectBackground, d.SelectBackground);
  // 2147483647 is a valid int but no usable size. Numbers outside a setting's range are refused
  // like text, and so are the script, the carets and the right edge below.
  EXPECT_EQ(s.DefaultFontSize, d.DefaultFontSize);
  EXPECT_EQ(s.DefaultFontScript, d.DefaultFontScript);
  EXPECT_EQ(s.InsertCaret, d.InsertCaret);
  EXPECT_EQ(s.OverwriteCaret, d.OverwriteCaret);
  EXPECT_EQ(s.RightEdge, d.RightEdge);
  // One option is on: 0x1 reads as 1, while "yes" does not switch an option on. The options
  // without a key are off because other option keys are present.
  EXPECT_EQ(s.EditorOptions, TVpEditorOptions{eoDragDropEditing});
}

// A negative version refuses the file as a whole, so the font size and the recent file in the
// other sections are ignored too.
TEST_F(SettingsTest, ANegativeFormVersionAppliesNothing) {
  WriteFile(path_,
            "[Highlighters]\nFormVersion=-1\nNormPos=10,20,510,420\n"
            "CppHighlighter1_CommentAttriStyle=[]\n"
            "[Default font]\nSize=14\n[MRU files]\nItem_0=/a\n");
  // Read directly and not through ReadBack, which expects the read to succeed.
  TVpMainSettings s;
  TVpWindowPlacement p;
  EXPECT_FALSE(ReadMainSettings(ini_, s, p, {}, set_));
  EXPECT_TRUE(SameSettings(s, TVpMainSettings{}));
  EXPECT_FALSE(p.Found);
  EXPECT_EQ(Cpp().CommentAttri()->Style(), TFontStyles{fsItalic});
}

TEST_F(SettingsTest, WritingKeepsWhatOtherWritersPutInTheFile) {
  WriteFile(path_,
            "[SearchReplace]\nFormVersion=0\n\n"
            "[MRU colors]\nItem_0=255\nUser_0=255\n\n"
            "[MRU files]\nItem_0=/1\nItem_1=/2\nItem_2=/3\n");
  TVpMainSettings s;
  // One entry replaces three. The section must be rewritten as a whole, or Item_1 and Item_2 would
  // come back at the next start.
  s.RecentFiles = {{"/new", 5}};
  WriteMainSettings(ini_, s, MainPlacement(), {}, set_);
  // Opened anew on the same path, so the checks see what reached the disk and not what ini_ may
  // hold in memory.
  TVpIniFile check(path_);
  EXPECT_EQ(check.ReadString("SearchReplace", "FormVersion", "?"), "0");
  EXPECT_EQ(ReadMruColors(check, 15), std::vector<TColor>{255});
  EXPECT_EQ(check.ReadString("MRU files", "Item_0", "?"), "/new");
  EXPECT_FALSE(check.ValueExists("MRU files", "Item_1"));
  // No temporary file is left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
    ++files;
  // The settings file itself is the one entry.
  EXPECT_EQ(files, 1);
}

// ---------------------------------------------------------------------------------------------

TEST_F(SettingsTest, SearchSettingsAreWrittenInTheirLayoutAndReadBack) {
  TVpSearchSettings s;
  s.CaseSensitive = true;
  s.WholeWords = true;
  s.Direction = 1;
  // Entries in double or single quotes need one more pair in the file, or reading would take their
  // own quotes away; the plain one is written as it is.
  s.History = {"\"quoted\"", "plain", "'single'"};
  TVpWindowPlacement dialog;
  // Only the normal rectangle is set; the other placement lines expected below are the values of a
  // new TVpWindowPlacement.
  dialog.Left = 100, dialog.Top = 50, dialog.Right = 400, dialog.Bottom = 250;
  WriteSearchSettings(ini_, s, dialog, {800, 600, 96});
  // The whole text is compared, so the order of the keys and the blank line between the sections
  // are part of the check. Each position is written twice, first under the size of the screen and
  // then plain.
  EXPECT_EQ(ReadFile(path_),
            "[SearchReplace]\n"
            "FormVersion=0\n"
            "Flags=0\n"
            "ShowCmd=1\n"
            "PixelsPerInch=96\n"
            "MinMaxPos(800x600)=0,0,0,0\n"
            "MinMaxPos=0,0,0,0\n"
            "NormPos(800x600)=100,50,400,250\n"
            "NormPos=100,50,400,250\n"
            "Visible=0\n"
            "cbSearchCaseSensitive_Checked=True\n"
            "cbSearchFromCursor_Checked=False\n"
            "cbSearchSelectedOnly_Checked=False\n"
            "cbSearchWholeWords_Checked=True\n"
            "rgSearchDirection_ItemIndex=1\n"
            "\n"
            "[SearchReplace.cbSearchText_Items]\n"
            "Count=3\n"
            "Item0=\"\"quoted\"\"\n"
            "Item1=plain\n"
            "Item2=\"'single'\"\n");
  // A new object with nothing set by the test, so the values below come from the file or are the
  // defaults.
  TVpSearchSettings back;
  ReadSearchSettings(ini_, back);
  EXPECT_TRUE(back.CaseSensitive);
  EXPECT_FALSE(back.FromCursor);
  EXPECT_FALSE(back.SelectedOnly);
  EXPECT_TRUE(back.WholeWords);
  EXPECT_EQ(back.Direction, 1);
  EXPECT_EQ(back.History, s.History);

  // An empty history leaves no history section behind.
  WriteSearchSettings(ini_, TVpSearchSettings{}, dialog, {});
  EXPECT_FALSE(TVpIniFile(path_).SectionExists("SearchReplace.cbSearchText_Items"));
}

// A direction of 5 ends as 1, while -1 and text give 0. A switch that is neither true nor false
// ends as False, and a count of 0 leaves the history as it was.
TEST_F(SettingsTest, SearchSettingsSurviveBadValues) {
  struct Case {
    const char* text;
    int direction;
    bool caseSensitive;
    std::vector<std::string> history;
  } cases[] = {
      {"rgSearchDirection_ItemIndex=5\ncbSearchCaseSensitive_Checked=TRUE\n", 1, true, {"old"}},
      {"rgSearchDirection_ItemIndex=abc\ncbSearchCaseSensitive_Checked=maybe\n", 0, false, {"old"}},
      {"rgSearchDirection_ItemIndex=-1\n[SearchReplace.cbSearchText_Items]\nCount=0\nItem0=x\n",
       0,
       false,
       {"old"}},
      // A missing key keeps the value; a count beyond the keys present costs nothing.
      {"[SearchReplace.cbSearchText_Items]\nCount=2000000000\nItem0=a\nItem1=b\n",
       1,
       false,
       {"a", "b", ""}},
      {"[SearchReplace.cbSearchText_Items]\nCount=2\nItem1=b\n", 1, false, {"", "b"}},
  };
  for (const auto& c : cases) {
    WriteFile(path_, std::string("[SearchReplace]\n") + c.text);
    TVpSearchSettings s;
    s.Direction = 1;
    // Shows which rows replace the history. With a count of two billion the result has three
    // entries, as many as the section has keys, Count among them: a, b and an empty one. In the
    // last row Item0 is absent and becomes an empty entry, so that b keeps its place.
    s.History = {"old"};
    ReadSearchSettings(ini_, s);
    EXPECT_EQ(s.Direction, c.direction) << c.text;
    EXPECT_EQ(s.CaseSensitive, c.caseSensitive) << c.text;
    EXPECT_EQ(s.History, c.history) << c.text;
  }
}

// The tag of a colour repeats its value. Black is 0, and a tag of 0 is not written, so Item_1
// stands without a User_1 and must still be read as a colour.
TEST_F(SettingsTest, RecentColorsKeepBlackWithoutATag) {
  WriteMruColors(ini_, {clRed, clBlack, clWindow});
  EXPECT_EQ(ReadFile(path_),
            "[MRU colors]\n"
            "Item_0=255\n"
            "User_0=255\n"
            "Item_1=0\n"
            "Item_2=-2147483643\n"
            "User_2=-2147483643\n");
  EXPECT_EQ(ReadMruColors(ini_, 15), (std::vector<TColor>{clRed, clBlack, clWindow}));
  // The second argument limits how many are read, counted from the front of the list.
  EXPECT_EQ(ReadMruColors(ini_, 2), (std::vector<TColor>{clRed, clBlack}));
  // Writing an empty list must remove the old entries, not leave them in place.
  WriteMruColors(ini_, {});
  EXPECT_TRUE(ReadMruColors(ini_, 15).empty());
}

// ---------------------------------------------------------------------------------------------

std::vector<std::uint8_t> Bytes(const TVpEditKeyStrokes& keys) {
  // Two lists are compared by the bytes they save, which covers the bindings and their order.
  std::vector<std::uint8_t> out;
  keys.SaveToStream(out);
  return out;
}

// The lowest byte goes first whatever the machine's own order, as the key-binding file stores its
// count. The value 3 becomes 03 00 00 00.
std::string Le32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

// Collects what the settings code reports while it lives.
class ReportRecorder {
 public:
  // Puts its own function in place of the current report function and keeps the old one. The
  // function holds a pointer to this object, so the object must stay where it is while it is
  // installed.
  ReportRecorder()
      : previous_(SetSettingsReport([this](const std::string& text) { texts.push_back(text); })) {}
  // Puts the old function back; otherwise a later report would write into a vector that is gone.
  ~ReportRecorder() { SetSettingsReport(previous_); }
  // A copy would restore the old function a second time, and the installed function would still
  // point to the first object.
  ReportRecorder(const ReportRecorder&) = delete;
  ReportRecorder& operator=(const ReportRecorder&) = delete;

  // The reports in the order they came. Declared before previous_, so the vector already exists
  // when the function that fills it is installed.
  std::vector<std::string> texts;

 private:
  TVpSettingsReport previous_;
};

// Runs f on another thread; when it has not returned after a few seconds it is stuck in an open
// of the FIFO: a writer opened here lets it go, and the test fails.
template <class F>
void WithoutBlockingOn(const std::string& fifo, F&& f) {
  // The launch policy is needed: a deferred call would start no thread, and the wait would not
  // become ready.
  auto done = std::async(std::launch::async, std::forward<F>(f));
  // get() also passes on an exception thrown by f, so it reaches the test as if f had been called
  // directly.
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return done.get();
  ADD_FAILURE() << "blocked on " << fifo;
  // Repeated because f may open the FIFO more than once, and each open can block again.
  while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    // Opened without blocking: while no reader waits, the open fails at once instead of hanging
    // this thread as well, and the loop tries again.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // Closing the writing end gives the reader an end of file, so it does not wait for data
    // either.
    if (fd >= 0) ::close(fd);
  }
  // Waits for f to end before returning, since it works on the caller's variables by reference.
  done.get();
}

TEST(KeystrokesFileTest, AListComesBackExactly) {
  TempDir dir;
  const std::string path = dir.File("vellumpad.kst");
  TVpEditKeyStrokes keys;
  keys.ResetDefaults();
  // One binding is removed and one with a second key is added, so the list differs from the
  // defaults and a load that fell back on them would be noticed.
  keys.Delete(0);
  auto& added = keys.Add();
  added.SetKey(0x41);
  added.SetKey2(0x42);
  added.SetCommand(ecUp);
  SaveKeystrokesFile(path, keys);
  // The file is a count of four bytes followed by eight bytes for each binding: ten bindings would
  // take 84 bytes.
  EXPECT_EQ(ReadFile(path).size(), 4u + 8u * static_cast<std::size_t>(keys.Count()));

  TVpEditKeyStrokes loaded;
  EXPECT_TRUE(LoadKeystrokesFile(path, loaded));
  EXPECT_EQ(Bytes(loaded), Bytes(keys));

  // A user who removed every binding keeps none.
  WriteFile(path, Le32(0));
  EXPECT_TRUE(LoadKeystrokesFile(path, loaded));
  // A count of 0 is a valid file, so the load succeeds and replaces the bindings loaded before
  // with none.
  EXPECT_EQ(loaded.Count(), 0);
}

TEST(KeystrokesFileTest, ABadFileLeavesTheDefaultsQuickly) {
  TempDir dir;
  const std::string path = dir.File("vellumpad.kst");
  TVpEditKeyStrokes defaults;
  defaults.ResetDefaults();
  // Eight bytes, the size of one binding in the file.
  const std::string oneItem(8, '\x01');
  // Each row breaks the layout of count and items in its own way. Two billion items would need 16
  // GB, so the count has to be checked against the size of the file before room is made for it.
  // 0xFFFFFFFF is -1 as a signed number. The last row announces two items, which take 4 + 16 = 20
  // bytes, but holds 15.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"shorter than its count field", std::string("\x01\x00\x00", 3)},
      {"claims two billion items", Le32(2000000000) + oneItem},
      {"claims a negative count", Le32(0xFFFFFFFFu) + oneItem},
      {"cut inside the second item", Le32(2) + oneItem + "\x01\x02\x03"},
  };
  ReportRecorder reports;
  for (const auto& c : cases) {
    WriteFile(path, c.bytes);
    TVpEditKeyStrokes keys;
    keys.Add().SetKey(0x20);  // something to be replaced
    EXPECT_FALSE(LoadKeystrokesFile(path, keys)) << c.name;
    EXPECT_EQ(Bytes(keys), Bytes(defaults)) << c.name;
    // Kept aside, since the defaults replace it when the bindings are saved.
    EXPECT_EQ(ReadFile(path + ".bad"), c.bytes) << c.name;
    EXPECT_EQ(ReadFile(path), c.bytes) << c.name;
  }
  // One report for each bad file, none of them twice.
  EXPECT_EQ(reports.texts.size(), std::size(cases));
  TVpEditKeyStrokes keys;
  // Neither a file that does not exist nor a folder under that name is an error to the caller:
  // both return false and leave the defaults in keys.
  EXPECT_FALSE(LoadKeystrokesFile(dir.File("missing.kst"), keys));
  EXPECT_EQ(Bytes(keys), Bytes(defaults));
  EXPECT_FALSE(LoadKeystrokesFile(dir.Path().string(), keys));  // a folder
  EXPECT_EQ(Bytes(keys), Bytes(defaults));
}

TEST(KeystrokesFileTest, OneCopyOfAnInvalidFileIsKeptAndNothingElseIsCopied) {
  TempDir dir;
  const std::string path = dir.File("vellumpad.kst");
  const std::string bad = path + ".bad";
  ReportRecorder reports;
  TVpEditKeyStrokes keys;

  // A valid file and a missing one make no copy and no report.
  TVpEditKeyStrokes defaults;
  defaults.ResetDefaults();
  SaveKeystrokesFile(path, defaults);
  EXPECT_TRUE(LoadKeystrokesFile(path, keys));
  EXPECT_FALSE(LoadKeystrokesFile(dir.File("missing.kst"), keys));
  EXPECT_FALSE(std::filesystem::exists(bad));
  EXPECT_TRUE(reports.texts.empty());

  // An older copy gives way to the newer one, so at most one is kept beside the file.
  WriteFile(bad, "an older copy");
  const std::string invalid = Le32(3) + "garbage";
  WriteFile(path, invalid);
  EXPECT_FALSE(LoadKeystrokesFile(path, keys));
  EXPECT_EQ(ReadFile(bad), invalid);
  ASSERT_EQ(reports.texts.size(), 1u);
  // The report must name the copy in quotes, so that the user can find the old bindings.
  EXPECT_NE(reports.texts[0].find("\"" + bad + "\""), std::string::npos) << reports.texts[0];
  // After the failed load keys holds the defaults. Saving them replaces the invalid file, and from
  // here on the copy is the last trace of its contents.
  SaveKeystrokesFile(path, keys);  // the defaults, as at exit
  EXPECT_TRUE(LoadKeystrokesFile(path, keys));
  // Loading the valid file must leave the copy alone.
  EXPECT_EQ(ReadFile(bad), invalid);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    left.push_back(entry.path().filename().string());
  // A directory iterator gives names in no fixed order, so they are sorted before the comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"vellumpad.kst", "vellumpad.kst.bad"}));

  // Where the copy cannot go, the report says so and the defaults still load.
  std::filesystem::remove(bad);
  // A folder with the name of the copy prevents the copy from being written there.
  std::filesystem::create_directory(bad);
  reports.texts.clear();
  WriteFile(path, invalid);
  EXPECT_FALSE(LoadKeystrokesFile(path, keys));
  EXPECT_EQ(Bytes(keys), Bytes(defaults));
  ASSERT_EQ(reports.texts.size(), 1u);
  EXPECT_NE(reports.texts[0].find("no copy"), std::string::npos) << reports.texts[0];
}

TEST(KeystrokesFileTest, AFifoIsNeitherReadNorReplaced) {
  TempDir dir;
  const std::string fifo = dir.File("vellumpad.kst");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ReportRecorder reports;
  TVpEditKeyStrokes defaults;
  defaults.ResetDefaults();
  TVpEditKeyStrokes keys;
  // Opening a FIFO for reading blocks until a writer comes, so a load or save that opened it
  // carelessly would hang; the helper turns that into a failure.
  WithoutBlockingOn(fifo, [&] {
    EXPECT_FALSE(LoadKeystrokesFile(fifo, keys));
    EXPECT_THROW(SaveKeystrokesFile(fifo, defaults), EVpIniError);
  });
  EXPECT_EQ(Bytes(keys), Bytes(defaults));
  // The load makes the one report. The save tells its caller by an exception and adds none.
  ASSERT_EQ(reports.texts.size(), 1u);
  EXPECT_NE(reports.texts[0].find("\"" + fifo + "\": it is not a regular file"), std::string::npos)
      << reports.texts[0];
  // A save that renames a finished file over the path would succeed and put a regular file here,
  // so the type is checked as well.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  // What is not a regular file is not an invalid key-binding file, so no copy is made.
  EXPECT_FALSE(std::filesystem::exists(fifo + ".bad"));
}

TEST(KeystrokesFileTest, AFailedSaveKeepsTheOldFile) {
  TempDir dir;
  TVpEditKeyStrokes keys;
  keys.ResetDefaults();
  // A folder stands where the file should go, so the save cannot replace it; in the second case
  // the folder of the target does not exist. Both must end in EVpIniError.
  std::filesystem::create_directory(dir.File("taken.kst"));
  EXPECT_THROW(SaveKeystrokesFile(dir.File("taken.kst"), keys), EVpIniError);
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("taken.kst")));
  EXPECT_THROW(SaveKeystrokesFile(dir.File("none/x.kst"), keys), EVpIniError);
}

TEST_F(SettingsTest, ASettingsFileThatIsAFifoIsReportedAndGivesTheDefaults) {
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  ReportRecorder reports;
  TVpMainSettings settings;
  // ReadBack also expects the read to return true: a settings file that cannot be read counts as a
  // start with the defaults, not as a refusal.
  WithoutBlockingOn(path_, [&] { settings = ReadBack(set_); });
  EXPECT_TRUE(SameSettings(settings, TVpMainSettings{}));
  EXPECT_FALSE(placement_.Found);
  ASSERT_EQ(reports.texts.size(), 1u);
  EXPECT_NE(reports.texts[0].find("\"" + path_ + "\": it is not a regular file"), std::string::npos)
      << reports.texts[0];
  // Writing keeps the sections of other writers and so depends on the old contents. Where they
  // cannot be read, it must refuse and leave the path as it is.
  WithoutBlockingOn(path_, [&] {
    EXPECT_THROW(WriteMainSettings(ini_, settings, MainPlacement(), {}, set_), EVpIniError);
  });
  EXPECT_TRUE(std::filesystem::is_fifo(path_));
}

// A file of mode 0, the user's own, is reported when read and refused at the write that would
// replace it with the defaults that stood in for it: the settings file and the key-binding file
// alike.
TEST_F(SettingsTest, AnUnreadableFileIsReportedAndNeverReplaced) {
  const std::string kst = dir_.File("vellumpad.kst");
  TVpEditKeyStrokes mine, defaults;
  defaults.ResetDefaults();
  mine.ResetDefaults();
  // Makes the file differ from the defaults, so that the comparison of bytes at the end would show
  // if they had replaced it.
  mine.Delete(0);
  SaveKeystrokesFile(kst, mine);
  const std::string kstBytes = ReadFile(kst);
  const std::string iniBytes = "[Default font]\nSize=14\n";
  WriteFile(path_, iniBytes);
  ASSERT_EQ(::chmod(path_.c_str(), 0), 0);
  ASSERT_EQ(::chmod(kst.c_str(), 0), 0);
  // Returns the text of the exception, or a text of its own when nothing was thrown, so a write
  // that went through shows up as a plain difference between two strings.
  const auto refusal = [](auto&& write) -> std::string {
    try {
      write();
    } catch (const EVpIniError& e) {
      return e.what();
    }
    return "nothing refused";
  };
  ReportRecorder reports;
  {
    test::PermissionsHold hold;
    // A superuser can read a file of mode 0. Where the mode does not hold the test back it proves
    // nothing, so it is skipped.
    if (!hold.Unreadable(path_) || !hold.Unreadable(kst))
      GTEST_SKIP() << "permissions do not stop this user";
    const TVpMainSettings settings = ReadBack(set_);
    EXPECT_TRUE(SameSettings(settings, TVpMainSettings{}));
    TVpEditKeyStrokes keys;
    // Unlike the settings, the key bindings answer false here, but the list is filled with the
    // defaults all the same.
    EXPECT_FALSE(LoadKeystrokesFile(kst, keys));
    EXPECT_EQ(Bytes(keys), Bytes(defaults));
    const std::string denied = std::strerror(EACCES);
    // The refusal must name the file and give the system's own reason.
    EXPECT_EQ(refusal([&] { WriteMainSettings(ini_, settings, MainPlacement(), {}, set_); }),
              "Cannot update \"" + path_ + "\": " + denied);
    EXPECT_EQ(refusal([&] { SaveKeystrokesFile(kst, keys); }),
              "Cannot update \"" + kst + "\": " + denied);
  }
  // One report for each read, in the order of the reads; the refused writes threw instead.
  ASSERT_EQ(reports.texts.size(), 2u);
  EXPECT_NE(reports.texts[0].find("\"" + path_ + "\": Permission denied; the default settings"),
            std::string::npos)
      << reports.texts[0];
  EXPECT_NE(reports.texts[1].find("\"" + kst + "\": Permission denied; the default key bindings"),
            std::string::npos)
      << reports.texts[1];
  // The mode is given back first, or the test itself could not read the files to compare them.
  ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
  ASSERT_EQ(::chmod(kst.c_str(), 0600), 0);
  EXPECT_EQ(ReadFile(path_), iniBytes);
  EXPECT_EQ(ReadFile(kst), kstBytes);
  // The bindings could not be read, which is not the same as being invalid, so there is nothing to
  // set aside.
  EXPECT_FALSE(std::filesystem::exists(kst + ".bad"));
}

// ---------------------------------------------------------------------------------------------

TEST(FitPlacementTest, TheRectangleShrinksToItsScreenFirstAndThenMovesOntoIt) {
  // An area is left, top, width and height, so this one ends at 1920 and 1080, and the one on the
  // right at 3200 and 1024.
  const TVpScreenArea primary{0, 30, 1920, 1050};  // a panel along the top
  const TVpScreenArea right{1920, 0, 1280, 1024};
  struct Case {
    const char* name;
    std::array<int, 4> stored;  // left, top, right, bottom
    std::array<int, 4> fitted;
  } cases[] = {
      {"fits: unchanged", {100, 100, 900, 700}, {100, 100, 900, 700}},
      {"far too big", {0, 0, 40000, 40000}, {0, 30, 1920, 1080}},
      {"under the panel", {10, 0, 810, 600}, {10, 30, 810, 630}},
      {"mostly on the right screen", {3000, 900, 3400, 1200}, {2800, 724, 3200, 1024}},
      {"on no screen: the primary", {-9000, -9000, -8000, -8500}, {0, 30, 1000, 530}},
      {"extremes", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 30, 1920, 1080}},
      {"no height", {5, 500, 605, 500}, {5, 500, 605, 501}},
  };
  for (const Case& c : cases) {
    TVpWindowPlacement p;
    p.Left = c.stored[0], p.Top = c.stored[1], p.Right = c.stored[2], p.Bottom = c.stored[3];
    // The first area in the list is the primary one, used when the rectangle touches none.
    FitPlacementToScreens(p, {primary, right});
    EXPECT_EQ((std::array<int, 4>{p.Left, p.Top, p.Right, p.Bottom}), c.fitted) << c.name;
  }
  TVpWindowPlacement p;
  p.Left = 1, p.Top = 2, p.Right = 50000, p.Bottom = 60000;
  // Without a known screen there is nothing to fit to, so even a huge rectangle stays as it is.
  FitPlacementToScreens(p, {});
  EXPECT_EQ((std::array<int, 4>{p.Left, p.Top, p.Right, p.Bottom}),
            (std::array<int, 4>{1, 2, 50000, 60000}));
}

// ---------------------------------------------------------------------------------------------

TEST(SettingsFileNameTest, NamedAfterTheProgramBesideItOrInTheConfigFolder) {
  // The file takes the program's name in lower case, with an extension such as .Bin replaced,
  // while the folder keeps its spelling. The flag chooses the place: true is beside the program,
  // false the config folder given last.
  EXPECT_EQ(
      SettingsFilePathFor("/opt/My Apps/VellumPad", ".ini", true, "/home/u/.config/vellumpad"),
      "/opt/My Apps/vellumpad.ini");
  EXPECT_EQ(SettingsFilePathFor("/opt/Apps/Vellumpad.Bin", ".kst", true, "/cfg"),
            "/opt/Apps/vellumpad.kst");
  EXPECT_EQ(SettingsFilePathFor("/usr/bin/vellumpad", ".ini", false, "/home/u/.config/vellumpad"),
            "/home/u/.config/vellumpad/vellumpad.ini");
  // The test program's own folder is writable, so its files lie beside it.
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  // Adding the extension to the full path gives the same name only while the test program's own
  // name is in lower case and has no extension.
  EXPECT_EQ(SettingsFileName(), exe + ".ini");
  EXPECT_EQ(KeystrokesFileName(), exe + ".kst");
}

}  // namespace
}  // namespace vp
