// A write in place cut short by a kill is brought up at the next start, before any file opens:
// one question naming each file and where its old content waits.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtTest>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "MainWindowTestSupport.h"
#include "VpEditFiler.h"
#include "support/QtTestClass.h"

using namespace vp;
using vp::test::ShellTestEnv;

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Saves text over path in a child that is killed once the file is cut to nothing.
void SaveKilledAfterTheCut(const std::string& path, const std::string& text) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    TVpWriteSeams seams;
    seams.Step = [](std::string_view step) {
      if (step == "truncated") ::kill(::getpid(), SIGKILL);
    };
    try {
      TVpEditFileWriter writer(path, seams);
      writer.Write(text);
      writer.Commit();
    } catch (...) {
    }
    ::_exit(3);
  }
  int status = 0;
  QCOMPARE(::waitpid(pid, &status, 0), pid);
  QVERIFY(WIFSIGNALED(status));
}

}  // namespace

class InterruptedSavesTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { ::setenv("XDG_CACHE_HOME", (env_->Dir() + "/cache").c_str(), 1); }
  void initTestCase() { env_ = std::make_unique<ShellTestEnv>(); }
  void cleanupTestCase() { env_.reset(); }
  void theNextStartAsksAndPutsTheOldContentBack_data();
  void theNextStartAsksAndPutsTheOldContentBack();

 private:
  std::unique_ptr<ShellTestEnv> env_;
};

void InterruptedSavesTest::theNextStartAsksAndPutsTheOldContentBack_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("expected");  // the file afterwards
  QTest::addColumn<bool>("asksAgain");
  QTest::newRow("put back") << int(QMessageBox::Yes) << "old text\n" << false;
  QTest::newRow("kept as it is") << int(QMessageBox::No) << "" << false;
  QTest::newRow("later") << int(QMessageBox::Cancel) << "" << true;
}

void InterruptedSavesTest::theNextStartAsksAndPutsTheOldContentBack() {
  QFETCH(int, answer);
  QFETCH(QString, expected);
  QFETCH(bool, asksAgain);
  ShellTestEnv& env = *env_;
  const std::string path = env.Path(std::string("linked-") + QTest::currentDataTag());
  env.Write(path, "old text\n");
  QCOMPARE(::link(path.c_str(), (path + ".2").c_str()), 0);
  SaveKilledAfterTheCut(path, "new text\n");
  QCOMPARE(Q(env.Read(path)), QString());
  env.TakeMessages();

  {
    auto main = env.MakeMain();
    // The file is also on the command line: it must open with what the answer left.
    main->SetCommandLineFiles({{path}});
    env.replies.push_back(static_cast<QMessageBox::StandardButton>(answer));
    main->show();
    QTRY_VERIFY_WITH_TIMEOUT(!main->Documents().empty(), 10000);
    const QStringList messages = env.TakeMessages();
    QCOMPARE(messages.size(), 1);
    const QString canonical = Q(std::filesystem::canonical(path).string());
    QVERIFY2(messages[0].startsWith("Saving these files was interrupted"), qPrintable(messages[0]));
    QVERIFY2(messages[0].contains(canonical + " (before the save: 9 bytes, kept in " +
                                  Q(env.Dir()) + "/cache/vellumpad/backup/"),
             qPrintable(messages[0]));
    QCOMPARE(Q(env.Read(path)), expected);
    // The buffer's text joins lines with CR LF.
    QCOMPARE(Q(main->ActiveDocument()->Editor().Lines().Text()),
             QString(expected).replace("\n", "\r\n"));
  }
  // The next start asks again only when told to. The question comes from the first event after
  // the window is shown.
  auto main = env.MakeMain();
  main->show();
  QCoreApplication::processEvents();
  QCOMPARE(env.TakeMessages().size(), asksAgain ? 1 : 0);
  const bool emptied = !std::filesystem::exists(env.Dir() + "/cache/vellumpad/backup") ||
                       std::filesystem::is_empty(env.Dir() + "/cache/vellumpad/backup");
  QCOMPARE(emptied, !asksAgain);
}

VP_QTEST_CLASS(InterruptedSavesTest)
#include "InterruptedSavesTest.moc"
