// The colours and fonts dialog as a user drives it: choosing languages and properties, picking
// colours with either button, the style buttons, the recent colours and their file, hovering,
// Reset, the font area and its font dialog, and every open document following at once. The
// dialog needs no main window: editors that follow the settings stand for the documents, except
// where the main window's command is what is tested.
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "Colors2Unit.h"
#include "MainWindowTestSupport.h"
#include "SettingsTestSupport.h"
#include "support/QtTestClass.h"

using namespace vp;
using vp::test::Action;
using vp::test::SettingsBench;
using vp::test::ShellTestEnv;

namespace {

QStringList ListTexts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i)
    texts << list->item(i)->text();
  return texts;
}

// Clicks the item with that text as a user would.
void ClickItem(QListWidget* list, const QString& text) {
  const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
  QVERIFY2(found.size() == 1, qPrintable(text));
  list->scrollToItem(found.front());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(found.front()).center());
  QCOMPARE(list->currentItem(), found.front());
}

void ClickCell(TfrmSetColors& dlg, int col, int row, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mousePress(dlg.ColorGrid, button, {}, dlg.ColorGrid->CellRect(col, row).center());
  QTest::mouseRelease(dlg.ColorGrid, button, {}, dlg.ColorGrid->CellRect(col, row).center());
}

// 0x00BBGGRR of a colour written 0xRRGGBB.
constexpr TColor Rgb(std::uint32_t rrggbb) {
  return static_cast<TColor>(((rrggbb & 0xFF) << 16) | (rrggbb & 0xFF00) | (rrggbb >> 16));
}

TVpHighlighterAttributes* AttributeNamed(TVpCustomHighlighter* h, const std::string& name) {
  for (int i = 0; i < h->AttrCount(); ++i)
    if (h->AttrByIndex(i)->Name() == name) return h->AttrByIndex(i);
  return nullptr;
}

// The first and last column of an image that hold a pixel of colour (-1 when none does),
// looking only at pixels at least margin away from the edges.
std::pair<int, int> ColumnsHolding(const QImage& image, const QColor& colour, int margin = 0,
                                   bool equal = true) {
  int first = -1, last = -1;
  for (int x = margin; x < image.width() - margin; ++x)
    for (int y = margin; y < image.height() - margin; ++y)
      if ((image.pixelColor(x, y) == colour) == equal) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

}  // namespace

class Colors2UnitTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ShellTestEnv> env_;
  // The settings, the highlighters and the settings file, with editors for the documents.
  std::unique_ptr<SettingsBench> bench_;
  TVpEdit* cppDoc_ = nullptr;
  TVpEdit* textDoc_ = nullptr;
  TVpCustomHighlighter* cpp_ = nullptr;
  // What the font dialog runs through; empty: really modal.
  TVpDialogRunner modal_;

  std::unique_ptr<TfrmSetColors> OpenDialog() {
    auto dlg =
        std::make_unique<TfrmSetColors>(bench_->settings, bench_->highlighters, &bench_->ini);
    dlg->ExecHandler = [this](QDialog& dialog) { return RunDialog(modal_, dialog); };
    dlg->show();
    if (!QTest::qWaitForWindowExposed(dlg.get())) return nullptr;
    return dlg;
  }

  // The C++ document's own view of an attribute: the one its editor paints a token with.
  TVpHighlighterAttributes* CommentAttriOfDocument() {
    std::string token;
    TVpHighlighterAttributes* attri = nullptr;
    cppDoc_->Editor().TokenAt({4, 1}, token, attri);
    return attri;
  }

 private slots:
  void init() {
    env_ = std::make_unique<ShellTestEnv>();
    bench_ = std::make_unique<SettingsBench>(env_->Path("vellumpad.ini"));
    modal_ = nullptr;
    cpp_ = bench_->highlighters.ByName("CppHighlighter1");
    QVERIFY(cpp_ != nullptr);
    cppDoc_ = &bench_->NewEditor();
    cppDoc_->Editor().SetHighlighter(cpp_);
    cppDoc_->Editor().SetText("// note\nint x;\n");
    textDoc_ = &bench_->NewEditor();
  }
  void cleanup() {
    bench_.reset();
    env_.reset();
  }

  void opensOnTheFontEntryWithEveryLanguageSorted();
  void pickingColoursAndStylesChangesTheSharedAttribute();
  void defaultColoursGoThroughTheSettings_data();
  void defaultColoursGoThroughTheSettings();
  void theHatchedCellMeansNoColourOfItsOwn();
  void recentColoursStayUniqueDropTheOldestAndPersist();
  void hoveringShowsPreviewsAndTheColourText();
  void resetUndoesOnlyWhatChangedSinceTheEntryWasChosen();
  void resetOfTheDefaultColoursAndFont();
  void charsetNames_data();
  void charsetNames();
  void aSmallGridSpreadsItsLeftoverPixels();
  void fontDialogOffersFixedPitchAndApplyReachesEveryDocument();
  void mainWindowCommandRunsTheDialogOnce();
  void screenshot();
};

