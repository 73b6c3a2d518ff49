/*
 * Checks how TPHPHighlighter splits PHP source into tokens, and which state a line hands to the
 * next when a string or block comment is left open. Most checks are table rows run through one
 * parameterized test: a row gives the text, the state it starts in, the expected tokens with their
 * offsets, and the state at the end. Separate tests cover what rows cannot express: a state
 * carried over several lines, odd state values, bytes tried in loops, very long lines, and a
 * comparison of the keyword table with an independent word list.
 */
#include "VpHighlighterPHP.h"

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

using H = TPHPHighlighter;
using ::testing::ElementsAre;

using test::LineCase;
using test::LineScan;
using test::Scan;
using test::Tok;

// Calls to Scan that omit the range rely on its default being the normal state. If rngNormal took
// another value, those lines would start in some other state, so the build stops here instead.
static_assert(H::rngNormal == 0, "lines start from test::Scan's default range");

// GoogleTest builds a new fixture object for each test, so a range left open in one test cannot
// reach the next. Within one test hl keeps its state between calls.
class PHPHighlighter : public ::testing::Test {
 protected:
  TPHPHighlighter hl;
};

// Short names for the token kinds keep the case tables readable; each expected token is written as
// offset, kind, text.
constexpr int Com = H::tokComment, Id = H::tokIdentifier, Inv = H::tokInvalidSymbol,
              Key = H::tokKey, Num = H::tokNumber, Sp = H::tokSpace, Str = H::tokString,
              Sym = H::tokSymbol, Unk = H::tokUnknown, Var = H::tokVariable;
// These are line states, not token kinds: the value that one line ends with is passed in as the
// start of the next.
constexpr std::int32_t Normal = H::rngNormal, InSingle = H::rngSingleQuote,
                       InDouble = H::rngDoubleQuote, InComment = H::rngComment;

// ---------------------------------------------------------------------------------------------

TEST_F(PHPHighlighter, AttributeAccessors) {
  // Unknown tokens have no entry here because they have no attribute of their own;
  // EachKindHasItsAttribute shows them taking the identifier one.
  test::ExpectAccessors(hl, {{hl.CommentAttri(), "Comment"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.InvalidSymbolAttri(), "Invalid symbol"},
                             {hl.KeyAttri(), "Reserved word"},
                             {hl.NumberAttri(), "Number"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.StringAttri(), "String"},
                             {hl.SymbolAttri(), "Symbol"},
                             {hl.VariableAttri(), "Variable"}});
}

// The lookup goes by extension and ignores case, as old.PHP3 shows. The null check is an ASSERT
// because the lines after it dereference the pointer.
TEST_F(PHPHighlighter, TheSetHandsScriptFilesToIt) {
  TVpHighlighterSet set;
  for (const char* file : {"index.php", "old.PHP3", "view.phtml"}) {
    TVpCustomHighlighter* php = set.FindHighlighter(file);
    ASSERT_NE(php, nullptr) << file;
    EXPECT_EQ(php->ClassName(), "TPHPHighlighter") << file;
    EXPECT_EQ(php->Name(), "PHPHighlighter1");
  }
  EXPECT_EQ(set.ByShortName("php")->ClassName(), "TPHPHighlighter");
  // Pascal comes first in the set and claims include files.
  EXPECT_EQ(set.FindHighlighter("config.inc")->ClassName(), "TPasHighlighter");
}

// The one line yields fourteen tokens that cover each kind. The newline after # matters: it ends
// the comment and becomes a space token, and without it the rest of the text would be swallowed by
// the comment.
TEST_F(PHPHighlighter, EachKindHasItsAttribute) {
  // Characters foreign to the language take the identifier colours.
  hl.StartLine("#\n'' 1 echo x $v@;\\", 0);
  std::vector<std::pair<int, std::string>> seen;
  // StartLine already stands on the first token, so the loop reads before it advances; calling
  // NextToken first would lose the comment.
  while (!hl.AtLineEnd()) {
    seen.push_back({hl.TokenKind(), hl.TokenAttribute() ? hl.TokenAttribute()->Name() : "-"});
    hl.NextToken();
  }
  // Past the last token the kind is tokNull and there is no attribute, so a caller must test for
  // the line end or for null before using it.
  EXPECT_EQ(hl.TokenKind(), H::tokNull);
  EXPECT_EQ(hl.TokenAttribute(), nullptr);
  using P = std::pair<int, std::string>;
  EXPECT_THAT(seen,
              ElementsAre(P{Com, "Comment"}, P{Sp, "Space"}, P{Str, "String"}, P{Sp, "Space"},
                          P{Num, "Number"}, P{Sp, "Space"}, P{Key, "Reserved word"}, P{Sp, "Space"},
                          P{Id, "Identifier"}, P{Sp, "Space"}, P{Var, "Variable"},
                          P{Inv, "Invalid symbol"}, P{Sym, "Symbol"}, P{Unk, "Identifier"}));
}

