// The editor options dialog as a user drives it: each control changes every open document at
// once, Cancel (or Escape) from the Options menu puts everything back, OK keeps it, and the
// number fields never hand the documents a value they do not show. The dialog needs no main
// window: editors that follow the settings stand for the documents, except where the menu
// command itself is what is tested.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "EditorOptionsUnit.h"
#include "MainWindowTestSupport.h"
#include "SettingsTestSupport.h"
#include "VpHighlighterSQL.h"
#include "support/QtTestClass.h"

using namespace vp;
using vp::test::Action;
using vp::test::SettingsBench;
using vp::test::ShellTestEnv;

namespace {

// What a document's editor has of the settings this dialog changes.
struct EditorState {
  std::uint32_t Options = 0;
  TVpEditCaretType InsertCaret = ctVerticalLine;
  TVpEditCaretType OverwriteCaret = ctVerticalLine;
  int TabWidth = 0;
  int IndentWidth = 0;
  int RightEdge = 0;
  // Compares all six fields, so a new field joins the comparison by itself, but StateOf and
  // Describe must be extended by hand.
  friend bool operator==(const EditorState&, const EditorState&) = default;
};

// The values go in by position, in the order the struct declares them. The two carets share one
// type and the three widths another, so swapping fields there without swapping them here would
// still compile and mix them up.
EditorState StateOf(const TCustomVpEdit& e) {
  return {e.Options().Bits(), e.InsertCaret(), e.OverwriteCaret(),
          e.TabWidth(),       e.IndentWidth(), e.RightEdge()};
}

// Options print as the decimal value of their bit mask and carets as their enum numbers, which is
// enough to see which of the six values differs.
QString Describe(const EditorState& s) {
  return QStringLiteral("options %1 carets %2/%3 tab %4 indent %5 edge %6")
      .arg(s.Options)
      .arg(s.InsertCaret)
      .arg(s.OverwriteCaret)
      .arg(s.TabWidth)
      .arg(s.IndentWidth)
      .arg(s.RightEdge);
}

// Fails unless every editor shows expected.
bool EveryEditorHas(const std::vector<const TCustomVpEdit*>& editors, const EditorState& expected) {
  for (const TCustomVpEdit* editor : editors) {
    const EditorState actual = StateOf(*editor);
    if (!(actual == expected)) {
      // The caller's QVERIFY can only say that the result was false, so the differing values are
      // logged here, for the first editor that does not match.
      qWarning("document has %s, expected %s", qPrintable(Describe(actual)),
               qPrintable(Describe(expected)));
      return false;
    }
  }
  // No editors at all counts as a failure. Otherwise a test that forgot to open a document would
  // pass without checking anything.
  return !editors.empty();
}

bool EveryDocumentHas(const TfrmMain& main, const EditorState& expected) {
  std::vector<const TCustomVpEdit*> editors;
  for (const TfrmEditor* doc : main.Documents())
    editors.push_back(&doc->Editor());
  return EveryEditorHas(editors, expected);
}

// The same check for tests without a main window: the bench's editors take the place of the
// documents.
bool EveryDocumentHas(const SettingsBench& bench, const EditorState& expected) {
  std::vector<const TCustomVpEdit*> editors;
  for (const TVpEdit* editor : bench.Editors())
    editors.push_back(&editor->Editor());
  return EveryEditorHas(editors, expected);
}

// Types text into a field in place of what it holds, key by key.
void Retype(QWidget* field, const QString& text) {
  // The two casts cover the two kinds of field the tests type into, and the one that does not fit
  // gives null and is skipped. The selected content is then deleted, so an empty text leaves the
  // field empty rather than unchanged.
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) spin->selectAll();
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

}  // namespace

// Each test function, and each data row of one, runs between its own init and cleanup, so settings
// changed by one row are gone for the next. Tests use the bench by default and call MakeMain first
// if they need the menu command or real documents.
class EditorOptionsUnitTest : public QObject {
  Q_OBJECT

