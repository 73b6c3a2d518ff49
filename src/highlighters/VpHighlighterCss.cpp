#include "VpHighlighterCss.h"

#include <memory>
#include <string_view>

namespace vp {

namespace {

// Character classes of the scanning loops, one table each so that every loop is a single load
// and test per character.
struct TCharClasses {
  std::array<bool, 256> space{};        // continues a run of blanks and control characters
  std::array<bool, 256> hex{};          // continues a "#" or "$" value
  std::array<bool, 256> number{};       // continues a decimal number
  std::array<bool, 256> digit{};        // follows a brace
  std::array<bool, 256> commentStop{};  // may end a comment step: "*" and the line ends
  std::array<bool, 256> stringStop{};   // ends a string step: the quote and the line ends
  std::array<bool, 256> lineEnd{};

  constexpr TCharClasses() {
    for (unsigned c = 1; c <= 32; ++c)
      space[c] = c != '\n' && c != '\r';
    for (unsigned char c : std::string_view("0123456789ABCDEFabcdef"))
      hex[c] = true;
    for (unsigned char c : std::string_view("0123456789.eE"))
      number[c] = true;
    for (unsigned c = '0'; c <= '9'; ++c)
      digit[c] = true;
    for (unsigned char c : std::string_view("\0\n\r", 3))
      lineEnd[c] = commentStop[c] = stringStop[c] = true;
    commentStop['*'] = true;
    stringStop['\''] = true;
  }
};

constexpr TCharClasses kClasses{};

}  // namespace

const TVpHighlighterClass TCssHighlighter::kClass{"TCssHighlighter"};

const TVpCharTables& TCssHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Folded);
  return tables;
}

