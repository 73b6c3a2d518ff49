/*
 * Checks how the Markdown highlighter splits a line into tokens, and how an open code fence is
 * carried from line to line in the range. Rows about blocks and inline spans give just a line and
 * its tokens, as these are settled within one line. Rows about fences add a start and an end
 * range, since what a line means there depends on the fence opened before it. The three tables
 * share one parameterised test, and a separate test covers the attribute accessors.
 */
#include "VpHighlighterMarkdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LineScan.h"

namespace vp {
namespace {

using H = TMarkdownHighlighter;

using test::LineCase;
using test::Tok;

constexpr int Quo = H::tokBlockQuote, Cod = H::tokCode, Emp = H::tokEmphasis, Hea = H::tokHeading,
              Lnk = H::tokLink, Lst = H::tokListMarker, Sp = H::tokSpace, Txt = H::tokText;
constexpr std::int32_t Nrm = H::rngNormal;
// Range inside a code fence, made of the fence character and its length. Both are needed to find
// the end: a closing line must use the same character at least as many times, so "````" closes
// F('`', 3) but "```" does not close F('`', 4). The length is capped, so 300 tildes give F('~',
// 255).
constexpr std::int32_t F(char fence, int length) {
  return H::FenceRange(fence, length);
}

TEST(MarkdownHighlighter, AttributeAccessors) {
  H hl;
  test::ExpectAccessors(hl, {{hl.BlockQuoteAttri(), "Block quote"},
                             {hl.CodeAttri(), "Code"},
                             {hl.EmphasisAttri(), "Emphasis"},
                             {hl.HeadingAttri(), "Heading"},
                             {hl.LinkAttri(), "Link"},
                             {hl.ListMarkerAttri(), "List marker"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.TextAttri(), "Text"}});
}

using MarkdownLines = test::LineCases<H>;

TEST_P(MarkdownLines, Scan) {
  ScanCase();
}

// Block markers count only at the start of a line, but they can follow one another: ">> # h" gives
// two quotes and a heading, and "* + b" two list markers. In "12. x 3) y" the "3)" comes after
// text and is plain. A heading needs one to six "#" and then a blank or the line end, and it takes
// the rest of the line, so "*now*" inside it is no emphasis. A number of ten digits is too long
// for a list marker.
const LineCase kBlocks[] = {
    {"Empty", "", {}},
    {"Heading", "## Install *now*", {{0, Hea, "## Install *now*"}}},
    {"HeadingAlone", "#", {{0, Hea, "#"}}},
    {"SixLevels", "###### x", {{0, Hea, "###### x"}}},
    {"SevenIsText", "####### x", {{0, Txt, "#######"}, {7, Sp, " "}, {8, Txt, "x"}}},
    {"HashTagIsText", "#tag", {{0, Txt, "#tag"}}},
    {"IndentedHeading", "  # x", {{0, Sp, "  "}, {2, Hea, "# x"}}},
    {"HeadingNotInsideText",
     "a # b",
     {{0, Txt, "a"}, {1, Sp, " "}, {2, Txt, "#"}, {3, Sp, " "}, {4, Txt, "b"}}},
    {"BlockQuote", "> quoted", {{0, Quo, ">"}, {1, Sp, " "}, {2, Txt, "quoted"}}},
    {"NestedQuoteWithHeading",
     ">> # h",
     {{0, Quo, ">"}, {1, Quo, ">"}, {2, Sp, " "}, {3, Hea, "# h"}}},
    {"ListMarkers", "- a", {{0, Lst, "-"}, {1, Sp, " "}, {2, Txt, "a"}}},
    {"StarAndPlus",
     "* + b",
     {{0, Lst, "*"}, {1, Sp, " "}, {2, Lst, "+"}, {3, Sp, " "}, {4, Txt, "b"}}},
    {"OrderedList",
     "12. x 3) y",
     {{0, Lst, "12."},
      {3, Sp, " "},
      {4, Txt, "x"},
      {5, Sp, " "},
      {6, Txt, "3)"},
      {8, Sp, " "},
      {9, Txt, "y"}}},
    {"NumberAloneIsMarker", "2024.", {{0, Lst, "2024."}}},
    {"TenDigitsIsText", "1234567890. x", {{0, Txt, "1234567890."}, {11, Sp, " "}, {12, Txt, "x"}}},
    {"DashWithoutBlank", "-x", {{0, Txt, "-x"}}},
    {"QuotedList",
     "> 1) a",
     {{0, Quo, ">"}, {1, Sp, " "}, {2, Lst, "1)"}, {4, Sp, " "}, {5, Txt, "a"}}},
};
INSTANTIATE_TEST_SUITE_P(Blocks, MarkdownLines, ::testing::ValuesIn(kBlocks), test::CaseName);

// A closed span is one token with its delimiters. An opener without a matching closer becomes a
// text token of its own and scanning goes on behind it, so "**a*" gives "**", "a" and "*". Runs
// must have equal length, a blank may not precede the closer, and an underscore next to a word
// character on both sides does not count. A backslash joins only with punctuation: "\*" is one
// token, "\q" two.
const LineCase kInline[] = {
    {"Code",
     "use `a*b` here",
     {{0, Txt, "use"}, {3, Sp, " "}, {4, Cod, "`a*b`"}, {9, Sp, " "}, {10, Txt, "here"}}},
    {"DoubleBackticks", "``a ` b``", {{0, Cod, "``a ` b``"}}},
    {"UnclosedCode", "`a", {{0, Txt, "`"}, {1, Txt, "a"}}},
    {"BacktickRunsMustMatch", "``a`", {{0, Txt, "``"}, {2, Txt, "a"}, {3, Txt, "`"}}},
    {"Emphasis", "*a b* _c_", {{0, Emp, "*a b*"}, {5, Sp, " "}, {6, Emp, "_c_"}}},
    {"Strong", "**bold** x", {{0, Emp, "**bold**"}, {8, Sp, " "}, {9, Txt, "x"}}},
    {"MismatchedRuns", "**a*", {{0, Txt, "**"}, {2, Txt, "a"}, {3, Txt, "*"}}},
    {"BlankAfterOpener", "* a*", {{0, Lst, "*"}, {1, Sp, " "}, {2, Txt, "a"}, {3, Txt, "*"}}},
    {"BlankBeforeCloser",
     "x *a *",
     {{0, Txt, "x"}, {1, Sp, " "}, {2, Txt, "*"}, {3, Txt, "a"}, {4, Sp, " "}, {5, Txt, "*"}}},
    {"SnakeCase",
     "a_b_c",
     {{0, Txt, "a"}, {1, Txt, "_"}, {2, Txt, "b"}, {3, Txt, "_"}, {4, Txt, "c"}}},
    {"UnderscoreCloserBeforeWord",
     "_a_b",
     {{0, Txt, "_"}, {1, Txt, "a"}, {2, Txt, "_"}, {3, Txt, "b"}}},
    {"Escapes",
     "\\*a\\* \\q",
     {{0, Txt, "\\*"},
      {2, Txt, "a"},
      {3, Txt, "\\*"},
      {5, Sp, " "},
      {6, Txt, "\\"},
      {7, Txt, "q"}}},
    {"Link",
     "see [the docs](docs/a.md \"t\").",
     {{0, Txt, "see"}, {3, Sp, " "}, {4, Lnk, "[the docs](docs/a.md \"t\")"}, {29, Txt, "."}}},
    {"NestedBrackets", "[a [b]](u(v))", {{0, Lnk, "[a [b]](u(v))"}}},
    {"ReferenceLink", "[a][ref]", {{0, Lnk, "[a][ref]"}}},
    {"Image", "![logo](l.png)", {{0, Lnk, "![logo](l.png)"}}},
    {"BracketsAlone", "[x] y", {{0, Txt, "["}, {1, Txt, "x]"}, {3, Sp, " "}, {4, Txt, "y"}}},
    {"UnclosedDestination", "[a](b", {{0, Txt, "["}, {1, Txt, "a](b"}}},
    {"Bang", "Hi!", {{0, Txt, "Hi"}, {2, Txt, "!"}}},
    {"Autolink",
     "<https://x.org/a> <me@x.org>",
     {{0, Lnk, "<https://x.org/a>"}, {17, Sp, " "}, {18, Lnk, "<me@x.org>"}}},
    {"LessIsText",
     "a <b> < c",
     {{0, Txt, "a"},
      {1, Sp, " "},
      {2, Txt, "<"},
      {3, Txt, "b>"},
      {5, Sp, " "},
      {6, Txt, "<"},
      {7, Sp, " "},
      {8, Txt, "c"}}},
};
INSTANTIATE_TEST_SUITE_P(Inline, MarkdownLines, ::testing::ValuesIn(kInline), test::CaseName);

// Fenced code blocks: the opening line, the lines inside and the closing fence.
const LineCase kFences[] = {
    {"Opens", "```cpp", Nrm, {{0, Cod, "```cpp"}}, F('`', 3)},
    {"TildeOpens", "~~~~ python {x}", Nrm, {{0, Cod, "~~~~ python {x}"}}, F('~', 4)},
    {"IndentedOpens", "   ```", Nrm, {{0, Sp, "   "}, {3, Cod, "```"}}, F('`', 3)},
    {"InListOpens", "- ```", Nrm, {{0, Lst, "-"}, {1, Sp, " "}, {2, Cod, "```"}}, F('`', 3)},
    {"BacktickInInfoIsInlineCode",
     "```a`b",
     Nrm,
     {{0, Txt, "```"}, {3, Txt, "a"}, {4, Txt, "`"}, {5, Txt, "b"}},
     Nrm},
    {"TwoAreNoFence", "``", Nrm, {{0, Txt, "``"}}, Nrm},
    {"Inside", "# not a heading *x*", F('`', 3), {{0, Cod, "# not a heading *x*"}}, F('`', 3)},
    {"EmptyLineInside", "", F('`', 3), {}, F('`', 3)},
    {"LineBreakInside", "a\r\n", F('`', 3), {{0, Cod, "a"}, {1, Sp, "\r\n"}}, F('`', 3)},
    {"Closes", "```", F('`', 3), {{0, Cod, "```"}}, Nrm},
    {"LongerCloses", "  ````  ", F('`', 3), {{0, Cod, "  ````  "}}, Nrm},
    {"ShorterDoesNotClose", "```", F('`', 4), {{0, Cod, "```"}}, F('`', 4)},
    {"OtherCharDoesNotClose", "```", F('~', 3), {{0, Cod, "```"}}, F('~', 3)},
    {"TextAfterDoesNotClose", "``` x", F('`', 3), {{0, Cod, "``` x"}}, F('`', 3)},
    {"FourSpacesDoNotClose", "    ```", F('`', 3), {{0, Cod, "    ```"}}, F('`', 3)},
    {"LongFenceCountsTo255",
     std::string(300, '~'),
     Nrm,
     {{0, Cod, std::string(300, '~')}},
     F('~', 255)},
};
// An opening line may be indented, and that indent is a space token; inside a fence the indent is
// part of the code token. A closing line allows up to three spaces before it in these rows and
// blanks after it, but four spaces or further text keep the fence open. A backtick after an
// opening run of backticks makes the line inline text. An empty line leaves the range as it was.
INSTANTIATE_TEST_SUITE_P(Fences, MarkdownLines, ::testing::ValuesIn(kFences), test::CaseName);

}  // namespace
}  // namespace vp
