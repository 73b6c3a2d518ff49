// Object Pascal source: the three comment forms, strings with doubled quotes, character codes,
// decimal and hexadecimal numbers, keywords (some only inside a property declaration, some only
// with the newer syntax switched on), identifiers, symbols, and inline assembler blocks whose
// contents get an attribute of their own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "VpEditHighlighter.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class TPasHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them.
  enum : int {
    tokAsm = 0,
    tokComment = 1,
    tokIdentifier = 2,
    tokKey = 3,
    tokNull = 4,
    tokNumber = 5,
    tokSpace = 6,
    tokString = 7,
    tokSymbol = 8,
    tokUnknown = 9,
  };

  // Range states handed from one line to the next (8-bit). A stored 0, the state of a line that
  // was never scanned, acts as rngNormal.
  enum : std::int32_t {
    rngParenComment = 1,
    rngParenCommentInAsm = 2,
    rngAsm = 3,
    rngBraceComment = 4,
    rngBraceCommentInAsm = 5,
    rngProperty = 6,
    rngNormal = 7,
  };

  TPasHighlighter();
  std::string ClassName() const override { return "TPasHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;
  bool DefaultFilterStored() const override { return DefaultFilter() != kDescription.Filter; }
  TVpHighlighterCapabilities Capabilities() const override {
    return TVpCustomHighlighter::Capabilities() | TVpHighlighterCapabilities{capUserSettings};
  }

  std::int32_t CurrentRange() const override { return range_; }
  void SetRangeState(std::int32_t value) override { range_ = static_cast<std::uint8_t>(value); }
  void ResetRangeState() override { range_ = rngNormal; }
  // Inside an assembler block everything but comments, blanks and the line end is reported as
  // assembler; the asm keyword itself stays a keyword.
  int TokenKind() const override { return ReportedKind(); }
  TVpHighlighterAttributes* TokenAttribute() const override {
    return KindAttribute(ReportedKind());
  }
  void NextToken() override;

  // Colour settings of the installed versions of an external Object Pascal IDE: the version
  // names, and the import of one of them (false, with every attribute as before, when any part
  // fails).
  void EnumUserSettings(std::vector<std::string>& settings) override;
  bool UseUserSettings(int index) override;

  // The newer syntax: overload, reintroduce and implements may be keywords. Only stored.
  bool D4syntax() const { return d4syntax_; }
  void SetD4syntax(bool value) { d4syntax_ = value; }

  TVpHighlighterAttributes* AsmAttri() const { return asmAttri_; }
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
  // The keyword hash: the letters only, plus one following digit or "_" counted in the length
  // but not in the sum, so that a word going on past its letters never matches a keyword.
  static std::int32_t WordHash(const char* p, int& len);

 private:
  // Handlers of the first character of a token that are the language's own.
  void IdentProc();
  void StringProc();
  void RoundOpenProc();
  void BraceOpenProc();
  void SlashProc();
  void SemicolonProc();

  int ReportedKind() const {
    if (range_ == rngAsm && !asmStart_ && tokenKind_ != tokComment && tokenKind_ != tokSpace &&
        tokenKind_ != tokNull)
      return tokAsm;
    return tokenKind_;
  }
  void ParenCommentContinued();
  void BraceCommentContinued();

  TVpHighlighterAttributes* asmAttri_;
  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* identifierAttri_;
  TVpHighlighterAttributes* keyAttri_;
  TVpHighlighterAttributes* numberAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* stringAttri_;
  TVpHighlighterAttributes* symbolAttri_;

  const TVpCharTables& tables_;
  const TVpKeywordTesters& testers_;
  TVpCharHandlers<TPasHighlighter> handlers_{};
  std::uint8_t range_ = rngNormal;
  bool asmStart_ = false;  // the current token is the asm keyword that entered rngAsm
  bool d4syntax_ = true;
};

}  // namespace vp
