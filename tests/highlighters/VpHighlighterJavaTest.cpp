/*
 * Checks TJavaHighlighter line by line: the tokens, the attribute of a token, and the range state
 * handed to the next line, which is normal, inside a comment or inside a documentation comment.
 * Tables of LineCase rows run through JavaLines; the fixture tests add events, several lines in a
 * row, odd range values, high bytes, very long lines and the keyword list. Scans state their start
 * range, so a result must depend on the text and that range, not on the line scanned before.
 */
#include "VpHighlighterJava.h"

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

using H = TJavaHighlighter;
using ::testing::ElementsAre;

using test::LineCase;
using test::LineScan;
using test::Tok;

// Lines start from rngNormal unless a test gives another range.
LineScan Scan(H& hl, std::string_view line, std::int32_t range = H::rngNormal) {
  // The qualified name is needed: a plain Scan would find this function again and recurse without
  // end.
  return test::Scan(hl, line, range);
}

class JavaHighlighter : public ::testing::Test {
 protected:
  TJavaHighlighter hl;
};

constexpr int Com = H::tokComment, Doc = H::tokDocument, Id = H::tokIdentifier, Inv = H::tokInvalid,
              Key = H::tokKey, Num = H::tokNumber, Sp = H::tokSpace, Str = H::tokString,
              Sym = H::tokSymbol, Unk = H::tokUnknown;
constexpr std::int32_t Normal = H::rngNormal, InComment = H::rngComment, InDoc = H::rngDocument;

// ---------------------------------------------------------------------------------------------

TEST_F(JavaHighlighter, AttributeAccessors) {
  test::ExpectAccessors(hl, {{hl.CommentAttri(), "Comment"},
                             {hl.DocumentAttri(), "Documentation"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.InvalidAttri(), "Invalid symbol"},
                             {hl.KeyAttri(), "Reserved word"},
                             {hl.NumberAttri(), "Number"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.StringAttri(), "String"},
                             {hl.SymbolAttri(), "Symbol"}});
}

TEST_F(JavaHighlighter, AttributeChangesReachTheEditors) {
  int heard = 0;
  struct Counter : TVpObject {
    int* n;
    void Heard(TVpObject*) { ++*n; }
  } counter;
  counter.n = &heard;
  hl.HookAttributeChange(TVpNotifyEvent::Of<&Counter::Heard>(&counter));
  hl.DocumentAttri()->SetForeground(0x0000FF);
  hl.InvalidAttri()->SetStyle({fsUnderline});
  EXPECT_EQ(heard, 2);
}

TEST_F(JavaHighlighter, EachKindHasItsAttribute) {
  // One token of every kind the scanner produces.
  hl.StartLine("/**/", 0);
  EXPECT_EQ(hl.TokenKind(), Doc);
  EXPECT_EQ(hl.TokenAttribute(), hl.DocumentAttri());
  hl.ResetRangeState();
  // Documentation needs its own line above, because the open comment would swallow what follows
  // it. Here # and the backslash differ in kind, invalid and unknown, yet share the invalid
  // attribute.
  hl.StartLine("/* */ x if 1 \"s\";#\\", 0);
  std::vector<std::pair<int, std::string>> seen;
  while (!hl.AtLineEnd()) {
    seen.push_back({hl.TokenKind(), hl.TokenAttribute() ? hl.TokenAttribute()->Name() : "-"});
    hl.NextToken();
  }
  EXPECT_EQ(hl.TokenKind(), H::tokNull);
  EXPECT_EQ(hl.TokenAttribute(), nullptr);
  using P = std::pair<int, std::string>;
  EXPECT_THAT(seen,
              ElementsAre(P{Com, "Comment"}, P{Sp, "Space"}, P{Id, "Identifier"}, P{Sp, "Space"},
                          P{Key, "Reserved word"}, P{Sp, "Space"}, P{Num, "Number"}, P{Sp, "Space"},
                          P{Str, "String"}, P{Sym, "Symbol"}, P{Inv, "Invalid symbol"},
                          P{Unk, "Invalid symbol"}));
}

