/*
 * Checks how TJScriptHighlighter splits script lines into tokens, which attribute a token gets,
 * and which range state a line hands to the next. Single lines are LineCase rows run through
 * JScriptLines, while the fixture tests cover events, lookup in the highlighter set, state kept
 * over several lines, very long lines and the reserved words. An open block comment is the state
 * that outlives a line, so a row gives the range before and after. The word list here is compared
 * with the scanner's table in both directions.
 */
#include "VpHighlighterJScript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LineScan.h"
#include "VpHighlighterSet.h"

namespace vp {
namespace {

using H = TJScriptHighlighter;
using ::testing::ElementsAre;

using test::LineCase;
using test::LineScan;
using test::Scan;
using test::Tok;

static_assert(H::rngNormal == 0, "lines start from test::Scan's default range");

// GoogleTest builds a new fixture for each test, so ranges, hooks and colours changed in one test
// do not reach the next.
class JScriptHighlighter : public ::testing::Test {
 protected:
  TJScriptHighlighter hl;
};

constexpr int Com = H::tokComment, Id = H::tokIdentifier, Key = H::tokKey, Num = H::tokNumber,
              Sp = H::tokSpace, Str = H::tokString, Sym = H::tokSymbol, Unk = H::tokUnknown;
constexpr std::int32_t Normal = H::rngNormal, InComment = H::rngComment;

// ---------------------------------------------------------------------------------------------

TEST_F(JScriptHighlighter, AttributeAccessors) {
  test::ExpectAccessors(hl, {{hl.CommentAttri(), "Comment"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.KeyAttri(), "Reserved word"},
                             {hl.NumberAttri(), "Number"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.StringAttri(), "String"},
                             {hl.SymbolAttri(), "Symbol"}});
}

TEST_F(JScriptHighlighter, TheSetHandsScriptFilesToIt) {
  TVpHighlighterSet set;
  // The upper-case extension must still match, and the lookup by short name below must return the
  // same object, not a second highlighter.
  TVpCustomHighlighter* js = set.FindHighlighter("/home/u/site/menu.JS");
  ASSERT_NE(js, nullptr);
  EXPECT_EQ(js->ClassName(), "TJScriptHighlighter");
  EXPECT_EQ(js->Name(), "JScriptHighlighter1");
  EXPECT_EQ(set.ByShortName("js"), js);
}

TEST_F(JScriptHighlighter, AttributeChangesReachTheEditors) {
  int heard = 0;
  struct Counter : TVpObject {
    // A local struct cannot use the local variables of the function around it, so the count is
    // reached through a pointer, which has to be set before the first attribute change.
    int* n;
    void Heard(TVpObject*) { ++*n; }
  } counter;
  counter.n = &heard;
  hl.HookAttributeChange(TVpNotifyEvent::Of<&Counter::Heard>(&counter));
  hl.SymbolAttri()->SetForeground(0x0000FF);
  hl.SpaceAttri()->SetBackground(0xFFFFFF);
  EXPECT_EQ(heard, 2);
}

TEST_F(JScriptHighlighter, EachKindHasItsAttribute) {
  // One token of every kind the scanner produces; characters foreign to the language take the
  // string colours.
  hl.StartLine("/**/x if 1 'a';?", 0);
  std::vector<std::pair<int, std::string>> seen;
  // StartLine has read the first token already, so the kind is taken before NextToken moves on;
  // calling NextToken first would lose the comment at 0.
  while (!hl.AtLineEnd()) {
    // The dash marks a missing attribute, so a kind without one shows as a mismatch in the list
    // instead of a null access.
    seen.push_back({hl.TokenKind(), hl.TokenAttribute() ? hl.TokenAttribute()->Name() : "-"});
    hl.NextToken();
  }
  EXPECT_EQ(hl.TokenKind(), H::tokNull);
  EXPECT_EQ(hl.TokenAttribute(), nullptr);
  using P = std::pair<int, std::string>;
  EXPECT_THAT(seen,
              ElementsAre(P{Com, "Comment"}, P{Id, "Identifier"}, P{Sp, "Space"},
                          P{Key, "Reserved word"}, P{Sp, "Space"}, P{Num, "Number"}, P{Sp, "Space"},
                          P{Str, "String"}, P{Sym, "Symbol"}, P{Unk, "String"}));
}

// ---------------------------------------------------------------------------------------------

using JScriptLines = test::LineCases<TJScriptHighlighter>;

TEST_P(JScriptLines, Scan) {
  ScanCase();
}

using test::CaseName;

// Operators are taken from the left, as long as the scanner knows them: ---=->- becomes --, -=, ->
// and -. Other pairs fall apart, so !=, <= and == are two symbols each, and so is **. Four dots
// give the three-dot symbol and a single one, and two dots stay two tokens.
const LineCase kOperators[] = {
    {"NotEqualIsTwoSymbols",
     "x != y",
     Normal,
     {{0, Id, "x"}, {1, Sp, " "}, {2, Sym, "!"}, {3, Sym, "="}, {4, Sp, " "}, {5, Id, "y"}},
     Normal},
    {"Arrow", "a->b", Normal, {{0, Id, "a"}, {1, Sym, "->"}, {3, Id, "b"}}, Normal},
    {"Minus",
     "---=->-",
     Normal,
     {{0, Sym, "--"}, {2, Sym, "-="}, {4, Sym, "->"}, {6, Sym, "-"}},
     Normal},
    {"Plus", "+++=+", Normal, {{0, Sym, "++"}, {2, Sym, "+="}, {4, Sym, "+"}}, Normal},
    {"And", "&&&=&", Normal, {{0, Sym, "&&"}, {2, Sym, "&="}, {4, Sym, "&"}}, Normal},
    {"Or", "|||=|", Normal, {{0, Sym, "||"}, {2, Sym, "|="}, {4, Sym, "|"}}, Normal},
    {"PercentAndStar",
     "%=%*=**",
     Normal,
     {{0, Sym, "%="}, {2, Sym, "%"}, {3, Sym, "*="}, {5, Sym, "*"}, {6, Sym, "*"}},
     Normal},
    {"ComparisonsAreSingle",
     "a<=b==c",
     Normal,
     {{0, Id, "a"},
      {1, Sym, "<"},
      {2, Sym, "="},
      {3, Id, "b"},
      {4, Sym, "="},
      {5, Sym, "="},
      {6, Id, "c"}},
     Normal},
    {"Slash",
     "a/b/=c",
     Normal,
     {{0, Id, "a"}, {1, Sym, "/"}, {2, Id, "b"}, {3, Sym, "/="}, {5, Id, "c"}},
     Normal},
    {"Dots",
     "....a..",
     Normal,
     {{0, Sym, "..."}, {3, Sym, "."}, {4, Id, "a"}, {5, Sym, "."}, {6, Sym, "."}},
     Normal},
};
INSTANTIATE_TEST_SUITE_P(Operators, JScriptLines, ::testing::ValuesIn(kOperators), CaseName);

// Words match regardless of case, and a digit in a listed word accepts another digit: atan3 passes
// for atan2 and log99E for LOG10E, but atanx does not. The underscore is compared too, so SQRT12
// is not SQRT1_2. The word fi has the letters of if in another order and must stay an identifier,
// so the text decides and not the hash alone.
const LineCase kWordsAndNumbers[] = {
    {"KeywordInAnyCase",
     "WINDOW Window window onmouseover",
     Normal,
     {{0, Key, "WINDOW"},
      {6, Sp, " "},
      {7, Key, "Window"},
      {13, Sp, " "},
      {14, Key, "window"},
      {20, Sp, " "},
      {21, Key, "onmouseover"}},
     Normal},
    {"NotInTheList",
     "true null typeof",
     Normal,
     {{0, Id, "true"}, {4, Sp, " "}, {5, Id, "null"}, {9, Sp, " "}, {10, Id, "typeof"}},
     Normal},
    {"AnyDigitMatchesAnyDigit",
     "atan3 atanx LN99 log99E",
     Normal,
     {{0, Key, "atan3"},
      {5, Sp, " "},
      {6, Id, "atanx"},
      {11, Sp, " "},
      {12, Key, "LN99"},
      {16, Sp, " "},
      {17, Key, "log99E"}},
     Normal},
    {"SameHashOtherLetters",
     "fi e E1",
     Normal,
     {{0, Id, "fi"}, {2, Sp, " "}, {3, Key, "e"}, {4, Sp, " "}, {5, Id, "E1"}},
     Normal},
    {"UnderscoreWeighs",
     "SQRT1_2 SQRT12 max_value maxvalue",
     Normal,
     {{0, Key, "SQRT1_2"},
      {7, Sp, " "},
      {8, Id, "SQRT12"},
      {14, Sp, " "},
      {15, Key, "max_value"},
      {24, Sp, " "},
      {25, Id, "maxvalue"}},
     Normal},
    {"HashBeyondTheTable",
     "positive_infinity positive_infinityz zzzzzzzzzzzz",
     Normal,
     {{0, Key, "positive_infinity"},
      {17, Sp, " "},
      {18, Id, "positive_infinityz"},
      {36, Sp, " "},
      {37, Id, "zzzzzzzzzzzz"}},
     Normal},
    {"Hex",
     "0x1F $1F $abcdefG $",
     Normal,
     {{0, Num, "0"},
      {1, Id, "x1F"},
      {4, Sp, " "},
      {5, Num, "$1F"},
      {8, Sp, " "},
      {9, Num, "$abcdef"},
      {16, Id, "G"},
      {17, Sp, " "},
      {18, Num, "$"}},
     Normal},
    {"Decimal",
     "1.5e3 1e+5 1.2.3 7..8 9.",
     Normal,
     {{0, Num, "1.5e3"},
      {5, Sp, " "},
      {6, Num, "1e"},
      {8, Sym, "+"},
      {9, Num, "5"},
      {10, Sp, " "},
      {11, Num, "1.2.3"},
      {16, Sp, " "},
      {17, Num, "7"},
      {18, Sym, "."},
      {19, Sym, "."},
      {20, Num, "8"},
      {21, Sp, " "},
      {22, Num, "9."}},
     Normal},
    {"NumberThenWord",
     "12px 3E3e _9",
     Normal,
     {{0, Num, "12"}, {2, Id, "px"}, {4, Sp, " "}, {5, Num, "3E3e"}, {9, Sp, " "}, {10, Id, "_9"}},
     Normal},
    {"CharacterCodes",
     "#13#10#x#",
     Normal,
     {{0, Str, "#13"}, {3, Str, "#10"}, {6, Str, "#"}, {7, Id, "x"}, {8, Str, "#"}},
     Normal},
};
// Hexadecimal is written with a dollar: $abcdefG ends before G, a lone $ is still a number, and
// 0x1F splits into 0 and the word x1F. A decimal run takes digits, dots and e, so 1.2.3 and 3E3e
// are single numbers, but a plus ends it, and so do two dots in a row. A # takes the digits behind
// it and is a string even with none.
INSTANTIATE_TEST_SUITE_P(WordsAndNumbers, JScriptLines, ::testing::ValuesIn(kWordsAndNumbers),
                         CaseName);

// A backslash means nothing in a string: 'it\'s' closes at the quote after the backslash, s is a
// word, and the last quote opens a string that runs to the line end. Five equal quotes give a
// token of four, three opening and one closing, and then a lone one. An unterminated string leaves
// the range normal, so the next line does not continue it.
const LineCase kStrings[] = {
    {"BackslashDoesNotEscape",
     "'it\\'s'",
     Normal,
     {{0, Str, "'it\\'"}, {5, Id, "s"}, {6, Str, "'"}},
     Normal},
    {"OtherQuoteInside",
     "\"a'b\" 'c\"d'",
     Normal,
     {{0, Str, "\"a'b\""}, {5, Sp, " "}, {6, Str, "'c\"d'"}},
     Normal},
    {"Empty", "''\"\"", Normal, {{0, Str, "''"}, {2, Str, "\"\""}}, Normal},
    // Three quotes open the string together; the next quote closes it.
    {"TripleQuote", "'''a'b", Normal, {{0, Str, "'''a'"}, {5, Id, "b"}}, Normal},
    {"FourQuotes", "''''x", Normal, {{0, Str, "''''"}, {4, Id, "x"}}, Normal},
    {"FiveQuotes", "'''''", Normal, {{0, Str, "''''"}, {4, Str, "'"}}, Normal},
    {"TripleAtLineEnd", "\"\"\"", Normal, {{0, Str, "\"\"\""}}, Normal},
    {"MixedQuotesDoNotTriple", "'\"\"x'", Normal, {{0, Str, "'\"\"x'"}}, Normal},
    {"Unterminated",
     "x = 'abc",
     Normal,
     {{0, Id, "x"}, {1, Sp, " "}, {2, Sym, "="}, {3, Sp, " "}, {4, Str, "'abc"}},
     Normal},
    {"EndsAtLineFeed",
     "'ab\ncd'",
     Normal,
     {{0, Str, "'ab"}, {3, Sp, "\n"}, {4, Id, "cd"}, {6, Str, "'"}},
     Normal},
    {"EndsAtCarriageReturn",
     "\"ab\r\ncd",
     Normal,
     {{0, Str, "\"ab"}, {3, Sp, "\r\n"}, {5, Id, "cd"}},
     Normal},
};
INSTANTIATE_TEST_SUITE_P(Strings, JScriptLines, ::testing::ValuesIn(kStrings), CaseName);

// Control characters join blanks in one token, but a break is a token of its own and cuts the run.
// Carriage return plus line feed count as one break; in the opposite order they are two tokens.
// The zero row needs the explicit length 5, or the std::string would end before the zero.
const LineCase kSpaces[] = {
    {"ControlCharactersAreBlank",
     "\t\x01\x0b\x0c\x1f x",
     Normal,
     {{0, Sp, "\t\x01\x0b\x0c\x1f "}, {6, Id, "x"}},
     Normal},
    {"LineBreakCharacters",
     "a\r\nb\n\rc\r",
     Normal,
     {{0, Id, "a"},
      {1, Sp, "\r\n"},
      {3, Id, "b"},
      {4, Sp, "\n"},
      {5, Sp, "\r"},
      {6, Id, "c"},
      {7, Sp, "\r"}},
     Normal},
    {"BreakEndsABlankRun", " \n ", Normal, {{0, Sp, " "}, {1, Sp, "\n"}, {2, Sp, " "}}, Normal},
    {"ZeroEndsTheLine",
     std::string("a b\0c", 5),
     Normal,
     {{0, Id, "a"}, {1, Sp, " "}, {2, Id, "b"}},
     Normal},
};
INSTANTIATE_TEST_SUITE_P(Spaces, JScriptLines, ::testing::ValuesIn(kSpaces), CaseName);

const LineCase kComments[] = {
    {"Line", "x // a /* b", Normal, {{0, Id, "x"}, {1, Sp, " "}, {2, Com, "// a /* b"}}, Normal},
    {"Closed", "/**/x", Normal, {{0, Com, "/**/"}, {4, Id, "x"}}, Normal},
    {"OpeningStarDoesNotClose", "/*/ x", Normal, {{0, Com, "/*/ x"}}, InComment},
    {"StarsBeforeTheEnd",
     "/***/y /* a **/",
     Normal,
     {{0, Com, "/***/"}, {5, Id, "y"}, {6, Sp, " "}, {7, Com, "/* a **/"}},
     Normal},
    {"ReopenedAtTheEnd",
     "/* a */ b /*",
     Normal,
     {{0, Com, "/* a */"}, {7, Sp, " "}, {8, Id, "b"}, {9, Sp, " "}, {10, Com, "/*"}},
     InComment},
    {"Continued", "b */ c", InComment, {{0, Com, "b */"}, {4, Sp, " "}, {5, Id, "c"}}, Normal},
    // Inside a comment every star counts, the first character included.
    {"ContinuedSlashStarSlash", "/*/x", InComment, {{0, Com, "/*/"}, {3, Id, "x"}}, Normal},
    {"ContinuedCloseAtStart", "*/", InComment, {{0, Com, "*/"}}, Normal},
    {"ContinuedStaysOpen", " / * ", InComment, {{0, Com, " / * "}}, InComment},
    {"ContinuedEmpty", "", InComment, {}, InComment},
    {"ContinuedZeroFirst", std::string("\0*/", 3), InComment, {}, InComment},
    // A comment ends only at the end of the text; break characters inside it are comment text.
    {"BreaksInsideABlockComment",
     "/* a\nb */c",
     Normal,
     {{0, Com, "/* a\nb */"}, {9, Id, "c"}},
     Normal},
    {"BreakFirstInsideAComment", "\r\n*/", InComment, {{0, Com, "\r\n*/"}}, Normal},
    {"BreakInsideALineComment", "// a\rb", Normal, {{0, Com, "// a\rb"}}, Normal},
};
INSTANTIATE_TEST_SUITE_P(Comments, JScriptLines, ::testing::ValuesIn(kComments), CaseName);

// ---------------------------------------------------------------------------------------------

TEST_F(JScriptHighlighter, CommentAcrossLines) {
  LineScan s = Scan(hl, "/* a");
  // ASSERT rather than EXPECT, because the next line starts from this range and its result would
  // mean nothing after a mismatch.
  ASSERT_EQ(s.range, InComment);
  s = Scan(hl, "", s.range);
  ASSERT_EQ(s.range, InComment);
  s = Scan(hl, "b */ c", s.range);
  EXPECT_EQ(s.tokens, (std::vector<Tok>{{0, Com, "b */"}, {4, Sp, " "}, {5, Id, "c"}}));
  EXPECT_EQ(s.range, Normal);

  Scan(hl, "/*");
  // The scan before leaves an open comment. Without this reset x would be comment text on the next
  // line instead of an identifier.
  hl.ResetRangeState();
  EXPECT_EQ(hl.CurrentRange(), Normal);
  hl.StartLine("x */", 0);
  EXPECT_EQ(hl.TokenKind(), Id);
}

TEST_F(JScriptHighlighter, SingleCharacterTokens) {
  // Each is one token of its own even where a "=" or the same character follows.
  for (char c : std::string_view("!(),:;<=>[]{}~")) {
    SCOPED_TRACE(c);
    // The braces make a string of the two characters given; with parentheses std::string would
    // read c as a count and repeat the equals sign.
    EXPECT_EQ(Scan(hl, std::string{c, '='}).tokens,
              (std::vector<Tok>{{0, Sym, std::string{c}}, {1, Sym, "="}}));
  }
  for (char c : std::string_view("?@\\^`")) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Scan(hl, std::string{c, c}).tokens,
              (std::vector<Tok>{{0, Unk, std::string{c}}, {1, Unk, std::string{c}}}));
  }
  // The counter is an int because an eight-bit one could not pass 255 to end the loop. A byte from
  // 127 up is a token by itself, so a two-byte UTF-8 character comes out as two unknown tokens.
  for (int c = 127; c <= 255; ++c) {
    const std::string line{static_cast<char>(c), static_cast<char>(c)};
    EXPECT_EQ(Scan(hl, line).tokens,
              (std::vector<Tok>{{0, Unk, line.substr(0, 1)}, {1, Unk, line.substr(1)}}))
        << "byte " << c;
  }
}

