// Small settings objects the editor keeps for its gutter, selection colours and bookmarks, each
// reporting every real change through OnChange, and the notification chains through which one
// object tells any number of listeners that something changed.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "VpEditTypes.h"

namespace vp {

// The change hook of the settings objects; it receives the object that changed.
using TVpChangeHook = std::function<void(TVpObject* sender)>;

// ---------------------------------------------------------------------------------------------
// Notification chains.

// An ordered list of handlers fired one after the other. The base owns the firing loop and the
// exception rules; a concrete chain owns the handlers, since only it knows their signature.
//
// A handler may add or remove handlers, or fire the chain again, while the chain fires: a removed
// handler that has not been reached is not called, and handlers added meanwhile wait for the
// next firing.
class TVpMethodChain : public TVpObject {
 public:
  // Called when a handler throws a std::exception. Leaving doContinue true goes on with the next
  // handler; setting it false stops firing quietly.
  using TExceptionHandler = std::function<void(const std::exception& e, bool& doContinue)>;

  TVpMethodChain() = default;
  TVpMethodChain(const TVpMethodChain&) = delete;
  TVpMethodChain& operator=(const TVpMethodChain&) = delete;

  std::string ClassName() const override { return "TVpMethodChain"; }

  virtual int Count() const = 0;

  TExceptionHandler ExceptionHandler;

 protected:
  // Calls the handler at index.
  virtual void FireEntry(int index) = 0;
  // Decides what happens after a handler threw; must be called from inside the catch block.
  // Without an exception handler the exception in flight propagates.
  virtual void DoHandleException(const std::exception& e, bool& doContinue);

  void FireAll();
  // A concrete chain reports every erased entry so that a firing in progress stays in step.
  void EntryRemoved(int index);

 private:
  struct TFiring {
    int Next;  // the entry to call next
    int End;   // one past the last entry this firing calls
  };
  std::vector<TFiring*> firings_;  // innermost last; more than one when a handler fires again
};

class TVpNotifyEventChain : public TVpMethodChain {
 public:
  explicit TVpNotifyEventChain(TVpObject* sender = nullptr) : sender_(sender) {}

  std::string ClassName() const override { return "TVpNotifyEventChain"; }

  void Add(TVpNotifyEvent handler);
  // Removes every entry equal to handler.
  void Remove(TVpNotifyEvent handler);
  // Calls every handler, in the order they were added, with the sender.
  void Fire() { FireAll(); }

  int Count() const override { return static_cast<int>(entries_.size()); }
  const TVpNotifyEvent& Item(int index) const {
    return entries_.at(static_cast<std::size_t>(index));
  }

  TVpObject* Sender() const { return sender_; }
  void SetSender(TVpObject* sender) { sender_ = sender; }

 protected:
  void FireEntry(int index) override;

 private:
  std::vector<TVpNotifyEvent> entries_;
  TVpObject* sender_;
};

// ---------------------------------------------------------------------------------------------
// Images for bookmark glyphs. The list itself belongs to the application; whoever keeps a pointer
// to it subscribes to FreeNotifications, which fires (with the list as sender) when it is
// destroyed.

class TVpImageList : public TVpObject {
 public:
  TVpImageList();
  ~TVpImageList() override;
  TVpImageList(const TVpImageList&) = delete;
  TVpImageList& operator=(const TVpImageList&) = delete;

  std::string ClassName() const override { return "TVpImageList"; }

  virtual int Count() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  TVpNotifyEventChain& FreeNotifications() { return freeNotifications_; }

 private:
  TVpNotifyEventChain freeNotifications_;
};

// ---------------------------------------------------------------------------------------------
// Settings objects. Assign copies the settings of another object of the same class and then
// fires OnChange once; an unknown source raises EVpConvertError.

class TVpGutter : public TVpPersistent {
 public:
  TVpGutter() = default;
  TVpGutter(const TVpGutter&) = delete;
  TVpGutter& operator=(const TVpGutter&) = delete;

  std::string ClassName() const override { return "TVpGutter"; }
  // Copies everything but Cursor and UseFontStyle, including AutoDigitCount.
  void Assign(const TVpPersistent& source) override;

