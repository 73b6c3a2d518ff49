/*
 * Runs lines of Pascal text through the highlighter and compares the resulting tokens and ending
 * range with expected ones. Most checks are rows of LineCase tables, which feed one parameterized
 * test; a row gives the line, the range it starts in, its tokens and the range it ends in. The
 * range is what one line hands to the next, so open comments, assembler blocks and property
 * declarations are tested by choosing the starting range or by feeding an ending range back in.
 * The fixture tests cover the attributes, the syntax switch, the keyword table and very long
 * lines. The last group writes colour settings into a registry store owned by its fixture and
 * checks what the highlighter imports from there.
 */
#include "VpHighlighterPas.h"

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

using H = TPasHighlighter;
using ::testing::ElementsAre;

using test::LineCase;
using test::LineScan;
using test::Tok;

// Lines start from rngNormal unless a test gives another range.
LineScan Scan(H& hl, std::string_view line, std::int32_t range = H::rngNormal) {
  // The qualifier selects the shared helper; a bare Scan with these arguments would be this
  // wrapper calling itself without end.
  return test::Scan(hl, line, range);
}

// Short names keep the tables readable. An expected token is written {start, kind, text}, with the
// start counted in bytes from 0, so in "a:=b" the symbol is {1, Sym, ":="}.
constexpr int Asm = H::tokAsm, Com = H::tokComment, Id = H::tokIdentifier, Key = H::tokKey,
              Num = H::tokNumber, Sp = H::tokSpace, Str = H::tokString, Sym = H::tokSymbol,
              Unk = H::tokUnknown;
// Both comment styles have a second range for comments opened inside an assembler block. Closing a
// comment that started in Brace or Paren leads to Normal, while closing one that started in
// BraceAsm or ParenAsm leads back to InAsm.
constexpr std::int32_t Normal = H::rngNormal, Paren = H::rngParenComment,
                       ParenAsm = H::rngParenCommentInAsm, InAsm = H::rngAsm,
                       Brace = H::rngBraceComment, BraceAsm = H::rngBraceCommentInAsm,
                       Prop = H::rngProperty;

// googletest builds a new fixture object for each test, so a test begins with a highlighter in its
// constructed state. Loops inside one test share that highlighter, and whatever one round sets is
// still set in the next.
class PasHighlighter : public ::testing::Test {
 protected:
  TPasHighlighter hl;
};

TEST_F(PasHighlighter, AttributeAccessors) {
  // Pairs an accessor with the name its attribute must carry, so two accessors that return each
  // other's attribute show up.
  test::ExpectAccessors(hl, {{hl.AsmAttri(), "Assembler"},
                             {hl.CommentAttri(), "Comment"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.KeyAttri(), "Reserved word"},
                             {hl.NumberAttri(), "Number"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.StringAttri(), "String"},
                             {hl.SymbolAttri(), "Symbol"}});
}

TEST_F(PasHighlighter, NewerSyntaxByDefaultAndTheFilterStoredOnceChanged) {
  EXPECT_TRUE(hl.D4syntax());
  // The filter is stored only once it differs from the class's own.
  EXPECT_FALSE(hl.DefaultFilterStored());
  hl.SetDefaultFilter("Pascal (*.pas)|*.pas");
  EXPECT_TRUE(hl.DefaultFilterStored());
}

// The tokens are walked by hand here because TokenAttribute answers for the highlighter's current
// token and has to be read before moving on.
TEST_F(PasHighlighter, EachReportedKindHasItsAttribute) {
  // One token of every kind; unknown characters draw as symbols, assembler as assembler.
  hl.StartLine("{c} x if 1 's';| asm nop", 0);
  // Kind and attribute name in order of appearance. A null attribute is recorded as "-", which
  // fails the comparison below instead of being dereferenced.
  std::vector<std::pair<int, std::string>> seen;
  // StartLine already stands on the first token, so the body reads first and advances last;
  // advancing first would lose "{c}".
  while (!hl.AtLineEnd()) {
    // The six blanks are compared with the space attribute on the spot, which leaves the list with
    // just the nine other tokens.
    if (hl.TokenKind() != Sp)
      seen.push_back({hl.TokenKind(), hl.TokenAttribute() ? hl.TokenAttribute()->Name() : "-"});
    else
      EXPECT_EQ(hl.TokenAttribute(), hl.SpaceAttri());
    hl.NextToken();
  }
  // Once the line is used up there is no current token, which shows as tokNull together with a
  // null attribute.
  EXPECT_EQ(hl.TokenKind(), H::tokNull);
  EXPECT_EQ(hl.TokenAttribute(), nullptr);
  using P = std::pair<int, std::string>;
  // The last two entries show the block opening within the line: "asm" itself is still a reserved
  // word, and "nop" right after it is already assembler.
  EXPECT_THAT(seen, ElementsAre(P{Com, "Comment"}, P{Id, "Identifier"}, P{Key, "Reserved word"},
                                P{Num, "Number"}, P{Str, "String"}, P{Sym, "Symbol"},
                                P{Unk, "Symbol"}, P{Key, "Reserved word"}, P{Asm, "Assembler"}));
}

// ---------------------------------------------------------------------------------------------

using PasLines = test::LineCases<TPasHighlighter>;

// Runs once for each row of the tables below. An INSTANTIATE line adds one table under its own
// prefix, and CaseName supplies the test names, which googletest requires to be unique within an
// instantiation.
TEST_P(PasLines, Scan) {
  ScanCase();
}

using test::CaseName;

