#include "VpHighlighterPas.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

// What a keyword does beyond giving its kind.
enum : int {
  kTagNone = 0,
  kTagEnd = 1,           // leaves an assembler block or a property declaration
  kTagAsm = 2,           // opens an assembler block
  kTagProperty = 3,      // opens a property declaration
  kTagInProperty = 4,    // a keyword only inside a property declaration
  kTagD4 = 5,            // a keyword only with the newer syntax
  kTagD4InProperty = 6,  // both conditions
};

constexpr TVpCharClass kLetter("A-Za-z");  // the hashed part of a word
constexpr TVpCharClass kWordTail("0-9_");  // the one character after the letters still counted
constexpr TVpCharClass kNumber(".0-9Ee");

// The sum is kept unsigned: a word long enough to wrap it lands outside the tester table or
// misses every keyword by its length.
inline std::int32_t HashWord(const TVpCharTables& t, const char* p, int& len) {
  std::uint32_t h = 0;
  int n = 0;
  while (kLetter[p[n]])
    h += static_cast<std::uint32_t>(t.CharWeight[U(p[n++])]);
  if (kWordTail[p[n]]) ++n;
  len = n;
  return static_cast<std::int32_t>(h);
}

struct TIdeAttribute {
  TVpHighlighterAttributes* TPasHighlighter::*target;
  const char* name;  // the IDE's name of the attribute
};

// The attributes, in the order they are made.
enum : std::size_t {
  attAsm,
  attComment,
  attIdentifier,
  attKey,
  attNumber,
  attSpace,
  attString,
  attSymbol
};

constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Assembler", .StoredKey = "AsmAttri"},
    {.Name = "Comment", .Style = {fsItalic}, .Category = catComment},
    {.Name = "Identifier", .Category = catIdentifier},
    {.Name = "Reserved word", .Style = {fsBold}, .Category = catKeyword, .StoredKey = "KeyAttri"},
    {.Name = "Number"},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "String", .Category = catString},
    {.Name = "Symbol"},
};

// The row of each reported token kind's attribute; unknown characters draw as symbols, the end of
// line has none.
constexpr int kKindAttributes[] = {attAsm,    attComment, attIdentifier, attKey,    attNone,
                                   attNumber, attSpace,   attString,     attSymbol, attSymbol};

// The settings file keeps whether the newer syntax is on.
constexpr std::string_view kStoredOptions[] = {"D4syntax"};

}  // namespace

const TVpHighlighterClass TPasHighlighter::kClass{"TPasHighlighter"};

const TVpLanguageDescription TPasHighlighter::kDescription{
    .ComponentName = "PasHighlighter1",
    .ShortName = "pas",
    .DisplayName = "ObjectPascal",
    .Filter = "Pascal files (*.pas,*.dpr,*.dpk,*.inc)|*.pas;*.dpr;*.dpk;*.inc",
    .LineComment = "//",
    .BlockCommentOpen = "{",
    .BlockCommentClose = "}",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
    .MainSectionPlace = 11,
    .StoredOptions = kStoredOptions,
};

const TVpCharTables& TPasHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Folded);
  return tables;
}

std::int32_t TPasHighlighter::WordHash(const char* p, int& len) {
  return HashWord(CharTables(), p, len);
}

const TVpKeywordTesters& TPasHighlighter::KeywordTesters() {
  // Of the words that share a hash the first that matches gives its tag, so their order counts.
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Weight, 192, tokIdentifier,
      {
          {tokKey, {"If", "Do", "And", "As", "Of"}},
          {tokKey, {"End"}, kTagEnd},
          {tokKey, {"In", "Far", "Cdecl", "Is"}},
          {tokKey, {"Read"}, kTagInProperty},
          {tokKey, {"Case", "Label", "Mod", "File", "Or"}},
          {tokKey, {"Asm"}, kTagAsm},
          {tokKey,
           {"Nil", "To", "Div", "Begin", "Near", "For", "Shl", "Packed", "Else", "Var", "Set",
            "Shr", "Then", "Not", "Pascal", "Raise", "Class", "Object"}},
          {tokKey, {"Index"}, kTagInProperty},
          {tokKey,
           {"Out",     "Goto",    "While",   "Xor",     "Safecall", "With",  "Dispid", "Public",
            "Record",  "Array",   "Try",     "Inline",  "Unit",     "Uses",  "Repeat", "Type",
            "Default", "Dynamic", "Message", "Stdcall", "Const",    "Except"}},
          {tokKey, {"Write"}, kTagInProperty},
          {tokKey, {"Until", "Finally"}},
          {tokKey, {"Stored"}, kTagInProperty},
          {tokKey,
           {"Interface", "Abstract", "Forward", "Library", "String", "Program", "Downto",
            "Private"}},
          {tokKey, {"overload"}, kTagD4},
          {tokKey, {"Inherited", "Assembler"}},
          {tokKey, {"Readonly"}, kTagInProperty},
          {tokKey, {"Absolute", "Published", "Override", "Threadvar", "Export"}},
          {tokKey, {"Nodefault"}, kTagInProperty},
          {tokKey,
           {"External", "Automated", "Register", "Function", "Virtual", "Procedure", "Protected",
            "Exports"}},
          {tokKey, {"Implements"}, kTagD4InProperty},
          {tokKey, {"Dispinterface"}},
          {tokKey, {"Reintroduce"}, kTagD4},
          {tokKey, {"Property"}, kTagProperty},
          {tokKey, {"Finalization"}},
          {tokKey, {"Writeonly"}, kTagInProperty},
          {tokKey,
           {"Destructor", "Constructor", "Implementation", "Initialization", "Resourcestring",
            "Stringresource"}},
      },
      &WordHash);
  return testers;
}

