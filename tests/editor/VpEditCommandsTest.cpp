/*
 * Drives the editor core through CommandProcessor, the entry that takes a command, a character and
 * a data pointer, and checks text, caret, selection and undo afterwards. A FakePlatform stands in
 * for the window, so sizes and clipboard are under the test's control. Fixed cases come first,
 * then a sweep over every named command against its traits, then random sequences that are undone
 * and redone completely. Positions are written column first, line second, both from 1, so {3, 1}
 * in "ab" is just after the b. Tests that look at the undo state call ClearUndo after setting the
 * text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "VpEdit.h"
#include "VpEditCommandTraits.h"

namespace vp {
namespace {

using ::testing::ElementsAre;

// Base of the plain tests and, through a second base that supplies the parameter, of the
// table-driven ones. Each test gets a fresh editor and platform, so options set in one do not
// reach another.
class Commands : public ::testing::Test {
 protected:
  // The editor is told that its window exists before any test runs a command, as a real control
  // would do once it is created.
  Commands() : edit(&platform) { edit.WindowCreated(); }
  void Run(TVpEditorCommand c, char ch = 0, const void* data = nullptr) {
    edit.CommandProcessor(c, ch, data);
  }
  // Reads the whole option set, changes one member and writes it back, so the editor's other
  // options keep their values.
  void Option(TVpEditorOption o, bool on) {
    TVpEditorOptions opts = edit.Options();
    on ? opts.Include(o) : opts.Exclude(o);
    edit.SetOptions(opts);
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (int i = 0; i < edit.LineCount(); ++i)
      out.push_back(edit.Lines().Get(i));
    return out;
  }
  // Has to be declared before edit: the editor receives its address at construction and must be
  // destroyed first.
  test::FakePlatform platform;
  TCustomVpEdit edit;
};

// With eoScrollPastEol off, moving right from {3, 1}, the end of "ab", wraps to {1, 2}, and moving
// left returns. With the option on, the same move goes on to {4, 1}. At the very start of the
// text, moving left stays put.
TEST_F(Commands, HorizontalMovesAcrossLineEnds) {
  edit.SetText("ab\r\ncd\r\n");
  Option(eoScrollPastEol, false);
  edit.SetCaretPos({3, 1});
  Run(ecRight);
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{1, 2}));
  Run(ecLeft);
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{3, 1}));
  Option(eoScrollPastEol, true);
  Run(ecRight);
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{4, 1}));
  edit.SetCaretPos({1, 1});
  Run(ecLeft);
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{1, 1}));
  Run(ecSelRight);
  Run(ecSelRight);
  EXPECT_EQ(edit.SelectedText(), "ab");
}

TEST_F(Commands, VerticalMovesKeepTheDesiredColumn) {
  const std::string longLine(40, 'x');
  edit.SetText(longLine + "\r\nshort\r\n" + longLine + "\r\n");
  Option(eoScrollPastEol, false);
  edit.SetCaretPos({30, 1});
  Run(ecDown);
  Run(ecDown);
  // "short" has five characters, so the caret was clamped to column 6 there, and without
  // eoKeepCaretX it stays in column 6 on the long third line.
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{6, 3}));
  Option(eoKeepCaretX, true);
  edit.SetCaretPos({1, 1});
  const TVpEditPosition target{30, 1};
  Run(ecGotoXY, 0, &target);
  Run(ecDown);
  Run(ecDown);
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{30, 3}));
}

// A column block extended with the keyboard keeps its anchor whichever way the caret goes, also
// through moves that leave the block zero columns wide (a straight vertical move first).
struct ColumnExtendCase {
  const char* name;
  std::vector<TVpEditorCommand> moves;
  TVpEditPosition head;
  // The block's rows from top to bottom, joined by CR LF, with none after the last row.
  const char* selected;

  friend void PrintTo(const ColumnExtendCase& c, std::ostream* os) { *os << c.name; }
};

class ColumnExtend : public Commands, public ::testing::WithParamInterface<ColumnExtendCase> {};

TEST_P(ColumnExtend, KeepsTheAnchor) {
  const ColumnExtendCase& c = GetParam();
  edit.SetText("0123456789\r\nabcdefghij\r\nABCDEFGHIJ\r\nklmnopqrst\r\nKLMNOPQRST\r\n");
  // In front of the E in the third of five lines, which leaves two lines above and two below for
  // the moves.
  edit.SetCaretPos({5, 3});
  Run(ecColumnSelect);
  // Checked after every move, since a block that is zero columns wide for one step could lose its
  // anchor there and still end with the right caret.
  for (const TVpEditorCommand move : c.moves) {
    Run(move);
    EXPECT_EQ(edit.SelAnchor(), (TVpEditPosition{5, 3}));
    EXPECT_EQ(edit.SelHead(), edit.CaretXY());
  }
  EXPECT_EQ(edit.CaretXY(), c.head);
  EXPECT_EQ(edit.SelectedText(), c.selected);
  EXPECT_EQ(edit.SelectionMode(), smColumn);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ColumnExtend,
    ::testing::Values(
        ColumnExtendCase{
            "DownDownRight", {ecSelDown, ecSelDown, ecSelRight}, {6, 5}, "E\r\no\r\nO"},
        ColumnExtendCase{"UpUpLeft", {ecSelUp, ecSelUp, ecSelLeft}, {4, 1}, "3\r\nd\r\nD"},
        ColumnExtendCase{
            "DownThenLeftTwice", {ecSelDown, ecSelLeft, ecSelLeft}, {3, 4}, "CD\r\nmn"},
        ColumnExtendCase{"RightThenDownThenBackLeft",
                         {ecSelRight, ecSelDown, ecSelLeft, ecSelLeft},
                         {4, 4},
                         "D\r\nn"},
        ColumnExtendCase{
            "DownAndUpPastTheAnchor", {ecSelDown, ecSelUp, ecSelUp, ecSelRight}, {6, 2}, "e\r\nE"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Commands, PagesAndWords) {
  std::string text;
  for (int i = 0; i < 100; ++i)
    text += "abc def\r\n";
  edit.SetText(text);
  Option(eoHalfPageScroll, true);
  Run(ecPageDown);
  EXPECT_EQ(edit.CaretLine(), 1 + edit.VisibleLines() / 2);
  Option(eoScrollByOneLess, true);
  const int before = edit.CaretLine();
  Run(ecPageDown);
  EXPECT_EQ(edit.CaretLine(), before + edit.VisibleLines() / 2 - 1);
  edit.SetCaretPos({1, 1});
  Run(ecWordRight);
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{5, 1}));
  Run(ecWordLeft);
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{1, 1}));
}

// Four blanks stand before the b and two before the a above, so with auto-indent one backspace
// removes two blanks. Without it one blank goes and three remain. At column 1 the line is joined
// to the one above, and the caret stands at the seam, {4, 1}.
TEST_F(Commands, BackspaceUnindentsToThePreviousLevel) {
  edit.SetText("  a\r\n    b\r\n");
  edit.SetCaretPos({5, 2});
  Run(ecDeleteLastChar);
  EXPECT_EQ(edit.Lines().Get(1), "  b");
  Option(eoAutoIndent, false);
  edit.SetText("  a\r\n    b\r\n");
  edit.SetCaretPos({5, 2});
  Run(ecDeleteLastChar);
  EXPECT_EQ(edit.Lines().Get(1), "   b");
  edit.SetCaretPos({1, 2});
  Run(ecDeleteLastChar);  // joins with the line above
  EXPECT_THAT(Lines(), ElementsAre("  a   b"));
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{4, 1}));
}

TEST_F(Commands, DeleteAtTheEndOfTheLastLineDoesNothing) {
  edit.SetText("abc\r\n");
  // Empties the undo list, so that CanUndo below can only be answering for the delete command.
  edit.ClearUndo();
  edit.SetCaretPos({4, 1});
  Run(ecDeleteChar);
  EXPECT_EQ(edit.Lines().Get(0), "abc");
  EXPECT_FALSE(edit.CanUndo());
}

// Columns 4 to 9 are filled with six blanks, the x lands in column 10 and the caret goes to 11.
// One Undo takes the x and the filling away together.
TEST_F(Commands, TypingPastTheLineEndFillsWithSpaces) {
  edit.SetText("abc\r\n");
  edit.SetCaretPos({10, 1});
  Run(ecChar, 'x');
  EXPECT_EQ(edit.Lines().Get(0), "abc      x");
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{11, 1}));
  edit.Undo();
  EXPECT_EQ(edit.Lines().Get(0), "abc");
  edit.SetText("abcdef\r\n");
  Run(ecOverwriteMode);
  edit.SetCaretPos({2, 1});
  Run(ecChar, 'X');
  EXPECT_EQ(edit.Lines().Get(0), "aXcdef");
  edit.Undo();
  EXPECT_EQ(edit.Lines().Get(0), "abcdef");
  edit.Redo();  // replaces again, not inserts
  EXPECT_EQ(edit.Lines().Get(0), "aXcdef");
}

// The bracket at column 2 pairs with the one at column 12, past the nested square and curly pairs,
// and the command works from either end. Setting marker 3 a second time on the same line clears
// it.
TEST_F(Commands, MarkersToggleAndBracketsMatch) {
  edit.SetText("f(a[1], {b})\r\n");
  edit.SetCaretPos({2, 1});
  Run(ecMatchBracket);
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{12, 1}));
  Run(ecMatchBracket);
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{2, 1}));
  Run(ecSetMarker3);
  EXPECT_NE(edit.Bookmark(3), nullptr);
  Run(ecSetMarker3);
  EXPECT_EQ(edit.Bookmark(3), nullptr);
}

TEST_F(Commands, ProcessorEventsAndReadOnly) {
  edit.SetText("abc\r\n");
  std::vector<TVpEditorCommand> processed;
  // The command arrives by reference, so the handler can replace it before it runs. Turning
  // ecDeleteLine into ecNone leaves the text alone, yet OnCommandProcessed is still called and
  // sees ecNone.
  edit.OnProcessCommand = [](TCustomVpEdit&, TVpEditorCommand& c, char&, const void*) {
    if (c == ecDeleteLine) c = ecNone;
  };
  edit.OnCommandProcessed = [&](TCustomVpEdit&, TVpEditorCommand& c, char&, const void*) {
    processed.push_back(c);
  };
  Run(ecDeleteLine);
  EXPECT_EQ(edit.Lines().Get(0), "abc");
  EXPECT_THAT(processed, ElementsAre(ecNone));
  // Read-only refuses the typed character but not the caret move that follows.
  edit.SetReadOnly(true);
  edit.SetCaretPos({1, 1});
  Run(ecChar, 'x');
  Run(ecRight);
  EXPECT_EQ(edit.Lines().Get(0), "abc");
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{2, 1}));
}

// Every named command run on a document with a selection, something to undo and a clipboard:
// a command that changes the text there is one the traits say changes text, and a read-only
// editor refuses all of those; a selecting move extends the selection.
TEST_F(Commands, TheTraitsTellWhatEachCommandDoes) {
  // Typing the x gives "xone two" and something to undo; the selection from column 2 to 5 then
  // covers "one".
  const auto prepare = [&](TCustomVpEdit& e) {
    e.SetText("one two\r\nthree\r\n");
    e.SetCaretPos({1, 1});
    e.CommandProcessor(ecChar, 'x', nullptr);
    e.SetSelAnchor({2, 1});
    e.SetSelHead({5, 1});
  };
  const char* sequence = "y";
  TVpEditPosition place{3, 2};
  EnumEditorCommands([&](std::string_view name) {
    const TVpEditorCommand command = *NameToEditorCommand(name);
    SCOPED_TRACE(std::string(name));
    const TVpCommandTraits traits = VpCommandTraits(command);
    // The meaning of the data pointer depends on the command: the two GotoXY commands get a
    // position, the others a character string. Passing the wrong kind would make the command read
    // unrelated memory, so a new command that takes a position has to be added to this condition.
    const void* data = command == ecGotoXY || command == ecSelGotoXY
                           ? static_cast<const void*>(&place)
                           : static_cast<const void*>(sequence);
    test::FakePlatform writablePlatform, readOnlyPlatform;
    TCustomVpEdit writable(&writablePlatform), readOnly(&readOnlyPlatform);
    for (TCustomVpEdit* e : {&writable, &readOnly}) {
      e->WindowCreated();
      prepare(*e);
    }
    writablePlatform.clipText = readOnlyPlatform.clipText = "clip";
    // Only now, because a read-only editor would have refused the typing done in prepare.
    readOnly.SetReadOnly(true);
    const std::string before = writable.Text();
    writable.CommandProcessor(command, 'z', data);
    readOnly.CommandProcessor(command, 'z', data);
    // Checked in one direction only. A command whose traits say it changes text may well leave
    // this particular text as it is, and that is no failure.
    if (writable.Text() != before) {
      EXPECT_TRUE(traits.ChangesText);
    }
    EXPECT_EQ(readOnly.Text(), before);
    if (traits.Extends) {
      EXPECT_TRUE(traits.MovesCaret);
      // Plain and selecting moves come in pairs: the twin of the twin is the command itself, and
      // the twin does not extend.
      EXPECT_EQ(VpCommandTraits(traits.Twin).Twin, command);
      EXPECT_FALSE(VpCommandTraits(traits.Twin).Extends);
      // From an empty selection at the document's middle a selecting move selects, unless it
      // stays where it is.
      TCustomVpEdit e(&writablePlatform);
      e.WindowCreated();
      e.SetText("one two\r\nthree\r\nfour\r\n");
      e.SetCaretPos({2, 2});
      e.CommandProcessor(command, 0, data);
      // Compares two truth values: there must be a selection exactly when the caret has left {2,
      // 2}.
      EXPECT_EQ(e.HasSelection(), e.CaretXY() != (TVpEditPosition{2, 2}));
    }
  });
}

TEST_F(Commands, DeleteLineAndUndoPutItBack) {
  edit.SetText("a\r\nb\r\nc\r\n");
  edit.ClearUndo();
  edit.SetCaretPos({1, 3});
  Run(ecDeleteLine);
  EXPECT_THAT(Lines(), ElementsAre("a", "b"));
  edit.SetCaretPos({1, 1});
  Run(ecDeleteLine);
  EXPECT_THAT(Lines(), ElementsAre("b"));
  Run(ecUndo);
  Run(ecUndo);
  EXPECT_THAT(Lines(), ElementsAre("a", "b", "c"));
}

// After a redo the caret stands where the command left it, so the next keystroke lands where it
// did the first time, also when the command's trailing blanks were trimmed.
TEST_F(Commands, RedoLeavesTheCaretWhereTheCommandDid) {
  edit.SetText("");
  for (const char ch : std::string("foo bar"))
    Run(ecChar, ch);
  edit.SetCaretPos({5, 1});
  Run(ecLineBreak);  // "foo " loses its blank
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{1, 2}));
  Run(ecUndo);
  Run(ecRedo);
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{1, 2}));
  Run(ecChar, 'x');
  EXPECT_THAT(Lines(), ElementsAre("foo", "xbar"));

  // A blank typed at the line end is trimmed at once; the caret stays after it.
  edit.SetText("foo");
  edit.SetCaretPos({4, 1});
  Run(ecChar, ' ');
  // The text is "foo" again, whose end is column 4, so column 5 lies past it. The b typed there
  // after the redo brings the missing blank back and gives "foo b".
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{5, 1}));
  Run(ecUndo);
  Run(ecRedo);
  EXPECT_EQ(edit.CaretXY(), (TVpEditPosition{5, 1}));
  Run(ecChar, 'b');
  EXPECT_THAT(Lines(), ElementsAre("foo b"));
}

// Undoing the deletion of a selection gives it back as it was: the anchor where it stood and the
// caret at the head, whichever way the selection was made.
struct SelectionUndoCase {
  const char* name;
  TVpEditorCommand command;
  char ch;
  TVpSelectionMode mode;
  // The anchor is where the selection began and the head where the caret stands, so a head before
  // the anchor is a selection made backwards.
  TVpEditPosition anchor, head;

  friend void PrintTo(const SelectionUndoCase& c, std::ostream* os) { *os << c.name; }
};

class SelectionUndo : public Commands, public ::testing::WithParamInterface<SelectionUndoCase> {};

TEST_P(SelectionUndo, GivesBackAnchorAndCaret) {
  const SelectionUndoCase& c = GetParam();
  const std::string text = "hello world\r\nsecond line\r\nthird line\r\n";
  edit.SetText(text);
  edit.ClearUndo();
  edit.SetSelectionMode(c.mode);
  edit.SetCaretAndSelection(c.head, c.anchor, c.head);
  Run(c.command, c.ch);
  // Ends the case if the command changed nothing, since the comparisons after the undo would then
  // prove nothing.
  ASSERT_NE(edit.Text(), text);
  Run(ecUndo);
  EXPECT_EQ(edit.Text(), text);
  EXPECT_EQ(edit.SelAnchor(), c.anchor);
  EXPECT_EQ(edit.SelHead(), c.head);
  EXPECT_EQ(edit.CaretXY(), c.head);
}

// DeleteBackwards runs from {9, 1} to {3, 1} and covers "llo wo" in "hello world"; DeleteForwards
// covers the same text the other way round, so only the restored anchor and caret tell them apart.
// The last row has its head above and to the right of the anchor, a corner that swapping the two
// ends would not restore.
INSTANTIATE_TEST_SUITE_P(
    Commands, SelectionUndo,
    ::testing::Values(
        SelectionUndoCase{"DeleteBackwards", ecDeleteChar, 0, smNormal, {9, 1}, {3, 1}},
        SelectionUndoCase{"DeleteForwards", ecDeleteChar, 0, smNormal, {3, 1}, {9, 1}},
        SelectionUndoCase{
            "BackspaceBackwardsOverLines", ecDeleteLastChar, 0, smNormal, {4, 2}, {3, 1}},
        SelectionUndoCase{
            "BackspaceForwardsOverLines", ecDeleteLastChar, 0, smNormal, {3, 1}, {4, 2}},
        SelectionUndoCase{"TypingOverBackwards", ecChar, 'x', smNormal, {9, 1}, {3, 1}},
        SelectionUndoCase{"CutBackwards", ecCut, 0, smNormal, {2, 3}, {5, 1}},
        SelectionUndoCase{"ColumnBlockDeletedBackwards", ecDeleteChar, 0, smColumn, {6, 3}, {2, 1}},
        SelectionUndoCase{
            "ColumnBlockDeletedUpAndRight", ecDeleteChar, 0, smColumn, {2, 3}, {6, 1}}),
    [](const auto& p) { return std::string(p.param.name); });

// Random command sequences on random texts: the caret stays in the text, and undoing everything
// gives the original bytes back, redoing everything the final ones, each redo leaving the caret
// where its command did. (Column-block selections are covered by the editing round trip; commands
// over them are not exact yet.)
class CommandRoundTrip : public Commands, public ::testing::WithParamInterface<bool> {};

TEST_P(CommandRoundTrip, UndoAndRedoOfEverythingRestoreTheText) {
  Option(eoTrimTrailingSpaces, GetParam());
  // A fixed seed makes every run use the same texts and commands, so the round number in a failure
  // message is enough to find it again. Adding a word or a command changes all the sequences.
  std::mt19937 rng(11);
  // The last word is one character of two UTF-8 bytes, so columns counted in bytes and in
  // characters differ.
  const char* words[] = {"a", "bc", " ", "  ", "x(y)", "\r\n", "\t", "\xC3\xA9"};
  // ecChar stands here three times to make typing three draws in thirty, which keeps the deletions
  // from running out of text.
  const TVpEditorCommand commands[] = {ecChar,
                                       ecChar,
                                       ecChar,
                                       ecDeleteLastChar,
                                       ecDeleteChar,
                                       ecDeleteWord,
                                       ecDeleteLastWord,
                                       ecDeleteEOL,
                                       ecDeleteBOL,
                                       ecDeleteLine,
                                       ecLineBreak,
                                       ecInsertLine,
                                       ecTab,
                                       ecBlockIndent,
                                       ecBlockUnindent,
                                       ecLeft,
                                       ecSelRight,
                                       ecSelDown,
                                       ecSelWordLeft,
                                       ecWordRight,
                                       ecLineEnd,
                                       ecSelLineStart,
                                       ecUp,
                                       ecToggleMode,
                                       ecNormalSelect,
                                       ecLineSelect,
                                       ecCut,
                                       ecPaste,
                                       ecCopy,
                                       ecImeStr};
  for (int round = 0; round < 150; ++round) {
    std::string text;
    for (int i = 0; i < 10; ++i)
      text += words[rng() % std::size(words)];
    edit.SetText(text);
    // Far above what 25 commands can need, so that no entry is dropped and undoing can reach the
    // original text.
    edit.SetMaxUndo(100000);
    edit.ClearUndo();
    // ecToggleMode may have left the previous round overwriting, and the editor is shared by all
    // rounds.
    Run(ecInsertMode);
    // Read back from the editor, so that both sides of the later comparison come from Text().
    const std::string original = edit.Text();
    // Where each command that changed the text left the caret, by its undo group.
    std::map<std::int32_t, TVpEditPosition> caretAfter;
    for (int step = 0; step < 25; ++step) {
      const TVpEditorCommand c = commands[rng() % std::size(commands)];
      // Six characters, so the index stays below 6; the string's closing zero is not drawn.
      const char ch = "ab \t(x"[rng() % 6];
      const int entries = edit.UndoList().ItemCount();
      Run(c, ch, c == ecImeStr ? "\xC3\xA9z" : nullptr);
      if (edit.UndoList().ItemCount() > entries)
        caretAfter[edit.UndoList().PeekItem()->GroupNumber] = edit.CaretXY();
      ASSERT_GE(edit.CaretLine(), 1);
      ASSERT_LE(edit.CaretLine(), std::max(1, edit.LineCount()));
    }
    const std::string final = edit.Text();
    while (edit.CanUndo())
      edit.Undo();
    ASSERT_EQ(edit.Text(), original) << "round " << round;
    while (edit.CanRedo()) {
      edit.Redo();
      // After a redo the newest undo entry belongs to the group just redone, and its number leads
      // to the caret position recorded in the first run. A group with no record makes at() throw,
      // which fails the test.
      const std::int32_t group = edit.UndoList().PeekItem()->GroupNumber;
      ASSERT_EQ(edit.CaretXY(), caretAfter.at(group)) << "round " << round << ", group " << group;
    }
    ASSERT_EQ(edit.Text(), final) << "round " << round;
  }
}

// Runs all rounds twice, since trimming makes commands change blanks beyond those they were asked
// to change, and undo has to bring these back too.
INSTANTIATE_TEST_SUITE_P(TrimmingOnAndOff, CommandRoundTrip, ::testing::Bool());

}  // namespace
}  // namespace vp