// A row holds the case name, the line, the starting range, the tokens and the ending range. Blanks
// are tokens too, so starts and lengths join up: "BEGIN" covers 0 to 4, the blank sits at 5 and
// "Begin" starts at 6. In the last row the high byte ends the word without becoming part of it, so
// "end" is still found as a keyword.
const LineCase kWords[] = {
    {"KeywordAnyCase",
     "BEGIN Begin begin",
     Normal,
     {{0, Key, "BEGIN"}, {5, Sp, " "}, {6, Key, "Begin"}, {11, Sp, " "}, {12, Key, "begin"}},
     Normal},
    // A digit or "_" after the letters counts in the length only, so these are never keywords;
    // the token still takes the whole word.
    {"WordGoesOn",
     "begin1 begin_x end_ end1 endx",
     Normal,
     {{0, Id, "begin1"},
      {6, Sp, " "},
      {7, Id, "begin_x"},
      {14, Sp, " "},
      {15, Id, "end_"},
      {19, Sp, " "},
      {20, Id, "end1"},
      {24, Sp, " "},
      {25, Id, "endx"}},
     Normal},
    {"Underscores",
     "_ __in _9",
     Normal,
     {{0, Id, "_"}, {1, Sp, " "}, {2, Id, "__in"}, {6, Sp, " "}, {7, Id, "_9"}},
     Normal},
    // Same hash as a keyword, other letters: the test is by letter, not by hash alone.
    {"SameHashOtherWord", "fi ih", Normal, {{0, Id, "fi"}, {2, Sp, " "}, {3, Id, "ih"}}, Normal},
    // A hash beyond the tester table.
    {"LongWord", "zzzzzzzzzz", Normal, {{0, Id, "zzzzzzzzzz"}}, Normal},
    {"LettersThenHighByte", "end\xE9", Normal, {{0, Key, "end"}, {3, Unk, "\xE9"}}, Normal},
};
INSTANTIATE_TEST_SUITE_P(Words, PasLines, ::testing::ValuesIn(kWords), CaseName);

// Words such as "read" and "write" are keywords only while the property range is open. In the
// first row "property" opens it, so "read" at 24 is a keyword; the semicolon at 50 closes it, so
// "read" at 52 is a plain identifier. A line end leaves the range open. The last three rows start
// in Prop and end in Normal, after a closed comment or an "end".
const LineCase kProperty[] = {
    {"Declaration",
     "property Count: Integer read FCount write SetCount; read",
     Normal,
     {{0, Key, "property"},
      {8, Sp, " "},
      {9, Id, "Count"},
      {14, Sym, ":"},
      {15, Sp, " "},
      {16, Id, "Integer"},
      {23, Sp, " "},
      {24, Key, "read"},
      {28, Sp, " "},
      {29, Id, "FCount"},
      {35, Sp, " "},
      {36, Key, "write"},
      {41, Sp, " "},
      {42, Id, "SetCount"},
      {50, Sym, ";"},
      {51, Sp, " "},
      {52, Id, "read"}},
     Normal},
    {"StaysOpenAtLineEnd",
     "property X: T read",
     Normal,
     {{0, Key, "property"},
      {8, Sp, " "},
      {9, Id, "X"},
      {10, Sym, ":"},
      {11, Sp, " "},
      {12, Id, "T"},
      {13, Sp, " "},
      {14, Key, "read"}},
     Prop},
    {"PropertyOnlyWords",
     "index stored readonly writeonly nodefault implements",
     Prop,
     {{0, Key, "index"},
      {5, Sp, " "},
      {6, Key, "stored"},
      {12, Sp, " "},
      {13, Key, "readonly"},
      {21, Sp, " "},
      {22, Key, "writeonly"},
      {31, Sp, " "},
      {32, Key, "nodefault"},
      {41, Sp, " "},
      {42, Key, "implements"}},
     Prop},
    {"PropertyOnlyWordsOutside",
     "index stored readonly writeonly nodefault implements read write",
     Normal,
     {{0, Id, "index"},
      {5, Sp, " "},
      {6, Id, "stored"},
      {12, Sp, " "},
      {13, Id, "readonly"},
      {21, Sp, " "},
      {22, Id, "writeonly"},
      {31, Sp, " "},
      {32, Id, "nodefault"},
      {41, Sp, " "},
      {42, Id, "implements"},
      {52, Sp, " "},
      {53, Id, "read"},
      {57, Sp, " "},
      {58, Id, "write"}},
     Normal},
    // Their neighbours in the same testers are keywords everywhere.
    {"NeighboursOfConditionalWords",
     "is case out interface assembler export inherited",
     Normal,
     {{0, Key, "is"},
      {2, Sp, " "},
      {3, Key, "case"},
      {7, Sp, " "},
      {8, Key, "out"},
      {11, Sp, " "},
      {12, Key, "interface"},
      {21, Sp, " "},
      {22, Key, "assembler"},
      {31, Sp, " "},
      {32, Key, "export"},
      {38, Sp, " "},
      {39, Key, "inherited"}},
     Normal},
    {"BraceCommentEndsIt",
     "{x} read",
     Prop,
     {{0, Com, "{x}"}, {3, Sp, " "}, {4, Id, "read"}},
     Normal},
    {"EndEndsIt", "end read", Prop, {{0, Key, "end"}, {3, Sp, " "}, {4, Id, "read"}}, Normal},
    {"ParenCommentEndsIt", "(*x*)read", Prop, {{0, Com, "(*x*)"}, {5, Id, "read"}}, Normal},
};
// The starting range is part of the case: the same six words appear once from Prop, as keywords,
// and once from Normal, as identifiers.
INSTANTIATE_TEST_SUITE_P(Property, PasLines, ::testing::ValuesIn(kProperty), CaseName);

