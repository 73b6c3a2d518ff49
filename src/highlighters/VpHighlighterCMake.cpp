/*
 * Cuts CMake code into tokens line by line, with the state that outlives a line packed into
 * range_: the mode (normal, quoted string, bracket argument or bracket comment), the number of "="
 * in an open bracket, and the depth of parentheses. NextToken looks at the mode first. In normal
 * mode it dispatches on the current character; otherwise it goes on with the open string or
 * bracket until that closes and resets the mode. The depth decides what a word is: a possible
 * command outside parentheses, a possible keyword inside them. Code that changes one part of
 * range_ must leave the others as they are.
 */
#include "VpHighlighterCMake.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

// What ends an unquoted argument; a "$" ends it only where a reference starts.
constexpr TVpCharClass kArgumentStop = kVpLineEnds | kVpBlanks | TVpCharClass("()#\"\\$");
// The dot is included so that a version such as 3.16.2 is one number.
constexpr TVpCharClass kNumber(".0-9");

// The attributes, in the order they are made.
enum : std::size_t {
  attCommand,
  attComment,
  attIdentifier,
  attKey,
  attNumber,
  attSpace,
  attString,
  attSymbol,
  attVariable
};

// The rows must follow the enum above, as attributes are picked by these indices.
constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Command", .Style = {fsBold}},
    {.Name = "Comment", .Style = {fsItalic}, .Category = catComment},
    {.Name = "Identifier", .Category = catIdentifier},
    {.Name = "Reserved word", .Foreground = clAqua, .Category = catKeyword},
    {.Name = "Number"},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "String", .Category = catString},
    {.Name = "Symbol"},
    {.Name = "Variable", .Foreground = clLightOrange},
};

// The row of each token kind's attribute.
constexpr int kKindAttributes[] = {attCommand, attComment, attIdentifier, attKey,    attNone,
                                   attNumber,  attSpace,   attString,     attSymbol, attVariable};

}  // namespace

const TVpHighlighterClass TCMakeHighlighter::kClass{"TCMakeHighlighter"};

// The block comment given here is the form without "="; the scanner also accepts "#[=[" with its
// matching close.
const TVpLanguageDescription TCMakeHighlighter::kDescription{
    .ComponentName = "CMakeHighlighter1",
    .ShortName = "cmake",
    .DisplayName = "CMake",
    .Filter = "CMake files (CMakeLists.txt,*.cmake)|CMakeLists.txt;*.cmake",
    .LineComment = "#",
    .BlockCommentOpen = "#[[",
    .BlockCommentClose = "]]",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
};

const TVpCharTables& TCMakeHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Code);
  return tables;
}

