// Editing primitives: reading and replacing the selection in its three modes, inserting text,
// line breaks, Tab, block indentation, the clipboard, and the line-buffer hooks that rescan the
// highlighter's states after a change.
#include <algorithm>
#include <chrono>
#include <climits>
#include <limits>
#include <utility>

#include "VpEdit.h"
#include "VpEditScopes.h"
#include "VpTextEncoding.h"

namespace vp {

namespace {

// The pieces of a text cut at CR LF, a lone CR or a lone LF; n breaks give n + 1 pieces. The
// breaks themselves go to `breaks` when it is given. In `recorded` text a lone CR is written as
// two (see RecordedBreak).
std::vector<std::string_view> SplitPieces(std::string_view text,
                                          std::vector<TVpLineTerminator>* breaks = nullptr,
                                          bool recorded = false) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      pieces.push_back(text.substr(start, i - start));
      TVpLineTerminator t = text[i] == '\n' ? ltLF : ltCR;
      if (text[i] == '\r' && i + 1 < text.size() &&
          (text[i + 1] == '\n' || (recorded && text[i + 1] == '\r'))) {
        t = text[++i] == '\n' ? ltCRLF : ltCR;
      }
      if (breaks) breaks->push_back(t);
      start = i + 1;
    }
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

std::string_view TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= 32)
    --n;
  return s.substr(0, n);
}

}  // namespace

// ----- small primitives --------------------------------------------------------------------------

// Text inserted past a line's end first fills the gap with spaces. Its undo entry starts at the
// line's end, so undoing takes the filling away too and redoing brings back exactly the same.
TVpEditPosition TCustomVpEdit::InsertionStart(TVpEditPosition pos) const {
  return {std::min(pos.Column, LineLength(pos.Line) + 1), pos.Line};
}

std::string_view TCustomVpEdit::Trimmed(int index, std::string_view text) {
  if (!options_.Contains(eoTrimTrailingSpaces) || noTrim_) return text;
  const std::string_view kept = TrimRight(text);
  if (kept.size() < text.size())
    trims_.push_back({index + 1, static_cast<int>(kept.size()) + 1,
                      std::string(text.substr(kept.size())),
                      deleting_ ? TrimPhase::Deletion : TrimPhase::Insertion});
  return kept;
}

void TCustomVpEdit::ForgetTrims() {
  if (undoList_->LockCount() != 0) return;
  trims_.clear();
  fills_.clear();
}

void TCustomVpEdit::FlushFills() {
  if (undoList_->LockCount() > 0) return;
  for (const auto& [from, to] : fills_)
    undoList_->AddChange(ukInsert, from, smNormal, "", to);
  fills_.clear();
}

void TCustomVpEdit::FlushTrims(TrimPhase phase) {
  // A locked list means an outer operation records this edit; it flushes when it is done.
  if (undoList_->LockCount() > 0) return;
  std::erase_if(trims_, [&](const TrimEvent& t) {
    if (phase != TrimPhase::Any && t.Phase != phase) return false;
    undoList_->AddChange(ukDeleteFwd, {t.Column, t.Line}, smNormal, t.Text,
                         {t.Column + static_cast<int>(t.Text.size()), t.Line});
    return true;
  });
}

void TCustomVpEdit::PutLineTrimmed(int index, std::string_view text) {
  lines_->Put(index, Trimmed(index, text));
}

void TCustomVpEdit::SpliceLine(int index, std::size_t at, std::size_t remove,
                               std::string_view insert) {
  struct Done {
    int& line;
    ~Done() { line = -1; }
  } done{splicedLine_};
  // As the buffer clips them.
  const std::size_t size = lines_->View(index).size();
  at = std::min(at, size);
  remove = std::min(remove, size - at);
  splicedLine_ = index;
  splicedAt_ = at;
  splicedRemoved_ = remove;
  splicedInserted_ = insert.size();
  // Nothing to insert still comes with a valid pointer: the bytes are copied with memcpy.
  if (insert.data() == nullptr) insert = std::string_view("", 0);
  lines_->Splice(index, at, remove, insert);
}

// Trimming looks only at the line's end, so a line changed in place is trimmed in place.
void TCustomVpEdit::TrimLineInPlace(int index) {
  const std::string_view text = lines_->View(index);
  const std::size_t kept = Trimmed(index, text).size();
  if (kept < text.size()) SpliceLine(index, kept, text.size() - kept, {});
}

int TCustomVpEdit::LeadingBlankCount(std::string_view text) const {
  if (!options_.Contains(eoAutoIndent)) return 0;
  int n = 0;
  while (n < static_cast<int>(text.size())) {
    const auto c = static_cast<unsigned char>(text[static_cast<std::size_t>(n)]);
    if (c < 1 || c > 32) break;
    ++n;
  }
  return n;
}

// The cells the leading blanks of a model line take on the screen, a tab reaching the next tab
// stop; 0 without eoAutoIndent.
int TCustomVpEdit::IndentCells(std::string_view model) const {
  const auto blanks = static_cast<std::size_t>(LeadingBlankCount(model));
  int cells = 0;
  for (std::size_t i = 0; i < blanks; ++i)
    cells += model[i] == '\t' ? tabWidth_ - cells % tabWidth_ : 1;
  return cells;
}

// The indentation of a new line that follows a model line: the same screen width, as spaces with
// eoTabsToSpaces, else the model's own leading blanks, tabs and all.
std::string TCustomVpEdit::IndentFor(std::string_view model) const {
  if (options_.Contains(eoTabsToSpaces))
    return std::string(static_cast<std::size_t>(IndentCells(model)), ' ');
  return std::string(model.substr(0, static_cast<std::size_t>(LeadingBlankCount(model))));
}

// ----- reading the selection ---------------------------------------------------------------------

// A line's terminator in the text an undo entry keeps. As bytes, a line ending with CR followed
// by an empty line reads as one CR LF; written as two CRs, a lone CR cannot be taken for part of
// another break.
std::string_view TCustomVpEdit::RecordedBreak(TVpLineTerminator t) {
  return t == ltCR ? "\r\r" : TerminatorBytes(t);
}

std::string TCustomVpEdit::SelectedText() const {
  return SelectionText(true);
}