void Colors2UnitTest::opensOnTheFontEntryWithEveryLanguageSorted() {
  auto dlg = OpenDialog();
  QVERIFY(dlg);
  QCOMPARE(dlg->windowTitle(), QStringLiteral("Editor colors"));
  // Every language once, the plain HTML one included and the multi-highlighter left out.
  QCOMPARE(ListTexts(dlg->lbHighlighters), QStringList({" Default  font",
                                                        " Default colors",
                                                        "C++",
                                                        "Cascading Stylesheets",
                                                        "CMake",
                                                        "Delphi/C++ Builder Form Definitions",
                                                        "Diff/Patch",
                                                        "HTML Document",
                                                        "INI files",
                                                        "Inno Setup scripts",
                                                        "Java",
                                                        "Javascript",
                                                        "JSON",
                                                        "JSON with comments",
                                                        "Makefile",
                                                        "Markdown",
                                                        "MS VBScript",
                                                        "MS-DOS Batch Language",
                                                        "ObjectPascal",
                                                        "Perl",
                                                        "PHP",
                                                        "Python",
                                                        "Shell script",
                                                        "SQL",
                                                        "Text file",
                                                        "Visual Basic",
                                                        "x86 Assembly Language",
                                                        "XML",
                                                        "YAML"}));
  QCOMPARE(dlg->lbHighlighters->currentRow(), 0);
  QCOMPARE(dlg->ActiveKind(), TfrmSetColors::TEntryKind::Font);
  QVERIFY(dlg->pnlFont->isVisible());
  QVERIFY(!dlg->pnlParent->isVisible());
  QCOMPARE(dlg->lblFontName->text(), QStringLiteral("Courier New"));
  QCOMPARE(dlg->lblFontSize->text(), QStringLiteral("10"));
  QCOMPARE(dlg->lblCharset->text(), QStringLiteral("Cyrillic"));
  QVERIFY(dlg->lblColor->text().isEmpty());

  // A language shows its attributes in the highlighter's order, the first one chosen.
  ClickItem(dlg->lbHighlighters, QStringLiteral("C++"));
  QVERIFY(dlg->pnlParent->isVisible());
  QVERIFY(!dlg->pnlFont->isVisible());
  QVERIFY(dlg->tbStyle->isVisible());
  QStringList names;
  for (int i = 0; i < cpp_->AttrCount(); ++i)
    names << QString::fromStdString(cpp_->AttrByIndex(i)->Name());
  QCOMPARE(ListTexts(dlg->lbProps), names);
  QCOMPARE(dlg->lbProps->currentRow(), 0);
  QCOMPARE(dlg->CurForeground(), cpp_->AttrByIndex(0)->Foreground());

  ClickItem(dlg->lbHighlighters, QStringLiteral(" Default colors"));
  QCOMPARE(ListTexts(dlg->lbProps), QStringList({"Normal text colors", "Selection colors"}));
  QVERIFY(!dlg->tbStyle->isVisible());
  QCOMPARE(dlg->CurForeground(), TColor{0xFFFFFF});
  QCOMPARE(dlg->CurBackground(), TColor{0x800000});
}

