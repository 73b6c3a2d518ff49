#include "VpHighlighterPerl.h"

#include <memory>
#include <string_view>

namespace vp {

namespace {

constexpr TVpCharClass kNumber(".0-9A-FXa-fx_");
// The punctuation variables after "$": "!" to "+", "-" to the at sign, and a few more.
constexpr TVpCharClass kDollarPunct("!-+--@[\\]_`|~");
constexpr TVpCharClass kCaretName("ADFILPTWX");  // a three-character variable after "$^"
constexpr TVpCharClass kWordStart("A-Z_a-z");    // a "." before it is a symbol

}  // namespace

const TVpHighlighterClass TPerlHighlighter::kClass{"TPerlHighlighter"};

// A file without an extension is read as this language when its "#!" line names one of these.
constexpr std::string_view kInterpreters[] = {"perl"};

const TVpLanguageDescription TPerlHighlighter::kDescription{
    .ComponentName = "PerlHighlighter1",
    .ShortName = "perl",
    .DisplayName = "Perl",
    .Filter = "Perl files (*.pl,*.pm,*.cgi)|*.pl;*.pm;*.cgi",
    .Interpreters = kInterpreters,
    .LineComment = "#",
};

const TVpCharTables& TPerlHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("$%0-9@A-Z_a-z", TVpWeightScheme::Code);
  return tables;
}

