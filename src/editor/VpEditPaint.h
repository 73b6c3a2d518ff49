// One paint of the editor: which lines and columns a clip rectangle covers, the gutter (line
// numbers, the etched border, mark glyphs), and the text area, where the highlighter's tokens are
// merged into runs of one look, split only where the selection begins or ends, and drawn on the
// cell grid in the document's encoding.
//
// Columns here are display columns: 1-based cells of the tab-expanded line. The expanded text is
// bytes, and the highlighter reports byte offsets into it, so every run keeps both its byte slice
// (what is drawn) and its cells (where it is drawn). A run never starts or ends inside a character.
#pragma once

#include <string>
#include <vector>

#include "VpEdit.h"

namespace vp {

class TVpEditPainter {
 public:
  // The width and height of a glyph of the built-in bookmark strip.
  static constexpr int kGlyphWidth = 11;
  static constexpr int kGlyphHeight = 14;

  TVpEditPainter(TCustomVpEdit& edit, TVpEditCanvas& canvas);

  // Paints what lies inside clip (client pixels).
  void Paint(const TVpRect& clip);
  // The gutter part of rect, for lines first..last (1-based).
  void PaintGutter(const TVpRect& rect, int firstLine, int lastLine);
  // The text part of rect: lines first..last, display columns firstCol up to lastCol (the first
  // column that lies wholly right of the clip).
  void PaintTextLines(TVpRect rect, int firstLine, int lastLine, int firstCol, int lastCol);

 private:
  void PaintMarks(int firstLine, int lastLine);
  void DrawMark(const TVpEditMark& mark, int& offset, bool firstPass);

  void ComputeSelectionSpan(int firstLine, int lastLine);
  void PaintLine(int line);
  void LineSelection(int line);
  void BuildCellMap();
  // Cell (0-based) where the character at byte b starts; b may be the line's length.
  int CellAt(int b) const { return identity_ ? b : cellOfByte_[static_cast<std::size_t>(b)]; }
  // First byte of the character that covers cell c (0-based); the line's length past its end.
  int ByteAtCell(int c) const { return identity_ ? c : byteOfCell_[static_cast<std::size_t>(c)]; }
  int ColumnToX(int column) const { return (column - 1) * charWidth_ + textLeft_; }

  bool TokenIsBlank(int from, int to) const;
  void AddToken(int from, int to, TFontStyles style, TColor background, TColor foreground);
  void FlushToken(bool fill);
  void PaintRun(int from, int to, TColor foreground, TColor background);
  void FillTo(int x, TColor color);

  TCustomVpEdit& edit_;
  TVpEditCanvas& canvas_;
  TVpTextEncoding encoding_;
  int charWidth_;
  int lineHeight_;
  int gutterWidth_;
  int textLeft_;
  int topLine_;
  TColor fontColor_;
  TFontStyles fontStyle_;

  // the text area of this paint
  int firstCol_ = 1;
  int lastCol_ = 1;
  TColor editorBackground_ = clWindow;
  int rightEdgeX_ = 0;
  bool drawRightEdge_ = false;

  // the selection span; columns are display columns (smColumn works them out per line)
  bool hasSpan_ = false;
  TVpSelectionMode mode_ = smNormal;
  int spanFirstLine_ = 0;
  int spanLastLine_ = 0;
  int spanFirstCol_ = 0;
  int spanLastCol_ = 0;

  // the line being painted
  std::string text_;
  bool identity_ = true;  // every byte one character of one cell
  std::vector<int> cellOfByte_;
  std::vector<int> byteOfCell_;
  int lineTop_ = 0;
  TVpRect lineBox_;  // the line's box, cut to the clip
  int nextX_ = 0;    // where the next box starts; left of it is painted
  int selStart_ = 0;
  int selEnd_ = 0;  // excluded; 0, 0: nothing selected
  bool complex_ = false;
  bool fullySelected_ = false;
  bool special_ = false;
  TColor normalFg_ = clWindowText;
  TColor normalBg_ = clWindow;
  TColor selectedFg_ = clHighlightText;
  TColor selectedBg_ = clHighlight;

  // the run of tokens collected so far: bytes [accFrom_, accTo_) of text_
  bool accEmpty_ = true;
  int accFrom_ = 0;
  int accTo_ = 0;
  int accCellFrom_ = 0;  // cells before the run
  int accCellTo_ = 0;
  TColor accFg_ = clWindowText;
  TColor accBg_ = clWindow;
  TFontStyles accStyle_;
};

}  // namespace vp
