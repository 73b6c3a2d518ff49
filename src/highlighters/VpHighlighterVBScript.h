// VBScript: the Visual Basic scanner with the script dialect's keywords. A character no routine
// claims is an identifier here.
#pragma once

#include <string>

#include "VpHighlighterVB.h"

namespace vp {

class TVBScriptHighlighter : public TVBCommonHighlighter {
 public:
  TVBScriptHighlighter();
  std::string ClassName() const override { return "TVBScriptHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  // Shared by all instances.
  static const TVpKeywordTesters& KeywordTesters();
};

}  // namespace vp
