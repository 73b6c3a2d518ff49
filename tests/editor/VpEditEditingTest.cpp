#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "VpEdit.h"

namespace vp {
namespace {

using test::FakePlatform;
using ::testing::ElementsAre;

class Editing : public ::testing::Test {
 protected:
  Editing() : edit(&platform) { edit.WindowCreated(); }
  void SetLines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* l : lines)
      text += std::string(l) + "\n";
    edit.SetText(text);
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (int i = 0; i < edit.LineCount(); ++i)
      out.push_back(edit.Lines().Get(i));
    return out;
  }
  void Select(TVpEditPosition anchor, TVpEditPosition head, TVpSelectionMode mode = smNormal) {
    edit.SetSelectionMode(mode);
    edit.SetCaretAndSelection(head, anchor, head);
  }
  void Option(TVpEditorOption o, bool on) {
    TVpEditorOptions opts = edit.Options();
    on ? opts.Include(o) : opts.Exclude(o);
    edit.SetOptions(opts);
  }

  FakePlatform platform;
  TCustomVpEdit edit;
};

TEST_F(Editing, SelectedTextInTheThreeModes) {
  SetLines({"abcd", "ef", "ghi"});
  Select({3, 1}, {2, 3});
  EXPECT_EQ(edit.SelectedText(), "cd\r\nef\r\ng");
  SetLines({"abcdef", "x"});
  Select({2, 1}, {4, 2}, smColumn);
  EXPECT_EQ(edit.SelectedText(), "bc\r\n  ");
  SetLines({"L1", "L2", "L3", "L4", "L5"});
  Select({1, 2}, {1, 3}, smLine);
  EXPECT_EQ(edit.SelectedText(), "L2\r\nL3\r\n");
  Select({1, 4}, {1, 5}, smLine);
  EXPECT_EQ(edit.SelectedText(), "L4\r\nL5");
}

TEST_F(Editing, DeletingALineSelectionThatEndsOnTheLastLineLeavesOneEmptyLine) {
  SetLines({"L1", "L2", "L3"});
  Select({1, 2}, {1, 3}, smLine);
  edit.SetSelTextPrimitive(smLine, "");
  EXPECT_THAT(Lines(), ElementsAre("L1", ""));
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{1, 2}));
}

TEST_F(Editing, InsertionModes) {
  SetLines({"L1", "L2", "L3", "L4"});
  edit.SetCaretPos({1, 3});
  edit.SetSelTextPrimitive(smLine, "A\r\nB\r\n");
  EXPECT_THAT(Lines(), ElementsAre("L1", "L2", "A", "B", "L3", "L4"));
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{1, 5}));

  SetLines({"ab", "cdefgh"});
  Option(eoScrollPastEol, true);
  edit.SetCaretPos({5, 1});
  edit.SetSelTextPrimitive(smColumn, "XY\r\nZW");
  EXPECT_THAT(Lines(), ElementsAre("ab  XY", "cdefZWgh"));
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{7, 2}));

  SetLines({"head tail"});
  edit.SetCaretPos({6, 1});
  edit.SetSelTextPrimitive(smNormal, "one\r\ntwo\nthree ");
  EXPECT_THAT(Lines(), ElementsAre("head one", "two", "three tail"));
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{7, 3}));
}

TEST_F(Editing, LineBreakWithAndWithoutAutoIndent) {
  SetLines({"    foo bar"});
  edit.SetCaretPos({9, 1});
  edit.LineBreak(false);
  EXPECT_THAT(Lines(), ElementsAre("    foo", "    bar"));
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{5, 2}));

  Option(eoAutoIndent, false);
  SetLines({"    foo bar"});
  edit.SetCaretPos({9, 1});
  edit.LineBreak(false);
  EXPECT_THAT(Lines(), ElementsAre("    foo", "bar"));

  SetLines({"word   "});
  edit.SetCaretPos({8, 1});
  edit.LineBreak(false);
  EXPECT_THAT(Lines(), ElementsAre("word   ", ""));  // the caret stood at the end: nothing moved
  SetLines({"word   x"});
  edit.SetCaretPos({8, 1});
  edit.LineBreak(false);
  EXPECT_THAT(Lines(), ElementsAre("word", "x"));  // trailing spaces trimmed from the old line
}

