#include "PlainText.h"

namespace vp {

namespace {

// The one attribute; DefaultAttribute gives it for every category.
constexpr TVpAttributeDescription kAttributes[] = {{.Name = "Text"}};
// The end of line has none.
constexpr int kKindAttributes[] = {attNone, 0};

}  // namespace

const TVpHighlighterClass TTextHighlighter::kClass{"TTextHighlighter"};

const TVpLanguageDescription TTextHighlighter::kDescription{
    .ComponentName = "TextHighlighter1",
    .ShortName = "text",
    .DisplayName = "Text file",
    .Filter = "Text files (*.txt)|*.txt",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
    .MainSectionPlace = 17,
};

TTextHighlighter::TTextHighlighter() : TVpLineScanner(tokNull) {
  RegisterHighlighterClass(&kClass);
  MakeAttributes(kDescription);
  textAttri_ = DescribedAttribute(0);
  ConnectAttributes(TVpNotifyEvent::Of<&TTextHighlighter::NotifyAttributeChange>(this));
  // Every character is a token of its own, CR LF one token.
  handlers_.fill(&TTextHighlighter::OneCharProc<tokText>);
  handlers_[0] = &TTextHighlighter::NullProc<tokNull>;
  handlers_['\r'] = &TTextHighlighter::CarriageReturnProc<tokText>;
  Describe(kDescription);
}

TVpHighlighterAttributes* TTextHighlighter::DefaultAttribute(int) const {
  return textAttri_;
}

const TVpCharSet& TTextHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

TVpHighlighterAttributes* TTextHighlighter::TokenAttribute() const {
  return KindAttribute(tokenKind_);
}

void TTextHighlighter::NextToken() {
  tokenPos_ = run_;
  Dispatch(handlers_);
}

}  // namespace vp
