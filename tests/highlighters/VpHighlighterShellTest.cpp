/*
 * Checks the shell highlighter one line at a time: every scan takes a line and the range it starts
 * in, and gives tokens plus the range for the next line. That one integer is all that passes
 * between lines, so it must hold open quotes, nested substitutions and a pending here-document.
 * The helpers at the top build such ranges for the case tables, which one parameterized test runs
 * row by row. The last test chains four lines, feeding each resulting range into the next scan.
 */
#include "VpHighlighterShell.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LineScan.h"

namespace vp {
namespace {

using H = TShellHighlighter;

using test::LineCase;
using test::Tok;

// Short names keep the table rows readable. A row holds its name, the line, the range at the
// start, the expected tokens as byte offset, kind and text, and the range at the end.
constexpr int Bi = H::tokBuiltin, Com = H::tokComment, Doc = H::tokHereDoc, Id = H::tokIdentifier,
              Key = H::tokKey, Num = H::tokNumber, Sp = H::tokSpace, Str = H::tokString,
              Sym = H::tokSymbol, Var = H::tokVariable;
// Code is the range with nothing open. SQ and AQ mark a quote that runs on to the next line; they
// are combined with the stack by OR instead of taking an entry in it, as SingleKeepsStack shows.
constexpr std::int32_t Code = H::rngCode, SQ = H::rngSingleQuote, AQ = H::rngAnsiQuote;
// Stacks of openings, bottom first.
constexpr std::int32_t DQ = H::frDoubleQuote, P = H::frParen, BQ = H::frBackquote;
// Packs up to three openings, two bits each, with the outermost in the lowest bits. Zero means no
// entry, so Stack(P) and Stack(P, 0, 0) are equal. P is 2, so Stack(DQ, P) is DQ | 8.
constexpr std::int32_t Stack(std::int32_t a, std::int32_t b = 0, std::int32_t c = 0) {
  // Shifts bind tighter than the bitwise OR, so each argument is moved to its slot before they are
  // joined.
  return a | b << 2 | c << 4;
}
// Here-document bodies: expanding, quoted, with tabs removed, and the stack to go back to.
std::int32_t Here(std::string_view delimiter, std::int32_t under = 0) {
  // Three fields share the integer: the kind of body, the hash of the delimiter, and the stack
  // that was open where the here-document began, moved up by kHereStackShift. With under left at
  // 0, the end of the body leads back to Code.
  return H::rngHereDoc | H::DelimiterHash(delimiter) | under << H::kHereStackShift;
}
// A delimiter with any quoting makes the body plain text. The argument is the word with its
// quoting removed: 'END' is passed as END, and both \EOF and E"O"F as EOF.
std::int32_t HereQuoted(std::string_view delimiter) {
  return H::rngHereDocQuoted | H::DelimiterHash(delimiter);
}
// The form opened by "<<-". The flag is added to an expanding body, and it alone lets the closing
// line start with tabs: compare TabsRemoved with TabsKept.
std::int32_t HereTabs(std::string_view delimiter) {
  return Here(delimiter) | H::rngStripTabs;
}

TEST(ShellHighlighter, AttributeAccessors) {
  H hl;
  // Pairs each accessor with the name its attribute must carry, so two accessors that were swapped
  // would show up here.
  test::ExpectAccessors(hl, {{hl.BuiltinAttri(), "Built-in command"},
                             {hl.CommentAttri(), "Comment"},
                             {hl.HereDocAttri(), "Here document"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.KeyAttri(), "Reserved word"},
                             {hl.NumberAttri(), "Number"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.StringAttri(), "String"},
                             {hl.SymbolAttri(), "Symbol"},
                             {hl.VariableAttri(), "Variable"}});
}

// Walks one line that holds all ten kinds, to tie the token kinds to attributes; the tables below
// compare kinds only.
TEST(ShellHighlighter, EachKindHasItsAttribute) {
  H hl;
  hl.StartLine("if echo x 1 'a' $v;<<E #c", 0);
  std::vector<std::string> seen;
  while (!hl.AtLineEnd()) {
    // StartLine already stands on the first token, so the attribute is read before NextToken moves
    // on. A token without an attribute is recorded as "-", which makes the comparison fail instead
    // of dereferencing null.
    seen.push_back(hl.TokenAttribute() ? hl.TokenAttribute()->Name() : "-");
    hl.NextToken();
  }
  // Past the last token there is no attribute to return, and callers have to expect null.
  EXPECT_EQ(hl.TokenAttribute(), nullptr);
  // The ";" and the "<<" are adjacent but form two Symbol tokens, since they are not one operator.
  EXPECT_EQ(seen, (std::vector<std::string>{"Reserved word", "Space", "Built-in command", "Space",
                                            "Identifier", "Space", "Number", "Space", "String",
                                            "Space", "Variable", "Symbol", "Symbol",
                                            "Here document", "Space", "Comment"}));
}

TEST(ShellHighlighter, TheDelimiterHashIsTheSameForTheWordAndItsLine) {
  // The hash is what ties the two together; different delimiters must not share it.
  EXPECT_EQ(H::DelimiterHash("EOF"), H::DelimiterHash(std::string("EOF")));
  // A range has room for a hash but not for the word, so a body line whose hash matched by
  // accident would end the here-document too early.
  EXPECT_NE(H::DelimiterHash("EOF"), H::DelimiterHash("EOG"));
  // A trailing blank counts: the line "EOF " is still body, as TrailingBlankIsBody expects.
  EXPECT_NE(H::DelimiterHash("EOF"), H::DelimiterHash("EOF "));
  // An empty delimiter is legal and is closed by an empty line, so a line of one blank must hash
  // differently.
  EXPECT_NE(H::DelimiterHash(""), H::DelimiterHash(" "));
  // The hash is joined to the other fields by OR. A bit outside the mask would spill into them and
  // change the kind of body, the tab flag or the saved stack.
  EXPECT_EQ(H::DelimiterHash("END_OF_TEXT") & ~H::kHashMask, 0);
}

using ShellLines = test::LineCases<H>;

// Runs once for every row of every table instantiated below, so a new row needs no new test.
// GoogleTest wants the row names to be unique within a table and made of letters, digits or
// underscores.
TEST_P(ShellLines, Scan) {
  ScanCase();
}

// Opening lines come first, then bodies, then closing lines. Inside "$((" the "<<" is a shift and
// opens nothing, and "<<<" takes its word from the same line. In an expanding body a whole "$(date
// +%s)" is one Variable token, while in commands it is split. An open quote after the delimiter is
// dropped, because the body starts on the next line. The empty line appears twice: it is body for
// EOF but the end for an empty delimiter.
const LineCase kHereDocuments[] = {
    {"Opens",
     "cat <<EOF",
     Code,
     {{0, Id, "cat"}, {3, Sp, " "}, {4, Sym, "<<"}, {6, Doc, "EOF"}},
     Here("EOF")},
    {"QuotedDelimiter",
     "cat << 'END' | sort",
     Code,
     {{0, Id, "cat"},
      {3, Sp, " "},
      {4, Sym, "<<"},
      {6, Sp, " "},
      {7, Doc, "'END'"},
      {12, Sp, " "},
      {13, Sym, "|"},
      {14, Sp, " "},
      {15, Id, "sort"}},
     HereQuoted("END")},
    {"BackslashQuotes",
     "cat <<\\EOF",
     Code,
     {{0, Id, "cat"}, {3, Sp, " "}, {4, Sym, "<<"}, {6, Doc, "\\EOF"}},
     HereQuoted("EOF")},
    {"PartlyQuoted",
     "cat <<E\"O\"F",
     Code,
     {{0, Id, "cat"}, {3, Sp, " "}, {4, Sym, "<<"}, {6, Doc, "E\"O\"F"}},
     HereQuoted("EOF")},
    {"StripTabs",
     "cat <<-EOF",
     Code,
     {{0, Id, "cat"}, {3, Sp, " "}, {4, Sym, "<<-"}, {7, Doc, "EOF"}},
     HereTabs("EOF")},
    {"HereString",
     "cat <<<word",
     Code,
     {{0, Id, "cat"}, {3, Sp, " "}, {4, Sym, "<<<"}, {7, Id, "word"}},
     Code},
    {"ArithmeticShift",
     "$((1<<4)) $((x << $n))",
     Code,
     {{0, Var, "$(("},
      {3, Num, "1"},
      {4, Sym, "<<"},
      {6, Num, "4"},
      {7, Sym, ")"},
      {8, Sym, ")"},
      {9, Sp, " "},
      {10, Var, "$(("},
      {13, Id, "x"},
      {14, Sp, " "},
      {15, Sym, "<<"},
      {17, Sp, " "},
      {18, Var, "$n"},
      {20, Sym, ")"},
      {21, Sym, ")"}},
     Code},
    {"NoWord", "cat <<", Code, {{0, Id, "cat"}, {3, Sp, " "}, {4, Sym, "<<"}}, Code},
    // The first of two here-documents is followed.
    {"TwoOnALine",
     "a <<A <<B",
     Code,
     {{0, Id, "a"},
      {1, Sp, " "},
      {2, Sym, "<<"},
      {4, Doc, "A"},
      {5, Sp, " "},
      {6, Sym, "<<"},
      {8, Doc, "B"}},
     Here("A")},
    // What the line leaves open lies under the here-document until its end.
    {"InsideSubstitution",
     "x=$(cat <<EOF",
     Code,
     {{0, Var, "x"},
      {1, Sym, "="},
      {2, Var, "$("},
      {4, Id, "cat"},
      {7, Sp, " "},
      {8, Sym, "<<"},
      {10, Doc, "EOF"}},
     Here("EOF", P)},
    {"WinsOverAnOpenQuote",
     "cat <<EOF 'x",
     Code,
     {{0, Id, "cat"}, {3, Sp, " "}, {4, Sym, "<<"}, {6, Doc, "EOF"}, {9, Sp, " "}, {10, Str, "'x"}},
     Here("EOF")},
    {"BodyExpands",
     "hello $USER, ${HOME%/}",
     Here("EOF"),
     {{0, Doc, "hello "}, {6, Var, "$USER"}, {11, Doc, ", "}, {13, Var, "${HOME%/}"}},
     Here("EOF")},
    {"BodySubstitutions",
     "now: $(date +%s) `id -u`",
     Here("EOF"),
     {{0, Doc, "now: "}, {5, Var, "$(date +%s)"}, {16, Doc, " "}, {17, Var, "`id -u`"}},
     Here("EOF")},
    {"BodyEscapedDollar",
     "costs \\$5 or $",
     Here("EOF"),
     {{0, Doc, "costs \\$5 or $"}},
     Here("EOF")},
    {"QuotedBodyIsText",
     "hello $USER `x`",
     HereQuoted("EOF"),
     {{0, Doc, "hello $USER `x`"}},
     HereQuoted("EOF")},
    {"BodyLooksLikeCode",
     "if [ \"$a\" ]; then",
     HereQuoted("EOF"),
     {{0, Doc, "if [ \"$a\" ]; then"}},
     HereQuoted("EOF")},
    {"EmptyBodyLine", "", Here("EOF"), {}, Here("EOF")},
    {"Ends", "EOF", Here("EOF"), {{0, Doc, "EOF"}}, Code},
    {"EndsQuoted", "END", HereQuoted("END"), {{0, Doc, "END"}}, Code},
    {"TrailingBlankIsBody", "EOF ", Here("EOF"), {{0, Doc, "EOF "}}, Here("EOF")},
    {"LeadingBlankIsBody", " EOF", Here("EOF"), {{0, Doc, " EOF"}}, Here("EOF")},
    {"OtherWordIsBody", "EOFX", Here("EOF"), {{0, Doc, "EOFX"}}, Here("EOF")},
    {"TabsRemoved", "\t\tEOF", HereTabs("EOF"), {{0, Doc, "\t\tEOF"}}, Code},
    {"TabsKept", "\tEOF", Here("EOF"), {{0, Doc, "\tEOF"}}, Here("EOF")},
    {"EndRestoresStack", "EOF", Here("EOF", P), {{0, Doc, "EOF"}}, Stack(P)},
    {"EmptyDelimiter", "", HereQuoted(""), {}, Code},
};
INSTANTIATE_TEST_SUITE_P(HereDocuments, ShellLines, ::testing::ValuesIn(kHereDocuments),
                         test::CaseName);

// A backslash means nothing in single quotes, so "c\' d" closes at offset 2, but in $'...' it
// escapes the quote. Double quotes take a stack entry because substitutions nest in them: in
// "$(basename "$0")" the closers at offsets 15, 16 and 17 undo the inner quote, the parenthesis
// and the outer quote in that order. A lone "$" stays part of the string.
const LineCase kStrings[] = {
    {"Single", "echo 'a $b'", Code, {{0, Bi, "echo"}, {4, Sp, " "}, {5, Str, "'a $b'"}}, Code},
    {"SingleOpen", "echo 'a b", Code, {{0, Bi, "echo"}, {4, Sp, " "}, {5, Str, "'a b"}}, SQ},
    {"SingleGoesOn", "no end", SQ, {{0, Str, "no end"}}, SQ},
    {"SingleCloses", "c\\' d", SQ, {{0, Str, "c\\'"}, {3, Sp, " "}, {4, Id, "d"}}, Code},
    {"SingleKeepsStack", "x'", SQ | Stack(DQ, P), {{0, Str, "x'"}}, Stack(DQ, P)},
    {"Double",
     "\"a $b ${c:-d} $ 5\"",
     Code,
     {{0, Str, "\"a "}, {3, Var, "$b"}, {5, Str, " "}, {6, Var, "${c:-d}"}, {13, Str, " $ 5\""}},
     Code},
    {"DoubleEscapes", "\"a\\\"b\\$c\"x", Code, {{0, Str, "\"a\\\"b\\$c\""}, {9, Id, "x"}}, Code},
    {"DoubleOpen", "echo \"a", Code, {{0, Bi, "echo"}, {4, Sp, " "}, {5, Str, "\"a"}}, Stack(DQ)},
    {"DoubleGoesOn",
     "b $x\" y",
     Stack(DQ),
     {{0, Str, "b "}, {2, Var, "$x"}, {4, Str, "\""}, {5, Sp, " "}, {6, Id, "y"}},
     Code},
    {"DoubleEmptyLine", "", Stack(DQ), {}, Stack(DQ)},
    {"QuotesInsideSubstitutionInsideQuotes",
     "\"$(basename \"$0\")\"",
     Code,
     {{0, Str, "\""},
      {1, Var, "$("},
      {3, Id, "basename"},
      {11, Sp, " "},
      {12, Str, "\""},
      {13, Var, "$0"},
      {15, Str, "\""},
      {16, Sym, ")"},
      {17, Str, "\""}},
     Code},
    {"BackquotesInsideQuotes",
     "\"`pwd`/x\"",
     Code,
     {{0, Str, "\""}, {1, Var, "`"}, {2, Bi, "pwd"}, {5, Var, "`"}, {6, Str, "/x\""}},
     Code},
    {"Ansi", "$'it\\'s' x", Code, {{0, Str, "$'it\\'s'"}, {8, Sp, " "}, {9, Id, "x"}}, Code},
    {"AnsiOpen", "$'a\\n", Code, {{0, Str, "$'a\\n"}}, AQ},
    {"AnsiCloses", "\\'b'c", AQ, {{0, Str, "\\'b'"}, {4, Id, "c"}}, Code},
    {"Translated", "$\"hi $u\"", Code, {{0, Str, "$\"hi "}, {5, Var, "$u"}, {7, Str, "\""}}, Code},
    {"EscapedOutside",
     "\\$HOME \\",
     Code,
     {{0, Str, "\\$"}, {2, Id, "HOME"}, {6, Sp, " "}, {7, Sym, "\\"}},
     Code},
};
INSTANTIATE_TEST_SUITE_P(Strings, ShellLines, ::testing::ValuesIn(kStrings), test::CaseName);

// "${...}" is a single token, inner braces included, and left open it ends with its line, whereas
// "$(" and a backquote stay on the stack. A ")" with nothing open, as in a case pattern, leaves
// the range at Code. In StackIsEightDeep all nine openings are colored, but only eight are stored:
// eight times binary 10 is 0xAAAA, which fills 16 bits.
const LineCase kExpansions[] = {
    {"Parameters",
     "$1$@$#$?$$$!$-$a_1$",
     Code,
     {{0, Var, "$1"},
      {2, Var, "$@"},
      {4, Var, "$#"},
      {6, Var, "$?"},
      {8, Var, "$$"},
      {10, Var, "$!"},
      {12, Var, "$-"},
      {14, Var, "$a_1"},
      {18, Sym, "$"}},
     Code},
    {"Braces", "${a[${i}]}x", Code, {{0, Var, "${a[${i}]}"}, {10, Id, "x"}}, Code},
    {"BracesOpen", "${a b", Code, {{0, Var, "${a b"}}, Code},
    {"Substitution",
     "x=$(ls -l)",
     Code,
     {{0, Var, "x"},
      {1, Sym, "="},
      {2, Var, "$("},
      {4, Id, "ls"},
      {6, Sp, " "},
      {7, Id, "-l"},
      {9, Sym, ")"}},
     Code},
    {"SubstitutionOpen",
     "x=$(ls",
     Code,
     {{0, Var, "x"}, {1, Sym, "="}, {2, Var, "$("}, {4, Id, "ls"}},
     Stack(P)},
    {"SubstitutionCloses", ")", Stack(P), {{0, Sym, ")"}}, Code},
    {"ParenthesesInside",
     "$(f (a))",
     Code,
     {{0, Var, "$("},
      {2, Id, "f"},
      {3, Sp, " "},
      {4, Sym, "("},
      {5, Id, "a"},
      {6, Sym, ")"},
      {7, Sym, ")"}},
     Code},
    {"Arithmetic",
     "$((1 + 2))",
     Code,
     {{0, Var, "$(("},
      {3, Num, "1"},
      {4, Sp, " "},
      {5, Sym, "+"},
      {6, Sp, " "},
      {7, Num, "2"},
      {8, Sym, ")"},
      {9, Sym, ")"}},
     Code},
    {"Backquotes", "`date`", Code, {{0, Var, "`"}, {1, Id, "date"}, {5, Var, "`"}}, Code},
    {"BackquoteOpen",
     "x=`date",
     Code,
     {{0, Var, "x"}, {1, Sym, "="}, {2, Var, "`"}, {3, Id, "date"}},
     Stack(BQ)},
    {"ProcessSubstitution",
     "diff <(sort a)",
     Code,
     {{0, Id, "diff"},
      {4, Sp, " "},
      {5, Sym, "<"},
      {6, Sym, "("},
      {7, Id, "sort"},
      {11, Sp, " "},
      {12, Id, "a"},
      {13, Sym, ")"}},
     Code},
    {"Subshell",
     "(cd x)",
     Code,
     {{0, Sym, "("}, {1, Bi, "cd"}, {3, Sp, " "}, {4, Id, "x"}, {5, Sym, ")"}},
     Code},
    {"CasePatternAtTopLevel",
     "case $x in a) ;; esac",
     Code,
     {{0, Key, "case"},
      {4, Sp, " "},
      {5, Var, "$x"},
      {7, Sp, " "},
      {8, Key, "in"},
      {10, Sp, " "},
      {11, Id, "a"},
      {12, Sym, ")"},
      {13, Sp, " "},
      {14, Sym, ";;"},
      {16, Sp, " "},
      {17, Key, "esac"}},
     Code},
    {"NestedThree",
     "\"$(`",
     Code,
     {{0, Str, "\""}, {1, Var, "$("}, {3, Var, "`"}},
     Stack(DQ, P, BQ)},
    // A ninth opening is not kept.
    {"StackIsEightDeep",
     "$($($($($($($($($(",
     Code,
     {{0, Var, "$("},
      {2, Var, "$("},
      {4, Var, "$("},
      {6, Var, "$("},
      {8, Var, "$("},
      {10, Var, "$("},
      {12, Var, "$("},
      {14, Var, "$("},
      {16, Var, "$("}},
     0xAAAA},
};
INSTANTIATE_TEST_SUITE_P(Expansions, ShellLines, ::testing::ValuesIn(kExpansions), test::CaseName);

// Words are classified whole: "done.txt" is no keyword, and "3rd" and "1.2.3" are no numbers. "#"
// starts a comment only where a word could start, so not in "a#b" or right after a closing quote.
// Operators take the longest match, as ";;&" shows. The row with a zero byte gives its length
// explicitly, since a plain literal would stop at that byte. A range of unknown kind is scanned as
// commands and ends in Code.
const LineCase kWords[] = {
    {"Keywords",
     "if then elif else fi",
     Code,
     {{0, Key, "if"},
      {2, Sp, " "},
      {3, Key, "then"},
      {7, Sp, " "},
      {8, Key, "elif"},
      {12, Sp, " "},
      {13, Key, "else"},
      {17, Sp, " "},
      {18, Key, "fi"}},
     Code},
    {"CaseMatters", "If IF", Code, {{0, Id, "If"}, {2, Sp, " "}, {3, Id, "IF"}}, Code},
    {"KeywordInsideLongerWord",
     "done.txt run-parts",
     Code,
     {{0, Id, "done.txt"}, {8, Sp, " "}, {9, Id, "run-parts"}},
     Code},
    {"Builtins",
     "read -r line",
     Code,
     {{0, Bi, "read"}, {4, Sp, " "}, {5, Id, "-r"}, {7, Sp, " "}, {8, Id, "line"}},
     Code},
    {"Assignment",
     "x=1 y+=2 z",
     Code,
     {{0, Var, "x"},
      {1, Sym, "="},
      {2, Num, "1"},
      {3, Sp, " "},
      {4, Var, "y"},
      {5, Sym, "+="},
      {7, Num, "2"},
      {8, Sp, " "},
      {9, Id, "z"}},
     Code},
    {"NotAnAssignment", "--x=1", Code, {{0, Id, "--x"}, {3, Sym, "="}, {4, Num, "1"}}, Code},
    {"Comment",
     "echo a#b # c",
     Code,
     {{0, Bi, "echo"}, {4, Sp, " "}, {5, Id, "a#b"}, {8, Sp, " "}, {9, Com, "# c"}},
     Code},
    {"CommentAfterOperator", "a;# c", Code, {{0, Id, "a"}, {1, Sym, ";"}, {2, Com, "# c"}}, Code},
    {"HashAfterQuote", "'a'#b", Code, {{0, Str, "'a'"}, {3, Id, "#b"}}, Code},
    {"Numbers",
     "10 0x1F 16#ff 1.5 3rd 1.2.3",
     Code,
     {{0, Num, "10"},
      {2, Sp, " "},
      {3, Num, "0x1F"},
      {7, Sp, " "},
      {8, Num, "16#ff"},
      {13, Sp, " "},
      {14, Num, "1.5"},
      {17, Sp, " "},
      {18, Id, "3rd"},
      {21, Sp, " "},
      {22, Id, "1.2.3"}},
     Code},
    {"Redirection",
     "cmd 2>&1 >>log",
     Code,
     {{0, Id, "cmd"},
      {3, Sp, " "},
      {4, Num, "2"},
      {5, Sym, ">&"},
      {7, Num, "1"},
      {8, Sp, " "},
      {9, Sym, ">>"},
      {11, Id, "log"}},
     Code},
    {"Operators",
     "a&&b||c|&d;;&",
     Code,
     {{0, Id, "a"},
      {1, Sym, "&&"},
      {3, Id, "b"},
      {4, Sym, "||"},
      {6, Id, "c"},
      {7, Sym, "|&"},
      {9, Id, "d"},
      {10, Sym, ";;&"}},
     Code},
    {"Tests",
     "[[ ! $a == b ]]",
     Code,
     {{0, Sym, "[["},
      {2, Sp, " "},
      {3, Sym, "!"},
      {4, Sp, " "},
      {5, Var, "$a"},
      {7, Sp, " "},
      {8, Sym, "=="},
      {10, Sp, " "},
      {11, Id, "b"},
      {12, Sp, " "},
      {13, Sym, "]]"}},
     Code},
    {"Function",
     "f() {",
     Code,
     {{0, Id, "f"}, {1, Sym, "("}, {2, Sym, ")"}, {3, Sp, " "}, {4, Sym, "{"}},
     Code},
    {"HighBytes", "\xC3\xA9t\xC3\xA9", Code, {{0, Id, "\xC3\xA9t\xC3\xA9"}}, Code},
    {"LineBreakInside", "a\r\nb", Code, {{0, Id, "a"}, {1, Sp, "\r\n"}, {3, Id, "b"}}, Code},
    {"ZeroEndsTheLine", std::string("a\0b", 3), Code, {{0, Id, "a"}}, Code},
    {"StrangeRangeIsCommands", "a", 5 << 28, {{0, Id, "a"}}, Code},
};
INSTANTIATE_TEST_SUITE_P(Words, ShellLines, ::testing::ValuesIn(kWords), test::CaseName);

TEST(ShellHighlighter, AHereDocumentInsideASubstitutionReturnsToIt) {
  // Line by line as the editor scans: the ")" after the body closes the substitution, and the
  // string around it goes on.
  H hl;
  // The first line leaves a double quote and a "$(" open beneath a quoted here-document, a
  // combination the tables do not cover.
  const char* lines[] = {"x=\"$(cat <<'EOF'", "  $not_a_variable", "EOF", ")\" done"};
  std::int32_t range = Code;
  std::vector<std::vector<Tok>> got;
  for (const char* line : lines) {
    // The highlighter object is reused, but the position in the script is carried by range alone,
    // so every scan must receive the result of the one before.
    const test::LineScan s = test::Scan(hl, line, range);
    got.push_back(s.tokens);
    range = s.range;
  }
  // The quoted delimiter keeps the variable as text, leading blanks included.
  EXPECT_EQ(got[1], (std::vector<Tok>{{0, Doc, "  $not_a_variable"}}));
  EXPECT_EQ(got[2], (std::vector<Tok>{{0, Doc, "EOF"}}));
  // The saved stack is back: ")" closes the substitution, the quote closes the string, and only
  // then is "done" read as a command word. Had the stack been lost, the quote would have opened a
  // new string and swallowed it.
  EXPECT_EQ(got[3],
            (std::vector<Tok>{{0, Sym, ")"}, {1, Str, "\""}, {2, Sp, " "}, {3, Key, "done"}}));
  // Ending in Code shows that both openings from the first line were removed.
  EXPECT_EQ(range, Code);
}

}  // namespace
}  // namespace vp
