/*
 * Splits C and C++ source into coloured tokens, one NextToken call at a time. NextToken first
 * looks at range_: an open comment or a continued directive goes on from the scan position, and
 * otherwise the first character picks a handler from handlers_. A handler sets tokenKind_, moves
 * run_ past the token and leaves in range_ what is still open, which is how a state passes from
 * one line to the next through CurrentRange and SetRangeState. The shared tables are built on
 * first use, before the constructor body fills the handler table. A separate part imports colours
 * from the registry and restores the old ones on failure.
 */
#include "VpHighlighterCpp.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

constexpr int kAsmTag = 1;  // the keyword tester row of asm, _asm and __asm

// Takes in hexadecimal digits, the "x" of the prefix and the suffix letters in both cases, so
// "0x1FUL" consists of these characters alone.
constexpr TVpCharClass kNumber(".0-9A-FLUXa-flux");
constexpr TVpCharClass kCommentStop = kVpLineEnds | TVpCharClass("*");      // may end "/* */"
constexpr TVpCharClass kDirectiveStop = kVpLineEnds | TVpCharClass("/\\");  // a look in a directive

// Names the field by a member pointer, so one constant table serves all instances.
struct TIdeAttribute {
  TVpHighlighterAttributes* TCppHighlighter::*target;
  const char* oldName;  // in the settings of versions whose name begins with "1"
  const char* newName;
};

// The attributes, in the order they are made.
enum : std::size_t {
  attAsm,
  attComment,
  attIdentifier,
  attInvalid,
  attKey,
  attNumber,
  attSpace,
  attString,
  attSymbol,
  attDirec
};

// The rows must stay in the order of the enumeration above, whose values are used as indexes into
// them. kKindAttributes is ordered by token kind instead: tokDirective is 2, so its entry at index
// 2 is attDirec, which leads to row 9 here.
constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Assembler", .StoredKey = "AsmAttri"},
    {.Name = "Comment", .Style = {fsItalic}, .Category = catComment},
    {.Name = "Identifier", .Category = catIdentifier},
    {.Name = "Illegal char", .StoredKey = "InvalidAttri"},
    {.Name = "Reserved word", .Style = {fsBold}, .Category = catKeyword, .StoredKey = "KeyAttri"},
    {.Name = "Number"},
    {.Name = "Space", .Foreground = clWindow, .Category = catWhitespace},
    {.Name = "String", .Category = catString},
    {.Name = "Symbol"},
    {.Name = "Preprocessor", .StoredKey = "DirecAttri"},
};

// The row of each token kind's attribute; the end of line has none.
constexpr int kKindAttributes[] = {attAsm,    attComment, attDirec,  attIdentifier,
                                   attKey,    attNone,    attNumber, attSpace,
                                   attString, attSymbol,  attInvalid};

}  // namespace

const TVpHighlighterClass TCppHighlighter::kClass{"TCppHighlighter"};

const TVpLanguageDescription TCppHighlighter::kDescription{
    .ComponentName = "CppHighlighter1",
    .ShortName = "cpp",
    .DisplayName = "C++",
    .Filter = "C++ files (*.cpp,*.h,*.hpp)|*.cpp;*.h;*.hpp",
    .LineComment = "//",
    .BlockCommentOpen = "/*",
    .BlockCommentClose = "*/",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
    .MainSectionPlace = 3,
};

const TVpCharTables& TCppHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Split);
  return tables;
}

