// Editor commands: the protocol around them and what each one does.
#include <algorithm>
#include <cstring>

#include "VpEdit.h"
#include "VpEditCommandTraits.h"
#include "VpEditScopes.h"
#include "VpTextEncoding.h"

namespace vp {

// A user command goes to OnProcessUserCommand and any other to OnProcessCommand, so a command
// reaches one of the two handlers at most. OnCommandProcessed comes last and is called even when
// ExecuteCommand did nothing, for instance because the editor is read-only.
void TCustomVpEdit::CommandProcessor(TVpEditorCommand command, char ch, const void* data) {
  if (VpIsUserCommand(command)) {
    if (OnProcessUserCommand) OnProcessUserCommand(*this, command, ch, data);
  } else if (OnProcessCommand) {
    OnProcessCommand(*this, command, ch, data);
  }
  // This test follows the handlers and reads command as it stands by then. ecNone and user
  // commands end here without reaching the built-in actions.
  if (command != ecNone && !VpIsUserCommand(command)) ExecuteCommand(command, ch, data);
  if (OnCommandProcessed) OnCommandProcessed(*this, command, ch, data);
}

// ----- moves -----------------------------------------------------------------------------------

void TCustomVpEdit::MoveCaretHorz(int dx, bool extend) {
  // Only single steps wrap to a neighbouring line, and only while the caret is kept within the
  // text. A page move (dx of a whole window width) stays on its line: from column 8 of a
  // 10-character line, dx = 80 gives 88, cut back to 11, just after the last character.
  const TVpEditPosition old = CaretXY();
  TVpEditPosition to = old;
  const int len = LineLength(old.Line);
  const bool pastEol = options_.Contains(eoScrollPastEol);
  if (!pastEol && dx == -1 && old.Column == 1 && old.Line > 1) {
    to = {LineLength(old.Line - 1) + 1, old.Line - 1};
  } else if (!pastEol && dx == 1 && old.Column > len && old.Line < LineCount()) {
    to = {1, old.Line + 1};
  } else {
    to.Column = std::max(1, old.Column + dx);
    if (!pastEol && dx > 0) to.Column = std::min(to.Column, len + 1);
    // Columns count bytes, so a step in a multi-byte encoding can land inside a character. The
    // clamp gets the direction of travel, so that moving right does not fall back to where it
    // began.
    to.Column = ClampColumnOffInnerByte(to.Column, to.Line, dx > 0 ? +1 : -1);
  }
  MoveCaretAndSelection(old, to, extend);
  // Taken from the caret after the move rather than from the requested position, so a later
  // vertical move aims for the column really reached.
  selection_.Main().DesiredColumn = selection_.Main().Caret.Column;
}

void TCustomVpEdit::MoveCaretVert(int dy, bool extend) {
  const TVpEditPosition old = CaretXY();
  // The sum is 64 bits wide so that a large dy cannot overflow before the line is cut to the range
  // from 1 to the line count. An empty document counts as one line here.
  std::int64_t line = static_cast<std::int64_t>(old.Line) + dy;
  if (dy >= 0)
    line = std::min<std::int64_t>(line, std::max(1, LineCount()));
  else
    line = std::max<std::int64_t>(line, 1);
  if (line == old.Line) return;
  // With eoKeepCaretX the wanted column comes from the last horizontal move, so passing through a
  // short line does not lose it. This method therefore leaves DesiredColumn as it is.
  const int column = options_.Contains(eoKeepCaretX) ? selection_.Main().DesiredColumn : old.Column;
  MoveCaretAndSelection(old, {column, static_cast<int>(line)}, extend);
}

// Finds the start of the next word using the highlighter's identifier characters, or the default
// set without a highlighter. In "foo bar" from column 1 the first loop stops at offset 3, the
// second at offset 4, and the result is column 5. If the scan runs out of text, the result is the
// position just after the line's end.
TVpEditPosition TCustomVpEdit::NextWordPos() const {
  const TVpCharSet& ident =
      highlighter_ ? highlighter_->IdentChars() : TVpCustomHighlighter::DefaultIdentChars();
  auto isWord = [&](char c) { return ident.test(static_cast<unsigned char>(c)); };
  auto isBlank = [&](char c) { return c != '\0' && !isWord(c); };
  const std::string_view t = lines_->View(selection_.Main().Caret.Line - 1);
  const int len = static_cast<int>(t.size());
  if (selection_.Main().Caret.Column < len) {
    std::size_t i = static_cast<std::size_t>(selection_.Main().Caret.Column - 1);
    if (isWord(t[i])) {
      while (i < t.size() && !isBlank(t[i]))
        ++i;
      if (i >= t.size()) return {len + 1, selection_.Main().Caret.Line};
    }
    while (i < t.size() && !isWord(t[i]))
      ++i;
    if (i >= t.size()) return {len + 1, selection_.Main().Caret.Line};
    return {static_cast<int>(i) + 1, selection_.Main().Caret.Line};
  }
  // The search goes on in the next line only: its first word character, or column 1 if it has
  // none. Caret.Line is 1-based and View takes a 0-based index, so the unchanged number already
  // names the following line.
  if (selection_.Main().Caret.Line < LineCount()) {
    const std::string_view next = lines_->View(selection_.Main().Caret.Line);
    std::size_t i = 0;
    while (i < next.size() && !isWord(next[i]))
      ++i;
    return {i < next.size() ? static_cast<int>(i) + 1 : 1, selection_.Main().Caret.Line + 1};
  }
  // On the last line the caret's own position comes back, which a move or a deletion sees as
  // nothing to do.
  return CaretXY();
}

// Finds the start of the word before the caret. In "foo bar" from column 5 the character before is
// a blank, so p falls to 3, the last letter of "foo"; the second loop then runs to the line's
// start and the result is column 1. From column 7 the caret is already inside "bar" and the result
// is column 5.
TVpEditPosition TCustomVpEdit::PrevWordPos() const {
  const TVpCharSet& ident =
      highlighter_ ? highlighter_->IdentChars() : TVpCustomHighlighter::DefaultIdentChars();
  auto isWord = [&](char c) { return ident.test(static_cast<unsigned char>(c)); };
  const std::string_view t = lines_->View(selection_.Main().Caret.Line - 1);
  // A caret beyond the end of the line starts from the end, which keeps the index p - 2 inside the
  // text.
  int p = std::min(selection_.Main().Caret.Column, static_cast<int>(t.size()) + 1);
  if (p > 1) {
    if (!isWord(t[static_cast<std::size_t>(p - 2)])) {
      int q = p - 1;
      while (q >= 1 && !isWord(t[static_cast<std::size_t>(q - 1)]))
        --q;
      p = q;  // the nearest word character before, 0 if none
    }
    if (p > 0) {
      int q = p - 1;
      while (q >= 1 && isWord(t[static_cast<std::size_t>(q - 1)]))
        --q;
      return {q + 1, selection_.Main().Caret.Line};
    }
  }
  if (selection_.Main().Caret.Line > 1)
    return {LineLength(selection_.Main().Caret.Line - 1) + 1, selection_.Main().Caret.Line - 1};
  return CaretXY();
}

void TCustomVpEdit::FindMatchingBracket() {
  // Each opening bracket sits at an even index with its closing partner right after it, so the
  // parity of k gives both the search direction and the partner. New pairs must keep this layout.
  static constexpr char kBrackets[] = "()[]{}";
  const std::string_view t = lines_->View(selection_.Main().Caret.Line - 1);
  if (selection_.Main().Caret.Column < 1 ||
      selection_.Main().Caret.Column > static_cast<int>(t.size()))
    return;
  const char c = t[static_cast<std::size_t>(selection_.Main().Caret.Column - 1)];
  const char* at = std::strchr(kBrackets, c);
  // strchr also finds the terminating zero of the table, so a zero byte in the text has to be
  // turned away separately.
  if (at == nullptr || c == '\0') return;
  const std::ptrdiff_t k = at - kBrackets;
  const bool forward = k % 2 == 0;
  const char partner = kBrackets[forward ? k + 1 : k - 1];
  // Depth counts open brackets of the caret's own kind; other kinds are ignored. In "(a(b))" from
  // column 1 it rises to 2 at column 3, drops to 1 at column 5 and reaches 0 at column 6, where
  // the caret goes.
  int depth = 1;
  int line = selection_.Main().Caret.Line;
  int col = selection_.Main().Caret.Column;
  for (;;) {
    std::string_view s = lines_->View(line - 1);
    col += forward ? 1 : -1;
    // A loop rather than a single step, because empty lines have no valid column and must be
    // passed over. Running off either end of the document leaves the caret where it was.
    while (col < 1 || col > static_cast<int>(s.size())) {
      line += forward ? 1 : -1;
      if (line < 1 || line > LineCount()) return;
      s = lines_->View(line - 1);
      col = forward ? 1 : static_cast<int>(s.size());
    }
    const char x = s[static_cast<std::size_t>(col - 1)];
    if (x == c) ++depth;
    if (x == partner && --depth == 0) {
      SetCaretPos({col, line});
      return;
    }
  }
}

// ----- deleting --------------------------------------------------------------------------------

// Deletes anchor..head as one recorded entry of the given kind, with the caret put where `caret`
// says afterwards.
void TCustomVpEdit::DeleteRange(TVpEditPosition anchor, TVpEditPosition head, TVpChangeReason kind,
                                TVpEditPosition entryStart, TVpEditPosition entryEnd,
                                TVpEditPosition caret) {
  // The range is plain running text whatever mode the user selects in, so the mode is switched to
  // normal for the deletion and put back afterwards.
  const TVpSelectionMode oldMode = selection_.Mode();
  selection_.SetMode(smNormal);
  selection_.Main().Anchor = anchor;
  selection_.Main().Head = head;
  // The blanks trimmed after the deletion belong to it: one undo takes back both.
  TVpUndoGroup group(*undoList_, redoing_);
  ForgetTrims();
  // The entry must be added before the text is removed, since RecordedText reads it from the
  // selection just set up.
  undoList_->AddChange(kind, entryStart, smNormal, RecordedText(), entryEnd);
  {
    // The deletion is already recorded by hand, so the lists are locked while the primitive works;
    // otherwise it could be recorded twice. The scope ends before FlushTrims, whose changes do
    // have to be recorded.
    TVpUndoLock quiet(*undoList_, *redoList_);
    SetSelTextPrimitive(smNormal, "");
  }
  FlushTrims();
  selection_.SetMode(oldMode);
  SetCaretAndSelection(caret, caret, caret);
}

void TCustomVpEdit::DeleteSelectionCommand() {
  TVpUndoGroup group(*undoList_, redoing_);
  ForgetTrims();
  // The kind keeps the direction of the selection: ukDeleteSel when the anchor lies before the
  // head, ukDeleteFwdSel otherwise.
  RecordSelectionDeletion(selection_.Main().Anchor < selection_.Main().Head ? ukDeleteSel
                                                                            : ukDeleteFwdSel);
  {
    TVpUndoLock quiet(*undoList_, *redoList_);
    SetSelTextPrimitive(selection_.Mode(), "");
  }
  FlushTrims();
}

void TCustomVpEdit::DeleteLastChar() {
  if (HasSelection()) {
    DeleteSelectionCommand();
    return;
  }
  const std::string_view t = lines_->View(selection_.Main().Caret.Line - 1);
  const int n = static_cast<int>(t.size());
  const TVpEditPosition old = CaretXY();
  // In the empty space past the end of the line there is nothing to delete, so the caret only
  // steps left and no undo entry is made.
  if (old.Column > n + 1) {
    SetCaretColumn(old.Column - 1);
    return;
  }
  if (old.Column == 1) {
    if (old.Line == 1) return;
    // At column 1 the range covers just the line break, from the end of the line above to the
    // caret, which joins the two lines.
    const TVpEditPosition to{LineLength(old.Line - 1) + 1, old.Line - 1};
    DeleteRange(to, old, ukDeleteBack, to, old, to);
    selection_.Main().DesiredColumn = selection_.Main().Caret.Column;
    return;
  }
  const int s = LeadingBlankCount(t);
  const auto before = static_cast<unsigned char>(t[static_cast<std::size_t>(old.Column - 2)]);
  int from;
  // A single character goes unless the caret stands exactly behind the leading blanks. The offsets
  // from PrevCharStart are 0-based, hence the added 1, and a multi-byte character is removed
  // whole.
  if (before > 32 || before == 0 || old.Column - 1 != s || s == 0) {
    from = static_cast<int>(
               text::PrevCharStart(Encoding(), t, static_cast<std::size_t>(old.Column - 1))) +
           1;
  } else {
    // Right after the leading blanks: back to the indentation of the nearest line above with less.
    int level = 0;
    // With 8 leading blanks here and lines above that have 8 and then 4, the search passes the
    // first, takes level 4 and deletes from column 5 up to the caret at column 9. If no line above
    // has fewer blanks, the level stays 0 and all the indentation goes.
    for (int l = old.Line - 1; l >= 1; --l) {
      const int c = LeadingBlankCount(lines_->View(l - 1));
      if (c < s) {
        level = c;
        break;
      }
    }
    from = level + 1;
  }
  const TVpEditPosition to{from, old.Line};
  DeleteRange(to, old, ukDeleteBack, to, old, to);
  selection_.Main().DesiredColumn = selection_.Main().Caret.Column;
}

void TCustomVpEdit::DeleteChar() {
  if (HasSelection()) {
    DeleteSelectionCommand();
    return;
  }
  const std::string_view t = lines_->View(selection_.Main().Caret.Line - 1);
  const int n = static_cast<int>(t.size());
  const TVpEditPosition old = CaretXY();
  if (old.Column > n) {
    // The last line has no line after it to join.
    if (old.Line >= LineCount()) return;
    // Join the next line, the caret line first filled up to the caret; the filling is an
    // insertion of its own, so undo takes it away again.
    TVpUndoGroup group(*undoList_, redoing_);
    if (old.Column > n + 1) {
      {
        TVpUndoLock quiet(*undoList_, *redoList_);
        // With 3 characters and the caret at column 6, two blanks fill columns 4 and 5, and the
        // entry below runs from column 4 to column 6. The join that follows then starts exactly at
        // the caret.
        SpliceLine(old.Line - 1, t.size(), 0,
                   std::string(static_cast<std::size_t>(old.Column - 1 - n), ' '));
      }
      undoList_->AddChange(ukInsert, {n + 1, old.Line}, smNormal, "", old);
    }
    DeleteRange({old.Column, old.Line}, {1, old.Line + 1}, ukDeleteFwd, old, {1, old.Line + 1},
                old);
    return;
  }
  // The range ends at the start of the next character, so all bytes of a multi-byte character go
  // together.
  const std::size_t next =
      text::NextCharStart(Encoding(), t, static_cast<std::size_t>(old.Column - 1));
  const TVpEditPosition end{static_cast<int>(next) + 1, old.Line};
  DeleteRange(old, end, ukDeleteFwd, old, end, old);
}

void TCustomVpEdit::DeleteLineCommand() {
  // A document without lines, or with one empty line, has nothing to remove, and no undo entry is
  // made for it.
  if (LineCount() == 0 || (LineCount() == 1 && LineLength(1) == 0)) return;
  const int line = selection_.Main().Caret.Line;
  // Collapses any selection first: the command takes the caret's line and not the selected text.
  SetCaretAndSelection(CaretXY(), CaretXY(), CaretXY());
  const std::string text(lines_->View(line - 1));
  ForgetTrims();
  if (LineCount() == 1) {
    // The entry spans the whole line (not up to the caret), so redo empties it again.
    undoList_->AddChange(ukDeleteFwdSel, {1, line}, smNormal, text,
                         {static_cast<int>(text.size()) + 1, line});
    {
      TVpUndoLock quiet(*undoList_, *redoList_);
      lines_->Put(line - 1, "");
    }
  } else if (line == LineCount()) {
    // The last line goes with the break before it, so undo gives it back its place and redo
    // takes it away again.
    const TVpEditPosition from{LineLength(line - 1) + 1, line - 1};
    undoList_->AddChange(ukDeleteFwdSel, from, smNormal,
                         std::string(RecordedBreak(lines_->LineTerminator(line - 2))) + text,
                         {static_cast<int>(text.size()) + 1, line});
    {
      TVpUndoLock quiet(*undoList_, *redoList_);
      // With the break before it gone, the line above ends as the deleted one did.
      lines_->SetLineTerminator(line - 2, lines_->LineTerminator(line - 1));
      lines_->Delete(line - 1);
    }
  } else {
    // A line with another after it is recorded with its own break and ends at column 1 of the
    // following line, so the entry covers exactly one whole line.
    undoList_->AddChange(ukDeleteFwdSel, {1, line}, smNormal,
                         text + std::string(RecordedBreak(lines_->LineTerminator(line - 1))),
                         {1, line + 1});
    {
      TVpUndoLock quiet(*undoList_, *redoList_);
      lines_->Delete(line - 1);
    }
  }
  MarksLinesDeleted(line - 1, 1);
  SetCaretAndSelection({1, line}, {1, line}, {1, line});
}

// ----- typing --------------------------------------------------------------------------------

void TCustomVpEdit::TypeText(std::string_view text) {
  // The group makes everything below one undo step: the removal of a selection or of overwritten
  // characters, the insertion and the trimmed blanks.
  TVpUndoGroup group(*undoList_, redoing_);
  if (HasSelection()) {
    ForgetTrims();
    RecordSelectionDeletion();
    {
      TVpUndoLock quiet(*undoList_, *redoList_);
      // One call both removes the selection and inserts the text, although they are recorded as
      // two entries.
      SetSelTextPrimitive(smNormal, text);
    }
    // Trims caused by the deletion are recorded before the insertion and the remaining ones after
    // it, so the entries follow the order of the changes and undo can walk back through them.
    FlushTrims(TrimPhase::Deletion);
    undoList_->AddChange(ukInsert, lastInsertStart_, smNormal, "", lastInsertEnd_);
    FlushTrims();
    return;
  }
  const bool pastEol = options_.Contains(eoScrollPastEol);
  // Turned on during typing so that the caret may be placed past the end of a line, and turned off
  // again below only if it was off before.
  options_.Include(eoScrollPastEol);
  if (!insertMode_) {
    // Overwriting is a deletion of what is replaced and an insertion, in one group, so that
    // undo and redo both give back exactly what was there.
    // As many characters as are typed are replaced; a character that range would cut in two
    // goes whole.
    const std::string_view t = lines_->View(selection_.Main().Caret.Line - 1);
    // The offset end is 0-based while k walks through the typed bytes, each advancing by whole
    // characters. Typing one two-byte UTF-8 character over "ab" takes k from 0 to 2 and end from 0
    // to 1, so only the "a" is replaced. At or past the end of the line the loop does not run and
    // overwriting becomes plain insertion.
    std::size_t end = static_cast<std::size_t>(selection_.Main().Caret.Column - 1);
    for (std::size_t k = 0; k < text.size() && end < t.size();) {
      k += text::CharLength(Encoding(), text, k);
      end = text::NextCharStart(Encoding(), t, end);
    }
    if (end > static_cast<std::size_t>(selection_.Main().Caret.Column - 1))
      DeleteRange(CaretXY(), {static_cast<int>(end) + 1, selection_.Main().Caret.Line}, ukDeleteFwd,
                  CaretXY(), {static_cast<int>(end) + 1, selection_.Main().Caret.Line}, CaretXY());
  }
  ForgetTrims();
  {
    TVpUndoLock quiet(*undoList_, *redoList_);
    SetSelTextPrimitive(smNormal, text);
  }
  undoList_->AddChange(ukInsert, lastInsertStart_, smNormal, "", lastInsertEnd_);
  FlushTrims();
  SetCaretPos(lastInsertEnd_);
  if (!pastEol) options_.Exclude(eoScrollPastEol);
  selection_.Main().DesiredColumn = selection_.Main().Caret.Column;
  // When the caret reaches the right edge the view jumps by up to 25 columns instead of scrolling
  // at each key. With LeftChar 1 and 80 visible columns, a caret at display column 81 moves
  // LeftChar to 26. In a narrower window the jump stays below its width, so a caret just past the
  // edge remains in view.
  if (LogicalToDisplay(selection_.Main().Caret.Column, selection_.Main().Caret.Line) >=
      view_.LeftChar + view_.VisibleColumns)
    SetLeftChar(view_.LeftChar + std::min(25, view_.VisibleColumns - 1));
}

// A typed character: one byte, or in a UTF-8 document a character of several bytes whose whole
// sequence comes as data (the first byte repeated as ch). Control characters type nothing.
void TCustomVpEdit::TypeCharacter(char ch, const char* sequence) {
  // Plain char may be signed; without the conversion, bytes from 0x80 up could be negative and be
  // refused as control characters.
  const auto first = static_cast<unsigned char>(ch);
  if (first < 32 || first == 127) return;
  if (first < 0x80 || Encoding() != teUtf8) {
    TypeText(std::string_view(&ch, 1));
    return;
  }
  // A lead byte alone cannot be typed into a UTF-8 document. The sequence must be zero-terminated
  // and begin with the same byte as ch, and only its first character is used.
  if (sequence == nullptr || static_cast<unsigned char>(sequence[0]) != first) return;
  const std::string_view s = sequence;
  const int n = text::Utf8SequenceLength(s, 0);
  if (n > 1) TypeText(s.substr(0, static_cast<std::size_t>(n)));
}

// ----- the command table -----------------------------------------------------------------------

void TCustomVpEdit::ExecuteCommand(TVpEditorCommand command, char ch, const void* data) {
  // Held until the method is left, by whichever return, so it spans all the changes of one
  // command.
  TVpUpdateLockScope lock(*this);
  const TVpCommandTraits traits = VpCommandTraits(command);
  const bool extend = traits.Extends;
  // A selecting move runs as its plain twin that extends the selection.
  const TVpEditorCommand base = extend ? traits.Twin : command;
  // Checked once ahead of both switches, so a new editing command is refused in a read-only editor
  // only if its row in the traits table sets ChangesText.
  if (traits.ChangesText && readOnly_) return;

  auto moveTo = [&](TVpEditPosition to) {
    // Moves made through here also reset the wanted column. The page top and page bottom cases
    // call MoveCaretAndSelection directly, since they change the line and should leave that column
    // alone.
    MoveCaretAndSelection(CaretXY(), to, extend);
    selection_.Main().DesiredColumn = selection_.Main().Caret.Column;
  };
  switch (base) {
    case ecLeft:
      MoveCaretHorz(-1, extend);
      return;
    case ecRight:
      MoveCaretHorz(1, extend);
      return;
    case ecUp:
      MoveCaretVert(-1, extend);
      return;
    case ecDown:
      MoveCaretVert(1, extend);
      return;
    case ecWordLeft:
      moveTo(PrevWordPos());
      return;
    case ecWordRight:
      moveTo(NextWordPos());
      return;
    case ecLineStart:
      moveTo({1, selection_.Main().Caret.Line});
      return;
    case ecLineEnd:
      moveTo({LineLength(selection_.Main().Caret.Line) + 1, selection_.Main().Caret.Line});
      return;
    case ecPageUp:
    case ecPageDown: {
      // With 40 visible lines and both options set, n is 40 / 2 - 1 = 19, negated for page up.
      // View and caret move by the same n, so the caret keeps its row on the screen unless one of
      // them is stopped at an end of the document.
      int n = options_.Contains(eoHalfPageScroll) ? view_.VisibleLines / 2 : view_.VisibleLines;
      if (options_.Contains(eoScrollByOneLess)) --n;
      if (base == ecPageUp) n = -n;
      SetTopLine(view_.TopLineScrolledBy(n));
      MoveCaretVert(n, extend);
      return;
    }
    case ecPageLeft:
      MoveCaretHorz(-view_.VisibleColumns, extend);
      return;
    case ecPageRight:
      MoveCaretHorz(view_.VisibleColumns, extend);
      return;
    case ecPageTop:
      MoveCaretAndSelection(CaretXY(), {selection_.Main().Caret.Column, view_.TopLine}, extend);
      return;
    case ecPageBottom:
      MoveCaretAndSelection(CaretXY(), {selection_.Main().Caret.Column, view_.LastVisibleLine()},
                            extend);
      return;
    case ecEditorTop:
      moveTo({1, 1});
      return;
    case ecEditorBottom: {
      const int last = std::max(1, LineCount());
      moveTo({LineLength(last) + 1, last});
      return;
    }
    case ecGotoXY:
      // data must point to a TVpEditPosition; without it the command does nothing.
      if (data != nullptr) moveTo(*static_cast<const TVpEditPosition*>(data));
      return;
    default:
      break;
  }

  switch (command) {
    case ecSelectAll:
      SelectAll();
      StatusChanged({stcSelection});
      break;
    case ecCopy:
      CopyToClipboard();
      break;
    case ecScrollUp:
      SetTopLine(view_.TopLineScrolledBy(-1));
      // Scrolling moves the view and not the caret, unless the caret's line would leave the
      // window; then it is pulled to the nearest visible line.
      if (selection_.Main().Caret.Line > view_.LastVisibleLine())
        SetCaretLine(view_.LastVisibleLine());
      break;
    case ecScrollDown:
      SetTopLine(view_.TopLineScrolledBy(1));
      if (selection_.Main().Caret.Line < view_.TopLine) SetCaretLine(view_.TopLine);
      break;
    case ecScrollLeft:
      SetLeftChar(view_.LeftChar - 1);
      if (selection_.Main().Caret.Column > view_.LeftChar + view_.VisibleColumns)
        SetCaretColumn(view_.LeftChar + view_.VisibleColumns);
      break;
    case ecScrollRight:
      SetLeftChar(view_.LeftChar + 1);
      if (selection_.Main().Caret.Column < view_.LeftChar) SetCaretColumn(view_.LeftChar);
      break;
    case ecInsertMode:
      SetInsertMode(true);
      break;
    case ecOverwriteMode:
      SetInsertMode(false);
      break;
    case ecToggleMode:
      SetInsertMode(!insertMode_);
      break;
    case ecNormalSelect:
      SetSelectionMode(smNormal);
      break;
    case ecColumnSelect:
      SetSelectionMode(smColumn);
      break;
    case ecLineSelect:
      SetSelectionMode(smLine);
      break;
    case ecMatchBracket:
      FindMatchingBracket();
      break;
    case ecDeleteLastChar:
      DeleteLastChar();
      break;
    case ecDeleteChar:
      DeleteChar();
      break;
    case ecDeleteWord:
    case ecDeleteEOL: {
      // A caret in the empty space past the end is first brought back to the end of the text, so
      // the deletion adds no filling blanks before joining the next line.
      if (command == ecDeleteWord &&
          selection_.Main().Caret.Column > LineLength(selection_.Main().Caret.Line) + 1)
        SetCaretColumn(LineLength(selection_.Main().Caret.Line) + 1);
      const TVpEditPosition end =
          command == ecDeleteWord ? NextWordPos()
                                  : TVpEditPosition{LineLength(selection_.Main().Caret.Line) + 1,
                                                    selection_.Main().Caret.Line};
      // The order test matters for ecDeleteEOL with the caret past the end: at column 9 of a
      // 5-character line, end is column 6, which lies before the caret, and nothing is deleted.
      if (end != CaretXY() && CaretXY() < end)
        DeleteRange(CaretXY(), end, ukDeleteFwd, CaretXY(), end, CaretXY());
      break;
    }
    case ecDeleteLastWord:
    case ecDeleteBOL: {
      const TVpEditPosition start = command == ecDeleteLastWord
                                        ? PrevWordPos()
                                        : TVpEditPosition{1, selection_.Main().Caret.Line};
      // At column 1, ecDeleteBOL has an empty range and leaves no undo entry.
      if (start != CaretXY() && start < CaretXY())
        DeleteRange(start, CaretXY(), ukDeleteBack, start, CaretXY(), start);
      break;
    }
    case ecDeleteLine:
      DeleteLineCommand();
      break;
    case ecClearAll:
      lines_->Clear();
      break;
    case ecLineBreak:
      LineBreak(false);
      break;
    case ecInsertLine:
      LineBreak(true);
      break;
    case ecChar:
      TypeCharacter(ch, static_cast<const char*>(data));
      break;
    case ecImeStr:
      if (data != nullptr) {
        const std::string_view s = static_cast<const char*>(data);
        // A UTF-8 document only ever takes whole characters: a stray byte would join its
        // neighbours into another character.
        if (!s.empty() && (Encoding() != teUtf8 || text::IsValidUtf8(s))) TypeText(s);
      }
      break;
    case ecUndo:
      Undo();
      break;
    case ecRedo:
      Redo();
      break;
    case ecCut:
      if (HasSelection()) CutToClipboard();
      break;
    case ecPaste:
      PasteFromClipboard();
      break;
    case ecBlockIndent:
      BlockIndent();
      break;
    case ecBlockUnindent:
      BlockUnindent();
      break;
    case ecTab:
      InsertTabSpaces();
      break;
    default:
      // The bookmark number is the distance from the first command of its group, so the ten
      // commands must stay consecutive and in order.
      if (command >= ecGotoMarker0 && command <= ecGotoMarker9) {
        if (bookMarkOpt_->EnableKeys()) GotoBookMark(command - ecGotoMarker0);
      } else if (command >= ecSetMarker0 && command <= ecSetMarker9) {
        if (!bookMarkOpt_->EnableKeys()) break;
        const int n = command - ecSetMarker0;
        if (TVpEditMark* mark = Bookmark(n)) {
          // Setting a bookmark again on its own line removes it, while on another line it moves to
          // the caret. The line is compared before ClearBookMark, so the mark is not read once it
          // has been cleared.
          const bool otherLine = mark->Line() != selection_.Main().Caret.Line;
          ClearBookMark(n);
          if (otherLine)
            SetBookMark(n, selection_.Main().Caret.Column, selection_.Main().Caret.Line);
        } else {
          SetBookMark(n, selection_.Main().Caret.Column, selection_.Main().Caret.Line);
        }
      }
      break;
  }
}

}  // namespace vp
