#include "VpHighlighterHTML.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace vp {

namespace {

// Unlike the first character of a blank run, a tab further on starts a token of its own.
constexpr TVpCharClass kBlankRun = kVpBlanks - TVpCharClass("\t");
// May end text: control characters, "<" and "&".
constexpr TVpCharClass kTextStop = TVpCharClass::Range(0, 31) | TVpCharClass("<&");
constexpr TVpCharClass kBlockStop = kVpLineEndsOr<'>'>;  // may end a comment or script block
// Ends an unquoted value: 32 and below, ">"; and an attribute name: a quote and "=" too.
constexpr TVpCharClass kValueStop = TVpCharClass::Range(0, 32) | TVpCharClass(">");
constexpr TVpCharClass kIdentStop = kValueStop | TVpCharClass("\"=");

inline unsigned char Fold(char c) {
  const unsigned char u = U(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

// The entities by the folded character after their "&", each list in table order, so that an
// "&" is compared only with the few entities it can start.
struct TEntityIndex {
  std::array<std::vector<std::uint8_t>, 256> bySecond;

  explicit TEntityIndex(const std::array<std::string_view, THTMLHighlighter::kEntityCount>& all) {
    for (std::size_t i = 0; i < all.size(); ++i)
      bySecond[Fold(all[i][1])].push_back(static_cast<std::uint8_t>(i));
  }
};

// The attributes, in the order they are made.
enum : std::size_t {
  attAsp,
  attComment,
  attIdentifier,
  attKey,
  attSpace,
  attSymbol,
  attText,
  attUndefKey,
  attValue,
  attAnd
};

constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Asp", .Foreground = 0x000000, .Background = 0x00FFFF, .StoredKey = "ASPAttri"},
    {.Name = "Comment", .Category = catComment},
    {.Name = "Identifier", .Style = {fsBold}, .Category = catIdentifier},
    {.Name = "Reserved word",
     .Style = {fsBold},
     .Foreground = 0xFF0080,
     .Category = catKeyword,
     .StoredKey = "KeyAttri"},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "Symbol", .Style = {fsBold}},
    {.Name = "Text"},
    {.Name = "Unknown word",
     .Style = {fsBold},
     .Foreground = 0x0000FF,
     .StoredKey = "UndefKeyAttri"},
    {.Name = "Value", .Foreground = 0xFF8000},
    {.Name = "Escape ampersand",
     .Style = {fsBold},
     .Foreground = 0x00FF00,
     .StoredKey = "AndAttri"},
};

// The row of each token kind's attribute; quoted text and values share one, the end of line has
// none.
constexpr int kKindAttributes[] = {attAnd,    attAsp,  attComment,  attIdentifier,
                                   attKey,    attNone, attSpace,    attValue,
                                   attSymbol, attText, attUndefKey, attValue};

}  // namespace

const TVpHighlighterClass THTMLHighlighter::kClass{"THTMLHighlighter"};

const TVpLanguageDescription THTMLHighlighter::kDescription{
    .ComponentName = "HTMLHighlighter1",
    .ShortName = "html",
    .DisplayName = "HTML Document",
    .Filter = "HTML Document (*.htm,*.html)|*.htm;*.html",
    .BlockCommentOpen = "<!--",
    .BlockCommentClose = "-->",
    // What an entity or a tag has seen so far is not all in the range.
    .ResumesInLine = false,
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
    .MainSectionPlace = 6,
};

