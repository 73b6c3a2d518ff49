#include "VpHighlighterMakefile.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace vp {

namespace {

enum : int { kPlain = 1, kModifier = 2, kDefine = 3, kEndef = 4 };  // directive tags

constexpr TVpCharClass kWordStart("-A-Z_a-z");
constexpr TVpCharClass kBlankOrEnd = kVpLineEnds | kVpBlanks;
// What ends a run of text: in makefile lines, and in recipes (which keep their blanks and "#").
constexpr TVpCharClass kTextStop = kBlankOrEnd | TVpCharClass("$#\\;|");
constexpr TVpCharClass kRecipeStop = kVpLineEnds | TVpCharClass("$\\");
constexpr TVpCharClass kRecipePrefix("-+@");

// Whether an assignment operator follows at p, blanks skipped: "include = x" assigns.
bool AssignmentFollows(const char* p) {
  while (kVpBlanks[*p])
    ++p;
  while (*p == ':')
    ++p;
  if (*p == '?' || *p == '+' || *p == '!') ++p;
  return *p == '=';
}

// Past a reference "$(...)" or "${...}" from p on its "$", nested ones included, or to the line
// end.
const char* SkipReference(const char* p) {
  const char open = p[1];
  const char close = open == '(' ? ')' : '}';
  int depth = 0;
  for (++p; !kVpLineEnds[*p]; ++p) {
    if (*p == open) {
      ++depth;
    } else if (*p == close && --depth == 0) {
      return p + 1;
    }
  }
  return p;
}

// The attributes, in the order they are made.
enum : std::size_t {
  attComment,
  attDirective,
  attIdentifier,
  attRecipe,
  attSpace,
  attSymbol,
  attTarget,
  attVariable
};

constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Comment", .Style = {fsItalic}, .Category = catComment},
    {.Name = "Directive", .Style = {fsBold}, .Category = catKeyword},
    {.Name = "Identifier", .Category = catIdentifier},
    {.Name = "Recipe"},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "Symbol"},
    {.Name = "Target", .Style = {fsBold}, .Foreground = clAqua},
    {.Name = "Variable", .Foreground = clLightOrange},
};

// The row of each token kind's attribute.
constexpr int kKindAttributes[] = {attComment, attDirective, attIdentifier, attNone,    attRecipe,
                                   attSpace,   attSymbol,    attTarget,     attVariable};

}  // namespace

const TVpHighlighterClass TMakefileHighlighter::kClass{"TMakefileHighlighter"};

const TVpLanguageDescription TMakefileHighlighter::kDescription{
    .ComponentName = "MakefileHighlighter1",
    .ShortName = "make",
    .DisplayName = "Makefile",
    .Filter = "Makefiles (Makefile,*.mk)|Makefile;makefile;GNUmakefile;*.mk",
    .LineComment = "#",
    // Whether a word is a target, an assignment or a recipe is decided at the line's start and
    // kept outside the range: a scan starts there.
    .ResumesInLine = false,
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
};

const TVpCharTables& TMakefileHighlighter::CharTables() {
  static const TVpCharTables tables = TVpCharTables::Make("-0-9A-Z_a-z", TVpWeightScheme::Code);
  return tables;
}

const TVpKeywordTesters& TMakefileHighlighter::KeywordTesters() {
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Exact, 902, tokIdentifier,
      {
          {tokDirective, {"load", "ifeq", "else", "ifdef"}, kPlain},
          {tokDirective, {"endef"}, kEndef},
          {tokDirective, {"endif", "ifneq", "vpath"}, kPlain},
          {tokDirective, {"define"}, kDefine},
          {tokDirective, {"ifndef"}, kPlain},
          {tokDirective, {"export"}, kModifier},
          {tokDirective, {"include"}, kPlain},
          {tokDirective, {"private"}, kModifier},
          {tokDirective, {"-include", "undefine", "sinclude"}, kPlain},
          {tokDirective, {"override", "unexport"}, kModifier},
      },
      [](const char* p, int& len) { return AdditiveHash(CharTables(), p, len); });
  return testers;
}

