// Painting of the gutter and the text area onto a canvas.
#include "VpEditPaint.h"

#include <algorithm>
#include <limits>

#include "VpTextEncoding.h"

namespace vp {

void TCustomVpEdit::Paint(const TVpRect& clip, TVpEditCanvas& canvas) {
  // The lines shown are coloured from right states.
  EnsureStates(view_.LinePastWindow());
  TVpEditPainter painter(*this, canvas);
  painter.Paint(clip);
}

TVpEditPainter::TVpEditPainter(TCustomVpEdit& edit, TVpEditCanvas& canvas)
    : edit_(edit),
      canvas_(canvas),
      encoding_(edit.Encoding()),
      charWidth_(edit.CharWidth()),
      lineHeight_(edit.LineHeight()),
      gutterWidth_(edit.GutterWidth()),
      textLeft_(edit.TextLeft()),
      fontColor_(edit.Font().Color),
      fontStyle_(edit.Font().Style) {}

void TVpEditPainter::Paint(const TVpRect& clip) {
  if (clip.Empty()) return;
  // Columns: the first one the clip touches, and the first one wholly right of it. Both count
  // from the window's left column, so a clip that starts far right still ends where it ends.
  const int leftChar = edit_.LeftChar();
  int firstCol = leftChar;
  if (clip.Left > gutterWidth_ + 2) firstCol += (clip.Left - gutterWidth_ - 2) / charWidth_;
  const int lastCol =
      leftChar + std::max(0, clip.Right + charWidth_ - gutterWidth_ - 3) / charWidth_;
  // Lines: the one holding the clip's top row down to the one holding its bottom row.
  const int firstLine = edit_.LineAtY(std::max(0, clip.Top));
  const int lastLine = std::min(edit_.LineAtY(std::max(0, clip.Bottom - 1)), edit_.LineCount());

  TVpEditPlatform* platform = edit_.platform_;
  if (platform != nullptr && platform->Focused()) platform->ShowCaret(false);
  if (clip.Left < gutterWidth_)
    PaintGutter({clip.Left, clip.Top, std::min(clip.Right, gutterWidth_), clip.Bottom}, firstLine,
                lastLine);
  if (clip.Right > gutterWidth_)
    PaintTextLines({std::max(clip.Left, gutterWidth_), clip.Top, clip.Right, clip.Bottom},
                   firstLine, lastLine, firstCol, lastCol);
  if (edit_.OnPaint) edit_.OnPaint(edit_, canvas_);
  edit_.UpdateCaret();
}

// ----- the gutter --------------------------------------------------------------------------------

void TVpEditPainter::PaintGutter(const TVpRect& rect, int firstLine, int lastLine) {
  // An empty buffer still shows line number 1.
  if (firstLine == 1 && lastLine == 0) lastLine = 1;
  TVpGutter& gutter = edit_.Gutter();
  if (gutter.ShowLineNumbers()) {
    const TFontStyles style = gutter.UseFontStyle() ? fontStyle_ : TFontStyles{};
    int bottom = rect.Top;
    for (int line = firstLine; line <= lastLine; ++line) {
      const int top = edit_.LineTop(line);
      const TVpRect box{rect.Left, std::max(top, rect.Top), rect.Right,
                        std::min(top + lineHeight_, rect.Bottom)};
      if (!box.Empty())
        canvas_.DrawTextCells(gutter.LeftOffset(), top, box, gutter.FormatLineNumber(line), teUtf8,
                              fontColor_, gutter.Color(), style);
      bottom = std::max(bottom, top + lineHeight_);
    }
    const TVpRect rest{rect.Left, bottom, rect.Right, rect.Bottom};
    if (!rest.Empty()) canvas_.FillRect(rest, gutter.Color());
  } else {
    canvas_.FillRect(rect, gutter.Color());
  }

  // The etched border between the gutter and the text.
  const int lightX = gutterWidth_ - 2, darkX = gutterWidth_ - 1;
  if (lightX >= rect.Left && lightX < rect.Right)
    canvas_.DrawLine(lightX, rect.Top, lightX, rect.Bottom, clBtnHighlight);
  if (darkX >= rect.Left && darkX < rect.Right)
    canvas_.DrawLine(darkX, rect.Top, darkX, rect.Bottom, clBtnShadow);

  if (edit_.BookMarkOptions().GlyphsVisible() && edit_.Marks().Count() > 0 && lastLine >= firstLine)
    PaintMarks(firstLine, lastLine);
}

// Marks of one kind (bookmarks or the others, as DrawBookmarksFirst says) are drawn first, so the
// later ones stand beside them or over them.
void TVpEditPainter::PaintMarks(int firstLine, int lastLine) {
  const TVpEditMarkList& marks = edit_.Marks();
  const bool bookmarksFirst = edit_.BookMarkOptions().DrawBookmarksFirst();
  std::vector<int> offsets(static_cast<std::size_t>(lastLine - firstLine + 1), 0);
  auto offsetOf = [&](const TVpEditMark& m) -> int& {
    return offsets[static_cast<std::size_t>(m.Line() - firstLine)];
  };
  auto shown = [&](const TVpEditMark& m) {
    return m.Visible() && m.Line() >= firstLine && m.Line() <= lastLine;
  };
  bool others = false;
  for (int i = 0; i < marks.Count(); ++i) {
    const TVpEditMark& m = *marks.Item(i);
    if (!shown(m)) continue;
    if (m.IsBookmark() == bookmarksFirst)
      DrawMark(m, offsetOf(m), true);
    else
      others = true;
  }
  if (!others) return;
  for (int i = 0; i < marks.Count(); ++i) {
    const TVpEditMark& m = *marks.Item(i);
    if (shown(m) && m.IsBookmark() != bookmarksFirst) DrawMark(m, offsetOf(m), false);
  }
}

void TVpEditPainter::DrawMark(const TVpEditMark& mark, int& offset, bool firstPass) {
  const TVpBookMarkOpt& options = edit_.BookMarkOptions();
  const TVpImageList* images = options.BookmarkImages();
  const int top = edit_.LineTop(mark.Line());
  const int index = mark.ImageIndex();
  if (images == nullptr || mark.InternalImage()) {
    if (index < 0 || index > 9) return;
    // A glyph shorter than the line stands in its middle; a taller one shows its middle rows.
    int y = top, sourceTop = 0, height = kGlyphHeight;
    if (kGlyphHeight < lineHeight_) {
      y += (lineHeight_ - kGlyphHeight) / 2;
    } else {
      sourceTop = (kGlyphHeight - lineHeight_) / 2;
      height = lineHeight_;
    }
    canvas_.DrawBookmarkGlyph(index, options.LeftMargin() + offset, y, sourceTop, height);
    offset += options.Xoffset();
    return;
  }
  if (index < 0 || index >= images->Count()) return;
  if (firstPass)
    offset = 0;
  else if (offset == 0)
    offset = options.Xoffset();
  canvas_.DrawImage(*images, index, options.LeftMargin() + offset, top);
  offset += options.Xoffset();
}

// ----- the text area -----------------------------------------------------------------------------

void TVpEditPainter::PaintTextLines(TVpRect rect, int firstLine, int lastLine, int firstCol,
                                    int lastCol) {
  firstCol_ = firstCol;
  lastCol_ = lastCol;
  editorBackground_ = edit_.Color();
  if (TVpCustomHighlighter* hl = edit_.Highlighter()) {
    const TVpHighlighterAttributes* white = hl->DefaultAttribute(catWhitespace);
    if (white != nullptr && white->Background() != clNone) editorBackground_ = white->Background();
  }
  rightEdgeX_ = edit_.RightEdge() * charWidth_ + textLeft_;
  drawRightEdge_ = edit_.RightEdge() > 0 && rightEdgeX_ >= rect.Left && rightEdgeX_ < rect.Right;
  const TColor edgeColor = edit_.RightEdgeColor();

  // The two pixels between the gutter and the first column belong to the text's background.
  if (rect.Left < gutterWidth_ + 2) {
    const TVpRect strip{std::max(rect.Left, gutterWidth_), rect.Top,
                        std::min(rect.Right, gutterWidth_ + 2), rect.Bottom};
    if (!strip.Empty()) canvas_.FillRect(strip, editorBackground_);
    rect.Left = gutterWidth_ + 2;
  }
  if (rect.Empty()) return;

  if (lastLine >= firstLine) {
    ComputeSelectionSpan(firstLine, lastLine);
    for (int line = firstLine; line <= lastLine; ++line) {
      const int top = edit_.LineTop(line);
      lineTop_ = top;
      lineBox_ = {rect.Left, std::max(top, rect.Top), rect.Right,
                  std::min(top + lineHeight_, rect.Bottom)};
      if (lineBox_.Empty()) continue;
      PaintLine(line);
      if (drawRightEdge_)
        canvas_.DrawLine(rightEdgeX_, lineBox_.Top, rightEdgeX_, lineBox_.Bottom, edgeColor);
    }
  }

  // Below the last line.
  const TVpRect rest{rect.Left, std::max(rect.Top, edit_.LineBottom(lastLine)), rect.Right,
                     rect.Bottom};
  if (!rest.Empty()) {
    canvas_.FillRect(rest, editorBackground_);
    if (drawRightEdge_)
      canvas_.DrawLine(rightEdgeX_, rest.Top, rightEdgeX_, rest.Bottom, edgeColor);
  }
}

void TVpEditPainter::ComputeSelectionSpan(int firstLine, int lastLine) {
  hasSpan_ = false;
  TVpEditPlatform* platform = edit_.platform_;
  const bool focused = platform == nullptr || platform->Focused();
  if (edit_.HideSelection() && !focused) return;
  const TVpEditPosition b = edit_.SelFirst(), e = edit_.SelLast();
  if (b == e || e.Line < firstLine || b.Line > lastLine) return;
  hasSpan_ = true;
  mode_ = edit_.SelectionMode();
  spanFirstLine_ = b.Line;
  spanLastLine_ = e.Line;
  if (mode_ == smColumn) {
    // Logical columns; each line turns them into its own cells (see LineSelection).
    spanFirstCol_ = std::min(b.Column, e.Column);
    spanLastCol_ = std::max(b.Column, e.Column);
  } else {
    spanFirstCol_ = edit_.LogicalToDisplay(b.Column, b.Line);
    spanLastCol_ = edit_.LogicalToDisplay(e.Column, e.Line);
  }
}

// The selected cells of a line: selStart_ up to selEnd_ (excluded), cut to the columns painted.
// A line whose selection covers everything painted is fully selected; one whose selection begins
// or ends inside it is complex.
void TVpEditPainter::LineSelection(int line) {
  selStart_ = selEnd_ = 0;
  complex_ = false;
  if (hasSpan_ && line >= spanFirstLine_ && line <= spanLastLine_) {
    selStart_ = firstCol_;
    selEnd_ = lastCol_ + 1;
    int from = spanFirstCol_, to = spanLastCol_;
    bool cutStart = false, cutEnd = false;
    if (mode_ == smColumn) {
      // The block takes the same bytes on each line that copying and deleting take: its logical
      // columns kept off inner bytes, each line's cells from there.
      from = edit_.LogicalToDisplay(edit_.ClampColumnOffInnerByte(from, line, +1), line);
      to = edit_.LogicalToDisplay(edit_.ClampColumnOffInnerByte(to, line, +1), line);
      cutStart = cutEnd = true;
    } else if (mode_ == smNormal) {
      cutStart = line == spanFirstLine_;
      cutEnd = line == spanLastLine_;
    }
    bool none = false;
    if (cutStart) {
      if (from > lastCol_) {
        none = true;
      } else if (from > firstCol_) {
        selStart_ = from;
        complex_ = true;
      }
    }
    if (cutEnd && !none) {
      if (to < firstCol_) {
        none = true;
      } else if (to < lastCol_ + 1) {
        selEnd_ = to;
        complex_ = true;
      }
    }
    if (none) {
      selStart_ = selEnd_ = 0;
      complex_ = false;
    }
  }
  fullySelected_ = !complex_ && selEnd_ > 0;
}

void TVpEditPainter::MakeWindow(int line, std::string_view text) {
  TVpLineCells& cells = edit_.LineCells();
  winFrom_ = cells.FloorCell(line - 1, text, firstCol_ - 1);
  winTo_ = cells.CeilCell(line - 1, text, lastCol_ - 1);
  if (winTo_.Byte < winFrom_.Byte) winTo_ = winFrom_;
  winCell_ = winFrom_.Cell;
  const std::string_view raw = text.substr(static_cast<std::size_t>(winFrom_.Byte),
                                           static_cast<std::size_t>(winTo_.Byte - winFrom_.Byte));
  if (raw.find('\t') == std::string_view::npos) {
    win_ = raw;
    return;
  }
  // Tabs become spaces up to their stops, which count from the line's start.
  const int tabWidth = std::max(1, edit_.TabWidth());
  winText_.clear();
  std::int64_t cell = winCell_;
  for (std::size_t i = 0; i < raw.size();) {
    const std::size_t run = text::OneCellRun(encoding_, raw.substr(i));
    winText_.append(raw.substr(i, run));
    cell += static_cast<std::int64_t>(run);
    i += run;
    if (i >= raw.size()) break;
    if (raw[i] == '\t') {
      const std::int64_t w = tabWidth - cell % tabWidth;
      winText_.append(static_cast<std::size_t>(w), ' ');
      cell += w;
      ++i;
    } else {
      const std::size_t len = text::CharLength(encoding_, raw, i);
      winText_.append(raw.substr(i, len));
      cell += text::CharCells(encoding_, raw, i);
      i += len;
    }
  }
  win_ = winText_;
}

void TVpEditPainter::BuildCellMap() {
  identity_ = encoding_ != teUtf8 || text::FirstNonAscii(win_) == win_.size();
  if (identity_) return;
  const std::size_t n = win_.size();
  cellOfByte_.resize(n + 1);
  byteOfCell_.clear();
  std::size_t i = 0;
  int cell = 0;
  while (i < n) {
    for (std::size_t run = i + text::OneCellRun(encoding_, win_.substr(i)); i < run; ++i) {
      cellOfByte_[i] = cell++;
      byteOfCell_.push_back(static_cast<int>(i));
    }
    if (i >= n) break;
    const std::size_t len = text::CharLength(encoding_, win_, i);
    const int cells = text::CharCells(encoding_, win_, i);
    for (std::size_t k = 0; k < len && i + k < n; ++k)
      cellOfByte_[i + k] = cell;
    for (int k = 0; k < cells; ++k)
      byteOfCell_.push_back(static_cast<int>(i));
    cell += cells;
    i += len;
  }
  cellOfByte_[n] = cell;
  byteOfCell_.push_back(static_cast<int>(n));
}

void TVpEditPainter::PaintLine(int line) {
  const std::string_view text = edit_.Lines().View(line - 1);
  MakeWindow(line, text);
  BuildCellMap();
  LineSelection(line);

  normalFg_ = fontColor_;
  normalBg_ = editorBackground_;
  special_ = false;
  if (edit_.OnSpecialLineColors)
    edit_.OnSpecialLineColors(edit_, line, special_, normalFg_, normalBg_);
  if (special_) {
    // The selection on a special line shows its colours swapped.
    selectedFg_ = normalBg_;
    selectedBg_ = normalFg_;
  } else {
    selectedFg_ = edit_.SelectedColor().Foreground();
    selectedBg_ = edit_.SelectedColor().Background();
  }

  nextX_ = lineBox_.Left;
  accEmpty_ = true;
  const int shown = static_cast<int>(win_.size());
  TVpCustomHighlighter* hl = edit_.Highlighter();
  if (hl == nullptr) {
    if (shown > 0) AddToken(0, shown, win_, fontStyle_, clNone, clNone);
  } else if (const TVpHighlighterAttributes* one = hl->UniformAttribute()) {
    // One look up to a NUL byte, where the scanner would stop, and the font's look from there:
    // no scan at all, and only a NUL left of the window's end matters.
    TVpLineCells& cells = edit_.LineCells();
    const std::size_t nul = cells.FindNul(line - 1, text, static_cast<std::size_t>(winTo_.Byte));
    int stop = shown;
    if (nul != TVpLineCells::kNone) {
      const std::int64_t at = cells.AtByte(line - 1, text, static_cast<std::int64_t>(nul)).Expanded;
      stop = static_cast<int>(std::clamp<std::int64_t>(at - winFrom_.Expanded, 0, shown));
    }
    if (stop > 0) AddToken(0, stop, win_, one->Style(), one->Background(), one->Foreground());
    // What follows begins with the NUL byte, so it is never blank.
    if (stop < shown) AddToken(stop, shown, text.substr(nul, 1), fontStyle_, clNone, clNone);
  } else {
    ScanTokens(line, text);
  }
  FlushToken(true);
}

// The highlighter reads the line from its start (its tokens depend on what comes before), with
// tabs expanded; only the tokens that reach into the window are added, cut to it.
void TVpEditPainter::ScanTokens(int line, std::string_view text) {
  TVpCustomHighlighter* hl = edit_.Highlighter();
  std::string_view t = text;
  // A line the buffer knows to hold no tab is not searched for one: on a long line that search
  // would cost more than the window's scan.
  const bool withoutTabs = (edit_.Lines().LineFlags(line - 1) & sfHasNoTabs) != 0;
  if (!withoutTabs && text.find('\t') != std::string_view::npos) {
    const int tabWidth = std::max(1, edit_.TabWidth());
    bool hasTabs = false;
    std::int64_t cells = 0;
    expanded_ = GetBestConvertTabsProc(tabWidth)(text, tabWidth, encoding_, hasTabs, cells);
    t = expanded_;
  }
  const auto length = static_cast<std::int64_t>(t.size());
  const std::int64_t shownFrom = winFrom_.Expanded;
  const std::int64_t shownTo =
      std::min(winTo_.Expanded, shownFrom + static_cast<std::int64_t>(win_.size()));
  auto local = [&](std::int64_t b) {
    return static_cast<int>(std::clamp(b, shownFrom, shownTo) - shownFrom);
  };
  auto add = [&](std::int64_t from, std::int64_t to, const TVpHighlighterAttributes* attr) {
    const std::string_view whole =
        t.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    if (attr != nullptr)
      AddToken(local(from), local(to), whole, attr->Style(), attr->Background(),
               attr->Foreground());
    else
      AddToken(local(from), local(to), whole, fontStyle_, clNone, clNone);
  };

  const std::int32_t startRange = edit_.Lines().LineRange(line - 1);
  // A long line (without tabs, whose places count in the line's own bytes) is scanned from the
  // last place before the window, and only a little past it.
  TVpScanPoints* places =
      hl->ResumesInLine() && t.data() == text.data() && TVpScanPoints::Wanted(text)
          ? &edit_.scanPoints_
          : nullptr;
  int wanted = std::numeric_limits<int>::max();
  if (places != nullptr) {
    const TVpScanPoints::TPoint* place =
        places->Before(line - 1, text, startRange, static_cast<int>(shownFrom));
    hl->SetRangeState(place != nullptr ? place->Range : startRange);
    TVpScanPoints::StartScan(*hl, t, line - 1, place != nullptr ? place->Offset : 0,
                             static_cast<std::size_t>(std::min(
                                 length, shownTo + std::int64_t{TVpScanPoints::kLookAround})));
    wanted = places->NextWanted(line - 1, text, startRange);
  } else {
    hl->SetRangeState(startRange);
    hl->StartLine(t, line - 1);
  }
  std::int64_t consumed = 0;  // bytes already in a run
  bool pastRight = false;
  while (!hl->AtLineEnd()) {
    const std::int64_t start = hl->TokenStart();
    // Places are left only where the scan saw the whole line around them.
    if (const std::int64_t end = start + static_cast<std::int64_t>(hl->TokenText().size());
        end >= wanted && end <= shownTo) {
      places->Record(line - 1, text, startRange, {static_cast<int>(end), hl->CurrentRange()});
      wanted = static_cast<int>(end) + TVpScanPoints::kStep;
    }
    const std::int64_t from = std::max(start, consumed);
    std::int64_t to = std::min(start + static_cast<std::int64_t>(hl->TokenText().size()), length);
    // A token that ends inside a character takes the whole character with it; the next token
    // then starts after it.
    if (to < length && text::IsInsideChar(encoding_, t, static_cast<std::size_t>(to)))
      to = static_cast<std::int64_t>(
          text::NextCharStart(encoding_, t, static_cast<std::size_t>(to)));
    if (from < to) {
      // Nothing at or right of the last column shows.
      if (from >= shownTo) {
        pastRight = true;
        break;
      }
      if (to > shownFrom) add(from, to, hl->TokenAttribute());
      consumed = to;
    }
    hl->NextToken();
  }
  // A scanner stops at a NUL byte; what follows is still text and shows in the font's look.
  if (!pastRight && consumed < length && consumed < shownTo && length > shownFrom)
    add(consumed, length, nullptr);
}

// A token joins the run when it would look the same in it: same style (or blank, where only a
// line through or under the text would show the style), and same colours (or blank, where only
// the background shows). On a special or fully selected line the colours are the line's anyway.
void TVpEditPainter::AddToken(int from, int to, std::string_view whole, TFontStyles style,
                              TColor background, TColor foreground) {
  if (background == clNone) background = editorBackground_;
  if (foreground == clNone) foreground = fontColor_;
  if (!accEmpty_ && from == accTo_) {
    auto isBlank = [whole] { return whole.find_first_not_of(' ') == std::string_view::npos; };
    const TFontStyles lines{fsUnderline, fsStrikeOut};
    bool blank = false;
    bool styleOk = style == accStyle_;
    if (!styleOk && (style & lines).Empty() && (accStyle_ & lines).Empty()) {
      blank = isBlank();
      styleOk = blank;
    }
    if (styleOk) {
      bool colourOk = special_ || fullySelected_;
      if (!colourOk && background == accBg_) {
        colourOk = foreground == accFg_ || blank || isBlank();
      }
      if (colourOk) {
        accTo_ = to;
        accCellTo_ = CellAt(to);
        return;
      }
    }
  }
  FlushToken(false);
  accEmpty_ = false;
  accFrom_ = from;
  accTo_ = to;
  accCellFrom_ = CellAt(from);
  accCellTo_ = CellAt(to);
  accFg_ = foreground;
  accBg_ = background;
  accStyle_ = style;
}

void TVpEditPainter::FlushToken(bool fill) {
  if (!accEmpty_) {
    const int c1 = static_cast<int>(std::max<std::int64_t>(firstCol_, accCellFrom_ + 1));
    const int c2 = static_cast<int>(std::min<std::int64_t>(lastCol_, accCellTo_ + 1));
    if (!special_) {
      normalFg_ = accFg_;
      normalBg_ = accBg_;
    }
    if (complex_) {
      const bool before = c1 < selStart_;
      const bool inside = c1 < selEnd_ && c2 > selStart_;
      const bool after = c2 > selEnd_;
      if (inside && (before || after)) {
        if (before) PaintRun(c1, selStart_, normalFg_, normalBg_);
        PaintRun(std::max(selStart_, c1), std::min(selEnd_, c2), selectedFg_, selectedBg_);
        if (after) PaintRun(selEnd_, c2, normalFg_, normalBg_);
      } else if (inside) {
        PaintRun(c1, c2, selectedFg_, selectedBg_);
      } else {
        PaintRun(c1, c2, normalFg_, normalBg_);
      }
    } else if (fullySelected_) {
      PaintRun(c1, c2, selectedFg_, selectedBg_);
    } else {
      PaintRun(c1, c2, normalFg_, normalBg_);
    }
    accEmpty_ = true;
  }
  if (fill && nextX_ < lineBox_.Right) {
    if (!special_) normalBg_ = editorBackground_;
    if (complex_) {
      FillTo(ColumnToX(selStart_), normalBg_);
      FillTo(ColumnToX(selEnd_), selectedBg_);
      FillTo(lineBox_.Right, normalBg_);
    } else {
      FillTo(lineBox_.Right, fullySelected_ ? selectedBg_ : normalBg_);
    }
  }
}

void TVpEditPainter::FillTo(int x, TColor color) {
  x = std::min(x, lineBox_.Right);
  if (x <= nextX_) return;
  canvas_.FillRect({nextX_, lineBox_.Top, x, lineBox_.Bottom}, color);
  nextX_ = x;
}

// Draws the run's cells from up to to (display columns, to excluded). A wide character whose
// second cell is `from` is drawn whole, starting one cell to the left; one that reaches past `to`
// is cut by the box.
void TVpEditPainter::PaintRun(int from, int to, TColor foreground, TColor background) {
  from = static_cast<int>(std::max<std::int64_t>(from, accCellFrom_ + 1));
  to = static_cast<int>(std::min<std::int64_t>(to, accCellTo_ + 1));
  if (to <= from || nextX_ >= lineBox_.Right) return;
  const int firstByte = ByteAtCell(from - 1);
  int endByte = ByteAtCell(to - 1);
  if (CellAt(endByte) < to - 1)
    endByte =
        static_cast<int>(text::NextCharStart(encoding_, win_, static_cast<std::size_t>(endByte)));
  const int x = ColumnToX(static_cast<int>(CellAt(firstByte)) + 1);
  const TVpRect box{nextX_, lineBox_.Top, std::min(ColumnToX(to), lineBox_.Right), lineBox_.Bottom};
  if (box.Empty()) return;
  const std::string_view run = win_.substr(static_cast<std::size_t>(firstByte),
                                           static_cast<std::size_t>(endByte - firstByte));
  canvas_.DrawTextCells(x, lineTop_, box, run, encoding_, foreground, background, accStyle_);
  nextX_ = box.Right;
}

}  // namespace vp
