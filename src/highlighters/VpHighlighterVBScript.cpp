/*
 * Supplies what sets the script dialect apart from the scanner it inherits: a keyword table,
 * descriptive data and the kind for unclaimed characters. The constructor hands the table and that
 * kind to the base, then registers the class and applies the description; the scanning itself
 * stays in the base class.
 */
#include "VpHighlighterVBScript.h"

namespace vp {

const TVpHighlighterClass TVBScriptHighlighter::kClass{"TVBScriptHighlighter"};

const TVpLanguageDescription TVBScriptHighlighter::kDescription{
    .ComponentName = "VBScriptHighlighter1",
    .ShortName = "vbs",
    .DisplayName = "MS VBScript",
    .Filter = "VBScript files (*.vbs)|*.vbs",
    .LineComment = "'",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
    .MainSectionPlace = 15,
};

// Built on the first call and kept until the program ends, because the base class holds a
// reference to it, not a copy.
const TVpKeywordTesters& TVBScriptHighlighter::KeywordTesters() {
  // Words as the dialect's reference writes them; they match in any case.
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Weight, kTesterCount, tokIdentifier,
      {
          {tokKey,
           {"If",       "Each",     "And",       "Do",      "End",   "Dim",   "Call",   "Case",
            "Is",       "On",       "Get",       "Mod",     "Or",    "Rem",   "Let",    "Imp",
            "For",      "Else",     "Sub",       "Eqv",     "Set",   "Wend",  "Then",   "Erase",
            "Not",      "ReDim",    "Class",     "Byref",   "While", "Xor",   "Exit",   "Loop",
            "Byval",    "Next",     "Public",    "Select",  "Const", "Error", "Option", "Private",
            "Explicit", "Function", "Randomize", "property"}},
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