// The new line of a break reaches the display column of the indentation it copies, tabs counted
// at the tab width: as spaces with eoTabsToSpaces, else with the model line's own blanks. Undo and
// redo give back exactly the text before and after.
struct AutoIndentCase {
  const char* name;
  std::vector<std::string> lines;
  TVpEditPosition caret;
  int tabWidth;
  bool tabsToSpaces;
  std::vector<std::string> after;
  TVpEditPosition caretAfter;

  friend void PrintTo(const AutoIndentCase& c, std::ostream* os) { *os << c.name; }
};

class AutoIndent : public Editing, public ::testing::WithParamInterface<AutoIndentCase> {};

TEST_P(AutoIndent, ReachesTheColumnOfTheModelLine) {
  const AutoIndentCase& c = GetParam();
  Option(eoTabsToSpaces, c.tabsToSpaces);
  edit.SetTabWidth(c.tabWidth);
  std::string text;
  for (const std::string& l : c.lines)
    text += l + "\n";
  edit.SetText(text);
  edit.ClearUndo();
  edit.SetCaretPos(c.caret);
  edit.CommandProcessor(ecLineBreak, 0, nullptr);
  EXPECT_THAT(Lines(), ::testing::ElementsAreArray(c.after));
  EXPECT_EQ(edit.CaretXY(), c.caretAfter);
  // On the screen the caret stands right below the first character of the model line (line 1).
  const int first = static_cast<int>(c.lines[0].find_first_not_of(" \t")) + 1;
  EXPECT_EQ(edit.LogicalToDisplay(edit.CaretColumn(), edit.CaretLine()),
            edit.LogicalToDisplay(first, 1));
  const std::string broken = edit.Lines().FileContent();
  edit.Undo();
  EXPECT_EQ(edit.Lines().FileContent(), text);
  edit.Redo();
  EXPECT_EQ(edit.Lines().FileContent(), broken);
  EXPECT_EQ(edit.CaretXY(), c.caretAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Editing, AutoIndent,
    ::testing::Values(
        AutoIndentCase{
            "TabAsSpaces", {"\tfoo bar"}, {6, 1}, 8, true, {"\tfoo", "        bar"}, {9, 2}},
        AutoIndentCase{"TabCopied", {"\tfoo bar"}, {6, 1}, 8, false, {"\tfoo", "\tbar"}, {2, 2}},
        AutoIndentCase{
            "SpaceThenTabAsSpaces", {" \tx y"}, {5, 1}, 8, true, {" \tx", "        y"}, {9, 2}},
        AutoIndentCase{
            "SpaceThenTabCopied", {" \tx y"}, {5, 1}, 8, false, {" \tx", " \ty"}, {3, 2}},
        AutoIndentCase{"TabWidthFour", {"\t  x y"}, {6, 1}, 4, true, {"\t  x", "      y"}, {7, 2}},
        AutoIndentCase{"PastTheLineEndAsSpaces",
                       {"\t\tfoo"},
                       {9, 1},
                       8,
                       true,
                       {"\t\tfoo", std::string(16, ' ')},
                       {17, 2}},
        AutoIndentCase{
            "PastTheLineEndCopied", {"\t\tfoo"}, {9, 1}, 8, false, {"\t\tfoo", "\t\t"}, {3, 2}},
        // On an empty line nothing is written: the caret waits at the display column.
        AutoIndentCase{
            "OnAnEmptyLine", {"\tfoo", ""}, {1, 2}, 8, false, {"\tfoo", "", ""}, {9, 3}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Editing, SmartTabGoesToTheNextWordOfTheLineAbove) {
  Option(eoTrimTrailingSpaces, false);
  SetLines({"abc  word", ""});
  edit.SetCaretPos({1, 2});
  edit.InsertTabSpaces();
  EXPECT_EQ(edit.Lines().Get(1), "     ");
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{6, 2}));
  // Trimming takes the spaces away again; the caret stays where the tab led.
  Option(eoTrimTrailingSpaces, true);
  SetLines({"abc  word", ""});
  edit.SetCaretPos({1, 2});
  edit.InsertTabSpaces();
  EXPECT_EQ(edit.Lines().Get(1), "");
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{6, 2}));
}

