/*
 * Checks TIniHighlighter by comparing the tokens of single lines with expected ones. Sections,
 * comments and keys are recognised only at the very start of a line, so one table covers what the
 * first column decides and the other what follows "=". No range is passed from line to line here:
 * each line is scanned on its own. The other tests check the attribute of each kind and that a
 * very long key, section or string stays one token.
 */
#include "VpHighlighterIni.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "LineScan.h"

namespace vp {
namespace {

using H = TIniHighlighter;

using test::LineCase;
using test::Tok;

// Drops the end range and keeps the tokens, as the INI cases have no state to compare.
std::vector<Tok> Scan(H& hl, std::string_view line) {
  return test::Scan(hl, line).tokens;
}

constexpr int Com = H::tokComment, Txt = H::tokText, Sec = H::tokSection, Key = H::tokKey,
              Num = H::tokNumber, Sp = H::tokSpace, Str = H::tokString, Sym = H::tokSymbol;

TEST(IniHighlighter, AttributeAccessors) {
  H hl;
  test::ExpectAccessors(hl, {{hl.CommentAttri(), "Comment"},
                             {hl.TextAttri(), "Text"},
                             {hl.SectionAttri(), "Section"},
                             {hl.KeyAttri(), "Key"},
                             {hl.NumberAttri(), "Number"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.StringAttri(), "String"},
                             {hl.SymbolAttri(), "Symbol"}});
}

// Three lines are needed, because a section, a comment and a key each have to stand first on their
// line. Together they show all eight kinds.
TEST(IniHighlighter, EachKindHasItsAttribute) {
  H hl;
  const std::pair<std::string, std::vector<std::pair<int, const char*>>> lines[] = {
      {"[s]", {{Sec, "Section"}}},
      {";c", {{Com, "Comment"}}},
      {"k= 1'v'x",
       {{Key, "Key"},
        {Sym, "Symbol"},
        {Sp, "Space"},
        {Num, "Number"},
        {Str, "String"},
        {Txt, "Text"}}},
  };
  for (const auto& [line, expected] : lines) {
    SCOPED_TRACE(line);
    hl.StartLine(line, 0);
    // Both ASSERTs stop the test before a missing token or a null attribute is used.
    for (const auto& [kind, name] : expected) {
      ASSERT_FALSE(hl.AtLineEnd());
      EXPECT_EQ(hl.TokenKind(), kind);
      ASSERT_NE(hl.TokenAttribute(), nullptr);
      EXPECT_EQ(hl.TokenAttribute()->Name(), name);
      hl.NextToken();
    }
    // After the expected tokens the line must be used up, so a surplus token fails too.
    EXPECT_TRUE(hl.AtLineEnd());
    EXPECT_EQ(hl.TokenAttribute(), nullptr);
  }
}

using IniLines = test::LineCases<H>;

// Runs once for each row of both tables below.
TEST_P(IniLines, Scan) {
  ScanCase();
}

// Text outside a key comes one character at a time, so "value" after "=" is five tokens, whereas a
// key is one token up to "=" and keeps its trailing blank ("name "). A ";" after a value is plain
// text, not a comment. The first column means offset 0 of the string passed in: after a line break
// inside it no new key or section starts, so the "b" in ";a\r\nb" is text.
const LineCase kColumnZero[] = {
    {"Empty", "", {}},
    {"Section", "[Options]", {{0, Sec, "[Options]"}}},
    {"SectionThenText", "[a] ;x", {{0, Sec, "[a]"}, {3, Sp, " "}, {4, Txt, ";"}, {5, Txt, "x"}}},
    {"SectionUnclosed", "[Options", {{0, Sec, "[Options"}}},
    {"SectionStopsAtLineBreak", "[a\n]", {{0, Sec, "[a"}, {2, Sp, "\n"}, {3, Txt, "]"}}},
    {"IndentedSection", " [x]", {{0, Sp, " "}, {1, Txt, "["}, {2, Txt, "x"}, {3, Txt, "]"}}},
    {"Comment", "; note", {{0, Com, "; note"}}},
    {"CommentStopsAtLineBreak", ";a\r\nb", {{0, Com, ";a"}, {2, Sp, "\r\n"}, {4, Txt, "b"}}},
    {"KeyValueComment",
     "a=1 ; note",
     {{0, Key, "a"},
      {1, Sym, "="},
      {2, Num, "1"},
      {3, Sp, " "},
      {4, Txt, ";"},
      {5, Sp, " "},
      {6, Txt, "n"},
      {7, Txt, "o"},
      {8, Txt, "t"},
      {9, Txt, "e"}}},
    {"KeyWithSpaces",
     "name = value",
     {{0, Key, "name "},
      {5, Sym, "="},
      {6, Sp, " "},
      {7, Txt, "v"},
      {8, Txt, "a"},
      {9, Txt, "l"},
      {10, Txt, "u"},
      {11, Txt, "e"}}},
    {"KeyTakesEverythingBeforeEqual", "a[;'\"b=", {{0, Key, "a[;'\"b"}, {6, Sym, "="}}},
    {"KeyWithoutEqual", "key", {{0, Key, "key"}}},
    {"KeyStopsAtLineBreak", "k\n=", {{0, Key, "k"}, {1, Sp, "\n"}, {2, Sym, "="}}},
    {"DigitStartsKey", "7zip=1", {{0, Key, "7zip"}, {4, Sym, "="}, {5, Num, "1"}}},
    {"HighByteStartsKey", "\xE4=", {{0, Key, "\xE4"}, {1, Sym, "="}}},
    {"EqualFirst", "=x", {{0, Sym, "="}, {1, Txt, "x"}}},
    {"QuoteFirst", "'k'=1", {{0, Str, "'k'"}, {3, Sym, "="}, {4, Num, "1"}}},
    {"Indented",
     "  key=1",
     {{0, Sp, "  "}, {2, Txt, "k"}, {3, Txt, "e"}, {4, Txt, "y"}, {5, Sym, "="}, {6, Num, "1"}}},
};
INSTANTIATE_TEST_SUITE_P(ColumnZero, IniLines, ::testing::ValuesIn(kColumnZero), test::CaseName);

// A number starts with a digit and then also takes "." and "e" or "E", so "-1.5e3E" is text "-"
// and number "1.5e3E". In "'''''" the first three quotes open the string, the fourth closes it and
// the fifth opens another that ends with the line. Cases with a zero byte give their length, or
// the literal would end there. The "1" of SpaceRun is added separately, since "\x0b1" would be
// read as a single escape.
const LineCase kValues[] = {
    {"Number", "k=12", {{0, Key, "k"}, {1, Sym, "="}, {2, Num, "12"}}},
    {"Float", "k=-1.5e3E", {{0, Key, "k"}, {1, Sym, "="}, {2, Txt, "-"}, {3, Num, "1.5e3E"}}},
    {"NumberThenText", "k=3x", {{0, Key, "k"}, {1, Sym, "="}, {2, Num, "3"}, {3, Txt, "x"}}},
    {"DoubleQuoted", "k=\"a b\"", {{0, Key, "k"}, {1, Sym, "="}, {2, Str, "\"a b\""}}},
    {"SingleQuoted", "k='a b'x", {{0, Key, "k"}, {1, Sym, "="}, {2, Str, "'a b'"}, {7, Txt, "x"}}},
    {"OtherQuoteInside", "k='a\"b'", {{0, Key, "k"}, {1, Sym, "="}, {2, Str, "'a\"b'"}}},
    {"EmptyString", "k=\"\"", {{0, Key, "k"}, {1, Sym, "="}, {2, Str, "\"\""}}},
    // A doubled quote inside ends one string and starts the next.
    {"DoubledQuote",
     "k='it''s'",
     {{0, Key, "k"}, {1, Sym, "="}, {2, Str, "'it'"}, {6, Str, "'s'"}}},
    // Two quotes right after the opening one are taken with it.
    {"TripleQuote", "k=\"\"\"a\"", {{0, Key, "k"}, {1, Sym, "="}, {2, Str, "\"\"\"a\""}}},
    {"FourQuotes", "k=''''", {{0, Key, "k"}, {1, Sym, "="}, {2, Str, "''''"}}},
    {"FiveQuotes", "k='''''", {{0, Key, "k"}, {1, Sym, "="}, {2, Str, "''''"}, {6, Str, "'"}}},
    {"TripleQuoteUnclosed", "k='''", {{0, Key, "k"}, {1, Sym, "="}, {2, Str, "'''"}}},
    {"Unterminated", "k=\"abc", {{0, Key, "k"}, {1, Sym, "="}, {2, Str, "\"abc"}}},
    {"QuoteAtEnd", "k='", {{0, Key, "k"}, {1, Sym, "="}, {2, Str, "'"}}},
    // A line break where the closing quote should be closes the string in its place.
    {"LineBreakClosesString",
     "k=\"a\rb\"",
     {{0, Key, "k"}, {1, Sym, "="}, {2, Str, "\"a\r"}, {5, Txt, "b"}, {6, Str, "\""}}},
    {"LineFeedClosesString",
     "k='\n'",
     {{0, Key, "k"}, {1, Sym, "="}, {2, Str, "'\n"}, {4, Str, "'"}}},
    {"ZeroEndsString", std::string("k='a\0'", 6), {{0, Key, "k"}, {1, Sym, "="}, {2, Str, "'a"}}},
    {"ZeroEndsKey", std::string("ke\0=", 4), {{0, Key, "ke"}}},
    {"ZeroEndsSection", std::string("[a\0]", 4), {{0, Sec, "[a"}}},
    {"HighBytes", "k=\xC3\xA9", {{0, Key, "k"}, {1, Sym, "="}, {2, Txt, "\xC3"}, {3, Txt, "\xA9"}}},
    {"SpaceRun",
     std::string("k=\t\x01 \x0b", 6) + "1",
     {{0, Key, "k"}, {1, Sym, "="}, {2, Sp, std::string("\t\x01 \x0b", 4)}, {6, Num, "1"}}},
};
INSTANTIATE_TEST_SUITE_P(Values, IniLines, ::testing::ValuesIn(kValues), test::CaseName);

// A million characters after each opener must stay in one token. The string starts with "=" to
// keep its quote out of a key, and that sign is a token of its own, hence substr(1).
TEST(IniHighlighter, LongLinesScanInOneToken) {
  H hl;
  const std::string key(1 << 20, 'k');
  EXPECT_EQ(Scan(hl, key), (std::vector<Tok>{{0, Key, key}}));
  const std::string section = "[" + key;
  EXPECT_EQ(Scan(hl, section), (std::vector<Tok>{{0, Sec, section}}));
  const std::string value = "=\"" + key;
  EXPECT_EQ(Scan(hl, value), (std::vector<Tok>{{0, Sym, "="}, {1, Str, value.substr(1)}}));
}

}  // namespace
}  // namespace vp
