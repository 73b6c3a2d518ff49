// The application's highlighter instances: one of each language, created in a fixed order, each
// with its component name and file filter, shared by every document. The order is the search
// order of FindHighlighter, so it is part of the behaviour, not a matter of taste.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "VpEditHighlighter.h"

namespace vp {

// One row of the creation table. Create is null while the language is not built yet; such a row
// makes no instance, and the names stay reserved.
struct TVpHighlighterEntry {
  std::string_view ComponentName;  // e.g. "CppHighlighter1"
  std::string_view ShortName;      // the name vellumpad-highlight's --language takes, e.g. "cpp"
  std::string_view DefaultFilter;  // "description|masks", set on the instance after creation
  std::unique_ptr<TVpCustomHighlighter> (*Create)();
};

class TVpHighlighterSet {
 public:
  TVpHighlighterSet();
  ~TVpHighlighterSet();
  TVpHighlighterSet(const TVpHighlighterSet&) = delete;
  TVpHighlighterSet& operator=(const TVpHighlighterSet&) = delete;

  // Every row, built or not, in creation order.
  static std::span<const TVpHighlighterEntry> Table();
  // The row of a short name, or null when no language has that name.
  static const TVpHighlighterEntry* EntryByShortName(std::string_view shortName);

  // The instances that exist, in creation order.
  int Count() const { return static_cast<int>(members_.size()); }
  TVpCustomHighlighter& Item(int index) const;
  const TVpHighlighterEntry& Entry(int index) const;

  // Null when the name is unknown or its language is not built.
  TVpCustomHighlighter* ByShortName(std::string_view shortName) const;
  TVpCustomHighlighter* ByName(std::string_view componentName) const;

  // The highlighter for a file: the first instance, in creation order, one of whose filter masks
  // is "*" + the extension of the file-name part (from its last "." on), compared without regard
  // to case. Null for a name without an extension and when no mask fits: "a.c" is not claimed by
  // "*.cgi", nor "Makefile" by anything.
  TVpCustomHighlighter* FindHighlighter(std::string_view fileName) const;

  // Chooses the SQL dialect by name; false when no highlighter of the set knows the name.
  bool SetSqlDialect(std::string_view name);

 private:
  struct Member {
    const TVpHighlighterEntry* Entry;
    std::unique_ptr<TVpCustomHighlighter> Highlighter;
  };
  std::vector<Member> members_;
};

}  // namespace vp
