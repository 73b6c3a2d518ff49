/*
 * Checks how the form file scanner splits a line into tokens and how a block in braces stays open
 * from one line to the next. Three tables of rows, for words, literals and blocks, run through one
 * parameterized test. Separate tests cover the attributes, the stored range, a block fed line by
 * line and very long tokens. Each scan starts from an explicit range, since the same text is
 * comment inside a block and ordinary tokens outside it.
 */
#include "VpHighlighterDfm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "LineScan.h"

namespace vp {
namespace {

using H = TDfmHighlighter;
using ::testing::ElementsAre;

using test::LineCase;
using test::LineScan;
using test::Tok;

// Lines start from rngNormal unless a test gives another range.
LineScan Scan(H& hl, std::string_view line, std::int32_t range = H::rngNormal) {
  // The range is always passed on, because 0 is not the normal state of this scanner: the block
  // table lists it as a state that is never stored. A call that relied on a default of 0 would
  // test the wrong state.
  return test::Scan(hl, line, range);
}

constexpr int Com = H::tokComment, Id = H::tokIdentifier, Key = H::tokKey, Num = H::tokNumber,
              Sp = H::tokSpace, Str = H::tokString, Sym = H::tokSymbol, Unk = H::tokUnknown;
constexpr std::int32_t Normal = H::rngNormal, Block = H::rngComment;

TEST(DfmHighlighter, AttributeAccessors) {
  H hl;
  // Symbols and unknown characters have no row here; the next test reaches their attributes
  // through the tokens instead.
  test::ExpectAccessors(hl, {{hl.CommentAttri(), "Comment"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.KeyAttri(), "Key"},
                             {hl.NumberAttri(), "Number"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.StringAttri(), "String"}});
}

TEST(DfmHighlighter, EachKindHasItsAttribute) {
  H hl;
  // Covers all eight kinds in nine tokens, with the space appearing twice. The minus sign is the
  // unknown one and is drawn like an identifier.
  hl.StartLine("end x 1'a'=-{b}", 0);
  std::vector<std::pair<int, std::string>> seen;
  while (!hl.AtLineEnd()) {
    // A missing attribute is recorded as a dash, so it shows up as a mismatch in the list below
    // instead of ending the run with a null dereference.
    seen.push_back({hl.TokenKind(), hl.TokenAttribute() ? hl.TokenAttribute()->Name() : "-"});
    hl.NextToken();
  }
  EXPECT_EQ(hl.TokenAttribute(), nullptr);
  using P = std::pair<int, std::string>;
  EXPECT_THAT(seen, ElementsAre(P{Key, "Key"}, P{Sp, "Space"}, P{Id, "Identifier"}, P{Sp, "Space"},
                                P{Num, "Number"}, P{Str, "String"}, P{Sym, "Symbol"},
                                P{Unk, "Identifier"}, P{Com, "Comment"}));
}

TEST(DfmHighlighter, RangeKeepsItsLowByte) {
  H hl;
  // Only the low byte counts: 0x101 keeps 0x01, the block state, and 0x7FFFFF02 keeps 0x02, the
  // normal state.
  hl.SetRangeState(0x101);
  EXPECT_EQ(hl.CurrentRange(), Block);
  hl.SetRangeState(0x7FFFFF02);
  EXPECT_EQ(hl.CurrentRange(), Normal);
  // The block state is set first so that the reset has something to change; after the line above
  // the range is already normal.
  hl.SetRangeState(Block);
  hl.ResetRangeState();
  EXPECT_EQ(hl.CurrentRange(), Normal);
}

using DfmLines = test::LineCases<H>;

// Runs once for every row of the word, literal and block tables.
TEST_P(DfmLines, Scan) {
  ScanCase();
}

// Both keywords match whole words only and in any case. A letter, digit or underscore behind them
// makes an identifier, as in Objects, object1 and endless, while a dot or a quote ends the word
// and leaves the keyword. Symbols and unknown characters are never joined, so each is one token.
// In SpaceRun the letter a is appended separately, because written directly behind \x1f it would
// be read as a further hex digit of that escape.
const LineCase kWords[] = {
    {"Empty", "", Normal, {}, Normal},
    {"Object",
     "object Form1: TForm1",
     Normal,
     {{0, Key, "object"},
      {6, Sp, " "},
      {7, Id, "Form1"},
      {12, Unk, ":"},
      {13, Sp, " "},
      {14, Id, "TForm1"}},
     Normal},
    {"ObjectAnyCase",
     "OBJECT oBjEcT",
     Normal,
     {{0, Key, "OBJECT"}, {6, Sp, " "}, {7, Key, "oBjEcT"}},
     Normal},
    {"Objects", "Objects", Normal, {{0, Id, "Objects"}}, Normal},
    {"ObjectDigit", "object1", Normal, {{0, Id, "object1"}}, Normal},
    {"ObjectUnderscore", "object_", Normal, {{0, Id, "object_"}}, Normal},
    {"ObjectShort", "objec", Normal, {{0, Id, "objec"}}, Normal},
    {"ObjectThenSymbol", "object.", Normal, {{0, Key, "object"}, {6, Sym, "."}}, Normal},
    {"Obscure", "obj3ct", Normal, {{0, Id, "obj3ct"}}, Normal},
    {"End", "END end", Normal, {{0, Key, "END"}, {3, Sp, " "}, {4, Key, "end"}}, Normal},
    {"Endless", "endless", Normal, {{0, Id, "endless"}}, Normal},
    {"EndDigit", "end2", Normal, {{0, Id, "end2"}}, Normal},
    {"EndShort", "en e", Normal, {{0, Id, "en"}, {2, Sp, " "}, {3, Id, "e"}}, Normal},
    {"EndThenQuote", "end'x'", Normal, {{0, Key, "end"}, {3, Str, "'x'"}}, Normal},
    {"Dotted", "Font.Name", Normal, {{0, Id, "Font"}, {4, Sym, "."}, {5, Id, "Name"}}, Normal},
    {"Underscore", "_a1", Normal, {{0, Id, "_a1"}}, Normal},
    {"Symbols",
     "(),./<=>[]",
     Normal,
     {{0, Sym, "("},
      {1, Sym, ")"},
      {2, Sym, ","},
      {3, Sym, "."},
      {4, Sym, "/"},
      {5, Sym, "<"},
      {6, Sym, "="},
      {7, Sym, ">"},
      {8, Sym, "["},
      {9, Sym, "]"}},
     Normal},
    {"Unknown",
     "\"-+:;*\x7F\xFF",
     Normal,
     {{0, Unk, "\""},
      {1, Unk, "-"},
      {2, Unk, "+"},
      {3, Unk, ":"},
      {4, Unk, ";"},
      {5, Unk, "*"},
      {6, Unk, "\x7F"},
      {7, Unk, "\xFF"}},
     Normal},
    {"SpaceRun",
     std::string("\t\x01 \x1f", 4) + "a",
     Normal,
     {{0, Sp, std::string("\t\x01 \x1f", 4)}, {4, Id, "a"}},
     Normal},
    {"LineBreaks", "\r\n\n\r", Normal, {{0, Sp, "\r\n"}, {2, Sp, "\n"}, {3, Sp, "\r"}}, Normal},
    {"ZeroEndsTheLine", std::string("en\0d", 4), Normal, {{0, Id, "en"}}, Normal},
    {"ZeroInsideObject", std::string("obj\0ect", 7), Normal, {{0, Id, "obj"}}, Normal},
};
INSTANTIATE_TEST_SUITE_P(Words, DfmLines, ::testing::ValuesIn(kWords), test::CaseName);

// The dot closes a number, so in 2.e the e starts an identifier, although 1E5e2 is a single
// number. Character codes take decimal digits only: #1A gives the string #1 and the identifier A.
// A doubled quote stays inside its string, so 'a'' is still open at the end of the line. A string
// stops before a line break, which becomes a space token; in the row for this the b is then an
// identifier and the last quote starts a new string.
const LineCase kLiterals[] = {
    {"Integer", "12", Normal, {{0, Num, "12"}}, Normal},
    {"Exponent", "1E5e2x", Normal, {{0, Num, "1E5e2"}, {5, Id, "x"}}, Normal},
    // The dot ends a number and belongs to it, unless a second dot follows.
    {"Decimal", "3.14", Normal, {{0, Num, "3."}, {2, Num, "14"}}, Normal},
    {"TrailingDot", "1.", Normal, {{0, Num, "1."}}, Normal},
    {"Range", "1..5", Normal, {{0, Num, "1"}, {1, Sym, "."}, {2, Sym, "."}, {3, Num, "5"}}, Normal},
    {"DotThenLetter", "2.e", Normal, {{0, Num, "2."}, {2, Id, "e"}}, Normal},
    {"Negative", "-5", Normal, {{0, Unk, "-"}, {1, Num, "5"}}, Normal},
    {"Hex", "$00FF00", Normal, {{0, Num, "$00FF00"}}, Normal},
    {"HexStopsAtNonHex", "$1aG", Normal, {{0, Num, "$1a"}, {3, Id, "G"}}, Normal},
    {"DollarAlone", "$", Normal, {{0, Num, "$"}}, Normal},
    {"CharCodes",
     "'A'#13#10'B'",
     Normal,
     {{0, Str, "'A'"}, {3, Str, "#13"}, {6, Str, "#10"}, {9, Str, "'B'"}},
     Normal},
    {"HashAlone", "#x", Normal, {{0, Str, "#"}, {1, Id, "x"}}, Normal},
    {"HashNoHex", "#1A", Normal, {{0, Str, "#1"}, {2, Id, "A"}}, Normal},
    {"Caption",
     "Caption = 'It''s'",
     Normal,
     {{0, Id, "Caption"}, {7, Sp, " "}, {8, Sym, "="}, {9, Sp, " "}, {10, Str, "'It''s'"}},
     Normal},
    {"EmptyString", "''x", Normal, {{0, Str, "''"}, {2, Id, "x"}}, Normal},
    {"OnlyDoubledQuotes", "''''", Normal, {{0, Str, "''''"}}, Normal},
    {"DoubledQuoteAtEnd", "'a''", Normal, {{0, Str, "'a''"}}, Normal},
    {"Unterminated", "'abc", Normal, {{0, Str, "'abc"}}, Normal},
    {"StringStopsAtLineBreak",
     "'a\nb'",
     Normal,
     {{0, Str, "'a"}, {2, Sp, "\n"}, {3, Id, "b"}, {4, Str, "'"}},
     Normal},
    {"BraceInString", "'{'x", Normal, {{0, Str, "'{'"}, {3, Id, "x"}}, Normal},
    {"ZeroEndsString", std::string("'a\0'", 4), Normal, {{0, Str, "'a"}}, Normal},
};
INSTANTIATE_TEST_SUITE_P(Literals, DfmLines, ::testing::ValuesIn(kLiterals), test::CaseName);

// Blocks do not nest: in {{a}b the first closing brace ends the block and b is an identifier.
// After }{ the range is Block again, because the second brace opens a new one. A line break is a
// space token but leaves the state alone, so b} after it is still comment. A brace behind a zero
// byte is never reached and closes nothing. The last two rows start from state 0: ordinary text
// keeps it, while a closing brace stores the normal state even with no block open.
const LineCase kBlocks[] = {
    {"Opens",
     "Data = {",
     Normal,
     {{0, Id, "Data"}, {4, Sp, " "}, {5, Sym, "="}, {6, Sp, " "}, {7, Com, "{"}},
     Block},
    {"OpensWithData", "{0A0B", Normal, {{0, Com, "{0A0B"}}, Block},
    {"OneLine", "{0A}x", Normal, {{0, Com, "{0A}"}, {4, Id, "x"}}, Normal},
    {"EmptyBlock", "{}", Normal, {{0, Com, "{}"}}, Normal},
    {"Continues", "  0A0B0C", Block, {{0, Com, "  0A0B0C"}}, Block},
    {"Closes", "0A0B}", Block, {{0, Com, "0A0B}"}}, Normal},
    {"ClosesAlone", "}", Block, {{0, Com, "}"}}, Normal},
    {"ClosesThenGoesOn",
     "0A} = 'x'",
     Block,
     {{0, Com, "0A}"}, {3, Sp, " "}, {4, Sym, "="}, {5, Sp, " "}, {6, Str, "'x'"}},
     Normal},
    {"ClosesAndReopens", "}{", Block, {{0, Com, "}"}, {1, Com, "{"}}, Block},
    {"EmptyLineKeepsIt", "", Block, {}, Block},
    // Quotes and keywords mean nothing inside a block.
    {"NothingElseInside", "'end object", Block, {{0, Com, "'end object"}}, Block},
    {"NestedBraceIsData", "{{a}b", Normal, {{0, Com, "{{a}"}, {4, Id, "b"}}, Normal},
    // Line breaks inside the line are spaces of their own; the block goes on after them.
    {"LineBreakInside",
     "{a\r\nb}c",
     Normal,
     {{0, Com, "{a"}, {2, Sp, "\r\n"}, {4, Com, "b}"}, {6, Id, "c"}},
     Normal},
    {"LineStartsWithBreak", "\nab", Block, {{0, Sp, "\n"}, {1, Com, "ab"}}, Block},
    {"ZeroInsideBlock", std::string("a\0}", 3), Block, {{0, Com, "a"}}, Block},
    // A closing brace outside a block is an identifier character.
    {"StrayClose", "}x", Normal, {{0, Id, "}"}, {1, Id, "x"}}, Normal},
    // States the scanner never stores are scanned as outside a block and kept.
    {"UnknownStateKept", "a", 0, {{0, Id, "a"}}, 0},
    {"UnknownStateLeftByClose", "}", 0, {{0, Id, "}"}}, Normal},
};
// Rows for ranges other than Normal matter most here, since they stand for lines the editor scans
// in the middle of a block.
INSTANTIATE_TEST_SUITE_P(Blocks, DfmLines, ::testing::ValuesIn(kBlocks), test::CaseName);

TEST(DfmHighlighter, BlockAcrossLines) {
  H hl;
  LineScan s = Scan(hl, "  Picture.Data = {");
  // The ranges are asserted, not just expected: every later line starts from the one before, so
  // after a wrong range the remaining checks would say nothing.
  ASSERT_EQ(s.range, Block);
  // An empty line has no token that could carry the state, yet the block must stay open across it.
  s = Scan(hl, "", s.range);
  ASSERT_EQ(s.range, Block);
  s = Scan(hl, "    0954506963", s.range);
  ASSERT_EQ(s.range, Block);
  s = Scan(hl, "    00}", s.range);
  // The leading blanks belong to the comment token, because inside a block nothing but line breaks
  // is split off before the closing brace.
  EXPECT_EQ(s.tokens, (std::vector<Tok>{{0, Com, "    00}"}}));
  ASSERT_EQ(s.range, Normal);
  s = Scan(hl, "end", s.range);
  // The word is a keyword only because the block was closed on the line before; inside one it
  // would be comment text.
  EXPECT_EQ(s.tokens, (std::vector<Tok>{{0, Key, "end"}}));
}

TEST(DfmHighlighter, LongLinesScanInOneToken) {
  H hl;
  // About a million characters (1 << 20 is 1048576). The letter A suits all three scans: it is
  // data in a block, text in a string and a word character elsewhere.
  const std::string data(1 << 20, 'A');
  EXPECT_EQ(Scan(hl, data, Block).tokens, (std::vector<Tok>{{0, Com, data}}));
  // The quote is never closed, so the string has to run to the end of the line and be one
  // character longer than the data.
  const std::string str = "'" + data;
  EXPECT_EQ(Scan(hl, str).tokens, (std::vector<Tok>{{0, Str, str}}));
  EXPECT_EQ(Scan(hl, data).tokens, (std::vector<Tok>{{0, Id, data}}));
}

}  // namespace
}  // namespace vp
