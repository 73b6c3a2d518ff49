// YAML documents: comments, keys (plain or quoted, before ": "), plain scalars (numbers and the
// null and boolean names of the core schema told apart from other text), single- and
// double-quoted strings that may span lines, anchors, aliases, tags, directives, document
// markers, the indicators of collections, and literal and folded block scalars. A block scalar
// goes on over every line indented deeper than the node its header belongs to, at the
// indentation of its first non-empty line; the range carries both indentations.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VpEditHighlighter.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class TYAMLHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them.
  enum : int {
    tokAnchor = 0,
    tokBlockScalar = 1,
    tokComment = 2,
    tokDirective = 3,
    tokDocMarker = 4,
    tokKey = 5,
    tokNull = 6,
    tokNumber = 7,
    tokReserved = 8,
    tokSpace = 9,
    tokString = 10,
    tokSymbol = 11,
    tokTag = 12,
    tokText = 13,
  };

  // The range: what the next line starts inside in bits 0-1; for the first three the depth of
  // open flow collections ("[", "{") in bits 2-5, counted up to 15; for a block scalar the
  // indentation of its parent node plus one in bits 2-8 and that of its content plus one in
  // bits 9-15 (0 until its first non-empty line). The range stays within 16 bits, as a language
  // embedded in another must; so indentations count up to 126, and deeper lines count as 126
  // (a block scalar indented deeper than that takes every line indented 126 or more).
  enum : std::int32_t {
    rngNormal = 0,
    rngSingleQuoted = 1,
    rngDoubleQuoted = 2,
    rngBlockScalar = 3,
    rngKindMask = 0x3,
    rngFlowShift = 2,
    rngFlowMask = 0xF << rngFlowShift,
    rngParentShift = 2,
    rngContentShift = 9,
    rngIndentMask = 0x7F,
  };
  static constexpr int kMaxIndent = 126;

  // The range of a block scalar whose parent node is indented `parent` (-1 at the top level)
  // and whose content is indented `content` (-1 while not yet known).
  static constexpr std::int32_t BlockRange(int parent, int content) {
    return rngBlockScalar | (parent + 1) << rngParentShift | (content + 1) << rngContentShift;
  }

  TYAMLHighlighter();
  std::string ClassName() const override { return "TYAMLHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;

  std::int32_t CurrentRange() const override { return range_; }
  void SetRangeState(std::int32_t value) override;
  void ResetRangeState() override { range_ = rngNormal; }
  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void NextToken() override;

  TVpHighlighterAttributes* AnchorAttri() const { return anchorAttri_; }
  TVpHighlighterAttributes* BlockScalarAttri() const { return blockScalarAttri_; }
  TVpHighlighterAttributes* CommentAttri() const { return commentAttri_; }
  TVpHighlighterAttributes* DirectiveAttri() const { return directiveAttri_; }
  TVpHighlighterAttributes* DocMarkerAttri() const { return docMarkerAttri_; }
  TVpHighlighterAttributes* KeyAttri() const { return keyAttri_; }
  TVpHighlighterAttributes* NumberAttri() const { return numberAttri_; }
  TVpHighlighterAttributes* ReservedAttri() const { return reservedAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  TVpHighlighterAttributes* StringAttri() const { return stringAttri_; }
  TVpHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
  TVpHighlighterAttributes* TagAttri() const { return tagAttri_; }
  TVpHighlighterAttributes* TextAttri() const { return textAttri_; }

  // Shared by all instances.
  static const TVpCharTables& CharTables();
  static const TVpKeywordTesters& KeywordTesters();

 private:
  void PlainProc();
  void DashProc();
  void DotProc();
  void PercentProc();
  void IndicatorProc();  // "?" and ":"
  void OpenProc();
  void CloseProc();
  void NameProc();  // anchors, aliases and tags
  void BlockHeaderProc();
  void QuoteProc();

  void QuotedBody(const char* p, bool single);
  void BlockLine();
  void BlockHeaderRest();
  bool InFlow() const { return (range_ & rngFlowMask) != 0; }
  // Whether the character after an indicator lets it stand as one.
  bool EndsIndicator(char c) const;
  int ParentIndent() const;

  TVpHighlighterAttributes* anchorAttri_;
  TVpHighlighterAttributes* blockScalarAttri_;
  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* directiveAttri_;
  TVpHighlighterAttributes* docMarkerAttri_;
  TVpHighlighterAttributes* keyAttri_;
  TVpHighlighterAttributes* numberAttri_;
  TVpHighlighterAttributes* reservedAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* stringAttri_;
  TVpHighlighterAttributes* symbolAttri_;
  TVpHighlighterAttributes* tagAttri_;
  TVpHighlighterAttributes* textAttri_;

  const TVpCharTables& tables_;
  const TVpKeywordTesters& testers_;
  TVpCharHandlers<TYAMLHighlighter> handlers_{};
  std::int32_t range_ = rngNormal;
};

}  // namespace vp
