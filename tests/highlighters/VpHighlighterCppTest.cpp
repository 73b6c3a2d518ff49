/*
 * Checks the tokens of the C++ scanner TCppHighlighter and its import of colour settings from an
 * IDE's registry keys. For the scanner, tables give a line with its start state and list the
 * tokens and the state for the next line, while other tests chain scans or step through tokens by
 * hand. For the import, a fixture puts its own registry store in place, writes settings in the new
 * or the old layout, calls UseUserSettings and compares the attributes with palette entries.
 * Failed imports must leave the attributes as they were.
 */
#include "VpHighlighterCpp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "LineScan.h"

namespace vp {
namespace {

using H = TCppHighlighter;
using ::testing::ElementsAre;

using test::LineCase;
using test::LineScan;
using test::Scan;
using test::Tok;

// Tests such as CommentAcrossLines make their first scan without a range and rely on that meaning
// ordinary code.
static_assert(H::rngNormal == 0, "lines start from test::Scan's default range");

// googletest builds a new fixture object for each test, so colours or ranges changed in one test
// do not reach the next.
class CppHighlighter : public ::testing::Test {
 protected:
  TCppHighlighter hl;
};

// ---------------------------------------------------------------------------------------------

TEST_F(CppHighlighter, AttributeAccessors) {
  // These names differ in places from the ones the IDE uses in kIdeNames below: "Number" there is
  // "Integer", and "Space" is "Whitespace".
  test::ExpectAccessors(hl, {{hl.AsmAttri(), "Assembler"},
                             {hl.CommentAttri(), "Comment"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.InvalidAttri(), "Illegal char"},
                             {hl.KeyAttri(), "Reserved word"},
                             {hl.NumberAttri(), "Number"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.StringAttri(), "String"},
                             {hl.SymbolAttri(), "Symbol"},
                             {hl.DirecAttri(), "Preprocessor"}});
}

// Changes two different attributes once each and expects two calls, which shows that both report
// through the highlighter's single hook.
TEST_F(CppHighlighter, AttributeChangesReachTheEditors) {
  int heard = 0;
  // A local class cannot use the local variables of its function, so the count is reached through
  // a pointer.
  struct Counter : TVpObject {
    int* n;
    void Heard(TVpObject*) { ++*n; }
  } counter;
  // This has to happen before a notification can arrive: n has no initial value and Heard writes
  // through it.
  counter.n = &heard;
  hl.HookAttributeChange(TVpNotifyEvent::Of<&Counter::Heard>(&counter));
  hl.DirecAttri()->SetForeground(0x0000FF);
  hl.SpaceAttri()->SetBackground(0xFFFFFF);
  EXPECT_EQ(heard, 2);
}

// The line feed after "#" is needed, because a directive takes the rest of its line and would
// otherwise swallow x, if, 1 and all that follows. The block comment in front shows that a
// directive may start after one.
TEST_F(CppHighlighter, EachKindHasItsAttribute) {
  // One token of every kind the scanner produces.
  hl.StartLine("/**/#\nx if 1 \"s\";@", 0);
  std::vector<std::pair<int, std::string>> seen;
  while (!hl.AtLineEnd()) {
    seen.push_back({hl.TokenKind(), hl.TokenAttribute() ? hl.TokenAttribute()->Name() : "-"});
    hl.NextToken();
  }
  EXPECT_EQ(hl.TokenAttribute(), nullptr);
  EXPECT_THAT(seen, ElementsAre(std::pair<int, std::string>{H::tokComment, "Comment"},
                                std::pair<int, std::string>{H::tokDirective, "Preprocessor"},
                                std::pair<int, std::string>{H::tokSpace, "Space"},
                                std::pair<int, std::string>{H::tokIdentifier, "Identifier"},
                                std::pair<int, std::string>{H::tokSpace, "Space"},
                                std::pair<int, std::string>{H::tokKey, "Reserved word"},
                                std::pair<int, std::string>{H::tokSpace, "Space"},
                                std::pair<int, std::string>{H::tokNumber, "Number"},
                                std::pair<int, std::string>{H::tokSpace, "Space"},
                                std::pair<int, std::string>{H::tokString, "String"},
                                std::pair<int, std::string>{H::tokSymbol, "Symbol"},
                                std::pair<int, std::string>{H::tokUnknown, "Illegal char"}));
}

// ---------------------------------------------------------------------------------------------

using CppLines = test::LineCases<TCppHighlighter>;

// Runs once for each row of the six tables below.
TEST_P(CppLines, Scan) {
  ScanCase();
}

constexpr int Com = H::tokComment, Dir = H::tokDirective, Id = H::tokIdentifier, Key = H::tokKey,
              Num = H::tokNumber, Sp = H::tokSpace, Str = H::tokString, Sym = H::tokSymbol,
              Unk = H::tokUnknown;
constexpr std::int32_t Normal = H::rngNormal, InComment = H::rngCComment,
                       Continued = H::rngDirectiveContinued,
                       InDirComment = H::rngCommentInDirective;

// At each position the longest operator that fits is taken. "<<=<<<=<" splits into "<<=" at 0,
// "<<" at 3, "<=" at 5 and "<" at 7, since the character after the pair at 3 is another "<" and
// not "=". Rows such as "+++=+" end in the bare operator, which checks that looking ahead stops at
// the end of the line. Two dots form no operator, so ".." gives two tokens.
const LineCase kOperators[] = {
    {"Arrow", "a->b", Normal, {{0, Id, "a"}, {1, Sym, "->"}, {3, Id, "b"}}, Normal},
    {"ShiftAssign", "x<<=2", Normal, {{0, Id, "x"}, {1, Sym, "<<="}, {4, Num, "2"}}, Normal},
    {"Less",
     "<<=<<<=<",
     Normal,
     {{0, Sym, "<<="}, {3, Sym, "<<"}, {5, Sym, "<="}, {7, Sym, "<"}},
     Normal},
    {"Greater",
     ">>=>>>=>",
     Normal,
     {{0, Sym, ">>="}, {3, Sym, ">>"}, {5, Sym, ">="}, {7, Sym, ">"}},
     Normal},
    {"Minus",
     "---=->-",
     Normal,
     {{0, Sym, "--"}, {2, Sym, "-="}, {4, Sym, "->"}, {6, Sym, "-"}},
     Normal},
    {"Plus", "+++=+", Normal, {{0, Sym, "++"}, {2, Sym, "+="}, {4, Sym, "+"}}, Normal},
    {"And", "&&&=&", Normal, {{0, Sym, "&&"}, {2, Sym, "&="}, {4, Sym, "&"}}, Normal},
    {"Or", "|||=|", Normal, {{0, Sym, "||"}, {2, Sym, "|="}, {4, Sym, "|"}}, Normal},
    {"Colon", ":::", Normal, {{0, Sym, "::"}, {2, Sym, ":"}}, Normal},
    {"EqualFollows",
     "!=!;%=%;*=*;===;^=^",
     Normal,
     {{0, Sym, "!="},
      {2, Sym, "!"},
      {3, Sym, ";"},
      {4, Sym, "%="},
      {6, Sym, "%"},
      {7, Sym, ";"},
      {8, Sym, "*="},
      {10, Sym, "*"},
      {11, Sym, ";"},
      {12, Sym, "=="},
      {14, Sym, "="},
      {15, Sym, ";"},
      {16, Sym, "^="},
      {18, Sym, "^"}},
     Normal},
    {"Dots", "....", Normal, {{0, Sym, "..."}, {3, Sym, "."}}, Normal},
    {"TwoDots", "..", Normal, {{0, Sym, "."}, {1, Sym, "."}}, Normal},
    {"Singles",
     "(),;?[]{}~",
     Normal,
     {{0, Sym, "("},
      {1, Sym, ")"},
      {2, Sym, ","},
      {3, Sym, ";"},
      {4, Sym, "?"},
      {5, Sym, "["},
      {6, Sym, "]"},
      {7, Sym, "{"},
      {8, Sym, "}"},
      {9, Sym, "~"}},
     Normal},
    {"Slash", "/=/", Normal, {{0, Sym, "/="}, {2, Sym, "/"}}, Normal},
    {"Illegal",
     "$@\\`",
     Normal,
     {{0, Unk, "$"}, {1, Unk, "@"}, {2, Unk, "\\"}, {3, Unk, "`"}},
     Normal},
};
INSTANTIATE_TEST_SUITE_P(Operators, CppLines, ::testing::ValuesIn(kOperators), test::CaseName);

// Numbers are taken as runs of accepted characters and not checked as literals: "9x" is one
// number, while the g in "7g" starts an identifier. A sign is not part of an exponent, so "1e+5"
// becomes three tokens. A dot followed by another dot ends the number before it, which splits
// "1..2" into "1", two dots and "2" and leaves the "..." after "1.2" whole.
const LineCase kWordsAndNumbers[] = {
    {"KeywordCase",
     "If IF if iff",
     Normal,
     {{0, Id, "If"},
      {2, Sp, " "},
      {3, Id, "IF"},
      {5, Sp, " "},
      {6, Key, "if"},
      {8, Sp, " "},
      {9, Id, "iff"}},
     Normal},
    {"Underscores",
     "__int64 int64 _",
     Normal,
     {{0, Key, "__int64"}, {7, Sp, " "}, {8, Id, "int64"}, {13, Sp, " "}, {14, Id, "_"}},
     Normal},
    {"Hex", "0x1F;", Normal, {{0, Num, "0x1F"}, {4, Sym, ";"}}, Normal},
    {"Suffix", "10UL", Normal, {{0, Num, "10UL"}}, Normal},
    {"Float", "1.5e3", Normal, {{0, Num, "1.5e3"}}, Normal},
    {"SignedExponent", "1e+5", Normal, {{0, Num, "1e"}, {2, Sym, "+"}, {3, Num, "5"}}, Normal},
    {"Range", "1..2", Normal, {{0, Num, "1"}, {1, Sym, "."}, {2, Sym, "."}, {3, Num, "2"}}, Normal},
    {"Ellipsis", "1.2...", Normal, {{0, Num, "1.2"}, {3, Sym, "..."}}, Normal},
    {"NumberThenWord", "7g", Normal, {{0, Num, "7"}, {1, Id, "g"}}, Normal},
    {"WordWithDigits", "x86 9x", Normal, {{0, Id, "x86"}, {3, Sp, " "}, {4, Num, "9x"}}, Normal},
};
INSTANTIATE_TEST_SUITE_P(WordsAndNumbers, CppLines, ::testing::ValuesIn(kWordsAndNumbers),
                         test::CaseName);

// Character literals and strings share one kind. A backslash pairs with a quote or backslash after
// it: in the EscapedBackslash row the two backslashes at columns 2 and 3 form a pair, so the quote
// at 4 closes the string, b stands at 5 and the quote at 6 opens a new one. A literal left open
// ends with the line and the state stays Normal, so it does not colour the next line.
const LineCase kLiterals[] = {
    {"EscapedQuote", R"("a\"b";)", Normal, {{0, Str, R"("a\"b")"}, {6, Sym, ";"}}, Normal},
    {"EscapedBackslash",
     R"("a\\"b")",
     Normal,
     {{0, Str, R"("a\\")"}, {5, Id, "b"}, {6, Str, "\""}},
     Normal},
    {"OtherEscape", R"("\q"x)", Normal, {{0, Str, R"("\q")"}, {4, Id, "x"}}, Normal},
    {"Empty", R"("")", Normal, {{0, Str, R"("")"}}, Normal},
    {"Unterminated", R"("\"abc)", Normal, {{0, Str, R"("\"abc)"}}, Normal},
    {"EndsWithBackslash", R"("ab\)", Normal, {{0, Str, R"("ab\)"}}, Normal},
    {"CharQuote", R"('\'';)", Normal, {{0, Str, R"('\'')"}, {4, Sym, ";"}}, Normal},
    {"CharDoubleQuote", R"('"'x)", Normal, {{0, Str, R"('"')"}, {3, Id, "x"}}, Normal},
    {"CharUnterminated", "'a", Normal, {{0, Str, "'a"}}, Normal},
    // Only a quote or a backslash is escaped: a line break after a backslash still ends it.
    {"BackslashBeforeLineFeed",
     "\"a\\\nb",
     Normal,
     {{0, Str, "\"a\\"}, {3, Sp, "\n"}, {4, Id, "b"}},
     Normal},
    {"StringStopsAtLineFeed",
     "\"ab\ncd",
     Normal,
     {{0, Str, "\"ab"}, {3, Sp, "\n"}, {4, Id, "cd"}},
     Normal},
};
INSTANTIATE_TEST_SUITE_P(Literals, CppLines, ::testing::ValuesIn(kLiterals), test::CaseName);