TEST_F(Editing, BlockIndentAndUnindent) {
  SetLines({"a", "b", "c", "d", "e"});
  edit.SetIndentWidth(2);
  Select({1, 2}, {1, 5});
  edit.BlockIndent();
  EXPECT_THAT(Lines(), ElementsAre("a", "  b", "  c", "  d", "e"));
  edit.Undo();
  EXPECT_THAT(Lines(), ElementsAre("a", "b", "c", "d", "e"));
  edit.Redo();
  EXPECT_THAT(Lines(), ElementsAre("a", "  b", "  c", "  d", "e"));

  SetLines({"   x", "y", " z"});
  Select({1, 1}, {3, 3});
  edit.BlockUnindent();
  EXPECT_THAT(Lines(), ElementsAre(" x", "y", "z"));
  edit.Undo();
  EXPECT_THAT(Lines(), ElementsAre("   x", "y", " z"));
}

TEST_F(Editing, ClipboardCarriesTheSelectionMode) {
  SetLines({"abcdef", "ghijkl"});
  Select({2, 1}, {4, 2}, smColumn);
  edit.CopyToClipboard();
  ASSERT_TRUE(platform.clipBlock.has_value());
  EXPECT_EQ(*platform.clipText, "bc\r\nhi");
  EXPECT_EQ((*platform.clipBlock)[0], static_cast<char>(smColumn));
  edit.SetSelectionMode(smNormal);
  edit.SetCaretAndSelection({1, 1}, {1, 1}, {1, 1});
  edit.PasteFromClipboard();
  EXPECT_THAT(Lines(), ElementsAre("bcabcdef", "highijkl"));
  edit.Undo();
  EXPECT_THAT(Lines(), ElementsAre("abcdef", "ghijkl"));

  platform.refuseClipboard = true;
  Select({1, 1}, {3, 1});
  try {
    edit.CopyToClipboard();
    ADD_FAILURE() << "no error";
  } catch (const EVpEditError& e) {
    EXPECT_STREQ(e.what(), "Clipboard copy operation failed");
  }
  platform.clipBlock = std::string();
  try {
    edit.PasteFromClipboard();
    ADD_FAILURE() << "no error";
  } catch (const EVpEditError& e) {
    EXPECT_STREQ(e.what(), "Clipboard paste operation failed.");
  }
}

TEST_F(Editing, UndoGroupsAndTheRedoList) {
  SetLines({"hello world"});
  Select({1, 1}, {6, 1});
  edit.SetSelectedText("X");  // a deletion and an insertion in one group
  EXPECT_EQ(edit.Lines().Get(0), "X world");
  EXPECT_TRUE(edit.Modified());
  edit.Undo();
  EXPECT_EQ(edit.Lines().Get(0), "hello world");
  EXPECT_FALSE(edit.Modified());
  EXPECT_TRUE(edit.CanRedo());
  edit.Redo();
  EXPECT_EQ(edit.Lines().Get(0), "X world");
  edit.Undo();
  edit.SetCaretPos({1, 1});
  edit.SetSelectedText("new ");
  EXPECT_FALSE(edit.CanRedo());  // a new change empties the redo list
}

TEST_F(Editing, MaxUndoDropsTheOldestAndKeepsModified) {
  SetLines({""});
  edit.SetMaxUndo(2);
  for (const char* s : {"a", "b", "c"}) {
    edit.SetCaretPos({static_cast<int>(edit.Lines().View(0).size()) + 1, 1});
    edit.SetSelectedText(s);
  }
  EXPECT_EQ(edit.Lines().Get(0), "abc");
  while (edit.CanUndo())
    edit.Undo();
  EXPECT_EQ(edit.Lines().Get(0), "a");
  EXPECT_TRUE(edit.Modified());
  EXPECT_TRUE(edit.UndoList().FullUndoImpossible());
}

TEST_F(Editing, UndoOfABreakAtTheFirstColumnJoinsTheLinesAgain) {
  SetLines({"abc", "def"});
  edit.SetCaretPos({1, 2});
  edit.LineBreak(false);
  EXPECT_THAT(Lines(), ElementsAre("abc", "", "def"));
  edit.Undo();
  EXPECT_THAT(Lines(), ElementsAre("abc", "def"));
  edit.Redo();
  EXPECT_THAT(Lines(), ElementsAre("abc", "", "def"));
}

// Random edits on random texts with mixed line breaks: undoing everything gives the original
// bytes of the file back, every terminator included; redoing everything gives the final bytes,
// each redo leaving the caret where the edit did.
class UndoRoundTrip : public Editing, public ::testing::WithParamInterface<bool> {};