 private:
  // Supplies the path of the bench's settings file and creates the main windows, so it is made
  // first and released last.
  std::unique_ptr<ShellTestEnv> env_;
  // What the dialog works on, with editors standing for the documents.
  std::unique_ptr<SettingsBench> bench_;
  // Only where the Options menu command or documents with files are tested.
  std::unique_ptr<TfrmMain> main_;
  // Not owned: it points into the highlighter set of the bench or of the main window and is valid
  // only as long as that object lives.
  TSQLHighlighter* sql_ = nullptr;  // the SQL highlighter of whichever of the two is in use

  static TSQLHighlighter* SqlOf(TVpHighlighterSet& set) {
    // Gives null when the set has no such highlighter or it is of another class; init checks for
    // that.
    return dynamic_cast<TSQLHighlighter*>(set.ByName("SQLHighlighter1"));
  }
  // Also points sql_ at the window's own highlighters. The menu command's dialog changes those, so
  // a dialect check against the bench's highlighter would see no change.
  void MakeMain() {
    main_ = env_->MakeMain();
    sql_ = SqlOf(main_->Highlighters());
  }

  // Runs "&Editor options" from the menu with the real dialog, really modal; act plays the user
  // and closes the dialog. Whatever act leaves open is cancelled, so a broken test cannot hang.
  void RunFromMenu(std::function<void(TfrmEditorOptions&)> act) {
    // The timer is started before exec() and fires inside its event loop, so act meets a dialog
    // that is already open and modal. With the dialog as its context, the timer is dropped if the
    // dialog goes first. After a click on OK the dialog is hidden, the reject is skipped and the
    // accepted result stands.
    env_->hooks->ModalDialog = [act](QDialog& dialog) {
      QTimer::singleShot(0, &dialog, [&dialog, act] {
        if (auto* options = qobject_cast<TfrmEditorOptions*>(&dialog)) act(*options);
        if (dialog.isVisible()) dialog.reject();
      });
      return dialog.exec();
    };
    // Returns only once the dialog is closed, so act may capture the caller's locals by reference
    // and the caller can check them on the next line.
    Action(*main_, "aEditorOptions")->trigger();
  }

 private slots:
  void init() {
    // The environment comes first because the bench takes the path of its settings file from it.
    env_ = std::make_unique<ShellTestEnv>();
    bench_ = std::make_unique<SettingsBench>(env_->Path("vellumpad.ini"));
    sql_ = SqlOf(bench_->highlighters);
    QVERIFY(sql_ != nullptr);
  }
  void cleanup() {
    // Reverse order of creation: the window and the bench go while the environment they were made
    // from still exists. In tests that made no window main_ is null and the reset does nothing.
    main_.reset();
    bench_.reset();
    env_.reset();
  }

  void showsTheSettingsInForce();
  void eachBoxSwitchesItsOptionInEveryDocument_data();
  void eachBoxSwitchesItsOptionInEveryDocument();
  void closingDecidesWhetherChangesStay_data();
  void closingDecidesWhetherChangesStay();
  void rightEdgeOfTenIsKeptAndSavedAtExit();
  void typedExtensionMakesTxtReloadSilently();
  void storedNumberOutOfRangeBecomesNearestBound_data();
  void storedNumberOutOfRangeBecomesNearestBound();
  void typedNumbersApplyAtOnceAndEmptyMeansMinimum();
  void screenshot();
};