void Colors2UnitTest::pickingColoursAndStylesChangesTheSharedAttribute() {
  auto dlg = OpenDialog();
  QVERIFY(dlg);
  ClickItem(dlg->lbHighlighters, QStringLiteral("C++"));
  ClickItem(dlg->lbProps, QStringLiteral("Comment"));
  TVpHighlighterAttributes* comment = AttributeNamed(cpp_, "Comment");
  QVERIFY(comment != nullptr);
  QCOMPARE(CommentAttriOfDocument(), comment);
  const TFontStyles before = comment->Style();

  // The style buttons show the attribute's style and change it.
  QCOMPARE(dlg->btnItalic->isChecked(), before.Contains(fsItalic));
  if (dlg->btnBold->isChecked()) QTest::mouseClick(dlg->btnBold, Qt::LeftButton);
  QTest::mouseClick(dlg->btnUnderline, Qt::LeftButton);
  QVERIFY(comment->Style().Contains(fsUnderline));
  QVERIFY(!comment->Style().Contains(fsBold));

  // Left: text colour; right: background. Pure orange and the darkest green.
  ClickCell(*dlg, 7, 1, Qt::LeftButton);
  ClickCell(*dlg, 0, 3, Qt::RightButton);
  QCOMPARE(comment->Foreground(), Rgb(0xFF8000));
  QCOMPARE(comment->Background(), Rgb(0x002000));
  QVERIFY(comment->Style().Contains(fsUnderline));
  QCOMPARE(dlg->CurForeground(), Rgb(0xFF8000));
  QCOMPARE(dlg->CurBackground(), Rgb(0x002000));
  // The document's editor paints with that very attribute; the main-window colours are
  // untouched.
  QCOMPARE(CommentAttriOfDocument()->Foreground(), Rgb(0xFF8000));
  QCOMPARE(cppDoc_->Editor().Color(), TColor{0x800000});

  // The other attributes keep their colours; choosing one shows its own.
  const int other = dlg->lbProps->currentRow() == 0 ? 1 : 0;
  TVpHighlighterAttributes* otherAttr = cpp_->AttrByIndex(other);
  const TColor otherFore = otherAttr->Foreground();
  dlg->lbProps->setCurrentRow(other);
  QCOMPARE(otherAttr->Foreground(), otherFore);
  QCOMPARE(dlg->CurForeground(), otherFore);
  QCOMPARE(dlg->btnUnderline->isChecked(), otherAttr->Style().Contains(fsUnderline));

  // Another button than left or right picks nothing.
  const std::vector<TColor> recent = dlg->MruColors();
  ClickCell(*dlg, 5, 5, Qt::MiddleButton);
  QCOMPARE(otherAttr->Foreground(), otherFore);
  QCOMPARE(dlg->MruColors(), recent);
}

void Colors2UnitTest::defaultColoursGoThroughTheSettings_data() {
  QTest::addColumn<QString>("property");
  QTest::addColumn<int>("button");
  QTest::addColumn<int>("which");  // 0 background, 1 text, 2 selection background, 3 selection text
  QTest::newRow("normal text, left") << "Normal text colors" << int{Qt::LeftButton} << 1;
  QTest::newRow("normal text, right") << "Normal text colors" << int{Qt::RightButton} << 0;
  QTest::newRow("selection, left") << "Selection colors" << int{Qt::LeftButton} << 3;
  QTest::newRow("selection, right") << "Selection colors" << int{Qt::RightButton} << 2;
}

void Colors2UnitTest::defaultColoursGoThroughTheSettings() {
  QFETCH(QString, property);
  QFETCH(int, button);
  QFETCH(int, which);
  auto dlg = OpenDialog();
  QVERIFY(dlg);
  ClickItem(dlg->lbHighlighters, QStringLiteral(" Default colors"));
  ClickItem(dlg->lbProps, property);
  const TColor picked = Rgb(0x38FF38);
  ClickCell(*dlg, 9, 3, static_cast<Qt::MouseButton>(button));

  auto colours = [](TCustomVpEdit& ed) {
    return std::array<TColor, 4>{ed.Color(), ed.Font().Color, ed.SelectedColor().Background(),
                                 ed.SelectedColor().Foreground()};
  };
  std::array<TColor, 4> expected{0x800000, 0xFFFFFF, 0xC0C0C0, 0};
  expected[static_cast<std::size_t>(which)] = picked;
  // Both open documents at once, and a document opened afterwards.
  QCOMPARE(colours(cppDoc_->Editor()), expected);
  QCOMPARE(colours(textDoc_->Editor()), expected);
  QCOMPARE(colours(bench_->NewEditor().Editor()), expected);
  const TVpEditorSettingValues& s = bench_->settings.Values();
  QCOMPARE((std::array<TColor, 4>{s.DefaultBackground, s.DefaultTextColor, s.SelectBackground,
                                  s.SelectTextColor}),
           expected);
}

