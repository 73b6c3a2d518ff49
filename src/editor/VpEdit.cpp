/*
 * Keeps the caret, the selection and the view of a text editor in step with its line buffer, and
 * turns changes into repaints, scroll bar settings and notices. Positions are 1-based lines and
 * byte columns, while the buffer counts lines from 0 and the screen counts display cells, which
 * LogicalToDisplay and PixelsToPosition convert. The buffer's callbacks first bring the cell and
 * scan caches up to date and then run the line handlers. While updateLock_ is above zero,
 * repaints, status flags, caret and scroll bar work are only noted; DecUpdateLock sends them when
 * the count returns to zero.
 */
#include "VpEdit.h"
#include "VpEditScopes.h"

#include <algorithm>
#include <cmath>

#include "VpTextEncoding.h"

namespace vp {

// The platform may be null: RecalcCharExtent then sets a line height without measuring a font.
TCustomVpEdit::TCustomVpEdit(TVpEditPlatform* platform)
    : platform_(platform),
      lines_(std::make_unique<TVpEditStringList>()),
      selectedColor_(std::make_unique<TVpSelectedColor>()),
      undoList_(std::make_unique<TVpEditUndoList>()),
      redoList_(std::make_unique<TVpEditUndoList>()),
      bookMarkOpt_(std::make_unique<TVpBookMarkOpt>(this)),
      keystrokes_(std::make_unique<TVpEditKeyStrokes>(this)),
      marks_(std::make_unique<TVpEditMarkList>()),
      gutter_(std::make_unique<TVpGutter>()),
      search_(std::make_unique<TVpEditSearch>()) {
  // The callbacks hold this, so the buffer must not report once this object is going; the
  // destructor takes back the ones that matter.
  lines_->OnChanging = [this](TVpEditStringList& l) { BufferChanging(l); };
  lines_->OnChange = [this](TVpEditStringList& l) { BufferChanged(l); };
  // The cell cache comes first in these callbacks: a handler that asks for a display column must
  // not get an answer for the old line numbers.
  lines_->OnLineAdded = [this](int i) {
    LineCountChangedForCells(i);
    LineAdded(i);
  };
  lines_->OnLineDeleted = [this](int i) {
    LineCountChangedForCells(i);
    LineDeleted(i);
  };
  lines_->OnLineInserted = [this](int i) {
    LineCountChangedForCells(i);
    LineInserted(i);
  };
  lines_->OnLineReplaced = [this](int i) {
    LineTextChangedForCells(i);
    LineReplaced(i);
  };
  lines_->OnLinesCleared = [this](TVpEditStringList& l) {
    lineCells_.Clear();
    scanPoints_.Clear();
    // The next count of added lines then starts from an empty text. With the old value left, lines
    // added after a clear would look like a deletion or a smaller insertion.
    cellsKnownCount_ = 0;
    LinesCleared(l);
  };
  // Both lists report to one handler, which tells them apart by address.
  undoList_->OnAddedUndo = [this](TVpEditUndoList& l) { UndoListAdded(l); };
  redoList_->OnAddedUndo = [this](TVpEditUndoList& l) { UndoListAdded(l); };
  gutter_->OnChange = [this](TVpObject*) { GutterChanged(); };
  selectedColor_->OnChange = [this](TVpObject*) { InvalidateAll(); };
  bookMarkOpt_->OnChange = [this](TVpObject*) { InvalidateGutter(); };
  marks_->OnChange = [this] { InvalidateGutter(); };
  keystrokes_->ResetDefaults();
  view_.GutterWidth = gutter_->Width();
  RecomputeTextLeft();
  RecalcCharExtent();
}

TCustomVpEdit::~TCustomVpEdit() {
  // The highlighter may live longer than this editor, so its call back into this object has to go.
  // The handler must be built just as SetHighlighter built it to be found.
  if (highlighter_)
    highlighter_->UnhookAttributeChange(
        TVpNotifyEvent::Of<&TCustomVpEdit::HighlighterAttributesChanged>(this));
  // The buffer reports nothing while it goes.
  lines_->OnLinesCleared = nullptr;
  lines_->OnChange = nullptr;
  lines_->OnChanging = nullptr;
}

// ----- small helpers
// ------------------------------------------------------------------------------

int TCustomVpEdit::LineLength(int line) const {
  return static_cast<int>(lines_->View(line - 1).size());
}

// A column that falls inside a multi-byte character moves to its start (direction < 0) or past
// its end (direction > 0).
int TCustomVpEdit::ClampColumnOffInnerByte(int column, int line, int direction) const {
  const std::string_view text = lines_->View(line - 1);
  // A column below 1 wraps to a huge index here; the test on the next line returns before it is
  // used.
  const auto i = static_cast<std::size_t>(column - 1);
  if (column < 1 || i >= text.size() || !text::IsInsideChar(Encoding(), text, i)) return column;
  const std::size_t moved = direction < 0 ? text::CharStart(Encoding(), text, i)
                                          : text::NextCharStart(Encoding(), text, i);
  // In UTF-8 "aéb" the é fills columns 2 and 3. Column 3 moves to 2 with a negative direction and
  // to 4 with a positive one.
  return static_cast<int>(moved) + 1;
}

// MaxLeftChar bounds the space past a line's end, not the text: on a longer line every column
// up to its end can hold the caret and a selection end (a search finds and replaces there).
int TCustomVpEdit::ColumnLimit(int line) const {
  if (line < 1 || line > LineCount()) return maxLeftChar_;
  // With a maximum of 1024, a line of 2000 bytes allows columns up to 2001 and a line of 10 bytes
  // up to 1024.
  return std::max(maxLeftChar_, LineLength(line) + 1);
}

// The widest column horizontal scrolling reaches: with eoScrollPastEol MaxLeftChar, or the
// longest line's end where that lies further right.
int TCustomVpEdit::WidestColumn() {
  const int longest = lines_->LongestLineLength();
  return options_.Contains(eoScrollPastEol) ? std::max(maxLeftChar_, longest + 1) : longest;
}

void TCustomVpEdit::ClampSelectionEnd(TVpEditPosition& pos) const {
  // The line is settled first because the column's limit depends on it. An empty text still has
  // position 1, 1.
  pos.Line = Clamp(pos.Line, 1, std::max(1, LineCount()));
  pos.Column = Clamp(pos.Column, 1, ColumnLimit(pos.Line));
  // Only the normal mode stops at the line's end. In the other modes an end may lie in the space
  // behind the text, as a column block needs when it crosses short lines.
  if (selection_.Mode() == smNormal) {
    const int limit = pos.Line <= LineCount() ? LineLength(pos.Line) + 1 : 1;
    pos.Column = std::min(pos.Column, limit);
  }
  // Undo and redo put positions back as recorded: a column block's edge may lie inside a
  // character on some line (each line's part is clamped where it is cut).
  if (!replaying_) pos.Column = ClampColumnOffInnerByte(pos.Column, pos.Line, -1);
}

std::string TCustomVpEdit::CurrentLineText() const {
  return selection_.Main().Caret.Line >= 1 && selection_.Main().Caret.Line <= LineCount()
             ? lines_->Get(selection_.Main().Caret.Line - 1)
             : std::string();
}

void TCustomVpEdit::SetCurrentLineText(std::string_view text) {
  if (selection_.Main().Caret.Line >= 1 && selection_.Main().Caret.Line <= std::max(1, LineCount()))
    lines_->Put(selection_.Main().Caret.Line - 1, text);
}

// ----- caret and selection ----------------------------------------------------------------------

void TCustomVpEdit::SetCaretPos(TVpEditPosition pos) {
  int line = std::min(pos.Line, LineCount());
  if (line < 1) line = 1;
  const int highest = options_.Contains(eoScrollPastEol) ? ColumnLimit(line) : LineLength(line) + 1;
  int column = std::max(1, std::min(pos.Column, highest));
  if (!replaying_) column = ClampColumnOffInnerByte(column, line, -1);
  // An unchanged position returns before EnsureCaretVisible, so setting the caret where it already
  // is does not scroll it back into view.
  if (column == selection_.Main().Caret.Column && line == selection_.Main().Caret.Line) return;
  TVpUpdateLockScope lock(*this);
  TVpStatusChanges changes;
  if (column != selection_.Main().Caret.Column) changes.Include(stcCaretColumn);
  if (line != selection_.Main().Caret.Line) changes.Include(stcCaretLine);
  // Stored before EnsureCaretVisible runs, which reads the caret from here and not from an
  // argument.
  selection_.Main().Caret.Column = column;
  selection_.Main().Caret.Line = line;
  pendingStatus_ = pendingStatus_ | changes;
  EnsureCaretVisible();
  caretPending_ = true;
  scrollBarsPending_ = true;
}

void TCustomVpEdit::SetCaretColumn(int column) {
  SetCaretPos({column, selection_.Main().Caret.Line});
  // Takes the column after clamping, not the one asked for; it is the column that later vertical
  // moves aim at.
  selection_.Main().DesiredColumn = selection_.Main().Caret.Column;
}

void TCustomVpEdit::SetCaretLine(int line) {
  // Without eoKeepCaretX each vertical move aims at the column the caret has now. Going from
  // column 40 over a line of 10 bytes leaves it at 11 from then on; with the option it returns to
  // 40 on the next long line. This holds where the caret may not pass the line's end.
  if (!options_.Contains(eoKeepCaretX))
    selection_.Main().DesiredColumn = selection_.Main().Caret.Column;
  SetCaretPos({selection_.Main().DesiredColumn, line});
}

bool TCustomVpEdit::HasSelection() const {
  return selection_.Main().Anchor.Column != selection_.Main().Head.Column ||
         (selection_.Main().Anchor.Line != selection_.Main().Head.Line &&
          selection_.Mode() != smColumn);
}

// Moves both ends to pos and so drops the selection. Callers that want a range call SetSelHead
// afterwards.
void TCustomVpEdit::SetSelAnchor(TVpEditPosition pos) {
  ClampSelectionEnd(pos);
  // The old selection has to be erased, so its lines are repainted along with the new one; without
  // a selection there is nothing to erase.
  if (HasSelection()) {
    InvalidateLines(
        std::min({selection_.Main().Anchor.Line, selection_.Main().Head.Line, pos.Line}),
        std::max({selection_.Main().Anchor.Line, selection_.Main().Head.Line, pos.Line}));
    selection_.Main().Anchor = selection_.Main().Head = pos;
    StatusChanged({stcSelection});
    return;
  }
  const bool changed = selection_.Main().Anchor != pos || selection_.Main().Head != pos;
  selection_.Main().Anchor = selection_.Main().Head = pos;
  if (changed) StatusChanged({stcSelection});
}

void TCustomVpEdit::SetSelHead(TVpEditPosition pos) {
  // The head then never leaves the anchor through this method, which keeps the selection empty.
  if (options_.Contains(eoNoSelection)) return;
  ClampSelectionEnd(pos);
  if (pos == selection_.Main().Head) return;
  // A block that changes its width looks different on all its lines, so the whole span is
  // repainted, not just the part the head passed over.
  if (selection_.Mode() == smColumn && pos.Column != selection_.Main().Head.Column) {
    InvalidateLines(
        std::min({selection_.Main().Anchor.Line, selection_.Main().Head.Line, pos.Line}),
        std::max({selection_.Main().Anchor.Line, selection_.Main().Head.Line, pos.Line}));
  } else if (!(selection_.Mode() == smColumn && selection_.Main().Anchor.Column == pos.Column)) {
    // Lines outside the stretch between the old and the new head look as before. The condition
    // leaves out a column block that was and stays zero columns wide, as it shows nothing.
    InvalidateLines(std::min(selection_.Main().Head.Line, pos.Line),
                    std::max(selection_.Main().Head.Line, pos.Line));
  }
  selection_.Main().Head = pos;
  StatusChanged({stcSelection});
}

void TCustomVpEdit::SetCaretAndSelection(TVpEditPosition caret, TVpEditPosition anchor,
                                         TVpEditPosition head) {
  // The lock joins the three steps into one notice and one repaint. The anchor has to come before
  // the head because SetSelAnchor sets both.
  TVpUpdateLockScope lock(*this);
  SetCaretPos(caret);
  SetSelAnchor(anchor);
  SetSelHead(head);
}

void TCustomVpEdit::MoveCaretAndSelection(TVpEditPosition from, TVpEditPosition to, bool extend) {
  TVpUpdateLockScope lock(*this);
  if (extend) {
    // Only a selection that has not begun yet starts at `from`. A column block zero columns wide
    // (a straight vertical move) selects nothing but has begun: its anchor stays.
    if (selection_.Main().Anchor == selection_.Main().Head) SetSelAnchor(from);
    SetSelHead(to);
  } else {
    // Without extend, from is not used and the selection collapses at the target.
    SetSelAnchor(to);
  }
  SetCaretPos(to);
}

void TCustomVpEdit::SetSelectionMode(TVpSelectionMode mode) {
  if (mode == selection_.Mode()) return;
  selection_.SetMode(mode);
  if (HasSelection()) InvalidateAll();
  StatusChanged({stcSelection});
}

void TCustomVpEdit::SelectAll() {
  const int last = std::max(1, LineCount());
  const TVpEditPosition end{LineLength(last) + 1, last};
  // The caret goes to the end of the text, which also scrolls there. With no lines all three
  // positions are 1, 1.
  SetCaretAndSelection(end, {1, 1}, end);
}

// ----- the window onto the text
// -------------------------------------------------------------------

void TCustomVpEdit::EnsureCaretVisible() {
  TVpUpdateLockScope lock(*this);
  // Columns on screen are display columns; compare the caret's display column with them.
  const TVpCell cell{
      LogicalToDisplay(selection_.Main().Caret.Column, selection_.Main().Caret.Line)};
  // Both setters return at once when their value does not change, so a caret already in view
  // causes no repaint from here.
  SetLeftChar(ToInt(view_.LeftCharToShow(cell)));
  SetTopLine(view_.TopLineToShow(selection_.Main().Caret.Line));
}

void TCustomVpEdit::SetTopLine(int value) {
  const int highest = view_.HighestTopLine(LineCount(), options_.Contains(eoScrollPastEof));
  value = std::max(1, std::min(value, highest));
  if (value == view_.TopLine) return;
  // Needed after the change: the old top line's place under the new TopLine is the distance to
  // scroll, and scrolling pays only while that line lies within a screenful.
  const int old = view_.TopLine;
  view_.TopLine = value;
  UpdateScrollBars();
  if (WindowExists()) {
    // Under the update lock the move joins the repaint sent when the lock ends.
    if (std::abs(view_.RowsFromTop(old)) < view_.VisibleLines && updateLock_ == 0 && !inBatch_)
      platform_->ScrollWindow(0, LineTop(old));
    else
      InvalidateAll();
  }
  StatusChanged({stcTopLine});
}

void TCustomVpEdit::SetLeftChar(int value) {
  // Up to MaxLeftChar no line's length matters with eoScrollPastEol: the longest line (a walk
  // of the lines when it got shorter) is looked at only for a value beyond it.
  const bool withinMax = options_.Contains(eoScrollPastEol) &&
                         value <= ToInt(view_.HighestLeftChar(TVpCell{maxLeftChar_}));
  const int widest = withinMax ? maxLeftChar_ : WidestColumn();
  // The lower bound is applied last, so the result is at least 1 even if the text is narrower than
  // the view.
  value = std::max(1, std::min(value, ToInt(view_.HighestLeftChar(TVpCell{widest}))));
  if (value == view_.LeftChar) return;
  view_.LeftChar = value;
  RecomputeTextLeft();
  UpdateScrollBars();
  // Repaints the text area only; the gutter does not move sideways.
  InvalidateLines(-1, -1);
  StatusChanged({stcLeftChar});
}

// ----- coordinates ---------------------------------------------------------------------------

TVpLineCells& TCustomVpEdit::LineCells() const {
  // Encoding and tab width are handed over at each use, so SetTabWidth need not touch the cache
  // itself.
  lineCells_.Configure(Encoding(), tabWidth_);
  return lineCells_;
}

void TCustomVpEdit::LineCountChangedForCells(int index) {
  // The callbacks name a line but not how many were added or removed, so the number comes from the
  // count seen last time. Going from 10 lines to 13 reports three insertions at index; a further
  // callback for the same change finds a difference of 0 and does nothing.
  const int delta = LineCount() - cellsKnownCount_;
  cellsKnownCount_ = LineCount();
  // Places in lines are kept by line number: they go when the numbers move.
  if (delta != 0) scanPoints_.Clear();
  if (delta > 0)
    lineCells_.LinesInserted(index, delta);
  else if (delta < 0)
    lineCells_.LinesDeleted(index, -delta);
}

void TCustomVpEdit::LineTextChangedForCells(int index) {
  // When the change is a known splice in this line, the caches learn the byte where the text
  // begins to differ. For other changes kNone says that no such place is known.
  const std::size_t from = index == splicedLine_ ? splicedAt_ : TVpLineCells::kNone;
  lineCells_.LineChanged(index, lines_->View(index), from);
  scanPoints_.LineChanged(index, lines_->View(index), from, splicedRemoved_, splicedInserted_);
}

int TCustomVpEdit::LogicalToDisplay(int column, int line) const {
  // A line outside the text has no bytes to measure, so each column counts as one cell.
  if (line < 1 || line > LineCount()) return column;
  const std::string_view text = lines_->View(line - 1);
  const auto size = static_cast<std::int64_t>(text.size());
  const std::int64_t end = std::max(0, column - 1);
  // A column inside a character counts the whole character; past the end, one cell a column.
  std::int64_t cells = LineCells().AtByte(line - 1, text, std::min(end, size)).Cell;
  // With tabs of 8 and a line of a tab followed by "ab", column 2 has the tab's 8 cells before it
  // and gives 9. Column 6 lies 2 past the 3 bytes: 10 cells plus 2 make display column 13.
  if (end > size) cells += end - size;
  return static_cast<int>(std::min<std::int64_t>(cells + 1, INT32_MAX));
}

TVpEditPosition TCustomVpEdit::PixelsToPosition(int x, int y) const {
  const TVpViewPlace place = view_.PlaceAt(x, y);
  const int line = place.Line;
  const int cells = ToInt(place.Cell) - 1;
  // The line is returned as found, not brought into the text; SetCaretPos does that for a caret.
  if (line < 1 || line > LineCount()) return {cells, line};
  if (cells <= 0) return {1, line};
  // The first character boundary at or right of the cell; past the end, one column a cell.
  const std::string_view text = lines_->View(line - 1);
  const TVpLineCells::TPoint p = LineCells().CeilCell(line - 1, text, cells);
  // With the same tab line, cell 4 lies within the tab: the boundary is byte 1 at cell 8, nothing
  // is added, and the column is 2. Cell 12 is 2 past the end at byte 3, cell 10, and gives column
  // 6.
  const std::int64_t column = p.Byte + std::max<std::int64_t>(0, cells - p.Cell) + 1;
  return {static_cast<int>(std::min<std::int64_t>(column, INT32_MAX)), line};
}

void TCustomVpEdit::PositionToPixels(int column, int line, int& x, int& y) const {
  // column is a display column here, so a caret column has to go through LogicalToDisplay first.
  x = view_.CellX(TVpCell{column});
  // One pixel below the row's top; with the caret two pixels shorter than the row, a block caret
  // leaves a pixel free above and below.
  y = LineTop(line) + 1;
}

// ----- repainting --------------------------------------------------------------------------------

void TCustomVpEdit::Repaint(const TVpRect& rect) {
  if (!WindowExists() || rect.Empty()) return;
  // Inside a text change or under the update lock repaints are collected and sent once.
  if (inBatch_ || updateLock_ > 0)
    batchRect_ = UnionRect(batchRect_, rect);
  else
    platform_->InvalidateRect(rect);
}

// -1 for both ends means the whole text area, without the gutter.
void TCustomVpEdit::InvalidateLines(int first, int last) {
  if (!WindowExists()) return;
  const int width = platform_->ClientWidth();
  if (first == -1 && last == -1) {
    Repaint({view_.GutterWidth, 0, width, platform_->ClientHeight()});
    return;
  }
  Repaint(view_.LinesRect(first, last, view_.GutterWidth, width));
}

// Reads -1, -1 as InvalidateLines does, but covers only the gutter.
void TCustomVpEdit::InvalidateGutterLines(int first, int last) {
  if (!WindowExists()) return;
  if (first == -1 && last == -1) {
    Repaint({0, 0, view_.GutterWidth, platform_->ClientHeight()});
    return;
  }
  Repaint(view_.LinesRect(first, last, 0, view_.GutterWidth));
}

void TCustomVpEdit::InvalidateAll() {
  if (!WindowExists()) return;
  Repaint({0, 0, platform_->ClientWidth(), platform_->ClientHeight()});
}

// ----- update lock and status --------------------------------------------------------------------

void TCustomVpEdit::DecUpdateLock() {
  // A call without a matching lock does not push the count below zero.
  if (updateLock_ > 0) --updateLock_;
  if (updateLock_ == 0) filledEmpty_ = false;
  // Only at the outermost unlock has the caret reached its final place for the command, so the
  // place noted earlier is replaced now. This precedes the window test because undo needs it
  // without a window too.
  if (updateLock_ == 0 && commandEndPending_ != 0) {
    NoteCommandEnd(commandEndPending_);
    commandEndPending_ = 0;
  }
  if (updateLock_ != 0 || !WindowExists()) return;
  // During a text change the rectangle keeps growing and is held back even when the lock is gone.
  if (!inBatch_ && !batchRect_.Empty()) {
    platform_->InvalidateRect(batchRect_);
    batchRect_ = {};
  }
  if (scrollBarsPending_) UpdateScrollBars();
  if (caretPending_) UpdateCaret();
  // The notice goes last because its handler is foreign code and may call back into the editor;
  // the repaint, bars and caret are done by then.
  if (!pendingStatus_.Empty()) DoOnStatusChange();
}

void TCustomVpEdit::StatusChanged(TVpStatusChanges changes) {
  pendingStatus_ = pendingStatus_ | changes;
  if (updateLock_ == 0) DoOnStatusChange();
}

void TCustomVpEdit::DoOnStatusChange() {
  // Without a handler the flags stay collected, and one that is set later gets them with its first
  // notice.
  if (!OnStatusChange) return;
  const TVpStatusChanges changes = pendingStatus_;
  // Cleared before the call: a handler that changes the editor starts a fresh set, and clearing
  // afterwards would lose those flags.
  pendingStatus_ = {};
  OnStatusChange(*this, changes);
}

void TCustomVpEdit::UpdateScrollBars() {
  if (!WindowExists() || updateLock_ > 0) {
    // Remembered so that DecUpdateLock or a later size change makes up for it.
    scrollBarsPending_ = true;
    return;
  }
  scrollBarsPending_ = false;
  if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) {
    // With eoScrollPastEol the range is MaxLeftChar, widened to the view when a longer line
    // took it further (asking for the longest line here would walk the lines whenever the
    // longest got shorter).
    const int widest = options_.Contains(eoScrollPastEol)
                           ? std::max(maxLeftChar_, view_.LeftChar + view_.VisibleColumns - 1)
                           : lines_->LongestLineLength();
    // With a maximum of 1024, a view at column 1990 showing 80 columns makes the range 2069, so
    // the thumb still fits on a line longer than the maximum.
    platform_->SetScrollBar(sbHorizontal, view_.HorizontalBar(TVpCell{widest}));
  }
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth)
    platform_->SetScrollBar(sbVertical,
                            view_.VerticalBar(LineCount(), options_.Contains(eoScrollPastEof)));
}

