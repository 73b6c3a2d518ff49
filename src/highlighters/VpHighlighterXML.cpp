/*
 * Splits a line into XML tokens, one per NextToken call, with range_ carrying the open construct
 * from line to line. The range picks the route: plain content and tag interiors go through two
 * tables keyed by the token's first character, while comments, CDATA, processing instructions, the
 * document type and quoted values resume in their body routines. A body routine moves the range
 * on, to text or for a value back to the tag, once it meets its closing text. The range must be
 * restored before scanning a line that starts inside a construct.
 */
#include "VpHighlighterXML.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

// Names of elements, attributes and entities; every byte of a multi-byte character counts as a
// name character, so names in any script stay whole.
constexpr TVpCharClass kNameStart = TVpCharClass(":A-Z_a-z") | TVpCharClass::Range(0x80, 0xFF);
constexpr TVpCharClass kNameChar = kNameStart | TVpCharClass("-.0-9");
// Blanks stop text so that they become space tokens; "<" and "&" stop it so that their handlers
// see them first.
constexpr TVpCharClass kTextStop = kVpLineEnds | kVpBlanks | TVpCharClass("<&");
constexpr TVpCharClass kDoubleValueStop = kVpLineEnds | TVpCharClass("\"&");
constexpr TVpCharClass kSingleValueStop = kVpLineEnds | TVpCharClass("'&");
constexpr TVpCharClass kDashStop = kVpLineEndsOr<'-'>;
constexpr TVpCharClass kBracketStop = kVpLineEndsOr<']'>;
constexpr TVpCharClass kQuestionStop = kVpLineEndsOr<'?'>;

// The bits above rngStateMask, 0xF0 together; they mean something only beside rngDoctype.
constexpr std::int32_t kDoctypeBits =
    TXMLHighlighter::rngDoctypeSubset | TXMLHighlighter::rngDoctypeDouble |
    TXMLHighlighter::rngDoctypeSingle | TXMLHighlighter::rngDoctypeComment;

// The attributes, in the order they are made.
enum : std::size_t {
  attAttrName,
  attAttrValue,
  attCdata,
  attComment,
  attDoctype,
  attEntity,
  attError,
  attProcessing,
  attSpace,
  attSymbol,
  attTag,
  attText
};

// Rows must stay in the order of the enum above, which serves as the index into them.
constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Attribute name", .Foreground = clYellow, .Category = catIdentifier},
    {.Name = "Attribute value", .Foreground = clLightBlue, .Category = catString},
    {.Name = "CDATA", .Foreground = clPink},
    {.Name = "Comment", .Style = {fsItalic}, .Foreground = clLime, .Category = catComment},
    {.Name = "DOCTYPE", .Foreground = clLightOrange},
    {.Name = "Entity", .Foreground = clFuchsia},
    {.Name = "Error", .Style = {fsUnderline}, .Foreground = clLightRed},
    {.Name = "Processing instruction", .Foreground = clSilver},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "Symbol"},
    {.Name = "Tag", .Style = {fsBold}, .Foreground = clAqua, .Category = catKeyword},
    {.Name = "Text"},
};

// The row of each token kind's attribute.
constexpr int kKindAttributes[] = {attAttrName, attAttrValue, attCdata, attComment,    attDoctype,
                                   attEntity,   attError,     attNone,  attProcessing, attSpace,
                                   attSymbol,   attTag,       attText};

}  // namespace

const TVpHighlighterClass TXMLHighlighter::kClass{"TXMLHighlighter"};

const TVpLanguageDescription TXMLHighlighter::kDescription{
    .ComponentName = "XMLHighlighter1",
    .ShortName = "xml",
    .DisplayName = "XML",
    .Filter =
        "XML files (*.xml,*.svg,*.xsd,*.xsl,*.xslt,*.ui,*.qrc,*.plist)|"
        "*.xml;*.svg;*.xsd;*.xsl;*.xslt;*.ui;*.qrc;*.plist",
    .BlockCommentOpen = "<!--",
    .BlockCommentClose = "-->",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
};

