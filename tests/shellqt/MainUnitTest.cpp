// The main window as a user meets it: first start, the highlighter box and the open filter,
// opening from the command line, closing, Save As, the recent-files menu, settings reaching
// every document.
#include <sys/stat.h>
#include <unistd.h>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>
#include <QtTest>

#include "MainWindowTestSupport.h"
#include "VpHighlighterSQL.h"
#include "VpQtKeys.h"
#include "support/QtTestClass.h"

using namespace vp;
using vp::test::Action;
using vp::test::ShellTestEnv;

namespace {

// A separator becomes "-" instead of being dropped, so an index in this list is also the index in
// menu->actions(). recentFilesMenuFollowsTheList looks an entry up here and then triggers the
// action at the same index.
QStringList MenuCaptions(const QMenu* menu) {
  QStringList captions;
  for (const QAction* a : menu->actions())
    captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return captions;
}

// Reads column 0 of the top-level items only; children of an item would not show up in the result.
QStringList TreeTexts(const QTreeWidget* tree) {
  QStringList texts;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    texts << tree->topLevelItem(i)->text(0);
  return texts;
}

QStringList BoxTexts(const QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i)
    texts << box->itemText(i);
  return texts;
}

// Compares neighbours only, which is enough for the whole list. Equal neighbours count as sorted,
// and an empty list or a single entry passes because the loop starts at 1.
bool SortedIgnoringCase(const QStringList& list) {
  for (qsizetype i = 1; i < list.size(); ++i)
    if (QString::compare(list[i - 1], list[i], Qt::CaseInsensitive) > 0) return false;
  return true;
}

// The file names a list of documents shows.
QStringList DocumentNames(const TfrmMain& main) {
  // Keeps the order of Documents(). The command line test relies on that to check the order in
  // which files were opened.
  QStringList names;
  for (const TfrmEditor* doc : main.Documents())
    names << QString::fromStdString(doc->FileName());
  return names;
}

// Sends real key events to the editing widget, so the text goes in at the caret and marks the
// document modified as typing does. In a file just opened the caret is at the start: "changed "
// typed into "x" gives "changed x".
void TypeInto(TfrmEditor* doc, const char* text) {
  QTest::keyClicks(doc->Memo1, QString::fromLatin1(text));
}

}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data only supplies the
// rows for its namesake. Every test makes its own ShellTestEnv before the main window. Locals are
// destroyed in reverse order, so the environment outlives the window that uses it; keep that order
// in new tests.
class MainUnitTest : public QObject {
  Q_OBJECT

 private slots:
  void firstStartUsesDefaultsAndWritesBothFiles();
  void menusHoldTheirCommandsWithShortcuts();
  void openDialogOpensEveryChosenFile();
  void storedSettingsReachEveryDocument();
  void highlighterBoxOffersEveryLanguageSorted();
  void openDialogFilterListsAllFilesThenEveryLanguage();
  void commandLineOpensInOrderAndReportsBadArguments();
  void unreadableFileLeavesNoWindow();
  void binaryFileSurvivesSave();
  void aScriptWithoutExtensionIsColouredByItsFirstLine();
  void refusedSavePromptKeepsProgramRunning();
  void closeAllKeepsOnlyTheRefusedDocument();
  void saveAsProposesNameAndAddsExtension_data();
  void saveAsProposesNameAndAddsExtension();
  void highlighterBoxRenamesTheDocumentOnly();
  void recentFilesMenuFollowsTheList();
  void failedSaveKeepsDocumentModified();
  void treeDoubleClickCollapsesAndRestoresPanel();
  void settingsReachOpenAndNewDocuments();
  void cancelledOptionsDialogPutsEverythingBack();
  void commandStatesFollowTheActiveDocument();
  void commandKeysWinOverEditorBindings();
  void idleWorkRunsOncePerBurst();
};

void MainUnitTest::firstStartUsesDefaultsAndWritesBothFiles() {
  // The inner block ends the window's life before the files are read, so settings written on
  // closing or on destruction are both on disk by then.
  ShellTestEnv env;
  {
    auto main = env.MakeMain();
    QCOMPARE(main->windowTitle(), QStringLiteral("...::: Vellumpad :::..."));
    QCOMPARE(main->Placement().ShowCmd, 3);  // maximized
    QCOMPARE(main->EditorSettings().Values().AutoReloadExt, std::string("log,err"));

    TfrmEditor* doc = main->NewDocument();
    TCustomVpEdit& ed = doc->Editor();
    QCOMPARE(ed.Color(), TColor{0x800000});
    QCOMPARE(ed.Font().Color, TColor{0xFFFFFF});
    QCOMPARE(ed.Font().Size, 10);
    QCOMPARE(ed.Font().Charset, 204);
    QCOMPARE(ed.SelectedColor().Background(), TColor{0xC0C0C0});
    QCOMPARE(ed.SelectedColor().Foreground(), TColor{0});
    QVERIFY(ed.Options().Empty());
    QCOMPARE(ed.RightEdge(), 80);
    QCOMPARE(ed.TabWidth(), 8);
    QCOMPARE(ed.IndentWidth(), 2);
    QCOMPARE(ed.InsertCaret(), ctHorizontalLine);
    QCOMPARE(ed.OverwriteCaret(), ctHalfBlock);
    QVERIFY(ed.WantTabs());
    QCOMPARE(ed.Highlighter(), main->HTMLHighlighter1());
    // The reference list is built here instead of hard-coding a number. Only the number of
    // bindings is compared, not the bindings themselves.
    TVpEditKeyStrokes defaults;
    defaults.ResetDefaults();
    QCOMPARE(ed.Keystrokes().Count(), defaults.Count());
    // A modified document makes close() ask whether to save. Clearing the flag keeps that question
    // out, so close() must succeed without any prepared reply.
    doc->Editor().SetModified(false);
    QVERIFY(main->close());
  }
  const std::string ini = ShellTestEnv::Read(env.Path("vellumpad.ini"));
  QVERIFY(ini.find("[Default colors]") != std::string::npos);
  // 8388608 is 0x800000 in decimal, the same background colour the editor reported above.
  QVERIFY(ini.find("DefaultBackground=8388608") != std::string::npos);
  QVERIFY(ini.find("AutoReloadExt=log,err") != std::string::npos);
  QVERIFY(!ShellTestEnv::Read(env.Path("vellumpad.kst")).empty());
}