TEST_F(JScriptHighlighter, LookAheadsStopAtTheLineEnd) {
  // Every character that looks at the next ones, alone at the end of the line.
  for (std::string_view line : {"+", "-", "&", "|", "%", "*", "/", ".", "'", "\"", "\r", "$", "#",
                                "''", "\"\"", "/*", "/*/", "x.."}) {
    SCOPED_TRACE(line);
    const LineScan s = Scan(hl, line);
    ASSERT_FALSE(s.tokens.empty());
    const Tok& last = s.tokens.back();
    // The last token must end exactly at the line end, neither short of it nor beyond: for x.. the
    // second dot starts at 2 and has length 1, which makes 3, the size of the line.
    EXPECT_EQ(last.start + static_cast<int>(last.text.size()), static_cast<int>(line.size()));
  }
}

TEST_F(JScriptHighlighter, MegabyteLines) {
  // An open construct that runs to the end of a very long line is one token.
  constexpr std::size_t kSize = 1 << 20;
  struct Case {
    // May be empty, as the fill character or the start range then decides the kind: a row of stars
    // is a comment when it starts inside one.
    std::string head;
    char fill;
    std::int32_t from;
    int kind;
    std::int32_t to;
  };
  const Case cases[] = {
      {"'", 'a', Normal, Str, Normal},  {"/*", '*', Normal, Com, InComment},
      {"//", '/', Normal, Com, Normal}, {"", '*', InComment, Com, InComment},
      {"$", 'f', Normal, Num, Normal},  {"1", '5', Normal, Num, Normal},
      {"#", '9', Normal, Str, Normal},  {"", 'z', Normal, Id, Normal},
      {"", '\t', Normal, Sp, Normal},
  };
  for (const Case& c : cases) {
    // Names the case by its head and fill; the line itself would put a megabyte into a failure
    // message.
    SCOPED_TRACE(c.head + c.fill);
    const std::string line = c.head + std::string(kSize, c.fill);
    const LineScan s = Scan(hl, line, c.from);
    ASSERT_EQ(s.tokens.size(), 1u);
    EXPECT_EQ(s.tokens[0].kind, c.kind);
    EXPECT_EQ(s.tokens[0].text.size(), line.size());
    EXPECT_EQ(s.range, c.to);
  }
}

