// What the main window tells about its documents: the status bar's fields for the active one,
// the tree's nodes (modified mark, names of untitled documents), and the tabbed view with its
// setting.
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest>

#include "MainWindowTestSupport.h"
#include "VpStatusFields.h"
#include "support/QtTestClass.h"

using namespace vp;
using vp::test::Action;
using vp::test::ShellTestEnv;
using Field = TfrmMain::TStatusField;

namespace {

// The nodes' texts, each after "*" when it is drawn bold (a modified document).
QStringList TreeTexts(const QTreeWidget* tree) {
  QStringList texts;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = tree->topLevelItem(i);
    texts << (item->font(0).bold() ? QStringLiteral("*") : QString()) + item->text(0);
  }
  return texts;
}

QTabBar* Tabs(const TfrmMain& main) {
  return main.DocumentArea()->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
}

QStringList TabTexts(const TfrmMain& main) {
  QStringList texts;
  if (QTabBar* tabs = Tabs(main))
    for (int i = 0; i < tabs->count(); ++i)
      texts << tabs->tabText(i);
  return texts;
}

// Every field, " | " between them, as the bar shows them now.
QString StatusLine(const TfrmMain& main) {
  QStringList fields;
  for (Field f : {Field::Position, Field::Selection, Field::SelectionMode, Field::InsertMode,
                  Field::Encoding, Field::LineBreaks, Field::Modified})
    fields << main.StatusFieldText(f);
  return fields.join(QStringLiteral(" | "));
}

}  // namespace

class DocumentStatusTest : public QObject {
  Q_OBJECT

 private slots:
  void selectionSizeCountsCharactersInEveryMode();
  void positionShowsTheDisplayColumnWhereItDiffers();
  void fieldsFollowTheActiveDocumentWithoutBeingAsked();
  void encodingAndLineBreaksOfTheFile_data();
  void encodingAndLineBreaksOfTheFile();
  void aClickOnTheEncodingOffersToReopenOrSaveInAnother();
  void treeMarksModifiedDocumentsAndNamesUntitledOnes();
  void tabbedDocumentsShowLabelsAndCloseLikeWindows();
  void tabbedSettingLivesInASectionOfItsOwn();
  void screenshot();
};

void DocumentStatusTest::selectionSizeCountsCharactersInEveryMode() {
  TCustomVpEdit ed;
  // "é" is two bytes, "東" three; lines: "a\tbé", "xyz東", "last"
  ed.SetText("a\tb\xc3\xa9\r\nxyz\xe6\x9d\xb1\r\nlast");
  struct Case {
    TVpSelectionMode mode;
    TVpEditPosition anchor, head;
    const char* text;
  };
  const Case cases[] = {
      {smNormal, {1, 1}, {1, 1}, ""},
      {smNormal, {1, 1}, {6, 1}, "Sel 4 chars, 1 line"},
      {smNormal, {6, 1}, {1, 1}, "Sel 4 chars, 1 line"},   // made backwards
      {smNormal, {2, 1}, {2, 2}, "Sel 5 chars, 2 lines"},  // "\tbé", the break, "x"
      {smNormal, {1, 1}, {5, 3}, "Sel 14 chars, 3 lines"},
      {smLine, {3, 1}, {1, 2}, "Sel 10 chars, 2 lines"},   // both lines and their breaks
      {smLine, {1, 2}, {2, 3}, "Sel 9 chars, 2 lines"},    // the last line has no break
      {smColumn, {2, 1}, {4, 2}, "Sel 4 chars, 2 lines"},  // "\tb" and "yz"
      {smColumn, {4, 1}, {7, 2}, "Sel 2 chars, 2 lines"},  // "é" and "東", whole
      {smColumn, {3, 1}, {3, 3}, ""},                      // no width: nothing selected
  };
  for (const Case& c : cases) {
    ed.SetSelectionMode(c.mode);
    ed.SetCaretAndSelection(c.head, c.anchor, c.head);
    QCOMPARE(SelectionStatusText(ed), QString::fromUtf8(c.text));
  }

  // A code-page document counts bytes as characters.
  ed.SetText("caf\xe9 au lait\n");
  QCOMPARE(ed.Encoding(), teCodePage);
  ed.SetSelectionMode(smNormal);
  ed.SetCaretAndSelection({5, 1}, {1, 1}, {5, 1});
  QCOMPARE(SelectionStatusText(ed), QStringLiteral("Sel 4 chars, 1 line"));

  // Too many bytes to count at each keystroke: the size in bytes.
  std::string big;
  for (std::int64_t i = 0; i <= kSelectionCountLimit / 2; ++i)
    big += "\xc3\xa9";
  ed.SetText(big + "\nz");
  ed.SelectAll();
  const TVpSelectionSize size = SelectionSize(ed);
  QVERIFY(!size.CharactersCounted);
  QCOMPARE(size.Bytes, static_cast<std::int64_t>(big.size()) + 2);
  QCOMPARE(SelectionStatusText(ed),
           QStringLiteral("Sel %1 bytes, 2 lines").arg(static_cast<qint64>(big.size()) + 2));
}

