#include "VpHighlighterShell.h"

#include <bit>
#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

// What ends a word: blanks, line ends, the operators, quotes and expansions, and the brackets and
// signs that are symbols of their own. "#" inside a word is part of it.
constexpr TVpCharClass kMeta = kVpLineEnds | kVpBlanks | TVpCharClass("|&;()<>'\"`$\\{}[]=!");
constexpr TVpCharClass kWord = ~kMeta;
constexpr TVpCharClass kIdent("0-9A-Z_a-z");
constexpr TVpCharClass kIdentStart("A-Z_a-z");
// After these a word starts: "#" opens a comment there, "name=" assigns.
constexpr TVpCharClass kWordBreak = kVpLineEnds | kVpBlanks | TVpCharClass(";&|()`{}");
// What may follow "$" for an expansion inside double quotes and here-documents.
constexpr TVpCharClass kDollarNext("A-Z_a-z0-9{(@*#?$!-");
constexpr TVpCharClass kSpecialParameter("0-9@*#?$!-");
constexpr TVpCharClass kOperator("|&;>");
// What ends a here-document's delimiter word (quotes inside it are taken apart).
constexpr TVpCharClass kDelimiterEnd = kVpLineEnds | kVpBlanks | TVpCharClass("|&;()<>`");
constexpr TVpCharClass kDoubleQuoteStop = kVpLineEnds | TVpCharClass("\"\\$`");
constexpr TVpCharClass kBaseDigits("0-9@A-Z_a-z");
constexpr TVpCharClass kNothing;
constexpr TVpCharClass kSign("-+*/%");

// FNV-1a over the delimiter's characters, folded to the bits the range keeps.
struct TDelimiterHash {
  std::uint32_t h = 2166136261u;
  void Add(char c) {
    h ^= U(c);
    h *= 16777619u;
  }
  std::int32_t Value() const {
    return static_cast<std::int32_t>((h ^ (h >> 23)) & TShellHighlighter::kHashMask);
  }
};

// The attributes, in the order they are made.
enum : std::size_t {
  attBuiltin,
  attComment,
  attHereDoc,
  attIdentifier,
  attKey,
  attNumber,
  attSpace,
  attString,
  attSymbol,
  attVariable
};

constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Built-in command", .Foreground = clAqua},
    {.Name = "Comment", .Style = {fsItalic}, .Category = catComment},
    {.Name = "Here document", .Foreground = clFuchsia},
    {.Name = "Identifier", .Category = catIdentifier},
    {.Name = "Reserved word", .Style = {fsBold}, .Category = catKeyword},
    {.Name = "Number"},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "String", .Category = catString},
    {.Name = "Symbol"},
    {.Name = "Variable", .Foreground = clLightOrange},
};

// The row of each token kind's attribute.
constexpr int kKindAttributes[] = {attBuiltin, attComment, attHereDoc, attIdentifier,
                                   attKey,     attNone,    attNumber,  attSpace,
                                   attString,  attSymbol,  attVariable};

}  // namespace

const TVpHighlighterClass TShellHighlighter::kClass{"TShellHighlighter"};

// A file without an extension is read as this language when its "#!" line names one of these.
constexpr std::string_view kInterpreters[] = {"sh", "bash", "dash", "zsh", "ksh"};

const TVpLanguageDescription TShellHighlighter::kDescription{
    .ComponentName = "ShellHighlighter1",
    .ShortName = "sh",
    .DisplayName = "Shell script",
    .Filter =
        "Shell scripts (*.sh,*.bash)|*.sh;*.bash;.bashrc;.bash_profile;.bash_logout;"
        ".profile;.zshrc",
    .Interpreters = kInterpreters,
    .LineComment = "#",
    // What a line has opened so far (a here-document waiting for its body, the word a
    // command is at) is not all in the range: long lines are scanned from their start.
    .ResumesInLine = false,
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
};

std::int32_t TShellHighlighter::DelimiterHash(std::string_view text) {
  TDelimiterHash hash;
  for (char c : text)
    hash.Add(c);
  return hash.Value();
}

const TVpCharTables& TShellHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Code);
  return tables;
}

