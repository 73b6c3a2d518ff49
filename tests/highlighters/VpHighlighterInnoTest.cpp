/*
 * Checks TInnoHighlighter in three steps: the attribute of each token kind, the hashed word lists,
 * and the tokens of single lines. The word tests walk the buckets directly and work out the hash
 * again, so they fail if the list, the weights or the mask change separately. The line tables go
 * through one parameterized test. The last tests check general rules: a zero byte ends the line,
 * an open construct is one token however long it is, and the tokens cover the line without gaps.
 */
#include "VpHighlighterInno.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "LineScan.h"

namespace vp {
namespace {

using H = TInnoHighlighter;
using ::testing::ElementsAre;

using test::LineCase;
using test::Tok;

// Keeps the tokens and drops the end range, which these tests do not look at.
std::vector<Tok> Scan(H& hl, std::string_view line) {
  return test::Scan(hl, line).tokens;
}

// Each test gets its own highlighter, while the lines scanned within a test share it.
class InnoHighlighter : public ::testing::Test {
 protected:
  TInnoHighlighter hl;
};

TEST_F(InnoHighlighter, AttributeAccessors) {
  test::ExpectAccessors(hl, {{hl.CommentAttri(), "Comment"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.InvalidAttri(), "Illegal char"},
                             {hl.KeyAttri(), "Reserved word"},
                             {hl.NumberAttri(), "Number"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.StringAttri(), "String"},
                             {hl.ConstantAttri(), "Directive"},
                             {hl.SymbolAttri(), "Symbol"},
                             {hl.ParameterAttri(), "Preprocessor"},
                             {hl.SectionAttri(), "Section"}});
}

// Attributes are compared by pointer and not by name, so an equal name on another object would not
// pass.
TEST_F(InnoHighlighter, EachKindHasItsAttribute) {
  // "[" and ";" have their meaning only at the start of a line, so a section and a comment each
  // need a line to themselves. StartLine reads the first token, and no NextToken is needed.
  hl.StartLine("[S]", 0);
  EXPECT_EQ(hl.TokenAttribute(), hl.SectionAttri());
  hl.StartLine("; c", 0);
  EXPECT_EQ(hl.TokenAttribute(), hl.CommentAttri());

  hl.StartLine("{a} Key HKLM 1 \"s\": x\\", 0);
  std::vector<std::pair<int, TVpHighlighterAttributes*>> seen;
  while (!hl.AtLineEnd()) {
    seen.push_back({hl.TokenKind(), hl.TokenAttribute()});
    hl.NextToken();
  }
  // At the end of the line the kind is tokNull and the attribute is null, so the loop must test
  // AtLineEnd before it uses the attribute.
  EXPECT_EQ(hl.TokenKind(), H::tokNull);
  EXPECT_EQ(hl.TokenAttribute(), nullptr);
  using P = std::pair<int, TVpHighlighterAttributes*>;
  EXPECT_THAT(
      seen, ElementsAre(P{H::tokConstant, hl.ConstantAttri()}, P{H::tokSpace, hl.SpaceAttri()},
                        P{H::tokKey, hl.KeyAttri()}, P{H::tokSpace, hl.SpaceAttri()},
                        P{H::tokParameter, hl.ParameterAttri()}, P{H::tokSpace, hl.SpaceAttri()},
                        P{H::tokNumber, hl.NumberAttri()}, P{H::tokSpace, hl.SpaceAttri()},
                        P{H::tokString, hl.StringAttri()}, P{H::tokSymbol, hl.SymbolAttri()},
                        P{H::tokSpace, hl.SpaceAttri()}, P{H::tokIdentifier, hl.IdentifierAttri()},
                        // Unknown characters look like identifiers.
                        P{H::tokUnknown, hl.IdentifierAttri()}));
}

// ---------------------------------------------------------------------------------------------
// Word lists

TEST(InnoKeywords, ListsAreCompleteAndEachWordSitsInItsBucket) {
  const TVpHashEntryList& list = H::Keywords();
  const TVpCharTables& t = H::CharTables();
  // The mask 0x1FF gives hashes from 0 to 511, so a word in a bucket beyond that could never be
  // found.
  EXPECT_LE(list.Count(), 512);
  std::map<int, int> perKind;
  // Words with equal hashes hang in one chain. The entries own their successors through Next, and
  // the walk only borrows the pointers.
  for (int b = 0; b < list.Count(); ++b)
    for (const TVpHashEntry* e = list.EntryAt(b); e != nullptr; e = e->Next.get()) {
      ++perKind[e->Kind];
      int len = 0;
      // ChainHash also sets len to the number of characters it read, and the lookup below needs
      // it. A word stored in a bucket other than its own hash would be missed when scanning.
      EXPECT_EQ(ChainHash(t, e->Keyword.c_str(), 7, 0x1FF, len), b) << e->Keyword;
      // Found again in any case.
      std::string upper = e->Keyword;
      for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      // The bucket and length of the stored spelling are used for the upper-case one as well,
      // since letters weigh the same in either case.
      EXPECT_EQ(LookupKeyword(list, t, b, upper.c_str(), len, H::tokIdentifier), e->Kind)
          << e->Keyword;
    }
  // The counts notice a lost or doubled word, which the loop alone would not. They change whenever
  // a word is added to a list.
  EXPECT_EQ(perKind, (std::map<int, int>{{H::tokKey, 104}, {H::tokParameter, 71}}));
}

TEST(InnoKeywords, BucketsFollowTheWeights) {
  // Letters weigh 2..27 in either case, "_" 1, digits 0; h := h * 7 + weight, masked to 9 bits.
  struct Case {
    const char* word;
    int bucket;
  };
  // For "Key" the weights are 12, 6 and 26: 12 * 7 + 6 = 90, then 90 * 7 + 26 = 656, and 656 - 512
  // = 144. "HKU" gives 547 and so 35. The digit in "z9" adds nothing but still multiplies by 7,
  // which makes 189.
  const Case cases[] = {
      {"Key", (((12 * 7) + 6) * 7 + 26) & 0x1FF},  // 656 -> 144
      {"KEY", 144},
      {"a_", 2 * 7 + 1},
      {"z9", 27 * 7},
      {"HKU", ((9 * 7 + 12) * 7 + 22) & 0x1FF},
  };
  for (const Case& c : cases) {
    int len = 0;
    EXPECT_EQ(ChainHash(H::CharTables(), c.word, 7, 0x1FF, len), c.bucket) << c.word;
  }
  // Ties the worked number to the real list: the word must sit in bucket 144, wherever it is in
  // the chain.
  const TVpHashEntry* e = H::Keywords().EntryAt(144);
  bool found = false;
  for (; e != nullptr; e = e->Next.get())
    found = found || e->Keyword == "Key";
  EXPECT_TRUE(found);
}

// ---------------------------------------------------------------------------------------------
// Lines

using InnoLines = test::LineCases<TInnoHighlighter>;

// Runs once for each row of the three tables below.
TEST_P(InnoLines, Scan) {
  ScanCase();
}

constexpr int Com = H::tokComment, Con = H::tokConstant, Id = H::tokIdentifier, Key = H::tokKey,
              Num = H::tokNumber, Par = H::tokParameter, Sec = H::tokSection, Sp = H::tokSpace,
              Str = H::tokString, Sym = H::tokSymbol, Unk = H::tokUnknown;

// "=" starts a string that runs to the next ";" and includes it, or to the line break, which it
// leaves out. In "Flags=x; Other" it covers 5 to 7, and the line goes on normally at 8. Quotes and
// braces inside have no meaning of their own, just as "{" has none inside a section. A "[" or ";"
// that is not first on the line is an unknown character.
const LineCase kStructure[] = {
    {"Empty", "", {}},
    {"Section", "[Setup]", {{0, Sec, "[Setup]"}}},
    {"SectionThenText", "[Run]x", {{0, Sec, "[Run]"}, {5, Id, "x"}}},
    {"OpenSection", "[Files", {{0, Sec, "[Files"}}},
    {"IndentedSection", " [Setup]", {{0, Sp, " "}, {1, Unk, "["}, {2, Id, "Setup"}, {7, Unk, "]"}}},
    {"Comment", "; note", {{0, Com, "; note"}}},
    {"CommentStopsAtLineBreak", ";a\rb", {{0, Com, ";a"}, {2, Sp, "\r"}, {3, Id, "b"}}},
    {"LateSemicolon", "a;b", {{0, Id, "a"}, {1, Unk, ";"}, {2, Id, "b"}}},
    {"IndentedComment", "\t;x", {{0, Sp, "\t"}, {1, Unk, ";"}, {2, Id, "x"}}},
    {"Value", "AppName=My Program", {{0, Key, "AppName"}, {7, Str, "=My Program"}}},
    {"ValueToSemicolon",
     "Flags=x; Other",
     {{0, Key, "Flags"}, {5, Str, "=x;"}, {8, Sp, " "}, {9, Id, "Other"}}},
    {"ValueSwallowsConstantsAndQuotes", "={app}\"x", {{0, Str, "={app}\"x"}}},
    {"ValueStopsAtLineBreak", "=a\nb", {{0, Str, "=a"}, {2, Sp, "\n"}, {3, Id, "b"}}},
    {"Constant", "{app}\\x", {{0, Con, "{app}"}, {5, Unk, "\\"}, {6, Id, "x"}}},
    {"OpenConstant", "{app x", {{0, Con, "{app x"}}},
    {"SectionAndConstantOnlyAtTheirEnd", "[a{b]c", {{0, Sec, "[a{b]"}, {5, Id, "c"}}},
};

// A word must match a keyword in full, so "Keys" and "Ke" are identifiers next to "Key". Numbers
// are digits only: "3.5" is a number, an unknown "." and another number. Each line break is a
// token of its own, with "\r\n" as one, so "\r\r\n\n" gives three. Bytes above 0x7F come out
// singly as unknown, which splits a multi-byte character.
const LineCase kEntries[] = {
    {"FilesEntry",
     "Source: \"a.exe\"; DestDir: \"{app}\"; Flags: ignoreversion",
     {{0, Key, "Source"},
      {6, Sym, ":"},
      {7, Sp, " "},
      {8, Str, "\"a.exe\""},
      {15, Unk, ";"},
      {16, Sp, " "},
      {17, Key, "DestDir"},
      {24, Sym, ":"},
      {25, Sp, " "},
      {26, Str, "\"{app}\""},
      {33, Unk, ";"},
      {34, Sp, " "},
      {35, Key, "Flags"},
      {40, Sym, ":"},
      {41, Sp, " "},
      {42, Id, "ignoreversion"}}},
    {"CaseOfWords",
     "HKLM hklm appname HkCu",
     {{0, Par, "HKLM"},
      {4, Sp, " "},
      {5, Par, "hklm"},
      {9, Sp, " "},
      {10, Key, "appname"},
      {17, Sp, " "},
      {18, Par, "HkCu"}}},
    // Digits weigh nothing, so any digit stands for the one in BackColor2; "_" is no letter.
    {"DigitsMatchAnyDigit",
     "BackColor9 BackColor BackColorX App_d",
     {{0, Key, "BackColor9"},
      {10, Sp, " "},
      {11, Key, "BackColor"},
      {20, Sp, " "},
      {21, Id, "BackColorX"},
      {31, Sp, " "},
      {32, Id, "App_d"}}},
    {"LongerOrShorterThanAKeyword",
     "Key Keys Ke",
     {{0, Key, "Key"}, {3, Sp, " "}, {4, Id, "Keys"}, {8, Sp, " "}, {9, Id, "Ke"}}},
    {"Numbers",
     "12ab 3.5",
     {{0, Num, "12"}, {2, Id, "ab"}, {4, Sp, " "}, {5, Num, "3"}, {6, Unk, "."}, {7, Num, "5"}}},
    {"Symbols",
     "#(),:!",
     {{0, Sym, "#"}, {1, Sym, "("}, {2, Sym, ")"}, {3, Sym, ","}, {4, Sym, ":"}, {5, Unk, "!"}}},
    {"SpacesAndControls", " \t\x01\x1f x", {{0, Sp, " \t\x01\x1f "}, {5, Id, "x"}}},
    {"LineBreaks", "\r\r\n\nx", {{0, Sp, "\r"}, {1, Sp, "\r\n"}, {3, Sp, "\n"}, {4, Id, "x"}}},
    {"HighBytes", "\xC3\xA9x", {{0, Unk, "\xC3"}, {1, Unk, "\xA9"}, {2, Id, "x"}}},
};

// After an opening quote the next two characters decide. Two more quotes are taken with it, so
// `"""x"` is one string; one quote alone closes it, so `""` is an empty string.
const LineCase kStrings[] = {
    {"String", "\"a b\"x", {{0, Str, "\"a b\""}, {5, Id, "x"}}},
    {"Empty", "\"\"x", {{0, Str, "\"\""}, {2, Id, "x"}}},
    // A doubled quote inside a string closes it: two strings follow each other.
    {"DoubledQuoteInside", "\"a\"\"b\"", {{0, Str, "\"a\""}, {3, Str, "\"b\""}}},
    // Three quotes open a string whose text starts after them.
    {"TripleQuote", "\"\"\"x\"y", {{0, Str, "\"\"\"x\""}, {5, Id, "y"}}},
    {"FourQuotes", "\"\"\"\"x", {{0, Str, "\"\"\"\""}, {4, Id, "x"}}},
    {"ThreeQuotesAtTheEnd", "\"\"\"", {{0, Str, "\"\"\""}}},
    {"Unterminated", "\"abc", {{0, Str, "\"abc"}}},
    {"LoneQuote", "\"", {{0, Str, "\""}}},
    // The line break that stops an open string goes with it.
    {"OpenAtCarriageReturn", "\"ab\rc", {{0, Str, "\"ab\r"}, {4, Id, "c"}}},
};

// The three tables share one test; the prefixes keep names such as "Empty", used in two tables,
// apart.
INSTANTIATE_TEST_SUITE_P(Structure, InnoLines, ::testing::ValuesIn(kStructure), test::CaseName);
INSTANTIATE_TEST_SUITE_P(Entries, InnoLines, ::testing::ValuesIn(kEntries), test::CaseName);
INSTANTIATE_TEST_SUITE_P(Strings, InnoLines, ::testing::ValuesIn(kStrings), test::CaseName);

// ---------------------------------------------------------------------------------------------
// Robustness

TEST_F(InnoHighlighter, StopsAtAZeroByte) {
  for (const char* head : {"\"ab", "=ab", "{ab", "[ab", ";ab", "ab", "12"}) {
    SCOPED_TRACE(head);
    // The zero is added as a string of its own, since inside a literal it would end the text. The
    // tail has the closers of a string, constant and section, so a scan that ran past the zero
    // would give a longer token or more of them.
    std::string line = std::string(head) + std::string(1, '\0') + "\"}];x";
    const std::vector<Tok> toks = Scan(hl, line);
    // Stops before toks[0] is read if nothing was found.
    ASSERT_EQ(toks.size(), 1u);
    EXPECT_EQ(toks[0].text, head);
  }
}

// None of these constructs finds its closer, so each must run to the end of the line without being
// split. Only sizes are compared, so that a failure does not print a megabyte.
TEST_F(InnoHighlighter, OpenConstructsOnAMegabyteLineAreOneToken) {
  const std::string body(1 << 20, 'a');
  for (const char* head : {"\"", "=", "{", "[", ";"}) {
    SCOPED_TRACE(head);
    const std::string line = head + body;
    const std::vector<Tok> toks = Scan(hl, line);
    ASSERT_EQ(toks.size(), 1u);
    EXPECT_EQ(toks[0].text.size(), line.size());
  }
}

TEST_F(InnoHighlighter, EveryByteGivesTokensThatCoverTheLine) {
  // Each byte value in front of every other one: no gap, no empty token, nothing past the end.
  for (int a = 1; a < 256; ++a) {
    std::string line;
    for (int b = 1; b < 256; ++b) {
      line += static_cast<char>(a);
      line += static_cast<char>(b);
    }
    // Holds the offset where the next token has to start. A gap, an overlap or an empty token
    // stops the test at once, and the check after the loop finds a scan that ended too early.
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
