// The gutter's line numbers as a window would show them: the editor paints only what it asked to
// repaint (and what scrolling uncovered), so a number left out of those requests stays stale.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "VpEdit.h"

namespace vp {
namespace {

// Keeps the text drawn into the gutter, nothing else.
class GutterTexts : public TVpEditCanvas {
 public:
  explicit GutterTexts(int gutterWidth) : gutterWidth_(gutterWidth) {}
  std::vector<std::pair<int, std::string>> texts;  // top pixel and bytes
  void FillRect(const TVpRect&, TColor) override {}
  void DrawLine(int, int, int, int, TColor) override {}
  void DrawTextCells(int, int y, const TVpRect& box, std::string_view text, TVpTextEncoding, TColor,
                     TColor, TFontStyles) override {
    if (box.Left < gutterWidth_) texts.emplace_back(y, std::string(text));
  }
  void DrawBookmarkGlyph(int, int, int, int, int) override {}
  void DrawImage(const TVpImageList&, int, int, int) override {}

 private:
  int gutterWidth_;
};

// A window whose gutter keeps what was last painted on each row. Repaint requests mark rows;
// scrolling moves the rows' contents and marks the uncovered ones; Refresh paints the marked rows
// only, as a window's paint event would.
class GutterScreen : public test::FakePlatform {
 public:
  static constexpr int kRowHeight = 16;  // the fake's cell height
  static constexpr int kRows = 25;       // its 400 pixels

  TCustomVpEdit* edit = nullptr;
  std::vector<std::string> shown = std::vector<std::string>(kRows);
  std::vector<bool> stale = std::vector<bool>(kRows, true);

  void InvalidateRect(const TVpRect& rect) override {
    test::FakePlatform::InvalidateRect(rect);
    if (edit == nullptr || rect.Left >= edit->GutterWidth() || rect.Empty()) return;
    for (int row = 0; row < kRows; ++row)
      if (rect.Top < (row + 1) * kRowHeight && rect.Bottom > row * kRowHeight) stale[row] = true;
  }
  void ScrollWindow(int dx, int dy) override {
    test::FakePlatform::ScrollWindow(dx, dy);
    ASSERT_EQ(dy % kRowHeight, 0);
    const int rows = dy / kRowHeight;  // positive: the contents move down
    std::vector<std::string> moved(kRows);
    std::vector<bool> movedStale(kRows, true);
    for (int row = 0; row < kRows; ++row) {
      const int from = row - rows;
      if (from >= 0 && from < kRows) {
        moved[row] = shown[from];
        movedStale[row] = stale[from];
      }
    }
    shown = moved;
    stale = movedStale;
  }

  void Refresh() {
    for (int row = 0; row < kRows; ++row) {
      if (!stale[row]) continue;
      GutterTexts canvas(edit->GutterWidth());
      edit->Paint({0, row * kRowHeight, edit->GutterWidth(), (row + 1) * kRowHeight}, canvas);
      shown[row].clear();
      for (const auto& [top, bytes] : canvas.texts)
        if (top == row * kRowHeight) shown[row] = bytes;
      stale[row] = false;
    }
  }
};

class GutterRepaint : public ::testing::Test {
 protected:
  GutterRepaint() : edit(&screen) {
    screen.edit = &edit;
    edit.Gutter().SetDigitCount(2);
    edit.Gutter().SetAutoSize(true);
    edit.Gutter().SetShowLineNumbers(true);
    edit.WindowCreated();
  }

  // What each row should show: the number of its line (right-aligned in as many digits as the
  // gutter holds), nothing below the last line.
  std::vector<std::string> Expected() {
    std::vector<std::string> rows(GutterScreen::kRows);
    for (int row = 0; row < GutterScreen::kRows; ++row) {
      const int line = edit.TopLine() + row;
      if (line <= std::max(1, edit.LineCount())) rows[row] = edit.Gutter().FormatLineNumber(line);
    }
    return rows;
  }

