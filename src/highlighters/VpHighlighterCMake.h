// CMake scripts (CMakeLists.txt, *.cmake): command invocations, the keywords of the common
// commands among their arguments, variable references "${...}", "$ENV{...}" and generator
// expressions "$<...>", quoted arguments with the references inside them as tokens of their own,
// bracket arguments "[=[ ... ]=]" and bracket comments "#[[ ... ]]" spanning lines, line
// comments, numbers and parentheses.
//
// A word is a command where a call can start, outside every parenthesis, and the range counts
// the parentheses open so that arguments on the lines after a call's first one are known too.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VpEditHighlighter.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class TCMakeHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them.
  enum : int {
    tokCommand = 0,
    tokComment = 1,
    tokIdentifier = 2,
    tokKey = 3,
    tokNull = 4,
    tokNumber = 5,
    tokSpace = 6,
    tokString = 7,
    tokSymbol = 8,
    tokVariable = 9,
  };

  // The range: what is open in bits 0-1, the number of "=" of an open bracket in bits 2-7, and
  // the parentheses open in bits 8-13.
  enum : std::int32_t {
    rngNormal = 0,
    rngString = 1,          // a quoted argument
    rngBracket = 2,         // a bracket argument
    rngBracketComment = 3,  // a bracket comment
  };
  static constexpr std::int32_t kModeMask = 3;
  static constexpr int kLevelShift = 2;
  static constexpr std::int32_t kMaxLevel = 63;
  static constexpr int kDepthShift = 8;
  static constexpr std::int32_t kMaxDepth = 63;

  TCMakeHighlighter();
  std::string ClassName() const override { return "TCMakeHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;

  std::int32_t CurrentRange() const override { return range_; }
  void SetRangeState(std::int32_t value) override { range_ = value; }
  void ResetRangeState() override { range_ = rngNormal; }
  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void NextToken() override;

  TVpHighlighterAttributes* CommandAttri() const { return commandAttri_; }
  TVpHighlighterAttributes* CommentAttri() const { return commentAttri_; }
  TVpHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  TVpHighlighterAttributes* KeyAttri() const { return keyAttri_; }
  TVpHighlighterAttributes* NumberAttri() const { return numberAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  TVpHighlighterAttributes* StringAttri() const { return stringAttri_; }
  TVpHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
  TVpHighlighterAttributes* VariableAttri() const { return variableAttri_; }

  // Shared by all instances: the keywords, by the sum of their character codes.
  static const TVpCharTables& CharTables();
  static const TVpKeywordTesters& KeywordTesters();

 private:
  // Handlers of the first character of a token outside strings and brackets.
  void WordProc();
  void NumberProc();
  void ArgumentProc();
  void HashProc();
  void QuoteProc();
  void BracketProc();
  void DollarProc();
  void BackslashProc();
  void OpenProc();
  void CloseProc();

  // The number of "=" of a bracket opening "[==[" at p, or -1 when there is none there.
  static int BracketLevel(const char* p);
  void OpenBracket(int mode, int level, int length);
  // The inside of a quoted argument or a bracket from p on.
  void QuotedText(const char* p);
  void BracketText(const char* p);
  // The length of the reference opening at p ("${", "$ENV{", "$CACHE{", "$<"), or 0.
  static int ReferenceOpening(const char* p);
  // Whether the character at p goes on with an unquoted argument.
  static bool ContinuesArgument(const char* p);

  TVpHighlighterAttributes* commandAttri_;
  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* identifierAttri_;
  TVpHighlighterAttributes* keyAttri_;
  TVpHighlighterAttributes* numberAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* stringAttri_;
  TVpHighlighterAttributes* symbolAttri_;
  TVpHighlighterAttributes* variableAttri_;

  const TVpCharTables& tables_;
  const TVpKeywordTesters& testers_;
  TVpCharHandlers<TCMakeHighlighter> handlers_{};
  std::int32_t range_ = rngNormal;
};

}  // namespace vp
