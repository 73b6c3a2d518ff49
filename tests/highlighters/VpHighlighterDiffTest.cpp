/*
 * Checks how the diff scanner classifies lines of unified, context and plain diffs. A line usually
 * forms a single token whose kind depends on its first characters and on the range it starts in,
 * since --- may begin a file header, a removed line or a context range. In a unified hunk the
 * range also holds how many old and new lines are still to come, and each line scanned lowers
 * those counts. The tables are grouped by starting state, and two further tests cover the largest
 * count and range values that make no sense.
 */
#include "VpHighlighterDiff.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LineScan.h"

namespace vp {
namespace {

using H = TDiffHighlighter;

using test::LineCase;
using test::Tok;

constexpr int Add = H::tokAdded, Com = H::tokComment, Ctx = H::tokContext, File = H::tokFileHeader,
              Hunk = H::tokHunkHeader, Rem = H::tokRemoved, Sp = H::tokSpace;
// Loose is a unified hunk without usable counts. It cannot run out, so it lasts until a line that
// cannot belong to a hunk.
constexpr std::int32_t Out = H::rngOutside, COld = H::rngContextOld, CNew = H::rngContextNew,
                       Loose = H::rngUnified | H::rngUncounted;
constexpr std::int32_t Hk(std::int32_t oldLines, std::int32_t newLines) {
  // The arguments are the old and new lines still expected, not the totals of the header. When
  // both reach zero the rows expect Out, not Hk(0, 0).
  return H::Hunk(oldLines, newLines);
}

TEST(DiffHighlighter, AttributeAccessors) {
  H hl;
  test::ExpectAccessors(hl, {{hl.AddedAttri(), "Added line"},
                             {hl.CommentAttri(), "Comment"},
                             {hl.ContextAttri(), "Context line"},
                             {hl.FileHeaderAttri(), "File header"},
                             {hl.HunkHeaderAttri(), "Hunk header"},
                             {hl.RemovedAttri(), "Removed line"},
                             {hl.SpaceAttri(), "Space"}});
}

TEST(DiffHighlighter, EachKindHasItsAttribute) {
  H hl;
  // No range is set between these lines. The choice of text makes that harmless: the Outside table
  // gives a line starting with a single minus or plus the same kinds when no hunk is open.
  const std::pair<std::string, std::vector<std::pair<int, const char*>>> lines[] = {
      {"diff --git a/x b/x", {{File, "File header"}}},
      {"@@ -1 +1 @@ f\r", {{Hunk, "Hunk header"}, {Ctx, "Context line"}, {Sp, "Space"}}},
      {"-a", {{Rem, "Removed line"}}},
      {"+b", {{Add, "Added line"}}},
      {"note", {{Com, "Comment"}}},
  };
  for (const auto& [line, expected] : lines) {
    SCOPED_TRACE(line);
    hl.StartLine(line, 0);
    for (const auto& [kind, name] : expected) {
      // Stops before a token is read past the end if the line yields fewer than expected; the
      // check after the loop catches a line that yields more.
      ASSERT_FALSE(hl.AtLineEnd());
      EXPECT_EQ(hl.TokenKind(), kind);
      // Guards the dereference on the next line.
      ASSERT_NE(hl.TokenAttribute(), nullptr);
      EXPECT_EQ(hl.TokenAttribute()->Name(), name);
      hl.NextToken();
    }
    EXPECT_TRUE(hl.AtLineEnd());
    EXPECT_EQ(hl.TokenAttribute(), nullptr);
  }
}

using DiffLines = test::LineCases<H>;

// Runs once for every row of the three tables below; the range in a row decides which meaning of a
// prefix is tested.
TEST_P(DiffLines, Scan) {
  ScanCase();
}

// Every row starts and ends outside a hunk. Near misses mark the limits of each rule: --- alone is
// the separator of the plain form, with a name behind it a file header, and -- with or without a
// blank is only comment. A command such as 5c5 must fill the whole line. A > needs a blank or the
// end of the line after it, so >x is comment, and the word diff must be followed by a blank, so
// different is comment too.
const LineCase kOutside[] = {
    {"GitHeader", "diff --git a/f.c b/f.c", Out, {{0, File, "diff --git a/f.c b/f.c"}}, Out},
    {"GitIndex",
     "index 83db48f..bf269f4 100644",
     Out,
     {{0, File, "index 83db48f..bf269f4 100644"}},
     Out},
    {"NewFileMode", "new file mode 100755", Out, {{0, File, "new file mode 100755"}}, Out},
    {"OldFile", "--- a/f.c\t2024-01-02", Out, {{0, File, "--- a/f.c\t2024-01-02"}}, Out},
    {"NewFile", "+++ b/f.c", Out, {{0, File, "+++ b/f.c"}}, Out},
    {"SvnIndex", "Index: src/f.c", Out, {{0, File, "Index: src/f.c"}}, Out},
    {"SvnRule", "=======", Out, {{0, File, "======="}}, Out},
    {"ContextOldFile", "*** a.txt\t2024", Out, {{0, File, "*** a.txt\t2024"}}, Out},
    {"Binary",
     "Binary files a/x and b/x differ",
     Out,
     {{0, File, "Binary files a/x and b/x differ"}},
     Out},
    {"Prose", "Fix the frobnicator.", Out, {{0, Com, "Fix the frobnicator."}}, Out},
    {"IndentedProse", "    Signed-off-by: A", Out, {{0, Com, "    Signed-off-by: A"}}, Out},
    {"Signature", "-- ", Out, {{0, Com, "-- "}}, Out},
    {"SignatureBare", "--", Out, {{0, Com, "--"}}, Out},
    {"NoNewline",
     "\\ No newline at end of file",
     Out,
     {{0, Com, "\\ No newline at end of file"}},
     Out},
    {"Empty", "", Out, {}, Out},
    // A hunk whose counts ran out still shows hand-edited changes.
    {"StrayAdded", "+x", Out, {{0, Add, "+x"}}, Out},
    {"StrayRemoved", "-x", Out, {{0, Rem, "-x"}}, Out},
    {"DiffWordNeedsBlank", "different", Out, {{0, Com, "different"}}, Out},
    // The plain form.
    {"NormalChange", "5c5", Out, {{0, Hunk, "5c5"}}, Out},
    {"NormalRanges", "1,3d0", Out, {{0, Hunk, "1,3d0"}}, Out},
    {"NormalAppend", "7a8,9", Out, {{0, Hunk, "7a8,9"}}, Out},
    {"NotACommand", "5c5 and more", Out, {{0, Com, "5c5 and more"}}, Out},
    {"NotACommandEither", "12,x", Out, {{0, Com, "12,x"}}, Out},
    {"NormalOld", "< old", Out, {{0, Rem, "< old"}}, Out},
    {"NormalNew", "> new", Out, {{0, Add, "> new"}}, Out},
    {"NormalNewEmpty", ">", Out, {{0, Add, ">"}}, Out},
    {"QuoteWithoutBlank", ">x", Out, {{0, Com, ">x"}}, Out},
    {"NormalSeparator", "---", Out, {{0, Hunk, "---"}}, Out},
};
INSTANTIATE_TEST_SUITE_P(Outside, DiffLines, ::testing::ValuesIn(kOutside), test::CaseName);

// A context line uses up one line on both sides, so Hk(2, 3) becomes Hk(1, 2); a removed line
// lowers only the first count, giving Hk(1, 3), and an added one only the second, giving Hk(2, 2).
// A count missing from the header means 1. An empty line counts as context, and the note about a
// missing newline costs nothing. With no old lines left, --- is a file header again and ends the
// hunk. A count above kMaxCount, a combined header or a malformed one gives Loose.
const LineCase kUnified[] = {
    {"Header", "@@ -1,3 +1,4 @@", Out, {{0, Hunk, "@@ -1,3 +1,4 @@"}}, Hk(3, 4)},
    {"HeaderWithHeading",
     "@@ -10,2 +10,2 @@ int main()",
     Out,
     {{0, Hunk, "@@ -10,2 +10,2 @@"}, {17, Ctx, " int main()"}},
     Hk(2, 2)},
    {"CountsDefaultToOne", "@@ -5 +5 @@", Out, {{0, Hunk, "@@ -5 +5 @@"}}, Hk(1, 1)},
    {"NewFileHunk", "@@ -0,0 +1,2 @@", Out, {{0, Hunk, "@@ -0,0 +1,2 @@"}}, Hk(0, 2)},
    {"EmptyHunk", "@@ -0,0 +0,0 @@", Out, {{0, Hunk, "@@ -0,0 +0,0 @@"}}, Out},
    {"HugeCount", "@@ -1,99999 +1,5 @@", Out, {{0, Hunk, "@@ -1,99999 +1,5 @@"}}, Loose},
    {"Combined", "@@@ -1,2 -1,2 +1,3 @@@", Out, {{0, Hunk, "@@@ -1,2 -1,2 +1,3 @@@"}}, Loose},
    {"Malformed", "@@ -1,2 @@", Out, {{0, Hunk, "@@ -1,2 @@"}}, Loose},
    {"NewHeaderInsideHunk", "@@ -9 +9 @@", Hk(2, 2), {{0, Hunk, "@@ -9 +9 @@"}}, Hk(1, 1)},
    {"Context", " same", Hk(2, 3), {{0, Ctx, " same"}}, Hk(1, 2)},
    {"Removed", "-old", Hk(2, 3), {{0, Rem, "-old"}}, Hk(1, 3)},
    {"Added", "+new", Hk(2, 3), {{0, Add, "+new"}}, Hk(2, 2)},
    // Inside a hunk these are changed lines, not the next file's header.
    {"RemovedLooksLikeHeader", "--- a/x", Hk(1, 1), {{0, Rem, "--- a/x"}}, Hk(0, 1)},
    {"AddedLooksLikeHeader", "+++ b/x", Hk(0, 1), {{0, Add, "+++ b/x"}}, Out},
    {"RemovedLooksLikeHunk", "-@@ -1 +1 @@", Hk(1, 0), {{0, Rem, "-@@ -1 +1 @@"}}, Out},
    // Once the counts are spent it is the header again.
    {"HeaderAfterHunk", "--- a/x", Hk(0, 1), {{0, File, "--- a/x"}}, Out},
    {"NoOldLeft", "-x", Hk(0, 2), {{0, Rem, "-x"}}, Out},
    {"EmptyLineIsContext", "", Hk(2, 2), {}, Hk(1, 1)},
    {"EmptyLineNeedsBothSides", "", Hk(0, 2), {}, Out},
    {"LastContextEndsHunk", " x", Hk(1, 1), {{0, Ctx, " x"}}, Out},
    {"NoNewlineKeepsCounts",
     "\\ No newline at end of file",
     Hk(1, 1),
     {{0, Com, "\\ No newline at end of file"}},
     Hk(1, 1)},
    {"ProseEndsHunk", "diff --git a/y b/y", Hk(3, 3), {{0, File, "diff --git a/y b/y"}}, Out},
    {"LooseKeepsGoing", "--- a/x", Loose, {{0, Rem, "--- a/x"}}, Loose},
    {"LooseEmpty", "", Loose, {}, Loose},
    {"LooseEndsOnProse", "diff x", Loose, {{0, File, "diff x"}}, Out},
    {"LineBreakInside", "+a\rb", Hk(0, 1), {{0, Add, "+a"}, {2, Sp, "\r"}, {3, Add, "b"}}, Out},
    {"HeadingAfterLineBreak",
     "@@ -1 +1 @@ f\r\ng",
     Out,
     {{0, Hunk, "@@ -1 +1 @@"}, {11, Ctx, " f"}, {13, Sp, "\r\n"}, {15, Ctx, "g"}},
     Hk(1, 1)},
    {"ZeroEndsLine", std::string("+a\0b", 4), Hk(0, 1), {{0, Add, "+a"}}, Out},
};
// The rows with a line break inside show that the count is lowered once per line, not once per
// token: +a\rb spends a single added line, and the text after the break keeps its kind.
INSTANTIATE_TEST_SUITE_P(Unified, DiffLines, ::testing::ValuesIn(kUnified), test::CaseName);

// This form keeps no counts, only the side it is on. The row of stars opens the old side, and a
// range line such as --- 1,6 ---- switches to the new one. The side decides the colour of a
// changed line: ! is removed on the old side and added on the new one. Stars or dashes around
// anything but line numbers are a file header, which leaves the hunk.
const LineCase kContext[] = {
    {"Separator", "***************", Out, {{0, Hunk, "***************"}}, COld},
    {"OldRange", "*** 1,5 ****", COld, {{0, Hunk, "*** 1,5 ****"}}, COld},
    {"NewRange", "--- 1,6 ----", COld, {{0, Hunk, "--- 1,6 ----"}}, CNew},
    {"ChangedOld", "! old", COld, {{0, Rem, "! old"}}, COld},
    {"ChangedNew", "! new", CNew, {{0, Add, "! new"}}, CNew},
    {"Removed", "- gone", COld, {{0, Rem, "- gone"}}, COld},
    {"Added", "+ came", CNew, {{0, Add, "+ came"}}, CNew},
    {"Context", "  same", CNew, {{0, Ctx, "  same"}}, CNew},
    {"NextHunk", "***************", CNew, {{0, Hunk, "***************"}}, COld},
    {"NextFileOld", "*** b.txt\t2024", CNew, {{0, File, "*** b.txt\t2024"}}, Out},
    {"NextFileNew", "--- b.txt\t2024", CNew, {{0, File, "--- b.txt\t2024"}}, Out},
    {"RangeNeedsDigits", "*** x ****", COld, {{0, File, "*** x ****"}}, Out},
};
INSTANTIATE_TEST_SUITE_P(Context, DiffLines, ::testing::ValuesIn(kContext), test::CaseName);

TEST(DiffHighlighter, AHunkOfManyLinesCountsDown) {
  // A file of 16383 added lines (the largest count the range keeps) and the header after it.
  H hl;
  test::LineScan s = test::Scan(hl, "@@ -0,0 +1,16383 @@");
  // Ties the number written in the header line to kMaxCount; if the limit changes, the text above
  // and the one at the end of this test must change too.
  ASSERT_EQ(s.range, Hk(0, H::kMaxCount));
  std::int32_t range = s.range;
  for (int i = 0; i < H::kMaxCount; ++i) {
    // Behind the plus sign stands what looks like a file header, so a count that ran out too early
    // would not pass unnoticed as long as the plus is read as part of the hunk.
    s = test::Scan(hl, "+--- a/x", range);
    // The size is tested before the first token is read. FAIL leaves the test at the first wrong
    // line, which avoids thousands of messages from one mistake.
    if (s.tokens.size() != 1 || s.tokens[0].kind != Add) FAIL() << "line " << i;
    range = s.range;
  }
  // After 16383 added lines both counts are zero. The same text without the plus is then a file
  // header, as the next line checks.
  EXPECT_EQ(range, Out);
  EXPECT_EQ(test::Scan(hl, "--- a/x", range).tokens, (std::vector<Tok>{{0, File, "--- a/x"}}));
  // One more and the hunk is no longer counted.
  EXPECT_EQ(test::Scan(hl, "@@ -0,0 +1,16384 @@").range, Loose);
}

TEST(DiffHighlighter, AnyRangeFromOutsideScansToAKnownOne) {
  // States the editor never stores (other bits set, counts spent) still end in a real range.
  H hl;
  // All bits set, all but the sign bit, a unified hunk with no lines left, and a value with only
  // two high bits set. The last needs the cast because the literal does not fit a signed 32-bit
  // integer.
  const std::int32_t ranges[] = {-1, 0x7FFFFFFF, H::rngUnified,
                                 static_cast<std::int32_t>(0x90000000u)};
  for (std::int32_t range : ranges) {
    SCOPED_TRACE(range);
    // Prose belongs to no hunk, so the expected result is the same for all four values: one
    // comment token, and a range that is plainly outside.
    const test::LineScan s = test::Scan(hl, "plain text", range);
    EXPECT_EQ(s.tokens, (std::vector<Tok>{{0, Com, "plain text"}}));
    EXPECT_EQ(s.range, Out);
  }
}

}  // namespace
}  // namespace vp
