// Python 3 sources: comments, reserved words (with "match", "case" and "type" reserved only where
// they open a statement), built-in functions, constants and exception classes, decorators,
// numbers in every base with underscores, exponents and imaginary suffixes, operators, and
// strings with any prefix in single, double or tripled quotes. A tripled-quoted string spans
// lines, and so does a one-quote string whose line ends in a backslash. A string that opens a
// line's code with no prefix other than r or u is a doc string. In f-strings (and t-strings)
// each replacement field, braces included, is a token of its own; a field ends with its line.
// Everything the next token needs from the tokens before it is in the range, so a scan may
// start at any token boundary from the range there.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VpEditHighlighter.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class TPythonHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them.
  enum : int {
    tokBuiltin = 0,
    tokComment = 1,
    tokDecorator = 2,
    tokDocString = 3,
    tokIdentifier = 4,
    tokInterpolation = 5,
    tokNull = 6,
    tokNumber = 7,
    tokReserved = 8,
    tokSpace = 9,
    tokString = 10,
    tokSymbol = 11,
    tokUnknown = 12,  // a character Python has no use for outside strings ("$", "?", "`")
  };

  // The range, 7 bits. Bits 0-1: the quote of the string the scan is inside (none, ' or "),
  // with bit 2 when it was opened by three of them, bit 3 for replacement fields (f- and
  // t-strings) and bit 4 for a doc string. Bit 5: a token other than blanks came before on this
  // line, so a decorator, a doc string or a soft keyword cannot start here. Bit 6: the token
  // before was a "." (a name after it is an attribute, never a built-in). Bits 5 and 6 are
  // cleared at the line end.
  enum : std::int32_t {
    rngNormal = 0,
    rngSingle = 1,
    rngDouble = 2,
    rngQuoteMask = 3,
    rngTriple = 4,
    rngFormat = 8,
    rngDoc = 16,
    rngStringMask = 31,
    rngCode = 32,
    rngDot = 64,
    rngAll = 127,
  };

  TPythonHighlighter();
  std::string ClassName() const override { return "TPythonHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;

  std::int32_t CurrentRange() const override { return range_; }
  void SetRangeState(std::int32_t value) override;
  void ResetRangeState() override { range_ = rngNormal; }
  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void NextToken() override;

  TVpHighlighterAttributes* BuiltinAttri() const { return builtinAttri_; }
  TVpHighlighterAttributes* CommentAttri() const { return commentAttri_; }
  TVpHighlighterAttributes* DecoratorAttri() const { return decoratorAttri_; }
  TVpHighlighterAttributes* DocStringAttri() const { return docStringAttri_; }
  TVpHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  TVpHighlighterAttributes* InterpolationAttri() const { return interpolationAttri_; }
  TVpHighlighterAttributes* NumberAttri() const { return numberAttri_; }
  TVpHighlighterAttributes* ReservedAttri() const { return reservedAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  TVpHighlighterAttributes* StringAttri() const { return stringAttri_; }
  TVpHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

  // Shared by all instances. Words are hashed over letters, digits, "_" and every byte from
  // 0x80 (the bytes of names in UTF-8), each weighing its own code.
  static const TVpCharTables& CharTables();
  static const TVpKeywordTesters& KeywordTesters();

 private:
  void WordProc();
  void NumberProc();
  void DotProc();
  void AtProc();
  void OperatorProc();
  void QuoteProc();

  // A word right after a ".": reserved words keep their colour, every other name is plain.
  void AttributeWordProc();
  // The string whose prefix (0 to 2 characters) starts the token.
  void OpenString(int prefixLength);
  // The string's text from p: through its closing quotes, up to a replacement field, or to the
  // line end.
  void StringBody(const char* p);
  // A replacement field of an f-string, from its "{" through the matching "}" on this line.
  void FieldProc();
  // Whether the soft keyword of `length` characters at the scan position opens a statement.
  bool SoftKeywordHere(int length) const;

  TVpHighlighterAttributes* builtinAttri_;
  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* decoratorAttri_;
  TVpHighlighterAttributes* docStringAttri_;
  TVpHighlighterAttributes* identifierAttri_;
  TVpHighlighterAttributes* interpolationAttri_;
  TVpHighlighterAttributes* numberAttri_;
  TVpHighlighterAttributes* reservedAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* stringAttri_;
  TVpHighlighterAttributes* symbolAttri_;

  const TVpCharTables& tables_;
  const TVpKeywordTesters& testers_;
  TVpCharHandlers<TPythonHighlighter> handlers_{};
  std::int32_t range_ = rngNormal;
};

}  // namespace vp