// The text an undo entry keeps of the selection: short lines of a column block are not padded,
// so putting the text back gives exactly the lines there were.
std::string TCustomVpEdit::RecordedText() const {
  return SelectionText(false);
}

// Records the deletion of the selection, which follows. A normal selection over several lines
// that begins past the end of its first line begins at that line's end instead: the space there
// holds no text, and where the caret would stay, the joined line now has the next line's text.
void TCustomVpEdit::RecordSelectionDeletion(TVpChangeReason kind) {
  if (selection_.Mode() == smNormal &&
      selection_.Main().Anchor.Line != selection_.Main().Head.Line) {
    TVpEditPosition& first = selection_.Main().Anchor < selection_.Main().Head
                                 ? selection_.Main().Anchor
                                 : selection_.Main().Head;
    if (first.Line <= LineCount())
      first.Column = std::min(first.Column, LineLength(first.Line) + 1);
  }
  // A deletion recorded as made backwards runs from the head (where the caret is) to the anchor:
  // its undo selects the text again with the caret at its start.
  if (kind == ukDeleteFwdSel)
    undoList_->AddChange(kind, selection_.Main().Head, selection_.Mode(), RecordedText(),
                         selection_.Main().Anchor);
  else
    undoList_->AddChange(kind, selection_.Main().Anchor, selection_.Mode(), RecordedText(),
                         selection_.Main().Head);
}

// Shown text joins lines with CR LF; recorded text keeps each line's own terminator (see
// RecordedBreak), so that putting it back restores the file's bytes.
std::string TCustomVpEdit::SelectionText(bool padColumns) const {
  if (!HasSelection()) return {};
  const TVpEditPosition b = SelFirst(), e = SelLast();
  const TVpTextEncoding enc = Encoding();
  auto lineEnd = [&](int line) -> std::string_view {
    return padColumns ? "\r\n" : RecordedBreak(lines_->LineTerminator(line - 1));
  };
  std::string out;
  auto slice = [](std::string_view s, int from, int to) {  // 0-based [from, to), clipped
    from = std::clamp(from, 0, static_cast<int>(s.size()));
    to = std::clamp(to, from, static_cast<int>(s.size()));
    return s.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  };
  switch (selection_.Mode()) {
    case smNormal: {
      const std::string_view first = lines_->View(b.Line - 1);
      if (b.Line == e.Line) return std::string(slice(first, b.Column - 1, e.Column - 1));
      out.append(slice(first, b.Column - 1, static_cast<int>(first.size())));
      out.append(lineEnd(b.Line));
      for (int l = b.Line + 1; l < e.Line; ++l) {
        out.append(lines_->View(l - 1));
        out.append(lineEnd(l));
      }
      out.append(slice(lines_->View(e.Line - 1), 0, e.Column - 1));
      return out;
    }
    case smColumn: {
      const int left = std::min(b.Column, e.Column), right = std::max(b.Column, e.Column);
      for (int l = b.Line; l <= e.Line; ++l) {
        const std::string_view s = lines_->View(l - 1);
        const int from = ClampColumnOffInnerByte(left, l, +1) - 1;
        const int to = ClampColumnOffInnerByte(right, l, +1) - 1;
        const std::string_view part = slice(s, from, to);
        out.append(part);
        if (padColumns)
          out.append(
              static_cast<std::size_t>(std::max(0, to - from - static_cast<int>(part.size()))),
              ' ');
        if (l < e.Line) out.append("\r\n");
      }
      (void)enc;
      return out;
    }
    case smLine:
      for (int l = b.Line; l <= e.Line; ++l) {
        out.append(lines_->View(l - 1));
        if (l < LineCount()) out.append(lineEnd(l));
      }
      return out;
  }
  return out;
}

// ----- replacing the selection -------------------------------------------------------------------

void TCustomVpEdit::DeleteSelection() {
  const TVpEditPosition b = SelFirst(), e = SelLast();
  switch (selection_.Mode()) {
    case smNormal: {
      if (LineCount() == 0) break;
      if (b.Line == e.Line && b.Line <= LineCount()) {
        // Within one line: the bytes go in place, whatever the line's length.
        const std::size_t size = lines_->View(b.Line - 1).size();
        const std::size_t from = std::min<std::size_t>(size, b.Column - 1);
        const std::size_t to = std::max(from, std::min<std::size_t>(size, e.Column - 1));
        SpliceLine(b.Line - 1, from, to - from, {});
        if (options_.Contains(eoScrollPastEol)) TrimLineInPlace(b.Line - 1);
        selection_.Main().Caret.Column = b.Column;
        selection_.Main().Caret.Line = b.Line;
        break;
      }
      const std::string_view first = lines_->View(b.Line - 1);
      const std::string_view last = lines_->View(e.Line - 1);
      std::string joined(first.substr(0, std::min<std::size_t>(first.size(), b.Column - 1)));
      if (static_cast<std::size_t>(e.Column - 1) < last.size())
        joined.append(last.substr(e.Column - 1));
      if (e.Line > b.Line) {
        // The joined line ends where the last one did.
        lines_->SetLineTerminator(b.Line - 1, lines_->LineTerminator(e.Line - 1));
        lines_->DeleteLines(b.Line, e.Line - b.Line);
      }
      if (options_.Contains(eoScrollPastEol)) joined.resize(Trimmed(b.Line - 1, joined).size());
      lines_->Put(b.Line - 1, joined);
      selection_.Main().Caret.Column = b.Column;
      selection_.Main().Caret.Line = b.Line;
      MarksLinesDeleted(b.Line, e.Line - b.Line);
      break;
    }
    case smLine:
      if (LineCount() == 0) break;
      if (e.Line >= LineCount()) {
        lines_->Put(e.Line - 1, "");
        lines_->DeleteLines(b.Line - 1, e.Line - b.Line);
      } else {
        lines_->DeleteLines(b.Line - 1, e.Line - b.Line + 1);
      }
      selection_.Main().Caret.Column = 1;
      selection_.Main().Caret.Line = b.Line;
      MarksLinesDeleted(b.Line, e.Line + 1 - b.Line);
      break;
    case smColumn: {
      const int left = std::min(b.Column, e.Column), right = std::max(b.Column, e.Column);
      for (int l = b.Line; l <= e.Line && l <= LineCount(); ++l) {
        std::string s(lines_->View(l - 1));
        const int from = ClampColumnOffInnerByte(left, l, +1) - 1;
        const int to = ClampColumnOffInnerByte(right, l, +1) - 1;
        if (from < static_cast<int>(s.size()))
          s.erase(static_cast<std::size_t>(from),
                  static_cast<std::size_t>(std::min(to, static_cast<int>(s.size())) - from));
        PutLineTrimmed(l - 1, s);
      }
      selection_.Main().Caret.Line = selection_.Main().Head.Line;
      // Where the deletion began on that line: never inside a character.
      selection_.Main().Caret.Column =
          ClampColumnOffInnerByte(left, selection_.Main().Caret.Line, +1);
      break;
    }
  }
}

