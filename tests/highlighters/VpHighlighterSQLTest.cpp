/*
 * Scans SQL lines in each dialect and checks the tokens and the range left for the next line. The
 * table cases run through one parameterised test that sets the case's dialect before scanning from
 * the given range. Separate tests drive the highlighter directly: change of dialect and its
 * notification, word lookup, dialect names, and the choice of dialect through the application's
 * highlighter set. Two stress tests at the end feed very long lines and every pair of non-zero
 * bytes, to show that no text is lost and that a zero byte stops the scan.
 */
#include "VpHighlighterSQL.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "LineScan.h"
#include "VpHighlighterSet.h"

namespace vp {
namespace {

using H = TSQLHighlighter;
using test::LineCase;
using test::LineScan;
using test::Tok;
using ::testing::ElementsAre;

constexpr int Com = H::tokComment, DT = H::tokDataType, Pkg = H::tokDefaultPackage,
              Exc = H::tokException, Fn = H::tokFunction, Id = H::tokIdentifier, Key = H::tokKey,
              Num = H::tokNumber, Sp = H::tokSpace, PL = H::tokPLSQL, Plus = H::tokSQLPlus,
              Str = H::tokString, Sym = H::tokSymbol, Unk = H::tokUnknown, Var = H::tokVariable;
// Only block comments and strings in single quotes outlive a line; any other construct ends with
// its line and leaves Normal.
constexpr std::int32_t Normal = H::rngNormal, InComment = H::rngComment, InString = H::rngString;

// Listener that counts attribute change notifications. It derives from TVpObject and takes the
// sender as its argument so that its method can be bound to a TVpNotifyEvent; the sender itself is
// ignored.
struct Counter : TVpObject {
  int n = 0;
  void Heard(TVpObject*) { ++n; }
};

TEST(SQLHighlighter, AttributeAccessorsAndTheFirstDialect) {
  TSQLHighlighter hl;
  test::ExpectAccessors(hl, {{hl.CommentAttri(), "Comment"},
                             {hl.DataTypeAttri(), "Data type"},
                             {hl.DefaultPackageAttri(), "Default packages"},
                             {hl.ExceptionAttri(), "Exception"},
                             {hl.FunctionAttri(), "Function"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.KeyAttri(), "Reserved word"},
                             {hl.NumberAttri(), "Number"},
                             {hl.PLSQLAttri(), "Reserved word (PL/SQL)"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.SQLPlusAttri(), "SQL*Plus command"},
                             {hl.StringAttri(), "String"},
                             {hl.SymbolAttri(), "Symbol"},
                             {hl.VariableAttri(), "Variable"}});
  // A new instance is in the Sybase dialect.
  EXPECT_EQ(hl.SQLDialect(), sqlSybase);
}

// Walks one line token by token and checks kind and attribute together, so that an attribute
// assigned to the wrong kind shows up.
TEST(SQLHighlighter, EachKindHasItsAttribute) {
  TSQLHighlighter hl;
  hl.SetSQLDialect(sqlOracle);
  // The line holds one token of each kind in the order of the expected list. REM has to come last,
  // since it turns the rest of the line into a comment: "REM z" is a single token.
  hl.StartLine("/**/DATE INSERTING OTHERS NVL x SELECT 1 ELSIF DESCR 'a'+#:v REM z", 0);
  std::vector<std::pair<int, std::string>> seen;
  while (!hl.AtLineEnd()) {
    if (hl.TokenKind() != Sp)
      seen.push_back({hl.TokenKind(), hl.TokenAttribute() ? hl.TokenAttribute()->Name() : "-"});
    hl.NextToken();
  }
  // Past the last token the highlighter reports a kind of its own and no attribute, so callers
  // must test for the line end or for null.
  EXPECT_EQ(hl.TokenKind(), H::tokNull);
  EXPECT_EQ(hl.TokenAttribute(), nullptr);
  using P = std::pair<int, std::string>;
  // Unknown characters have a kind of their own but share the attribute of identifiers, hence
  // "Identifier" appears twice.
  EXPECT_THAT(
      seen, ElementsAre(P{Com, "Comment"}, P{DT, "Data type"}, P{Pkg, "Default packages"},
                        P{Exc, "Exception"}, P{Fn, "Function"}, P{Id, "Identifier"},
                        P{Key, "Reserved word"}, P{Num, "Number"}, P{PL, "Reserved word (PL/SQL)"},
                        P{Plus, "SQL*Plus command"}, P{Str, "String"}, P{Sym, "Symbol"},
                        P{Unk, "Identifier"}, P{Var, "Variable"}, P{Com, "Comment"}));
}

// ---------------------------------------------------------------------------------------------

void SetDialect(TSQLHighlighter& hl, int dialect) {
  // The table stores the setting as a plain int, so it must be the value of a TSQLDialect member.
  hl.SetSQLDialect(static_cast<TSQLDialect>(dialect));
}

// The case's setting is its dialect.
using SQLLines = test::LineCases<TSQLHighlighter, SetDialect>;

TEST_P(SQLLines, Scan) {
  ScanCase();
}

// Symbols are taken from left to right, the longest known one first. "<<=<<<=<>" gives "<<=", then
// "<<" from the following "<<<=", which leaves "<=" for the next token. "<>" is not joined but
// gives two symbols. The "-" at the end of the singles is a symbol because no second "-" follows
// to start a comment. Each unknown byte is a token by itself, also those from 0x80 up.
const LineCase kOperators[] = {
    {"Less",
     sqlStandard,
     "<<=<<<=<>",
     Normal,
     {{0, Sym, "<<="}, {3, Sym, "<<"}, {5, Sym, "<="}, {7, Sym, "<"}, {8, Sym, ">"}},
     Normal},
    {"EqualGreater",
     sqlStandard,
     "===>= >>>",
     Normal,
     {{0, Sym, "=="}, {2, Sym, "=>"}, {4, Sym, "="}, {5, Sp, " "}, {6, Sym, ">>"}, {8, Sym, ">"}},
     Normal},
    {"Doubled",
     sqlStandard,
     "&&&=&|||=|+++=+",
     Normal,
     {{0, Sym, "&&"},
      {2, Sym, "&="},
      {4, Sym, "&"},
      {5, Sym, "||"},
      {7, Sym, "|="},
      {9, Sym, "|"},
      {10, Sym, "++"},
      {12, Sym, "+="},
      {14, Sym, "+"}},
     Normal},
    {"EqualFollows",
     sqlStandard,
     "!=!%=%*=*^=^/=/",
     Normal,
     {{0, Sym, "!="},
      {2, Sym, "!"},
      {3, Sym, "%="},
      {5, Sym, "%"},
      {6, Sym, "*="},
      {8, Sym, "*"},
      {9, Sym, "^="},
      {11, Sym, "^"},
      {12, Sym, "/="},
      {14, Sym, "/"}},
     Normal},
    {"Singles",
     sqlStandard,
     "(),.;?[]{}~-",
     Normal,
     {{0, Sym, "("},
      {1, Sym, ")"},
      {2, Sym, ","},
      {3, Sym, "."},
      {4, Sym, ";"},
      {5, Sym, "?"},
      {6, Sym, "["},
      {7, Sym, "]"},
      {8, Sym, "{"},
      {9, Sym, "}"},
      {10, Sym, "~"},
      {11, Sym, "-"}},
     Normal},
    {"Unknown",
     sqlStandard,
     "#$\\`\x7f\x80\xff",
     Normal,
     {{0, Unk, "#"},
      {1, Unk, "$"},
      {2, Unk, "\\"},
      {3, Unk, "`"},
      {4, Unk, "\x7f"},
      {5, Unk, "\x80"},
      {6, Unk, "\xff"}},
     Normal},
};
INSTANTIATE_TEST_SUITE_P(Operators, SQLLines, ::testing::ValuesIn(kOperators), test::CaseName);

// A "-" continues a number but does not begin one, so "2001-01-01" is one token while "-1" is a
// symbol and a number. A dot followed by another dot ends the number: "1.5..2." gives "1.5", two
// symbols and "2.". Control characters count as blanks and join into one token, except line
// breaks, which stand alone, with "\r\n" as one break. The explicit length 3 keeps the zero byte
// in the string, and the "b" behind it is not scanned.
const LineCase kNumbersAndSpaces[] = {
    {"DateIsOneNumber", sqlStandard, "2001-01-01", Normal, {{0, Num, "2001-01-01"}}, Normal},
    {"MinusAfterWord",
     sqlStandard,
     "x-1 -1",
     Normal,
     {{0, Id, "x"}, {1, Sym, "-"}, {2, Num, "1"}, {3, Sp, " "}, {4, Sym, "-"}, {5, Num, "1"}},
     Normal},
    {"ExponentIsAWord", sqlStandard, "1e5", Normal, {{0, Num, "1"}, {1, Id, "e5"}}, Normal},
    {"RangeDotsEndANumber",
     sqlStandard,
     "1.5..2.",
     Normal,
     {{0, Num, "1.5"}, {3, Sym, "."}, {4, Sym, "."}, {5, Num, "2."}},
     Normal},
    {"Blanks",
     sqlStandard,
     " \t\x01\x0b\x0c\x1f x",
     Normal,
     {{0, Sp, " \t\x01\x0b\x0c\x1f "}, {7, Id, "x"}},
     Normal},
    {"LineBreaks",
     sqlStandard,
     "\n\n\r\r\n \r",
     Normal,
     {{0, Sp, "\n"}, {1, Sp, "\n"}, {2, Sp, "\r"}, {3, Sp, "\r\n"}, {5, Sp, " "}, {6, Sp, "\r"}},
     Normal},
    {"ZeroEndsTheLine", sqlStandard, std::string("a\0b", 3), Normal, {{0, Id, "a"}}, Normal},
};
INSTANTIATE_TEST_SUITE_P(NumbersAndSpaces, SQLLines, ::testing::ValuesIn(kNumbersAndSpaces),
                         test::CaseName);

const LineCase kWords[] = {
    {"CaseDoesNotMatter",
     sqlStandard,
     "select SELECT Select selects",
     Normal,
     {{0, Key, "select"},
      {6, Sp, " "},
      {7, Key, "SELECT"},
      {13, Sp, " "},
      {14, Key, "Select"},
      {20, Sp, " "},
      {21, Id, "selects"}},
     Normal},
    {"HashAndDollarContinueButDoNotStart",
     sqlStandard,
     "a#b x$1 #c",
     Normal,
     {{0, Id, "a#b"}, {3, Sp, " "}, {4, Id, "x$1"}, {7, Sp, " "}, {8, Unk, "#"}, {9, Id, "c"}},
     Normal},
    {"InterbaseLists",
     sqlInterbase6,
     "VARCHAR gen_id COMMITED",
     Normal,
     {{0, DT, "VARCHAR"}, {7, Sp, " "}, {8, Fn, "gen_id"}, {14, Sp, " "}, {15, Key, "COMMITED"}},
     Normal},
    {"MSSQLGlobalsAndAt",
     sqlMSSQL7,
     "@@error @@nope a@b #tmp",
     Normal,
     {{0, Fn, "@@error"},
      {7, Sp, " "},
      {8, Id, "@@nope"},
      {14, Sp, " "},
      {15, Id, "a@b"},
      {18, Sp, " "},
      {19, Unk, "#"},
      {20, Id, "tmp"}},
     Normal},
    {"MySQLTypes", sqlMySQL, "TINYINT", Normal, {{0, DT, "TINYINT"}}, Normal},
    {"OracleLists",
     sqlOracle,
     "NO_DATA_FOUND DBMS_OUTPUT INSERTING DISC REGR_R2",
     Normal,
     {{0, Exc, "NO_DATA_FOUND"},
      {13, Sp, " "},
      {14, Id, "DBMS_OUTPUT"},
      {25, Sp, " "},
      {26, Pkg, "INSERTING"},
      {35, Sp, " "},
      {36, Plus, "DISC"},
      {40, Sp, " "},
      {41, Fn, "REGR_R2"}},
     Normal},
    {"OracleRemarkRunsToLineEnd",
     sqlOracle,
     "x remark 'a' /* b\r\ny",
     Normal,
     {{0, Id, "x"}, {1, Sp, " "}, {2, Com, "remark 'a' /* b"}, {17, Sp, "\r\n"}, {19, Id, "y"}},
     Normal},
    {"OracleRemarksIsAWord",
     sqlOracle,
     "REMARKS x",
     Normal,
     {{0, Id, "REMARKS"}, {7, Sp, " "}, {8, Id, "x"}},
     Normal},
    {"IngresShortAndUnderscoredWords",
     sqlIngres,
     "c _BINTIM SET_4GL",
     Normal,
     {{0, DT, "c"}, {1, Sp, " "}, {2, Fn, "_BINTIM"}, {9, Sp, " "}, {10, Key, "SET_4GL"}},
     Normal},
};
INSTANTIATE_TEST_SUITE_P(Words, SQLLines, ::testing::ValuesIn(kWords), test::CaseName);

// «:a @b @@c» in every dialect.
const LineCase kVariables[] = {
    {"Standard",
     sqlStandard,
     ":a @b @@c",
     Normal,
     {{0, Sym, ":"},
      {1, Id, "a"},
      {2, Sp, " "},
      {3, Var, "@b"},
      {5, Sp, " "},
      {6, Var, "@"},
      {7, Var, "@c"}},
     Normal},
    {"Interbase",
     sqlInterbase6,
     ":a @b @@c",
     Normal,
     {{0, Sym, ":"},
      {1, Id, "a"},
      {2, Sp, " "},
      {3, Var, "@b"},
      {5, Sp, " "},
      {6, Var, "@"},
      {7, Var, "@c"}},
     Normal},
    {"Sybase",
     sqlSybase,
     ":a @b @@c",
     Normal,
     {{0, Sym, ":"},
      {1, Id, "a"},
      {2, Sp, " "},
      {3, Var, "@b"},
      {5, Sp, " "},
      {6, Var, "@"},
      {7, Var, "@c"}},
     Normal},
    {"MSSQL",
     sqlMSSQL7,
     ":a @b@x @@c",
     Normal,
     {{0, Sym, ":"}, {1, Id, "a"}, {2, Sp, " "}, {3, Var, "@b@x"}, {7, Sp, " "}, {8, Id, "@@c"}},
     Normal},
    {"MySQL",
     sqlMySQL,
     ":a @b @@c",
     Normal,
     {{0, Sym, ":"},
      {1, Id, "a"},
      {2, Sp, " "},
      {3, Sym, "@"},
      {4, Id, "b"},
      {5, Sp, " "},
      {6, Sym, "@"},
      {7, Sym, "@"},
      {8, Id, "c"}},
     Normal},
    {"Oracle",
     sqlOracle,
     ":a @b @@c :=",
     Normal,
     {{0, Var, ":a"},
      {2, Sp, " "},
      {3, Sym, "@"},
      {4, Id, "b"},
      {5, Sp, " "},
      {6, Sym, "@"},
      {7, Sym, "@"},
      {8, Id, "c"},
      {9, Sp, " "},
      {10, Var, ":"},
      {11, Sym, "="}},
     Normal},
    {"Ingres",
     sqlIngres,
     ":a#1 @b @@c",
     Normal,
     {{0, Var, ":a#1"}, {4, Sp, " "}, {5, Var, "@b"}, {7, Sp, " "}, {8, Var, "@"}, {9, Var, "@c"}},
     Normal},
};
// ":" begins a variable in Oracle and Ingres only; "@" does so in the other dialects and in
// Ingres, but not in MySQL, and in Oracle it is a symbol. Where "@" cannot continue a variable,
// "@@c" splits into "@" and "@c". In MSSQL it can, so "@b@x" is one variable, while a word with
// "@@" in front is looked up in the lists and is an identifier when not found there.
INSTANTIATE_TEST_SUITE_P(Variables, SQLLines, ::testing::ValuesIn(kVariables), test::CaseName);

// A single quote closes or opens a string depending on the range the line starts in: the lone
// quote leaves Normal after InString, and InString after Normal. A doubled quote is not treated as
// an escape but closes one token and opens the next, so "'it''s'" gives tokens at 0 and 4 and
// still ends in Normal. Strings in double quotes differ: doubled and backslashed quotes stay
// inside the token, and the line end closes them, even after a backslash. With a zero byte inside
// a string the scan stops and the string stays open.
const LineCase kStrings[] = {
    {"OpenAtLineEnd",
     sqlStandard,
     "x 'abc",
     Normal,
     {{0, Id, "x"}, {1, Sp, " "}, {2, Str, "'abc"}},
     InString},
    {"ClosedOnNextLine",
     sqlStandard,
     "def' x",
     InString,
     {{0, Str, "def'"}, {4, Sp, " "}, {5, Id, "x"}},
     Normal},
    {"LoneQuoteClosesAContinuedString", sqlStandard, "'", InString, {{0, Str, "'"}}, Normal},
    {"LoneQuoteOpensAString", sqlStandard, "'", Normal, {{0, Str, "'"}}, InString},
    {"QuoteThenMoreOnAContinuedLine",
     sqlStandard,
     "'a'",
     InString,
     {{0, Str, "'"}, {1, Id, "a"}, {2, Str, "'"}},
     InString},
    {"DoubledQuoteSplitsTheToken",
     sqlStandard,
     "'it''s' ''",
     Normal,
     {{0, Str, "'it'"}, {4, Str, "'s'"}, {7, Sp, " "}, {8, Str, "''"}},
     Normal},
    {"EmptyLineInsideAString", sqlStandard, "", InString, {}, InString},
    {"ZeroInsideAString",
     sqlStandard,
     std::string("'ab\0c'", 6),
     Normal,
     {{0, Str, "'ab"}},
     InString},
    {"DoubleQuotesEscapedAndDoubled",
     sqlStandard,
     "\"a\"\"b\" \"a\\\"b\" \"\"",
     Normal,
     {{0, Str, "\"a\"\"b\""},
      {6, Sp, " "},
      {7, Str, "\"a\\\"b\""},
      {13, Sp, " "},
      {14, Str, "\"\""}},
     Normal},
    {"DoubleQuotesNeverContinue",
     sqlStandard,
     "\"ab\\\r\n",
     Normal,
     {{0, Str, "\"ab\\"}, {4, Sp, "\r\n"}},
     Normal},
    {"DoubleQuotesInsideSingle",
     sqlStandard,
     "'\"' \"'\"",
     Normal,
     {{0, Str, "'\"'"}, {3, Sp, " "}, {4, Str, "\"'\""}},
     Normal},
};
INSTANTIATE_TEST_SUITE_P(Strings, SQLLines, ::testing::ValuesIn(kStrings), test::CaseName);

const LineCase kComments[] = {
    {"BlockOpenAtLineEnd", sqlStandard, "/* a", Normal, {{0, Com, "/* a"}}, InComment},
    {"BlockClosedOnNextLine",
     sqlStandard,
     "b */ c",
     InComment,
     {{0, Com, "b */"}, {4, Sp, " "}, {5, Id, "c"}},
     Normal},
    {"CloseAtLineStart", sqlStandard, "*/x", InComment, {{0, Com, "*/"}, {2, Id, "x"}}, Normal},
    {"EmptyClosed", sqlStandard, "/**/", Normal, {{0, Com, "/**/"}}, Normal},
    {"SlashStarSlashStaysOpen", sqlStandard, "/*/", Normal, {{0, Com, "/*/"}}, InComment},
    {"StarsBeforeTheEnd", sqlStandard, "/* ** / **/", Normal, {{0, Com, "/* ** / **/"}}, Normal},
    {"LineBreaksInsideAComment",
     sqlStandard,
     "a\r\nb */",
     InComment,
     {{0, Com, "a"}, {1, Sp, "\r\n"}, {3, Com, "b */"}},
     Normal},
    {"EmptyLineInsideAComment", sqlStandard, "", InComment, {}, InComment},
    {"LineComment",
     sqlStandard,
     "a--b /* 'c\r\nd",
     Normal,
     {{0, Id, "a"}, {1, Com, "--b /* 'c"}, {10, Sp, "\r\n"}, {12, Id, "d"}},
     Normal},
    {"OnlyTheLowByteOfARangeCounts",
     sqlStandard,
     "x */ y",
     0x100 | InComment,
     {{0, Com, "x */"}, {4, Sp, " "}, {5, Id, "y"}},
     Normal},
};
INSTANTIATE_TEST_SUITE_P(Comments, SQLLines, ::testing::ValuesIn(kComments), test::CaseName);

// ---------------------------------------------------------------------------------------------

TEST(SQLHighlighter, DialectChangeReloadsTheListsAndNotifiesOnce) {
  // The new instance is in the Sybase dialect, which the first call below relies on.
  TSQLHighlighter hl;
  Counter counter;
  hl.HookAttributeChange(TVpNotifyEvent::Of<&Counter::Heard>(&counter));
  // Returns the kind of the first token of a scan that starts in the normal range, so it
  // overwrites the range of the highlighter. If no token is found, at() throws.
  auto kindOf = [&hl](const char* word) { return test::Scan(hl, word).tokens.at(0).kind; };

  hl.SetSQLDialect(sqlSybase);  // already the dialect
  EXPECT_EQ(counter.n, 0);

  // Replacing the word lists must reach the listener as a single notification, however many of
  // them change.
  hl.SetSQLDialect(sqlMySQL);
  EXPECT_EQ(counter.n, 1);
  EXPECT_EQ(hl.SQLDialect(), sqlMySQL);
  EXPECT_EQ(kindOf("TINYINT"), DT);
  EXPECT_EQ(kindOf("raiserror"), Id);  // a Sybase word no longer known

  hl.SetSQLDialect(sqlMySQL);
  EXPECT_EQ(counter.n, 1);

  // The range belongs to the text, not to the dialect.
  hl.SetRangeState(InComment);
  // The range is InComment at this point and is compared before kindOf runs again, since its scan
  // would replace it.
  hl.SetSQLDialect(sqlStandard);
  EXPECT_EQ(counter.n, 2);
  EXPECT_EQ(hl.CurrentRange(), InComment);
  // The MySQL type is gone, which shows that the lists are replaced and not added to.
  EXPECT_EQ(kindOf("TINYINT"), Id);
  EXPECT_EQ(kindOf("select"), Key);
}

// The set reported here is not the same as what the scanner accepts in a word: in the standard
// dialect "a#b" is one token, yet "#" is not in the set.
TEST(SQLHighlighter, IdentCharsFollowTheDialect) {
  TSQLHighlighter hl;
  const struct {
    TSQLDialect dialect;
    const char* chars;
  } cases[] = {
      {sqlStandard, "0-9A-Z_a-z"},
      {sqlMSSQL7, "0-9A-Z_a-z@"},
      {sqlOracle, "0-9A-Z_a-z#$"},
      {sqlIngres, "0-9A-Z_a-z"},
  };
  for (const auto& c : cases) {
    hl.SetSQLDialect(c.dialect);
    EXPECT_EQ(hl.IdentChars(), MakeCharSet(c.chars)) << c.chars;
  }
}

// Names from the lists of exceptions, data types, packages, functions and reserved words count as
// keywords; SQL*Plus commands such as DESCR and the remark word REM do not. Only the word at the
// beginning is looked up, so "select x" and "select(" are accepted, but "selects" is another word
// and fails. The view of 6 characters over "selectx" must be read as "select", so the length of
// the view has to be respected and the "x" behind it not touched.
TEST(SQLHighlighter, IsKeywordTakesTheListedKindsOnly) {
  TSQLHighlighter hl;
  const struct {
    TSQLDialect dialect;
    std::string_view word;
    bool expected;
  } cases[] = {
      {sqlOracle, "NO_DATA_FOUND", true}, {sqlOracle, "varchar2", true},
      {sqlOracle, "INSERTING", true},     {sqlOracle, "ELSIF", true},
      {sqlOracle, "SYSDATE", true},       {sqlOracle, "select x", true},
      {sqlOracle, "DESCR", false},        {sqlOracle, "REM", false},
      {sqlOracle, "selects", false},      {sqlOracle, "", false},
      {sqlMSSQL7, "@@ERROR", true},       {sqlStandard, "@@ERROR", false},
      {sqlStandard, "select(", true},     {sqlStandard, std::string_view("selectx", 6), true},
  };
  for (const auto& c : cases) {
    hl.SetSQLDialect(c.dialect);
    EXPECT_EQ(hl.IsKeyword(c.word), c.expected) << c.word;
  }
}

TEST(SQLHighlighter, DialectNames) {
  // The order must follow the values of TSQLDialect, because the loop turns the index into a
  // dialect.
  const char* const names[] = {"sqlStandard", "sqlInterbase6", "sqlMSSQL7", "sqlMySQL",
                               "sqlOracle",   "sqlSybase",     "sqlIngres"};
  for (int d = 0; d < 7; ++d) {
    const auto dialect = static_cast<TSQLDialect>(d);
    // Together these two checks make name and value convert both ways without loss.
    EXPECT_EQ(H::DialectName(dialect), names[d]);
    EXPECT_EQ(H::DialectByName(names[d]), dialect);
  }
  // Case is ignored, but otherwise the name must match exactly: no missing "sql" prefix and no
  // trailing blank. A failed lookup gives nullopt and not some default dialect.
  EXPECT_EQ(H::DialectByName("SQLORACLE"), sqlOracle);
  EXPECT_EQ(H::DialectByName("oracle"), std::nullopt);
  EXPECT_EQ(H::DialectByName("sqlOracle "), std::nullopt);
  EXPECT_EQ(H::DialectByName(""), std::nullopt);
}

TEST(SQLHighlighter, TheApplicationSetChoosesTheDialectByName) {
  TVpHighlighterSet set;
  // The cast yields null both when the set has no highlighter of that name and when it is of
  // another class, so the assertion below covers both before the pointer is used.
  auto* sql = dynamic_cast<TSQLHighlighter*>(set.ByName("SQLHighlighter1"));
  ASSERT_NE(sql, nullptr);
  // The set chooses its own starting dialect, unlike a new instance by itself, which is in Sybase.
  EXPECT_EQ(sql->SQLDialect(), sqlInterbase6);
  // The file extension is matched without regard to case and leads to the same object, so a
  // dialect set by name applies to files found this way.
  EXPECT_EQ(set.FindHighlighter("q.SQL"), sql);

  EXPECT_TRUE(set.SetSqlDialect("sqlOracle"));
  EXPECT_EQ(sql->SQLDialect(), sqlOracle);
  EXPECT_TRUE(set.SetSqlDialect("sqlmssql7"));
  EXPECT_EQ(sql->SQLDialect(), sqlMSSQL7);
  // A refused name returns false and must leave the dialect as it was, which the last check
  // confirms.
  EXPECT_FALSE(set.SetSqlDialect("MSSQL 7"));
  EXPECT_FALSE(set.SetSqlDialect(""));
  EXPECT_EQ(sql->SQLDialect(), sqlMSSQL7);
}

// Unterminated constructs on a very long line end at its end, in one token, in every dialect.
TEST(SQLHighlighter, LongLinesAreSingleTokens) {
  // 1 << 20 is 1048576 characters, enough to show up recursion per character or a fixed buffer.
  const std::string body(1 << 20, 'x');
  const struct {
    std::string line;
    int kind;
    // Range expected at the line end: the open block comment and the open single quote carry on,
    // the other lines leave Normal.
    std::int32_t to;
  } cases[] = {
      {"/*" + body, Com, InComment},
      {"--" + body, Com, Normal},
      {"'" + body, Str, InString},
      {"\"" + body, Str, Normal},
      {body, Id, Normal},
      {"1" + std::string(1 << 20, '-'), Num, Normal},
  };
  TSQLHighlighter hl;
  // The loop relies on the dialects having consecutive values from sqlStandard to sqlIngres.
  for (int d = sqlStandard; d <= sqlIngres; ++d) {
    hl.SetSQLDialect(static_cast<TSQLDialect>(d));
    for (const auto& c : cases) {
      const LineScan s = test::Scan(hl, c.line);
      // Only the first three characters go into the message, enough to identify the case without
      // printing a megabyte. For the same reason the text is compared by size below; with a single
      // token, an equal size means that it covers the whole line.
      ASSERT_EQ(s.tokens.size(), 1u) << d << " " << c.line.substr(0, 3);
      EXPECT_EQ(s.tokens[0].kind, c.kind);
      EXPECT_EQ(s.tokens[0].text.size(), c.line.size());
      EXPECT_EQ(s.range, c.to);
    }
  }
}

// Every byte value after every other one, from every range and in every dialect: the tokens cover
// the line up to the first zero without gaps, and the scan stops there.
TEST(SQLHighlighter, EveryPairOfBytesStopsAtTheZero) {
  // The instance is reused for all combinations, with the starting range passed to each scan.
  TSQLHighlighter hl;
  for (int d = sqlStandard; d <= sqlIngres; ++d) {
    hl.SetSQLDialect(static_cast<TSQLDialect>(d));
    for (std::int32_t range : {Normal, InComment, InString}) {
      // One line is built per first byte: "a" followed by each "b" in turn, which makes 255 pairs
      // or 510 bytes. As the pairs stand next to each other, each "b" is also followed by "a".
      // Zero is left out of both loops, since it would end the scan early.
      for (int a = 1; a < 256; ++a) {
        std::string line;
        for (int b = 1; b < 256; ++b)
          line += {static_cast<char>(a), static_cast<char>(b)};
        // The length must be given, because a literal that begins with a zero would otherwise be
        // taken as empty.
        line += std::string("\0'", 2);  // the zero ends the scan before the quote
        const LineScan s = test::Scan(hl, line, range);
        // Offset where the next token has to start, the sum of the text lengths so far; a gap or
        // an overlap makes the two differ.
        int pos = 0;
        for (const Tok& t : s.tokens) {
          ASSERT_EQ(t.start, pos) << "dialect " << d << " range " << range << " byte " << a;
          pos += static_cast<int>(t.text.size());
        }
        // The sum must be exactly 510: less would mean that the scan stopped early, more that it
        // ran past the zero to the quote.
        ASSERT_EQ(pos, 2 * 255) << "dialect " << d << " range " << range << " byte " << a;
      }
    }
  }
}

}  // namespace
}  // namespace vp
