// The documents open at exit come back at the next start without files, each where it stood;
// a start with files, or with the setting off, leaves them be.
#include <QCheckBox>
#include <QStatusBar>
#include <QtTest>
#include <filesystem>

#include "DocumentSession.h"
#include "EditorOptionsUnit.h"
#include "EncodingCommands.h"
#include "MainWindowTestSupport.h"
#include "support/QtTestClass.h"

using namespace vp;
using vp::test::ShellTestEnv;

namespace {

// Line n reads "line n" and ends in a break, so Lines(200) has a line for each caret, top line and
// bookmark the tests set. A count of 0 gives an empty text.
std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += "line " + std::to_string(i) + "\n";
  return text;
}

// In the order of Documents(), so a comparison checks the order as well. Only the last part of
// each path is kept, which leaves the test folder out of the expected lists.
QStringList FileNames(const TfrmMain& main) {
  QStringList names;
  for (const TfrmEditor* doc : main.Documents())
    names << QString::fromStdString(std::filesystem::path(doc->FileName()).filename().string());
  return names;
}

}  // namespace

// Each test has a ShellTestEnv of its own and runs main windows one after the other in it: what
// one run leaves on closing is what the next one starts from.
class DocumentSessionTest : public QObject {
  Q_OBJECT

  // A main window as a start makes it, shown, once its start-up work has run.
  static std::unique_ptr<TfrmMain> Start(ShellTestEnv& env,
                                         std::vector<TVpCommandLineFile> files = {}) {
    auto main = env.MakeMain();
    // Handed over before the window is shown, so that the start-up work finds them.
    main->SetCommandLineFiles(std::move(files));
    main->show();
    // The start-up work is queued by the first show; this runs it.
    QCoreApplication::processEvents();
    return main;
  }

  // Opens a.txt and b.txt (b active) and quits.
  static void ExitWithTwoDocuments(ShellTestEnv& env, bool restore = true) {
    auto main = Start(env);
    QVERIFY(env.Open(*main, "a.txt", Lines(200)) != nullptr);
    QVERIFY(env.Open(*main, "b.txt", Lines(50)) != nullptr);
    // The options dialog's box, as the user would switch it.
    TfrmEditorOptions options(main->EditorSettings(), main->Highlighters());
    QVERIFY(options.cbRestoreSession->isChecked());
    // The dialog is neither shown nor accepted: switching the box alone has to change the setting.
    options.cbRestoreSession->setChecked(restore);
    QVERIFY(main->close());
  }

 private slots:
  void theDocumentsComeBackWhereTheyStood() {
    ShellTestEnv env;
    {
      // The block ends the first run: its window is destroyed before the second start makes
      // another.
      auto main = Start(env);
      TfrmEditor* a = env.Open(*main, "a.txt", Lines(200));
      TfrmEditor* b = env.Open(*main, "b.txt", Lines(50));
      QVERIFY(a != nullptr && b != nullptr);
      a->Editor().SetCaretAndSelection({3, 45}, {2, 41}, {3, 45});
      a->Editor().SetTopLine(30);
      a->Editor().SetBookMark(4, 2, 120);
      a->SetDocHighlighter(main->Highlighters().ByShortName("cpp"));
      // The text is plain ASCII, so its bytes cannot bring windows-1251 back; only the stored
      // choice can. The reopening comes before the caret and bookmarks, as it loads the text anew.
      QVERIFY(ReopenWithEncoding(*main, *b, TVpFileEncoding::CodePageNamed("windows-1251")));
      b->Editor().SetCaretAndSelection({5, 7}, {5, 7}, {5, 7});
      b->Editor().SetBookMark(0, 1, 2);
      b->Editor().SetBookMark(9, 3, 40);
      env.Open(*main, "untitled-later.txt", "x\n");
      main->FileNew();  // untitled: not part of the session
      main->ActivateDocument(a);
      // The last file goes before the exit: only what is open then counts.
      main->ActivateDocument(main->Documents()[2]);
      // Index 2 is untitled-later.txt, after a.txt and b.txt and before the untitled document.
      main->FileClose();
      main->ActivateDocument(a);
      QVERIFY(main->close());
    }
    auto main = Start(env);
    QTRY_COMPARE_WITH_TIMEOUT(FileNames(*main), QStringList({"a.txt", "b.txt"}), 5000);
    const TfrmEditor& a = *main->Documents()[0];
    const TfrmEditor& b = *main->Documents()[1];
    // The first document, not the last one opened, so the active one must have been stored.
    QCOMPARE(main->ActiveDocument(), &a);
    QCOMPARE(a.Editor().CaretXY(), (TVpEditPosition{3, 45}));
    QCOMPARE(a.Editor().SelAnchor(), (TVpEditPosition{2, 41}));
    QCOMPARE(a.Editor().SelHead(), (TVpEditPosition{3, 45}));
    QCOMPARE(a.Editor().TopLine(), 30);
    QVERIFY(a.Editor().Bookmark(4) != nullptr);
    QCOMPARE(a.Editor().Bookmark(4)->Line(), 120);
    QCOMPARE(a.Editor().Bookmark(4)->Char(), 2);
    QCOMPARE(a.Editor().Highlighter(), main->Highlighters().ByShortName("cpp"));
    // No encoding was chosen for a.txt, and the restore must not turn the detected one into a
    // choice.
    QVERIFY(!a.ChosenEncoding());
    QVERIFY(b.ChosenEncoding().has_value());
    QCOMPARE(b.ChosenEncoding()->Name(), std::string("windows-1251"));
    QCOMPARE(b.Editor().CaretXY(), (TVpEditPosition{5, 7}));
    QVERIFY(b.Editor().Bookmark(0) != nullptr && b.Editor().Bookmark(9) != nullptr);
    QCOMPARE(b.Editor().Bookmark(9)->Line(), 40);
    QVERIFY(b.Editor().Bookmark(1) == nullptr);
    QVERIFY(!a.Editor().Modified() && !b.Editor().Modified());
  }

