#include "VpHighlighterIni.h"

#include <memory>
#include <string_view>

namespace vp {

namespace {

// Character classes of the scanning loops, one table each so that every loop is a single load
// and test per character.
struct TCharClasses {
  std::array<bool, 256> space{};       // continues a run of blanks and control characters
  std::array<bool, 256> number{};      // continues a number
  std::array<bool, 256> lineEnd{};     // ends a comment or a string
  std::array<bool, 256> sectionEnd{};  // "]" and the line ends
  std::array<bool, 256> keyEnd{};      // "=" and the line ends

  constexpr TCharClasses() {
    for (unsigned c = 1; c <= 32; ++c)
      space[c] = c != '\n' && c != '\r';
    for (unsigned char c : std::string_view("0123456789.Ee"))
      number[c] = true;
    for (unsigned char c : std::string_view("\0\n\r", 3))
      lineEnd[c] = sectionEnd[c] = keyEnd[c] = true;
    sectionEnd[']'] = true;
    keyEnd['='] = true;
  }
};

constexpr TCharClasses kClasses{};

}  // namespace

const TVpHighlighterClass TIniHighlighter::kClass{"TIniHighlighter"};

TIniHighlighter::TIniHighlighter() : TVpLineScanner(tokNull) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  auto add = [this](const char* name) {
    return AddAttribute(std::make_unique<TVpHighlighterAttributes>(name));
  };
  commentAttri_ = add("Comment");
  commentAttri_->SetStyle({fsItalic});
  commentAttri_->SetForeground(0x008000);
  textAttri_ = add("Text");
  sectionAttri_ = add("Section");
  sectionAttri_->SetStyle({fsBold});
  keyAttri_ = add("Key");
  numberAttri_ = add("Number");
  spaceAttri_ = add("Space");
  stringAttri_ = add("String");
  symbolAttri_ = add("Symbol");
  ConnectAttributes(TVpNotifyEvent::Of<&TIniHighlighter::NotifyAttributeChange>(this));

  kindAttri_ = {commentAttri_, textAttri_,  sectionAttri_, keyAttri_,    nullptr,
                numberAttri_,  spaceAttri_, stringAttri_,  symbolAttri_, textAttri_};

  SetDefaultFilter("INI Files (*.ini)|*.ini");

  using H = TIniHighlighter;
  handlers_.fill(&H::TextProc);
  handlers_[0] = &H::NullProc;
  handlers_['\n'] = &H::LFProc;
  handlers_['\r'] = &H::CRProc;
  for (unsigned c = 1; c <= 32; ++c)
    if (kClasses.space[c]) handlers_[c] = &H::SpaceProc;
  SetHandler(handlers_, "[", &H::SectionProc);
  SetHandler(handlers_, ";", &H::CommentProc);
  SetHandler(handlers_, "=", &H::EqualProc);
  SetHandlerRange(handlers_, '0', '9', &H::NumberProc);
  SetHandler(handlers_, "\"'", &H::StringProc);
}

TVpHighlighterAttributes* TIniHighlighter::DefaultAttribute(int category) const {
  switch (category) {
    case catComment:
      return commentAttri_;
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

const TVpCharSet& TIniHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TIniHighlighter::NextToken() {
  tokenPos_ = run_;
  (this->*handlers_[U(line_[run_])])();
}

void TIniHighlighter::NullProc() {
  tokenKind_ = tokNull;
}

void TIniHighlighter::LFProc() {
  tokenKind_ = tokSpace;
  ++run_;
}

void TIniHighlighter::CRProc() {
  tokenKind_ = tokSpace;
  run_ += line_[run_ + 1] == '\n' ? 2 : 1;
}

void TIniHighlighter::SpaceProc() {
  tokenKind_ = tokSpace;
  const char* p = line_ + run_ + 1;
  while (kClasses.space[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TIniHighlighter::SectionProc() {
  if (run_ != 0) {
    TextProc();
    return;
  }
  tokenKind_ = tokSection;
  const char* p = line_ + 1;
  while (!kClasses.sectionEnd[U(*p)])
    ++p;
  if (*p == ']') ++p;
  run_ = static_cast<int>(p - line_);
}

void TIniHighlighter::CommentProc() {
  if (run_ != 0) {
    TextProc();
    return;
  }
  tokenKind_ = tokComment;
  const char* p = line_ + 1;
  while (!kClasses.lineEnd[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TIniHighlighter::EqualProc() {
  tokenKind_ = tokSymbol;
  ++run_;
}

void TIniHighlighter::NumberProc() {
  if (run_ == 0) {
    KeyProc();
    return;
  }
  tokenKind_ = tokNumber;
  const char* p = line_ + run_ + 1;
  while (kClasses.number[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TIniHighlighter::StringProc() {
  tokenKind_ = tokString;
  const char q = line_[run_];
  // p stands on the last character taken: the opening quote, or the second of two quotes that
  // follow it at once. A doubled quote further on ends the string.
  const char* p = line_ + run_;
  if (p[1] == q && p[2] == q) p += 2;
  while (!kClasses.lineEnd[U(*p)] && p[1] != q)
    ++p;
  // Stopped before the closing quote: take both. A line-break character where the closing quote
  // should be is taken in its place; only the zero is left out.
  if (!kClasses.lineEnd[U(*p)])
    p += 2;
  else if (*p != '\0')
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TIniHighlighter::TextProc() {
  if (run_ == 0) {
    KeyProc();
    return;
  }
  tokenKind_ = tokText;
  ++run_;
}

void TIniHighlighter::KeyProc() {
  tokenKind_ = tokKey;
  const char* p = line_;
  while (!kClasses.keyEnd[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

}  // namespace vp
