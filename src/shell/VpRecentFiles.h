// The recent-files list: at most 16 entries, most recent first, each path once (compared without
// regard to case; the spelling it was first added with stays). The menu built from it belongs to
// the main window.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vp {

// One entry: the full path and a tag the list keeps for whoever added it (the program uses 5).
struct TVpRecentFile {
  std::string Path;
  int Tag = 5;
};

class TVpRecentFiles {
 public:
  static constexpr int kCapacity = 16;

  // Puts path on top. A path already in the list (ignoring case) moves to the top as it is
  // (spelling and tag kept); past the capacity the oldest entries fall off. An empty path is
  // ignored.
  void Add(std::string_view path, int tag = 5);
  // Removes the entry equal to path ignoring case; false when there is none.
  bool Remove(std::string_view path);
  // Removes, from the last entry to the first, every entry whose file does not exist; exists is
  // the test (by default: the path names an existing file system entry). Returns the number
  // removed.
  int Cleanup(const std::function<bool(const std::string&)>& exists = {});
  void Clear() { items_.clear(); }

  const std::vector<TVpRecentFile>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  // The index of the entry equal to path ignoring case, -1 when there is none.
  int IndexOf(std::string_view path) const;

 private:
  std::vector<TVpRecentFile> items_;
};

}  // namespace vp
