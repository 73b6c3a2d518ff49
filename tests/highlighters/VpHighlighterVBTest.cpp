// The scanner shared by Visual Basic and VBScript (run on both dialects where they agree), and
// what is Visual Basic's own: its description, keywords and stray-character kind.
#include "VpHighlighterVB.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "LineScan.h"
#include "TokenInvariants.h"
#include "VpHighlighterVBScript.h"

namespace vp {
namespace {

using H = TVBCommonHighlighter;
using ::testing::ElementsAre;

using test::LineCase;
using test::LineScan;
using test::Tok;

// Scans one line as the editor does; the state at its end must be 0, as nothing carries over.
std::vector<Tok> Scan(TVpCustomHighlighter& hl, std::string_view line) {
  const LineScan s = test::Scan(hl, line, 0);
  EXPECT_EQ(s.range, 0);
  return s.tokens;
}

// The kinds are taken from TVBCommonHighlighter, so one table of expected tokens can serve both
// dialects.
constexpr int Com = H::tokComment, Id = H::tokIdentifier, Key = H::tokKey, Num = H::tokNumber,
              Sp = H::tokSpace, Str = H::tokString, Sym = H::tokSymbol, Unk = H::tokUnknown;

// ---------------------------------------------------------------------------------------------
// Description

TEST(VBHighlighter, AttributeAccessors) {
  TVBHighlighter hl;
  test::ExpectAccessors(hl, {{hl.CommentAttri(), "Comment"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.KeyAttri(), "Reserved word"},
                             {hl.NumberAttri(), "Number"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.StringAttri(), "String"},
                             {hl.SymbolAttri(), "Symbol"}});
}

// Walks one line that holds each of the kinds above and records the name of the attribute given
// for it. Unk is the odd one: it has a kind of its own but is shown with the Identifier attribute.
TEST(VBHighlighter, EachKindHasItsAttribute) {
  TVBHighlighter hl;
  // The line feed ends the comment, which would otherwise take the rest of the line, so the other
  // kinds can follow in the same string. The feed itself is the first Space token.
  hl.StartLine("'c\nx If 1 \"s\";$", 0);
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
                          P{Str, "String"}, P{Sym, "Symbol"}, P{Unk, "Identifier"}));
}

// ---------------------------------------------------------------------------------------------
// The shared scanner, on both dialects. Words here are identifiers in both.

class VBLines : public ::testing::TestWithParam<LineCase> {};

// Each case runs through both scanners with the same expected tokens, so a word that is a keyword
// in one dialect only would fail here; such words belong in WordsAndStrayCharacters. The braces
// end each trace before the next dialect starts.
TEST_P(VBLines, ScanTheSameInBothDialects) {
  TVBHighlighter vb;
  TVBScriptHighlighter vbs;
  {
    SCOPED_TRACE("Visual Basic");
    test::ExpectScan(vb, GetParam());
  }
  {
    SCOPED_TRACE("VBScript");
    test::ExpectScan(vbs, GetParam());
  }
}

