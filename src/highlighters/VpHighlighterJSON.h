// JSON documents, and JSON with comments. A string followed on its line by a colon is a key,
// any other string a value; the words true, false and null, numbers in JSON's own form and the
// six punctuation characters are the rest of the language. Everything else (single quotes, bare
// words, hexadecimal or malformed numbers, bad escapes, strings left open at the line end) is an
// error. With comments on, "//" runs to the line end and "/* */" may span lines; with comments
// off the same text is scanned the same way but shown as an error, so one stray block comment
// does not turn the lines after it into a cascade of errors.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VpEditHighlighter.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class TJSONHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them.
  enum : int {
    tokComment = 0,
    tokError = 1,
    tokKey = 2,
    tokNull = 3,
    tokNumber = 4,
    tokReserved = 5,
    tokSpace = 6,
    tokString = 7,
    tokSymbol = 8,
  };

  // Range states handed from one line to the next.
  enum : std::int32_t {
    rngNormal = 0,
    rngBlockComment = 1,  // inside "/* */"
  };

  // `comments`: whether "//" and "/* */" are part of the language.
  explicit TJSONHighlighter(bool comments = false);
  std::string ClassName() const override { return "TJSONHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;
  static const TVpLanguageDescription kCommentsDescription;

  const TVpCharSet& IdentChars() const override;
  bool Comments() const { return comments_; }

  std::int32_t CurrentRange() const override { return range_; }
  void SetRangeState(std::int32_t value) override {
    range_ = value == rngBlockComment ? rngBlockComment : rngNormal;
  }
  void ResetRangeState() override { range_ = rngNormal; }
  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void NextToken() override;

  // Null without comments.
  TVpHighlighterAttributes* CommentAttri() const { return commentAttri_; }
  TVpHighlighterAttributes* ErrorAttri() const { return errorAttri_; }
  TVpHighlighterAttributes* KeyAttri() const { return keyAttri_; }
  TVpHighlighterAttributes* NumberAttri() const { return numberAttri_; }
  TVpHighlighterAttributes* ReservedAttri() const { return reservedAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  TVpHighlighterAttributes* StringAttri() const { return stringAttri_; }
  TVpHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

  // Shared by all instances.
  static const TVpCharTables& CharTables();
  static const TVpKeywordTesters& KeywordTesters();

 private:
  void StringProc();
  void NumberProc();
  void WordProc();
  void SlashProc();
  void BlockCommentBody(const char* p);

  const bool comments_;
  const int commentKind_;  // tokComment with comments, tokError without
  TVpHighlighterAttributes* commentAttri_ = nullptr;
  TVpHighlighterAttributes* errorAttri_;
  TVpHighlighterAttributes* keyAttri_;
  TVpHighlighterAttributes* numberAttri_;
  TVpHighlighterAttributes* reservedAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* stringAttri_;
  TVpHighlighterAttributes* symbolAttri_;

  const TVpCharTables& tables_;
  const TVpKeywordTesters& testers_;
  TVpCharHandlers<TJSONHighlighter> handlers_{};
  std::int32_t range_ = rngNormal;
};

}  // namespace vp