int TCustomVpEdit::InsertNormal(std::string_view text) {
  if (selection_.Main().Caret.Line >= 1 && selection_.Main().Caret.Line <= LineCount() &&
      text.find_first_of("\r\n") == std::string_view::npos) {
    // Text without a break goes into the caret line in place: the cost is what moves behind it,
    // not the line. Past the line's end, spaces fill the gap first.
    const int index = selection_.Main().Caret.Line - 1;
    const std::size_t size = lines_->View(index).size();
    const auto col = static_cast<std::size_t>(selection_.Main().Caret.Column - 1);
    const std::size_t right = col < size ? size - col : 0;
    if (col > size) {
      std::string filled(col - size, ' ');
      filled.append(text);
      SpliceLine(index, size, 0, filled);
    } else {
      SpliceLine(index, col, 0, text);
    }
    TrimLineInPlace(index);
    lastInsertEnd_ = {static_cast<int>(col + text.size()) + 1, selection_.Main().Caret.Line};
    selection_.Main().Caret.Column =
        LineLength(selection_.Main().Caret.Line) - static_cast<int>(right) + 1;
    return 0;
  }
  const std::string line = CurrentLineText();
  const auto col = static_cast<std::size_t>(selection_.Main().Caret.Column - 1);
  std::string left = line.substr(0, std::min(col, line.size()));
  if (left.size() < col) left.append(col - left.size(), ' ');
  const std::string right = col < line.size() ? line.substr(col) : std::string();
  std::vector<TVpLineTerminator> kinds;
  const std::vector<std::string_view> pieces = SplitPieces(text, &kinds, replaying_);
  const int breaks = static_cast<int>(pieces.size()) - 1;
  std::size_t lastLine;  // length of the caret line before trimming
  if (breaks == 0) {
    PutLineTrimmed(selection_.Main().Caret.Line - 1, left + std::string(text) + right);
    lastLine = left.size() + text.size() + right.size();
  } else {
    // The line's own terminator goes with its end, to the last new line.
    const TVpLineTerminator end = lines_->LineTerminator(selection_.Main().Caret.Line - 1);
    PutLineTrimmed(selection_.Main().Caret.Line - 1, left + std::string(pieces[0]));
    lines_->InsertLines(selection_.Main().Caret.Line, breaks);
    lines_->SetLineTerminator(selection_.Main().Caret.Line - 1, InsertedBreak(kinds[0]));
    for (std::size_t k = 1; k < pieces.size(); ++k) {
      ++selection_.Main().Caret.Line;
      std::string s(pieces[k]);
      if (k + 1 == pieces.size()) s += right;
      PutLineTrimmed(selection_.Main().Caret.Line - 1, s);
      lines_->SetLineTerminator(selection_.Main().Caret.Line - 1,
                                k + 1 == pieces.size() ? end : InsertedBreak(kinds[k]));
    }
    lastLine = pieces.back().size() + right.size();
  }
  lastInsertEnd_ = {static_cast<int>(lastLine - right.size()) + 1, selection_.Main().Caret.Line};
  selection_.Main().Caret.Column =
      LineLength(selection_.Main().Caret.Line) - static_cast<int>(right.size()) + 1;
  return breaks;
}

int TCustomVpEdit::InsertWholeLines(std::string_view text) {
  selection_.Main().Caret.Column = 1;
  std::vector<TVpLineTerminator> kinds;
  const std::vector<std::string_view> pieces = SplitPieces(text, &kinds, replaying_);
  const int breaks = static_cast<int>(pieces.size()) - 1;
  for (int k = 0; k < breaks; ++k) {
    // Lines recorded as trimmed below the new one move down with it.
    for (TrimEvent& t : trims_)
      if (t.Line >= selection_.Main().Caret.Line) ++t.Line;
    lines_->Insert(selection_.Main().Caret.Line - 1,
                   Trimmed(selection_.Main().Caret.Line - 1, pieces[static_cast<std::size_t>(k)]));
    lines_->SetLineTerminator(selection_.Main().Caret.Line - 1,
                              InsertedBreak(kinds[static_cast<std::size_t>(k)]));
    ++selection_.Main().Caret.Line;
  }
  const std::string_view last = pieces.back();
  if (selection_.Main().Caret.Line <= LineCount())
    lines_->Put(selection_.Main().Caret.Line - 1,
                std::string(last) + std::string(lines_->View(selection_.Main().Caret.Line - 1)));
  else
    lines_->Add(last);
  selection_.Main().Caret.Column = static_cast<int>(last.size()) + 1;
  lastInsertEnd_ = CaretXY();
  return breaks;
}