void MainUnitTest::menusHoldTheirCommandsWithShortcuts() {
  ShellTestEnv env;
  auto main = env.MakeMain();
  QStringList menus;
  // Each menu is flattened into one string, "caption: item, item (shortcut)", so a single
  // comparison covers captions, order, separators and shortcuts. Adding, moving or renaming a
  // command means changing the expected text below. Every action on the menu bar must own a menu,
  // as menu() is used without a check.
  for (const QAction* menu : main->menuBar()->actions()) {
    QStringList items;
    for (const QAction* a : menu->menu()->actions()) {
      QString item = a->isSeparator() ? QStringLiteral("-") : a->text();
      // Only a shortcut the action really holds is put in parentheses. "&Undo\tCtrl+Z" shows its
      // key as part of the caption after the tab and gets no parentheses, which is how the
      // expected text tells a displayed key from one that is taken.
      if (!a->shortcut().isEmpty()) item += " (" + a->shortcut().toString() + ")";
      items << item;
    }
    menus << menu->text() + ": " + items.join(", ");
  }
  QCOMPARE(menus,
           QStringList({"&File: &New (Ctrl+N), &Open (Ctrl+O), &Reopen, Open in &folder "
                        "(Ctrl+Shift+O), &Save (Ctrl+S), Save &As..., -, Reload (Ctrl+F5), "
                        "Reopen with &encoding, Save with encodin&g, -, "
                        "&Close (Ctrl+F4), Close all, -, E&xit",
                        // The edit commands name the editor's keys but take none of them: the
                        // editor keeps its own bindings.
                        "&Edit: &Undo\tCtrl+Z, &Redo\tShift+Ctrl+Z, -, Cu&t\tCtrl+X, "
                        "&Copy\tCtrl+C, &Paste\tCtrl+V, Select &All\tCtrl+A, -, Find (Ctrl+F), "
                        "Replace (Ctrl+R), Find next (F3), Find prev (Shift+F3), -, "
                        "&Go to line... (Ctrl+G)",
                        "&Options: Editor colors, &Editor options, Editor &keystrokes",
                        "&Window: &Cascade, Tile &Horizontally, Tile &Vertically, &Minimize All, "
                        "&Arrange All, -, &Tabbed documents",
                        "&Help: &About..."}));
  // MenuCaptions leaves shortcuts out, so "Find" stands bare here although the same command has
  // Ctrl+F in the menu bar.
  QCOMPARE(MenuCaptions(main->PopupMenu()), QStringList({"&Save",
                                                         "&Close",
                                                         "Reload",
                                                         "-",
                                                         "&Undo\tCtrl+Z",
                                                         "&Redo\tShift+Ctrl+Z",
                                                         "-",
                                                         "&Copy\tCtrl+C",
                                                         "Cu&t\tCtrl+X",
                                                         "&Paste\tCtrl+V",
                                                         "Select &All\tCtrl+A",
                                                         "-",
                                                         "Find",
                                                         "Replace",
                                                         "Find next",
                                                         "Find prev",
                                                         "-",
                                                         "Editor colors",
                                                         "&Editor options",
                                                         "Editor &keystrokes"}));
  // Go to line takes a key no default binding uses.
  TVpEditKeyStrokes defaults;
  defaults.ResetDefaults();
  // The first combination of the shortcut is translated from Qt's key codes into the editor's own
  // before the search, because the binding list is searched by the editor's codes. A result of -1
  // means that no binding has the key.
  const QKeyCombination gotoKey = Action(*main, "aGotoLine")->shortcut()[0];
  const TVpKeyPress press = VpKeyFromQt(gotoKey.key(), gotoKey.keyboardModifiers());
  QCOMPARE(defaults.FindKeycode(press.Key, TVpShiftState::FromBits(press.Shift)), -1);
  // With no recent files the menu holds just the cleanup command; the separator comes only
  // together with entries, as storedSettingsReachEveryDocument shows.
  QCOMPARE(MenuCaptions(main->RecentFilesMenu()), QStringList({"Cleanup &MRU list"}));
}

void MainUnitTest::openDialogOpensEveryChosenFile() {
  ShellTestEnv env;
  std::vector<std::string> files;
  // The names are out of alphabetical order on purpose. If the files were sorted before opening,
  // d.txt would end up on top of the recent files instead of c.ini, the last one chosen.
  for (const char* name : {"d.txt", "b.cpp", "a.sql", "c.ini"}) {
    files.push_back(env.Path(name));
    ShellTestEnv::Write(files.back(), "x\n");
  }
  auto main = env.MakeMain();
  TVpFileDialogRequest asked;
  // The hook stands in for the file dialog: it keeps the request for the checks and returns the
  // chosen paths. It captures by reference, so asked and files must stay alive as long as a dialog
  // can be opened.
  env.hooks->OpenDialog = [&](const TVpFileDialogRequest& request) {
    asked = request;
    return files;
  };
  main->SetOpenDialogInitialDir("/somewhere/");
  main->FileOpen();
  QCOMPARE(asked.Directory, std::string("/somewhere/"));
  QCOMPARE(asked.NameFilters, ToNameFilters(main->OpenDialogFilter()));
  QCOMPARE(main->Documents().size(), std::size_t{4});
  QCOMPARE(main->RecentFiles().Count(), 4);
  QCOMPARE(main->RecentFiles().Items().front().Path, files.back());
  // Opening moved the start folder from "/somewhere/" to the folder of the opened files, stored
  // with a trailing slash.
  QCOMPARE(main->OpenDialogInitialDir(), env.Dir() + "/");

  // "Open in folder" starts in the active document's folder; cancelling opens nothing.
  const std::string other = env.Path("sub");
  QDir().mkpath(QString::fromStdString(other));
  ShellTestEnv::Write(other + "/e.txt", "y\n");
  main->FileCloseAll();
  QVERIFY(main->OpenFile(other + "/e.txt"));
  // The start folder is pointed elsewhere again after the file is open, so the folder checked
  // below can only come from the active document.
  main->SetOpenDialogInitialDir("/somewhere/");
  // An empty list of paths is how the hook reports a cancelled dialog.
  env.hooks->OpenDialog = [&](const TVpFileDialogRequest& request) {
    asked = request;
    return std::vector<std::string>{};
  };
  main->FileOpenInFolder();
  QCOMPARE(asked.Directory, other + "/");
  QCOMPARE(main->Documents().size(), std::size_t{1});
}