// ---------------------------------------------------------------------------------------------

using PHPLines = test::LineCases<TPHPHighlighter>;

// Runs once for each row of the tables below. A row holds its name, the text, the starting range,
// the expected tokens and the range after the line; a token's offset counts bytes from the start
// of the text.
TEST_P(PHPLines, Scan) {
  ScanCase();
}

using test::CaseName;

// Single quotes know no escape: in 'it\'s' the string closes at offset 4, s is an identifier, and
// the last quote opens a new string, so the line ends InSingle. In double quotes a backslash
// directly before a quote keeps the string open, even when that backslash follows another. The row
// with a zero byte passes an explicit length, since building the string from the literal alone
// would stop at the zero.
const LineCase kStrings[] = {
    {"SingleClosed", "'a\"b'x", Normal, {{0, Str, "'a\"b'"}, {5, Id, "x"}}, Normal},
    {"Empty", "''\"\"", Normal, {{0, Str, "''"}, {2, Str, "\"\""}}, Normal},
    {"SingleHasNoEscape",
     "'it\\'s'",
     Normal,
     {{0, Str, "'it\\'"}, {5, Id, "s"}, {6, Str, "'"}},
     InSingle},
    {"EscapedDoubleQuote", "\"a\\\"b\";", Normal, {{0, Str, "\"a\\\"b\""}, {6, Sym, ";"}}, Normal},
    // Only a quote is escaped: a doubled backslash before the quote still escapes it.
    {"BackslashBeforeOtherCharacters",
     "\"\\n\\\\\" x",
     Normal,
     {{0, Str, "\"\\n\\\\\" x"}},
     InDouble},
    {"EscapeFirstAfterTheQuote", "\"\\\"\"", Normal, {{0, Str, "\"\\\"\""}}, Normal},
    {"UnclosedSingle", "'abc", Normal, {{0, Str, "'abc"}}, InSingle},
    {"UnclosedDouble",
     "x = \"a",
     Normal,
     {{0, Id, "x"}, {1, Sp, " "}, {2, Sym, "="}, {3, Sp, " "}, {4, Str, "\"a"}},
     InDouble},
    {"QuoteAloneAtTheEnd", "\"", Normal, {{0, Str, "\""}}, InDouble},
    // A break character where the closing quote should be is taken into the string, which
    // stays open; what follows on the line continues it.
    {"BreakInsideAnOpeningString",
     "'ab\ncd' x",
     Normal,
     {{0, Str, "'ab\n"}, {4, Str, "cd'"}, {7, Sp, " "}, {8, Id, "x"}},
     Normal},
    {"SingleContinued", "def' x", InSingle, {{0, Str, "def'"}, {4, Sp, " "}, {5, Id, "x"}}, Normal},
    {"SingleContinuedClosesAtOnce", "'x", InSingle, {{0, Str, "'"}, {1, Id, "x"}}, Normal},
    {"SingleContinuedStaysOpen", "a \" b", InSingle, {{0, Str, "a \" b"}}, InSingle},
    {"DoubleContinuedWithEscape",
     "a\\\"b\" c",
     InDouble,
     {{0, Str, "a\\\"b\""}, {5, Sp, " "}, {6, Id, "c"}},
     Normal},
    {"DoubleContinuedEscapeAtTheEnd", "a\\\"", InDouble, {{0, Str, "a\\\""}}, InDouble},
    {"DoubleContinuedIgnoresSingle", "it's", InDouble, {{0, Str, "it's"}}, InDouble},
    // A break character in an open string is a space token; the string goes on after it.
    {"ContinuedAroundBreaks",
     "\r\na\nb'",
     InSingle,
     {{0, Sp, "\r\n"}, {2, Str, "a"}, {3, Sp, "\n"}, {4, Str, "b'"}},
     Normal},
    {"EmptyLineKeepsTheString", "", InDouble, {}, InDouble},
    {"ZeroEndsTheString", std::string("'a\0b'", 5), Normal, {{0, Str, "'a"}}, InSingle},
};
// CaseName supplies the last part of each test's name. GoogleTest wants those names unique within
// a suite and made of letters, digits and underscores, which binds the names given to new rows.
INSTANTIATE_TEST_SUITE_P(Strings, PHPLines, ::testing::ValuesIn(kStrings), CaseName);

