/*
 * Checks how the style sheet scanner cuts a line into tokens and which range it leaves for the
 * next line. Tables of LineCase rows feed one parameterized test, so a new rule normally needs
 * only a new row. The fixture tests cover what a row cannot express: attributes, the range value
 * itself, the keyword table, a comment carried over several lines and very long input. The only
 * state that passes from line to line is the range, which tells whether a comment is still open.
 */
#include "VpHighlighterCss.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "LineScan.h"
#include "TokenInvariants.h"
#include "VpHighlighterSet.h"

namespace vp {
namespace {

using H = TCssHighlighter;
using ::testing::ElementsAre;

using test::LineCase;
using test::LineScan;
using test::Scan;
using test::Tok;

// EveryPropertyWordInAnyCase calls Scan without a range. If rngNormal had another value, those
// words would be scanned from some other state, so the build stops here instead.
static_assert(H::rngNormal == 0, "lines start from test::Scan's default range");

constexpr int Com = H::tokComment, Id = H::tokIdentifier, Key = H::tokKey, Num = H::tokNumber,
              Sp = H::tokSpace, Str = H::tokString, Sym = H::tokSymbol, Unk = H::tokUnknown;
constexpr std::int32_t Normal = H::rngNormal, InComment = H::rngComment;

// GoogleTest builds a new fixture for each test, so a range left behind by one test cannot reach
// the next.
class CssHighlighter : public ::testing::Test {
 protected:
  TCssHighlighter hl;
};

// tokUnknown has no row because it has no attribute of its own; EachKindHasItsAttribute expects it
// to borrow the identifier one.
TEST_F(CssHighlighter, AttributeAccessors) {
  test::ExpectAccessors(hl, {{hl.CommentAttri(), "Comment"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.KeyAttri(), "Key"},
                             {hl.NumberAttri(), "Number"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.StringAttri(), "String"},
                             {hl.SymbolAttri(), "Symbol"}});
}

// The upper-case extension and the directory are part of the check: the lookup has to ignore the
// case of .CSS and find it behind a path.
TEST_F(CssHighlighter, TheSetHandsStyleSheetsToIt) {
  TVpHighlighterSet set;
  TVpCustomHighlighter* css = set.FindHighlighter("site/Main.CSS");
  // An ASSERT, because the next lines dereference the pointer.
  ASSERT_NE(css, nullptr);
  EXPECT_EQ(css->Name(), "CssHighlighter1");
  EXPECT_EQ(css->ClassName(), "TCssHighlighter");
}

TEST_F(CssHighlighter, EachKindHasItsAttribute) {
  // One line that yields all eight kinds. The last two characters, the semicolon and the at sign,
  // are the unknown ones, and the two parentheses come out as separate symbols.
  hl.StartLine("/**/a top 1'x'();@", 0);
  std::vector<std::pair<int, std::string>> seen;
  while (!hl.AtLineEnd()) {
    // Kind and attribute describe the current token, so both are read before NextToken moves on.
    seen.push_back({hl.TokenKind(), hl.TokenAttribute()->Name()});
    hl.NextToken();
  }
  // Past the last token there is no attribute, so a caller has to test for null before drawing.
  EXPECT_EQ(hl.TokenAttribute(), nullptr);
  using P = std::pair<int, std::string>;
  // Characters without a meaning of their own are drawn like identifiers.
  EXPECT_THAT(seen,
              ElementsAre(P{Com, "Comment"}, P{Id, "Identifier"}, P{Sp, "Space"}, P{Key, "Key"},
                          P{Sp, "Space"}, P{Num, "Number"}, P{Str, "String"}, P{Sym, "Symbol"},
                          P{Sym, "Symbol"}, P{Unk, "Identifier"}, P{Unk, "Identifier"}));
}

TEST_F(CssHighlighter, RangeIsOneByte) {
  // The low byte of 0x7701 is 0x01, which has to read back as InComment; the 0x77 above it is
  // dropped.
  hl.SetRangeState(0x7701);
  EXPECT_EQ(hl.CurrentRange(), InComment);
  hl.ResetRangeState();
  EXPECT_EQ(hl.CurrentRange(), Normal);
}

// ---------------------------------------------------------------------------------------------

using CssLines = test::LineCases<TCssHighlighter>;

// Runs once for every row of the four tables below, each of which is attached by its own
// INSTANTIATE_TEST_SUITE_P.
TEST_P(CssLines, Scan) {
  ScanCase();
}

using test::CaseName;

// A row holds the name, the line, the range before it, the expected tokens as offset, kind and
// text, and the range after it. A hyphen is no word character, so font-family gives two keywords.
// Numbers accept the letter e, so 1.5em splits into 1.5e and m, while 12px splits before the p.
// After a hash sign only hex digits are taken: #face is one number, but the h of #header stops it
// at once. An opening or closing brace takes the digits after it into a string token, so {12}3
// gives {12 and }3.
const LineCase kWordsAndNumbers[] = {
    {"PropertyOfTwoKeywords",
     "font-family:",
     Normal,
     {{0, Key, "font"}, {4, Unk, "-"}, {5, Key, "family"}, {11, Unk, ":"}},
     Normal},
    {"KeywordsIgnoreCase",
     "COLOR Color",
     Normal,
     {{0, Key, "COLOR"}, {5, Sp, " "}, {6, Key, "Color"}},
     Normal},
    // A digit weighs nothing, so color2 has the hash of color; its length rejects it.
    {"DigitsExtendTheWord",
     "color2 colors",
     Normal,
     {{0, Id, "color2"}, {6, Sp, " "}, {7, Id, "colors"}},
     Normal},
    // "url" shares its hash with "top" and "_" weighs 31.
    {"SameHashOtherWord",
     "url top_",
     Normal,
     {{0, Id, "url"}, {3, Sp, " "}, {4, Id, "top_"}},
     Normal},
    {"NumberThenUnit", "12px", Normal, {{0, Num, "12"}, {2, Key, "px"}}, Normal},
    {"ExponentLetterInNumber", "1.5em", Normal, {{0, Num, "1.5e"}, {4, Id, "m"}}, Normal},
    {"TwoDotsEndANumber",
     "1..2",
     Normal,
     {{0, Num, "1"}, {1, Unk, "."}, {2, Unk, "."}, {3, Num, "2"}},
     Normal},
    {"NumberAtLineEndDot", "3.", Normal, {{0, Num, "3."}}, Normal},
    {"HexColour", "#ff00cc;", Normal, {{0, Num, "#ff00cc"}, {7, Unk, ";"}}, Normal},
    {"HexWordIsANumber", "#face", Normal, {{0, Num, "#face"}}, Normal},
    {"HashBeforeAName", "#header", Normal, {{0, Num, "#"}, {1, Id, "header"}}, Normal},
    {"Dollar", "$1Ag", Normal, {{0, Num, "$1A"}, {3, Id, "g"}}, Normal},
    {"BracesAreStrings", "{12}3", Normal, {{0, Str, "{12"}, {3, Str, "}3"}}, Normal},
    {"Slash", "a/b", Normal, {{0, Id, "a"}, {1, Sym, "/"}, {2, Id, "b"}}, Normal},
    {"DoubleQuotesAreNoString",
     "\"left\"",
     Normal,
     {{0, Unk, "\""}, {1, Key, "left"}, {5, Unk, "\""}},
     Normal},
    {"HighBytesOneByOne", "\xC3\xA9", Normal, {{0, Unk, "\xC3"}, {1, Unk, "\xA9"}}, Normal},
};
INSTANTIATE_TEST_SUITE_P(WordsAndNumbers, CssLines, ::testing::ValuesIn(kWordsAndNumbers),
                         CaseName);

// Three quotes in a row open a string together. In '''x''' the opener covers offsets 0 to 2, the
// quote at 4 closes it, and the two quotes left at 5 form an empty string. No row leaves the
// normal range, so an unterminated string ends with its line and does not colour the next one.
const LineCase kStrings[] = {
    {"Closed", "'abc'x", Normal, {{0, Str, "'abc'"}, {5, Id, "x"}}, Normal},
    {"Empty", "''", Normal, {{0, Str, "''"}}, Normal},
    {"Unterminated", "'abc", Normal, {{0, Str, "'abc"}}, Normal},
    {"LoneQuote", "'", Normal, {{0, Str, "'"}}, Normal},
    {"ThreeQuotesOpenTogether", "'''x'''", Normal, {{0, Str, "'''x'"}, {5, Str, "''"}}, Normal},
    // The search for the closing quote starts after the second of the two quotes taken at once.
    {"FourQuotes", "''''x", Normal, {{0, Str, "''''"}, {4, Id, "x"}}, Normal},
    {"ThreeQuotesAtLineEnd", "'''", Normal, {{0, Str, "'''"}}, Normal},
    // A line break inside the line stops the string and is taken with it.
    {"LineFeedEndsString", "'a\nb", Normal, {{0, Str, "'a\n"}, {3, Id, "b"}}, Normal},
};
// The first argument becomes part of the full test name, which keeps rows apart where tables reuse
// a name: Closed is also in the comment table and Empty in the space table. Within one table names
// must be unique.
INSTANTIATE_TEST_SUITE_P(Strings, CssLines, ::testing::ValuesIn(kStrings), CaseName);

// Control characters join a run of blanks, but line feeds and carriage returns do not: each is a
// token of its own, except that \r\n stays together. A zero byte ends the line, so the b behind it
// is never scanned. That row passes its length explicitly, because a plain literal would already
// stop at the zero.
const LineCase kSpaces[] = {
    {"RunWithTabs", " \t\x01\x1F x", Normal, {{0, Sp, " \t\x01\x1F "}, {5, Id, "x"}}, Normal},
    {"LineFeedsOneByOne", "\n\n", Normal, {{0, Sp, "\n"}, {1, Sp, "\n"}}, Normal},
    {"CarriageReturns",
     "\r\n\r\r",
     Normal,
     {{0, Sp, "\r\n"}, {2, Sp, "\r"}, {3, Sp, "\r"}},
     Normal},
    {"ZeroEndsTheLine", std::string("a\0b", 3), Normal, {{0, Id, "a"}}, Normal},
    {"Empty", "", Normal, {}, Normal},
};
INSTANTIATE_TEST_SUITE_P(Spaces, CssLines, ::testing::ValuesIn(kSpaces), CaseName);

const LineCase kComments[] = {
    {"Closed", "/* a */b", Normal, {{0, Com, "/* a */"}, {7, Id, "b"}}, Normal},
    {"Shortest", "/**/", Normal, {{0, Com, "/**/"}}, Normal},
    {"OpenerStarDoesNotClose", "/*/", Normal, {{0, Com, "/*/"}}, InComment},
    {"OpenerAtLineEnd", "a /*", Normal, {{0, Id, "a"}, {1, Sp, " "}, {2, Com, "/*"}}, InComment},
    {"Stars", "/* ** ***/x", Normal, {{0, Com, "/* ** ***/"}, {10, Id, "x"}}, Normal},
    {"WholeLineInside", "a b * / c", InComment, {{0, Com, "a b * / c"}}, InComment},
    {"ClosesOnNextLine",
     "x */ y",
     InComment,
     {{0, Com, "x */"}, {4, Sp, " "}, {5, Id, "y"}},
     Normal},
    {"ClosesAtOnce", "*/", InComment, {{0, Com, "*/"}}, Normal},
    {"StarAtLineEnd", "a*", InComment, {{0, Com, "a*"}}, InComment},
    {"EmptyLineKeepsItOpen", "", InComment, {}, InComment},
    // A line break inside the line ends the comment token before it and is the first character
    // of the next one; the comment itself goes on.
    {"OpenerBeforeLineFeed", "/*\nx*/", Normal, {{0, Com, "/*"}, {2, Com, "\nx*/"}}, Normal},
    {"LineFeedInside", "a\nb*/", InComment, {{0, Com, "a"}, {1, Com, "\nb*/"}}, Normal},
};
INSTANTIATE_TEST_SUITE_P(Comments, CssLines, ::testing::ValuesIn(kComments), CaseName);

// ---------------------------------------------------------------------------------------------

TEST_F(CssHighlighter, CommentAcrossLines) {
  // Each line from the range the previous one ended in, as the editor stores them.
  const std::vector<std::string> lines = {"p { /* one", "", "two", "three */ color: red }"};
  std::int32_t range = Normal;
  std::vector<std::int32_t> ends;
  for (const std::string& line : lines) {
    // The range returned for one line is the start of the next. The empty second line therefore
    // has to pass InComment through, or the third would be scanned as ordinary words.
    range = Scan(hl, line, range).range;
    ends.push_back(range);
  }
  EXPECT_THAT(ends, ElementsAre(InComment, InComment, InComment, Normal));
  // The loop has left the highlighter in the normal range, so this also shows that the range given
  // to Scan decides, not what was scanned before.
  EXPECT_EQ(Scan(hl, "two", InComment).tokens, (std::vector<Tok>{{0, Com, "two"}}));
}

TEST_F(CssHighlighter, EveryPropertyWordInAnyCase) {
  // The words as the language knows them, apart from the scanner's table, so that a word lost
  // from the table shows.
  const std::set<std::string> words = {
      "align",   "background", "bottom",     "color",  "em",    "face",   "family",
      "font",    "height",     "horizontal", "left",   "line",  "margin", "overflow",
      "padding", "position",   "pt",         "px",     "right", "shape",  "size",
      "text",    "top",        "vertical",   "weight", "width"};
  std::set<std::string> table;
  // Every entry of the table must have the keyword kind; the names are collected for the
  // comparison below.
  H::KeywordTesters().ForEach([&](std::string_view w, std::int32_t, int kind) {
    EXPECT_EQ(kind, Key) << w;
    table.insert(std::string(w));
  });
  // Comparing whole sets catches a word added to the table as well as one lost from it. A new
  // keyword must be added to both.
  EXPECT_EQ(table, words);
  for (const std::string& w : words) {
    std::string upper = w;
    // Plain arithmetic is enough because the words consist of lower-case ASCII letters only.
    for (char& c : upper)
      c = static_cast<char>(c - 'a' + 'A');
    // The form with an s appended must fail to match. This works as long as no word in the list is
    // another one plus s.
    for (const std::string& form : {w, upper, w + "s"}) {
      const LineScan s = Scan(hl, form);
      // Stops the test before tokens[0] is read from an empty list.
      ASSERT_EQ(s.tokens.size(), 1u) << form;
      EXPECT_EQ(s.tokens[0].kind, form == w + "s" ? Id : Key) << form;
    }
  }
}

TEST_F(CssHighlighter, LongAndOddLinesKeepTheProtocol) {
  constexpr std::size_t kSize = 1 << 20;
  struct Case {
    std::string line;
    std::int32_t from;
  };
  // Most rows repeat one character about a million times (1 << 20 is 1048576) to keep a single
  // scanning path busy: an unclosed string, stars without a slash, hex digits, dots after a
  // number. The last row puts zero bytes into a comment and a string, and its length of 8 keeps
  // them in the line.
  const Case cases[] = {
      {"'" + std::string(kSize, 'a'), Normal}, {"/*" + std::string(kSize, '*'), Normal},
      {std::string(kSize, '*'), InComment},    {"#" + std::string(kSize, 'f'), Normal},
      {"1" + std::string(kSize, '.'), Normal}, {std::string(kSize, '\''), Normal},
      {std::string(kSize, 'z'), Normal},       {std::string("/*\0*/'\0'", 8), Normal},
  };
  for (const Case& c : cases) {
    // Only the first eight characters go into the trace, so a failure does not print a megabyte.
    SCOPED_TRACE(c.line.substr(0, 8));
    // Only the error text is compared; how these lines split into tokens is not fixed here.
    const test::TLineScan s = test::ScanLineChecked(hl, c.from, c.line, 0);
    EXPECT_EQ(s.Error, "");
  }
}

}  // namespace
}  // namespace vp