int TCustomVpEdit::InsertColumn(std::string_view text, int* width) {
  const int col = selection_.Main().Caret.Column;
  const std::vector<std::string_view> pieces = SplitPieces(text);
  int lastLength = 0;
  placedPieces_.clear();
  // Where the line above ended before its piece went in (0: it got none): a line added below
  // the text is undone after the pieces, so its filling starts there.
  int prevEnd = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const std::string_view piece = pieces[k];
    const int aboveEnd = prevEnd;
    prevEnd = 0;
    if (selection_.Main().Caret.Line > LineCount()) {
      if (!piece.empty()) {
        const int last = LineCount();
        if (!noTrim_)
          fills_.push_back({{aboveEnd > 0 ? aboveEnd : LineLength(last) + 1, std::max(1, last)},
                            {col, last + 1}});
        prevEnd = col;
        lines_->Add(std::string(static_cast<std::size_t>(col - 1), ' ') + std::string(piece));
        // Like a line break at the end of the line above: undoing the filling joins them again.
        if (last > 0) lines_->SetLineTerminator(last, lines_->LineTerminator(last - 1));
        placedPieces_.push_back(
            {selection_.Main().Caret.Line, col, static_cast<int>(piece.size())});
      }
    } else if (!piece.empty()) {
      // An empty piece leaves its line alone (no filling spaces for nothing).
      std::string s(lines_->View(selection_.Main().Caret.Line - 1));
      const auto at = static_cast<std::size_t>(
          ClampColumnOffInnerByte(col, selection_.Main().Caret.Line, +1) - 1);
      if (s.size() < at) {
        if (!noTrim_)
          fills_.push_back({{static_cast<int>(s.size()) + 1, selection_.Main().Caret.Line},
                            {static_cast<int>(at) + 1, selection_.Main().Caret.Line}});
        s.append(at - s.size(), ' ');
      }
      prevEnd = static_cast<int>(s.size()) + 1;
      s.insert(at, piece);
      PutLineTrimmed(selection_.Main().Caret.Line - 1, s);
      placedPieces_.push_back(
          {selection_.Main().Caret.Line, static_cast<int>(at) + 1, static_cast<int>(piece.size())});
    }
    if (width) *width = static_cast<int>(piece.size());
    if (!piece.empty()) lastLength = static_cast<int>(piece.size());
    if (k + 1 < pieces.size()) ++selection_.Main().Caret.Line;
  }
  selection_.Main().Caret.Column = col + lastLength;
  lastInsertEnd_ = CaretXY();
  return 0;
}

// Records the column paste just made, start..end, as one rectangle when it is one; else each
// line's piece as an insertion of its own, so that undo takes away exactly what went in.
void TCustomVpEdit::RecordColumnPaste(TVpEditPosition start, TVpEditPosition end) {
  bool rectangle = std::ssize(placedPieces_) == end.Line - start.Line + 1;
  for (std::size_t k = 0; rectangle && k < placedPieces_.size(); ++k) {
    const PlacedPiece& p = placedPieces_[k];
    rectangle = p.Line == start.Line + static_cast<int>(k) && p.Column == start.Column &&
                p.Column + p.Length == end.Column;
  }
  if (rectangle) {
    undoList_->AddChange(ukPaste, start, smColumn, "", end);
    return;
  }
  for (const PlacedPiece& p : placedPieces_)
    undoList_->AddChange(ukPaste, {p.Column, p.Line}, smNormal, "", {p.Column + p.Length, p.Line});
}

void TCustomVpEdit::SetSelTextPrimitive(TVpSelectionMode mode, std::string_view text, int* width) {
  {
    TVpEditScope scope(*this);
    // The helpers move the caret fields by hand; the move is made official (clamped, reported,
    // scrolled into view) once at the end.
    const TVpEditPosition before = CaretXY();
    if (HasSelection()) {
      deleting_ = true;
      DeleteSelection();
      deleting_ = false;
    }
    lastInsertStart_ = lastInsertEnd_ = InsertionStart(CaretXY());
    if (!text.empty()) {
      const int startLine = selection_.Main().Caret.Line;
      int added = 0;
      switch (mode) {
        case smNormal:
          added = InsertNormal(text);
          break;
        case smLine:
          added = InsertWholeLines(text);
          break;
        case smColumn:
          added = InsertColumn(text, width);
          break;
      }
      if (added > 0) MarksLinesInserted(startLine, added);
    }
    const TVpEditPosition want = CaretXY();
    selection_.Main().Caret.Column = before.Column;
    selection_.Main().Caret.Line = before.Line;
    SetCaretPos(want);
    selection_.Main().DesiredColumn = selection_.Main().Caret.Column;
    if (selection_.Main().Caret.Line < 1) SetCaretLine(1);
  }
}

void TCustomVpEdit::SetSelectedText(std::string_view text) {
  TVpUndoGroup group(*undoList_, redoing_);
  ForgetTrims();
  if (HasSelection()) {
    RecordSelectionDeletion();
    const TVpEditPosition first = SelFirst(), last = SelLast();
    selection_.Main().Anchor = first;
    selection_.Main().Head = last;
  }
  {
    TVpUndoLock quiet(*undoList_, *redoList_);
    SetSelTextPrimitive(smNormal, text);
  }
  FlushTrims(TrimPhase::Deletion);
  undoList_->AddChange(ukInsert, lastInsertStart_, smNormal, "", lastInsertEnd_);
  FlushTrims();
}

void TCustomVpEdit::InsertBlock(TVpEditPosition from, TVpEditPosition to, std::string_view text) {
  SetCaretAndSelection(from, from, to);
  SetSelectionMode(smColumn);
  SetSelTextPrimitive(smColumn, text);
  StatusChanged({stcSelection});
}

// Replace-all on one line: the matches at `columns` (as found on the line, left to right) are
// replaced in one rebuild of the line instead of one rebuild per match, with the very undo
// entries replacing them one by one records. `backwards` gives the order they are recorded in.
// Refuses (returns false, changes nothing) where one by one could differ: a replacement with a
// line break, UTF-8 whose positions could fall inside a character, or trailing blanks trimmed.
bool TCustomVpEdit::ReplaceInLine(int line, std::span<const int> columns, int length,
                                  std::string_view replace, bool backwards) {
  const std::string_view old = lines_->View(line - 1);
  if (columns.front() < 1 || columns.back() - 1 + length > static_cast<int>(old.size()))
    return false;
  if (replace.find_first_of("\r\n") != std::string_view::npos) return false;
  // Whole characters replaced by whole characters: every position stays off inner bytes. (The
  // matches differ at most in the case of ASCII letters, so one stands for all.)
  if (Encoding() == teUtf8 &&
      !(text::IsValidUtf8(old) && text::IsValidUtf8(replace) &&
        text::IsValidUtf8(old.substr(static_cast<std::size_t>(columns.front() - 1),
                                     static_cast<std::size_t>(length)))))
    return false;
  if (options_.Contains(eoTrimTrailingSpaces) &&
      (TrimRight(old).size() != old.size() ||
       columns.back() + length > static_cast<int>(old.size())))
    return false;

  std::string text;
  text.reserve(old.size() + columns.size() * replace.size());
  std::size_t from = 0;
  for (const int c : columns) {
    const auto at = static_cast<std::size_t>(c - 1);
    text.append(old.substr(from, at - from)).append(replace);
    from = at + static_cast<std::size_t>(length);
  }
  text.append(old.substr(from));

  const int grow = static_cast<int>(replace.size()) - length;
  struct Quiet {
    bool& flag;
    bool old;
    ~Quiet() { flag = old; }
  } quiet{ignoreCommandEnds_, std::exchange(ignoreCommandEnds_, true)};
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const std::size_t i = backwards ? columns.size() - 1 - k : k;
    // Replaced from left to right, a match has moved by what the ones before it added.
    const int c = columns[i] + (backwards ? 0 : static_cast<int>(k) * grow);
    TVpUndoGroup group(*undoList_, redoing_);
    undoList_->AddChange(ukDeleteSel, {c, line}, smNormal,
                         std::string(old.substr(static_cast<std::size_t>(columns[i] - 1),
                                                static_cast<std::size_t>(length))),
                         {c + length, line});
    undoList_->AddChange(ukInsert, {c, line}, smNormal, "",
                         {c + static_cast<int>(replace.size()), line});
  }
  TVpEditScope scope(*this);
  lines_->Put(line - 1, text);
  return true;
}