// Each row gives a kind, its words and an optional tag. The asm words have a row of their own only
// so that IdentProc can recognise them by the tag; their kind is tokKey as well. Case counts, so
// "If" is an identifier.
const TVpKeywordTesters& TCppHighlighter::KeywordTesters() {
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Exact, 207, tokIdentifier,
      {
          {tokKey, {"if", "do", "cdecl", "case", "_cdecl", "__cdecl", "char"}},
          {tokKey, {"asm", "_asm", "__asm"}, kAsmTag},
          {tokKey, {"catch",      "for",         "break",      "else",
                    "new",        "__int8",      "__int16",    "int",
                    "__int32",    "__int64",     "false",      "bool",
                    "long",       "void",        "enum",       "delete",
                    "_pascal",    "__pascal",    "pascal",     "class",
                    "float",      "this",        "goto",       "auto",
                    "__thread",   "while",       "friend",     "signed",
                    "double",     "__try",       "try",        "__dispid",
                    "true",       "public",      "inline",     "__rtti",
                    "__classid",  "__declspec",  "using",      "const",
                    "default",    "_stdcall",    "union",      "__stdcall",
                    "static",     "__except",    "wchar_t",    "mutable",
                    "_fastcall",  "__fastcall",  "short",      "typeid",
                    "sizeof",     "__finally",   "namespace",  "switch",
                    "typedef",    "throw",       "extern",     "__import",
                    "_import",    "private",     "template",   "__closure",
                    "unsigned",   "return",      "volatile",   "_export",
                    "__export",   "__published", "explicit",   "typename",
                    "struct",     "register",    "continue",   "__automated",
                    "virtual",    "protected",   "operator",   "dynamic_cast",
                    "const_cast", "static_cast", "__property", "reinterpret_cast"}},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TCppHighlighter::TCppHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokAsm;

  // The attributes have to exist before DescribedAttribute can hand them out by row and before
  // their changes are connected.
  MakeAttributes(kDescription);
  asmAttri_ = DescribedAttribute(attAsm);
  commentAttri_ = DescribedAttribute(attComment);
  identifierAttri_ = DescribedAttribute(attIdentifier);
  invalidAttri_ = DescribedAttribute(attInvalid);
  keyAttri_ = DescribedAttribute(attKey);
  numberAttri_ = DescribedAttribute(attNumber);
  spaceAttri_ = DescribedAttribute(attSpace);
  stringAttri_ = DescribedAttribute(attString);
  symbolAttri_ = DescribedAttribute(attSymbol);
  direcAttri_ = DescribedAttribute(attDirec);
  ConnectAttributes(TVpNotifyEvent::Of<&TCppHighlighter::NotifyAttributeChange>(this));

  using H = TCppHighlighter;
  // The fill has to come first: the calls below replace single entries, and a character that none
  // of them names stays an illegal one.
  handlers_.fill(&H::OneCharProc<tokUnknown>);  // "$", "\", "`", "@" and 127 to 255 among others
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  SetHandler(handlers_, TVpCharClass("A-Z_a-z"), &H::IdentProc);
  SetHandler(handlers_, kVpDigits, &H::NumberRunProc<tokNumber, kNumber>);
  SetHandler(handlers_, "\"", &H::StringProc);
  SetHandler(handlers_, "'", &H::CharProc);
  // The handler goes by the character alone, so a "#" starts a directive wherever a token can
  // start, not just at the beginning of a line.
  SetHandler(handlers_, "#", &H::DirectiveBody);
  SetHandler(handlers_, "/", &H::SlashProc);
  SetHandler(handlers_, "(),;?[]{}~", &H::OneCharProc<tokSymbol>);
  SetHandler(handlers_, "!%*=^", &H::OneOrTwoProc<tokSymbol, "=">);
  SetHandler(handlers_, ":", &H::OneOrTwoProc<tokSymbol, ":">);
  // The last argument lists the characters accepted as the second one, so "&&" and "&=" are one
  // token each, while "&x" gives a single "&".
  SetHandler(handlers_, "&", &H::OneOrTwoProc<tokSymbol, "&=">);
  SetHandler(handlers_, "|", &H::OneOrTwoProc<tokSymbol, "|=">);
  SetHandler(handlers_, "+", &H::OneOrTwoProc<tokSymbol, "+=">);
  SetHandler(handlers_, "-", &H::OneOrTwoProc<tokSymbol, "-=>">);
  SetHandler(handlers_, "<>", &H::DoubledProc<tokSymbol>);
  SetHandler(handlers_, ".", &H::DotProc);

  range_ = rngNormal;
  asmStart_ = false;
  Describe(kDescription);
}

const TVpCharSet& TCppHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// Right after an asm keyword has been scanned range_ is rngAsm, but asmStart_ is set, so the
// keyword itself is still reported as tokKey.
int TCppHighlighter::TokenKind() const {
  // Assembler colouring would report its tokens here; as NextToken leaves rngAsm at once, only
  // a state set from outside gets this far.
  if ((range_ == rngAsm || range_ == rngAsmBlock) && !asmStart_ && tokenKind_ != tokComment &&
      tokenKind_ != tokSpace && tokenKind_ != tokNull)
    return tokAsm;
  return tokenKind_;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TCppHighlighter::NextToken() {
  asmStart_ = false;
  tokenPos_ = run_;
  switch (range_) {
    case rngCComment:
    case rngCommentInDirective:
    case rngAsmComment:
    case rngAsmBlockComment:
      CommentContinued();
      return;
    case rngDirectiveContinued:
      DirectiveContinued();
      return;
    default:
      // Reset before the dispatch, not after it, because the handlers store here what they open.
      // This also drops the rngAsm left by an asm keyword.
      range_ = rngNormal;
      Dispatch(handlers_);
  }
}

void TCppHighlighter::IdentProc() {
  // The hashed run is the whole word, so the token ends where the hash stopped.
  int len = 0;
  const TVpKeywordTesters::Result r = testers_.TestWord(tables_, At(), len);
  tokenKind_ = r.Kind;
  // The state lasts until the next NextToken call, which resets it along with asmStart_.
  if (r.Tag == kAsmTag) {
    range_ = rngAsm;
    asmStart_ = true;
  }
  run_ += len;
}

// range_ is left alone, so a string without its closing quote does not carry over to the next
// line.
void TCppHighlighter::StringProc() {
  // Only the quote and the backslash itself are escaped.
  tokenKind_ = tokString;
  ForwardPastEscapedQuote(At(), '"', true);
}

// Character literals are reported as strings and share their colour.
void TCppHighlighter::CharProc() {
  tokenKind_ = tokString;
  ForwardPastEscapedQuote(At(), '\'', true);
}

void TCppHighlighter::DirectiveBody() {
  tokenKind_ = tokDirective;
  const char* p = At();
  for (;;) {
    p = SkipUntil(p, kDirectiveStop);
    if (kVpLineEnds[*p]) {
      range_ = rngNormal;
      break;
    }
    if (*p == '/') {
      if (p[1] == '/') {
        range_ = rngNormal;  // the line comment is the next token
        break;
      }
      if (p[1] == '*') {
        range_ = rngCommentInDirective;  // the directive goes on after the comment
        break;
      }
      // A lone slash is ordinary directive text: "#include <sys/types.h>" stays one token.
      ++p;
      continue;
    }
    // A backslash; at the end of the line it carries the directive onto the next one.
    ++p;
    // A backslash elsewhere in the line is skipped, and the character after it is examined afresh
    // by the next round.
    if (kVpLineEnds[*p]) {
      range_ = rngDirectiveContinued;
      break;
    }
  }
  MoveTo(p);
}

void TCppHighlighter::DirectiveContinued() {
  if (!kVpLineEnds[Ch()]) {
    DirectiveBody();
    return;
  }
  // Only a backslash right before the line end keeps the directive open (an empty line ends it).
  if (run_ == 0 || Ch(-1) != '\\') range_ = rngNormal;
  Dispatch(handlers_);
}

void TCppHighlighter::CommentContinued() {
  tokenKind_ = tokComment;
  if (kVpLineEnds[Ch()]) {
    Dispatch(handlers_);  // the range stays, so an empty line keeps the comment open
    return;
  }
  // Without a closing pair range_ keeps its value and the next line goes on with the comment. A
  // comment inside a directive returns to the directive, the others to normal text.
  if (ForwardPastPair(At(), kCommentStop, '*', '/'))
    range_ = range_ == rngCommentInDirective ? rngDirectiveContinued : rngNormal;
}

void TCppHighlighter::SlashProc() {
  switch (Ch(1)) {
    case '/':
      tokenKind_ = tokComment;
      ForwardToLineEnd(2);
      break;
    case '*':
      tokenKind_ = tokComment;
      range_ = rngCComment;
      if (ForwardPastPair(At(2), kCommentStop, '*', '/')) range_ = rngNormal;
      break;
    case '=':
      Take(tokSymbol, 2);
      break;
    default:
      Take(tokSymbol, 1);
  }
}

// The second look-ahead happens only if the first found a dot, so it does not go beyond the
// terminating zero. ".." gives two symbols, and ".5" a symbol followed by a number.
void TCppHighlighter::DotProc() {
  Take(tokSymbol, Ch(1) == '.' && Ch(2) == '.' ? 3 : 1);
}

// ---------------------------------------------------------------------------------------------
// Colour settings of the external IDE

namespace {

constexpr const char* kIdeVersionsKey = "\\SOFTWARE\\Borland\\C++Builder";

}  // namespace

// When the key cannot be opened the list is left as it was passed in.
void TCppHighlighter::EnumUserSettings(std::vector<std::string>& settings) {
  TVpRegistry reg(VpRegistryStore(), HKEY_LOCAL_MACHINE);
  if (reg.OpenKeyReadOnly(kIdeVersionsKey)) settings = reg.GetKeyNames();
}

// The index counts in the list as enumerated now, so it must come from an enumeration with the
// same result. If the registry key cannot be opened the list is empty and any index is refused.
bool TCppHighlighter::UseUserSettings(int index) {
  std::vector<std::string> versions;
  EnumUserSettings(versions);
  if (index < 0 || index >= static_cast<int>(versions.size())) return false;
  const std::string& version = versions[static_cast<std::size_t>(index)];

  using H = TCppHighlighter;
  // The table sits inside the method because the fields it points to are private.
  static constexpr TIdeAttribute kImports[] = {
      {&H::asmAttri_, "Plain text", "Assembler"},
      {&H::commentAttri_, "Comment", "Comment"},
      {&H::identifierAttri_, "Identifier", "Identifier"},
      {&H::invalidAttri_, "Illegal Char", "Illegal Char"},
      {&H::keyAttri_, "Reserved word", "Reserved word"},
      {&H::numberAttri_, "Integer", "Integer"},
      {&H::spaceAttri_, "Whitespace", "Whitespace"},
      {&H::stringAttri_, "String", "String"},
      {&H::symbolAttri_, "Symbol", "Symbol"},
      {&H::direcAttri_, "Preprocessor", "Preprocessor"},
  };

  // Loading changes the attributes one by one, so copies of all of them are taken first; a failure
  // halfway could not be undone otherwise.
  std::vector<std::unique_ptr<TVpHighlighterAttributes>> saved;
  for (const TIdeAttribute& a : kImports) {
    TVpHighlighterAttributes* attr = this->*a.target;
    saved.push_back(std::make_unique<TVpHighlighterAttributes>(attr->Name()));
    saved.back()->Assign(*attr);
  }

  // Versions named "1..." keep one comma-separated value per attribute; later ones a subkey.
  const bool oldFormat = !version.empty() && version[0] == '1';
  // "1.0" gives a path ending in "\1.0\Highlight", "5.0" one ending in "\5.0\Editor\Highlight".
  // The version names come from the machine's part of the registry, the colours from the current
  // user's.
  const std::string keyPath =
      oldFormat ? kIdeVersionsKey + ("\\" + version) + "\\Highlight"
                : "\\Software\\Borland\\C++Builder\\" + version + "\\Editor\\Highlight";
  bool ok = true;
  try {
    for (const TIdeAttribute& a : kImports) {
      // A copy, because the old format needs underscores: "Reserved word" is looked up as
      // "Reserved_word".
      std::string name = oldFormat ? a.oldName : a.newName;
      if (oldFormat)
        for (char& c : name)
          if (c == ' ') c = '_';
      if (!(this->*a.target)->LoadFromIdeRegistry(HKEY_CURRENT_USER, keyPath, name, oldFormat)) {
        ok = false;
        break;
      }
    }
  } catch (...) {
    // An exception counts as a failed load, so the attributes are restored below instead of
    // staying half imported.
    ok = false;
  }
  // saved was filled in the order of kImports, so equal indexes belong together.
  if (!ok)
    for (std::size_t i = 0; i < saved.size(); ++i)
      (this->*kImports[i].target)->Assign(*saved[i]);
  return ok;
}

}  // namespace vp