// Control characters join blanks in one run, but each line break is a token of its own, with
// "\r\n" taken as one: "\r\n\r\r" gives tokens at 0, 2 and 3. A zero byte ends the scan, so the b
// behind it gives no token.
const LineCase kSpaces[] = {
    {"Run",
     std::string("\t \x01\x0b\x0c\x1f"
                 "x",
                 7),
     Normal,
     {{0, Sp, std::string("\t \x01\x0b\x0c\x1f", 6)}, {6, Id, "x"}},
     Normal},
    {"LineFeed",
     "a\n\nb",
     Normal,
     {{0, Id, "a"}, {1, Sp, "\n"}, {2, Sp, "\n"}, {3, Id, "b"}},
     Normal},
    {"CarriageReturn", "\r\n\r\r", Normal, {{0, Sp, "\r\n"}, {2, Sp, "\r"}, {3, Sp, "\r"}}, Normal},
    {"ZeroEndsTheLine", std::string("a\0b", 3), Normal, {{0, Id, "a"}}, Normal},
};
INSTANTIATE_TEST_SUITE_P(Spaces, CppLines, ::testing::ValuesIn(kSpaces), test::CaseName);

const LineCase kComments[] = {
    {"OneLine", "/* a */ b", Normal, {{0, Com, "/* a */"}, {7, Sp, " "}, {8, Id, "b"}}, Normal},
    {"Opens", "x /* a", Normal, {{0, Id, "x"}, {1, Sp, " "}, {2, Com, "/* a"}}, InComment},
    {"Closes", "b */ c", InComment, {{0, Com, "b */"}, {4, Sp, " "}, {5, Id, "c"}}, Normal},
    {"EmptyLineInside", "", InComment, {}, InComment},
    {"WholeLineInside", "  x // y", InComment, {{0, Com, "  x // y"}}, InComment},
    {"ClosesAtOnce", "*/", InComment, {{0, Com, "*/"}}, Normal},
    {"Stars", "/** a **/", Normal, {{0, Com, "/** a **/"}}, Normal},
    // The opening "/*" does not take part in finding the end.
    {"SlashStarSlash", "/*/ x", Normal, {{0, Com, "/*/ x"}}, InComment},
    {"Empty", "/**/x", Normal, {{0, Com, "/**/"}, {4, Id, "x"}}, Normal},
    {"LineComment",
     "a // b /* c",
     Normal,
     {{0, Id, "a"}, {1, Sp, " "}, {2, Com, "// b /* c"}},
     Normal},
    {"LineCommentInsideBlock",
     "// x */ y",
     InComment,
     {{0, Com, "// x */"}, {7, Sp, " "}, {8, Id, "y"}},
     Normal},
    {"ReopensOnSameLine",
     "a */ /* b",
     InComment,
     {{0, Com, "a */"}, {4, Sp, " "}, {5, Com, "/* b"}},
     InComment},
    // Line breaks inside a line end the comment token and are spaces of their own.
    {"LineFeedInside",
     "a\nb */",
     InComment,
     {{0, Com, "a"}, {1, Sp, "\n"}, {2, Com, "b */"}},
     Normal},
};
INSTANTIATE_TEST_SUITE_P(Comments, CppLines, ::testing::ValuesIn(kComments), test::CaseName);