TXMLHighlighter::TXMLHighlighter() : TVpLineScanner(tokNull) {
  RegisterHighlighterClass(&kClass);
  tokenKind_ = tokAttrName;

  MakeAttributes(kDescription);
  attrNameAttri_ = DescribedAttribute(attAttrName);
  attrValueAttri_ = DescribedAttribute(attAttrValue);
  cdataAttri_ = DescribedAttribute(attCdata);
  commentAttri_ = DescribedAttribute(attComment);
  doctypeAttri_ = DescribedAttribute(attDoctype);
  entityAttri_ = DescribedAttribute(attEntity);
  errorAttri_ = DescribedAttribute(attError);
  processingAttri_ = DescribedAttribute(attProcessing);
  spaceAttri_ = DescribedAttribute(attSpace);
  symbolAttri_ = DescribedAttribute(attSymbol);
  tagAttri_ = DescribedAttribute(attTag);
  textAttri_ = DescribedAttribute(attText);
  ConnectAttributes(TVpNotifyEvent::Of<&TXMLHighlighter::NotifyAttributeChange>(this));

  using H = TXMLHighlighter;
  // The catch-all goes in first; the calls after it overwrite single entries, so filling later
  // would wipe them out.
  textHandlers_.fill(&H::TextProc);
  SetLineHandlers<tokNull, tokSpace>(textHandlers_);
  SetHandler(textHandlers_, "<", &H::LessProc);
  SetHandler(textHandlers_, "&", &H::AmpersandProc);

  tagHandlers_.fill(&H::OtherInTagProc);
  SetLineHandlers<tokNull, tokSpace>(tagHandlers_);
  SetHandler(tagHandlers_, kNameStart, &H::AttrNameProc);
  SetHandler(tagHandlers_, "=", &H::OneCharProc<tokSymbol>);
  SetHandler(tagHandlers_, "\"'", &H::QuoteProc);
  SetHandler(tagHandlers_, "/", &H::SlashProc);
  SetHandler(tagHandlers_, ">", &H::CloseProc);
  // A "<" before the closing ">" starts a new tag, so an unfinished tag does not swallow the next
  // one.
  SetHandler(tagHandlers_, "<", &H::TagProc);

  Describe(kDescription);
}

const TVpCharSet& TXMLHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("-.0-9:A-Z_a-z");
  return chars;
}