void EditorOptionsUnitTest::showsTheSettingsInForce() {
  bench_->settings.SetEditorOptions({eoAutoIndent, eoSmartTabs, eoTabsToSpaces});
  bench_->settings.SetInsertCaret(ctBlock);
  bench_->settings.SetOverwriteCaret(ctVerticalLine);
  // The dialect is set on the highlighter itself, not through the settings, which is why the
  // dialog is given both objects.
  sql_->SetSQLDialect(sqlOracle);
  bench_->settings.SetTabWidth(4);
  bench_->settings.SetIndentWidth(3);
  bench_->settings.SetRightEdge(120);
  bench_->settings.SetAutoReloadExt("log,\"my ext\"");

  TfrmEditorOptions dialog(bench_->settings, bench_->highlighters);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Editor options"));
  QStringList checked;
  for (const QCheckBox* box : dialog.OptionBoxes())
    if (box->isChecked()) checked << box->objectName();
  // Three options are on but only two boxes are checked: eoTabsToSpaces has no box.
  QCOMPARE(checked, (QStringList{"FlatCheckBox1", "FlatCheckBox10"}));
  QCOMPARE(dialog.cbInsertCaret->currentText(), QStringLiteral("Block"));
  QCOMPARE(dialog.cbOverwriteCaret->currentText(), QStringLiteral("Vertical line"));
  QCOMPARE(dialog.cbSQLDialect->currentText(), QStringLiteral("Oracle PL/SQL"));
  QCOMPARE(dialog.eTabWidth->value(), 4);
  QCOMPARE(dialog.eIndentWidth->value(), 3);
  QCOMPARE(dialog.eRightEdge->value(), 120);
  QCOMPARE(dialog.eAutoReload->text(), QStringLiteral("log,\"my ext\""));
  // Showing the settings changed none of them.
  QCOMPARE(bench_->settings.Values().EditorOptions,
           TVpEditorOptions({eoAutoIndent, eoSmartTabs, eoTabsToSpaces}));
  QCOMPARE(bench_->settings.Values().AutoReloadExt, std::string("log,\"my ext\""));
}

void EditorOptionsUnitTest::eachBoxSwitchesItsOptionInEveryDocument_data() {
  // The row names are the boxes' object names, and their numbers do not follow the screen order:
  // FlatCheckBox5 stands at position 3, above FlatCheckBox4.
  QTest::addColumn<int>("position");  // top to bottom in the group
  QTest::addColumn<QString>("caption");
  QTest::addColumn<int>("option");

  QTest::newRow("FlatCheckBox1") << 0 << "&Autoindent" << int{eoAutoIndent};
  QTest::newRow("FlatCheckBox2") << 1 << "&Drag&&Drop editing" << int{eoDragDropEditing};
  QTest::newRow("FlatCheckBox3") << 2 << "Drop &Files" << int{eoDropFiles};
  QTest::newRow("FlatCheckBox5") << 3 << "Keep caret &X position" << int{eoKeepCaretX};
  QTest::newRow("FlatCheckBox4") << 4 << "&Half page scroll" << int{eoHalfPageScroll};
  QTest::newRow("FlatCheckBox6") << 5 << "Scroll by &One less" << int{eoScrollByOneLess};
  QTest::newRow("FlatCheckBox7") << 6 << "Scroll &Past end of file" << int{eoScrollPastEof};
  QTest::newRow("FlatCheckBox8") << 7 << "Scroll past end of &Line" << int{eoScrollPastEol};
  QTest::newRow("FlatCheckBox9") << 8 << "Show scroll hint" << int{eoShowScrollHint};
  QTest::newRow("FlatCheckBox10") << 9 << "&Smart tabs" << int{eoSmartTabs};
  QTest::newRow("FlatCheckBox11") << 10 << "&Trim trailing spaces" << int{eoTrimTrailingSpaces};
}

void EditorOptionsUnitTest::eachBoxSwitchesItsOptionInEveryDocument() {
  QFETCH(int, position);
  QFETCH(QString, caption);
  QFETCH(int, option);

  bench_->NewEditor();
  bench_->NewEditor();
  // Options without a box of their own must come through every click untouched.
  const TVpEditorOptions others{eoTabsToSpaces, eoNoSelection, eoAltSetsColumnMode, eoNoCaret};
  bench_->settings.SetEditorOptions(others);
  // The starting state of one editor serves as the expectation for both. Only Options is replaced
  // below, so a click that also disturbed a caret, a width or the right edge would fail the test.
  EditorState state = StateOf(bench_->Editors().front()->Editor());

  TfrmEditorOptions dialog(bench_->settings, bench_->highlighters);
  // One box for each data row, which also makes every position in the table a valid index.
  QCOMPARE(dialog.OptionBoxes().size(), std::size_t{11});
  QCheckBox* box = dialog.OptionBoxes()[static_cast<std::size_t>(position)];
  QCOMPARE(box->objectName(), QString::fromLatin1(QTest::currentDataTag()));
  QCOMPARE(box->text(), caption);
  QCOMPARE(box->property(TfrmEditorOptions::kTagProperty).toInt(), option);

  QTest::mouseClick(box, Qt::LeftButton);
  // None of the options in others has a row in the table, so the first click must add exactly one
  // bit and the second must take it away again.
  state.Options = (others | TVpEditorOptions{static_cast<TVpEditorOption>(option)}).Bits();
  QVERIFY(EveryDocumentHas(*bench_, state));
  QTest::mouseClick(box, Qt::LeftButton);
  state.Options = others.Bits();
  QVERIFY(EveryDocumentHas(*bench_, state));
}