const LineCase kComments[] = {
    {"Hash", "x # a /* b", Normal, {{0, Id, "x"}, {1, Sp, " "}, {2, Com, "# a /* b"}}, Normal},
    {"DoubleSlash", "// x", Normal, {{0, Com, "// x"}}, Normal},
    {"LineCommentStopsAtABreak",
     "# a\rb",
     Normal,
     {{0, Com, "# a"}, {3, Sp, "\r"}, {4, Id, "b"}},
     Normal},
    {"BlockClosed", "/**/x", Normal, {{0, Com, "/**/"}, {4, Id, "x"}}, Normal},
    {"OpeningStarDoesNotClose", "/*/ x", Normal, {{0, Com, "/*/ x"}}, InComment},
    {"Opened", "/* a", Normal, {{0, Com, "/* a"}}, InComment},
    {"OpenedAtTheEnd", "a/*", Normal, {{0, Id, "a"}, {1, Com, "/*"}}, InComment},
    {"Continued", "b */ c", InComment, {{0, Com, "b */"}, {4, Sp, " "}, {5, Id, "c"}}, Normal},
    {"ContinuedClosesAtOnce", "*/", InComment, {{0, Com, "*/"}}, Normal},
    {"ContinuedStars", "**/*", InComment, {{0, Com, "**/"}, {3, Sym, "*"}}, Normal},
    {"ContinuedStaysOpen", " / * ", InComment, {{0, Com, " / * "}}, InComment},
    {"ContinuedAroundABreak",
     "a\nb*/",
     InComment,
     {{0, Com, "a"}, {1, Sp, "\n"}, {2, Com, "b*/"}},
     Normal},
    {"EmptyLineKeepsTheComment", "", InComment, {}, InComment},
    {"BlockStopsAtABreak",
     "/* a\rb */",
     Normal,
     {{0, Com, "/* a"}, {4, Sp, "\r"}, {5, Com, "b */"}},
     Normal},
};
INSTANTIATE_TEST_SUITE_P(Comments, PHPLines, ::testing::ValuesIn(kComments), CaseName);

// A word must match a keyword in full, not just by hash: ohce has the letters of echo in another
// order, and highlight_strinh differs from a keyword in its last letter alone. A dollar sign makes
// a variable token even with no name after it. The opening tag gets no special treatment and falls
// into two symbols and the identifier php.
const LineCase kWords[] = {
    {"KeywordInAnyCase",
     "ECHO Echo echo",
     Normal,
     {{0, Key, "ECHO"}, {4, Sp, " "}, {5, Key, "Echo"}, {9, Sp, " "}, {10, Key, "echo"}},
     Normal},
    {"SameHashOtherWord",
     "ohce echoes",
     Normal,
     {{0, Id, "ohce"}, {4, Sp, " "}, {5, Id, "echoes"}},
     Normal},
    {"LastHashInTheTable",
     "HIGHLIGHT_STRING highlight_strinh",
     Normal,
     {{0, Key, "HIGHLIGHT_STRING"}, {16, Sp, " "}, {17, Id, "highlight_strinh"}},
     Normal},
    {"WordWithDigits", "if2 for_", Normal, {{0, Id, "if2"}, {3, Sp, " "}, {4, Id, "for_"}}, Normal},
    {"Variables",
     "$echo $ $_1+",
     Normal,
     {{0, Var, "$echo"},
      {5, Sp, " "},
      {6, Var, "$"},
      {7, Sp, " "},
      {8, Var, "$_1"},
      {11, Sym, "+"}},
     Normal},
    {"VariableAtTheEnd", "$", Normal, {{0, Var, "$"}}, Normal},
    {"AtSign", "@fopen", Normal, {{0, Inv, "@"}, {1, Id, "fopen"}}, Normal},
    {"OpeningTag",
     "<?php ?>",
     Normal,
     {{0, Sym, "<"}, {1, Sym, "?"}, {2, Id, "php"}, {5, Sp, " "}, {6, Sym, "?"}, {7, Sym, ">"}},
     Normal},
};
INSTANTIATE_TEST_SUITE_P(Words, PHPLines, ::testing::ValuesIn(kWords), CaseName);