void Colors2UnitTest::theHatchedCellMeansNoColourOfItsOwn() {
  auto dlg = OpenDialog();
  QVERIFY(dlg);
  ClickItem(dlg->lbHighlighters, QStringLiteral("C++"));
  ClickItem(dlg->lbProps, QStringLiteral("Comment"));
  TVpHighlighterAttributes* comment = AttributeNamed(cpp_, "Comment");
  ClickCell(*dlg, 3, 0, Qt::RightButton);  // a background of its own
  ClickCell(*dlg, 0, 8, Qt::LeftButton);
  QCOMPARE(comment->Foreground(), clNone);
  QCOMPARE(dlg->MruColors().front(), clNone);
  QCOMPARE(dlg->CellColor(1, 8), clNone);

  // The sample writes its message in the default text colour instead of the test words.
  const QFont font = [&] {
    QFont f(QStringLiteral("Courier New"));
    f.setPointSize(10);
    f.setItalic(comment->Style().Contains(fsItalic));
    f.setBold(comment->Style().Contains(fsBold));
    return f;
  }();
  const QFontMetrics metrics(font);
  // The text's width: the columns inside the hatched frame that are not all background.
  auto textWidth = [&](const QColor& background) {
    const auto [first, last] =
        ColumnsHolding(dlg->pbSample->grab().toImage(), background, 6, false);
    return first < 0 ? 0 : last - first + 1;
  };
  const int defaultWidth = textWidth(QColor(128, 0, 0));
  QVERIFY(qAbs(defaultWidth - metrics.boundingRect(QStringLiteral("Default text color")).width()) <
          metrics.averageCharWidth());

  // A colour of its own brings the test words back; a background of none gets the hatched
  // frame around the default background.
  ClickCell(*dlg, 15, 7, Qt::LeftButton);  // white
  ClickCell(*dlg, 0, 8, Qt::RightButton);
  QCOMPARE(comment->Background(), clNone);
  const int testWidth = textWidth(QColor(0, 0, 128));
  QVERIFY(qAbs(testWidth - metrics.boundingRect(QStringLiteral("Test Test Test")).width()) <
          metrics.averageCharWidth());
  const QImage sample = dlg->pbSample->grab().toImage();
  QCOMPARE(sample.pixelColor(sample.width() / 2, 5), QColor(0, 0, 128));  // inside the frame
  bool hatched = false;
  for (int x = 0; x < 8 && !hatched; ++x)
    hatched = sample.pixelColor(x, 2) == QColor(63, 63, 63);
  QVERIFY(hatched);
}

void Colors2UnitTest::recentColoursStayUniqueDropTheOldestAndPersist() {
  // What an earlier run left, RGB(0, 96, 144) first.
  ShellTestEnv::Write(env_->Path("vellumpad.ini"),
                      "[MRU colors]\nItem_0=9461760\nUser_0=9461760\n");
  std::vector<TColor> picked;
  {
    auto dlg = OpenDialog();
    QVERIFY(dlg);
    QCOMPARE(dlg->MruColors(), std::vector<TColor>{Rgb(0x006090)});
    QCOMPARE(dlg->CellColor(1, 8), Rgb(0x006090));
    QCOMPARE(dlg->CellColor(2, 8), clNone);
    ClickItem(dlg->lbHighlighters, QStringLiteral("Java"));

    // The same colour twice, with either button, is one entry.
    ClickCell(*dlg, 2, 2);
    ClickCell(*dlg, 2, 2, Qt::RightButton);
    QCOMPARE(dlg->MruColors(), (std::vector<TColor>{Rgb(0x606000), Rgb(0x006090)}));

    // Sixteen distinct picks: the fifteen latest remain, newest in cell 1.
    for (int col = 0; col < 16; ++col) {
      ClickCell(*dlg, col, 5);
      picked.insert(picked.begin(), dlg->CellColor(col, 5));
    }
    picked.resize(15);
    QCOMPARE(dlg->MruColors(), picked);
    for (int col = 1; col <= 15; ++col)
      QCOMPARE(dlg->CellColor(col, 8), picked[static_cast<std::size_t>(col - 1)]);

    // Picking a recent colour again moves it to the front.
    const TColor older = dlg->CellColor(6, 8);
    ClickCell(*dlg, 6, 8);
    QCOMPARE(dlg->MruColors().front(), older);
    std::rotate(picked.begin(), picked.begin() + 5, picked.begin() + 6);
    QCOMPARE(dlg->MruColors(), picked);

    QTest::mouseClick(dlg->btnClose, Qt::LeftButton);
    QVERIFY(!dlg->isVisible());
  }
  // Destroying the dialog wrote them; the next one starts with the same row.
  auto again = OpenDialog();
  QVERIFY(again);
  QCOMPARE(again->MruColors(), picked);
  QCOMPARE(again->CellColor(15, 8), picked.back());
}

