// Random texts and random command sequences on the editor core: the caret and the selection stay
// inside the text, and undoing everything gives the original bytes back, redoing everything the
// final ones.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "MemoryPlatform.h"
#include "VpEdit.h"
#include "VpEditKeyCmds.h"
#include "VpEditSearch.h"
#include "VpTextEncoding.h"

namespace {

std::string Escaped(const std::string& s) {
  std::string out;
  char buf[8];
  for (unsigned char c : s) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

const vp::TVpEditorCommand kCommands[] = {
    vp::ecChar,           vp::ecDeleteLastChar, vp::ecDeleteChar,   vp::ecDeleteWord,
    vp::ecDeleteLastWord, vp::ecDeleteEOL,      vp::ecDeleteBOL,    vp::ecDeleteLine,
    vp::ecLineBreak,      vp::ecInsertLine,     vp::ecTab,          vp::ecBlockIndent,
    vp::ecBlockUnindent,  vp::ecLeft,           vp::ecRight,        vp::ecUp,
    vp::ecDown,           vp::ecSelLeft,        vp::ecSelRight,     vp::ecSelUp,
    vp::ecSelDown,        vp::ecSelWordLeft,    vp::ecSelWordRight, vp::ecLineEnd,
    vp::ecSelLineStart,   vp::ecPageDown,       vp::ecEditorTop,    vp::ecToggleMode,
    vp::ecNormalSelect,   vp::ecLineSelect,     vp::ecCut,          vp::ecCopy,
    vp::ecPaste,          vp::ecImeStr,         vp::ecUndo,         vp::ecRedo,
    vp::ecSelectAll,      vp::ecMatchBracket,   vp::ecColumnSelect, vp::ecSelDown,
    vp::ecSelRight,       vp::ecNone,  // stands for a replace-all
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t textLength = std::min<std::size_t>(data[0], size - 1);
  const std::string text(reinterpret_cast<const char*>(data) + 1, textLength);
  vp::test::MemoryPlatform platform(672, 400);  // 80 × 25 cells
  vp::TCustomVpEdit edit(&platform);
  edit.WindowCreated();
  vp::TVpEditorOptions options = edit.Options();
  if (data[1] & 1) options.Exclude(vp::eoTrimTrailingSpaces);
  if (data[1] & 2) options.Exclude(vp::eoScrollPastEol);
  if (data[1] & 4) options.Include(vp::eoKeepCaretX);
  edit.SetOptions(options);
  edit.SetText(text);
  edit.SetMaxUndo(1 << 20);
  edit.ClearUndo();
  // The oracle compares the bytes a save would write: every line's own terminator included.
  const std::string original = edit.Lines().FileContent();
  // VP_FUZZ_TRACE=1 prints each step, for reading a failing input.
  const bool trace = std::getenv("VP_FUZZ_TRACE") != nullptr;
  for (std::size_t i = 1 + textLength; i + 1 < size; i += 2) {
    const vp::TVpEditorCommand c = kCommands[data[i] % std::size(kCommands)];
    char ch = static_cast<char>(data[i + 1]);
    std::string arg;
    if (c == vp::ecNone) {
      // Replace every match of a one- or two-byte pattern taken from the text by a string of
      // 0..3 bytes, in the selection or everywhere, with or without case.
      const std::string now = edit.Text();
      const auto b = static_cast<unsigned char>(ch);
      const std::string pattern =
          now.empty() ? std::string(1, ch) : now.substr(b % now.size(), 1 + (b & 1));
      vp::TVpSearchFlags flags;
      flags.Include(vp::sfReplaceAll);
      if (b & 2) flags.Include(vp::sfMatchCase);
      if (b & 4) flags.Include(vp::sfWholeWord);
      if (b & 8) flags.Include(vp::sfSelectedOnly);
      if (b & 16) flags.Include(vp::sfEntireScope);
      edit.SearchReplace(pattern, std::string("xy\r").substr(0, b >> 6), flags);
    } else {
      if (c == vp::ecImeStr) {
        arg = {ch, 'z'};
      } else if (c == vp::ecChar && (ch & 0x80)) {
        // A character outside ASCII comes whole, as the window sends it.
        vp::text::AppendUtf8(arg, 0xA0 + static_cast<unsigned char>(ch) * 37u);
        if (edit.Encoding() == vp::teUtf8) ch = arg[0];
      }
      edit.CommandProcessor(c, ch, arg.empty() ? nullptr : arg.c_str());
    }
    if (trace)
      std::fprintf(stderr, "%-18s %02x caret %d,%d sel %d,%d-%d,%d mode %d: [%s]\n",
                   vp::EditorCommandToName(c).c_str(), static_cast<unsigned char>(ch),
                   edit.CaretLine(), edit.CaretColumn(), edit.SelAnchor().Line,
                   edit.SelAnchor().Column, edit.SelHead().Line, edit.SelHead().Column,
                   static_cast<int>(edit.SelectionMode()),
                   Escaped(edit.Lines().FileContent()).c_str());
    // Copy and paste may double the text at each step: stop while it is small enough that
    // undoing and redoing everything, one step at a time (a replace-all is one step per match),
    // stays quick.
    if (edit.LineCount() > 4000) break;
    std::size_t bytes = 0;
    for (int i = 0; i < edit.LineCount(); ++i)
      bytes += edit.Lines().View(i).size() + 2;
    if (bytes > 16384) break;
    const int lines = std::max(1, edit.LineCount());
    Check(edit.CaretLine() >= 1 && edit.CaretLine() <= lines);
    Check(edit.CaretColumn() >= 1);
    Check(edit.SelAnchor().Line >= 1 && edit.SelAnchor().Line <= lines);
    Check(edit.SelHead().Line >= 1 && edit.SelHead().Line <= lines);
  }
  // Undo everything, then redo as many steps as were undone (the redo list may hold more: the
  // commands above may have undone steps themselves).
  const std::string final = edit.Lines().FileContent();
  if (trace) std::fprintf(stderr, "original [%s]\n", Escaped(original).c_str());
  int undone = 0;
  for (; edit.CanUndo(); ++undone) {
    edit.Undo();
    if (trace) std::fprintf(stderr, "undo -> [%s]\n", Escaped(edit.Lines().FileContent()).c_str());
  }
  Check(edit.Lines().FileContent() == original);
  for (int i = 0; i < undone; ++i) {
    edit.Redo();
    if (trace) std::fprintf(stderr, "redo -> [%s]\n", Escaped(edit.Lines().FileContent()).c_str());
  }
  Check(edit.Lines().FileContent() == final);
  return 0;
}