const std::array<std::string_view, THTMLHighlighter::kEntityCount>& THTMLHighlighter::Entities() {
  // "&divide" has no semicolon and "&ldots;" is spelt so: both are matched as written.
  static constexpr std::array<std::string_view, kEntityCount> kEntities = {
      "&amp;",    "&lt;",     "&gt;",     "&quot;",   "&trade;",  "&nbsp;",   "&copy;",
      "&reg;",    "&Agrave;", "&Aacute;", "&Acirc;",  "&Atilde;", "&Auml;",   "&Aring;",
      "&AElig;",  "&Ccedil;", "&Egrave;", "&Eacute;", "&Ecirc;",  "&Euml;",   "&Igrave;",
      "&Iacute;", "&Icirc;",  "&Iuml;",   "&ETH;",    "&Ntilde;", "&Ograve;", "&Oacute;",
      "&Ocirc;",  "&Otilde;", "&Ouml;",   "&Oslash;", "&Ugrave;", "&Uacute;", "&Ucirc;",
      "&Uuml;",   "&Yacute;", "&THORN;",  "&szlig;",  "&agrave;", "&aacute;", "&acirc;",
      "&atilde;", "&auml;",   "&aring;",  "&aelig;",  "&ccedil;", "&egrave;", "&eacute;",
      "&ecirc;",  "&euml;",   "&igrave;", "&iacute;", "&icirc;",  "&iuml;",   "&eth;",
      "&ntilde;", "&ograve;", "&oacute;", "&ocirc;",  "&otilde;", "&ouml;",   "&oslash;",
      "&ugrave;", "&uacute;", "&ucirc;",  "&uuml;",   "&yacute;", "&thorn;",  "&yuml;",
      "&iexcl;",  "&cent;",   "&pound;",  "&curren;", "&yen;",    "&brvbar;", "&sect;",
      "&uml;",    "&ordf;",   "&laquo;",  "&shy;",    "&macr;",   "&deg;",    "&plusmn;",
      "&sup2;",   "&sup3;",   "&acute;",  "&micro;",  "&middot;", "&cedil;",  "&sup1;",
      "&ordm;",   "&raquo;",  "&frac14;", "&frac12;", "&frac34;", "&iquest;", "&times;",
      "&divide",  "&euro;",   "&#9;",     "&#127;",   "&#128;",   "&#129;",   "&#130;",
      "&#131;",   "&#132;",   "&ldots;",  "&#134;",   "&#135;",   "&#136;",   "&#137;",
      "&#138;",   "&#139;",   "&#140;",   "&#141;",   "&#142;",   "&#143;",   "&#144;",
      "&#152;",   "&#153;",   "&#154;",   "&#155;",   "&#156;",   "&#157;",   "&#158;",
      "&#159;",   "&#161;",   "&#162;",   "&#163;",   "&#164;",   "&#165;",   "&#166;",
      "&#167;",   "&#168;",   "&#170;",   "&#175;",   "&#176;",   "&#177;",   "&#178;",
      "&#180;",   "&#181;",   "&#183;",   "&#184;",   "&#185;",   "&#186;",   "&#188;",
      "&#189;",   "&#190;",   "&#191;",   "&#215;",
  };
  return kEntities;
}

const TVpCharTables& THTMLHighlighter::CharTables() {
  static const TVpCharTables tables = [] {
    TVpCharTables t = TVpCharTables::Make("!/A-Za-z", TVpWeightScheme::Folded);
    t.CharWeight['_'] = 0;
    t.CharWeight['!'] = 123;
    t.CharWeight['/'] = 122;
    return t;
  }();
  return tables;
}

std::int32_t THTMLHighlighter::ElementHash(const char* p, int& len) {
  // Unsigned, so that no run can overflow: a wrapped sum can only miss every keyword by length.
  const TVpCharTables& t = CharTables();
  std::uint32_t h = 0;
  int n = 0;
  while (t.IsWordChar[U(p[n])])
    h += static_cast<std::uint32_t>(t.CharWeight[U(p[n++])]);
  while (kVpDigits[p[n]])
    h += static_cast<std::uint32_t>(p[n++] - '0');
  len = n;
  return static_cast<std::int32_t>(h);
}