TPasHighlighter::TPasHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokAsm;
  d4syntax_ = true;

  MakeAttributes(kDescription);
  asmAttri_ = DescribedAttribute(attAsm);
  commentAttri_ = DescribedAttribute(attComment);
  identifierAttri_ = DescribedAttribute(attIdentifier);
  keyAttri_ = DescribedAttribute(attKey);
  numberAttri_ = DescribedAttribute(attNumber);
  spaceAttri_ = DescribedAttribute(attSpace);
  stringAttri_ = DescribedAttribute(attString);
  symbolAttri_ = DescribedAttribute(attSymbol);
  ConnectAttributes(TVpNotifyEvent::Of<&TPasHighlighter::NotifyAttributeChange>(this));

  using H = TPasHighlighter;
  handlers_.fill(&H::OneCharProc<tokSymbol>);
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  SetHandler(handlers_, TVpCharClass("A-Z_a-z"), &H::IdentProc);
  SetHandler(handlers_, kVpDigits, &H::NumberRunProc<tokNumber, kNumber>);
  SetHandler(handlers_, "$", &H::RunProc<tokNumber, kVpHexDigits>);
  SetHandler(handlers_, "#", &H::RunProc<tokString, kVpDigits>);  // a character code
  SetHandler(handlers_, "'", &H::StringProc);
  SetHandler(handlers_, "(", &H::RoundOpenProc);
  SetHandler(handlers_, "{", &H::BraceOpenProc);
  SetHandler(handlers_, "/", &H::SlashProc);
  SetHandler(handlers_, ".", &H::OneOrTwoProc<tokSymbol, ").">);
  SetHandler(handlers_, ":>", &H::OneOrTwoProc<tokSymbol, "=">);
  SetHandler(handlers_, "<", &H::OneOrTwoProc<tokSymbol, "=>">);
  SetHandler(handlers_, "@", &H::OneOrTwoProc<tokSymbol, "@">);
  SetHandler(handlers_, ";", &H::SemicolonProc);
  SetHandler(handlers_, "|", &H::OneCharProc<tokUnknown>);
  SetHandlerRange(handlers_, 127, 255, &H::OneCharProc<tokUnknown>);

  range_ = rngNormal;
  asmStart_ = false;
  Describe(kDescription);
}

const TVpCharSet& TPasHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TPasHighlighter::NextToken() {
  asmStart_ = false;
  tokenPos_ = run_;
  switch (range_) {
    case rngParenComment:
    case rngParenCommentInAsm:
      ParenCommentContinued();
      return;
    case rngBraceComment:
    case rngBraceCommentInAsm:
      BraceCommentContinued();
      return;
    default:
      Dispatch(handlers_);
  }
}

void TPasHighlighter::IdentProc() {
  const char* const p = At();
  int len = 0;
  const std::int32_t hash = HashWord(tables_, p, len);
  const TVpKeywordTesters::Result r = testers_.Test(hash, p, len);
  tokenKind_ = r.Kind;
  switch (r.Tag) {
    case kTagEnd:
      range_ = rngNormal;
      break;
    case kTagAsm:
      range_ = rngAsm;
      asmStart_ = true;
      break;
    case kTagProperty:
      range_ = rngProperty;
      break;
    case kTagInProperty:
      if (range_ != rngProperty) tokenKind_ = tokIdentifier;
      break;
    case kTagD4:
      if (!d4syntax_) tokenKind_ = tokIdentifier;
      break;
    case kTagD4InProperty:
      if (!d4syntax_ || range_ != rngProperty) tokenKind_ = tokIdentifier;
      break;
    default:
      break;
  }
  // The rest of the word belongs to the token whatever the hash looked at.
  MoveTo(SkipWhile(p + len, kVpWordChars));
}