const LineCase kDirectives[] = {
    {"Plain", "#define X 1", Normal, {{0, Dir, "#define X 1"}}, Normal},
    {"LineComment",
     "#include <a.h> // x",
     Normal,
     {{0, Dir, "#include <a.h> "}, {15, Com, "// x"}},
     Normal},
    {"CommentInside",
     "#if X /* c */ Y",
     Normal,
     {{0, Dir, "#if X "}, {6, Com, "/* c */"}, {13, Dir, " Y"}},
     Normal},
    {"CommentOpens", "#if X /* c", Normal, {{0, Dir, "#if X "}, {6, Com, "/* c"}}, InDirComment},
    {"CommentCloses", "c */ Y", InDirComment, {{0, Com, "c */"}, {4, Dir, " Y"}}, Normal},
    {"CommentClosesAtEnd", "c */", InDirComment, {{0, Com, "c */"}}, Normal},
    {"EmptyLineInComment", "", InDirComment, {}, InDirComment},
    {"Backslash", "#define A \\", Normal, {{0, Dir, "#define A \\"}}, Continued},
    {"BackslashInside", "#define A \\ B", Normal, {{0, Dir, "#define A \\ B"}}, Normal},
    {"TwoBackslashes", "#x \\\\", Normal, {{0, Dir, "#x \\\\"}}, Continued},
    {"ContinuedLine", "  B", Continued, {{0, Dir, "  B"}}, Normal},
    {"ContinuedAgain", "  B \\", Continued, {{0, Dir, "  B \\"}}, Continued},
    {"EmptyLineEndsContinuation", "", Continued, {}, Normal},
    {"CommentThenBackslash",
     "#a /* c */ \\",
     Normal,
     {{0, Dir, "#a "}, {3, Com, "/* c */"}, {10, Dir, " \\"}},
     Continued},
    // A continued line that starts with a comment gives an empty directive token first.
    {"ContinuedLineComment", "// c", Continued, {{0, Dir, ""}, {0, Com, "// c"}}, Normal},
    {"ContinuedBlockComment",
     "/* c */ x",
     Continued,
     {{0, Dir, ""}, {0, Com, "/* c */"}, {7, Dir, " x"}},
     Normal},
    // Inside a directive the comment is scanned from its first slash, so "/*/" closes it.
    {"SlashStarSlash",
     "#if /*/ x */",
     Normal,
     {{0, Dir, "#if "}, {4, Com, "/*/"}, {7, Dir, " x */"}},
     Normal},
    {"SlashAlone", "#if a/b", Normal, {{0, Dir, "#if a/b"}}, Normal},
};
INSTANTIATE_TEST_SUITE_P(Directives, CppLines, ::testing::ValuesIn(kDirectives), test::CaseName);

