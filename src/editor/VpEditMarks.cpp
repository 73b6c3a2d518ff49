/*
 * Keeps gutter marks tied to their lines and asks the editor to repaint the gutter lines they
 * touch. The list owns the marks. A mark reaches its editor only through Edit, which checks that
 * the list still holds it, so changes made before Add repaint nothing. OnChange fires when marks
 * come or go, not when they move.
 */
#include "VpEditMarks.h"

#include <algorithm>

#include "VpEdit.h"

namespace vp {

TCustomVpEdit* TVpEditMark::Edit() const {
  return edit_ != nullptr && edit_->Marks().Contains(this) ? edit_ : nullptr;
}

void TVpEditMark::RepaintLine(int line) const {
  if (TCustomVpEdit* e = Edit(); e != nullptr && line > 0) e->InvalidateGutterLines(line, line);
}

void TVpEditMark::SetLine(int value) {
  // Both lines need repainting: the old one to lose the mark, the new one to show it.
  if (visible_) {
    RepaintLine(line_);
    RepaintLine(value);
  }
  line_ = value;
}

void TVpEditMark::SetImageIndex(int value) {
  imageIndex_ = value;
  if (visible_) RepaintLine(line_);
}

void TVpEditMark::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  RepaintLine(line_);
}

void TVpEditMark::SetInternalImage(bool value) {
  internalImage_ = value;
  if (visible_) RepaintLine(line_);
}

TVpEditMark* TVpEditMarkList::Add(std::unique_ptr<TVpEditMark> mark) {
  marks_.push_back(std::move(mark));
  if (OnChange) OnChange();
  return marks_.back().get();
}

void TVpEditMarkList::Remove(TVpEditMark* mark) {
  auto it =
      std::find_if(marks_.begin(), marks_.end(), [mark](const auto& m) { return m.get() == mark; });
  if (it == marks_.end()) return;
  marks_.erase(it);
  if (OnChange) OnChange();
}

bool TVpEditMarkList::Contains(const TVpEditMark* mark) const {
  return std::any_of(marks_.begin(), marks_.end(),
                     [mark](const auto& m) { return m.get() == mark; });
}

void TVpEditMarkList::Clear() {
  if (marks_.empty()) return;
  marks_.clear();
  if (OnChange) OnChange();
}

std::array<TVpEditMark*, 16> TVpEditMarkList::GetMarksForLine(int line) const {
  std::array<TVpEditMark*, 16> out{};
  std::size_t n = 0;
  for (const auto& m : marks_) {
    if (m->Line() != line) continue;
    out[n++] = m.get();
    if (n == out.size()) break;
  }
  return out;
}

void TVpEditMarkList::LinesDeleted(int first, int count) {
  if (count <= 0) return;
  for (const auto& m : marks_) {
    if (m->Line() >= first + count)
      m->SetLine(m->Line() - count);
    else if (m->Line() > first)
      m->SetLine(first);
  }
}

void TVpEditMarkList::LinesInserted(int first, int count) {
  if (count <= 0) return;
  for (const auto& m : marks_)
    if (m->Line() >= first) m->SetLine(m->Line() + count);
}

}  // namespace vp
