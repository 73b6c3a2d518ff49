#include "VpHighlighterJava.h"

#include <memory>
#include <string_view>

namespace vp {

namespace {

// Character classes of the scanning loops, one table each so that every loop is a single load
// and test per character.
struct TCharClasses {
  std::array<bool, 256> space{};        // continues a run of blanks and control characters
  std::array<bool, 256> number{};       // continues a number
  std::array<bool, 256> commentStop{};  // may end a block comment: "*" and the line ends
  std::array<bool, 256> lineEnd{};

  constexpr TCharClasses() {
    for (unsigned c = 1; c <= 32; ++c)
      space[c] = c != '\n' && c != '\r';
    // The exponent sign is part of the set, so 1.5e-3 stays one token (and so does 1-2).
    for (unsigned char c : std::string_view("-.0123456789ABCDEFLXabcdeflx"))
      number[c] = true;
    for (unsigned char c : std::string_view("\0\n\r", 3))
      lineEnd[c] = commentStop[c] = true;
    commentStop['*'] = true;
  }
};

constexpr TCharClasses kClasses{};

}  // namespace

const TVpHighlighterClass TJavaHighlighter::kClass{"TJavaHighlighter"};

const TVpCharTables& TJavaHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("$0-9A-Z_a-z", TVpWeightScheme::Split);
  return tables;
}

