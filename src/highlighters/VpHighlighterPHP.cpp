#include "VpHighlighterPHP.h"

#include <memory>
#include <string_view>

namespace vp {

namespace {

// Character classes of the scanning loops, one table each so that every loop is a single load
// and test per character.
struct TCharClasses {
  std::array<bool, 256> space{};        // continues a run of blanks and control characters
  std::array<bool, 256> number{};       // continues a number
  std::array<bool, 256> lineEnd{};      // the zero and the two break characters
  std::array<bool, 256> commentStop{};  // may end a block comment: "*" and the line ends

  constexpr TCharClasses() {
    for (unsigned c = 1; c <= 32; ++c)
      space[c] = c != '\n' && c != '\r';
    for (unsigned char c : std::string_view("-.0123456789ABCDEFLXabcdeflx"))
      number[c] = true;
    for (unsigned char c : std::string_view("\0\n\r", 3))
      lineEnd[c] = commentStop[c] = true;
    commentStop['*'] = true;
  }
};

constexpr TCharClasses kClasses{};

}  // namespace

const TVpHighlighterClass TPHPHighlighter::kClass{"TPHPHighlighter"};

const TVpCharTables& TPHPHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Folded);
  return tables;
}

// Letters weigh the same in either case, so ECHO, Echo and echo all find echo.
const TVpKeywordTesters& TPHPHighlighter::KeywordTesters() {
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Weight, 207, tokIdentifier,
      {
          {15, {"if"}, tokKey},
          {18, {"die"}, tokKey},
          {19, {"and", "do"}, tokKey},
          {28, {"case"}, tokKey},
          {31, {"echo"}, tokKey},
          {33, {"or"}, tokKey},
          {36, {"real"}, tokKey},
          {37, {"break"}, tokKey},
          {38, {"endif"}, tokKey},
          {39, {"for"}, tokKey},
          {40, {"eval"}, tokKey},
          {41, {"else", "var"}, tokKey},
          {42, {"new"}, tokKey},
          {43, {"false", "int"}, tokKey},
          {49, {"global"}, tokKey},
          {54, {"class", "float"}, tokKey},
          {55, {"object"}, tokKey},
          {56, {"elseif"}, tokKey},
          {57, {"while", "xor"}, tokKey},
          {58, {"exit"}, tokKey},
          {59, {"double"}, tokKey},
          {60, {"list"}, tokKey},
          {62, {"endfor"}, tokKey},
          {63, {"array"}, tokKey},
          {64, {"true"}, tokKey},
          {68, {"include"}, tokKey},
          {69, {"default"}, tokKey},
          {71, {"const"}, tokKey},
          {72, {"isset", "static"}, tokKey},
          {77, {"print"}, tokKey},
          {78, {"integer"}, tokKey},
          {79, {"empty", "unset"}, tokKey},
          {80, {"endwhile"}, tokKey},
          {82, {"switch"}, tokKey},
          {87, {"string"}, tokKey},
          {91, {"extends"}, tokKey},
          {93, {"require"}, tokKey},
          {96, {"return"}, tokKey},
          {101, {"continue"}, tokKey},
          {102, {"function"}, tokKey},
          {105, {"cfunction", "endswitch"}, tokKey},
          {151, {"highlight_file"}, tokKey},
          {156, {"__FILE__"}, tokKey},
          {164, {"__LINE__", "old_function"}, tokKey},
          {177, {"show_source"}, tokKey},
          {206, {"highlight_string"}, tokKey},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TPHPHighlighter::TPHPHighlighter()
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
  invalidSymbolAttri_ = add("Invalid symbol");
  keyAttri_ = add("Reserved word");
  keyAttri_->SetStyle({fsBold});
  numberAttri_ = add("Number");
  spaceAttri_ = add("Space");
  stringAttri_ = add("String");
  symbolAttri_ = add("Symbol");
  variableAttri_ = add("Variable");
  ConnectAttributes(TVpNotifyEvent::Of<&TPHPHighlighter::NotifyAttributeChange>(this));

  // The scanned kind picks the attribute; the end of line has none, and characters foreign to
  // the language are drawn like identifiers.
  kindAttri_ = {commentAttri_, identifierAttri_, invalidSymbolAttri_, keyAttri_,
                nullptr,       numberAttri_,     spaceAttri_,         stringAttri_,
                symbolAttri_,  identifierAttri_, variableAttri_};

  using H = TPHPHighlighter;
  handlers_.fill(&H::UnknownProc);  // "\", "`" and 127 to 255
  handlers_[0] = &H::NullProc;
  handlers_['\n'] = &H::LFProc;
  handlers_['\r'] = &H::CRProc;
  for (unsigned c = 1; c <= 32; ++c)
    if (kClasses.space[c]) handlers_[c] = &H::SpaceProc;
  SetHandlerRange(handlers_, 'A', 'Z', &H::IdentProc);
  SetHandlerRange(handlers_, 'a', 'z', &H::IdentProc);
  SetHandler(handlers_, "_", &H::IdentProc);
  SetHandler(handlers_, "$", &H::VariableProc);
  SetHandlerRange(handlers_, '0', '9', &H::NumberProc);
  SetHandler(handlers_, "'", &H::SingleQuoteProc);
  SetHandler(handlers_, "\"", &H::DoubleQuoteProc);
  SetHandler(handlers_, "#", &H::HashProc);
  SetHandler(handlers_, "/", &H::SlashProc);
  SetHandler(handlers_, "!%*^", &H::EqualFollowsProc);
  SetHandler(handlers_, "&", &H::AndProc);
  SetHandler(handlers_, "+", &H::PlusProc);
  SetHandler(handlers_, "-", &H::MinusProc);
  SetHandler(handlers_, "<", &H::LessProc);
  SetHandler(handlers_, "=", &H::EqualProc);
  SetHandler(handlers_, ">", &H::GreaterProc);
  SetHandler(handlers_, "|", &H::OrProc);
  SetHandler(handlers_, "(),.:;?[]{}~", &H::SymbolProc);
  SetHandler(handlers_, "@", &H::AtProc);

  SetDefaultFilter("PHP files (*.php,*.php3,*.phtml,*.inc)|*.php;*.php3;*.phtml;*.inc");
  range_ = rngNormal;
}

TVpHighlighterAttributes* TPHPHighlighter::DefaultAttribute(int category) const {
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

const TVpCharSet& TPHPHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TPHPHighlighter::NextToken() {
  tokenPos_ = run_;
  switch (range_) {
    case rngSingleQuote:
      SingleQuoteContinued();
      return;
    case rngDoubleQuote:
      DoubleQuoteContinued();
      return;
    case rngComment:
      CommentContinued();
      return;
    default:
      range_ = rngNormal;
      Dispatch();
  }
}

void TPHPHighlighter::Symbol(int length) {
  tokenKind_ = tokSymbol;
  run_ += length;
}

void TPHPHighlighter::NullProc() {
  tokenKind_ = tokNull;
}

void TPHPHighlighter::LFProc() {
  tokenKind_ = tokSpace;
  ++run_;
}

void TPHPHighlighter::CRProc() {
  tokenKind_ = tokSpace;
  run_ += line_[run_ + 1] == '\n' ? 2 : 1;
}

void TPHPHighlighter::SpaceProc() {
  tokenKind_ = tokSpace;
  const char* p = line_ + run_ + 1;
  while (kClasses.space[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TPHPHighlighter::IdentProc() {
  // The hashed run is the whole word. The sum is kept unsigned: a word long enough to wrap it
  // lies far beyond every keyword's length anyway.
  const char* const p = line_ + run_;
  std::uint32_t hash = 0;
  int len = 0;
  while (tables_.IsWordChar[U(p[len])])
    hash += static_cast<std::uint32_t>(tables_.CharWeight[U(p[len++])]);
  tokenKind_ = testers_.Test(static_cast<std::int32_t>(hash), p, len).Kind;
  run_ += len;
}

void TPHPHighlighter::VariableProc() {
  // "$" alone is a variable too.
  tokenKind_ = tokVariable;
  const char* p = line_ + run_ + 1;
  while (tables_.IsWordChar[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TPHPHighlighter::NumberProc() {
  tokenKind_ = tokNumber;
  const char* p = line_ + run_ + 1;
  // ".." ends the number so that a range such as 1..3 keeps its dots.
  while (kClasses.number[U(*p)] && !(p[0] == '.' && p[1] == '.'))
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TPHPHighlighter::SingleQuoteProc() {
  tokenKind_ = tokString;
  range_ = rngSingleQuote;
  const char* p = line_ + run_;
  // p stands on the last character of the string so far; the look at p[1] is made only while p
  // is not the zero. There is no escape character.
  while (!kClasses.lineEnd[U(*p)] && p[1] != '\'')
    ++p;
  if (!kClasses.lineEnd[U(*p)]) {
    p += 2;  // the character before the closing quote and the quote itself
    range_ = rngNormal;
  } else if (*p != '\0') {
    ++p;  // a break character where the closing quote should be is taken in its place
  }
  run_ = static_cast<int>(p - line_);
}

void TPHPHighlighter::DoubleQuoteProc() {
  tokenKind_ = tokString;
  range_ = rngDoubleQuote;
  const char* p = line_ + run_;
  // As the single-quoted string, except that a quote after a backslash does not close.
  while (!kClasses.lineEnd[U(*p)] && !(p[1] == '"' && *p != '\\'))
    ++p;
  if (!kClasses.lineEnd[U(*p)]) {
    p += 2;
    range_ = rngNormal;
  } else if (*p != '\0') {
    ++p;
  }
  run_ = static_cast<int>(p - line_);
}

void TPHPHighlighter::SingleQuoteContinued() {
  if (kClasses.lineEnd[U(line_[run_])]) {
    Dispatch();  // the range stays, so an empty line keeps the string open
    return;
  }
  tokenKind_ = tokString;
  const char* p = line_ + run_;
  while (!kClasses.lineEnd[U(*p)] && *p != '\'')
    ++p;
  if (*p == '\'') {
    ++p;
    range_ = rngNormal;
  }
  run_ = static_cast<int>(p - line_);
}

void TPHPHighlighter::DoubleQuoteContinued() {
  if (kClasses.lineEnd[U(line_[run_])]) {
    Dispatch();
    return;
  }
  tokenKind_ = tokString;
  const char* p = line_ + run_;
  // An escaped quote is taken with its backslash; p[1] is a quote then, so p + 2 is at most the
  // terminating zero.
  while (!kClasses.lineEnd[U(*p)] && *p != '"')
    p += p[0] == '\\' && p[1] == '"' ? 2 : 1;
  if (*p == '"') {
    ++p;
    range_ = rngNormal;
  }
  run_ = static_cast<int>(p - line_);
}

void TPHPHighlighter::CommentContinued() {
  if (kClasses.lineEnd[U(line_[run_])]) {
    Dispatch();
    return;
  }
  tokenKind_ = tokComment;
  if (SkipToCommentEnd(line_ + run_)) range_ = rngNormal;
}

bool TPHPHighlighter::SkipToCommentEnd(const char* p) {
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

void TPHPHighlighter::LineComment(const char* p) {
  tokenKind_ = tokComment;
  while (!kClasses.lineEnd[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TPHPHighlighter::HashProc() {
  LineComment(line_ + run_ + 1);
}

void TPHPHighlighter::SlashProc() {
  switch (line_[run_ + 1]) {
    case '*':
      tokenKind_ = tokComment;
      range_ = rngComment;
      // The search for "*/" starts after the opening star, so "/*/" stays open.
      if (SkipToCommentEnd(line_ + run_ + 2)) range_ = rngNormal;
      break;
    case '/':
      LineComment(line_ + run_ + 2);
      break;
    case '=':
      Symbol(2);
      break;
    default:
      Symbol(1);
  }
}

void TPHPHighlighter::EqualFollowsProc() {
  Symbol(line_[run_ + 1] == '=' ? 2 : 1);
}

void TPHPHighlighter::AndProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '&' || c == '=' ? 2 : 1);
}

void TPHPHighlighter::PlusProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '+' || c == '=' ? 2 : 1);
}

void TPHPHighlighter::MinusProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '-' || c == '=' || c == '>' ? 2 : 1);
}

void TPHPHighlighter::LessProc() {
  const char* p = line_ + run_;
  if (p[1] == '<')
    Symbol(p[2] == '=' ? 3 : 2);
  else
    Symbol(p[1] == '=' ? 2 : 1);
}

void TPHPHighlighter::EqualProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '=' || c == '>' ? 2 : 1);
}

void TPHPHighlighter::GreaterProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '=' || c == '>' ? 2 : 1);
}

void TPHPHighlighter::OrProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '|' || c == '=' ? 2 : 1);
}

void TPHPHighlighter::SymbolProc() {
  Symbol(1);
}

void TPHPHighlighter::AtProc() {
  tokenKind_ = tokInvalidSymbol;
  ++run_;
}

void TPHPHighlighter::UnknownProc() {
  tokenKind_ = tokUnknown;
  ++run_;
}

}  // namespace vp