void MainUnitTest::storedSettingsReachEveryDocument() {
  ShellTestEnv env;
  // The file has to exist before MakeMain. It sets just the font size and two recent files, so the
  // font name and right edge checked below must fall back to their defaults.
  ShellTestEnv::Write(env.Path("vellumpad.ini"),
                      "[Default font]\nSize=14\n[MRU files]\nItem_0=/nowhere/b.txt\n"
                      "User_0=5\nItem_2=/nowhere/a.txt\nUser_2=5\n");
  auto main = env.MakeMain();
  QCOMPARE(main->EditorSettings().Values().DefaultFontSize, 14);
  QCOMPARE(main->EditorSettings().Values().DefaultFontName, std::string("Courier New"));
  QCOMPARE(main->EditorSettings().Values().RightEdge, 80);
  QCOMPARE(main->NewDocument()->Editor().Font().Size, 14);
  // The stored list has a gap, Item_0 and Item_2 without Item_1. The gap does not end the reading,
  // and the menu numbers the entries anew, so Item_2 becomes "&1". Neither file exists, which
  // shows that missing files stay listed after a start.
  QCOMPARE(MenuCaptions(main->RecentFilesMenu()),
           QStringList({"Cleanup &MRU list", "-", "&0 /nowhere/b.txt", "&1 /nowhere/a.txt"}));
}

void MainUnitTest::highlighterBoxOffersEveryLanguageSorted() {
  ShellTestEnv env;
  auto main = env.MakeMain();
  const QComboBox* box = main->HighlighterBox();
  const QStringList texts = BoxTexts(box);
  // A language added to or removed from the box changes this number, and with it the 28 filters
  // that openDialogFilterListsAllFilesThenEveryLanguage expects: these 27 and "All files".
  QCOMPARE(texts.size(), 27);
  QVERIFY2(SortedIgnoringCase(texts), qPrintable(texts.join(QLatin1Char('|'))));
  QCOMPARE(texts.first(), QStringLiteral("C++"));
  QCOMPARE(texts.last(), QStringLiteral("YAML"));
  // "HTML document" is the multi-highlighter; the plain HTML highlighter is not offered.
  const int html = box->findText(QStringLiteral("HTML document"));
  QVERIFY(html >= 0);
  // Each entry carries its highlighter as a plain void pointer, so the identity is compared rather
  // than a name. findData returns -1 when no entry holds the pointer.
  QCOMPARE(box->itemData(html).value<void*>(),
           static_cast<void*>(main->Highlighters().ByName("MultiHighlighter1")));
  QCOMPARE(box->findData(QVariant::fromValue<void*>(main->HTMLHighlighter1())), -1);
  // With no document the box is disabled and empty.
  QVERIFY(!box->isEnabled());
  QCOMPARE(box->currentIndex(), -1);
}

void MainUnitTest::openDialogFilterListsAllFilesThenEveryLanguage() {
  ShellTestEnv env;
  auto main = env.MakeMain();
  const QStringList parts = QString::fromStdString(main->OpenDialogFilter()).split('|');
  // Descriptions and masks alternate between the '|' signs, so 28 filters give 56 parts. Filter n
  // has its description at 2n and its mask at 2n + 1, which puts the last one, YAML, at 54 and 55.
  QCOMPARE(parts.size(), 2 * 28);
  QCOMPARE(parts[0], QStringLiteral("All files (*.*)"));
  QCOMPARE(parts[1], QStringLiteral("*.*"));
  QStringList descriptions;
  // Starts at 2 to leave out "All files", which stays first whatever the alphabet says, and steps
  // by 2 to skip the masks.
  for (qsizetype i = 2; i < parts.size(); i += 2)
    descriptions << parts[i];
  QVERIFY(SortedIgnoringCase(descriptions));
  QCOMPARE(parts[2] + '|' + parts[3],
           QStringLiteral("C++ files (*.cpp,*.h,*.hpp)|*.cpp;*.h;*.hpp"));
  QCOMPARE(parts[54] + '|' + parts[55], QStringLiteral("YAML files (*.yaml,*.yml)|*.yaml;*.yml"));

  // The dialog gets them in its own form; "All files" must list names without a dot as well.
  const QStringList filters = ToNameFilters(main->OpenDialogFilter());
  QCOMPARE(filters.size(), 28);
  QCOMPARE(filters[0], QStringLiteral("All files (*)"));
  // The mask "*.cpp;*.h;*.hpp" becomes a list separated by blanks inside the parentheses, the form
  // Qt's file dialogs take, and replaces the list with commas from the description.
  QCOMPARE(filters[1], QStringLiteral("C++ files (*.cpp *.h *.hpp)"));
  // Whole names are patterns of their own.
  QVERIFY(filters.contains(QStringLiteral("Makefiles (Makefile makefile GNUmakefile *.mk)")));
}