// ----- settings ---------------------------------------------------------------------------------

void TCustomVpEdit::SetOptions(TVpEditorOptions value) {
  if (value == options_) return;
  options_ = value;
  // Turning the option off may leave the caret behind its line's end; setting its own column again
  // clamps it.
  if (!options_.Contains(eoScrollPastEol)) SetCaretColumn(selection_.Main().Caret.Column);
}

void TCustomVpEdit::SetInsertMode(bool value) {
  if (value == insertMode_) return;
  insertMode_ = value;
  // The shape is chosen from insertMode_, so this must follow the assignment.
  CreateCaretShape();
  StatusChanged({stcInsertMode});
}

void TCustomVpEdit::SetReadOnly(bool value) {
  if (value == readOnly_) return;
  readOnly_ = value;
  StatusChanged({stcReadOnly});
}

void TCustomVpEdit::SetModified(bool value) {
  if (value == modified_) return;
  modified_ = value;
  StatusChanged({stcModified});
}

void TCustomVpEdit::SetMaxLeftChar(int value) {
  value = Clamp(value, 1, 32767);
  if (value == maxLeftChar_) return;
  maxLeftChar_ = value;
  InvalidateAll();
}

void TCustomVpEdit::SetMaxUndo(int value) {
  // A negative limit is ignored and the old one stays. Both lists share one limit.
  if (value < 0) return;
  undoList_->SetMaxUndo(value);
  redoList_->SetMaxUndo(value);
}

