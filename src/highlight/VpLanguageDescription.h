// What a language says of itself apart from its scanner: the names it goes by, the files it
// claims, the programs whose "#!" line it reads, its comment markers and whether a scan may start
// inside a line. Each language keeps its one description beside its scanner; the application's
// set of highlighters, its file filters and the first-line rule are derived from these.
#pragma once

#include <span>
#include <string_view>

namespace vp {

struct TVpLanguageDescription {
  std::string_view ComponentName;  // the instance's name in the application, e.g. "CppHighlighter1"
  std::string_view ShortName;      // what vellumpad-highlight's --language takes, e.g. "cpp"
  std::string_view DisplayName;    // what the language is called on screen
  // "description|masks": a mask is "*.ext" or a whole file name such as "Makefile".
  std::string_view Filter;
  // The programs ("bash", "python") whose "#!" line marks a file without an extension as this
  // language's; the name of a program is compared without path or version.
  std::span<const std::string_view> Interpreters = {};
  // Empty where the language has no such comment.
  std::string_view LineComment = {};
  std::string_view BlockCommentOpen = {};
  std::string_view BlockCommentClose = {};
  // False for a language whose tokens depend on more than the range between two tokens.
  bool ResumesInLine = true;
};

}  // namespace vp