  // Pixel width of the gutter for a character width of charWidth pixels.
  int RealGutterWidth(int charWidth) const;
  // Lets the number of digits follow the line count when the gutter sizes itself.
  void AutoSizeDigitCount(int lineCount);
  // The text shown for a line: right-aligned in AutoDigitCount characters.
  std::string FormatLineNumber(int line) const;

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  // The mouse pointer over the gutter; changing it needs no repaint, so no OnChange.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor value) { cursor_ = value; }
  int DigitCount() const { return digitCount_; }
  void SetDigitCount(int value);  // clamped to 2..12
  bool LeadingZeros() const { return leadingZeros_; }
  void SetLeadingZeros(bool value);
  int LeftOffset() const { return leftOffset_; }
  void SetLeftOffset(int value);  // negative becomes 0
  int RightOffset() const { return rightOffset_; }
  void SetRightOffset(int value);  // negative becomes 0
  bool ShowLineNumbers() const { return showLineNumbers_; }
  void SetShowLineNumbers(bool value);
  bool UseFontStyle() const { return useFontStyle_; }
  void SetUseFontStyle(bool value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  int Width() const { return width_; }
  void SetWidth(int value);  // negative becomes 0
  bool ZeroStart() const { return zeroStart_; }
  void SetZeroStart(bool value);

  // The number of digits line numbers currently use.
  int AutoDigitCount() const { return autoDigitCount_; }

  TVpChangeHook OnChange;

 private:
  template <typename T>
  void Change(T& field, T value);
  void DoChange();

  bool autoSize_ = false;
  TColor color_ = clBtnFace;
  TCursor cursor_ = crDefault;
  int digitCount_ = 4;
  bool leadingZeros_ = false;
  int leftOffset_ = 16;
  int rightOffset_ = 2;
  bool showLineNumbers_ = false;
  bool useFontStyle_ = false;
  bool visible_ = true;
  int width_ = 30;
  bool zeroStart_ = false;
  int autoDigitCount_ = 4;
};

class TVpSelectedColor : public TVpPersistent {
 public:
  TVpSelectedColor() = default;
  TVpSelectedColor(const TVpSelectedColor&) = delete;
  TVpSelectedColor& operator=(const TVpSelectedColor&) = delete;

  std::string ClassName() const override { return "TVpSelectedColor"; }
  void Assign(const TVpPersistent& source) override;

  TColor Background() const { return background_; }
  void SetBackground(TColor value);
  TColor Foreground() const { return foreground_; }
  void SetForeground(TColor value);

  TVpChangeHook OnChange;

 private:
  TColor background_ = clHighlight;
  TColor foreground_ = clHighlightText;
};

class TVpBookMarkOpt : public TVpPersistent {
 public:
  explicit TVpBookMarkOpt(TVpObject* owner);
  ~TVpBookMarkOpt() override;
  TVpBookMarkOpt(const TVpBookMarkOpt&) = delete;
  TVpBookMarkOpt& operator=(const TVpBookMarkOpt&) = delete;

  std::string ClassName() const override { return "TVpBookMarkOpt"; }
  // Copies every setting (the images included) but not the owner.
  void Assign(const TVpPersistent& source) override;

  TVpObject* Owner() const { return owner_; }

  // Not owned. Dropped (with OnChange) when the image list is destroyed.
  TVpImageList* BookmarkImages() const { return bookmarkImages_; }
  void SetBookmarkImages(TVpImageList* value);
  bool DrawBookmarksFirst() const { return drawBookmarksFirst_; }
  void SetDrawBookmarksFirst(bool value);
  // Whether the bookmark commands work; nothing to repaint, so no OnChange.
  bool EnableKeys() const { return enableKeys_; }
  void SetEnableKeys(bool value) { enableKeys_ = value; }
  bool GlyphsVisible() const { return glyphsVisible_; }
  void SetGlyphsVisible(bool value);
  int LeftMargin() const { return leftMargin_; }
  void SetLeftMargin(int value);
  int Xoffset() const { return xoffset_; }
  void SetXoffset(int value);

  TVpChangeHook OnChange;

 private:
  void AttachImages(TVpImageList* images);
  void ImagesDestroyed(TVpObject* sender);
  TVpNotifyEvent DestroyHandler();
  void DoChange();

  TVpObject* owner_;
  TVpImageList* bookmarkImages_ = nullptr;
  bool drawBookmarksFirst_ = true;
  bool enableKeys_ = true;
  bool glyphsVisible_ = true;
  int leftMargin_ = 2;
  int xoffset_ = 12;
};

}  // namespace vp
