// Display columns of long lines come from points remembered along them and kept right by edits;
// these tests hold the editor's answers against one plain walk from the line's start.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "NaiveCells.h"
#include "VpEdit.h"

namespace vp {
namespace {

using test::FakePlatform;

// A long line of words with a non-ASCII character about every 100 bytes, now and then a wide
// one and a tab.
std::string MixedLine(std::size_t size, std::mt19937& rng, bool utf8) {
  static const char* const kUtf8[] = {"\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "\t"};
  static const char* const kCodePage[] = {"\xE9", "\xFC", "\x80", "\t"};
  std::string s;
  while (s.size() < size) {
    const int word = static_cast<int>(rng() % 90) + 5;
    for (int k = 0; k < word; ++k)
      s += static_cast<char>(k % 7 == 6 ? ' ' : 'a' + static_cast<int>(rng() % 26));
    const auto pick = rng() % 4;
    s += (utf8 ? kUtf8 : kCodePage)[pick];
  }
  return s;
}

class LineCells : public ::testing::Test {
 protected:
  LineCells() : edit(&platform) { edit.WindowCreated(); }

  // Every answer the editor gives on `line` at the sampled columns and cells agrees with the
  // plain walk.
  void ExpectPlainAnswers(int line, std::mt19937& rng) {
    const std::string text = edit.Lines().Get(line - 1);
    const auto chars = test::NaiveChars(text, edit.Encoding(), edit.TabWidth());
    const auto size = static_cast<int>(text.size());
    const std::int64_t total = chars.empty() ? 0 : chars.back().Cell + chars.back().Cells;
    std::vector<int> columns = {1, size, size + 1, size + 7};
    for (int k = 0; k < 60; ++k)
      columns.push_back(static_cast<int>(rng() % static_cast<unsigned>(size + 2)) + 1);
    for (int c : columns) {
      ASSERT_EQ(edit.LogicalToDisplay(c, line), test::NaiveDisplayColumn(chars, text.size(), c))
          << "column " << c << " of " << size;
    }
    // A pixel on cell k of the line, wherever the window stands.
    std::vector<std::int64_t> cells = {0, 1, total - 1, total, total + 3};
    for (int k = 0; k < 60; ++k)
      cells.push_back(static_cast<std::int64_t>(rng() % static_cast<unsigned>(total + 2)));
    for (std::int64_t k : cells) {
      const int x =
          (static_cast<int>(k) - edit.LeftChar() + 1) * edit.CharWidth() + edit.GutterWidth() + 2;
      const int y = (line - edit.TopLine()) * edit.LineHeight();
      ASSERT_EQ(
          edit.PixelsToPosition(x, y),
          (TVpEditPosition{static_cast<int>(test::NaiveColumnAtCell(chars, text.size(), k)), line}))
          << "cell " << k;
    }
  }

  // One edit of the kind the keys make, at a random place of line `line`.
  void RandomEdit(int line, std::mt19937& rng) {
    const int size = static_cast<int>(edit.Lines().View(line - 1).size());
    const int column = static_cast<int>(rng() % static_cast<unsigned>(size + 1)) + 1;
    edit.SetCaretAndSelection({column, line}, {column, line}, {column, line});
    static const char* const kTyped[] = {"\xC3\xA9", "\xE6\x97\xA5", "\t", "ab \t", "  "};
    switch (rng() % 8) {
      case 0:
        edit.CommandProcessor(ecChar, static_cast<char>('a' + rng() % 26), nullptr);
        break;
      case 1:
        if (edit.Encoding() == teUtf8)
          edit.CommandProcessor(ecImeStr, '\0', kTyped[rng() % 5]);
        else
          edit.CommandProcessor(ecChar, '\xE9', nullptr);
        break;
      case 2:
        edit.CommandProcessor(ecDeleteLastChar, '\0', nullptr);
        break;
      case 3:
        edit.CommandProcessor(ecDeleteChar, '\0', nullptr);
        break;
      case 4: {
        // A selection within the line, typed over.
        const int to = std::min(size + 1, column + static_cast<int>(rng() % 9000));
        edit.SetCaretAndSelection({to, line}, {column, line}, {to, line});
        edit.CommandProcessor(ecChar, 'Z', nullptr);
        break;
      }
      case 5:
        edit.CommandProcessor(ecUndo, '\0', nullptr);
        break;
      case 6:
        edit.CommandProcessor(ecRedo, '\0', nullptr);
        break;
      case 7:
        edit.CommandProcessor(ecToggleMode, '\0', nullptr);
        edit.CommandProcessor(ecChar, 'o', nullptr);
        edit.CommandProcessor(ecToggleMode, '\0', nullptr);
        break;
    }
  }

  FakePlatform platform;
  TCustomVpEdit edit;
};

struct EditCase {
  const char* name;
  bool utf8;
  int tabWidth;
  bool trim;
};

class LineCellsAfterEdits : public LineCells, public ::testing::WithParamInterface<EditCase> {};

// Random edits of the kinds the keys make on two long lines around a short one; after each
// batch the columns agree with the plain walk, and undoing everything gives the text back.
TEST_P(LineCellsAfterEdits, AgreeWithAPlainWalk) {
  const EditCase& c = GetParam();
  std::mt19937 rng(20261215u + static_cast<unsigned>(c.tabWidth));
  const std::string original =
      MixedLine(40'000, rng, c.utf8) + "\n" + "short\n" + MixedLine(30'000, rng, c.utf8) + "\n";
  edit.SetText(original);
  ASSERT_EQ(edit.Encoding(), c.utf8 ? teUtf8 : teCodePage);
  edit.SetTabWidth(c.tabWidth);
  if (c.trim) {
    TVpEditorOptions o = edit.Options();
    edit.SetOptions(o.Include(eoTrimTrailingSpaces));
  }
  edit.SetMaxUndo(100'000);
  const std::string before = edit.Lines().FileContent();
  for (int round = 0; round < 12; ++round) {
    // Lookups far along first, so that points exist behind the places the edits change.
    ExpectPlainAnswers(1, rng);
    ExpectPlainAnswers(3, rng);
    for (int k = 0; k < 8; ++k)
      RandomEdit(round % 2 == 0 ? 1 : 3, rng);
  }
  ExpectPlainAnswers(1, rng);
  ExpectPlainAnswers(3, rng);
  while (edit.CanUndo())
    edit.Undo();
  EXPECT_EQ(edit.Lines().FileContent(), before);
  ExpectPlainAnswers(1, rng);
  ExpectPlainAnswers(3, rng);
}

INSTANTIATE_TEST_SUITE_P(Edit, LineCellsAfterEdits,
                         ::testing::Values(EditCase{"Utf8Tab8", true, 8, false},
                                           EditCase{"Utf8Tab3Trimmed", true, 3, true},
                                           EditCase{"CodePageTab4", false, 4, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Lines inserted or deleted above a long line, lines exchanged behind the editor's back, and a
// new tab width: the points follow their line or are dropped.
TEST_F(LineCells, PointsFollowTheirLine) {
  std::mt19937 rng(7u);
  const std::string a = MixedLine(20'000, rng, true), b = MixedLine(25'000, rng, true);
  edit.SetText("top\n" + a + "\n" + b + "\n");
  ExpectPlainAnswers(2, rng);
  ExpectPlainAnswers(3, rng);
  // A line break at the top moves both long lines down one.
  edit.SetCaretAndSelection({2, 1}, {2, 1}, {2, 1});
  edit.CommandProcessor(ecLineBreak, '\0', nullptr);
  ASSERT_EQ(edit.Lines().Get(2), a);
  ExpectPlainAnswers(3, rng);
  ExpectPlainAnswers(4, rng);
  // Backspace at the start of the second line joins it to the first: the long lines move up.
  edit.SetCaretAndSelection({1, 2}, {1, 2}, {1, 2});
  edit.CommandProcessor(ecDeleteLastChar, '\0', nullptr);
  ASSERT_EQ(edit.Lines().Get(1), a);
  ExpectPlainAnswers(2, rng);
  ExpectPlainAnswers(3, rng);
  // The buffer swaps two lines without a word to the editor.
  edit.Lines().Exchange(1, 2);
  ASSERT_EQ(edit.Lines().Get(1), b);
  ExpectPlainAnswers(2, rng);
  ExpectPlainAnswers(3, rng);
  edit.SetTabWidth(5);
  ExpectPlainAnswers(2, rng);
  ExpectPlainAnswers(3, rng);
}

// Bytes just before a change may join what follows into one character: a lone lead byte before
// a removed letter meets its continuation byte. No remembered point may then sit inside it.
TEST_F(LineCells, CharacterJoinedAcrossARememberedPoint) {
  for (std::size_t lead : {4094u, 4095u, 4096u, 4097u}) {
    SCOPED_TRACE(lead);
    std::string line(lead, 'a');
    line += "\xC3X\xA9";
    line += std::string(12'000, 'b') + "\xE6\x97\xA5" + std::string(100, 'c');
    edit.SetText(line + "\n");
    edit.Lines().SetEncoding(teUtf8);  // bytes that are not UTF-8, read as UTF-8 anyway
    std::mt19937 rng(static_cast<unsigned>(lead));
    ExpectPlainAnswers(1, rng);
    const int x = static_cast<int>(lead) + 2;  // the "X"
    edit.SetCaretAndSelection({x, 1}, {x, 1}, {x, 1});
    edit.CommandProcessor(ecDeleteChar, '\0', nullptr);
    ASSERT_EQ(edit.Lines().View(0).substr(lead, 2), "\xC3\xA9");
    ExpectPlainAnswers(1, rng);
  }
}

}  // namespace
}  // namespace vp
