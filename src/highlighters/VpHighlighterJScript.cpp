#include "VpHighlighterJScript.h"

#include <memory>
#include <string>
#include <string_view>

namespace vp {

namespace {

// Character classes of the scanning loops, one table each so that every loop is a single load
// and test per character.
struct TCharClasses {
  std::array<bool, 256> space{};        // continues a run of blanks and control characters
  std::array<bool, 256> number{};       // continues a decimal number
  std::array<bool, 256> hex{};          // continues a "$" number
  std::array<bool, 256> digit{};        // continues a "#" character code
  std::array<bool, 256> stringStop{};   // ends an unclosed string: strings never span lines
  std::array<bool, 256> commentStop{};  // may end a block comment: "*" and the zero

  constexpr TCharClasses() {
    for (unsigned c = 1; c <= 32; ++c)
      space[c] = c != '\n' && c != '\r';
    for (unsigned c = '0'; c <= '9'; ++c)
      number[c] = hex[c] = digit[c] = true;
    number['E'] = number['e'] = number['.'] = true;
    for (unsigned c = 'A'; c <= 'F'; ++c)
      hex[c] = hex[c - 'A' + 'a'] = true;
    stringStop[0] = stringStop['\n'] = stringStop['\r'] = true;
    commentStop[0] = commentStop['*'] = true;
  }
};

constexpr TCharClasses kClasses{};

}  // namespace

const TVpHighlighterClass TJScriptHighlighter::kClass{"TJScriptHighlighter"};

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

  auto add = [this](const char* name) {
    return AddAttribute(std::make_unique<TVpHighlighterAttributes>(name));
  };
  commentAttri_ = add("Comment");
  commentAttri_->SetStyle({fsItalic});
  identifierAttri_ = add("Identifier");
  keyAttri_ = add("Reserved word");
  keyAttri_->SetStyle({fsBold});
  numberAttri_ = add("Number");
  spaceAttri_ = add("Space");
  stringAttri_ = add("String");
  symbolAttri_ = add("Symbol");
  ConnectAttributes(TVpNotifyEvent::Of<&TJScriptHighlighter::NotifyAttributeChange>(this));

  // The scanned kind picks the attribute; the end of line has none, and characters that have no
  // place in a script are drawn like strings.
  kindAttri_ = {commentAttri_, identifierAttri_, keyAttri_,    nullptr,     numberAttri_,
                spaceAttri_,   stringAttri_,     symbolAttri_, stringAttri_};

  using H = TJScriptHighlighter;
  handlers_.fill(&H::SymbolProc);  // ! ( ) , : ; < = > [ ] { } ~
  handlers_[0] = &H::NullProc;
  handlers_['\n'] = &H::LFProc;
  handlers_['\r'] = &H::CRProc;
  for (unsigned c = 1; c <= 32; ++c)
    if (kClasses.space[c]) handlers_[c] = &H::SpaceProc;
  SetHandlerRange(handlers_, 'A', 'Z', &H::IdentProc);
  SetHandlerRange(handlers_, 'a', 'z', &H::IdentProc);
  SetHandler(handlers_, "_", &H::IdentProc);
  SetHandlerRange(handlers_, '0', '9', &H::NumberProc);
  SetHandler(handlers_, "$", &H::HexProc);
  SetHandler(handlers_, "#", &H::HashProc);
  SetHandler(handlers_, "'\"", &H::StringProc);
  SetHandler(handlers_, "/", &H::SlashProc);
  SetHandler(handlers_, "%*", &H::EqualFollowsProc);
  SetHandler(handlers_, "&", &H::AndProc);
  SetHandler(handlers_, "+", &H::PlusProc);
  SetHandler(handlers_, "-", &H::MinusProc);
  SetHandler(handlers_, "|", &H::OrProc);
  SetHandler(handlers_, ".", &H::DotProc);
  SetHandler(handlers_, "?@\\^`", &H::UnknownProc);
  SetHandlerRange(handlers_, 127, 255, &H::UnknownProc);

  SetDefaultFilter("Javascript files (*.js)|*.js");
  range_ = rngNormal;
}

TVpHighlighterAttributes* TJScriptHighlighter::DefaultAttribute(int category) const {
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
  (this->*handlers_[U(line_[run_])])();
}

void TJScriptHighlighter::Symbol(int length) {
  tokenKind_ = tokSymbol;
  run_ += length;
}

void TJScriptHighlighter::NullProc() {
  tokenKind_ = tokNull;
}

void TJScriptHighlighter::LFProc() {
  tokenKind_ = tokSpace;
  ++run_;
}