void Colors2UnitTest::hoveringShowsPreviewsAndTheColourText() {
  ShellTestEnv::Write(env_->Path("vellumpad.ini"),
                      "[MRU colors]\nItem_0=9461760\nUser_0=9461760\n");
  auto dlg = OpenDialog();
  QVERIFY(dlg);
  ClickItem(dlg->lbHighlighters, QStringLiteral("C++"));
  QVERIFY(!dlg->pnlPreview->isVisible());
  QVERIFY(!dlg->pnlText->isVisible());

  struct Case {
    int Col, Row;
    const char* Text;
  };
  const Case cases[] = {
      {1, 8, "RGB:   0, 96,144 <#006090>"},   // a recent colour: components in R, G, B order
      {3, 4, "RGB:   0,128,128 <#008080>"},   // two digits short of three
      {15, 7, "RGB: 255,255,255 <#FFFFFF>"},  // all three digits
      {0, 8, "Default"},                      // no colour
      {9, 8, "Default"},                      // an unused recent cell is none too
  };
  for (const Case& c : cases) {
    QTest::mouseMove(dlg->ColorGrid, dlg->ColorGrid->CellRect(c.Col, c.Row).center());
    QTRY_VERIFY(dlg->pnlPreview->isVisible());
    QVERIFY(dlg->pnlText->isVisible());
    QCOMPARE(dlg->lblColor->text(), QString::fromLatin1(c.Text));
  }

  // The previews: the hovered colour behind the current text colour, and the current background
  // behind the hovered colour as text; none falls back on the default colours.
  TVpHighlighterAttributes* first = cpp_->AttrByIndex(0);
  first->SetBackground(Rgb(0x123456));
  dlg->lbProps->setCurrentRow(1);
  dlg->lbProps->setCurrentRow(0);
  QTest::mouseMove(dlg->ColorGrid, dlg->ColorGrid->CellRect(7, 0).center());  // pure red
  QTRY_COMPARE(dlg->HoveredColor(), Rgb(0xFF0000));
  const QImage preview = dlg->pnlPreview->grab().toImage();
  const QImage text = dlg->pnlText->grab().toImage();
  QCOMPARE(preview.pixelColor(1, 1), QColor(255, 0, 0));
  QCOMPARE(text.pixelColor(1, 1), QColor(0x12, 0x34, 0x56));
  QVERIFY(ColumnsHolding(text, QColor(255, 0, 0)).first >= 0);  // "Test" in red
  QTest::mouseMove(dlg->ColorGrid, dlg->ColorGrid->CellRect(0, 8).center());
  QTRY_COMPARE(dlg->HoveredColor(), clNone);
  QCOMPARE(dlg->pnlPreview->grab().toImage().pixelColor(1, 1), QColor(0, 0, 128));

  // Leaving the grid's panel hides the previews and clears the text.
  QTest::mouseMove(dlg->lbHighlighters->viewport(), QPoint(5, 5));
  QTRY_VERIFY(!dlg->pnlPreview->isVisible());
  QVERIFY(!dlg->pnlText->isVisible());
  QVERIFY(dlg->lblColor->text().isEmpty());
}

