#include "VpHighlighterCpp.h"

#include <memory>
#include <string_view>

namespace vp {

namespace {

constexpr int kAsmTag = 1;  // the keyword tester row of asm, _asm and __asm

// Character classes of the scanning loops, one table each so that every loop is a single load
// and test per character.
struct TCharClasses {
  std::array<bool, 256> space{};          // continues a run of blanks and control characters
  std::array<bool, 256> number{};         // continues a number
  std::array<bool, 256> commentStop{};    // may end a block comment: "*" and the line ends
  std::array<bool, 256> directiveStop{};  // needs a look in a directive: "/", "\" and line ends
  std::array<bool, 256> lineEnd{};

  constexpr TCharClasses() {
    for (unsigned c = 1; c <= 32; ++c)
      space[c] = c != '\n' && c != '\r';
    for (unsigned char c : std::string_view(".0123456789ABCDEFLUXabcdeflux"))
      number[c] = true;
    for (unsigned char c : std::string_view("\0\n\r", 3)) {
      lineEnd[c] = commentStop[c] = directiveStop[c] = true;
    }
    commentStop['*'] = true;
    directiveStop['/'] = directiveStop['\\'] = true;
  }
};

constexpr TCharClasses kClasses{};

struct TIdeAttribute {
  TVpHighlighterAttributes* TCppHighlighter::*target;
  const char* oldName;  // in the settings of versions whose name begins with "1"
  const char* newName;
};

}  // namespace

const TVpHighlighterClass TCppHighlighter::kClass{"TCppHighlighter"};

const TVpCharTables& TCppHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Split);
  return tables;
}