void TJScriptHighlighter::CRProc() {
  tokenKind_ = tokSpace;
  run_ += line_[run_ + 1] == '\n' ? 2 : 1;
}

void TJScriptHighlighter::SpaceProc() {
  tokenKind_ = tokSpace;
  const char* p = line_ + run_ + 1;
  while (kClasses.space[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TJScriptHighlighter::IdentProc() {
  // The hashed run is the whole word, so the token ends where the hash stopped. The sum is kept
  // unsigned: a word long enough to wrap it can only miss every keyword by its length.
  const char* const p = line_ + run_;
  std::uint32_t hash = 0;
  int len = 0;
  while (tables_.IsWordChar[U(p[len])])
    hash += static_cast<std::uint32_t>(tables_.CharWeight[U(p[len++])]);
  tokenKind_ = testers_.Test(static_cast<std::int32_t>(hash), p, len).Kind;
  run_ += len;
}

void TJScriptHighlighter::NumberProc() {
  tokenKind_ = tokNumber;
  const char* p = line_ + run_ + 1;
  // ".." ends the number, so that 1..2 is not read as one number.
  while (kClasses.number[U(*p)] && !(p[0] == '.' && p[1] == '.'))
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TJScriptHighlighter::HexProc() {
  tokenKind_ = tokNumber;
  const char* p = line_ + run_ + 1;
  while (kClasses.hex[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TJScriptHighlighter::HashProc() {
  tokenKind_ = tokString;
  const char* p = line_ + run_ + 1;
  while (kClasses.digit[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TJScriptHighlighter::StringProc() {
  tokenKind_ = tokString;
  const char* p = line_ + run_;
  const char quote = *p;
  // Three quotes in a row open the string together; the first quote after them closes it. The
  // second look-ahead is made only when the first found a quote, so it stays inside the line.
  p += p[1] == quote && p[2] == quote ? 3 : 1;
  // No escape character: the first matching quote ends the string.
  while (!kClasses.stringStop[U(*p)] && *p != quote)
    ++p;
  if (*p == quote) ++p;
  run_ = static_cast<int>(p - line_);
}

void TJScriptHighlighter::SlashProc() {
  switch (line_[run_ + 1]) {
    case '/':
      // A line comment takes the rest of the line.
      tokenKind_ = tokComment;
      run_ += 2 + static_cast<int>(std::char_traits<char>::length(line_ + run_ + 2));
      break;
    case '*':
      tokenKind_ = tokComment;
      range_ = rngComment;
      // The search for "*/" starts after the opening star, so "/*/" stays open.
      if (SkipToCommentEnd(line_ + run_ + 2)) range_ = rngNormal;
      break;
    case '=':
      Symbol(2);
      break;
    default:
      Symbol(1);
  }
}

void TJScriptHighlighter::CommentContinued() {
  if (line_[run_] == '\0') {
    tokenKind_ = tokNull;  // the range stays, so an empty line keeps the comment open
    return;
  }
  tokenKind_ = tokComment;
  if (SkipToCommentEnd(line_ + run_)) range_ = rngNormal;
}

bool TJScriptHighlighter::SkipToCommentEnd(const char* p) {
  for (;;) {
    while (!kClasses.commentStop[U(*p)])
      ++p;
    if (*p == '\0') break;
    ++p;  // past the star
    if (*p == '/') {
      run_ = static_cast<int>(p + 1 - line_);
      return true;
    }
  }
  run_ = static_cast<int>(p - line_);
  return false;
}

void TJScriptHighlighter::EqualFollowsProc() {
  Symbol(line_[run_ + 1] == '=' ? 2 : 1);
}

void TJScriptHighlighter::AndProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '&' || c == '=' ? 2 : 1);
}

void TJScriptHighlighter::PlusProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '+' || c == '=' ? 2 : 1);
}

void TJScriptHighlighter::MinusProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '-' || c == '=' || c == '>' ? 2 : 1);
}

void TJScriptHighlighter::OrProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '|' || c == '=' ? 2 : 1);
}

void TJScriptHighlighter::DotProc() {
  const char* p = line_ + run_;
  // The second look-ahead only follows a dot, so it stays inside the line.
  Symbol(p[1] == '.' && p[2] == '.' ? 3 : 1);
}

void TJScriptHighlighter::UnknownProc() {
  tokenKind_ = tokUnknown;
  ++run_;
}

void TJScriptHighlighter::SymbolProc() {
  Symbol(1);
}

}  // namespace vp