const TVpKeywordTesters& TJavaHighlighter::KeywordTesters() {
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Exact, 173, tokIdentifier,
      {
          {17, {"if"}, tokKey},
          {21, {"do"}, tokKey},
          {32, {"case"}, tokKey},
          {34, {"char"}, tokKey},
          {40, {"catch"}, tokKey},
          {42, {"break", "for"}, tokKey},
          {45, {"else", "new"}, tokKey},
          {46, {"int"}, tokKey},
          {47, {"final"}, tokKey},
          {48, {"false"}, tokKey},
          {51, {"package"}, tokKey},
          {52, {"long"}, tokKey},
          {54, {"void"}, tokKey},
          {56, {"byte"}, tokKey},
          {59, {"class", "float"}, tokKey},
          {60, {"this"}, tokKey},
          {61, {"goto"}, tokKey},
          {62, {"while"}, tokKey},
          {63, {"null"}, tokKey},
          {65, {"double"}, tokKey},
          {66, {"try"}, tokKey},
          {68, {"true"}, tokKey},
          {69, {"public"}, tokKey},
          {71, {"boolean"}, tokKey},
          {76, {"const", "default"}, tokKey},
          {77, {"native"}, tokKey},
          {78, {"static"}, tokKey},
          {84, {"super"}, tokKey},
          {85, {"short"}, tokKey},
          {86, {"finally"}, tokKey},
          {88, {"switch"}, tokKey},
          {89, {"throw"}, tokKey},
          {90, {"interface"}, tokKey},
          {92, {"abstract"}, tokKey},
          {97, {"import"}, tokKey},
          {98, {"extends", "private"}, tokKey},
          {102, {"return"}, tokKey},
          {104, {"volatile"}, tokKey},
          {109, {"continue", "throws"}, tokKey},
          {115, {"protected"}, tokKey},
          {116, {"instanceof"}, tokKey},
          {119, {"strictfp"}, tokKey},
          {129, {"transient"}, tokKey},
          {136, {"implements"}, tokKey},
          {172, {"synchronized"}, tokKey},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TJavaHighlighter::TJavaHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  auto add = [this](const char* name) {
    return AddAttribute(std::make_unique<TVpHighlighterAttributes>(name));
  };
  commentAttri_ = add("Comment");
  commentAttri_->SetStyle({fsItalic});
  documentAttri_ = add("Documentation");
  documentAttri_->SetStyle({fsItalic});
  identifierAttri_ = add("Identifier");
  invalidAttri_ = add("Invalid symbol");
  keyAttri_ = add("Reserved word");
  keyAttri_->SetStyle({fsBold});
  numberAttri_ = add("Number");
  spaceAttri_ = add("Space");
  spaceAttri_->SetForeground(clWindow);
  stringAttri_ = add("String");
  symbolAttri_ = add("Symbol");
  range_ = rngNormal;
  ConnectAttributes(TVpNotifyEvent::Of<&TJavaHighlighter::NotifyAttributeChange>(this));

  // The scanned kind picks the attribute; the end of line has none, and characters outside the
  // language share the attribute of the invalid ones.
  kindAttri_ = {commentAttri_, documentAttri_, identifierAttri_, invalidAttri_,
                keyAttri_,     nullptr,        numberAttri_,     spaceAttri_,
                stringAttri_,  symbolAttri_,   invalidAttri_};

  using H = TJavaHighlighter;
  handlers_.fill(&H::UnknownProc);  // "\", "`" and 127 to 255
  handlers_[0] = &H::NullProc;
  handlers_['\n'] = &H::LFProc;
  handlers_['\r'] = &H::CRProc;
  for (unsigned c = 1; c <= 32; ++c)
    if (kClasses.space[c]) handlers_[c] = &H::SpaceProc;
  SetHandlerRange(handlers_, 'A', 'Z', &H::IdentProc);
  SetHandlerRange(handlers_, 'a', 'z', &H::IdentProc);
  SetHandler(handlers_, "$_", &H::IdentProc);
  SetHandlerRange(handlers_, '0', '9', &H::NumberProc);
  SetHandler(handlers_, "\"", &H::StringProc);
  SetHandler(handlers_, "'", &H::CharProc);
  SetHandler(handlers_, "/", &H::SlashProc);
  SetHandler(handlers_, "#@", &H::InvalidProc);
  SetHandler(handlers_, "(),.:;?[]{}~", &H::SymbolProc);
  SetHandler(handlers_, "!%*=^", &H::EqualFollowsProc);
  SetHandler(handlers_, "&", &H::AndProc);
  SetHandler(handlers_, "|", &H::OrProc);
  SetHandler(handlers_, "+", &H::PlusProc);
  SetHandler(handlers_, "-", &H::MinusProc);
  SetHandler(handlers_, "<", &H::LessProc);
  SetHandler(handlers_, ">", &H::GreaterProc);

  SetDefaultFilter("Java files (*.java)|*.java");
}

TVpHighlighterAttributes* TJavaHighlighter::DefaultAttribute(int category) const {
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

const TVpCharSet& TJavaHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("$0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TJavaHighlighter::NextToken() {
  tokenPos_ = run_;
  if (range_ == rngComment || range_ == rngDocument) {
    CommentContinued();
    return;
  }
  range_ = rngNormal;
  Dispatch();
}

void TJavaHighlighter::Symbol(int length) {
  tokenKind_ = tokSymbol;
  run_ += length;
}

void TJavaHighlighter::NullProc() {
  tokenKind_ = tokNull;
}

void TJavaHighlighter::LFProc() {
  tokenKind_ = tokSpace;
  ++run_;
}

void TJavaHighlighter::CRProc() {
  tokenKind_ = tokSpace;
  run_ += line_[run_ + 1] == '\n' ? 2 : 1;
}

void TJavaHighlighter::SpaceProc() {
  tokenKind_ = tokSpace;
  const char* p = line_ + run_ + 1;
  while (kClasses.space[U(*p)])
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TJavaHighlighter::IdentProc() {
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

void TJavaHighlighter::NumberProc() {
  tokenKind_ = tokNumber;
  const char* p = line_ + run_ + 1;
  // ".." ends the number before it; the first dot is never the zero, so its successor exists.
  while (kClasses.number[U(*p)] && !(p[0] == '.' && p[1] == '.'))
    ++p;
  run_ = static_cast<int>(p - line_);
}

void TJavaHighlighter::QuotedFrom(const char* p, char quote) {
  tokenKind_ = tokString;
  for (;;) {
    if (kClasses.lineEnd[U(*p)]) break;
    // Only a quote is escaped; stepping over the backslash lands on that quote, never past the
    // end of the line.
    if (p[0] == '\\' && p[1] == quote) ++p;
    ++p;
    if (*p == quote) break;
  }
  // The closing quote belongs to the literal; a line break it stopped at does not.
  if (*p == quote) ++p;
  run_ = static_cast<int>(p - line_);
}

void TJavaHighlighter::StringProc() {
  const char* p = line_ + run_;
  // Three quotes open the string together, so """ does not read as an empty string and a quote.
  if (p[1] == '"' && p[2] == '"') p += 2;
  QuotedFrom(p, '"');
}

void TJavaHighlighter::CharProc() {
  QuotedFrom(line_ + run_, '\'');
}

void TJavaHighlighter::CommentContinued() {
  if (kClasses.lineEnd[U(line_[run_])]) {
    Dispatch();  // the range stays, so an empty line keeps the comment open
    return;
  }
  tokenKind_ = range_ == rngComment ? tokComment : tokDocument;
  SkipToCommentEnd(line_ + run_);
}

void TJavaHighlighter::SkipToCommentEnd(const char* p) {
  for (;;) {
    while (!kClasses.commentStop[U(*p)])
      ++p;
    if (*p != '*') break;
    ++p;
    if (*p == '/') {
      range_ = rngNormal;
      run_ = static_cast<int>(p + 1 - line_);
      return;
    }
  }
  run_ = static_cast<int>(p - line_);
}

void TJavaHighlighter::SlashProc() {
  const char* p = line_ + run_;
  switch (p[1]) {
    case '/':
      tokenKind_ = tokComment;
      p += 2;
      while (!kClasses.lineEnd[U(*p)])
        ++p;
      run_ = static_cast<int>(p - line_);
      break;
    case '*':
      // The opening characters never take part in the search for the end, so "/**/" leaves a
      // documentation comment open.
      if (p[2] == '*') {
        tokenKind_ = tokDocument;
        range_ = rngDocument;
        SkipToCommentEnd(p + 3);
      } else {
        tokenKind_ = tokComment;
        range_ = rngComment;
        SkipToCommentEnd(p + 2);
      }
      break;
    case '=':
      Symbol(2);
      break;
    default:
      Symbol(1);
  }
}

void TJavaHighlighter::InvalidProc() {
  tokenKind_ = tokInvalid;
  ++run_;
}

void TJavaHighlighter::UnknownProc() {
  tokenKind_ = tokUnknown;
  ++run_;
}

void TJavaHighlighter::SymbolProc() {
  Symbol(1);
}

void TJavaHighlighter::EqualFollowsProc() {
  Symbol(line_[run_ + 1] == '=' ? 2 : 1);
}

void TJavaHighlighter::AndProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '&' || c == '=' ? 2 : 1);
}

void TJavaHighlighter::OrProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '|' || c == '=' ? 2 : 1);
}

void TJavaHighlighter::PlusProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '+' || c == '=' ? 2 : 1);
}

void TJavaHighlighter::MinusProc() {
  const char c = line_[run_ + 1];
  Symbol(c == '-' || c == '=' ? 2 : 1);
}

void TJavaHighlighter::LessProc() {
  const char* p = line_ + run_;
  if (p[1] == '<') {
    Symbol(p[2] == '=' ? 3 : 2);
  } else {
    Symbol(p[1] == '=' ? 2 : 1);
  }
}

void TJavaHighlighter::GreaterProc() {
  // Each look stops at the first character that is not ">", so none goes past the zero.
  const char* p = line_ + run_;
  if (p[1] != '>') {
    Symbol(p[1] == '=' ? 2 : 1);
  } else if (p[2] == '>') {
    Symbol(p[3] == '=' ? 4 : 3);
  } else {
    Symbol(p[2] == '=' ? 3 : 2);
  }
}

}  // namespace vp
