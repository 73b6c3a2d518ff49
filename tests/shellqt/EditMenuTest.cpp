// The Edit menu, the tool bar's clipboard buttons and the document pop-up menu as a mouse user
// meets them: enabled when they can act, acting on the active document's editor, naming the
// editor's keys without taking them; and "Go to line...".
#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QSpinBox>
#include <QtTest>

#include "MainWindowTestSupport.h"
#include "support/QtTestClass.h"

using namespace vp;
using vp::test::Action;
using vp::test::ShellTestEnv;

namespace {

// The enabled state of the edit commands, one letter each (u r t c p a g: Undo, Redo, Cut, Copy,
// Paste, Select All, Go to line), "-" for a disabled one.
QString EditStates(TfrmMain& main) {
  main.UpdateCommandStates();
  QString states;
  const std::pair<QAction*, char> actions[] = {
      {Action(main, "aUndo"), 'u'},    {Action(main, "aRedo"), 'r'},
      {Action(main, "aCut"), 't'},     {Action(main, "aCopy"), 'c'},
      {Action(main, "aPaste"), 'p'},   {Action(main, "aSelectAll"), 'a'},
      {Action(main, "aGotoLine"), 'g'}};
  for (const auto& [action, letter] : actions)
    states += action->isEnabled() ? QLatin1Char(letter) : QLatin1Char('-');
  return states;
}

void Select(TfrmEditor* doc, TVpEditPosition from, TVpEditPosition to) {
  doc->Editor().SetCaretAndSelection(to, from, to);
}

}  // namespace

class EditMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void commandsFollowTheActiveDocument();
  void copyCutAndPasteFromTheMenuBetweenDocuments();
  void undoRedoAndSelectAllFromTheMenu();
  void popupMenuShowsStatesOfTheMoment();
  void editorKeysStayTheEditorsAndTheMenuNamesThem();
  void gotoLineMovesTheCaretToAClampedLine();
};

void EditMenuTest::commandsFollowTheActiveDocument() {
  ShellTestEnv env;
  ShellTestEnv::Write(env.Path("a.txt"), "one two\n");
  auto main = env.MakeMain();
  QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
  // Without a document nothing can be edited, whatever the clipboard holds.
  QCOMPARE(EditStates(*main), QStringLiteral("-------"));

  QVERIFY(main->OpenFile(env.Path("a.txt")));
  TfrmEditor* doc = main->ActiveDocument();
  QCOMPARE(EditStates(*main), QStringLiteral("----pag"));
  Select(doc, {1, 1}, {4, 1});
  QCOMPARE(EditStates(*main), QStringLiteral("--tcpag"));
  QGuiApplication::clipboard()->clear();
  QCOMPARE(EditStates(*main), QStringLiteral("--tc-ag"));

  // A change brings Undo; undoing it brings Redo.
  doc->Editor().CommandProcessor(ecChar, 'X', nullptr);
  QCOMPARE(EditStates(*main), QStringLiteral("u----ag"));
  doc->Editor().Undo();
  QVERIFY(EditStates(*main).startsWith(QStringLiteral("-r")));

  // A read-only document can still be copied from, not changed.
  QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
  Select(doc, {1, 1}, {4, 1});
  doc->Editor().SetReadOnly(true);
  QCOMPARE(EditStates(*main), QStringLiteral("---c-ag"));
  doc->Editor().SetReadOnly(false);

  // The other document decides once it is active.
  TfrmEditor* fresh = main->NewDocument();
  QCOMPARE(main->ActiveDocument(), fresh);
  QCOMPARE(EditStates(*main), QStringLiteral("----pag"));
  main->ActivateDocument(doc);
  QCOMPARE(EditStates(*main), QStringLiteral("-rtcpag"));
}

void EditMenuTest::copyCutAndPasteFromTheMenuBetweenDocuments() {
  ShellTestEnv env;
  ShellTestEnv::Write(env.Path("a.txt"), "alpha beta\n");
  ShellTestEnv::Write(env.Path("b.txt"), "x\n");
  auto main = env.MakeMain();
  QVERIFY(main->OpenFile(env.Path("a.txt")));
  TfrmEditor* a = main->ActiveDocument();
  QVERIFY(main->OpenFile(env.Path("b.txt")));
  TfrmEditor* b = main->ActiveDocument();

  main->ActivateDocument(a);
  Select(a, {7, 1}, {11, 1});
  main->UpdateCommandStates();
  Action(*main, "aCopy")->trigger();
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("beta"));
  QCOMPARE(a->Editor().Text(), std::string("alpha beta\r\n"));

  main->ActivateDocument(b);
  b->Editor().SetCaretPos({2, 1});
  main->UpdateCommandStates();
  Action(*main, "aPaste")->trigger();
  QCOMPARE(b->Editor().Text(), std::string("xbeta\r\n"));
  QCOMPARE(a->Editor().Text(), std::string("alpha beta\r\n"));

  Select(b, {1, 1}, {2, 1});
  main->UpdateCommandStates();
  Action(*main, "aCut")->trigger();
  QCOMPARE(b->Editor().Text(), std::string("beta\r\n"));
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("x"));
  QVERIFY(b->Editor().Modified());
  QVERIFY(!a->Editor().Modified());
}

