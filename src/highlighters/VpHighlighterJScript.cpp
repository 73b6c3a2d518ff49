#include "VpHighlighterJScript.h"

#include <memory>
#include <string>
#include <string_view>

namespace vp {

namespace {

constexpr TVpCharClass kNumber(".0-9Ee");
// An unclosed string ends with its line; a block comment runs on over line breaks to the zero.
constexpr TVpCharClass kSingleStringStop = kVpLineEnds | TVpCharClass("'");
constexpr TVpCharClass kDoubleStringStop = kVpLineEnds | TVpCharClass("\"");
constexpr TVpCharClass kCommentStop(std::string_view("\0*", 2));

}  // namespace

const TVpHighlighterClass TJScriptHighlighter::kClass{"TJScriptHighlighter"};

const TVpLanguageDescription TJScriptHighlighter::kDescription{
    .ComponentName = "JScriptHighlighter1",
    .ShortName = "js",
    .DisplayName = "Javascript",
    .Filter = "Javascript files (*.js)|*.js",
    .LineComment = "//",
    .BlockCommentOpen = "/*",
    .BlockCommentClose = "*/",
};

const TVpCharTables& TJScriptHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Folded);
  return tables;
}

// Letters weigh the same in either case and every digit weighs 0, so a word matches a keyword
// that differs from it only in letter case or in its digits (ATAN3 is atan2). Where two entries
// differ only in case (Anchor and anchor) the first one matches; both give the same kind.
const TVpKeywordTesters& TJScriptHighlighter::KeywordTesters() {
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Weight, 253, tokIdentifier,
      {
          {5, {"E"}, tokKey},
          {15, {"if"}, tokKey},
          {17, {"back"}, tokKey},
          {18, {"big"}, tokKey},
          {22, {"abs", "go"}, tokKey},
          {23, {"in"}, tokKey},
          {25, {"Area", "PI"}, tokKey},
          {26, {"LN10", "LN2"}, tokKey},
          {29, {"ceil", "NaN"}, tokKey},
          {30, {"Date"}, tokKey},
          {33, {"bold", "name"}, tokKey},
          {34, {"log"}, tokKey},
          {35, {"Image", "tan"}, tokKey},
          {36, {"atan", "atan2", "hash", "min"}, tokKey},
          {37, {"break", "cos", "href"}, tokKey},
          {38, {"acos", "click", "max"}, tokKey},
          {39, {"checked", "for", "LOG10E", "LOG2E"}, tokKey},
          {40, {"eval", "src"}, tokKey},
          {41, {"else", "var"}, tokKey},
          {42, {"Math", "new", "self", "sin", "sub"}, tokKey},
          {43, {"asin", "Frame"}, tokKey},
          {44, {"Hidden", "UTC"}, tokKey},
          {45, {"exp"}, tokKey},
          {46, {"Link", "link"}, tokKey},
          {47, {"Radio"}, tokKey},
          {48, {"blink", "embeds", "fixed", "join"}, tokKey},
          {49, {"escape"}, tokKey},
          {50, {"open"}, tokKey},
          {51, {"caller", "charAt", "top", "URL"}, tokKey},
          {52, {"Form", "form", "hspace"}, tokKey},
          {53, {"blur"}, tokKey},
          {54, {"close", "images", "pow", "search"}, tokKey},
          {55, {"object", "reload"}, tokKey},
          {56, {"alert", "domain", "index", "sup", "this"}, tokKey},
          {57, {"height", "isNaN", "small", "while"}, tokKey},
          {58, {"closed", "cookie", "loop"}, tokKey},
          {59, {"Anchor", "anchor", "parse"}, tokKey},
          {60, {"replace", "with"}, tokKey},
          {61, {"onLoad", "value"}, tokKey},
          {62, {"action", "border", "frames", "getDate", "getDay", "host"}, tokKey},
          {63, {"Array", "array", "next"}, tokKey},
          {64, {"Boolean", "focus", "Select", "select", "taint", "width"}, tokKey},
          {65, {"filename", "links", "method", "random"}, tokKey},
          {66, {"appName", "floor", "length", "title", "type", "vspace"}, tokKey},
          {67, {"onChange", "onClick", "Reset", "reset"}, tokKey},
          {69, {"port", "Text", "text"}, tokKey},
          {70, {"Applet"}, tokKey},
          {71, {"Checkbox", "encoding", "forms", "target"}, tokKey},
          {72, {"bgColor", "round", "sort"}, tokKey},
          {73, {"italics", "Number", "opener", "selected"}, tokKey},
          {74, {"parent", "setDate", "sqrt", "SQRT2"}, tokKey},
          {75, {"write"}, tokKey},
          {76, {"fgColor", "split"}, tokKey},
          {77, {"indexOf", "javaEnabled"}, tokKey},
          {78, {"anchors", "confirm", "pathname"}, tokKey},
          {79, {"getTime", "Plugin", "refresh", "scroll"}, tokKey},
          {81, {"getYear"}, tokKey},
          {82, {"onBlur", "strike", "valueOf"}, tokKey},
          {83, {"comment"}, tokKey},
          {84, {"submit", "unescape"}, tokKey},
          {85, {"forward", "onAbort"}, tokKey},
          {87, {"String"}, tokKey},
          {88, {"window"}, tokKey},
          {89, {"applets", "complete", "location", "Option"}, tokKey},
          {90, {"lowsrc"}, tokKey},
          {91, {"setTime"}, tokKey},
          {92, {"Button", "reverse"}, tokKey},
          {93, {"appCodeName", "elements", "onFocus", "onSelect", "referrer", "setYear"}, tokKey},
          {94, {"Textarea"}, tokKey},
          {95, {"document", "hostname"}, tokKey},
          {96, {"onReset", "onUnload", "return"}, tokKey},
          {98, {"plugins", "prompt"}, tokKey},
          {99, {"current", "untaint"}, tokKey},
          {100, {"status"}, tokKey},
          {101, {"continue", "FileUpload", "writeln"}, tokKey},
          {102, {"Function", "function", "getMonth", "parseInt"}, tokKey},
          {103, {"onError"}, tokKey},
          {105, {"SQRT1_2"}, tokKey},
          {106, {"MimeType"}, tokKey},
          {107, {"navigator", "taintEnabled"}, tokKey},
          {108, {"defaultChecked", "options"}, tokKey},
          {109, {"linkColor", "suffixes"}, tokKey},
          {110, {"alinkColor", "userAgent"}, tokKey},
          {111, {"getSeconds"}, tokKey},
          {113, {"getHours", "onSubmit", "parseFloat"}, tokKey},
          {114, {"fontsize", "history", "protocol", "setMonth"}, tokKey},
          {115, {"Password"}, tokKey},
          {117, {"lastModified"}, tokKey},
          {118, {"arguments", "fontcolor"}, tokKey},
          {122, {"enabledPlugin", "toString"}, tokKey},
          {123, {"setSeconds"}, tokKey},
          {125, {"mimeTypes", "previous", "setHours"}, tokKey},
          {128, {"MIN_VALUE"}, tokKey},
          {129, {"lastIndexOf", "selectedIndex", "substring"}, tokKey},
          {130, {"defaultValue", "MAX_VALUE"}, tokKey},
          {131, {"vlinkColor"}, tokKey},
          {132, {"description"}, tokKey},
          {133, {"getMinutes", "property"}, tokKey},
          {135, {"appVersion"}, tokKey},
          {136, {"toLowerCase"}, tokKey},
          {139, {"toUpperCase"}, tokKey},
          {142, {"clearTimeout", "defaultSelected"}, tokKey},
          {145, {"setMinutes"}, tokKey},
          {147, {"setTimeout"}, tokKey},
          {150, {"prototype"}, tokKey},
          {158, {"onMouseOut"}, tokKey},
          {162, {"onMouseOver", "toGMTString"}, tokKey},
          {166, {"constructor"}, tokKey},
          {169, {"defaultStatus"}, tokKey},
          {170, {"toLocaleString"}, tokKey},
          {210, {"getTimezoneOffset"}, tokKey},
          {220, {"NEGATIVE_INFINITY"}, tokKey},
          {252, {"POSITIVE_INFINITY"}, tokKey},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TJScriptHighlighter::TJScriptHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  commentAttri_ = AddAttribute("Comment", {fsItalic});
  identifierAttri_ = AddAttribute("Identifier");
  keyAttri_ = AddAttribute("Reserved word", {fsBold});
  numberAttri_ = AddAttribute("Number");
  spaceAttri_ = AddAttribute("Space");
  stringAttri_ = AddAttribute("String");
  symbolAttri_ = AddAttribute("Symbol");
  ConnectAttributes(TVpNotifyEvent::Of<&TJScriptHighlighter::NotifyAttributeChange>(this));
  SetCategoryAttributes({commentAttri_, identifierAttri_, keyAttri_, stringAttri_, spaceAttri_});

  // The scanned kind picks the attribute; the end of line has none, and characters that have no
  // place in a script are drawn like strings.
  kindAttri_ = {commentAttri_, identifierAttri_, keyAttri_,    nullptr,     numberAttri_,
                spaceAttri_,   stringAttri_,     symbolAttri_, stringAttri_};

  using H = TJScriptHighlighter;
  handlers_.fill(&H::OneCharProc<tokSymbol>);  // ! ( ) , : ; < = > [ ] { } ~
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  SetHandler(handlers_, TVpCharClass("A-Z_a-z"), &H::IdentProc);
  SetHandler(handlers_, kVpDigits, &H::NumberRunProc<tokNumber, kNumber>);
  SetHandler(handlers_, "$", &H::RunProc<tokNumber, kVpHexDigits>);
  SetHandler(handlers_, "#", &H::RunProc<tokString, kVpDigits>);
  SetHandler(handlers_, "'\"", &H::StringProc);
  SetHandler(handlers_, "/", &H::SlashProc);
  SetHandler(handlers_, "%*", &H::OneOrTwoProc<tokSymbol, "=">);
  SetHandler(handlers_, "&", &H::OneOrTwoProc<tokSymbol, "&=">);
  SetHandler(handlers_, "+", &H::OneOrTwoProc<tokSymbol, "+=">);
  SetHandler(handlers_, "-", &H::OneOrTwoProc<tokSymbol, "-=>">);
  SetHandler(handlers_, "|", &H::OneOrTwoProc<tokSymbol, "|=">);
  SetHandler(handlers_, ".", &H::DotProc);
  SetHandler(handlers_, "?@\\^`", &H::OneCharProc<tokUnknown>);
  SetHandlerRange(handlers_, 127, 255, &H::OneCharProc<tokUnknown>);

  Describe(kDescription);
  range_ = rngNormal;
}

const TVpCharSet& TJScriptHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TJScriptHighlighter::NextToken() {
  tokenPos_ = run_;
  if (range_ == rngComment) {
    CommentContinued();
    return;
  }
  Dispatch(handlers_);
}

void TJScriptHighlighter::IdentProc() {
  // The hashed run is the whole word, so the token ends where the hash stopped.
  int len = 0;
  tokenKind_ = testers_.TestWord(tables_, At(), len).Kind;
  run_ += len;
}

void TJScriptHighlighter::StringProc() {
  // Three quotes in a row open the string together; the first quote after them closes it. The
  // second look-ahead is made only when the first found a quote, so it stays inside the line.
  // No escape character: the first matching quote ends the string.
  tokenKind_ = tokString;
  const char quote = Ch();
  ForwardPastChar(At(Ch(1) == quote && Ch(2) == quote ? 3 : 1),
                  quote == '"' ? kDoubleStringStop : kSingleStringStop, quote);
}

void TJScriptHighlighter::SlashProc() {
  switch (Ch(1)) {
    case '/':
      // A line comment takes the rest of the line.
      tokenKind_ = tokComment;
      run_ += 2 + static_cast<int>(std::char_traits<char>::length(At(2)));
      break;
    case '*':
      tokenKind_ = tokComment;
      range_ = rngComment;
      // The search for "*/" starts after the opening star, so "/*/" stays open.
      if (ForwardPastPair(At(2), kCommentStop, '*', '/')) range_ = rngNormal;
      break;
    case '=':
      Take(tokSymbol, 2);
      break;
    default:
      Take(tokSymbol, 1);
  }
}

void TJScriptHighlighter::CommentContinued() {
  if (Ch() == '\0') {
    tokenKind_ = tokNull;  // the range stays, so an empty line keeps the comment open
    return;
  }
  tokenKind_ = tokComment;
  if (ForwardPastPair(At(), kCommentStop, '*', '/')) range_ = rngNormal;
}

void TJScriptHighlighter::DotProc() {
  // The second look-ahead only follows a dot, so it stays inside the line.
  Take(tokSymbol, Ch(1) == '.' && Ch(2) == '.' ? 3 : 1);
}

}  // namespace vp
