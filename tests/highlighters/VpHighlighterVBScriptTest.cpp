// VBScript's own parts: its attributes and its keyword list. The scanner it shares with Visual
// Basic is tested on both dialects in the Visual Basic tests.
#include "VpHighlighterVBScript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "LineScan.h"

namespace vp {
namespace {

using H = TVBScriptHighlighter;

// The kind of the first token of a line and whether it is the whole line.
std::pair<int, bool> FirstToken(H& hl, const std::string& line) {
  hl.StartLine(line, 0);
  // The comparison is true only when the first token spans the whole line, so "dim0" split into
  // "dim" and "0" would give false without a second token being read.
  return {hl.TokenKind(), hl.TokenText() == line};
}

TEST(VBScriptHighlighter, AttributeAccessors) {
  H hl;
  test::ExpectAccessors(hl, {{hl.CommentAttri(), "Comment"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.KeyAttri(), "Reserved word"},
                             {hl.NumberAttri(), "Number"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.StringAttri(), "String"},
                             {hl.SymbolAttri(), "Symbol"}});
}

TEST(VBScriptHighlighter, StrayCharactersAreIdentifiersWithTheirAttribute) {
  H hl;
  hl.StartLine("$", 0);
  EXPECT_EQ(hl.TokenKind(), H::tokIdentifier);
  EXPECT_EQ(hl.TokenAttribute(), hl.IdentifierAttri());
}

// Spelled exactly as the scanner's table holds them, "property" in lower case included, since the
// comparison of sets below is case-sensitive.
const char* const kKeywords[] = {
    "And",      "Byref",  "Byval",  "Call", "Case",    "Class",    "Const",  "Dim",       "Do",
    "Each",     "Else",   "End",    "Eqv",  "Erase",   "Error",    "Exit",   "Explicit",  "For",
    "Function", "Get",    "If",     "Imp",  "Is",      "Let",      "Loop",   "Mod",       "Next",
    "Not",      "On",     "Option", "Or",   "Private", "property", "Public", "Randomize", "ReDim",
    "Rem",      "Select", "Set",    "Sub",  "Then",    "Wend",     "While",  "Xor",
};

TEST(VBScriptHighlighter, EveryKeywordInAnyCase) {
  H hl;
  for (const char* word : kKeywords) {
    SCOPED_TRACE(word);
    std::string upper = word, lower = word;
    // toupper takes an unsigned char value or EOF, so the cast keeps a negative char from being
    // passed.
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Three spellings of each word, such as "ReDim", "REDIM" and "redim", must each give one
    // keyword token.
    for (const std::string& w : {std::string(word), upper, lower})
      EXPECT_EQ(FirstToken(hl, w), std::make_pair(int{H::tokKey}, true)) << w;
    // The added digit belongs to the word, so "dim0" must come back as one identifier and not as
    // the keyword "dim" with a number after it.
    EXPECT_EQ(FirstToken(hl, lower + "0"), std::make_pair(int{H::tokIdentifier}, true));
  }
  std::set<std::string> table;
  H::KeywordTesters().ForEach([&](std::string_view w, std::int32_t, int kind) {
    EXPECT_EQ(kind, H::tokKey) << w;
    table.insert(std::string(w));
  });
  // The fixed count also shows a word removed from the table and the list together, which the
  // comparison of sets would let pass.
  EXPECT_EQ(table.size(), 44u);
  EXPECT_EQ(table, std::set<std::string>(std::begin(kKeywords), std::end(kKeywords)));
  EXPECT_EQ(H::KeywordTesters().N(), 134);
}

}  // namespace
}  // namespace vp
