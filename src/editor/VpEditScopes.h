// Scope guards of the editor core: each pairs a begin with its end on every way out of a scope.
#pragma once

#include "VpEdit.h"

namespace vp {

// Keeps the editor under one update lock: what the changes inside ask for (caret, scroll bars,
// repaint, status) is done once, when the outermost lock ends.
class TVpUpdateLockScope {
 public:
  explicit TVpUpdateLockScope(TCustomVpEdit& edit) : edit_(edit) { edit_.IncUpdateLock(); }
  ~TVpUpdateLockScope() { edit_.DecUpdateLock(); }
  TVpUpdateLockScope(const TVpUpdateLockScope&) = delete;
  TVpUpdateLockScope& operator=(const TVpUpdateLockScope&) = delete;

 private:
  TCustomVpEdit& edit_;
};

// The editor under one update lock and its line buffer in one batch; the batch ends first.
class TVpEditScope {
 public:
  explicit TVpEditScope(TCustomVpEdit& edit) : lock_(edit), batch_(edit.Lines()) {}

 private:
  TVpUpdateLockScope lock_;
  TVpEditStringList::Batch batch_;
};

// One undo group. While a redo runs, everything it records already joins the group being
// redone, so no group of its own is opened then.
class TVpUndoGroup {
 public:
  TVpUndoGroup(TVpEditUndoList& list, bool redoing) : list_(redoing ? nullptr : &list) {
    if (list_) list_->BeginBlock();
  }
  ~TVpUndoGroup() {
    if (list_) list_->EndBlock();
  }
  TVpUndoGroup(const TVpUndoGroup&) = delete;
  TVpUndoGroup& operator=(const TVpUndoGroup&) = delete;

 private:
  TVpEditUndoList* list_;
};

// Both undo lists locked: nothing is recorded in either.
class TVpUndoLock {
 public:
  TVpUndoLock(TVpEditUndoList& a, TVpEditUndoList& b) : a_(a), b_(b) {
    a_.Lock();
    b_.Lock();
  }
  ~TVpUndoLock() {
    a_.Unlock();
    b_.Unlock();
  }
  TVpUndoLock(const TVpUndoLock&) = delete;
  TVpUndoLock& operator=(const TVpUndoLock&) = delete;

 private:
  TVpEditUndoList& a_;
  TVpEditUndoList& b_;
};

}  // namespace vp