void DocumentStatusTest::positionShowsTheDisplayColumnWhereItDiffers() {
  TCustomVpEdit ed;
  ed.SetTabWidth(8);
  ed.SetText("a\tb\xc3\xa9\n\xe6\x9d\xb1x\n");
  const std::pair<TVpEditPosition, const char*> cases[] = {
      {{1, 1}, "Ln 1, Col 1"},          {{2, 1}, "Ln 1, Col 2"},
      {{3, 1}, "Ln 1, Col 3, Disp 9"},   // behind the tab
      {{6, 1}, "Ln 1, Col 6, Disp 11"},  // behind "b" and the two bytes of "é"
      {{4, 2}, "Ln 2, Col 4, Disp 3"},   // behind a wide character of three bytes
  };
  for (const auto& [pos, text] : cases) {
    ed.SetCaretPos(pos);
    QCOMPARE(PositionStatusText(ed), QString::fromLatin1(text));
  }
}

void DocumentStatusTest::fieldsFollowTheActiveDocumentWithoutBeingAsked() {
  ShellTestEnv env;
  ShellTestEnv::Write(env.Path("a.txt"), "one\r\ntwo\r\n");
  auto main = env.MakeMain();
  main->show();
  QVERIFY(QTest::qWaitForWindowExposed(main.get()));
  QCoreApplication::processEvents();
  QCOMPARE(StatusLine(*main), QStringLiteral(" |  |  |  |  |  | "));

  QVERIFY(main->OpenFile(env.Path("a.txt")));
  TfrmEditor* a = main->ActiveDocument();
  QCoreApplication::processEvents();
  QCOMPARE(StatusLine(*main), QStringLiteral("Ln 1, Col 1 |  | Normal | INS | UTF-8 | CRLF | "));

  // Each change reaches the bar by the editor's own notice, after the events of the moment.
  a->Editor().SetCaretPos({3, 2});
  QCoreApplication::processEvents();
  QCOMPARE(main->StatusFieldText(Field::Position), QStringLiteral("Ln 2, Col 3"));
  a->Editor().ExecuteCommand(ecSelLeft, 0, nullptr);
  a->Editor().ExecuteCommand(ecSelLeft, 0, nullptr);
  QCoreApplication::processEvents();
  QCOMPARE(main->StatusFieldText(Field::Selection), QStringLiteral("Sel 2 chars, 1 line"));
  a->Editor().ExecuteCommand(ecLineSelect, 0, nullptr);
  QCoreApplication::processEvents();
  QCOMPARE(main->StatusFieldText(Field::SelectionMode), QStringLiteral("Line"));
  a->Editor().ExecuteCommand(ecColumnSelect, 0, nullptr);
  QCoreApplication::processEvents();
  QCOMPARE(main->StatusFieldText(Field::SelectionMode), QStringLiteral("Column"));
  a->Editor().ExecuteCommand(ecNormalSelect, 0, nullptr);
  a->Editor().ExecuteCommand(ecToggleMode, 0, nullptr);
  QCoreApplication::processEvents();
  QCOMPARE(main->StatusFieldText(Field::SelectionMode), QStringLiteral("Normal"));
  QCOMPARE(main->StatusFieldText(Field::InsertMode), QStringLiteral("OVR"));
  a->Editor().ExecuteCommand(ecToggleMode, 0, nullptr);
  a->Editor().CommandProcessor(ecChar, 'X', nullptr);
  QCoreApplication::processEvents();
  QCOMPARE(StatusLine(*main),
           QStringLiteral("Ln 2, Col 2 |  | Normal | INS | UTF-8 | CRLF | Modified"));

  // Another document takes the bar over, until the first one is active again.
  main->NewDocument();
  QCoreApplication::processEvents();
  QVERIFY(StatusLine(*main).startsWith(
      QStringLiteral("Ln 1, Col 1 |  | Normal | INS | UTF-8 | LF | ")));
  a->Editor().SetCaretPos({3, 1});  // not the active one: the bar stays
  QCoreApplication::processEvents();
  QCOMPARE(main->StatusFieldText(Field::Position), QStringLiteral("Ln 1, Col 1"));
  main->ActivateDocument(a);
  QCoreApplication::processEvents();
  QCOMPARE(main->StatusFieldText(Field::Position), QStringLiteral("Ln 1, Col 3"));
  QCOMPARE(main->StatusFieldText(Field::LineBreaks), QStringLiteral("CRLF"));
  QCOMPARE(main->StatusFieldText(Field::Modified), QStringLiteral("Modified"));

  // Saved: the mark goes. Reloaded from a file written elsewhere meanwhile: its breaks show.
  a->SaveFile();
  QCoreApplication::processEvents();
  QCOMPARE(main->StatusFieldText(Field::Modified), QString());
  ShellTestEnv::Write(env.Path("a.txt"), "one\ntwo\r\n");
  a->ReloadFile();
  QCoreApplication::processEvents();
  QCOMPARE(main->StatusFieldText(Field::LineBreaks), QStringLiteral("Mixed (LF)"));

  // The last document closed: the bar is empty again.
  env.replies = {QMessageBox::No, QMessageBox::No};
  main->FileCloseAll();
  QVERIFY(main->Documents().empty());
  QCoreApplication::processEvents();
  QCOMPARE(StatusLine(*main), QStringLiteral(" |  |  |  |  |  | "));
}