// A number takes in a minus, so 1-2- is a single token. A dot belongs to the number unless a
// second dot follows: 9. is one token, while 1..3 gives 1, two dots and 3. A number must start
// with a digit, so .5 begins with a symbol.
const LineCase kNumbers[] = {
    {"HexLongAndDecimal",
     "0x1F 10L 3.14",
     Normal,
     {{0, Num, "0x1F"}, {4, Sp, " "}, {5, Num, "10L"}, {8, Sp, " "}, {9, Num, "3.14"}},
     Normal},
    {"MinusInside", "1-2-", Normal, {{0, Num, "1-2-"}}, Normal},
    {"Range", "1..3", Normal, {{0, Num, "1"}, {1, Sym, "."}, {2, Sym, "."}, {3, Num, "3"}}, Normal},
    {"DotFirstIsASymbol", ".5", Normal, {{0, Sym, "."}, {1, Num, "5"}}, Normal},
    {"StopsAtOtherLetters", "12g", Normal, {{0, Num, "12"}, {2, Id, "g"}}, Normal},
    {"TrailingDot", "9.", Normal, {{0, Num, "9."}}, Normal},
};
INSTANTIATE_TEST_SUITE_P(Numbers, PHPLines, ::testing::ValuesIn(kNumbers), CaseName);

// Operators are run together so that each row also proves where one token stops and the next
// begins. In <<=<<<=< the scanner takes <<= first, then << because a third < follows instead of =,
// then <= and a lone <. There is no token for >>= or ===: >>=> splits into >> and =>, and ===>
// into == and =>.
const LineCase kOperators[] = {
    {"Slash", "/=/", Normal, {{0, Sym, "/="}, {2, Sym, "/"}}, Normal},
    {"Less",
     "<<=<<<=<",
     Normal,
     {{0, Sym, "<<="}, {3, Sym, "<<"}, {5, Sym, "<="}, {7, Sym, "<"}},
     Normal},
    {"Greater", ">>=>=>", Normal, {{0, Sym, ">>"}, {2, Sym, "=>"}, {4, Sym, "=>"}}, Normal},
    {"GreaterAlone",
     "> >>>",
     Normal,
     {{0, Sym, ">"}, {1, Sp, " "}, {2, Sym, ">>"}, {4, Sym, ">"}},
     Normal},
    {"Equal", "===>=", Normal, {{0, Sym, "=="}, {2, Sym, "=>"}, {4, Sym, "="}}, Normal},
    {"Minus",
     "---=->-",
     Normal,
     {{0, Sym, "--"}, {2, Sym, "-="}, {4, Sym, "->"}, {6, Sym, "-"}},
     Normal},
    {"Plus", "+++=+", Normal, {{0, Sym, "++"}, {2, Sym, "+="}, {4, Sym, "+"}}, Normal},
    {"And", "&&&=&", Normal, {{0, Sym, "&&"}, {2, Sym, "&="}, {4, Sym, "&"}}, Normal},
    {"Or", "|||=|", Normal, {{0, Sym, "||"}, {2, Sym, "|="}, {4, Sym, "|"}}, Normal},
    {"EqualFollows",
     "!=!%=%*=**^=^",
     Normal,
     {{0, Sym, "!="},
      {2, Sym, "!"},
      {3, Sym, "%="},
      {5, Sym, "%"},
      {6, Sym, "*="},
      {8, Sym, "*"},
      {9, Sym, "*"},
      {10, Sym, "^="},
      {12, Sym, "^"}},
     Normal},
};
INSTANTIATE_TEST_SUITE_P(Operators, PHPLines, ::testing::ValuesIn(kOperators), CaseName);

// A carriage return followed by a line feed is one token, but in the opposite order they are two.
// Other control characters join with blanks into one run. A zero byte ends the line even when the
// string goes on, so c is not scanned.
const LineCase kSpaces[] = {
    {"ControlCharactersAreBlank",
     "\t\x01\x0b\x0c\x1f x",
     Normal,
     {{0, Sp, "\t\x01\x0b\x0c\x1f "}, {6, Id, "x"}},
     Normal},
    {"LineBreakCharacters",
     "a\r\nb\n\rc",
     Normal,
     {{0, Id, "a"}, {1, Sp, "\r\n"}, {3, Id, "b"}, {4, Sp, "\n"}, {5, Sp, "\r"}, {6, Id, "c"}},
     Normal},
    {"ZeroEndsTheLine",
     std::string("a b\0c", 5),
     Normal,
     {{0, Id, "a"}, {1, Sp, " "}, {2, Id, "b"}},
     Normal},
};
INSTANTIATE_TEST_SUITE_P(Spaces, PHPLines, ::testing::ValuesIn(kSpaces), CaseName);

