// What the editor core needs from its window, and nothing more: repaint requests, scrolling the
// window contents, scroll bars, the caret, the clipboard, a timer, font measuring and a beep.
// The Qt widget implements it; the tests use a recording fake. Without a platform the core runs
// headless: it behaves as an editor whose window does not exist yet.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "VpEditTypes.h"

namespace vp {

struct TVpRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  bool Empty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TVpRect&, const TVpRect&) = default;
};

// The union of two rectangles; an empty one adds nothing.
inline TVpRect UnionRect(const TVpRect& a, const TVpRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {a.Left < b.Left ? a.Left : b.Left, a.Top < b.Top ? a.Top : b.Top,
          a.Right > b.Right ? a.Right : b.Right, a.Bottom > b.Bottom ? a.Bottom : b.Bottom};
}

// A font as the editor and the settings describe it.
struct TVpFont {
  std::string Name = "Courier New";
  int Size = 10;    // points
  int Charset = 1;  // the script the settings store (0 Western, 204 Cyrillic, 1 default, ...)
  TColor Color = clWindowText;
  TFontStyles Style;

  friend bool operator==(const TVpFont&, const TVpFont&) = default;
};

// Cell metrics of one style variant of a font.
struct TVpFontMetrics {
  int AverageWidth = 8;
  int MaxWidth = 8;
  int CellWidth = 8;  // width of one character cell
  int CellHeight = 16;
};

enum TVpScrollBar : std::uint8_t { sbHorizontal = 0, sbVertical = 1 };

struct TVpScrollBarState {
  int Min = 0;
  int Max = 0;
  int Page = 0;
  int Pos = 0;
  bool Enabled = false;  // a bar that cannot scroll is shown disabled, never hidden

  friend bool operator==(const TVpScrollBarState&, const TVpScrollBarState&) = default;
};

class TVpEditPlatform {
 public:
  virtual ~TVpEditPlatform() = default;

  // --- the window
  virtual bool WindowExists() const = 0;
  virtual bool Focused() const = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  virtual void InvalidateRect(const TVpRect& rect) = 0;
  // Moves the window contents by (dx, dy) pixels; the uncovered strip is repainted.
  virtual void ScrollWindow(int dx, int dy) = 0;
  virtual void SetScrollBar(TVpScrollBar bar, const TVpScrollBarState& state) = 0;

  // --- the caret
  virtual void CreateCaret(int width, int height) = 0;
  virtual void DestroyCaret() = 0;
  virtual void MoveCaret(int x, int y) = 0;
  virtual void ShowCaret(bool visible) = 0;

  // --- the clipboard. Setting stores plain text and the editor's block format (a selection-mode
  // byte followed by the text) together; false when the platform refuses.
  virtual bool SetClipboard(std::string_view text, std::string_view block) = 0;
  virtual bool ClipboardHasText() const = 0;
  virtual bool ClipboardHasBlock() const = 0;
  virtual std::optional<std::string> ClipboardText() const = 0;
  virtual std::optional<std::string> ClipboardBlock() const = 0;

  // --- the rest
  virtual void StartTimer(int milliseconds) = 0;
  virtual void StopTimer() = 0;
  virtual TVpFontMetrics MeasureFont(const TVpFont& font, TFontStyles style) = 0;
  virtual void Beep() = 0;
  // Asks for the editor's IdleWork() to be called once the window's pending events are handled.
  // False when the platform has no idle time to give: the editor then does the work at once.
  virtual bool RequestIdleWork() { return false; }

  // --- the pointer and the focus. The defaults suit a window without them (and the fakes).
  virtual void SetFocus() {}
  // Keeps pointer events coming to the editor while a button is held outside it.
  virtual void SetMouseCapture(bool capture) {}
  // How far the pointer moves with the button held before a press becomes a drag.
  virtual int DragThreshold() const { return 4; }
  // Starts dragging the selected text; returns when the drop is done or cancelled.
  virtual void StartDrag() {}
  virtual bool HasPopupMenu() const { return false; }
};

}  // namespace vp