void EditorOptionsUnitTest::closingDecidesWhetherChangesStay_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("kept");
  QTest::newRow("Cancel") << "cancel" << false;
  QTest::newRow("Escape") << "escape" << false;
  QTest::newRow("OK") << "ok" << true;
}

void EditorOptionsUnitTest::closingDecidesWhetherChangesStay() {
  QFETCH(QString, how);
  QFETCH(bool, kept);

  MakeMain();
  main_->NewDocument();
  main_->NewDocument();
  // eoKeepCaretX starts on so that one of the clicks below switches an option off, and
  // eoTabsToSpaces must survive although no box shows it.
  main_->EditorSettings().SetEditorOptions({eoTabsToSpaces, eoKeepCaretX});
  const EditorState before = StateOf(main_->Documents().front()->Editor());
  const TSQLDialect dialectBefore = sql_->SQLDialect();
  const std::string reloadBefore = main_->EditorSettings().Values().AutoReloadExt;

  // Every control changed, the way a user changes it.
  const EditorState changed{TVpEditorOptions{eoTabsToSpaces, eoAutoIndent, eoSmartTabs}.Bits(),
                            ctBlock,
                            ctVerticalLine,
                            4,
                            6,
                            132};
  // Picks a dialect that differs from the current one whatever that is; setting the same one again
  // would prove nothing about applying or restoring it.
  const TSQLDialect dialectChanged = dialectBefore == sqlMySQL ? sqlIngres : sqlMySQL;
  bool liveWhileOpen = false;
  bool dialectLive = false;
  RunFromMenu([&](TfrmEditorOptions& d) {
    QTest::mouseClick(d.FlatCheckBox1, Qt::LeftButton);
    QTest::mouseClick(d.FlatCheckBox10, Qt::LeftButton);
    QTest::mouseClick(d.FlatCheckBox5, Qt::LeftButton);  // was on: goes off
    // Enum values are used as list positions here and for the dialect, so the entries of each box
    // must stand in the order of their enum.
    d.cbInsertCaret->setCurrentIndex(ctBlock);
    d.cbOverwriteCaret->setCurrentIndex(ctVerticalLine);
    d.cbSQLDialect->setCurrentIndex(dialectChanged);
    Retype(d.eTabWidth, "4");
    // Steps by the difference, as the arrows would, and so ends on 6 from any start: from 2 it
    // would be four steps up.
    d.eIndentWidth->stepBy(6 - d.eIndentWidth->value());
    Retype(d.eRightEdge, "132");
    Retype(d.eAutoReload, "txt");
    // Only recorded here and checked after the menu command returns, because a failing QVERIFY
    // inside the lambda would leave the lambda but not the test. Both flags start as false, so
    // they also catch a dialog that never opened.
    liveWhileOpen = EveryDocumentHas(*main_, changed) &&
                    main_->EditorSettings().Values().AutoReloadExt == "txt";
    dialectLive = sql_->SQLDialect() == dialectChanged;
    if (how == "ok")
      QTest::mouseClick(d.btnOK, Qt::LeftButton);
    else if (how == "cancel")
      QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    else
      QTest::keyClick(&d, Qt::Key_Escape);
  });
  QVERIFY(liveWhileOpen);
  QVERIFY(dialectLive);

  if (kept) {
    QVERIFY(EveryDocumentHas(*main_, changed));
    QCOMPARE(sql_->SQLDialect(), dialectChanged);
    QCOMPARE(main_->EditorSettings().Values().AutoReloadExt, std::string("txt"));
  } else {
    // Compares the whole state, so one control that was not put back is enough to fail.
    QVERIFY(EveryDocumentHas(*main_, before));
    QCOMPARE(sql_->SQLDialect(), dialectBefore);
    QCOMPARE(main_->EditorSettings().Values().AutoReloadExt, reloadBefore);
  }
  // A document opened afterwards starts with what is in force.
  QVERIFY(EveryDocumentHas(*main_, StateOf(main_->NewDocument()->Editor())));
}