void TCustomVpEdit::ClearSelection() {
  if (HasSelection()) SetSelectedText("");
}

void TCustomVpEdit::ClearAll() {
  lines_->Clear();
}

// ----- line break, Tab, indentation --------------------------------------------------------------

void TCustomVpEdit::LineBreak(bool keep) {
  TVpUndoGroup group(*undoList_, redoing_);
  ForgetTrims();
  if (HasSelection()) {
    RecordSelectionDeletion();
    {
      TVpUndoLock quiet(*undoList_, *redoList_);
      SetSelTextPrimitive(selection_.Mode(), "");
    }
    FlushTrims();
  }
  TVpEditScope scope(*this);
  const std::string t = CurrentLineText();
  const int n = static_cast<int>(t.size());
  const TVpEditPosition caret = CaretXY();
  auto nearestModel = [this](int fromLine) {  // nearest non-empty line at or above fromLine
    for (int l = fromLine; l >= 1; --l)
      if (!lines_->View(l - 1).empty()) return std::string(lines_->View(l - 1));
    return std::string();
  };
  int first;
  if (n == 0) {
    if (LineCount() == 0) lines_->Add("");
    // Nothing is written on the empty line: the caret waits where the indentation would end.
    const int indent = IndentCells(nearestModel(caret.Line - 1));
    undoList_->AddChange(ukLineBreak, caret, smNormal, "", caret, keep);
    if (!keep) SetCaretColumn(indent + 1);
    lines_->Insert(caret.Line - 1, "");
    lines_->SetLineTerminator(caret.Line - 1, lines_->LineTerminator(caret.Line));
    if (!keep) SetCaretLine(selection_.Main().Caret.Line + 1);
    first = caret.Line;
  } else if (n < caret.Column) {
    undoList_->AddChange(ukLineBreak, caret, smNormal, "", caret, keep);
    const std::string indent = keep ? std::string() : IndentFor(nearestModel(caret.Line));
    lines_->Insert(caret.Line, indent);
    lines_->SetLineTerminator(caret.Line, lines_->LineTerminator(caret.Line - 1));
    if (!keep) SetCaretPos({static_cast<int>(indent.size()) + 1, caret.Line + 1});
    first = caret.Line + 1;
  } else if (caret.Column == 1) {
    lines_->Insert(caret.Line - 1, "");
    lines_->SetLineTerminator(caret.Line - 1, lines_->LineTerminator(caret.Line));
    undoList_->AddChange(ukLineBreak, caret, smNormal, t, caret, keep);
    if (!keep) SetCaretLine(caret.Line + 1);
    first = caret.Line;
  } else {
    const std::string indent = IndentFor(t);
    const std::string rest = t.substr(static_cast<std::size_t>(caret.Column - 1));
    PutLineTrimmed(caret.Line - 1,
                   std::string_view(t).substr(0, static_cast<std::size_t>(caret.Column - 1)));
    undoList_->AddChange(ukLineBreak, caret, smNormal, rest, caret, keep);
    lines_->Insert(caret.Line, indent + rest);
    lines_->SetLineTerminator(caret.Line, lines_->LineTerminator(caret.Line - 1));
    if (!keep) SetCaretPos({static_cast<int>(indent.size()) + 1, caret.Line + 1});
    first = caret.Line + 1;
  }
  MarksLinesInserted(first, 1);
  EnsureCaretVisible();
  selection_.Main().DesiredColumn = selection_.Main().Caret.Column;
  FlushTrims();
}

void TCustomVpEdit::InsertTabSpaces() {
  int count = 0;
  if (options_.Contains(eoSmartTabs) && selection_.Main().Caret.Line <= LineCount()) {
    for (int l = selection_.Main().Caret.Line - 1; l >= 1; --l) {
      const std::string_view s = lines_->View(l - 1);
      if (static_cast<int>(s.size()) < selection_.Main().Caret.Column) continue;
      std::size_t i = static_cast<std::size_t>(selection_.Main().Caret.Column - 1);
      while (i < s.size() && s[i] != ' ')
        ++i;
      while (i < s.size() && s[i] == ' ')
        ++i;
      count = static_cast<int>(i) - (selection_.Main().Caret.Column - 1);
      break;
    }
  }
  if (count == 0) count = tabWidth_ - ((selection_.Main().Caret.Column - 1) % tabWidth_);
  TVpUndoGroup group(*undoList_, redoing_);
  ForgetTrims();
  if (HasSelection()) RecordSelectionDeletion();
  // The spaces go where the selection began, or at the caret.
  const TVpEditPosition at = HasSelection() ? SelFirst() : CaretXY();
  {
    TVpUndoLock quiet(*undoList_, *redoList_);
    SetSelTextPrimitive(smNormal, std::string(static_cast<std::size_t>(count), ' '));
  }
  const bool pastEol = options_.Contains(eoScrollPastEol);
  options_.Include(eoScrollPastEol);
  SetCaretColumn(at.Column + count);
  if (!pastEol) options_.Exclude(eoScrollPastEol);
  FlushTrims(TrimPhase::Deletion);
  undoList_->AddChange(ukInsert, lastInsertStart_, smNormal, "", lastInsertEnd_);
  FlushTrims();
  EnsureCaretVisible();
}