void DocumentStatusTest::encodingAndLineBreaksOfTheFile_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("encoding");
  QTest::addColumn<QString>("breaks");
  QTest::newRow("empty") << QByteArray() << "UTF-8"
                         << "LF";
  QTest::newRow("LF") << QByteArray("a\nb\n") << "UTF-8"
                      << "LF";
  QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << "UTF-8"
                         << "CRLF";
  QTest::newRow("CR") << QByteArray("a\rb\r") << "UTF-8"
                      << "CR";
  QTest::newRow("no final break") << QByteArray("a\r\nb") << "UTF-8"
                                  << "CRLF";
  QTest::newRow("mixed, mostly CR LF") << QByteArray("a\r\nb\nc\r\n") << "UTF-8"
                                       << "Mixed (CRLF)";
  QTest::newRow("mixed last line") << QByteArray("a\nb\nc\r\n") << "UTF-8"
                                   << "Mixed (LF)";
  QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBFx\n") << "UTF-8 with BOM"
                              << "LF";
  QTest::newRow("8-bit") << QByteArray("caf\xe9\r\n") << "windows-1252"
                         << "CRLF";
  QTest::newRow("UTF-16") << QByteArray("\xFF\xFEx\0\r\0\n\0", 8) << "UTF-16 LE"
                          << "CRLF";
}

void DocumentStatusTest::encodingAndLineBreaksOfTheFile() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, encoding);
  QFETCH(QString, breaks);
  ShellTestEnv env;
  ShellTestEnv::Write(env.Path("f.txt"), bytes.toStdString());
  auto main = env.MakeMain();
  QVERIFY(main->OpenFile(env.Path("f.txt")));
  main->UpdateStatusBar();
  QCOMPARE(main->StatusFieldText(Field::Encoding), encoding);
  QCOMPARE(main->StatusFieldText(Field::LineBreaks), breaks);
}

void DocumentStatusTest::aClickOnTheEncodingOffersToReopenOrSaveInAnother() {
  ShellTestEnv env;
  ShellTestEnv::Write(env.Path("f.txt"), "caf\xc3\xa9\n");
  auto main = env.MakeMain();
  main->show();
  QVERIFY(QTest::qWaitForWindowExposed(main.get()));
  auto* field = main->findChild<QLabel*>(QStringLiteral("lblEncoding"));
  auto* popup = main->findChild<QMenu*>(QStringLiteral("mnuEncodingPopup"));
  QVERIFY(field != nullptr && popup != nullptr);

  // Without a document the field is empty and a click opens nothing.
  QTest::mouseClick(field, Qt::LeftButton);
  QVERIFY(!popup->isVisible());

  QVERIFY(main->OpenFile(env.Path("f.txt")));
  main->UpdateStatusBar();
  QVERIFY(field->isVisible());
  QTest::mouseClick(field, Qt::LeftButton);
  QTRY_VERIFY(popup->isVisible());
  QStringList entries;
  for (QAction* a : popup->actions())
    entries << a->text();
  QCOMPARE(entries, QStringList({QStringLiteral("Reopen with &encoding"),
                                 QStringLiteral("Save with encodin&g")}));

  // The entries are the File menu's own: choosing one acts on the document.
  QMenu* save = popup->actions().at(1)->menu();
  QVERIFY(save != nullptr);
  emit save->aboutToShow();
  QAction* utf16 = nullptr;
  for (QAction* a : save->actions())
    if (a->text() == QStringLiteral("UTF-16 LE")) utf16 = a;
  QVERIFY(utf16 != nullptr && utf16->isEnabled());
  popup->hide();
  utf16->trigger();
  main->UpdateStatusBar();
  QCOMPARE(main->StatusFieldText(Field::Encoding), QStringLiteral("UTF-16 LE"));
}