// Reserved words and the shell's built-in commands, by the sum of their character codes. Case
// matters: "If" is a command name like any other.
const TVpKeywordTesters& TShellHighlighter::KeywordTesters() {
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Exact, 956, tokIdentifier,
      {
          {tokBuiltin, {"cd", "bg", "fc", "fg"}},
          {tokKey, {"if", "fi", "do", "in"}},
          {tokBuiltin, {"let"}},
          {tokKey, {"for"}},
          {tokBuiltin, {"pwd", "set", "read"}},
          {tokKey, {"case", "esac"}},
          {tokBuiltin, {"bind", "echo"}},
          {tokKey, {"elif"}},
          {tokBuiltin, {"hash", "exec"}},
          {tokKey, {"done"}},
          {tokBuiltin, {"eval", "help"}},
          {tokKey, {"else"}},
          {tokBuiltin, {"kill", "jobs"}},
          {tokKey, {"then", "time"}},
          {tokBuiltin,
           {"dirs", "popd", "wait", "trap", "exit", "test", "true", "type", "break", "alias",
            "false", "local"}},
          {tokKey, {"while"}},
          {tokBuiltin, {"shift", "umask", "times", "pushd"}},
          {tokKey, {"until"}},
          {tokBuiltin, {"shopt", "unset", "enable", "caller"}},
          {tokKey, {"select"}},
          {tokBuiltin,
           {"source",  "printf",  "disown",  "ulimit",  "logout",   "return",   "export",
            "declare", "mapfile", "command", "compgen", "unalias",  "builtin",  "compopt",
            "suspend", "getopts", "typeset", "history", "complete", "readonly", "continue"}},
          {tokKey, {"function"}},
          {tokBuiltin, {"readarray"}},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TShellHighlighter::TShellHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokBuiltin;

  MakeAttributes(kDescription);
  builtinAttri_ = DescribedAttribute(attBuiltin);
  commentAttri_ = DescribedAttribute(attComment);
  hereDocAttri_ = DescribedAttribute(attHereDoc);
  identifierAttri_ = DescribedAttribute(attIdentifier);
  keyAttri_ = DescribedAttribute(attKey);
  numberAttri_ = DescribedAttribute(attNumber);
  spaceAttri_ = DescribedAttribute(attSpace);
  stringAttri_ = DescribedAttribute(attString);
  symbolAttri_ = DescribedAttribute(attSymbol);
  variableAttri_ = DescribedAttribute(attVariable);
  ConnectAttributes(TVpNotifyEvent::Of<&TShellHighlighter::NotifyAttributeChange>(this));

  using H = TShellHighlighter;
  handlers_.fill(&H::OtherWordProc);  // "-", ".", "/", "~", "*", ... and 127 to 255
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  handlers_[0] = &H::LineEnd;
  SetHandler(handlers_, kIdentStart, &H::WordProc);
  SetHandler(handlers_, kVpDigits, &H::NumberProc);
  SetHandler(handlers_, "#", &H::CommentProc);
  SetHandler(handlers_, "'", &H::SingleQuoteProc);
  SetHandler(handlers_, "\"", &H::DoubleQuoteProc);
  SetHandler(handlers_, "$", &H::DollarProc);
  SetHandler(handlers_, "`", &H::BackquoteProc);
  SetHandler(handlers_, "\\", &H::BackslashProc);
  SetHandler(handlers_, "(", &H::OpenParenProc);
  SetHandler(handlers_, ")", &H::CloseParenProc);
  SetHandler(handlers_, "<", &H::LessProc);
  SetHandler(handlers_, kOperator, &H::OperatorProc);
  SetHandler(handlers_, "{}", &H::OneCharProc<tokSymbol>);
  SetHandler(handlers_, "[", &H::OneOrTwoProc<tokSymbol, "[">);
  SetHandler(handlers_, "]", &H::OneOrTwoProc<tokSymbol, "]">);
  SetHandler(handlers_, "=", &H::OneOrTwoProc<tokSymbol, "=~">);
  SetHandler(handlers_, "!", &H::OneOrTwoProc<tokSymbol, "=">);
  SetHandler(handlers_, "+", &H::PlusProc);

  Describe(kDescription);
}

const TVpCharSet& TShellHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// The stack of openings

std::int32_t TShellHighlighter::Top() const {
  const auto stack = static_cast<std::uint32_t>(range_ & kStackMask);
  if (stack == 0) return 0;
  const int shift = (std::bit_width(stack) - 1) / 2 * 2;
  return static_cast<std::int32_t>(stack >> shift & 3u);
}

void TShellHighlighter::Push(std::int32_t frame) {
  const auto stack = static_cast<std::uint32_t>(range_ & kStackMask);
  const int depth = (std::bit_width(stack) + 1) / 2;
  // A ninth opening is not kept; its closing then closes the one below, which only recolours
  // the rest of such a line.
  if (depth < kStackFrames) range_ |= frame << (2 * depth);
}

void TShellHighlighter::Pop() {
  const auto stack = static_cast<std::uint32_t>(range_ & kStackMask);
  if (stack == 0) return;
  const int shift = (std::bit_width(stack) - 1) / 2 * 2;
  range_ &= ~(3 << shift);
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TShellHighlighter::StartLine(std::string_view line, int lineIndex) {
  pendingHereDoc_ = 0;
  delimiterStart_ = -1;
  TVpLineScanner::StartLine(line, lineIndex);
}

void TShellHighlighter::NextToken() {
  tokenPos_ = run_;
  // Most tokens are commands with nothing open; the line's zero goes to LineEnd through the
  // table.
  if (range_ == rngCode && run_ != delimiterStart_) {
    Dispatch(handlers_);
    return;
  }
  const std::int32_t mode = range_ & kModeMask;
  if ((mode == rngHereDoc || mode == rngHereDocQuoted) && run_ == 0) {
    HereDocLine();
    return;
  }
  if (Ch() == '\0') {
    LineEnd();
    return;
  }
  switch (mode) {
    case rngCode:
      if (run_ == delimiterStart_) {
        tokenKind_ = tokHereDoc;
        MoveTo(line_ + delimiterEnd_);
      } else if (Top() != frDoubleQuote || kVpLineEnds[Ch()])
        Dispatch(handlers_);
      else if (Ch() == '`')
        BackquoteProc();
      else if (Ch() == '$' && kDollarNext[Ch(1)])
        DollarProc();
      else
        DoubleQuotedText(At());
      return;
    case rngSingleQuote:
      if (kVpLineEnds[Ch()])
        Dispatch(handlers_);
      else
        SingleQuotedText(At());
      return;
    case rngAnsiQuote:
      if (kVpLineEnds[Ch()])
        Dispatch(handlers_);
      else
        AnsiQuotedText(At());
      return;
    case rngHereDoc:
    case rngHereDocQuoted:
      HereDocText();
      return;
    default:
      // No scan leaves these; a range from elsewhere goes on as commands with its stack.
      range_ &= kStackMask;
      NextToken();
  }
}

void TShellHighlighter::LineEnd() {
  tokenKind_ = tokNull;
  if (pendingHereDoc_ == 0) return;
  // The body starts on the next line, whatever else this one left open.
  range_ = pendingHereDoc_ | (range_ & 0xF) << kHereStackShift;
  pendingHereDoc_ = 0;
}

void TShellHighlighter::WordProc() {
  int len = 0;
  const TVpKeywordTesters::Result r = testers_.TestWord(tables_, At(), len);
  const char next = Ch(len);
  const bool wordStart = run_ == 0 || kWordBreak[Ch(-1)];
  if (wordStart && (next == '=' || (next == '+' && Ch(len + 1) == '='))) {
    Take(tokVariable, len);  // the name an assignment sets
  } else if (kWord[next]) {
    tokenKind_ = tokIdentifier;  // "done.txt", "run-parts"
    ForwardWhile(kWord, len);
  } else {
    Take(r.Kind, len);
  }
}

void TShellHighlighter::NumberProc() {
  // A word of digits is a number, as are 1.5, 0x1F and 16#ff; any other word that starts with a
  // digit ("3rd", "1.2.3") is a word like the rest.
  const char* p = At();
  const char* end = SkipWhile(p, kWord);
  const char* q = SkipWhile(p, kVpDigits);
  bool number = q == end;
  if (!number && *q == '.') {
    const char* f = SkipWhile(q + 1, kVpDigits);
    number = f == end && f > q + 1;
  } else if (!number && *q == '#') {
    const char* d = SkipWhile(q + 1, kBaseDigits);
    number = d == end && d > q + 1;
  } else if (!number && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && q == p + 1) {
    const char* h = SkipWhile(p + 2, kVpHexDigits);
    number = h == end && h > p + 2;
  }
  tokenKind_ = number ? tokNumber : tokIdentifier;
  MoveTo(end);
}

void TShellHighlighter::OtherWordProc() {
  // An arithmetic sign standing alone ("$a + 1", "cat -") is a symbol; in a word it is text.
  ForwardWhile(kWord, 1);
  tokenKind_ = run_ == tokenPos_ + 1 && kSign[line_[tokenPos_]] ? tokSymbol : tokIdentifier;
}

void TShellHighlighter::PlusProc() {
  if (Ch(1) == '=')
    Take(tokSymbol, 2);  // "name+=value"
  else
    OtherWordProc();
}

void TShellHighlighter::CommentProc() {
  if (run_ == 0 || kWordBreak[Ch(-1)]) {
    tokenKind_ = tokComment;
    ForwardToLineEnd(1);
  } else {
    OtherWordProc();  // "a#b" is one word
  }
}

void TShellHighlighter::SingleQuoteProc() {
  range_ = (range_ & kStackMask) | rngSingleQuote;
  SingleQuotedText(At(1));
}

void TShellHighlighter::SingleQuotedText(const char* p) {
  // Nothing is escaped between single quotes.
  tokenKind_ = tokString;
  p = SkipUntil(p, kVpLineEndsOr<'\''>);
  if (*p == '\'') {
    range_ &= kStackMask;
    ++p;
  }
  MoveTo(p);
}

void TShellHighlighter::AnsiQuotedText(const char* p) {
  tokenKind_ = tokString;
  for (;; ++p) {
    const char c = *p;
    if (kVpLineEnds[c]) break;
    if (c == '\\' && !kVpLineEnds[p[1]]) {
      ++p;
    } else if (c == '\'') {
      range_ &= kStackMask;
      ++p;
      break;
    }
  }
  MoveTo(p);
}

void TShellHighlighter::DoubleQuoteProc() {
  Push(frDoubleQuote);
  DoubleQuotedText(At(1));
}

void TShellHighlighter::DoubleQuotedText(const char* p) {
  // Up to an expansion, which is a token of its own, or through the closing quote.
  tokenKind_ = tokString;
  for (;;) {
    p = SkipUntil(p, kDoubleQuoteStop);
    const char c = *p;
    if (c == '"') {
      Pop();
      ++p;
      break;
    }
    if (c == '\\') {
      p += kVpLineEnds[p[1]] ? 1 : 2;
      continue;
    }
    if (c == '$' && !kDollarNext[p[1]]) {
      ++p;  // a "$" that expands nothing is text
      continue;
    }
    break;  // a line end, a backquote or an expansion
  }
  MoveTo(p);
}

void TShellHighlighter::DollarProc() {
  const char c = Ch(1);
  if (c == '(') {
    if (Ch(2) == '(') {
      Take(tokVariable, 3);  // arithmetic: its two parentheses close one by one
      Push(frParen);
      Push(frParen);
    } else {
      Take(tokVariable, 2);
      Push(frParen);
    }
  } else if (c == '{') {
    WholeExpansion();
  } else if (kIdentStart[c]) {
    tokenKind_ = tokVariable;
    ForwardWhile(kIdent, 2);
  } else if (kSpecialParameter[c]) {
    Take(tokVariable, 2);
  } else if (c == '\'') {
    range_ = (range_ & kStackMask) | rngAnsiQuote;
    AnsiQuotedText(At(2));
  } else if (c == '"') {
    Push(frDoubleQuote);  // a string to be translated: a double-quoted one here
    DoubleQuotedText(At(2));
  } else {
    Take(tokSymbol, 1);
  }
}

void TShellHighlighter::WholeExpansion() {
  tokenKind_ = tokVariable;
  if (Ch() == '`') {
    ForwardPastChar(At(1), kVpLineEndsOr<'`'>, '`');
    return;
  }
  const char open = Ch(1);
  if (open != '(' && open != '{') {
    ForwardWhile(kIdentStart[open] ? kIdent : kNothing, 2);
    return;
  }
  // Through the matching bracket, or to the line end.
  const char close = open == '(' ? ')' : '}';
  int depth = 0;
  const char* p = At(1);
  for (; !kVpLineEnds[*p]; ++p) {
    if (*p == open) {
      ++depth;
    } else if (*p == close && --depth == 0) {
      ++p;
      break;
    }
  }
  MoveTo(p);
}

void TShellHighlighter::BackquoteProc() {
  Take(tokVariable, 1);
  if (Top() == frBackquote)
    Pop();
  else
    Push(frBackquote);
}

void TShellHighlighter::BackslashProc() {
  // An escaped character is quoted text; a backslash before the line end continues the line.
  Take(kVpLineEnds[Ch(1)] ? tokSymbol : tokString, kVpLineEnds[Ch(1)] ? 1 : 2);
}

void TShellHighlighter::OpenParenProc() {
  // Inside a substitution every parenthesis is counted, so that its own closing one is known;
  // "<(" and ">(" open a substitution. Elsewhere ( and ) are plain symbols (a subshell, a case
  // pattern, a function's "()").
  const bool counted = (range_ & kStackMask) != 0 || (run_ > 0 && (Ch(-1) == '<' || Ch(-1) == '>'));
  Take(tokSymbol, 1);
  if (counted) Push(frParen);
}

void TShellHighlighter::CloseParenProc() {
  Take(tokSymbol, 1);
  if (Top() == frParen) Pop();
}

void TShellHighlighter::OperatorProc() {
  // "|", "||", "&&", ";;", ";;&", ">>", ">&", "&>>", "|&", ...
  tokenKind_ = tokSymbol;
  int n = 1;
  while (n < 3 && kOperator[Ch(n)])
    ++n;
  run_ += n;
}

void TShellHighlighter::LessProc() {
  if (Ch(1) != '<') {
    Take(tokSymbol, Ch(1) == '&' || Ch(1) == '>' ? 2 : 1);
    return;
  }
  if (Ch(2) == '<') {
    Take(tokSymbol, 3);  // a here-string
    return;
  }
  const bool stripTabs = Ch(2) == '-';
  Take(tokSymbol, stripTabs ? 3 : 2);
  Delimiter(stripTabs);
}

void TShellHighlighter::Delimiter(bool stripTabs) {
  // The word after the operator, its quotes taken apart: <<EOF, <<'EOF', <<"EOF", <<\EOF, <<E"O"F.
  // Any quote makes the body plain text.
  const char* start = SkipWhile(At(), kVpBlanks);
  const char* p = start;
  TDelimiterHash hash;
  bool quoted = false;
  while (!kDelimiterEnd[*p]) {
    const char c = *p;
    if (c == '\'' || c == '"') {
      quoted = true;
      for (++p; !kVpLineEnds[*p] && *p != c; ++p)
        hash.Add(*p);
      if (*p == c) ++p;
    } else if (c == '\\') {
      quoted = true;
      ++p;
      if (!kVpLineEnds[*p]) hash.Add(*p++);
    } else {
      hash.Add(c);
      ++p;
    }
  }
  // "<<" with no word has nothing to read; before a number or an expansion it is the shift of
  // arithmetic ("$((1 << 4))", "x<<$n").
  if (p == start || kVpDigits[*start] || *start == '$') return;
  delimiterStart_ = static_cast<int>(start - line_);
  delimiterEnd_ = static_cast<int>(p - line_);
  // Of two here-documents on one line only the first is followed; the second one's body is
  // scanned as commands.
  if (pendingHereDoc_ == 0)
    pendingHereDoc_ =
        (quoted ? rngHereDocQuoted : rngHereDoc) | (stripTabs ? rngStripTabs : 0) | hash.Value();
}

void TShellHighlighter::HereDocLine() {
  // The delimiter line ends the body: its text, after the tabs "<<-" removes, has the hash of
  // the delimiter. A body line of another text with the same hash (one chance in eight million)
  // would end the body early, and the lines after it would be scanned as commands up to the
  // real delimiter.
  const char* p = line_;
  if ((range_ & rngStripTabs) != 0)
    while (*p == '\t')
      ++p;
  const char* end = SkipUntil(p, kVpLineEnds);
  TDelimiterHash hash;
  for (const char* q = p; q < end; ++q)
    hash.Add(*q);
  if (hash.Value() != (range_ & kHashMask)) {
    HereDocText();
    return;
  }
  range_ = range_ >> kHereStackShift & 0xF;
  if (end > line_) {
    tokenKind_ = tokHereDoc;
    MoveTo(end);
  } else if (Ch() == '\0') {
    LineEnd();
  } else {
    Dispatch(handlers_);
  }
}

void TShellHighlighter::HereDocText() {
  const char c = Ch();
  if (c == '\0') {
    LineEnd();
    return;
  }
  if (kVpLineEnds[c]) {
    Dispatch(handlers_);
    return;
  }
  tokenKind_ = tokHereDoc;
  if ((range_ & kModeMask) == rngHereDocQuoted) {
    ForwardToLineEnd();
    return;
  }
  if (c == '`' || (c == '$' && kDollarNext[Ch(1)])) {
    WholeExpansion();
    return;
  }
  // Text up to the next expansion; a backslash keeps the character after it from starting one.
  const char* p = At();
  for (;; ++p) {
    const char d = *p;
    if (kVpLineEnds[d] || d == '`' || (d == '$' && kDollarNext[p[1]])) break;
    if (d == '\\' && !kVpLineEnds[p[1]]) ++p;
  }
  MoveTo(p);
}

}  // namespace vp