// ---------------------------------------------------------------------------------------------

TEST_F(PHPHighlighter, RangesCarryAcrossLines) {
  // Each construct opened on one line, kept over an empty one and closed on the third.
  const std::pair<std::string, std::int32_t> opened[] = {
      {"$s = 'abc", InSingle}, {"$s = \"abc", InDouble}, {"x /* note", InComment}};
  // The closing mark ends at offset 2 in all three texts, so the same expected offsets serve each
  // pass: the first two characters finish the construct, then come a space and y.
  const std::pair<std::string, int> closing[] = {{"d' y", Str}, {"d\" y", Str}, {"*/ y", Com}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(opened[i].first);
    LineScan s = Scan(hl, opened[i].first);
    // These are ASSERTs because the range found here is the input of the next scan; with a wrong
    // one the later checks would say nothing.
    ASSERT_EQ(s.range, opened[i].second);
    s = Scan(hl, "", s.range);
    ASSERT_EQ(s.range, opened[i].second);
    s = Scan(hl, closing[i].first, s.range);
    EXPECT_EQ(s.tokens, (std::vector<Tok>{{0, closing[i].second, closing[i].first.substr(0, 2)},
                                          {2, Sp, " "},
                                          {3, Id, "y"}}));
    EXPECT_EQ(s.range, Normal);
  }
}

TEST_F(PHPHighlighter, RangeStateKeepsTheLowByte) {
  // Bits above the low byte are dropped, so 0x100 combined with InComment reads back as InComment,
  // and the next line starts inside a comment.
  hl.SetRangeState(0x100 | InComment);
  EXPECT_EQ(hl.CurrentRange(), InComment);
  hl.StartLine("a */", 0);
  EXPECT_EQ(hl.TokenKind(), Com);

  // A value that is no state scans as normal code and leaves the line normal.
  for (std::int32_t odd : {4, 0x7F, 0xFF}) {
    const LineScan s = Scan(hl, "x'", odd);
    EXPECT_EQ(s.tokens, (std::vector<Tok>{{0, Id, "x"}, {1, Str, "'"}})) << odd;
    EXPECT_EQ(s.range, InSingle);
    // An empty line has no token to scan, yet the odd value must not survive it, or it would be
    // handed on to later lines.
    EXPECT_EQ(Scan(hl, "", odd).range, Normal) << odd;
  }
  hl.SetRangeState(InDouble);
  hl.ResetRangeState();
  EXPECT_EQ(hl.CurrentRange(), Normal);
}

TEST_F(PHPHighlighter, SingleCharacterTokens) {
  // The = after each character shows that none of them joins with it into a longer operator.
  for (char c : std::string_view("(),.:;?[]{}~")) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Scan(hl, std::string{c, '='}).tokens,
              (std::vector<Tok>{{0, Sym, std::string{c}}, {1, Sym, "="}}));
  }
  // Bytes from 128 up are negative where char is signed, so they also exercise any lookup by
  // character value. Doubling the byte shows that unknown characters are not gathered into a run.
  for (int c : {int{'\\'}, int{'`'}, 127, 128, 200, 255}) {
    // Braces make a string of these two characters; parentheses would read the first value as a
    // repeat count.
    const std::string line{static_cast<char>(c), static_cast<char>(c)};
    EXPECT_EQ(Scan(hl, line).tokens,
              (std::vector<Tok>{{0, Unk, line.substr(0, 1)}, {1, Unk, line.substr(1)}}))
        << "byte " << c;
  }
  EXPECT_EQ(Scan(hl, "@@").tokens, (std::vector<Tok>{{0, Inv, "@"}, {1, Inv, "@"}}));
}

