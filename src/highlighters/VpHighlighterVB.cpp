/*
 * Splits a line of Visual Basic into coloured tokens by looking up the first character of each
 * token in a table of handlers. The common scanner owns that table, the attributes and the token
 * rules; the Visual Basic class at the end adds its reserved words, its description and the kind
 * given to characters no rule covers. NextToken marks where the token starts, and the chosen
 * handler then sets the kind and moves the scan position past the text. The handlers store no
 * range, so a string or comment is never resumed from the line before. Character and keyword
 * tables are built once and shared by the instances.
 */
#include "VpHighlighterVB.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

// No sign after an exponent and no type suffix: "1e+5" is "1e", "+", "5".
constexpr TVpCharClass kNumber(".0-9Ee");

// Row numbers into kAttributes, also used as the values of kKindAttributes: a row inserted or
// moved in one place has to be moved here too, or kinds take each other's colours.
enum : std::size_t { attComment, attIdentifier, attKey, attNumber, attSpace, attString, attSymbol };

}  // namespace

const std::array<TVpAttributeDescription, 7> TVBCommonHighlighter::kAttributes{{
    {.Name = "Comment", .Style = {fsItalic}, .Category = catComment},
    {.Name = "Identifier", .Category = catIdentifier},
    {.Name = "Reserved word", .Style = {fsBold}, .Category = catKeyword, .StoredKey = "KeyAttri"},
    {.Name = "Number"},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "String", .Category = catString},
    {.Name = "Symbol"},
}};

// The end of line has none, and a stray character is drawn like an identifier.
const std::array<int, 9> TVBCommonHighlighter::kKindAttributes{
    attComment, attIdentifier, attKey,    attNone,      attNumber,
    attSpace,   attString,     attSymbol, attIdentifier};

// ---------------------------------------------------------------------------------------------
// The shared scanner

const TVpCharTables& TVBCommonHighlighter::CharTables() {
  // A local static is built on the first call, so other static objects may ask for the tables
  // during start-up whatever the order of initialisation.
  static const TVpCharTables tables = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Folded);
  return tables;
}

TVBCommonHighlighter::TVBCommonHighlighter(const TVpKeywordTesters& testers, int unknownKind)
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(testers), unknownKind_(unknownKind) {
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  // The rows must exist before DescribedAttribute can fetch them by number, and before
  // ConnectAttributes hooks up their change notification.
  MakeAttributes(kAttributes, kKindAttributes);
  commentAttri_ = DescribedAttribute(attComment);
  identifierAttri_ = DescribedAttribute(attIdentifier);
  keyAttri_ = DescribedAttribute(attKey);
  numberAttri_ = DescribedAttribute(attNumber);
  spaceAttri_ = DescribedAttribute(attSpace);
  stringAttri_ = DescribedAttribute(attString);
  symbolAttri_ = DescribedAttribute(attSymbol);
  ConnectAttributes(TVpNotifyEvent::Of<&TVBCommonHighlighter::NotifyAttributeChange>(this));

  using H = TVBCommonHighlighter;
  // The order counts: the fill claims the entire table and the calls below overwrite their own
  // characters, so a fill placed later would undo them.
  handlers_.fill(&H::UnknownProc);  // "!", "$", "%", "?", "@", "[", "\", "]", "`", "|", "~", 127+
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  // Digits are left out because they may continue a word but not start one: "x1" is one word, "1x"
  // is the number "1" and the word "x".
  SetHandler(handlers_, TVpCharClass("A-Z_a-z"), &H::IdentProc);
  // Only a digit starts a number, though a point may continue it: "1.5E3" is one token, ".5" is
  // the symbol "." and then "5".
  SetHandler(handlers_, kVpDigits, &H::RunProc<tokNumber, kNumber>);
  SetHandler(handlers_, "\"", &H::StringProc);
  SetHandler(handlers_, "#", &H::DateProc);
  SetHandler(handlers_, "'", &H::RunProc<tokComment, kVpNotLineEnds>);
  // "<=" and "<>" become one token, as does ">=" below; "=<" stays two, since "=" is a
  // single-character symbol.
  SetHandler(handlers_, "<", &H::OneOrTwoProc<tokSymbol, "=>">);
  SetHandler(handlers_, ">", &H::OneOrTwoProc<tokSymbol, "=">);
  SetHandler(handlers_, "&()*+,-./:;=^{}", &H::OneCharProc<tokSymbol>);
}

const TVpCharSet& TVBCommonHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

void TVBCommonHighlighter::NextToken() {
  // Must come before the dispatch, because the handlers advance run_ and the token's start would
  // be lost.
  tokenPos_ = run_;
  Dispatch(handlers_);
}

void TVBCommonHighlighter::IdentProc() {
  // The hashed run is the whole word.
  int len = 0;
  // TestWord also sets len, which the next statement needs. As the whole word is tested, "ending"
  // does not match "end"; a word not in the table comes back as tokIdentifier.
  tokenKind_ = testers_.TestWord(tables_, At(), len).Kind;
  run_ += len;
}