// ---------------------------------------------------------------------------------------------

using JavaLines = test::LineCases<TJavaHighlighter>;

TEST_P(JavaLines, Scan) {
  ScanCase();
}

using test::CaseName;

// The longest operator wins from the left: <<=<<<=< is cut into <<=, <<, <= and <, and === into ==
// and =. Semicolons separate the runs in the longer rows, since neighbours would otherwise join,
// as >> and > would into >>>. An arrow comes out one character at a time.
const LineCase kOperators[] = {
    {"UnsignedShiftAssign",
     "x >>>= 2",
     Normal,
     {{0, Id, "x"}, {1, Sp, " "}, {2, Sym, ">>>="}, {6, Sp, " "}, {7, Num, "2"}},
     Normal},
    {"Greater",
     ">>>=>>>;>>=>>;>",
     Normal,
     {{0, Sym, ">>>="},
      {4, Sym, ">>>"},
      {7, Sym, ";"},
      {8, Sym, ">>="},
      {11, Sym, ">>"},
      {13, Sym, ";"},
      {14, Sym, ">"}},
     Normal},
    {"GreaterEqual", ">=>", Normal, {{0, Sym, ">="}, {2, Sym, ">"}}, Normal},
    {"Less",
     "<<=<<<=<",
     Normal,
     {{0, Sym, "<<="}, {3, Sym, "<<"}, {5, Sym, "<="}, {7, Sym, "<"}},
     Normal},
    // No arrow in this language: "->" is two symbols.
    {"Minus",
     "---=->",
     Normal,
     {{0, Sym, "--"}, {2, Sym, "-="}, {4, Sym, "-"}, {5, Sym, ">"}},
     Normal},
    {"Plus", "+++=+", Normal, {{0, Sym, "++"}, {2, Sym, "+="}, {4, Sym, "+"}}, Normal},
    {"And", "&&&=&", Normal, {{0, Sym, "&&"}, {2, Sym, "&="}, {4, Sym, "&"}}, Normal},
    {"Or", "|||=|", Normal, {{0, Sym, "||"}, {2, Sym, "|="}, {4, Sym, "|"}}, Normal},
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
    // Neither "::" nor "..." is one token here.
    {"Singles",
     "()::...?[]{}~,;",
     Normal,
     {{0, Sym, "("},
      {1, Sym, ")"},
      {2, Sym, ":"},
      {3, Sym, ":"},
      {4, Sym, "."},
      {5, Sym, "."},
      {6, Sym, "."},
      {7, Sym, "?"},
      {8, Sym, "["},
      {9, Sym, "]"},
      {10, Sym, "{"},
      {11, Sym, "}"},
      {12, Sym, "~"},
      {13, Sym, ","},
      {14, Sym, ";"}},
     Normal},
    {"Slash", "/=/", Normal, {{0, Sym, "/="}, {2, Sym, "/"}}, Normal},
    {"Comma", "a,b", Normal, {{0, Id, "a"}, {1, Sym, ","}, {2, Id, "b"}}, Normal},
    {"InvalidAndUnknown",
     "#@\\`x",
     Normal,
     {{0, Inv, "#"}, {1, Inv, "@"}, {2, Unk, "\\"}, {3, Unk, "`"}, {4, Id, "x"}},
     Normal},
    // Look-aheads at the very end of the line.
    {"EndsInOperators", "a>>", Normal, {{0, Id, "a"}, {1, Sym, ">>"}}, Normal},
    {"EndsInUnsignedShift", ">>>", Normal, {{0, Sym, ">>>"}}, Normal},
    {"EndsInLess", "<<", Normal, {{0, Sym, "<<"}}, Normal},
};
INSTANTIATE_TEST_SUITE_P(Operators, JavaLines, ::testing::ValuesIn(kOperators), CaseName);

