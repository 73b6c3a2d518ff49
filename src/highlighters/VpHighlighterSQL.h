// SQL in seven dialects. The dialect chooses the keyword lists (reserved words, data types,
// functions and, for Oracle, exceptions, package names, PL/SQL words and SQL*Plus commands), which
// characters continue a word, and how ":" and "@" read. Block comments and single-quoted strings
// continue on the next line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "VpEditHighlighter.h"
#include "VpHighlighterHashEntries.h"
#include "VpHighlighterKeywords.h"

namespace vp {

// The values are the positions of the dialects in the editor options' list.
enum TSQLDialect : std::uint8_t {
  sqlStandard = 0,
  sqlInterbase6 = 1,
  sqlMSSQL7 = 2,
  sqlMySQL = 3,
  sqlOracle = 4,
  sqlSybase = 5,
  sqlIngres = 6,
};

class TSQLHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them.
  enum : int {
    tokComment = 0,
    tokDataType = 1,
    tokDefaultPackage = 2,
    tokException = 3,
    tokFunction = 4,
    tokIdentifier = 5,
    tokKey = 6,
    tokNull = 7,
    tokNumber = 8,
    tokSpace = 9,
    tokPLSQL = 10,
    tokSQLPlus = 11,
    tokString = 12,
    tokSymbol = 13,
    tokUnknown = 14,
    tokVariable = 15,
  };

  // Range states handed from one line to the next.
  enum : std::int32_t {
    rngNormal = 0,
    rngComment = 1,  // inside /* ... */
    rngString = 2,   // inside a single-quoted string
  };

  // Bucket of a word in the keyword list: h := h * multiplier + weight, masked.
  static constexpr std::uint32_t kHashMultiplier = 3;
  static constexpr std::uint32_t kHashMask = 0x3FF;

  TSQLHighlighter();
  std::string ClassName() const override { return "TSQLHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;

  std::int32_t CurrentRange() const override { return range_; }
  void SetRangeState(std::int32_t value) override { range_ = static_cast<std::uint8_t>(value); }
  void ResetRangeState() override { range_ = rngNormal; }
  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void NextToken() override;
  // True for reserved words, data types, functions, exceptions, package names and PL/SQL words
  // of the dialect; the word ends at its first character that cannot continue a word.
  bool IsKeyword(std::string_view word) const override;

  TSQLDialect SQLDialect() const { return dialect_; }
  // Reloads the keyword lists and repaints every editor using this highlighter; setting the
  // current dialect again does nothing. The range is kept.
  void SetSQLDialect(TSQLDialect value);

  // Dialects are stored by their enumeration names ("sqlMSSQL7"); reading ignores case.
  static std::string_view DialectName(TSQLDialect dialect);
  static std::optional<TSQLDialect> DialectByName(std::string_view name);

  TVpHighlighterAttributes* CommentAttri() const { return commentAttri_; }
  TVpHighlighterAttributes* DataTypeAttri() const { return dataTypeAttri_; }
  TVpHighlighterAttributes* DefaultPackageAttri() const { return defaultPackageAttri_; }
  TVpHighlighterAttributes* ExceptionAttri() const { return exceptionAttri_; }
  TVpHighlighterAttributes* FunctionAttri() const { return functionAttri_; }
  TVpHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  TVpHighlighterAttributes* KeyAttri() const { return keyAttri_; }
  TVpHighlighterAttributes* NumberAttri() const { return numberAttri_; }
  TVpHighlighterAttributes* PLSQLAttri() const { return plsqlAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  TVpHighlighterAttributes* SQLPlusAttri() const { return sqlPlusAttri_; }
  TVpHighlighterAttributes* StringAttri() const { return stringAttri_; }
  TVpHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
  TVpHighlighterAttributes* VariableAttri() const { return variableAttri_; }

  // Shared by all instances. The first tables serve every dialect but MSSQL, whose words may also
  // hold "@"; keywords are always compared with the first weights.
  static const TVpCharTables& FirstTables();
  static const TVpCharTables& SecondTables();

 private:
  // Handlers of the first character of a token that are the language's own.
  void IdentProc();
  void StringProc();  // single quotes, and every token inside a continued string
  void DoubleQuoteProc();
  void VariableProc();
  void MinusProc();
  void SlashProc();

  void CommentContinued();

  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* dataTypeAttri_;
  TVpHighlighterAttributes* defaultPackageAttri_;
  TVpHighlighterAttributes* exceptionAttri_;
  TVpHighlighterAttributes* functionAttri_;
  TVpHighlighterAttributes* identifierAttri_;
  TVpHighlighterAttributes* keyAttri_;
  TVpHighlighterAttributes* numberAttri_;
  TVpHighlighterAttributes* plsqlAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* sqlPlusAttri_;
  TVpHighlighterAttributes* stringAttri_;
  TVpHighlighterAttributes* symbolAttri_;
  TVpHighlighterAttributes* variableAttri_;

  TVpHashEntryList keywords_;  // the lists of the current dialect
  TSQLDialect dialect_ = sqlStandard;
  const TVpCharTables* tables_;  // word characters and hash weights of the dialect
  TVpCharHandlers<TSQLHighlighter> handlers_{};
  std::uint8_t range_ = rngNormal;
};

}  // namespace vp
