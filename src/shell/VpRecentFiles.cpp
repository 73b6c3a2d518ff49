/*
 * Keeps the list in one vector whose order is the only record of age: index 0 is the newest entry.
 * Adding and removing find the path through IndexOf, a linear scan whose comparison folds only
 * ASCII letters, so paths that differ in the case of other letters are separate entries.
 */
#include "VpRecentFiles.h"

#include <algorithm>
#include <filesystem>

namespace vp {

namespace {

bool SamePath(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

int TVpRecentFiles::IndexOf(std::string_view path) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SamePath(items_[i].Path, path)) return static_cast<int>(i);
  return -1;
}

void TVpRecentFiles::Add(std::string_view path, int tag) {
  if (path.empty()) return;
  const int found = IndexOf(path);
  if (found >= 0) {
    // Moves the entry at found to index 0 and shifts those before it down by one: with found = 2,
    // A B C D becomes C A B D.
    std::rotate(items_.begin(), items_.begin() + found, items_.begin() + found + 1);
    return;
  }
  items_.insert(items_.begin(), TVpRecentFile{std::string(path), tag});
  if (items_.size() > kCapacity) items_.resize(kCapacity);
}

bool TVpRecentFiles::Remove(std::string_view path) {
  const int found = IndexOf(path);
  if (found < 0) return false;
  items_.erase(items_.begin() + found);
  return true;
}

int TVpRecentFiles::Cleanup(const std::function<bool(const std::string&)>& exists) {
  int removed = 0;
  for (int i = Count() - 1; i >= 0; --i) {
    const std::string& path = items_[static_cast<std::size_t>(i)].Path;
    std::error_code ec;
    const bool present = exists ? exists(path) : std::filesystem::exists(path, ec);
    if (!present) {
      // Going backwards, an erase shifts only entries that were already checked.
      items_.erase(items_.begin() + i);
      ++removed;
    }
  }
  return removed;
}

}  // namespace vp
