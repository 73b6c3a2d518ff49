/*
 * Scans Python source lines and compares the tokens found, each given by start offset, kind and
 * text, and the range that carries over to the next line. Tables of cases feed one parameterised
 * test; a case holds a line and, where it matters, the range the line starts in and the range it
 * must leave behind. The other tests cover the attribute accessors, the word lists, the correction
 * of stored range values, and whole files scanned again from inner token boundaries. The range is
 * what links one line to the next, so a wrong one would upset the lines after it.
 */
#include "VpHighlighterPython.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "LineScan.h"

namespace vp {
namespace {

using H = TPythonHighlighter;

using test::LineCase;
using test::Tok;

// Fld is the kind of a replacement field such as "{x}" in an f-string: a token of its own,
// standing between the Str pieces of the same string.
constexpr int Bi = H::tokBuiltin, Com = H::tokComment, Dec = H::tokDecorator, Doc = H::tokDocString,
              Id = H::tokIdentifier, Fld = H::tokInterpolation, Num = H::tokNumber,
              Res = H::tokReserved, Sp = H::tokSpace, Str = H::tokString, Sym = H::tokSymbol,
              Unk = H::tokUnknown;
// These combine as bits. Sq or Dq tells which quote closes the open string, Tri that three of them
// are needed, Fmt that braces open fields, and DocR that the text is a doc string. A line that
// ends inside a doc string opened with three double quotes therefore leaves Dq | Tri | DocR.
constexpr std::int32_t Nrm = H::rngNormal, Sq = H::rngSingle, Dq = H::rngDouble, Tri = H::rngTriple,
                       Fmt = H::rngFormat, DocR = H::rngDoc;

TEST(PythonHighlighter, AttributeAccessors) {
  H hl;
  test::ExpectAccessors(hl, {{hl.BuiltinAttri(), "Built-in"},
                             {hl.CommentAttri(), "Comment"},
                             {hl.DecoratorAttri(), "Decorator"},
                             {hl.DocStringAttri(), "Doc string"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.InterpolationAttri(), "Interpolation"},
                             {hl.NumberAttri(), "Number"},
                             {hl.ReservedAttri(), "Reserved word"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.StringAttri(), "String"},
                             {hl.SymbolAttri(), "Symbol"}});
}

// Every reserved word of the language, and a sample of the built-in names of each sort; the
// hashes of the table are checked when it is built, so a word missing or misspelt shows here.
TEST(PythonHighlighter, ReservedWordsAndBuiltins) {
  // "match", "case" and "type" are absent because they are reserved only at the start of a
  // statement, while each word here is tried after "x = "; kSoftKeywords covers them.
  const char* reserved[] = {
      "False", "None",     "True",  "and",    "as",   "assert", "async",  "await",    "break",
      "class", "continue", "def",   "del",    "elif", "else",   "except", "finally",  "for",
      "from",  "global",   "if",    "import", "in",   "is",     "lambda", "nonlocal", "not",
      "or",    "pass",     "raise", "return", "try",  "while",  "with",   "yield"};
  // "type" counts as a built-in here since it does not open the statement.
  const char* builtins[] = {
      "print",    "len",        "isinstance", "__import__",         "NotImplemented",
      "Ellipsis", "__debug__",  "ValueError", "StopAsyncIteration", "PendingDeprecationWarning",
      "type",     "breakpoint", "memoryview", "ExceptionGroup"};
  // Near misses that must stay plain names: "Print", "none" and "true" differ from listed words
  // only in case, "printf" merely begins with one, and the last two show that letters outside
  // ASCII belong to the word and do not split it.
  const char* names[] = {"Print", "none", "self", "cls", "printf", "_", "true", "naïve", "λ"};
  H hl;
  // The prefix "x = " gives four tokens at offsets 0 to 3, so the word must be the fifth, at
  // offset 4, and reach the end of the line in one piece.
  const auto expectWord = [&hl](const char* word, int kind) {
    const test::LineScan s = test::Scan(hl, std::string("x = ") + word);
    // A failed ASSERT returns from the lambda only, so the loops go on to the next word, and
    // tokens[4] is not read when it does not exist.
    ASSERT_EQ(s.tokens.size(), 5u) << word;
    EXPECT_EQ(s.tokens[4], (Tok{4, kind, word}));
  };
  for (const char* w : reserved)
    expectWord(w, Res);
  for (const char* w : builtins)
    expectWord(w, Bi);
  for (const char* w : names)
    expectWord(w, Id);
}

using PythonLines = test::LineCases<H>;

// One body serves every table below. Each INSTANTIATE line adds its cases under its own prefix, so
// a new table needs only such a line; gtest wants the names within one instantiation to be unique.
TEST_P(PythonLines, Scan) {
  ScanCase();
}

// Starts are offsets into the line, so each token begins where the one before it ends. Operators
// take the longest match: in "a//=b" the symbol at 1 is "//=" and "b" follows at 4. "~=" is no
// Python operator and comes out as two symbols.
const LineCase kCode[] = {
    {"Empty", "", {}},
    {"Comment",
     "x = 1  # one",
     {{0, Id, "x"},
      {1, Sp, " "},
      {2, Sym, "="},
      {3, Sp, " "},
      {4, Num, "1"},
      {5, Sp, "  "},
      {7, Com, "# one"}}},
    {"Definition",
     "async def f(a, *b, **c) -> None:",
     {{0, Res, "async"}, {5, Sp, " "},   {6, Res, "def"}, {9, Sp, " "},    {10, Id, "f"},
      {11, Sym, "("},    {12, Id, "a"},  {13, Sym, ","},  {14, Sp, " "},   {15, Sym, "*"},
      {16, Id, "b"},     {17, Sym, ","}, {18, Sp, " "},   {19, Sym, "**"}, {21, Id, "c"},
      {22, Sym, ")"},    {23, Sp, " "},  {24, Sym, "->"}, {26, Sp, " "},   {27, Res, "None"},
      {31, Sym, ":"}}},
    {"Operators",
     "a//=b**2<<c>>=d!=e:=f@g",
     {{0, Id, "a"},
      {1, Sym, "//="},
      {4, Id, "b"},
      {5, Sym, "**"},
      {7, Num, "2"},
      {8, Sym, "<<"},
      {10, Id, "c"},
      {11, Sym, ">>="},
      {14, Id, "d"},
      {15, Sym, "!="},
      {17, Id, "e"},
      {18, Sym, ":="},
      {20, Id, "f"},
      {21, Sym, "@"},
      {22, Id, "g"}}},
    {"TildeTakesNoEquals", "~=", {{0, Sym, "~"}, {1, Sym, "="}}},
    {"Ellipsis", "x[...]", {{0, Id, "x"}, {1, Sym, "["}, {2, Sym, "..."}, {5, Sym, "]"}}},
    {"BackslashContinuation",
     "a + \\",
     {{0, Id, "a"}, {1, Sp, " "}, {2, Sym, "+"}, {3, Sp, " "}, {4, Sym, "\\"}}},
    {"Unknown", "$x?", {{0, Unk, "$"}, {1, Id, "x"}, {2, Unk, "?"}}},
    // After a ".", a name is an attribute whatever it is called; a reserved word stays one.
    {"BuiltinAfterDot",
     "os.open(print)",
     {{0, Id, "os"},
      {2, Sym, "."},
      {3, Id, "open"},
      {7, Sym, "("},
      {8, Bi, "print"},
      {13, Sym, ")"}}},
    {"DotThenBlankIsNoAttribute",
     "x. len",
     {{0, Id, "x"}, {1, Sym, "."}, {2, Sp, " "}, {3, Bi, "len"}}},
    {"RelativeImport",
     "from . import x",
     {{0, Res, "from"},
      {4, Sp, " "},
      {5, Sym, "."},
      {6, Sp, " "},
      {7, Res, "import"},
      {13, Sp, " "},
      {14, Id, "x"}}},
    {"ReservedAfterDot", "a.if", {{0, Id, "a"}, {1, Sym, "."}, {2, Res, "if"}}},
    // Decorators only open a line; elsewhere "@" multiplies matrices.
    {"Decorator",
     "    @app.route(\"/\")",
     {{0, Sp, "    "}, {4, Dec, "@app.route"}, {14, Sym, "("}, {15, Str, "\"/\""}, {18, Sym, ")"}}},
    {"MatrixProduct",
     "c = a @ b",
     {{0, Id, "c"},
      {1, Sp, " "},
      {2, Sym, "="},
      {3, Sp, " "},
      {4, Id, "a"},
      {5, Sp, " "},
      {6, Sym, "@"},
      {7, Sp, " "},
      {8, Id, "b"}}},
    {"MatrixAssign",
     "c @= d",
     {{0, Id, "c"}, {1, Sp, " "}, {2, Sym, "@="}, {4, Sp, " "}, {5, Id, "d"}}},
};
INSTANTIATE_TEST_SUITE_P(Code, PythonLines, ::testing::ValuesIn(kCode), test::CaseName);

// "match", "case" and "type" are reserved where they open a statement, names elsewhere.
const LineCase kSoftKeywords[] = {
    {"MatchStatement",
     "match command.split():",
     {{0, Res, "match"},
      {5, Sp, " "},
      {6, Id, "command"},
      {13, Sym, "."},
      {14, Id, "split"},
      {19, Sym, "("},
      {20, Sym, ")"},
      {21, Sym, ":"}}},
    {"CaseWithList",
     "    case [x, *rest]:",
     {{0, Sp, "    "},
      {4, Res, "case"},
      {8, Sp, " "},
      {9, Sym, "["},
      {10, Id, "x"},
      {11, Sym, ","},
      {12, Sp, " "},
      {13, Sym, "*"},
      {14, Id, "rest"},
      {18, Sym, "]"},
      {19, Sym, ":"}}},
    {"CaseNegative",
     "case -1:",
     {{0, Res, "case"}, {4, Sp, " "}, {5, Sym, "-"}, {6, Num, "1"}, {7, Sym, ":"}}},
    {"MatchAssigned",
     "match = m",
     {{0, Id, "match"}, {5, Sp, " "}, {6, Sym, "="}, {7, Sp, " "}, {8, Id, "m"}}},
    {"MatchAugmented",
     "match += 1",
     {{0, Id, "match"}, {5, Sp, " "}, {6, Sym, "+="}, {8, Sp, " "}, {9, Num, "1"}}},
    {"MatchAnnotated",
     "match : int",
     {{0, Id, "match"}, {5, Sp, " "}, {6, Sym, ":"}, {7, Sp, " "}, {8, Bi, "int"}}},
    {"MatchCalled", "match(x)", {{0, Id, "match"}, {5, Sym, "("}, {6, Id, "x"}, {7, Sym, ")"}}},
    {"MatchAfterCode",
     "x = match y",
     {{0, Id, "x"},
      {1, Sp, " "},
      {2, Sym, "="},
      {3, Sp, " "},
      {4, Id, "match"},
      {9, Sp, " "},
      {10, Id, "y"}}},
    {"TypeAlias",
     "type Vector = list[float]",
     {{0, Res, "type"},
      {4, Sp, " "},
      {5, Id, "Vector"},
      {11, Sp, " "},
      {12, Sym, "="},
      {13, Sp, " "},
      {14, Bi, "list"},
      {18, Sym, "["},
      {19, Bi, "float"},
      {24, Sym, "]"}}},
    {"TypeCalled", "type(x)", {{0, Bi, "type"}, {4, Sym, "("}, {5, Id, "x"}, {6, Sym, ")"}}},
    {"TypeAtLineEnd", "type", {{0, Bi, "type"}}},
};
// What follows the word on its line decides the cases above. "match command" and "case -1" are
// reserved, but a following "=", "+=", ":" or an opening parenthesis directly after the word makes
// it a name. "type" falls back to a built-in instead of an identifier, both in "type(x)" and when
// nothing follows it.
INSTANTIATE_TEST_SUITE_P(SoftKeywords, PythonLines, ::testing::ValuesIn(kSoftKeywords),
                         test::CaseName);

// A number may begin or end with its dot, as ".5" and "10." do, and a sign belongs to it only
// inside an exponent: "1.5E-3" is one token from 5 to 10. In "1 .real" the dot has a letter after
// it, not a digit, so it is a symbol and the name after it an attribute.
const LineCase kNumbers[] = {
    {"Integers",
     "0 42 1_000_000",
     {{0, Num, "0"}, {1, Sp, " "}, {2, Num, "42"}, {4, Sp, " "}, {5, Num, "1_000_000"}}},
    {"Bases",
     "0xFF_ff 0o17 0B1010",
     {{0, Num, "0xFF_ff"}, {7, Sp, " "}, {8, Num, "0o17"}, {12, Sp, " "}, {13, Num, "0B1010"}}},
    {"Fractions",
     "3.14 10. .5",
     {{0, Num, "3.14"}, {4, Sp, " "}, {5, Num, "10."}, {8, Sp, " "}, {9, Num, ".5"}}},
    {"Exponents",
     "1e10 1.5E-3 2e+7",
     {{0, Num, "1e10"}, {4, Sp, " "}, {5, Num, "1.5E-3"}, {11, Sp, " "}, {12, Num, "2e+7"}}},
    {"Imaginary",
     "3j 1.5J .5e2j",
     {{0, Num, "3j"}, {2, Sp, " "}, {3, Num, "1.5J"}, {7, Sp, " "}, {8, Num, ".5e2j"}}},
    // An "e" with no digit after it is no exponent, and "-" before a number is an operator.
    {"NoExponent", "1else", {{0, Num, "1"}, {1, Res, "else"}}},
    {"Minus", "-2", {{0, Sym, "-"}, {1, Num, "2"}}},
    {"AttributeOfNumber", "1 .real", {{0, Num, "1"}, {1, Sp, " "}, {2, Sym, "."}, {3, Id, "real"}}},
};
INSTANTIATE_TEST_SUITE_P(Numbers, PythonLines, ::testing::ValuesIn(kNumbers), test::CaseName);

// Strings within one line: every prefix, escapes, and replacement fields.
const LineCase kStrings[] = {
    {"Quotes", "'a' \"b\"", {{0, Str, "'a'"}, {3, Sp, " "}, {4, Str, "\"b\""}}},
    {"OtherQuoteInside", "'say \"hi\"'", {{0, Str, "'say \"hi\"'"}}},
    {"EscapedQuote", R"('it\'s' x)", {{0, Str, R"('it\'s')"}, {7, Sp, " "}, {8, Id, "x"}}},
    {"EscapedBackslash", R"("a\\" b)", {{0, Str, R"("a\\")"}, {5, Sp, " "}, {6, Id, "b"}}},
    {"RawKeepsQuoteEscaped", R"(r'\'')", {{0, Str, R"(r'\'')"}}},
    {"Prefixes",
     "b'' Rb'' bR'' u'' F'' rf'' Tr''",
     {{0, Str, "b''"},
      {3, Sp, " "},
      {4, Str, "Rb''"},
      {8, Sp, " "},
      {9, Str, "bR''"},
      {13, Sp, " "},
      {14, Str, "u''"},
      {17, Sp, " "},
      {18, Str, "F''"},
      {21, Sp, " "},
      {22, Str, "rf''"},
      {26, Sp, " "},
      {27, Str, "Tr''"}}},
    {"NotPrefixes",
     "ub'' bf'' br",
     {{0, Id, "ub"},
      {2, Str, "''"},
      {4, Sp, " "},
      {5, Id, "bf"},
      {7, Str, "''"},
      {9, Sp, " "},
      {10, Id, "br"}}},
    {"Unclosed", "'abc", {{0, Str, "'abc"}}},
    {"BackslashCarriesOn", "'abc\\", Nrm, {{0, Str, "'abc\\"}}, Sq},
    {"CarriedOnCloses",
     "def' + 1",
     Sq,
     {{0, Str, "def'"}, {4, Sp, " "}, {5, Sym, "+"}, {6, Sp, " "}, {7, Num, "1"}},
     Nrm},
    {"Field", "f'{x}'", {{0, Str, "f'"}, {2, Fld, "{x}"}, {5, Str, "'"}}},
    {"FieldWithSpec",
     "f\"a{x!r:>{w}}b\"",
     {{0, Str, "f\"a"}, {3, Fld, "{x!r:>{w}}"}, {13, Str, "b\""}}},
    {"FieldHoldsQuotedBrace",
     "f'{d[\"}\"]}'",
     {{0, Str, "f'"}, {2, Fld, "{d[\"}\"]}"}, {10, Str, "'"}}},
    {"DoubledBraces", "f'{{x}}'", {{0, Str, "f'{{x}}'"}}},
    {"FieldsSideBySide",
     "f'{a}{b}'",
     {{0, Str, "f'"}, {2, Fld, "{a}"}, {5, Fld, "{b}"}, {8, Str, "'"}}},
    {"TemplateString", "t'{a}'", {{0, Str, "t'"}, {2, Fld, "{a}"}, {5, Str, "'"}}},
    {"NoFieldsWithoutF", "'{x}' rb'{x}'", {{0, Str, "'{x}'"}, {5, Sp, " "}, {6, Str, "rb'{x}'"}}},
    {"UnclosedFieldEndsString", "f'{x", {{0, Str, "f'"}, {2, Fld, "{x"}}},
    {"StringOpensNoDocString",
     "x = '''a'''",
     {{0, Id, "x"}, {1, Sp, " "}, {2, Sym, "="}, {3, Sp, " "}, {4, Str, "'''a'''"}}},
};
// A field cuts an f- or t-string into pieces: "f'{x}'" gives Str at 0, Fld at 2 and Str at 5.
// Inner braces nest, so "{x!r:>{w}}" ends at its second closing brace, and a brace in quotes
// inside a field does not count. Doubled braces are plain text. A string in single quotes reaches
// the next line only through a backslash at the line end, which leaves Sq. An invalid prefix such
// as "ub" becomes a name followed by a plain string.
INSTANTIATE_TEST_SUITE_P(Strings, PythonLines, ::testing::ValuesIn(kStrings), test::CaseName);

// Tripled quotes across lines, doc strings, and fields inside them.
const LineCase kTriple[] = {
    {"DocStringOpens",
     "    \"\"\"Summary.",
     Nrm,
     {{0, Sp, "    "}, {4, Doc, "\"\"\"Summary."}},
     Dq | Tri | DocR},
    {"DocStringGoesOn",
     "  text ' \"\" more",
     Dq | Tri | DocR,
     {{0, Doc, "  text ' \"\" more"}},
     Dq | Tri | DocR},
    {"DocStringEmptyLine", "", Dq | Tri | DocR, {}, Dq | Tri | DocR},
    {"DocStringCloses",
     "end\"\"\"  # c",
     Dq | Tri | DocR,
     {{0, Doc, "end\"\"\""}, {6, Sp, "  "}, {8, Com, "# c"}},
     Nrm},
    {"RawDocString", "r'''a\\", Nrm, {{0, Doc, "r'''a\\"}}, Sq | Tri | DocR},
    {"OneLineDocString", "'''Doc.'''", Nrm, {{0, Doc, "'''Doc.'''"}}, Nrm},
    {"BytesAreNoDocString", "b'''x", Nrm, {{0, Str, "b'''x"}}, Sq | Tri},
    {"FStringIsNoDocString", "f'''{x}", Nrm, {{0, Str, "f'''"}, {4, Fld, "{x}"}}, Sq | Tri | Fmt},
    {"AssignedTriple",
     "s = \"\"\"",
     Nrm,
     {{0, Id, "s"}, {1, Sp, " "}, {2, Sym, "="}, {3, Sp, " "}, {4, Str, "\"\"\""}},
     Dq | Tri},
    {"OtherQuoteGoesOn", "a \"\"\" b'''", Sq | Tri, {{0, Str, "a \"\"\" b'''"}}, Nrm},
    {"TwoQuotesGoOn", "a\"\"", Dq | Tri, {{0, Str, "a\"\""}}, Dq | Tri},
    {"EscapedQuoteGoesOn", "\\\"\"\"", Dq | Tri, {{0, Str, "\\\"\"\""}}, Dq | Tri},
    {"ClosesThenCode",
     "x''' + y",
     Sq | Tri,
     {{0, Str, "x'''"}, {4, Sp, " "}, {5, Sym, "+"}, {6, Sp, " "}, {7, Id, "y"}},
     Nrm},
    {"FieldOnLaterLine",
     "a {b} c",
     Sq | Tri | Fmt,
     {{0, Str, "a "}, {2, Fld, "{b}"}, {5, Str, " c"}},
     Sq | Tri | Fmt},
    {"FieldFirst", "{b}'''", Sq | Tri | Fmt, {{0, Fld, "{b}"}, {3, Str, "'''"}}, Nrm},
    {"UnclosedFieldKeepsTriple", "{b", Sq | Tri | Fmt, {{0, Fld, "{b"}}, Sq | Tri | Fmt},
    {"LineBreakInString", "a\r\n", Dq | Tri, {{0, Str, "a"}, {1, Sp, "\r\n"}}, Dq | Tri},
    // A decorator or doc string needs nothing but blanks before it on its line.
    {"AfterStringNoDecorator",
     "''' @x",
     Sq | Tri,
     {{0, Str, "'''"}, {3, Sp, " "}, {4, Sym, "@"}, {5, Id, "x"}},
     Nrm},
};
// Only three unescaped quotes of the opening sort close these strings. In a backslash followed by
// three quotes the backslash takes the first, two remain, and the string goes on. A doc string
// must open its line and may have the prefix "r", but not "b" or "f". An open field is not
// recorded in the range: after "{b" the next line starts with the same Sq | Tri | Fmt as before.
// Line breaks are space tokens even inside a string and do not change the range.
INSTANTIATE_TEST_SUITE_P(TripleQuotes, PythonLines, ::testing::ValuesIn(kTriple), test::CaseName);

// The value is set and read back without scanning a line, so the correction has to happen in the
// state itself and may not wait for the next token.
TEST(PythonHighlighter, StoredRangesAreCutToWhatAStateHolds) {
  H hl;
  const struct {
    // Handed to SetRangeState, as a caller might return it.
    std::int32_t stored;
    // What CurrentRange must report afterwards. A surplus high bit is simply dropped, but a
    // contradictory string state falls back to Nrm as a whole, since without exactly one quote
    // nothing tells what would close the string.
    std::int32_t kept;
  } cases[] = {
      {Dq | Tri | DocR, Dq | Tri | DocR},
      {0x10000 | Sq, Sq},    // bits above the range
      {Tri | Fmt, Nrm},      // string bits without a quote
      {Sq | Dq | Tri, Nrm},  // both quotes
      {H::rngCode | Sq, H::rngCode | Sq},
  };
  for (const auto& c : cases) {
    hl.SetRangeState(c.stored);
    EXPECT_EQ(hl.CurrentRange(), c.kept) << c.stored;
  }
}

// The editor may start a scan at any token boundary of a line with the range it recorded
// there, the line's text starting at that boundary. Every such scan of the corpus file and the
// golden input must give the rest of the line's tokens as the whole scan does, and every range
// along the way keeps within 16 bits (the width an embedding language leaves).
TEST(PythonHighlighter, AScanFromAnyTokenBoundaryGivesTheSameTokens) {
  // The two files are independent: range and line number start afresh for each.
  for (const char* file : {"/corpus/inventory_sync.py", "/golden/py-basics.py"}) {
    SCOPED_TRACE(file);
    // Binary mode keeps the bytes as stored, so a "\r" before the line feed stays in the line and
    // is scanned too.
    std::ifstream in(std::string(VP_HIGHLIGHTERS_TEST_DIR) + file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    // Two instances are needed because the rescans change the state of the highlighter they use,
    // while the range of the whole scan is still read after them.
    H whole;
    H part;
    // Range in which the next line starts; it is carried from line to line through the file.
    std::int32_t range = Nrm;
    std::string line;
    int lineNumber = 0;
    while (std::getline(text, line)) {
      ++lineNumber;
      struct Boundary {
        Tok tok;
        // Range in force where this token starts, which is the one to restore for a scan that
        // begins here.
        std::int32_t rangeBefore;
      };
      std::vector<Boundary> tokens;
      // The range has to be set before StartLine, which already finds the first token: the loop
      // reads a token before it calls NextToken.
      whole.SetRangeState(range);
      whole.StartLine(line, 0);
      // Runs one token behind: it holds the range at the start of the current token, while
      // CurrentRange already gives the one after it.
      std::int32_t before = range;
      while (!whole.AtLineEnd()) {
        tokens.push_back(
            {{whole.TokenStart(), whole.TokenKind(), std::string(whole.TokenText())}, before});
        before = whole.CurrentRange();
        ASSERT_EQ(before & ~0xFFFF, 0) << "line " << lineNumber;
        whole.NextToken();
      }
      // Starts at 1, because a scan from token 0 would only repeat the whole one.
      for (std::size_t k = 1; k < tokens.size(); ++k) {
        const int offset = tokens[k].tok.start;
        // The rest of the line arrives without what stood before it, so the range must carry
        // whatever matters. Cut before "open", the text "os.open(print)" still has to give an
        // identifier there, although "open" on its own is a built-in.
        const test::LineScan rest =
            test::Scan(part, std::string_view(line).substr(static_cast<std::size_t>(offset)),
                       tokens[k].rangeBefore);
        // Starts are moved to count from the cut. For "x = 1" cut at offset 2, the tokens at 2, 3
        // and 4 are expected at 0, 1 and 2.
        std::vector<Tok> want;
        for (std::size_t j = k; j < tokens.size(); ++j)
          want.push_back({tokens[j].tok.start - offset, tokens[j].tok.kind, tokens[j].tok.text});
        ASSERT_EQ(rest.tokens, want) << "line " << lineNumber << " from column " << offset;
        // Equal tokens are not enough; a different range at the end would change how the next line
        // is scanned.
        ASSERT_EQ(rest.range, whole.CurrentRange()) << "line " << lineNumber;
      }
      range = whole.CurrentRange();
    }
    // Guards against an empty or truncated file, which would otherwise pass with hardly a line
    // compared.
    EXPECT_GT(lineNumber, 20);
  }
}

}  // namespace
}  // namespace vp