void TCustomVpEdit::SetTabWidth(int value) {
  value = Clamp(value, 1, 256);
  if (value == tabWidth_) return;
  tabWidth_ = value;
  lines_->SetTabWidth(value);
  InvalidateAll();
}

void TCustomVpEdit::SetRightEdge(int value) {
  if (value == rightEdge_) return;
  rightEdge_ = value;
  InvalidateAll();
}

void TCustomVpEdit::SetRightEdgeColor(TColor value) {
  if (value == rightEdgeColor_) return;
  rightEdgeColor_ = value;
  if (WindowExists() && rightEdge_ > 0) {
    const int x = view_.TextLeft + rightEdge_ * view_.CharWidth;
    // Only a strip around the line is repainted. With the text at pixel 40, edge 80 and cells 8
    // wide, x is 680 and the strip runs from 679 to 682.
    Repaint({x - 1, 0, x + 2, platform_->ClientHeight()});
  }
}

void TCustomVpEdit::SetExtraLineSpacing(int value) {
  extraLineSpacing_ = value;
  // Measured first, because the view is then fitted to the new line height.
  RecalcCharExtent();
  SizeOrFontChanged(true);
}

void TCustomVpEdit::SetInsertCaret(TVpEditCaretType value) {
  if (value == insertCaret_) return;
  insertCaret_ = value;
  CreateCaretShape();
}

