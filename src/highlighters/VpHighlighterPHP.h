// PHP source, the whole file read as script code (no switching between markup and script
// blocks: "<" and "?" are plain symbols). Strings in either quote and "/*" comments may run over
// several lines; variables ("$" and a word) have their own colours, the at sign is marked as an
// invalid symbol, and reserved words match in any letter case.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VpEditHighlighter.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class TPHPHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them.
  enum : int {
    tokComment = 0,
    tokIdentifier = 1,
    tokInvalidSymbol = 2,
    tokKey = 3,
    tokNull = 4,
    tokNumber = 5,
    tokSpace = 6,
    tokString = 7,
    tokSymbol = 8,
    tokUnknown = 9,
    tokVariable = 10,
  };

  // Range states handed from one line to the next (one byte).
  enum : std::int32_t {
    rngNormal = 0,
    rngSingleQuote = 1,  // a '...' string is open
    rngDoubleQuote = 2,  // a "..." string is open
    rngComment = 3,      // a "/*" comment is open
  };

  TPHPHighlighter();
  std::string ClassName() const override { return "TPHPHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;

  std::int32_t CurrentRange() const override { return range_; }
  void SetRangeState(std::int32_t value) override { range_ = value & 0xFF; }
  void ResetRangeState() override { range_ = rngNormal; }
  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void NextToken() override;

  TVpHighlighterAttributes* CommentAttri() const { return commentAttri_; }
  TVpHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  TVpHighlighterAttributes* InvalidSymbolAttri() const { return invalidSymbolAttri_; }
  TVpHighlighterAttributes* KeyAttri() const { return keyAttri_; }
  TVpHighlighterAttributes* NumberAttri() const { return numberAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  TVpHighlighterAttributes* StringAttri() const { return stringAttri_; }
  TVpHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
  TVpHighlighterAttributes* VariableAttri() const { return variableAttri_; }

  // Shared by all instances.
  static const TVpCharTables& CharTables();
  static const TVpKeywordTesters& KeywordTesters();

 private:
  // Handlers of the first character of a token that are the language's own.
  void IdentProc();
  void SingleQuoteProc();
  void DoubleQuoteProc();
  void SlashProc();

  // Continuations of a string or comment left open by an earlier line.
  void SingleQuoteContinued();
  void DoubleQuoteContinued();
  void CommentContinued();

  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* identifierAttri_;
  TVpHighlighterAttributes* invalidSymbolAttri_;
  TVpHighlighterAttributes* keyAttri_;
  TVpHighlighterAttributes* numberAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* stringAttri_;
  TVpHighlighterAttributes* symbolAttri_;
  TVpHighlighterAttributes* variableAttri_;

  const TVpCharTables& tables_;
  const TVpKeywordTesters& testers_;
  TVpCharHandlers<TPHPHighlighter> handlers_{};
  std::int32_t range_ = rngNormal;
};

}  // namespace vp