void TCustomVpEdit::BlockIndent() {
  if (!HasSelection()) return;
  TVpUpdateLockScope lock(*this);
  const TVpEditPosition b = SelFirst(), e = SelLast(), oldCaret = CaretXY();
  const TVpSelectionMode oldMode = selection_.Mode();
  const int last = e.Column == 1 ? e.Line - 1 : e.Line;
  std::string text;
  for (int l = b.Line; l <= last; ++l) {
    text.append(static_cast<std::size_t>(indentWidth_), ' ');
    if (l < last) text.append("\r\n");
  }
  TVpUndoGroup group(*undoList_, redoing_);
  ForgetTrims();
  {
    TVpUndoLock quiet(*undoList_, *redoList_);
    InsertBlock({1, b.Line}, {1, last}, text);
  }
  undoList_->AddChange(ukIndent, b, smColumn, "", e);
  FlushTrims();
  SetSelectionMode(oldMode);
  SetCaretAndSelection(oldCaret, {b.Column + indentWidth_, b.Line},
                       {e.Column == 1 ? 1 : e.Column + indentWidth_, e.Line});
}

void TCustomVpEdit::BlockUnindent() {
  if (!HasSelection()) return;
  TVpUpdateLockScope lock(*this);
  const TVpEditPosition b = SelFirst(), e = SelLast(), oldCaret = CaretXY();
  const TVpSelectionMode oldMode = selection_.Mode();
  const int last = e.Column == 1 ? e.Line - 1 : e.Line;
  std::vector<int> removed;
  bool any = false;
  for (int l = b.Line; l <= last; ++l) {
    const std::string_view s = lines_->View(l - 1);
    int n = 0;
    while (n < indentWidth_ && n < static_cast<int>(s.size()) &&
           s[static_cast<std::size_t>(n)] == ' ')
      ++n;
    removed.push_back(n);
    any = any || n > 0;
  }
  int firstRemoved = 0, lastRemoved = 0;
  if (any) {
    std::string text;
    {
      TVpEditScope scope(*this);
      for (int l = b.Line; l <= last; ++l) {
        const int n = removed[static_cast<std::size_t>(l - b.Line)];
        text.append(static_cast<std::size_t>(n), ' ');
        if (l < last) text.append("\r\n");
        if (n > 0) lines_->Put(l - 1, lines_->View(l - 1).substr(static_cast<std::size_t>(n)));
      }
    }
    undoList_->AddChange(ukUnindent, b, smColumn, text, e);
    firstRemoved = removed.front();
    if (e.Line == last) lastRemoved = removed.back();
  }
  SetSelectionMode(oldMode);
  SetCaretAndSelection(oldCaret, {b.Column - firstRemoved, b.Line},
                       {e.Column - lastRemoved, e.Line});
}

// ----- the clipboard
// -------------------------------------------------------------------------------

void TCustomVpEdit::CopyToClipboard() {
  if (!HasSelection()) return;
  const std::string text = SelectedText();
  if (text.empty()) return;
  std::string block(1, static_cast<char>(selection_.Mode()));
  block += text;
  if (platform_ == nullptr || !platform_->SetClipboard(text, block))
    throw EVpEditError("Clipboard copy operation failed");
}

void TCustomVpEdit::CutToClipboard() {
  if (!HasSelection()) return;
  CopyToClipboard();
  TVpUndoGroup group(*undoList_, redoing_);
  ForgetTrims();
  RecordSelectionDeletion();
  {
    TVpUndoLock quiet(*undoList_, *redoList_);
    SetSelectedText("");
  }
  FlushTrims();
}

bool TCustomVpEdit::CanPaste() const {
  return platform_ != nullptr && (platform_->ClipboardHasText() || platform_->ClipboardHasBlock());
}

void TCustomVpEdit::PasteFromClipboard() {
  if (platform_ == nullptr) return;
  TVpUpdateLockScope lock(*this);
  TVpUndoGroup group(*undoList_, redoing_);
  ForgetTrims();
  if (platform_->ClipboardHasBlock()) {
    const std::optional<std::string> data = platform_->ClipboardBlock();
    if (!data || data->empty()) throw EVpEditError("Clipboard paste operation failed.");
    const auto mode = static_cast<TVpSelectionMode>(std::min<unsigned char>(
        static_cast<unsigned char>((*data)[0]), static_cast<unsigned char>(smColumn)));
    // The block carries its length, so NUL bytes in the text are pasted like any other byte.
    std::string_view text(*data);
    text.remove_prefix(1);
    TVpEditPosition start = CaretXY();
    const bool overColumn = HasSelection() && selection_.Mode() == smColumn;
    if (HasSelection()) {
      RecordSelectionDeletion();
      start = SelFirst();
      selection_.Main().Head = SelLast();
      selection_.Main().Anchor = start;
      if (selection_.Mode() == smLine) start.Column = 1;
      if (overColumn)
        start.Column = std::min(selection_.Main().Anchor.Column, selection_.Main().Head.Column);
    }
    if (overColumn) {
      // Deleting a column block leaves the caret on its last line; the pasted text replaces the
      // block where it stood, at its top-left corner. What the deletion trimmed is recorded
      // before the insertion moves the lines.
      {
        TVpUndoLock quiet(*undoList_, *redoList_);
        SetSelTextPrimitive(selection_.Mode(), "");
      }
      FlushTrims(TrimPhase::Deletion);
      SetCaretAndSelection(start, start, start);
    }
    {
      TVpUndoLock quiet(*undoList_, *redoList_);
      SetSelTextPrimitive(mode, text);
    }
    FlushTrims(TrimPhase::Deletion);
    FlushFills();
    if (mode == smLine) {
      if (selection_.Main().Caret.Column == 1)
        undoList_->AddChange(ukPaste, {1, start.Line}, smLine, "",
                             {view_.VisibleColumns, selection_.Main().Caret.Line - 1});
      else
        undoList_->AddChange(ukPaste, {1, start.Line}, smNormal, "", lastInsertEnd_);
    } else {
      const TVpEditPosition end = lastInsertEnd_;
      if (mode == smColumn) {
        RecordColumnPaste(start, end);
        SetCaretPos({std::min(start.Column, end.Column), std::max(start.Line, end.Line) + 1});
      } else {
        undoList_->AddChange(ukPaste, lastInsertStart_, mode, "", end);
      }
    }
    FlushTrims();
  } else if (platform_->ClipboardHasText()) {
    const std::optional<std::string> text = platform_->ClipboardText();
    if (!text) throw EVpEditError("Clipboard paste operation failed.");
    if (HasSelection()) RecordSelectionDeletion();
    const TVpEditPosition first = SelFirst();
    selection_.Main().Head = SelLast();
    selection_.Main().Anchor = first;
    {
      TVpUndoLock quiet(*undoList_, *redoList_);
      SetSelectedText(*text);
    }
    FlushTrims(TrimPhase::Deletion);
    undoList_->AddChange(ukPaste, lastInsertStart_, smNormal, "", lastInsertEnd_);
    FlushTrims();
  }
  EnsureCaretVisible();
  StatusChanged({stcSelection});
}