const TVpKeywordTesters& THTMLHighlighter::KeywordTesters() {
  static const TVpKeywordTesters testers(
      CharTables(), TVpCaseRule::Weight, 244, tokUndefKey,
      {
          {tokKey,
           {"A",        "B",         "DD",        "H1",        "I",          "H2",
            "H3",       "H4",        "H5",        "H6",        "DL",         "P",
            "KBD",      "Q",         "BIG",       "EM",        "HEAD",       "S",
            "BR",       "DEL",       "LI",        "U",         "ABBR",       "DFN",
            "DT",       "TD",        "AREA",      "HR",        "BASE",       "CODE",
            "OL",       "TH",        "EMBED",     "IMG",       "COL",        "MAP",
            "DIR",      "LABEL",     "UL",        "DIV",       "CITE",       "THEAD",
            "TR",       "META",      "PRE",       "TABLE",     "TT",         "VAR",
            "INS",      "SUB",       "FRAME",     "WBR",       "BODY",       "LINK",
            "LEGEND",   "BLINK",     "NOBR",      "PARAM",     "SAMP",       "SPAN",
            "FORM",     "IFRAME",    "HTML",      "MENU",      "XMP",        "FONT",
            "OBJECT",   "SUP",       "SMALL",     "NOEMBED",   "LAYER",      "SPACER",
            "SELECT",   "CENTER",    "TBODY",     "TITLE",     "KEYGEN",     "ADDRESS",
            "APPLET",   "ILAYER",    "NEXTID",    "TFOOT",     "CAPTION",    "FIELDSET",
            "INPUT",    "MARQUEE",   "STYLE",     "BASEFONT",  "BGSOUND",    "STRIKE",
            "COMMENT",  "ISINDEX",   "SCRIPT",    "FRAMESET",  "SERVER",     "ACRONYM",
            "OPTION",   "LISTING",   "NOLAYER",   "NOFRAMES",  "BUTTON",     "STRONG",
            "TEXTAREA", "MULTICOL",  "COLGROUP",  "NOSCRIPT",  "BLOCKQUOTE", "PLAINTEXT",
            "/A",       "/B",        "/DD",       "/H1",       "/I",         "/H2",
            "/H3",      "/H4",       "/H5",       "/H6",       "/DL",        "/P",
            "/KBD",     "/Q",        "/BIG",      "/EM",       "/HEAD",      "/S",
            "/DEL",     "/LI",       "/U",        "/ABBR",     "/DFN",       "/DT",
            "/TD",      "/CODE",     "/OL",       "/TH",       "/EMBED",     "/MAP",
            "/DIR",     "/LABEL",    "/UL",       "/DIV",      "/CITE",      "/THEAD",
            "/TR",      "/PRE",      "/TABLE",    "/TT",       "/VAR",       "/INS",
            "/SUB",     "/BODY",     "/LEGEND",   "/BLINK",    "/NOBR",      "/SAMP",
            "/SPAN",    "/FORM",     "/IFRAME",   "/HTML",     "/MENU",      "/XMP",
            "/FONT",    "/OBJECT",   "/SUP",      "/SMALL",    "/NOEMBED",   "/LAYER",
            "/SELECT",  "/CENTER",   "/TBODY",    "/TITLE",    "/ADDRESS",   "/APPLET",
            "/ILAYER",  "/TFOOT",    "/CAPTION",  "/FIELDSET", "/MARQUEE",   "/STYLE",
            "/STRIKE",  "/COMMENT",  "/SCRIPT",   "/FRAMESET", "/SERVER",    "!DOCTYPE",
            "/ACRONYM", "/OPTION",   "/LISTING",  "/NOLAYER",  "/NOFRAMES",  "/BUTTON",
            "/STRONG",  "/TEXTAREA", "/MULTICOL", "/COLGROUP", "/NOSCRIPT",  "/BLOCKQUOTE"}},
      },
      [](const char* p, int& len) { return ElementHash(p, len); });
  return testers;
}

THTMLHighlighter::THTMLHighlighter() : TVpLineScanner(tokNull), testers_(KeywordTesters()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokAmpersand;

  MakeAttributes(kDescription);
  aspAttri_ = DescribedAttribute(attAsp);
  commentAttri_ = DescribedAttribute(attComment);
  identifierAttri_ = DescribedAttribute(attIdentifier);
  keyAttri_ = DescribedAttribute(attKey);
  spaceAttri_ = DescribedAttribute(attSpace);
  symbolAttri_ = DescribedAttribute(attSymbol);
  textAttri_ = DescribedAttribute(attText);
  undefKeyAttri_ = DescribedAttribute(attUndefKey);
  valueAttri_ = DescribedAttribute(attValue);
  andAttri_ = DescribedAttribute(attAnd);
  ConnectAttributes(TVpNotifyEvent::Of<&THTMLHighlighter::NotifyAttributeChange>(this));

  using H = THTMLHighlighter;
  handlers_.fill(&H::OtherProc);
  SetLineHandlers<tokNull, tokSpace, kBlankRun>(handlers_);
  SetHandler(handlers_, "<", &H::LessProc);
  SetHandler(handlers_, ">", &H::GreaterProc);
  SetHandler(handlers_, "=", &H::EqualProc);
  SetHandler(handlers_, "\"", &H::QuoteProc);
  SetHandler(handlers_, "&", &H::AmpersandProc);

  range_ = rngText;
  Describe(kDescription);
}

const TVpCharSet& THTMLHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Za-z");
  return chars;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void THTMLHighlighter::StartLine(std::string_view line, int lineIndex) {
  // An entity found on another line means nothing here. An "&" that ends a tag first thing on
  // the line keeps the kind it finds, so give it a fixed one rather than whatever the last scan
  // left (which would be the end of line and stop the scan at once).
  entity_ = kNoEntity;
  tokenKind_ = tokText;
  TVpLineScanner::StartLine(line, lineIndex);
}