// ---------------------------------------------------------------------------------------------

TEST_F(CppHighlighter, CommentAcrossLines) {
  // Each scan starts from the range the previous one returned. The checks in between use ASSERT
  // because a wrong range would make the results of the later scans meaningless.
  LineScan s = Scan(hl, "x /* a");
  ASSERT_EQ(s.range, H::rngCComment);
  s = Scan(hl, "", s.range);
  ASSERT_EQ(s.range, H::rngCComment);
  s = Scan(hl, "b */ c", s.range);
  EXPECT_EQ(s.tokens, (std::vector<Tok>{{0, Com, "b */"}, {4, Sp, " "}, {5, Id, "c"}}));
  EXPECT_EQ(s.range, H::rngNormal);
}

// The second line has no "#" of its own, so only the range passed in makes it a directive. From
// the normal range "  B" would be a space and an identifier.
TEST_F(CppHighlighter, ContinuedDirective) {
  LineScan s = Scan(hl, "#define A \\");
  ASSERT_EQ(s.range, H::rngDirectiveContinued);
  s = Scan(hl, "  B", s.range);
  EXPECT_EQ(s.tokens, (std::vector<Tok>{{0, Dir, "  B"}}));
  EXPECT_EQ(s.range, H::rngNormal);
  // An unterminated string ends with its line.
  s = Scan(hl, "\"abc");
  EXPECT_EQ(s.range, H::rngNormal);
}