void Colors2UnitTest::resetUndoesOnlyWhatChangedSinceTheEntryWasChosen() {
  auto dlg = OpenDialog();
  QVERIFY(dlg);
  TVpHighlighterAttributes* comment = AttributeNamed(cpp_, "Comment");
  const TColor original = comment->Foreground();
  ClickItem(dlg->lbHighlighters, QStringLiteral("C++"));
  ClickItem(dlg->lbProps, QStringLiteral("Comment"));
  ClickCell(*dlg, 7, 2);  // yellow
  QCOMPARE(comment->Foreground(), Rgb(0xFFFF00));

  // Choosing another language and coming back takes a new snapshot.
  ClickItem(dlg->lbHighlighters, QStringLiteral("Java"));
  ClickItem(dlg->lbHighlighters, QStringLiteral("C++"));
  ClickItem(dlg->lbProps, QStringLiteral("Comment"));
  ClickCell(*dlg, 7, 5);  // blue
  TVpHighlighterAttributes* last = cpp_->AttrByIndex(cpp_->AttrCount() - 1);
  const TFontStyles lastStyle = last->Style();
  dlg->lbProps->setCurrentRow(cpp_->AttrCount() - 1);
  QTest::mouseClick(dlg->btnStrike, Qt::LeftButton);
  QVERIFY(last->Style() != lastStyle);

  QTest::mouseClick(dlg->btnReset, Qt::LeftButton);
  QCOMPARE(comment->Foreground(), Rgb(0xFFFF00));
  QCOMPARE(CommentAttriOfDocument()->Foreground(), Rgb(0xFFFF00));
  QCOMPARE(last->Style(), lastStyle);
  QVERIFY(comment->Foreground() != original);
  // Reset chooses the entry again: the first property, its values shown.
  QCOMPARE(dlg->lbProps->currentRow(), 0);
  QCOMPARE(dlg->CurForeground(), cpp_->AttrByIndex(0)->Foreground());

  // Clicking the chosen entry again also takes a new snapshot.
  ClickItem(dlg->lbProps, QStringLiteral("Comment"));
  ClickCell(*dlg, 7, 3);  // green
  ClickItem(dlg->lbHighlighters, QStringLiteral("C++"));
  QTest::mouseClick(dlg->btnReset, Qt::LeftButton);
  QCOMPARE(comment->Foreground(), Rgb(0x00FF00));
}

void Colors2UnitTest::resetOfTheDefaultColoursAndFont() {
  auto dlg = OpenDialog();
  QVERIFY(dlg);
  ClickItem(dlg->lbHighlighters, QStringLiteral(" Default colors"));
  ClickCell(*dlg, 4, 4, Qt::RightButton);
  ClickItem(dlg->lbProps, QStringLiteral("Selection colors"));
  ClickCell(*dlg, 4, 6, Qt::LeftButton);
  QCOMPARE(textDoc_->Editor().Color(), Rgb(0x009F9F));
  QCOMPARE(textDoc_->Editor().SelectedColor().Foreground(), Rgb(0x9F009F));
  QTest::mouseClick(dlg->btnReset, Qt::LeftButton);
  QCOMPARE(textDoc_->Editor().Color(), TColor{0x800000});
  QCOMPARE(textDoc_->Editor().SelectedColor().Foreground(), TColor{0});
  QCOMPARE(bench_->settings.Values().DefaultBackground, TColor{0x800000});
  QCOMPARE(dlg->lbProps->currentRow(), 0);

  // The font entry: whatever changed since it was chosen goes back to every document.
  ClickItem(dlg->lbHighlighters, QStringLiteral(" Default  font"));
  bench_->settings.SetDefaultFontName("Liberation Mono");
  bench_->settings.SetDefaultFontSize(16);
  bench_->settings.SetDefaultFontScript(0);
  QTest::mouseClick(dlg->btnFontReset, Qt::LeftButton);
  QCOMPARE(cppDoc_->Editor().Font().Name, std::string("Courier New"));
  QCOMPARE(cppDoc_->Editor().Font().Size, 10);
  QCOMPARE(cppDoc_->Editor().Font().Charset, 204);
  QCOMPARE(dlg->lblFontSize->text(), QStringLiteral("10"));
  QCOMPARE(dlg->lblCharset->text(), QStringLiteral("Cyrillic"));
}

void Colors2UnitTest::charsetNames_data() {
  QTest::addColumn<int>("script");
  QTest::addColumn<QString>("name");
  QTest::newRow("0") << 0 << "Western";
  QTest::newRow("1") << 1 << "Charset #1";
  QTest::newRow("2") << 2 << "Symbol";
  QTest::newRow("161") << 161 << "Greek";
  QTest::newRow("162") << 162 << "Turkish";
  QTest::newRow("186") << 186 << "Baltic";
  QTest::newRow("204") << 204 << "Cyrillic";
  QTest::newRow("238") << 238 << "Central european";
  QTest::newRow("255") << 255 << "Charset #255";
}

