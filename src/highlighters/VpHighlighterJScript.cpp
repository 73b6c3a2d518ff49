#include "VpHighlighterJScript.h"

#include <cstddef>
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

// The attributes, in the order they are made.
enum : std::size_t { attComment, attIdentifier, attKey, attNumber, attSpace, attString, attSymbol };

constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Comment", .Style = {fsItalic}, .Category = catComment},
    {.Name = "Identifier", .Category = catIdentifier},
    {.Name = "Reserved word", .Style = {fsBold}, .Category = catKeyword, .StoredKey = "KeyAttri"},
    {.Name = "Number"},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "String", .Category = catString},
    {.Name = "Symbol"},
};

// The row of each token kind's attribute; the end of line has none, and characters that have no
// place in a script are drawn like strings.
constexpr int kKindAttributes[] = {attComment, attIdentifier, attKey,    attNone,  attNumber,
                                   attSpace,   attString,     attSymbol, attString};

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
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
    .MainSectionPlace = 10,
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
          {tokKey,
           {"E",
            "if",
            "back",
            "big",
            "abs",
            "go",
            "in",
            "Area",
            "PI",
            "LN10",
            "LN2",
            "ceil",
            "NaN",
            "Date",
            "bold",
            "name",
            "log",
            "Image",
            "tan",
            "atan",
            "atan2",
            "hash",
            "min",
            "break",
            "cos",
            "href",
            "acos",
            "click",
            "max",
            "checked",
            "for",
            "LOG10E",
            "LOG2E",
            "eval",
            "src",
            "else",
            "var",
            "Math",
            "new",
            "self",
            "sin",
            "sub",
            "asin",
            "Frame",
            "Hidden",
            "UTC",
            "exp",
            "Link",
            "link",
            "Radio",
            "blink",
            "embeds",
            "fixed",
            "join",
            "escape",
            "open",
            "caller",
            "charAt",
            "top",
            "URL",
            "Form",
            "form",
            "hspace",
            "blur",
            "close",
            "images",
            "pow",
            "search",
            "object",
            "reload",
            "alert",
            "domain",
            "index",
            "sup",
            "this",
            "height",
            "isNaN",
            "small",
            "while",
            "closed",
            "cookie",
            "loop",
            "Anchor",
            "anchor",
            "parse",
            "replace",
            "with",
            "onLoad",
            "value",
            "action",
            "border",
            "frames",
            "getDate",
            "getDay",
            "host",
            "Array",
            "array",
            "next",
            "Boolean",
            "focus",
            "Select",
            "select",
            "taint",
            "width",
            "filename",
            "links",
            "method",
            "random",
            "appName",
            "floor",
            "length",
            "title",
            "type",
            "vspace",
            "onChange",
            "onClick",
            "Reset",
            "reset",
            "port",
            "Text",
            "text",
            "Applet",
            "Checkbox",
            "encoding",
            "forms",
            "target",
            "bgColor",
            "round",
            "sort",
            "italics",
            "Number",
            "opener",
            "selected",
            "parent",
            "setDate",
            "sqrt",
            "SQRT2",
            "write",
            "fgColor",
            "split",
            "indexOf",
            "javaEnabled",
            "anchors",
            "confirm",
            "pathname",
            "getTime",
            "Plugin",
            "refresh",
            "scroll",
            "getYear",
            "onBlur",
            "strike",
            "valueOf",
            "comment",
            "submit",
            "unescape",
            "forward",
            "onAbort",
            "String",
            "window",
            "applets",
            "complete",
            "location",
            "Option",
            "lowsrc",
            "setTime",
            "Button",
            "reverse",
            "appCodeName",
            "elements",
            "onFocus",
            "onSelect",
            "referrer",
            "setYear",
            "Textarea",
            "document",
            "hostname",
            "onReset",
            "onUnload",
            "return",
            "plugins",
            "prompt",
            "current",
            "untaint",
            "status",
            "continue",
            "FileUpload",
            "writeln",
            "Function",
            "function",
            "getMonth",
            "parseInt",
            "onError",
            "SQRT1_2",
            "MimeType",
            "navigator",
            "taintEnabled",
            "defaultChecked",
            "options",
            "linkColor",
            "suffixes",
            "alinkColor",
            "userAgent",
            "getSeconds",
            "getHours",
            "onSubmit",
            "parseFloat",
            "fontsize",
            "history",
            "protocol",
            "setMonth",
            "Password",
            "lastModified",
            "arguments",
            "fontcolor",
            "enabledPlugin",
            "toString",
            "setSeconds",
            "mimeTypes",
            "previous",
            "setHours",
            "MIN_VALUE",
            "lastIndexOf",
            "selectedIndex",
            "substring",
            "defaultValue",
            "MAX_VALUE",
            "vlinkColor",
            "description",
            "getMinutes",
            "property",
            "appVersion",
            "toLowerCase",
            "toUpperCase",
            "clearTimeout",
            "defaultSelected",
            "setMinutes",
            "setTimeout",
            "prototype",
            "onMouseOut",
            "onMouseOver",
            "toGMTString",
            "constructor",
            "defaultStatus",
            "toLocaleString",
            "getTimezoneOffset",
            "NEGATIVE_INFINITY",
            "POSITIVE_INFINITY"}},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TJScriptHighlighter::TJScriptHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  MakeAttributes(kDescription);
  commentAttri_ = DescribedAttribute(attComment);
  identifierAttri_ = DescribedAttribute(attIdentifier);
  keyAttri_ = DescribedAttribute(attKey);
  numberAttri_ = DescribedAttribute(attNumber);
  spaceAttri_ = DescribedAttribute(attSpace);
  stringAttri_ = DescribedAttribute(attString);
  symbolAttri_ = DescribedAttribute(attSymbol);
  ConnectAttributes(TVpNotifyEvent::Of<&TJScriptHighlighter::NotifyAttributeChange>(this));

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