void MainUnitTest::commandLineOpensInOrderAndReportsBadArguments() {
  ShellTestEnv env;
  ShellTestEnv::Write(env.Path("b.cpp"), "int b;\n");
  ShellTestEnv::Write(env.Path("a.sql"), "select 1;\n");
  ShellTestEnv::Write(env.Path("empty.txt"), "");
  QDir().mkpath(QString::fromStdString(env.Path("folder")));
  auto main = env.MakeMain();
  // A relative name is taken from the current folder and kept as a full path.
  const QString cwd = QDir::currentPath();
  // The current folder belongs to the whole process. It is put back right after the call and
  // before any check, because a failed QCOMPARE returns from the function and would leave the
  // later tests in the wrong folder.
  QDir::setCurrent(QString::fromStdString(env.Dir()));
  // The two bad arguments stand between good ones, so the test also proves that an error does not
  // stop the files after it from being opened.
  main->OpenCommandLineFiles({{"b.cpp"},
                              {env.Path("missing.txt")},
                              {env.Path("folder")},
                              {env.Path("a.sql")},
                              {env.Path("empty.txt")}});
  QDir::setCurrent(cwd);

  QCOMPARE(DocumentNames(*main), QStringList({QString::fromStdString(env.Path("b.cpp")),
                                              QString::fromStdString(env.Path("a.sql")),
                                              QString::fromStdString(env.Path("empty.txt"))}));
  // One message for each bad argument, in the order of the arguments. The missing file and the
  // folder get different texts.
  QCOMPARE(env.TakeMessages(),
           QStringList({"Error: File \"" + QString::fromStdString(env.Path("missing.txt")) +
                            "\" not exists",
                        "Error: \"" + QString::fromStdString(env.Path("folder")) +
                            "\" is a folder, not a file"}));
  QCOMPARE(TreeTexts(main->OpenFilesTree()), QStringList({"b.cpp", "a.sql", "empty.txt"}));
  // The file has a bare "\n", but Text() separates lines with "\r\n". Expected editor texts are
  // written that way throughout, while expected file contents keep the breaks of the file.
  QCOMPARE(main->Documents()[0]->Editor().Text(), std::string("int b;\r\n"));
  QVERIFY(!main->Documents()[2]->Editor().Modified());
  // The last one opened is on top of the recent files and its highlighter shows in the box.
  QCOMPARE(main->RecentFiles().Items().front().Path, env.Path("empty.txt"));
  QCOMPARE(main->HighlighterBox()->currentText(), QStringLiteral("Text file"));

  // Opening an open file again only brings its window forward.
  QVERIFY(!main->OpenFile(env.Path("b.cpp")));
  // OpenFile has just returned false although nothing failed: false also stands for a file that
  // was already open. What counts is that no fourth document appears, that b.cpp is active again
  // and that the box follows it from "Text file" to "C++".
  QCOMPARE(main->Documents().size(), std::size_t{3});
  QCOMPARE(main->ActiveDocument(), main->Documents()[0]);
  QCOMPARE(main->HighlighterBox()->currentText(), QStringLiteral("C++"));
}

void MainUnitTest::unreadableFileLeavesNoWindow() {
  ShellTestEnv env;
  std::string path = env.Path("secret.txt");
  ShellTestEnv::Write(path, "keep me\n");
  ::chmod(path.c_str(), 0);
  // Access succeeds here in spite of mode 0 when the tests run as root, and the file would then
  // simply open.
  if (::access(path.c_str(), R_OK) == 0) {
    // Permissions do not stop this user; a kernel file that refuses even root stands in.
    path = "/proc/sys/vm/compact_memory";
    // Gives up when the substitute does not exist or can be read after all, since the test has
    // nothing to check without an unreadable file.
    if (::access(path.c_str(), F_OK) != 0 || ::access(path.c_str(), R_OK) == 0)
      QSKIP("no unreadable file available to this user");
  }
  auto main = env.MakeMain();
  QVERIFY(!main->OpenFile(path));
  QVERIFY(main->Documents().empty());
  // Checked apart from Documents(), so that a window left in the area without a document behind it
  // would be noticed.
  QCOMPARE(main->DocumentArea()->subWindowList().size(), 0);
  const QStringList messages = env.TakeMessages();
  QCOMPARE(messages.size(), 1);
  // Only the beginning is compared, because the rest of the message depends on which of the two
  // paths was used.
  QVERIFY2(messages[0].startsWith(QStringLiteral("Error open file: ")), qPrintable(messages[0]));
  QVERIFY(main->RecentFiles().Items().empty());
}

void MainUnitTest::binaryFileSurvivesSave() {
  ShellTestEnv env;
  // NUL bytes, every kind of line break, and a last line without one.
  const char raw[] =
      "\x7f"
      "ELF\0\x01\xff\xfe\nline two\0\x80\r\nthree\rfour\n\n\r\x01";
  // The length is passed explicitly so that the NUL bytes inside survive; built from the pointer
  // alone, the string would end after the first four bytes. The 1 taken off is the terminator the
  // compiler adds. The literal is split after "\x7f" because a hex escape runs on over following
  // hex digits and would swallow the "E".
  const std::string bytes(raw, sizeof raw - 1);
  ShellTestEnv::Write(env.Path("blob.bin"), bytes);
  auto main = env.MakeMain();
  QVERIFY(main->OpenFile(env.Path("blob.bin")));
  TfrmEditor* doc = main->ActiveDocument();
  QVERIFY(doc != nullptr);
  // No language claims ".bin", so the document has no highlighter at all.
  QCOMPARE(doc->Editor().Highlighter(), static_cast<TVpCustomHighlighter*>(nullptr));
  // Nothing was typed, so any difference in the bytes would come from loading and saving alone.
  doc->SaveFile();
  QCOMPARE(ShellTestEnv::Read(env.Path("blob.bin")), bytes);
}