void DocumentStatusTest::treeMarksModifiedDocumentsAndNamesUntitledOnes() {
  ShellTestEnv env;
  ShellTestEnv::Write(env.Path("a.txt"), "x\n");
  auto main = env.MakeMain();
  TfrmEditor* first = main->NewDocument();
  TfrmEditor* second = main->NewDocument();
  QVERIFY(main->OpenFile(env.Path("a.txt")));
  TfrmEditor* named = main->ActiveDocument();
  QCOMPARE(TreeTexts(main->OpenFilesTree()), QStringList({"Untitled 1", "Untitled 2", "a.txt"}));

  // A change marks the document at once; saving or an answered question takes the mark away.
  QTest::keyClicks(named->Memo1, QStringLiteral("y"));
  QCOMPARE(TreeTexts(main->OpenFilesTree()).at(2), QStringLiteral("*a.txt"));
  named->SaveFile();
  QCOMPARE(TreeTexts(main->OpenFilesTree()).at(2), QStringLiteral("a.txt"));

  // A closed untitled document gives its number to the next new one.
  main->ActivateDocument(first);
  main->FileClose();
  TfrmEditor* third = main->NewDocument();
  QCOMPARE(TreeTexts(main->OpenFilesTree()), QStringList({"Untitled 2", "a.txt", "Untitled 1"}));
  // The highlighter box names an untitled document by its extension only; it stays untitled.
  main->HighlighterChosen(main->HighlighterBox()->findText(QStringLiteral("C++")));
  QCOMPARE(third->FileName(), std::string(".cpp"));
  QCOMPARE(TreeTexts(main->OpenFilesTree()).at(2), QStringLiteral("*Untitled 1.cpp"));

  // Saved under a name of its own, it drops the number.
  env.hooks->SaveDialog = [&](const TVpFileDialogRequest&) { return env.Path("b"); };
  QVERIFY(main->SaveDocument(*third));
  QCOMPARE(TreeTexts(main->OpenFilesTree()), QStringList({"Untitled 2", "a.txt", "b.cpp"}));
  QCOMPARE(third->UntitledNumber(), 0);
  QCOMPARE(second->UntitledNumber(), 2);
}