TEST_P(UndoRoundTrip, UndoAndRedoOfEverythingRestoreTheTextExactly) {
  Option(eoTrimTrailingSpaces, GetParam());
  std::mt19937 rng(2024);
  const char* words[] = {"a", "bc", " ", "  ", "x y", "\r\n", "q\r\nr", "   z", "\t", "\n", "\r"};
  auto randomText = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s += words[rng() % std::size(words)];
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    edit.SetMaxUndo(100000);
    edit.SetText(randomText(12));
    edit.ClearUndo();
    const std::string original = edit.Lines().FileContent();
    auto randomPos = [&] {
      const int line = 1 + static_cast<int>(rng() % std::max(1, edit.LineCount()));
      const int len = static_cast<int>(edit.Lines().View(line - 1).size());
      return TVpEditPosition{1 + static_cast<int>(rng() % (len + 1)), line};
    };
    // Where the last command of each step that changed the text left the caret, by undo group.
    std::map<std::int32_t, TVpEditPosition> caretAfter;
    for (int step = 0; step < 12; ++step) {
      edit.SetSelectionMode(static_cast<TVpSelectionMode>(rng() % 3));
      const TVpEditPosition a = randomPos(), b = randomPos();
      const int entries = edit.UndoList().ItemCount();
      switch (rng() % 5) {
        case 0:
          edit.SetCaretAndSelection(b, a, b);
          edit.SetSelectedText(randomText(static_cast<int>(rng() % 3)));
          break;
        case 1:
          edit.SetCaretAndSelection(b, b, b);
          edit.LineBreak(rng() % 4 == 0);
          break;
        case 2:
          edit.SetCaretAndSelection(b, a, b);
          edit.InsertTabSpaces();
          break;
        case 3:
          edit.SetCaretAndSelection(b, a, b);
          if (rng() % 2)
            edit.BlockIndent();
          else
            edit.BlockUnindent();
          break;
        case 4:
          edit.SetCaretAndSelection(b, a, b);
          edit.CutToClipboard();
          edit.SetCaretAndSelection(a, a, a);
          edit.PasteFromClipboard();
          break;
      }
      if (edit.UndoList().ItemCount() > entries)
        caretAfter[edit.UndoList().PeekItem()->GroupNumber] = edit.CaretXY();
    }
    const std::string final = edit.Lines().FileContent();
    while (edit.CanUndo())
      edit.Undo();
    ASSERT_EQ(edit.Lines().FileContent(), original) << "round " << round;
    while (edit.CanRedo()) {
      edit.Redo();
      const auto it = caretAfter.find(edit.UndoList().PeekItem()->GroupNumber);
      if (it != caretAfter.end()) {
        ASSERT_EQ(edit.CaretXY(), it->second) << "round " << round;
      }
    }
    ASSERT_EQ(edit.Lines().FileContent(), final) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(TrimmingOnAndOff, UndoRoundTrip, ::testing::Bool());

// Which terminator a line gets from an edit, in a file whose lines end differently.
TEST_F(Editing, EditsGiveLinesTheTerminatorsOfWhereTheyCameFrom) {
  struct Case {
    const char* name;
    std::function<void(TCustomVpEdit&)> edit;
    std::string bytes;
  };
  // CR LF is the most common terminator of the file; line 2 ends with LF, the last with none.
  const std::string file = "one\r\ntwo\nthree\r\nfour";
  const Case cases[] = {
      {"typing keeps the line's terminator",
       [](TCustomVpEdit& e) {
         e.SetCaretPos({4, 2});
         e.CommandProcessor(ecChar, '!', nullptr);
       },
       "one\r\ntwo!\nthree\r\nfour"},
      {"a break splits a line into two with its terminator",
       [](TCustomVpEdit& e) {
         e.SetCaretPos({2, 2});
         e.CommandProcessor(ecLineBreak, 0, nullptr);
       },
       "one\r\nt\nwo\nthree\r\nfour"},
      {"a break at the end of the last line leaves it without one",
       [](TCustomVpEdit& e) {
         e.SetCaretPos({5, 4});
         e.CommandProcessor(ecLineBreak, 0, nullptr);
       },
       "one\r\ntwo\nthree\r\nfour\r\n"},
      {"pasted lines take the most common terminator",
       [](TCustomVpEdit& e) {
         e.SetCaretPos({2, 2});
         e.SetSelectedText("X\nY\rZ");
       },
       "one\r\ntX\r\nY\r\nZwo\nthree\r\nfour"},
      {"joining two lines keeps the terminator of the second",
       [](TCustomVpEdit& e) {
         e.SetCaretPos({4, 2});
         e.CommandProcessor(ecDeleteChar, 0, nullptr);
       },
       "one\r\ntwothree\r\nfour"},
      {"deleting the last line moves its missing break up",
       [](TCustomVpEdit& e) {
         e.SetCaretPos({1, 4});
         e.CommandProcessor(ecDeleteLine, 0, nullptr);
       },
       "one\r\ntwo\nthree"},
  };
  for (const auto& c : cases) {
    edit.SetText(file);
    edit.ClearUndo();
    c.edit(edit);
    EXPECT_EQ(edit.Lines().FileContent(), c.bytes) << c.name;
    while (edit.CanUndo())
      edit.Undo();
    EXPECT_EQ(edit.Lines().FileContent(), file) << c.name;
    while (edit.CanRedo())
      edit.Redo();
    EXPECT_EQ(edit.Lines().FileContent(), c.bytes) << c.name;
  }
}

}  // namespace
}  // namespace vp