void MainUnitTest::aScriptWithoutExtensionIsColouredByItsFirstLine() {
  ShellTestEnv env;
  // The three bytes in front are a UTF-8 byte order mark. The "#!" line has to be recognised
  // behind it, and with "\r\n" at its end.
  ShellTestEnv::Write(env.Path("rotate"), "\xEF\xBB\xBF#!/usr/bin/env perl\r\nprint 1;\n");
  ShellTestEnv::Write(env.Path("README"), "Start with\n#!/usr/bin/perl\n");
  auto main = env.MakeMain();
  QVERIFY(main->OpenFile(env.Path("rotate")));
  QCOMPARE(main->ActiveDocument()->Editor().Highlighter(),
           main->Highlighters().ByShortName("perl"));
  // Only the first line counts.
  QVERIFY(main->OpenFile(env.Path("README")));
  QCOMPARE(main->ActiveDocument()->Editor().Highlighter(),
           static_cast<TVpCustomHighlighter*>(nullptr));
}

void MainUnitTest::refusedSavePromptKeepsProgramRunning() {
  ShellTestEnv env;
  auto main = env.MakeMain();
  main->show();
  TfrmEditor* doc = main->NewDocument();
  TypeInto(doc, "text");
  QVERIFY(doc->Editor().Modified());

  env.replies = {QMessageBox::Cancel};
  QVERIFY(!main->close());
  // The name between "File" and "is" is empty because the document was never saved, hence the two
  // blanks. The second message follows from the first answer: one refused document stops the whole
  // program from closing.
  QCOMPARE(env.TakeMessages(),
           QStringList({"File  is not saved. Do you want to save it before close?",
                        "Can't close Vellumpad with open files."}));
  QCOMPARE(main->Documents().size(), std::size_t{1});
  // Only "text" was typed; Text() ends the last line with a break as well.
  QCOMPARE(main->Documents()[0]->Editor().Text(), std::string("text\r\n"));

  // "No" lets it go, and then the program closes.
  env.replies = {QMessageBox::No};
  QVERIFY(main->close());
  QVERIFY(main->Documents().empty());
}

void MainUnitTest::closeAllKeepsOnlyTheRefusedDocument() {
  ShellTestEnv env;
  for (const char* name : {"one.txt", "two.txt", "three.txt"})
    ShellTestEnv::Write(env.Path(name), "x\n");
  auto main = env.MakeMain();
  main->show();
  main->OpenCommandLineFiles(
      {{env.Path("one.txt")}, {env.Path("two.txt")}, {env.Path("three.txt")}});
  // Documents() follows the order of opening, so index 1 is two.txt. The keys go straight to its
  // widget, although three.txt was opened last.
  TypeInto(main->Documents()[1], "changed ");
  // One reply is enough, as only the changed document asks. The refusal must not keep the other
  // two open, whether they come before or after it.
  env.replies = {QMessageBox::Cancel};
  main->FileCloseAll();
  QCOMPARE(DocumentNames(*main), QStringList({QString::fromStdString(env.Path("two.txt"))}));
  QCOMPARE(TreeTexts(main->OpenFilesTree()), QStringList({"two.txt"}));
  QCOMPARE(main->DocumentArea()->subWindowList().size(), 1);

  // Yes saves that very document, and it closes.
  env.replies = {QMessageBox::Yes};
  main->FileCloseAll();
  QVERIFY(main->Documents().empty());
  // The typed text is on disk and the "\n" of the original file is kept, although the editor's
  // Text() would show "\r\n".
  QCOMPARE(ShellTestEnv::Read(env.Path("two.txt")), std::string("changed x\n"));
  QCOMPARE(ShellTestEnv::Read(env.Path("one.txt")), std::string("x\n"));
}

// The column names and types must match the QFETCH calls in saveAsProposesNameAndAddsExtension. A
// typed name without an extension gets the first one of the document's language, so "b" becomes
// "b.cpp"; a typed extension such as ".hpp" stays.
void MainUnitTest::saveAsProposesNameAndAddsExtension_data() {
  QTest::addColumn<QString>("existing");  // the document's file ("" for a new document)
  QTest::addColumn<QString>("language");  // picked in the box first ("" for none)
  QTest::addColumn<QString>("proposed");
  QTest::addColumn<QStringList>("filters");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("saved");

  QTest::newRow("named C++ file") << "a.cpp"
                                  << ""
                                  << "a.cpp"
                                  << QStringList({"All files (*)", "C++ files (*.cpp *.h *.hpp)"})
                                  << "b"
                                  << "b.cpp";
  QTest::newRow("typed extension kept")
      << "a.cpp"
      << ""
      << "a.cpp" << QStringList({"All files (*)", "C++ files (*.cpp *.h *.hpp)"}) << "b.hpp"
      << "b.hpp";
  // Picking C++ renames a new document to ".cpp", as highlighterBoxRenamesTheDocumentOnly shows.
  // The dialog must still propose an empty name, not that bare extension.
  QTest::newRow("untitled after the box")
      << ""
      << "C++"
      << "" << QStringList({"All files (*)", "C++ files (*.cpp *.h *.hpp)"}) << "x"
      << "x.cpp";
  // A new document uses the plain HTML highlighter, which the box does not offer. There is no
  // language filter for it, so "page" is saved without an extension.
  QTest::newRow("untitled HTML") << ""
                                 << ""
                                 << "" << QStringList({"All files (*)"}) << "page"
                                 << "page";
}