void EditorOptionsUnitTest::rightEdgeOfTenIsKeptAndSavedAtExit() {
  MakeMain();
  main_->NewDocument();
  RunFromMenu([](TfrmEditorOptions& d) {
    // Ten is the lowest right edge the dialog accepts, so this also shows that the bound itself is
    // a usable value.
    d.eRightEdge->setValue(10);
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
  });
  QCOMPARE(main_->Documents().front()->Editor().RightEdge(), 10);
  main_.reset();  // the program ends and writes its settings

  main_ = env_->MakeMain();
  // Read before any dialog is opened in the new window, so the 10 can only come from the saved
  // settings.
  QCOMPARE(main_->EditorSettings().Values().RightEdge, 10);
  QCOMPARE(main_->NewDocument()->Editor().RightEdge(), 10);
}

void EditorOptionsUnitTest::typedExtensionMakesTxtReloadSilently() {
  MakeMain();
  const std::string path = env_->Path("notes.txt");
  ShellTestEnv::Write(path, "first\n");
  QVERIFY(main_->OpenFile(path));
  TfrmEditor* doc = main_->ActiveDocument();
  QVERIFY(doc != nullptr);
  doc->CheckFileChanged();

  QStringList seenWhileTyping;
  RunFromMenu([&](TfrmEditorOptions& d) {
    // Moves the cursor to the end without selecting, so the typed text is added to the list
    // instead of replacing it.
    d.eAutoReload->end(false);
    for (const QChar c : QStringLiteral(",txt")) {
      QTest::keyClicks(d.eAutoReload, QString(c));
      seenWhileTyping << QString::fromStdString(main_->EditorSettings().Values().AutoReloadExt);
    }
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
  });
  // Each keystroke reached the setting, not only the last one.
  QCOMPARE(seenWhileTyping, (QStringList{"log,err", "log,err,t", "log,err,tx", "log,err,txt"}));
  QCOMPARE(main_->EditorSettings().Values().AutoReloadExt, std::string("log,err,txt"));

  ShellTestEnv::Append(path, "second\n");
  doc->CheckFileChanged();
  // No message means that the changed file was reloaded without asking the user.
  QVERIFY(env_->TakeMessages().isEmpty());
  QCOMPARE(doc->Editor().Text(), std::string("first\r\nsecond\r\n"));
  // After the reload the caret stands on the last line, where the added text ends.
  QCOMPARE(doc->Editor().CaretLine(), doc->Editor().LineCount());
}

void EditorOptionsUnitTest::storedNumberOutOfRangeBecomesNearestBound_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("stored");
  QTest::addColumn<int>("shown");

  // The rows give the limits of the fields: 1 to 256 for the tab width, at least 1 for the indent
  // width, and 10 to 100000 for the right edge. The last row stores a limit itself, which must
  // stay as it is.
  QTest::newRow("tab width 0") << "eTabWidth" << 0 << 1;
  QTest::newRow("tab width 300") << "eTabWidth" << 300 << 256;
  QTest::newRow("indent width -3") << "eIndentWidth" << -3 << 1;
  QTest::newRow("right edge 5") << "eRightEdge" << 5 << 10;
  QTest::newRow("right edge 200000") << "eRightEdge" << 200000 << 100000;
  QTest::newRow("right edge 10 stays") << "eRightEdge" << 10 << 10;
}

