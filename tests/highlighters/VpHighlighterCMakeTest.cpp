/*
 * Scans single CMake lines with TCMakeHighlighter and checks the tokens as well as the state left
 * for the next line. That state is one integer that packs the kind of open construct, the bracket
 * level and the parenthesis depth, and small constexpr helpers build it for the tables. A
 * construct that spans lines is tested as separate rows, where the end state of one row serves as
 * the start state of another. The last test chains two scans directly to check the depth limit.
 */
#include "VpHighlighterCMake.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LineScan.h"

namespace vp {
namespace {

using H = TCMakeHighlighter;

using test::LineCase;
using test::Tok;

constexpr int Cmd = H::tokCommand, Com = H::tokComment, Id = H::tokIdentifier, Key = H::tokKey,
              Num = H::tokNumber, Sp = H::tokSpace, Str = H::tokString, Sym = H::tokSymbol,
              Var = H::tokVariable;
constexpr std::int32_t Normal = H::rngNormal;
// Inside n parentheses, in a quoted argument, in a bracket argument or comment of some level.
constexpr std::int32_t In(std::int32_t n) {
  // No kind bits are set, so the value stands for plain arguments at depth n.
  return n << H::kDepthShift;
}
// The depth defaults to 1 because the rows open their quoted arguments directly inside a call, as
// in message("one.
constexpr std::int32_t Quoted(std::int32_t depth = 1) {
  return H::rngString | In(depth);
}
// The level is the number of equals signs between the two brackets, so "[=[" inside one call is
// Bracket(1). Shifts bind tighter than the bitwise or, which is why the level needs no parentheses
// of its own.
constexpr std::int32_t Bracket(std::int32_t level, std::int32_t depth = 1) {
  return H::rngBracket | level << H::kLevelShift | In(depth);
}
// The depth defaults to 0 here, since a comment can also open outside a call: "#[==[" on such a
// line gives BracketComment(2), and "#[[" inside two parentheses gives BracketComment(0, 2).
constexpr std::int32_t BracketComment(std::int32_t level, std::int32_t depth = 0) {
  return H::rngBracketComment | level << H::kLevelShift | In(depth);
}

// An attribute's name need not match its accessor: KeyAttri() goes with "Reserved word".
TEST(CMakeHighlighter, AttributeAccessors) {
  H hl;
  test::ExpectAccessors(hl, {{hl.CommandAttri(), "Command"},
                             {hl.CommentAttri(), "Comment"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.KeyAttri(), "Reserved word"},
                             {hl.NumberAttri(), "Number"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.StringAttri(), "String"},
                             {hl.SymbolAttri(), "Symbol"},
                             {hl.VariableAttri(), "Variable"}});
}

// The line contains all nine kinds. The comment has to come last, because it takes the rest of the
// line.
TEST(CMakeHighlighter, EachKindHasItsAttribute) {
  H hl;
  hl.StartLine("set(x 1 PUBLIC \"s\" ${v}) # c", 0);
  std::vector<std::string> seen;
  while (!hl.AtLineEnd()) {
    seen.push_back(hl.TokenAttribute() ? hl.TokenAttribute()->Name() : "-");
    hl.NextToken();
  }
  EXPECT_EQ(hl.TokenAttribute(), nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"Command", "Symbol", "Identifier", "Space", "Number",
                                            "Space", "Reserved word", "Space", "String", "Space",
                                            "Variable", "Symbol", "Space", "Comment"}));
}

using CMakeLines = test::LineCases<H>;

// Runs once for each row of the four tables below, which all share this body.
TEST_P(CMakeLines, Scan) {
  ScanCase();
}

