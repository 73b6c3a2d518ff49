// XML documents (and the formats built on XML: SVG, schemas, style sheets, UI and resource
// files, property lists). Tags with their attribute names and quoted values, character and
// entity references, comments, CDATA sections, processing instructions and the document type
// declaration with its internal subset; every one of them may span lines, so the range says
// which of them the next line starts inside.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VpEditHighlighter.h"

namespace vp {

class TXMLHighlighter : public TVpLineScanner {
 public:
  // Token kinds, as TokenKind reports them.
  enum : int {
    tokAttrName = 0,
    tokAttrValue = 1,
    tokCDATA = 2,
    tokComment = 3,
    tokDoctype = 4,
    tokEntity = 5,
    tokError = 6,
    tokNull = 7,
    tokProcessing = 8,
    tokSpace = 9,
    tokSymbol = 10,
    tokTag = 11,
    tokText = 12,
  };

  // Range states handed from one line to the next: the construct the next line starts inside,
  // in the low four bits. The document type declaration keeps three more bits of its own.
  enum : std::int32_t {
    rngText = 0,
    rngComment = 1,
    rngCDATA = 2,
    rngProcessing = 3,
    rngDoctype = 4,
    rngTag = 5,          // inside a start or end tag, after its name
    rngValueDouble = 6,  // inside an attribute value in double quotes
    rngValueSingle = 7,  // ... in single quotes
    rngStateMask = 0xF,
    // With rngDoctype: inside the internal subset "[ ... ]", inside a quoted literal, and
    // inside a comment of the subset.
    rngDoctypeSubset = 0x10,
    rngDoctypeDouble = 0x20,
    rngDoctypeSingle = 0x40,
    rngDoctypeComment = 0x80,
  };

  TXMLHighlighter();
  std::string ClassName() const override { return "TXMLHighlighter"; }
  static const TVpHighlighterClass kClass;
  static const TVpLanguageDescription kDescription;

  const TVpCharSet& IdentChars() const override;

  std::int32_t CurrentRange() const override { return range_; }
  void SetRangeState(std::int32_t value) override;
  void ResetRangeState() override { range_ = rngText; }
  TVpHighlighterAttributes* TokenAttribute() const override { return KindAttribute(tokenKind_); }
  void NextToken() override;

  TVpHighlighterAttributes* AttrNameAttri() const { return attrNameAttri_; }
  TVpHighlighterAttributes* AttrValueAttri() const { return attrValueAttri_; }
  TVpHighlighterAttributes* CDATAAttri() const { return cdataAttri_; }
  TVpHighlighterAttributes* CommentAttri() const { return commentAttri_; }
  TVpHighlighterAttributes* DoctypeAttri() const { return doctypeAttri_; }
  TVpHighlighterAttributes* EntityAttri() const { return entityAttri_; }
  TVpHighlighterAttributes* ErrorAttri() const { return errorAttri_; }
  TVpHighlighterAttributes* ProcessingAttri() const { return processingAttri_; }
  TVpHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  TVpHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
  TVpHighlighterAttributes* TagAttri() const { return tagAttri_; }
  TVpHighlighterAttributes* TextAttri() const { return textAttri_; }

 private:
  // Content between tags.
  void TextProc();
  void LessProc();
  void AmpersandProc();
  // Inside a tag.
  void TagProc();
  void AttrNameProc();
  void QuoteProc();
  void SlashProc();
  void CloseProc();
  void OtherInTagProc();

  void ValueBody(char quote);
  // Each runs to its closing text or the line end, and leaves the range inside it when the
  // line ends first.
  void CommentBody(const char* p);
  void CDATABody(const char* p);
  void ProcessingBody(const char* p);
  void DoctypeBody(const char* p);

  TVpHighlighterAttributes* attrNameAttri_;
  TVpHighlighterAttributes* attrValueAttri_;
  TVpHighlighterAttributes* cdataAttri_;
  TVpHighlighterAttributes* commentAttri_;
  TVpHighlighterAttributes* doctypeAttri_;
  TVpHighlighterAttributes* entityAttri_;
  TVpHighlighterAttributes* errorAttri_;
  TVpHighlighterAttributes* processingAttri_;
  TVpHighlighterAttributes* spaceAttri_;
  TVpHighlighterAttributes* symbolAttri_;
  TVpHighlighterAttributes* tagAttri_;
  TVpHighlighterAttributes* textAttri_;

  TVpCharHandlers<TXMLHighlighter> textHandlers_{};
  TVpCharHandlers<TXMLHighlighter> tagHandlers_{};
  std::int32_t range_ = rngText;
};

}  // namespace vp
