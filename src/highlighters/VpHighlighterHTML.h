// HTML documents: text between tags, tags with known and unknown element names, attribute names
// and values, comments, "<%" server-script blocks and character entities such as "&amp;". Element
// names and entities are matched ignoring case.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "VpEditHighlighter.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class THTMLHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them.
  enum : int {
    tokAmpersand = 0,
    tokASP = 1,
    tokComment = 2,
    tokIdentifier = 3,
    tokKey = 4,
    tokNull = 5,
    tokSpace = 6,
    tokString = 7,
    tokSymbol = 8,
    tokText = 9,
    tokUndefKey = 10,
    tokValue = 11,
  };

  // Range states (one byte). rngAmpersand lives only within a line: the text scanner sets it when
  // an entity starts at the scan position, and the entity token leaves it again.
  enum : std::int32_t {
    rngAmpersand = 0,
    rngASP = 1,
    rngComment = 2,
    rngTagName = 3,
    rngInTag = 4,
    rngText = 5,
    rngValue = 7,
  };

  // The entities recognised in text, in matching order.
  static constexpr int kEntityCount = 151;
  static const std::array<std::string_view, kEntityCount>& Entities();

  THTMLHighlighter();
  std::string ClassName() const override { return "THTMLHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;

  std::int32_t CurrentRange() const override { return range_; }
  void SetRangeState(std::int32_t value) override { range_ = value & 0xFF; }
  void ResetRangeState() override { range_ = rngText; }
  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void NextToken() override;
  void StartLine(std::string_view line, int lineIndex) override;

  TVpHighlighterAttributes* ASPAttri() const { return aspAttri_; }
  TVpHighlighterAttributes* CommentAttri() const { return commentAttri_; }
  TVpHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  TVpHighlighterAttributes* KeyAttri() const { return keyAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  TVpHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
  TVpHighlighterAttributes* TextAttri() const { return textAttri_; }
  TVpHighlighterAttributes* UndefKeyAttri() const { return undefKeyAttri_; }
  TVpHighlighterAttributes* ValueAttri() const { return valueAttri_; }
  TVpHighlighterAttributes* AndAttri() const { return andAttri_; }

  // Shared by all instances.
  static const TVpCharTables& CharTables();
  static const TVpKeywordTesters& KeywordTesters();
  // The hash of an element name at p: the run of "!", "/" and letters by weight, then the digit
  // values of the digits that follow; len gets the length of both runs together.
  static std::int32_t ElementHash(const char* p, int& len);

 private:
  static constexpr int kNoEntity = -1;

  // Handlers of the first character of a token that are the language's own.
  void LessProc();
  void GreaterProc();
  void EqualProc();
  void QuoteProc();
  void AmpersandProc();
  void OtherProc();

  void TextProc();
  // The rest of a script block or comment, closed by a ">" whose preceding characters in the line
  // are `closer` (one or two characters).
  void BlockContinued(int kind, std::string_view closer);
  // The index of the entity that starts at p (an "&"), or kNoEntity.
  static int MatchEntity(const char* p);

  TVpHighlighterAttributes* aspAttri_;
  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* identifierAttri_;
  TVpHighlighterAttributes* keyAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* symbolAttri_;
  TVpHighlighterAttributes* textAttri_;
  TVpHighlighterAttributes* undefKeyAttri_;
  TVpHighlighterAttributes* valueAttri_;
  TVpHighlighterAttributes* andAttri_;

  const TVpKeywordTesters& testers_;
  TVpCharHandlers<THTMLHighlighter> handlers_{};
  std::int32_t range_ = rngText;
  int entity_ = kNoEntity;  // the entity the text scanner found at the scan position
};

}  // namespace vp