// Covers byte 127 and the bytes with the top bit set. They are taken one at a time, so a UTF-8
// character of two bytes outside strings and comments gives two tokens.
TEST_F(CppHighlighter, HighBytesAreSingleIllegalChars) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int c = 127; c <= 255; ++c) {
    // The byte is doubled to show that equal neighbours are not merged into one token. The braces
    // choose the initializer-list constructor; with parentheses the first value would be taken as
    // a length.
    const std::string line{static_cast<char>(c), static_cast<char>(c)};
    const LineScan s = Scan(hl, line);
    EXPECT_EQ(s.tokens, (std::vector<Tok>{{0, Unk, line.substr(0, 1)}, {1, Unk, line.substr(1)}}))
        << "byte " << c;
  }
}

TEST_F(CppHighlighter, AsmKeywordsStayKeywords) {
  // The asm keywords enter the assembler state for their own token only; the next token leaves
  // it, so nothing is reported as assembler and the state never reaches the line's end.
  for (const char* word : {"asm", "_asm", "__asm"}) {
    SCOPED_TRACE(word);
    // The range must be set before StartLine, which already scans the first token: its kind is
    // read below without a call to NextToken.
    hl.SetRangeState(H::rngNormal);
    hl.StartLine(std::string(word) + " { mov eax, 1 }", 0);
    EXPECT_EQ(hl.TokenKind(), H::tokKey);
    EXPECT_EQ(hl.TokenAttribute(), hl.KeyAttri());
    // Read while the keyword is still the current token, the only moment at which this range can
    // be seen.
    EXPECT_EQ(hl.CurrentRange(), H::rngAsm);
    hl.NextToken();
    EXPECT_EQ(hl.CurrentRange(), H::rngNormal);
    while (!hl.AtLineEnd()) {
      EXPECT_NE(hl.TokenKind(), H::tokAsm) << hl.TokenText();
      hl.NextToken();
    }
    // Here the keyword is the whole line, with no token after it, and the range must still be back
    // to normal at the end.
    EXPECT_EQ(Scan(hl, word).range, H::rngNormal);
  }
  // A stored assembler state is dropped at the start of the line.
  EXPECT_EQ(Scan(hl, "x", H::rngAsmBlock).tokens, (std::vector<Tok>{{0, Id, "x"}}));
  EXPECT_EQ(Scan(hl, "a */ b", H::rngAsmComment).tokens,
            (std::vector<Tok>{{0, Com, "a */"}, {4, Sp, " "}, {5, Id, "b"}}));
}

