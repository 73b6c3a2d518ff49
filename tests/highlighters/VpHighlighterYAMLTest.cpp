/*
 * Checks how the YAML highlighter splits single lines into tokens, and which range value it leaves
 * for the following line. Tables of cases feed one parameterised test: each case gives a line and
 * its expected tokens, and the later tables also give the range before and after it. That range is
 * the only thing carried between lines, so multi-line strings, flow collections and block scalars
 * are tested by starting a line from the range the previous one would have left. A separate test
 * chains real scans to cover very deep indentation.
 */
#include "VpHighlighterYAML.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LineScan.h"

namespace vp {
namespace {

using H = TYAMLHighlighter;

using test::LineCase;
using test::Tok;

// Short names for the token kinds keep the tables readable. A table entry is the zero-based
// offset, the kind and the exact text, so in "k: v" the value is {3, Txt, "v"}.
constexpr int Anc = H::tokAnchor, Blk = H::tokBlockScalar, Com = H::tokComment,
              Dir = H::tokDirective, Doc = H::tokDocMarker, Key = H::tokKey, Num = H::tokNumber,
              Res = H::tokReserved, Sp = H::tokSpace, Str = H::tokString, Sym = H::tokSymbol,
              Tag = H::tokTag, Txt = H::tokText;
// The state at a line end outside block scalars: not in a string, or inside a single-quoted or
// double-quoted one that is still open.
constexpr std::int32_t Nrm = H::rngNormal, Sq = H::rngSingleQuoted, Dq = H::rngDoubleQuoted;
// The flow depth sits above the quote state, so the two combine with a bitwise or: Flow1 | Dq is
// an open double-quoted string one bracket deep. Outside a string the depth stands alone.
constexpr std::int32_t Flow1 = 1 << H::rngFlowShift, Flow2 = 2 << H::rngFlowShift;
// Range inside a block scalar. The parent is the indentation the content must exceed, or -1 at top
// level, where column zero already counts as content. The content indentation is -1 until a first
// line or an explicit digit fixes it.
constexpr std::int32_t B(int parent, int content) {
  return H::BlockRange(parent, content);
}

// Pairs each attribute accessor with its display name, so swapping two accessors or renaming an
// attribute fails here.
TEST(YAMLHighlighter, AttributeAccessors) {
  H hl;
  test::ExpectAccessors(hl, {{hl.AnchorAttri(), "Anchor"},
                             {hl.BlockScalarAttri(), "Block scalar"},
                             {hl.CommentAttri(), "Comment"},
                             {hl.DirectiveAttri(), "Directive"},
                             {hl.DocMarkerAttri(), "Document marker"},
                             {hl.KeyAttri(), "Key"},
                             {hl.NumberAttri(), "Number"},
                             {hl.ReservedAttri(), "Reserved word"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.StringAttri(), "String"},
                             {hl.SymbolAttri(), "Symbol"},
                             {hl.TagAttri(), "Tag"},
                             {hl.TextAttri(), "Text"}});
}

using YAMLLines = test::LineCases<H>;

// Runs once for every case of the tables instantiated below. A new table without its own
// INSTANTIATE line would compile, but its cases would not run.
TEST_P(YAMLLines, Scan) {
  ScanCase();
}

// A colon makes a key only before a blank or the line end, so "a:b" is one text token while
// "items:" gives a key. A hash likewise needs a blank before it to start a comment. Blanks around
// a scalar are tokens of their own, but those inside it are not: in "k: v w  # note" the text
// covers offsets 3 to 5 and the two blanks start at 6.
const LineCase kMappings[] = {
    {"Empty", "", {}},
    {"KeyValue", "name: Ada", {{0, Key, "name"}, {4, Sym, ":"}, {5, Sp, " "}, {6, Txt, "Ada"}}},
    {"KeyAtLineEnd", "items:", {{0, Key, "items"}, {5, Sym, ":"}}},
    {"KeyWithBlanks",
     "full name : x y",
     {{0, Key, "full name"}, {9, Sp, " "}, {10, Sym, ":"}, {11, Sp, " "}, {12, Txt, "x y"}}},
    {"ColonInsideValue",
     "url: http://a.b:80/c",
     {{0, Key, "url"}, {3, Sym, ":"}, {4, Sp, " "}, {5, Txt, "http://a.b:80/c"}}},
    {"NoBlankAfterColon", "a:b", {{0, Txt, "a:b"}}},
    {"CommentAfterValue",
     "k: v w  # note",
     {{0, Key, "k"},
      {1, Sym, ":"},
      {2, Sp, " "},
      {3, Txt, "v w"},
      {6, Sp, "  "},
      {8, Com, "# note"}}},
    {"HashInsideValue", "k: a#b", {{0, Key, "k"}, {1, Sym, ":"}, {2, Sp, " "}, {3, Txt, "a#b"}}},
    {"TrailingBlanks",
     "k: v  ",
     {{0, Key, "k"}, {1, Sym, ":"}, {2, Sp, " "}, {3, Txt, "v"}, {4, Sp, "  "}}},
    {"SequenceEntry",
     "- - x",
     {{0, Sym, "-"}, {1, Sp, " "}, {2, Sym, "-"}, {3, Sp, " "}, {4, Txt, "x"}}},
    {"EntryWithKey",
     "- k: 1",
     {{0, Sym, "-"}, {1, Sp, " "}, {2, Key, "k"}, {3, Sym, ":"}, {4, Sp, " "}, {5, Num, "1"}}},
    {"ComplexKey", "? a", {{0, Sym, "?"}, {1, Sp, " "}, {2, Txt, "a"}}},
    {"QuotedKey",
     "\"a b\" : 'c'",
     {{0, Key, "\"a b\""}, {5, Sp, " "}, {6, Sym, ":"}, {7, Sp, " "}, {8, Str, "'c'"}}},
    {"SingleQuoteDoubled", "'it''s'", {{0, Str, "'it''s'"}}},
    {"DoubleQuoteEscapes", R"("a\"b\\" x)", {{0, Str, R"("a\"b\\")"}, {8, Sp, " "}, {9, Txt, "x"}}},
    {"Comment", "# all of it: [x]", {{0, Com, "# all of it: [x]"}}},
};
INSTANTIATE_TEST_SUITE_P(Mappings, YAMLLines, ::testing::ValuesIn(kMappings), test::CaseName);

// Plain scalars of the core schema: numbers and the null and boolean names, the whole scalar.
const LineCase kScalars[] = {
    {"Integers", "- 12", {{0, Sym, "-"}, {1, Sp, " "}, {2, Num, "12"}}},
    {"Signed", "-3", {{0, Num, "-3"}}},
    {"Octal", "0o17", {{0, Num, "0o17"}}},
    {"BadOctal", "0o18", {{0, Txt, "0o18"}}},
    {"Hex", "0xFf", {{0, Num, "0xFf"}}},
    {"Float", "+1.5e-3", {{0, Num, "+1.5e-3"}}},
    {"LeadingDot", ".5", {{0, Num, ".5"}}},
    {"Infinity", "-.inf", {{0, Num, "-.inf"}}},
    {"NotANumber", ".NaN", {{0, Num, ".NaN"}}},
    {"Version", "1.2.3", {{0, Txt, "1.2.3"}}},
    {"Underscores", "1_000", {{0, Txt, "1_000"}}},
    {"Reserved",
     "[null, True, FALSE, ~]",
     {{0, Sym, "["},
      {1, Res, "null"},
      {5, Sym, ","},
      {6, Sp, " "},
      {7, Res, "True"},
      {11, Sym, ","},
      {12, Sp, " "},
      {13, Res, "FALSE"},
      {18, Sym, ","},
      {19, Sp, " "},
      {20, Res, "~"},
      {21, Sym, "]"}}},
    // Only the whole scalar, in one of the three spellings.
    {"NotReserved",
     "k: nULL true love",
     {{0, Key, "k"}, {1, Sym, ":"}, {2, Sp, " "}, {3, Txt, "nULL true love"}}},
    {"YesIsText", "yes", {{0, Txt, "yes"}}},
};
// In flow context the commas and brackets end a scalar, so each word of "[null, True, FALSE, ~]"
// is judged by itself: "null" covers offsets 1 to 4 and the comma stands at 5. A near miss such as
// "0o18", where 8 is no octal digit, becomes text as a whole and not a number followed by a rest.
INSTANTIATE_TEST_SUITE_P(Scalars, YAMLLines, ::testing::ValuesIn(kScalars), test::CaseName);

// These cases have five fields: name, line, range before, tokens, range after. In "k: [a, {b: c}"
// the depth goes 1, 2 and back to 1, so the line ends in Flow1. Brackets inside a plain scalar
// count only within a flow collection, which is why "a[1]" after a key stays text and leaves the
// depth alone.
const LineCase kNodes[] = {
    {"AnchorAndAlias",
     "a: &x 1",
     Nrm,
     {{0, Key, "a"}, {1, Sym, ":"}, {2, Sp, " "}, {3, Anc, "&x"}, {5, Sp, " "}, {6, Num, "1"}},
     Nrm},
    {"AliasInFlow",
     "[*x,*y]",
     Nrm,
     {{0, Sym, "["}, {1, Anc, "*x"}, {3, Sym, ","}, {4, Anc, "*y"}, {6, Sym, "]"}},
     Nrm},
    {"Tags",
     "!!str !local !<tag:a,b>x",
     Nrm,
     {{0, Tag, "!!str"},
      {5, Sp, " "},
      {6, Tag, "!local"},
      {12, Sp, " "},
      {13, Tag, "!<tag:a,b>"},
      {23, Txt, "x"}},
     Nrm},
    {"DocumentStart", "--- # doc", Nrm, {{0, Doc, "---"}, {3, Sp, " "}, {4, Com, "# doc"}}, Nrm},
    {"DocumentEnd", "...", Nrm, {{0, Doc, "..."}}, Nrm},
    {"MarkerNeedsColumnZero", " ---", Nrm, {{0, Sp, " "}, {1, Txt, "---"}}, Nrm},
    {"MarkerNeedsBlank", "---x", Nrm, {{0, Txt, "---x"}}, Nrm},
    {"Directive",
     "%YAML 1.2 # v",
     Nrm,
     {{0, Dir, "%YAML 1.2"}, {9, Sp, " "}, {10, Com, "# v"}},
     Nrm},
    {"PercentInValue",
     "k: %x",
     Nrm,
     {{0, Key, "k"}, {1, Sym, ":"}, {2, Sp, " "}, {3, Txt, "%x"}},
     Nrm},
    // Flow collections may span lines; their depth is carried.
    {"FlowOpens",
     "k: [a, {b: c}",
     Nrm,
     {{0, Key, "k"},
      {1, Sym, ":"},
      {2, Sp, " "},
      {3, Sym, "["},
      {4, Txt, "a"},
      {5, Sym, ","},
      {6, Sp, " "},
      {7, Sym, "{"},
      {8, Key, "b"},
      {9, Sym, ":"},
      {10, Sp, " "},
      {11, Txt, "c"},
      {12, Sym, "}"}},
     Flow1},
    {"FlowGoesOn",
     "  d e, f]",
     Flow1,
     {{0, Sp, "  "}, {2, Txt, "d e"}, {5, Sym, ","}, {6, Sp, " "}, {7, Txt, "f"}, {8, Sym, "]"}},
     Nrm},
    {"FlowBracketsInPlainOutsideFlow",
     "k: a[1]",
     Nrm,
     {{0, Key, "k"}, {1, Sym, ":"}, {2, Sp, " "}, {3, Txt, "a[1]"}},
     Nrm},
    {"StrayCloseKeepsDepthAtZero", "]", Nrm, {{0, Sym, "]"}}, Nrm},
    {"BarInFlowIsPlain", "[|x]", Nrm, {{0, Sym, "["}, {1, Txt, "|x"}, {3, Sym, "]"}}, Nrm},
};
// The stray "]" case pins the lower limit of the depth: an unmatched close must end in the normal
// range, or one typing slip would change how the following lines are scanned.
INSTANTIATE_TEST_SUITE_P(Nodes, YAMLLines, ::testing::ValuesIn(kNodes), test::CaseName);

// Quoted strings spanning lines, inside and outside flow collections.
const LineCase kQuoted[] = {
    {"SingleOpens",
     "k: 'one",
     Nrm,
     {{0, Key, "k"}, {1, Sym, ":"}, {2, Sp, " "}, {3, Str, "'one"}},
     Sq},
    {"SingleGoesOn", "it''s", Sq, {{0, Str, "it''s"}}, Sq},
    {"SingleCloses", "two' # c", Sq, {{0, Str, "two'"}, {4, Sp, " "}, {5, Com, "# c"}}, Nrm},
    {"ClosingStringIsNoKey",
     "x': 1",
     Sq,
     {{0, Str, "x'"}, {2, Sym, ":"}, {3, Sp, " "}, {4, Num, "1"}},
     Nrm},
    {"DoubleOpensInFlow", "[\"a", Nrm, {{0, Sym, "["}, {1, Str, "\"a"}}, Flow1 | Dq},
    {"DoubleClosesInFlow", "b\"]", Flow1 | Dq, {{0, Str, "b\""}, {2, Sym, "]"}}, Nrm},
    {"EscapedLineBreak", "\"a\\", Nrm, {{0, Str, "\"a\\"}}, Dq},
    {"EscapedQuoteAtStart", "\\\"\"", Dq, {{0, Str, "\\\"\""}}, Nrm},
    {"EmptyLineInString", "", Sq, {}, Sq},
    {"NestedFlowKept", "{[\"", Nrm, {{0, Sym, "{"}, {1, Sym, "["}, {2, Str, "\""}}, Flow2 | Dq},
};
// A line starting inside a string first looks for the closing quote. From Sq, "x': 1" gives a
// string and a colon, never a key. A doubled quote does not close, and neither does an escaped
// one: from Dq the line \"" skips its first quote and closes at the second. A backslash at the
// line end leaves the string open.
INSTANTIATE_TEST_SUITE_P(Quoted, YAMLLines, ::testing::ValuesIn(kQuoted), test::CaseName);

// Block scalars: the header line, then each line of the content by its indentation.
const LineCase kBlockScalars[] = {
    {"Literal",
     "text: |",
     Nrm,
     {{0, Key, "text"}, {4, Sym, ":"}, {5, Sp, " "}, {6, Sym, "|"}},
     B(0, -1)},
    {"FoldedWithIndicators",
     "  k: >-2 # c",
     Nrm,
     {{0, Sp, "  "},
      {2, Key, "k"},
      {3, Sym, ":"},
      {4, Sp, " "},
      {5, Sym, ">-2"},
      {8, Sp, " "},
      {9, Com, "# c"}},
     B(2, 4)},
    {"KeepChomping",
     "k: |+",
     Nrm,
     {{0, Key, "k"}, {1, Sym, ":"}, {2, Sp, " "}, {3, Sym, "|+"}},
     B(0, -1)},
    {"InSequence", "- |", Nrm, {{0, Sym, "-"}, {1, Sp, " "}, {2, Sym, "|"}}, B(0, -1)},
    {"InSequenceMapping",
     "  - k: |",
     Nrm,
     {{0, Sp, "  "},
      {2, Sym, "-"},
      {3, Sp, " "},
      {4, Key, "k"},
      {5, Sym, ":"},
      {6, Sp, " "},
      {7, Sym, "|"}},
     B(4, -1)},
    {"TopLevel", "--- >", Nrm, {{0, Doc, "---"}, {3, Sp, " "}, {4, Sym, ">"}}, B(-1, -1)},
    {"HeaderWithText",
     "k: | x",
     Nrm,
     {{0, Key, "k"}, {1, Sym, ":"}, {2, Sp, " "}, {3, Sym, "|"}, {4, Sp, " "}, {5, Txt, "x"}},
     B(0, -1)},
    {"NotAHeader", "k: |x", Nrm, {{0, Key, "k"}, {1, Sym, ":"}, {2, Sp, " "}, {3, Txt, "|x"}}, Nrm},
    // The first content line sets the indentation.
    {"FirstLine", "    a: # b", B(0, -1), {{0, Blk, "    a: # b"}}, B(0, 4)},
    {"DeeperLine", "      c", B(0, 4), {{0, Blk, "      c"}}, B(0, 4)},
    {"EmptyLine", "", B(0, 4), {}, B(0, 4)},
    {"BlankLine", "  \t", B(0, 4), {{0, Sp, "  \t"}}, B(0, 4)},
    {"LessIndentedEnds",
     "  d: 1",
     B(0, 4),
     {{0, Sp, "  "}, {2, Key, "d"}, {3, Sym, ":"}, {4, Sp, " "}, {5, Num, "1"}},
     Nrm},
    {"ParentIndentEnds",
     "k: v",
     B(0, -1),
     {{0, Key, "k"}, {1, Sym, ":"}, {2, Sp, " "}, {3, Txt, "v"}},
     Nrm},
    {"TopLevelContentAtColumnZero", "a: b", B(-1, -1), {{0, Blk, "a: b"}}, B(-1, 0)},
    {"MarkerEndsTopLevel", "...", B(-1, 0), {{0, Doc, "..."}}, Nrm},
    {"ExplicitIndentation", "  x", B(0, 2), {{0, Blk, "  x"}}, B(0, 2)},
    {"TabIsNoIndentation", "\tx", B(0, -1), {{0, Sp, "\t"}, {1, Txt, "x"}}, Nrm},
};
// Content continues while a line is indented at least as far as the content indentation: with B(0,
// 4) six blanks continue and two end the scalar, and that line is scanned as ordinary YAML. Blank
// lines never end it in these cases. An explicit digit is added to the parent, so ">-2" under a
// key at column 2 gives 4. After "- " the parent is the column of the key, not of the dash.
INSTANTIATE_TEST_SUITE_P(BlockScalars, YAMLLines, ::testing::ValuesIn(kBlockScalars),
                         test::CaseName);

// Indentations are counted up to 126 so that the range keeps within 16 bits.
TEST(YAMLHighlighter, DeepIndentationsCountAs126) {
  H hl;
  const std::string header = std::string(130, ' ') + "k: |";
  test::LineScan s = test::Scan(hl, header);
  // The parent is cut to 125, one less than the content limit, so that content at 126 can still be
  // deeper than its parent.
  EXPECT_EQ(s.range, B(125, -1));
  EXPECT_LT(s.range, 0x10000);
  // The old range is read before s is overwritten, so each scan continues from the line before it.
  // The order of these scans therefore matters.
  s = test::Scan(hl, std::string(140, ' ') + "x", s.range);
  // An assertion that stops the test, because the next line indexes the first token.
  ASSERT_EQ(s.tokens.size(), 1u);
  EXPECT_EQ(s.tokens[0].kind, Blk);
  EXPECT_EQ(s.range, B(125, 126));
  // 127 blanks count as 126, which equals the stored content indentation, so the line still
  // belongs to the scalar.
  s = test::Scan(hl, std::string(127, ' ') + "y", s.range);  // shallower, but past the count
  EXPECT_EQ(s.tokens[0].kind, Blk);
  // 125 is below the stored 126, so the scalar ends here. Token 0 is the leading blanks and token
  // 1 the key.
  s = test::Scan(hl, std::string(125, ' ') + "z: 1", s.range);
  EXPECT_EQ(s.tokens[1].kind, Key);
  EXPECT_EQ(s.range, Nrm);
  // An explicit indentation beyond the count is cut to it.
  EXPECT_EQ(test::Scan(hl, header + "9").range, B(125, 126));
}

}  // namespace
}  // namespace vp