// Inside a block the kind comes from the range and not from the text: "1" is assembler and not a
// number, and "|" is assembler and not unknown. Blanks, comments, "asm" and "end" keep their own
// kinds. The text is still cut into separate tokens, so "@@l:" gives "@@", "l" and ":". After
// "end" the usual rules return at once, which makes the semicolon in "end;" a symbol.
const LineCase kAssembler[] = {
    {"OneLine",
     "asm mov eax, 1 end",
     Normal,
     {{0, Key, "asm"},
      {3, Sp, " "},
      {4, Asm, "mov"},
      {7, Sp, " "},
      {8, Asm, "eax"},
      {11, Asm, ","},
      {12, Sp, " "},
      {13, Asm, "1"},
      {14, Sp, " "},
      {15, Key, "end"}},
     Normal},
    {"StaysOpen", "asm", Normal, {{0, Key, "asm"}}, InAsm},
    {"EmptyLineInside", "", InAsm, {}, InAsm},
    {"KeywordsAndEverythingElseInside",
     "begin 'x' | @@l:",
     InAsm,
     {{0, Asm, "begin"},
      {5, Sp, " "},
      {6, Asm, "'x'"},
      {9, Sp, " "},
      {10, Asm, "|"},
      {11, Sp, " "},
      {12, Asm, "@@"},
      {14, Asm, "l"},
      {15, Asm, ":"}},
     InAsm},
    {"CommentsReturnToTheBlock",
     "{a} nop (*b*) nop // c",
     InAsm,
     {{0, Com, "{a}"},
      {3, Sp, " "},
      {4, Asm, "nop"},
      {7, Sp, " "},
      {8, Com, "(*b*)"},
      {13, Sp, " "},
      {14, Asm, "nop"},
      {17, Sp, " "},
      {18, Com, "// c"}},
     InAsm},
    {"BraceCommentOpens",
     "nop { a",
     InAsm,
     {{0, Asm, "nop"}, {3, Sp, " "}, {4, Com, "{ a"}},
     BraceAsm},
    {"BraceCommentCloses",
     "a } nop",
     BraceAsm,
     {{0, Com, "a }"}, {3, Sp, " "}, {4, Asm, "nop"}},
     InAsm},
    {"ParenCommentOpens", "(* a", InAsm, {{0, Com, "(* a"}}, ParenAsm},
    {"ParenCommentCloses", "*)nop", ParenAsm, {{0, Com, "*)"}, {2, Asm, "nop"}}, InAsm},
    {"EmptyLineInComment", "", ParenAsm, {}, ParenAsm},
    // A second asm inside the block is the keyword again.
    {"AsmInside", "asm x", InAsm, {{0, Key, "asm"}, {3, Sp, " "}, {4, Asm, "x"}}, InAsm},
    {"SemicolonAfterEnd", "end;", InAsm, {{0, Key, "end"}, {3, Sym, ";"}}, Normal},
};
INSTANTIATE_TEST_SUITE_P(Assembler, PasLines, ::testing::ValuesIn(kAssembler), CaseName);

// The ending range is what tells an open comment from a closed one, since both give a comment
// token. In "(*)" the star belongs to the opening and cannot also close, so the range stays Paren;
// "(**)" has a second star and closes. Inside one comment style the other openings are plain text:
// from Brace, "a (* } b" ends its comment at the brace, and "// }x" does so too.
const LineCase kComments[] = {
    {"Brace", "{ a } b", Normal, {{0, Com, "{ a }"}, {5, Sp, " "}, {6, Id, "b"}}, Normal},
    {"BraceOpens", "x { a", Normal, {{0, Id, "x"}, {1, Sp, " "}, {2, Com, "{ a"}}, Brace},
    {"BraceAlone", "{", Normal, {{0, Com, "{"}}, Brace},
    {"BraceCloses", "a (* } b", Brace, {{0, Com, "a (* }"}, {6, Sp, " "}, {7, Id, "b"}}, Normal},
    {"BraceEmpty", "{}x", Normal, {{0, Com, "{}"}, {2, Id, "x"}}, Normal},
    {"BraceEmptyLine", "", Brace, {}, Brace},
    {"Directive", "{$IFDEF X}", Normal, {{0, Com, "{$IFDEF X}"}}, Normal},
    {"ParenStarParen", "(*)", Normal, {{0, Com, "(*)"}}, Paren},
    {"ParenEmpty", "(**)x", Normal, {{0, Com, "(**)"}, {4, Id, "x"}}, Normal},
    {"ParenAtLineEnd", "x(*", Normal, {{0, Id, "x"}, {1, Com, "(*"}}, Paren},
    {"ParenStars", "(* a **)", Normal, {{0, Com, "(* a **)"}}, Normal},
    {"ParenCloses", "a } *) b", Paren, {{0, Com, "a } *)"}, {6, Sp, " "}, {7, Id, "b"}}, Normal},
    {"ParenClosesAtOnce", "*)", Paren, {{0, Com, "*)"}}, Normal},
    {"ParenEmptyLine", "", Paren, {}, Paren},
    {"ParenReopens", "*) (*", Paren, {{0, Com, "*)"}, {2, Sp, " "}, {3, Com, "(*"}}, Paren},
    {"LineComment",
     "a // b { c",
     Normal,
     {{0, Id, "a"}, {1, Sp, " "}, {2, Com, "// b { c"}},
     Normal},
    {"LineCommentInsideBrace", "// }x", Brace, {{0, Com, "// }"}, {4, Id, "x"}}, Normal},
    // Line breaks inside a line end a comment token and are spaces of their own.
    {"LineFeedInParen", "a\nb*)", Paren, {{0, Com, "a"}, {1, Sp, "\n"}, {2, Com, "b*)"}}, Normal},
    {"LineFeedAfterOpening",
     "(*\nx",
     Normal,
     {{0, Com, "(*"}, {2, Sp, "\n"}, {3, Com, "x"}},
     Paren},
    {"CarriageReturnInBrace", "\r\na}", Brace, {{0, Sp, "\r\n"}, {2, Com, "a}"}}, Normal},
};
INSTANTIATE_TEST_SUITE_P(Comments, PasLines, ::testing::ValuesIn(kComments), CaseName);