// Keywords match in lower case only, and the whole word counts: If and IF are identifiers, and so
// is iff. A dollar or underscore is a word character, so if$ and $if are one identifier each, not
// a keyword with a symbol beside it.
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
    // "$", "_" and digits weigh nothing, so these hash like keywords but are longer.
    {"ZeroWeightSuffixes",
     "if$ if_ if1 $if",
     Normal,
     {{0, Id, "if$"},
      {3, Sp, " "},
      {4, Id, "if_"},
      {7, Sp, " "},
      {8, Id, "if1"},
      {11, Sp, " "},
      {12, Id, "$if"}},
     Normal},
    {"DollarWords",
     "$x1 my_var $ _",
     Normal,
     {{0, Id, "$x1"},
      {3, Sp, " "},
      {4, Id, "my_var"},
      {10, Sp, " "},
      {11, Id, "$"},
      {12, Sp, " "},
      {13, Id, "_"}},
     Normal},
    // Keywords of other languages are plain words here.
    {"NotJava", "var let", Normal, {{0, Id, "var"}, {3, Sp, " "}, {4, Id, "let"}}, Normal},
    {"Hex", "0x1F;", Normal, {{0, Num, "0x1F"}, {4, Sym, ";"}}, Normal},
    {"Long", "10L 7l", Normal, {{0, Num, "10L"}, {3, Sp, " "}, {4, Num, "7l"}}, Normal},
    {"SignedExponent", "1.5e-3", Normal, {{0, Num, "1.5e-3"}}, Normal},
    {"MinusInside", "1-2", Normal, {{0, Num, "1-2"}}, Normal},
    {"PlusOutside", "1e+5", Normal, {{0, Num, "1e"}, {2, Sym, "+"}, {3, Num, "5"}}, Normal},
    {"Range", "1..2", Normal, {{0, Num, "1"}, {1, Sym, "."}, {2, Sym, "."}, {3, Num, "2"}}, Normal},
    {"DotAtEnd", "3.", Normal, {{0, Num, "3."}}, Normal},
    // U is no suffix here; letters past F other than L and X end the number.
    {"Suffixes",
     "10UL 2f 9g",
     Normal,
     {{0, Num, "10"},
      {2, Id, "UL"},
      {4, Sp, " "},
      {5, Num, "2f"},
      {7, Sp, " "},
      {8, Num, "9"},
      {9, Id, "g"}},
     Normal},
    {"WordWithDigits", "x86 9x", Normal, {{0, Id, "x86"}, {3, Sp, " "}, {4, Num, "9x"}}, Normal},
};
// A minus belongs to a number and a plus does not: 1-2 is one token, but 1e+5 becomes 1e, + and 5.
// A dot is taken unless another dot follows, so 3. is one token and 1..2 is four. The accepted
// letters are not checked for their place, which is why 9x is a number, while 10UL stops before U.
INSTANTIATE_TEST_SUITE_P(WordsAndNumbers, JavaLines, ::testing::ValuesIn(kWordsAndNumbers),
                         CaseName);

