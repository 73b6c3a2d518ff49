#include "VpHighlighterBat.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

constexpr TVpCharClass kNumber(".0-9");

// The attributes, in the order they are made; there is no string attribute.
enum : std::size_t { attComment, attIdentifier, attKey, attNumber, attSpace, attVariable };

constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Comment", .Style = {fsItalic}, .Foreground = 0x800000, .Category = catComment},
    {.Name = "Identifier", .Category = catIdentifier},
    {.Name = "Key", .Style = {fsBold}, .Category = catKeyword},
    {.Name = "Number", .Foreground = 0xFF0000},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "Variable", .Foreground = 0x008000},
};

// The row of each token kind's attribute; unknown characters look like identifiers and the end of
// the line has none.
constexpr int kKindAttributes[] = {attComment, attIdentifier, attKey,        attNone,
                                   attNumber,  attSpace,      attIdentifier, attVariable};

}  // namespace

const TVpHighlighterClass TBatHighlighter::kClass{"TBatHighlighter"};

const TVpLanguageDescription TBatHighlighter::kDescription{
    .ComponentName = "BatHighlighter1",
    .ShortName = "bat",
    .DisplayName = "MS-DOS Batch Language",
    .Filter = "MS-DOS Batch Files (*.bat)|*.bat",
    .LineComment = "REM",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
    .MainSectionPlace = 2,
};

const TVpCharTables& TBatHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Folded);
  return tables;
}

const TVpKeywordTesters& TBatHighlighter::KeywordTesters() {
  // "rem" is listed for completeness: a word starting with "r" never gets this far, as the
  // comment test or the one-letter identifier takes that letter first.
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Weight, 131, tokIdentifier,
      {
          {tokKey,
           {"if", "do", "in", "call", "echo", "rem", "for", "set", "not", "goto", "pause", "shift",
            "exist", "errorlevel"}},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TBatHighlighter::TBatHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  MakeAttributes(kDescription);
  commentAttri_ = DescribedAttribute(attComment);
  identifierAttri_ = DescribedAttribute(attIdentifier);
  keyAttri_ = DescribedAttribute(attKey);
  numberAttri_ = DescribedAttribute(attNumber);
  spaceAttri_ = DescribedAttribute(attSpace);
  variableAttri_ = DescribedAttribute(attVariable);
  ConnectAttributes(TVpNotifyEvent::Of<&TBatHighlighter::NotifyAttributeChange>(this));

  using H = TBatHighlighter;
  handlers_.fill(&H::OneCharProc<tokUnknown>);
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  SetHandler(handlers_, TVpCharClass("A-Z_a-z"), &H::IdentProc);
  SetHandler(handlers_, "Rr", &H::RemProc);
  SetHandler(handlers_, kVpDigits, &H::RunProc<tokNumber, kNumber>);
  SetHandler(handlers_, "%", &H::RunProc<tokVariable, kVpDigits>);
  SetHandler(handlers_, ":", &H::ColonProc);

  Describe(kDescription);
}

const TVpCharSet& TBatHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TBatHighlighter::NextToken() {
  tokenPos_ = run_;
  Dispatch(handlers_);
}

void TBatHighlighter::RemProc() {
  // Only the three letters are looked at, so "remark" and "REMOVE" start comments too. Any
  // other word loses its first letter to a one-letter identifier.
  if (MatchFolded("em", 1)) {
    tokenKind_ = tokComment;
    ForwardToLineEnd();
    return;
  }
  Take(tokIdentifier, 1);
}

void TBatHighlighter::IdentProc() {
  int len = 0;
  tokenKind_ = testers_.TestWord(tables_, At(), len).Kind;
  run_ += len;
}

void TBatHighlighter::ColonProc() {
  // "::" starts a comment; a label's colon is an identifier of its own.
  if (Ch(1) == ':') {
    tokenKind_ = tokComment;
    ForwardToLineEnd();
    return;
  }
  Take(tokIdentifier, 1);
}

}  // namespace vp
