#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "NaiveCells.h"
#include "PlainText.h"
#include "RecordingCanvas.h"
#include "VpEdit.h"

namespace vp {
namespace {

using test::FakePlatform;
using test::RecordingCanvas;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Tokens are runs of one character class. Every byte of a UTF-8 sequence is a token of its own
// (lead bytes green, continuation bytes blue), so token boundaries fall inside characters.
class ClassHighlighter : public TVpLineScanner {
 public:
  enum : int { kNull = 0, kIdent, kKey, kNumber, kSpace, kLead, kCont, kUnder, kSymbol };

  ClassHighlighter() : TVpLineScanner(kNull) {
    ident = Add("Identifier", clNavy, {});
    key = Add("Key", clNavy, {fsBold});
    number = Add("Number", clRed, {});
    space = Add("Space", clNone, {});
    lead = Add("Lead", clGreen, {});
    cont = Add("Cont", clBlue, {});
    under = Add("Under", clNavy, {fsUnderline});
  }

  TVpHighlighterAttributes* DefaultAttribute(int category) const override {
    return category == catWhitespace ? space : nullptr;
  }
  TVpHighlighterAttributes* TokenAttribute() const override {
    switch (tokenKind_) {
      case kIdent:
        return ident;
      case kKey:
        return key;
      case kNumber:
        return number;
      case kSpace:
        return space;
      case kLead:
        return lead;
      case kCont:
        return cont;
      case kUnder:
        return under;
      default:
        return nullptr;  // symbols have no attribute
    }
  }
  void NextToken() override {
    tokenPos_ = run_;
    if (Ch() == 0) {
      tokenKind_ = kNull;
      return;
    }
    const int kind = Class(Ch());
    if (kind == kLead || kind == kCont)
      ++run_;
    else
      while (Ch() != 0 && Class(Ch()) == kind)
        ++run_;
    tokenKind_ = kind;
  }

  TVpHighlighterAttributes *ident, *key, *number, *space, *lead, *cont, *under;

 private:
  TVpHighlighterAttributes* Add(const char* name, TColor fg, TFontStyles style) {
    auto a = std::make_unique<TVpHighlighterAttributes>(name);
    a->SetForeground(fg);
    a->SetStyle(style);
    return AddAttribute(std::move(a));
  }
  static int Class(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0xC0) return kLead;
    if (b >= 0x80) return kCont;
    if (c >= 'a' && c <= 'z') return kIdent;
    if (c >= 'A' && c <= 'Z') return kKey;
    if (c >= '0' && c <= '9') return kNumber;
    if (c == ' ') return kSpace;
    if (c == '_') return kUnder;
    return kSymbol;
  }
};

// The fake window: 8 × 16 cells, gutter 30 pixels, text from x = 32; 96 columns, 25 lines.
class EditPaint : public ::testing::Test {
 protected:
  EditPaint() : edit(&platform) { edit.WindowCreated(); }
  ~EditPaint() override { edit.SetHighlighter(nullptr); }

  void SetLines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* l : lines)
      text += std::string(l) + "\r\n";
    edit.SetText(text);
  }
  void PaintAll() { PaintClip({0, 0, platform.width, platform.height}); }
  void PaintClip(const TVpRect& clip) {
    canvas.Clear();
    edit.Paint(clip, canvas);
  }
  int X(int column) const { return (column - edit.LeftChar()) * 8 + edit.GutterWidth() + 2; }
  static int Y(int line) { return (line - 1) * 16; }
  // The colours left in the middle of a cell.
  RecordingCanvas::Pixel Cell(int column, int line) const {
    return canvas.At(X(column) + 4, Y(line) + 8);
  }
  bool Selected(int column, int line) const { return Cell(column, line).Bg == clHighlight; }
  std::vector<RecordingCanvas::Text> TextsOn(int line) const {
    std::vector<RecordingCanvas::Text> out;
    for (const auto& t : canvas.texts)
      if (t.Y == Y(line) && t.Box.Left >= edit.GutterWidth()) out.push_back(t);
    return out;
  }
  std::vector<std::string> RunsOn(int line) const {
    std::vector<std::string> out;
    for (const auto& t : TextsOn(line))
      out.push_back(t.Bytes);
    return out;
  }

  FakePlatform platform;
  TCustomVpEdit edit;
  RecordingCanvas canvas;
  ClassHighlighter hl;
};

// ----- the gutter -------------------------------------------------------------------------------

struct GutterCase {
  std::vector<const char*> lines;
  std::vector<std::string> numbers;  // as drawn, top to bottom, without their padding
};

class GutterNumbers : public EditPaint, public ::testing::WithParamInterface<GutterCase> {};