void Colors2UnitTest::charsetNames() {
  QFETCH(int, script);
  QFETCH(QString, name);
  bench_->settings.SetDefaultFontScript(script);
  auto dlg = OpenDialog();
  QVERIFY(dlg);
  QCOMPARE(dlg->lblCharset->text(), name);
}

void Colors2UnitTest::aSmallGridSpreadsItsLeftoverPixels() {
  auto dlg = OpenDialog();
  QVERIFY(dlg);
  ClickItem(dlg->lbHighlighters, QStringLiteral("C++"));
  TVpColorGrid* grid = dlg->ColorGrid;
  QCOMPARE(grid->ColumnWidth(15), 20);
  QCOMPARE(grid->RowHeight(8), 20);

  // 300 = 16 * 18 + 12 and 170 = 9 * 18 + 8: the first 12 columns and 8 rows are a pixel wider.
  grid->setFixedSize(300, 170);
  QTRY_COMPARE(grid->width(), 300);
  for (int c = 0; c < 16; ++c)
    QCOMPARE(grid->ColumnWidth(c), c < 12 ? 19 : 18);
  for (int r = 0; r < 9; ++r)
    QCOMPARE(grid->RowHeight(r), r < 8 ? 19 : 18);
  int col, row;
  QVERIFY(grid->CellAt({299, 169}, col, row));
  QCOMPARE(std::make_pair(col, row), std::make_pair(15, 8));
  QVERIFY(grid->CellAt({228, 152}, col, row));
  QCOMPARE(std::make_pair(col, row), std::make_pair(12, 8));
  QVERIFY(grid->CellAt({227, 151}, col, row));
  QCOMPARE(std::make_pair(col, row), std::make_pair(11, 7));

  // The mouse picks by the same cells.
  ClickItem(dlg->lbProps, QStringLiteral("Comment"));
  QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(228, 10));
  QCOMPARE(AttributeNamed(cpp_, "Comment")->Foreground(), Rgb(0xFF8E8E));
}

void Colors2UnitTest::fontDialogOffersFixedPitchAndApplyReachesEveryDocument() {
  auto dlg = OpenDialog();
  QVERIFY(dlg);
  // OK on the font as preset keeps its name, even where a stand-in is shown for it.
  modal_ = [](QDialog& dialog) -> int {
    return qobject_cast<QFontDialog*>(&dialog) ? QDialog::Accepted : QDialog::Rejected;
  };
  QTest::mouseClick(dlg->btnChange, Qt::LeftButton);
  QCOMPARE(bench_->settings.Values().DefaultFontName, std::string("Courier New"));
  QCOMPARE(bench_->settings.Values().DefaultFontSize, 10);

  bool ran = false;
  modal_ = [&](QDialog& dialog) -> int {
    auto* fonts = qobject_cast<QFontDialog*>(&dialog);
    if (fonts == nullptr) return QDialog::Rejected;
    ran = true;
    [&] {
      QVERIFY(fonts->testOption(QFontDialog::MonospacedFonts));
      QCOMPARE(fonts->currentFont().pointSize(), 10);
      // The first list holds the families: fixed-pitch ones only.
      auto* families = fonts->findChild<QListView*>();
      QVERIFY(families != nullptr);
      QStringList offered;
      for (int i = 0; i < families->model()->rowCount(); ++i)
        offered << families->model()->index(i, 0).data().toString();
      QVERIFY(offered.contains(QStringLiteral("Liberation Mono")));
      QVERIFY(!offered.contains(QStringLiteral("DejaVu Sans")));
      QVERIFY(!offered.contains(QStringLiteral("Liberation Sans")));

      // Apply reaches every document while the dialog is still open.
      QFont chosen(QStringLiteral("DejaVu Sans Mono"));
      chosen.setPointSize(14);
      fonts->setCurrentFont(chosen);
      auto* apply = fonts->findChild<QPushButton*>(QStringLiteral("btnApply"));
      QVERIFY(apply != nullptr);
      QTest::mouseClick(apply, Qt::LeftButton);
      for (TVpEdit* doc : bench_->Editors()) {
        QCOMPARE(doc->Editor().Font().Name, std::string("DejaVu Sans Mono"));
        QCOMPARE(doc->Editor().Font().Size, 14);
      }
      QCOMPARE(dlg->lblFontSize->text(), QStringLiteral("14"));

      chosen.setPointSize(12);
      fonts->setCurrentFont(chosen);
    }();
    return QDialog::Accepted;
  };
  QTest::mouseClick(dlg->btnChange, Qt::LeftButton);
  QVERIFY(ran);
  for (TVpEdit* doc : bench_->Editors()) {
    QCOMPARE(doc->Editor().Font().Size, 12);
    QCOMPARE(doc->Editor().Font().Charset, 204);  // the script stays
  }
  QCOMPARE(bench_->NewEditor().Editor().Font().Size, 12);
  QCOMPARE(dlg->lblFontName->text(), QStringLiteral("DejaVu Sans Mono"));
  QCOMPARE(dlg->lblFontSize->text(), QStringLiteral("12"));

  // Cancel keeps what Apply did and applies nothing more.
  modal_ = [](QDialog& dialog) -> int {
    if (auto* fonts = qobject_cast<QFontDialog*>(&dialog)) {
      QFont other(QStringLiteral("Liberation Mono"));
      other.setPointSize(20);
      fonts->setCurrentFont(other);
    }
    return QDialog::Rejected;
  };
  QTest::mouseClick(dlg->btnChange, Qt::LeftButton);
  QCOMPARE(bench_->settings.Values().DefaultFontSize, 12);
  QCOMPARE(bench_->settings.Values().DefaultFontName, std::string("DejaVu Sans Mono"));
}

