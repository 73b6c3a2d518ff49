// The settings file and the key-binding file follow each change while the program runs, so that
// a crash loses none: a dialog's change, the window's placement, the recent files and the open
// dialog's folder reach the disk a moment after they are made, a burst of them in one write,
// typing in none, and a file refused at the start still in none.
#include <sys/stat.h>
#include <QStatusBar>
#include <QtTest>
#include <functional>

#include "MainWindowTestSupport.h"
#include "VpHighlighterSQL.h"
#include "VpIniFile.h"
#include "support/PermissionsHold.h"
#include "support/QtTestClass.h"

using namespace vp;
using vp::test::ShellTestEnv;

namespace {

// Well past the delay of the write, for a machine busy with other things.
constexpr int kWriteTimeoutMs = 10000;

std::string Stored(const ShellTestEnv& env, const char* section, const char* key) {
  return TVpIniFile(env.Path("vellumpad.ini")).ReadString(section, key, "(none)");
}

int StoredBindings(const ShellTestEnv& env) {
  TVpEditKeyStrokes keys;
  return LoadKeystrokesFile(env.Path("vellumpad.kst"), keys) ? keys.Count() : -1;
}

int DefaultBindings() {
  TVpEditKeyStrokes keys;
  keys.ResetDefaults();
  return keys.Count();
}

}  // namespace

class SettingsWritesTest : public QObject {
  Q_OBJECT

 private slots:
  void eachChangeReachesTheFilesWithoutAnExit();
  void aBurstOfChangesIsOneWrite();
  void typingWritesNothing();
  void aRefusedSettingsFileIsNotWrittenOver();
};

void SettingsWritesTest::eachChangeReachesTheFilesWithoutAnExit() {
  struct Case {
    const char* name;
    // Makes the change; main is shown, nothing is written yet.
    std::function<void(ShellTestEnv&, TfrmMain&)> change;
    // Whether the files hold it.
    std::function<bool(const ShellTestEnv&)> stored;
  };
  const Case cases[] = {
      {"options dialog",
       [](ShellTestEnv& env, TfrmMain& main) {
         auto* sql = dynamic_cast<TSQLHighlighter*>(main.Highlighters().ByName("SQLHighlighter1"));
         QVERIFY(sql != nullptr);
         env.hooks->EditorOptionsDialog = [sql](TVpEditorSettings& s) {
           s.SetRightEdge(123);
           sql->SetSQLDialect(sqlOracle);
           return true;
         };
         main.RunEditorOptions();
       },
       [](const ShellTestEnv& env) {
         return Stored(env, "Editor options", "RightEdge") == "123" &&
                Stored(env, "Highlighters", "SQLHighlighter1_SQLDialect") == "sqlOracle";
       }},
      {"colours dialog, a highlighter's colour alone",
       [](ShellTestEnv& env, TfrmMain& main) {
         TVpHighlighterAttributes* comment =
             main.Highlighters().AttributeByName("SQLHighlighter1", "Comment");
         QVERIFY(comment != nullptr);
         env.hooks->EditorColorsDialog = [comment](TVpEditorSettings&) {
           comment->SetForeground(0x123456);
         };
         test::Action(main, "aEditorColors")->trigger();
       },
       [](const ShellTestEnv& env) {
         return Stored(env, "Highlighters", "SQLHighlighter1_CommentAttriForeground") ==
                std::to_string(0x123456);
       }},
      {"key bindings dialog",
       [](ShellTestEnv& env, TfrmMain& main) {
         env.hooks->EditorKeystrokesDialog = [](TVpEditKeyStrokes& keys) {
           keys.Delete(0);
           return true;
         };
         main.RunEditorKeystrokes();
       },
       [](const ShellTestEnv& env) { return StoredBindings(env) == DefaultBindings() - 1; }},
      {"recent files and the open dialog's folder",
       [](ShellTestEnv& env, TfrmMain& main) {
         QVERIFY(QDir().mkpath(QString::fromStdString(env.Path("sub"))));
         ShellTestEnv::Write(env.Path("sub/a.txt"), "a\n");
         env.hooks->OpenDialog = [&env](const TVpFileDialogRequest&) {
           return std::vector<std::string>{env.Path("sub/a.txt")};
         };
         main.FileOpen();
       },
       [](const ShellTestEnv& env) {
         return Stored(env, "MRU files", "Item_0") == env.Path("sub/a.txt") &&
                Stored(env, "Highlighters", "OpenDialog_InitialDir") == env.Path("sub/");
       }},
      {"window placement",
       [](ShellTestEnv&, TfrmMain& main) { main.setGeometry(37, 41, 640, 480); },
       [](const ShellTestEnv& env) {
         return Stored(env, "Highlighters", "NormPos") == "37,41,677,521" &&
                Stored(env, "Highlighters", "ShowCmd") == "1";
       }},
  };
  for (const Case& c : cases) {
    ShellTestEnv env;
    auto main = env.MakeMain();
    main->setGeometry(10, 20, 800, 600);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    // Showing may store the placement; whatever it stores is written before the change.
    QTRY_VERIFY_WITH_TIMEOUT(!main->SettingsWritePending(), kWriteTimeoutMs);
    const int before = main->SettingsWrites();
    c.change(env, *main);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(!c.stored(env), c.name);  // a write of its own, later than the change
    QTRY_VERIFY2_WITH_TIMEOUT(c.stored(env), c.name, kWriteTimeoutMs);
    QCOMPARE(main->SettingsWrites(), before + 1);
    QCOMPARE(env.TakeMessages(), QStringList());
  }
}

