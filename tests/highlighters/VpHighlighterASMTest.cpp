/*
 * Checks how the assembler highlighter splits a line into tokens and which kind and attribute each
 * token gets. The keyword tests look straight into the hash table and its character weights, while
 * the line tests run tables of input lines with the expected start, kind and text of every token.
 * The last tests feed zero bytes, very long runs and all pairs of nonzero bytes, to show that a
 * scan stops where it must and leaves no gap.
 */
#include "VpHighlighterASM.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "LineScan.h"

namespace vp {
namespace {

using H = TAsmHighlighter;
using ::testing::ElementsAre;

using test::LineCase;
using test::Tok;

// Keeps only the tokens of the shared scan helper's result, which is all that the robustness tests
// need.
std::vector<Tok> Scan(H& hl, std::string_view line) {
  return test::Scan(hl, line).tokens;
}

// One highlighter serves all the lines of a test, so a state left over from one line would show up
// in the next.
class AsmHighlighter : public ::testing::Test {
 protected:
  TAsmHighlighter hl;
};

TEST_F(AsmHighlighter, AttributeAccessors) {
  test::ExpectAccessors(hl, {{hl.CommentAttri(), "Comment"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.KeyAttri(), "Reserved word"},
                             {hl.NumberAttri(), "Number"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.StringAttri(), "String"},
                             {hl.SymbolAttri(), "Symbol"}});
}

TEST_F(AsmHighlighter, EachKindHasItsAttribute) {
  // Ten tokens that cover all seven kinds. The comma comes out as an identifier, not a symbol.
  hl.StartLine("mov x 1 \"s\"+,;c", 0);
  std::vector<std::pair<int, TVpHighlighterAttributes*>> seen;
  while (!hl.AtLineEnd()) {
    // Kind and attribute belong to the current token, so they are read before NextToken moves on.
    seen.push_back({hl.TokenKind(), hl.TokenAttribute()});
    hl.NextToken();
  }
  // At the end of the line there is no current token: the kind is tokNull and the attribute is
  // null.
  EXPECT_EQ(hl.TokenKind(), H::tokNull);
  EXPECT_EQ(hl.TokenAttribute(), nullptr);
  using P = std::pair<int, TVpHighlighterAttributes*>;
  EXPECT_THAT(
      seen,
      ElementsAre(P{H::tokKey, hl.KeyAttri()}, P{H::tokSpace, hl.SpaceAttri()},
                  P{H::tokIdentifier, hl.IdentifierAttri()}, P{H::tokSpace, hl.SpaceAttri()},
                  P{H::tokNumber, hl.NumberAttri()}, P{H::tokSpace, hl.SpaceAttri()},
                  P{H::tokString, hl.StringAttri()}, P{H::tokSymbol, hl.SymbolAttri()},
                  P{H::tokIdentifier, hl.IdentifierAttri()}, P{H::tokComment, hl.CommentAttri()}));
}

// ---------------------------------------------------------------------------------------------
// Mnemonics

TEST(AsmKeywords, ListIsCompleteAndEachWordSitsInItsBucket) {
  const TVpHashEntryList& list = H::Keywords();
  const TVpCharTables& t = H::CharTables();
  // The hash is cut to 10 bits, so it can only give buckets 0 to 1023.
  EXPECT_LE(list.Count(), 1024);
  int count = 0;
  // Words with the same hash hang in one chain, linked by Next, so every chain is followed to its
  // end.
  for (int b = 0; b < list.Count(); ++b)
    for (const TVpHashEntry* e = list.EntryAt(b); e != nullptr; e = e->Next.get()) {
      ++count;
      EXPECT_EQ(e->Kind, H::tokKey);
      int len = 0;
      // A word filed under any other bucket than its own hash would not be found by a scan. The
      // call also sets len, which the lookup below needs.
      EXPECT_EQ(ChainHash(t, e->Keyword.c_str(), 7, 0x3FF, len), b) << e->Keyword;
      std::string upper = e->Keyword;
      // Only letters change, so f2xm1 becomes F2XM1. The lookup must still find the word, since
      // mnemonics count in either case.
      for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      // tokIdentifier is the answer for a word that is not found, so getting tokKey proves a
      // match.
      EXPECT_EQ(LookupKeyword(list, t, b, upper.c_str(), len, H::tokIdentifier), H::tokKey)
          << e->Keyword;
    }
  // The loop can only judge words that are in the table; the total catches one that was dropped or
  // added. Change it together with the keyword list.
  EXPECT_EQ(count, 372);
}

TEST(AsmKeywords, BucketsFollowTheWeights) {
  // Letters weigh 1..26 in either case, digits 27..36, "_" 0; h := h * 7 + weight, 10 bits.
  struct Case {
    const char* word;
    int bucket;
  };
  // For mov: 13 * 7 + 15 = 106, then 106 * 7 + 22 = 764, which fits in 10 bits. For fld1 the sum
  // is 2702, and 2702 - 2 * 1024 = 654.
  const Case cases[] = {
      {"mov", (13 * 7 + 15) * 7 + 22},  // 764
      {"MOV", 764},
      {"fld1", (((6 * 7 + 12) * 7 + 4) * 7 + 28) & 0x3FF},  // 2702 -> 654
      {"a_", 1 * 7 + 0},
      {"z9", 26 * 7 + 36},
  };
  for (const Case& c : cases) {
    int len = 0;
    EXPECT_EQ(ChainHash(H::CharTables(), c.word, 7, 0x3FF, len), c.bucket) << c.word;
  }
}

// ---------------------------------------------------------------------------------------------
// Lines

using AsmLines = test::LineCases<TAsmHighlighter>;

// Runs once for each row of the tables below, which the INSTANTIATE_TEST_SUITE_P lines at their
// end bind to this suite.
TEST_P(AsmLines, Scan) {
  ScanCase();
}

// Short names keep the token tables readable; each token there is start column, kind and text.
constexpr int Com = H::tokComment, Id = H::tokIdentifier, Key = H::tokKey, Num = H::tokNumber,
              Sp = H::tokSpace, Str = H::tokString, Sym = H::tokSymbol;

// Only mnemonics are reserved words; registers such as EAX are plain identifiers, and so are
// commas and square brackets. A character constant is no string: 'a' gives a symbol, an identifier
// and another symbol.
const LineCase kInstructions[] = {
    {"Empty", "", {}},
    {"MoveWithComment",
     "MOV EAX, 0FFh ; load",
     {{0, Key, "MOV"},
      {3, Sp, " "},
      {4, Id, "EAX"},
      {7, Id, ","},
      {8, Sp, " "},
      {9, Num, "0FFh"},
      {13, Sp, " "},
      {14, Com, "; load"}}},
    {"CharacterConstant",
     "mov al, 'a'",
     {{0, Key, "mov"},
      {3, Sp, " "},
      {4, Id, "al"},
      {6, Id, ","},
      {7, Sp, " "},
      {8, Sym, "'"},
      {9, Id, "a"},
      {10, Sym, "'"}}},
    {"Label", "label:", {{0, Id, "label"}, {5, Sym, ":"}}},
    {"Memory",
     "[ebx+4]",
     {{0, Id, "["}, {1, Id, "ebx"}, {4, Sym, "+"}, {5, Num, "4"}, {6, Id, "]"}}},
    // Digits are part of a mnemonic and weigh differently from each other.
    {"DigitsInMnemonics",
     "fld1 f2xm1 FLD1 fld2 fldz",
     {{0, Key, "fld1"},
      {4, Sp, " "},
      {5, Key, "f2xm1"},
      {10, Sp, " "},
      {11, Key, "FLD1"},
      {15, Sp, " "},
      {16, Id, "fld2"},
      {20, Sp, " "},
      {21, Key, "fldz"}}},
    {"NotQuiteMnemonics",
     "movx mov_ _mov in int into intox",
     {{0, Id, "movx"},
      {4, Sp, " "},
      {5, Id, "mov_"},
      {9, Sp, " "},
      {10, Id, "_mov"},
      {14, Sp, " "},
      {15, Key, "in"},
      {17, Sp, " "},
      {18, Key, "int"},
      {21, Sp, " "},
      {22, Key, "into"},
      {26, Sp, " "},
      {27, Id, "intox"}}},
};

// A number has to start with a digit, so 0ABCDh is one but ffh is a word. The letter e is taken as
// part of the number, but a sign after it is not: 3.14e+2 gives 3.14e, + and 2.
const LineCase kNumbers[] = {
    {"Binary", "1010b", {{0, Num, "1010b"}}},
    {"Hex", "0ABCDh", {{0, Num, "0ABCDh"}}},
    {"OtherSuffix", "12q", {{0, Num, "12"}, {2, Id, "q"}}},
    {"Fraction", "3.14e+2", {{0, Num, "3.14e"}, {5, Sym, "+"}, {6, Num, "2"}}},
    {"UpperH", "7FH,x", {{0, Num, "7FH"}, {3, Id, ","}, {4, Id, "x"}}},
    {"WordStartingWithHexLetter", "ffh", {{0, Id, "ffh"}}},
};

// A comment starts with a semicolon, a hash or two slashes, while a single slash is a symbol. It
// ends before a line break inside the text: in "#a\r\nb" the comment covers columns 0 and 1, the
// break is a space token at 2, and b at 4 is scanned as code.
const LineCase kComments[] = {
    {"Semicolon", "; note", {{0, Com, "; note"}}},
    {"Hash", "# note", {{0, Com, "# note"}}},
    {"Slashes", "// note", {{0, Com, "// note"}}},
    {"Division", "a/b", {{0, Id, "a"}, {1, Sym, "/"}, {2, Id, "b"}}},
    {"SlashAtTheEnd", "a/", {{0, Id, "a"}, {1, Sym, "/"}}},
    {"AfterCode", "nop;x\"y", {{0, Key, "nop"}, {3, Com, ";x\"y"}}},
    {"StopsAtLineBreak", "#a\r\nb", {{0, Com, "#a"}, {2, Sp, "\r\n"}, {4, Id, "b"}}},
};

// A doubled quote inside a string is no escape: it ends one string and starts the next. Three
// quotes at the start open a single string together, so """x" is one token of 5 characters. An
// open string runs to the end of the line or through a line feed, which it includes, unlike a
// comment.
const LineCase kStrings[] = {
    {"String", "\"a;b\"x", {{0, Str, "\"a;b\""}, {5, Id, "x"}}},
    {"Empty", "\"\"x", {{0, Str, "\"\""}, {2, Id, "x"}}},
    {"DoubledQuoteInside", "\"a\"\"b\"", {{0, Str, "\"a\""}, {3, Str, "\"b\""}}},
    {"TripleQuote", "\"\"\"x\"y", {{0, Str, "\"\"\"x\""}, {5, Id, "y"}}},
    {"ThreeQuotesAtTheEnd", "\"\"\"", {{0, Str, "\"\"\""}}},
    {"Unterminated", "\"abc", {{0, Str, "\"abc"}}},
    {"LoneQuote", "\"", {{0, Str, "\""}}},
    {"OpenAtLineFeed", "\"ab\nc", {{0, Str, "\"ab\n"}, {4, Id, "c"}}},
};

// Only <=, <> and >= are joined into one token; >> and >< stay two. Spaces and control characters
// share one space token, but each line break is a token of its own, with \r\n counted as one.
const LineCase kSymbols[] = {
    {"Less", "<=<><<", {{0, Sym, "<="}, {2, Sym, "<>"}, {4, Sym, "<"}, {5, Sym, "<"}}},
    {"Greater", ">=>>", {{0, Sym, ">="}, {2, Sym, ">"}, {3, Sym, ">"}}},
    {"GreaterThenLess", "><", {{0, Sym, ">"}, {1, Sym, "<"}}},
    {"SingleSymbols",
     "&'()*+-.:=^{}",
     {{0, Sym, "&"},
      {1, Sym, "'"},
      {2, Sym, "("},
      {3, Sym, ")"},
      {4, Sym, "*"},
      {5, Sym, "+"},
      {6, Sym, "-"},
      {7, Sym, "."},
      {8, Sym, ":"},
      {9, Sym, "="},
      {10, Sym, "^"},
      {11, Sym, "{"},
      {12, Sym, "}"}}},
    // Characters that no rule claims are one-character identifiers.
    {"Others",
     "!$%?@\\`|~\x7f\xff",
     {{0, Id, "!"},
      {1, Id, "$"},
      {2, Id, "%"},
      {3, Id, "?"},
      {4, Id, "@"},
      {5, Id, "\\"},
      {6, Id, "`"},
      {7, Id, "|"},
      {8, Id, "~"},
      {9, Id, "\x7f"},
      {10, Id, "\xff"}}},
    {"SpacesAndControls", " \t\x01\x1f x", {{0, Sp, " \t\x01\x1f "}, {5, Id, "x"}}},
    {"LineBreaks", "\r\r\n\nx", {{0, Sp, "\r"}, {1, Sp, "\r\n"}, {3, Sp, "\n"}, {4, Id, "x"}}},
};

using test::CaseName;
// The prefix keeps test names apart, so both this table and the one for strings can have a case
// called Empty.
INSTANTIATE_TEST_SUITE_P(Instructions, AsmLines, ::testing::ValuesIn(kInstructions), CaseName);
INSTANTIATE_TEST_SUITE_P(Numbers, AsmLines, ::testing::ValuesIn(kNumbers), CaseName);
INSTANTIATE_TEST_SUITE_P(Comments, AsmLines, ::testing::ValuesIn(kComments), CaseName);
INSTANTIATE_TEST_SUITE_P(Strings, AsmLines, ::testing::ValuesIn(kStrings), CaseName);
INSTANTIATE_TEST_SUITE_P(Symbols, AsmLines, ::testing::ValuesIn(kSymbols), CaseName);

// ---------------------------------------------------------------------------------------------
// Robustness

TEST_F(AsmHighlighter, StopsAtAZeroByte) {
  // The heads cover strings, both comment forms tried, words, numbers and the symbols that look at
  // the next character.
  for (const char* head : {"\"ab", ";ab", "//ab", "ab", "0ffh", "<", ">"}) {
    SCOPED_TRACE(head);
    // The bytes after the zero would tempt a scan that read on: = would complete < or >, and the
    // quote would close the string. The zero is added as a string of its own because a literal
    // would end there.
    const std::string line = std::string(head) + std::string(1, '\0') + "=\"h/x";
    const std::vector<Tok> toks = Scan(hl, line);
    ASSERT_EQ(toks.size(), 1u);
    EXPECT_EQ(toks[0].text, head);
  }
}

TEST_F(AsmHighlighter, LongRunsOnAMegabyteLineAreOneToken) {
  const std::string body(1 << 20, 'a');
  // The letter a is also a hex digit, so "1" + body stays one number up to the end.
  for (const std::string& line : {"\"" + body, ";" + body, "//" + body, "_" + body, "1" + body}) {
    const std::vector<Tok> toks = Scan(hl, line);
    // On failure only the first two characters are printed, not the whole megabyte.
    ASSERT_EQ(toks.size(), 1u) << line.substr(0, 2);
    EXPECT_EQ(toks[0].text.size(), line.size());
  }
}

TEST_F(AsmHighlighter, EveryByteGivesTokensThatCoverTheLine) {
  // Each line alternates byte a with every nonzero byte b, 510 bytes in all, so over the 255 lines
  // every pair of nonzero bytes occurs side by side. Zero is left out because it ends the scan.
  for (int a = 1; a < 256; ++a) {
    std::string line;
    for (int b = 1; b < 256; ++b) {
      line += static_cast<char>(a);
      line += static_cast<char>(b);
    }
    // expected is the column where the next token must start. It grows by each token's length, so
    // a gap or an overlap fails at once, and the final comparison catches a scan that stops early.
    int expected = 0;
    for (const Tok& t : Scan(hl, line)) {
      ASSERT_EQ(t.start, expected) << "byte " << a;
      ASSERT_FALSE(t.text.empty()) << "byte " << a;
      expected += static_cast<int>(t.text.size());
    }
    ASSERT_EQ(expected, static_cast<int>(line.size())) << "byte " << a;
  }
}

}  // namespace
}  // namespace vp
