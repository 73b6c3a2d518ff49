#include "VpHighlighterVBScript.h"

namespace vp {

const TVpHighlighterClass TVBScriptHighlighter::kClass{"TVBScriptHighlighter"};

const TVpLanguageDescription TVBScriptHighlighter::kDescription{
    .ComponentName = "VBScriptHighlighter1",
    .ShortName = "vbs",
    .DisplayName = "MS VBScript",
    .Filter = "VBScript files (*.vbs)|*.vbs",
    .LineComment = "'",
};

const TVpKeywordTesters& TVBScriptHighlighter::KeywordTesters() {
  // Words as the dialect's reference writes them; they match in any case.
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Weight, kTesterCount, tokIdentifier,
      {
          {15, {"If"}, tokKey},           {17, {"Each"}, tokKey},
          {19, {"And", "Do"}, tokKey},    {23, {"End"}, tokKey},
          {26, {"Dim"}, tokKey},          {28, {"Call", "Case", "Is"}, tokKey},
          {29, {"On"}, tokKey},           {32, {"Get", "Mod"}, tokKey},
          {33, {"Or"}, tokKey},           {36, {"Rem"}, tokKey},
          {37, {"Let"}, tokKey},          {38, {"Imp"}, tokKey},
          {39, {"For"}, tokKey},          {41, {"Else"}, tokKey},
          {42, {"Sub"}, tokKey},          {44, {"Eqv", "Set"}, tokKey},
          {46, {"Wend"}, tokKey},         {47, {"Then"}, tokKey},
          {48, {"Erase"}, tokKey},        {49, {"Not", "ReDim"}, tokKey},
          {54, {"Class"}, tokKey},        {56, {"Byref"}, tokKey},
          {57, {"While", "Xor"}, tokKey}, {58, {"Exit", "Loop"}, tokKey},
          {62, {"Byval"}, tokKey},        {63, {"Next", "Public"}, tokKey},
          {64, {"Select"}, tokKey},       {71, {"Const"}, tokKey},
          {74, {"Error"}, tokKey},        {89, {"Option"}, tokKey},
          {91, {"Private"}, tokKey},      {98, {"Explicit"}, tokKey},
          {102, {"Function"}, tokKey},    {105, {"Randomize"}, tokKey},
          {133, {"property"}, tokKey},
      },
      WordHash);
  return testers;
}

TVBScriptHighlighter::TVBScriptHighlighter()
    : TVBCommonHighlighter(KeywordTesters(), tokIdentifier) {
  RegisterHighlighterClass(&kClass);
  Describe(kDescription);
}

}  // namespace vp
