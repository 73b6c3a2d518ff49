// Form definitions in their text form: nested "object ... end" blocks of "Name = value"
// property lines with quoted strings, "#" character codes, "$" hexadecimal numbers, and "{ ... }"
// blocks of hexadecimal property data that may run over many lines (the only state handed on).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VpEditHighlighter.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class TDfmHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them.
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

  // Range states handed from one line to the next (one byte).
  enum : std::int32_t {
    rngComment = 1,  // a "{" data block is open
    rngNormal = 2,
  };

  TDfmHighlighter();
  std::string ClassName() const override { return "TDfmHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;

  std::int32_t CurrentRange() const override { return range_; }
  void SetRangeState(std::int32_t value) override { range_ = value & 0xFF; }
  void ResetRangeState() override { range_ = rngNormal; }
  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void NextToken() override;

  // The symbol attribute has no accessor of its own: it is not one of the settings a user
  // keeps, though it is in the attribute list.
  TVpHighlighterAttributes* CommentAttri() const { return commentAttri_; }
  TVpHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  TVpHighlighterAttributes* KeyAttri() const { return keyAttri_; }
  TVpHighlighterAttributes* NumberAttri() const { return numberAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  TVpHighlighterAttributes* StringAttri() const { return stringAttri_; }

 private:
  // Handlers of the first character of a token that are the language's own.
  void EndProc();
  void ObjectProc();
  void NumberProc();
  void StringProc();
  void BlockOpenProc();
  void BlockCloseProc();

  // Data block text from the scan position, through the closing "}" or up to the line end.
  void BlockBody();

  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* identifierAttri_;
  TVpHighlighterAttributes* keyAttri_;
  TVpHighlighterAttributes* numberAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* stringAttri_;
  TVpHighlighterAttributes* symbolAttri_;

  TVpCharHandlers<TDfmHighlighter> handlers_{};
  std::int32_t range_ = rngNormal;
};

}  // namespace vp
