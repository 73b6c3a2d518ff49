#include "VpHighlighterVB.h"

#include <memory>
#include <string_view>

namespace vp {

namespace {

// No sign after an exponent and no type suffix: "1e+5" is "1e", "+", "5".
constexpr TVpCharClass kNumber(".0-9Ee");

}  // namespace

// ---------------------------------------------------------------------------------------------
// The shared scanner

const TVpCharTables& TVBCommonHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Folded);
  return tables;
}

TVBCommonHighlighter::TVBCommonHighlighter(const TVpKeywordTesters& testers, int unknownKind)
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(testers), unknownKind_(unknownKind) {
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  commentAttri_ = AddAttribute("Comment", {fsItalic});
  identifierAttri_ = AddAttribute("Identifier");
  keyAttri_ = AddAttribute("Reserved word", {fsBold});
  numberAttri_ = AddAttribute("Number");
  spaceAttri_ = AddAttribute("Space");
  stringAttri_ = AddAttribute("String");
  symbolAttri_ = AddAttribute("Symbol");
  ConnectAttributes(TVpNotifyEvent::Of<&TVBCommonHighlighter::NotifyAttributeChange>(this));
  SetCategoryAttributes({commentAttri_, identifierAttri_, keyAttri_, stringAttri_, spaceAttri_});

  // The scanned kind picks the attribute; the end of line has none, and a stray character is
  // drawn like an identifier.
  kindAttri_ = {commentAttri_, identifierAttri_, keyAttri_,    nullptr,         numberAttri_,
                spaceAttri_,   stringAttri_,     symbolAttri_, identifierAttri_};

  using H = TVBCommonHighlighter;
  handlers_.fill(&H::UnknownProc);  // "!", "$", "%", "?", "@", "[", "\", "]", "`", "|", "~", 127+
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  SetHandler(handlers_, TVpCharClass("A-Z_a-z"), &H::IdentProc);
  SetHandler(handlers_, kVpDigits, &H::RunProc<tokNumber, kNumber>);
  SetHandler(handlers_, "\"", &H::StringProc);
  SetHandler(handlers_, "#", &H::DateProc);
  SetHandler(handlers_, "'", &H::RunProc<tokComment, kVpNotLineEnds>);
  SetHandler(handlers_, "<", &H::OneOrTwoProc<tokSymbol, "=>">);
  SetHandler(handlers_, ">", &H::OneOrTwoProc<tokSymbol, "=">);
  SetHandler(handlers_, "&()*+,-./:;=^{}", &H::OneCharProc<tokSymbol>);
}

const TVpCharSet& TVBCommonHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

void TVBCommonHighlighter::NextToken() {
  tokenPos_ = run_;
  Dispatch(handlers_);
}

void TVBCommonHighlighter::IdentProc() {
  // The hashed run is the whole word.
  int len = 0;
  tokenKind_ = testers_.TestWord(tables_, At(), len).Kind;
  run_ += len;
}

void TVBCommonHighlighter::StringProc() {
  // A string that opens with three quotes starts with a quote character; the scan then stands on
  // the third quote. There is no escape: the next quote closes, so a doubled quote inside ends
  // this token and opens the next one.
  tokenKind_ = tokString;
  ForwardThroughQuote(At(Ch(1) == '"' && Ch(2) == '"' ? 2 : 0), '"');
}

void TVBCommonHighlighter::DateProc() {
  // A date literal such as #1/1/2000#, drawn as a string; the same closing rule as a string.
  tokenKind_ = tokString;
  ForwardThroughQuote(At(), '#');
}

void TVBCommonHighlighter::UnknownProc() {
  Take(unknownKind_, 1);
}

// ---------------------------------------------------------------------------------------------
// Visual Basic

const TVpHighlighterClass TVBHighlighter::kClass{"TVBHighlighter"};

const TVpLanguageDescription TVBHighlighter::kDescription{
    .ComponentName = "VBHighlighter1",
    .ShortName = "vb",
    .DisplayName = "Visual Basic",
    .Filter = "Visual Basic files (*.bas)|*.bas",
    .LineComment = "'",
};

