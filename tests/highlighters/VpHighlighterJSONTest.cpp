/*
 * Feeds single lines of JSON to TJSONHighlighter and compares the tokens, and where it matters the
 * range state after the line, with expected rows. The tables run through the shared fixture
 * LineCases, with JSONLines for the default-made class and JSONCLines for HC. The range carries an
 * open block comment into the next line. The comment switch changes how a comment is shown, not
 * how it is scanned, so the same text moves the range either way.
 */
#include "VpHighlighterJSON.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LineScan.h"

namespace vp {
namespace {

using H = TJSONHighlighter;

using test::LineCase;
using test::Tok;

constexpr int Com = H::tokComment, Err = H::tokError, Key = H::tokKey, Num = H::tokNumber,
              Res = H::tokReserved, Sp = H::tokSpace, Str = H::tokString, Sym = H::tokSymbol;
constexpr std::int32_t Nrm = H::rngNormal, Blk = H::rngBlockComment;

// The class with comments on, as the line harness makes its highlighters with no arguments.
struct HC : H {
  HC() : H(true) {}
};

// CommentAttri() is null unless the constructor is given true, so code that lists or edits the
// attributes has to check it.
TEST(JSONHighlighter, AttributeAccessors) {
  H plain;
  test::ExpectAccessors(plain, {{plain.ErrorAttri(), "Error"},
                                {plain.KeyAttri(), "Key"},
                                {plain.NumberAttri(), "Number"},
                                {plain.ReservedAttri(), "Reserved word"},
                                {plain.SpaceAttri(), "Space"},
                                {plain.StringAttri(), "String"},
                                {plain.SymbolAttri(), "Symbol"}});
  EXPECT_EQ(plain.CommentAttri(), nullptr);
  H withComments(true);
  test::ExpectAccessors(withComments, {{withComments.CommentAttri(), "Comment"}});
}

// Without comments a comment is scanned as one but shown with the error attribute.
TEST(JSONHighlighter, CommentsAreErrorsWithoutTheSwitch) {
  H plain;
  // StartLine already reads the first token, so its kind and text can be asked for without a call
  // to NextToken.
  plain.StartLine("/* x */ 1", 0);
  EXPECT_EQ(plain.TokenKind(), Err);
  EXPECT_EQ(plain.TokenText(), "/* x */");
  EXPECT_EQ(plain.TokenAttribute(), plain.ErrorAttri());
  H withComments(true);
  withComments.StartLine("/* x */ 1", 0);
  EXPECT_EQ(withComments.TokenKind(), Com);
  EXPECT_EQ(withComments.TokenAttribute(), withComments.CommentAttri());
}

using JSONLines = test::LineCases<H>;
using JSONCLines = test::LineCases<HC>;

TEST_P(JSONLines, Scan) {
  ScanCase();
}

TEST_P(JSONCLines, Scan) {
  ScanCase();
}

// A string is a key when a colon follows on the same line, blanks allowed: in
// KeyWithBlanksBeforeColon the colon at 5 comes after one blank token at 3. A faulty string is one
// error up to its closing quote, so ShortUnicodeEscape resumes at 8 with a space and a number.
// With no closing quote the error ends at the line break or zero, and what follows a break is
// judged afresh.
const LineCase kValues[] = {
    {"Empty", "", {}},
    {"KeyAndString",
     "\"name\": \"Ada\",",
     {{0, Key, "\"name\""}, {6, Sym, ":"}, {7, Sp, " "}, {8, Str, "\"Ada\""}, {13, Sym, ","}}},
    {"KeyWithBlanksBeforeColon",
     "\"k\" \t: 1",
     {{0, Key, "\"k\""}, {3, Sp, " \t"}, {5, Sym, ":"}, {6, Sp, " "}, {7, Num, "1"}}},
    // The colon must be on the same line; a value string followed by a comma stays a value.
    {"StringAloneIsValue", "\"k\"", {{0, Str, "\"k\""}}},
    {"StringsInArray",
     "[\"a\",\"b\"]",
     {{0, Sym, "["}, {1, Str, "\"a\""}, {4, Sym, ","}, {5, Str, "\"b\""}, {8, Sym, "]"}}},
    {"Literals",
     "{true,false,null}",
     {{0, Sym, "{"},
      {1, Res, "true"},
      {5, Sym, ","},
      {6, Res, "false"},
      {11, Sym, ","},
      {12, Res, "null"},
      {16, Sym, "}"}}},
    // Case matters, and other words are not JSON.
    {"BareWords",
     "True nil undefined nulls",
     {{0, Err, "True"},
      {4, Sp, " "},
      {5, Err, "nil"},
      {8, Sp, " "},
      {9, Err, "undefined"},
      {18, Sp, " "},
      {19, Err, "nulls"}}},
    {"Escapes",
     R"("a\"b\\c\/\b\f\n\r\t\u00e9\uABCD")",
     {{0, Str, R"("a\"b\\c\/\b\f\n\r\t\u00e9\uABCD")"}}},
    {"BadEscape", R"("a\x41")", {{0, Err, R"("a\x41")"}}},
    {"ShortUnicodeEscape", R"("\u12G4" 1)", {{0, Err, R"("\u12G4")"}, {8, Sp, " "}, {9, Num, "1"}}},
    {"RawTabInString", "\"a\tb\"", {{0, Err, "\"a\tb\""}}},
    {"UnclosedString", "\"abc", {{0, Err, "\"abc"}}},
    {"UnclosedAfterEscapedQuote", "\"a\\\"", {{0, Err, "\"a\\\""}}},
    {"BackslashAtLineEnd", "\"a\\", {{0, Err, "\"a\\"}}},
    {"StringStopsAtLineBreak",
     "\"a\nb\"",
     {{0, Err, "\"a"}, {2, Sp, "\n"}, {3, Err, "b"}, {4, Err, "\""}}},
    {"SingleQuotes", "'a\"b': 1", {{0, Err, "'a\"b'"}, {5, Sym, ":"}, {6, Sp, " "}, {7, Num, "1"}}},
    {"Utf8InString", "\"\xC3\xA9\"", {{0, Str, "\"\xC3\xA9\""}}},
    {"Utf8Outside", "\xC3\xA9", {{0, Err, "\xC3"}, {1, Err, "\xA9"}}},
    {"OtherControlIsError", "1\x0b", {{0, Num, "1"}, {1, Err, "\x0b"}}},
    {"ZeroEndsLine", std::string("\"a\0\"", 4), {{0, Err, "\"a"}}},
};
// ZeroEndsLine gives std::string an explicit length of 4, because a string built from the bare
// literal would stop before the zero.
INSTANTIATE_TEST_SUITE_P(Values, JSONLines, ::testing::ValuesIn(kValues), test::CaseName);

// Numbers: the whole run of number characters is judged, so a malformed number is one error.
const LineCase kNumbers[] = {
    {"Zero", "0", {{0, Num, "0"}}},
    {"Negative", "-12", {{0, Num, "-12"}}},
    {"Fraction", "3.25", {{0, Num, "3.25"}}},
    {"Exponents",
     "1e5 -0.5E-3 2e+1",
     {{0, Num, "1e5"}, {3, Sp, " "}, {4, Num, "-0.5E-3"}, {11, Sp, " "}, {12, Num, "2e+1"}}},
    {"LeadingZero", "012", {{0, Err, "012"}}},
    {"LeadingPlus", "+1", {{0, Err, "+"}, {1, Num, "1"}}},
    {"LeadingDot", ".5", {{0, Err, "."}, {1, Num, "5"}}},
    {"TrailingDot", "1.", {{0, Err, "1."}}},
    {"EmptyExponent", "1e", {{0, Err, "1e"}}},
    {"Hex", "0x1F", {{0, Err, "0x1F"}}},
    {"MinusAlone", "-", {{0, Err, "-"}}},
    {"MinusWord", "-Infinity", {{0, Err, "-Infinity"}}},
    {"Subtraction", "1-2", {{0, Err, "1-2"}}},
    {"NumberEndsAtPunctuation",
     "[1,2]",
     {{0, Sym, "["}, {1, Num, "1"}, {2, Sym, ","}, {3, Num, "2"}, {4, Sym, "]"}}},
};
// A minus may start a number, but a plus or a dot may not: +1 gives an error at 0 and a number at
// 1. Inside the run letters, dots and signs are kept, so 1-2 is one error of three characters and
// 2e+1 one valid number.
INSTANTIATE_TEST_SUITE_P(Numbers, JSONLines, ::testing::ValuesIn(kNumbers), test::CaseName);

// Comments with the switch on.
const LineCase kComments[] = {
    {"LineComment", "1 // note", Nrm, {{0, Num, "1"}, {1, Sp, " "}, {2, Com, "// note"}}, Nrm},
    {"BlockCommentOnOneLine", "/* a */1", Nrm, {{0, Com, "/* a */"}, {7, Num, "1"}}, Nrm},
    {"BlockCommentOpens", "1 /* a", Nrm, {{0, Num, "1"}, {1, Sp, " "}, {2, Com, "/* a"}}, Blk},
    {"BlockCommentGoesOn", "still *", Blk, {{0, Com, "still *"}}, Blk},
    {"EmptyLineInComment", "", Blk, {}, Blk},
    {"BlockCommentCloses",
     "x */ true",
     Blk,
     {{0, Com, "x */"}, {4, Sp, " "}, {5, Res, "true"}},
     Nrm},
    {"StarSlashAtOnce", "*/", Blk, {{0, Com, "*/"}}, Nrm},
    {"SlashStarSlashIsOpen", "/*/", Nrm, {{0, Com, "/*/"}}, Blk},
    {"LoneSlash", "/", Nrm, {{0, Err, "/"}}, Nrm},
    {"CommentMarkInString", "\"// no\"", Nrm, {{0, Str, "\"// no\""}}, Nrm},
};
INSTANTIATE_TEST_SUITE_P(Comments, JSONCLines, ::testing::ValuesIn(kComments), test::CaseName);

// Without the switch the same text is an error, scanned the same way.
const LineCase kCommentsAsErrors[] = {
    {"LineCommentIsError",
     "1 // note",
     Nrm,
     {{0, Num, "1"}, {1, Sp, " "}, {2, Err, "// note"}},
     Nrm},
    {"BlockCommentIsErrorAndSpans", "/* a", Nrm, {{0, Err, "/* a"}}, Blk},
    {"BlockCommentErrorGoesOn", "{}", Blk, {{0, Err, "{}"}}, Blk},
    {"BlockCommentErrorCloses", "*/ 1", Blk, {{0, Err, "*/"}, {2, Sp, " "}, {3, Num, "1"}}, Nrm},
};
// The range still moves to the block state with comments off. That is why {} on a following line
// is one error of two characters rather than two symbols, and 1 is a number again once the comment
// has closed.
INSTANTIATE_TEST_SUITE_P(CommentsAsErrors, JSONLines, ::testing::ValuesIn(kCommentsAsErrors),
                         test::CaseName);

}  // namespace
}  // namespace vp