void SettingsWritesTest::aBurstOfChangesIsOneWrite() {
  ShellTestEnv env;
  auto main = env.MakeMain();
  TfrmEditor* doc = main->NewDocument();
  // Each change with the events it brings handled: a write that waited for no quiet moment
  // would come between them.
  for (int width = 2; width <= 20; ++width) {
    main->EditorSettings().SetTabWidth(width);
    main->EditorSettings().SetDefaultBackground(static_cast<TColor>(width));
    QCoreApplication::processEvents();
  }
  QCOMPARE(main->SettingsWrites(), 0);
  QTRY_VERIFY_WITH_TIMEOUT(Stored(env, "Editor options", "TabWidth") == "20", kWriteTimeoutMs);
  QCOMPARE(Stored(env, "Default colors", "DefaultBackground"), std::string("20"));
  QCOMPARE(main->SettingsWrites(), 1);
  QVERIFY(!main->SettingsWritePending());
  QCOMPARE(doc->Editor().TabWidth(), 20);
}

void SettingsWritesTest::typingWritesNothing() {
  ShellTestEnv env;
  auto main = env.MakeMain();
  main->show();
  QVERIFY(QTest::qWaitForWindowExposed(main.get()));
  TfrmEditor* doc = main->NewDocument();
  main->IdleWork();
  QTRY_VERIFY_WITH_TIMEOUT(!main->SettingsWritePending(), kWriteTimeoutMs);
  const int before = main->SettingsWrites();
  // Text, lines, the caret and an undo: every kind of change a document has, coloured as it goes.
  QTest::keyClicks(doc->Memo1, QStringLiteral("<p class=\"x\">select 1; -- note</p>"));
  QTest::keyClick(doc->Memo1, Qt::Key_Return);
  QTest::keyClicks(doc->Memo1, QStringLiteral("second line"));
  QTest::keyClick(doc->Memo1, Qt::Key_Home, Qt::ShiftModifier);
  QTest::keyClick(doc->Memo1, Qt::Key_Z, Qt::ControlModifier);
  main->IdleWork();
  QCoreApplication::processEvents();
  QVERIFY(doc->Editor().Modified());
  QVERIFY(!main->SettingsWritePending());
  QCOMPARE(main->SettingsWrites(), before);
}

// A file of mode 0, the user's own: the start goes on with the defaults, and neither the
// writes that follow changes nor the exit put the defaults in its place. The key-binding file
// beside it is written as usual, which shows that the write did run.
void SettingsWritesTest::aRefusedSettingsFileIsNotWrittenOver() {
  ShellTestEnv env;
  const TVpShellFiles files = env.Files();
  const std::string ini = "[Default font]\nSize=14\n";
  ShellTestEnv::Write(files.SettingsFile, ini);
  QCOMPARE(::chmod(files.SettingsFile.c_str(), 0), 0);
  {
    test::PermissionsHold hold;
    if (!hold.Unreadable(files.SettingsFile)) QSKIP("permissions do not stop this user");
    auto main = env.MakeMain();
    main->EditorSettings().SetTabWidth(3);
    TVpEditKeyStrokes keys;
    keys.Assign(main->EditorSettings().Keystrokes());
    keys.Delete(0);
    main->EditorSettings().SetKeystrokes(keys);
    QTRY_VERIFY_WITH_TIMEOUT(StoredBindings(env) == DefaultBindings() - 1, kWriteTimeoutMs);
    QCOMPARE(main->SettingsWrites(), 1);
    // Said where it is in no one's way; the exit says it in a box, as before.
    QVERIFY2(main->statusBar()->currentMessage().contains("Cannot update"),
             qPrintable(main->statusBar()->currentMessage()));
    QCOMPARE(env.TakeMessages(), QStringList());
    main.reset();
    QCOMPARE(env.TakeMessages().size(), 1);
  }
  QCOMPARE(::chmod(files.SettingsFile.c_str(), 0600), 0);
  QCOMPARE(ShellTestEnv::Read(files.SettingsFile), ini);
}

VP_QTEST_CLASS(SettingsWritesTest)
#include "SettingsWritesTest.moc"