// An operator or string scan peeks at the characters that follow, and these lines leave it little
// or nothing to peek at.
TEST_F(PHPHighlighter, LookAheadsStopAtTheLineEnd) {
  // Every character that looks at the next ones, alone or nearly so at the end of the line.
  for (std::string_view line :
       {"+", "-",  "&",  "|", "%", "*",  "/",  "<",   "<<",   ">",  "=",    "!",  "^",
        "'", "\"", "\r", "$", "#", "//", "/*", "/*/", "/* *", "1.", "\"\\", "'a", "\"a\\"}) {
    SCOPED_TRACE(line);
    const LineScan s = Scan(hl, line);
    ASSERT_FALSE(s.tokens.empty());
    const Tok& last = s.tokens.back();
    // The last token must end exactly at the line's end: a larger sum means a look-ahead ran past
    // the text, a smaller one that characters were dropped.
    EXPECT_EQ(last.start + static_cast<int>(last.text.size()), static_cast<int>(line.size()));
  }
  // None of these texts closes its construct, so the whole line must be one token and the state
  // must come out unchanged.
  for (std::int32_t from : {InSingle, InDouble, InComment})
    for (std::string_view line : {"\\", "*", "a\\"}) {
      const LineScan s = Scan(hl, line, from);
      ASSERT_EQ(s.tokens.size(), 1u) << line;
      EXPECT_EQ(s.tokens[0].text, line);
      EXPECT_EQ(s.range, from);
    }
}

// Each line is one token of about a million characters, which would expose a scan that recurses
// per character or caps a token's length.
TEST_F(PHPHighlighter, MegabyteLines) {
  constexpr std::size_t kSize = 1 << 20;
  struct Case {
    std::string head;
    char fill;
    std::int32_t from;
    int kind;
    std::int32_t to;
  };
  // Each fill character extends the token its head begins without ending it: backslashes contain
  // no closing quote, stars no closing slash, and e counts as part of a number.
  const Case cases[] = {
      {"'", 'a', Normal, Str, InSingle},    {"\"", '\\', Normal, Str, InDouble},
      {"", 'b', InDouble, Str, InDouble},   {"/*", '*', Normal, Com, InComment},
      {"", '*', InComment, Com, InComment}, {"#", '#', Normal, Com, Normal},
      {"$", 'v', Normal, Var, Normal},      {"1", 'e', Normal, Num, Normal},
      {"", 'z', Normal, Id, Normal},        {"", '\t', Normal, Sp, Normal},
  };
  for (const Case& c : cases) {
    // The trace shows just the head and one fill character, and the text is compared by size
    // below, so a failure does not print a megabyte.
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
    "__FILE__ __LINE__ and array break case cfunction class const continue default die do "
    "double echo else elseif empty endfor endif endswitch endwhile eval exit extends false "
    "float for function global highlight_file highlight_string if include int integer isset "
    "list new object old_function or print real require return show_source static string "
    "switch true unset var while xor";

TEST_F(PHPHighlighter, EveryReservedWordInAnyCase) {
  std::set<std::string> listed;
  // Words are split at whitespace. The literals of the list are joined with nothing between them,
  // so each one but the last needs its trailing space, or two words would merge.
  std::istringstream words{std::string(kReservedWords)};
  for (std::string word; words >> word;) {
    SCOPED_TRACE(word);
    listed.insert(word);
    std::string upper = word, mixed = word;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Raises just the last letter, so echo is tried as echo, ECHO and echO.
    mixed[mixed.size() - 1] = upper[upper.size() - 1];
    for (const std::string& w : {word, upper, mixed})
      EXPECT_EQ(Scan(hl, w).tokens, (std::vector<Tok>{{0, Key, w}}));
    // One more letter must turn the keyword into an identifier, and a leading dollar sign must win
    // over the keyword lookup.
    EXPECT_EQ(Scan(hl, word + "x").tokens[0].kind, Id);
    EXPECT_EQ(Scan(hl, "$" + word).tokens, (std::vector<Tok>{{0, Var, "$" + word}}));
  }
  // The set drops repeats, so a word listed twice would not raise the count. Adding a keyword
  // means changing the scanner's table, the list above and this number together.
  EXPECT_EQ(listed.size(), 55u);

  std::set<std::string> table;
  H::KeywordTesters().ForEach([&](std::string_view w, std::int32_t, int kind) {
    EXPECT_EQ(kind, Key) << w;
    table.insert(std::string(w));
  });
  // Comparing whole sets catches a difference in either direction. It is case sensitive, so the
  // spelling stored in the table must match the list, as with __FILE__.
  EXPECT_EQ(table, listed);
}

}  // namespace
}  // namespace vp