// Strings end with their line at the latest, so even the unterminated ones leave Normal. Two
// quotes in a row stay inside the string: "'It''s'" is one token of seven characters, and in
// "'a''" the last two quotes pair up and nothing closes it. Numbers take a single point but not
// two, so "1..10" splits into "1", ".." and "10". A sign is not taken either, so "1e-5" becomes
// "1e", "-" and "5".
const LineCase kLiterals[] = {
    {"DoubledQuote", "'It''s';", Normal, {{0, Str, "'It''s'"}, {7, Sym, ";"}}, Normal},
    {"Empty", "''x", Normal, {{0, Str, "''"}, {2, Id, "x"}}, Normal},
    {"OnlyAQuote", "''''x", Normal, {{0, Str, "''''"}, {4, Id, "x"}}, Normal},
    {"TwoStrings", "'a' 'b'", Normal, {{0, Str, "'a'"}, {3, Sp, " "}, {4, Str, "'b'"}}, Normal},
    {"Unterminated", "'abc", Normal, {{0, Str, "'abc"}}, Normal},
    {"UnterminatedAfterDoubled", "'a''", Normal, {{0, Str, "'a''"}}, Normal},
    {"LoneQuote", "'", Normal, {{0, Str, "'"}}, Normal},
    {"CommentsInside", "'{(*//'x", Normal, {{0, Str, "'{(*//'"}, {7, Id, "x"}}, Normal},
    {"StopsAtLineFeed", "'ab\ncd", Normal, {{0, Str, "'ab"}, {3, Sp, "\n"}, {4, Id, "cd"}}, Normal},
    {"CharCodes", "#13#10", Normal, {{0, Str, "#13"}, {3, Str, "#10"}}, Normal},
    {"CharCodeAlone", "#$0D", Normal, {{0, Str, "#"}, {1, Num, "$0D"}}, Normal},
    {"Hex", "$FF;", Normal, {{0, Num, "$FF"}, {3, Sym, ";"}}, Normal},
    {"HexStopsAtOtherLetters", "$1fG", Normal, {{0, Num, "$1f"}, {3, Id, "G"}}, Normal},
    {"DollarAlone", "$", Normal, {{0, Num, "$"}}, Normal},
    {"Range", "1..10", Normal, {{0, Num, "1"}, {1, Sym, ".."}, {3, Num, "10"}}, Normal},
    {"Exponent", "1e-5", Normal, {{0, Num, "1e"}, {2, Sym, "-"}, {3, Num, "5"}}, Normal},
    {"Real", "3.14E2;", Normal, {{0, Num, "3.14E2"}, {6, Sym, ";"}}, Normal},
    {"NumberThenWord", "7x", Normal, {{0, Num, "7"}, {1, Id, "x"}}, Normal},
    {"TrailingPoint", "1.", Normal, {{0, Num, "1."}}, Normal},
};
INSTANTIATE_TEST_SUITE_P(Literals, PasLines, ::testing::ValuesIn(kLiterals), CaseName);

// Symbols are cut from the left, taking a two-character form where one exists. "...)." therefore
// gives "..", ".)" and ".", and ">=>>" gives ">=" followed by two single ">", there being no ">>"
// token. "(." and ".)" are Pascal's alternative spellings of the square brackets.
const LineCase kSymbols[] = {
    {"Assign", "a:=b", Normal, {{0, Id, "a"}, {1, Sym, ":="}, {3, Id, "b"}}, Normal},
    {"Colons", "::=", Normal, {{0, Sym, ":"}, {1, Sym, ":="}}, Normal},
    {"Greater", ">=>>", Normal, {{0, Sym, ">="}, {2, Sym, ">"}, {3, Sym, ">"}}, Normal},
    {"Less",
     "<><=<<",
     Normal,
     {{0, Sym, "<>"}, {2, Sym, "<="}, {4, Sym, "<"}, {5, Sym, "<"}},
     Normal},
    {"At", "@@@", Normal, {{0, Sym, "@@"}, {2, Sym, "@"}}, Normal},
    {"Points", "...).", Normal, {{0, Sym, ".."}, {2, Sym, ".)"}, {4, Sym, "."}}, Normal},
    {"RoundOpen", "(.(", Normal, {{0, Sym, "(."}, {2, Sym, "("}}, Normal},
    {"Slash", "a/b", Normal, {{0, Id, "a"}, {1, Sym, "/"}, {2, Id, "b"}}, Normal},
    {"Singles",
     "+-*=^[],)}\"!%&?\\`~",
     Normal,
     {{0, Sym, "+"},
      {1, Sym, "-"},
      {2, Sym, "*"},
      {3, Sym, "="},
      {4, Sym, "^"},
      {5, Sym, "["},
      {6, Sym, "]"},
      {7, Sym, ","},
      {8, Sym, ")"},
      {9, Sym, "}"},
      {10, Sym, "\""},
      {11, Sym, "!"},
      {12, Sym, "%"},
      {13, Sym, "&"},
      {14, Sym, "?"},
      {15, Sym, "\\"},
      {16, Sym, "`"},
      {17, Sym, "~"}},
     Normal},
    {"Unknown", "|\x7F\xFF", Normal, {{0, Unk, "|"}, {1, Unk, "\x7F"}, {2, Unk, "\xFF"}}, Normal},
};
INSTANTIATE_TEST_SUITE_P(Symbols, PasLines, ::testing::ValuesIn(kSymbols), CaseName);