namespace vp {
namespace {

class EditingMore : public Editing {};

TEST_F(EditingMore, MarksFollowInsertedAndDeletedLines) {
  SetLines({"1", "2", "3", "4", "5", "6"});
  auto* m5 = edit.Marks().Add(std::make_unique<TVpEditMark>(&edit));
  m5->SetLine(5);
  auto* m3 = edit.Marks().Add(std::make_unique<TVpEditMark>(&edit));
  m3->SetLine(3);
  edit.SetCaretPos({2, 1});
  edit.LineBreak(false);  // a line after line 1: both marks move down
  EXPECT_EQ(m3->Line(), 4);
  EXPECT_EQ(m5->Line(), 6);
  Select({1, 3}, {1, 5});  // deletes lines 3 and 4 (the stream ends at the start of line 5)
  edit.SetSelectedText("");
  EXPECT_EQ(m3->Line(), 3);  // inside the deleted range: moved to its first line
  EXPECT_EQ(m5->Line(), 4);
  EXPECT_EQ(m5->Edit(), &edit);
  edit.Marks().Remove(m5);
  EXPECT_EQ(edit.Marks().Count(), 1);
}

TEST_F(EditingMore, TokenAndWordAtAPosition) {
  class WordScanner : public TVpLineScanner {  // words and single other characters
   public:
    WordScanner() : TVpLineScanner(0) {}
    const TVpCharSet& IdentChars() const override {
      static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
      return chars;
    }
    TVpHighlighterAttributes* DefaultAttribute(int) const override { return nullptr; }
    TVpHighlighterAttributes* TokenAttribute() const override { return nullptr; }
    void NextToken() override {
      tokenPos_ = run_;
      if (line_[run_] == 0) {
        tokenKind_ = 0;
        return;
      }
      tokenKind_ = 1;
      auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
      if (word(line_[run_]))
        while (word(line_[run_]))
          ++run_;
      else
        ++run_;
    }
  } scanner;
  SetLines({"int foo_bar = 1;"});
  std::string token;
  TVpHighlighterAttributes* attri = nullptr;
  EXPECT_FALSE(edit.TokenAt({6, 1}, token, attri));  // no highlighter yet
  EXPECT_EQ(edit.WordAt({6, 1}), "foo");             // letters only without one
  edit.SetHighlighter(&scanner);
  ASSERT_TRUE(edit.TokenAt({6, 1}, token, attri));
  EXPECT_EQ(token, "foo_bar");
  EXPECT_EQ(edit.WordAt({8, 1}), "foo_bar");
  EXPECT_EQ(edit.WordAt({13, 1}), "");
  EXPECT_FALSE(edit.TokenAt({17, 1}, token, attri));  // past the line
  EXPECT_FALSE(edit.TokenAt({1, 9}, token, attri));   // no such line
  edit.SetHighlighter(nullptr);
}

}  // namespace
}  // namespace vp