// The keywords as the language knows them, kept apart from the scanner's table so that a word
// lost from or added to the table shows.
const char* const kKeywords[] = {
    "if",         "do",
    "cdecl",      "case",
    "_cdecl",     "__cdecl",
    "char",       "asm",
    "_asm",       "__asm",
    "catch",      "for",
    "break",      "else",
    "new",        "__int8",
    "__int16",    "int",
    "__int32",    "__int64",
    "false",      "bool",
    "long",       "void",
    "enum",       "delete",
    "_pascal",    "__pascal",
    "pascal",     "class",
    "float",      "this",
    "goto",       "auto",
    "__thread",   "while",
    "friend",     "signed",
    "double",     "__try",
    "try",        "__dispid",
    "true",       "public",
    "inline",     "__rtti",
    "__classid",  "__declspec",
    "using",      "const",
    "default",    "_stdcall",
    "union",      "__stdcall",
    "static",     "__except",
    "wchar_t",    "mutable",
    "_fastcall",  "__fastcall",
    "short",      "typeid",
    "sizeof",     "__finally",
    "namespace",  "switch",
    "typedef",    "throw",
    "extern",     "__import",
    "_import",    "private",
    "template",   "__closure",
    "unsigned",   "return",
    "volatile",   "_export",
    "__export",   "__published",
    "explicit",   "typename",
    "struct",     "register",
    "continue",   "__automated",
    "virtual",    "protected",
    "operator",   "dynamic_cast",
    "const_cast", "static_cast",
    "__property", "reinterpret_cast",
};

// Scans each listed word as it stands, in capitals and with a letter added; only the first form
// may be a keyword. Comparing the scanner's table with the list then shows words that the loop
// could not know about.
TEST_F(CppHighlighter, EveryKeywordAndOnlyInItsCase) {
  for (const char* word : kKeywords) {
    SCOPED_TRACE(word);
    EXPECT_EQ(Scan(hl, word).tokens, (std::vector<Tok>{{0, Key, word}}));
    std::string upper = word;
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Scan(hl, upper).tokens, (std::vector<Tok>{{0, Id, upper}}));
    // A keyword at the start of a longer word must not count: "intx" is an identifier. Only the
    // first token is looked at.
    EXPECT_EQ(Scan(hl, std::string(word) + "x").tokens[0].kind, Id);
  }
  // Held as a set so that the order of the scanner's table does not matter.
  std::set<std::string> table;
  H::KeywordTesters().ForEach([&](std::string_view w, std::int32_t, int kind) {
    EXPECT_EQ(kind, Key) << w;
    table.insert(std::string(w));
  });
  EXPECT_EQ(table, std::set<std::string>(std::begin(kKeywords), std::end(kKeywords)));
  EXPECT_EQ(H::KeywordTesters().N(), 207);
}

TEST_F(CppHighlighter, SameStateAndTextGiveSameTokens) {
  // Whatever was scanned before, in this instance or another.
  const LineScan first = Scan(hl, "#if a /* b */ c // d", H::rngNormal);
  // The scans in between go through other states: the first leaves a comment open and the second
  // enters the assembler state for its keyword. Neither may show in the repeated scan, which is
  // given its own start range.
  Scan(hl, "/* open", H::rngNormal);
  Scan(hl, "asm", H::rngNormal);
  const LineScan again = Scan(hl, "#if a /* b */ c // d", H::rngNormal);
  EXPECT_EQ(again.tokens, first.tokens);
  EXPECT_EQ(again.range, first.range);
}

// ---------------------------------------------------------------------------------------------
// Import of the external IDE's colour settings

constexpr const char* kIdeNames[] = {"Assembler",     "Comment",     "Identifier", "Illegal Char",
                                     "Reserved word", "Integer",     "Whitespace", "String",
                                     "Symbol",        "Preprocessor"};

