// One paint of the editor: which lines and columns a clip rectangle covers, the gutter (line
// numbers, the etched border, mark glyphs), and the text area, where the highlighter's tokens are
// merged into runs of one look, split only where the selection begins or ends, and drawn on the
// cell grid in the document's encoding.
//
// Columns here are display columns: 1-based cells of the tab-expanded line. Of each line only the
// window that the clip shows is expanded and mapped to cells (the line's cell checkpoints find
// where it begins), so a paint costs what it shows, not the line's length; only a highlighter with
// tokens of its own still scans the line from its start. The expanded text is bytes, and the
// highlighter reports byte offsets into it, so every run keeps both its byte slice (what is
// drawn) and its cells (where it is drawn). A run never starts or ends inside a character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
  // Makes the shown window of the line: its expanded text (a view of the line itself when it
  // holds no tab) from the character covering cell firstCol_ - 1 up to the first character that
  // starts at or right of cell lastCol_ - 1.
  void MakeWindow(int line, std::string_view text);
  void BuildCellMap();
  void ScanTokens(int line, std::string_view text);
  // Cell (0-based, of the line) where the character at window byte b starts; b may be the
  // window's length.
  std::int64_t CellAt(int b) const {
    return winCell_ + (identity_ ? b : cellOfByte_[static_cast<std::size_t>(b)]);
  }
  // Window byte of the character that covers cell c of the line, which lies in the window.
  int ByteAtCell(std::int64_t c) const {
    const auto k = static_cast<int>(c - winCell_);
    return identity_ ? k : byteOfCell_[static_cast<std::size_t>(k)];
  }
  int ColumnToX(int column) const { return (column - 1) * charWidth_ + textLeft_; }

  // A token of window bytes from..to; `whole` is all of its text (it may reach beyond the
  // window), which decides whether it is blank.
  void AddToken(int from, int to, std::string_view whole, TFontStyles style, TColor background,
                TColor foreground);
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

  // the shown window of the line being painted
  std::string_view win_;
  std::int64_t winCell_ = 0;  // cells of the line before the window
  TVpLineCells::TPoint winFrom_;
  TVpLineCells::TPoint winTo_;
  std::string winText_;   // the window's text when its tabs had to be expanded
  std::string expanded_;  // a whole line with tabs expanded, for a highlighter to scan
  bool identity_ = true;  // every byte of the window one character of one cell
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

  // the run of tokens collected so far: bytes [accFrom_, accTo_) of win_
  bool accEmpty_ = true;
  int accFrom_ = 0;
  int accTo_ = 0;
  std::int64_t accCellFrom_ = 0;  // cells before the run
  std::int64_t accCellTo_ = 0;
  TColor accFg_ = clWindowText;
  TColor accBg_ = clWindow;
  TFontStyles accStyle_;
};

}  // namespace vp
