// What a language says of itself apart from its scanner: the names it goes by, the files it
// claims, the programs whose "#!" line it reads, its comment markers, its attributes and whether a
// scan may start inside a line. Each language keeps its one description beside its scanner; the
// application's set of highlighters, its file filters, the first-line rule and the attributes a
// highlighter makes are derived from these.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "VpEditTypes.h"

namespace vp {

// Categories of DefaultAttribute, the same for every highlighter; catNone for an attribute that
// stands for none.
enum : int {
  catNone = -1,
  catComment = 0,
  catIdentifier = 1,
  catKeyword = 2,
  catString = 3,
  catWhitespace = 4
};

// A token kind drawn with no attribute of its own (the end of a line).
inline constexpr int attNone = -1;

// One attribute a language makes, with the look it has until the user changes it (clNone: the
// editor's colour).
struct TVpAttributeDescription {
  std::string_view Name;
  TFontStyles Style = {};
  TColor Foreground = clNone;
  TColor Background = clNone;
  int Category = catNone;
  // The name the settings file stores it under, where that is not the derived one (see
  // StoredKey): the oldest languages' "Reserved word" is "KeyAttri".
  std::string_view StoredKey = {};
  // False for an attribute the main section of the settings file has no key for (the form
  // files' "Symbol" never had one).
  bool Stored = true;
};

// The name an attribute is stored under: its own StoredKey, else its name with every word
// capitalised, blanks dropped and "Attri" after it ("Here document" is "HereDocumentAttri").
inline std::string StoredKey(const TVpAttributeDescription& attribute) {
  if (!attribute.StoredKey.empty()) return std::string(attribute.StoredKey);
  std::string key;
  bool wordStart = true;
  for (const char c : attribute.Name) {
    if (c == ' ') {
      wordStart = true;
      continue;
    }
    key += wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    wordStart = false;
  }
  return key + "Attri";
}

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
  // In the order the highlighter makes them; the settings file keeps that order.
  std::span<const TVpAttributeDescription> Attributes = {};
  // By token kind, the row of Attributes its tokens are drawn with; attNone for none.
  std::span<const int> KindAttributes = {};
  // The oldest languages keep their attributes and options in the settings file's main section,
  // one block per language in the order of this place (1 first), each block's keys in descending
  // order of their names without regard to case. 0: the attributes go in a section of their own,
  // named by the component, after every older section.
  int MainSectionPlace = 0;
  // The options stored in that block, by the names the highlighter set reads and writes them
  // under ("D4syntax").
  std::span<const std::string_view> StoredOptions = {};
};

}  // namespace vp