  void aFileThatIsGoneIsSkippedAndNamed() {
    ShellTestEnv env;
    ExitWithTwoDocuments(env);
    // A failed QVERIFY returns only from the helper it stands in, so the caller has to stop by
    // itself.
    if (QTest::currentTestFailed()) return;
    QVERIFY(std::filesystem::remove(env.Path("a.txt")));
    auto main = Start(env);
    QTRY_COMPARE_WITH_TIMEOUT(FileNames(*main), QStringList({"b.txt"}), 5000);
    const QString notice = main->statusBar()->currentMessage();
    QVERIFY2(notice.startsWith("Not found, not reopened: ") && notice.contains("a.txt") &&
                 !notice.contains("b.txt"),
             qPrintable(notice));
    // The status bar is the only notice: no message box may hold up the start.
    QVERIFY(env.TakeMessages().isEmpty());
  }

  void withTheSettingOffNothingComesBack() {
    ShellTestEnv env;
    ExitWithTwoDocuments(env, false);
    if (QTest::currentTestFailed()) return;
    QVERIFY(ShellTestEnv::Read(env.Path("vellumpad.ini")).ends_with("[Session]\nRestore=0\n"));
    auto main = Start(env);
    QVERIFY(!main->EditorSettings().Values().RestoreSession);
    // The exit still wrote both documents with the setting off; it is the start that leaves them
    // alone.
    QCOMPARE(ReadSession(VpSessionFileName()).Documents.size(), std::size_t{2});
    QCOMPARE(FileNames(*main), QStringList());
  }

  void aStartWithFilesOpensJustThose() {
    ShellTestEnv env;
    ExitWithTwoDocuments(env);
    if (QTest::currentTestFailed()) return;
    ShellTestEnv::Write(env.Path("c.txt"), "c\n");
    auto main = Start(env, {{env.Path("c.txt")}});
    QTRY_COMPARE_WITH_TIMEOUT(FileNames(*main), QStringList({"c.txt"}), 5000);
    // The session on disk waits for this run's exit.
    QCOMPARE(ReadSession(VpSessionFileName()).Documents.size(), std::size_t{2});
  }

  void aShorterSessionLeavesNothingOfALongerOne() {
    ShellTestEnv env;
    ExitWithTwoDocuments(env);
    if (QTest::currentTestFailed()) return;
    {
      auto main = Start(env);
      QTRY_COMPARE_WITH_TIMEOUT(FileNames(*main), QStringList({"a.txt", "b.txt"}), 5000);
      // Closing a.txt moves b.txt from index 1 to 0, so an active index kept from the longer
      // session would show below.
      main->ActivateDocument(main->Documents()[0]);
      main->FileClose();
      QVERIFY(main->close());
    }
    const TVpSession session = ReadSession(VpSessionFileName());
    QCOMPARE(session.Documents.size(), std::size_t{1});
    QCOMPARE(session.Active, 0);
    // The raw file is searched, because entries left behind the new count might not show in what
    // ReadSession returns.
    QVERIFY(ShellTestEnv::Read(VpSessionFileName()).find("a.txt") == std::string::npos);
  }
};

VP_QTEST_CLASS(DocumentSessionTest)
#include "DocumentSessionTest.moc"
