// The caret and the selection of an editor.
//
// A selection is a list of ranges with one main range, and one selection mode for all of them.
// Each range has its own caret, the two ends of its selected text (the anchor, where selecting
// began, and the head, the end that moves) and the display column vertical moves aim for. The
// caret is kept apart from the head: some moves place the caret and leave the selection as it
// was. Today an editor has exactly one range; commands reach the caret and the selection only
// through this class, so that more carets can come without touching each command.
#pragma once

#include <cstddef>
#include <vector>

#include "VpEditTypes.h"

namespace vp {

struct TVpSelRange {
  TVpEditPosition Caret;
  TVpEditPosition Anchor;
  TVpEditPosition Head;
  int DesiredColumn = 1;

  bool Empty() const { return Anchor == Head; }
  TVpEditPosition First() const { return Anchor < Head ? Anchor : Head; }
  TVpEditPosition Last() const { return Anchor < Head ? Head : Anchor; }
};

class TVpSelection {
 public:
  // The main range is a member of its own: every command reaches it, often several times, and
  // it is then one offset away, with no list to look through.
  TVpSelRange& Main() { return main_; }
  const TVpSelRange& Main() const { return main_; }
  // Every range, the main one first.
  std::size_t Count() const { return 1 + others_.size(); }
  const TVpSelRange& Range(std::size_t index) const {
    return index == 0 ? main_ : others_[index - 1];
  }

  TVpSelectionMode Mode() const { return mode_; }
  void SetMode(TVpSelectionMode mode) { mode_ = mode; }

 private:
  TVpSelRange main_;
  std::vector<TVpSelRange> others_;  // none today
  TVpSelectionMode mode_ = smNormal;
};

}  // namespace vp
