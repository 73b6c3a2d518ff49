// INI files. Only the first character of a line decides between section header, comment and key
// name; after it, values are coloured only where they are numbers or quoted strings and every
// other character is plain text. Nothing passes from one line to the next.
#pragma once

#include <array>
#include <string>

#include "VpEditHighlighter.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class TIniHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them. tokUnknown is never produced.
  enum : int {
    tokComment = 0,
    tokText = 1,
    tokSection = 2,
    tokKey = 3,
    tokNull = 4,
    tokNumber = 5,
    tokSpace = 6,
    tokString = 7,
    tokSymbol = 8,
    tokUnknown = 9,
  };

  TIniHighlighter();
  std::string ClassName() const override { return "TIniHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;

  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void NextToken() override;

  TVpHighlighterAttributes* CommentAttri() const { return commentAttri_; }
  TVpHighlighterAttributes* TextAttri() const { return textAttri_; }
  TVpHighlighterAttributes* SectionAttri() const { return sectionAttri_; }
  TVpHighlighterAttributes* KeyAttri() const { return keyAttri_; }
  TVpHighlighterAttributes* NumberAttri() const { return numberAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  TVpHighlighterAttributes* StringAttri() const { return stringAttri_; }
  TVpHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

 private:
  // Handlers of the first character of a token; those that mean something else at the start of
  // the line look at the token start.
  void SectionProc();
  void CommentProc();
  void NumberProc();
  void StringProc();
  void TextProc();

  // From the line start up to the first "=" or the line end.
  void KeyProc();

  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* textAttri_;
  TVpHighlighterAttributes* sectionAttri_;
  TVpHighlighterAttributes* keyAttri_;
  TVpHighlighterAttributes* numberAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* stringAttri_;
  TVpHighlighterAttributes* symbolAttri_;

  TVpCharHandlers<TIniHighlighter> handlers_{};
};

}  // namespace vp