void TCustomVpEdit::SetOverwriteCaret(TVpEditCaretType value) {
  if (value == overwriteCaret_) return;
  overwriteCaret_ = value;
  CreateCaretShape();
}

void TCustomVpEdit::SetHideSelection(bool value) {
  if (value == hideSelection_) return;
  hideSelection_ = value;
  InvalidateAll();
}

void TCustomVpEdit::SetScrollBars(TVpScrollStyle value) {
  if (value == scrollBars_) return;
  scrollBars_ = value;
  UpdateScrollBars();
}

void TCustomVpEdit::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  InvalidateAll();
}

void TCustomVpEdit::SetKeystrokes(const TVpEditKeyStrokes* value) {
  // Null empties the table, so no key is bound afterwards.
  if (value == nullptr)
    keystrokes_->Clear();
  else
    keystrokes_->Assign(*value);
}

void TCustomVpEdit::SetFont(const TVpFont& font) {
  font_ = font;
  if (platform_ != nullptr) {
    const TVpFontMetrics m = platform_->MeasureFont(font, {});
    // Differing average and maximum widths mark a proportional font.
    if (m.AverageWidth != m.MaxWidth) {
      // A proportional font would break the cell grid: take the fixed fallback instead.
      font_ = TVpFont{};
      font_.Size = font.Size;
      font_.Color = font.Color;
      font_.Style = font.Style;
    }
  }
  if (gutter_->ShowLineNumbers()) GutterChanged();
  RecalcCharExtent();
  SizeOrFontChanged(true);
}

