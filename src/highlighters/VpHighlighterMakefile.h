// Makefiles: comments, directives (include, ifeq, define, export, ...), variable assignments with
// every assignment operator, rules with their targets and prerequisites, variable references
// "$(...)", "${...}" and "$@", and recipe lines. A line is read as make reads it: a tab starts a
// recipe line only after a rule, and a backslash at the end of a line carries a comment, a recipe
// or a value onto the next one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VpEditHighlighter.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class TMakefileHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them.
  enum : int {
    tokComment = 0,
    tokDirective = 1,
    tokIdentifier = 2,
    tokNull = 3,
    tokRecipe = 4,
    tokSpace = 5,
    tokSymbol = 6,
    tokTarget = 7,
    tokVariable = 8,
  };

  // The range: what the line before left open in bits 0-2, in bit 3 whether a rule came before
  // (so that a tab starts a recipe line), and in bits 4-11 how many "define"s are open.
  enum : std::int32_t {
    rngNormal = 0,
    rngComment = 1,    // a comment continued by a backslash
    rngRecipe = 2,     // a recipe line continued by a backslash
    rngContinued = 3,  // any other line continued by a backslash: a value
    rngDefine = 4,     // the body of a "define"
    rngAfterRule = 1 << 3,
  };
  static constexpr std::int32_t kModeMask = 7;
  static constexpr int kDepthShift = 4;
  static constexpr std::int32_t kMaxDepth = 255;

  TMakefileHighlighter();
  std::string ClassName() const override { return "TMakefileHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;

  std::int32_t CurrentRange() const override { return range_; }
  void SetRangeState(std::int32_t value) override { range_ = value; }
  void ResetRangeState() override { range_ = rngNormal; }
  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void NextToken() override;

  TVpHighlighterAttributes* CommentAttri() const { return commentAttri_; }
  TVpHighlighterAttributes* DirectiveAttri() const { return directiveAttri_; }
  TVpHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  TVpHighlighterAttributes* RecipeAttri() const { return recipeAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  TVpHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
  TVpHighlighterAttributes* TargetAttri() const { return targetAttri_; }
  TVpHighlighterAttributes* VariableAttri() const { return variableAttri_; }

  // Shared by all instances: the directives, by the sum of their character codes.
  static const TVpCharTables& CharTables();
  static const TVpKeywordTesters& KeywordTesters();

 private:
  // Reads the whole line once at its start: what kind of line it is, where its directive word
  // and its assignment or rule operator stand, and the range the next line starts in.
  void ClassifyLine();
  void ClassifyMakeLine(const char* p);
  // The operator of an assignment or a rule from p on, outside references; false for none.
  bool FindOperator(const char* p);
  void DollarProc();
  void LineEnd();

  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* directiveAttri_;
  TVpHighlighterAttributes* identifierAttri_;
  TVpHighlighterAttributes* recipeAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* symbolAttri_;
  TVpHighlighterAttributes* targetAttri_;
  TVpHighlighterAttributes* variableAttri_;

  const TVpCharTables& tables_;
  const TVpKeywordTesters& testers_;
  std::int32_t range_ = rngNormal;

  // The current line only, set by ClassifyLine from its text and start range.
  std::int32_t next_ = rngNormal;  // the range after the line, unless a comment runs on
  int nameKind_ = tokIdentifier;   // before the operator
  int valueKind_ = tokIdentifier;  // after it
  int opStart_ = -1;               // the operator's columns; -1 for none
  int opEnd_ = -1;
  int directiveStart_ = -1;
  int directiveEnd_ = -1;
  bool rule_ = false;       // a ";" after the operator starts a recipe
  bool comments_ = true;    // "#" starts a comment
  bool continued_ = false;  // the line ends with a backslash
  bool inComment_ = false;  // a comment was reached
};

}  // namespace vp
