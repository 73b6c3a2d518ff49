/*
 * Checks THTMLHighlighter by scanning lines and comparing the tokens, and the range left at the
 * end of the line, with expected ones. Most cases are rows of the tables below, and each table
 * feeds the one parameterized test through ScanCase. A row gives the range the line starts in,
 * because a comment, script block, tag or value may have been opened on an earlier line. The later
 * tests reuse one highlighter over several lines, so they also show what may pass from line to
 * line: the range may, the kind of the last token may not. The last ones compare the keyword and
 * entity tables with the scanner's answers and try very long lines.
 */
#include "VpHighlighterHTML.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "LineScan.h"
#include "TokenInvariants.h"

namespace vp {
namespace {

using H = THTMLHighlighter;
using ::testing::ElementsAre;

using test::LineCase;
using test::LineScan;
using test::Scan;
using test::Tok;

// Short names for the token kinds keep a table row on one line; the values are those of the
// highlighter itself, so the rows follow any renumbering.
constexpr int Amp = H::tokAmpersand, Asp = H::tokASP, Com = H::tokComment, Id = H::tokIdentifier,
              Key = H::tokKey, Sp = H::tokSpace, Str = H::tokString, Sym = H::tokSymbol,
              Txt = H::tokText, Undef = H::tokUndefKey, Val = H::tokValue;
// These are ranges, not token kinds: they say what the scanner is inside of and serve as start and
// end states of a line. Text is a range while Txt is a kind, so the two must not be swapped in a
// row.
constexpr std::int32_t Text = H::rngText, InAsp = H::rngASP, InComment = H::rngComment,
                       TagName = H::rngTagName, InTag = H::rngInTag, Value = H::rngValue;

// Google Test builds a new fixture for each test, so state left in hl never reaches another test.
// Within one test it does carry over, which some tests below rely on.
class HTMLHighlighter : public ::testing::Test {
 protected:
  THTMLHighlighter hl;
};

TEST_F(HTMLHighlighter, AttributeAccessors) {
  test::ExpectAccessors(hl, {{hl.ASPAttri(), "Asp"},
                             {hl.CommentAttri(), "Comment"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.KeyAttri(), "Reserved word"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.SymbolAttri(), "Symbol"},
                             {hl.TextAttri(), "Text"},
                             {hl.UndefKeyAttri(), "Unknown word"},
                             {hl.ValueAttri(), "Value"},
                             {hl.AndAttri(), "Escape ampersand"}});
}

// A caller may hand in a state with more bits than the range uses. Of 0x1204 only 0x04 remains,
// which is the value of InTag.
TEST_F(HTMLHighlighter, RangeKeepsItsLowByte) {
  hl.SetRangeState(0x1204);
  EXPECT_EQ(hl.CurrentRange(), InTag);
}

// One line holds eleven kinds but the highlighter has ten attributes: quoted text without "="
// (Str) shares the "Value" attribute with real values (Val).
TEST_F(HTMLHighlighter, EachKindHasItsAttribute) {
  hl.SetRangeState(Text);
  // StartLine already reads the first token, so the loop looks at the current token before it
  // moves on. Calling NextToken first would lose the opening Text token.
  hl.StartLine("&lt;<a x=\"v\" \"s\"><x><!----><%%>", 0);
  std::vector<std::pair<int, std::string>> seen;
  while (!hl.AtLineEnd()) {
    seen.push_back({hl.TokenKind(), hl.TokenAttribute()->Name()});
    hl.NextToken();
  }
  // Past the last token there is no attribute, so code that asks for its name must test AtLineEnd
  // first, as the loop above does.
  EXPECT_EQ(hl.TokenAttribute(), nullptr);
  using P = std::pair<int, std::string>;
  // The first pair is an empty text token: the line begins with an entity, and the scanner gives
  // out the text before it even when there is none.
  EXPECT_THAT(seen, ElementsAre(P{Txt, "Text"}, P{Amp, "Escape ampersand"}, P{Sym, "Symbol"},
                                P{Key, "Reserved word"}, P{Sp, "Space"}, P{Id, "Identifier"},
                                P{Sym, "Symbol"}, P{Val, "Value"}, P{Sp, "Space"}, P{Str, "Value"},
                                P{Sym, "Symbol"}, P{Sym, "Symbol"}, P{Undef, "Unknown word"},
                                P{Sym, "Symbol"}, P{Com, "Comment"}, P{Com, "Comment"},
                                P{Asp, "Asp"}, P{Asp, "Asp"}));
}

// ---------------------------------------------------------------------------------------------

using HTMLLines = test::LineCases<THTMLHighlighter>;

// Runs once for each row of the tables instantiated below; the row brings the line, the start
// range, the tokens and the end range.
TEST_P(HTMLLines, Scan) {
  ScanCase();
}

using test::CaseName;

// A row reads: case name, line, start range, tokens as offset, kind and text, then end range. "="
// switches to the value range and the value switches back, so in `<a href="x y" id>` the quoted
// part at 8 keeps its blank and runs to 13, while "id" at 14 is a name again. Only ">" returns to
// Text; a line that ends without it leaves InTag for the next line.
const LineCase kTags[] = {
    {"KnownElement",
     "<P>Hello</P>",
     Text,
     {{0, Sym, "<"},
      {1, Key, "P"},
      {2, Sym, ">"},
      {3, Txt, "Hello"},
      {8, Sym, "<"},
      {9, Key, "/P"},
      {11, Sym, ">"}},
     Text},
    {"UnknownElementAndUnquotedValue",
     "<foo bar=1>",
     Text,
     {{0, Sym, "<"},
      {1, Undef, "foo"},
      {4, Sp, " "},
      {5, Id, "bar"},
      {8, Sym, "="},
      {9, Val, "1"},
      {10, Sym, ">"}},
     Text},
    {"QuotedValueThenName",
     "<a href=\"x y\" id>",
     Text,
     {{0, Sym, "<"},
      {1, Key, "a"},
      {2, Sp, " "},
      {3, Id, "href"},
      {7, Sym, "="},
      {8, Val, "\"x y\""},
      {13, Sp, " "},
      {14, Id, "id"},
      {16, Sym, ">"}},
     Text},
    // Quoted text not after "=" keeps the range it was found in.
    {"QuotedTextWithoutEqual",
     "<b \"q\"x",
     Text,
     {{0, Sym, "<"}, {1, Key, "b"}, {2, Sp, " "}, {3, Str, "\"q\""}, {6, Id, "x"}},
     InTag},
    {"UnclosedQuoteEndsWithTheLine", "\"abc", Value, {{0, Val, "\"abc"}}, InTag},
    // An unquoted value runs on over "<", "=" and quotes; only blanks and ">" end it.
    {"UnquotedValueRunsToBlankOrGreater",
     "a<b=\"c> d",
     Value,
     {{0, Val, "a<b=\"c"}, {6, Sym, ">"}, {7, Txt, " d"}},
     Text},
    {"NameEndsAtQuoteAndEqual",
     "x\"y\"z=w",
     InTag,
     {{0, Id, "x"}, {1, Str, "\"y\""}, {4, Id, "z"}, {5, Sym, "="}, {6, Val, "w"}},
     InTag},
    {"DigitsEndTheElementName",
     "<H1x>",
     Text,
     {{0, Sym, "<"}, {1, Key, "H1"}, {3, Id, "x"}, {4, Sym, ">"}},
     Text},
    // A digit in a name matches any digit, but the hash counts its value and the length counts.
    {"OtherDigitsOtherHash",
     "<H7 <H10 <h2",
     Text,
     {{0, Sym, "<"},
      {1, Undef, "H7"},
      {3, Sp, " "},
      {4, Sym, "<"},
      {5, Undef, "H10"},
      {8, Sp, " "},
      {9, Sym, "<"},
      {10, Key, "h2"}},
     InTag},
    {"EmptyNameIsAnEmptyUnknownWord",
     "<?php",
     Text,
     {{0, Sym, "<"}, {1, Undef, ""}, {1, Id, "?php"}},
     InTag},
    {"NameOfDigitsOnly", "<9", Text, {{0, Sym, "<"}, {1, Undef, "9"}}, InTag},
    {"NameAtLineStart", "DIV>", TagName, {{0, Key, "DIV"}, {3, Sym, ">"}}, Text},
    // A state the highlighter never sets scans other characters as names inside a tag.
    {"UnknownStateReadsNames", "ab", 6, {{0, Id, "ab"}}, 6},
};
// The first argument becomes part of the test names, which lets one table be run alone with a
// filter.
INSTANTIATE_TEST_SUITE_P(Tags, HTMLLines, ::testing::ValuesIn(kTags), CaseName);

// In text, "&" splits the run only if a table entry follows; otherwise it stays text, so "&foo; x"
// is one token. In a tag it depends on where "&" stands. Inside an attribute name it is an
// ordinary character, as in "x&amp;". Where a new token would begin, it ends the tag instead: in
// "=&amp;" the symbol at 0 is followed by an empty symbol and an empty text, both at 1, before the
// entity. Loops over tokens must therefore accept empty ones and not take them for the end of the
// line.
const LineCase kEntities[] = {
    {"InsideText", "a &amp; b", Text, {{0, Txt, "a "}, {2, Amp, "&amp;"}, {7, Txt, " b"}}, Text},
    {"IgnoresCase", "&AMP;", Text, {{0, Txt, ""}, {0, Amp, "&AMP;"}}, Text},
    {"UnknownIsText", "&foo; x", Text, {{0, Txt, "&foo; x"}}, Text},
    {"AtTextStart", "&lt;x", Text, {{0, Txt, ""}, {0, Amp, "&lt;"}, {4, Txt, "x"}}, Text},
    {"WithoutSemicolonInTheTable",
     "&divide;",
     Text,
     {{0, Txt, ""}, {0, Amp, "&divide"}, {7, Txt, ";"}},
     Text},
    {"MisspeltInTheTable",
     "&ldots;&hellip;",
     Text,
     {{0, Txt, ""}, {0, Amp, "&ldots;"}, {7, Txt, "&hellip;"}},
     Text},
    {"Numeric", "&#9;&#10;", Text, {{0, Txt, ""}, {0, Amp, "&#9;"}, {4, Txt, "&#10;"}}, Text},
    {"CutShortAtLineEnd", "x &am", Text, {{0, Txt, "x &am"}}, Text},
    {"SecondAmpersandStarts", "&&gt;", Text, {{0, Txt, "&"}, {1, Amp, "&gt;"}}, Text},
    // An "&" ends a tag with an empty token of the kind before it; the text goes on from there.
    {"EndsATagMidLine",
     "<a&b",
     Text,
     {{0, Sym, "<"}, {1, Key, "a"}, {2, Key, ""}, {2, Txt, "&b"}},
     Text},
    {"EndsATagBeforeAnEntity",
     "<a x&amp;",
     Text,
     {{0, Sym, "<"}, {1, Key, "a"}, {2, Sp, " "}, {3, Id, "x&amp;"}},
     InTag},
    {"AmpersandInTagThenEntity",
     "=&amp;",
     InTag,
     {{0, Sym, "="}, {1, Sym, ""}, {1, Txt, ""}, {1, Amp, "&amp;"}},
     Text},
    {"AmpersandFirstInTag",
     "&amp; x",
     InTag,
     {{0, Txt, ""}, {0, Txt, ""}, {0, Amp, "&amp;"}, {5, Txt, " x"}},
     Text},
};
INSTANTIATE_TEST_SUITE_P(Entities, HTMLLines, ::testing::ValuesIn(kEntities), CaseName);

// An opener is a token of its own and its body follows as another. The closer is found at a ">" by
// looking back at the characters before it, which may belong to the opener: in "<!-->x" the ">" at
// 4 closes because 2 and 3 are dashes. The look back stops at the start of the line, so a ">" at
// offset 0 closes nothing even if the previous line ended in "--" or "%".
const LineCase kBlocks[] = {
    {"CommentOpens", "<!-- a", Text, {{0, Com, "<!--"}, {4, Com, " a"}}, InComment},
    {"CommentCloses", "b --> c", InComment, {{0, Com, "b -->"}, {5, Txt, " c"}}, Text},
    {"CommentOpenerCountsForTheCloser",
     "<!-->x",
     Text,
     {{0, Com, "<!--"}, {4, Com, ">"}, {5, Txt, "x"}},
     Text},
    {"CommentNeedsTwoDashes", "-> a->b-->", InComment, {{0, Com, "-> a->b-->"}}, Text},
    // Nothing before the line counts, so a ">" first on the line never closes.
    {"CommentGreaterFirst", ">x", InComment, {{0, Com, ">x"}}, InComment},
    {"CommentEmptyLine", "", InComment, {}, InComment},
    {"ScriptBlock", "<% x %> y", Text, {{0, Asp, "<%"}, {2, Asp, " x %>"}, {7, Txt, " y"}}, Text},
    {"ScriptOpenerCountsForTheCloser",
     "<%>x",
     Text,
     {{0, Asp, "<%"}, {2, Asp, ">"}, {3, Txt, "x"}},
     Text},
    {"ScriptGoesOn", "a > b", InAsp, {{0, Asp, "a > b"}}, InAsp},
    {"ScriptGreaterFirst", ">", InAsp, {{0, Asp, ">"}}, InAsp},
    {"ScriptTabIsScript", "\tx%>", InAsp, {{0, Asp, "\tx%>"}}, Text},
    // Line breaks inside the line are spaces of their own; the block goes on after them.
    {"ScriptLineFeed", "a\nb%>", InAsp, {{0, Asp, "a"}, {1, Sp, "\n"}, {2, Asp, "b%>"}}, Text},
    {"CommentCarriageReturn", "\r\n-->", InComment, {{0, Sp, "\r\n"}, {2, Com, "-->"}}, Text},
    {"LessBeforeLineEnd", "<", Text, {{0, Sym, "<"}}, TagName},
    {"CommentOpenerCutShort", "<!-", Text, {{0, Sym, "<"}, {1, Undef, "!"}, {2, Id, "-"}}, InTag},
};
INSTANTIATE_TEST_SUITE_P(Blocks, HTMLLines, ::testing::ValuesIn(kBlocks), CaseName);

// A blank inside text belongs to the text, while a tab or line break cuts it; in a tag blanks are
// always tokens of their own. "\r\n" is one token but "\n\r" is two. The case with a zero byte
// passes the length 4 explicitly, since a plain literal would stop at the zero and never put "<b"
// behind it.
const LineCase kSpaces[] = {
    {"TabEndsText", "a\tb", Text, {{0, Txt, "a"}, {1, Sp, "\t"}, {2, Txt, "b"}}, Text},
    {"BlanksAreText", "a  b", Text, {{0, Txt, "a  b"}}, Text},
    // A tab starts a run of blanks, but a tab after its first character starts a new one.
    {"TabStartsARun", "\t \x01\t ", Text, {{0, Sp, "\t \x01"}, {3, Sp, "\t "}}, Text},
    {"BlanksInATag",
     "<a  \tb",
     Text,
     {{0, Sym, "<"}, {1, Key, "a"}, {2, Sp, "  "}, {4, Sp, "\t"}, {5, Id, "b"}},
     InTag},
    {"LineBreaks", "\r\n\n\r", Text, {{0, Sp, "\r\n"}, {2, Sp, "\n"}, {3, Sp, "\r"}}, Text},
    {"ZeroEndsTheLine", std::string("a\0<b", 4), Text, {{0, Txt, "a"}}, Text},
    {"HighBytesAreText",
     "\xC3\xA9<\xC3",
     Text,
     {{0, Txt, "\xC3\xA9"}, {2, Sym, "<"}, {3, Undef, ""}, {3, Id, "\xC3"}},
     InTag},
    {"Empty", "", Text, {}, Text},
};
INSTANTIATE_TEST_SUITE_P(Spaces, HTMLLines, ::testing::ValuesIn(kSpaces), CaseName);

// ---------------------------------------------------------------------------------------------

TEST_F(HTMLHighlighter, AmpersandFirstOnALineIgnoresThePreviousScan) {
  // The previous line ends on the end-of-line kind; the "&" that closes the tag on the next
  // line must not take it over and stop the scan.
  EXPECT_EQ(Scan(hl, "<a", Text).range, InTag);
  // The first, empty token comes from closing the tag and has the kind Txt, as nothing was read on
  // this line yet. The second is ordinary text, for "&x" is no entity.
  const std::vector<Tok> expected = {{0, Txt, ""}, {0, Txt, "&x"}};
  // This must use the same hl as the scan of "<a" above; a new highlighter would have no old kind
  // to take over.
  EXPECT_EQ(Scan(hl, "&x", InTag).tokens, expected);
  // Nor may an entity found on a line whose scan was left half-way carry over.
  hl.SetRangeState(Text);
  // Only StartLine is called, so the scan halts after the empty text in front of the entity, with
  // the entity found but not yet given out.
  hl.StartLine("&amp;", 0);
  ASSERT_EQ(hl.TokenKind(), Txt);
  // Confirms that the half-way state was really reached. Without it the scan below would prove
  // nothing.
  EXPECT_EQ(hl.CurrentRange(), H::rngAmpersand);
  EXPECT_EQ(Scan(hl, "&x", InTag).tokens, expected);
}

// The end range of each line is handed in as the start range of the next. An empty line must pass
// it on unchanged, as the second line of the first document does.
TEST_F(HTMLHighlighter, BlocksAcrossLines) {
  struct Doc {
    std::vector<std::string> lines;
    std::vector<std::int32_t> ends;
  };
  // In the first document "> three" does not close the comment although the line before ends in
  // "--"; the "-->" later on that line does. The second stays in the script block for the same
  // reason: "%" and ">" are on different lines. The third stops after "<", then after "=", and
  // each time the next line takes up at that point.
  const Doc docs[] = {
      {{"<!-- one", "", "two --", "> three -->x"}, {InComment, InComment, InComment, Text}},
      {{"<% a", "b %", ">c"}, {InAsp, InAsp, InAsp}},
      {{"<", "td width=", "\"5\">"}, {TagName, Value, Text}},
  };
  for (const Doc& d : docs) {
    std::int32_t range = Text;
    std::vector<std::int32_t> ends;
    for (const std::string& line : d.lines) {
      range = Scan(hl, line, range).range;
      ends.push_back(range);
    }
    EXPECT_EQ(ends, d.ends) << d.lines[0];
  }
}

// The list is kept by hand and compared with the scanner's table in both directions, so a word
// missing from either side fails the test. Adding an element means changing the list, the table
// and the count below.
TEST_F(HTMLHighlighter, EveryElementNameAndItsClosingTag) {
  // The names as the language knows them, apart from the scanner's table; those marked "*"
  // have no closing tag.
  const std::string names =
      "!DOCTYPE* A ABBR ACRONYM ADDRESS APPLET AREA* B BASE* BASEFONT* BGSOUND* BIG BLINK "
      "BLOCKQUOTE BODY BR* BUTTON CAPTION CENTER CITE CODE COL* COLGROUP COMMENT DD DEL DFN DIR "
      "DIV DL DT EM EMBED FIELDSET FONT FORM FRAME* FRAMESET H1 H2 H3 H4 H5 H6 HEAD HR* HTML I "
      "IFRAME ILAYER IMG* INPUT* INS ISINDEX* KBD KEYGEN* LABEL LAYER LEGEND LI LINK* LISTING "
      "MAP MARQUEE MENU META* MULTICOL NEXTID* NOBR NOEMBED NOFRAMES NOLAYER NOSCRIPT OBJECT OL "
      "OPTION P PARAM* PLAINTEXT* PRE Q S SAMP SCRIPT SELECT SERVER SMALL SPACER* SPAN STRIKE "
      "STRONG STYLE SUB SUP TABLE TBODY TD TEXTAREA TFOOT TH THEAD TITLE TR TT U UL VAR WBR* XMP";
  std::set<std::string> known;
  std::vector<std::string> unclosed;
  std::size_t from = 0;
  while (from < names.size()) {
    std::size_t end = names.find(' ', from);
    if (end == std::string::npos) end = names.size();
    std::string name = names.substr(from, end - from);
    // For the last name end is names.size(), so from goes one past it and the loop ends.
    from = end + 1;
    if (name.back() == '*') {
      name.pop_back();
      unclosed.push_back("/" + name);
    } else {
      known.insert("/" + name);
    }
    known.insert(name);
  }
  // 109 names, 20 of them without a closing tag, give 109 + 89 = 198 different words. The count
  // catches a name dropped or repeated in the list before the table is compared.
  ASSERT_EQ(known.size(), 198u);

  std::set<std::string> table;
  H::KeywordTesters().ForEach([&](std::string_view w, std::int32_t, int kind) {
    EXPECT_EQ(kind, Key) << w;
    table.insert(std::string(w));
  });
  EXPECT_EQ(table, known);

  // A known or unknown name gives "<", the name and ">". The size is tested before the index is
  // used, and -1 matches no expected kind, so a wrong split fails without reading outside the
  // vector.
  auto kindOf = [&](const std::string& name) {
    const LineScan s = Scan(hl, "<" + name + ">", Text);
    EXPECT_EQ(s.tokens.size(), 3u) << name;
    return s.tokens.size() == 3 ? s.tokens[1].kind : -1;
  };
  for (const std::string& name : known) {
    std::string lower = name;
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    EXPECT_EQ(kindOf(name), Key) << name;
    EXPECT_EQ(kindOf(lower), Key) << lower;
  }
  // "/BR" and its like must read as unknown words although "BR" is known.
  for (const std::string& name : unclosed)
    EXPECT_EQ(kindOf(name), Undef) << name;
}

// The first and last entry are checked by name, so a table that lost its start or end is noticed
// even though the loop runs over whatever is there.
TEST_F(HTMLHighlighter, EveryEntityInAnyCase) {
  const auto& entities = H::Entities();
  EXPECT_EQ(entities.front(), "&amp;");
  EXPECT_EQ(entities.back(), "&#215;");
  for (std::string_view e : entities) {
    std::string upper(e);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const std::string& form : {std::string(e), upper}) {
      // The letters around the entity show that it ends exactly where it should. For "&amp;" the
      // entity takes 1 to 5 and "y" stands at 6.
      const LineScan s = Scan(hl, "x" + form + "y", Text);
      EXPECT_EQ(s.tokens,
                (std::vector<Tok>{
                    {0, Txt, "x"}, {1, Amp, form}, {1 + static_cast<int>(form.size()), Txt, "y"}}));
    }
    // One character short is plain text.
    const std::string cut(e.substr(0, e.size() - 1));
    EXPECT_EQ(Scan(hl, cut, Text).tokens, (std::vector<Tok>{{0, Txt, cut}})) << cut;
  }
}

// Each line has over a million characters, so a scan that recursed for each character or searched
// the rest of the line again at each step would show up here.
TEST_F(HTMLHighlighter, LongAndOddLinesKeepTheProtocol) {
  constexpr std::size_t kSize = 1 << 20;
  struct Case {
    std::string line;
    std::int32_t from;
  };
  // Each row puts one repeated character into the range where it could start or end something. The
  // last row is short and has a zero byte inside a tag.
  const Case cases[] = {
      {std::string(kSize, '&'), Text},
      {std::string(kSize, '&'), InTag},
      {"<!--" + std::string(kSize, '-'), Text},
      {std::string(kSize, '>'), InComment},
      {"<%" + std::string(kSize, 'x'), Text},
      {"<a x=\"" + std::string(kSize, 'v'), Text},
      {"<" + std::string(kSize, 'a') + std::string(kSize, '9'), Text},
      {std::string(kSize, '<'), Text},
      {std::string(kSize, '?'), TagName},
      {std::string("<a\0&amp;", 8), Text},
  };
  // The trace shows only the first 8 characters, as a failure would otherwise print the whole
  // line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 8));
    const test::TLineScan s = test::ScanLineChecked(hl, c.from, c.line, 0);
    EXPECT_EQ(s.Error, "");
  }
}

}  // namespace
}  // namespace vp
