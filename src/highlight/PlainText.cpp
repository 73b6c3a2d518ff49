#include "PlainText.h"

namespace vp {

const TVpHighlighterClass TTextHighlighter::kClass{"TTextHighlighter"};

TTextHighlighter::TTextHighlighter() : TVpLineScanner(tokNull) {
  RegisterHighlighterClass(&kClass);
  textAttri_ = AddAttribute(std::make_unique<TVpHighlighterAttributes>("Text"));
  ConnectAttributes(TVpNotifyEvent::Of<&TTextHighlighter::NotifyAttributeChange>(this));
  handlers_.fill(&TTextHighlighter::TextProc);
  handlers_[0] = &TTextHighlighter::NullProc;
  handlers_['\r'] = &TTextHighlighter::CRProc;
  SetDefaultFilter("Text files (*.txt)|*.txt");
}

TVpHighlighterAttributes* TTextHighlighter::DefaultAttribute(int) const {
  return textAttri_;
}

const TVpCharSet& TTextHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

TVpHighlighterAttributes* TTextHighlighter::TokenAttribute() const {
  return tokenKind_ == tokText ? textAttri_ : nullptr;
}

void TTextHighlighter::NextToken() {
  tokenPos_ = run_;
  (this->*handlers_[static_cast<unsigned char>(line_[run_])])();
}

void TTextHighlighter::NullProc() {
  tokenKind_ = tokNull;
}

void TTextHighlighter::CRProc() {
  tokenKind_ = tokText;
  run_ += line_[run_ + 1] == '\n' ? 2 : 1;
}

void TTextHighlighter::TextProc() {
  tokenKind_ = tokText;
  ++run_;
}

}  // namespace vp