// The reserved words as the language knows them, kept apart from the scanner's table so that a
// word lost from or added to the table shows.
constexpr std::string_view kReservedWords =
    "abs acos action alert alinkColor Anchor anchor anchors appCodeName Applet applets "
    "appName appVersion Area arguments Array array asin atan atan2 back bgColor big blink "
    "blur bold Boolean border break Button caller ceil charAt Checkbox checked clearTimeout "
    "click close closed comment complete confirm constructor continue cookie cos current "
    "Date defaultChecked defaultSelected defaultStatus defaultValue description document "
    "domain E elements else embeds enabledPlugin encoding escape eval exp fgColor filename "
    "FileUpload fixed floor focus fontcolor fontsize for Form form forms forward Frame "
    "frames Function function getDate getDay getHours getMinutes getMonth getSeconds getTime "
    "getTimezoneOffset getYear go hash height Hidden history host hostname href hspace if "
    "Image images in index indexOf isNaN italics javaEnabled join lastIndexOf lastModified "
    "length Link link linkColor links LN10 LN2 location log LOG10E LOG2E loop lowsrc Math "
    "max MAX_VALUE method MimeType mimeTypes min MIN_VALUE name NaN navigator "
    "NEGATIVE_INFINITY new next Number object onAbort onBlur onChange onClick onError "
    "onFocus onLoad onMouseOut onMouseOver onReset onSelect onSubmit onUnload open opener "
    "Option options parent parse parseFloat parseInt Password pathname PI Plugin plugins "
    "port POSITIVE_INFINITY pow previous prompt property protocol prototype Radio random "
    "referrer refresh reload replace Reset reset return reverse round scroll search Select "
    "select selected selectedIndex self setDate setHours setMinutes setMonth setSeconds "
    "setTime setTimeout setYear sin small sort split sqrt SQRT1_2 SQRT2 src status strike "
    "String sub submit substring suffixes sup taint taintEnabled tan target Text text "
    "Textarea this title toGMTString toLocaleString toLowerCase top toString toUpperCase "
    "type unescape untaint URL userAgent UTC value valueOf var vlinkColor vspace while width "
    "window with write writeln";