// Puts its own registry store in place for each test, because the import functions take no store
// as an argument and have to find what the test wrote. Helpers write the settings and read back
// the attributes.
class CppUserSettings : public ::testing::Test {
 protected:
  void SetUp() override { SetVpRegistryStore(&store); }
  // TearDown runs before the members are destroyed, so the pointer is withdrawn while the store
  // still exists and does not dangle afterwards.
  void TearDown() override { SetVpRegistryStore(nullptr); }

  // The key under HKEY_LOCAL_MACHINE is what makes a version count as installed. The colours lie
  // under HKEY_CURRENT_USER, so a version can be listed without having settings.
  void AddVersion(const std::string& version) {
    TVpRegistry reg(store, HKEY_LOCAL_MACHINE);
    // The true asks for the key to be created, as it does not exist yet. A failed ASSERT only
    // returns from this helper and the calling test runs on; it also requires the helper to return
    // void.
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Borland\\C++Builder\\" + version, true));
  }

  // New format: attribute i gets foreground palette index i; Comment also a background, bold
  // and underline.
  void WriteNewFormat(const std::string& version, const std::string& skip = "") {
    AddVersion(version);
    // The index does two jobs: it selects the attribute's name and is written as its foreground
    // colour, so an attribute that gets its neighbour's settings shows up as a wrong colour.
    for (int i = 0; i < 10; ++i) {
      const std::string name = kIdeNames[i];
      TVpRegistry reg(store, HKEY_CURRENT_USER);
      ASSERT_TRUE(reg.OpenKey(
          "\\Software\\Borland\\C++Builder\\" + version + "\\Editor\\Highlight\\" + name, true));
      const bool comment = name == "Comment";
      reg.WriteInteger("Foreground Color", i);
      reg.WriteInteger("Background Color", 12);
      // The flags come in several spellings that the import must understand. ImportsNewFormat
      // expects "True" to set a style and "False" and "0" to leave it off.
      reg.WriteString("Bold", comment ? "True" : "False");
      reg.WriteString("Italic", "0");
      reg.WriteString("Underline", comment ? "" : "false");
      reg.WriteString("Default Foreground", "False");
      // Leaving out this value makes the import fail at the attribute named by skip. Where it is
      // "1" the default background is used and the index 12 above has no effect; only Comment,
      // with "0", takes its colour from the palette.
      if (name != skip) reg.WriteString("Default Background", comment ? "0" : "1");
    }
  }

  // Holds copies of the two colours and the style, so a snapshot does not change along with the
  // attributes. The defaulted comparison lets whole vectors of them be compared.
  struct Saved {
    TColor back, fore;
    TFontStyles style;
    bool operator==(const Saved&) const = default;
  };
  // Records the attributes in index order, so two snapshots of the same highlighter line up entry
  // by entry.
  std::vector<Saved> Snapshot() const {
    std::vector<Saved> v;
    for (int i = 0; i < hl.AttrCount(); ++i) {
      const TVpHighlighterAttributes* a = hl.AttrByIndex(i);
      v.push_back({a->Background(), a->Foreground(), a->Style()});
    }
    return v;
  }

  // The order must match kIdeNames, since the tests use one index for both: KeyAttri is entry 4
  // like "Reserved word", and DirecAttri is entry 9 like "Preprocessor". A change to one list
  // needs the same change in the other.
  std::vector<TVpHighlighterAttributes*> InImportOrder() const {
    return {hl.AsmAttri(),    hl.CommentAttri(), hl.IdentifierAttri(), hl.InvalidAttri(),
            hl.KeyAttri(),    hl.NumberAttri(),  hl.SpaceAttri(),      hl.StringAttri(),
            hl.SymbolAttri(), hl.DirecAttri()};
  }

  TVpRegistryStore store;
  TCppHighlighter hl;
};

// With no version installed the list is left as it was. Once there are versions its old content is
// replaced, not added to, and they come in ascending order: 5.0 is added first here, yet 1.0 leads
// the list.
TEST_F(CppUserSettings, ListsInstalledVersions) {
  std::vector<std::string> list = {"untouched"};
  hl.EnumUserSettings(list);
  EXPECT_THAT(list, ElementsAre("untouched"));
  AddVersion("5.0");
  AddVersion("1.0");
  hl.EnumUserSettings(list);
  EXPECT_THAT(list, ElementsAre("1.0", "5.0"));
}