// Every word of the four lists, by the sum of its character codes. Sigils are part of the word,
// so $ARGV, @ARGV and ARGV hash apart; case matters, so Print is no reserved word.
const TVpKeywordTesters& TPerlHighlighter::KeywordTesters() {
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Exact, 2168, tokIdentifier,
      {
          {109, {"m"}, tokKey},
          {113, {"q"}, tokKey},
          {196, {"$NR"}, tokVariable},
          {201, {"$RS"}, tokVariable},
          {204, {"ge"}, tokOperator},
          {207, {"if", "lc"}, tokKey},
          {209, {"le"}, tokOperator},
          {211, {"do"}, tokKey},
          {211, {"ne"}, tokOperator},
          {214, {"eq"}, tokOperator},
          {216, {"uc"}, tokKey},
          {219, {"gt"}, tokOperator},
          {221, {"no"}, tokKey},
          {224, {"lt"}, tokOperator},
          {225, {"or"}, tokOperator},
          {226, {"qq"}, tokKey},
          {230, {"my", "tr"}, tokKey},
          {232, {"qw"}, tokKey},
          {233, {"qx"}, tokKey},
          {248, {"$GID"}, tokVariable},
          {254, {"$ARG"}, tokVariable},
          {255, {"%INC"}, tokVariable},
          {257, {"$PID"}, tokVariable},
          {262, {"$UID"}, tokVariable},
          {263, {"$SIG"}, tokVariable},
          {269, {"$ENV"}, tokVariable},
          {280, {"$ORS"}, tokVariable},
          {282, {"@INC"}, tokVariable},
          {306, {"die"}, tokKey},
          {307, {"and"}, tokOperator},
          {310, {"abs"}, tokKey},
          {314, {"eof"}, tokKey},
          {317, {"chr", "ref"}, tokKey},
          {317, {"$EGID"}, tokVariable},
          {318, {"map", "vec"}, tokKey},
          {320, {"cmp"}, tokOperator},
          {322, {"log", "tie"}, tokKey},
          {325, {"cos", "hex", "ord"}, tokKey},
          {326, {"oct"}, tokKey},
          {327, {"for"}, tokKey},
          {330, {"sin", "sub"}, tokKey},
          {331, {"int"}, tokKey},
          {331, {"$EUID"}, tokVariable},
          {333, {"exp", "use"}, tokKey},
          {335, {"pop"}, tokKey},
          {337, {"not"}, tokOperator},
          {338, {"pos"}, tokKey},
          {340, {"$ARGV"}, tokVariable},
          {345, {"xor"}, tokOperator},
          {346, {"$OFMT"}, tokVariable},
          {368, {"@ARGV"}, tokVariable},
          {401, {"each"}, tokKey},
          {401, {"$MATCH"}, tokVariable},
          {412, {"read"}, tokKey},
          {413, {"bind"}, tokKey},
          {415, {"pack"}, tokKey},
          {419, {"getc"}, tokKey},
          {420, {"glob"}, tokKey},
          {421, {"exec", "rand"}, tokKey},
          {424, {"eval", "seek"}, tokKey},
          {425, {"else"}, tokKey},
          {426, {"chop", "redo", "send"}, tokKey},
          {426, {"$ERRNO"}, tokVariable},
          {428, {"kill"}, tokKey},
          {430, {"grep", "link", "pipe"}, tokKey},
          {431, {"time"}, tokKey},
          {432, {"join", "recv"}, tokKey},
          {433, {"tell"}, tokKey},
          {434, {"fork", "open"}, tokKey},
          {436, {"last"}, tokKey},
          {437, {"wait"}, tokKey},
          {438, {"dump"}, tokKey},
          {439, {"less"}, tokPragma},
          {440, {"warn"}, tokKey},
          {441, {"goto"}, tokKey},
          {442, {"exit"}, tokKey},
          {444, {"keys", "stat"}, tokKey},
          {444, {"vars"}, tokPragma},
          {445, {"subs"}, tokPragma},
          {447, {"next"}, tokKey},
          {448, {"push"}, tokKey},
          {456, {"sort"}, tokKey},
          {458, {"sqrt"}, tokKey},
          {470, {"atan2"}, tokKey},
          {477, {"$PERLDB"}, tokVariable},
          {502, {"$SUBSEP"}, tokVariable},
          {522, {"chdir"}, tokKey},
          {523, {"chmod", "local"}, tokKey},
          {525, {"alarm"}, tokKey},
          {527, {"flock"}, tokKey},
          {530, {"undef"}, tokKey},
          {531, {"elsif"}, tokKey},
          {534, {"close"}, tokKey},
          {535, {"chomp", "fcntl", "mkdir"}, tokKey},
          {536, {"index", "srand"}, tokKey},
          {537, {"bless", "sleep", "while"}, tokKey},
          {539, {"ioctl"}, tokKey},
          {542, {"rmdir", "shift"}, tokKey},
          {543, {"chown"}, tokKey},
          {545, {"umask"}, tokKey},
          {546, {"times"}, tokKey},
          {547, {"reset"}, tokKey},
          {548, {"semop", "utime"}, tokKey},
          {549, {"untie"}, tokKey},
          {552, {"lstat"}, tokKey},
          {555, {"write"}, tokKey},
          {556, {"split"}, tokKey},
          {557, {"print"}, tokKey},
          {562, {"crypt"}, tokKey},
          {569, {"study"}, tokKey},
          {570, {"$WARNING"}, tokVariable},
          {622, {"$BASETIME"}, tokVariable},
          {624, {"accept"}, tokKey},
          {624, {"locale"}, tokPragma},
          {627, {"caller", "delete"}, tokKey},
          {630, {"scalar"}, tokKey},
          {632, {"rename"}, tokKey},
          {632, {"$PREMATCH"}, tokVariable},
          {637, {"fileno"}, tokKey},
          {640, {"select", "splice"}, tokKey},
          {642, {"length", "unpack"}, tokKey},
          {643, {"gmtime"}, tokKey},
          {645, {"semget"}, tokKey},
          {647, {"msgget"}, tokKey},
          {648, {"semctl", "shmget"}, tokKey},
          {649, {"format", "socket"}, tokKey},
          {650, {"msgctl", "rindex"}, tokKey},
          {651, {"shmctl"}, tokKey},
          {652, {"msgsnd"}, tokKey},
          {655, {"chroot", "listen"}, tokKey},
          {656, {"values"}, tokKey},
          {657, {"unlink"}, tokKey},
          {658, {"msgrcv"}, tokKey},
          {665, {"strict"}, tokPragma},
          {666, {"unless"}, tokKey},
          {667, {"import"}, tokKey},
          {672, {"exists", "return"}, tokKey},
          {675, {"substr"}, tokKey},
          {677, {"system"}, tokKey},
          {687, {"$OS_ERROR"}, tokVariable},
          {688, {"$DEBUGGING"}, tokVariable},
          {716, {"package"}, tokKey},
          {719, {"defined"}, tokKey},
          {727, {"$POSTMATCH"}, tokVariable},
          {728, {"foreach"}, tokKey},
          {731, {"readdir"}, tokKey},
          {734, {"binmode"}, tokKey},
          {740, {"shmread"}, tokKey},
          {741, {"dbmopen"}, tokKey},
          {743, {"seekdir"}, tokKey},
          {746, {"connect"}, tokKey},
          {749, {"getppid"}, tokKey},
          {750, {"integer"}, tokPragma},
          {752, {"telldir"}, tokKey},
          {753, {"opendir"}, tokKey},
          {754, {"waitpid"}, tokKey},
          {759, {"lcfirst"}, tokKey},
          {761, {"getpgrp"}, tokKey},
          {762, {"sigtrap"}, tokPragma},
          {763, {"syscall", "sysread"}, tokKey},
          {764, {"reverse"}, tokKey},
          {765, {"require"}, tokKey},
          {768, {"ucfirst"}, tokKey},
          {769, {"unshift"}, tokKey},
          {773, {"setpgrp"}, tokKey},
          {774, {"sprintf"}, tokKey},
          {775, {"symlink"}, tokKey},
          {815, {"$PROCESS_ID"}, tokVariable},
          {821, {"$EVAL_ERROR"}, tokVariable},
          {841, {"dbmclose"}, tokKey},
          {842, {"readlink"}, tokKey},
          {845, {"getgrgid"}, tokKey},
          {853, {"closedir", "getgrnam"}, tokKey},
          {855, {"endgrent"}, tokKey},
          {857, {"getlogin"}, tokKey},
          {860, {"formline"}, tokKey},
          {864, {"getgrent"}, tokKey},
          {867, {"getpwnam"}, tokKey},
          {868, {"$ACCUMULATOR"}, tokVariable},
          {869, {"endpwent"}, tokKey},
          {870, {"truncate"}, tokKey},
          {873, {"getpwuid"}, tokKey},
          {874, {"constant"}, tokPragma},
          {876, {"setgrent"}, tokKey},
          {877, {"$FORMAT_NAME"}, tokVariable},
          {878, {"getpwent"}, tokKey},
          {881, {"$CHILD_ERROR"}, tokVariable},
          {883, {"shmwrite"}, tokKey},
          {890, {"setpwent"}, tokKey},
          {892, {"shutdown"}, tokKey},
          {906, {"syswrite"}, tokKey},
          {933, {"$INPLACE_EDIT"}, tokVariable},
          {954, {"localtime"}, tokKey},
          {956, {"$PROGRAM_NAME"}, tokVariable},
          {965, {"endnetent"}, tokKey},
          {968, {"rewinddir"}, tokKey},
          {974, {"getnetent"}, tokKey},
          {978, {"$REAL_USER_ID"}, tokVariable},
          {981, {"quotemeta"}, tokKey},
          {985, {"wantarray"}, tokKey},
          {986, {"setnetent"}, tokKey},
          {988, {"$PERL_VERSION"}, tokVariable},
          {1056, {"$REAL_GROUP_ID"}, tokVariable},
          {1077, {"socketpair"}, tokKey},
          {1079, {"$SYSTEM_FD_MAX"}, tokVariable},
          {1084, {"endhostent"}, tokKey},
          {1086, {"endservent"}, tokKey},
          {1091, {"getsockopt"}, tokKey},
          {1093, {"gethostent"}, tokKey},
          {1095, {"getservent"}, tokKey},
          {1103, {"setsockopt"}, tokKey},
          {1105, {"sethostent"}, tokKey},
          {1107, {"setservent"}, tokKey},
          {1136, {"$LIST_SEPARATOR"}, tokVariable},
          {1158, {"$EXECUTABLE_NAME"}, tokVariable},
          {1165, {"getpeername"}, tokKey},
          {1169, {"getsockname"}, tokKey},
          {1172, {"$FORMAT_FORMFEED"}, tokVariable},
          {1176, {"diagnostics"}, tokPragma},
          {1202, {"endprotoent"}, tokKey},
          {1211, {"getprotoent"}, tokKey},
          {1215, {"$FORMAT_TOP_NAME"}, tokVariable},
          {1218, {"getpriority"}, tokKey},
          {1223, {"setprotoent"}, tokKey},
          {1230, {"setpriority"}, tokKey},
          {1273, {"$LAST_PAREN_MATCH"}, tokVariable},
          {1277, {"getnetbyaddr"}, tokKey},
          {1283, {"getnetbyname"}, tokKey},
          {1327, {"$OUTPUT_AUTOFLUSH"}, tokVariable},
          {1343, {"$EFFECTIVE_USER_ID"}, tokVariable},
          {1361, {"$FORMAT_LINES_LEFT"}, tokVariable},
          {1379, {"$INPUT_LINE_NUMBER"}, tokVariable},
          {1396, {"gethostbyaddr"}, tokKey},
          {1402, {"gethostbyname"}, tokKey},
          {1404, {"getservbyname"}, tokKey},
          {1409, {"$MULTILINE_MATCHING"}, tokVariable},
          {1421, {"$EFFECTIVE_GROUP_ID"}, tokVariable},
          {1425, {"$FORMAT_PAGE_NUMBER"}, tokVariable},
          {1440, {"getservbyport"}, tokKey},
          {1520, {"getprotobyname"}, tokKey},
          {1523, {"$SUBSCRIPT_SEPARATOR"}, tokVariable},
          {1673, {"$FORMAT_LINES_PER_PAGE"}, tokVariable},
          {1752, {"getprotobynumber"}, tokKey},
          {1762, {"$INPUT_RECORD_SEPARATOR"}, tokVariable},
          {1768, {"$OUTPUT_FIELD_SEPARATOR"}, tokVariable},
          {2167, {"$FORMAT_LINE_BREAK_CHARACTERS"}, tokVariable},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TPerlHighlighter::TPerlHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  commentAttri_ = AddAttribute("Comment", {fsItalic});
  identifierAttri_ = AddAttribute("Identifier");
  invalidAttri_ = AddAttribute("Illegal char");
  keyAttri_ = AddAttribute("Reserved word", {fsBold});
  numberAttri_ = AddAttribute("Number");
  operatorAttri_ = AddAttribute("Operator");
  pragmaAttri_ = AddAttribute("Pragma", {fsBold});
  spaceAttri_ = AddAttribute("Space", {}, clWindow);
  stringAttri_ = AddAttribute("String");
  symbolAttri_ = AddAttribute("Symbol");
  variableAttri_ = AddAttribute("Variable", {fsBold});
  ConnectAttributes(TVpNotifyEvent::Of<&TPerlHighlighter::NotifyAttributeChange>(this));
  SetCategoryAttributes({commentAttri_, identifierAttri_, keyAttri_, stringAttri_, spaceAttri_});

  // The scanned kind picks the attribute; the end of line has none.
  kindAttri_ = {commentAttri_, identifierAttri_, keyAttri_,     nullptr,
                numberAttri_,  operatorAttri_,   pragmaAttri_,  spaceAttri_,
                stringAttri_,  symbolAttri_,     invalidAttri_, variableAttri_};

  using H = TPerlHighlighter;
  handlers_.fill(&H::OneCharProc<tokSymbol>);  // ( ) , ; ? [ ] \ { } ~
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  SetHandler(handlers_, "#", &H::RunProc<tokComment, kVpNotLineEnds>);
  SetHandler(handlers_, "\"", &H::DoubleQuoteProc);
  SetHandler(handlers_, "'", &H::SingleQuoteProc);
  SetHandler(handlers_, TVpCharClass("@A-Z_a-z"), &H::WordProc);
  SetHandler(handlers_, "$", &H::DollarProc);
  SetHandler(handlers_, "%x", &H::PercentOrXProc);
  SetHandler(handlers_, kVpDigits, &H::NumberProc);
  SetHandler(handlers_, ".", &H::DotProc);
  SetHandler(handlers_, "!", &H::OneOrTwoProc<tokSymbol, "=~">);
  SetHandler(handlers_, "&*>|", &H::DoubledProc<tokSymbol>);
  SetHandler(handlers_, "+", &H::OneOrTwoProc<tokSymbol, "+=">);
  SetHandler(handlers_, "-", &H::OneOrTwoProc<tokSymbol, "-=>">);
  SetHandler(handlers_, "/^", &H::OneOrTwoProc<tokSymbol, "=">);
  SetHandler(handlers_, ":", &H::OneOrTwoProc<tokSymbol, ":">);
  SetHandler(handlers_, "<", &H::LessProc);
  SetHandler(handlers_, "=", &H::OneOrTwoProc<tokSymbol, "=>~">);
  SetHandler(handlers_, "`", &H::OneCharProc<tokUnknown>);
  SetHandlerRange(handlers_, 127, 255, &H::OneCharProc<tokUnknown>);

  Describe(kDescription);
}

const TVpCharSet& TPerlHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("$%0-9@A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TPerlHighlighter::NextToken() {
  tokenPos_ = run_;
  Dispatch(handlers_);
}

void TPerlHighlighter::DoubleQuoteProc() {
  // Three quotes open the string together; the scan then stands on the third one. Only a quote
  // is escaped.
  tokenKind_ = tokString;
  ForwardThroughQuote(At(Ch(1) == '"' && Ch(2) == '"' ? 2 : 0), '"', '\\');
}

void TPerlHighlighter::SingleQuoteProc() {
  // There is no escape character.
  tokenKind_ = tokString;
  ForwardThroughQuoteAhead(At(), '\'');
}

void TPerlHighlighter::DollarProc() {
  const char c = Ch(1);
  if (kDollarPunct[c]) {
    Take(tokVariable, 2);  // $_, $0, $$, $/ ... whatever follows
    return;
  }
  if (c == '^') {
    // Ch(1) is the caret, so Ch(2) is at most the terminating zero.
    if (kVpLineEnds[Ch(2)]) {
      Take(tokVariable, 2);
      return;
    }
    if (kCaretName[Ch(2)]) {
      Take(tokVariable, 3);  // $^W and its kind
      return;
    }
  }
  WordProc();
}

void TPerlHighlighter::PercentOrXProc() {
  // "%" and "x" are operators of their own when nothing but "=" or the line end follows.
  const char c = Ch(1);
  if (kVpLineEnds[c]) {
    Take(tokSymbol, 1);
    return;
  }
  if (c == '=') {
    Take(tokSymbol, 2);
    return;
  }
  WordProc();
}

void TPerlHighlighter::WordProc() {
  // The hashed run is the whole token.
  int len = 0;
  tokenKind_ = testers_.TestWord(tables_, At(), len).Kind;
  run_ += len;
}

void TPerlHighlighter::DotProc() {
  if (Ch(1) == '.') {
    Take(tokSymbol, Ch(2) == '.' ? 3 : 2);
  } else if (Ch(1) == '=') {
    Take(tokSymbol, 2);
  } else if (kWordStart[Ch(1)]) {
    Take(tokSymbol, 1);  // a.b
  } else {
    NumberProc();  // .5, and a "." before anything else
  }
}

void TPerlHighlighter::NumberProc() {
  tokenKind_ = tokNumber;
  const char* p = At(1);
  for (;;) {
    const char c = *p;
    if (kNumber[c]) {
      if (c == '.' && p[1] == '.') break;  // 1..5 keeps its range operator
    } else if (c != '-' || (p[-1] != 'e' && p[-1] != 'E')) {
      break;  // a "-" belongs to the number only as the sign of an exponent: 1e-5
    }
    ++p;
  }
  MoveTo(p);
}

void TPerlHighlighter::LessProc() {
  if (Ch(1) == '<')
    Take(tokSymbol, Ch(2) == '=' ? 3 : 2);
  else if (Ch(1) == '=')
    Take(tokSymbol, Ch(2) == '>' ? 3 : 2);
  else
    Take(tokSymbol, 1);
}

}  // namespace vp
