// The editor control's core: the document's lines, caret and selection in three modes, the
// window onto the text, options, status notifications, editing primitives, undo and redo.
// It knows its window only through TVpEditPlatform, so everything here runs and is tested
// without one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VpEditCanvas.h"
#include "VpEditHighlighter.h"
#include "VpEditKeyCmds.h"
#include "VpEditLineCells.h"
#include "VpEditMarks.h"
#include "VpEditMiscClasses.h"
#include "VpEditPlatform.h"
#include "VpEditScanPoints.h"
#include "VpEditSearch.h"
#include "VpEditSelection.h"
#include "VpEditTextBuffer.h"
#include "VpEditTypes.h"
#include "VpEditUndo.h"
#include "VpEditView.h"

namespace vp {

class EVpEditError : public EVpError {
  using EVpError::EVpError;
};

enum TVpEditorOption : std::uint8_t {
  eoAltSetsColumnMode = 0,
  eoAutoIndent = 1,
  eoDragDropEditing = 2,
  eoDropFiles = 3,
  eoHalfPageScroll = 4,
  eoKeepCaretX = 5,
  eoNoCaret = 6,
  eoNoSelection = 7,
  eoScrollByOneLess = 8,
  eoScrollPastEof = 9,
  eoScrollPastEol = 10,
  eoShowScrollHint = 11,
  eoSmartTabs = 12,
  eoTabsToSpaces = 13,
  eoTrimTrailingSpaces = 14,
};
using TVpEditorOptions = TVpSet<TVpEditorOption>;
inline constexpr TVpEditorOptions kDefaultEditorOptions = TVpEditorOptions::FromBits(31750);

enum TVpStatusChange : std::uint8_t {
  stcAll = 0,
  stcCaretColumn = 1,
  stcCaretLine = 2,
  stcLeftChar = 3,
  stcTopLine = 4,
  stcInsertMode = 5,
  stcModified = 6,
  stcSelection = 7,
  stcReadOnly = 8,
};
using TVpStatusChanges = TVpSet<TVpStatusChange>;

enum TVpEditCaretType : std::uint8_t {
  ctVerticalLine = 0,
  ctHorizontalLine = 1,
  ctHalfBlock = 2,
  ctBlock = 3
};

enum TVpScrollStyle : std::uint8_t { ssNone = 0, ssHorizontal = 1, ssVertical = 2, ssBoth = 3 };

enum TVpMouseButton : std::uint8_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// What a scroll bar asks for; ScrollBarAction carries it out.
enum TVpScrollAction : std::uint8_t {
  saLineBack,   // line up / left
  saLineForth,  // line down / right
  saPageBack,
  saPageForth,
  saStart,       // top / left end
  saEnd,         // bottom / right end
  saThumbTrack,  // the thumb is being dragged to pos
  saThumbPosition,
  saEndScroll,
};

class TCustomVpEdit : public TVpObject {
 public:
  // The platform may be null (no window); it must outlive the editor.
  explicit TCustomVpEdit(TVpEditPlatform* platform = nullptr);
  ~TCustomVpEdit() override;
  TCustomVpEdit(const TCustomVpEdit&) = delete;
  TCustomVpEdit& operator=(const TCustomVpEdit&) = delete;

  std::string ClassName() const override { return "TCustomVpEdit"; }

  // ----- the document
  TVpEditStringList& Lines() { return *lines_; }
  const TVpEditStringList& Lines() const { return *lines_; }
  int LineCount() const { return lines_->Count(); }
  std::string Text() const { return lines_->Text(); }
  void SetText(std::string_view text) { lines_->SetText(text); }
  // The caret line's text; empty when the caret is on no line.
  std::string CurrentLineText() const;
  void SetCurrentLineText(std::string_view text);