  GutterScreen screen;
  TCustomVpEdit edit;
};

struct GutterCase {
  const char* name;
  std::string text;
  TVpEditPosition caret;
  // Each step is followed by a repaint of what the editor asked for and a look at the gutter.
  std::vector<std::function<void(TCustomVpEdit&, GutterScreen&)>> steps;

  friend void PrintTo(const GutterCase& c, std::ostream* os) { *os << c.name; }
};

class GutterAfterEdits : public GutterRepaint, public ::testing::WithParamInterface<GutterCase> {};

TEST_P(GutterAfterEdits, EveryRowShowsTheNumberOfItsLine) {
  const GutterCase& c = GetParam();
  edit.SetText(c.text);
  edit.SetCaretPos(c.caret);
  screen.Refresh();
  ASSERT_EQ(screen.shown, Expected());
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    c.steps[i](edit, screen);
    screen.Refresh();
    ASSERT_EQ(screen.shown, Expected()) << "after step " << i + 1;
  }
}

auto Command(TVpEditorCommand command) {
  return [command](TCustomVpEdit& e, GutterScreen&) { e.CommandProcessor(command, 0, nullptr); };
}

auto Times(int n, TVpEditorCommand command) {
  return std::vector<std::function<void(TCustomVpEdit&, GutterScreen&)>>(n, Command(command));
}

auto Paste(std::string text, std::optional<std::string> block = std::nullopt) {
  return [text, block](TCustomVpEdit& e, GutterScreen& s) {
    s.clipText = text;
    s.clipBlock = block;
    e.CommandProcessor(ecPaste, 0, nullptr);
  };
}

std::string Numbered(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i)
    text += "line " + std::to_string(i) + "\n";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Edits, GutterAfterEdits,
    ::testing::Values(
        GutterCase{"ReturnAtTheEndOfTheText", "one", {4, 1}, Times(7, ecLineBreak)},
        GutterCase{"ReturnInsideALine", "ab cd ef gh\nlast", {3, 1}, Times(4, ecLineBreak)},
        GutterCase{"ReturnAtTheFirstColumn", "a\nb", {1, 1}, Times(3, ecLineBreak)},
        GutterCase{"ReturnOnAnEmptyBuffer", "", {1, 1}, Times(3, ecLineBreak)},
        GutterCase{"InsertLine", "a\nb", {2, 1}, Times(3, ecInsertLine)},
        GutterCase{"PasteOfText", "a\nb", {2, 1}, {Paste("x\r\ny\r\nz")}},
        GutterCase{"PasteOfWholeLines",
                   "a\nb",
                   {1, 2},
                   {Paste("A\r\nB\r\n", std::string("\x01", 1) + "A\r\nB\r\n")}},
        GutterCase{
            "UndoAndRedoOfLineBreaks",
            "a",
            {2, 1},
            {Command(ecLineBreak), Command(ecLineBreak), Command(ecLineBreak), Command(ecUndo),
             Command(ecUndo), Command(ecRedo), Command(ecRedo), Command(ecUndo)}},
        GutterCase{"DeletingLines",
                   Numbered(6),
                   {1, 3},
                   {Command(ecDeleteLine), Command(ecDeleteLine), Command(ecDeleteLastChar),
                    Command(ecUndo), Command(ecUndo)}},
        GutterCase{"ALineBreakOverASelectionOfLines",
                   Numbered(6),
                   {1, 2},
                   {Command(ecSelDown), Command(ecSelDown), Command(ecLineBreak)}},
        // Below the window's last row the text scrolls; at line 100 the gutter widens.
        GutterCase{"TypingLinesPastTheWindowAndPastTwoDigits",
                   Numbered(97),
                   {8, 97},
                   Times(5, ecLineBreak)},
        GutterCase{"ReturnNearTheWindowBottom", Numbered(24), {1, 23}, Times(3, ecLineBreak)},
        // A hundredth line needs a third digit: every row is painted again, wider.
        GutterCase{"AHundredthLineWidensTheGutter",
                   Numbered(99),
                   {1, 5},
                   {Command(ecLineBreak), Command(ecUndo), Command(ecRedo)}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vp