const TVpKeywordTesters& TCppHighlighter::KeywordTesters() {
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Exact, 207, tokIdentifier,
      {
          {17, {"if"}, tokKey},
          {21, {"do"}, tokKey},
          {32, {"cdecl", "case", "_cdecl", "__cdecl"}, tokKey},
          {34, {"char"}, tokKey},
          {36, {"asm", "_asm", "__asm"}, tokKey, kAsmTag},
          {40, {"catch"}, tokKey},
          {42, {"for", "break"}, tokKey},
          {45, {"else", "new"}, tokKey},
          {46, {"__int8", "__int16", "int", "__int32", "__int64"}, tokKey},
          {48, {"false", "bool"}, tokKey},
          {52, {"long"}, tokKey},
          {54, {"void"}, tokKey},
          {57, {"enum", "delete"}, tokKey},
          {58, {"_pascal", "__pascal", "pascal"}, tokKey},
          {59, {"class", "float"}, tokKey},
          {60, {"this"}, tokKey},
          {61, {"goto", "auto"}, tokKey},
          {62, {"__thread", "while", "friend"}, tokKey},
          {64, {"signed"}, tokKey},
          {65, {"double"}, tokKey},
          {66, {"__try", "try"}, tokKey},
          {67, {"__dispid"}, tokKey},
          {68, {"true"}, tokKey},
          {69, {"public", "inline"}, tokKey},
          {71, {"__rtti"}, tokKey},
          {74, {"__classid"}, tokKey},
          {75, {"__declspec", "using"}, tokKey},
          {76, {"const", "default"}, tokKey},
          {78, {"_stdcall", "union", "__stdcall", "static"}, tokKey},
          {79, {"__except", "wchar_t"}, tokKey},
          {81, {"mutable"}, tokKey},
          {82, {"_fastcall", "__fastcall"}, tokKey},
          {85, {"short", "typeid"}, tokKey},
          {86, {"sizeof", "__finally", "namespace"}, tokKey},
          {88, {"switch", "typedef"}, tokKey},
          {89, {"throw"}, tokKey},
          {92, {"extern"}, tokKey},
          {97, {"__import", "_import"}, tokKey},
          {98, {"private"}, tokKey},
          {100, {"template", "__closure"}, tokKey},
          {101, {"unsigned"}, tokKey},
          {102, {"return"}, tokKey},
          {104, {"volatile", "_export", "__export"}, tokKey},
          {105, {"__published"}, tokKey},
          {106, {"explicit"}, tokKey},
          {107, {"typename", "struct"}, tokKey},
          {109, {"register", "continue", "__automated"}, tokKey},
          {110, {"virtual"}, tokKey},
          {115, {"protected"}, tokKey},
          {116, {"operator"}, tokKey},
          {123, {"dynamic_cast", "const_cast"}, tokKey},
          {125, {"static_cast"}, tokKey},
          {141, {"__property"}, tokKey},
          {206, {"reinterpret_cast"}, tokKey},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TCppHighlighter::TCppHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokAsm;

  auto add = [this](const char* name) {
    return AddAttribute(std::make_unique<TVpHighlighterAttributes>(name));
  };
  asmAttri_ = add("Assembler");
  commentAttri_ = add("Comment");
  commentAttri_->SetStyle({fsItalic});
  identifierAttri_ = add("Identifier");
  invalidAttri_ = add("Illegal char");
  keyAttri_ = add("Reserved word");
  keyAttri_->SetStyle({fsBold});
  numberAttri_ = add("Number");
  spaceAttri_ = add("Space");
  spaceAttri_->SetForeground(clWindow);
  stringAttri_ = add("String");
  symbolAttri_ = add("Symbol");
  direcAttri_ = add("Preprocessor");
  ConnectAttributes(TVpNotifyEvent::Of<&TCppHighlighter::NotifyAttributeChange>(this));

  // The scanned kind picks the attribute; the end of line has none.
  kindAttri_ = {asmAttri_,    commentAttri_, direcAttri_,  identifierAttri_, keyAttri_,    nullptr,
                numberAttri_, spaceAttri_,   stringAttri_, symbolAttri_,     invalidAttri_};

  using H = TCppHighlighter;
  handlers_.fill(&H::UnknownProc);  // "$", "\", "`", "@" and 127 to 255 among others
  handlers_[0] = &H::NullProc;
  handlers_['\n'] = &H::LFProc;
  handlers_['\r'] = &H::CRProc;
  for (unsigned c = 1; c <= 32; ++c)
    if (kClasses.space[c]) handlers_[c] = &H::SpaceProc;
  SetHandlerRange(handlers_, 'A', 'Z', &H::IdentProc);
  SetHandlerRange(handlers_, 'a', 'z', &H::IdentProc);
  SetHandler(handlers_, "_", &H::IdentProc);
  SetHandlerRange(handlers_, '0', '9', &H::NumberProc);
  SetHandler(handlers_, "\"", &H::StringProc);
  SetHandler(handlers_, "'", &H::CharProc);
  SetHandler(handlers_, "#", &H::DirectiveProc);
  SetHandler(handlers_, "/", &H::SlashProc);
  SetHandler(handlers_, "(),;?[]{}~", &H::SymbolProc);
  SetHandler(handlers_, "!%*=^", &H::EqualFollowsProc);
  SetHandler(handlers_, ":", &H::ColonProc);
  SetHandler(handlers_, "&", &H::AndProc);
  SetHandler(handlers_, "|", &H::OrProc);
  SetHandler(handlers_, "+", &H::PlusProc);
  SetHandler(handlers_, "-", &H::MinusProc);
  SetHandler(handlers_, "<", &H::LessProc);
  SetHandler(handlers_, ">", &H::GreaterProc);
  SetHandler(handlers_, ".", &H::DotProc);

  range_ = rngNormal;
  asmStart_ = false;
  SetDefaultFilter("C++ files (*.cpp,*.h,*.hpp)|*.cpp;*.h;*.hpp");
}

TVpHighlighterAttributes* TCppHighlighter::DefaultAttribute(int category) const {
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

const TVpCharSet& TCppHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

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
      range_ = rngNormal;
      Dispatch();
  }
}

void TCppHighlighter::Symbol(int length) {
  tokenKind_ = tokSymbol;
  run_ += length;
}

