#include "VpHighlighterPas.h"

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

// Character classes of the scanning loops, one table each so that every loop is a single load
// and test per character.
struct TCharClasses {
  std::array<bool, 256> space{};       // continues a run of blanks and control characters
  std::array<bool, 256> letter{};      // the hashed part of a word
  std::array<bool, 256> wordTail{};    // the one character after the letters still counted
  std::array<bool, 256> number{};      // continues a decimal number
  std::array<bool, 256> hex{};         // continues a "$" number
  std::array<bool, 256> digit{};       // continues a "#" character code
  std::array<bool, 256> lineEnd{};     // the zero character, line feed, carriage return
  std::array<bool, 256> parenStop{};   // may end a "(*" comment: "*" and the line ends
  std::array<bool, 256> braceStop{};   // ends a "{" comment: "}" and the line ends
  std::array<bool, 256> stringStop{};  // the quote and the line ends

  constexpr TCharClasses() {
    for (unsigned c = 1; c <= 32; ++c)
      space[c] = c != '\n' && c != '\r';
    for (unsigned c = 'A'; c <= 'Z'; ++c)
      letter[c] = letter[c + 32] = true;
    for (unsigned c = '0'; c <= '9'; ++c)
      wordTail[c] = number[c] = hex[c] = digit[c] = true;
    wordTail['_'] = true;
    number['E'] = number['e'] = number['.'] = true;
    for (unsigned c = 'A'; c <= 'F'; ++c)
      hex[c] = hex[c + 32] = true;
    for (unsigned char c : std::string_view("\0\n\r", 3))
      lineEnd[c] = parenStop[c] = braceStop[c] = stringStop[c] = true;
    parenStop['*'] = true;
    braceStop['}'] = true;
    stringStop['\''] = true;
  }
};

constexpr TCharClasses kClasses{};

// The sum is kept unsigned: a word long enough to wrap it lands outside the tester table or
// misses every keyword by its length.
inline std::int32_t HashWord(const TVpCharTables& t, const char* p, int& len) {
  std::uint32_t h = 0;
  int n = 0;
  while (kClasses.letter[U(p[n])])
    h += static_cast<std::uint32_t>(t.CharWeight[U(p[n++])]);
  if (kClasses.wordTail[U(p[n])]) ++n;
  len = n;
  return static_cast<std::int32_t>(h);
}

struct TIdeAttribute {
  TVpHighlighterAttributes* TPasHighlighter::*target;
  const char* name;  // the IDE's name of the attribute
};

}  // namespace

const TVpHighlighterClass TPasHighlighter::kClass{"TPasHighlighter"};

const TVpCharTables& TPasHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Folded);
  return tables;
}

std::int32_t TPasHighlighter::WordHash(const char* p, int& len) {
  return HashWord(CharTables(), p, len);
}

