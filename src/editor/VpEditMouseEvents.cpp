// The pointer's state machine: press, move, release and double click, gutter clicks, the
// auto-scroll timer, scroll-bar actions, focus and drag feedback. The window forwards its events
// here and carries out what the platform interface asks, so all of it runs without a window.
#include <algorithm>

#include "VpEdit.h"

namespace vp {

// A press either starts a selection or, inside an existing one, waits to see whether a drag
// follows. MouseMove and MouseUp settle which, through waitForDrag_ and mouseCaptured_.
void TCustomVpEdit::MouseDown(TVpMouseButton button, TVpShiftState shift, int x, int y) {
  // A right click on a selection leaves it for the context menu.
  if (button == mbRight && HasSelection()) return;
  bool mayDrag = false;
  if (button == mbLeft && HasSelection()) {
    // MouseMove measures the drag distance from this point, and DragLeft puts the caret back
    // there.
    mouseDownX_ = x;
    mouseDownY_ = y;
    mayDrag = true;
  }
  SetCaretPos(PixelsToPosition(x, y));
  selection_.Main().DesiredColumn = selection_.Main().Caret.Column;
  if (button == mbLeft) {
    mouseCaptured_ = true;
    if (platform_ != nullptr) platform_->SetMouseCapture(true);
    waitForDrag_ = false;
    // Only a normal selection can be dragged, and only from the text area. Returning here leaves
    // the selection as it is until the pointer moves far enough or the button is released.
    if (mayDrag && options_.Contains(eoDragDropEditing) && x >= view_.GutterWidth + 2 &&
        selection_.Mode() == smNormal && IsPointInSelection(CaretXY())) {
      waitForDrag_ = true;
      return;
    }
  }
  // After DblClick has selected a word, a press must not move the anchor or head, or that
  // selection would be lost. MouseUp clears the flag.
  if (!dblClicked_) {
    if (shift.Contains(ssShift)) {
      SetSelHead(CaretXY());
    } else {
      SetSelAnchor(CaretXY());
      if (options_.Contains(eoAltSetsColumnMode) && selection_.Mode() != smLine)
        SetSelectionMode(shift.Contains(ssAlt) ? smColumn : smNormal);
    }
  }
  if (x < view_.GutterWidth) gutterPressed_ = true;
  if (platform_ != nullptr) platform_->SetFocus();
}

void TCustomVpEdit::MouseMove(TVpShiftState shift, bool leftHeld, int x, int y) {
  // TimerTick has no coordinates of its own and uses the last ones stored here.
  lastMouseX_ = x;
  lastMouseY_ = y;
  if (mouseCaptured_ && waitForDrag_) {
    const int threshold = platform_ != nullptr ? platform_->DragThreshold() : 4;
    // With a threshold of 4 and a press at x 100, 103 still waits and 104 starts the drag. The
    // flags are cleared before StartDrag, so events that arrive during the drag no longer see a
    // pending press.
    if (std::abs(x - mouseDownX_) >= threshold || std::abs(y - mouseDownY_) >= threshold) {
      waitForDrag_ = false;
      mouseCaptured_ = false;
      if (platform_ != nullptr) {
        platform_->SetMouseCapture(false);
        platform_->StartDrag();
      }
    }
    return;
  }
  if (!leftHeld || !mouseCaptured_) return;
  const int width = platform_ != nullptr ? platform_->ClientWidth() : 0;
  const int height = platform_ != nullptr ? platform_->ClientHeight() : 0;
  // Outside the text area the caret is left to AutoScrollTick, which puts it on the window's edge.
  if (x >= view_.GutterWidth && x < width && y >= 0 && y < height) {
    SetCaretPos(PixelsToPosition(x, y));
    SetSelHead(CaretXY());
  }
  int dx, dy;
  AutoScrollSteps(x, y, dx, dy);
  SetAutoScroll(dx, dy);
}

void TCustomVpEdit::SetAutoScroll(int dx, int dy) {
  scrollDeltaX_ = dx;
  scrollDeltaY_ = dy;
  const bool run = dx != 0 || dy != 0;
  // The steps above are updated on every call, but the timer is started or stopped only on a
  // change, so moving the pointer does not restart its interval.
  if (run == timerRunning_ || platform_ == nullptr) return;
  timerRunning_ = run;
  if (run)
    platform_->StartTimer(100);
  else
    platform_->StopTimer();
}

void TCustomVpEdit::TimerTick(TVpShiftState shift) {
  if (!mouseCaptured_ || (scrollDeltaX_ == 0 && scrollDeltaY_ == 0)) return;
  AutoScrollTick(lastMouseX_, lastMouseY_, scrollDeltaX_, scrollDeltaY_, shift.Contains(ssShift));
}

void TCustomVpEdit::MouseUp(TVpMouseButton button, TVpShiftState shift, int x, int y) {
  // Scrolling stops on any release, even when the popup menu makes the method return early.
  SetAutoScroll(0, 0);
  if (button == mbRight && shift.Empty() && platform_ != nullptr && platform_->HasPopupMenu())
    return;
  if (mouseCaptured_ && platform_ != nullptr) platform_->SetMouseCapture(false);
  mouseCaptured_ = false;
  // A gutter click needs both the press and the release in the gutter.
  if (gutterPressed_ && x < view_.GutterWidth) {
    DoOnGutterClick(x, y);
  } else if (waitForDrag_ && !dblClicked_) {
    // The press on the selection never became a drag: it was a click there.
    SetCaretPos(PixelsToPosition(x, y));
    SetSelAnchor(CaretXY());
    waitForDrag_ = false;
  }
  dblClicked_ = false;
  gutterPressed_ = false;
}

void TCustomVpEdit::DblClick(int x, int y) {
  if (x >= view_.GutterWidth + 2) {
    if (!options_.Contains(eoNoSelection)) SelectWordAt(CaretXY());
    if (OnDblClick) OnDblClick(*this);
    dblClicked_ = true;
    // Ending the wait and the capture keeps later moves from dragging or stretching the selected
    // word.
    waitForDrag_ = false;
    if (mouseCaptured_ && platform_ != nullptr) platform_->SetMouseCapture(false);
    mouseCaptured_ = false;
  } else if (OnDblClick) {
    OnDblClick(*this);
  }
}

void TCustomVpEdit::DoOnGutterClick(int x, int y) {
  if (!OnGutterClick) return;
  const int line = PixelsToPosition(x, y).Line;
  if (line > LineCount()) return;
  TVpEditMark* clicked = nullptr;
  int limit = 0;
  // Each mark takes Xoffset pixels in list order. With an offset of 12 and a click at x 15, the
  // limit goes from 12 to 24, so the second mark is hit. Right of the last mark the handler gets
  // null.
  for (TVpEditMark* mark : marks_->GetMarksForLine(line)) {
    if (mark == nullptr) continue;
    limit += bookMarkOpt_->Xoffset();
    if (limit > x) {
      clicked = mark;
      break;
    }
  }
  OnGutterClick(*this, x, y, line, clicked);
}

TCursor TCustomVpEdit::CursorAt(int x, int y) const {
  if (x < view_.GutterWidth) return gutter_->Cursor();
  // The arrow shows only where the selection could be picked up, so with dragging off the I-beam
  // stays over selected text.
  if (options_.Contains(eoDragDropEditing) && IsPointInSelection(PixelsToPosition(x, y)))
    return crArrow;
  return crIBeam;
}

void TCustomVpEdit::ScrollBarAction(TVpScrollBar bar, TVpScrollAction action, int pos) {
  // With the option on, a page leaves one old line or column in view: 30 visible lines scroll by
  // 29. The max below keeps a tiny window moving by at least 1.
  const int lessOne = options_.Contains(eoScrollByOneLess) ? 1 : 0;
  if (bar == sbVertical) {
    const int page = std::max(1, view_.VisibleLines - lessOne);
    switch (action) {
      case saLineBack:
        SetTopLine(view_.TopLineScrolledBy(-1));
        break;
      case saLineForth:
        SetTopLine(view_.TopLineScrolledBy(1));
        break;
      case saPageBack:
        SetTopLine(view_.TopLineScrolledBy(-page));
        break;
      case saPageForth:
        SetTopLine(view_.TopLineScrolledBy(page));
        break;
      case saStart:
        SetTopLine(1);
        break;
      case saEnd:
        SetTopLine(LineCount());
        break;
      case saThumbTrack:
      case saThumbPosition:
        // The vertical thumb position has to be turned into a line first, while the horizontal one
        // is used as a column directly.
        SetTopLine(TopLineForScrollPos(pos));
        break;
      case saEndScroll:
        break;
    }
  } else {
    const int page = std::max(1, view_.VisibleColumns - lessOne);
    switch (action) {
      case saLineBack:
        SetLeftChar(view_.LeftChar - 1);
        break;
      case saLineForth:
        SetLeftChar(view_.LeftChar + 1);
        break;
      case saPageBack:
        SetLeftChar(view_.LeftChar - page);
        break;
      case saPageForth:
        SetLeftChar(view_.LeftChar + page);
        break;
      case saStart:
        SetLeftChar(1);
        break;
      case saEnd:
        SetLeftChar(WidestColumn());
        break;
      case saThumbTrack:
      case saThumbPosition:
        SetLeftChar(pos);
        break;
      case saEndScroll:
        break;
    }
  }
  // Runs for saEndScroll too, so the bars are brought up to date when the user lets go.
  UpdateScrollBars();
}

void TCustomVpEdit::FocusChanged(bool focused) {
  if (focused) {
    CreateCaretShape();
  } else if (platform_ != nullptr) {
    platform_->DestroyCaret();
  }
  // A hidden selection shows only while the editor has the focus.
  if (hideSelection_ && HasSelection()) InvalidateLines(SelFirst().Line, SelLast().Line);
}

void TCustomVpEdit::DragOver(int x, int y) {
  // The caret follows the pointer to show where the text would land.
  SetCaretPos(PixelsToPosition(x, y));
}

void TCustomVpEdit::DragLeft() {
  SetCaretPos(PixelsToPosition(mouseDownX_, mouseDownY_));
}

bool TCustomVpEdit::DropFiles(int x, int y, const std::vector<std::string>& files) {
  // False means only that the option is off; with it on the files count as handled even if no
  // handler is set.
  if (!options_.Contains(eoDropFiles)) return false;
  if (OnDropFiles) OnDropFiles(*this, x, y, files);
  return true;
}

}  // namespace vp