const TVpKeywordTesters& TVBHighlighter::KeywordTesters() {
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Weight, kTesterCount, tokIdentifier,
      {
          {10, {"ddb"}, tokKey},
          {15, {"if"}, tokKey},
          {17, {"each"}, tokKey},
          {18, {"me"}, tokKey},
          {19, {"and", "do"}, tokKey},
          {20, {"as"}, tokKey},
          {21, {"cdbl"}, tokKey},
          {22, {"abs"}, tokKey},
          {23, {"asc", "end", "tab"}, tokKey},
          {24, {"iif"}, tokKey},
          {26, {"dim", "eof", "mid"}, tokKey},
          {27, {"base", "rgb"}, tokKey},
          {28, {"beep", "call", "case", "fv", "is"}, tokKey},
          {29, {"chr", "on"}, tokKey},
          {30, {"date", "loc"}, tokKey},
          {31, {"dir", "len"}, tokKey},
          {32, {"get", "mod"}, tokKey},
          {33, {"cdate", "lof", "name", "or"}, tokKey},
          {34, {"log"}, tokKey},
          {35, {"atn", "tan", "to", "val"}, tokKey},
          {36, {"clng", "rnd"}, tokKey},
          {37, {"begin", "cos", "hex", "let"}, tokKey},
          {38, {"imp", "oct", "pv", "spc"}, tokKey},
          {39, {"clear", "dateadd", "fix", "for"}, tokKey},
          {40, {"lcase", "line", "seek", "sgn"}, tokKey},
          {41, {"else", "err", "lock"}, tokKey},
          {42, {"chdir", "new", "sin", "sub"}, tokKey},
          {43, {"csng", "int", "left"}, tokKey},
          {44, {"cvar", "eqv", "kill", "rate", "set", "space"}, tokKey},
          {45, {"ccur", "exp", "irr", "sln"}, tokKey},
          {46, {"cint", "wend"}, tokKey},
          {47, {"cbool", "then", "time"}, tokKey},
          {48, {"erase", "long", "syd"}, tokKey},
          {49, {"not", "pmt", "redim", "ucase"}, tokKey},
          {50, {"circle", "open"}, tokKey},
          {52, {"byte", "form", "now", "npv", "raise"}, tokKey},
          {53, {"nper"}, tokKey},
          {54, {"class", "close", "sqr"}, tokKey},
          {55, {"cbyte", "datediff", "mkdir", "object"}, tokKey},
          {56, {"elseif", "lset", "shell"}, tokKey},
          {57, {"goto", "put", "str", "while", "xor"}, tokKey},
          {58, {"exit", "ipmt", "isdate", "loop", "mirr"}, tokKey},
          {59, {"double"}, tokKey},
          {60, {"cstr", "pset", "second", "trim", "with"}, tokKey},
          {62, {"hour", "right", "rmdir", "rset"}, tokKey},
          {63, {"array", "command", "filelen", "next", "public"}, tokKey},
          {64, {"boolean", "gosub", "select", "width"}, tokKey},
          {65, {"ppmt", "timer"}, tokKey},
          {66, {"cverr", "freefile", "single"}, tokKey},
          {67, {"reset"}, tokKey},
          {68, {"lbound"}, tokKey},
          {69, {"chdrive"}, tokKey},
          {70, {"module", "month", "stop"}, tokKey},
          {71, {"compare", "const"}, tokKey},
          {72, {"ltrim", "static"}, tokKey},
          {73, {"curdir", "format"}, tokKey},
          {74, {"error", "weekday"}, tokKey},
          {75, {"write"}, tokKey},
          {76, {"unlock", "until"}, tokKey},
          {77, {"print", "ubound"}, tokKey},
          {78, {"integer", "rtrim"}, tokKey},
          {79, {"empty"}, tokKey},
          {80, {"input", "instr", "msgbox"}, tokKey},
          {81, {"deftype", "resume"}, tokKey},
          {82, {"minute", "qbcolor", "switch"}, tokKey},
          {83, {"isobject"}, tokKey},
          {85, {"datepart", "variant"}, tokKey},
          {87, {"getobject", "isnull", "nothing", "string"}, tokKey},
          {89, {"option"}, tokKey},
          {91, {"datevalue", "fileattr", "filecopy", "getattr", "isarray", "private"}, tokKey},
          {94, {"dateserial"}, tokKey},
          {96, {"return"}, tokKey},
          {97, {"environ"}, tokKey},
          {98, {"explicit"}, tokKey},
          {99, {"typename"}, tokKey},
          {101, {"system"}, tokKey},
          {102, {"function", "iserror", "sendkeys", "version"}, tokKey},
          {103, {"setattr"}, tokKey},
          {104, {"doevents", "strcomp"}, tokKey},
          {105, {"randomize"}, tokKey},
          {107, {"createobject", "currency", "isempty", "vartype"}, tokKey},
          {108, {"timevalue"}, tokKey},
          {109, {"filedatetime"}, tokKey},
          {111, {"isnumeric", "strconv", "timeserial"}, tokKey},
          {114, {"appactivate"}, tokKey},
          {116, {"attribute"}, tokKey},
          {118, {"ismissing"}, tokKey},
          {133, {"property"}, tokKey},
      },
      WordHash);
  return testers;
}

TVBHighlighter::TVBHighlighter() : TVBCommonHighlighter(KeywordTesters(), tokUnknown) {
  RegisterHighlighterClass(&kClass);
  Describe(kDescription);
}

}  // namespace vp
