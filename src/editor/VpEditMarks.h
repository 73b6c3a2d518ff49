// Marks shown in the gutter, of which the ten bookmarks are the ones the commands use. Marks
// follow their lines when lines are inserted or deleted above them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "VpEditTypes.h"

namespace vp {

class TCustomVpEdit;
class TVpEditMarkList;

class TVpEditMark {
 public:
  explicit TVpEditMark(TCustomVpEdit* owner) : edit_(owner) {}
  virtual ~TVpEditMark() = default;

  // The owning editor while its mark list still holds this mark, else null.
  TCustomVpEdit* Edit() const;

  int Line() const { return line_; }
  virtual void SetLine(int value);
  int Char() const { return char_; }
  virtual void SetChar(int value) { char_ = value; }
  int ImageIndex() const { return imageIndex_; }
  virtual void SetImageIndex(int value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  bool InternalImage() const { return internalImage_; }
  void SetInternalImage(bool value);
  int BookmarkNumber() const { return bookmarkNumber_; }
  void SetBookmarkNumber(int value) { bookmarkNumber_ = value; }
  bool IsBookmark() const { return bookmarkNumber_ >= 0; }

 private:
  void RepaintLine(int line) const;

  int line_ = 0;
  int char_ = 0;
  int imageIndex_ = 0;
  TCustomVpEdit* edit_;
  bool visible_ = false;
  bool internalImage_ = false;
  int bookmarkNumber_ = -1;
};

class TVpEditMarkList {
 public:
  TVpEditMarkList() = default;
  TVpEditMarkList(const TVpEditMarkList&) = delete;
  TVpEditMarkList& operator=(const TVpEditMarkList&) = delete;

  TVpEditMark* Add(std::unique_ptr<TVpEditMark> mark);
  // Removes the mark and frees it.
  void Remove(TVpEditMark* mark);
  bool Contains(const TVpEditMark* mark) const;
  void Clear();
  int Count() const { return static_cast<int>(marks_.size()); }
  TVpEditMark* Item(int index) const { return marks_.at(static_cast<std::size_t>(index)).get(); }

  // The marks of a line in list order, at most 16; the rest of the array is null.
  std::array<TVpEditMark*, 16> GetMarksForLine(int line) const;

  // Lines first .. first + count - 1 were deleted: marks below move up, marks inside move to first.
  void LinesDeleted(int first, int count);
  // count lines were inserted before line first: marks from there move down.
  void LinesInserted(int first, int count);

  std::function<void()> OnChange;

 private:
  std::vector<std::unique_ptr<TVpEditMark>> marks_;
};

}  // namespace vp