void Colors2UnitTest::mainWindowCommandRunsTheDialogOnce() {
  auto main = env_->MakeMain();
  TfrmEditor* doc = main->NewDocument();
  QPointer<TfrmSetColors> seen;
  env_->hooks->ModalDialog = [&](QDialog& dialog) -> int {
    auto* colours = qobject_cast<TfrmSetColors*>(&dialog);
    if (colours == nullptr) return QDialog::Rejected;
    seen = colours;
    colours->lbHighlighters->setCurrentRow(1);  // the default colours
    ClickCell(*colours, 1, 7, Qt::RightButton);
    return QDialog::Rejected;
  };
  Action(*main, "aEditorColors")->trigger();
  QVERIFY(seen.isNull());  // made for one showing
  QCOMPARE(doc->Editor().Color(), Rgb(0x121212));
  QVERIFY(ShellTestEnv::Read(env_->Path("vellumpad.ini")).find("[MRU colors]") !=
          std::string::npos);
}

void Colors2UnitTest::screenshot() {
  const QByteArray dir = qgetenv("VP_SCREENSHOT_DIR");
  if (dir.isEmpty()) QSKIP("VP_SCREENSHOT_DIR is not set");
  const QString folder = QString::fromLocal8Bit(dir);
  auto dlg = OpenDialog();
  QVERIFY(dlg);
  QVERIFY(dlg->grab().save(folder + QStringLiteral("/colors-font.png")));
  bool saved = false;
  modal_ = [&](QDialog& dialog) -> int {
    dialog.show();
    if (QTest::qWaitForWindowExposed(&dialog))
      saved = dialog.grab().save(folder + QStringLiteral("/colors-font-dialog.png"));
    return QDialog::Rejected;
  };
  QTest::mouseClick(dlg->btnChange, Qt::LeftButton);
  QVERIFY(saved);

  ClickItem(dlg->lbHighlighters, QStringLiteral("C++"));
  ClickItem(dlg->lbProps, QStringLiteral("Comment"));
  for (int col : {12, 7, 2})
    ClickCell(*dlg, col, 5, Qt::RightButton);
  ClickCell(*dlg, 13, 7);
  QTest::mouseMove(dlg->ColorGrid, dlg->ColorGrid->CellRect(5, 4).center());
  QTRY_VERIFY(dlg->pnlPreview->isVisible());
  QVERIFY(dlg->grab().save(folder + QStringLiteral("/colors-dialog.png")));
}

VP_QTEST_CLASS(Colors2UnitTest)
#include "Colors2UnitTest.moc"