void MainUnitTest::saveAsProposesNameAndAddsExtension() {
  QFETCH(QString, existing);
  QFETCH(QString, language);
  QFETCH(QString, proposed);
  QFETCH(QStringList, filters);
  QFETCH(QString, typed);
  QFETCH(QString, saved);

  ShellTestEnv env;
  auto main = env.MakeMain();
  const std::string folder = env.Dir() + "/";
  TfrmEditor* doc = nullptr;
  if (existing.isEmpty()) {
    doc = main->NewDocument();
  } else {
    ShellTestEnv::Write(folder + existing.toStdString(), "int a;\n");
    QVERIFY(main->OpenFile(folder + existing.toStdString()));
    doc = main->ActiveDocument();
  }
  // Calls the handler with the index of the entry, as a choice by the user would. An empty
  // language column leaves the document's highlighter alone.
  if (!language.isEmpty()) main->HighlighterChosen(main->HighlighterBox()->findText(language));
  main->SetOpenDialogInitialDir(folder);

  TVpFileDialogRequest asked;
  int dialogs = 0;
  // Returns the name exactly as typed, so any extension in the saved name was added by the
  // program. The counter catches a dialog that is shown twice or not at all.
  env.hooks->SaveDialog = [&](const TVpFileDialogRequest& request) {
    asked = request;
    ++dialogs;
    return folder + typed.toStdString();
  };
  // Save runs Save As for a document without a real name.
  if (existing.isEmpty())
    main->FileSave();
  else
    main->FileSaveAs();

  QCOMPARE(dialogs, 1);
  QCOMPARE(QString::fromStdString(asked.FileName), proposed);
  QCOMPARE(asked.Directory, folder);
  QCOMPARE(asked.NameFilters, filters);
  // Index 0 is "All files". The document's language, when it has a filter, is at index 1 and must
  // be preselected.
  QCOMPARE(asked.SelectedFilter, filters.size() > 1 ? 1 : 0);
  QCOMPARE(doc->FileName(), folder + saved.toStdString());
  QVERIFY(QFileInfo::exists(QString::fromStdString(folder + saved.toStdString())));
  QVERIFY(!doc->Editor().Modified());
  QCOMPARE(main->RecentFiles().Items().front().Path, folder + saved.toStdString());
  QVERIFY(env.TakeMessages().isEmpty());
}

void MainUnitTest::highlighterBoxRenamesTheDocumentOnly() {
  ShellTestEnv env;
  ShellTestEnv::Write(env.Path("a.txt"), "mov ax, 1\n");
  auto main = env.MakeMain();
  QVERIFY(main->OpenFile(env.Path("a.txt")));
  TfrmEditor* doc = main->ActiveDocument();
  main->HighlighterChosen(main->HighlighterBox()->findText("x86 Assembly Language"));
  // The extension is replaced by that of the chosen language, in its own spelling with capitals.
  // The rename affects the name, title and tree at once, but the checks on the disk below show
  // that a.txt stays and no a.ASM is created until a save.
  QCOMPARE(doc->FileName(), env.Path("a.ASM"));
  QCOMPARE(doc->windowTitle(), QString::fromStdString(env.Path("a.ASM")));
  QCOMPARE(doc->Editor().Highlighter(), main->Highlighters().ByName("AsmHighlighter1"));
  QVERIFY(doc->Editor().Modified());
  QCOMPARE(TreeTexts(main->OpenFilesTree()), QStringList({"a.ASM"}));
  QVERIFY(QFileInfo::exists(QString::fromStdString(env.Path("a.txt"))));
  QVERIFY(!QFileInfo::exists(QString::fromStdString(env.Path("a.ASM"))));

  // A new document becomes ".cpp" and Save asks for a name.
  TfrmEditor* fresh = main->NewDocument();
  QCOMPARE(main->HighlighterBox()->currentIndex(), -1);  // plain HTML is not in the box
  main->HighlighterChosen(main->HighlighterBox()->findText("C++"));
  // The new document had an empty name, so the extension is all there is.
  QCOMPARE(fresh->FileName(), std::string(".cpp"));
  QCOMPARE(main->HighlighterBox()->currentText(), QStringLiteral("C++"));
}

void MainUnitTest::recentFilesMenuFollowsTheList() {
  ShellTestEnv env;
  auto main = env.MakeMain();
  main->show();
  std::vector<std::string> paths;
  // 17 files are one more than the list holds, so the oldest, f0, has to drop out.
  for (int i = 0; i < 17; ++i) {
    paths.push_back(env.Path("f" + std::to_string(i) + ".txt"));
    ShellTestEnv::Write(paths.back(), "x\n");
    QVERIFY(main->OpenFile(paths.back()));
  }
  QStringList captions = MenuCaptions(main->RecentFilesMenu());
  QCOMPARE(captions.size(), 2 + 16);
  QCOMPARE(captions[0], QStringLiteral("Cleanup &MRU list"));
  QCOMPARE(captions[1], QStringLiteral("-"));
  // The newest comes first and two fixed lines precede the entries, so entry k is at index k + 2
  // and shows paths[16 - k]. Its key is k as a hex digit: entry 10 is at index 12, has the key A
  // and shows paths[6].
  QCOMPARE(captions[2], "&0 " + QString::fromStdString(paths[16]));
  QCOMPARE(captions[11], "&9 " + QString::fromStdString(paths[7]));
  QCOMPARE(captions[12], "&A " + QString::fromStdString(paths[6]));
  QCOMPARE(captions[17], "&F " + QString::fromStdString(paths[1]));  // f0 fell off

  // Choosing an entry of an open file brings it forward; the list keeps its order.
  main->RecentFilesMenu()->actions()[17]->trigger();
  // Lets work that the command has posted to the event loop run before the results are checked.
  QCoreApplication::processEvents();
  QCOMPARE(main->ActiveDocument()->FileName(), paths[1]);
  QCOMPARE(main->RecentFiles().Items().front().Path, paths[16]);

  // A closed file reopened from the menu moves to the top.
  main->FileCloseAll();
  QVERIFY(main->Documents().empty());
  // Index 17 is still f1, because bringing the open file forward did not reorder the list. This
  // time the file is really opened, so it moves to the top.
  main->RecentFilesMenu()->actions()[17]->trigger();
  QCoreApplication::processEvents();
  QCOMPARE(main->Documents().size(), std::size_t{1});
  QCOMPARE(main->RecentFiles().Items().front().Path, paths[1]);

  // A missing entry reports itself and disappears, as does every other missing one.
  ::unlink(paths[5].c_str());
  ::unlink(paths[9].c_str());
  // Reopening f1 has shifted the entries, so the position is looked up rather than calculated. The
  // path is escaped because its dots would otherwise match any character, and "^&. " skips the
  // key, whichever one the entry has now.
  const int entry =
      MenuCaptions(main->RecentFilesMenu())
          .indexOf(QRegularExpression(
              "^&. " + QRegularExpression::escape(QString::fromStdString(paths[5])) + "$"));
  QVERIFY(entry > 0);
  main->RecentFilesMenu()->actions()[entry]->trigger();
  QCoreApplication::processEvents();
  QCOMPARE(env.TakeMessages(),
           QStringList({"Error: File \"" + QString::fromStdString(paths[5]) + "\" not exists"}));
  // Sixteen entries less f5 and f9. Only f5 was chosen, but the cleanup went over the whole list,
  // and only the chosen file was reported.
  QCOMPARE(main->RecentFiles().Count(), 14);
  captions = MenuCaptions(main->RecentFilesMenu());
  QVERIFY(!captions.join('\n').contains(QString::fromStdString(paths[9])));
  QCOMPARE(captions[2], "&0 " + QString::fromStdString(paths[1]));
}

