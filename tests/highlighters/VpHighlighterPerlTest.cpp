/*
 * Runs single lines of Perl through the highlighter and compares the tokens with expected ones. No
 * state passes between lines: a scan ends in range 0 whatever the line leaves open, so the table
 * rows need only a name, a line and its tokens. The tables cover variables, words, numbers,
 * strings and operators, mostly at the points where one more character changes how a run is cut.
 * Loops handle what is too regular for a table: single characters, high bytes, lines that end in
 * the middle of a look-ahead, and very long lines. The last test holds the scanner's word table
 * against lists kept here.
 */
#include "VpHighlighterPerl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "LineScan.h"
#include "VpHighlighterSet.h"

namespace vp {
namespace {

using H = TPerlHighlighter;
using ::testing::ElementsAre;

using test::LineCase;
using test::LineScan;
using test::Scan;
using test::Tok;

// A new highlighter is built for each test, while the loops inside a test reuse one and so also
// show that scans do not disturb each other.
class PerlHighlighter : public ::testing::Test {
 protected:
  TPerlHighlighter hl;
};

// Short names for the expected tokens, which are written {start, kind, text} with the start
// counted in bytes from 0.
constexpr int Com = H::tokComment, Id = H::tokIdentifier, Key = H::tokKey, Num = H::tokNumber,
              Op = H::tokOperator, Prag = H::tokPragma, Sp = H::tokSpace, Str = H::tokString,
              Sym = H::tokSymbol, Unk = H::tokUnknown, Var = H::tokVariable;

// ---------------------------------------------------------------------------------------------

TEST_F(PerlHighlighter, AttributeAccessors) {
  test::ExpectAccessors(hl, {{hl.CommentAttri(), "Comment"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.InvalidAttri(), "Illegal char"},
                             {hl.KeyAttri(), "Reserved word"},
                             {hl.NumberAttri(), "Number"},
                             {hl.OperatorAttri(), "Operator"},
                             {hl.PragmaAttri(), "Pragma"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.StringAttri(), "String"},
                             {hl.SymbolAttri(), "Symbol"},
                             {hl.VariableAttri(), "Variable"}});
}

// Looks the highlighter up by file name as the set's users would. The samples include a directory
// part and an upper-case extension, neither of which may prevent the match.
TEST_F(PerlHighlighter, TheSetHandsScriptsToIt) {
  TVpHighlighterSet set;
  for (const char* file : {"run.pl", "Lib/Util.PM", "cgi-bin/form.cgi"}) {
    TVpCustomHighlighter* perl = set.FindHighlighter(file);
    // Has to stop the test, since the next lines dereference the pointer.
    ASSERT_NE(perl, nullptr) << file;
    EXPECT_EQ(perl->ClassName(), "TPerlHighlighter") << file;
    EXPECT_EQ(perl->Name(), "PerlHighlighter1");
  }
  EXPECT_EQ(set.ByShortName("perl")->ClassName(), "TPerlHighlighter");
}

TEST_F(PerlHighlighter, EachKindHasItsAttribute) {
  // Contains one token of each kind apart from blanks. "x=" is a single symbol, so "foo" after it
  // starts a new word, and the final "#" is a comment of just one character.
  hl.StartLine("my $_ eq strict 1 'a' x=foo`#", 0);
  std::vector<std::pair<int, std::string>> seen;
  while (!hl.AtLineEnd()) {
    // Blanks are left out of the list. A null attribute is recorded as "-", so it fails the
    // comparison instead of crashing.
    if (hl.TokenKind() != Sp)
      seen.push_back({hl.TokenKind(), hl.TokenAttribute() ? hl.TokenAttribute()->Name() : "-"});
    hl.NextToken();
  }
  // Past the last token the kind is tokNull and there is no attribute.
  EXPECT_EQ(hl.TokenKind(), H::tokNull);
  EXPECT_EQ(hl.TokenAttribute(), nullptr);
  using P = std::pair<int, std::string>;
  EXPECT_THAT(seen,
              ElementsAre(P{Key, "Reserved word"}, P{Var, "Variable"}, P{Op, "Operator"},
                          P{Prag, "Pragma"}, P{Num, "Number"}, P{Str, "String"}, P{Sym, "Symbol"},
                          P{Id, "Identifier"}, P{Unk, "Illegal char"}, P{Com, "Comment"}));
}

TEST_F(PerlHighlighter, NothingCarriesToTheNextLine) {
  // What Perl would read as an open string or a documentation block is ordinary code here.
  for (std::string_view line : {"print \"open", "my $s = 'open", "=pod", "print <<EOT;"}) {
    // A nonzero range is put in first, so the 0 expected below is not just a leftover from
    // construction.
    hl.SetRangeState(5);
    EXPECT_EQ(Scan(hl, line).range, 0) << line;
    EXPECT_EQ(hl.CurrentRange(), 0);
  }
  // Scanned after lines with open strings, yet "rest" is a plain word and the quote opens a string
  // of its own instead of closing an earlier one.
  EXPECT_EQ(Scan(hl, "rest\"").tokens, (std::vector<Tok>{{0, Id, "rest"}, {4, Str, "\""}}));
  EXPECT_TRUE(Scan(hl, "").tokens.empty());
}

// ---------------------------------------------------------------------------------------------

using PerlLines = test::LineCases<TPerlHighlighter>;

// Runs once for each row of the tables below; the prefix given to an INSTANTIATE line tells which
// table a failing case came from.
TEST_P(PerlLines, Scan) {
  ScanCase();
}

using test::CaseName;

// "$" and one punctuation mark or digit form a variable of exactly two characters, whatever comes
// next: "$10" is "$1" and the number "0", and "$#array" is "$#" and "array". "$^" takes a third
// character for names such as "$^W", whereas "$^Z" falls apart into "$", "^" and "Z". Inside a
// word the signs are ordinary characters, so "print$x@y%z" is one identifier and "print" is not
// found in it.
const LineCase kDollar[] = {
    {"PunctuationVariables",
     "$_$0$$$/$;$\\$!$+$-$@$[$]$`$|$~$\"$'$&$(",
     {{0, Var, "$_"},
      {2, Var, "$0"},
      {4, Var, "$$"},
      {6, Var, "$/"},
      {8, Var, "$;"},
      {10, Var, "$\\"},
      {12, Var, "$!"},
      {14, Var, "$+"},
      {16, Var, "$-"},
      {18, Var, "$@"},
      {20, Var, "$["},
      {22, Var, "$]"},
      {24, Var, "$`"},
      {26, Var, "$|"},
      {28, Var, "$~"},
      {30, Var, "$\""},
      {32, Var, "$'"},
      {34, Var, "$&"},
      {36, Var, "$("}}},
    {"TwoCharactersWhateverFollows",
     "$_x $10 $#array",
     {{0, Var, "$_"},
      {2, Id, "x"},
      {3, Sp, " "},
      {4, Var, "$1"},
      {6, Num, "0"},
      {7, Sp, " "},
      {8, Var, "$#"},
      {10, Id, "array"}}},
    // A comma, a brace, a space or a letter after "$" makes a word of the run from "$".
    {"NotPunctuation",
     "$, ${x} $ $x",
     {{0, Id, "$"},
      {1, Sym, ","},
      {2, Sp, " "},
      {3, Id, "$"},
      {4, Sym, "{"},
      {5, Id, "x"},
      {6, Sym, "}"},
      {7, Sp, " "},
      {8, Id, "$"},
      {9, Sp, " "},
      {10, Id, "$x"}}},
    {"CaretNames",
     "$^W$^A$^X $^Z $^w",
     {{0, Var, "$^W"},
      {3, Var, "$^A"},
      {6, Var, "$^X"},
      {9, Sp, " "},
      {10, Id, "$"},
      {11, Sym, "^"},
      {12, Id, "Z"},
      {13, Sp, " "},
      {14, Id, "$"},
      {15, Sym, "^"},
      {16, Id, "w"}}},
    {"CaretAtTheEnd", "x $^", {{0, Id, "x"}, {1, Sp, " "}, {2, Var, "$^"}}},
    {"CaretBeforeABreak", "$^\r\n", {{0, Var, "$^"}, {2, Sp, "\r\n"}}},
    {"DollarAtTheEnd", "$", {{0, Id, "$"}}},
    {"SigilsInsideARun", "print$x@y%z", {{0, Id, "print$x@y%z"}}},
};
INSTANTIATE_TEST_SUITE_P(Dollar, PerlLines, ::testing::ValuesIn(kDollar), CaseName);

// Words are looked up with their sign and in exact case: "$ARGV" and "@ARGV" are listed, but
// "ARGV" and "$argv" are not. "x" and "%" depend on the next character: "x=" is one symbol, "x"
// before a blank is an identifier, and "x" at the line end is a symbol. Text between the slashes
// of "s/a/b/" is scanned like any other code.
const LineCase kWords[] = {
    {"CaseMatters",
     "print Print PRINT",
     {{0, Key, "print"}, {5, Sp, " "}, {6, Id, "Print"}, {11, Sp, " "}, {12, Id, "PRINT"}}},
    {"SigilMakesAnotherWord",
     "$ARGV @ARGV ARGV $argv %ENV $ENV",
     {{0, Var, "$ARGV"},
      {5, Sp, " "},
      {6, Var, "@ARGV"},
      {11, Sp, " "},
      {12, Id, "ARGV"},
      {16, Sp, " "},
      {17, Id, "$argv"},
      {22, Sp, " "},
      {23, Id, "%ENV"},
      {27, Sp, " "},
      {28, Var, "$ENV"}}},
    {"UseStrict",
     "use strict;",
     {{0, Key, "use"}, {3, Sp, " "}, {4, Prag, "strict"}, {10, Sym, ";"}}},
    // Same sum of codes, other characters.
    {"SameHashOtherWord", "ym ni", {{0, Id, "ym"}, {2, Sp, " "}, {3, Id, "ni"}}},
    {"PercentAndX",
     "%= % %h x x=x3 xor",
     {{0, Sym, "%="},
      {2, Sp, " "},
      {3, Id, "%"},
      {4, Sp, " "},
      {5, Id, "%h"},
      {7, Sp, " "},
      {8, Id, "x"},
      {9, Sp, " "},
      {10, Sym, "x="},
      {12, Id, "x3"},
      {14, Sp, " "},
      {15, Op, "xor"}}},
    {"XAtTheEnd", "$a x", {{0, Id, "$a"}, {2, Sp, " "}, {3, Sym, "x"}}},
    {"PercentBeforeABreak", "%\n%", {{0, Sym, "%"}, {1, Sp, "\n"}, {2, Sym, "%"}}},
    {"QuoteLikeOperators",
     "s/a/b/ m/a/",
     {{0, Id, "s"},
      {1, Sym, "/"},
      {2, Id, "a"},
      {3, Sym, "/"},
      {4, Id, "b"},
      {5, Sym, "/"},
      {6, Sp, " "},
      {7, Key, "m"},
      {8, Sym, "/"},
      {9, Id, "a"},
      {10, Sym, "/"}}},
};
INSTANTIATE_TEST_SUITE_P(Words, PerlLines, ::testing::ValuesIn(kWords), CaseName);

// The letters a to f count as digits even without "0x", so "12abc" is one number while "12g" stops
// after "12". In "2E-3-4" the first "-" follows the "E" and belongs to the number, but the second
// follows a "3" and is a symbol. Two points in a row end a number, so "1..5" is a range. A single
// point is a symbol before a letter or underscore.
const LineCase kNumbers[] = {
    {"Forms",
     "0x1F 1_000 3.14 .5 12abc",
     {{0, Num, "0x1F"},
      {4, Sp, " "},
      {5, Num, "1_000"},
      {10, Sp, " "},
      {11, Num, "3.14"},
      {15, Sp, " "},
      {16, Num, ".5"},
      {18, Sp, " "},
      {19, Num, "12abc"}}},
    {"StopsAtOtherLetters", "12g", {{0, Num, "12"}, {2, Id, "g"}}},
    {"Range", "1..5", {{0, Num, "1"}, {1, Sym, ".."}, {3, Num, "5"}}},
    // A "-" belongs to a number only right after its "e" or "E".
    {"ExponentSign",
     "1e-5 2E-3-4 1-e 0x-1",
     {{0, Num, "1e-5"},
      {4, Sp, " "},
      {5, Num, "2E-3"},
      {9, Sym, "-"},
      {10, Num, "4"},
      {11, Sp, " "},
      {12, Num, "1"},
      {13, Sym, "-"},
      {14, Id, "e"},
      {15, Sp, " "},
      {16, Num, "0x"},
      {18, Sym, "-"},
      {19, Num, "1"}}},
    {"ExponentSignAtTheEnd", "1e-", {{0, Num, "1e-"}}},
    {"Dots",
     "a.b ... .= .$x",
     {{0, Id, "a"},
      {1, Sym, "."},
      {2, Id, "b"},
      {3, Sp, " "},
      {4, Sym, "..."},
      {7, Sp, " "},
      {8, Sym, ".="},
      {10, Sp, " "},
      {11, Num, "."},
      {12, Id, "$x"}}},
    {"DotBeforeUnderscore", "._", {{0, Sym, "."}, {1, Id, "_"}}},
    {"DotAtTheEnd", "x .", {{0, Id, "x"}, {1, Sp, " "}, {2, Num, "."}}},
    {"RangeAfterADotNumber", ".5..6", {{0, Num, ".5"}, {2, Sym, ".."}, {4, Num, "6"}}},
};
INSTANTIATE_TEST_SUITE_P(Numbers, PerlLines, ::testing::ValuesIn(kNumbers), CaseName);

// In double quotes a backslash directly before a quote keeps the string open; elsewhere it has no
// effect, not even on a second backslash. In the row with two backslashes the second one therefore
// still shields the quote, and the string runs to the line end. Single quotes know no escape:
// "'it\'" closes at its fifth character, "s" is a word, and the next quote opens another string.
const LineCase kStrings[] = {
    {"Closed", "\"a'b\" 'c\"d'", {{0, Str, "\"a'b\""}, {5, Sp, " "}, {6, Str, "'c\"d'"}}},
    {"Empty", "\"\"''", {{0, Str, "\"\""}, {2, Str, "''"}}},
    {"EscapedQuote", "\"a\\\"b\"y", {{0, Str, "\"a\\\"b\""}, {6, Id, "y"}}},
    {"BackslashOtherwiseInert", "\"\\n\\\\\"x", {{0, Str, "\"\\n\\\\\"x"}}},
    {"EscapedQuoteAtTheEnd", "\"\\\"", {{0, Str, "\"\\\""}}},
    {"SingleHasNoEscape", "'it\\'s' x", {{0, Str, "'it\\'"}, {5, Id, "s"}, {6, Str, "' x"}}},
    // Three quotes open together; the next quote closes.
    {"ThreeQuotes", "\"\"\"x\"y", {{0, Str, "\"\"\"x\""}, {5, Id, "y"}}},
    {"FourQuotes", "\"\"\"\"y", {{0, Str, "\"\"\"\""}, {4, Id, "y"}}},
    {"ThreeQuotesAtTheEnd", "\"\"\"", {{0, Str, "\"\"\""}}},
    {"Unterminated", "print \"a", {{0, Key, "print"}, {5, Sp, " "}, {6, Str, "\"a"}}},
    // A break character where the closing quote should be is taken in its place.
    {"BreakEndsAString",
     "\"a\nb' c\rd",
     {{0, Str, "\"a\n"}, {3, Id, "b"}, {4, Str, "' c\r"}, {8, Id, "d"}}},
    {"ZeroEndsTheLine", std::string("'a\0b'", 5), {{0, Str, "'a"}}},
};
INSTANTIATE_TEST_SUITE_P(Strings, PerlLines, ::testing::ValuesIn(kStrings), CaseName);

// The longest operator wins, cut from the left. "<=><<=<<<=<" gives "<=>" and "<<="; then "<<"
// stands alone because another "<" follows it and not "=", which leaves "<=" and "<". There is no
// "===" token, so "===>" is read as "==" and "=>".
const LineCase kOperators[] = {
    {"Less",
     "<=><<=<<<=<",
     {{0, Sym, "<=>"}, {3, Sym, "<<="}, {6, Sym, "<<"}, {8, Sym, "<="}, {10, Sym, "<"}}},
    {"Greater", ">>=>>>=>", {{0, Sym, ">>="}, {3, Sym, ">>"}, {5, Sym, ">="}, {7, Sym, ">"}}},
    {"Star", "**=***=*", {{0, Sym, "**="}, {3, Sym, "**"}, {5, Sym, "*="}, {7, Sym, "*"}}},
    {"And", "&&=&&&=&", {{0, Sym, "&&="}, {3, Sym, "&&"}, {5, Sym, "&="}, {7, Sym, "&"}}},
    {"Or", "||=|||=|", {{0, Sym, "||="}, {3, Sym, "||"}, {5, Sym, "|="}, {7, Sym, "|"}}},
    {"Equal", "===>=~=", {{0, Sym, "=="}, {2, Sym, "=>"}, {4, Sym, "=~"}, {6, Sym, "="}}},
    {"Not", "!=!~!", {{0, Sym, "!="}, {2, Sym, "!~"}, {4, Sym, "!"}}},
    {"Minus", "---=->-", {{0, Sym, "--"}, {2, Sym, "-="}, {4, Sym, "->"}, {6, Sym, "-"}}},
    {"Plus", "+++=+", {{0, Sym, "++"}, {2, Sym, "+="}, {4, Sym, "+"}}},
    {"SlashColonCaret",
     "/=/:::^=^",
     {{0, Sym, "/="}, {2, Sym, "/"}, {3, Sym, "::"}, {5, Sym, ":"}, {6, Sym, "^="}, {8, Sym, "^"}}},
    {"Comment", "x # a 'b", {{0, Id, "x"}, {1, Sp, " "}, {2, Com, "# a 'b"}}},
    {"CommentStopsAtABreak", "#a\r\nb", {{0, Com, "#a"}, {2, Sp, "\r\n"}, {4, Id, "b"}}},
    {"ControlCharactersAreBlank",
     "\t\x01\x0b\x0c\x1f y",
     {{0, Sp, "\t\x01\x0b\x0c\x1f "}, {6, Id, "y"}}},
};
INSTANTIATE_TEST_SUITE_P(Operators, PerlLines, ::testing::ValuesIn(kOperators), CaseName);

// ---------------------------------------------------------------------------------------------

TEST_F(PerlHighlighter, SingleCharacterTokens) {
  // These characters never join a following "=", so the second token must be the "=" by itself.
  for (char c : std::string_view("(),;?[]\\{}~")) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Scan(hl, std::string{c, '='}).tokens,
              (std::vector<Tok>{{0, Sym, std::string{c}}, {1, Sym, "="}}));
  }
  // The counter is an int because a char cannot hold all values up to 255 on platforms where it is
  // signed, and the loop would not end.
  for (int c = 127; c <= 255; ++c) {
    // The backquote is unknown as well. Expecting two tokens shows that unknown bytes are reported
    // one at a time and not gathered into a run.
    const std::string line{static_cast<char>(c), '`'};
    EXPECT_EQ(Scan(hl, line).tokens, (std::vector<Tok>{{0, Unk, line.substr(0, 1)}, {1, Unk, "`"}}))
        << "byte " << c;
  }
}