TEST_F(JScriptHighlighter, EveryReservedWordInAnyCase) {
  std::set<std::string> listed;
  // Braces are needed here: with parentheses the line would declare a function taking a
  // std::string named kReservedWords.
  std::istringstream words{std::string(kReservedWords)};
  for (std::string word; words >> word;) {
    SCOPED_TRACE(word);
    listed.insert(word);
    std::string upper = word, lower = word;
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& w : {word, upper, lower})
      EXPECT_EQ(Scan(hl, w).tokens, (std::vector<Tok>{{0, Key, w}}));
    EXPECT_EQ(Scan(hl, word + "x").tokens[0].kind, Id);
  }
  // A word repeated in place of another collapses in the set and lowers the count. Change the
  // number together with the list.
  EXPECT_EQ(listed.size(), 248u);

  std::set<std::string> table;
  // The loop above cannot see a surplus word in the table, nor a wrong digit, as atan3 scans like
  // atan2. Walking the table and comparing the sets by exact spelling, case included, shows both.
  H::KeywordTesters().ForEach([&](std::string_view w, std::int32_t, int kind) {
    EXPECT_EQ(kind, Key) << w;
    table.insert(std::string(w));
  });
  EXPECT_EQ(table, listed);
}

}  // namespace
}  // namespace vp