void EditorOptionsUnitTest::storedNumberOutOfRangeBecomesNearestBound() {
  QFETCH(QString, field);
  QFETCH(int, stored);
  QFETCH(int, shown);

  TVpEditorSettings& settings = bench_->settings;
  // Reads the settings anew on each call, so the same lambda gives the value before, during and
  // after the dialog.
  const auto setting = [&settings, &field]() -> int {
    const TVpEditorSettingValues& s = settings.Values();
    return field == "eTabWidth"      ? s.TabWidth
           : field == "eIndentWidth" ? s.IndentWidth
                                     : s.RightEdge;
  };
  if (field == "eTabWidth") settings.SetTabWidth(stored);
  if (field == "eIndentWidth") settings.SetIndentWidth(stored);
  if (field == "eRightEdge") settings.SetRightEdge(stored);
  // The settings take the number as it is, even 0 or -3. Bringing it into range is the dialog's
  // work, and without this check the test could not tell the two apart.
  QCOMPARE(setting(), stored);
  TVpEdit& doc = bench_->NewEditor();

  int shownInDialog = 0;
  int inForceWhileOpen = 0;
  int documentEdge = 0;
  {
    // Opening the dialog is enough to correct the value: all three readings are taken before
    // anything is clicked. A stored edge of 5 must already be 10 in the field, in the settings and
    // in the open editor.
    TfrmEditorOptions d(settings, bench_->highlighters);
    shownInDialog = d.findChild<QSpinBox*>(field)->value();
    inForceWhileOpen = setting();
    documentEdge = doc.Editor().RightEdge();
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
    QCOMPARE(d.result(), int{QDialog::Accepted});
  }
  QCOMPARE(shownInDialog, shown);
  QCOMPARE(inForceWhileOpen, shown);
  QCOMPARE(setting(), shown);
  // documentEdge only says something about the right edge; in the other rows a different setting
  // was stored.
  if (field == "eRightEdge") QCOMPARE(documentEdge, shown);
}

void EditorOptionsUnitTest::typedNumbersApplyAtOnceAndEmptyMeansMinimum() {
  TVpEdit& doc = bench_->NewEditor();
  TfrmEditorOptions dialog(bench_->settings, bench_->highlighters);

  // The field opens at 80, so a 0 typed at its end makes 800, and the editor must have it without
  // the field being left.
  QTest::keyClick(dialog.eRightEdge, Qt::Key_End);
  QTest::keyClick(dialog.eRightEdge, Qt::Key_0);
  QCOMPARE(doc.Editor().RightEdge(), 800);
  Retype(dialog.eTabWidth, "12");
  QCOMPARE(doc.Editor().TabWidth(), 12);

  // An emptied field, once left, stands for its minimum.
  for (QSpinBox* field : {dialog.eTabWidth, dialog.eRightEdge}) {
    Retype(field, QString());
    // Does what leaving the field would do: text that is no valid number is replaced, here by the
    // minimum. The editor must follow, from 12 to 1 and from 800 to 10.
    field->interpretText();
    QCOMPARE(field->value(), field->minimum());
  }
  QCOMPARE(doc.Editor().TabWidth(), 1);
  QCOMPARE(doc.Editor().RightEdge(), 10);
}

void EditorOptionsUnitTest::screenshot() {
  const QByteArray dir = qgetenv("VP_SCREENSHOT_DIR");
  // An ordinary run has no such variable, skips the test and writes no picture.
  if (dir.isEmpty()) QSKIP("VP_SCREENSHOT_DIR is not set");
  bench_->settings.SetEditorOptions({eoAutoIndent, eoSmartTabs, eoKeepCaretX});
  TfrmEditorOptions dialog(bench_->settings, bench_->highlighters);
  const QString file = QString::fromLocal8Bit(dir) + QStringLiteral("/editor-options.png");
  // grab() draws the dialog without it being shown on a screen. If the picture cannot be saved,
  // the failure names the path that was tried.
  QVERIFY2(dialog.grab().save(file), qPrintable(file));
}

VP_QTEST_CLASS(EditorOptionsUnitTest)
#include "EditorOptionsUnitTest.moc"