TEST_F(PerlHighlighter, LookAheadsStopAtTheLineEnd) {
  // Each line breaks off where the scanner would like to see another character, such as "<<"
  // before a possible "=" or "1e-" before its digits.
  for (std::string_view line :
       {"+",    "-",    "&",  "&&", "|",  "||", "*", "**", "/",  ":",   "<",
        "<<",   "<=",   ">",  ">>", "=",  "!",  "^", ".",  "..", "'",   "\"",
        "\"\"", "\"\\", "\r", "$",  "$^", "%",  "x", "#",  "1e", "1e-", "1."}) {
    SCOPED_TRACE(line);
    const LineScan s = Scan(hl, line);
    ASSERT_FALSE(s.tokens.empty());
    const Tok& last = s.tokens.back();
    // Start plus length of the last token must equal the line length, so "1e-" has to end at 3: a
    // smaller sum means lost text, a larger one a read past the end.
    EXPECT_EQ(last.start + static_cast<int>(last.text.size()), static_cast<int>(line.size()));
  }
}

TEST_F(PerlHighlighter, MegabyteLines) {
  constexpr std::size_t kSize = 1 << 20;
  // The first character of the line and the kind of the single token that must cover all of it.
  const std::pair<std::string, int> cases[] = {{"\"", Str}, {"'", Str}, {"#", Com}, {"$", Id},
                                               {"@", Id},   {"1", Num}, {" ", Sp}};
  for (const auto& [head, kind] : cases) {
    SCOPED_TRACE(head);
    // The filler has to continue the token begun by the head: a backslash is inert in strings and
    // comments, a tab extends blanks, "e" is accepted in numbers and "z" extends a word.
    const char fill = kind == Str || kind == Com ? '\\'
                      : kind == Sp               ? '\t'
                      : kind == Num              ? 'e'
                                                 : 'z';
    const std::string line = head + std::string(kSize, fill);
    const LineScan s = Scan(hl, line);
    // Checked with ASSERT because the next lines read the first token. Its length must be
    // 1,048,577, the head plus the filler.
    ASSERT_EQ(s.tokens.size(), 1u);
    EXPECT_EQ(s.tokens[0].kind, kind);
    EXPECT_EQ(s.tokens[0].text.size(), line.size());
  }
}

