// Undo and redo: each entry is reversed by the editing primitives, recording its inverse in the
// other list; one Undo or Redo takes a whole group.
#include <algorithm>
#include <utility>

#include "VpEdit.h"
#include "VpEditScopes.h"

namespace vp {

namespace {

// Sets a list's open group number for a scope and restores it afterwards.
class ForcedGroup {
 public:
  // Entries added to the list while this object lives carry the given number. Undo and Redo pass
  // the group they are reversing, so its entries land in the other list as one group again, under
  // the number Redo looks up in commandEnds_.
  ForcedGroup(TVpEditUndoList& list, std::int32_t number)
      : list_(list), old_(list.BlockChangeNumber()) {
    list_.SetBlockChangeNumber(number);
  }
  ~ForcedGroup() { list_.SetBlockChangeNumber(old_); }
  ForcedGroup(const ForcedGroup&) = delete;
  ForcedGroup& operator=(const ForcedGroup&) = delete;

 private:
  TVpEditUndoList& list_;
  std::int32_t old_;
};

// Sets a flag for a scope.
class Running {
 public:
  // The destructor puts back the old value rather than false, so a guard inside another leaves the
  // flag set.
  explicit Running(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~Running() { flag_ = old_; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  bool& flag_;
  bool old_;
};

// Splits at CR, LF or CR LF. The views point into text, which must outlive them. Empty text gives
// one empty piece and a trailing break a last empty one, so front() and back() can be used on any
// result: "ab\r\n\r\nc" gives "ab", "", "c".
std::vector<std::string_view> Pieces(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  out.push_back(text.substr(start));
  return out;
}

}  // namespace

// The frame of reversing one entry: its selection mode, one update lock, and the caret free to
// stand past line ends; all restored afterwards, also on failure.
class TCustomVpEdit::EntryFrame {
 public:
  EntryFrame(TCustomVpEdit& edit, TVpSelectionMode mode, bool redo)
      : edit_(edit),
        mode_(edit.selection_.Mode()),
        pastEol_(edit.options_.Contains(eoScrollPastEol)),
        redo_(redo),
        noTrim_(edit.noTrim_),
        replaying_(edit.replaying_) {
    edit_.replaying_ = true;
    edit_.selection_.SetMode(mode);
    edit_.noTrim_ = true;
    edit_.IncUpdateLock();
    edit_.options_.Include(eoScrollPastEol);
    if (redo_) edit_.redoing_ = true;
  }
  // The mode and the option are put back before the caret is set a last time, so that call works
  // under the editor's own settings. The update lock ends last, when the state is complete. A
  // frame inside another skips the caret step, as replaying_ is still true then.
  ~EntryFrame() {
    edit_.selection_.SetMode(mode_);
    if (!pastEol_) edit_.options_.Exclude(eoScrollPastEol);
    if (redo_) edit_.redoing_ = false;
    edit_.noTrim_ = noTrim_;
    edit_.replaying_ = replaying_;
    // Done: the caret and the selection ends leave any inner byte they were put on.
    if (!replaying_)
      edit_.SetCaretAndSelection(edit_.CaretXY(), edit_.selection_.Main().Anchor,
                                 edit_.selection_.Main().Head);
    edit_.DecUpdateLock();
  }
  EntryFrame(const EntryFrame&) = delete;
  EntryFrame& operator=(const EntryFrame&) = delete;

