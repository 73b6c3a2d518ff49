/*
 * Checks the XML scanner line by line: a case gives a line and, where it matters, the range
 * carried in from the line before, and lists the expected tokens and the range handed on. The
 * tables are grouped into tags, plain text, and constructs that can span lines, and run through
 * one parameterised test. Constructs left open at a line's end are followed up by cases that start
 * in the range they leave. A last test feeds stored range values straight to the highlighter and
 * checks which state it takes from them.
 */
#include "VpHighlighterXML.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LineScan.h"

namespace vp {
namespace {

using H = TXMLHighlighter;

using test::LineCase;
using test::Tok;

constexpr int AN = H::tokAttrName, AV = H::tokAttrValue, CD = H::tokCDATA, Com = H::tokComment,
              Doc = H::tokDoctype, Ent = H::tokEntity, Err = H::tokError, PI = H::tokProcessing,
              Sp = H::tokSpace, Sym = H::tokSymbol, Tag = H::tokTag, Txt = H::tokText;
// Ranges are the state kept between lines. Subset, DocDq and DocCom are not used as states of
// their own here but as bits added to RDoc, as in RDoc | Subset | DocDq for an open literal inside
// the bracketed part.
constexpr std::int32_t RText = H::rngText, RCom = H::rngComment, RCD = H::rngCDATA,
                       RPI = H::rngProcessing, RDoc = H::rngDoctype, RTag = H::rngTag,
                       RDq = H::rngValueDouble, RSq = H::rngValueSingle,
                       Subset = H::rngDoctypeSubset, DocDq = H::rngDoctypeDouble,
                       DocCom = H::rngDoctypeComment;

TEST(XMLHighlighter, AttributeAccessors) {
  H hl;
  test::ExpectAccessors(hl, {{hl.AttrNameAttri(), "Attribute name"},
                             {hl.AttrValueAttri(), "Attribute value"},
                             {hl.CDATAAttri(), "CDATA"},
                             {hl.CommentAttri(), "Comment"},
                             {hl.DoctypeAttri(), "DOCTYPE"},
                             {hl.EntityAttri(), "Entity"},
                             {hl.ErrorAttri(), "Error"},
                             {hl.ProcessingAttri(), "Processing instruction"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.SymbolAttri(), "Symbol"},
                             {hl.TagAttri(), "Tag"},
                             {hl.TextAttri(), "Text"}});
}

using XMLLines = test::LineCases<H>;

TEST_P(XMLLines, Scan) {
  ScanCase();
}

// The tag name is one token with its "<" or "</", while ">" and "/>" are separate, so a tag may
// stay open over a line end. A value is split round an entity: in EntityInValue the opening quote
// and x stand at 5, the entity at 7, and y with the closing quote at 12. An open value ends in RDq
// or RSq, so the next line knows which quote closes it. A "<" not followed by a name is an error
// of one character, and scanning goes on right after it.
const LineCase kTags[] = {
    {"Empty", "", {}},
    {"Element",
     "<a>text</a>",
     {{0, Tag, "<a"}, {2, Tag, ">"}, {3, Txt, "text"}, {7, Tag, "</a"}, {10, Tag, ">"}}},
    {"Attributes",
     "<svg:rect x=\"1\" y='2'/>",
     {{0, Tag, "<svg:rect"},
      {9, Sp, " "},
      {10, AN, "x"},
      {11, Sym, "="},
      {12, AV, "\"1\""},
      {15, Sp, " "},
      {16, AN, "y"},
      {17, Sym, "="},
      {18, AV, "'2'"},
      {21, Tag, "/>"}}},
    {"NamesWithDotsAndDashes",
     "<a.b-c d.e-f:g=\"\">",
     {{0, Tag, "<a.b-c"},
      {6, Sp, " "},
      {7, AN, "d.e-f:g"},
      {14, Sym, "="},
      {15, AV, "\"\""},
      {17, Tag, ">"}}},
    {"Utf8Name", "<\xC3\xA9t\xC3\xA9>", {{0, Tag, "<\xC3\xA9t\xC3\xA9"}, {6, Tag, ">"}}},
    {"OtherQuoteInsideValue",
     "<a b=\"it's\">",
     {{0, Tag, "<a"},
      {2, Sp, " "},
      {3, AN, "b"},
      {4, Sym, "="},
      {5, AV, "\"it's\""},
      {11, Tag, ">"}}},
    {"EntityInValue",
     "<a b=\"x&amp;y\">",
     {{0, Tag, "<a"},
      {2, Sp, " "},
      {3, AN, "b"},
      {4, Sym, "="},
      {5, AV, "\"x"},
      {7, Ent, "&amp;"},
      {12, AV, "y\""},
      {14, Tag, ">"}}},
    {"EntityRightAfterQuote",
     "<a b='&#60;'>",
     {{0, Tag, "<a"},
      {2, Sp, " "},
      {3, AN, "b"},
      {4, Sym, "="},
      {5, AV, "'"},
      {6, Ent, "&#60;"},
      {11, AV, "'"},
      {12, Tag, ">"}}},
    // A tag left open at the line end goes on with its attributes on the next line.
    {"TagOpensAcrossLines",
     "<item id=\"7\"",
     RText,
     {{0, Tag, "<item"}, {5, Sp, " "}, {6, AN, "id"}, {8, Sym, "="}, {9, AV, "\"7\""}},
     RTag},
    {"TagGoesOn",
     "  name='x'>rest",
     RTag,
     {{0, Sp, "  "},
      {2, AN, "name"},
      {6, Sym, "="},
      {7, AV, "'x'"},
      {10, Tag, ">"},
      {11, Txt, "rest"}},
     RText},
    {"EndTagWithSpace", "</a >", {{0, Tag, "</a"}, {3, Sp, " "}, {4, Tag, ">"}}},
    {"ValueOpensAcrossLines",
     "<a b=\"one",
     RText,
     {{0, Tag, "<a"}, {2, Sp, " "}, {3, AN, "b"}, {4, Sym, "="}, {5, AV, "\"one"}},
     RDq},
    {"ValueGoesOnWithTag",
     "two\" c='3",
     RDq,
     {{0, AV, "two\""}, {4, Sp, " "}, {5, AN, "c"}, {6, Sym, "="}, {7, AV, "'3"}},
     RSq},
    {"EmptyLineInValue", "", RSq, {}, RSq},
    {"EntityStartsContinuedValue",
     "&lt;'>",
     RSq,
     {{0, Ent, "&lt;"}, {4, AV, "'"}, {5, Tag, ">"}},
     RText},
    // What a tag may not hold.
    {"StrayCharactersInTag",
     "<a ?b>",
     {{0, Tag, "<a"}, {2, Sp, " "}, {3, Err, "?"}, {4, AN, "b"}, {5, Tag, ">"}}},
    {"SlashWithoutClose",
     "<a / >",
     {{0, Tag, "<a"}, {2, Sp, " "}, {3, Err, "/"}, {4, Sp, " "}, {5, Tag, ">"}}},
    {"NewTagInsideTag", "<a <b>", {{0, Tag, "<a"}, {2, Sp, " "}, {3, Tag, "<b"}, {5, Tag, ">"}}},
    {"LessWithoutName",
     "a < b",
     {{0, Txt, "a"}, {1, Sp, " "}, {2, Err, "<"}, {3, Sp, " "}, {4, Txt, "b"}}},
    {"LessAtLineEnd", "<", {{0, Err, "<"}}},
    {"EndLessWithoutName", "</ a>", {{0, Err, "<"}, {1, Txt, "/"}, {2, Sp, " "}, {3, Txt, "a>"}}},
};
INSTANTIATE_TEST_SUITE_P(Tags, XMLLines, ::testing::ValuesIn(kTags), test::CaseName);

// An entity needs a name or at least one digit, and the closing semicolon. Otherwise only the
// ampersand is marked as an error and scanning resumes as text right after it, so UnclosedEntity
// gives the error at 0 and the text "amp" at 1. A ">" in text is ordinary.
const LineCase kText[] = {
    {"Entities",
     "a&lt;b&#169;&#x1F600;",
     {{0, Txt, "a"}, {1, Ent, "&lt;"}, {5, Txt, "b"}, {6, Ent, "&#169;"}, {12, Ent, "&#x1F600;"}}},
    {"BareAmpersand",
     "a & b",
     {{0, Txt, "a"}, {1, Sp, " "}, {2, Err, "&"}, {3, Sp, " "}, {4, Txt, "b"}}},
    {"UnclosedEntity", "&amp b", {{0, Err, "&"}, {1, Txt, "amp"}, {4, Sp, " "}, {5, Txt, "b"}}},
    {"EmptyCharRef", "&#;&#x;", {{0, Err, "&"}, {1, Txt, "#;"}, {3, Err, "&"}, {4, Txt, "#x;"}}},
    {"TextTakesGreater", "a>b", {{0, Txt, "a>b"}}},
    {"LineBreaks", "a\r\nb", {{0, Txt, "a"}, {1, Sp, "\r\n"}, {3, Txt, "b"}}},
    {"ZeroEndsLine", std::string("a\0<b>", 5), {{0, Txt, "a"}}},
};
INSTANTIATE_TEST_SUITE_P(Text, XMLLines, ::testing::ValuesIn(kText), test::CaseName);

// A closer is looked for only after the full opener: in "<!-->" the dashes belong to the opener,
// so the comment stays open, and "<!---->" is the shortest closed one. In a document type
// declaration a ">" does not end it inside a literal, a comment or the bracketed subset, so those
// bits must survive the line end: the "]>" at the start of DoctypeLiteralEnds is still literal
// text, because DocDq was carried in. A line break inside a comment is a Space token, and the
// comment goes on after it.
const LineCase kSpanning[] = {
    {"Comment", "<!-- a -->x", RText, {{0, Com, "<!-- a -->"}, {10, Txt, "x"}}, RText},
    {"CommentOpens",
     "<a/><!-- a -",
     RText,
     {{0, Tag, "<a"}, {2, Tag, "/>"}, {4, Com, "<!-- a -"}},
     RCom},
    {"CommentGoesOn", "<b> -- -", RCom, {{0, Com, "<b> -- -"}}, RCom},
    {"CommentEndsAtOnce", "-->", RCom, {{0, Com, "-->"}}, RText},
    {"CommentNeedsBothDashes", "->x-->", RCom, {{0, Com, "->x-->"}}, RText},
    {"ShortestComment", "<!---->", RText, {{0, Com, "<!---->"}}, RText},
    {"CommentOpenerIsNotCloser", "<!-->", RText, {{0, Com, "<!-->"}}, RCom},
    {"CDATA", "<![CDATA[<a>&]]>t", RText, {{0, CD, "<![CDATA[<a>&]]>"}, {16, Txt, "t"}}, RText},
    {"CDATAOpens", "<![CDATA[x ]]", RText, {{0, CD, "<![CDATA[x ]]"}}, RCD},
    {"CDATAEnds", "]]]>&x;", RCD, {{0, CD, "]]]>"}, {4, Ent, "&x;"}}, RText},
    {"ProcessingInstruction",
     "<?xml version=\"1.0\"?><r>",
     RText,
     {{0, PI, "<?xml version=\"1.0\"?>"}, {21, Tag, "<r"}, {23, Tag, ">"}},
     RText},
    {"ProcessingOpens", "<?php echo 1", RText, {{0, PI, "<?php echo 1"}}, RPI},
    {"ProcessingEnds", "? > ?>", RPI, {{0, PI, "? > ?>"}}, RText},
    {"Doctype",
     "<!DOCTYPE note SYSTEM \"n>te.dtd\">x",
     RText,
     {{0, Doc, "<!DOCTYPE note SYSTEM \"n>te.dtd\">"}, {33, Txt, "x"}},
     RText},
    {"DoctypeSubsetOpens", "<!DOCTYPE r [", RText, {{0, Doc, "<!DOCTYPE r ["}}, RDoc | Subset},
    {"DoctypeSubsetDeclaration",
     "  <!ENTITY e \"a>b\">",
     RDoc | Subset,
     {{0, Doc, "  <!ENTITY e \"a>b\">"}},
     RDoc | Subset},
    {"DoctypeLiteralSpansLines",
     "<!ENTITY e \"a",
     RDoc | Subset,
     {{0, Doc, "<!ENTITY e \"a"}},
     RDoc | Subset | DocDq},
    {"DoctypeLiteralEnds", "]>\">", RDoc | Subset | DocDq, {{0, Doc, "]>\">"}}, RDoc | Subset},
    {"DoctypeSubsetComment",
     "<!-- ']> --",
     RDoc | Subset,
     {{0, Doc, "<!-- ']> --"}},
     RDoc | Subset | DocCom},
    {"DoctypeSubsetCommentEnds",
     "x --> ]><a>",
     RDoc | Subset | DocCom,
     {{0, Doc, "x --> ]>"}, {8, Tag, "<a"}, {10, Tag, ">"}},
     RText},
    {"DeclarationAlone",
     "<!ELEMENT a (#PCDATA)>",
     RText,
     {{0, Doc, "<!ELEMENT a (#PCDATA)>"}},
     RText},
    {"BangWithoutName", "<!x", RText, {{0, Doc, "<!x"}}, RDoc},
    {"BangAlone",
     "<! >",
     RText,
     {{0, Err, "<"}, {1, Txt, "!"}, {2, Sp, " "}, {3, Txt, ">"}},
     RText},
    {"LineBreakInsideComment", "a\nb", RCom, {{0, Com, "a"}, {1, Sp, "\n"}, {2, Com, "b"}}, RCom},
};
INSTANTIATE_TEST_SUITE_P(Spanning, XMLLines, ::testing::ValuesIn(kSpanning), test::CaseName);

// A stored range from elsewhere (a changed highlighter, a damaged file) starts a known state,
// and only the document type declaration keeps bits beside its state.
TEST(XMLHighlighter, StoredRangesAreCutToKnownStates) {
  H hl;
  // Each pair is a stored value and the range to be used for it. The values 8, 15 and -1 name no
  // known state and fall back to text. RTag and RDq lose the extra bits, while RDoc keeps Subset
  // and DocDq and drops only 0x100.
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {8, RText},
      {15, RText},
      {-1, RText},
      {RTag | Subset, RTag},
      {RDq | 0x7F000000, RDq},
      {RDoc | Subset | DocDq | 0x100, RDoc | Subset | DocDq},
  };
  for (const auto& [stored, used] : cases) {
    // Nothing is scanned between the two calls, so CurrentRange shows what SetRangeState made of
    // the value.
    hl.SetRangeState(stored);
    EXPECT_EQ(hl.CurrentRange(), used) << stored;
  }
}

}  // namespace
}  // namespace vp