void TCustomVpEdit::RecalcCharExtent() {
  bool italic = false, bold = false;
  // With a highlighter its attributes decide which styles occur in the text, and the editor font's
  // own style counts only without one.
  if (highlighter_) {
    for (int i = 0; i < highlighter_->AttrCount(); ++i) {
      const TFontStyles s = highlighter_->AttrByIndex(i)->Style();
      italic = italic || s.Contains(fsItalic);
      bold = bold || s.Contains(fsBold);
    }
  } else {
    italic = font_.Style.Contains(fsItalic);
    bold = font_.Style.Contains(fsBold);
  }
  if (platform_ == nullptr) {
    // Without a platform nothing can be measured: the height is 16 plus the spacing, at least 1,
    // and CharWidth keeps its value.
    view_.LineHeight = std::max(1, 16 + extraLineSpacing_);
    return;
  }
  // Measure with the widest and tallest variant in use, so no token overruns its cell.
  view_.LineHeight =
      platform_->MeasureFont(font_, italic ? TFontStyles{fsItalic} : TFontStyles{}).CellHeight +
      extraLineSpacing_;
  view_.CharWidth = std::max(
      1, platform_->MeasureFont(font_, bold ? TFontStyles{fsBold} : TFontStyles{}).CellWidth);
  // The extra spacing may be negative: a cell height of 16 with a spacing of -20 would give -4 and
  // becomes 1.
  view_.LineHeight = std::max(1, view_.LineHeight);
}

