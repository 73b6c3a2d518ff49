/*
 * Checks the pattern search by itself and then search and replace in a whole editor that runs on a
 * fake platform. The search is held against fixed examples and against a slow reference search fed
 * with the same pseudo-random input. The editor tests load a text, place the caret or a selection,
 * run SearchReplace and compare its count with the text, caret and undo history it leaves.
 * Positions are 1-based throughout, and editor positions are written as {column, line}.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "VpEdit.h"

namespace vp {
namespace {

using ::testing::ElementsAre;

// Runs the search once and copies its results out, since the next search on the same object
// replaces them. The offsets are 1-based bytes.
std::vector<int> FindAll(TVpEditSearch& s, std::string_view text) {
  std::vector<int> out;
  const int n = s.FindAll(text);
  for (int i = 0; i < n; ++i)
    out.push_back(s.Results(i));
  return out;
}

// Every non-overlapping occurrence, left to right, the plain way.
std::vector<int> NaiveFind(std::string_view text, std::string_view pattern, bool sensitive,
                           bool whole) {
  std::vector<int> out;
  auto eq = [&](char a, char b) {
    // Fold takes a byte value, so the cast keeps bytes such as 0xC3 from turning negative where
    // char is signed.
    return sensitive ? a == b
                     : TVpEditSearch::Fold(static_cast<unsigned char>(a)) ==
                           TVpEditSearch::Fold(static_cast<unsigned char>(b));
  };
  // The sum on the left avoids an unsigned subtraction that would wrap when the pattern is longer
  // than the text. The pattern must not be empty, or a match would advance i by nothing and the
  // loop would not end.
  for (std::size_t i = 0; i + pattern.size() <= text.size();) {
    bool match = true;
    for (std::size_t j = 0; j < pattern.size() && match; ++j)
      match = eq(text[i + j], pattern[j]);
    // Both ends of the text count as word boundaries; elsewhere the neighbouring byte has to be a
    // delimiter.
    if (match && whole) {
      const std::size_t end = i + pattern.size();
      match =
          (i == 0 || TVpEditSearch::IsDelimiter(static_cast<unsigned char>(text[i - 1]))) &&
          (end == text.size() || TVpEditSearch::IsDelimiter(static_cast<unsigned char>(text[end])));
    }
    if (match) {
      out.push_back(static_cast<int>(i) + 1);
      // Skipping the whole match keeps results from overlapping: "aa" in "aaa" is found at 1 but
      // not again at 2.
      i += pattern.size();
    } else {
      ++i;
    }
  }
  return out;
}

TEST(EditSearch, Examples) {
  TVpEditSearch s;
  s.SetPattern("ab");
  EXPECT_THAT(FindAll(s, "abab"), ElementsAre(1, 3));
  s.SetPattern("aa");
  EXPECT_THAT(FindAll(s, "aaa"), ElementsAre(1));
  s.SetPattern("WORD");
  EXPECT_THAT(FindAll(s, "a word"), ElementsAre(3));
  s.SetSensitive(true);
  EXPECT_THAT(FindAll(s, "a word"), ElementsAre());
  s.SetSensitive(false);
  s.SetWholeWord(true);
  s.SetPattern("is");
  // Offset 3 fails because 'h' precedes it and offset 9 because '1' follows it. That leaves two
  // results, so asking for index 5 below yields 0.
  EXPECT_THAT(FindAll(s, "this is is1 is"), ElementsAre(6, 13));
  EXPECT_EQ(s.Results(5), 0);
  s.SetPattern("");
  try {
    // An empty pattern is accepted by SetPattern and only reported here, by an exception whose
    // text is checked as well.
    s.FindAll("x");
    ADD_FAILURE() << "no error";
  } catch (const EVpSearchError& e) {
    EXPECT_STREQ(e.what(), "Pattern is empty");
  }
  // Case folding never joins bytes of different multi-byte characters.
  s.SetWholeWord(false);
  s.SetPattern("\xC3\xA9");  // é
  EXPECT_THAT(FindAll(s, "\xC3\x89\xC3\xA9"), ElementsAre(3));
}

TEST(EditSearch, AgreesWithThePlainSearch) {
  // The fixed seed makes each run see the same rounds, so the round number printed on failure is
  // enough to reproduce it.
  std::mt19937 rng(5);
  // Few distinct bytes make matches frequent. The zero byte checks that lengths, not terminators,
  // bound the search, and the two high bytes can occur alone or as a pair.
  const char alphabet[] = {'a', 'b', 'A', ' ', '\0', '\xC3', '\xA9', 'x'};
  TVpEditSearch s;
  for (int round = 0; round < 3000; ++round) {
    std::string text, pattern;
    // Texts have 0 to 39 bytes and patterns 1 to 5, so a pattern can be longer than its text but
    // is never empty.
    const int n = static_cast<int>(rng() % 40), m = 1 + static_cast<int>(rng() % 5);
    for (int i = 0; i < n; ++i)
      text += alphabet[rng() % sizeof alphabet];
    for (int i = 0; i < m; ++i)
      pattern += alphabet[rng() % sizeof alphabet];
    const bool sensitive = rng() % 2, whole = rng() % 2;
    s.SetPattern(pattern);
    s.SetSensitive(sensitive);
    s.SetWholeWord(whole);
    ASSERT_EQ(FindAll(s, text), NaiveFind(text, pattern, sensitive, whole)) << round;
  }
  // The pattern is longer than a byte can count. The first match covers 3 to 302, 'y' sits at 303,
  // and the second starts at 304.
  const std::string longPattern(300, 'q');
  s.SetPattern(longPattern);
  s.SetWholeWord(false);
  EXPECT_THAT(FindAll(s, "xx" + longPattern + "y" + longPattern), ElementsAre(3, 304));
}

class SearchReplaceTest : public ::testing::Test {
 protected:
  // The editor keeps working with the platform it is given here, so platform is declared first: it
  // is then built before edit and destroyed after it.
  SearchReplaceTest() : edit(&platform) { edit.WindowCreated(); }
  test::FakePlatform platform;
  TCustomVpEdit edit;
};

TEST_F(SearchReplaceTest, SearchFromTheCaretInBothDirections) {
  edit.SetText("foo bar foo\r\nfoo\r\n");
  // From column 2 the first "foo" has already begun, so the next match is the one at 9. A forward
  // search leaves the caret behind the match, at 12.
  edit.SetCaretPos({2, 1});
  EXPECT_EQ(edit.SearchReplace("foo", "", {}), 1);
  EXPECT_EQ(edit.SelFirst(), (TVpEditPosition{9, 1}));
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{12, 1}));
  // The match at 9 would end at 12, right of the caret, so the backward search goes on to column 1
  // and leaves the caret at the start of the match.
  edit.SetCaretAndSelection({10, 1}, {10, 1}, {10, 1});
  EXPECT_EQ(edit.SearchReplace("foo", "", {sfBackwards}), 1);  // not the one ending right of it
  EXPECT_EQ(edit.SelFirst(), (TVpEditPosition{1, 1}));
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{1, 1}));
  // The caret is behind the last match, and the search does not wrap round to the top.
  edit.SetCaretAndSelection({4, 2}, {4, 2}, {4, 2});
  EXPECT_EQ(edit.SearchReplace("foo", "", {}), 0);
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{4, 2}));  // nothing found: nothing moves
  // Unlike TVpEditSearch, the editor answers an empty search text with 0 instead of an exception.
  EXPECT_EQ(edit.SearchReplace("", "", {sfEntireScope}), 0);
}

TEST_F(SearchReplaceTest, ReplaceAllFixesLaterPositionsAndUndoesOneByOne) {
  edit.SetText("abc-abc-abc\r\n");
  // The matches start at 1, 5 and 9, but each replacement shortens the line by two, so the later
  // ones have moved to 3 and 5 by the time they are replaced.
  EXPECT_EQ(edit.SearchReplace("abc", "X", {sfReplaceAll, sfEntireScope}), 3);
  EXPECT_EQ(edit.Lines().Get(0), "X-X-X");
  edit.Undo();
  EXPECT_EQ(edit.Lines().Get(0), "X-X-abc");
  edit.Undo();
  edit.Undo();
  EXPECT_EQ(edit.Lines().Get(0), "abc-abc-abc");
}

TEST_F(SearchReplaceTest, ReplaceAllRepaintsOnceAtTheEnd) {
  std::string text;
  for (int i = 0; i < 200; ++i)
    text += "one word here\r\n";
  edit.SetText(text);
  // Drops what loading the text recorded, so that only the replacement is counted.
  platform.invalidated.clear();
  platform.scrolledBy.clear();
  EXPECT_EQ(edit.SearchReplace("word", "WORDS", {sfReplaceAll, sfEntireScope}), 200);
  EXPECT_EQ(platform.invalidated.size(), 1u);
  EXPECT_TRUE(platform.scrolledBy.empty());
  EXPECT_EQ(edit.Lines().Get(199), "one WORDS here");
}

TEST_F(SearchReplaceTest, MatchesBeyondMaxLeftCharAreFoundAndReplacedInPlace) {
  // The match starts at column 1501. The loop repeats the check with and without scrolling past
  // the line end, because neither setting may cut off the columns used for the selection or the
  // replacement.
  const std::string line = std::string(1500, 'a') + "foo" + std::string(10, 'b');
  for (const bool pastEol : {true, false}) {
    SCOPED_TRACE(pastEol);
    TVpEditorOptions o = edit.Options();
    pastEol ? o.Include(eoScrollPastEol) : o.Exclude(eoScrollPastEol);
    edit.SetOptions(o);
    edit.SetText(line + "\r\n");
    EXPECT_EQ(edit.SearchReplace("foo", "", {sfEntireScope}), 1);
    EXPECT_EQ(edit.SelectedText(), "foo");
    EXPECT_EQ(edit.SearchReplace("foo", "BAR", {sfReplaceAll, sfEntireScope}), 1);
    EXPECT_EQ(edit.Lines().Get(0), std::string(1500, 'a') + "BAR" + std::string(10, 'b'));
    edit.Undo();
    EXPECT_EQ(edit.Lines().Get(0), line);
  }
}

// Replace-all replaces the matches of one line in one go; asked about each match and told to
// replace it, the editor takes them one by one. Both must leave the same text, caret, selection
// and undo steps.
TEST(ReplaceAllInOneGo, AgreesWithReplacingOneByOne) {
  struct Case {
    const char* name;
    std::string text;
    std::string search, replace;
    TVpSearchFlags flags;
    bool trim;
    TVpSelectionMode mode;
    TVpEditPosition anchor, head;  // the selection, also for sfSelectedOnly
  };
  // Characters of two and three bytes stand before, between and after the words, so byte offsets
  // and character counts differ.
  const std::string utf8 = "\xc3\xa9t\xc3\xa9 word \xe2\x82\xac word word \xc3\xa9\r\n";
  const TVpSearchFlags back{sfBackwards, sfEntireScope};
  // clang-format off
  const Case cases[] = {
      {"growing", "word word word word\r\nword\r\n", "word", "WORDS", {}, false, smNormal, {1, 1}, {1, 1}},
      {"shrinking to nothing", "abxabyab ab\r\n", "ab", "", {}, false, smNormal, {1, 1}, {1, 1}},
      {"backwards", "a-a-a-a-a\r\n", "a", "bcd", back, false, smNormal, {1, 1}, {1, 1}},
      {"from the caret", "x x x x x x\r\n", "x", "yy", {}, false, smNormal, {4, 1}, {4, 1}},
      {"backwards from the caret", "x x x x x x\r\n", "x", "yy", {sfBackwards}, false, smNormal, {8, 1}, {8, 1}},
      {"any case, whole words", "Foo foo FOO food foo\r\n", "foo", "bar", {sfWholeWord}, false, smNormal, {1, 1}, {1, 1}},
      {"in a selection", "aa aa aa aa aa\r\naa aa aa\r\n", "aa", "b", {sfSelectedOnly}, false, smNormal, {4, 1}, {6, 2}},
      {"in a column block", "aaaaaaaa\r\naaaaaaaa\r\n", "a", "bb", {sfSelectedOnly}, false, smColumn, {2, 1}, {6, 2}},
      {"trimmed, a match at the end", "a b a b a\r\n", "a", " ", {}, true, smNormal, {1, 1}, {1, 1}},
      {"trimmed, blanks at the end", "a b a b a b a  \r\n", "a", "c", {}, true, smNormal, {1, 1}, {1, 1}},
      {"trimmed, backwards", "a b a b a\r\n", "a", "", back, true, smNormal, {1, 1}, {1, 1}},
      {"UTF-8", utf8, "word", "\xe2\x82\xac", {}, false, smNormal, {1, 1}, {1, 1}},
      {"UTF-8, a lone byte", utf8, "word", "\xc3", {}, false, smNormal, {1, 1}, {1, 1}},
      {"UTF-8, inside characters", "\xe2\x82\xac \xe2\x82\xac \xe2\x82\xac \xe2\x82\xac\r\n", "\x82", "", {}, false, smNormal, {1, 1}, {1, 1}},
      {"a line break", "a a a a\r\n", "a", "b\r\n", {}, false, smNormal, {1, 1}, {1, 1}},
  };
  // clang-format on

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakePlatform pa, pb;
    TCustomVpEdit a(&pa), b(&pb);
    int asked = 0;
    // Only b gets a handler. It agrees to each match, which makes b the one-by-one side of the
    // comparison.
    b.OnReplaceText = [&](TCustomVpEdit&, std::string_view, std::string_view, int, int,
                          TVpReplaceAction& action) {
      ++asked;
      action = rpaReplace;
    };
    for (TCustomVpEdit* e : {&a, &b}) {
      e->WindowCreated();
      TVpEditorOptions o = e->Options();
      c.trim ? o.Include(eoTrimTrailingSpaces) : o.Exclude(eoTrimTrailingSpaces);
      e->SetOptions(o);
      e->SetText(c.text);
      e->SetSelectionMode(c.mode);
      // The caret goes to the head, so the cases that search from the caret start there; anchor
      // and head differ only in the sfSelectedOnly cases.
      e->SetCaretAndSelection(c.head, c.anchor, c.head);
    }
    TVpSearchFlags fa = c.flags, fb = c.flags;
    fa.Include(sfReplaceAll);
    fb.Include(sfReplaceAll);
    fb.Include(sfPrompt);
    const int n = a.SearchReplace(c.search, c.replace, fa);
    // Requires at least three replacements in a case, since with a single one both ways would
    // agree trivially.
    EXPECT_GT(n, 2);
    EXPECT_EQ(n, b.SearchReplace(c.search, c.replace, fb));
    EXPECT_EQ(asked, n);
    EXPECT_EQ(a.Text(), b.Text());
    EXPECT_EQ(a.CaretXY(), b.CaretXY());
    EXPECT_EQ(a.SelAnchor(), b.SelAnchor());
    EXPECT_EQ(a.SelHead(), b.SelHead());
    // The loop follows b's history: a running out first fails the assertion inside, and a having
    // steps left fails the check after it. Together they demand equal step counts.
    while (b.CanUndo()) {
      ASSERT_TRUE(a.CanUndo());
      a.Undo();
      b.Undo();
      EXPECT_EQ(a.Text(), b.Text());
    }
    EXPECT_FALSE(a.CanUndo());
    // Undo must also bring back blanks that trimming removed, such as the two at the end of the
    // "trimmed, blanks at the end" text.
    EXPECT_EQ(a.Text(), c.text);
    while (b.CanRedo()) {
      a.Redo();
      b.Redo();
      EXPECT_EQ(a.Text(), b.Text());
    }
  }
}

TEST_F(SearchReplaceTest, AReplacementWithLineBreaksMovesTheMatchesStillToCome) {
  struct Case {
    const char* name;
    TVpSearchFlags flags;
    TVpEditPosition anchor, head;
    const char* result;
  };
  const Case cases[] = {
      {"forwards", {sfEntireScope}, {1, 1}, {1, 1}, "b\r\n b\r\n b\r\n b\r\n\r\nend b\r\n\r\n"},
      {"backwards",
       {sfEntireScope, sfBackwards},
       {1, 1},
       {1, 1},
       "b\r\n b\r\n b\r\n b\r\n\r\nend b\r\n\r\n"},
      {"up to the selection's end",
       {sfSelectedOnly},
       {1, 1},
       {6, 1},
       "b\r\n b\r\n b\r\n a\r\nend a\r\n"},
      {"selection to the next line",
       {sfSelectedOnly},
       {3, 1},
       {5, 2},
       "a b\r\n b\r\n b\r\n\r\nend a\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit.SetText("a a a a\r\nend a\r\n");
    edit.SetCaretAndSelection(c.head, c.anchor, c.head);
    TVpSearchFlags flags = c.flags;
    flags.Include(sfReplaceAll);
    edit.SearchReplace("a", "b\r\n", flags);
    EXPECT_EQ(edit.Text(), c.result);
    // Undoing until nothing is left must stop at the loaded text, so SetText itself may not be an
    // undo step.
    while (edit.CanUndo())
      edit.Undo();
    EXPECT_EQ(edit.Text(), "a a a a\r\nend a\r\n");
  }
}

TEST_F(SearchReplaceTest, AMatchThatTrimmingTookAwayIsNotReplaced) {
  // Control characters count as trailing blanks: the first replacement trims the rest away.
  TVpEditorOptions o = edit.Options();
  o.Include(eoTrimTrailingSpaces);
  edit.SetOptions(o);
  for (const char* text : {"x\x01\x01\r\n", "x\x01\x01\x01\x01\r\n"}) {
    SCOPED_TRACE(text);
    edit.SetText(text);
    // The count is 1 although more matches were there at the start: after the first replacement
    // the trimmed line is just "xy".
    EXPECT_EQ(edit.SearchReplace("\x01", "y", {sfReplaceAll, sfEntireScope}), 1);
    EXPECT_EQ(edit.Text(), "xy\r\n");
    while (edit.CanUndo())
      edit.Undo();
    EXPECT_EQ(edit.Text(), text);
  }
}

TEST_F(SearchReplaceTest, PromptAnswers) {
  edit.SetText("a1 a2 a3 a4\r\n");
  int asked = 0;
  std::vector<TVpReplaceAction> answers;
  edit.OnReplaceText = [&](TCustomVpEdit& e, std::string_view, std::string_view, int, int,
                           TVpReplaceAction& action) {
    ++asked;
    // The match being asked about is on the screen, selected, while the question is open.
    EXPECT_EQ(e.UpdateLock(), 0);
    EXPECT_TRUE(e.HasSelection());
    // Answers are used up from the front; once none are left, action keeps the value the editor
    // passed in.
    if (!answers.empty()) {
      action = answers.front();
      answers.erase(answers.begin());
    }
  };
  const TVpSearchFlags all{sfReplaceAll, sfPrompt, sfEntireScope};
  // The count includes the match that was asked about, even though nothing was replaced.
  EXPECT_EQ(edit.SearchReplace("a", "b", all), 1);  // a handler that sets nothing cancels
  EXPECT_EQ(edit.Lines().Get(0), "a1 a2 a3 a4");
  // The first match is skipped, and the second answer replaces that match and the rest without
  // further questions. So there are two questions, while the count of 4 includes the skipped
  // match.
  answers = {rpaSkip, rpaReplaceAll};
  asked = 0;
  EXPECT_EQ(edit.SearchReplace("a", "bb", all), 4);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(edit.Lines().Get(0), "a1 bb2 bb3 bb4");
}

TEST_F(SearchReplaceTest, SelectionRangesAndLineModeReplacesOnlyTheMatch) {
  edit.SetText("xx xx\r\nxx xx\r\nxx xx\r\n");
  edit.SetSelectionMode(smColumn);
  // The block covers columns 1 and 2 of three lines, which leaves the second "xx" of each line
  // alone.
  edit.SetCaretAndSelection({3, 3}, {1, 1}, {3, 3});
  EXPECT_EQ(edit.SearchReplace("xx", "y", {sfReplaceAll, sfSelectedOnly}), 3);
  EXPECT_EQ(edit.Text(), "y xx\r\ny xx\r\ny xx\r\n");
  edit.SetSelectionMode(smLine);
  edit.SetCaretAndSelection({1, 2}, {1, 2}, {2, 2});
  EXPECT_EQ(edit.SearchReplace("xx", "z", {sfReplace, sfSelectedOnly}), 1);
  EXPECT_EQ(edit.Text(), "y xx\r\ny z\r\ny xx\r\n");
}

}  // namespace
}  // namespace vp