void MainUnitTest::failedSaveKeepsDocumentModified() {
  ShellTestEnv env;
  const std::string folder = env.Path("locked");
  QDir().mkpath(QString::fromStdString(folder));
  ShellTestEnv::Write(folder + "/a.txt", "old\n");
  auto main = env.MakeMain();
  main->show();
  QVERIFY(main->OpenFile(folder + "/a.txt"));
  TfrmEditor* doc = main->ActiveDocument();
  // The text must differ from the file, so that a failed save has a modified flag to preserve.
  TypeInto(doc, "new ");

  // The folder is gone. (A writable file in a read-only folder is written in place, so that is
  // no failure any more.)
  QVERIFY(QDir(QString::fromStdString(folder)).removeRecursively());
  // The box names the file and the system's reason.
  const QString reason = QStringLiteral(": No such file or directory");
  main->FileSave();
  QVERIFY(doc->Editor().Modified());
  QCOMPARE(env.TakeMessages(), QStringList({"Cannot create file " +
                                            QString::fromStdString(folder + "/a.txt") + reason}));

  // Save As into that folder: the document keeps its name and its text.
  env.hooks->SaveDialog = [&](const TVpFileDialogRequest&) { return folder + "/b.txt"; };
  main->FileSaveAs();
  // The new name may be taken over only once the file is written. After the failure the document
  // is still a.txt, still modified, and has its full text, so the user can try another folder.
  QVERIFY(doc->Editor().Modified());
  QCOMPARE(doc->FileName(), folder + "/a.txt");
  QCOMPARE(env.TakeMessages(), QStringList({"Cannot create file " +
                                            QString::fromStdString(folder + "/b.txt") + reason}));
  QCOMPARE(doc->Editor().Text(), std::string("new old\r\n"));
}

void MainUnitTest::treeDoubleClickCollapsesAndRestoresPanel() {
  ShellTestEnv env;
  auto main = env.MakeMain();
  main->show();
  // The double clicks need a window that is really on the screen and laid out, so wait for it
  // first.
  QVERIFY(QTest::qWaitForWindowExposed(main.get()));
  QCOMPARE(main->PanelWidth(), 105);
  // Item views receive mouse events on their viewport, so the clicks are sent there and not to the
  // tree itself.
  QWidget* viewport = main->OpenFilesTree()->viewport();
  // The point is 5 pixels from the edge, so it is still inside the panel when that has shrunk to
  // 16 and the second double click hits the same place.
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(main->PanelWidth(), 16);
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(main->PanelWidth(), 105);
}

void MainUnitTest::settingsReachOpenAndNewDocuments() {
  ShellTestEnv env;
  auto main = env.MakeMain();
  TfrmEditor* first = main->NewDocument();
  TfrmEditor* second = main->NewDocument();
  main->EditorSettings().SetDefaultFontSize(14);
  main->EditorSettings().SetDefaultBackground(0x123456);
  main->EditorSettings().SetTabWidth(4);
  main->EditorSettings().SetEditorOptions({eoAutoIndent, eoTabsToSpaces});
  // The third document is created while this list is built, after the settings were changed. The
  // loop thus covers both ways: a change pushed to open documents and values picked up on
  // creation.
  for (TfrmEditor* doc : {first, second, main->NewDocument()}) {
    QCOMPARE(doc->Editor().Font().Size, 14);
    QCOMPARE(doc->Editor().Color(), TColor{0x123456});
    QCOMPARE(doc->Editor().TabWidth(), 4);
    QCOMPARE(doc->Editor().Options(), TVpEditorOptions({eoAutoIndent, eoTabsToSpaces}));
  }
  // Key bindings: every document gets its own copy of the new list.
  TVpEditKeyStrokes keys;
  keys.Assign(main->EditorSettings().Keystrokes());
  // Removing one binding makes the count differ from the default, so the comparison below fails if
  // the new list never reached the editor.
  keys.Delete(0);
  main->EditorSettings().SetKeystrokes(keys);
  QCOMPARE(first->Editor().Keystrokes().Count(), keys.Count());
  QVERIFY(&first->Editor().Keystrokes() != &second->Editor().Keystrokes());

  // The list is tidied when it is set: blanks around an entry go, while the quotes stay around an
  // entry that has a blank inside.
  main->EditorSettings().SetAutoReloadExt(" log, \"my ext\" ,err");
  QCOMPARE(main->EditorSettings().Values().AutoReloadExt, std::string("log,\"my ext\",err"));
}