// The word lists as the language knows them, kept apart from the scanner's table so that a word
// lost from or added to the table, or given the wrong kind, shows.
const std::pair<int, std::string_view> kWordLists[] = {
    {Key,
     "abs accept alarm atan2 bind binmode bless caller chdir chmod chomp chop chown chr chroot "
     "close closedir connect cos crypt dbmclose dbmopen defined delete die do dump each else "
     "elsif endgrent endhostent endnetent endprotoent endpwent endservent eof eval exec exists "
     "exit exp fcntl fileno flock for foreach fork format formline getc getgrent getgrgid "
     "getgrnam gethostbyaddr gethostbyname gethostent getlogin getnetbyaddr getnetbyname "
     "getnetent getpeername getpgrp getppid getpriority getprotobyname getprotobynumber "
     "getprotoent getpwent getpwnam getpwuid getservbyname getservbyport getservent getsockname "
     "getsockopt glob gmtime goto grep hex if import index int ioctl join keys kill last lc "
     "lcfirst length link listen local localtime log lstat m map mkdir msgctl msgget msgrcv "
     "msgsnd my next no oct open opendir ord pack package pipe pop pos print push q qq "
     "quotemeta qw qx rand read readdir readlink recv redo ref rename require reset return "
     "reverse rewinddir rindex rmdir scalar seek seekdir select semctl semget semop send "
     "setgrent sethostent setnetent setpgrp setpriority setprotoent setpwent setservent "
     "setsockopt shift shmctl shmget shmread shmwrite shutdown sin sleep socket socketpair sort "
     "splice split sprintf sqrt srand stat study sub substr symlink syscall sysread system "
     "syswrite tell telldir tie time times tr truncate uc ucfirst umask undef unless unlink "
     "unpack unshift untie use utime values vec wait waitpid wantarray warn while write"},
    {Op, "and cmp eq ge gt le lt ne not or xor"},
    {Prag, "constant diagnostics integer less locale sigtrap strict subs vars"},
    {Var,
     "$ACCUMULATOR $ARG $ARGV $BASETIME $CHILD_ERROR $DEBUGGING $EFFECTIVE_GROUP_ID "
     "$EFFECTIVE_USER_ID $EGID $ENV $ERRNO $EUID $EVAL_ERROR $EXECUTABLE_NAME $FORMAT_FORMFEED "
     "$FORMAT_LINE_BREAK_CHARACTERS $FORMAT_LINES_LEFT $FORMAT_LINES_PER_PAGE $FORMAT_NAME "
     "$FORMAT_PAGE_NUMBER $FORMAT_TOP_NAME $GID $INPLACE_EDIT $INPUT_LINE_NUMBER "
     "$INPUT_RECORD_SEPARATOR $LAST_PAREN_MATCH $LIST_SEPARATOR $MATCH $MULTILINE_MATCHING $NR "
     "$OFMT $ORS $OS_ERROR $OUTPUT_AUTOFLUSH $OUTPUT_FIELD_SEPARATOR $PERL_VERSION $PERLDB $PID "
     "$POSTMATCH $PREMATCH $PROCESS_ID $PROGRAM_NAME $REAL_GROUP_ID $REAL_USER_ID $RS $SIG "
     "$SUBSCRIPT_SEPARATOR $SUBSEP $SYSTEM_FD_MAX $UID $WARNING %INC @ARGV @INC"},
};