// ----- line-buffer hooks and rescanning
// ------------------------------------------------------------

void TCustomVpEdit::BufferChanging(TVpEditStringList&) {
  if (!storingStates_) inBatch_ = true;
}

void TCustomVpEdit::BufferChanged(TVpEditStringList&) {
  if (storingStates_) return;
  inBatch_ = false;
  if (rescanFirst_ >= 0) {
    // The states are brought up to date once per batch, from the first changed line.
    const int first = rescanFirst_, last = rescanLast_;
    rescanFirst_ = rescanLast_ = -1;
    if (highlighter_ && LineCount() > 0) QueueRescan(first, last);
  }
  // Every change of the text collapses the selection onto the caret.
  SetSelAnchor(CaretXY());
  if (!WindowExists()) return;
  UpdateScrollBars();
  if (updateLock_ == 0 && !batchRect_.Empty()) {
    platform_->InvalidateRect(batchRect_);
    batchRect_ = {};
  }
  if (gutter_->ShowLineNumbers() && gutter_->AutoSize()) gutter_->AutoSizeDigitCount(LineCount());
  if (!options_.Contains(eoScrollPastEof)) SetTopLine(view_.TopLine);
}

void TCustomVpEdit::NoteChangedLines(int first, int last) {
  if (!highlighter_) return;
  first = std::max(first, 0);
  if (rescanFirst_ < 0) {
    rescanFirst_ = first;
    rescanLast_ = last;
  } else {
    rescanFirst_ = std::min(rescanFirst_, first);
    rescanLast_ = std::max(rescanLast_, last);
  }
}

// Lines from `at` on moved by delta (positive: inserted; negative: -delta lines removed at `at`).
void TCustomVpEdit::ShiftChangedLines(int at, int delta) {
  auto shift = [&](int& v) {
    if (delta > 0) {
      if (v >= at) v += delta;
    } else if (v >= at - delta) {
      v += delta;
    } else if (v >= at) {
      v = at;
    }
  };
  for (auto [first, last] :
       {std::pair{&rescanFirst_, &rescanLast_}, std::pair{&pendingFirst_, &pendingLast_}}) {
    if (*first < 0) continue;
    shift(*first);
    shift(*last);
  }
}

void TCustomVpEdit::LineAdded(int index) {
  if (knownCount_ == 0) filledEmpty_ = true;
  const int added = LineCount() - knownCount_;
  knownCount_ = LineCount();
  ShiftChangedLines(index, added);
  NoteChangedLines(index - 1, index + added - 1);
  InvalidateGutterLines(index + 1, view_.LinePastWindow());
  InvalidateLines(index + 1, view_.LinePastWindow());
}

void TCustomVpEdit::LineDeleted(int index) {
  const int removed = knownCount_ - LineCount();
  knownCount_ = LineCount();
  ShiftChangedLines(index, -removed);
  if (LineCount() > 0) NoteChangedLines(index - 1, std::min(index, LineCount() - 1));
  InvalidateGutterLines(index + 1, view_.LinePastWindow());
  InvalidateLines(index + 1, view_.LinePastWindow());
}

void TCustomVpEdit::LineInserted(int index) {
  if (knownCount_ == 0) filledEmpty_ = true;
  const int added = LineCount() - knownCount_;
  knownCount_ = LineCount();
  ShiftChangedLines(index, added);
  NoteChangedLines(index - 1, index + added - 1);
  // Every line from here down has a new number.
  InvalidateGutterLines(index + 1, view_.LinePastWindow());
  InvalidateLines(index + 1, view_.LinePastWindow());
}

void TCustomVpEdit::LineReplaced(int index) {
  NoteChangedLines(index, index);
  InvalidateLine(index + 1);
}

void TCustomVpEdit::LinesCleared(TVpEditStringList&) {
  knownCount_ = 0;
  filledEmpty_ = false;
  rescanFirst_ = rescanLast_ = -1;
  pendingFirst_ = pendingLast_ = -1;
  ClearUndo();
  batchRect_ = {};
  if (WindowExists()) batchRect_ = {0, 0, platform_->ClientWidth(), platform_->ClientHeight()};
  selection_.Main().Anchor = selection_.Main().Head = {1, 1};
  selection_.Main().Caret.Column = selection_.Main().Caret.Line = selection_.Main().DesiredColumn =
      1;
  view_.TopLine = view_.LeftChar = 1;
  RecomputeTextLeft();
  StatusChanged({stcAll});
}

// Scanner states. After a change, the lines from the first changed one are scanned again until a
// line's stored start state agrees with the one handed on (and at least through the last changed
// line). Only what the window shows is scanned at once; the rest is left pending and done in idle
// time, a slice at a time, and anything that reads a state below the pending line (painting, the
// token at a position) first scans up to it. Without idle time from the platform everything is
// scanned at once.

// Takes lines first..last (changed, or to be scanned whatever their states) into the pending work
// and does what the window needs of it now.
void TCustomVpEdit::QueueRescan(int first, int last) {
  first = std::min(first, LineCount() - 1);
  if (pendingFirst_ >= 0) {
    // The pending line itself is scanned too: the states below it are not to be trusted.
    last = std::max({last, pendingLast_, pendingFirst_});
    first = std::min(first, pendingFirst_);
  }
  pendingFirst_ = std::max(first, 0);
  pendingLast_ = last;
  const bool idle = platform_ != nullptr && platform_->RequestIdleWork();
  RunRescan(idle ? view_.LinePastWindow() - 1 : INT_MAX, false);
}

