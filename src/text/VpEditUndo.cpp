/*
 * Keeps a bounded stack of change entries, newest at the back, and hands out the numbers that tie
 * entries into groups. AddChange builds an entry and passes it to PushItem, which trims the oldest
 * ones and then calls the hook, while PopItem takes from the back. Between BeginBlock and its
 * matching EndBlock entries share one number, and the counter moves on when the outermost block
 * closes.
 */
#include "VpEditUndo.h"

#include <utility>

namespace vp {

void TVpEditUndoList::AddChange(TVpChangeReason kind, TVpEditPosition start,
                                TVpSelectionMode selMode, std::string text, TVpEditPosition end,
                                bool keepCaret) {
  if (lockCount_ > 0) return;
  TVpEditUndoItem item;
  item.Kind = kind;
  item.SelMode = selMode;
  item.StartPos = start;
  item.EndPos = end;
  item.Text = std::move(text);
  item.KeepCaret = keepCaret;
  if (blockChangeNumber_ != 0) {
    item.GroupNumber = blockChangeNumber_;
  } else {
    item.GroupNumber = nextChangeNumber_;
    if (blockCount_ == 0) AdvanceChangeNumber();
  }
  PushItem(std::move(item));
}

void TVpEditUndoList::BeginBlock() {
  ++blockCount_;
  // A nested call stores the same number again, because recording inside a block leaves
  // nextChangeNumber_ alone.
  blockChangeNumber_ = nextChangeNumber_;
}

void TVpEditUndoList::EndBlock() {
  if (blockCount_ <= 0) return;
  if (--blockCount_ == 0) {
    blockChangeNumber_ = 0;
    AdvanceChangeNumber();
  }
}

void TVpEditUndoList::AdvanceChangeNumber() {
  // Step in unsigned arithmetic so that INT32_MAX wraps to INT32_MIN without overflow; the
  // conversion back is modular. 0 means "no group" and is skipped.
  std::uint32_t next = static_cast<std::uint32_t>(nextChangeNumber_) + 1u;
  if (next == 0) next = 1;
  nextChangeNumber_ = static_cast<std::int32_t>(next);
}

void TVpEditUndoList::PushItem(TVpEditUndoItem item) {
  items_.push_back(std::move(item));
  EnsureMaxEntries();
  if (OnAddedUndo) OnAddedUndo(*this);
}

std::optional<TVpEditUndoItem> TVpEditUndoList::PopItem() {
  if (items_.empty()) return std::nullopt;
  // Moved out first, since pop_back destroys the element.
  std::optional<TVpEditUndoItem> item(std::move(items_.back()));
  items_.pop_back();
  return item;
}

const TVpEditUndoItem* TVpEditUndoList::PeekItem() const {
  return items_.empty() ? nullptr : &items_.back();
}

void TVpEditUndoList::ClearList() {
  items_.clear();
  fullUndoImpossible_ = false;
}

void TVpEditUndoList::EnsureMaxEntries() {
  const auto max = static_cast<std::size_t>(maxUndo_);
  if (items_.size() <= max) return;
  fullUndoImpossible_ = true;
  // With 1025 entries and a limit of 1024 the range covers just index 0, the oldest entry.
  items_.erase(items_.begin(), items_.end() - static_cast<std::ptrdiff_t>(max));
}

void TVpEditUndoList::SetMaxUndo(int value) {
  if (value < 0) value = 0;
  if (value == maxUndo_) return;
  maxUndo_ = value;
  EnsureMaxEntries();
}

}  // namespace vp