TMakefileHighlighter::TMakefileHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  MakeAttributes(kDescription);
  commentAttri_ = DescribedAttribute(attComment);
  directiveAttri_ = DescribedAttribute(attDirective);
  identifierAttri_ = DescribedAttribute(attIdentifier);
  recipeAttri_ = DescribedAttribute(attRecipe);
  spaceAttri_ = DescribedAttribute(attSpace);
  symbolAttri_ = DescribedAttribute(attSymbol);
  targetAttri_ = DescribedAttribute(attTarget);
  variableAttri_ = DescribedAttribute(attVariable);
  ConnectAttributes(TVpNotifyEvent::Of<&TMakefileHighlighter::NotifyAttributeChange>(this));

  Describe(kDescription);
}

const TVpCharSet& TMakefileHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// What a line is

void TMakefileHighlighter::ClassifyLine() {
  const std::int32_t afterRule = range_ & rngAfterRule;
  next_ = afterRule;
  nameKind_ = valueKind_ = tokIdentifier;
  opStart_ = opEnd_ = directiveStart_ = directiveEnd_ = -1;
  rule_ = false;
  comments_ = true;
  inComment_ = false;
  // An odd number of backslashes at the end joins the next line to this one.
  const std::size_t length = std::strlen(line_);
  std::size_t backslashes = 0;
  while (backslashes < length && line_[length - 1 - backslashes] == '\\')
    ++backslashes;
  continued_ = backslashes % 2 == 1;

  const char* p = SkipWhile(line_, kVpBlanks);
  switch (range_ & kModeMask) {
    case rngComment:
      inComment_ = true;
      break;
    case rngRecipe:
      valueKind_ = tokRecipe;
      comments_ = false;
      if (continued_) next_ |= rngRecipe;
      break;
    case rngContinued:
      if (continued_) next_ |= rngContinued;
      break;
    case rngDefine: {
      // The body is text as it stands ("#" included) up to the "endef" of the first "define".
      comments_ = false;
      std::int32_t depth = range_ >> kDepthShift & kMaxDepth;
      if (depth == 0) depth = 1;
      int len = 0;
      const int tag = kWordStart[*p] ? testers_.TestWord(tables_, p, len).Tag : 0;
      if (tag == kEndef || tag == kDefine) {
        directiveStart_ = static_cast<int>(p - line_);
        directiveEnd_ = directiveStart_ + len;
        depth += tag == kDefine ? (depth < kMaxDepth ? 1 : 0) : -1;
      }
      if (depth > 0) next_ |= rngDefine | depth << kDepthShift;
      break;
    }
    default:
      if (line_[0] == '\t' && afterRule != 0) {
        // A recipe line: its first "@", "-" or "+" are make's; the rest goes to the shell, whose
        // comment only a "#" in front makes.
        valueKind_ = tokRecipe;
        comments_ = *p == '#';
        opStart_ = opEnd_ = static_cast<int>(p - line_);
        if (continued_) next_ |= rngRecipe;
      } else {
        ClassifyMakeLine(p);
      }
  }
}

void TMakefileHighlighter::ClassifyMakeLine(const char* p) {
  if (kWordStart[*p]) {
    int len = 0;
    const TVpKeywordTesters::Result r = testers_.TestWord(tables_, p, len);
    if (r.Kind == tokDirective && !AssignmentFollows(p + len)) {
      directiveStart_ = static_cast<int>(p - line_);
      directiveEnd_ = directiveStart_ + len;
      if (r.Tag == kDefine) {
        // "define NAME" with an optional assignment operator after the name
        next_ = rngDefine | 1 << kDepthShift;
        if (FindOperator(p + len) && !rule_) {
          nameKind_ = tokVariable;
        } else {
          opStart_ = opEnd_ = -1;
          rule_ = false;
          valueKind_ = tokVariable;
        }
        return;
      }
      if (r.Tag != kModifier) {
        if (continued_) next_ |= rngContinued;
        return;
      }
      p += len;  // "export NAME = value", "override CFLAGS += -g"
    }
  }
  if (FindOperator(p)) {
    if (rule_) {
      nameKind_ = tokTarget;
      next_ = rngAfterRule;
    } else {
      nameKind_ = tokVariable;
      next_ = rngNormal;
    }
  }
  if (continued_) next_ |= rngContinued;
}