// Strings and dates share the kind tokString. A date runs from "#" to the next "#" or line break
// whatever stands between, so "#If x" is one token to the line's end. When CR LF follows an open
// string, only the CR is taken: in StringBeforeCrLf the string covers offsets 0 to 3 and the LF is
// a Space token at 4. A comment, by contrast, stops before the break.
const LineCase kLiterals[] = {
    {"String", R"(x"ab"y)", {{0, Id, "x"}, {1, Str, R"("ab")"}, {5, Id, "y"}}},
    {"EmptyString", R"("")", {{0, Str, R"("")"}}},
    // No escape: the inner pair closes one token and opens the next.
    {"DoubledQuoteInside", R"("a""b")", {{0, Str, R"("a")"}, {3, Str, R"("b")"}}},
    // Three quotes open a string that starts with a quote; the fourth closes it.
    {"OpensWithThreeQuotes", R"("""q" z)", {{0, Str, R"("""q")"}, {5, Sp, " "}, {6, Id, "z"}}},
    {"FourQuotes", R"("""" z)", {{0, Str, R"("""")"}, {4, Sp, " "}, {5, Id, "z"}}},
    {"ThreeQuotesAtEnd", R"(""")", {{0, Str, R"(""")"}}},
    {"DoubledThenUnterminated", R"(""" x)", {{0, Str, R"(""" x)"}}},
    {"Unterminated", R"("abc 'x)", {{0, Str, R"("abc 'x)"}}},
    {"QuoteAtEnd", "x\"", {{0, Id, "x"}, {1, Str, "\""}}},
    // A line break inside the line stands where the closing quote would: it is taken with it.
    {"StringBeforeLineFeed", "\"ab\ncd", {{0, Str, "\"ab\n"}, {4, Id, "cd"}}},
    {"StringBeforeCrLf", "\"ab\r\nc", {{0, Str, "\"ab\r"}, {4, Sp, "\n"}, {5, Id, "c"}}},
    {"Date", "#1/1/2000#x", {{0, Str, "#1/1/2000#"}, {10, Id, "x"}}},
    {"EmptyDate", "##", {{0, Str, "##"}}},
    {"DateUnterminated", "#If x", {{0, Str, "#If x"}}},
    {"HashAtEnd", "#", {{0, Str, "#"}}},
    {"DateBeforeLineFeed", "#1\n#", {{0, Str, "#1\n"}, {3, Str, "#"}}},
    {"Comment", "a ' note \"x\" #", {{0, Id, "a"}, {1, Sp, " "}, {2, Com, "' note \"x\" #"}}},
    {"CommentStopsAtLineBreak", "'a\r\nb", {{0, Com, "'a"}, {2, Sp, "\r\n"}, {4, Id, "b"}}},
    {"EmptyComment", "'", {{0, Com, "'"}}},
    {"QuoteInsideComment", "'\"", {{0, Com, "'\""}}},
};
INSTANTIATE_TEST_SUITE_P(Literals, VBLines, ::testing::ValuesIn(kLiterals), test::CaseName);

// A number starts with a digit and goes on over digits, dots and the letter e in either case, with
// no check of its form: "1..2.e" is one token. A sign is not part of it, so "1e+5" gives "1e", "+"
// and "5". Other letters end it, as in "1.5D3", which leaves the identifier "D3".
const LineCase kNumbersAndWords[] = {
    {"Exponent", "1.5E3", {{0, Num, "1.5E3"}}},
    {"OtherExponentLetter", "1.5D3", {{0, Num, "1.5"}, {3, Id, "D3"}}},
    {"SignedExponent", "1e+5", {{0, Num, "1e"}, {2, Sym, "+"}, {3, Num, "5"}}},
    {"DotsStayInTheNumber", "1..2.e", {{0, Num, "1..2.e"}}},
    {"HexPrefix", "&HFF", {{0, Sym, "&"}, {1, Id, "HFF"}}},
    {"TypeSuffix", "10&", {{0, Num, "10"}, {2, Sym, "&"}}},
    {"NumberThenWord", "9x", {{0, Num, "9"}, {1, Id, "x"}}},
    {"DotStartsNoNumber", ".5", {{0, Sym, "."}, {1, Num, "5"}}},
    {"WordWithDigitsAndUnderscores", "_a_1 x86", {{0, Id, "_a_1"}, {4, Sp, " "}, {5, Id, "x86"}}},
};
INSTANTIATE_TEST_SUITE_P(NumbersAndWords, VBLines, ::testing::ValuesIn(kNumbersAndWords),
                         test::CaseName);

// Of the combinations here, "<>", "<=" and ">=" are taken as pairs, and a pair wins over its first
// character alone: "<=<<" gives "<=", "<", "<". The order of the characters counts, so "=>" and
// "><" stay two symbols each.
const LineCase kSymbols[] = {
    {"NotEqual", "a<>b", {{0, Id, "a"}, {1, Sym, "<>"}, {3, Id, "b"}}},
    {"Less", "<=<<", {{0, Sym, "<="}, {2, Sym, "<"}, {3, Sym, "<"}}},
    {"Greater", ">=>>", {{0, Sym, ">="}, {2, Sym, ">"}, {3, Sym, ">"}}},
    {"EqualGreater", "=>", {{0, Sym, "="}, {1, Sym, ">"}}},
    {"GreaterLess", "><", {{0, Sym, ">"}, {1, Sym, "<"}}},
    {"LessAtEnd", "<", {{0, Sym, "<"}}},
    {"Singles",
     "&()*+,-./:;=^{}",
     {{0, Sym, "&"},
      {1, Sym, "("},
      {2, Sym, ")"},
      {3, Sym, "*"},
      {4, Sym, "+"},
      {5, Sym, ","},
      {6, Sym, "-"},
      {7, Sym, "."},
      {8, Sym, "/"},
      {9, Sym, ":"},
      {10, Sym, ";"},
      {11, Sym, "="},
      {12, Sym, "^"},
      {13, Sym, "{"},
      {14, Sym, "}"}}},
};
INSTANTIATE_TEST_SUITE_P(Symbols, VBLines, ::testing::ValuesIn(kSymbols), test::CaseName);

// Blanks and control characters run together into one token, but line breaks do not join them:
// each LF is its own token, CR LF is one, and a CR without LF is one. CarriageReturn therefore has
// tokens at 0, 2, 3 and 4. The explicit length in ZeroEndsTheLine keeps the bytes after the zero
// in the string, so the test shows that the scan stops there and not that the text was cut
// earlier.
const LineCase kSpaces[] = {
    {"Run",
     std::string("\t \x01\x0b\x0c\x1f"
                 "x",
                 7),
     {{0, Sp, std::string("\t \x01\x0b\x0c\x1f", 6)}, {6, Id, "x"}}},
    {"LineFeedsOneByOne",
     "a\n\n b",
     {{0, Id, "a"}, {1, Sp, "\n"}, {2, Sp, "\n"}, {3, Sp, " "}, {4, Id, "b"}}},
    {"CarriageReturn", "\r\n\r\r ", {{0, Sp, "\r\n"}, {2, Sp, "\r"}, {3, Sp, "\r"}, {4, Sp, " "}}},
    {"Empty", "", {}},
    {"ZeroEndsTheLine",
     std::string("a \"b\0c\"", 7),
     {{0, Id, "a"}, {1, Sp, " "}, {2, Str, "\"b"}}},
};
INSTANTIATE_TEST_SUITE_P(Spaces, VBLines, ::testing::ValuesIn(kSpaces), test::CaseName);

// ---------------------------------------------------------------------------------------------
// Where the dialects differ

struct DialectCase {
  // The whole line must come back as a single token of the kind given for each dialect.
  std::string line;
  int vbKind;
  int vbsKind;
};

// Near misses surround the keyword "Dim": "Di", "Dimx", "Dim2" and "Dim_" must be identifiers in
// both dialects, since a word counts as a keyword only when all of it matches. A stray character
// is tokUnknown in Visual Basic and an identifier in VBScript.
TEST(VBDialects, WordsAndStrayCharacters) {
  const DialectCase cases[] = {
      {"Rem", Id, Key},       {"REM", Id, Key},    {"ByVal", Id, Key},     {"byref", Id, Key},
      {"As", Key, Id},        {"MsgBox", Key, Id}, {"Attribute", Key, Id}, {"property", Key, Key},
      {"PROPERTY", Key, Key}, {"Dim", Key, Key},   {"DIM", Key, Key},      {"dim", Key, Key},
      {"dIm", Key, Key},      {"ReDim", Key, Key}, {"Dim2", Id, Id},       {"Dimx", Id, Id},
      {"Di", Id, Id},         {"Dim_", Id, Id},    {"$", Unk, Id},         {"!", Unk, Id},
      {"%", Unk, Id},         {"?", Unk, Id},      {"@", Unk, Id},         {"[", Unk, Id},
      {"\\", Unk, Id},        {"]", Unk, Id},      {"`", Unk, Id},         {"|", Unk, Id},
      {"~", Unk, Id},         {"\x7f", Unk, Id},   {"\x80", Unk, Id},      {"\xff", Unk, Id},
  };
  TVBHighlighter vb;
  TVBScriptHighlighter vbs;
  for (const DialectCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Scan(vb, c.line), (std::vector<Tok>{{0, c.vbKind, c.line}}));
    EXPECT_EQ(Scan(vbs, c.line), (std::vector<Tok>{{0, c.vbsKind, c.line}}));
  }
  // "Rem" never opens a comment: the rest of the line is scanned as usual.
  EXPECT_EQ(Scan(vb, "Rem note"),
            (std::vector<Tok>{{0, Id, "Rem"}, {3, Sp, " "}, {4, Id, "note"}}));
  EXPECT_EQ(Scan(vbs, "Rem note"),
            (std::vector<Tok>{{0, Key, "Rem"}, {3, Sp, " "}, {4, Id, "note"}}));
}

TEST(VBDialects, EveryHighByteIsOneStrayCharacter) {
  TVBHighlighter vb;
  TVBScriptHighlighter vbs;
  // The counter is an int because an 8-bit type could not pass 255 to end the loop. The range
  // starts at 127, the DEL character, which is treated like the bytes above it.
  for (int c = 127; c <= 255; ++c) {
    // Braces make a string of two characters; with parentheses the first argument would be a
    // count. The byte is doubled to show that neighbours are not joined, so a two-byte UTF-8
    // letter gives two tokens.
    const std::string line{static_cast<char>(c), static_cast<char>(c)};
    EXPECT_EQ(Scan(vb, line),
              (std::vector<Tok>{{0, Unk, line.substr(0, 1)}, {1, Unk, line.substr(1)}}))
        << "byte " << c;
    EXPECT_EQ(Scan(vbs, line),
              (std::vector<Tok>{{0, Id, line.substr(0, 1)}, {1, Id, line.substr(1)}}))
        << "byte " << c;
  }
}

// ---------------------------------------------------------------------------------------------
// Keywords

// The keywords as the language knows them, kept apart from the scanner's table so that a word
// lost from or added to the table shows.
const char* const kKeywords[] = {
    "abs",      "and",        "appactivate", "array",        "as",       "asc",
    "atn",      "attribute",  "base",        "beep",         "begin",    "boolean",
    "byte",     "call",       "case",        "cbool",        "cbyte",    "ccur",
    "cdate",    "cdbl",       "chdir",       "chdrive",      "chr",      "cint",
    "circle",   "class",      "clear",       "clng",         "close",    "command",
    "compare",  "const",      "cos",         "createobject", "csng",     "cstr",
    "curdir",   "currency",   "cvar",        "cverr",        "date",     "dateadd",
    "datediff", "datepart",   "dateserial",  "datevalue",    "ddb",      "deftype",
    "dim",      "dir",        "do",          "doevents",     "double",   "each",
    "else",     "elseif",     "empty",       "end",          "environ",  "eof",
    "eqv",      "erase",      "err",         "error",        "exit",     "exp",
    "explicit", "fileattr",   "filecopy",    "filedatetime", "filelen",  "fix",
    "for",      "form",       "format",      "freefile",     "function", "fv",
    "get",      "getattr",    "getobject",   "gosub",        "goto",     "hex",
    "hour",     "if",         "iif",         "imp",          "input",    "instr",
    "int",      "integer",    "ipmt",        "irr",          "is",       "isarray",
    "isdate",   "isempty",    "iserror",     "ismissing",    "isnull",   "isnumeric",
    "isobject", "kill",       "lbound",      "lcase",        "left",     "len",
    "let",      "line",       "loc",         "lock",         "lof",      "log",
    "long",     "loop",       "lset",        "ltrim",        "me",       "mid",
    "minute",   "mirr",       "mkdir",       "mod",          "module",   "month",
    "msgbox",   "name",       "new",         "next",         "not",      "nothing",
    "now",      "nper",       "npv",         "object",       "oct",      "on",
    "open",     "option",     "or",          "pmt",          "ppmt",     "print",
    "private",  "property",   "pset",        "public",       "put",      "pv",
    "qbcolor",  "raise",      "randomize",   "rate",         "redim",    "reset",
    "resume",   "return",     "rgb",         "right",        "rmdir",    "rnd",
    "rset",     "rtrim",      "second",      "seek",         "select",   "sendkeys",
    "set",      "setattr",    "sgn",         "shell",        "sin",      "single",
    "sln",      "space",      "spc",         "sqr",          "static",   "stop",
    "str",      "strcomp",    "strconv",     "string",       "sub",      "switch",
    "syd",      "system",     "tab",         "tan",          "then",     "time",
    "timer",    "timeserial", "timevalue",   "to",           "trim",     "typename",
    "ubound",   "ucase",      "unlock",      "until",        "val",      "variant",
    "vartype",  "version",    "weekday",     "wend",         "while",    "width",
    "with",     "write",      "xor",
};

// Checks the table in both directions: each listed word must be scanned as a keyword, and the
// scanner's table must hold exactly the listed words. The first loop alone would miss a word that
// only the table has.
TEST(VBHighlighter, EveryKeywordInAnyCase) {
  TVBHighlighter hl;
  for (const char* word : kKeywords) {
    SCOPED_TRACE(word);
    std::string upper = word;
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string mixed = upper;
    mixed[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(mixed[0])));
    for (const std::string& w : {std::string(word), upper, mixed})
      EXPECT_EQ(Scan(hl, w), (std::vector<Tok>{{0, Key, w}}));
    // The whole word is hashed: a digit or underscore more makes it an identifier.
    EXPECT_EQ(Scan(hl, std::string(word) + "1"),
              (std::vector<Tok>{{0, Id, std::string(word) + "1"}}));
    // Looking at the first token's kind is enough: if the underscore were split off, that token
    // would be the keyword itself and the check would fail.
    EXPECT_EQ(Scan(hl, std::string(word) + "_")[0].kind, Id);
  }
  std::set<std::string> table;
  TVBHighlighter::KeywordTesters().ForEach([&](std::string_view w, std::int32_t, int kind) {
    EXPECT_EQ(kind, Key) << w;
    table.insert(std::string(w));
  });
  EXPECT_EQ(table.size(), 213u);
  EXPECT_EQ(table, std::set<std::string>(std::begin(kKeywords), std::end(kKeywords)));
  EXPECT_EQ(TVBHighlighter::KeywordTesters().N(), 134);
}

TEST(VBHighlighter, WordsOfAKeywordsHashAreNotKeywords) {
  // Same letters, same hash, different word; and a hash past the testers.
  TVBHighlighter hl;
  // "mdi" and "fro" hold the letters of "dim" and "for", and "dnew" those of "wend", so only a
  // comparison of the text after the hash can reject them. "iF2" and "propertyz" begin with a
  // keyword and go on.
  for (const char* word : {"mdi", "fro", "dnew", "ifx", "iF2", "propertyz", "zzzzzzzzzz"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(Scan(hl, word), (std::vector<Tok>{{0, Id, word}}));
  }
}

// ---------------------------------------------------------------------------------------------
// Robustness: the scan ends inside the line whatever it meets there.

TEST(VBDialects, EveryCutOfALineEndsInsideIt) {
  // Each prefix ends somewhere else: inside a string, a date, after "<", after a quote pair...
  const std::string line = "x = \"\"\"a\"\"b\" & #1/2# <> 1.5E3 ' c\r\n\"q\" <= >= $ \xE9 _y\t";
  TVBHighlighter vb;
  TVBScriptHighlighter vbs;
  for (std::size_t n = 0; n <= line.size(); ++n) {
    // The casts give both pointers one type, without which the element type of the braced list
    // cannot be deduced.
    for (TVpCustomHighlighter* hl :
         {static_cast<TVpCustomHighlighter*>(&vb), static_cast<TVpCustomHighlighter*>(&vbs)}) {
      const test::TLineScan s = test::ScanLineChecked(*hl, 0, line.substr(0, n), 0);
      EXPECT_EQ(s.Error, "") << hl->ClassName() << " on the first " << n << " bytes";
    }
  }
}

// Lines of over a million bytes, each built so that the whole line is one token. A token cut at
// some internal limit, or a length kept in too small a type, shows as a second token or a wrong
// length.
TEST(VBDialects, LongLines) {
  TVBHighlighter vb;
  const std::size_t n = 1 << 20;
  struct Long {
    std::string line;
    int kind;
  };
  const Long cases[] = {
      {"\"" + std::string(n, 'a'), Str}, {"#" + std::string(n, '1'), Str},
      {"'" + std::string(n, '"'), Com},  {std::string(n, 'z'), Id},
      {std::string(n, '_'), Id},         {"1" + std::string(n, 'e'), Num},
      {std::string(n, ' '), Sp},
  };
  for (const Long& c : cases) {
    // Two characters name the case; the full line would put a megabyte into the failure message.
    SCOPED_TRACE(c.line.substr(0, 2));
    const test::TLineScan s = test::ScanLineChecked(vb, 0, c.line, 0);
    EXPECT_EQ(s.Error, "");
    // Stops the test here if the count is wrong, since the next lines read Tokens[0], which an
    // empty list does not have.
    ASSERT_EQ(s.Tokens.size(), 1u);
    EXPECT_EQ(s.Tokens[0].Kind, c.kind);
    // Strings, dates, comments and numbers have one opening character before the n repeated ones,
    // so their length is 1048577; words and blanks are the n repeated characters alone, 1048576.
    EXPECT_EQ(s.Tokens[0].Length, static_cast<int>(n + (c.kind == Id || c.kind == Sp ? 0 : 1)));
  }
}

TEST(VBDialects, SameTextGivesSameTokensWhateverCameBefore) {
  TVBHighlighter vb;
  const std::vector<Tok> first = Scan(vb, "If a = \"x\" Then ' y");
  // Two lines that end inside an open string and an open date. Neither may leave anything in the
  // highlighter that changes the next scan.
  Scan(vb, "\"open");
  Scan(vb, "#open");
  TVBHighlighter other;
  EXPECT_EQ(Scan(vb, "If a = \"x\" Then ' y"), first);
  // A highlighter that has scanned nothing before must agree too, so the result does not depend on
  // which object is used.
  EXPECT_EQ(Scan(other, "If a = \"x\" Then ' y"), first);
}

}  // namespace
}  // namespace vp