// The keywords the common commands take among their arguments (conditions, scopes, options),
// written in capitals as CMake wants them.
const TVpKeywordTesters& TCMakeHighlighter::KeywordTesters() {
  // The hash must use the same tables that the constructor stores in tables_, since WordProc
  // passes those to TestWord. The exact case rule leaves "in" an identifier where "IN" is a
  // keyword.
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Exact, 1639, tokIdentifier,
      {
          {tokKey,
           {"IN",
            "ON",
            "NO",
            "OR",
            "AND",
            "OFF",
            "NOT",
            "YES",
            "READ",
            "NAME",
            "GLOB",
            "BOOL",
            "PATH",
            "LESS",
            "TEST",
            "TRUE",
            "WIN32",
            "CACHE",
            "DEBUG",
            "ALIAS",
            "FALSE",
            "RANGE",
            "FORCE",
            "TRACE",
            "AFTER",
            "FILES",
            "EQUAL",
            "REGEX",
            "ITEMS",
            "QUIET",
            "WRITE",
            "LISTS",
            "GLOBAL",
            "BEFORE",
            "CONFIG",
            "SHARED",
            "OBJECT",
            "APPEND",
            "PUBLIC",
            "LENGTH",
            "NOTICE",
            "MODULE",
            "TARGET",
            "STATIC",
            "POLICY",
            "STRING",
            "EXISTS",
            "EXPORT",
            "STATUS",
            "SYSTEM",
            "DEFINED",
            "OUTPUT",
            "REPLACE",
            "COMMAND",
            "ARCHIVE",
            "DEPENDS",
            "MATCHES",
            "GREATER",
            "COMMENT",
            "LIBRARY",
            "WARNING",
            "VERBOSE",
            "TARGETS",
            "PRIVATE",
            "RUNTIME",
            "SOURCES",
            "VERSION",
            "TOLOWER",
            "TOUPPER",
            "STRLESS",
            "IN_LIST",
            "FILEPATH",
            "INCLUDES",
            "VERBATIM",
            "RELATIVE",
            "INTERNAL",
            "REQUIRED",
            "IMPORTED",
            "PROGRAMS",
            "STREQUAL",
            "COPYONLY",
            "NAMESPACE",
            "INTERFACE",
            "LANGUAGES",
            "DIRECTORY",
            "NO_MODULE",
            "ZIP_LISTS",
            "STRGREATER",
            "COMPONENTS",
            "PROPERTIES",
            "LESS_EQUAL",
            "SEND_ERROR",
            "IS_SYMLINK",
            "DEPRECATION",
            "DESTINATION",
            "DESCRIPTION",
            "FATAL_ERROR",
            "IS_ABSOLUTE",
            "HOMEPAGE_URL",
            "GLOB_RECURSE",
            "PARENT_SCOPE",
            "IS_DIRECTORY",
            "VERSION_LESS",
            "GREATER_EQUAL",
            "MACOSX_BUNDLE",
            "VERSION_EQUAL",
            "IS_NEWER_THAN",
            "STRLESS_EQUAL",
            "AUTHOR_WARNING",
            "VERSION_GREATER",
            "EXCLUDE_FROM_ALL",
            "STRGREATER_EQUAL",
            "CONFIGURE_DEPENDS",
            "WORKING_DIRECTORY",
            "VERSION_LESS_EQUAL",
            "OPTIONAL_COMPONENTS",
            "VERSION_GREATER_EQUAL"}},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TCMakeHighlighter::TCMakeHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokCommand;

  MakeAttributes(kDescription);
  commandAttri_ = DescribedAttribute(attCommand);
  commentAttri_ = DescribedAttribute(attComment);
  identifierAttri_ = DescribedAttribute(attIdentifier);
  keyAttri_ = DescribedAttribute(attKey);
  numberAttri_ = DescribedAttribute(attNumber);
  spaceAttri_ = DescribedAttribute(attSpace);
  stringAttri_ = DescribedAttribute(attString);
  symbolAttri_ = DescribedAttribute(attSymbol);
  variableAttri_ = DescribedAttribute(attVariable);
  ConnectAttributes(TVpNotifyEvent::Of<&TCMakeHighlighter::NotifyAttributeChange>(this));

  using H = TCMakeHighlighter;
  // Whatever gets no handler below, such as "-", "/", "." or a byte above 127, starts an unquoted
  // argument. This has to come first, as the later calls overwrite entries.
  handlers_.fill(&H::ArgumentProc);
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  SetHandler(handlers_, TVpCharClass("A-Z_a-z"), &H::WordProc);
  SetHandler(handlers_, kVpDigits, &H::NumberProc);
  SetHandler(handlers_, "#", &H::HashProc);
  SetHandler(handlers_, "\"", &H::QuoteProc);
  SetHandler(handlers_, "[", &H::BracketProc);
  SetHandler(handlers_, "$", &H::DollarProc);
  SetHandler(handlers_, "\\", &H::BackslashProc);
  SetHandler(handlers_, "(", &H::OpenProc);
  SetHandler(handlers_, ")", &H::CloseProc);

  Describe(kDescription);
}

const TVpCharSet& TCMakeHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TCMakeHighlighter::NextToken() {
  tokenPos_ = run_;
  // The mode is tested before the character because a "#" or "(" within a string or bracket is
  // plain text.
  switch (range_ & kModeMask) {
    case rngNormal:
      Dispatch(handlers_);
      return;
    case rngString:
      if (kVpLineEnds[Ch()])
        Dispatch(handlers_);  // the string goes on over the line break
      else if (ReferenceOpening(At()) != 0)
        DollarProc();
      else
        QuotedText(At());
      return;
    // Both bracket modes come here; BracketText tells them apart by range_. A line end is
    // dispatched as usual and leaves the mode set, so the next line goes on inside the bracket.
    default:
      if (kVpLineEnds[Ch()])
        Dispatch(handlers_);
      else
        BracketText(At());
  }
}

// Returns the length of the opening, 2 for "${" and "$<", 5 for "$ENV{", 7 for "$CACHE{", or 0
// when "$" starts no reference. Characters are compared from left to right and the first mismatch
// ends the test, so it never reads past the terminating zero.
int TCMakeHighlighter::ReferenceOpening(const char* p) {
  if (p[0] != '$') return 0;
  if (p[1] == '{' || p[1] == '<') return 2;
  if (p[1] == 'E' && p[2] == 'N' && p[3] == 'V' && p[4] == '{') return 5;
  if (p[1] == 'C' && p[2] == 'A' && p[3] == 'C' && p[4] == 'H' && p[5] == 'E' && p[6] == '{')
    return 7;
  return 0;
}

void TCMakeHighlighter::DollarProc() {
  // Within a string NextToken has already found an opening, so the fallback to ArgumentProc is
  // taken in normal mode only.
  const int opening = ReferenceOpening(At());
  if (opening == 0) {
    ArgumentProc();  // a "$" that refers to nothing is text
    return;
  }
  // Through the closing brace (or ">" of a generator expression), references inside it
  // included, or to the line end.
  tokenKind_ = tokVariable;
  const bool generator = Ch(1) == '<';
  int depth = 1;
  const char* p = At(opening);
  for (; !kVpLineEnds[*p]; ++p) {
    // In "${A_${B}}" the depth goes 1, 2, 1, 0 and the nine characters are one token. In a
    // generator expression only "$<" nests; a bare "<" or a brace does not count.
    if (generator ? (p[0] == '$' && p[1] == '<') : *p == '{') {
      ++depth;
    } else if (*p == (generator ? '>' : '}') && --depth == 0) {
      ++p;
      break;
    }
  }
  MoveTo(p);
}

void TCMakeHighlighter::WordProc() {
  int len = 0;
  const TVpKeywordTesters::Result r = testers_.TestWord(tables_, At(), len);
  // run_ has not moved yet, so ArgumentProc starts again at the first character and takes the word
  // along.
  if (ContinuesArgument(At(len))) {
    ArgumentProc();  // "main.cpp", "-DNAME=1", "lib/x"
    return;
  }
  // The shift binds tighter than "&": the depth is moved down first and then masked.
  const std::int32_t depth = range_ >> kDepthShift & kMaxDepth;
  if (depth == 0) {
    // Outside parentheses a word is a command when its "(" follows; the name has any case.
    const char* p = SkipWhile(At(len), kVpBlanks);
    // Blanks before "(" are looked over but stay out of the token, so "project (" yields a command
    // of seven letters. A "(" on the next line is not seen.
    Take(*p == '(' ? tokCommand : tokIdentifier, len);
  } else {
    // A "(" makes no command here: in "if(NOT (A))" the word NOT stays a keyword.
    Take(r.Kind, len);
  }
}

void TCMakeHighlighter::NumberProc() {
  const char* p = SkipWhile(At(1), kNumber);
  if (ContinuesArgument(p)) {
    ArgumentProc();  // "64bit", "1.2-rc"
    return;
  }
  tokenKind_ = tokNumber;
  MoveTo(p);
}

// A "$" is in the stop set, so it needs the second test: "foo$bar" goes on, while "foo${X}" ends
// the word at "foo".
bool TCMakeHighlighter::ContinuesArgument(const char* p) {
  return !kArgumentStop[*p] || (*p == '$' && ReferenceOpening(p) == 0);
}

void TCMakeHighlighter::ArgumentProc() {
  tokenKind_ = tokIdentifier;
  // The first character is taken untested, so the token is never empty, even when it starts with a
  // "[" or "$" that other handlers passed on.
  const char* p = At(1);
  for (;;) {
    // Each "$" that opens no reference is stepped over: "a$b${C}" gives "a$b", and the reference
    // is left for the next token.
    p = SkipUntil(p, kArgumentStop);
    if (*p != '$' || ReferenceOpening(p) != 0) break;
    ++p;
  }
  MoveTo(p);
}

// Before a line end only the backslash is taken, so that the scan does not step over the end.
void TCMakeHighlighter::BackslashProc() {
  // An escaped character ("\;", "\"", "\n") belongs to the argument.
  Take(tokIdentifier, kVpLineEnds[Ch(1)] ? 1 : 2);
}

void TCMakeHighlighter::OpenProc() {
  Take(tokSymbol, 1);
  const std::int32_t depth = range_ >> kDepthShift & kMaxDepth;
  // The depth stops at its maximum, as one more would spill out of its bits in range_.
  if (depth < kMaxDepth) range_ += 1 << kDepthShift;
}

void TCMakeHighlighter::CloseProc() {
  Take(tokSymbol, 1);
  const std::int32_t depth = range_ >> kDepthShift & kMaxDepth;
  // A stray ")" leaves the depth at zero; subtracting would spoil the rest of range_.
  if (depth > 0) range_ -= 1 << kDepthShift;
}

// Counts the "=" between two "[": "[[" gives 0, "[==[" gives 2, and -1 means that no bracket opens
// here. The index counts the first "[" too, hence the minus one.
int TCMakeHighlighter::BracketLevel(const char* p) {
  if (p[0] != '[') return -1;
  int level = 1;
  while (p[level] == '=')
    ++level;
  return p[level] == '[' ? level - 1 : -1;
}

void TCMakeHighlighter::HashProc() {
  const int level = Ch(1) == '[' ? BracketLevel(At(1)) : -1;
  // A level above kMaxLevel cannot be stored in range_, so such an opening is read as an ordinary
  // line comment.
  if (level >= 0 && level <= kMaxLevel) {
    OpenBracket(rngBracketComment, level, level + 3);  // "#[", the "="s, "["
  } else {
    tokenKind_ = tokComment;
    ForwardToLineEnd(1);
  }
}

void TCMakeHighlighter::BracketProc() {
  const int level = BracketLevel(At());
  if (level >= 0 && level <= kMaxLevel)
    OpenBracket(rngBracket, level, level + 2);
  else
    ArgumentProc();
}

void TCMakeHighlighter::OpenBracket(int mode, int level, int length) {
  // Sets mode and level and keeps the depth. BracketText reads both from range_, so this must come
  // before the call.
  range_ = (range_ & ~(kModeMask | kMaxLevel << kLevelShift)) | mode | level << kLevelShift;
  BracketText(At(length));
}

void TCMakeHighlighter::BracketText(const char* p) {
  // Nothing inside is special but the closing "]", as many "="s as the opening had, "]".
  tokenKind_ = (range_ & kModeMask) == rngBracketComment ? tokComment : tokString;
  const int level = range_ >> kLevelShift & kMaxLevel;
  for (;;) {
    // Stopping at a line end leaves range_ untouched, which is how the bracket carries over to the
    // next line.
    p = SkipUntil(p, kVpLineEndsOr<']'>);
    if (*p != ']') break;
    int n = 0;
    while (n < level && p[1 + n] == '=')
      ++n;
    // At level 1, "]=]" closes but "]]" and "]==]" do not. After a failed match the search moves
    // on by one character, so the second "]" of "]]=]" still gets its chance.
    if (n == level && p[1 + n] == ']') {
      p += level + 2;
      // The depth survives, so after a bracket argument the scan is still inside the command's
      // parentheses.
      range_ &= ~(kModeMask | kMaxLevel << kLevelShift);
      break;
    }
    ++p;
  }
  MoveTo(p);
}

void TCMakeHighlighter::QuoteProc() {
  // The mode is set before the text is read, because QuotedText clears it again if the string
  // closes on this line.
  range_ = (range_ & ~kModeMask) | rngString;
  QuotedText(At(1));
}

// Takes its start as a parameter because QuoteProc skips the opening quote, while a continued
// string has none. For "a${B}c" in quotes the tokens are the quote with a, then ${B}, then c with
// the closing quote.
void TCMakeHighlighter::QuotedText(const char* p) {
  // Up to a reference, which is a token of its own, through the closing quote, or to the line
  // end, over which the string goes on.
  tokenKind_ = tokString;
  for (;;) {
    const char c = *p;
    if (kVpLineEnds[c]) break;
    if (c == '"') {
      range_ &= ~kModeMask;
      ++p;
      break;
    }
    if (c == '\\') {
      // Taking two characters keeps an escaped quote from closing the string. Before a line end
      // only the backslash is taken, and the next round stops there.
      p += kVpLineEnds[p[1]] ? 1 : 2;
      continue;
    }
    if (c == '$' && ReferenceOpening(p) != 0) break;
    ++p;
  }
  MoveTo(p);
}

}  // namespace vp