bool TMakefileHighlighter::FindOperator(const char* p) {
  const char* const from = p;
  for (;;) {
    const char c = *p;
    if (kVpLineEnds[c] || c == '#' || c == ';') return false;
    if (c == '$') {
      if (p[1] == '(' || p[1] == '{')
        p = SkipReference(p);
      else
        p += kVpLineEnds[p[1]] ? 1 : 2;
      continue;
    }
    if (c == '\\') {
      p += kVpLineEnds[p[1]] ? 1 : 2;
      continue;
    }
    if (c == '=') {
      // "=", ":=", "::=", ":::=", "?=", "+=", "!="
      const char* start = p;
      while (start > from && start[-1] == ':')
        --start;
      if (start == p && start > from && (p[-1] == '?' || p[-1] == '+' || p[-1] == '!')) --start;
      opStart_ = static_cast<int>(start - line_);
      opEnd_ = static_cast<int>(p + 1 - line_);
      return true;
    }
    if (c == ':') {
      if (p[1] == '=' || (p[1] == ':' && (p[2] == '=' || (p[2] == ':' && p[3] == '=')))) {
        ++p;  // an assignment's colon: the "=" decides
        continue;
      }
      // "targets:", "targets::", grouped "targets&:"
      const char* start = p > from && p[-1] == '&' ? p - 1 : p;
      opStart_ = static_cast<int>(start - line_);
      opEnd_ = static_cast<int>(p + (p[1] == ':' ? 2 : 1) - line_);
      rule_ = true;
      return true;
    }
    ++p;
  }
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TMakefileHighlighter::NextToken() {
  tokenPos_ = run_;
  if (run_ == 0) ClassifyLine();
  const char c = Ch();
  if (c == '\0') {
    LineEnd();
    return;
  }
  if (c == '\n') {
    Take(tokSpace, 1);
    return;
  }
  if (c == '\r') {
    Take(tokSpace, Ch(1) == '\n' ? 2 : 1);
    return;
  }
  if (inComment_) {
    tokenKind_ = tokComment;
    ForwardToLineEnd();
    return;
  }
  if (kVpBlanks[c]) {
    tokenKind_ = tokSpace;
    ForwardWhile(kVpBlanks, 1);
    return;
  }
  if (run_ == directiveStart_) {
    tokenKind_ = tokDirective;
    MoveTo(line_ + directiveEnd_);
    return;
  }
  const int kind = run_ < opStart_ ? nameKind_ : valueKind_;
  if (run_ == opStart_) {
    if (kind == tokRecipe) {
      if (kRecipePrefix[c]) {
        tokenKind_ = tokSymbol;  // "@" silent, "-" errors ignored, "+" run even with -n
        ForwardWhile(kRecipePrefix, 1);
        return;
      }
    } else {
      tokenKind_ = tokSymbol;
      MoveTo(line_ + opEnd_);
      return;
    }
  }
  switch (c) {
    case '$':
      if (Ch(1) == '(' || Ch(1) == '{') {
        tokenKind_ = tokVariable;
        MoveTo(SkipReference(At()));
      } else if (Ch(1) == '$' || kVpLineEnds[Ch(1)]) {
        Take(kind, Ch(1) == '$' ? 2 : 1);  // "$$" is a dollar sign for the shell
      } else {
        Take(tokVariable, 2);  // "$@", "$<", "$^", "$x"
      }
      return;
    case '#':
      if (!comments_) break;
      inComment_ = true;
      tokenKind_ = tokComment;
      ForwardToLineEnd();
      return;
    case '\\':
      // Before the line end it joins the next line; otherwise it keeps the next character
      // ("\#") from meaning anything.
      if (kVpLineEnds[Ch(1)])
        Take(tokSymbol, 1);
      else
        Take(kind, 2);
      return;
    case ';':
      if (!rule_ || run_ < opEnd_ || valueKind_ == tokRecipe) break;
      Take(tokSymbol, 1);  // a recipe on the rule's own line
      valueKind_ = tokRecipe;
      comments_ = false;
      return;
    case '|':
      if (!rule_ || run_ < opEnd_ || valueKind_ == tokRecipe) break;
      Take(tokSymbol, 1);  // order-only prerequisites follow
      return;
    default:
      break;
  }
  tokenKind_ = kind;
  const char* end = SkipUntil(At(1), kind == tokRecipe ? kRecipeStop : kTextStop);
  if (run_ < opStart_ && end > line_ + opStart_) end = line_ + opStart_;
  MoveTo(end);
}

void TMakefileHighlighter::LineEnd() {
  tokenKind_ = tokNull;
  // A comment carried on by a backslash is a comment on the next line too.
  range_ = continued_ && inComment_ ? (next_ & rngAfterRule) | rngComment : next_;
}

}  // namespace vp