// Control characters and blanks run together into one space token, but line breaks do not: "\r\n"
// is one token and a further "\r" is another. Strings holding a zero byte are built with an
// explicit length, because the constructor from a plain literal stops at the zero and the row
// would then test only "a" or "{a".
const LineCase kSpaces[] = {
    {"Run",
     std::string("\t \x01\x0b\x0c\x1f"
                 "x",
                 7),
     Normal,
     {{0, Sp, std::string("\t \x01\x0b\x0c\x1f", 6)}, {6, Id, "x"}},
     Normal},
    {"LineFeeds",
     "a\n\nb",
     Normal,
     {{0, Id, "a"}, {1, Sp, "\n"}, {2, Sp, "\n"}, {3, Id, "b"}},
     Normal},
    {"CarriageReturns",
     "\r\n\r\r",
     Normal,
     {{0, Sp, "\r\n"}, {2, Sp, "\r"}, {3, Sp, "\r"}},
     Normal},
    {"ZeroEndsTheLine", std::string("a\0b", 3), Normal, {{0, Id, "a"}}, Normal},
    {"ZeroInsideComment", std::string("{a\0}", 4), Normal, {{0, Com, "{a"}}, Brace},
    // A stored 0 (a line never scanned) acts as nothing open.
    {"StoredZero", "read;", 0, {{0, Id, "read"}, {4, Sym, ";"}}, 0},
};
INSTANTIATE_TEST_SUITE_P(Spaces, PasLines, ::testing::ValuesIn(kSpaces), CaseName);

// ---------------------------------------------------------------------------------------------

TEST_F(PasHighlighter, BlocksAcrossLines) {
  // Each line scanned from the range the previous one ended in.
  struct Step {
    // Text of the line, also used as the trace message when its check fails.
    const char* line;
    // Range the line has to end in, which is also the starting range of the next step.
    std::int32_t to;
  };
  // The order of the rows matters, as each continues the one before. The brace comment opened
  // after "mov eax, 1" survives the empty line, closes in front of "push", and gives way to a
  // paren comment that closes in front of "pop". Each closing returns to the block, and only
  // "end;" leaves it. The property declaration then stays open over two line ends until the
  // semicolon after "SetA".
  const Step steps[] = {
      {"procedure P; assembler;", Normal},
      {"asm", InAsm},
      {"  mov eax, 1 { count", BraceAsm},
      {"", BraceAsm},
      {"  } push eax (* keep", ParenAsm},
      {"  *) pop eax", InAsm},
      {"end;", Normal},
      {"  property A: Integer", Prop},
      {"    read FA", Prop},
      {"    write SetA;", Normal},
      {"{ open", Brace},
      {"  close }", Normal},
  };
  // A document starts with nothing open.
  std::int32_t range = H::rngNormal;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    const LineScan scan = Scan(hl, s.line, range);
    EXPECT_EQ(scan.range, s.to);
    // The range really reached is carried on, not the expected one. The check above does not stop
    // the loop, so after a failure the later steps show where the wrong range leads.
    range = scan.range;
  }
  // The property keywords on the continued lines are keywords; the block's words are assembler.
  EXPECT_EQ(Scan(hl, "    read FA", Prop).tokens[1], (Tok{4, Key, "read"}));
  // Index 2, because blanks within a comment belong to it: "  *)" is the first token, the blank at
  // 4 the second and "pop" at 5 the third.
  EXPECT_EQ(Scan(hl, "  *) pop eax", ParenAsm).tokens[2], (Tok{5, Asm, "pop"}));
}

// Scans a word with the newer syntax on and then off, to separate the words that depend on the
// switch from those that depend on the range.
TEST_F(PasHighlighter, NewerSyntaxSwitch) {
  struct Case {
    const char* word;
    std::int32_t range;
    // Token kind expected with the switch on; the field below it holds the kind with the switch
    // off.
    int withD4;
    int withoutD4;
  };
  // "overload" and "reintroduce" follow the switch alone and ignore the range. "implements" needs
  // both, so it is a keyword only in Prop with the switch on. "inherited" needs neither and must
  // not change along with its neighbour.
  const Case cases[] = {
      {"overload", Normal, Key, Id},    {"overload", Prop, Key, Id},
      {"reintroduce", Normal, Key, Id}, {"reintroduce", Prop, Key, Id},
      {"implements", Normal, Id, Id},   {"implements", Prop, Key, Id},
      {"inherited", Normal, Key, Key},  // shares its tester with overload
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " in range " + std::to_string(c.range));
    // Set anew in each round, because the highlighter is shared and the previous round left the
    // switch off.
    hl.SetD4syntax(true);
    // The word is the whole line, so comparing the full vector also proves that it was not split.
    EXPECT_EQ(Scan(hl, c.word, c.range).tokens, (std::vector<Tok>{{0, c.withD4, c.word}}));
    hl.SetD4syntax(false);
    EXPECT_FALSE(hl.D4syntax());
    EXPECT_EQ(Scan(hl, c.word, c.range).tokens, (std::vector<Tok>{{0, c.withoutD4, c.word}}));
  }
}