void TPasHighlighter::StringProc() {
  // A doubled quote stands for one quote; the line may end with the string open.
  tokenKind_ = tokString;
  ForwardPastDoubledQuote(At(1), kVpLineEndsOr<'\''>, '\'');
}

void TPasHighlighter::RoundOpenProc() {
  switch (Ch(1)) {
    case '*':
      tokenKind_ = tokComment;
      range_ = range_ == rngAsm ? rngParenCommentInAsm : rngParenComment;
      run_ += 2;
      // The search for "*)" starts after the opening pair, so "(*)" stays open.
      if (!kVpLineEnds[Ch()]) ParenCommentContinued();
      break;
    case '.':
      Take(tokSymbol, 2);
      break;
    default:
      Take(tokSymbol, 1);
  }
}

void TPasHighlighter::ParenCommentContinued() {
  if (kVpLineEnds[Ch()]) {
    Dispatch(handlers_);  // the range stays, so an empty line keeps the comment open
    return;
  }
  tokenKind_ = tokComment;
  if (ForwardPastPair(At(), kVpLineEndsOr<'*'>, '*', ')'))
    range_ = range_ == rngParenCommentInAsm ? rngAsm : rngNormal;
}

void TPasHighlighter::BraceOpenProc() {
  // Opening a comment drops a property declaration; only an assembler block is remembered.
  range_ = range_ == rngAsm ? rngBraceCommentInAsm : rngBraceComment;
  BraceCommentContinued();
}

void TPasHighlighter::BraceCommentContinued() {
  if (kVpLineEnds[Ch()]) {
    Dispatch(handlers_);
    return;
  }
  tokenKind_ = tokComment;
  if (ForwardPastChar(At(), kVpLineEndsOr<'}'>, '}'))
    range_ = range_ == rngBraceCommentInAsm ? rngAsm : rngNormal;
}

void TPasHighlighter::SlashProc() {
  if (Ch(1) != '/') {
    Take(tokSymbol, 1);
    return;
  }
  tokenKind_ = tokComment;
  ForwardToLineEnd(2);
}

void TPasHighlighter::SemicolonProc() {
  Take(tokSymbol, 1);
  if (range_ == rngProperty) range_ = rngNormal;
}

// ---------------------------------------------------------------------------------------------
// Colour settings of the external IDE

namespace {

constexpr const char* kIdeVersionsKey = "\\SOFTWARE\\Borland\\Delphi";

}  // namespace

void TPasHighlighter::EnumUserSettings(std::vector<std::string>& settings) {
  TVpRegistry reg(VpRegistryStore(), HKEY_LOCAL_MACHINE);
  if (reg.OpenKeyReadOnly(kIdeVersionsKey)) settings = reg.GetKeyNames();
}

bool TPasHighlighter::UseUserSettings(int index) {
  std::vector<std::string> versions;
  EnumUserSettings(versions);
  if (index < 0 || index >= static_cast<int>(versions.size())) return false;
  const std::string& version = versions[static_cast<std::size_t>(index)];

  using H = TPasHighlighter;
  static constexpr TIdeAttribute kImports[] = {
      {&H::asmAttri_, "Assembler"},         {&H::commentAttri_, "Comment"},
      {&H::identifierAttri_, "Identifier"}, {&H::keyAttri_, "Reserved word"},
      {&H::numberAttri_, "Number"},         {&H::spaceAttri_, "Whitespace"},
      {&H::stringAttri_, "string"},         {&H::symbolAttri_, "Symbol"},
  };

  std::vector<std::unique_ptr<TVpHighlighterAttributes>> saved;
  for (const TIdeAttribute& a : kImports) {
    TVpHighlighterAttributes* attr = this->*a.target;
    saved.push_back(std::make_unique<TVpHighlighterAttributes>(attr->Name()));
    saved.back()->Assign(*attr);
  }

  // Versions 2 and 3 keep one comma-separated value per attribute; later ones a subkey.
  const bool oldFormat = !version.empty() && (version[0] == '2' || version[0] == '3');
  const std::string keyPath = "\\Software\\Borland\\Delphi\\" + version +
                              (oldFormat ? "\\Highlight" : "\\Editor\\Highlight");
  bool ok = true;
  try {
    for (const TIdeAttribute& a : kImports) {
      std::string name = a.name;
      if (oldFormat)
        for (char& c : name)
          if (c == ' ') c = '_';
      if (!(this->*a.target)->LoadFromIdeRegistry(HKEY_CURRENT_USER, keyPath, name, oldFormat)) {
        ok = false;
        break;
      }
    }
  } catch (...) {
    ok = false;
  }
  if (!ok)
    for (std::size_t i = 0; i < saved.size(); ++i)
      (this->*kImports[i].target)->Assign(*saved[i]);
  return ok;
}

}  // namespace vp