const TVpKeywordTesters& TPasHighlighter::KeywordTesters() {
  // Rows of one hash with different conditions are split; the testers keep their order.
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Weight, 192, tokIdentifier,
      {
          {15, {"If"}, tokKey},
          {19, {"Do", "And"}, tokKey},
          {20, {"As"}, tokKey},
          {21, {"Of"}, tokKey},
          {23, {"End"}, tokKey, kTagEnd},
          {23, {"In"}, tokKey},
          {25, {"Far"}, tokKey},
          {27, {"Cdecl"}, tokKey},
          {28, {"Is"}, tokKey},
          {28, {"Read"}, tokKey, kTagInProperty},
          {28, {"Case"}, tokKey},
          {32, {"Label", "Mod", "File"}, tokKey},
          {33, {"Or"}, tokKey},
          {33, {"Asm"}, tokKey, kTagAsm},
          {35, {"Nil", "To", "Div"}, tokKey},
          {37, {"Begin"}, tokKey},
          {38, {"Near"}, tokKey},
          {39, {"For", "Shl"}, tokKey},
          {40, {"Packed"}, tokKey},
          {41, {"Else", "Var"}, tokKey},
          {44, {"Set"}, tokKey},
          {45, {"Shr"}, tokKey},
          {47, {"Then"}, tokKey},
          {49, {"Not"}, tokKey},
          {52, {"Pascal", "Raise"}, tokKey},
          {54, {"Class"}, tokKey},
          {55, {"Object"}, tokKey},
          {56, {"Index"}, tokKey, kTagInProperty},
          {56, {"Out"}, tokKey},
          {57, {"Goto", "While", "Xor"}, tokKey},
          {59, {"Safecall"}, tokKey},
          {60, {"With"}, tokKey},
          {61, {"Dispid"}, tokKey},
          {63, {"Public", "Record", "Array", "Try", "Inline"}, tokKey},
          {64, {"Unit", "Uses"}, tokKey},
          {65, {"Repeat"}, tokKey},
          {66, {"Type"}, tokKey},
          {69, {"Default", "Dynamic", "Message"}, tokKey},
          {71, {"Stdcall", "Const"}, tokKey},
          {73, {"Except"}, tokKey},
          {75, {"Write"}, tokKey, kTagInProperty},
          {76, {"Until"}, tokKey},
          {79, {"Finally"}, tokKey},
          {81, {"Stored"}, tokKey, kTagInProperty},
          {81, {"Interface"}, tokKey},
          {84, {"Abstract"}, tokKey},
          {85, {"Forward", "Library"}, tokKey},
          {87, {"String"}, tokKey},
          {88, {"Program"}, tokKey},
          {91, {"Downto", "Private"}, tokKey},
          {92, {"overload"}, tokKey, kTagD4},
          {92, {"Inherited"}, tokKey},
          {94, {"Assembler"}, tokKey},
          {94, {"Readonly"}, tokKey, kTagInProperty},
          {95, {"Absolute"}, tokKey},
          {96, {"Published", "Override"}, tokKey},
          {97, {"Threadvar"}, tokKey},
          {98, {"Export"}, tokKey},
          {98, {"Nodefault"}, tokKey, kTagInProperty},
          {99, {"External"}, tokKey},
          {100, {"Automated"}, tokKey},
          {101, {"Register"}, tokKey},
          {102, {"Function"}, tokKey},
          {103, {"Virtual"}, tokKey},
          {105, {"Procedure"}, tokKey},
          {106, {"Protected"}, tokKey},
          {117, {"Exports"}, tokKey},
          {126, {"Implements"}, tokKey, kTagD4InProperty},
          {129, {"Dispinterface"}, tokKey},
          {132, {"Reintroduce"}, tokKey, kTagD4},
          {133, {"Property"}, tokKey, kTagProperty},
          {136, {"Finalization"}, tokKey},
          {141, {"Writeonly"}, tokKey, kTagInProperty},
          {143, {"Destructor"}, tokKey},
          {166, {"Constructor", "Implementation"}, tokKey},
          {168, {"Initialization"}, tokKey},
          {191, {"Resourcestring", "Stringresource"}, tokKey},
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

  auto add = [this](const char* name) {
    return AddAttribute(std::make_unique<TVpHighlighterAttributes>(name));
  };
  asmAttri_ = add("Assembler");
  commentAttri_ = add("Comment");
  commentAttri_->SetStyle({fsItalic});
  identifierAttri_ = add("Identifier");
  keyAttri_ = add("Reserved word");
  keyAttri_->SetStyle({fsBold});
  numberAttri_ = add("Number");
  spaceAttri_ = add("Space");
  stringAttri_ = add("String");
  symbolAttri_ = add("Symbol");
  ConnectAttributes(TVpNotifyEvent::Of<&TPasHighlighter::NotifyAttributeChange>(this));

  // The reported kind picks the attribute; unknown characters draw as symbols, the end of line
  // has none.
  kindAttri_ = {asmAttri_,    commentAttri_, identifierAttri_, keyAttri_,    nullptr,
                numberAttri_, spaceAttri_,   stringAttri_,     symbolAttri_, symbolAttri_};

  using H = TPasHighlighter;
  handlers_.fill(&H::SymbolProc);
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
  SetHandler(handlers_, "#", &H::CharCodeProc);
  SetHandler(handlers_, "'", &H::StringProc);
  SetHandler(handlers_, "(", &H::RoundOpenProc);
  SetHandler(handlers_, "{", &H::BraceOpenProc);
  SetHandler(handlers_, "/", &H::SlashProc);
  SetHandler(handlers_, ".", &H::PointProc);
  SetHandler(handlers_, ":>", &H::EqualFollowsProc);
  SetHandler(handlers_, "<", &H::LowerProc);
  SetHandler(handlers_, "@", &H::AtProc);
  SetHandler(handlers_, ";", &H::SemicolonProc);
  SetHandler(handlers_, "|", &H::UnknownProc);
  SetHandlerRange(handlers_, 127, 255, &H::UnknownProc);

  range_ = rngNormal;
  asmStart_ = false;
  SetDefaultFilter(kDefaultFilter);
}

TVpHighlighterAttributes* TPasHighlighter::DefaultAttribute(int category) const {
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
      Dispatch();
  }
}

void TPasHighlighter::Symbol(int length) {
  tokenKind_ = tokSymbol;
  run_ += length;
}

void TPasHighlighter::NullProc() {
  tokenKind_ = tokNull;
}

