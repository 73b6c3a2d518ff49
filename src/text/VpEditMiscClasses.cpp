/*
 * Keeps the display settings for gutter, selection colours and bookmarks, and runs the handler
 * lists that announce events. Setters that notify compare first, store, then call OnChange, so
 * setting an equal value stays silent; Assign writes the fields directly and notifies once at the
 * end. A chain firing walks by index through a record that removals correct, which lets handlers
 * unsubscribe while being called. The bookmark settings depend on that: they subscribe to their
 * image list and drop the pointer from inside the list's destructor.
 */
#include "VpEditMiscClasses.h"

#include <algorithm>
#include <cstdint>

namespace vp {

// ---------------------------------------------------------------------------------------------
// TVpMethodChain

void TVpMethodChain::DoHandleException(const std::exception& e, bool& doContinue) {
  // The bare throw rethrows the exception FireAll is handling; outside a catch block it would
  // terminate the program.
  if (!ExceptionHandler) throw;
  try {
    ExceptionHandler(e, doContinue);
  } catch (...) {
    throw EVpMethodChain(
        VpFormat("%s.DoHandleException : MUST NOT occur any kind of exception in ExceptionHandler",
                 ClassName().c_str()));
  }
}

// End is fixed at the count on entry, so handlers added during the firing lie beyond it. Only
// std::exception reaches DoHandleException; anything else thrown leaves the loop at once.
void TVpMethodChain::FireAll() {
  TFiring firing{0, Count()};
  firings_.push_back(&firing);
  // Nested firings end in reverse order, so the innermost is always the last one.
  struct TPop {
    std::vector<TFiring*>& firings;
    // Runs on exceptions too; otherwise firings_ would keep a pointer to a dead stack record.
    ~TPop() { firings.pop_back(); }
  } pop{firings_};

  while (firing.Next < firing.End) {
    // Next advances before the call, so a handler that removes itself counts as already called in
    // EntryRemoved.
    const int index = firing.Next++;
    try {
      FireEntry(index);
    } catch (const std::exception& e) {
      bool doContinue = true;
      DoHandleException(e, doContinue);
      if (!doContinue) break;
    }
  }
}

// Corrects every active firing, nested ones included. With three entries and the first running,
// Next is 1 and End 3; removing entry 0 gives 0 and 2, so the former second entry, now at 0, is
// called next and none is skipped.
void TVpMethodChain::EntryRemoved(int index) {
  for (TFiring* firing : firings_) {
    if (index < firing->Next) {
      // Already called (or being called): later entries moved down by one.
      --firing->Next;
      --firing->End;
    } else if (index < firing->End) {
      --firing->End;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// TVpNotifyEventChain

void TVpNotifyEventChain::Add(TVpNotifyEvent handler) {
  entries_.push_back(handler);
}

void TVpNotifyEventChain::Remove(TVpNotifyEvent handler) {
  // Walks backwards so that an erase does not shift the entries still to be checked.
  for (int i = Count() - 1; i >= 0; --i) {
    if (entries_[static_cast<std::size_t>(i)] == handler) {
      entries_.erase(entries_.begin() + i);
      EntryRemoved(i);
    }
  }
}

void TVpNotifyEventChain::FireEntry(int index) {
  // A copy: the handler may change the list and move the entry away.
  const TVpNotifyEvent handler = entries_[static_cast<std::size_t>(index)];
  handler(sender_);
}

// ---------------------------------------------------------------------------------------------
// TVpImageList

TVpImageList::TVpImageList() : freeNotifications_(this) {
  // Every subscriber must hear of the destruction, or it keeps a dangling pointer; and a
  // destructor cannot pass an exception on anyway.
  freeNotifications_.ExceptionHandler = [](const std::exception&, bool& doContinue) {
    doContinue = true;
  };
}

TVpImageList::~TVpImageList() {
  // Must run in the destructor body, while freeNotifications_ still exists, because handlers call
  // Remove on it. The derived part is already gone, so handlers must not call Count, Width or
  // Height on the sender.
  freeNotifications_.Fire();
}

// ---------------------------------------------------------------------------------------------
// TVpGutter

template <typename T>
void TVpGutter::Change(T& field, T value) {
  if (field == value) return;
  field = value;
  DoChange();
}

void TVpGutter::DoChange() {
  if (OnChange) OnChange(this);
}

void TVpGutter::Assign(const TVpPersistent& source) {
  const auto* src = dynamic_cast<const TVpGutter*>(&source);
  if (src == nullptr) {
    TVpPersistent::Assign(source);
    return;
  }
  autoSize_ = src->autoSize_;
  color_ = src->color_;
  digitCount_ = src->digitCount_;
  leadingZeros_ = src->leadingZeros_;
  leftOffset_ = src->leftOffset_;
  rightOffset_ = src->rightOffset_;
  showLineNumbers_ = src->showLineNumbers_;
  visible_ = src->visible_;
  width_ = src->width_;
  zeroStart_ = src->zeroStart_;
  // Copied as well, so the width matches the source without another AutoSizeDigitCount call.
  autoDigitCount_ = src->autoDigitCount_;
  DoChange();
}

int TVpGutter::RealGutterWidth(int charWidth) const {
  if (!visible_) return 0;
  // With the defaults and 8-pixel characters this is 16 + 2 + 8 * 4 + 2 = 52; width_ counts only
  // when line numbers are off.
  if (showLineNumbers_) return leftOffset_ + rightOffset_ + charWidth * autoDigitCount_ + 2;
  return width_;
}

namespace {

int DecimalDigits(std::int64_t n) {
  // An empty text numbered from zero has -1 as its highest number, which counts as one digit.
  if (n < 0) n = -n;
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

void TVpGutter::AutoSizeDigitCount(int lineCount) {
  if (visible_ && autoSize_ && showLineNumbers_) {
    // For 1000 lines the highest number is 999 when counting from zero, otherwise 1000: three
    // digits or four. digitCount_ is the minimum, so a setting of 4 gives 4 in both cases.
    const std::int64_t highest = zeroStart_ ? std::int64_t{lineCount} - 1 : lineCount;
    Change(autoDigitCount_, std::max(DecimalDigits(highest), digitCount_));
  } else {
    autoDigitCount_ = digitCount_;
  }
}

std::string TVpGutter::FormatLineNumber(int line) const {
  const std::int64_t number = zeroStart_ ? std::int64_t{line} - 1 : line;
  std::string digits = std::to_string(number);
  const auto width = static_cast<std::size_t>(autoDigitCount_);
  if (digits.size() >= width) return digits;
  // The padding is at most AutoDigitCount - 1 characters, as a number has at least one digit.
  return std::string(width - digits.size(), leadingZeros_ ? '0' : ' ') + digits;
}

void TVpGutter::SetAutoSize(bool value) {
  Change(autoSize_, value);
}
void TVpGutter::SetColor(TColor value) {
  Change(color_, value);
}

void TVpGutter::SetDigitCount(int value) {
  // Clamped before the comparison, so asking for 20 when 12 is already set reports nothing.
  value = std::clamp(value, 2, 12);
  if (value == digitCount_) return;
  digitCount_ = value;
  // Restarts from the new minimum; growth for a long text returns with the next
  // AutoSizeDigitCount. Both fields are set before the single notification.
  autoDigitCount_ = value;
  DoChange();
}

void TVpGutter::SetLeadingZeros(bool value) {
  Change(leadingZeros_, value);
}
void TVpGutter::SetLeftOffset(int value) {
  Change(leftOffset_, std::max(value, 0));
}
void TVpGutter::SetRightOffset(int value) {
  Change(rightOffset_, std::max(value, 0));
}
void TVpGutter::SetShowLineNumbers(bool value) {
  Change(showLineNumbers_, value);
}
void TVpGutter::SetUseFontStyle(bool value) {
  Change(useFontStyle_, value);
}
void TVpGutter::SetVisible(bool value) {
  Change(visible_, value);
}
void TVpGutter::SetWidth(int value) {
  Change(width_, std::max(value, 0));
}
void TVpGutter::SetZeroStart(bool value) {
  Change(zeroStart_, value);
}

// ---------------------------------------------------------------------------------------------
// TVpSelectedColor

void TVpSelectedColor::Assign(const TVpPersistent& source) {
  const auto* src = dynamic_cast<const TVpSelectedColor*>(&source);
  if (src == nullptr) {
    TVpPersistent::Assign(source);
    return;
  }
  background_ = src->background_;
  foreground_ = src->foreground_;
  if (OnChange) OnChange(this);
}

void TVpSelectedColor::SetBackground(TColor value) {
  if (value == background_) return;
  background_ = value;
  if (OnChange) OnChange(this);
}

void TVpSelectedColor::SetForeground(TColor value) {
  if (value == foreground_) return;
  foreground_ = value;
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------------
// TVpBookMarkOpt

TVpBookMarkOpt::TVpBookMarkOpt(TVpObject* owner) : owner_(owner) {}

TVpBookMarkOpt::~TVpBookMarkOpt() {
  // Unsubscribes, or the image list would later call a handler on a destroyed object.
  AttachImages(nullptr);
}

TVpNotifyEvent TVpBookMarkOpt::DestroyHandler() {
  // Built anew on each call; Remove finds the subscription because handlers are compared by value.
  return TVpNotifyEvent::Of<&TVpBookMarkOpt::ImagesDestroyed>(this);
}

// Keeps pointer and subscription in step: one subscription while a list is set, none otherwise. It
// does not fire OnChange; callers do that where it is wanted.
void TVpBookMarkOpt::AttachImages(TVpImageList* images) {
  if (images == bookmarkImages_) return;
  if (bookmarkImages_ != nullptr) bookmarkImages_->FreeNotifications().Remove(DestroyHandler());
  bookmarkImages_ = images;
  if (bookmarkImages_ != nullptr) bookmarkImages_->FreeNotifications().Add(DestroyHandler());
}

void TVpBookMarkOpt::ImagesDestroyed(TVpObject* sender) {
  if (sender == nullptr || sender != bookmarkImages_) return;
  // Removes this handler from the chain that is calling it, which EntryRemoved allows for.
  AttachImages(nullptr);
  DoChange();
}

void TVpBookMarkOpt::DoChange() {
  if (OnChange) OnChange(this);
}

void TVpBookMarkOpt::Assign(const TVpPersistent& source) {
  const auto* src = dynamic_cast<const TVpBookMarkOpt*>(&source);
  if (src == nullptr) {
    TVpPersistent::Assign(source);
    return;
  }
  // Goes through AttachImages because this object needs its own subscription to the shared list.
  AttachImages(src->bookmarkImages_);
  drawBookmarksFirst_ = src->drawBookmarksFirst_;
  enableKeys_ = src->enableKeys_;
  glyphsVisible_ = src->glyphsVisible_;
  leftMargin_ = src->leftMargin_;
  xoffset_ = src->xoffset_;
  DoChange();
}

void TVpBookMarkOpt::SetBookmarkImages(TVpImageList* value) {
  // Needed despite the same test in AttachImages, as DoChange would otherwise fire for an
  // unchanged list.
  if (value == bookmarkImages_) return;
  AttachImages(value);
  DoChange();
}

void TVpBookMarkOpt::SetDrawBookmarksFirst(bool value) {
  if (value == drawBookmarksFirst_) return;
  drawBookmarksFirst_ = value;
  DoChange();
}

void TVpBookMarkOpt::SetGlyphsVisible(bool value) {
  if (value == glyphsVisible_) return;
  glyphsVisible_ = value;
  DoChange();
}

void TVpBookMarkOpt::SetLeftMargin(int value) {
  if (value == leftMargin_) return;
  // Stored as given, negative values included, unlike the gutter offsets.
  leftMargin_ = value;
  DoChange();
}

void TVpBookMarkOpt::SetXoffset(int value) {
  if (value == xoffset_) return;
  xoffset_ = value;
  DoChange();
}

}  // namespace vp