void TCppHighlighter::NullProc() {
  tokenKind_ = tokNull;
}

void TCppHighlighter::LFProc() {
  tokenKind_ = tokSpace;
  ++run_;
}

void TCppHighlighter::CRProc() {
  tokenKind_ = tokSpace;
  run_ += line_[run_ + 1] == '\n' ? 2 : 1;
}

void TCppHighlighter::SpaceProc() {
  tokenKind_ = tokSpace;
  const char* p = line_ + run_ + 1;
  while (kClasses.space[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TCppHighlighter::IdentProc() {
  // The hashed run is the whole word, so the token ends where the hash stopped. The sum is kept
  // unsigned: a word long enough to wrap it can only miss every keyword by its length.
  const char* const p = line_ + run_;
  std::uint32_t hash = 0;
  int len = 0;
  while (tables_.IsWordChar[U(p[len])])
    hash += static_cast<std::uint32_t>(tables_.CharWeight[U(p[len++])]);
  const TVpKeywordTesters::Result r = testers_.Test(static_cast<std::int32_t>(hash), p, len);
  tokenKind_ = r.Kind;
  if (r.Tag == kAsmTag) {
    range_ = rngAsm;
    asmStart_ = true;
  }
  run_ += len;
}

void TCppHighlighter::NumberProc() {
  tokenKind_ = tokNumber;
  const char* p = line_ + run_ + 1;
  // ".." ends the number so that a range such as 1..2 keeps its operator.
  while (kClasses.number[U(*p)] && !(p[0] == '.' && p[1] == '.'))
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TCppHighlighter::QuotedProc(char quote) {
  tokenKind_ = tokString;
  const char* p = line_ + run_;
  do {
    // Only the quote and the backslash itself are escaped; both are never a line end, so the
    // step after them stays inside the line.
    if (p[0] == '\\' && (p[1] == quote || p[1] == '\\')) ++p;
    ++p;
  } while (!kClasses.lineEnd[U(*p)] && *p != quote);
  if (*p == quote) ++p;
  run_ = static_cast<int>(p - line_);
}

void TCppHighlighter::StringProc() {
  QuotedProc('"');
}

void TCppHighlighter::CharProc() {
  QuotedProc('\'');
}

void TCppHighlighter::DirectiveProc() {
  DirectiveBody();
}

void TCppHighlighter::DirectiveBody() {
  tokenKind_ = tokDirective;
  const char* p = line_ + run_;
  for (;;) {
    while (!kClasses.directiveStop[U(*p)])
      ++p;
    if (kClasses.lineEnd[U(*p)]) {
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
      ++p;
      continue;
    }
    // A backslash; at the end of the line it carries the directive onto the next one.
    ++p;
    if (kClasses.lineEnd[U(*p)]) {
      range_ = rngDirectiveContinued;
      break;
    }
  }
  run_ = static_cast<int>(p - line_);
}

void TCppHighlighter::DirectiveContinued() {
  const char c = line_[run_];
  if (!kClasses.lineEnd[U(c)]) {
    DirectiveBody();
    return;
  }
  // Only a backslash right before the line end keeps the directive open (an empty line ends it).
  if (run_ == 0 || line_[run_ - 1] != '\\') range_ = rngNormal;
  Dispatch();
}

void TCppHighlighter::CommentContinued() {
  tokenKind_ = tokComment;
  if (kClasses.lineEnd[U(line_[run_])]) {
    Dispatch();  // the range stays, so an empty line keeps the comment open
    return;
  }
  if (SkipToCommentEnd())
    range_ = range_ == rngCommentInDirective ? rngDirectiveContinued : rngNormal;
}

bool TCppHighlighter::SkipToCommentEnd() {
  const char* p = line_ + run_;
  for (;;) {
    while (!kClasses.commentStop[U(*p)])
      ++p;
    if (*p != '*') break;
    ++p;
    if (*p == '/') {
      run_ = static_cast<int>(p + 1 - line_);
      return true;
    }
  }
  run_ = static_cast<int>(p - line_);
  return false;
}

void TCppHighlighter::SlashProc() {
  switch (line_[run_ + 1]) {
    case '/': {
      tokenKind_ = tokComment;
      const char* p = line_ + run_ + 2;
      while (!kClasses.lineEnd[U(*p)])
        ++p;
      run_ = static_cast<int>(p - line_);
      break;
    }
    case '*':
      tokenKind_ = tokComment;
      range_ = rngCComment;
      run_ += 2;
      if (SkipToCommentEnd()) range_ = rngNormal;
      break;
    case '=':
      Symbol(2);
      break;
    default:
      Symbol(1);
  }
}

void TCppHighlighter::UnknownProc() {
  tokenKind_ = tokUnknown;
  ++run_;
}

void TCppHighlighter::SymbolProc() {
  Symbol(1);
}

void TCppHighlighter::EqualFollowsProc() {
  Symbol(line_[run_ + 1] == '=' ? 2 : 1);
}

void TCppHighlighter::ColonProc() {
  Symbol(line_[run_ + 1] == ':' ? 2 : 1);
}

void TCppHighlighter::AndProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '&' || c == '=' ? 2 : 1);
}

void TCppHighlighter::OrProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '|' || c == '=' ? 2 : 1);
}