// A quote is skipped when the character before it is a backslash, and pairs of backslashes are not
// counted. In BackslashBeforeClosingQuote the string therefore takes the rest of the line. Three
// double quotes open together, so TripleQuote gives a string of five characters up to the next
// quote and then an empty one at 5; single quotes lack this rule.
const LineCase kLiterals[] = {
    {"EscapedQuote", R"("a\"b";)", Normal, {{0, Str, R"("a\"b")"}, {6, Sym, ";"}}, Normal},
    {"Empty", R"(""x)", Normal, {{0, Str, R"("")"}, {2, Id, "x"}}, Normal},
    // A backslash protects only a quote, so "\\" does not close at its second backslash.
    {"BackslashBeforeClosingQuote", R"("a\\" + b;)", Normal, {{0, Str, R"("a\\" + b;)"}}, Normal},
    {"OnlyBackslashBeforeClose",
     R"(s = "abc\";)",
     Normal,
     {{0, Id, "s"}, {1, Sp, " "}, {2, Sym, "="}, {3, Sp, " "}, {4, Str, R"("abc\";)"}},
     Normal},
    {"OtherEscape", R"("\n"x)", Normal, {{0, Str, R"("\n")"}, {4, Id, "x"}}, Normal},
    {"Unterminated", R"("abc)", Normal, {{0, Str, R"("abc)"}}, Normal},
    {"EndsWithBackslash", R"("ab\)", Normal, {{0, Str, R"("ab\)"}}, Normal},
    {"LoneQuote", "\"", Normal, {{0, Str, "\""}}, Normal},
    // Three quotes open together: the next quote closes.
    {"TripleQuote", R"("""x""")", Normal, {{0, Str, R"("""x")"}, {5, Str, R"("")"}}, Normal},
    {"TripleQuoteAlone", R"(""")", Normal, {{0, Str, R"(""")"}}, Normal},
    {"FourQuotes", R"("""")", Normal, {{0, Str, R"("""")"}}, Normal},
    {"CharQuote", R"('\'';)", Normal, {{0, Str, R"('\'')"}, {4, Sym, ";"}}, Normal},
    {"CharDoubleQuote", R"('"'x)", Normal, {{0, Str, R"('"')"}, {3, Id, "x"}}, Normal},
    // No three-quote opening for characters.
    {"CharTriple", "'''", Normal, {{0, Str, "''"}, {2, Str, "'"}}, Normal},
    {"CharUnterminated", "'a", Normal, {{0, Str, "'a"}}, Normal},
    // A line break inside the line ends the literal and is a space of its own.
    {"StringStopsAtLineFeed",
     "\"ab\ncd",
     Normal,
     {{0, Str, "\"ab"}, {3, Sp, "\n"}, {4, Id, "cd"}},
     Normal},
    {"BackslashBeforeCarriageReturn",
     "'a\\\r\nb",
     Normal,
     {{0, Str, "'a\\"}, {3, Sp, "\r\n"}, {5, Id, "b"}},
     Normal},
};
// A backslash does not carry a literal over a break: in the last row the token ends at 3, the
// break is a space and b is a plain word. The range after a literal is normal in each of these
// rows, closed or not.
INSTANTIATE_TEST_SUITE_P(Literals, JavaLines, ::testing::ValuesIn(kLiterals), CaseName);

// Two line feeds are two tokens, while carriage return plus line feed is one, so the four
// characters of the CarriageReturn row give three tokens. A zero ends the line even inside an open
// string; the explicit length keeps the zero in the std::string, which would otherwise stop before
// it.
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
    {"ZeroInsideString", std::string("\"a\0\"", 4), Normal, {{0, Str, "\"a"}}, Normal},
};
INSTANTIATE_TEST_SUITE_P(Spaces, JavaLines, ::testing::ValuesIn(kSpaces), CaseName);

const LineCase kComments[] = {
    {"OneLine", "/* a */ b", Normal, {{0, Com, "/* a */"}, {7, Sp, " "}, {8, Id, "b"}}, Normal},
    {"CommentThenDoc",
     "/* a */ /** b */",
     Normal,
     {{0, Com, "/* a */"}, {7, Sp, " "}, {8, Doc, "/** b */"}},
     Normal},
    {"DocOpens", "/** doc", Normal, {{0, Doc, "/** doc"}}, InDoc},
    {"DocCloses", "x */ y", InDoc, {{0, Doc, "x */"}, {4, Sp, " "}, {5, Id, "y"}}, Normal},
    {"CommentOpens", "x /* a", Normal, {{0, Id, "x"}, {1, Sp, " "}, {2, Com, "/* a"}}, InComment},
    {"CommentCloses", "b */ c", InComment, {{0, Com, "b */"}, {4, Sp, " "}, {5, Id, "c"}}, Normal},
    // The search for the end starts after the opening characters.
    {"EmptyDocStaysOpen", "/**/ x", Normal, {{0, Doc, "/**/ x"}}, InDoc},
    {"EmptyComment", "/* */x", Normal, {{0, Com, "/* */"}, {5, Id, "x"}}, Normal},
    {"StarsClose", "/***/x", Normal, {{0, Doc, "/***/"}, {5, Id, "x"}}, Normal},
    {"SlashStarSlash", "/*/ x", Normal, {{0, Com, "/*/ x"}}, InComment},
    {"OpenersAtLineEnd", "/*", Normal, {{0, Com, "/*"}}, InComment},
    {"DocOpenerAtLineEnd", "/**", Normal, {{0, Doc, "/**"}}, InDoc},
    {"EmptyLineInComment", "", InComment, {}, InComment},
    {"EmptyLineInDoc", "", InDoc, {}, InDoc},
    {"WholeLineInside", "  x // y", InDoc, {{0, Doc, "  x // y"}}, InDoc},
    {"ClosesAtOnce", "*/", InComment, {{0, Com, "*/"}}, Normal},
    {"StarRunCloses", "a **/b", InDoc, {{0, Doc, "a **/"}, {5, Id, "b"}}, Normal},
    {"LineComment",
     "a // b /* c",
     Normal,
     {{0, Id, "a"}, {1, Sp, " "}, {2, Com, "// b /* c"}},
     Normal},
    {"ReopensOnSameLine",
     "a */ /** b",
     InComment,
     {{0, Com, "a */"}, {4, Sp, " "}, {5, Doc, "/** b"}},
     InDoc},
    {"LineFeedInside", "a\nb */", InDoc, {{0, Doc, "a"}, {1, Sp, "\n"}, {2, Doc, "b */"}}, Normal},
    // States this highlighter never hands on are read as nothing open.
    {"ForeignState", "*/ x", 0, {{0, Sym, "*"}, {1, Sym, "/"}, {2, Sp, " "}, {3, Id, "x"}}, Normal},
};
// The LineFeedInside row shows that a break splits a comment into pieces: documentation, a space
// token, then documentation again, with the range still on in between.
INSTANTIATE_TEST_SUITE_P(Comments, JavaLines, ::testing::ValuesIn(kComments), CaseName);

// ---------------------------------------------------------------------------------------------

TEST_F(JavaHighlighter, DocumentationAcrossLines) {
  LineScan s = Scan(hl, "/** doc");
  ASSERT_EQ(s.range, InDoc);
  // An empty line has no token to carry the state, so the range itself must come through
  // unchanged, or the third line would be read as code.
  s = Scan(hl, "", s.range);
  ASSERT_EQ(s.range, InDoc);
  s = Scan(hl, "x */ y", s.range);
  EXPECT_EQ(s.tokens, (std::vector<Tok>{{0, Doc, "x */"}, {4, Sp, " "}, {5, Id, "y"}}));
  EXPECT_EQ(s.range, Normal);
  // An unterminated string ends with its line.
  s = Scan(hl, "\"abc");
  EXPECT_EQ(s.range, Normal);
  EXPECT_EQ(Scan(hl, "x", s.range).tokens, (std::vector<Tok>{{0, Id, "x"}}));
}

TEST_F(JavaHighlighter, RangeIsAByte) {
  // Just the low eight bits of the value are kept: 0x100 + InDoc reads back as InDoc. A new range
  // constant therefore has to stay below 0x100, or it would come back as another state.
  hl.SetRangeState(0x100 + InDoc);
  EXPECT_EQ(hl.CurrentRange(), InDoc);
  EXPECT_EQ(Scan(hl, "a */", 0x100 + InComment).tokens, (std::vector<Tok>{{0, Com, "a */"}}));
}

TEST_F(JavaHighlighter, HighBytesAreSingleUnknownChars) {
  // Two equal bytes side by side show that no run is formed: each is an unknown token of length 1,
  // unlike control characters, which join into one space token.
  for (int c = 127; c <= 255; ++c) {
    const std::string line{static_cast<char>(c), static_cast<char>(c)};
    const LineScan s = Scan(hl, line);
    EXPECT_EQ(s.tokens, (std::vector<Tok>{{0, Unk, line.substr(0, 1)}, {1, Unk, line.substr(1)}}))
        << "byte " << c;
  }
}

TEST_F(JavaHighlighter, LongLinesEndInOneToken) {
  const std::string body(1 << 20, 'a');
  struct Case {
    std::string line;
    std::int32_t from;
    int kind;
    std::int32_t to;
  };
  // The star at the end of the documentation line has no slash behind it, so the range stays on.
  // The last case is one number because a minus is a number character.
  const Case cases[] = {
      {"\"" + body, Normal, Str, Normal},
      {"/*" + body, Normal, Com, InComment},
      {body + "*", InDoc, Doc, InDoc},
      {body, Normal, Id, Normal},
      {"1" + std::string(1 << 20, '-'), Normal, Num, Normal},
  };
  for (const Case& c : cases) {
    // Keeps a failure message short. The documentation and the identifier case both show as aaa
    // and are told apart by the kind in the failure.
    SCOPED_TRACE(c.line.substr(0, 3));
    const LineScan s = Scan(hl, c.line, c.from);
    ASSERT_EQ(s.tokens.size(), 1u);
    EXPECT_EQ(s.tokens[0].kind, c.kind);
    EXPECT_EQ(s.tokens[0].text.size(), c.line.size());
    EXPECT_EQ(s.range, c.to);
  }
}

// The reserved words as the language knows them, kept apart from the scanner's table so that a
// word lost from or added to the table shows.
const char* const kKeywords[] = {
    "abstract", "boolean",    "break",    "byte",       "case",    "catch",     "char",
    "class",    "const",      "continue", "default",    "do",      "double",    "else",
    "extends",  "false",      "final",    "finally",    "float",   "for",       "goto",
    "if",       "implements", "import",   "instanceof", "int",     "interface", "long",
    "native",   "new",        "null",     "package",    "private", "protected", "public",
    "return",   "short",      "static",   "strictfp",   "super",   "switch",    "synchronized",
    "this",     "throw",      "throws",   "transient",  "true",    "try",       "void",
    "volatile", "while",
};

TEST_F(JavaHighlighter, EveryKeywordAndOnlyInItsCase) {
  for (const char* word : kKeywords) {
    SCOPED_TRACE(word);
    // The parentheses around the vector are needed because the macro would split its arguments at
    // the commas inside the braces.
    EXPECT_EQ(Scan(hl, word).tokens, (std::vector<Tok>{{0, Key, word}}));
    std::string capital = word;
    capital[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capital[0])));
    EXPECT_EQ(Scan(hl, capital).tokens, (std::vector<Tok>{{0, Id, capital}}));
    // A dollar continues the word and makes it an identifier; the bracket on the next line ends it
    // and leaves the keyword.
    EXPECT_EQ(Scan(hl, std::string(word) + "$").tokens[0].kind, Id);
    EXPECT_EQ(Scan(hl, std::string(word) + "(").tokens[0], (Tok{0, Key, word}));
  }
  std::set<std::string> table;
  // The scans above prove that listed words are known, not that the table holds no others.
  // Collecting the table's words and comparing the two sets shows a surplus word as well, and the
  // order of either list plays no part.
  H::KeywordTesters().ForEach([&](std::string_view w, std::int32_t, int kind) {
    EXPECT_EQ(kind, Key) << w;
    table.insert(std::string(w));
  });
  EXPECT_EQ(table, std::set<std::string>(std::begin(kKeywords), std::end(kKeywords)));
  EXPECT_EQ(H::KeywordTesters().N(), 173);
}

TEST_F(JavaHighlighter, SameStateAndTextGiveSameTokens) {
  // Whatever was scanned before, in this instance or another.
  const LineScan first = Scan(hl, "a /* b */ \"c\" /** d", Normal);
  // Leaves a comment open, and the next scan starts in documentation, so state carried over from
  // either would show when the first line is scanned again from normal.
  Scan(hl, "/* open", Normal);
  Scan(hl, "x >>>= 1", InDoc);
  const LineScan again = Scan(hl, "a /* b */ \"c\" /** d", Normal);
  EXPECT_EQ(again.tokens, first.tokens);
  EXPECT_EQ(again.range, first.range);
  // A second object must agree too, which would catch scan state shared between instances.
  TJavaHighlighter other;
  EXPECT_EQ(Scan(other, "a /* b */ \"c\" /** d", Normal).tokens, first.tokens);
}

}  // namespace
}  // namespace vp