void MainUnitTest::cancelledOptionsDialogPutsEverythingBack() {
  ShellTestEnv env;
  auto main = env.MakeMain();
  TfrmEditor* doc = main->NewDocument();
  // ByName returns the highlighter under its general type; the cast yields null if the name
  // belongs to another kind, which the next check catches.
  auto* sql = dynamic_cast<TSQLHighlighter*>(main->Highlighters().ByName("SQLHighlighter1"));
  QVERIFY(sql != nullptr);
  const TSQLDialect dialect = sql->SQLDialect();
  // The dialog changes settings live, then the user cancels.
  env.hooks->EditorOptionsDialog = [&](TVpEditorSettings& s) {
    s.SetRightEdge(120);
    s.SetTabWidth(3);
    s.SetIndentWidth(7);
    s.SetInsertCaret(ctBlock);
    s.SetEditorOptions({eoSmartTabs});
    s.SetAutoReloadExt("txt");
    // Picks a dialect that differs from the current one, so that there is always a change to undo.
    // The dialect belongs to the highlighter and not to the editor settings, so restoring the
    // settings alone would not bring it back.
    sql->SetSQLDialect(dialect == sqlOracle ? sqlMySQL : sqlOracle);
    return false;
  };
  main->RunEditorOptions();
  // The expected values are the defaults of a first start, and they are read from the open
  // document, so the restored settings must have reached it too.
  QCOMPARE(doc->Editor().RightEdge(), 80);
  QCOMPARE(doc->Editor().TabWidth(), 8);
  QCOMPARE(doc->Editor().IndentWidth(), 2);
  QCOMPARE(doc->Editor().InsertCaret(), ctHorizontalLine);
  QVERIFY(doc->Editor().Options().Empty());
  QCOMPARE(main->EditorSettings().Values().AutoReloadExt, std::string("log,err"));
  QCOMPARE(sql->SQLDialect(), dialect);

  // Returning true means the dialog was accepted, and the change has to stay. This rules out that
  // the settings are put back after every dialog.
  env.hooks->EditorOptionsDialog = [](TVpEditorSettings& s) {
    s.SetRightEdge(100);
    return true;
  };
  main->RunEditorOptions();
  QCOMPARE(doc->Editor().RightEdge(), 100);
}

void MainUnitTest::commandStatesFollowTheActiveDocument() {
  ShellTestEnv env;
  ShellTestEnv::Write(env.Path("a.txt"), "x\n");
  auto main = env.MakeMain();
  // Called directly because no event loop has run yet that could do it. Without a document, the
  // commands that work on one are disabled, while New, Open and Exit stay available.
  main->UpdateCommandStates();
  for (QAction* a :
       {Action(*main, "aSave"), Action(*main, "aSaveAs"), Action(*main, "aReload"),
        Action(*main, "aClose"), Action(*main, "aCloseAll"), Action(*main, "aOpenInFolder"),
        Action(*main, "aFind"), Action(*main, "aFindNext")})
    QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
  QVERIFY(Action(*main, "aNew")->isEnabled() && Action(*main, "aOpen")->isEnabled() &&
          Action(*main, "aExit")->isEnabled());

  QVERIFY(main->OpenFile(env.Path("a.txt")));
  main->IdleWork();
  // The file has just been loaded and is unchanged, so there is nothing to save, while Save As and
  // Reload are available.
  QVERIFY(!Action(*main, "aSave")->isEnabled());
  QVERIFY(Action(*main, "aReload")->isEnabled() && Action(*main, "aSaveAs")->isEnabled() &&
          Action(*main, "aFind")->isEnabled());
  QVERIFY(main->HighlighterBox()->isEnabled());

  TfrmEditor* fresh = main->NewDocument();
  main->IdleWork();  // a new document counts as modified after the first idle moment
  QVERIFY(fresh->Editor().Modified());
  QVERIFY(Action(*main, "aSave")->isEnabled());
  // A new document has no file behind it to load again.
  QVERIFY(!Action(*main, "aReload")->isEnabled());
}

void MainUnitTest::commandKeysWinOverEditorBindings() {
  ShellTestEnv env;
  auto main = env.MakeMain();
  main->show();
  QVERIFY(QTest::qWaitForWindowExposed(main.get()));
  main->activateWindow();
  // Qt delivers a shortcut only to the active window. Where the platform never activates one, the
  // key below would prove nothing, so the test is skipped.
  if (!QTest::qWaitForWindowActive(main.get())) QSKIP("the platform activates no window");
  TfrmEditor* doc = main->NewDocument();
  doc->Memo1->setFocus();
  QCoreApplication::processEvents();
  TypeInto(doc, "ab");
  // Ctrl+N is the editor's insert-line key too; the File menu's "&New" takes it.
  QTest::keyClick(doc->Memo1, Qt::Key_N, Qt::ControlModifier);
  // The second document shows that the menu command ran. The unchanged text shows that the editor
  // did not act on the key as well; its own binding would have added a line.
  QCOMPARE(main->Documents().size(), std::size_t{2});
  QCOMPARE(doc->Editor().Text(), std::string("ab\r\n"));
}

void MainUnitTest::idleWorkRunsOncePerBurst() {
  ShellTestEnv env;
  auto main = env.MakeMain();
  TfrmEditor* doc = main->NewDocument();
  // Creation alone does not set the flag. It appears during idle work, which needs a running event
  // loop, so its change further down proves that the idle work ran.
  QVERIFY(!doc->Editor().Modified());
  // The idle work arrives as a queued call to the main window; count those.
  struct Counter : QObject {
    int calls = 0;
    // Returning false passes each event on, so the main window still receives the calls being
    // counted.
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MetaCall) ++calls;
      return false;
    }
  } counter;
  main->installEventFilter(&counter);
  QEventLoop loop;
  // Keeps the loop running for 300 ms with nothing to do, long enough for idle work that posts
  // itself again and again to pile up calls.
  QTimer::singleShot(300, &loop, &QEventLoop::quit);
  loop.exec();
  // It ran (a new document counts as modified after the first idle moment) and then the loop
  // slept instead of running it over and over.
  QVERIFY(doc->Editor().Modified());
  // Any queued call to the window is counted, not just the idle work, so a few are allowed. Work
  // that keeps rescheduling itself would go far beyond 5 in that time.
  QVERIFY2(counter.calls >= 1 && counter.calls <= 5, qPrintable(QString::number(counter.calls)));
}

// The class is declared with Q_OBJECT in a .cpp file, so the code moc generates for it must be
// included here, after the class definition.
VP_QTEST_CLASS(MainUnitTest)
#include "MainUnitTest.moc"