void TCustomVpEdit::ComputeVisible() {
  if (!WindowExists()) return;
  view_.FitClient(platform_->ClientWidth(), platform_->ClientHeight());
}

void TCustomVpEdit::WindowCreated() {
  // Calls made before the window existed skipped their screen part, so it is done now, the gutter
  // first because the text area starts behind it.
  GutterChanged();
  SizeOrFontChanged(true);
}

void TCustomVpEdit::SizeOrFontChanged(bool fontChanged) {
  if (!WindowExists()) return;
  ComputeVisible();
  if (fontChanged) {
    // The width of the numbers follows the character width, so a new font may move the text's left
    // edge; otherwise the bars alone need new ranges.
    if (gutter_->ShowLineNumbers())
      GutterChanged();
    else
      UpdateScrollBars();
    CreateCaretShape();
    caretPending_ = false;
    InvalidateAll();
  } else {
    UpdateScrollBars();
  }
  scrollBarsPending_ = false;
  // A larger view lowers the highest allowed first column and line. Setting the present values
  // again pulls them back into range.
  if (!options_.Contains(eoScrollPastEol)) SetLeftChar(view_.LeftChar);
  if (!options_.Contains(eoScrollPastEof)) SetTopLine(view_.TopLine);
}

void TCustomVpEdit::GutterChanged() {
  // More digits in the line count may widen the gutter, so this has to come before the width is
  // read.
  if (gutter_->ShowLineNumbers() && gutter_->AutoSize()) gutter_->AutoSizeDigitCount(LineCount());
  const int w = gutter_->RealGutterWidth(view_.CharWidth);
  if (w == view_.GutterWidth) {
    InvalidateGutter();
    return;
  }
  view_.GutterWidth = std::max(w, 0);
  // The text's left edge depends on the gutter's width, and the visible columns and bars below
  // depend on both.
  RecomputeTextLeft();
  if (WindowExists()) {
    ComputeVisible();
    UpdateScrollBars();
    InvalidateAll();
  }
}

