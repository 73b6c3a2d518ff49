// Where the editor paints: the core decides what goes where (gutter, runs of text, selection,
// right edge, bookmark glyphs) and draws through this small surface. The Qt widget implements it
// with a painter; tests record the calls.
#pragma once

#include <string_view>

#include "VpEditPlatform.h"
#include "VpEditTypes.h"
#include "VpTextEncoding.h"

namespace vp {

class TVpImageList;

class TVpEditCanvas {
 public:
  virtual ~TVpEditCanvas() = default;

  // Fills the rectangle (right and bottom excluded) with a solid colour.
  virtual void FillRect(const TVpRect& rect, TColor color) = 0;

  // A one-pixel line from (x1, y1) to (x2, y2), end point excluded.
  virtual void DrawLine(int x1, int y1, int x2, int y2, TColor color) = 0;

  // Draws text on the cell grid: the first character's cell starts at (x, y); every character
  // advances exactly one cell (two for an East Asian wide character in UTF-8), whatever the
  // style. The box is filled with the background first and nothing is drawn outside it. Text is
  // bytes in the given encoding, whole characters only; control bytes are shown as a visible mark
  // in their cell. x may lie left of the box (a wide character whose first cell is scrolled or
  // clipped away) and the last character may reach past its right side: the box cuts both.
  virtual void DrawTextCells(int x, int y, const TVpRect& box, std::string_view text,
                             TVpTextEncoding encoding, TColor foreground, TColor background,
                             TFontStyles style) = 0;

  // One glyph of the built-in bookmark strip (digit 0..9 on a small button), drawing rows
  // sourceTop .. sourceTop + height - 1 of it with its top-left pixel at (x, y).
  virtual void DrawBookmarkGlyph(int digit, int x, int y, int sourceTop, int height) = 0;

  // Image index of a user's image list at (x, y).
  virtual void DrawImage(const TVpImageList& images, int index, int x, int y) = 0;
};

}  // namespace vp
