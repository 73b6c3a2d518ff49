// JavaScript as browsers of the classic document object model run it: block and line comments,
// strings in either quote, decimal and "$" hexadecimal numbers, identifiers and operators, and a
// large reserved-word list that joins the language keywords with the names of the built-in
// objects, properties, methods and event handlers (window, document, alert, onClick, ...).
// Reserved words match in any letter case.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VpEditHighlighter.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class TJScriptHighlighter : public TVpLineScanner {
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

  // Range states handed from one line to the next.
  enum : std::int32_t {
    rngNormal = 0,
    rngComment = 1,  // inside a "/*" comment
  };

  TJScriptHighlighter();
  std::string ClassName() const override { return "TJScriptHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;

  std::int32_t CurrentRange() const override { return range_; }
  void SetRangeState(std::int32_t value) override { range_ = value; }
  void ResetRangeState() override { range_ = rngNormal; }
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
  static const TVpKeywordTesters& KeywordTesters();

 private:
  // Handlers of the first character of a token that are the language's own.
  void IdentProc();
  void StringProc();
  void SlashProc();
  void DotProc();

  void CommentContinued();

  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* identifierAttri_;
  TVpHighlighterAttributes* keyAttri_;
  TVpHighlighterAttributes* numberAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* stringAttri_;
  TVpHighlighterAttributes* symbolAttri_;

  const TVpCharTables& tables_;
  const TVpKeywordTesters& testers_;
  TVpCharHandlers<TJScriptHighlighter> handlers_{};
  std::int32_t range_ = rngNormal;
};

}  // namespace vp
