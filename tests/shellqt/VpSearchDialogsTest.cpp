// The search, replace and confirm dialogs used as a user uses them, and what they keep in the
// settings file between uses.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "ShellSupport.h"
#include "VpIniFile.h"
#include "VpSearchDialogs.h"
#include "support/QtTestClass.h"
#include "support/TempDir.h"

using namespace vp;

namespace {

// Qt's own types, so that a failed comparison prints both sides.
QStringList Q(const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& item : items)
    list << QString::fromStdString(item);
  return list;
}
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Runs a modal dialog while `user` acts on it; a dialog that the user left open ends with -99.
int ExecWith(QDialog& dialog, const std::function<void()>& user) {
  // The timer fires only once exec() below runs its event loop, so the dialog is already open when
  // the user's part starts. Capturing by reference is fine because exec() does not return before
  // the dialog is closed.
  QTimer::singleShot(0, &dialog, [&] {
    user();
    // An action that closed the dialog has also hidden it, and its own result stands. Without this
    // line a dialog left open would keep exec() waiting forever; -99 matches none of the results
    // the tests expect.
    if (dialog.isVisible()) dialog.done(-99);
  });
  return dialog.exec();
}

QLineEdit* SearchEdit(TTextSearchDialog& d) {
  return d.cbSearchText->lineEdit();
}

// Writes a history the way the dialogs store it: {"a", "b"} gives the section header, then
// Count=2, Item0=a and Item1=b. Nothing is escaped, so the items must not contain line breaks.
std::string HistorySection(const QStringList& items) {
  std::string text = "[SearchReplace.cbSearchText_Items]\nCount=" + std::to_string(items.size());
  for (qsizetype i = 0; i < items.size(); ++i)
    text += "\nItem" + std::to_string(i) + "=" + items[i].toStdString();
  return text + "\n";
}

}  // namespace

class VpSearchDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void captionsAndTexts();
  void filledByKeyboard_data();
  void filledByKeyboard();
  void history_data();
  void history();
  void settingsCarryToTheNextDialog();
  void cancelKeepsHistoryButSavesOptions();
  void withoutSettingsNothingIsKept();
  void failedSettingsWriteIsShown();
  void placeForMatch_data();
  void placeForMatch();
  void placeForMatchStaysOnScreen_data();
  void placeForMatchStaysOnScreen();
  void confirmWordsTheQuestion();
  void confirmResults_data();
  void confirmResults();
};

void VpSearchDialogsTest::captionsAndTexts() {
  // A null parent and null settings: nothing is read from a file, so the option checks further
  // down see the built-in defaults.
  TTextReplaceDialog r(nullptr, nullptr);
  TTextSearchDialog s(nullptr, nullptr);
  TConfirmReplaceDialog c;
  // In these texts "&" marks the letter that works with Alt, and the blanks around "Direction" are
  // part of the title.
  const std::vector<std::pair<QString, QString>> texts = {
      {s.windowTitle(), "Search Text"},
      {r.windowTitle(), "Replace text"},
      {s.Label1->text(), "&Search for:"},
      {r.Label2->text(), "&Replace with:"},
      {s.gbSearchOptions->title(), "Options"},
      {s.cbSearchCaseSensitive->text(), "C&ase sensitivity"},
      {s.cbSearchWholeWords->text(), "&Whole words only"},
      {s.cbSearchFromCursor->text(), "Search from &caret"},
      {s.cbSearchSelectedOnly->text(), "&Selected text only"},
      {s.rgSearchDirection->title(), " Direction "},
      {s.rbForward->text(), "&Forward"},
      {s.rbBackward->text(), "&Backward"},
      {s.btnOK->text(), "OK"},
      {s.btnCancel->text(), "Cancel"},
      {c.windowTitle(), "Confirm replace"},
      {c.btnReplace->text(), "&Yes"},
      {c.btnSkip->text(), "&No"},
      {c.btnCancel->text(), "Cancel"},
      {c.btnReplaceAll->text(), "Yes to &all"},
  };
  for (const auto& [actual, expected] : texts)
    QCOMPARE(actual, expected);
  // A first use: nothing ticked, forward, and OK / Yes answer Enter.
  QVERIFY(!s.CaseSensitive() && !s.WholeWords() && !s.FromCaret() && !s.SelectedOnly());
  QVERIFY(!s.Backward() && s.rbForward->isChecked());
  QVERIFY(s.btnOK->isDefault() && c.btnReplace->isDefault());
  QVERIFY(!c.Image1->pixmap().isNull());
}

