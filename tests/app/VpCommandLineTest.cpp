// The editor's command line: its options, the end of the options, caret places written after a
// file name or before it, and the options that are Qt's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "VpCommandLine.h"

namespace vp {

// Must stay in namespace vp beside the type, outside the anonymous namespace, because gtest finds
// it by argument-dependent lookup. A failed comparison of Files then prints {"a.cpp", 12, 5}
// instead of a dump of bytes.
void PrintTo(const TVpFileArgument& f, std::ostream* os) {
  *os << "{\"" << f.Path << "\", " << f.Line << ", " << f.Column << "}";
}

namespace {

using Action = TVpCommandLineAction;
using ::testing::ElementsAreArray;

// Rows fill this by position, so the order of the fields is part of the table below. The defaults
// let a row stop early, but one that expects an error has to write empty braces for Files and
// ToolkitArgs to reach Error.
struct Case {
  const char* Name;
  std::vector<std::string> Args;
  std::set<std::string> OnDisk;  // the names that exist
  Action Expected = Action::Run;
  std::vector<TVpFileArgument> Files = {};
  std::vector<std::string> ToolkitArgs = {};
  std::string Error = {};
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.Name;
}

class CommandLineTable : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTable, Parses) {
  const Case& c = GetParam();
  // The row's OnDisk set answers whether a name exists, so a case can claim any mix of files
  // without creating them.
  const TVpCommandLine got =
      ParseCommandLine(c.Args, [&](const std::string& path) { return c.OnDisk.count(path) > 0; });
  EXPECT_EQ(got.Action, c.Expected);
  EXPECT_EQ(got.Error, c.Error);
  // For Help, Version and Error only the action and the message are compared. HelpAfterFiles can
  // therefore leave Files empty although two names stand before --help.
  if (c.Expected != Action::Run) return;
  EXPECT_THAT(got.Files, ElementsAreArray(c.Files));
  EXPECT_THAT(got.ToolkitArgs, ElementsAreArray(c.ToolkitArgs));
}

const Case kCases[] = {
    // Options of our own; the first of them decides, wherever it stands.
    {"Nothing", {}, {}, Action::Run},
    {"ShortHelp", {"-h"}, {}, Action::Help},
    {"LongHelp", {"--help"}, {}, Action::Help},
    {"Version", {"--version"}, {}, Action::Version},
    {"HelpAfterFiles", {"a.txt", "b.txt", "--help"}, {"a.txt", "b.txt"}, Action::Help},
    {"VersionBeforeBadOption", {"--version", "--bogus"}, {}, Action::Version},
    {"BadOptionBeforeHelp",
     {"--bogus", "--help"},
     {},
     Action::Error,
     {},
     {},
     "unknown option '--bogus'"},
    {"UnknownShortOption",
     {"a.txt", "-x"},
     {"a.txt"},
     Action::Error,
     {},
     {},
     "unknown option '-x'"},
    {"LongOptionWithOneDash", {"-help"}, {}, Action::Error, {}, {}, "unknown option '-help'"},
    {"VersionTakesNoValue",
     {"--version=2"},
     {},
     Action::Error,
     {},
     {},
     "unknown option '--version=2'"},

    // Files, and the end of the options.
    {"FilesInOrder", {"b.txt", "a.txt"}, {"a.txt", "b.txt"}, Action::Run, {{"b.txt"}, {"a.txt"}}},
    {"MissingFileIsStillOpened", {"gone.txt"}, {}, Action::Run, {{"gone.txt"}}},
    {"LoneDashIsAFile", {"-"}, {}, Action::Run, {{"-"}}},
    {"DoubleDashEndsOptions",
     {"--", "-x", "--help", "+5", "--"},
     {},
     Action::Run,
     {{"-x"}, {"--help"}, {"+5"}, {"--"}}},
    {"OptionsBeforeDoubleDashStillCount",
     {"-y", "--", "-x"},
     {},
     Action::Error,
     {},
     {},
     "unknown option '-y'"},

    // FILE:LINE and FILE:LINE:COLUMN.
    {"FileLine", {"src/a.cpp:12"}, {"src/a.cpp"}, Action::Run, {{"src/a.cpp", 12}}},
    {"FileLineColumn", {"src/a.cpp:12:5"}, {"src/a.cpp"}, Action::Run, {{"src/a.cpp", 12, 5}}},
    {"LiteralNameWins", {"log:2024"}, {"log", "log:2024"}, Action::Run, {{"log:2024"}}},
    {"LiteralNameWithTwoColonsWins", {"a:1:2"}, {"a", "a:1", "a:1:2"}, Action::Run, {{"a:1:2"}}},
    {"LineOfAFileWithAColonInItsName", {"a:1:2"}, {"a:1"}, Action::Run, {{"a:1", 2}}},
    {"ColumnPreferredWhenBothNamesExist", {"a:1:2"}, {"a", "a:1"}, Action::Run, {{"a", 1, 2}}},
    {"PlaceReadOffEvenWhenNothingExists",
     {"gone.cpp:7:3", "gone.txt:9"},
     {},
     Action::Run,
     {{"gone.cpp", 7, 3}, {"gone.txt", 9}}},
    {"NotANumberIsPartOfTheName",
     {"a.cpp:x", "a.cpp:12x", "a.cpp:", "a.cpp:-3"},
     {},
     Action::Run,
     {{"a.cpp:x"}, {"a.cpp:12x"}, {"a.cpp:"}, {"a.cpp:-3"}}},
    {"NothingBeforeTheColon", {":5"}, {}, Action::Run, {{":5"}}},
    {"HugeLineIsClamped", {"a:99999999999999999999"}, {"a"}, Action::Run, {{"a", INT_MAX}}},
    {"PlaceAfterDoubleDash", {"--", "-x:4"}, {"-x"}, Action::Run, {{"-x", 4}}},

    // +LINE FILE.
    {"PlusLineGoesToTheNextFileOnly",
     {"+40", "a.txt", "b.txt"},
     {"a.txt", "b.txt"},
     Action::Run,
     {{"a.txt", 40}, {"b.txt"}}},
    {"PlusLineAcrossDoubleDash", {"+3", "--", "-x"}, {"-x"}, Action::Run, {{"-x", 3}}},
    {"FilesOwnPlaceWinsOverPlusLine", {"+7", "a.cpp:3"}, {"a.cpp"}, Action::Run, {{"a.cpp", 3}}},
    {"PlusWithoutDigitsIsAFile", {"+", "+abc"}, {}, Action::Run, {{"+"}, {"+abc"}}},
    {"PlusLineWithoutFile",
     {"a.txt", "+40"},
     {"a.txt"},
     Action::Error,
     {},
     {},
     "'+40' is not followed by a file"},

    // Qt's options go to Qt with their values and are no files.
    {"QtOptionsPassOn",
     {"-platform", "offscreen", "a.txt", "--style=fusion", "-reverse", "-stylesheet", "x.qss"},
     {"a.txt"},
     Action::Run,
     {{"a.txt"}},
     {"-platform", "offscreen", "--style=fusion", "-reverse", "-stylesheet", "x.qss"}},
    {"QtValueMayLookLikeAnOption",
     {"-qwindowtitle", "-x"},
     {},
     Action::Run,
     {},
     {"-qwindowtitle", "-x"}},
    {"QtOptionWithoutItsValue",
     {"a.txt", "-style"},
     {"a.txt"},
     Action::Error,
     {},
     {},
     "option '-style' needs a value"},
    {"QtOptionThatTakesNoEquals",
     {"-platform=xcb"},
     {},
     Action::Error,
     {},
     {},
     "unknown option '-platform=xcb'"},
    {"QtOptionThatNeedsEquals",
     {"-qmljsdebugger", "a.txt"},
     {},
     Action::Error,
     {},
     {},
     "unknown option '-qmljsdebugger'"},
    {"FileNamedLikeAQtOption", {"--", "-reverse"}, {}, Action::Run, {{"-reverse"}}, {}},
};

INSTANTIATE_TEST_SUITE_P(All, CommandLineTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) {
                           // gtest takes only letters, digits and underscores here and refuses
                           // duplicates, which is why the names in the table are single words.
                           return std::string(p.param.Name);
                         });

