// x86 assembly: instruction mnemonics (x87, MMX and 3DNow! included), comments after ";", "#"
// or "//", quoted strings, and numbers with hexadecimal digits and an "h" suffix. Register names
// and directives are plain identifiers. One line at a time: nothing passes between lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VpEditHighlighter.h"
#include "VpHighlighterHashEntries.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class TAsmHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them. Characters that no rule claims come out as
  // identifiers, so tokUnknown is never produced.
  enum : int {
    tokComment = 0,
    tokIdentifier = 1,
    tokKey = 2,
    tokNull = 3,
    tokNumber = 4,
    tokSpace = 5,
    tokString = 6,
    tokSymbol = 7,
    tokUnknown = 8,
  };

  // Bucket of a word in the mnemonic list: h := h * multiplier + weight, masked.
  static constexpr std::uint32_t kHashMultiplier = 7;
  static constexpr std::uint32_t kHashMask = 0x3FF;

  TAsmHighlighter();
  std::string ClassName() const override { return "TAsmHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;

  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void NextToken() override;

  TVpHighlighterAttributes* CommentAttri() const { return commentAttri_; }
  TVpHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  TVpHighlighterAttributes* KeyAttri() const { return keyAttri_; }
  TVpHighlighterAttributes* NumberAttri() const { return numberAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  TVpHighlighterAttributes* StringAttri() const { return stringAttri_; }
  TVpHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

  // Shared by all instances.
  static const TVpCharTables& CharTables();
  static const TVpHashEntryList& Keywords();

 private:
  // Handlers of the first character of a token that are the language's own.
  void IdentProc();
  void StringProc();
  void SlashProc();

  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* identifierAttri_;
  TVpHighlighterAttributes* keyAttri_;
  TVpHighlighterAttributes* numberAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* stringAttri_;
  TVpHighlighterAttributes* symbolAttri_;

  const TVpCharTables& tables_;
  const TVpHashEntryList& keywords_;
  TVpCharHandlers<TAsmHighlighter> handlers_{};
};

}  // namespace vp
