// C and C++ source, with the extended keywords of a Windows C++ dialect (__closure, __property,
// __published, ...): comments of both forms, preprocessor directives with continuation lines and
// comments inside them, strings, character literals, numbers, keywords, identifiers, operators
// and illegal characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "VpEditHighlighter.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class TCppHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them.
  enum : int {
    tokAsm = 0,
    tokComment = 1,
    tokDirective = 2,
    tokIdentifier = 3,
    tokKey = 4,
    tokNull = 5,
    tokNumber = 6,
    tokSpace = 7,
    tokString = 8,
    tokSymbol = 9,
    tokUnknown = 10,
  };

  // Range states handed from one line to the next. 2 to 5 belong to assembler colouring: the asm
  // keywords enter rngAsm, but NextToken drops every state it does not continue, so only 0, 1, 6
  // and 7 ever reach the end of a line.
  enum : std::int32_t {
    rngNormal = 0,
    rngCComment = 1,
    rngAsmComment = 2,
    rngAsmBlockComment = 3,
    rngAsm = 4,
    rngAsmBlock = 5,
    rngDirectiveContinued = 6,
    rngCommentInDirective = 7,
  };

  TCppHighlighter();
  std::string ClassName() const override { return "TCppHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;
  TVpHighlighterCapabilities Capabilities() const override {
    return TVpCustomHighlighter::Capabilities() | TVpHighlighterCapabilities{capUserSettings};
  }

  std::int32_t CurrentRange() const override { return range_; }
  void SetRangeState(std::int32_t value) override { range_ = value; }
  void ResetRangeState() override { range_ = rngNormal; }
  int TokenKind() const override;
  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void NextToken() override;

  // Colour settings of the installed versions of an external C++ IDE: the version names, and
  // the import of one of them (false, with every attribute as before, when any part fails).
  void EnumUserSettings(std::vector<std::string>& settings) override;
  bool UseUserSettings(int index) override;

  TVpHighlighterAttributes* AsmAttri() const { return asmAttri_; }
  TVpHighlighterAttributes* CommentAttri() const { return commentAttri_; }
  TVpHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  TVpHighlighterAttributes* InvalidAttri() const { return invalidAttri_; }
  TVpHighlighterAttributes* KeyAttri() const { return keyAttri_; }
  TVpHighlighterAttributes* NumberAttri() const { return numberAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  TVpHighlighterAttributes* StringAttri() const { return stringAttri_; }
  TVpHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
  TVpHighlighterAttributes* DirecAttri() const { return direcAttri_; }

  // Shared by all instances.
  static const TVpCharTables& CharTables();
  static const TVpKeywordTesters& KeywordTesters();

 private:
  // Handlers of the first character of a token that are the language's own.
  void IdentProc();
  void StringProc();
  void CharProc();
  void SlashProc();
  void DotProc();

  // Directive text from the scan position: up to a comment, the line end, or a final backslash.
  void DirectiveBody();
  void DirectiveContinued();
  void CommentContinued();

  TVpHighlighterAttributes* asmAttri_;
  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* identifierAttri_;
  TVpHighlighterAttributes* invalidAttri_;
  TVpHighlighterAttributes* keyAttri_;
  TVpHighlighterAttributes* numberAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* stringAttri_;
  TVpHighlighterAttributes* symbolAttri_;
  TVpHighlighterAttributes* direcAttri_;

  const TVpCharTables& tables_;
  const TVpKeywordTesters& testers_;
  TVpCharHandlers<TCppHighlighter> handlers_{};
  std::int32_t range_ = rngNormal;
  bool asmStart_ = false;  // the current token is the asm keyword that entered rngAsm
};

}  // namespace vp