void TCppHighlighter::PlusProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '+' || c == '=' ? 2 : 1);
}

void TCppHighlighter::MinusProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '-' || c == '=' || c == '>' ? 2 : 1);
}

void TCppHighlighter::LessProc() {
  const char* p = line_ + run_;
  if (p[1] == '<') {
    Symbol(p[2] == '=' ? 3 : 2);
  } else {
    Symbol(p[1] == '=' ? 2 : 1);
  }
}

void TCppHighlighter::GreaterProc() {
  const char* p = line_ + run_;
  if (p[1] == '>') {
    Symbol(p[2] == '=' ? 3 : 2);
  } else {
    Symbol(p[1] == '=' ? 2 : 1);
  }
}

void TCppHighlighter::DotProc() {
  const char* p = line_ + run_;
  Symbol(p[1] == '.' && p[2] == '.' ? 3 : 1);
}

// ---------------------------------------------------------------------------------------------
// Colour settings of the external IDE

namespace {

constexpr const char* kIdeVersionsKey = "\\SOFTWARE\\Borland\\C++Builder";

}  // namespace

void TCppHighlighter::EnumUserSettings(std::vector<std::string>& settings) {
  TVpRegistry reg(VpRegistryStore(), HKEY_LOCAL_MACHINE);
  if (reg.OpenKeyReadOnly(kIdeVersionsKey)) settings = reg.GetKeyNames();
}

bool TCppHighlighter::UseUserSettings(int index) {
  std::vector<std::string> versions;
  EnumUserSettings(versions);
  if (index < 0 || index >= static_cast<int>(versions.size())) return false;
  const std::string& version = versions[static_cast<std::size_t>(index)];

  using H = TCppHighlighter;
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

  std::vector<std::unique_ptr<TVpHighlighterAttributes>> saved;
  for (const TIdeAttribute& a : kImports) {
    TVpHighlighterAttributes* attr = this->*a.target;
    saved.push_back(std::make_unique<TVpHighlighterAttributes>(attr->Name()));
    saved.back()->Assign(*attr);
  }

  // Versions named "1..." keep one comma-separated value per attribute; later ones a subkey.
  const bool oldFormat = !version.empty() && version[0] == '1';
  const std::string keyPath =
      oldFormat ? kIdeVersionsKey + ("\\" + version) + "\\Highlight"
                : "\\Software\\Borland\\C++Builder\\" + version + "\\Editor\\Highlight";
  bool ok = true;
  try {
    for (const TIdeAttribute& a : kImports) {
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
    ok = false;
  }
  if (!ok)
    for (std::size_t i = 0; i < saved.size(); ++i)
      (this->*kImports[i].target)->Assign(*saved[i]);
  return ok;
}

}  // namespace vp
