// Plain text: every character is a token of its own with the one attribute "Text".
#pragma once

#include "VpEditHighlighter.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class TTextHighlighter : public TVpLineScanner {
 public:
  enum : int { tokNull = 0, tokText = 1 };

  TTextHighlighter();
  std::string ClassName() const override { return "TTextHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  TVpHighlighterAttributes* DefaultAttribute(int category) const override;
  const TVpCharSet& IdentChars() const override;
  TVpHighlighterAttributes* TokenAttribute() const override;
  TVpHighlighterAttributes* UniformAttribute() const override { return textAttri_; }
  void NextToken() override;

  TVpHighlighterAttributes* TextAttri() const { return textAttri_; }

 private:
  TVpHighlighterAttributes* textAttri_;
  TVpCharHandlers<TTextHighlighter> handlers_{};
};

}  // namespace vp
