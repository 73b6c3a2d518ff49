/*
 * Checks how the Makefile highlighter splits single lines into tokens and which range it carries
 * from one line to the next. A table row feeds in one line with its start range and lists the
 * expected tokens and end range. A construct that spans lines is therefore spread over several
 * rows, where the end range of one is the start range of the next, as in the continued value. Four
 * tables run through the same parameterised test, while two plain tests tie accessors and token
 * kinds to attribute names.
 */
#include "VpHighlighterMakefile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LineScan.h"

namespace vp {
namespace {

using H = TMakefileHighlighter;

using test::LineCase;
using test::Tok;

// Id covers more than names: values, prerequisites, plain words and the text of a define body all
// expect it. Rec marks the shell text of a recipe.
constexpr int Com = H::tokComment, Dir = H::tokDirective, Id = H::tokIdentifier, Rec = H::tokRecipe,
              Sp = H::tokSpace, Sym = H::tokSymbol, Tgt = H::tokTarget, Var = H::tokVariable;
// These can be combined with |. Rule | InRecipe is a recipe line continued by a backslash; when
// the recipe line ends, InRecipe goes and Rule stays, so the next tabbed line is still read as a
// recipe.
constexpr std::int32_t Normal = H::rngNormal, Rule = H::rngAfterRule, InComment = H::rngComment,
                       InRecipe = H::rngRecipe, Continued = H::rngContinued;
// Range inside a define body at the given nesting depth. An endef lowers the depth by one:
// Define(2) becomes Define(1), and Define(1) becomes Normal, or Rule if that flag was set as well.
constexpr std::int32_t Define(std::int32_t depth) {
  // The shift binds tighter than |, so the depth is moved into place before the flag is added.
  return H::rngDefine | depth << H::kDepthShift;
}

TEST(MakefileHighlighter, AttributeAccessors) {
  H hl;
  test::ExpectAccessors(hl, {{hl.CommentAttri(), "Comment"},
                             {hl.DirectiveAttri(), "Directive"},
                             {hl.IdentifierAttri(), "Identifier"},
                             {hl.RecipeAttri(), "Recipe"},
                             {hl.SpaceAttri(), "Space"},
                             {hl.SymbolAttri(), "Symbol"},
                             {hl.TargetAttri(), "Target"},
                             {hl.VariableAttri(), "Variable"}});
}

TEST(MakefileHighlighter, EachKindHasItsAttribute) {
  H hl;
  // In the first line "c # d" is a single Recipe token, because behind the ";" a "#" belongs to
  // the shell. In the second line the "#" follows a directive and starts a comment.
  const std::pair<std::string, std::vector<const char*>> lines[] = {
      {"a: b ; c # d",
       {"Target", "Symbol", "Space", "Identifier", "Space", "Symbol", "Space", "Recipe"}},
      {"include $(x) # y", {"Directive", "Space", "Variable", "Space", "Comment"}},
  };
  for (const auto& [line, expected] : lines) {
    SCOPED_TRACE(line);
    std::vector<std::string> seen;
    // StartLine already makes the first token current, so the loop reads a token before it calls
    // NextToken; the other order would lose the first one.
    hl.StartLine(line, 0);
    while (!hl.AtLineEnd()) {
      // A null attribute is recorded as "-", so a kind without an attribute shows up as a mismatch
      // instead of being dereferenced.
      seen.push_back(hl.TokenAttribute() ? hl.TokenAttribute()->Name() : "-");
      hl.NextToken();
    }
    EXPECT_EQ(seen, std::vector<std::string>(expected.begin(), expected.end()));
    // At the line end there is no attribute, so a caller has to check for null.
    EXPECT_EQ(hl.TokenAttribute(), nullptr);
  }
}

using MakefileLines = test::LineCases<H>;

TEST_P(MakefileLines, Scan) {
  ScanCase();
}

// A row holds name, line, start range, tokens as {offset from 0, kind, text}, and end range.
// Operators inside a reference do not count: in "O=$(S:.c=.o)" the reference is one token from 2
// to 11. A directive word followed by an operator is a variable. One trailing backslash is a
// symbol and gives Continued, so the next line is read as value text; two form an escaped pair and
// end the value. An assignment also clears Rule, so a tabbed line after it is no recipe.
const LineCase kAssignments[] = {
    {"Recursive",
     "CC = gcc",
     Normal,
     {{0, Var, "CC"}, {2, Sp, " "}, {3, Sym, "="}, {4, Sp, " "}, {5, Id, "gcc"}},
     Normal},
    {"Simple", "A:=b", Normal, {{0, Var, "A"}, {1, Sym, ":="}, {3, Id, "b"}}, Normal},
    {"Posix",
     "A ::= b",
     Normal,
     {{0, Var, "A"}, {1, Sp, " "}, {2, Sym, "::="}, {5, Sp, " "}, {6, Id, "b"}},
     Normal},
    {"Immediate", "A:::=b", Normal, {{0, Var, "A"}, {1, Sym, ":::="}, {5, Id, "b"}}, Normal},
    {"Conditional", "A?=b", Normal, {{0, Var, "A"}, {1, Sym, "?="}, {3, Id, "b"}}, Normal},
    {"Append", "A+=b", Normal, {{0, Var, "A"}, {1, Sym, "+="}, {3, Id, "b"}}, Normal},
    {"Shell",
     "A != ls",
     Normal,
     {{0, Var, "A"}, {1, Sp, " "}, {2, Sym, "!="}, {4, Sp, " "}, {5, Id, "ls"}},
     Normal},
    {"ValueWithReferences",
     "O=$(S:.c=.o) ${D} $@ $$x",
     Normal,
     {{0, Var, "O"},
      {1, Sym, "="},
      {2, Var, "$(S:.c=.o)"},
      {12, Sp, " "},
      {13, Var, "${D}"},
      {17, Sp, " "},
      {18, Var, "$@"},
      {20, Sp, " "},
      {21, Id, "$$"},
      {23, Id, "x"}},
     Normal},
    {"NestedReference",
     "A=$(patsubst %,$(x),y)z",
     Normal,
     {{0, Var, "A"}, {1, Sym, "="}, {2, Var, "$(patsubst %,$(x),y)"}, {22, Id, "z"}},
     Normal},
    {"ReferenceInName",
     "$(N)_X = 1",
     Normal,
     {{0, Var, "$(N)"}, {4, Var, "_X"}, {6, Sp, " "}, {7, Sym, "="}, {8, Sp, " "}, {9, Id, "1"}},
     Normal},
    {"CommentAfterValue",
     "A = b # c",
     Normal,
     {{0, Var, "A"},
      {1, Sp, " "},
      {2, Sym, "="},
      {3, Sp, " "},
      {4, Id, "b"},
      {5, Sp, " "},
      {6, Com, "# c"}},
     Normal},
    {"EscapedHash",
     "A = \\#b",
     Normal,
     {{0, Var, "A"}, {1, Sp, " "}, {2, Sym, "="}, {3, Sp, " "}, {4, Id, "\\#"}, {6, Id, "b"}},
     Normal},
    {"Modifier",
     "export CFLAGS += -O2",
     Normal,
     {{0, Dir, "export"},
      {6, Sp, " "},
      {7, Var, "CFLAGS"},
      {13, Sp, " "},
      {14, Sym, "+="},
      {16, Sp, " "},
      {17, Id, "-O2"}},
     Normal},
    {"DirectiveNameAssigned",
     "include = 3",
     Normal,
     {{0, Var, "include"}, {7, Sp, " "}, {8, Sym, "="}, {9, Sp, " "}, {10, Id, "3"}},
     Normal},
    {"EndsTheRule",
     "X = 1",
     Rule,
     {{0, Var, "X"}, {1, Sp, " "}, {2, Sym, "="}, {3, Sp, " "}, {4, Id, "1"}},
     Normal},
    {"ContinuedValue",
     "SRC = a.c \\",
     Normal,
     {{0, Var, "SRC"},
      {3, Sp, " "},
      {4, Sym, "="},
      {5, Sp, " "},
      {6, Id, "a.c"},
      {9, Sp, " "},
      {10, Sym, "\\"}},
     Continued},
    {"ValueGoesOn",
     "  b.c \\",
     Continued,
     {{0, Sp, "  "}, {2, Id, "b.c"}, {5, Sp, " "}, {6, Sym, "\\"}},
     Continued},
    {"ValueEnds", "  c.c", Continued, {{0, Sp, "  "}, {2, Id, "c.c"}}, Normal},
    {"TwoBackslashesDoNotContinue",
     "A = b\\\\",
     Normal,
     {{0, Var, "A"}, {1, Sp, " "}, {2, Sym, "="}, {3, Sp, " "}, {4, Id, "b"}, {5, Id, "\\\\"}},
     Normal},
};
// The prefix keeps equal row names apart, such as Conditional, which is also in kDirectives.
INSTANTIATE_TEST_SUITE_P(Assignments, MakefileLines, ::testing::ValuesIn(kAssignments),
                         test::CaseName);

// The kind of the first word depends on what follows: "all" is a target because a colon comes
// later, while "junk" without an operator is an identifier. A colon inside a reference is skipped,
// so in "$(a:b=c): d" the operator is the one at 8. Blank and comment lines keep Rule, so a tabbed
// line below them still belongs to the rule.
const LineCase kRules[] = {
    {"Rule",
     "all: prog lib",
     Normal,
     {{0, Tgt, "all"}, {3, Sym, ":"}, {4, Sp, " "}, {5, Id, "prog"}, {9, Sp, " "}, {10, Id, "lib"}},
     Rule},
    {"Targets",
     "a b::c",
     Normal,
     {{0, Tgt, "a"}, {1, Sp, " "}, {2, Tgt, "b"}, {3, Sym, "::"}, {5, Id, "c"}},
     Rule},
    {"Grouped",
     "x y&: z",
     Normal,
     {{0, Tgt, "x"}, {1, Sp, " "}, {2, Tgt, "y"}, {3, Sym, "&:"}, {5, Sp, " "}, {6, Id, "z"}},
     Rule},
    {"PatternWithReference",
     "$(O)/%.o: %.c",
     Normal,
     {{0, Var, "$(O)"}, {4, Tgt, "/%.o"}, {8, Sym, ":"}, {9, Sp, " "}, {10, Id, "%.c"}},
     Rule},
    {"ColonInsideReference",
     "$(a:b=c): d",
     Normal,
     {{0, Var, "$(a:b=c)"}, {8, Sym, ":"}, {9, Sp, " "}, {10, Id, "d"}},
     Rule},
    {"OrderOnly",
     "a: b | c",
     Normal,
     {{0, Tgt, "a"},
      {1, Sym, ":"},
      {2, Sp, " "},
      {3, Id, "b"},
      {4, Sp, " "},
      {5, Sym, "|"},
      {6, Sp, " "},
      {7, Id, "c"}},
     Rule},
    {"RecipeOnTheRuleLine",
     "a: ; @echo $@ # x",
     Normal,
     {{0, Tgt, "a"},
      {1, Sym, ":"},
      {2, Sp, " "},
      {3, Sym, ";"},
      {4, Sp, " "},
      {5, Rec, "@echo "},
      {11, Var, "$@"},
      {13, Sp, " "},
      {14, Rec, "# x"}},
     Rule},
    {"CommentAfterPrerequisites",
     "a: b#c",
     Normal,
     {{0, Tgt, "a"}, {1, Sym, ":"}, {2, Sp, " "}, {3, Id, "b"}, {4, Com, "#c"}},
     Rule},
    {"NoOperator", "$(info hello)", Normal, {{0, Var, "$(info hello)"}}, Normal},
    {"PlainWords",
     "junk ; here",
     Normal,
     {{0, Id, "junk"}, {4, Sp, " "}, {5, Id, ";"}, {6, Sp, " "}, {7, Id, "here"}},
     Normal},
    {"BlankLineKeepsTheRule", "", Rule, {}, Rule},
    {"CommentKeepsTheRule", "# x", Rule, {{0, Com, "# x"}}, Rule},
};
INSTANTIATE_TEST_SUITE_P(Rules, MakefileLines, ::testing::ValuesIn(kRules), test::CaseName);

// A tab opens a recipe only while Rule is set; from Normal the same line is read as an assignment.
// Recipe text keeps its inner blanks, as in "-o ", but a blank right after a reference is a space
// token. "$$" is split off so that "$$HOME" is not taken for a reference. A "#" is a comment only
// at the start of the recipe. A continued line needs no tab, since InRecipe alone marks it.
const LineCase kRecipes[] = {
    {"Recipe",
     "\t$(CC) -o $@ $^",
     Rule,
     {{0, Sp, "\t"},
      {1, Var, "$(CC)"},
      {6, Sp, " "},
      {7, Rec, "-o "},
      {10, Var, "$@"},
      {12, Sp, " "},
      {13, Var, "$^"}},
     Rule},
    {"TabWithoutRuleIsAMakeLine",
     "\tX = 1",
     Normal,
     {{0, Sp, "\t"}, {1, Var, "X"}, {2, Sp, " "}, {3, Sym, "="}, {4, Sp, " "}, {5, Id, "1"}},
     Normal},
    {"Prefixes", "\t@-echo a", Rule, {{0, Sp, "\t"}, {1, Sym, "@-"}, {3, Rec, "echo a"}}, Rule},
    {"ShellText",
     "\techo $$HOME; a=b # not ours",
     Rule,
     {{0, Sp, "\t"}, {1, Rec, "echo "}, {6, Rec, "$$"}, {8, Rec, "HOME; a=b # not ours"}},
     Rule},
    {"ShellComment", "\t# a comment", Rule, {{0, Sp, "\t"}, {1, Com, "# a comment"}}, Rule},
    {"Continued",
     "\techo a \\",
     Rule,
     {{0, Sp, "\t"}, {1, Rec, "echo a "}, {8, Sym, "\\"}},
     Rule | InRecipe},
    {"GoesOn",
     "  b \\",
     Rule | InRecipe,
     {{0, Sp, "  "}, {2, Rec, "b "}, {4, Sym, "\\"}},
     Rule | InRecipe},
    {"Ends", "c # x", Rule | InRecipe, {{0, Rec, "c # x"}}, Rule},
};
INSTANTIATE_TEST_SUITE_P(Recipes, MakefileLines, ::testing::ValuesIn(kRecipes), test::CaseName);

// In a define body only references, define and endef keep a meaning of their own: "#" starts no
// comment and a tab no recipe. Opening a define drops Rule, while a conditional keeps it. A
// continued comment takes in its backslash and outranks the tab of the next line. A range of 7 is
// treated as Normal. The row with a zero byte passes the length 6, because a plain literal would
// be cut at the zero; the scan itself stops there after "b".
const LineCase kDirectives[] = {
    {"Include",
     "-include $(DEPS)",
     Normal,
     {{0, Dir, "-include"}, {8, Sp, " "}, {9, Var, "$(DEPS)"}},
     Normal},
    {"Conditional",
     "ifeq ($(CC),gcc)",
     Rule,
     {{0, Dir, "ifeq"}, {4, Sp, " "}, {5, Id, "("}, {6, Var, "$(CC)"}, {11, Id, ",gcc)"}},
     Rule},
    {"Indented",
     "  endif # x",
     Normal,
     {{0, Sp, "  "}, {2, Dir, "endif"}, {7, Sp, " "}, {8, Com, "# x"}},
     Normal},
    {"NotADirective", "ifeqx", Normal, {{0, Id, "ifeqx"}}, Normal},
    {"CaseMatters", "Include x", Normal, {{0, Id, "Include"}, {7, Sp, " "}, {8, Id, "x"}}, Normal},
    {"Define",
     "define RUN =",
     Rule,
     {{0, Dir, "define"}, {6, Sp, " "}, {7, Var, "RUN"}, {10, Sp, " "}, {11, Sym, "="}},
     Define(1)},
    {"DefineWithoutOperator",
     "define RUN",
     Normal,
     {{0, Dir, "define"}, {6, Sp, " "}, {7, Var, "RUN"}},
     Define(1)},
    {"BodyIsText",
     "echo $(X) # kept",
     Define(1),
     {{0, Id, "echo"},
      {4, Sp, " "},
      {5, Var, "$(X)"},
      {9, Sp, " "},
      {10, Id, "#"},
      {11, Sp, " "},
      {12, Id, "kept"}},
     Define(1)},
    {"BodyTabIsNoRecipe",
     "\ta: b",
     Define(1) | Rule,
     {{0, Sp, "\t"}, {1, Id, "a:"}, {3, Sp, " "}, {4, Id, "b"}},
     Define(1) | Rule},
    {"Nested",
     "define INNER",
     Define(1),
     {{0, Dir, "define"}, {6, Sp, " "}, {7, Id, "INNER"}},
     Define(2)},
    {"InnerEnd", "endef", Define(2), {{0, Dir, "endef"}}, Define(1)},
    {"End", "endef", Define(1), {{0, Dir, "endef"}}, Normal},
    {"EndKeepsTheRule", "endef", Define(1) | Rule, {{0, Dir, "endef"}}, Rule},
    {"CommentContinued", "# one \\", Normal, {{0, Com, "# one \\"}}, InComment},
    {"CommentGoesOn", "two: = \\", InComment, {{0, Com, "two: = \\"}}, InComment},
    {"CommentEnds", "\tthree", InComment | Rule, {{0, Com, "\tthree"}}, Rule},
    {"StrangeRangeIsNormal", "a", 7, {{0, Id, "a"}}, Normal},
    {"LineBreakInside", "a\r\nb", Normal, {{0, Id, "a"}, {1, Sp, "\r\n"}, {3, Id, "b"}}, Normal},
    {"ZeroEndsTheLine",
     std::string("a=b\0c:", 6),
     Normal,
     {{0, Var, "a"}, {1, Sym, "="}, {2, Id, "b"}},
     Normal},
};
INSTANTIATE_TEST_SUITE_P(Directives, MakefileLines, ::testing::ValuesIn(kDirectives),
                         test::CaseName);

}  // namespace
}  // namespace vp