  // ----- caret and selection (positions are 1-based columns and lines)
  TVpEditPosition CaretXY() const { return selection_.Main().Caret; }
  int CaretColumn() const { return selection_.Main().Caret.Column; }
  int CaretLine() const { return selection_.Main().Caret.Line; }
  int DesiredColumn() const { return selection_.Main().DesiredColumn; }
  void SetCaretPos(TVpEditPosition pos);
  void SetCaretColumn(int column);
  void SetCaretLine(int line);
  TVpEditPosition SelAnchor() const { return selection_.Main().Anchor; }
  TVpEditPosition SelHead() const { return selection_.Main().Head; }
  void SetSelAnchor(TVpEditPosition pos);
  void SetSelHead(TVpEditPosition pos);
  void SetCaretAndSelection(TVpEditPosition caret, TVpEditPosition anchor, TVpEditPosition head);
  void MoveCaretAndSelection(TVpEditPosition from, TVpEditPosition to, bool extend);
  TVpEditPosition SelFirst() const { return selection_.Main().First(); }
  TVpEditPosition SelLast() const { return selection_.Main().Last(); }
  bool HasSelection() const;
  TVpSelectionMode SelectionMode() const { return selection_.Mode(); }
  void SetSelectionMode(TVpSelectionMode mode);
  void SelectAll();

  // ----- the window onto the text
  int TopLine() const { return view_.TopLine; }
  void SetTopLine(int value);
  int LeftChar() const { return view_.LeftChar; }
  void SetLeftChar(int value);
  int VisibleLines() const { return view_.VisibleLines; }
  int VisibleColumns() const { return view_.VisibleColumns; }
  int CharWidth() const { return view_.CharWidth; }
  int LineHeight() const { return view_.LineHeight; }
  // Where line's first row is drawn and where the row below its last one begins, in pixels
  // from the window's top; the line at pixel row y (see TVpEditView).
  int LineTop(int line) const { return view_.LineTop(line); }
  int LineBottom(int line) const { return view_.LineBottom(line); }
  int LineAtY(int y) const { return view_.LineAtY(y); }
  int GutterWidth() const { return view_.GutterWidth; }
  int TextLeft() const { return view_.TextLeft; }
  void EnsureCaretVisible();

  // ----- coordinates
  int LogicalToDisplay(int column, int line) const;
  // The logical column of display column `cells + 1`-ish: the position nearest a pixel.
  TVpEditPosition PixelsToPosition(int x, int y) const;
  // Pixel of display column `column` on `line`.
  void PositionToPixels(int column, int line, int& x, int& y) const;

  // ----- repaint requests; (-1, -1) means all lines
  void InvalidateLines(int first, int last);
  void InvalidateGutterLines(int first, int last);
  void InvalidateLine(int line) { InvalidateLines(line, line); }
  void InvalidateGutter() { InvalidateGutterLines(-1, -1); }
  void InvalidateAll();

  // ----- batching of caret, scroll bar and status updates
  void IncUpdateLock() {
    if (updateLock_++ == 0) filledEmpty_ = false;
  }
  void DecUpdateLock();
  int UpdateLock() const { return updateLock_; }
  void StatusChanged(TVpStatusChanges changes);
  TVpStatusChanges PendingStatus() const { return pendingStatus_; }