void EditMenuTest::undoRedoAndSelectAllFromTheMenu() {
  ShellTestEnv env;
  auto main = env.MakeMain();
  TfrmEditor* doc = main->NewDocument();
  QTest::keyClicks(doc->Memo1, QStringLiteral("ab"));
  QCOMPARE(doc->Editor().Text(), std::string("ab\r\n"));
  main->UpdateCommandStates();
  Action(*main, "aUndo")->trigger();
  QVERIFY(doc->Editor().Text() != "ab\r\n");
  main->UpdateCommandStates();
  while (Action(*main, "aUndo")->isEnabled()) {
    Action(*main, "aUndo")->trigger();
    main->UpdateCommandStates();
  }
  QCOMPARE(doc->Editor().Text(), std::string());
  while (Action(*main, "aRedo")->isEnabled()) {
    Action(*main, "aRedo")->trigger();
    main->UpdateCommandStates();
  }
  QCOMPARE(doc->Editor().Text(), std::string("ab\r\n"));
  QCOMPARE(doc->Editor().CaretXY(), (TVpEditPosition{3, 1}));

  doc->Editor().SetText("one\ntwo\n");
  main->UpdateCommandStates();
  Action(*main, "aSelectAll")->trigger();
  QCOMPARE(doc->Editor().SelFirst(), (TVpEditPosition{1, 1}));
  QCOMPARE(doc->Editor().SelLast(), (TVpEditPosition{4, 2}));
}

void EditMenuTest::popupMenuShowsStatesOfTheMoment() {
  ShellTestEnv env;
  auto main = env.MakeMain();
  TfrmEditor* doc = main->NewDocument();
  doc->Editor().SetText("word\n");
  main->UpdateCommandStates();
  QVERIFY(!Action(*main, "aCopy")->isEnabled());
  // A selection made a moment ago, before any idle moment: the menus ask again as they open.
  Select(doc, {1, 1}, {5, 1});
  Q_EMIT main->PopupMenu()->aboutToShow();
  QVERIFY(Action(*main, "aCopy")->isEnabled());
  doc->Editor().SetSelAnchor({1, 1});
  Q_EMIT main->menuBar()->actions().at(1)->menu()->aboutToShow();  // &Edit
  QVERIFY(!Action(*main, "aCopy")->isEnabled());
}

void EditMenuTest::editorKeysStayTheEditorsAndTheMenuNamesThem() {
  ShellTestEnv env;
  auto main = env.MakeMain();
  main->show();
  QVERIFY(QTest::qWaitForWindowExposed(main.get()));
  main->activateWindow();
  if (!QTest::qWaitForWindowActive(main.get())) QSKIP("the platform activates no window");
  TfrmEditor* doc = main->NewDocument();
  doc->Memo1->setFocus();
  QCoreApplication::processEvents();
  doc->Editor().SetText("one two\n");
  Select(doc, {1, 1}, {4, 1});
  main->UpdateCommandStates();
  QVERIFY(Action(*main, "aCopy")->isEnabled());
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(doc->Memo1, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one"));

  // The user gives Ctrl+C to Select All: the key does what the editor's binding says, and the
  // menu names the key Copy still has.
  TVpEditKeyStrokes keys;
  keys.Assign(main->EditorSettings().Keystrokes());
  const int at = keys.FindKeycode('C', TVpShiftState{ssCtrl});
  QVERIFY(at >= 0);
  keys[at].SetCommand(ecSelectAll);
  main->EditorSettings().SetKeystrokes(keys);
  QCOMPARE(Action(*main, "aCopy")->text(), QStringLiteral("&Copy\tCtrl+Ins"));
  QCOMPARE(Action(*main, "aSelectAll")->text(), QStringLiteral("Select &All\tCtrl+A"));
  QVERIFY(Action(*main, "aCopy")->shortcut().isEmpty());
  QGuiApplication::clipboard()->clear();
  Select(doc, {1, 1}, {4, 1});
  main->UpdateCommandStates();
  QTest::keyClick(doc->Memo1, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(doc->Editor().SelectedText(), std::string("one two"));
  QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
}

void EditMenuTest::gotoLineMovesTheCaretToAClampedLine() {
  ShellTestEnv env;
  auto main = env.MakeMain();
  TfrmEditor* doc = main->NewDocument();
  doc->Editor().SetText("1\n2\n3\n4\n5\n");
  doc->Editor().SetCaretPos({2, 2});
  Select(doc, {1, 2}, {2, 2});

  int shownMaximum = 0, shownValue = 0;
  QString title;
  int answer = QDialog::Accepted;
  int typed = 99;
  env.hooks->ModalDialog = [&](QDialog& dialog) {
    title = dialog.windowTitle();
    auto* line = dialog.findChild<QSpinBox*>(QStringLiteral("seLine"));
    if (line == nullptr) return int{QDialog::Rejected};
    shownMaximum = line->maximum();
    shownValue = line->value();
    line->setValue(typed);
    return answer;
  };
  main->UpdateCommandStates();
  QVERIFY(Action(*main, "aGotoLine")->isEnabled());
  Action(*main, "aGotoLine")->trigger();
  QCOMPARE(title, QStringLiteral("Go to line"));
  QCOMPARE(shownMaximum, 5);
  QCOMPARE(shownValue, 2);  // it starts at the caret's line
  // 99 is more than the text has: the last line.
  QCOMPARE(doc->Editor().CaretXY(), (TVpEditPosition{1, 5}));
  QVERIFY(!doc->Editor().HasSelection());

  typed = 3;
  Action(*main, "aGotoLine")->trigger();
  QCOMPARE(doc->Editor().CaretXY(), (TVpEditPosition{1, 3}));

  answer = QDialog::Rejected;
  typed = 1;
  Action(*main, "aGotoLine")->trigger();
  QCOMPARE(doc->Editor().CaretXY(), (TVpEditPosition{1, 3}));
}

VP_QTEST_CLASS(EditMenuTest)
#include "EditMenuTest.moc"