void TXMLHighlighter::SetRangeState(std::int32_t value) {
  // Unknown states fall back to text and stray high bits are dropped: 0x28 has state 8 and gives
  // rngText, 0x25 gives rngTag, and 0x34 stays whole as a document type inside a double-quoted
  // literal of its subset.
  const std::int32_t state = value & rngStateMask;
  if (state > rngValueSingle)
    range_ = rngText;
  else if (state == rngDoctype)
    range_ = state | (value & kDoctypeBits);
  else
    range_ = state;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TXMLHighlighter::NextToken() {
  tokenPos_ = run_;
  const std::int32_t state = range_ & rngStateMask;
  if (state == rngText) {
    Dispatch(textHandlers_);
    return;
  }
  if (state == rngTag) {
    Dispatch(tagHandlers_);
    return;
  }
  // Inside a construct that spans lines; the line ends are tokens of their own.
  if (kVpLineEnds[Ch()]) {
    // The text table serves here only for its line-end entries; the range stays as it is, so the
    // construct goes on in the next line.
    Dispatch(textHandlers_);
    return;
  }
  switch (state) {
    case rngComment:
      tokenKind_ = tokComment;
      CommentBody(At());
      break;
    case rngCDATA:
      tokenKind_ = tokCDATA;
      CDATABody(At());
      break;
    case rngProcessing:
      tokenKind_ = tokProcessing;
      ProcessingBody(At());
      break;
    case rngDoctype:
      tokenKind_ = tokDoctype;
      DoctypeBody(At());
      break;
    case rngValueDouble:
      ValueBody('"');
      break;
    // Only rngValueSingle is left, as text and tag returned above and SetRangeState lets no state
    // over 7 through.
    default:
      ValueBody('\'');
  }
}

void TXMLHighlighter::TextProc() {
  tokenKind_ = tokText;
  ForwardUntil(kTextStop, 1);
}

void TXMLHighlighter::LessProc() {
  if (Match("<!--")) {
    tokenKind_ = tokComment;
    // Set before the body runs, because the body resets the range to text when the comment closes
    // on this line. The CDATA, document type and processing branches rely on the same order.
    range_ = rngComment;
    // Starting after the four opening characters keeps their dashes from counting towards the end,
    // so "<!-->" leaves the comment open.
    CommentBody(At(4));
  } else if (Match("<![CDATA[")) {
    tokenKind_ = tokCDATA;
    range_ = rngCDATA;
    CDATABody(At(9));
  } else if (Ch(1) == '!' && kNameStart[Ch(2)]) {
    // The document type and the declarations of its subset when they stand alone.
    tokenKind_ = tokDoctype;
    range_ = rngDoctype;
    DoctypeBody(At(2));
  } else if (Ch(1) == '?') {
    tokenKind_ = tokProcessing;
    range_ = rngProcessing;
    ProcessingBody(At(2));
  } else {
    // Also takes malformed openings such as "<!-x": "!" is no name start, so TagProc marks the "<"
    // as an error.
    TagProc();
  }
}

void TXMLHighlighter::TagProc() {
  // "<name" or "</name"; the tag goes on with its attributes until ">".
  const int nameAt = Ch(1) == '/' ? 2 : 1;
  if (!kNameStart[Ch(nameAt)]) {
    // Only the "<" becomes an error and scanning resumes as text, even when it was met inside a
    // tag; in "a < b" the rest of the line keeps its normal kinds.
    range_ = rngText;
    Take(tokError, 1);
    return;
  }
  tokenKind_ = tokTag;
  range_ = rngTag;
  ForwardWhile(kNameChar, nameAt);
}

// A null p marks a reference without a name or digits. "&#x7B;" passes "#", "x" and two digits,
// finds ";" and becomes one token of six characters; "&#;" has no digits, so just its "&" is an
// error and the rest is scanned afterwards. The range is left alone, so this works in text and in
// values alike.
void TXMLHighlighter::AmpersandProc() {
  // "&name;", "&#123;" or "&#x7B;"; anything else is a bare ampersand, which XML does not allow.
  const char* p = At(1);
  if (*p == '#') {
    ++p;
    if (*p == 'x') {
      ++p;
      const char* digits = p;
      p = SkipWhile(p, kVpHexDigits);
      if (p == digits) p = nullptr;
    } else {
      const char* digits = p;
      p = SkipWhile(p, kVpDigits);
      if (p == digits) p = nullptr;
    }
  } else if (kNameStart[*p]) {
    p = SkipWhile(p, kNameChar);
  } else {
    p = nullptr;
  }
  if (p == nullptr || *p != ';') {
    Take(tokError, 1);
    return;
  }
  tokenKind_ = tokEntity;
  MoveTo(p + 1);
}

void TXMLHighlighter::AttrNameProc() {
  tokenKind_ = tokAttrName;
  ForwardWhile(kNameChar, 1);
}

void TXMLHighlighter::QuoteProc() {
  range_ = Ch() == '"' ? rngValueDouble : rngValueSingle;
  // Stepping past the quote makes run_ differ from tokenPos_, so ValueBody does not take an "&"
  // right behind it as the start of this token. The value "&amp;" in double quotes thus gives
  // three tokens: the opening quote, the reference and the closing quote.
  ++run_;
  ValueBody(line_[run_ - 1]);
}

void TXMLHighlighter::ValueBody(char quote) {
  // A reference inside the value is a token of its own; the value goes on after it.
  if (Ch() == '&' && run_ == tokenPos_) {
    AmpersandProc();
    return;
  }
  tokenKind_ = tokAttrValue;
  const char* p = SkipUntil(At(), quote == '"' ? kDoubleValueStop : kSingleValueStop);
  // Stopping at "&" or a line end leaves the range inside the value, and the next call carries on
  // with the same quote.
  if (*p == quote) {
    ++p;
    range_ = rngTag;
  }
  MoveTo(p);
}

void TXMLHighlighter::SlashProc() {
  if (Ch(1) == '>') {
    range_ = rngText;
    Take(tokTag, 2);
  } else {
    // A slash without ">" right behind it is an error by itself, and the tag stays open.
    Take(tokError, 1);
  }
}

void TXMLHighlighter::CloseProc() {
  range_ = rngText;
  Take(tokTag, 1);
}

void TXMLHighlighter::OtherInTagProc() {
  Take(tokError, 1);
}

void TXMLHighlighter::CommentBody(const char* p) {
  for (;;) {
    p = SkipUntil(p, kDashStop);
    if (*p != '-') break;
    // The comparison stops at the first mismatch, so a dash that ends the line is not read past.
    if (p[1] == '-' && p[2] == '>') {
      MoveTo(p + 3);
      range_ = rngText;
      return;
    }
    // Advances by one dash only, so that in "--->" the second dash is tried too and closes the
    // comment.
    ++p;
  }
  MoveTo(p);
}

void TXMLHighlighter::CDATABody(const char* p) {
  for (;;) {
    p = SkipUntil(p, kBracketStop);
    if (*p != ']') break;
    if (p[1] == ']' && p[2] == '>') {
      MoveTo(p + 3);
      range_ = rngText;
      return;
    }
    // One bracket at a time, so "]]]>" still closes at its last two brackets.
    ++p;
  }
  MoveTo(p);
}

void TXMLHighlighter::ProcessingBody(const char* p) {
  // The range changes only when the pair is found; otherwise the instruction continues on the next
  // line.
  if (ForwardPastPair(p, kQuestionStop, '?', '>')) range_ = rngText;
}

void TXMLHighlighter::DoctypeBody(const char* p) {
  // The declaration ends at the first ">" outside its subset, its quoted literals and the
  // comments of its subset; those three are remembered in the range across lines.
  std::int32_t r = range_;
  // The open comment is tested first, then the open literals, so an apostrophe in a comment opens
  // nothing and a ">" or "]" in a literal has no effect.
  for (; !kVpLineEnds[*p]; ++p) {
    const char c = *p;
    if ((r & rngDoctypeComment) != 0) {
      if (c == '-' && p[1] == '-' && p[2] == '>') {
        r &= ~rngDoctypeComment;
        // With the loop's own step this passes all three characters of "-->".
        p += 2;
      }
    } else if ((r & rngDoctypeDouble) != 0) {
      if (c == '"') r &= ~rngDoctypeDouble;
    } else if ((r & rngDoctypeSingle) != 0) {
      if (c == '\'') r &= ~rngDoctypeSingle;
    } else if (c == '"') {
      r |= rngDoctypeDouble;
    } else if (c == '\'') {
      r |= rngDoctypeSingle;
    } else if (c == '[') {
      r |= rngDoctypeSubset;
    } else if (c == ']') {
      r &= ~rngDoctypeSubset;
    } else if (c == '<' && (r & rngDoctypeSubset) != 0 && p[1] == '!' && p[2] == '-' &&
               p[3] == '-') {
      r |= rngDoctypeComment;
      // Passes the whole "<!--", so its dashes cannot also serve as the closing ones.
      p += 3;
    } else if (c == '>' && (r & rngDoctypeSubset) == 0) {
      // In "<!DOCTYPE a [<!ELEMENT b ANY>]>" the first ">" falls inside the subset and is passed
      // over; "]" clears that bit, and the last ">" ends the declaration.
      MoveTo(p + 1);
      range_ = rngText;
      return;
    }
  }
  MoveTo(p);
  // Keeps the open parts for the next line: ending inside a comment of the subset stores 0x94,
  // which is rngDoctype with the subset and comment bits.
  range_ = r;
}

}  // namespace vp