void TVBCommonHighlighter::StringProc() {
  // A string that opens with three quotes starts with a quote character; the scan then stands on
  // the third quote. There is no escape: the next quote closes, so a doubled quote inside ends
  // this token and opens the next one.
  tokenKind_ = tokString;
  // Ch(2) is read only once Ch(1) is known to be a quote, so the test cannot look past the line's
  // zero. For """a" followed by a quote the search starts at offset 2 and closes at offset 4,
  // giving one token of five characters; for an empty string it starts at 0 and closes at 1.
  ForwardThroughQuote(At(Ch(1) == '"' && Ch(2) == '"' ? 2 : 0), '"');
}

void TVBCommonHighlighter::DateProc() {
  // A date literal such as #1/1/2000#, drawn as a string; the same closing rule as a string.
  tokenKind_ = tokString;
  // What stands between the signs is not checked for being a date.
  ForwardThroughQuote(At(), '#');
}

void TVBCommonHighlighter::UnknownProc() {
  Take(unknownKind_, 1);
}

// ---------------------------------------------------------------------------------------------
// Visual Basic

const TVpHighlighterClass TVBHighlighter::kClass{"TVBHighlighter"};

// Uses the same two arrays the common constructor passes to MakeAttributes, so the description and
// the attributes of an instance agree row by row.
const TVpLanguageDescription TVBHighlighter::kDescription{
    .ComponentName = "VBHighlighter1",
    .ShortName = "vb",
    .DisplayName = "Visual Basic",
    .Filter = "Visual Basic files (*.bas)|*.bas",
    .LineComment = "'",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
    .MainSectionPlace = 16,
};

const TVpKeywordTesters& TVBHighlighter::KeywordTesters() {
  // All words share one kind, so functions such as "mid" and statements such as "dim" are drawn
  // alike.
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Weight, kTesterCount, tokIdentifier,
      {
          {tokKey,
           {"ddb",        "if",           "each",         "me",       "and",        "do",
            "as",         "cdbl",         "abs",          "asc",      "end",        "tab",
            "iif",        "dim",          "eof",          "mid",      "base",       "rgb",
            "beep",       "call",         "case",         "fv",       "is",         "chr",
            "on",         "date",         "loc",          "dir",      "len",        "get",
            "mod",        "cdate",        "lof",          "name",     "or",         "log",
            "atn",        "tan",          "to",           "val",      "clng",       "rnd",
            "begin",      "cos",          "hex",          "let",      "imp",        "oct",
            "pv",         "spc",          "clear",        "dateadd",  "fix",        "for",
            "lcase",      "line",         "seek",         "sgn",      "else",       "err",
            "lock",       "chdir",        "new",          "sin",      "sub",        "csng",
            "int",        "left",         "cvar",         "eqv",      "kill",       "rate",
            "set",        "space",        "ccur",         "exp",      "irr",        "sln",
            "cint",       "wend",         "cbool",        "then",     "time",       "erase",
            "long",       "syd",          "not",          "pmt",      "redim",      "ucase",
            "circle",     "open",         "byte",         "form",     "now",        "npv",
            "raise",      "nper",         "class",        "close",    "sqr",        "cbyte",
            "datediff",   "mkdir",        "object",       "elseif",   "lset",       "shell",
            "goto",       "put",          "str",          "while",    "xor",        "exit",
            "ipmt",       "isdate",       "loop",         "mirr",     "double",     "cstr",
            "pset",       "second",       "trim",         "with",     "hour",       "right",
            "rmdir",      "rset",         "array",        "command",  "filelen",    "next",
            "public",     "boolean",      "gosub",        "select",   "width",      "ppmt",
            "timer",      "cverr",        "freefile",     "single",   "reset",      "lbound",
            "chdrive",    "module",       "month",        "stop",     "compare",    "const",
            "ltrim",      "static",       "curdir",       "format",   "error",      "weekday",
            "write",      "unlock",       "until",        "print",    "ubound",     "integer",
            "rtrim",      "empty",        "input",        "instr",    "msgbox",     "deftype",
            "resume",     "minute",       "qbcolor",      "switch",   "isobject",   "datepart",
            "variant",    "getobject",    "isnull",       "nothing",  "string",     "option",
            "datevalue",  "fileattr",     "filecopy",     "getattr",  "isarray",    "private",
            "dateserial", "return",       "environ",      "explicit", "typename",   "system",
            "function",   "iserror",      "sendkeys",     "version",  "setattr",    "doevents",
            "strcomp",    "randomize",    "createobject", "currency", "isempty",    "vartype",
            "timevalue",  "filedatetime", "isnumeric",    "strconv",  "timeserial", "appactivate",
            "attribute",  "ismissing",    "property"}},
      },
      WordHash);
  return testers;
}

// KeywordTesters runs before the base is constructed; this works because its body uses no field of
// the object.
TVBHighlighter::TVBHighlighter() : TVBCommonHighlighter(KeywordTesters(), tokUnknown) {
  RegisterHighlighterClass(&kClass);
  Describe(kDescription);
}

}  // namespace vp