  // ----- settings
  TVpEditorOptions Options() const { return options_; }
  void SetOptions(TVpEditorOptions value);
  bool InsertMode() const { return insertMode_; }
  void SetInsertMode(bool value);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  bool Modified() const { return modified_; }
  void SetModified(bool value);
  int MaxLeftChar() const { return maxLeftChar_; }
  void SetMaxLeftChar(int value);
  int MaxUndo() const { return undoList_->MaxUndo(); }
  void SetMaxUndo(int value);
  int TabWidth() const { return tabWidth_; }
  void SetTabWidth(int value);
  int IndentWidth() const { return indentWidth_; }
  void SetIndentWidth(int value) { indentWidth_ = Clamp(value, 1, 256); }
  int RightEdge() const { return rightEdge_; }
  void SetRightEdge(int value);
  TColor RightEdgeColor() const { return rightEdgeColor_; }
  void SetRightEdgeColor(TColor value);
  int ExtraLineSpacing() const { return extraLineSpacing_; }
  void SetExtraLineSpacing(int value);
  TVpEditCaretType InsertCaret() const { return insertCaret_; }
  void SetInsertCaret(TVpEditCaretType value);
  TVpEditCaretType OverwriteCaret() const { return overwriteCaret_; }
  void SetOverwriteCaret(TVpEditCaretType value);
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool value);
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool value) { wantTabs_ = value; }
  TVpScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TVpScrollStyle value);
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  // A proportional font is replaced by the fixed fallback font of the same size, colour and style.
  const TVpFont& Font() const { return font_; }
  void SetFont(const TVpFont& font);

  TVpGutter& Gutter() { return *gutter_; }
  TVpSelectedColor& SelectedColor() { return *selectedColor_; }
  TVpBookMarkOpt& BookMarkOptions() { return *bookMarkOpt_; }
  TVpEditKeyStrokes& Keystrokes() { return *keystrokes_; }
  void SetKeystrokes(const TVpEditKeyStrokes* value);
  TVpEditMarkList& Marks() { return *marks_; }
  TVpEditUndoList& UndoList() { return *undoList_; }

  TVpCustomHighlighter* Highlighter() const { return highlighter_; }
  void SetHighlighter(TVpCustomHighlighter* value);
  // The owner of a shared highlighter calls this before destroying it.
  void HighlighterDestroyed(TVpCustomHighlighter* highlighter);

  // The token under a position; false when there is no highlighter, no such line or the column
  // lies outside the line.
  bool TokenAt(TVpEditPosition pos, std::string& token, TVpHighlighterAttributes*& attri);
  // The word around a column (highlighter's IdentChars, else ASCII letters); empty if none.
  std::string WordAt(TVpEditPosition pos) const;

  // ----- editing primitives
  std::string SelectedText() const;
  // Replaces the selection by text as one undo group (always inserted as a stream).
  void SetSelectedText(std::string_view text);
  // Replaces the selection by text inserted in the given mode; records nothing. The width of the
  // last inserted piece of a column insertion goes to *width.
  void SetSelTextPrimitive(TVpSelectionMode mode, std::string_view text, int* width = nullptr);
  void PutLineTrimmed(int index, std::string_view text);
  int LeadingBlankCount(std::string_view text) const;
  // Auto indentation of a line break: the screen width of a model line's leading blanks, and the
  // blanks a new line after it starts with.
  int IndentCells(std::string_view model) const;
  std::string IndentFor(std::string_view model) const;
  void InsertBlock(TVpEditPosition from, TVpEditPosition to, std::string_view text);
  // Breaks the line at the caret; keep = the caret stays where it was (insert line).
  void LineBreak(bool keep);
  void InsertTabSpaces();
  void BlockIndent();
  void BlockUnindent();
  void ClearSelection();
  void ClearAll();

  // ----- the clipboard; failures raise EVpEditError
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  bool CanPaste() const;

  // ----- undo and redo
  bool CanUndo() const { return undoList_->CanUndo(); }
  bool CanRedo() const { return redoList_->CanUndo(); }
  void Undo();
  void Redo();
  void ClearUndo();

  // ----- commands: the application sees each one before (and may change or cancel it) and after
  void CommandProcessor(TVpEditorCommand command, char ch, const void* data);
  // Carries a command out under one update lock. ecGotoXY's data points at a TVpEditPosition,
  // ecImeStr's at a zero-terminated UTF-8 or code-page string.
  virtual void ExecuteCommand(TVpEditorCommand command, char ch, const void* data);
  virtual TVpEditPosition NextWordPos() const;
  virtual TVpEditPosition PrevWordPos() const;
  virtual void FindMatchingBracket();

  // ----- search and replace: the number of matches found (one per call unless replacing all)
  int SearchReplace(std::string_view search, std::string_view replace, TVpSearchFlags flags);
  TVpEditSearch& Search() { return *search_; }

  // ----- bookmarks: ten slots holding marks of the mark list
  void SetBookMark(int number, int column, int line);
  void ClearBookMark(int number);
  void GotoBookMark(int number);
  TVpEditMark* Bookmark(int number) const;

  // ----- the pointer and the scroll bars, as arithmetic the window forwards events to
  bool IsPointInSelection(TVpEditPosition pos) const;
  void SelectWordAt(TVpEditPosition pos);
  // The auto-scroll steps for a pointer held at (x, y) while selecting: 0 inside the text area.
  void AutoScrollSteps(int x, int y, int& dx, int& dy) const;
  // One auto-scroll tick with the pointer at (x, y).
  void AutoScrollTick(int x, int y, int dx, int dy, bool shift);
  // The wheel turned by delta (120 a notch); systemLines is the platform's lines per notch (-1:
  // a page). The caret does not move.
  void WheelScroll(int delta, bool ctrl, int systemLines);
  // The top line for a vertical scroll-bar position.
  int TopLineForScrollPos(int pos) const;
  // Drops the source editor's selected text at drop (moving or copying, with undo).
  void DropText(TCustomVpEdit& source, TVpEditPosition drop, bool ctrl, bool shift);

  // ----- keyboard, pointer and focus events the window forwards (client pixels)
  // Translates a key press through the bindings (two-stroke aware) and runs its command; true
  // when a command took the key. OnKeyDown sees the key first and may change or clear it.
  bool KeyDown(TVpVirtualKey key, TVpShiftState shift);
  // A typed character: its first byte, and for a character of several UTF-8 bytes those bytes,
  // zero-terminated. Dropped once right after a key that ran a command.
  void KeyPress(char ch, const char* sequence = nullptr);
  void MouseDown(TVpMouseButton button, TVpShiftState shift, int x, int y);
  void MouseMove(TVpShiftState shift, bool leftHeld, int x, int y);
  void MouseUp(TVpMouseButton button, TVpShiftState shift, int x, int y);
  void DblClick(int x, int y);
  // The platform timer fired: one auto-scroll step toward the last pointer position.
  void TimerTick(TVpShiftState shift);
  // The pointer shape over (x, y).
  TCursor CursorAt(int x, int y) const;
  void ScrollBarAction(TVpScrollBar bar, TVpScrollAction action, int pos);
  void FocusChanged(bool focused);
  // Text dragged over the editor: the caret follows the pointer as the drop marker.
  void DragOver(int x, int y);
  void DragLeft();
  // Files dropped on the editor; false when it does not take them.
  bool DropFiles(int x, int y, const std::vector<std::string>& files);

  // ----- marks follow the lines
  void MarksLinesDeleted(int first, int count) { marks_->LinesDeleted(first, count); }
  void MarksLinesInserted(int first, int count) { marks_->LinesInserted(first, count); }

  // ----- the window's life; the widget calls these
  void WindowCreated();
  void SizeOrFontChanged(bool fontChanged);
  void GutterChanged();
  void UpdateScrollBars();
  void UpdateCaret();
  // The caret shape of the current mode: size and offset from the cell's top-left pixel.
  void CaretShape(int& width, int& height, int& dx, int& dy) const;
  // Paints what lies inside clip (client pixels) onto the canvas.
  void Paint(const TVpRect& clip, TVpEditCanvas& canvas);
  // A slice (a few milliseconds) of the work left for idle time: the scanner states of the lines
  // below the window. True when more is left; the platform then calls again.
  bool IdleWork();
  // Whether scanner states are still to be brought up to date below some line.
  bool StatesPending() const { return pendingFirst_ >= 0; }

  // ----- events
  std::function<void(TCustomVpEdit&)> OnChange;
  std::function<void(TCustomVpEdit&, TVpStatusChanges)> OnStatusChange;
  using TProcessCommandEvent =
      std::function<void(TCustomVpEdit&, TVpEditorCommand& command, char& ch, const void* data)>;
  TProcessCommandEvent OnProcessCommand;
  TProcessCommandEvent OnProcessUserCommand;
  TProcessCommandEvent OnCommandProcessed;
  // A new bookmark before it is placed: the handler may replace it or drop it (set it to null).
  std::function<void(TCustomVpEdit&, std::unique_ptr<TVpEditMark>& mark)> OnPlaceBookmark;
  std::function<void(TCustomVpEdit&, TVpEditMark* mark)> OnClearBookmark;
  // Asked before each replacement when prompting; an action left as it arrives (rpaCancel) stops.
  std::function<void(TCustomVpEdit&, std::string_view search, std::string_view replace, int line,
                     int column, TVpReplaceAction& action)>
      OnReplaceText;
  // Asked once per painted line: a handler that sets special paints the line in fg on bg, with
  // the selection on it inverted. fg and bg arrive as the normal colours.
  std::function<void(TCustomVpEdit&, int line, bool& special, TColor& fg, TColor& bg)>
      OnSpecialLineColors;
  // After each paint, to draw on top of the editor.
  std::function<void(TCustomVpEdit&, TVpEditCanvas&)> OnPaint;

  // The key may be changed, or cleared to 0 to swallow it.
  std::function<void(TCustomVpEdit&, TVpVirtualKey& key, TVpShiftState shift)> OnKeyDown;
  // The character (first byte) may be changed, or cleared to swallow it.
  std::function<void(TCustomVpEdit&, char& ch)> OnKeyPress;
  std::function<void(TCustomVpEdit&, int x, int y, int line, TVpEditMark* mark)> OnGutterClick;
  std::function<void(TCustomVpEdit&)> OnDblClick;
  std::function<void(TCustomVpEdit&, int x, int y, const std::vector<std::string>& files)>
      OnDropFiles;

  // The byte index helpers of the document's encoding: keep positions off inner bytes.
  TVpTextEncoding Encoding() const { return lines_->Encoding(); }

 protected:
  TVpEditPlatform* platform_;

 private:
  friend class TVpEditMark;
  friend class TVpEditPainter;
  class EntryFrame;
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  bool WindowExists() const { return platform_ != nullptr && platform_->WindowExists(); }
  int LineLength(int line) const;  // bytes of a 1-based line, 0 when there is none
  TVpEditPosition InsertionStart(TVpEditPosition pos) const;
  int ClampColumnOffInnerByte(int column, int line, int direction) const;
  void ClampSelectionEnd(TVpEditPosition& pos) const;
  int ColumnLimit(int line) const;
  int WidestColumn();
  void RecalcCharExtent();
  void ComputeVisible();
  void RecomputeTextLeft() { view_.RecomputeTextLeft(); }
  void DoOnStatusChange();
  void HighlighterAttributesChanged(TVpObject* sender);
  void UndoListAdded(TVpEditUndoList& list);
  void CreateCaretShape();
  void Repaint(const TVpRect& rect);

  // line buffer hooks
  void BufferChanging(TVpEditStringList&);
  void BufferChanged(TVpEditStringList&);
  void LineAdded(int index);
  void LineDeleted(int index);
  void LineInserted(int index);
  void LineReplaced(int index);
  void LinesCleared(TVpEditStringList&);
  void NoteChangedLines(int first, int last);
  void ShiftChangedLines(int at, int delta);
  // Scanner states: see the definitions in VpEditEditing.cpp.
  void QueueRescan(int first, int last);
  void RunRescan(int limit, bool timed);
  void EnsureStates(int line);
  int ScanLines(int first, int last, int limit, bool timed, int& resume);
  void ScanLongLine(int index, std::string_view text);
  void RescanAll();

  // Display columns of long lines come from points remembered along them; the buffer's hooks
  // keep the points right (a line changed in place tells from which byte on).
  TVpLineCells& LineCells() const;
  void LineCountChangedForCells(int index);
  void LineTextChangedForCells(int index);
  // Changes a line in place (see TVpEditStringList::Splice), and trims it there when trimming
  // applies, recording what it takes as PutLineTrimmed does.
  void SpliceLine(int index, std::size_t at, std::size_t remove, std::string_view insert);
  void TrimLineInPlace(int index);
  mutable TVpLineCells lineCells_;
  int cellsKnownCount_ = 0;  // the line count the cells last heard of
  int splicedLine_ = -1;     // the line SpliceLine is changing, and from which byte on
  std::size_t splicedAt_ = 0;
  std::size_t splicedRemoved_ = 0;
  std::size_t splicedInserted_ = 0;
  TVpScanPoints scanPoints_;  // for the highlighter, kept beside the cells

  // insertion helpers of SetSelTextPrimitive
  int InsertNormal(std::string_view text);
  int InsertWholeLines(std::string_view text);
  int InsertColumn(std::string_view text, int* width);
  std::string SelectionText(bool padColumns) const;
  static std::string_view RecordedBreak(TVpLineTerminator t);
  // The terminator of a line made from inserted text: the recorded one while an undo or redo
  // entry puts recorded text back, else the document's usual one.
  TVpLineTerminator InsertedBreak(TVpLineTerminator recorded) const {
    return replaying_ ? recorded : lines_->DefaultTerminator();
  }
  std::string RecordedText() const;
  void DeleteSelection();

  void UndoItem();
  void RedoItem();
  // Where each recorded command left the caret and the selection, by undo group (the number
  // stays with the group through undo and redo). A redo puts them back there: the entries' own
  // rules cannot, as a command's group may end with entries that do not move the caret (the
  // trailing blanks trimmed after its edit). A group recorded under the update lock is noted
  // when the lock ends, as the command is done then.
  struct CommandEnd {
    TVpEditPosition Caret;
    TVpEditPosition Anchor;
    TVpEditPosition Head;
  };
  std::unordered_map<std::int32_t, CommandEnd> commandEnds_;
  std::int32_t commandEndPending_ = 0;
  // Undo and redo record no command of their own; nor do the replacements of a line made in one
  // go, which never move the caret: their redo keeps the entries' rules.
  bool ignoreCommandEnds_ = false;
  void NoteCommandEnd(std::int32_t group);

  // commands
  void MoveCaretHorz(int dx, bool extend);
  void MoveCaretVert(int dy, bool extend);
  void DeleteRange(TVpEditPosition anchor, TVpEditPosition head, TVpChangeReason kind,
                   TVpEditPosition entryStart, TVpEditPosition entryEnd, TVpEditPosition caret);
  void DeleteSelectionCommand();
  void DeleteLastChar();
  void DeleteChar();
  void DeleteLineCommand();
  void TypeText(std::string_view text);
  void TypeCharacter(char ch, const char* sequence);
  void RecordSelectionDeletion(TVpChangeReason kind = ukDeleteSel);

  // Trailing blanks that trimming takes from a line are recorded as deletions of their own,
  // after the entry of the edit that caused them, so undo puts them back exactly. Undo and redo
  // themselves never trim: the recorded deletions are replayed instead.
  // Trims made while a selection is deleted are recorded right after the deletion's entry,
  // the others after the insertion's, so each is undone in the text it was taken from.
  enum class TrimPhase { Deletion, Insertion, Any };
  struct TrimEvent {
    int Line;
    int Column;
    std::string Text;
    TrimPhase Phase;
  };
  std::string_view Trimmed(int index, std::string_view text);
  void ForgetTrims();
  void FlushTrims(TrimPhase phase = TrimPhase::Any);
  std::vector<TrimEvent> trims_;
  bool noTrim_ = false;
  // Filling a column insertion makes past line ends (spaces, and lines added below the text) is
  // recorded as insertions of its own before the insertion's entry, so undo takes it away too.
  std::vector<std::pair<TVpEditPosition, TVpEditPosition>> fills_;
  void FlushFills();
  // Where each non-empty piece of the last column insertion went. A block whose pieces differ in
  // length, or that a character moved on some line, is not one rectangle, and its undo entries
  // are one insertion per line.
  struct PlacedPiece {
    int Line;
    int Column;
    int Length;
  };
  std::vector<PlacedPiece> placedPieces_;
  void RecordColumnPaste(TVpEditPosition start, TVpEditPosition end);
  bool ReplaceInLine(int line, std::span<const int> columns, int length, std::string_view replace,
                     bool backwards);
  bool deleting_ = false;
  // Where the text inserted by the last SetSelTextPrimitive begins (at the line end when the
  // caret stood past it: the filling spaces belong to the insertion) and ends, before any
  // trimming: the span of its undo entry.
  TVpEditPosition lastInsertStart_;
  TVpEditPosition lastInsertEnd_;

  std::unique_ptr<TVpEditStringList> lines_;
  TVpCustomHighlighter* highlighter_ = nullptr;
  std::unique_ptr<TVpSelectedColor> selectedColor_;
  std::unique_ptr<TVpEditUndoList> undoList_;
  std::unique_ptr<TVpEditUndoList> redoList_;
  std::unique_ptr<TVpBookMarkOpt> bookMarkOpt_;
  std::unique_ptr<TVpEditKeyStrokes> keystrokes_;
  std::unique_ptr<TVpEditMarkList> marks_;
  std::unique_ptr<TVpGutter> gutter_;
  std::unique_ptr<TVpEditSearch> search_;
  std::array<TVpEditMark*, 10> bookmarks_{};
  int wheelRemainder_ = 0;

  // keyboard and pointer state
  TVpKeyTranslator keyTranslator_;
  bool ignoreNextChar_ = false;
  int mouseDownX_ = 0;
  int mouseDownY_ = 0;
  int lastMouseX_ = 0;
  int lastMouseY_ = 0;
  int scrollDeltaX_ = 0;
  int scrollDeltaY_ = 0;
  bool mouseCaptured_ = false;
  bool waitForDrag_ = false;
  bool gutterPressed_ = false;
  bool dblClicked_ = false;
  bool timerRunning_ = false;
  void DoOnGutterClick(int x, int y);
  void SetAutoScroll(int dx, int dy);

  TVpFont font_;
  TColor color_ = clWindow;
  bool hideSelection_ = false;
  TVpEditCaretType insertCaret_ = ctVerticalLine;
  TVpEditCaretType overwriteCaret_ = ctBlock;
  int caretOffsetX_ = -1;
  int caretOffsetY_ = 0;
  bool modified_ = false;
  int extraLineSpacing_ = 0;
  bool wantTabs_ = false;
  int tabWidth_ = 8;
  int indentWidth_ = 2;
  int maxLeftChar_ = 1024;
  int rightEdge_ = 80;
  TColor rightEdgeColor_ = clSilver;
  TVpScrollStyle scrollBars_ = ssBoth;
  TVpEditorOptions options_ = kDefaultEditorOptions;
  TVpStatusChanges pendingStatus_;
  int updateLock_ = 0;

  // state flags
  bool caretPending_ = false;
  bool scrollBarsPending_ = false;
  bool inBatch_ = false;
  bool redoing_ = false;
  bool replaying_ = false;  // an undo or redo entry is being carried out
  bool caretShown_ = false;
  TVpRect batchRect_;
  // Lines changed in the current batch (0-based; -1: none), rescanned once when it ends, and the
  // line count the hooks last saw (a hook for several lines tells only where they start).
  int rescanFirst_ = -1;
  int rescanLast_ = -1;
  // Rescanning left for later (0-based; -1: none): the line to scan next, whose stored start
  // state is right, and the last line that must be scanned whatever the stored states say. The
  // states of lines below pendingFirst_ are not to be trusted until then.
  int pendingFirst_ = -1;
  int pendingLast_ = -1;
  bool storingStates_ = false;  // the buffer batch of a rescan reports nothing
  int knownCount_ = 0;
  // The buffer got its first line during the current update; the next undo entry says so.
  bool filledEmpty_ = false;

  // caret, selection, window
  TVpSelection selection_;
  bool insertMode_ = true;
  bool readOnly_ = false;
  TVpEditView view_;
};

}  // namespace vp