// The same rules against the real file system: a file whose name ends in ":12" opens whole,
// the same text without such a file is the caret place.
TEST(CommandLineOnDisk, LiteralNameOnDiskIsNotSplit) {
  namespace fs = std::filesystem;
  // The variable lets the caller choose the scratch directory; without it the system's temporary
  // directory serves.
  const char* base = std::getenv("VP_TEST_TMPDIR");
  const fs::path dir = fs::path(base ? base : fs::temp_directory_path().string()) / "cmdline";
  fs::create_directories(dir);
  const std::string plain = (dir / "notes.txt").string();
  const std::string colon = (dir / "notes.txt:12").string();
  std::ofstream(plain) << "x\n";
  // A run that was broken off may have left this file behind, and the first expectation holds only
  // while it is absent. Removing a file that does not exist is no error.
  fs::remove(colon);

  // No predicate is passed here, unlike in the table, so the parser's default check for existence
  // is what runs.
  EXPECT_THAT(ParseCommandLine({colon}).Files,
              ElementsAreArray(std::vector<TVpFileArgument>{{plain, 12}}));
  std::ofstream(colon) << "y\n";
  EXPECT_THAT(ParseCommandLine({colon}).Files,
              ElementsAreArray(std::vector<TVpFileArgument>{{colon}}));
  // EXPECT failures do not leave the test, so this cleanup is reached after a mismatch too.
  fs::remove(colon);
  fs::remove(plain);
}

}  // namespace
}  // namespace vp