const TVpKeywordTesters& TCssHighlighter::KeywordTesters() {
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Weight, 139, tokIdentifier,
      {
          {15, {"face"}, tokKey},
          {18, {"em"}, tokKey},
          {36, {"pt"}, tokKey},
          {40, {"line", "px"}, tokKey},
          {43, {"align", "left"}, tokKey},
          {49, {"shape"}, tokKey},
          {51, {"top"}, tokKey},
          {55, {"font", "padding"}, tokKey},
          {57, {"height"}, tokKey},
          {59, {"size"}, tokKey},
          {62, {"margin", "right"}, tokKey},
          {63, {"color"}, tokKey},
          {64, {"width"}, tokKey},
          {66, {"family"}, tokKey},
          {69, {"text"}, tokKey},
          {72, {"weight"}, tokKey},
          {85, {"bottom"}, tokKey},
          {90, {"vertical"}, tokKey},
          {96, {"background"}, tokKey},
          {116, {"overflow"}, tokKey},
          {117, {"position"}, tokKey},
          {138, {"horizontal"}, tokKey},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TCssHighlighter::TCssHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  auto add = [this](const char* name) {
    return AddAttribute(std::make_unique<TVpHighlighterAttributes>(name));
  };
  commentAttri_ = add("Comment");
  commentAttri_->SetStyle({fsItalic});
  identifierAttri_ = add("Identifier");
  keyAttri_ = add("Key");
  keyAttri_->SetStyle({fsBold});
  numberAttri_ = add("Number");
  spaceAttri_ = add("Space");
  stringAttri_ = add("String");
  symbolAttri_ = add("Symbol");
  ConnectAttributes(TVpNotifyEvent::Of<&TCssHighlighter::NotifyAttributeChange>(this));

  // The scanned kind picks the attribute; the end of line has none, and characters the
  // language gives no meaning are drawn like identifiers.
  kindAttri_ = {commentAttri_, identifierAttri_, keyAttri_,    nullptr,         numberAttri_,
                spaceAttri_,   stringAttri_,     symbolAttri_, identifierAttri_};

  using H = TCssHighlighter;
  handlers_.fill(&H::UnknownProc);  // ":", ";", ",", ".", "-", "*", quotes, brackets, 127 up
  handlers_[0] = &H::NullProc;
  handlers_['\n'] = &H::LFProc;
  handlers_['\r'] = &H::CRProc;
  for (unsigned c = 1; c <= 32; ++c)
    if (kClasses.space[c]) handlers_[c] = &H::SpaceProc;
  SetHandler(handlers_, "#$", &H::HexProc);
  SetHandler(handlers_, "'", &H::StringProc);
  SetHandler(handlers_, "()", &H::SymbolProc);
  SetHandler(handlers_, "/", &H::SlashProc);
  SetHandlerRange(handlers_, '0', '9', &H::NumberProc);
  SetHandlerRange(handlers_, 'A', 'Z', &H::IdentProc);
  SetHandlerRange(handlers_, 'a', 'z', &H::IdentProc);
  SetHandler(handlers_, "_", &H::IdentProc);
  SetHandler(handlers_, "{}", &H::BraceProc);

  SetDefaultFilter("Cascading Stylesheets (*.css)|*.css");
  range_ = rngNormal;
}

TVpHighlighterAttributes* TCssHighlighter::DefaultAttribute(int category) const {
  switch (category) {
    case catComment:
      return commentAttri_;
    case catIdentifier:
      return identifierAttri_;
    case catKeyword:
      return keyAttri_;
    case catString:
      return stringAttri_;
    case catWhitespace:
      return spaceAttri_;
    default:
      return nullptr;
  }
}

const TVpCharSet& TCssHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TCssHighlighter::NextToken() {
  tokenPos_ = run_;
  if (range_ == rngComment) {
    if (line_[run_] == '\0') {
      tokenKind_ = tokNull;  // the comment stays open for the next line
      return;
    }
    CommentContinued();
    return;
  }
  Dispatch();
}

void TCssHighlighter::CommentContinued() {
  // The character at the scan position is never the terminating zero here. Each step takes one
  // character and stops on a line end, so a line break inside the line ends the token too.
  tokenKind_ = tokComment;
  const char* p = line_ + run_;
  for (;;) {
    if (p[0] == '*' && p[1] == '/') {
      p += 2;
      range_ = rngNormal;
      break;
    }
    ++p;
    while (!kClasses.commentStop[U(*p)])
      ++p;
    if (kClasses.lineEnd[U(*p)]) break;
  }
  run_ = static_cast<int>(p - line_);
}

void TCssHighlighter::SlashProc() {
  if (line_[run_ + 1] != '*') {
    SymbolProc();
    return;
  }
  tokenKind_ = tokComment;
  range_ = rngComment;
  run_ += 2;
  // The "*" of the opener is behind the scan position, so "/*/" does not close the comment.
  if (!kClasses.lineEnd[U(line_[run_])]) CommentContinued();
}

void TCssHighlighter::NullProc() {
  tokenKind_ = tokNull;
}

void TCssHighlighter::LFProc() {
  tokenKind_ = tokSpace;
  ++run_;
}

void TCssHighlighter::CRProc() {
  tokenKind_ = tokSpace;
  run_ += line_[run_ + 1] == '\n' ? 2 : 1;
}

void TCssHighlighter::SpaceProc() {
  tokenKind_ = tokSpace;
  const char* p = line_ + run_ + 1;
  while (kClasses.space[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TCssHighlighter::HexProc() {
  tokenKind_ = tokNumber;
  const char* p = line_ + run_ + 1;
  while (kClasses.hex[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TCssHighlighter::StringProc() {
  tokenKind_ = tokString;
  const char* p = line_ + run_;
  // Two more quotes right after the opening one belong to the string at once; the scan stands on
  // the last of them, and the search for the closing quote starts after it.
  if (p[1] == '\'' && p[2] == '\'') p += 2;
  do
    ++p;
  while (!kClasses.stringStop[U(*p)]);
  // The closing quote is taken, and so is a line-break character where the search stopped; only
  // the terminating zero is left out.
  if (*p != '\0') ++p;
  run_ = static_cast<int>(p - line_);
}

void TCssHighlighter::SymbolProc() {
  tokenKind_ = tokSymbol;
  ++run_;
}

void TCssHighlighter::NumberProc() {
  tokenKind_ = tokNumber;
  const char* p = line_ + run_ + 1;
  // ".." ends the number, so "1..2" keeps both dots out of it.
  while (kClasses.number[U(*p)] && !(p[0] == '.' && p[1] == '.'))
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TCssHighlighter::IdentProc() {
  // The sum is kept unsigned: a word long enough to wrap it can only miss every keyword by its
  // length.
  const char* const p = line_ + run_;
  std::uint32_t hash = 0;
  int len = 0;
  while (tables_.IsWordChar[U(p[len])])
    hash += static_cast<std::uint32_t>(tables_.CharWeight[U(p[len++])]);
  tokenKind_ = testers_.Test(static_cast<std::int32_t>(hash), p, len).Kind;
  run_ += len;
}

void TCssHighlighter::BraceProc() {
  tokenKind_ = tokString;
  const char* p = line_ + run_ + 1;
  while (kClasses.digit[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TCssHighlighter::UnknownProc() {
  tokenKind_ = tokUnknown;
  ++run_;
}

}  // namespace vp