TEST_F(PasHighlighter, AsmKeywordIsReportedAsKeywordOnlyForItself) {
  hl.StartLine("asm nop", 0);
  // The range has already changed although "asm" is still the current token. A range of rngAsm
  // alone thus does not make the current token assembler, which is why the kind is checked next to
  // it.
  EXPECT_EQ(hl.CurrentRange(), H::rngAsm);
  EXPECT_EQ(hl.TokenKind(), Key);
  EXPECT_EQ(hl.TokenAttribute(), hl.KeyAttri());
  // The first step lands on the blank, the second on "nop".
  hl.NextToken();
  hl.NextToken();
  EXPECT_EQ(hl.TokenText(), "nop");
  EXPECT_EQ(hl.TokenKind(), Asm);
  EXPECT_EQ(hl.TokenAttribute(), hl.AsmAttri());
}

// Feeds lines of about a million characters, each a single long run, to show that length alone
// neither splits a token nor changes the ending range.
TEST_F(PasHighlighter, LongLinesEndInOneToken) {
  // 1 << 20 is 1,048,576 characters.
  const std::string body(1 << 20, 'a');
  struct Case {
    std::string line;
    int kind;
    std::int32_t to;
  };
  // The two comments without a closing mark must leave their range open, while the unterminated
  // string and the line comment end with the line.
  const Case cases[] = {
      {body, Id, Normal},
      {"'" + body, Str, Normal},
      {"{" + body, Com, Brace},
      {"(*" + body, Com, Paren},
      {"//" + body, Com, Normal},
      {std::string(1 << 20, '7'), Num, Normal},
      {"$" + std::string(1 << 20, 'F'), Num, Normal},
  };
  for (const Case& c : cases) {
    // Three characters are enough to tell the cases apart; tracing the whole line would print a
    // megabyte on failure.
    SCOPED_TRACE(c.line.substr(0, 3));
    // Scan starts from rngNormal here, so the comment left open by one case does not swallow the
    // next.
    const LineScan s = Scan(hl, c.line);
    // Stops the test before the first token is read from an empty vector.
    ASSERT_FALSE(s.tokens.empty());
    EXPECT_EQ(s.tokens[0].kind, c.kind);
    EXPECT_EQ(s.range, c.to);
    // The token lengths must add up to the length of the line, so a scan that drops its tail or
    // stops early is noticed.
    std::size_t covered = 0;
    for (const Tok& t : s.tokens)
      covered += t.text.size();
    EXPECT_EQ(covered, c.line.size());
  }
}

// The keywords as the language knows them, kept apart from the scanner's table so that a word
// lost from or added to the table shows. Conditional words are checked in their own tests.
const char* const kKeywords[] = {
    "if",
    "do",
    "and",
    "as",
    "of",
    "end",
    "in",
    "far",
    "cdecl",
    "is",
    "read",
    "case",
    "label",
    "mod",
    "file",
    "or",
    "asm",
    "nil",
    "to",
    "div",
    "begin",
    "near",
    "for",
    "shl",
    "packed",
    "else",
    "var",
    "set",
    "shr",
    "then",
    "not",
    "pascal",
    "raise",
    "class",
    "object",
    "index",
    "out",
    "goto",
    "while",
    "xor",
    "safecall",
    "with",
    "dispid",
    "public",
    "record",
    "array",
    "try",
    "inline",
    "unit",
    "uses",
    "repeat",
    "type",
    "default",
    "dynamic",
    "message",
    "stdcall",
    "const",
    "except",
    "write",
    "until",
    "finally",
    "stored",
    "interface",
    "abstract",
    "forward",
    "library",
    "string",
    "program",
    "downto",
    "private",
    "overload",
    "inherited",
    "assembler",
    "readonly",
    "absolute",
    "published",
    "override",
    "threadvar",
    "export",
    "nodefault",
    "external",
    "automated",
    "register",
    "function",
    "virtual",
    "procedure",
    "protected",
    "exports",
    "implements",
    "dispinterface",
    "reintroduce",
    "property",
    "finalization",
    "writeonly",
    "destructor",
    "constructor",
    "implementation",
    "initialization",
    "resourcestring",
    "stringresource",
};

// Compares list and table in both directions: first the scanner must know each listed word, then
// the table must hold exactly the listed words.
TEST_F(PasHighlighter, EveryKeywordInEveryCase) {
  // Inside a property declaration every word of the list is a keyword (the newer syntax is on).
  for (const char* word : kKeywords) {
    SCOPED_TRACE(word);
    std::string upper = word, mixed = word;
    // The cast matters because std::toupper is undefined for negative values other than EOF, and
    // plain char may be signed.
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Only the first letter is raised, giving "Begin" next to "begin" and "BEGIN".
    mixed[0] = upper[0];
    for (const std::string& w : {std::string(word), upper, mixed}) {
      // Set before each word, because the scanned words change the range themselves: "end" closes
      // the property and "asm" opens a block. Without this the words after them would be judged in
      // the wrong range.
      hl.SetRangeState(H::rngProperty);
      hl.StartLine(w, 0);
      EXPECT_EQ(hl.TokenKind(), Key) << w;
      EXPECT_EQ(hl.TokenText(), w);
    }
    // A digit after the word has to turn the whole run into one identifier, for example "begin1",
    // instead of a keyword followed by a number.
    EXPECT_EQ(Scan(hl, std::string(word) + "1", Prop).tokens[0],
              (Tok{0, Id, word + std::string("1")}));
  }
  // Words collected from the scanner's own table, in lower case so that the comparison does not
  // depend on how the table spells them.
  std::set<std::string> table;
  // The middle argument is not needed here; only the word and its kind are checked.
  H::KeywordTesters().ForEach([&](std::string_view w, std::int32_t, int kind) {
    EXPECT_EQ(kind, Key) << w;
    std::string lower(w);
    for (char& c : lower)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    table.insert(lower);
  });
  // Printing two whole sets on failure shows which word is on one side only.
  EXPECT_EQ(table, std::set<std::string>(std::begin(kKeywords), std::end(kKeywords)));
  // Pins the size of the tester table, which the comparison of words does not reveal.
  EXPECT_EQ(H::KeywordTesters().N(), 192);
}