TEST_P(GutterNumbers, OneNumberPerLineThenGutterColour) {
  const GutterCase& c = GetParam();
  std::string text;
  for (const char* l : c.lines)
    text += std::string(l) + "\r\n";
  edit.SetText(text);
  edit.Gutter().SetShowLineNumbers(true);
  edit.Gutter().SetColor(clSilver);
  const int gw = edit.GutterWidth();
  ASSERT_GT(gw, 30);
  PaintAll();

  std::vector<std::string> numbers;
  for (const auto& t : canvas.texts) {
    if (t.Box.Left >= gw) continue;
    numbers.push_back(t.Bytes.substr(t.Bytes.find_first_not_of(' ')));
    EXPECT_EQ(t.X, edit.Gutter().LeftOffset());
    EXPECT_EQ(t.Y, Y(static_cast<int>(numbers.size())));
    EXPECT_EQ(t.Fg, edit.Font().Color);
    EXPECT_EQ(t.Bg, clSilver);
  }
  EXPECT_EQ(numbers, c.numbers);
  // Below the numbers the gutter is plain; the etched border runs down the whole height.
  EXPECT_EQ(canvas.At(5, 300).Bg, clSilver);
  EXPECT_EQ(canvas.At(gw - 2, 300).Line, clBtnHighlight);
  EXPECT_EQ(canvas.At(gw - 1, 300).Line, clBtnShadow);
  EXPECT_EQ(canvas.At(gw - 1, 5).Line, clBtnShadow);
  // No text in the text area of an empty buffer.
  if (c.lines.empty()) {
    EXPECT_TRUE(TextsOn(1).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Paint, GutterNumbers,
                         ::testing::Values(GutterCase{{}, {"1"}},
                                           GutterCase{{"a", "b", "c"}, {"1", "2", "3"}}));

TEST_F(EditPaint, GutterWithoutNumbersIsOneFill) {
  SetLines({"a", "b"});
  edit.Gutter().SetColor(clTeal);
  PaintClip({0, 0, 30, 400});
  EXPECT_TRUE(canvas.texts.empty());
  ASSERT_FALSE(canvas.fills.empty());
  EXPECT_EQ(canvas.fills[0].Rect, (TVpRect{0, 0, 30, 400}));
  EXPECT_EQ(canvas.fills[0].Color, clTeal);
}

// ----- backgrounds ------------------------------------------------------------------------------

TEST_F(EditPaint, WhitespaceBackgroundPaintsTheWholeTextArea) {
  SetLines({"ab cd", "x"});
  edit.SetColor(clAqua);
  edit.SetHighlighter(&hl);
  hl.space->SetBackground(clYellow);
  PaintAll();
  EXPECT_EQ(Cell(3, 1).Bg, clYellow);                          // the blank between the words
  EXPECT_EQ(Cell(50, 1).Bg, clYellow);                         // past the line's end
  EXPECT_EQ(Cell(1, 10).Bg, clYellow);                         // below the last line
  EXPECT_EQ(canvas.At(edit.GutterWidth(), 200).Bg, clYellow);  // the strip beside the gutter
  EXPECT_EQ(Cell(1, 1).Bg, clYellow);  // a token without a background of its own

  // Without a background of its own, the whitespace attribute leaves the control's colour.
  hl.space->SetBackground(clNone);
  PaintAll();
  EXPECT_EQ(Cell(50, 1).Bg, clAqua);
  EXPECT_EQ(Cell(1, 10).Bg, clAqua);
}

// ----- selection --------------------------------------------------------------------------------

struct SelectionCase {
  const char* name;
  TVpSelectionMode mode;
  TVpEditPosition anchor, head;
  // Per line 1..4: columns 1..9 ('#' selected) and then column 90.
  std::vector<std::string> rows;
};

class SelectionModes : public EditPaint, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionModes, SelectedCells) {
  const SelectionCase& c = GetParam();
  SetLines({"abcdef", "ghijkl", "mn", "stuvwx"});
  for (bool withHighlighter : {false, true}) {
    edit.SetHighlighter(withHighlighter ? &hl : nullptr);
    edit.SetSelectionMode(c.mode);
    edit.SetCaretAndSelection(c.head, c.anchor, c.head);
    PaintAll();
    for (int line = 1; line <= 4; ++line) {
      std::string row;
      for (int col = 1; col <= 9; ++col)
        row += Selected(col, line) ? '#' : '.';
      row += Selected(90, line) ? "|#" : "|.";
      EXPECT_EQ(row, c.rows[static_cast<std::size_t>(line - 1)])
          << "line " << line << (withHighlighter ? " with highlighter" : "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paint, SelectionModes,
    ::testing::Values(
        // A fully selected line reaches the window's right side; the last line stops at its end.
        SelectionCase{"Normal",
                      smNormal,
                      {3, 1},
                      {3, 3},
                      {"..#######|#", "#########|#", "##.......|.", ".........|."}},
        SelectionCase{"NormalBackwards",
                      smNormal,
                      {3, 3},
                      {3, 1},
                      {"..#######|#", "#########|#", "##.......|.", ".........|."}},
        SelectionCase{"NormalOneLine",
                      smNormal,
                      {2, 4},
                      {5, 4},
                      {".........|.", ".........|.", ".........|.", ".###.....|."}},
        SelectionCase{"Line",
                      smLine,
                      {3, 1},
                      {2, 3},
                      {"#########|#", "#########|#", "#########|#", ".........|."}},
        // The block covers the same columns on each line, also past a short line's end.
        SelectionCase{"Column",
                      smColumn,
                      {5, 1},
                      {3, 3},
                      {"..##.....|.", "..##.....|.", "..##.....|.", ".........|."}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(EditPaint, SelectionSplitsOneMergedRunAtItsEnds) {
  SetLines({"abc def"});
  edit.SetHighlighter(&hl);
  edit.SetCaretAndSelection({6, 1}, {2, 1}, {6, 1});
  PaintAll();
  const auto texts = TextsOn(1);
  ASSERT_THAT(RunsOn(1), ElementsAre("a", "bc d", "ef"));
  EXPECT_EQ(texts[0].Bg, clWindow);
  EXPECT_EQ(texts[0].Fg, clNavy);
  EXPECT_EQ(texts[1].X, X(2));
  EXPECT_EQ(texts[1].Bg, clHighlight);
  EXPECT_EQ(texts[1].Fg, clHighlightText);
  EXPECT_EQ(texts[2].X, X(6));
  EXPECT_EQ(texts[2].Bg, clWindow);
  EXPECT_FALSE(Selected(8, 1));
}

TEST_F(EditPaint, HideSelectionWithoutFocus) {
  SetLines({"abcdef"});
  edit.SetCaretAndSelection({4, 1}, {1, 1}, {4, 1});
  struct {
    bool hide, focused, shown;
  } cases[] = {{false, false, true}, {true, true, true}, {true, false, false}};
  for (const auto& c : cases) {
    edit.SetHideSelection(c.hide);
    platform.focused = c.focused;
    PaintAll();
    EXPECT_EQ(Selected(2, 1), c.shown) << c.hide << c.focused;
  }
  // Back in focus, it shows again.
  platform.focused = true;
  PaintAll();
  EXPECT_TRUE(Selected(2, 1));
}

TEST_F(EditPaint, SpecialLineColoursWinOverTokensAndInvertTheSelection) {
  SetLines({"ab 12", "ab 12 CD", "ab"});
  edit.SetHighlighter(&hl);
  std::vector<int> asked;
  edit.OnSpecialLineColors = [&](TCustomVpEdit&, int line, bool& special, TColor& fg, TColor& bg) {
    asked.push_back(line);
    EXPECT_FALSE(special);
    EXPECT_EQ(fg, edit.Font().Color);
    EXPECT_EQ(bg, clWindow);
    if (line == 2) special = true, fg = clRed, bg = clYellow;
  };
  PaintAll();
  EXPECT_THAT(asked, ElementsAre(1, 2, 3));
  // One colour for the whole line: the tokens of one style merge.
  EXPECT_THAT(RunsOn(2), ElementsAre("ab 12 ", "CD"));
  for (const auto& t : TextsOn(2)) {
    EXPECT_EQ(t.Fg, clRed);
    EXPECT_EQ(t.Bg, clYellow);
  }
  EXPECT_EQ(Cell(40, 2).Bg, clYellow);
  EXPECT_EQ(TextsOn(1)[0].Fg, clNavy);

  edit.SetCaretAndSelection({3, 2}, {1, 2}, {3, 2});
  PaintAll();
  EXPECT_EQ(Cell(1, 2).Bg, clRed);
  EXPECT_EQ(Cell(1, 2).Fg, clYellow);
  EXPECT_EQ(Cell(4, 2).Bg, clYellow);
  EXPECT_EQ(Cell(4, 2).Fg, clRed);
}

// ----- token merging ----------------------------------------------------------------------------

struct MergeCase {
  const char* line;
  std::vector<std::string> runs;
};

class TokenMerging : public EditPaint, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(TokenMerging, RunsOfEqualLook) {
  SetLines({GetParam().line});
  edit.SetHighlighter(&hl);
  PaintAll();
  EXPECT_THAT(RunsOn(1), ElementsAreArray(GetParam().runs));
  // The runs lie side by side on the cell grid.
  int column = 1;
  for (const auto& t : TextsOn(1)) {
    EXPECT_EQ(t.X, X(column)) << t.Bytes;
    column += static_cast<int>(t.Bytes.size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paint, TokenMerging,
    ::testing::Values(
        // A blank joins across a change of text colour; the word after it matches the run again.
        MergeCase{"abc def", {"abc def"}}, MergeCase{"abc 12", {"abc ", "12"}},
        // A blank joins across a change of style, but not next to an underline.
        MergeCase{"ABC def", {"ABC ", "def"}}, MergeCase{"__ def", {"__", " ", "def"}},
        // A token without an attribute takes the font's look.
        MergeCase{"a+b", {"a", "+", "b"}}, MergeCase{"a1b2", {"a", "1", "b", "2"}}));

TEST_F(EditPaint, BlankTokenWithOtherBackgroundDoesNotJoin) {
  SetLines({"ab cd"});
  edit.SetHighlighter(&hl);
  hl.ident->SetBackground(clWhite);
  PaintAll();
  EXPECT_THAT(RunsOn(1), ElementsAre("ab", " ", "cd"));
  EXPECT_EQ(Cell(3, 1).Bg, clWindow);
  EXPECT_EQ(Cell(4, 1).Bg, clWhite);
}

// ----- encodings and tabs -----------------------------------------------------------------------

// "a", "é" (2 bytes, one cell), "日" (3 bytes, two cells), "b".
const char* const kMixed =
    "a\xC3\xA9\xE6\x97\xA5"
    "b";

TEST_F(EditPaint, Utf8CharactersLandOnTheirCellsAndRunsNeverCutThem) {
  SetLines({kMixed});
  edit.SetHighlighter(&hl);
  PaintAll();
  const auto texts = TextsOn(1);
  // Each lead byte's token takes its whole character and the continuation tokens add nothing,
  // so the two characters form one green run of three cells.
  ASSERT_THAT(RunsOn(1), ElementsAre("a", "\xC3\xA9\xE6\x97\xA5", "b"));
  EXPECT_EQ(texts[1].X, X(2));
  EXPECT_EQ(texts[1].Box.Right, X(5));
  EXPECT_EQ(texts[1].Fg, clGreen);
  EXPECT_EQ(texts[2].X, X(5));
  for (const auto& t : texts)
    EXPECT_EQ(t.Encoding, teUtf8);
}

TEST_F(EditPaint, SelectionOfAWideCharacterCoversBothItsCells) {
  SetLines({kMixed});
  // Bytes 4..6 hold the wide character: logical columns 4 up to 7.
  edit.SetCaretAndSelection({7, 1}, {4, 1}, {7, 1});
  PaintAll();
  const auto texts = TextsOn(1);
  ASSERT_THAT(RunsOn(1), ElementsAre("a\xC3\xA9", "\xE6\x97\xA5", "b"));
  EXPECT_EQ(texts[1].X, X(3));
  EXPECT_EQ(texts[1].Box, (TVpRect{X(3), 0, X(5), 16}));
  EXPECT_EQ(texts[1].Bg, clHighlight);
  EXPECT_EQ(texts[2].X, X(5));
  EXPECT_FALSE(Selected(2, 1));
  EXPECT_TRUE(Selected(3, 1));
  EXPECT_TRUE(Selected(4, 1));
  EXPECT_FALSE(Selected(5, 1));
}

TEST_F(EditPaint, ColumnBlockShowsTheBytesEachLineGives) {
  SetLines({kMixed, "abcdefgh"});
  // Bytes 1..5 of each line: "é日" on the first (three cells), "bcdef" on the second.
  edit.SetSelectionMode(smColumn);
  edit.SetCaretAndSelection({7, 2}, {2, 1}, {7, 2});
  PaintAll();
  std::string rows;
  for (int line = 1; line <= 2; ++line) {
    for (int col = 1; col <= 8; ++col)
      rows += Selected(col, line) ? '#' : '.';
    rows += '/';
  }
  EXPECT_EQ(rows, ".###..../.#####../");
}

TEST_F(EditPaint, FirstColumnOnTheSecondCellOfAWideCharacterDrawsItWhole) {
  SetLines({kMixed});
  TVpEditorOptions o = edit.Options();
  edit.SetOptions(o.Include(eoScrollPastEol));
  edit.SetLeftChar(4);
  ASSERT_EQ(edit.LeftChar(), 4);
  PaintAll();
  const auto texts = TextsOn(1);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].Bytes,
            "\xE6\x97\xA5"
            "b");
  EXPECT_EQ(texts[0].X, X(3));  // one cell left of the text area
  EXPECT_EQ(texts[0].Box.Left, edit.GutterWidth() + 2);
}

TEST_F(EditPaint, CodePageBytesAreOneCellEach) {
  SetLines({kMixed});
  edit.Lines().SetEncoding(teCodePage);
  edit.SetHighlighter(&hl);
  edit.SetCaretAndSelection({5, 1}, {4, 1}, {5, 1});
  PaintAll();
  std::string all;
  int column = 1;
  for (const auto& t : TextsOn(1)) {
    EXPECT_EQ(t.X, X(column)) << t.Bytes;
    EXPECT_EQ(t.Encoding, teCodePage);
    column += static_cast<int>(t.Bytes.size());
    all += t.Bytes;
  }
  EXPECT_EQ(all, kMixed);
  EXPECT_FALSE(Selected(3, 1));
  EXPECT_TRUE(Selected(4, 1));
  EXPECT_FALSE(Selected(5, 1));
}

TEST_F(EditPaint, TabsExpandToTheirStop) {
  edit.SetTabWidth(4);
  SetLines({"\tx\ty"});
  // Logical column 2 is the "x", in display column 5.
  edit.SetCaretAndSelection({3, 1}, {2, 1}, {3, 1});
  PaintAll();
  EXPECT_EQ(canvas.AllText().find("    x   y"), 0u);
  EXPECT_FALSE(Selected(4, 1));
  EXPECT_TRUE(Selected(5, 1));
  EXPECT_FALSE(Selected(6, 1));
}

TEST_F(EditPaint, TextAfterANulByteIsPainted) {
  edit.SetText(std::string("ab\0cd\r\n", 7));
  edit.SetHighlighter(&hl);  // stops scanning at the NUL
  PaintAll();
  EXPECT_THAT(RunsOn(1), ElementsAre("ab", std::string("\0cd", 3)));
  EXPECT_EQ(TextsOn(1)[1].X, X(3));
  EXPECT_EQ(TextsOn(1)[1].Fg, edit.Font().Color);
}

TEST_F(EditPaint, PlainTextPaintsAsItsOneCharacterTokensWould) {
  // The same scanner with the shortcut turned off: tokens one character at a time.
  struct TokenByToken : TTextHighlighter {
    TVpHighlighterAttributes* UniformAttribute() const override { return nullptr; }
  };
  TTextHighlighter fast;
  TokenByToken slow;
  for (TTextHighlighter* h : {&fast, static_cast<TTextHighlighter*>(&slow)}) {
    h->TextAttri()->SetForeground(clRed);
    h->TextAttri()->SetStyle({fsBold});
  }
  edit.SetText(std::string("plain \xC3\xA9t\xC3\xA9\tand more\r\nab\0cd\r\n\r\n", 31));
  edit.SetCaretAndSelection({4, 2}, {3, 1}, {4, 2});
  std::vector<RecordingCanvas::Text> texts[2];
  std::vector<RecordingCanvas::Fill> fills[2];
  for (int k = 0; k < 2; ++k) {
    edit.SetHighlighter(k == 0 ? static_cast<TVpCustomHighlighter*>(&fast) : &slow);
    PaintAll();
    texts[k] = canvas.texts;
    fills[k] = canvas.fills;
  }
  edit.SetHighlighter(nullptr);
  ASSERT_EQ(texts[0].size(), texts[1].size());
  for (std::size_t i = 0; i < texts[0].size(); ++i) {
    EXPECT_EQ(texts[0][i].X, texts[1][i].X);
    EXPECT_EQ(texts[0][i].Bytes, texts[1][i].Bytes);
    EXPECT_EQ(texts[0][i].Fg, texts[1][i].Fg);
    EXPECT_EQ(texts[0][i].Bg, texts[1][i].Bg);
    EXPECT_EQ(texts[0][i].Style, texts[1][i].Style);
  }
  EXPECT_EQ(fills[0].size(), fills[1].size());
  // The text before the NUL takes the attribute, the rest the font's look.
  edit.SetHighlighter(&fast);
  edit.SetCaretAndSelection({1, 1}, {1, 1}, {1, 1});
  PaintAll();
  EXPECT_THAT(RunsOn(2), ElementsAre("ab", std::string("\0cd", 3)));
  EXPECT_EQ(TextsOn(2)[0].Fg, clRed);
  EXPECT_EQ(TextsOn(2)[1].Fg, edit.Font().Color);
  edit.SetHighlighter(nullptr);
}

// ----- right edge -------------------------------------------------------------------------------

TEST_F(EditPaint, RightEdge) {
  SetLines({"a", "b"});
  edit.SetRightEdgeColor(clRed);
  struct {
    int edge;
    int x;  // -1: none
  } cases[] = {{0, -1}, {80, X(81)}, {10, X(11)}};
  for (const auto& c : cases) {
    edit.SetRightEdge(c.edge);
    PaintAll();
    std::vector<int> xs;
    for (const auto& l : canvas.lines)
      if (l.Color == clRed) xs.push_back(l.X1);
    if (c.x < 0) {
      EXPECT_TRUE(xs.empty()) << c.edge;
      continue;
    }
    EXPECT_THAT(xs, ::testing::Each(c.x)) << c.edge;
    // On every line and down the empty area below them.
    for (int y : {1, 20, 300})
      EXPECT_EQ(canvas.At(c.x, y).Line, clRed) << c.edge << " y " << y;
  }
}

// ----- marks
// --------------------------------------------------------------------------------------

class TestImages : public TVpImageList {
 public:
  int Count() const override { return 3; }
  int Width() const override { return 16; }
  int Height() const override { return 16; }
};

class EditPaintMarks : public EditPaint {
 protected:
  EditPaintMarks() { SetLines({"a", "b", "c"}); }
  TVpEditMark* AddMark(int line, int image, int bookmark) {
    auto m = std::make_unique<TVpEditMark>(&edit);
    m->SetLine(line);
    m->SetImageIndex(image);
    m->SetBookmarkNumber(bookmark);
    m->SetVisible(true);
    return edit.Marks().Add(std::move(m));
  }
  std::vector<std::pair<int, int>> GlyphXs() const {  // (image, x)
    std::vector<std::pair<int, int>> out;
    for (const auto& g : canvas.glyphs)
      out.emplace_back(g.Index, g.X);
    return out;
  }
};

TEST_F(EditPaintMarks, ThreeBookmarksOnOneLineStandXoffsetApart) {
  edit.BookMarkOptions().SetXoffset(12);
  edit.BookMarkOptions().SetLeftMargin(2);
  AddMark(2, 1, 1);
  AddMark(2, 2, 2);
  AddMark(2, 3, 3);
  PaintClip({0, 0, edit.GutterWidth(), 400});
  EXPECT_THAT(GlyphXs(), ElementsAre(std::pair{1, 2}, std::pair{2, 14}, std::pair{3, 26}));
  for (const auto& g : canvas.glyphs) {
    EXPECT_TRUE(g.Internal);
    EXPECT_EQ(g.Y, Y(2) + 1);  // 14 rows centred in 16
    EXPECT_EQ(g.SourceTop, 0);
    EXPECT_EQ(g.Height, 14);
  }
}

TEST_F(EditPaintMarks, BookmarksFirstThenOtherMarksBesideThem) {
  AddMark(1, 5, -1);  // a plain mark, listed first
  AddMark(1, 7, 7);
  AddMark(3, 12, 4);  // no internal glyph for 12
  AddMark(3, 4, -1);
  PaintAll();
  EXPECT_THAT(GlyphXs(), ElementsAre(std::pair{7, 2}, std::pair{5, 14}, std::pair{4, 2}));

  edit.BookMarkOptions().SetDrawBookmarksFirst(false);
  PaintAll();
  EXPECT_THAT(GlyphXs(), ElementsAre(std::pair{5, 2}, std::pair{4, 2}, std::pair{7, 14}));
}

TEST_F(EditPaintMarks, GlyphTallerThanTheLineShowsItsMiddleRows) {
  edit.SetExtraLineSpacing(-6);  // lines of 10 pixels
  ASSERT_EQ(edit.LineHeight(), 10);
  AddMark(2, 0, 0);
  PaintAll();
  ASSERT_EQ(canvas.glyphs.size(), 1u);
  EXPECT_EQ(canvas.glyphs[0].Y, 10);
  EXPECT_EQ(canvas.glyphs[0].SourceTop, 2);
  EXPECT_EQ(canvas.glyphs[0].Height, 10);
}

TEST_F(EditPaintMarks, ImageListMarks) {
  TestImages images;
  edit.BookMarkOptions().SetBookmarkImages(&images);
  edit.BookMarkOptions().SetXoffset(12);
  AddMark(1, 0, 0);
  AddMark(1, 1, 1);   // a second bookmark on the line starts at 0 again
  AddMark(1, 2, -1);  // the other marks go on from there
  AddMark(1, 1, -1);
  AddMark(2, 3, -1);  // beyond the list
  AddMark(3, 9, 9)->SetInternalImage(true);
  PaintAll();
  EXPECT_THAT(GlyphXs(), ElementsAre(std::pair{0, 2}, std::pair{1, 2}, std::pair{9, 2},
                                     std::pair{2, 14}, std::pair{1, 26}));
  EXPECT_FALSE(canvas.glyphs[0].Internal);
  EXPECT_TRUE(canvas.glyphs[2].Internal);
  edit.BookMarkOptions().SetBookmarkImages(nullptr);
}

// ----- the clip ---------------------------------------------------------------------------------

struct ClipCase {
  const char* name;
  int left, top, right, bottom;  // in cells: columns and lines, plus pixel nudges below
  int dx, dy;
  int firstLine, lastLine, firstCol, lastCol;
};

class ClipLimits : public EditPaint, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipLimits, PaintsOnlyInsideTheClip) {
  const ClipCase& c = GetParam();
  std::string text;
  for (int i = 0; i < 30; ++i) {
    std::string line;
    for (int col = 0; col < 120; ++col)
      line += static_cast<char>('A' + col % 26);
    text += line + "\n";
  }
  edit.SetText(text);
  edit.SetHighlighter(&hl);
  edit.Gutter().SetShowLineNumbers(true);
  const TVpRect clip{X(c.left) + c.dx, Y(c.top) + c.dy, X(c.right) + c.dx, Y(c.bottom) + c.dy};
  PaintClip(clip);

  for (const TVpRect& r : canvas.touched) {
    EXPECT_GE(r.Left, clip.Left);
    EXPECT_GE(r.Top, clip.Top);
    EXPECT_LE(r.Right, clip.Right);
    EXPECT_LE(r.Bottom, clip.Bottom);
  }
  std::vector<int> lines;
  for (const auto& t : canvas.texts) {
    const int line = t.Y / 16 + 1;
    if (lines.empty() || lines.back() != line) lines.push_back(line);
    // The run's first byte sits in the first column painted, and it holds the columns painted.
    EXPECT_EQ(t.X, X(c.firstCol));
    EXPECT_EQ(t.Bytes.size(), static_cast<std::size_t>(c.lastCol - c.firstCol + 1));
    EXPECT_EQ(t.Bytes[0], static_cast<char>('A' + (c.firstCol - 1) % 26));
  }
  std::vector<int> expected;
  for (int l = c.firstLine; l <= c.lastLine; ++l)
    expected.push_back(l);
  EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paint, ClipLimits,
    ::testing::Values(ClipCase{"CellAligned", 11, 3, 21, 5, 0, 0, 3, 4, 11, 20},
                      ClipCase{"InsideCells", 11, 3, 21, 5, 3, 5, 3, 5, 11, 21},
                      ClipCase{"OneCell", 40, 20, 41, 21, 0, 0, 20, 20, 40, 40}),
    [](const auto& p) { return std::string(p.param.name); });

// ----- long lines --------------------------------------------------------------------------------

struct FarCase {
  const char* name;
  int highlighter;  // 0: none, 1: plain text (one look), 2: the class highlighter
  bool utf8;
  bool nul;  // a NUL byte early in the line, where scanners stop
};

class FarColumns : public EditPaint, public ::testing::WithParamInterface<FarCase> {
 protected:
  // What the text calls put over each visible cell of line 1, read back from their bytes and
  // positions: the character's bytes and which of its cells ("\xE6\x97\xA5#1": the second).
  std::map<int, std::string> DrawnCells() const {
    std::map<int, std::string> out;
    for (const auto& t : TextsOn(1)) {
      int x = t.X;
      for (std::size_t i = 0; i < t.Bytes.size();) {
        const std::size_t len = text::CharLength(t.Encoding, t.Bytes, i);
        const int cells = text::CharCells(t.Encoding, t.Bytes, i);
        for (int part = 0; part < cells; ++part, x += 8)
          if (x >= t.Box.Left && x < t.Box.Right)
            out[(x - edit.GutterWidth() - 2) / 8 + edit.LeftChar()] =
                t.Bytes.substr(i, len) + "#" + std::to_string(part);
        i += len;
      }
    }
    return out;
  }
};

// A line of 20,000 cells painted with its far columns in the window (left edges on the second cell
// of a wide character, inside a tab, near the end and past it, and a clip of one cell as the
// caret's blinking asks for): every cell shows the character the line has there, in its colour
// and selection.
TEST_P(FarColumns, ShowTheCharactersOfTheirCells) {
  const FarCase& c = GetParam();
  std::mt19937 rng(99u);
  static const char* const kUtf8[] = {"\xC3\xA9", "\xE6\x97\xA5", "\t", "\xF0\x9F\x98\x80"};
  static const char* const kCodePage[] = {"\xE9", "\x80", "\t", "\xFC"};
  std::string line;
  while (line.size() < 20'000) {
    for (int k = 0; k < 40 + static_cast<int>(rng() % 80); ++k)
      line += static_cast<char>(k % 6 == 5 ? ' ' : 'a' + static_cast<int>(rng() % 26));
    const auto pick = rng() % 4;
    line += (c.utf8 ? kUtf8 : kCodePage)[pick];
  }
  const std::size_t nulAt = c.nul ? 300 : std::string::npos;
  if (c.nul) line[nulAt] = '\0';
  edit.SetText(line + "\n");
  ASSERT_EQ(edit.Encoding(), c.utf8 ? teUtf8 : teCodePage);
  edit.SetTabWidth(4);
  TTextHighlighter plain;
  plain.TextAttri()->SetForeground(clRed);
  struct Detach {
    TCustomVpEdit& edit;
    ~Detach() { edit.SetHighlighter(nullptr); }
  } detach{edit};
  if (c.highlighter == 1) edit.SetHighlighter(&plain);
  if (c.highlighter == 2) edit.SetHighlighter(&hl);
  TVpEditorOptions o = edit.Options();
  edit.SetOptions(o.Include(eoScrollPastEol));
  edit.SetMaxLeftChar(32767);

  const auto chars = test::NaiveChars(line, edit.Encoding(), 4);
  const std::int64_t total = chars.back().Cell + chars.back().Cells;
  ASSERT_LT(total, 32000);
  auto charAt = [&](std::int64_t cell) -> const test::NaiveChar* {
    auto it =
        std::upper_bound(chars.begin(), chars.end(), cell,
                         [](std::int64_t v, const test::NaiveChar& ch) { return v < ch.Cell; });
    if (it == chars.begin() || cell >= total) return nullptr;
    return &*(it - 1);
  };
  auto expectedFg = [&](const test::NaiveChar& ch) -> TColor {
    const auto b = static_cast<unsigned char>(line[ch.Byte]);
    if (c.highlighter == 0 || (c.nul && ch.Byte >= nulAt)) return edit.Font().Color;
    if (c.highlighter == 1) return clRed;
    if (b >= 0xC0) return clGreen;
    if (b >= 0x80) return clBlue;
    return clNavy;
  };

  std::vector<int> lefts;
  for (const test::NaiveChar& ch : chars) {
    if (ch.Cell > 12'000 && ch.Cells == 2 && line[ch.Byte] != '\t') {
      lefts.push_back(static_cast<int>(ch.Cell) + 2);  // on its second cell
      break;
    }
  }
  for (const test::NaiveChar& ch : chars) {
    if (ch.Cell > 15'000 && line[ch.Byte] == '\t' && ch.Cells >= 3) {
      lefts.push_back(static_cast<int>(ch.Cell) + 2);  // inside the tab
      break;
    }
  }
  lefts.push_back(9'001);
  lefts.push_back(static_cast<int>(total) - 40);
  lefts.push_back(static_cast<int>(total) + 10);
  ASSERT_EQ(lefts.size(), c.utf8 ? 5u : 4u);  // the line has the places the cases need

  for (const int left : lefts) {
    SCOPED_TRACE(left);
    // A selection from a character near the window's left side to one in its middle.
    const test::NaiveChar* s = charAt(left - 1 + 10);
    const test::NaiveChar* e = charAt(left - 1 + 50);
    if (s != nullptr && e != nullptr) {
      const int sc = static_cast<int>(s->Byte) + 1, ec = static_cast<int>(e->Byte) + 1;
      edit.SetCaretAndSelection({ec, 1}, {sc, 1}, {ec, 1});
    } else {
      edit.SetCaretAndSelection({1, 1}, {1, 1}, {1, 1});
    }
    edit.SetLeftChar(left);
    ASSERT_EQ(edit.LeftChar(), left);
    PaintAll();
    const std::map<int, std::string> drawn = DrawnCells();
    for (int col = left; col < left + edit.VisibleColumns(); ++col) {
      SCOPED_TRACE(col);
      const test::NaiveChar* ch = charAt(col - 1);
      if (ch == nullptr) {
        EXPECT_EQ(drawn.count(col), 0u);
        EXPECT_FALSE(Selected(col, 1));
        continue;
      }
      const bool tab = line[ch->Byte] == '\t';
      const std::string want =
          tab ? std::string(" #0")
              : line.substr(ch->Byte, ch->Length) + "#" + std::to_string(col - 1 - ch->Cell);
      const auto it = drawn.find(col);
      ASSERT_NE(it, drawn.end());
      EXPECT_EQ(it->second, want);
      const bool selected =
          s != nullptr && e != nullptr && ch->Cell >= s->Cell && ch->Cell < e->Cell;
      EXPECT_EQ(Selected(col, 1), selected);
      if (!selected && !tab && line[ch->Byte] != ' ') {
        EXPECT_EQ(Cell(col, 1).Fg, expectedFg(*ch));
      }
    }
    // Only the cells under a narrow clip, as the caret's blinking repaints.
    const int mid = left + 30;
    PaintClip({X(mid) - 1, 0, X(mid) + 1, 16});
    const std::map<int, std::string> few = DrawnCells();
    for (const auto& [col, glyph] : few) {
      EXPECT_TRUE(col == mid || col == mid - 1) << col;
      EXPECT_EQ(glyph, drawn.at(col));
    }
    if (charAt(mid - 1) != nullptr) {
      EXPECT_EQ(few.count(mid), 1u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paint, FarColumns,
                         ::testing::Values(FarCase{"Utf8None", 0, true, false},
                                           FarCase{"Utf8Plain", 1, true, false},
                                           FarCase{"Utf8PlainNul", 1, true, true},
                                           FarCase{"Utf8Tokens", 2, true, false},
                                           FarCase{"Utf8TokensNul", 2, true, true},
                                           FarCase{"CodePageTokens", 2, false, false},
                                           FarCase{"CodePagePlain", 1, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(EditPaint, OnPaintComesLastWithTheSameCanvas) {
  SetLines({"abc"});
  TVpEditCanvas* seen = nullptr;
  std::size_t textsBefore = 0;
  edit.OnPaint = [&](TCustomVpEdit&, TVpEditCanvas& c) {
    seen = &c;
    textsBefore = canvas.texts.size();
  };
  PaintAll();
  EXPECT_EQ(seen, &canvas);
  EXPECT_EQ(textsBefore, canvas.texts.size());
  EXPECT_GT(textsBefore, 0u);
}

}  // namespace
}  // namespace vp