void VpSearchDialogsTest::filledByKeyboard_data() {
  QTest::addColumn<bool>("replace");
  QTest::newRow("search") << false;
  QTest::newRow("replace") << true;
}

// Prefilled text is selected, so typing replaces it; Enter closes with OK.
void VpSearchDialogsTest::filledByKeyboard() {
  QFETCH(bool, replace);
  // The replace dialog is a search dialog with more in it, so both rows run through the base type,
  // and only the replace row may cast down to reach the extra box.
  std::unique_ptr<TTextSearchDialog> d;
  if (replace)
    d = std::make_unique<TTextReplaceDialog>(nullptr, nullptr);
  else
    d = std::make_unique<TTextSearchDialog>(nullptr, nullptr);
  d->SetSearchText("word under caret");
  const int result = ExecWith(*d, [&] {
    QTest::keyClicks(SearchEdit(*d), "needle");
    if (replace) {
      auto* r = static_cast<TTextReplaceDialog*>(d.get());
      QTest::keyClicks(r->cbReplaceText, "thread");
    }
    QTest::mouseClick(d->cbSearchCaseSensitive, Qt::LeftButton);
    QTest::mouseClick(d->cbSearchWholeWords, Qt::LeftButton);
    QTest::mouseClick(d->rbBackward, Qt::LeftButton);
    // Enter is sent to the text box, not to the OK button, and the box has to pass it on for the
    // dialog to close as accepted.
    QTest::keyClick(SearchEdit(*d), Qt::Key_Return);
  });
  QCOMPARE(result, int(QDialog::Accepted));
  QCOMPARE(Q(d->SearchText()), QString("needle"));
  QVERIFY(d->CaseSensitive() && d->WholeWords() && d->Backward());
  QVERIFY(!d->FromCaret() && !d->SelectedOnly());
  QCOMPARE(Q(d->History()), QStringList{"needle"});
  // The direction is not among the flags: Backward() is true at this point, yet just these two are
  // expected. A caller has to ask for the direction separately.
  TVpSearchFlags expected{sfMatchCase, sfWholeWord};
  if (replace) {
    // The replace dialog adds three flags of its own to the two above, the prompt among them, with
    // no box ticked for it.
    expected = expected | TVpSearchFlags{sfReplace, sfReplaceAll, sfPrompt};
    QCOMPARE(Q(static_cast<TTextReplaceDialog*>(d.get())->ReplaceWith()), QString("thread"));
  }
  QCOMPARE(d->SearchFlags().Bits(), expected.Bits());
}

// Each row gives the stored list, what the user does and the list expected afterwards, newest
// first. An empty "typed" cannot stand for clearing the box; it leaves the box as it is.
void VpSearchDialogsTest::history_data() {
  using H = QStringList;
  QTest::addColumn<H>("stored");
  QTest::addColumn<QString>("typed");  // replaces what the box holds; empty: leave it
  QTest::addColumn<int>("picked");     // history entry chosen from the list, -1 none
  QTest::addColumn<bool>("ok");
  QTest::addColumn<H>("expected");
  QTest::addColumn<QString>("searched");

  QTest::newRow("new text goes on top")
      << H{"a", "b"} << "c" << -1 << true << H{"c", "a", "b"} << "c";
  // "Foo" matches the stored "foo" without regard to case, so the old entry goes and the new
  // spelling takes the top: bar, foo, baz becomes Foo, bar, baz.
  QTest::newRow("same text in other case replaces the entry")
      << H{"bar", "foo", "baz"} << "Foo" << -1 << true << H{"Foo", "bar", "baz"} << "Foo";
  // Choosing index 2 puts "c" into the box, and accepting moves that entry to the top instead of
  // adding a second one.
  QTest::newRow("entry picked from the list moves up")
      << H{"a", "b", "c"} << "" << 2 << true << H{"c", "a", "b"} << "c";
  QTest::newRow("top entry stays single") << H{"a", "b"} << "a" << -1 << true << H{"a", "b"} << "a";
  // Accepting an empty box is allowed: the dialog still ends with OK, and the history stays as it
  // was.
  QTest::newRow("empty text is not kept") << H{"a"} << "" << -1 << true << H{"a"} << "";
  // The box still holds "x" after the cancel, so SearchText() alone does not tell whether the user
  // agreed; the dialog's result does.
  QTest::newRow("cancel keeps the history")
      << H{"a", "b"} << "x" << -1 << false << H{"a", "b"} << "x";
  // Case folding has to cover letters beyond ASCII: "äpfel" replaces "ÄPFEL", which comparing
  // bytes would miss.
  QTest::newRow("non-ASCII text folds case")
      << H{"straße", "ÄPFEL"} << "äpfel" << -1 << true << H{"äpfel", "straße"} << "äpfel";
  // The clean-up happens on loading, as the dialog is cancelled here. Of "a" and "A" the first
  // spelling stays, and the blank entry goes.
  QTest::newRow("stored blanks and repeats are dropped")
      << H{"a", "", "A", "b"} << "" << -1 << false << H{"a", "b"} << "";

  // With 60 stored entries and one new, 61 must come back, the oldest among them.
  H many;
  for (int i = 0; i < 60; ++i)
    many << QString("t%1").arg(i);
  H more = many;
  more.prepend("new");
  QTest::newRow("no length limit") << many << "new" << -1 << true << more << "new";
}

