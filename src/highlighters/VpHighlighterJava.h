// Java source: line comments, block comments and documentation comments (opened by "/**", with
// an attribute of their own), strings and character literals, numbers, the reserved words
// (case-sensitive), identifiers that may contain "$", operators and characters that are not
// valid in Java.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VpEditHighlighter.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class TJavaHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them.
  enum : int {
    tokComment = 0,
    tokDocument = 1,
    tokIdentifier = 2,
    tokInvalid = 3,
    tokKey = 4,
    tokNull = 5,
    tokNumber = 6,
    tokSpace = 7,
    tokString = 8,
    tokSymbol = 9,
    tokUnknown = 10,
  };

  // Range states handed from one line to the next (8-bit values).
  enum : std::uint8_t {
    rngComment = 1,
    rngDocument = 2,
    rngNormal = 3,
  };

  TJavaHighlighter();
  std::string ClassName() const override { return "TJavaHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;

  std::int32_t CurrentRange() const override { return range_; }
  // The state is a byte: only its low eight bits are kept.
  void SetRangeState(std::int32_t value) override { range_ = static_cast<std::uint8_t>(value); }
  void ResetRangeState() override { range_ = rngNormal; }
  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void NextToken() override;

  TVpHighlighterAttributes* CommentAttri() const { return commentAttri_; }
  TVpHighlighterAttributes* DocumentAttri() const { return documentAttri_; }
  TVpHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  TVpHighlighterAttributes* InvalidAttri() const { return invalidAttri_; }
  TVpHighlighterAttributes* KeyAttri() const { return keyAttri_; }
  TVpHighlighterAttributes* NumberAttri() const { return numberAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  TVpHighlighterAttributes* StringAttri() const { return stringAttri_; }
  TVpHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

  // Shared by all instances.
  static const TVpCharTables& CharTables();
  static const TVpKeywordTesters& KeywordTesters();

 private:
  // Handlers of the first character of a token that are the language's own.
  void IdentProc();
  void StringProc();
  void CharProc();
  void SlashProc();
  void GreaterProc();

  void CommentContinued();

  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* documentAttri_;
  TVpHighlighterAttributes* identifierAttri_;
  TVpHighlighterAttributes* invalidAttri_;
  TVpHighlighterAttributes* keyAttri_;
  TVpHighlighterAttributes* numberAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* stringAttri_;
  TVpHighlighterAttributes* symbolAttri_;

  const TVpCharTables& tables_;
  const TVpKeywordTesters& testers_;
  TVpCharHandlers<TJavaHighlighter> handlers_{};
  std::uint8_t range_ = rngNormal;
};

}  // namespace vp