namespace vp {
namespace {

// Faults the command-sequence fuzzer found; each keeps undo and redo exact.
class UndoExactness : public Editing {
 protected:
  void ExpectRoundTrip(const std::string& original, const std::string& final) {
    EXPECT_EQ(edit.Text(), final);
    while (edit.CanUndo())
      edit.Undo();
    EXPECT_EQ(edit.Text(), original);
    while (edit.CanRedo())
      edit.Redo();
    EXPECT_EQ(edit.Text(), final);
  }
};

TEST_F(UndoExactness, TypingIntoAnEmptyBufferIsUndoneToNoLineAtAll) {
  edit.SetText("");
  edit.CommandProcessor(ecChar, 'a', nullptr);
  edit.CommandProcessor(ecLineBreak, 0, nullptr);
  ExpectRoundTrip("", "a\r\n\r\n");
  EXPECT_EQ(edit.LineCount(), 2);
  // Emptied by hand, an edit later in the history does not delete the last line.
  edit.SetText("x");
  edit.SelectAll();
  edit.CommandProcessor(ecDeleteChar, 0, nullptr);
  edit.CommandProcessor(ecChar, 'b', nullptr);
  edit.Undo();
  EXPECT_EQ(edit.Text(), "\r\n");
}

TEST_F(UndoExactness, ATabPastTheLastColumnOnALongLine) {
  SetLines({std::string(706, 'x').c_str(), "", std::string(351, ' ').append("a").c_str()});
  Option(eoSmartTabs, true);
  // The spaces go after the x's up to the word of the line above the caret, past column 1024.
  Select({707, 1}, {1, 3});
  const std::string original = edit.Text();
  edit.CommandProcessor(ecTab, 0, nullptr);
  const std::string final = edit.Text();
  ExpectRoundTrip(original, final);
}

TEST_F(UndoExactness, AColumnBlockPastedOverAColumnSelectionReplacesItInPlace) {
  SetLines({"ab12cd", "ef34gh", "ijklmn"});
  Select({3, 1}, {5, 2}, smColumn);
  edit.CopyToClipboard();
  Select({1, 2}, {3, 3}, smColumn);
  const std::string original = edit.Text();
  edit.PasteFromClipboard();
  EXPECT_THAT(Lines(), ElementsAre("ab12cd", "1234gh", "34klmn"));
  ExpectRoundTrip(original, edit.Text());
}

TEST_F(UndoExactness, LinesPastedOverAColumnBlockWhoseDeletionTrimmedLines) {
  Option(eoTrimTrailingSpaces, true);
  SetLines({"one", "two"});
  Select({1, 1}, {1, 3}, smLine);
  edit.CopyToClipboard();  // a block of whole lines
  SetLines({"ab  ", "", "cd"});
  // Deleting columns 1-2 leaves "  " on the first line, which is trimmed away.
  Select({1, 1}, {3, 3}, smColumn);
  const std::string original = edit.Text();
  edit.PasteFromClipboard();
  // The pasted lines come first; the block's lines, emptied, follow.
  ASSERT_GE(Lines().size(), 4u);
  EXPECT_EQ(Lines()[0], "one");
  EXPECT_EQ(Lines().back(), "");
  ExpectRoundTrip(original, edit.Text());
}

TEST_F(UndoExactness, TypingOverAColumnBlockNeverSplitsACharacter) {
  edit.SetText("\xe1\xb8\x9c\na\n");  // one three-byte character, then "a"
  ASSERT_EQ(edit.Encoding(), teUtf8);
  // The block's left edge, column 2, falls inside the character on the head's line.
  Select({2, 2}, {4, 1}, smColumn);
  const std::string original = edit.Text();
  edit.CommandProcessor(ecChar, 'b', nullptr);
  EXPECT_EQ(edit.Lines().Get(0),
            "\xe1\xb8\x9c"
            "b");
  ExpectRoundTrip(original, edit.Text());

  // The same over a block that holds bytes on that line: undo puts them back where they were.
  edit.SetText("\xe1\xb8\x9c/\nz\n");
  Select({2, 2}, {5, 1}, smColumn);
  const std::string before = edit.Text();
  edit.CommandProcessor(ecChar, 'b', nullptr);
  EXPECT_EQ(edit.Text(),
            "\xe1\xb8\x9c"
            "b\r\nz\r\n");
  ExpectRoundTrip(before, edit.Text());
}

TEST_F(UndoExactness, TypingOverASelectionThatBeginsPastTheLineEnd) {
  SetLines({"", "GGG"});
  // From column 9 of the empty line (where a Tab left the caret) to the start of the next one.
  Option(eoScrollPastEol, true);
  edit.CommandProcessor(ecLineSelect, 0, nullptr);
  edit.CommandProcessor(ecTab, 0, nullptr);  // its spaces are trailing: trimmed again
  edit.CommandProcessor(ecSelWordRight, 0, nullptr);
  edit.CommandProcessor(ecNormalSelect, 0, nullptr);
  ASSERT_EQ(edit.SelAnchor(), (TVpEditPosition{9, 1}));
  ASSERT_EQ(edit.SelHead(), (TVpEditPosition{1, 2}));
  const std::string original = edit.Text();
  edit.CommandProcessor(ecChar, 'x', nullptr);
  EXPECT_THAT(Lines(), ElementsAre("xGGG"));
  ExpectRoundTrip(original, edit.Text());
}

TEST_F(UndoExactness, AColumnBlockWhosePiecesDifferInLengthOrPlace) {
  // Cut from beside a three-byte character, the block's lines differ in bytes: "xy" and four
  // padding spaces. Pasted twice, the second copy lands before spaces that trimming takes away.
  Option(eoTrimTrailingSpaces, true);
  SetLines({"\xe2\x94\x8cxy", "z"});
  Select({6, 1}, {2, 2}, smColumn);
  const std::string original = edit.Text();
  edit.CutToClipboard();
  edit.PasteFromClipboard();
  const std::string once = edit.Text();
  edit.PasteFromClipboard();
  EXPECT_THAT(Lines(), ElementsAre("\xe2\x94\x8c", "zxy", " xy", "     "));
  edit.Undo();
  EXPECT_EQ(edit.Text(), once);
  edit.Redo();
  ExpectRoundTrip(original, edit.Text());
  // A column inside a character moves that line's piece to the character's end.
  SetLines({"PQ", "RS", "ab", "\xc3\xa9x"});
  Select({1, 1}, {2, 2}, smColumn);
  edit.CopyToClipboard();  // "P" and "R"
  Select({2, 3}, {2, 3});
  const std::string before = edit.Text();
  edit.PasteFromClipboard();
  EXPECT_THAT(Lines(), ElementsAre("PQ", "RS", "aPb", "\xc3\xa9Rx"));
  ExpectRoundTrip(before, edit.Text());
}

TEST_F(UndoExactness, NulBytesInABlockArePasted) {
  edit.SetText(std::string("a\0b\n", 4));
  Select({1, 1}, {4, 1});
  edit.CopyToClipboard();
  edit.SetCaretAndSelection({4, 1}, {4, 1}, {4, 1});
  edit.PasteFromClipboard();
  EXPECT_EQ(edit.Text(), std::string("a\0ba\0b\r\n", 8));
}

TEST_F(UndoExactness, AUtf8DocumentTakesOnlyWholeCharacters) {
  edit.SetText("\xd0\x9a\n");  // valid UTF-8: the document is UTF-8
  ASSERT_EQ(edit.Encoding(), teUtf8);
  edit.SetCaretPos({3, 1});
  edit.CommandProcessor(ecChar, '\xd0', nullptr);  // a lone lead byte types nothing
  edit.CommandProcessor(ecImeStr, 0, "\x9a");      // nor does a stray continuation byte
  EXPECT_EQ(edit.Text(), "\xd0\x9a\r\n");
  edit.CommandProcessor(ecChar, '\xd0', "\xd0\x9f");
  edit.CommandProcessor(ecImeStr, 0, "\xe2\x82\xac");
  EXPECT_EQ(edit.Text(), "\xd0\x9a\xd0\x9f\xe2\x82\xac\r\n");
  EXPECT_EQ(edit.CaretColumn(), 8);
  // In an 8-bit document every byte is a character of its own.
  edit.SetText("\xff\n");
  ASSERT_EQ(edit.Encoding(), teCodePage);
  edit.SetCaretPos({2, 1});
  edit.CommandProcessor(ecChar, '\xd0', nullptr);
  EXPECT_EQ(edit.Text(), "\xff\xd0\r\n");
}

}  // namespace
}  // namespace vp