// A row gives the name, the line, the state before it, the tokens and the state after it. A word
// is a command only outside parentheses and with a "(" after it, spaces allowed, so "endif" alone
// is an identifier. Keywords count in capitals only and as a whole argument: "or" and "PUBLIC_x"
// are identifiers. Numbers follow the same whole-argument rule, which makes "64bit" an identifier.
// A stray ")" leaves the depth at zero and does not take it below.
const LineCase kCommands[] = {
    {"Call",
     "project(Demo VERSION 1.2 LANGUAGES CXX)",
     Normal,
     {{0, Cmd, "project"},
      {7, Sym, "("},
      {8, Id, "Demo"},
      {12, Sp, " "},
      {13, Key, "VERSION"},
      {20, Sp, " "},
      {21, Num, "1.2"},
      {24, Sp, " "},
      {25, Key, "LANGUAGES"},
      {34, Sp, " "},
      {35, Id, "CXX"},
      {38, Sym, ")"}},
     Normal},
    {"AnyCase",
     "ADD_EXECUTABLE (app)",
     Normal,
     {{0, Cmd, "ADD_EXECUTABLE"}, {14, Sp, " "}, {15, Sym, "("}, {16, Id, "app"}, {19, Sym, ")"}},
     Normal},
    {"WordWithoutCall", "endif", Normal, {{0, Id, "endif"}}, Normal},
    {"KeywordsAreCapitals",
     "if(NOT x AND y or z)",
     Normal,
     {{0, Cmd, "if"},
      {2, Sym, "("},
      {3, Key, "NOT"},
      {6, Sp, " "},
      {7, Id, "x"},
      {8, Sp, " "},
      {9, Key, "AND"},
      {12, Sp, " "},
      {13, Id, "y"},
      {14, Sp, " "},
      {15, Id, "or"},
      {17, Sp, " "},
      {18, Id, "z"},
      {19, Sym, ")"}},
     Normal},
    {"ArgumentThatLooksLikeACall",
     "if(a (b))",
     Normal,
     {{0, Cmd, "if"},
      {2, Sym, "("},
      {3, Id, "a"},
      {4, Sp, " "},
      {5, Sym, "("},
      {6, Id, "b"},
      {7, Sym, ")"},
      {8, Sym, ")"}},
     Normal},
    {"OpenCall",
     "add_library(core STATIC",
     Normal,
     {{0, Cmd, "add_library"},
      {11, Sym, "("},
      {12, Id, "core"},
      {16, Sp, " "},
      {17, Key, "STATIC"}},
     In(1)},
    {"ArgumentsGoOn",
     "  src/a.cpp PRIVATE",
     In(1),
     {{0, Sp, "  "}, {2, Id, "src/a.cpp"}, {11, Sp, " "}, {12, Key, "PRIVATE"}},
     In(1)},
    {"CallCloses", ")", In(1), {{0, Sym, ")"}}, Normal},
    {"StrayClose", ")", Normal, {{0, Sym, ")"}}, Normal},
    {"Arguments",
     "-DNAME=1;x 64bit 1.2.3 \\;",
     In(1),
     {{0, Id, "-DNAME=1;x"},
      {10, Sp, " "},
      {11, Id, "64bit"},
      {16, Sp, " "},
      {17, Num, "1.2.3"},
      {22, Sp, " "},
      {23, Id, "\\;"}},
     In(1)},
    {"KeywordInsideLongerArgument",
     "PUBLIC_x STATIC.a",
     In(1),
     {{0, Id, "PUBLIC_x"}, {8, Sp, " "}, {9, Id, "STATIC.a"}},
     In(1)},
};
// The prefix keeps full test names apart: "Bracket" and "BracketOpen" are rows in both the string
// and the comment table.
INSTANTIATE_TEST_SUITE_P(Commands, CMakeLines, ::testing::ValuesIn(kCommands), test::CaseName);

// A reference ends at the closer that matches its opener, with nested ones counted: "${a_${b}}c"
// is one variable token up to the second brace at column 8, and c follows at 9. Generator
// expressions nest in the same way with angle brackets. A "$" without an opener is ordinary text.
// An unclosed reference takes the rest of the line but is not carried into the next one, so the
// end state is still In(1).
const LineCase kReferences[] = {
    {"Variable",
     "${CMAKE_CXX_FLAGS}/x",
     In(1),
     {{0, Var, "${CMAKE_CXX_FLAGS}"}, {18, Id, "/x"}},
     In(1)},
    {"Nested", "${a_${b}}c", In(1), {{0, Var, "${a_${b}}"}, {9, Id, "c"}}, In(1)},
    {"Environment",
     "$ENV{HOME} $CACHE{X}",
     In(1),
     {{0, Var, "$ENV{HOME}"}, {10, Sp, " "}, {11, Var, "$CACHE{X}"}},
     In(1)},
    {"Generator",
     "$<$<CONFIG:Debug>:-O0>;x",
     In(1),
     {{0, Var, "$<$<CONFIG:Debug>:-O0>"}, {22, Id, ";x"}},
     In(1)},
    {"InsideArgument",
     "lib${v}.a",
     In(1),
     {{0, Id, "lib"}, {3, Var, "${v}"}, {7, Id, ".a"}},
     In(1)},
    {"DollarAlone", "a$b $", In(1), {{0, Id, "a$b"}, {3, Sp, " "}, {4, Id, "$"}}, In(1)},
    {"Unclosed", "${a b", In(1), {{0, Var, "${a b"}}, In(1)},
};
INSTANTIATE_TEST_SUITE_P(References, CMakeLines, ::testing::ValuesIn(kReferences), test::CaseName);