// Scans each word of the lists and then compares the lists with the scanner's own table, so a
// difference on either side fails.
TEST_F(PerlHighlighter, EveryListedWordHasItsKind) {
  // Filled from the lists while scanning, with the word as key and its expected kind as value.
  std::map<std::string, int> listed;
  for (const auto& [kind, text] : kWordLists) {
    std::istringstream words{std::string(text)};
    for (std::string word; words >> word;) {
      SCOPED_TRACE(word);
      listed[word] = kind;
      // The semicolon ends the word without being part of it, and the full comparison shows that
      // the word was not split.
      EXPECT_EQ(Scan(hl, word + ";").tokens,
                (std::vector<Tok>{{0, kind, word}, {static_cast<int>(word.size()), Sym, ";"}}));
      // One more word character, or the last one in the other case, and it is a plain word.
      EXPECT_EQ(Scan(hl, word + "_").tokens[0].kind, Id);
      std::string other = word;
      char& last = other.back();
      // Letters of the two cases lie 32 apart in ASCII. The "2" of "atan2" is below 'a' and so
      // becomes "R", which still yields a word outside the lists.
      last = static_cast<char>(last >= 'a' ? last - 32 : last + 32);
      EXPECT_EQ(Scan(hl, other).tokens[0].kind, Id);
    }
  }
  EXPECT_EQ(listed.size(), 208u + 11 + 9 + 54);

  std::map<std::string, int> table;
  H::KeywordTesters().ForEach(
      [&](std::string_view w, std::int32_t, int kind) { table[std::string(w)] = kind; });
  // Comparing the maps checks words and kinds together, so a word moved to the wrong kind fails as
  // well.
  EXPECT_EQ(table, listed);
}

}  // namespace
}  // namespace vp
