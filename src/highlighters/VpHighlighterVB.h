// Visual Basic source, and the one-line scanner it shares with VBScript: comments after "'",
// strings with doubled quotes, "#...#" date literals, numbers, keywords in any letter case,
// identifiers and symbols. Nothing carries from one line to the next.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VpEditHighlighter.h"
#include "VpHighlighterKeywords.h"

namespace vp {

// The scanner of both dialects. They differ only in their keywords, in the kind given to a
// character no routine claims, and in their names and filters.
class TVBCommonHighlighter : public TVpLineScanner {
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

  // Hash values of the keyword testers run from 0 to kTesterCount - 1.
  static constexpr int kTesterCount = 134;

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

  // Word characters and folded letter weights, the same for both dialects.
  static const TVpCharTables& CharTables();
  // The attributes of both dialects, in the order they are made.
  static const std::array<TVpAttributeDescription, 7> kAttributes;
  // The row of each token kind's attribute, the same for both dialects.
  static const std::array<int, 9> kKindAttributes;

 protected:
  TVBCommonHighlighter(const TVpKeywordTesters& testers, int unknownKind);

  // The keyword hash of the run of word characters at p.
  static std::int32_t WordHash(const char* p, int& len) {
    return AdditiveHash(CharTables(), p, len);
  }

 private:
  // Handlers of the first character of a token that are the language's own.
  void IdentProc();
  void StringProc();
  void DateProc();
  void UnknownProc();

  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* identifierAttri_;
  TVpHighlighterAttributes* keyAttri_;
  TVpHighlighterAttributes* numberAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* stringAttri_;
  TVpHighlighterAttributes* symbolAttri_;

  const TVpCharTables& tables_;
  const TVpKeywordTesters& testers_;
  const int unknownKind_;
  TVpCharHandlers<TVBCommonHighlighter> handlers_{};
};

class TVBHighlighter : public TVBCommonHighlighter {
 public:
  TVBHighlighter();
  std::string ClassName() const override { return "TVBHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  // Shared by all instances.
  static const TVpKeywordTesters& KeywordTesters();
};

}  // namespace vp
