// Perl scripts, one line at a time: nothing carries from one line to the next (no multi-line
// strings, documentation blocks or here-documents), and quote-like operators and pattern
// literals get no special treatment. Words take their sigils with them and are told apart by
// the sum of their character codes, case-sensitively: reserved words, word operators, pragma
// names and a fixed set of special variables each have their own colours, while ordinary
// variables are identifiers. Symbol operators are taken whole, up to three characters long.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VpEditHighlighter.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class TPerlHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them.
  enum : int {
    tokComment = 0,
    tokIdentifier = 1,
    tokKey = 2,
    tokNull = 3,
    tokNumber = 4,
    tokOperator = 5,
    tokPragma = 6,
    tokSpace = 7,
    tokString = 8,
    tokSymbol = 9,
    tokUnknown = 10,
    tokVariable = 11,
  };

  TPerlHighlighter();
  std::string ClassName() const override { return "TPerlHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;

  // No range: every line is scanned as if it were the first.
  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void NextToken() override;

  TVpHighlighterAttributes* CommentAttri() const { return commentAttri_; }
  TVpHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  TVpHighlighterAttributes* InvalidAttri() const { return invalidAttri_; }
  TVpHighlighterAttributes* KeyAttri() const { return keyAttri_; }
  TVpHighlighterAttributes* NumberAttri() const { return numberAttri_; }
  TVpHighlighterAttributes* OperatorAttri() const { return operatorAttri_; }
  TVpHighlighterAttributes* PragmaAttri() const { return pragmaAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  TVpHighlighterAttributes* StringAttri() const { return stringAttri_; }
  TVpHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
  TVpHighlighterAttributes* VariableAttri() const { return variableAttri_; }

  // Shared by all instances. The word tables mark the characters a word is hashed over (the
  // sigils "$", "%" and "@" with the letters, digits and "_"), each weighing its own code.
  static const TVpCharTables& CharTables();
  static const TVpKeywordTesters& KeywordTesters();

 private:
  // Handlers of the first character of a token that are the language's own.
  void DoubleQuoteProc();
  void SingleQuoteProc();
  void DollarProc();
  void PercentOrXProc();
  void WordProc();
  void DotProc();
  void NumberProc();
  void LessProc();

  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* identifierAttri_;
  TVpHighlighterAttributes* invalidAttri_;
  TVpHighlighterAttributes* keyAttri_;
  TVpHighlighterAttributes* numberAttri_;
  TVpHighlighterAttributes* operatorAttri_;
  TVpHighlighterAttributes* pragmaAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* stringAttri_;
  TVpHighlighterAttributes* symbolAttri_;
  TVpHighlighterAttributes* variableAttri_;

  const TVpCharTables& tables_;
  const TVpKeywordTesters& testers_;
  TVpCharHandlers<TPerlHighlighter> handlers_{};
};

}  // namespace vp
