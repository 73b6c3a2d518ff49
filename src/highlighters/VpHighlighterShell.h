// Shell scripts (POSIX sh and bash): comments, reserved words, built-in commands, quoted strings
// with the expansions inside double quotes as tokens of their own, "$name", "${...}", command
// substitutions "$(...)" and backquotes whose insides are scanned as commands, arithmetic,
// here-documents, numbers and operators.
//
// The range carries everything open at a line's end. Outside a string or here-document it is a
// stack of up to eight nested openings (a double quote, a parenthesis of a substitution, a
// backquote), two bits each, so that `"$(basename "$0")"` and a string running over several
// lines come out right. A here-document keeps the bottom two openings, its kind and a hash of its
// delimiter, never the delimiter itself: a line's result depends on its text and range alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VpEditHighlighter.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class TShellHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them.
  enum : int {
    tokBuiltin = 0,
    tokComment = 1,
    tokHereDoc = 2,
    tokIdentifier = 3,
    tokKey = 4,
    tokNull = 5,
    tokNumber = 6,
    tokSpace = 7,
    tokString = 8,
    tokSymbol = 9,
    tokVariable = 10,
  };

  // The range. Bits 28-30 say what is open:
  //   rngCode          commands, or a double-quoted string when the top of the stack is one;
  //                    bits 0-15 are the stack, frames of two bits from the bottom up
  //                    (frDoubleQuote, frParen, frBackquote; 0 is no frame)
  //   rngSingleQuote   a '...' string, the stack below it in bits 0-15
  //   rngAnsiQuote     a $'...' string with backslash escapes, likewise
  //   rngHereDoc       the body of a here-document whose text expands "$" and backquotes
  //   rngHereDocQuoted the body of one whose delimiter was quoted: plain text
  // In a here-document, bits 0-22 are the delimiter's hash, bits 23-26 the bottom two frames of
  // the stack to go back to after it, and bit 27 says that leading tabs are removed ("<<-").
  enum : std::int32_t {
    rngCode = 0,
    rngSingleQuote = 1 << 28,
    rngAnsiQuote = 2 << 28,
    rngHereDoc = 3 << 28,
    rngHereDocQuoted = 4 << 28,
    rngStripTabs = 1 << 27,
  };
  enum : std::int32_t { frDoubleQuote = 1, frParen = 2, frBackquote = 3 };
  static constexpr std::int32_t kModeMask = 7 << 28;
  static constexpr std::int32_t kStackMask = 0xFFFF;
  static constexpr int kStackFrames = 8;
  static constexpr std::int32_t kHashMask = (1 << 23) - 1;
  static constexpr int kHereStackShift = 23;

  // The hash a here-document's delimiter is known by; the same for the delimiter line.
  static std::int32_t DelimiterHash(std::string_view text);

  TShellHighlighter();
  std::string ClassName() const override { return "TShellHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;

  std::int32_t CurrentRange() const override { return range_; }
  void SetRangeState(std::int32_t value) override { range_ = value; }
  void ResetRangeState() override { range_ = rngCode; }
  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void StartLine(std::string_view line, int lineIndex) override;
  void NextToken() override;

  TVpHighlighterAttributes* BuiltinAttri() const { return builtinAttri_; }
  TVpHighlighterAttributes* CommentAttri() const { return commentAttri_; }
  TVpHighlighterAttributes* HereDocAttri() const { return hereDocAttri_; }
  TVpHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  TVpHighlighterAttributes* KeyAttri() const { return keyAttri_; }
  TVpHighlighterAttributes* NumberAttri() const { return numberAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  TVpHighlighterAttributes* StringAttri() const { return stringAttri_; }
  TVpHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
  TVpHighlighterAttributes* VariableAttri() const { return variableAttri_; }

  // Shared by all instances.
  static const TVpCharTables& CharTables();
  static const TVpKeywordTesters& KeywordTesters();

 private:
  // Handlers of the first character of a token in commands.
  void WordProc();
  void NumberProc();
  void OtherWordProc();
  void PlusProc();
  void CommentProc();
  void SingleQuoteProc();
  void DoubleQuoteProc();
  void DollarProc();
  void BackquoteProc();
  void BackslashProc();
  void OpenParenProc();
  void CloseParenProc();
  void LessProc();
  void OperatorProc();

  // The inside of a string or here-document from the scan position.
  void DoubleQuotedText(const char* p);
  void SingleQuotedText(const char* p);
  void AnsiQuotedText(const char* p);
  void HereDocLine();
  void HereDocText();
  // "${...}", "$(...)" or a backquoted command taken whole up to its end on this line (inside a
  // here-document, where no stack is kept).
  void WholeExpansion();
  // The delimiter word after "<<" or "<<-": notes the here-document that starts on the next line.
  void Delimiter(bool stripTabs);
  // At the line's zero: a here-document noted on this line opens.
  void LineEnd();

  void Push(std::int32_t frame);
  void Pop();
  std::int32_t Top() const;

  TVpHighlighterAttributes* builtinAttri_;
  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* hereDocAttri_;
  TVpHighlighterAttributes* identifierAttri_;
  TVpHighlighterAttributes* keyAttri_;
  TVpHighlighterAttributes* numberAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* stringAttri_;
  TVpHighlighterAttributes* symbolAttri_;
  TVpHighlighterAttributes* variableAttri_;

  const TVpCharTables& tables_;
  const TVpKeywordTesters& testers_;
  TVpCharHandlers<TShellHighlighter> handlers_{};
  std::int32_t range_ = rngCode;
  // The first here-document noted on the current line (its range bits but the stack), or 0.
  // Reset by StartLine, so nothing of it outlives the line.
  std::int32_t pendingHereDoc_ = 0;
  // The columns of the last delimiter word on the current line, a token of its own; -1 for none.
  int delimiterStart_ = -1;
  int delimiterEnd_ = 0;
};

}  // namespace vp