void VpSearchDialogsTest::history() {
  QFETCH(QStringList, stored);
  QFETCH(QString, typed);
  QFETCH(int, picked);
  QFETCH(bool, ok);
  QFETCH(QStringList, expected);
  QFETCH(QString, searched);

  vp::test::TempDir dir;
  const std::string path = dir.File("vellumpad.ini");
  vp::test::WriteFile(path, HistorySection(stored));
  TVpIniFile ini(path);
  {
    // The first dialog lives in a block of its own, so it is destroyed before the next one is
    // built from the same settings.
    TTextSearchDialog d(nullptr, &ini);
    QVERIFY(d.SearchText().empty());  // the history fills the list, not the box
    const int result = ExecWith(d, [&] {
      // Picking comes before typing, so a row that used both would end with the typed text in the
      // box.
      if (picked >= 0) d.cbSearchText->setCurrentIndex(picked);
      if (!typed.isEmpty()) SearchEdit(d)->setText(typed);
      QTest::mouseClick(ok ? d.btnOK : d.btnCancel, Qt::LeftButton);
    });
    QCOMPARE(result, int(ok ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(Q(d.SearchText()), searched);
    // Checked twice: here in the dialog just closed, and below in a new one, which can know the
    // list only from the settings.
    QCOMPARE(Q(d.History()), expected);
  }
  // And the next dialog starts with exactly that list.
  TTextSearchDialog next(nullptr, &ini);
  QCOMPARE(Q(next.History()), expected);
}

void VpSearchDialogsTest::settingsCarryToTheNextDialog() {
  vp::test::TempDir dir;
  const std::string path = dir.File("vellumpad.ini");
  TVpIniFile ini(path);
  {
    TTextSearchDialog d(nullptr, &ini);
    ExecWith(d, [&] {
      // The text has quotes of its own, which must come back unchanged from the file, where they
      // could be taken for quoting.
      QTest::keyClicks(SearchEdit(d), "\"quoted\"");
      d.cbSearchFromCursor->setChecked(true);
      d.cbSearchSelectedOnly->setChecked(true);
      d.rbBackward->setChecked(true);
      d.accept();
    });
  }
  {
    // Types a second text and touches no option. The choices found at the end must therefore have
    // been loaded from the first dialog and saved again by this one.
    TTextSearchDialog d(nullptr, &ini);
    ExecWith(d, [&] {
      QTest::keyClicks(SearchEdit(d), "plain");
      d.accept();
    });
  }
  // What another instance or a later run finds in the file.
  TVpIniFile reread(path);
  // Index 1 is Backward. The default of -1 differs from both choices, so a missing entry cannot
  // pass for a stored one.
  QCOMPARE(reread.ReadInteger("SearchReplace", "rgSearchDirection_ItemIndex", -1), 1);
  QCOMPARE(Q(reread.ReadString("SearchReplace", "cbSearchFromCursor_Checked", "")), "True");
  // An unticked box is written out as "False"; the empty default would show up if the entry were
  // missing.
  QCOMPARE(Q(reread.ReadString("SearchReplace", "cbSearchCaseSensitive_Checked", "")), "False");
  QCOMPARE(reread.ReadInteger("SearchReplace.cbSearchText_Items", "Count", 0), 2);

  // The replace dialog after a restart shows the search dialog's choices.
  TTextReplaceDialog r(nullptr, &reread);
  QVERIFY(r.FromCaret() && r.SelectedOnly() && r.Backward());
  QVERIFY(!r.CaseSensitive() && !r.WholeWords());
  // The newest text comes first, and the replace dialog shares this history with the search
  // dialog.
  QCOMPARE(Q(r.History()), (QStringList{"plain", "\"quoted\""}));
  QVERIFY(r.ReplaceWith().empty());
}

void VpSearchDialogsTest::cancelKeepsHistoryButSavesOptions() {
  vp::test::TempDir dir;
  const std::string path = dir.File("vellumpad.ini");
  // The history starts with one entry, so the end of the test can tell "left alone" from both
  // "extended" and "emptied".
  vp::test::WriteFile(path, HistorySection({"kept"}));
  TVpIniFile ini(path);
  {
    TTextReplaceDialog d(nullptr, &ini);
    const int result = ExecWith(d, [&] {
      QTest::keyClicks(SearchEdit(d), "dropped");
      QTest::keyClicks(d.cbReplaceText, "also dropped");
      QTest::mouseClick(d.cbSearchCaseSensitive, Qt::LeftButton);
      QTest::mouseClick(d.rbBackward, Qt::LeftButton);
      // Escape goes to the dialog itself and rejects it. The options set just before are saved all
      // the same.
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    QCOMPARE(result, int(QDialog::Rejected));
  }
  // The options were set in a replace dialog and are read back in a search dialog, so the two
  // kinds share them in the settings.
  TTextSearchDialog next(nullptr, &ini);
  QVERIFY(next.CaseSensitive() && next.Backward());
  QCOMPARE(Q(next.History()), QStringList{"kept"});
}

void VpSearchDialogsTest::withoutSettingsNothingIsKept() {
  {
    TTextSearchDialog d(nullptr, nullptr);
    // accept() is called without the dialog ever being shown. The second dialog must not see the
    // text or the tick, which shows that no state is shared between dialogs outside the settings.
    d.SetSearchText("once");
    d.cbSearchWholeWords->setChecked(true);
    d.accept();
  }
  TTextSearchDialog next(nullptr, nullptr);
  QVERIFY(next.History().empty());
  QVERIFY(!next.WholeWords());
}

// The settings file cannot be replaced (its folder is a file): the user is told, naming it.
void VpSearchDialogsTest::failedSettingsWriteIsShown() {
  vp::test::TempDir dir;
  // An empty file stands where the path needs a folder. Writing below it fails for any user,
  // whatever the permissions, which a read-only folder would not ensure for root.
  vp::test::WriteFile(dir.File("blocker"), "");
  const std::string path = dir.File("blocker") + "/vellumpad.ini";
  TVpIniFile ini(path);
  QStringList shown;
  // The handler replaces the real message box, which would otherwise wait for a click that never
  // comes. It refers to the local list, so it must be taken out again before this function ends.
  const TVpMessageBoxHandler previous =
      SetMessageBoxHandler([&](QWidget*, TVpMessageKind kind, const QString& text,
                               QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        if (kind == TVpMessageKind::Error) shown << text;
        return QMessageBox::Ok;
      });
  {
    TTextSearchDialog d(nullptr, &ini);
    d.SetSearchText("x");
    d.accept();
  }
  // The old handler goes back before the checks, because a failed check returns at once and would
  // leave the handler pointing at a dead list.
  SetMessageBoxHandler(previous);
  QCOMPARE(shown.size(), 1);
  QVERIFY2(shown[0].contains(QString::fromStdString(path)), qPrintable(shown[0]));
}

void VpSearchDialogsTest::placeForMatch_data() {
  // Positions relative to the dialog's own width w and height h, so the layout's exact size
  // does not matter. The window is 100 pixels high with its top at 200, so the lower third
  // starts below 200 + round(100 * 2 / 3) = 267.
  QTest::addColumn<QRect>("window");
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("lineTop");
  QTest::addColumn<int>("lineBottom");
  QTest::addColumn<QString>("expectLeft");  // "x", "right", "centre"
  QTest::addColumn<bool>("expectAbove");

  const QRect wide(100, 200, 1200, 100);
  QTest::newRow("match near the top: below it") << wide << 300 << 210 << 226 << "x" << false;
  // The bottom of the line is exactly 267, which still counts as the upper part; the next row, one
  // pixel lower at 268, goes above.
  QTest::newRow("line ending at two thirds: below") << wide << 300 << 251 << 267 << "x" << false;
  QTest::newRow("line ending just past two thirds: above")
      << wide << 300 << 252 << 268 << "x" << true;
  QTest::newRow("match near the bottom: above") << wide << 300 << 280 << 296 << "x" << true;
  // The window ends at 100 + 1200 = 1300. A dialog starting at 1290 would stick out, so it moves
  // left until its right edge meets the window's.
  QTest::newRow("match at the right edge: kept inside")
      << wide << 1290 << 210 << 226 << "right" << false;
  // The window is 41 pixels wide, less than the dialog, so keeping inside is impossible and the
  // dialog sticks out evenly on both sides: at a width of 341 it would start at 500 - 300 / 2 =
  // 350.
  QTest::newRow("narrow window: centred over it")
      << QRect(500, 200, 41, 100) << 510 << 210 << 226 << "centre" << false;
}

void VpSearchDialogsTest::placeForMatch() {
  QFETCH(QRect, window);
  QFETCH(int, x);
  QFETCH(int, lineTop);
  QFETCH(int, lineBottom);
  QFETCH(QString, expectLeft);
  QFETCH(bool, expectAbove);

  TConfirmReplaceDialog c;
  const int w = c.width(), h = c.height();
  QVERIFY(w > 41);  // the narrow case needs a window narrower than the dialog
  // The area given is far larger than the windows in the rows, so the screen's limits do not shift
  // the result and the rules for the window are tested alone.
  c.PlaceForMatch(window, x, lineTop, lineBottom, "abc", QRect(0, 0, 4000, 3000));

  int left = x;
  // Uses x + width, because QRect::right() is one pixel less.
  if (expectLeft == "right") left = window.x() + window.width() - w;
  if (expectLeft == "centre") left = window.x() - (w - window.width()) / 2;
  // The gap to the line is 4 pixels on either side. Above, the dialog's height has to come off as
  // well, since the position is its top left corner.
  const int top = expectAbove ? lineTop - h - 4 : lineBottom + 4;
  QCOMPARE(c.pos(), QPoint(left, top));
  QCOMPARE(c.size(), QSize(w, h));
}

// In the first row the two-thirds mark is at round(1400 * 2 / 3) = 933 and the line ends at 676,
// so below is the first choice. The dialog would start at 680, but the screen ends at 700, so it
// goes above.
void VpSearchDialogsTest::placeForMatchStaysOnScreen_data() {
  QTest::addColumn<QRect>("window");
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("lineTop");
  QTest::addColumn<bool>("expectAbove");  // after taking the other side of the line

  // Windows that reach past the screen's bottom or top edge.
  QTest::newRow("no room below: above instead") << QRect(0, 0, 1000, 1400) << 50 << 660 << true;
  // Here the mark is at -1200 + 867 = -333 and the line ends at 36, so above is the first choice.
  // Only 20 pixels of screen lie over the line, so the dialog goes below, at 40.
  QTest::newRow("no room above: below instead") << QRect(0, -1200, 1000, 1300) << 50 << 20 << false;
}

void VpSearchDialogsTest::placeForMatchStaysOnScreen() {
  QFETCH(QRect, window);
  QFETCH(int, x);
  QFETCH(int, lineTop);
  QFETCH(bool, expectAbove);
  const QRect screen(0, 0, 1000, 700);
  const int lineBottom = lineTop + 16;

  TConfirmReplaceDialog c;
  c.PlaceForMatch(window, x, lineTop, lineBottom, "abc", screen);
  QVERIFY(screen.contains(c.frameGeometry()));
  QCOMPARE(c.y(), expectAbove ? lineTop - c.height() - 4 : lineBottom + 4);

  // A window hanging off the screen's left side: the dialog is pulled onto the screen.
  c.PlaceForMatch(QRect(-900, 100, 40, 500), -890, 110, 126, "abc", screen);
  // Horizontally the window ends at -860, so the left edge of the screen, 0, wins. Vertically
  // nothing is in the way: 126 + 4 = 130.
  QCOMPARE(c.pos(), QPoint(0, 130));

  // Without an explicit area the screen holding the match limits the dialog.
  QScreen* primary = QGuiApplication::primaryScreen();
  const QRect avail = primary->availableGeometry();
  // The window is three times as high as the screen area, so a line at the screen's bottom still
  // lies in its upper two thirds and below is tried first. With the match at the right edge too,
  // the dialog has to give way in both directions.
  c.PlaceForMatch(QRect(avail.x(), avail.y(), avail.width(), avail.height() * 3), avail.right(),
                  avail.bottom() - 20, avail.bottom() - 4, "abc");
  QVERIFY(avail.contains(c.frameGeometry()));
}

void VpSearchDialogsTest::confirmWordsTheQuestion() {
  TConfirmReplaceDialog c;
  c.PlaceForMatch(QRect(0, 0, 800, 600), 10, 10, 26, "<b>x</b> & \"y\"");
  // The matched text comes from the user's document, so it must appear as it is: the tags stay
  // visible, and its quotes are not escaped within the outer pair.
  QCOMPARE(c.lblConfirmation->text(), QString("Replace this occurrence of \"<b>x</b> & \"y\"\"?"));
  QCOMPARE(c.lblConfirmation->textFormat(), Qt::PlainText);
  // The dialog keeps its designed size whatever the text.
  const QSize size = c.size();
  // A match of 5000 characters must not widen the dialog, as its placement is worked out from its
  // size.
  c.PlaceForMatch(QRect(0, 0, 800, 600), 10, 10, 26, std::string(5000, 'w'));
  QCOMPARE(c.size(), size);
}

// Covers the four buttons and the ways to answer without one. Enter must count as Yes, while
// Escape and closing the window must both count as Cancel, so that leaving the dialog never
// replaces anything.
void VpSearchDialogsTest::confirmResults_data() {
  QTest::addColumn<QString>("press");  // a button's name, or a key
  QTest::addColumn<int>("result");
  QTest::addColumn<int>("action");
  QTest::newRow("Yes") << "btnReplace" << int(TConfirmReplaceDialog::crYes) << int(rpaReplace);
  QTest::newRow("No") << "btnSkip" << int(TConfirmReplaceDialog::crNo) << int(rpaSkip);
  QTest::newRow("Cancel") << "btnCancel" << int(TConfirmReplaceDialog::crCancel) << int(rpaCancel);
  QTest::newRow("Yes to all") << "btnReplaceAll" << int(TConfirmReplaceDialog::crYesToAll)
                              << int(rpaReplaceAll);
  QTest::newRow("Enter is Yes") << "Return" << int(TConfirmReplaceDialog::crYes) << int(rpaReplace);
  QTest::newRow("Escape is Cancel")
      << "Escape" << int(TConfirmReplaceDialog::crCancel) << int(rpaCancel);
  QTest::newRow("closing is Cancel")
      << "close" << int(TConfirmReplaceDialog::crCancel) << int(rpaCancel);
}

void VpSearchDialogsTest::confirmResults() {
  QFETCH(QString, press);
  QFETCH(int, result);
  QFETCH(int, action);
  TConfirmReplaceDialog c;
  c.PlaceForMatch(QRect(0, 0, 800, 600), 10, 10, 26, "abc");
  // Maps the names in the rows to this dialog's buttons. A row cannot carry the pointers itself,
  // because the dialog is made anew for each row.
  const QMap<QString, QPushButton*> buttons = {{"btnReplace", c.btnReplace},
                                               {"btnSkip", c.btnSkip},
                                               {"btnCancel", c.btnCancel},
                                               {"btnReplaceAll", c.btnReplaceAll}};
  const int got = ExecWith(c, [&] {
    if (buttons.contains(press))
      QTest::mouseClick(buttons[press], Qt::LeftButton);
    else if (press == "Return")
      QTest::keyClick(&c, Qt::Key_Return);
    else if (press == "Escape")
      QTest::keyClick(&c, Qt::Key_Escape);
    else
      c.close();
  });
  QCOMPARE(got, result);
  // The dialog's result is not yet the editor's action; ReplaceActionFor translates it, and each
  // row checks both steps.
  QCOMPARE(int(ReplaceActionFor(got)), action);
}

VP_QTEST_CLASS(VpSearchDialogsTest)
#include "VpSearchDialogsTest.moc"
