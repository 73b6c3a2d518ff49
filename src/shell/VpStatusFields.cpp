/*
 * Turns an editor's state into the short texts of a status bar. SelectionSize does the real work:
 * it clips the selection to each line it touches, adds up bytes first, and walks characters only
 * if the byte total allows it. SelectionStatusText formats that result, while the other text
 * functions read the caret, a mode or the line list directly. Nothing is cached here, so each call
 * looks at the document afresh.
 */
#include "VpStatusFields.h"

#include <algorithm>
#include <utility>

namespace vp {

namespace {

// Moves a byte index that lies inside a character to the next character's start, as the editor
// does with the edges of a column block.
std::size_t OffInnerByte(TVpTextEncoding enc, std::string_view s, std::size_t i) {
  return text::IsInsideChar(enc, s, i) ? text::NextCharStart(enc, s, i) : i;
}

std::int64_t CountCharacters(TVpTextEncoding enc, std::string_view s) {
  // One byte is one character in a code page, so no walk is needed.
  if (enc == teCodePage) return static_cast<std::int64_t>(s.size());
  std::int64_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += text::CharLength(enc, s, i))
    ++n;
  return n;
}

QString Plural(std::int64_t n, const char* one, const char* many) {
  return QString::number(n) + QLatin1Char(' ') + QString::fromLatin1(n == 1 ? one : many);
}

}  // namespace

TVpSelectionSize SelectionSize(const TCustomVpEdit& editor) {
  TVpSelectionSize size;
  const TVpEditStringList& lines = editor.Lines();
  // Leaves Lines at 0, which SelectionStatusText takes as no selection. The empty text must leave
  // here too, since the clamps below need Count() to be at least 1.
  if (!editor.HasSelection() || lines.Count() == 0) return size;
  const TVpEditPosition b = editor.SelFirst(), e = editor.SelLast();
  const int first = std::clamp(b.Line, 1, lines.Count());
  const int last = std::clamp(e.Line, first, lines.Count());
  const TVpTextEncoding enc = lines.Encoding();
  const TVpSelectionMode mode = editor.SelectionMode();
  // A block dragged down and to the left starts at the larger column, so the two are put in order.
  const int left = std::min(b.Column, e.Column), right = std::max(b.Column, e.Column);

  // The part of each line the selection covers, as 1-based columns [from, to).
  const auto part = [&](int line) -> std::pair<int, int> {
    switch (mode) {
      case smNormal:
        // INT32_MAX stands for the line's end; forEachPiece cuts it down to the line's length.
        return {line == first ? b.Column : 1, line == last ? e.Column : INT32_MAX};
      case smLine:
        return {1, INT32_MAX};
      case smColumn:
        break;
    }
    return {left, right};
  };
  // Visits each line's covered bytes, clipped to the line.
  const auto forEachPiece = [&](auto&& visit) {
    for (int line = first; line <= last; ++line) {
      const std::string_view s = lines.View(line - 1);
      const auto [from, to] = part(line);
      const std::size_t f = std::min<std::size_t>(static_cast<std::size_t>(from - 1), s.size());
      // The lower bound f keeps t - f from wrapping below zero; a line shorter than the block's
      // left column gives an empty piece.
      const std::size_t t = std::clamp<std::size_t>(static_cast<std::size_t>(to - 1), f, s.size());
      visit(s, f, t);
    }
  };

  std::int64_t breaks = 0;
  if (mode == smNormal) breaks = last - first;
  // Whole lines take their breaks along, but the last line of the text has none.
  if (mode == smLine) breaks = last - first + (last < lines.Count() ? 1 : 0);

  size.Lines = last - first + 1;
  size.Bytes = breaks;
  forEachPiece([&](std::string_view, std::size_t f, std::size_t t) {
    size.Bytes += static_cast<std::int64_t>(t - f);
  });
  // Only the UTF-8 walk is costly; a code page selection of any size keeps its character count.
  if (enc == teUtf8 && size.Bytes > kSelectionCountLimit) {
    size.CharactersCounted = false;
    return size;
  }
  size.Characters = breaks;
  forEachPiece([&](std::string_view s, std::size_t f, std::size_t t) {
    // Both edges move forward, so a character cut by the left edge is left out and one cut by the
    // right edge counts whole. In "aéb", bytes 0 to 2 end inside the é and give 2 characters.
    const std::size_t from = OffInnerByte(enc, s, f), to = OffInnerByte(enc, s, t);
    if (to > from) size.Characters += CountCharacters(enc, s.substr(from, to - from));
  });
  return size;
}

QString PositionStatusText(const TCustomVpEdit& editor) {
  const TVpEditPosition caret = editor.CaretXY();
  QString text = QStringLiteral("Ln %1, Col %2").arg(caret.Line).arg(caret.Column);
  const int display = editor.LogicalToDisplay(caret.Column, caret.Line);
  if (display != caret.Column) text += QStringLiteral(", Disp %1").arg(display);
  return text;
}

QString SelectionStatusText(const TCustomVpEdit& editor) {
  const TVpSelectionSize size = SelectionSize(editor);
  if (size.Lines == 0) return {};
  const QString amount = size.CharactersCounted ? Plural(size.Characters, "char", "chars")
                                                : Plural(size.Bytes, "byte", "bytes");
  return QStringLiteral("Sel ") + amount + QStringLiteral(", ") +
         Plural(size.Lines, "line", "lines");
}

QString SelectionModeStatusText(TVpSelectionMode mode) {
  switch (mode) {
    case smLine:
      return QStringLiteral("Line");
    case smColumn:
      return QStringLiteral("Column");
    case smNormal:
      break;
  }
  return QStringLiteral("Normal");
}

QString InsertModeStatusText(bool insertMode) {
  return insertMode ? QStringLiteral("INS") : QStringLiteral("OVR");
}

QString EncodingStatusText(const TVpEditStringList& lines) {
  return QString::fromStdString(lines.FileEncoding().Name());
}

bool HasMixedLineBreaks(const TVpEditStringList& lines) {
  // A last line without a break reports the default one; it says nothing about the file.
  const int counted = lines.Count() - (lines.FinalLineBreak() ? 0 : 1);
  // Comparing with the first line is enough to find a difference. With one line or none the loop
  // does not run and the answer is false.
  for (int i = 1; i < counted; ++i)
    if (lines.LineTerminator(i) != lines.LineTerminator(0)) return true;
  return false;
}

QString LineBreakStatusText(const TVpEditStringList& lines, bool mixed) {
  QString name;
  switch (lines.DefaultTerminator()) {
    case ltCRLF:
      name = QStringLiteral("CRLF");
      break;
    case ltCR:
      name = QStringLiteral("CR");
      break;
    // Any other terminator, ltNone included, is shown as LF.
    default:
      name = QStringLiteral("LF");
      break;
  }
  return mixed ? QStringLiteral("Mixed (") + name + QLatin1Char(')') : name;
}

}  // namespace vp