void DocumentStatusTest::tabbedDocumentsShowLabelsAndCloseLikeWindows() {
  ShellTestEnv env;
  ShellTestEnv::Write(env.Path("a.txt"), "a\n");
  ShellTestEnv::Write(env.Path("b.txt"), "b\n");
  auto main = env.MakeMain();
  main->show();
  QVERIFY(main->OpenFile(env.Path("a.txt")));
  QVERIFY(main->OpenFile(env.Path("b.txt")));
  TfrmEditor* b = main->ActiveDocument();
  main->NewDocument();
  QVERIFY(!Action(*main, "aTabbedDocuments")->isChecked());
  QCOMPARE(main->DocumentArea()->viewMode(), QMdiArea::SubWindowView);

  Action(*main, "aTabbedDocuments")->trigger();
  QVERIFY(main->EditorSettings().Values().TabbedDocuments);
  QMdiArea* area = main->DocumentArea();
  QCOMPARE(area->viewMode(), QMdiArea::TabbedView);
  QVERIFY(area->tabsClosable());
  QVERIFY(area->tabsMovable());
  QCOMPARE(TabTexts(*main), QStringList({"a.txt", "b.txt", "Untitled 1"}));
  QCOMPARE(Tabs(*main)->tabToolTip(0), QString::fromStdString(env.Path("a.txt")));
  // Arranging windows has no meaning among tabs.
  main->UpdateCommandStates();
  QVERIFY(!Action(*main, "aCascade")->isEnabled() &&
          !Action(*main, "aTileVertically")->isEnabled());

  // Labels follow the documents: a change, a tab moved, a new name.
  QTest::keyClicks(b->Memo1, QStringLiteral("x"));
  QCOMPARE(TabTexts(*main), QStringList({"a.txt", "*b.txt", "Untitled 1"}));
  Tabs(*main)->moveTab(0, 2);
  QCOMPARE(TabTexts(*main), QStringList({"*b.txt", "Untitled 1", "a.txt"}));
  main->ActivateDocument(b);
  main->HighlighterChosen(main->HighlighterBox()->findText(QStringLiteral("C++")));
  QCOMPARE(TabTexts(*main), QStringList({"*b.cpp", "Untitled 1", "a.txt"}));
  TfrmEditor* fourth = main->NewDocument();
  QCOMPARE(TabTexts(*main), QStringList({"*b.cpp", "Untitled 1", "a.txt", "Untitled 2"}));

  // A tab's close button closes its document with the usual question.
  env.replies = {QMessageBox::Cancel};
  Q_EMIT Tabs(*main)->tabCloseRequested(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(env.TakeMessages().size(), 1);
  QCOMPARE(main->Documents().size(), std::size_t{4});
  env.replies = {QMessageBox::No};
  Q_EMIT Tabs(*main)->tabCloseRequested(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(main->Documents().size(), std::size_t{3});
  QCOMPARE(TabTexts(*main), QStringList({"Untitled 1", "a.txt", "Untitled 2"}));

  // Back to overlapping windows.
  Action(*main, "aTabbedDocuments")->trigger();
  QCOMPARE(area->viewMode(), QMdiArea::SubWindowView);
  main->UpdateCommandStates();
  QVERIFY(Action(*main, "aCascade")->isEnabled());
  QVERIFY(main->WindowOf(fourth)->isVisible());
}

void DocumentStatusTest::tabbedSettingLivesInASectionOfItsOwn() {
  ShellTestEnv env;
  const std::string ini = env.Path("vellumpad.ini");
  {
    auto main = env.MakeMain();
    QVERIFY(main->close());
  }
  const std::string plain = ShellTestEnv::Read(ini);
  QVERIFY(plain.find("[Document windows]") == std::string::npos);
  {
    auto main = env.MakeMain();
    QVERIFY(!main->EditorSettings().Values().TabbedDocuments);
    main->EditorSettings().SetTabbedDocuments(true);
    QVERIFY(main->close());
  }
  const std::string tabbed = ShellTestEnv::Read(ini);
  // The new section comes after everything a file of overlapping windows holds, which stays as
  // it was.
  QCOMPARE(tabbed, plain + "\n[Document windows]\nTabbed=1\n");
  {
    auto main = env.MakeMain();
    QVERIFY(main->EditorSettings().Values().TabbedDocuments);
    QVERIFY(Action(*main, "aTabbedDocuments")->isChecked());
    QCOMPARE(main->DocumentArea()->viewMode(), QMdiArea::TabbedView);
    Action(*main, "aTabbedDocuments")->trigger();
    QVERIFY(main->close());
  }
  QCOMPARE(ShellTestEnv::Read(ini), plain);
}

void DocumentStatusTest::screenshot() {
  const QByteArray dir = qgetenv("VP_SCREENSHOT_DIR");
  if (dir.isEmpty()) QSKIP("VP_SCREENSHOT_DIR is not set");
  const QString folder = QString::fromLocal8Bit(dir);
  ShellTestEnv env;
  ShellTestEnv::Write(env.Path("greeting.cpp"),
                      "// Says hello.\r\n#include <cstdio>\r\n\r\nint main() {\r\n"
                      "\tstd::puts(\"hello\");\r\n\treturn 0;\r\n}\r\n");
  ShellTestEnv::Write(env.Path("notes.txt"), "Shopping: bread, caf\xc3\xa9, tea\n");
  ShellTestEnv::Write(env.Path("query.sql"), "select name\nfrom people\nwhere age > 30;\n");
  auto main = env.MakeMain();
  main->resize(900, 560);
  main->show();
  QVERIFY(QTest::qWaitForWindowExposed(main.get()));
  for (const char* name : {"notes.txt", "query.sql", "greeting.cpp"})
    QVERIFY(main->OpenFile(env.Path(name)));
  main->EditorSettings().SetTabbedDocuments(true);
  TfrmEditor* doc = main->ActiveDocument();
  doc->Editor().SetCaretAndSelection({11, 5}, {7, 5}, {11, 5});  // "puts"
  QTest::keyClicks(main->Documents()[1]->Memo1, QStringLiteral("-- "));
  main->ActivateDocument(doc);
  main->UpdateCommandStates();
  // The fields' new texts, then the layout that makes room for them.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  QVERIFY(main->grab().save(folder + QStringLiteral("/tabbed-view.png")));
  QVERIFY(main->statusBar()->grab().save(folder + QStringLiteral("/status-bar.png")));
}

VP_QTEST_CLASS(DocumentStatusTest)
#include "DocumentStatusTest.moc"
