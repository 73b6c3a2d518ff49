#include "VpHighlighterBat.h"

#include <memory>
#include <string_view>

namespace vp {

namespace {

// Character classes of the scanning loops, one table each so that every loop is a single load
// and test per character.
struct TCharClasses {
  std::array<bool, 256> space{};    // continues a run of blanks and control characters
  std::array<bool, 256> number{};   // continues a number
  std::array<bool, 256> digit{};    // continues a parameter number
  std::array<bool, 256> lineEnd{};  // ends a comment

  constexpr TCharClasses() {
    for (unsigned c = 1; c <= 32; ++c)
      space[c] = c != '\n' && c != '\r';
    for (unsigned c = '0'; c <= '9'; ++c)
      number[c] = digit[c] = true;
    number['.'] = true;
    lineEnd[0] = lineEnd['\n'] = lineEnd['\r'] = true;
  }
};

constexpr TCharClasses kClasses{};

}  // namespace

const TVpHighlighterClass TBatHighlighter::kClass{"TBatHighlighter"};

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
          {15, {"if"}, tokKey},
          {19, {"do"}, tokKey},
          {23, {"in"}, tokKey},
          {28, {"call"}, tokKey},
          {31, {"echo"}, tokKey},
          {36, {"rem"}, tokKey},
          {39, {"for"}, tokKey},
          {44, {"set"}, tokKey},
          {49, {"not"}, tokKey},
          {57, {"goto"}, tokKey},
          {62, {"pause", "shift"}, tokKey},
          {77, {"exist"}, tokKey},
          {130, {"errorlevel"}, tokKey},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TBatHighlighter::TBatHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  auto add = [this](const char* name) {
    return AddAttribute(std::make_unique<TVpHighlighterAttributes>(name));
  };
  commentAttri_ = add("Comment");
  commentAttri_->SetStyle({fsItalic});
  commentAttri_->SetForeground(0x800000);
  identifierAttri_ = add("Identifier");
  keyAttri_ = add("Key");
  keyAttri_->SetStyle({fsBold});
  numberAttri_ = add("Number");
  numberAttri_->SetForeground(0xFF0000);
  spaceAttri_ = add("Space");
  variableAttri_ = add("Variable");
  variableAttri_->SetForeground(0x008000);
  ConnectAttributes(TVpNotifyEvent::Of<&TBatHighlighter::NotifyAttributeChange>(this));

  // The scanned kind picks the attribute; unknown characters look like identifiers and the end
  // of the line has none.
  kindAttri_ = {commentAttri_, identifierAttri_, keyAttri_,        nullptr,
                numberAttri_,  spaceAttri_,      identifierAttri_, variableAttri_};

  using H = TBatHighlighter;
  handlers_.fill(&H::UnknownProc);
  handlers_[0] = &H::NullProc;
  handlers_['\n'] = &H::LFProc;
  handlers_['\r'] = &H::CRProc;
  for (unsigned c = 1; c <= 32; ++c)
    if (kClasses.space[c]) handlers_[c] = &H::SpaceProc;
  SetHandlerRange(handlers_, 'A', 'Z', &H::IdentProc);
  SetHandlerRange(handlers_, 'a', 'z', &H::IdentProc);
  SetHandler(handlers_, "_", &H::IdentProc);
  SetHandler(handlers_, "Rr", &H::RemProc);
  SetHandlerRange(handlers_, '0', '9', &H::NumberProc);
  SetHandler(handlers_, "%", &H::VariableProc);
  SetHandler(handlers_, ":", &H::ColonProc);

  SetDefaultFilter("MS-DOS Batch Files (*.bat)|*.bat");
}

TVpHighlighterAttributes* TBatHighlighter::DefaultAttribute(int category) const {
  switch (category) {
    case catComment:
      return commentAttri_;
    case catIdentifier:
      return identifierAttri_;
    case catKeyword:
      return keyAttri_;
    case catWhitespace:
      return spaceAttri_;
    default:
      return nullptr;  // there is no string attribute
  }
}

const TVpCharSet& TBatHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TBatHighlighter::NextToken() {
  tokenPos_ = run_;
  (this->*handlers_[U(line_[run_])])();
}

void TBatHighlighter::NullProc() {
  tokenKind_ = tokNull;
}

void TBatHighlighter::LFProc() {
  tokenKind_ = tokSpace;
  ++run_;
}

void TBatHighlighter::CRProc() {
  tokenKind_ = tokSpace;
  run_ += line_[run_ + 1] == '\n' ? 2 : 1;
}

void TBatHighlighter::SpaceProc() {
  tokenKind_ = tokSpace;
  const char* p = line_ + run_ + 1;
  while (kClasses.space[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TBatHighlighter::CommentToLineEnd() {
  tokenKind_ = tokComment;
  const char* p = line_ + run_;
  while (!kClasses.lineEnd[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TBatHighlighter::RemProc() {
  // Only the three letters are looked at, so "remark" and "REMOVE" start comments too. Any
  // other word loses its first letter to a one-letter identifier.
  const char* p = line_ + run_;
  if ((p[1] == 'E' || p[1] == 'e') && (p[2] == 'M' || p[2] == 'm')) {
    CommentToLineEnd();
    return;
  }
  tokenKind_ = tokIdentifier;
  ++run_;
}

void TBatHighlighter::IdentProc() {
  // The sum is kept unsigned: a word long enough to wrap it misses every keyword by its length.
  const char* const p = line_ + run_;
  std::uint32_t hash = 0;
  int len = 0;
  while (tables_.IsWordChar[U(p[len])])
    hash += static_cast<std::uint32_t>(tables_.CharWeight[U(p[len++])]);
  tokenKind_ = testers_.Test(static_cast<std::int32_t>(hash), p, len).Kind;
  run_ += len;
}

void TBatHighlighter::NumberProc() {
  tokenKind_ = tokNumber;
  const char* p = line_ + run_ + 1;
  while (kClasses.number[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TBatHighlighter::VariableProc() {
  tokenKind_ = tokVariable;
  const char* p = line_ + run_ + 1;
  while (kClasses.digit[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TBatHighlighter::ColonProc() {
  if (line_[run_ + 1] == ':') {
    CommentToLineEnd();
    return;
  }
  tokenKind_ = tokIdentifier;
  ++run_;
}

void TBatHighlighter::UnknownProc() {
  tokenKind_ = tokUnknown;
  ++run_;
}

}  // namespace vp
