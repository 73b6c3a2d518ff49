#include "VpHighlighterDfm.h"

#include <memory>
#include <string_view>

namespace vp {

namespace {

// Character classes of the scanning loops, one table each so that every loop is a single load
// and test per character.
struct TCharClasses {
  std::array<bool, 256> space{};       // continues a run of blanks and control characters
  std::array<bool, 256> word{};        // 0-9, A-Z, "_", a-z
  std::array<bool, 256> number{};      // continues a decimal number, up to a "."
  std::array<bool, 256> hex{};         // continues a "$" number
  std::array<bool, 256> digit{};       // continues a "#" character code
  std::array<bool, 256> lineEnd{};     // ends a string
  std::array<bool, 256> blockStop{};   // "}" and the line ends
  std::array<bool, 256> stringStop{};  // the quote and the line ends

  constexpr TCharClasses() {
    for (unsigned c = 1; c <= 32; ++c)
      space[c] = c != '\n' && c != '\r';
    for (unsigned c = '0'; c <= '9'; ++c)
      word[c] = number[c] = hex[c] = digit[c] = true;
    for (unsigned c = 'A'; c <= 'Z'; ++c)
      word[c] = word[c + ('a' - 'A')] = true;
    word['_'] = true;
    for (unsigned c = 'A'; c <= 'F'; ++c)
      hex[c] = hex[c + ('a' - 'A')] = true;
    number['E'] = number['e'] = true;
    for (unsigned char c : std::string_view("\0\n\r", 3))
      lineEnd[c] = blockStop[c] = stringStop[c] = true;
    blockStop['}'] = true;
    stringStop['\''] = true;
  }
};

constexpr TCharClasses kClasses{};

}  // namespace

const TVpHighlighterClass TDfmHighlighter::kClass{"TDfmHighlighter"};

TDfmHighlighter::TDfmHighlighter() : TVpLineScanner(tokNull) {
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
  ConnectAttributes(TVpNotifyEvent::Of<&TDfmHighlighter::NotifyAttributeChange>(this));

  // The scanned kind picks the attribute; unknown characters look like identifiers and the end
  // of the line has none.
  kindAttri_ = {commentAttri_, identifierAttri_, keyAttri_,    nullptr,         numberAttri_,
                spaceAttri_,   stringAttri_,     symbolAttri_, identifierAttri_};

  using H = TDfmHighlighter;
  handlers_.fill(&H::UnknownProc);  // double quote, "-", "+", ":", ";", "*", 127 to 255, ...
  handlers_[0] = &H::NullProc;
  handlers_['\n'] = &H::LFProc;
  handlers_['\r'] = &H::CRProc;
  for (unsigned c = 1; c <= 32; ++c)
    if (kClasses.space[c]) handlers_[c] = &H::SpaceProc;
  SetHandlerRange(handlers_, 'A', 'Z', &H::IdentProc);
  SetHandlerRange(handlers_, 'a', 'z', &H::IdentProc);
  SetHandler(handlers_, "_", &H::IdentProc);
  SetHandler(handlers_, "Ee", &H::EndProc);
  SetHandler(handlers_, "Oo", &H::ObjectProc);
  SetHandlerRange(handlers_, '0', '9', &H::NumberProc);
  SetHandler(handlers_, "$", &H::HexProc);
  SetHandler(handlers_, "#", &H::CharCodeProc);
  SetHandler(handlers_, "'", &H::StringProc);
  SetHandler(handlers_, "{", &H::BlockOpenProc);
  SetHandler(handlers_, "}", &H::BlockCloseProc);
  SetHandler(handlers_, "(),./<=>[]", &H::SymbolProc);

  SetDefaultFilter("Delphi/C++ Builder Form Files (*.dfm)|*.dfm");
  range_ = rngNormal;
}

TVpHighlighterAttributes* TDfmHighlighter::DefaultAttribute(int category) const {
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

const TVpCharSet& TDfmHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TDfmHighlighter::NextToken() {
  tokenPos_ = run_;
  // Inside an open data block the text goes on as block text; the line ends and line breaks
  // keep their own tokens so that the scan always moves on.
  if (range_ == rngComment && !kClasses.lineEnd[U(line_[run_])]) {
    BlockBody();
    return;
  }
  Dispatch();
}

void TDfmHighlighter::NullProc() {
  tokenKind_ = tokNull;
}

void TDfmHighlighter::LFProc() {
  tokenKind_ = tokSpace;
  ++run_;
}

void TDfmHighlighter::CRProc() {
  tokenKind_ = tokSpace;
  run_ += line_[run_ + 1] == '\n' ? 2 : 1;
}

void TDfmHighlighter::SpaceProc() {
  tokenKind_ = tokSpace;
  const char* p = line_ + run_ + 1;
  while (kClasses.space[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TDfmHighlighter::EndProc() {
  // Each test fails at the terminating zero, so the look-ahead never passes it.
  const char* p = line_ + run_;
  if ((p[1] == 'N' || p[1] == 'n') && (p[2] == 'D' || p[2] == 'd') && !kClasses.word[U(p[3])]) {
    tokenKind_ = tokKey;
    run_ += 3;
    return;
  }
  IdentProc();
}

void TDfmHighlighter::ObjectProc() {
  static constexpr char kRest[] = "bject";
  const char* p = line_ + run_ + 1;
  int i = 0;
  while (i < 5 && (p[i] | 0x20) == kRest[i])
    ++i;
  if (i == 5 && !kClasses.word[U(p[5])]) {
    tokenKind_ = tokKey;
    run_ += 6;
    return;
  }
  IdentProc();
}

void TDfmHighlighter::IdentProc() {
  tokenKind_ = tokIdentifier;
  const char* p = line_ + run_ + 1;
  while (kClasses.word[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TDfmHighlighter::NumberProc() {
  // A "." is the last character of the number, unless a second one follows: "3.14" is "3." and
  // "14", while "1..5" keeps both dots as symbols of a range.
  tokenKind_ = tokNumber;
  const char* p = line_ + run_ + 1;
  while (kClasses.number[U(*p)])
    ++p;
  if (*p == '.' && p[1] != '.') ++p;
  run_ = static_cast<int>(p - line_);
}

void TDfmHighlighter::HexProc() {
  tokenKind_ = tokNumber;
  const char* p = line_ + run_ + 1;
  while (kClasses.hex[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TDfmHighlighter::CharCodeProc() {
  tokenKind_ = tokString;
  const char* p = line_ + run_ + 1;
  while (kClasses.digit[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TDfmHighlighter::StringProc() {
  // A doubled quote stands for one quote inside the string; an unterminated string ends with
  // its line and opens nothing.
  tokenKind_ = tokString;
  const char* p = line_ + run_ + 1;
  for (;;) {
    while (!kClasses.stringStop[U(*p)])
      ++p;
    if (*p != '\'') break;
    ++p;
    if (*p != '\'') break;
    ++p;
  }
  run_ = static_cast<int>(p - line_);
}

void TDfmHighlighter::BlockOpenProc() {
  range_ = rngComment;
  ++run_;
  BlockBody();
}

void TDfmHighlighter::BlockBody() {
  tokenKind_ = tokComment;
  const char* p = line_ + run_;
  while (!kClasses.blockStop[U(*p)])
    ++p;
  if (*p == '}') {
    ++p;
    range_ = rngNormal;
  }
  run_ = static_cast<int>(p - line_);
}

void TDfmHighlighter::BlockCloseProc() {
  tokenKind_ = tokIdentifier;
  range_ = rngNormal;
  ++run_;
}

void TDfmHighlighter::SymbolProc() {
  tokenKind_ = tokSymbol;
  ++run_;
}

void TDfmHighlighter::UnknownProc() {
  tokenKind_ = tokUnknown;
  ++run_;
}

}  // namespace vp