void TPasHighlighter::LFProc() {
  tokenKind_ = tokSpace;
  ++run_;
}

void TPasHighlighter::CRProc() {
  tokenKind_ = tokSpace;
  run_ += line_[run_ + 1] == '\n' ? 2 : 1;
}

void TPasHighlighter::SpaceProc() {
  tokenKind_ = tokSpace;
  const char* p = line_ + run_ + 1;
  while (kClasses.space[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TPasHighlighter::IdentProc() {
  const char* const p = line_ + run_;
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
  const char* q = p + len;
  while (tables_.IsWordChar[U(*q)])
    ++q;
  run_ = static_cast<int>(q - line_);
}

void TPasHighlighter::NumberProc() {
  tokenKind_ = tokNumber;
  const char* p = line_ + run_ + 1;
  // ".." ends the number so that a range such as 1..10 keeps its symbol.
  while (kClasses.number[U(*p)] && !(p[0] == '.' && p[1] == '.'))
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TPasHighlighter::HexProc() {
  tokenKind_ = tokNumber;
  const char* p = line_ + run_ + 1;
  while (kClasses.hex[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TPasHighlighter::CharCodeProc() {
  tokenKind_ = tokString;
  const char* p = line_ + run_ + 1;
  while (kClasses.digit[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TPasHighlighter::StringProc() {
  tokenKind_ = tokString;
  const char* p = line_ + run_ + 1;
  for (;;) {
    while (!kClasses.stringStop[U(*p)])
      ++p;
    if (*p != '\'') break;  // the line ends with the string open
    if (p[1] != '\'') {
      ++p;  // the closing quote
      break;
    }
    p += 2;  // a doubled quote stands for one quote
  }
  run_ = static_cast<int>(p - line_);
}

void TPasHighlighter::RoundOpenProc() {
  switch (line_[run_ + 1]) {
    case '*':
      tokenKind_ = tokComment;
      range_ = range_ == rngAsm ? rngParenCommentInAsm : rngParenComment;
      run_ += 2;
      // The search for "*)" starts after the opening pair, so "(*)" stays open.
      if (!kClasses.lineEnd[U(line_[run_])]) ParenCommentContinued();
      break;
    case '.':
      Symbol(2);
      break;
    default:
      Symbol(1);
  }
}

void TPasHighlighter::ParenCommentContinued() {
  const char* p = line_ + run_;
  if (kClasses.lineEnd[U(*p)]) {
    Dispatch();  // the range stays, so an empty line keeps the comment open
    return;
  }
  tokenKind_ = tokComment;
  for (;;) {
    while (!kClasses.parenStop[U(*p)])
      ++p;
    if (*p != '*') break;
    ++p;
    if (*p == ')') {
      ++p;
      range_ = range_ == rngParenCommentInAsm ? rngAsm : rngNormal;
      break;
    }
  }
  run_ = static_cast<int>(p - line_);
}

void TPasHighlighter::BraceOpenProc() {
  // Opening a comment drops a property declaration; only an assembler block is remembered.
  range_ = range_ == rngAsm ? rngBraceCommentInAsm : rngBraceComment;
  BraceCommentContinued();
}

void TPasHighlighter::BraceCommentContinued() {
  const char* p = line_ + run_;
  if (kClasses.lineEnd[U(*p)]) {
    Dispatch();
    return;
  }
  tokenKind_ = tokComment;
  while (!kClasses.braceStop[U(*p)])
    ++p;
  if (*p == '}') {
    ++p;
    range_ = range_ == rngBraceCommentInAsm ? rngAsm : rngNormal;
  }
  run_ = static_cast<int>(p - line_);
}

void TPasHighlighter::SlashProc() {
  if (line_[run_ + 1] != '/') {
    Symbol(1);
    return;
  }
  tokenKind_ = tokComment;
  const char* p = line_ + run_ + 2;
  while (!kClasses.lineEnd[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TPasHighlighter::PointProc() {
  const char c = line_[run_ + 1];
  Symbol(c == ')' || c == '.' ? 2 : 1);
}

void TPasHighlighter::EqualFollowsProc() {
  Symbol(line_[run_ + 1] == '=' ? 2 : 1);
}

void TPasHighlighter::LowerProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '=' || c == '>' ? 2 : 1);
}

void TPasHighlighter::AtProc() {
  Symbol(line_[run_ + 1] == '@' ? 2 : 1);
}

void TPasHighlighter::SemicolonProc() {
  Symbol(1);
  if (range_ == rngProperty) range_ = rngNormal;
}

void TPasHighlighter::UnknownProc() {
  tokenKind_ = tokUnknown;
  ++run_;
}

void TPasHighlighter::SymbolProc() {
  Symbol(1);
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
