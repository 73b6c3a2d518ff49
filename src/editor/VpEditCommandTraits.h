// What each editor command is, as data: whether it moves the caret, whether it extends the
// selection as it moves, whether it changes the text (a read-only editor refuses those), and its
// twin (the selecting form of a move, the plain form of a selecting move). The rules for whole
// groups of commands read this table instead of ranges of command numbers.
#pragma once

#include <algorithm>
#include <array>
#include <optional>

#include "VpEditKeyCmds.h"

namespace vp {

struct TVpCommandTraits {
  TVpEditorCommand Command = ecNone;
  bool MovesCaret = false;   // a caret movement, plain or selecting
  bool Extends = false;      // moves the caret and extends the selection
  bool ChangesText = false;  // refused while the editor is read-only
  TVpEditorCommand Twin = ecNone;
};

namespace detail {

// A plain move and its selecting twin.
constexpr std::array<TVpCommandTraits, 2> MovePair(TVpEditorCommand plain,
                                                   TVpEditorCommand selecting) {
  return {TVpCommandTraits{plain, true, false, false, selecting},
          TVpCommandTraits{selecting, true, true, false, plain}};
}

constexpr TVpCommandTraits Edit(TVpEditorCommand command) {
  return {command, false, false, true, ecNone};
}

constexpr auto MakeCommandTraits() {
  std::array<TVpCommandTraits, 2 * 17 + 19> table{};
  std::size_t n = 0;
  const TVpEditorCommand moves[][2] = {
      {ecLeft, ecSelLeft},
      {ecRight, ecSelRight},
      {ecUp, ecSelUp},
      {ecDown, ecSelDown},
      {ecWordLeft, ecSelWordLeft},
      {ecWordRight, ecSelWordRight},
      {ecLineStart, ecSelLineStart},
      {ecLineEnd, ecSelLineEnd},
      {ecPageUp, ecSelPageUp},
      {ecPageDown, ecSelPageDown},
      {ecPageLeft, ecSelPageLeft},
      {ecPageRight, ecSelPageRight},
      {ecPageTop, ecSelPageTop},
      {ecPageBottom, ecSelPageBottom},
      {ecEditorTop, ecSelEditorTop},
      {ecEditorBottom, ecSelEditorBottom},
      {ecGotoXY, ecSelGotoXY},
  };
  for (const auto& m : moves)
    for (const TVpCommandTraits& t : MovePair(m[0], m[1]))
      table[n++] = t;
  for (const TVpEditorCommand c :
       {ecDeleteLastChar, ecDeleteChar, ecDeleteWord, ecDeleteLastWord, ecDeleteBOL, ecDeleteEOL,
        ecDeleteLine, ecClearAll, ecLineBreak, ecInsertLine, ecChar, ecImeStr, ecUndo, ecRedo,
        ecCut, ecPaste, ecBlockIndent, ecBlockUnindent, ecTab})
    table[n++] = Edit(c);
  std::sort(table.begin(), table.end(), [](const TVpCommandTraits& a, const TVpCommandTraits& b) {
    return a.Command < b.Command;
  });
  return table;
}

inline constexpr auto kCommandTraits = MakeCommandTraits();

// Every row filled, each command once.
static_assert(std::adjacent_find(kCommandTraits.begin(), kCommandTraits.end(),
                                 [](const TVpCommandTraits& a, const TVpCommandTraits& b) {
                                   return a.Command >= b.Command;
                                 }) == kCommandTraits.end());
static_assert(kCommandTraits.front().Command != ecNone);

}  // namespace detail

// The traits of command; a command the table does not list neither moves nor changes anything.
constexpr TVpCommandTraits VpCommandTraits(TVpEditorCommand command) {
  const auto& table = detail::kCommandTraits;
  const auto it =
      std::lower_bound(table.begin(), table.end(), command,
                       [](const TVpCommandTraits& t, TVpEditorCommand c) { return t.Command < c; });
  if (it != table.end() && it->Command == command) return *it;
  return {command, false, false, false, ecNone};
}

// Commands from ecUserFirst up belong to the application.
constexpr bool VpIsUserCommand(TVpEditorCommand command) {
  return command >= ecUserFirst;
}

}  // namespace vp