// ----- caret ----------------------------------------------------------------------------------

void TCustomVpEdit::CaretShape(int& width, int& height, int& dx, int& dy) const {
  const int h = view_.LineHeight - 2;
  width = view_.CharWidth, height = h, dx = 0, dy = 0;  // a block, also for a value out of range
  switch (insertMode_ ? insertCaret_ : overwriteCaret_) {
    case ctVerticalLine:
      // Two pixels wide and shifted one to the left, so the bar straddles the edge between two
      // cells.
      width = 2, height = h, dx = -1, dy = 0;
      break;
    case ctHorizontalLine:
      width = view_.CharWidth, height = 2, dx = 0, dy = view_.LineHeight - 2;
      break;
    case ctHalfBlock:
      // The lower half of the cell: with rows of 18 pixels h is 16, and the caret is 8 high and
      // starts 8 down.
      width = view_.CharWidth, height = h / 2, dx = 0, dy = h / 2;
      break;
    case ctBlock:
      width = view_.CharWidth, height = h, dx = 0, dy = 0;
      break;
  }
}

void TCustomVpEdit::CreateCaretShape() {
  int w, h;
  CaretShape(w, h, caretOffsetX_, caretOffsetY_);
  // The caret is created only while the editor has the focus. The offsets above are computed in
  // any case, for the next UpdateCaret.
  if (platform_ != nullptr && platform_->Focused()) {
    platform_->CreateCaret(w, h);
    caretPending_ = true;
    UpdateCaret();
  }
}

void TCustomVpEdit::UpdateCaret() {
  if (updateLock_ > 0 || platform_ == nullptr || !platform_->Focused()) {
    caretPending_ = true;
    return;
  }
  caretPending_ = false;
  int x, y;
  PositionToPixels(LogicalToDisplay(selection_.Main().Caret.Column, selection_.Main().Caret.Line),
                   selection_.Main().Caret.Line, x, y);
  x += caretOffsetX_;
  y += caretOffsetY_;
  // A caret scrolled under the gutter or out of the window is still moved but hidden; otherwise it
  // would blink over the line numbers.
  const bool outside = x < view_.GutterWidth || x >= platform_->ClientWidth() || y < 0 ||
                       y >= platform_->ClientHeight();
  platform_->MoveCaret(x, y);
  platform_->ShowCaret(!outside && !options_.Contains(eoNoCaret));
}

// ----- the highlighter ---------------------------------------------------------------------------

void TCustomVpEdit::SetHighlighter(TVpCustomHighlighter* value) {
  if (value == highlighter_) return;
  const auto handler = TVpNotifyEvent::Of<&TCustomVpEdit::HighlighterAttributesChanged>(this);
  // The old highlighter must stop calling this editor before the pointer to it is replaced.
  if (highlighter_) highlighter_->UnhookAttributeChange(handler);
  if (value) value->HookAttributeChange(handler);
  highlighter_ = value;
  // The kept places hold scan states of the old language, which mean nothing to the new one.
  scanPoints_.Clear();
  RecalcCharExtent();
  RescanAll();
  SizeOrFontChanged(true);
}

void TCustomVpEdit::HighlighterDestroyed(TVpCustomHighlighter* highlighter) {
  // A late message from a highlighter already replaced must not detach the present one.
  if (highlighter != highlighter_) return;
  // Cleared before the measuring below, which would otherwise read the attributes of an object
  // that is going away. Nothing is unhooked for the same reason.
  highlighter_ = nullptr;
  RecalcCharExtent();
  SizeOrFontChanged(true);
  InvalidateAll();
}

void TCustomVpEdit::HighlighterAttributesChanged(TVpObject*) {
  // A change of the language's options may change its ranges.
  scanPoints_.Clear();
  // Bold or italic may have come or gone, which changes the size of a cell.
  RecalcCharExtent();
  SizeOrFontChanged(true);
  InvalidateAll();
}

