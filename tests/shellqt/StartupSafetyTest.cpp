// What the settings and key-binding files and the command line may hold that must not harm a
// start or an exit: a FIFO or a folder where a file should be, a file that cannot be read, an
// invalid key-binding file, a window placement far beyond the screen.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "MainWindowTestSupport.h"
#include "support/PermissionsHold.h"
#include "support/QtTestClass.h"

using namespace vp;
using vp::test::ShellTestEnv;

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Watches FIFOs from another thread while it lives. A writer can open a FIFO without blocking
// only while a reader has it open, so a successful open here means the program opened one to
// read it; the open also releases a reader that would otherwise wait forever.
class FifoWatch {
 public:
  explicit FifoWatch(std::vector<std::string> fifos)
      : fifos_(std::move(fifos)), thread_([this] { Run(); }) {}
  ~FifoWatch() {
    stop_ = true;
    thread_.join();
  }
  FifoWatch(const FifoWatch&) = delete;
  FifoWatch& operator=(const FifoWatch&) = delete;

  bool Opened() const { return opened_; }

 private:
  void Run() {
    while (!stop_) {
      for (const std::string& fifo : fifos_) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          opened_ = true;
          ::close(fd);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  std::vector<std::string> fifos_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> opened_{false};
  std::thread thread_;  // last: it starts once the members above exist
};

// Collects what the settings code reports while it lives.
class ReportRecorder {
 public:
  ReportRecorder()
      : previous_(SetSettingsReport([this](const std::string& text) { texts << Q(text); })) {}
  ~ReportRecorder() { SetSettingsReport(previous_); }
  ReportRecorder(const ReportRecorder&) = delete;
  ReportRecorder& operator=(const ReportRecorder&) = delete;

  QStringList texts;

 private:
  TVpSettingsReport previous_;
};

}  // namespace

class StartupSafetyTest : public QObject {
  Q_OBJECT