TEST_F(PasHighlighter, KeywordsChangeTheRange) {
  // One word is the whole line, so the ending range is the effect of that word. "property" opens
  // its range, "asm" replaces even an open property, and "end" closes either. "begin" is the
  // counter-example, a keyword that leaves the range as it was.
  EXPECT_EQ(Scan(hl, "property", Normal).range, Prop);
  EXPECT_EQ(Scan(hl, "asm", Prop).range, InAsm);
  EXPECT_EQ(Scan(hl, "end", InAsm).range, Normal);
  EXPECT_EQ(Scan(hl, "end", Prop).range, Normal);
  EXPECT_EQ(Scan(hl, "begin", Prop).range, Prop);
  // An asm word inside a property declaration still opens a block; a semicolon there does not
  // leave the block.
  EXPECT_EQ(Scan(hl, "nop;", InAsm).range, InAsm);
}

// The result may depend only on the starting range, the text and the settings, not on what the
// same highlighter scanned before.
TEST_F(PasHighlighter, SameStateAndTextGiveSameTokens) {
  const LineScan first = Scan(hl, "  read (* a *) x { b", Prop);
  // These scans leave the highlighter first in an assembler block and then in an open comment. The
  // switch set between them already has this value by default, so it must not change the second
  // result.
  Scan(hl, "asm", Normal);
  hl.SetD4syntax(true);
  Scan(hl, "(* open", Normal);
  const LineScan again = Scan(hl, "  read (* a *) x { b", Prop);
  EXPECT_EQ(again.tokens, first.tokens);
  EXPECT_EQ(again.range, first.range);
}

// ---------------------------------------------------------------------------------------------
// Import of the external IDE's colour settings

// In import order, with the attribute each one sets.
constexpr const char* kIdeNames[] = {"Assembler", "Comment",    "Identifier", "Reserved word",
                                     "Number",    "Whitespace", "string",     "Symbol"};

// Supplies the registry data that the import reads. The highlighter reaches it through the store
// set in SetUp, so a test first writes keys and values and then calls the import.
class PasUserSettings : public ::testing::Test {
 protected:
  void SetUp() override { SetVpRegistryStore(&store); }
  // The installed pointer refers to a member of this fixture, so it is cleared before the fixture
  // is destroyed and does not dangle into the next test.
  void TearDown() override { SetVpRegistryStore(nullptr); }

