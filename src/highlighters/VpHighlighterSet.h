// The application's highlighter instances: one of each language, created in a fixed order, each
// with its component name and file filter, shared by every document. The order is the search
// order of FindHighlighter, so it is part of the behaviour, not a matter of taste.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "VpEditHighlighter.h"

namespace vp {

// One row of the creation table: a language's description and how to make its instance. Create
// is null while the language is not built yet; such a row makes no instance, and the names stay
// reserved.
struct TVpHighlighterEntry {
  std::string_view ComponentName;  // e.g. "CppHighlighter1"
  std::string_view ShortName;      // the name vellumpad-highlight's --language takes, e.g. "cpp"
  std::string_view DefaultFilter;  // "description|masks", the instance's filter when it is made
  std::unique_ptr<TVpCustomHighlighter> (*Create)();
  const TVpLanguageDescription* Description;

  static TVpHighlighterEntry Of(const TVpLanguageDescription& description,
                                std::unique_ptr<TVpCustomHighlighter> (*create)()) {
    return {description.ComponentName, description.ShortName, description.Filter, create,
            &description};
  }
};

// The short name of the language of the program a "#!" line starts ("#!/bin/bash",
// "#!/usr/bin/env python3"): the first language of the set whose description lists the program
// ("sh", "py", "perl" or "php"); empty for any other line.
std::string_view InterpreterShortName(std::string_view firstLine);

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

  // The highlighter for a file, masks compared without regard to case: the first instance, in
  // creation order, one of whose filter masks is the whole file-name part ("Makefile"); else the
  // first one with the mask "*" + the extension (from the last "." on: "a.c" is not claimed by
  // "*.cgi"); else, for a name without an extension, the one of the program a "#!" first line
  // names (see InterpreterShortName). Null when nothing fits.
  TVpCustomHighlighter* FindHighlighter(std::string_view fileName,
                                        std::string_view firstLine = {}) const;

  // Chooses the SQL dialect by name; false when no highlighter of the set knows the name.
  bool SetSqlDialect(std::string_view name);

  // What the settings file reaches a highlighter's colours and options by. An attribute by the
  // component's name and the attribute's own name; null when either is unknown.
  TVpHighlighterAttributes* AttributeByName(std::string_view componentName,
                                            std::string_view attributeName) const;
  // A highlighter's own option as text, by the name the settings file stores it under:
  // "D4syntax" of the Pascal highlighter ("True" or "False"), "SQLDialect" of the SQL one (the
  // dialect's name). None when the component has no such option.
  std::optional<std::string> StoredOption(std::string_view componentName,
                                          std::string_view name) const;
  // Sets such an option from its text, read without regard to case; false, changing nothing,
  // when the component has no such option or the text names no value of it.
  bool SetStoredOption(std::string_view componentName, std::string_view name,
                       std::string_view text);

 private:
  struct Member {
    const TVpHighlighterEntry* Entry;
    std::unique_ptr<TVpCustomHighlighter> Highlighter;
  };
  std::vector<Member> members_;
};

}  // namespace vp