 private:
  TCustomVpEdit& edit_;
  TVpSelectionMode mode_;
  bool pastEol_;
  bool redo_;
  bool noTrim_;
  bool replaying_;
};

void TCustomVpEdit::Undo() {
  const TVpEditUndoItem* top = undoList_->PeekItem();
  if (top == nullptr) return;
  // A command still under the update lock ends here.
  if (commandEndPending_ != 0) NoteCommandEnd(std::exchange(commandEndPending_, 0));
  // Copied now, because UndoItem pops the entry top points to. With groups 5, 5, 4 from the top,
  // the loop reverses two entries and stops at the 4.
  const std::int32_t group = top->GroupNumber;
  Running running(ignoreCommandEnds_);
  ForcedGroup forced(*redoList_, group);
  do {
    UndoItem();
    top = undoList_->PeekItem();
  } while (top != nullptr && top->GroupNumber == group);
}

void TCustomVpEdit::Redo() {
  const TVpEditUndoItem* top = redoList_->PeekItem();
  if (top == nullptr) return;
  // A command still under the update lock ends here.
  if (commandEndPending_ != 0) NoteCommandEnd(std::exchange(commandEndPending_, 0));
  const std::int32_t group = top->GroupNumber;
  {
    Running running(ignoreCommandEnds_);
    ForcedGroup forced(*undoList_, group);
    do {
      RedoItem();
      top = redoList_->PeekItem();
    } while (top != nullptr && top->GroupNumber == group);
  }
  // The caret and the selection go where the command left them, also past a line end.
  const auto it = commandEnds_.find(group);
  // Without a noted end, the caret stays where the last entry put it.
  if (it == commandEnds_.end()) return;
  const CommandEnd end = it->second;
  const bool pastEol = options_.Contains(eoScrollPastEol);
  options_.Include(eoScrollPastEol);
  SetCaretAndSelection(end.Caret, end.Anchor, end.Head);
  if (!pastEol) options_.Exclude(eoScrollPastEol);
  // Vertical moves aim for this column from here on, not for one kept from before the redo.
  selection_.Main().DesiredColumn = selection_.Main().Caret.Column;
}

void TCustomVpEdit::UndoItem() {
  // The entry leaves the list before it is reversed; popped owns it, and item stays valid until
  // after the frame has ended.
  std::optional<TVpEditUndoItem> popped = undoList_->PopItem();
  if (!popped) return;
  const TVpEditUndoItem& item = *popped;
  EntryFrame frame(*this, item.SelMode, false);
  const TVpEditPosition start = item.StartPos, end = item.EndPos;
  switch (item.Kind) {
    case ukInsert:
    case ukPaste:
    case ukDragInsert:
      // Start to end covers what was inserted. It has to be recorded for redo before the primitive
      // puts item.Text in its place.
      SetCaretAndSelection(start, start, end);
      redoList_->AddChange(item.Kind, start, item.SelMode, RecordedText(), end);
      SetSelTextPrimitive(item.SelMode, item.Text);
      SetCaretPos(start);
      break;
    case ukLineBreak: {
      SetCaretPos(start);
      // No text is stored: redo calls LineBreak again and needs just the position and KeepCaret.
      redoList_->AddChange(item.Kind, start, item.SelMode, "", end, item.KeepCaret);
      // The part that stayed may have lost trailing blanks to trimming: put them back, but only
      // when something is joined behind them (a break past the line end moved nothing).
      std::string line = CurrentLineText();
      // With start.Column 6 and "ab" left on the line, 5 - 2 = 3 blanks are added, so item.Text
      // begins at column 6 again.
      if (!item.Text.empty() && static_cast<int>(line.size()) < start.Column - 1)
        line.append(static_cast<std::size_t>(start.Column - 1) - line.size(), ' ');
      // Delete counts lines from 0, so end.Line as an index means the line below line end.Line,
      // the one the break made.
      lines_->Delete(end.Line);
      SetCaretPos(start);
      PutLineTrimmed(selection_.Main().Caret.Line - 1, line + item.Text);
      MarksLinesDeleted(selection_.Main().Caret.Line, 1);
      break;
    }
    case ukIndent:
      SetSelAnchor({1, start.Line});
      // An end in column 1 takes in nothing of its line, so the indent stops one line higher: with
      // indentWidth_ 2 and end {1, 5} the head is {3, 4}.
      SetSelHead(end.Column == 1 ? TVpEditPosition{indentWidth_ + 1, end.Line - 1}
                                 : TVpEditPosition{indentWidth_ + 1, end.Line});
      redoList_->AddChange(item.Kind, start, item.SelMode, RecordedText(), end);
      SetSelTextPrimitive(item.SelMode, "");
      SetCaretAndSelection(end, start, end);
      break;
    case ukUnindent:
      redoList_->AddChange(item.Kind, start, item.SelMode, item.Text, end);
      // item.Text holds what was cut from the line starts, one piece per line, so it goes back in
      // at column 1.
      InsertBlock({1, start.Line}, {1, end.Line}, item.Text);
      SetCaretAndSelection(start, start, end);
      break;
    case ukDeleteFwdSel:
    case ukDeleteSel:
    case ukDeleteBack:
    case ukDeleteFwd: {
      TVpEditPosition p = std::min(start, end);
      // A column block is refilled from its top left corner, which may be neither end: {8, 2} and
      // {3, 5} give {3, 2}, where std::min alone would give {8, 2}.
      if (item.SelMode == smColumn)
        p = {std::min(start.Column, end.Column), std::min(start.Line, end.Line)};
      SetCaretAndSelection(p, p, p);
      SetSelTextPrimitive(item.SelMode, item.Text);
      // The kind tells where the caret goes back: to start for the two forward kinds, to end for
      // the other two. The Sel kinds also select the text again, with the anchor at the opposite
      // end.
      if (item.Kind == ukDeleteFwdSel)
        SetCaretAndSelection(start, end, start);
      else if (item.Kind == ukDeleteSel)
        SetCaretAndSelection(end, start, end);
      else if (item.Kind == ukDeleteBack)
        SetCaretPos(end);
      else
        SetCaretPos(start);
      // Stored without text: RedoItem selects start to end and records the text from the buffer
      // itself.
      redoList_->AddChange(item.Kind, start, item.SelMode, "", end);
      EnsureCaretVisible();
      break;
    }
  }
  // Undoing an entry that filled a document without lines would leave one empty line behind;
  // deleting it brings the line count back to 0.
  if (item.FilledEmpty && LineCount() == 1 && LineLength(1) == 0) {
    lines_->Delete(0);
    SetCaretAndSelection({1, 1}, {1, 1}, {1, 1});
  }
}

void TCustomVpEdit::RedoItem() {
  std::optional<TVpEditUndoItem> popped = redoList_->PopItem();
  if (!popped) return;
  const TVpEditUndoItem& item = *popped;
  EntryFrame frame(*this, item.SelMode, true);
  const TVpEditPosition start = item.StartPos, end = item.EndPos;
  switch (item.Kind) {
    case ukDeleteFwdSel:
    case ukDeleteSel:
    case ukDeleteBack:
    case ukDeleteFwd:
      // The text is recorded for undo while it is still in the buffer; item.Text, which UndoItem
      // stored empty, then replaces it.
      SetCaretAndSelection(start, start, end);
      undoList_->AddChange(item.Kind, start, item.SelMode, RecordedText(), end);
      SetSelTextPrimitive(item.SelMode, item.Text);
      SetCaretPos(start);
      break;
    case ukLineBreak:
      SetCaretAndSelection(start, start, start);
      // No AddChange here: LineBreak runs as the command itself, and what it records joins the
      // group Redo has set.
      LineBreak(item.KeepCaret);
      break;
    case ukIndent: {
      const int last = end.Column == 1 ? end.Line - 1 : end.Line;
      InsertBlock({1, start.Line}, {1, last}, item.Text);
      undoList_->AddChange(item.Kind, start, item.SelMode, item.Text, end);
      // Both ends move right with the text, except an end in column 1, whose line got no indent:
      // with width 2, start {3, 2} and end {1, 5} become {5, 2} and {1, 5}.
      SetCaretAndSelection({1, end.Line + 1}, {start.Column + indentWidth_, start.Line},
                           {end.Column == 1 ? 1 : end.Column + indentWidth_, end.Line});
      break;
    }
    case ukUnindent: {
      // Recorded in column mode whatever the entry's own mode, so UndoItem's frame sets that mode
      // while InsertBlock puts the pieces back.
      undoList_->AddChange(item.Kind, start, smColumn, item.Text, end);
      SetCaretLine(start.Line);
      const std::vector<std::string_view> pieces = Pieces(item.Text);
      {
        TVpEditScope scope(*this);
        int line = start.Line;
        for (std::string_view piece : pieces) {
          // A piece's length is what its line loses; an empty piece leaves the line alone. The cut
          // is capped at the line's length, because substr throws on a start past the end.
          if (!piece.empty() && line <= LineCount())
            lines_->Put(line - 1, lines_->View(line - 1).substr(
                                      std::min(piece.size(), lines_->View(line - 1).size())));
          ++line;
        }
      }
      // Each end moves left by what its line lost: column 5 with a first piece of 2 bytes becomes
      // 3.
      const TVpEditPosition anchor{start.Column - static_cast<int>(pieces.front().size()),
                                   start.Line};
      SetCaretAndSelection(anchor, anchor,
                           {end.Column - static_cast<int>(pieces.back().size()), end.Line});
      break;
    }
    case ukInsert:
    case ukPaste:
    case ukDragInsert:
      SetCaretAndSelection(start, start, start);
      SetSelTextPrimitive(item.SelMode, item.Text);
      SetCaretPos(end);
      undoList_->AddChange(item.Kind, start, item.SelMode, RecordedText(), end);
      // Dropped text ends up selected, with the caret and the head behind it.
      if (item.Kind == ukDragInsert) SetCaretAndSelection(end, start, end);
      break;
  }
}

}  // namespace vp