bool TCustomVpEdit::TokenAt(TVpEditPosition pos, std::string& token,
                            TVpHighlighterAttributes*& attri) {
  // Reset first, so that a false result leaves an empty token and a null attribute.
  token.clear();
  attri = nullptr;
  if (!highlighter_ || pos.Line < 1 || pos.Line > LineCount()) return false;
  // The line's starting state is read below and has to be computed by then, which may scan earlier
  // lines.
  EnsureStates(pos.Line - 1);
  const std::string_view text = lines_->View(pos.Line - 1);
  if (pos.Column < 1 || pos.Column > static_cast<int>(text.size())) return false;
  // Set before StartLine, so that a construct begun on an earlier line, such as a block comment,
  // is continued and not read as code.
  highlighter_->SetRangeState(lines_->LineRange(pos.Line - 1));
  highlighter_->StartLine(text, pos.Line - 1);
  const int at = pos.Column - 1;
  while (!highlighter_->AtLineEnd()) {
    const int start = highlighter_->TokenStart();
    const std::string_view t = highlighter_->TokenText();
    // at is a byte offset from 0: in "int x" column 5 is offset 4, where the token "x" starts.
    if (at >= start && at < start + static_cast<int>(t.size())) {
      token.assign(t);
      attri = highlighter_->TokenAttribute();
      return true;
    }
    highlighter_->NextToken();
  }
  return false;
}

std::string TCustomVpEdit::WordAt(TVpEditPosition pos) const {
  if (pos.Line < 1 || pos.Line > LineCount()) return {};
  const std::string_view text = lines_->View(pos.Line - 1);
  auto isWord = [this](char ch) {
    // Made unsigned because a byte from 80 hex up may be negative as a char and would be no valid
    // index for the set.
    const auto c = static_cast<unsigned char>(ch);
    if (highlighter_) return highlighter_->IdentChars().test(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  const int at = pos.Column - 1;
  // The place right behind the last byte is allowed, so a caret at the line's end still finds the
  // word before it.
  if (at < 0 || at > static_cast<int>(text.size())) return {};
  int start = at, end = at;
  // Looks to both sides of the place. In "foo bar" column 4 stands behind "foo": start goes back
  // to 0, end stays at 3, and "foo" is returned. Between two characters that belong to no word the
  // result is empty.
  while (start > 0 && isWord(text[static_cast<std::size_t>(start - 1)]))
    --start;
  while (end < static_cast<int>(text.size()) && isWord(text[static_cast<std::size_t>(end)]))
    ++end;
  return std::string(
      text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

// ----- modified and the undo lists ---------------------------------------------------------------

void TCustomVpEdit::UndoListAdded(TVpEditUndoList& list) {
  if (&list == undoList_.get() && filledEmpty_) {
    undoList_->MarkNewestFilledEmpty();
    filledEmpty_ = false;
  }
  // Undoing all steps makes the text unmodified again, unless FullUndoImpossible says that the way
  // back to the start is no longer complete.
  SetModified(undoList_->CanUndo() || undoList_->FullUndoImpossible());
  // A new edit leaves the undone steps without the text they belong to. While redo itself adds the
  // item, the remaining steps are still wanted.
  if (&list == undoList_.get() && !redoing_) redoList_->ClearList();
  if (&list == undoList_.get() && !ignoreCommandEnds_) {
    if (const TVpEditUndoItem* item = undoList_->PeekItem()) {
      NoteCommandEnd(item->GroupNumber);
      // Under the lock the caret may still move, so the group is noted again by DecUpdateLock at
      // the end.
      if (updateLock_ > 0) commandEndPending_ = item->GroupNumber;
    }
  }
  if (OnChange) OnChange(*this);
}

void TCustomVpEdit::NoteCommandEnd(std::int32_t group) {
  // A group with several items keeps one entry, and the latest call replaces the earlier place.
  commandEnds_[group] = {CaretXY(), selection_.Main().Anchor, selection_.Main().Head};
  // Groups that left both lists are forgotten now and then.
  const auto live = static_cast<std::size_t>(undoList_->ItemCount() + redoList_->ItemCount());
  // Tidying waits until the map is well over twice the live items, so its cost is spread over many
  // edits: with 100 items it starts above 264 entries, with none above 64.
  if (commandEnds_.size() <= 2 * live + 64) return;
  std::unordered_map<std::int32_t, CommandEnd> kept;
  for (TVpEditUndoList* list : {undoList_.get(), redoList_.get()})
    for (int i = 0; i < list->ItemCount(); ++i)
      if (auto it = commandEnds_.find(list->Item(i).GroupNumber); it != commandEnds_.end())
        kept.insert(*it);
  commandEnds_ = std::move(kept);
}

void TCustomVpEdit::ClearUndo() {
  undoList_->ClearList();
  redoList_->ClearList();
  commandEnds_.clear();
  // Otherwise the next unlock would note a place for a group that has just been cleared.
  commandEndPending_ = 0;
}

}  // namespace vp
