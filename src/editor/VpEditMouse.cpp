// What the pointer, the wheel, the scroll bars and dragging do to the editor, as plain operations
// on positions, so the window only forwards its events. Bookmarks live here too.
#include <algorithm>

#include "VpEdit.h"
#include "VpEditScopes.h"

namespace vp {

// ----- bookmarks ---------------------------------------------------------------------------------

TVpEditMark* TCustomVpEdit::Bookmark(int number) const {
  // A slot counts only while the list still holds its mark, because the list can drop marks
  // without touching bookmarks_. Contains compares addresses, so the mark is not read before that
  // check.
  if (number < 0 || number > 9) return nullptr;
  TVpEditMark* mark = bookmarks_[static_cast<std::size_t>(number)];
  return mark != nullptr && marks_->Contains(mark) ? mark : nullptr;
}

void TCustomVpEdit::SetBookMark(int number, int column, int line) {
  if (number < 0 || number > 9 || line < 1 || line > std::max(1, LineCount())) return;
  auto mark = std::make_unique<TVpEditMark>(this);
  mark->SetLine(line);
  mark->SetChar(column);
  mark->SetImageIndex(number);
  mark->SetBookmarkNumber(number);
  mark->SetVisible(true);
  mark->SetInternalImage(bookMarkOpt_->BookmarkImages() == nullptr);
  // The handler gets the owning pointer itself. If it leaves the pointer empty, nothing is placed
  // and the existing bookmarks stay as they were. It may also change the line, which is why the
  // check below reads mark->Line() again.
  if (OnPlaceBookmark) OnPlaceBookmark(*this, mark);
  if (!mark) return;
  // A line holds one bookmark at most.
  for (int i = 0; i < 10; ++i)
    if (TVpEditMark* other = Bookmark(i); other != nullptr && other->Line() == mark->Line())
      ClearBookMark(i);
  // The number's old mark must leave the list before the slot is overwritten, or it would stay in
  // the gutter with no slot pointing to it.
  ClearBookMark(number);
  bookmarks_[static_cast<std::size_t>(number)] = marks_->Add(std::move(mark));
}

void TCustomVpEdit::ClearBookMark(int number) {
  TVpEditMark* mark = Bookmark(number);
  if (mark == nullptr) return;
  // The handler runs while the mark still exists. The slot is emptied before Remove frees the
  // mark.
  if (OnClearBookmark) OnClearBookmark(*this, mark);
  bookmarks_[static_cast<std::size_t>(number)] = nullptr;
  marks_->Remove(mark);
}

void TCustomVpEdit::GotoBookMark(int number) {
  TVpEditMark* mark = Bookmark(number);
  if (mark == nullptr || mark->Line() > LineCount()) return;
  SetCaretPos({mark->Char(), mark->Line()});
  EnsureCaretVisible();
}

// ----- selection under the pointer
// ----------------------------------------------------------------

bool TCustomVpEdit::IsPointInSelection(TVpEditPosition p) const {
  const TVpEditPosition b = SelFirst(), e = SelLast();
  if (p.Line < b.Line || p.Line > e.Line || b == e) return false;
  switch (selection_.Mode()) {
    case smLine:
      return true;
    case smColumn:
      // The earlier end of a column selection can have the larger column, so the two are put in
      // order first.
      return std::min(b.Column, e.Column) <= p.Column && p.Column < std::max(b.Column, e.Column);
    case smNormal:
      if (p.Line == b.Line && p.Column < b.Column) return false;
      if (p.Line < e.Line) return true;
      return p.Column < e.Column;
  }
  return false;
}

void TCustomVpEdit::SelectWordAt(TVpEditPosition pos) {
  if (LineCount() == 0) return;
  const int line = Clamp(pos.Line, 1, LineCount());
  const int column = Clamp(pos.Column, 1, ColumnLimit(line));
  const std::string_view s = lines_->View(line - 1);
  const auto len = static_cast<int>(s.size());
  // Past the last byte, or on an empty line, there is no character to classify: the caret goes to
  // the line's end and nothing is selected.
  if (column > len) {
    SetCaretAndSelection({len + 1, line}, {len + 1, line}, {len + 1, line});
    return;
  }
  // Word characters: the highlighter's, or letters, digits and "_"; bytes of non-ASCII
  // characters always count as letters. Without a highlighter the run is of one class (word,
  // blank or symbol), and a symbol selects nothing.
  const TVpCharSet* ident = highlighter_ ? &highlighter_->IdentChars() : nullptr;
  // Classes: 0 is a word character, 1 a blank, 2 a symbol. With a highlighter only 0 and 2 occur.
  auto classOf = [&](unsigned char c) {
    if (c >= 0x80) return 0;
    if (ident) return ident->test(c) ? 0 : 2;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
      return 0;
    return (c == ' ' || c == '\t') ? 1 : 2;
  };
  auto at = [&](int col) {
    return static_cast<unsigned char>(s[static_cast<std::size_t>(col - 1)]);
  };
  int start, end;
  // The run to the left is taken even when the character at column is not a word character. In "ab
  // cd" column 3 gives end 3 and start 1, so "ab" is selected; without a highlighter the same
  // column selects the blank.
  if (ident) {
    end = column;
    while (end <= len && classOf(at(end)) == 0)
      ++end;
    start = column;
    while (start > 1 && classOf(at(start - 1)) == 0)
      --start;
  } else {
    const int cls = classOf(at(column));
    if (cls == 2) {
      start = end = column;
    } else {
      end = column;
      while (end <= len && classOf(at(end)) == cls)
        ++end;
      start = column;
      while (start > 1 && classOf(at(start - 1)) == cls)
        --start;
    }
  }
  SetCaretAndSelection({end, line}, {start, line}, {end, line});
  InvalidateLine(line);
  StatusChanged({stcSelection});
}

// ----- scrolling arithmetic
// -------------------------------------------------------------------------

void TCustomVpEdit::AutoScrollSteps(int x, int y, int& dx, int& dy) const {
  const TVpScrollSteps steps = view_.AutoScrollSteps(x, y);
  dx = steps.Columns;
  dy = steps.Rows;
}

void TCustomVpEdit::AutoScrollTick(int x, int y, int dx, int dy, bool shift) {
  // The pointer's position is taken before scrolling, since the same pixels mean another line or
  // column afterwards.
  const TVpEditPosition p = PixelsToPosition(x, y);
  TVpUpdateLockScope lock(*this);
  if (dx != 0) {
    SetLeftChar(view_.LeftChar + dx);
    // view_ is read again after SetLeftChar, so the caret lands on the edge of the window as it
    // now stands and the selection grows with it.
    const TVpEditPosition caret{dx > 0 ? view_.LeftChar + view_.VisibleColumns : view_.LeftChar,
                                p.Line};
    SetCaretPos(caret);
    SetSelHead(caret);
  }
  if (dy != 0) {
    SetTopLine(view_.TopLineScrolledBy(shift ? dy * view_.VisibleLines : dy));
    const TVpEditPosition caret{p.Column, dy > 0 ? view_.LastVisibleLine() : view_.TopLine};
    SetCaretPos(caret);
    SetSelHead(caret);
  }
}

void TCustomVpEdit::WheelScroll(int delta, bool ctrl, int systemLines) {
  int lines = systemLines;
  if (ctrl)
    lines = options_.Contains(eoHalfPageScroll) ? view_.VisibleLines / 2 : view_.VisibleLines;
  // A setting of -1 means a page per step, and no step goes further than a page.
  if (lines == -1 || lines > view_.VisibleLines) lines = view_.VisibleLines;
  // 120 units make one step and the rest is kept for the next call. Three deltas of 50 give totals
  // 50, 100 and 150: only the third scrolls, leaving 30. The sign is turned because a positive
  // delta scrolls towards the top.
  const int total = wheelRemainder_ + delta;
  wheelRemainder_ = total % 120;
  SetTopLine(view_.TopLineScrolledBy(-(total / 120) * lines));
}

int TCustomVpEdit::TopLineForScrollPos(int pos) const {
  return view_.TopLineForScrollPos(pos, LineCount());
}

// ----- dragging text
// ----------------------------------------------------------------------------------

void TCustomVpEdit::DropText(TCustomVpEdit& source, TVpEditPosition drop, bool ctrl, bool shift) {
  if (readOnly_ || !source.HasSelection()) return;
  TVpUpdateLockScope lock(*this);
  const bool self = &source == this;
  bool move, after = false;
  const TVpEditPosition b = SelFirst(), e = SelLast();
  if (self) {
    move = !ctrl;
    after = e < drop;
    // Both ends count as inside, so dropping exactly at the selection's start or end does nothing,
    // even when copying.
    if (!after && !(drop < b)) return;  // inside the selection: nothing to do
  } else {
    move = shift;
  }
  ForgetTrims();
  undoList_->BeginBlock();
  // Closes the undo block on every way out. It is declared after the update lock, so it is
  // destroyed first and the block ends while the lock is still held.
  struct EndGroup {
    TVpEditUndoList& l;
    ~EndGroup() { l.EndBlock(); }
  } endGroup{*undoList_};
  // The text is copied out first, because a move deletes the selection before inserting.
  const std::string text = source.SelectedText();
  if (self && move) {
    // The deletion is recorded here by hand, so the edit itself runs under the undo lock and is
    // not recorded twice.
    RecordSelectionDeletion();
    {
      TVpUndoLock quiet(*undoList_, *redoList_);
      SetSelectedText("");
    }
    FlushTrims();
    // Deleting text before the drop on the same line shifts the drop left: with columns 3 to 6
    // selected on one line, a drop at column 10 becomes 7. A drop before the selection needs no
    // correction.
    if (after && drop.Line == e.Line)
      drop.Column -= e.Line == b.Line ? e.Column - b.Column : e.Column - 1;
    if (after && e.Line > b.Line) drop.Line -= e.Line - b.Line;
  } else if (!self && move) {
    source.SetSelectedText("");
  }
  // The option is on only while the caret is placed and the text inserted, and it is taken out
  // again only if it was off before.
  const bool pastEol = options_.Contains(eoScrollPastEol);
  options_.Include(eoScrollPastEol);
  SetCaretPos(drop);
  SetSelAnchor(drop);
  {
    TVpUndoLock quiet(*undoList_, *redoList_);
    SetSelectedText(text);
  }
  if (!pastEol) options_.Exclude(eoScrollPastEol);
  const TVpEditPosition start = lastInsertStart_, end = lastInsertEnd_;
  // The text went in as a stream whatever the selection mode; the entry says so.
  undoList_->AddChange(self ? ukDragInsert : ukInsert, start, smNormal, "", end);
  FlushTrims();
  // The selection runs from the drop to where the insertion left the caret; then the caret goes to
  // its start.
  SetCaretAndSelection(CaretXY(), drop, CaretXY());
  SetCaretPos(SelFirst());
}

}  // namespace vp
