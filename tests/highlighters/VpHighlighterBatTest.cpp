/*
 * Runs single batch-script lines through TBatHighlighter and compares the tokens that come back,
 * each with its start column, kind and text, with expectations written by hand. Most cases are
 * rows of one table that a parameterised test takes one at a time. Separate tests look at the
 * attribute objects, the keyword list and very long input. The table rows name no line state, so
 * each line is checked on its own.
 */
#include "VpHighlighterBat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "LineScan.h"

namespace vp {
namespace {

using H = TBatHighlighter;
using ::testing::ElementsAre;

using test::LineCase;
using test::Tok;

// Keeps only the tokens of a scan, so that the tests can compare with a plain vector. The call in
// the body must stay qualified: a bare Scan there would name this function and recurse.
std::vector<Tok> Scan(H& hl, std::string_view line) {
  return test::Scan(hl, line).tokens;
}

constexpr int Com = H::tokComment, Id = H::tokIdentifier, Key = H::tokKey, Num = H::tokNumber,
              Sp = H::tokSpace, Unk = H::tokUnknown, Var = H::tokVariable;

TEST(BatHighlighter, AttributeAccessors) {
  H hl;
  test::ExpectAccessors(hl, {{hl.CommentAttri(), "Comment"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.KeyAttri(), "Key"},
                             {hl.NumberAttri(), "Number"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.VariableAttri(), "Variable"}});
}

// Steps through the scanner by hand, because an attribute can be read only while its token is
// current and a Tok does not hold it. The line feeds inside the text end each comment, which lets
// both comment forms and the other kinds share one line.
TEST(BatHighlighter, EachKindHasItsAttribute) {
  H hl;
  hl.StartLine("rem x\n:: y\nif a 1 %1 @", 0);
  std::vector<std::pair<int, std::string>> seen;
  while (!hl.AtLineEnd()) {
    // A missing attribute is recorded as a dash, so it fails the comparison below and is not
    // dereferenced.
    seen.push_back({hl.TokenKind(), hl.TokenAttribute() ? hl.TokenAttribute()->Name() : "-"});
    hl.NextToken();
  }
  EXPECT_EQ(hl.TokenKind(), H::tokNull);
  EXPECT_EQ(hl.TokenAttribute(), nullptr);
  using P = std::pair<int, std::string>;
  // Seven kinds share six attributes: an unknown character keeps its own kind but is shown with
  // the identifier attribute.
  EXPECT_THAT(seen, ElementsAre(P{Com, "Comment"}, P{Sp, "Space"}, P{Com, "Comment"},
                                P{Sp, "Space"}, P{Key, "Key"}, P{Sp, "Space"}, P{Id, "Identifier"},
                                P{Sp, "Space"}, P{Num, "Number"}, P{Sp, "Space"},
                                P{Var, "Variable"}, P{Sp, "Space"}, P{Unk, "Identifier"}));
}

using BatLines = test::LineCases<H>;

TEST_P(BatLines, Scan) {
  ScanCase();
}

// A row holds a case name, the line and the expected tokens. Columns count bytes from zero and
// each token starts where the last one ended: "%1%10" gives "%1" at 0 and "%10" at 2. Lines with a
// zero byte are built with an explicit length, since a plain literal would be cut there; the
// scanner stops at that byte as well.
const LineCase kLines[] = {
    {"Empty", "", {}},
    {"Rem", "REM note", {{0, Com, "REM note"}}},
    {"RemLower", "rem note", {{0, Com, "rem note"}}},
    // Only the three letters count.
    {"Remark", "Remark", {{0, Com, "Remark"}}},
    {"Remove", "REMOVE x", {{0, Com, "REMOVE x"}}},
    {"RemAlone", "rEm", {{0, Com, "rEm"}}},
    {"RemStopsAtLineBreak", "rem a\r\nb", {{0, Com, "rem a"}, {5, Sp, "\r\n"}, {7, Id, "b"}}},
    // Any other word that starts with "r" loses that letter to a one-letter identifier.
    {"R", "r", {{0, Id, "r"}}},
    {"Re", "Re", {{0, Id, "R"}, {1, Id, "e"}}},
    {"Run", "run", {{0, Id, "r"}, {1, Id, "un"}}},
    {"Return", "return", {{0, Id, "r"}, {1, Id, "eturn"}}},
    {"RWithDigits", "r2d2", {{0, Id, "r"}, {1, Num, "2"}, {2, Id, "d2"}}},
    {"RInsideWord", "for err", {{0, Key, "for"}, {3, Sp, " "}, {4, Id, "err"}}},
    {"DoubleColon", ":: note", {{0, Com, ":: note"}}},
    {"Label", ":label", {{0, Id, ":"}, {1, Id, "label"}}},
    {"ColonAtEnd", "a:", {{0, Id, "a"}, {1, Id, ":"}}},
    {"EchoOff", "@echo off", {{0, Unk, "@"}, {1, Key, "echo"}, {5, Sp, " "}, {6, Id, "off"}}},
    {"IfExist",
     "IF EXIST x GOTO end",
     {{0, Key, "IF"},
      {2, Sp, " "},
      {3, Key, "EXIST"},
      {8, Sp, " "},
      {9, Id, "x"},
      {10, Sp, " "},
      {11, Key, "GOTO"},
      {15, Sp, " "},
      {16, Id, "end"}}},
    {"Parameters", "%1%10", {{0, Var, "%1"}, {2, Var, "%10"}}},
    {"Environment", "%PATH%", {{0, Var, "%"}, {1, Id, "PATH"}, {5, Var, "%"}}},
    {"PercentAtEnd", "%", {{0, Var, "%"}}},
    {"Decimal", "1.5", {{0, Num, "1.5"}}},
    {"Dotted", "1.2.3.", {{0, Num, "1.2.3."}}},
    {"NumberThenWord", "3a", {{0, Num, "3"}, {1, Id, "a"}}},
    {"WordWithDigits", "x86", {{0, Id, "x86"}}},
    {"Underscore", "_if", {{0, Id, "_if"}}},
    {"Unknown", "=.()", {{0, Unk, "="}, {1, Unk, "."}, {2, Unk, "("}, {3, Unk, ")"}}},
    {"HighBytes", "\xC3\xA9", {{0, Unk, "\xC3"}, {1, Unk, "\xA9"}}},
    {"SpaceRun",
     std::string("\t \x01\x1f\x0b", 5) + "x",
     {{0, Sp, std::string("\t \x01\x1f\x0b", 5)}, {5, Id, "x"}}},
    {"LineBreaks", "\n\r\r\n", {{0, Sp, "\n"}, {1, Sp, "\r"}, {2, Sp, "\r\n"}}},
    {"ZeroEndsTheLine", std::string("ec\0ho", 5), {{0, Id, "ec"}}},
    {"ZeroAfterR", std::string("r\0em", 4), {{0, Id, "r"}}},
    {"ZeroAfterColon", std::string(":\0:", 3), {{0, Id, ":"}}},
};
// googletest needs the names from CaseName to be unique within the suite and made of letters,
// digits and underscores, so new rows must follow that too.
INSTANTIATE_TEST_SUITE_P(Lines, BatLines, ::testing::ValuesIn(kLines), test::CaseName);

// The keywords as the language knows them, kept apart from the scanner's table so that a word
// lost from or added to the table shows.
const char* const kKeywords[] = {"call", "do", "echo", "errorlevel", "exist", "for", "goto",
                                 "if",   "in", "not",  "pause",      "rem",   "set", "shift"};

// Checks the keywords from two sides. Scanning shows that the listed words are recognised in small
// letters, in capitals and with a capital first letter; comparing the scanner's table with the
// list finds extra words, which scanning known ones cannot.
TEST(BatHighlighter, KeywordsInAnyCase) {
  H hl;
  for (const char* word : kKeywords) {
    SCOPED_TRACE(word);
    std::string upper = word, mixed = word;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    mixed[0] = upper[0];
    // Words that start with "r" are comments before they can be keywords.
    const int kind = word[0] == 'r' ? Com : Key;
    for (const std::string& w : {std::string(word), upper, mixed})
      EXPECT_EQ(Scan(hl, w), (std::vector<Tok>{{0, kind, w}}));
    // One more letter has to break a keyword match: "callx" is an identifier, while "remx" is
    // still a comment because its first three letters decide.
    EXPECT_EQ(Scan(hl, std::string(word) + "x")[0].kind, word[0] == 'r' ? Com : Id);
  }
  // Same hash and length as "pause" and "shift", but neither.
  EXPECT_EQ(Scan(hl, "hsift"), (std::vector<Tok>{{0, Id, "hsift"}}));
  EXPECT_EQ(Scan(hl, "upase"), (std::vector<Tok>{{0, Id, "upase"}}));

  // A set ignores order and repeats, so only missing or additional words make the comparison fail.
  std::set<std::string> table;
  H::KeywordTesters().ForEach([&](std::string_view w, std::int32_t, int kind) {
    EXPECT_EQ(kind, Key) << w;
    table.insert(std::string(w));
  });
  EXPECT_EQ(table, std::set<std::string>(std::begin(kKeywords), std::end(kKeywords)));
  EXPECT_EQ(H::KeywordTesters().N(), 131);
}

// Uses runs of 1 << 20 = 1048576 characters to show that a word, a comment and a parameter have no
// length limit at which the scanner would split them.
TEST(BatHighlighter, LongLinesScanInOneToken) {
  H hl;
  const std::string word(1 << 20, 'z');  // its hash is far past the table
  EXPECT_EQ(Scan(hl, word), (std::vector<Tok>{{0, Id, word}}));
  const std::string comment = "rem " + word;
  EXPECT_EQ(Scan(hl, comment), (std::vector<Tok>{{0, Com, comment}}));
  const std::string param = "%" + std::string(1 << 20, '7');
  EXPECT_EQ(Scan(hl, param), (std::vector<Tok>{{0, Var, param}}));
}

}  // namespace
}  // namespace vp
