// Installer scripts: section headers and ";" comments at the start of a line, brace constants,
// quoted strings, "=" values up to the next ";", and two word lists (directive and parameter
// names; flag values and registry roots). One line at a time: nothing passes between lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VpEditHighlighter.h"
#include "VpHighlighterHashEntries.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class TInnoHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them.
  enum : int {
    tokComment = 0,
    tokConstant = 1,
    tokIdentifier = 2,
    tokKey = 3,
    tokNull = 4,
    tokNumber = 5,
    tokParameter = 6,
    tokSection = 7,
    tokSpace = 8,
    tokString = 9,
    tokSymbol = 10,
    tokUnknown = 11,
  };

  // Bucket of a word in the keyword list: h := h * multiplier + weight, masked.
  static constexpr std::uint32_t kHashMultiplier = 7;
  static constexpr std::uint32_t kHashMask = 0x1FF;

  TInnoHighlighter();
  std::string ClassName() const override { return "TInnoHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;

  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void NextToken() override;

  TVpHighlighterAttributes* CommentAttri() const { return commentAttri_; }
  TVpHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  TVpHighlighterAttributes* InvalidAttri() const { return invalidAttri_; }
  TVpHighlighterAttributes* KeyAttri() const { return keyAttri_; }
  TVpHighlighterAttributes* NumberAttri() const { return numberAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  TVpHighlighterAttributes* StringAttri() const { return stringAttri_; }
  TVpHighlighterAttributes* ConstantAttri() const { return constantAttri_; }
  TVpHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
  TVpHighlighterAttributes* ParameterAttri() const { return parameterAttri_; }
  TVpHighlighterAttributes* SectionAttri() const { return sectionAttri_; }

  // Shared by all instances: character tables, and both word lists in one chained list.
  static const TVpCharTables& CharTables();
  static const TVpHashEntryList& Keywords();

 private:
  // Handlers of the first character of a token that are the language's own.
  void IdentProc();
  void SectionProc();
  void CommentProc();
  void StringProc();

  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* identifierAttri_;
  TVpHighlighterAttributes* invalidAttri_;
  TVpHighlighterAttributes* keyAttri_;
  TVpHighlighterAttributes* numberAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* stringAttri_;
  TVpHighlighterAttributes* constantAttri_;
  TVpHighlighterAttributes* symbolAttri_;
  TVpHighlighterAttributes* parameterAttri_;
  TVpHighlighterAttributes* sectionAttri_;

  const TVpCharTables& tables_;
  const TVpHashEntryList& keywords_;
  TVpCharHandlers<TInnoHighlighter> handlers_{};
};

}  // namespace vp