  // A version counts as installed through its key under HKEY_LOCAL_MACHINE, even an empty one. Its
  // colour settings are written separately under HKEY_CURRENT_USER, so a version can exist without
  // any.
  void AddVersion(const std::string& version) {
    TVpRegistry reg(store, HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Borland\\Delphi\\" + version, true));
  }

  // New format: attribute i gets foreground palette index i; Comment also a background, bold
  // and italic.
  void WriteNewFormat(const std::string& version, const std::string& skip = "") {
    // The version must be listed as well, since the import picks versions by their index in that
    // list.
    AddVersion(version);
    for (int i = 0; i < 8; ++i) {
      const std::string name = kIdeNames[i];
      TVpRegistry reg(store, HKEY_CURRENT_USER);
      ASSERT_TRUE(reg.OpenKey(
          "\\Software\\Borland\\Delphi\\" + version + "\\Editor\\Highlight\\" + name, true));
      const bool comment = name == "Comment";
      reg.WriteInteger("Foreground Color", i);
      // Written for all attributes, but used only where "Default Background" is off, which here is
      // Comment.
      reg.WriteInteger("Background Color", 12);
      // "Bold" is written as "True" or "False" and "Italic" as "1" or "0", so both spellings of a
      // flag are read in one import.
      reg.WriteString("Bold", comment ? "True" : "False");
      reg.WriteString("Italic", comment ? "1" : "0");
      reg.WriteString("Underline", "False");
      reg.WriteString("Default Foreground", "False");
      // Omitting this single value makes the named attribute incomplete, which is how a test
      // provokes a failed import.
      if (name != skip) reg.WriteString("Default Background", comment ? "0" : "1");
    }
  }

  // In the old format an attribute is one comma-separated string, and all of them share a single
  // key. Spaces in the names become underscores, so "Reserved word" is stored as "Reserved_word".
  void WriteOldFormat(const std::string& version) {
    AddVersion(version);
    TVpRegistry reg(store, HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Borland\\Delphi\\" + version + "\\Highlight", true));
    for (int i = 0; i < 8; ++i) {
      std::string name = kIdeNames[i];
      for (char& c : name)
        if (c == ' ') c = '_';
      // For index 3 this gives "0,0,BU,0,0,3,12": bold and underline in the third field,
      // foreground index 3 in the sixth and background index 12 in the seventh.
      reg.WriteString(name, "0,0,BU,0,0," + std::to_string(i) + ",12");
    }
  }

  // The parts of an attribute that an import can change. The defaulted comparison works member by
  // member and lets whole vectors be compared at once.
  struct Saved {
    TColor back, fore;
    TFontStyles style;
    bool operator==(const Saved&) const = default;
  };
  // Goes through the attributes by index up to AttrCount, so the restore check covers whatever the
  // highlighter holds and not just a chosen few.
  std::vector<Saved> Snapshot() const {
    std::vector<Saved> v;
    for (int i = 0; i < hl.AttrCount(); ++i) {
      const TVpHighlighterAttributes* a = hl.AttrByIndex(i);
      v.push_back({a->Background(), a->Foreground(), a->Style()});
    }
    return v;
  }

  // Must stay in the order of kIdeNames: the tests compare position i here with palette entry i,
  // which the writers stored under name i.
  std::vector<TVpHighlighterAttributes*> InImportOrder() const {
    return {hl.AsmAttri(),    hl.CommentAttri(), hl.IdentifierAttri(), hl.KeyAttri(),
            hl.NumberAttri(), hl.SpaceAttri(),   hl.StringAttri(),     hl.SymbolAttri()};
  }

  // Declared before the highlighter and so destroyed after it.
  TVpRegistryStore store;
  TPasHighlighter hl;
};

TEST_F(PasUserSettings, ListsInstalledVersions) {
  // With no version installed the list must come back unchanged, so it starts with an entry that
  // would otherwise be lost. Once versions exist, that entry is replaced and not added to.
  std::vector<std::string> list = {"untouched"};
  hl.EnumUserSettings(list);
  EXPECT_THAT(list, ElementsAre("untouched"));
  // Added in descending order to show that the list comes out ascending.
  AddVersion("5.0");
  AddVersion("3.0");
  hl.EnumUserSettings(list);
  EXPECT_THAT(list, ElementsAre("3.0", "5.0"));
}

TEST_F(PasUserSettings, ImportsNewFormat) {
  WriteNewFormat("5.0");
  // Index 0 is the only version installed here.
  ASSERT_TRUE(hl.UseUserSettings(0));
  const auto attrs = InImportOrder();
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(kIdeNames[i]);
    // The writer stored index i as the foreground of attribute i, so a colour given to the wrong
    // attribute shows as a neighbouring palette entry.
    EXPECT_EQ(attrs[static_cast<std::size_t>(i)]->Foreground(), IdePalette[i]);
  }
  EXPECT_EQ(hl.CommentAttri()->Background(), IdePalette[12]);
  EXPECT_EQ(hl.CommentAttri()->Style(), (TFontStyles{fsBold, fsItalic}));
  // The stored background index 12 is ignored because "Default Background" is on for this
  // attribute, and the window colour takes its place.
  EXPECT_EQ(hl.KeyAttri()->Background(), clWindow);
  EXPECT_EQ(hl.KeyAttri()->Style(), TFontStyles{});
}

TEST_F(PasUserSettings, VersionsTwoAndThreeUseTheOldFormat) {
  for (const char* version : {"2.0", "3.0"}) {
    SCOPED_TRACE(version);
    // A fresh store makes the new version index 0 again. Assigning to the member keeps its
    // address, so the pointer installed in SetUp stays valid.
    store = TVpRegistryStore();
    WriteOldFormat(version);
    ASSERT_TRUE(hl.UseUserSettings(0));
    const auto attrs = InImportOrder();
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(kIdeNames[i]);
      const TVpHighlighterAttributes* a = attrs[static_cast<std::size_t>(i)];
      EXPECT_EQ(a->Foreground(), IdePalette[i]);
      EXPECT_EQ(a->Background(), IdePalette[12]);
      EXPECT_EQ(a->Style(), (TFontStyles{fsBold, fsUnderline}));
    }
  }
  // Version 4 looks for the newer layout and finds nothing there.
  store = TVpRegistryStore();
  // The same data that worked for 2.0 and 3.0, so the refusal comes from the version number alone.
  WriteOldFormat("4.0");
  EXPECT_FALSE(hl.UseUserSettings(0));
}

TEST_F(PasUserSettings, FailedImportRestoresEveryAttribute) {
  // "Whitespace" lacks a value: the five attributes before it are imported, then all go back.
  WriteNewFormat("6.0", "Whitespace");
  // A colour of the test's own, so that going back to the previous values can be told from
  // resetting to the defaults.
  hl.StringAttri()->SetForeground(0x123456);
  // Taken after the change above and directly before the import, because this is the state that
  // must return.
  const std::vector<Saved> before = Snapshot();
  EXPECT_FALSE(hl.UseUserSettings(0));
  EXPECT_EQ(Snapshot(), before);
}

// The index refers to the ascending list: 6.0 is 0 and 7.0 is 1, although 7.0 was added first.
// Values on either side of the list are refused, and so is an installed version without settings.
TEST_F(PasUserSettings, IndexChoosesTheVersion) {
  WriteNewFormat("7.0");
  AddVersion("6.0");  // installed, but without settings
  EXPECT_FALSE(hl.UseUserSettings(-1));
  EXPECT_FALSE(hl.UseUserSettings(2));
  EXPECT_FALSE(hl.UseUserSettings(0));
  EXPECT_TRUE(hl.UseUserSettings(1));
  // Symbol is the last name in import order, position 7, so finding its colour shows that the
  // import ran to the end.
  EXPECT_EQ(hl.SymbolAttri()->Foreground(), IdePalette[7]);
}

}  // namespace
}  // namespace vp