// Only one version is installed, so index 0 selects it.
TEST_F(CppUserSettings, ImportsNewFormat) {
  WriteNewFormat("5.0");
  ASSERT_TRUE(hl.UseUserSettings(0));
  const auto attrs = InImportOrder();
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(kIdeNames[i]);
    EXPECT_EQ(attrs[static_cast<std::size_t>(i)]->Foreground(), IdePalette[i]);
  }
  // Both Comment and Reserved word were written with background index 12, but only Comment has its
  // default background switched off. That is why the palette colour appears here and clWindow two
  // checks further down.
  EXPECT_EQ(hl.CommentAttri()->Background(), IdePalette[12]);
  EXPECT_EQ(hl.CommentAttri()->Style(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(hl.KeyAttri()->Background(), clWindow);
  EXPECT_EQ(hl.KeyAttri()->Style(), TFontStyles{});
}

// The old layout keeps one string per attribute, all in a single Highlight key, and spells the
// names with underscores. Its first name is "Plain_text", whose colours go to the assembler
// attribute.
TEST_F(CppUserSettings, ImportsOldFormat) {
  AddVersion("1.0");
  const char* const oldNames[] = {"Plain_text",    "Comment",     "Identifier", "Illegal_Char",
                                  "Reserved_word", "Integer",     "Whitespace", "String",
                                  "Symbol",        "Preprocessor"};
  TVpRegistry reg(store, HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Borland\\C++Builder\\1.0\\Highlight", true));
  // The third field holds the style letters, the next two are the flags for default colours, and
  // the last two are the foreground and background indexes. For i = 4 the text is
  // "0,0,BI,0,0,4,12": bold and italic, palette entry 4 on entry 12.
  for (int i = 0; i < 10; ++i)
    reg.WriteString(oldNames[i], "0,0,BI,0,0," + std::to_string(i) + ",12");
  // Replaces the value the loop wrote at i = 6. With both default flags at 1 the indexes 3 and 12
  // are ignored and the window colours are expected.
  reg.WriteString("Whitespace", "0,0,,1,1,3,12");

  ASSERT_TRUE(hl.UseUserSettings(0));
  const auto attrs = InImportOrder();
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(oldNames[i]);
    const TVpHighlighterAttributes* a = attrs[static_cast<std::size_t>(i)];
    // Compares addresses, because the space attribute is the one whose value was replaced above
    // and needs other expectations.
    if (a == hl.SpaceAttri()) {
      EXPECT_EQ(a->Foreground(), clWindowText);
      EXPECT_EQ(a->Background(), clWindow);
      EXPECT_EQ(a->Style(), TFontStyles{});
    } else {
      EXPECT_EQ(a->Foreground(), IdePalette[i]);
      EXPECT_EQ(a->Background(), IdePalette[12]);
      EXPECT_EQ(a->Style(), (TFontStyles{fsBold, fsItalic}));
    }
  }
}

TEST_F(CppUserSettings, FailedImportRestoresEveryAttribute) {
  // "Integer" lacks a value: the five attributes before it are imported, then all go back.
  WriteNewFormat("5.0", "Integer");
  // A colour set by hand before the snapshot shows that a failed import brings back the former
  // values and does not merely reset to defaults.
  hl.StringAttri()->SetForeground(0x123456);
  const std::vector<Saved> before = Snapshot();
  EXPECT_FALSE(hl.UseUserSettings(0));
  EXPECT_EQ(Snapshot(), before);

  // An old-format version whose values are missing fails at the first attribute.
  AddVersion("1.0");
  // 1.0 comes before 5.0 in the version list, so index 0 now means the version just added.
  EXPECT_FALSE(hl.UseUserSettings(0));
  EXPECT_EQ(Snapshot(), before);
}

// The index counts through the ascending version list and not in order of creation: 5.0 is entry 0
// and 6.0 is entry 1, although 6.0 is written first. With two versions, -1 and 2 lie outside the
// list and are refused, while 0 fails for want of settings.
TEST_F(CppUserSettings, IndexChoosesTheVersion) {
  WriteNewFormat("6.0");
  AddVersion("5.0");  // installed, but without settings
  EXPECT_FALSE(hl.UseUserSettings(-1));
  EXPECT_FALSE(hl.UseUserSettings(2));
  EXPECT_FALSE(hl.UseUserSettings(0));
  EXPECT_TRUE(hl.UseUserSettings(1));
  // WriteNewFormat gave the last attribute index 9, so this colour can only have come from the
  // settings of 6.0.
  EXPECT_EQ(hl.DirecAttri()->Foreground(), IdePalette[9]);
}

}  // namespace
}  // namespace vp