// Quoted arguments are split around references, while bracket arguments are literal, so "${b}"
// between "[[" and "]]" gives no variable token. A bracket closes only with its own number of
// equals signs: from Bracket(1) the scanner passes over "]]" and "]==]" and stops at "]=]". An
// empty line gives no tokens and must still hand on the quoted state.
const LineCase kStrings[] = {
    {"Quoted",
     "\"a ${b} \\\"c\\\"\"",
     In(1),
     {{0, Str, "\"a "}, {3, Var, "${b}"}, {7, Str, " \\\"c\\\"\""}},
     In(1)},
    {"DollarInQuotes", "\"$5 $x\"", In(1), {{0, Str, "\"$5 $x\""}}, In(1)},
    {"QuotedOpen",
     "message(\"one",
     Normal,
     {{0, Cmd, "message"}, {7, Sym, "("}, {8, Str, "\"one"}},
     Quoted()},
    {"QuotedGoesOn",
     "two ${x} three",
     Quoted(),
     {{0, Str, "two "}, {4, Var, "${x}"}, {8, Str, " three"}},
     Quoted()},
    {"QuotedEmptyLine", "", Quoted(), {}, Quoted()},
    {"QuotedCloses", "end\")", Quoted(), {{0, Str, "end\""}, {4, Sym, ")"}}, Normal},
    {"Bracket", "[[a \"${b}\" ]]x", In(1), {{0, Str, "[[a \"${b}\" ]]"}, {13, Id, "x"}}, In(1)},
    {"BracketWithLevel", "[==[a]]b]=]c]==]", In(1), {{0, Str, "[==[a]]b]=]c]==]"}}, In(1)},
    {"BracketOpen",
     "set(x [=[one",
     Normal,
     {{0, Cmd, "set"}, {3, Sym, "("}, {4, Id, "x"}, {5, Sp, " "}, {6, Str, "[=[one"}},
     Bracket(1)},
    {"BracketWrongCloser", "two ]] ]==]", Bracket(1), {{0, Str, "two ]] ]==]"}}, Bracket(1)},
    {"BracketCloses", "three]=])", Bracket(1), {{0, Str, "three]=]"}, {8, Sym, ")"}}, Normal},
    {"NotABracket", "[=x [", In(1), {{0, Id, "[=x"}, {3, Sp, " "}, {4, Id, "["}}, In(1)},
};
INSTANTIATE_TEST_SUITE_P(Strings, CMakeLines, ::testing::ValuesIn(kStrings), test::CaseName);

// The opening bracket must follow "#" at once, so "# note [[x" is a line comment and leaves
// nothing open. The state of a bracket comment also carries the depth: opened at In(2) it becomes
// BracketComment(0, 2), and closing it gives In(2) back, so the words after it are still
// arguments. In the last row the zero byte hides the closing quote, which is why the line ends
// inside a quoted argument.
const LineCase kComments[] = {
    {"Line",
     "set(a) # note [[x",
     Normal,
     {{0, Cmd, "set"},
      {3, Sym, "("},
      {4, Id, "a"},
      {5, Sym, ")"},
      {6, Sp, " "},
      {7, Com, "# note [[x"}},
     Normal},
    {"HashEndsArgument", "a#b", In(1), {{0, Id, "a"}, {1, Com, "#b"}}, In(1)},
    {"Bracket", "#[[ x ]] y", Normal, {{0, Com, "#[[ x ]]"}, {8, Sp, " "}, {9, Id, "y"}}, Normal},
    {"BracketOpen", "#[==[ one", Normal, {{0, Com, "#[==[ one"}}, BracketComment(2)},
    {"BracketGoesOn", "add(x) ]]", BracketComment(2), {{0, Com, "add(x) ]]"}}, BracketComment(2)},
    {"BracketCloses",
     "]==]foo()",
     BracketComment(2),
     {{0, Com, "]==]"}, {4, Cmd, "foo"}, {7, Sym, "("}, {8, Sym, ")"}},
     Normal},
    {"BracketInsideCall", "#[[x", In(2), {{0, Com, "#[[x"}}, BracketComment(0, 2)},
    {"KeepsTheDepth", "]]a", BracketComment(0, 2), {{0, Com, "]]"}, {2, Id, "a"}}, In(2)},
    {"StrangeLevel",
     "]=]",
     H::rngBracket | H::kMaxLevel << H::kLevelShift,
     {{0, Str, "]=]"}},
     H::rngBracket | H::kMaxLevel << H::kLevelShift},
    {"LineBreakInside", "a\r\nb", In(1), {{0, Id, "a"}, {1, Sp, "\r\n"}, {3, Id, "b"}}, In(1)},
    {"ZeroEndsTheLine", std::string("\"a\0\"", 4), In(1), {{0, Str, "\"a"}}, Quoted()},
};
INSTANTIATE_TEST_SUITE_P(Comments, CMakeLines, ::testing::ValuesIn(kComments), test::CaseName);

// The stored depth stops at kMaxDepth and further opening parentheses leave it there. The 70 used
// here have to reach that limit for the test to mean something.
TEST(CMakeHighlighter, ParenthesesBeyondTheLimitStayAtIt) {
  H hl;
  const std::string opens(70, '(');
  test::LineScan s = test::Scan(hl, opens);
  // This range is also the start state of the next scan, so the second check depends on it.
  EXPECT_EQ(s.range, In(H::kMaxDepth));
  // The call's word on the next line is an argument, not a command.
  s = test::Scan(hl, "x(", s.range);
  EXPECT_EQ(s.tokens.front(), (Tok{0, Id, "x"}));
}

}  // namespace
}  // namespace vp
