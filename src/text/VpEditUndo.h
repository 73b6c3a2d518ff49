// The undo and redo lists of an editor: stacks of small entries that each describe one change
// and carry just the text needed to reverse it. Entries recorded by one user action share a group
// number so that a single Undo reverses the whole action.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "VpEditTypes.h"

namespace vp {

// What a recorded change did; the editor picks the reversal by this kind.
enum TVpChangeReason : std::uint8_t {
  ukInsert = 0,        // typed or inserted text; Text = what overwrite mode replaced
  ukPaste = 1,         // pasted text
  ukDragInsert = 2,    // text dropped inside the same editor
  ukDeleteFwdSel = 3,  // selection deleted whose head was before its anchor, delete line
  ukDeleteSel = 4,     // selection deleted whose head was after its anchor
  ukLineBreak = 5,     // line break; Text = the part of the line that moved down
  ukIndent = 6,        // block indent
  ukUnindent = 7,      // block unindent; Text = removed leading spaces per line, CR LF joined
  ukDeleteBack = 8,    // Backspace and friends
  ukDeleteFwd = 9,     // Delete and friends
};

struct TVpEditUndoItem {
  TVpChangeReason Kind = ukInsert;
  TVpSelectionMode SelMode = smNormal;  // selection mode in force while reversing the entry
  TVpEditPosition StartPos;
  TVpEditPosition EndPos;
  std::string Text;
  std::int32_t GroupNumber = 0;
  // A line break that left the caret where it was (inserting a line), so redo does the same.
  bool KeepCaret = false;
  // The change gave an empty buffer its first line; undoing it leaves no line at all again.
  bool FilledEmpty = false;
};

class TVpEditUndoList : public TVpObject {
 public:
  using TAddedUndoHook = std::function<void(TVpEditUndoList&)>;

  static constexpr int DefaultMaxUndo = 1024;

  TVpEditUndoList() = default;
  TVpEditUndoList(const TVpEditUndoList&) = delete;
  TVpEditUndoList& operator=(const TVpEditUndoList&) = delete;

  std::string ClassName() const override { return "TVpEditUndoList"; }

  // Records an entry unless the list is locked. Entries outside a group each get a number of
  // their own; inside a group they share the group's number.
  void AddChange(TVpChangeReason kind, TVpEditPosition start, TVpSelectionMode selMode,
                 std::string text, TVpEditPosition end, bool keepCaret = false);

  // Groups nest; only the outermost EndBlock closes the group.
  void BeginBlock();
  void EndBlock();

  // Appends an entry as it is (keeps its group number), trims to MaxUndo and fires OnAddedUndo.
  void PushItem(TVpEditUndoItem item);
  // Marks the newest entry as the one that gave an empty buffer its first line.
  void MarkNewestFilledEmpty() {
    if (!items_.empty()) items_.back().FilledEmpty = true;
  }
  // Removes and returns the newest entry.
  std::optional<TVpEditUndoItem> PopItem();
  // The newest entry, or nullptr; valid until the list changes.
  const TVpEditUndoItem* PeekItem() const;
  void ClearList();
  bool CanUndo() const { return !items_.empty(); }

  void Lock() { ++lockCount_; }
  void Unlock() {
    if (lockCount_ > 0) --lockCount_;
  }
  int LockCount() const { return lockCount_; }

  // Drops the oldest entries beyond MaxUndo and remembers that history was lost.
  void EnsureMaxEntries();

  int MaxUndo() const { return maxUndo_; }
  void SetMaxUndo(int value);

  // The number of the open group, 0 when none. The editor sets it on the opposite list while it
  // undoes or redoes a group, so that everything recorded meanwhile forms one group.
  std::int32_t BlockChangeNumber() const { return blockChangeNumber_; }
  void SetBlockChangeNumber(std::int32_t value) { blockChangeNumber_ = value; }
  int BlockCount() const { return blockCount_; }

  // The number the next group gets. Never 0; a value of 0 given here becomes 1.
  std::int32_t NextChangeNumber() const { return nextChangeNumber_; }
  void SetNextChangeNumber(std::int32_t value) { nextChangeNumber_ = value != 0 ? value : 1; }

  bool FullUndoImpossible() const { return fullUndoImpossible_; }

  // Entries, oldest first: index 0 .. ItemCount() - 1.
  int ItemCount() const { return static_cast<int>(items_.size()); }
  const TVpEditUndoItem& Item(int index) const {
    return items_.at(static_cast<std::size_t>(index));
  }

  TAddedUndoHook OnAddedUndo;

 private:
  void AdvanceChangeNumber();

  std::int32_t blockChangeNumber_ = 0;
  int blockCount_ = 0;
  bool fullUndoImpossible_ = false;
  std::deque<TVpEditUndoItem> items_;  // oldest first: dropping the oldest stays cheap
  int lockCount_ = 0;
  int maxUndo_ = DefaultMaxUndo;
  std::int32_t nextChangeNumber_ = 1;
};

}  // namespace vp