 private slots:
  void fifosAsSettingsFilesAreReportedNeverOpened();
  void unreadableSettingsFilesAreReportedAndKeptAtExit();
  void anInvalidKeyBindingFileIsKeptBesideTheNewOne();
  void aStoredPlacementIsFittedToTheScreen_data();
  void aStoredPlacementIsFittedToTheScreen();
  void theCommandLineSaysWhatANameIsInsteadOfOpeningIt();
};

void StartupSafetyTest::fifosAsSettingsFilesAreReportedNeverOpened() {
  ShellTestEnv env;
  const TVpShellFiles files = env.Files();
  QCOMPARE(::mkfifo(files.SettingsFile.c_str(), 0600), 0);
  QCOMPARE(::mkfifo(files.KeystrokesFile.c_str(), 0600), 0);
  ReportRecorder reports;
  {
    FifoWatch watch({files.SettingsFile, files.KeystrokesFile});
    auto main = std::make_unique<TfrmMain>(files);
    QVERIFY(!watch.Opened());
    QVERIFY(env.TakeMessages().isEmpty());
    main.reset();  // the exit writes both files
    QVERIFY(!watch.Opened());
  }
  QCOMPARE(reports.texts.size(), 2);
  for (const QString& text : reports.texts)
    QVERIFY2(text.contains("it is not a regular file"), qPrintable(text));
  const QStringList shown = env.TakeMessages();
  QCOMPARE(shown.size(), 2);
  QVERIFY2(shown[0].contains(Q(files.SettingsFile) + "\": it is not a regular file"),
           qPrintable(shown[0]));
  QVERIFY2(shown[1].contains(Q(files.KeystrokesFile) + "\": it is not a regular file"),
           qPrintable(shown[1]));
  QVERIFY(std::filesystem::is_fifo(files.SettingsFile));
  QVERIFY(std::filesystem::is_fifo(files.KeystrokesFile));
}

// Files of mode 0, the user's own: the start goes on with the defaults, and the exit says that
// it cannot update them instead of putting the defaults in their place.
void StartupSafetyTest::unreadableSettingsFilesAreReportedAndKeptAtExit() {
  ShellTestEnv env;
  const TVpShellFiles files = env.Files();
  const std::string ini = "[Default font]\nSize=14\n";
  TVpEditKeyStrokes mine;
  mine.ResetDefaults();
  mine.Delete(0);
  SaveKeystrokesFile(files.KeystrokesFile, mine);
  const std::string kst = ShellTestEnv::Read(files.KeystrokesFile);
  ShellTestEnv::Write(files.SettingsFile, ini);
  QCOMPARE(::chmod(files.SettingsFile.c_str(), 0), 0);
  QCOMPARE(::chmod(files.KeystrokesFile.c_str(), 0), 0);
  ReportRecorder reports;
  QStringList shown;
  {
    test::PermissionsHold hold;
    if (!hold.Unreadable(files.SettingsFile) || !hold.Unreadable(files.KeystrokesFile))
      QSKIP("permissions do not stop this user");
    env.MakeMain().reset();
    shown = env.TakeMessages();
  }
  QCOMPARE(reports.texts.size(), 2);
  for (const QString& text : reports.texts)
    QVERIFY2(text.contains(": Permission denied; the default "), qPrintable(text));
  QCOMPARE(shown.size(), 2);
  QVERIFY2(shown[0].contains("Cannot update \"" + Q(files.SettingsFile) + "\": Permission denied"),
           qPrintable(shown[0]));
  QVERIFY2(
      shown[1].contains("Cannot update \"" + Q(files.KeystrokesFile) + "\": Permission denied"),
      qPrintable(shown[1]));
  QCOMPARE(::chmod(files.SettingsFile.c_str(), 0600), 0);
  QCOMPARE(::chmod(files.KeystrokesFile.c_str(), 0600), 0);
  QCOMPARE(ShellTestEnv::Read(files.SettingsFile), ini);
  QCOMPARE(ShellTestEnv::Read(files.KeystrokesFile), kst);
}

void StartupSafetyTest::anInvalidKeyBindingFileIsKeptBesideTheNewOne() {
  ShellTestEnv env;
  const TVpShellFiles files = env.Files();
  static constexpr char kInvalid[] = "\x05\x00\x00\x00 not a binding list";
  const std::string invalid(kInvalid, sizeof kInvalid - 1);
  ShellTestEnv::Write(files.KeystrokesFile, invalid);
  ReportRecorder reports;
  env.MakeMain().reset();
  QCOMPARE(ShellTestEnv::Read(files.KeystrokesFile + ".bad"), invalid);
  TVpEditKeyStrokes saved;
  QVERIFY(LoadKeystrokesFile(files.KeystrokesFile, saved));
  TVpEditKeyStrokes defaults;
  defaults.ResetDefaults();
  QCOMPARE(saved.Count(), defaults.Count());
  QCOMPARE(reports.texts.size(), 1);
  QVERIFY(env.TakeMessages().isEmpty());
}

void StartupSafetyTest::aStoredPlacementIsFittedToTheScreen_data() {
  QTest::addColumn<QString>("normPos");
  QTest::addColumn<QSize>("size");     // the size expected, when it can be kept
  QTest::addColumn<QRect>("exactly");  // the geometry expected, when it can be kept
  QTest::newRow("40000 x 40000") << "0,0,40000,40000" << QSize() << QRect();
  QTest::newRow("far off the screen") << "50000,50000,50400,50300" << QSize(400, 300) << QRect();
  QTest::newRow("beyond every edge") << "-2147483648,-5,2147483647,99999" << QSize() << QRect();
  QTest::newRow("fits") << "10,20,410,320" << QSize(400, 300) << QRect(10, 20, 400, 300);
}

void StartupSafetyTest::aStoredPlacementIsFittedToTheScreen() {
  QFETCH(QString, normPos);
  QFETCH(QSize, size);
  QFETCH(QRect, exactly);
  ShellTestEnv env;
  const TVpShellFiles files = env.Files();
  ShellTestEnv::Write(files.SettingsFile,
                      "[Highlighters]\nShowCmd=1\nNormPos=" + normPos.toStdString() + "\n");
  TfrmMain main(files);
  const QRect g = main.geometry();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QVERIFY2(area.contains(g), qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                                            .arg(g.x())
                                            .arg(g.y())
                                            .arg(g.width())
                                            .arg(g.height())
                                            .arg(area.width())
                                            .arg(area.height())));
  if (size.isValid()) QCOMPARE(g.size(), size);
  if (exactly.isValid()) QCOMPARE(g, exactly);
}

void StartupSafetyTest::theCommandLineSaysWhatANameIsInsteadOfOpeningIt() {
  ShellTestEnv env;
  const std::string folder = env.Path("folder");
  const std::string fifo = env.Path("pipe");
  const std::string missing = env.Path("missing.txt");
  QVERIFY(std::filesystem::create_directory(folder));
  QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
  auto main = env.MakeMain();
  {
    FifoWatch watch({fifo});
    main->OpenCommandLineFiles({{folder}, {fifo}, {missing}});
    QVERIFY(!watch.Opened());
  }
  QCOMPARE(env.TakeMessages(), QStringList({"Error: \"" + Q(folder) + "\" is a folder, not a file",
                                            "Error: File \"" + Q(fifo) + "\" is not a regular file",
                                            "Error: File \"" + Q(missing) + "\" not exists"}));
  QVERIFY(main->Documents().empty());
}

VP_QTEST_CLASS(StartupSafetyTest)
#include "StartupSafetyTest.moc"