// Makes the states right through line `line` (0-based) when work is pending there.
void TCustomVpEdit::EnsureStates(int line) {
  if (pendingFirst_ >= 0 && pendingFirst_ <= line && highlighter_) RunRescan(line, false);
}

bool TCustomVpEdit::IdleWork() {
  if (pendingFirst_ < 0) return false;
  if (!highlighter_ || LineCount() == 0) {
    pendingFirst_ = pendingLast_ = -1;
    return false;
  }
  RunRescan(INT_MAX, true);
  return pendingFirst_ >= 0;
}

// Scans the pending lines, no further than line `limit` (and, when `timed`, for a few
// milliseconds), and repaints those it changed.
void TCustomVpEdit::RunRescan(int limit, bool timed) {
  if (pendingFirst_ < 0) return;
  if (!highlighter_ || LineCount() == 0) {
    pendingFirst_ = pendingLast_ = -1;
    return;
  }
  const int first = std::min(pendingFirst_, LineCount() - 1);
  if (first > limit) return;
  int resume = -1;
  int scanned;
  {
    // Storing states is no change of the text: the buffer's batch reports nothing.
    storingStates_ = true;
    struct Storing {
      bool& flag;
      ~Storing() { flag = false; }
    } storing{storingStates_};
    TVpEditStringList::Batch batch(*lines_);
    scanned = ScanLines(first, pendingLast_, limit, timed, resume);
  }
  pendingFirst_ = resume;
  if (resume < 0) pendingLast_ = -1;
  InvalidateLines(first + 1, scanned + 1);
}

// Scans from line `first`, whose stored start state is right: lines through `last` whatever their
// stored states say, then on until a line's stored start state agrees with the one handed on. Stops
// early after line `limit`, or when `timed` and a slice of time is used up; `resume` is then the
// line to go on with (its start state stored and right), else -1. Returns the last line scanned.
int TCustomVpEdit::ScanLines(int first, int last, int limit, bool timed, int& resume) {
  constexpr auto kSlice = std::chrono::milliseconds(4);
  const auto deadline = std::chrono::steady_clock::now() + kSlice;
  const int count = LineCount();
  resume = -1;
  if (first == 0) {
    highlighter_->ResetRangeState();
    if (lines_->LineRange(0) != highlighter_->CurrentRange())
      lines_->SetLineRange(0, highlighter_->CurrentRange());
  } else {
    highlighter_->SetRangeState(lines_->LineRange(first));
  }
  // A language of one attribute and no state: no line needs its tokens for the next one.
  const bool uniform = highlighter_->UniformAttribute() != nullptr;
  std::size_t bytes = 0;
  int i = first;
  const bool placesWanted = !uniform && highlighter_->ResumesInLine();
  for (;;) {
    const std::string_view text = lines_->View(i);
    if (placesWanted && TVpScanPoints::Wanted(text)) {
      ScanLongLine(i, text);
    } else if (!uniform) {
      highlighter_->StartLine(text, i);
      highlighter_->ScanToLineEnd();
    }
    bytes += text.size() + 1;
    if (++i >= count) return count - 1;
    const std::int32_t range = highlighter_->CurrentRange();
    if (range == lines_->LineRange(i)) {
      if (i > last) return i - 1;
    } else {
      lines_->SetLineRange(i, range);
    }
    bool stop = i > limit;
    if (timed && bytes >= (std::size_t{64} << 10)) {
      // The clock is read once per 64 KB or so of text.
      bytes = 0;
      stop = stop || std::chrono::steady_clock::now() >= deadline;
    }
    if (stop) {
      resume = i;
      return i - 1;
    }
  }
}

// A long line's scan starts at the last place of the line, leaves places on the way, and stops
// where it meets the scan before a change again. It reads the line in pieces of a megabyte, so
// that it never holds a copy of the whole line.
void TCustomVpEdit::ScanLongLine(int index, std::string_view text) {
  constexpr int kPiece = 1 << 20;
  constexpr int kAround = TVpScanPoints::kLookAround;
  const std::int32_t startRange = highlighter_->CurrentRange();
  const auto length = static_cast<int>(text.size());
  int at = 0;  // where the next piece's scan starts: a token boundary
  if (const TVpScanPoints::TPoint* place =
          scanPoints_.Before(index, text, startRange, std::numeric_limits<int>::max())) {
    at = place->Offset;
    highlighter_->SetRangeState(place->Range);
  }
  for (bool wholeRest = false;;) {
    const int to = wholeRest ? length : std::min(length, at + kPiece);
    TVpScanPoints::StartScan(*highlighter_, text, index, at, static_cast<std::size_t>(to));
    // Tokens that end this close to a cut may be cut short or misread: the next piece starts
    // before them.
    const int safeTo = to == length ? length : to - kAround;
    int resumeAt = at;
    std::int32_t resumeRange = 0;
    while (!highlighter_->AtLineEnd()) {
      const int end =
          highlighter_->TokenStart() + static_cast<int>(highlighter_->TokenText().size());
      if (end > safeTo) break;
      if (scanPoints_.Passed(index, text, startRange, {end, highlighter_->CurrentRange()})) {
        highlighter_->SetRangeState(scanPoints_.EndRange(index));
        return;
      }
      resumeAt = end;
      resumeRange = highlighter_->CurrentRange();
      highlighter_->NextToken();
    }
    if (to == length) break;
    // A token as long as the piece: the rest of the line in one piece.
    wholeRest = resumeAt == at;
    if (!wholeRest) {
      at = resumeAt;
      highlighter_->SetRangeState(resumeRange);
    }
  }
  scanPoints_.LineScanned(index, text, startRange, highlighter_->CurrentRange());
}

// After a change of highlighter: every line is to be scanned again.
void TCustomVpEdit::RescanAll() {
  pendingFirst_ = pendingLast_ = -1;
  if (highlighter_ && LineCount() > 0) QueueRescan(0, LineCount() - 1);
}

}  // namespace vp