void THTMLHighlighter::NextToken() {
  tokenPos_ = run_;
  switch (range_) {
    case rngASP:
      BlockContinued(tokASP, "%");
      return;
    case rngComment:
      BlockContinued(tokComment, "--");
      return;
    case rngText:
      TextProc();
      return;
    default:
      Dispatch(handlers_);
  }
}

void THTMLHighlighter::BlockContinued(int kind, std::string_view closer) {
  if (kVpLineEnds[Ch()]) {
    Dispatch(handlers_);  // the range stays, so the block goes on past an empty line
    return;
  }
  tokenKind_ = kind;
  const int n = static_cast<int>(closer.size());
  const char* p = line_ + run_;
  for (;;) {
    p = SkipUntil(p, kBlockStop);
    if (*p != '>') break;  // a line end: the block goes on
    // The characters before the ">" may lie in front of the token, in the opener itself.
    const int at = static_cast<int>(p - line_);
    ++p;
    if (at >= n && std::string_view(line_ + at - n, static_cast<std::size_t>(n)) == closer) {
      range_ = rngText;
      break;
    }
  }
  run_ = static_cast<int>(p - line_);
}

int THTMLHighlighter::MatchEntity(const char* p) {
  static const TEntityIndex index(Entities());
  const std::array<std::string_view, kEntityCount>& all = Entities();
  for (std::uint8_t i : index.bySecond[Fold(p[1])]) {
    // The line's terminating zero differs from every entity character, so no comparison runs
    // past it.
    const std::string_view e = all[i];
    std::size_t k = 2;
    while (k < e.size() && Fold(p[k]) == Fold(e[k]))
      ++k;
    if (k == e.size()) return i;
  }
  return kNoEntity;
}

void THTMLHighlighter::TextProc() {
  const unsigned char c = U(Ch());
  if (c < 32 || c == '<') {
    Dispatch(handlers_);
    return;
  }
  tokenKind_ = tokText;
  const char* p = line_ + run_;
  for (;;) {
    p = SkipUntil(p, kTextStop);
    if (*p != '&') break;
    const int e = MatchEntity(p);
    if (e != kNoEntity) {
      // The text ends before the entity, which is the next token (this one may be empty).
      entity_ = e;
      range_ = rngAmpersand;
      break;
    }
    ++p;  // an "&" that starts no entity is plain text
  }
  run_ = static_cast<int>(p - line_);
}

void THTMLHighlighter::LessProc() {
  const char* p = line_ + run_;
  if (p[1] == '!' && p[2] == '-' && p[3] == '-') {
    tokenKind_ = tokComment;
    run_ += 4;
    range_ = rngComment;
  } else if (p[1] == '%') {
    tokenKind_ = tokASP;
    run_ += 2;
    range_ = rngASP;
  } else {
    tokenKind_ = tokSymbol;
    ++run_;
    range_ = rngTagName;
  }
}

void THTMLHighlighter::GreaterProc() {
  tokenKind_ = tokSymbol;
  ++run_;
  range_ = rngText;
}

void THTMLHighlighter::EqualProc() {
  tokenKind_ = tokSymbol;
  ++run_;
  range_ = rngValue;
}

void THTMLHighlighter::QuoteProc() {
  ForwardPastChar(At(1), kVpLineEndsOr<'"'>, '"');
  if (range_ == rngValue) {
    tokenKind_ = tokValue;
    range_ = rngInTag;
  } else {
    tokenKind_ = tokString;
  }
}

void THTMLHighlighter::AmpersandProc() {
  // Without an entity found here the token is empty and keeps the kind before it; the "&" is
  // then scanned again as text.
  if (entity_ != kNoEntity) {
    tokenKind_ = tokAmpersand;
    run_ += static_cast<int>(Entities()[static_cast<std::size_t>(entity_)].size());
  }
  entity_ = kNoEntity;
  range_ = rngText;
}

void THTMLHighlighter::OtherProc() {
  const char* p = line_ + run_;
  switch (range_) {
    case rngTagName: {
      // The token is exactly the hashed run; an empty one (say "<?") gives an empty unknown
      // name, and the rest is scanned as inside the tag.
      int len = 0;
      const std::int32_t hash = ElementHash(p, len);
      tokenKind_ = testers_.Test(hash, p, len).Kind;
      run_ += len;
      range_ = rngInTag;
      return;
    }
    case rngValue:
      tokenKind_ = tokValue;
      range_ = rngInTag;
      do
        ++p;
      while (!kValueStop[*p]);
      break;
    default:
      tokenKind_ = tokIdentifier;
      do
        ++p;
      while (!kIdentStop[*p]);
  }
  run_ = static_cast<int>(p - line_);
}

}  // namespace vp
