// Every document keeps a recovery record of its unsaved text while it lives and drops it once the
// text is saved or let go; at the next start, the records a dead instance left are offered in one
// question.
#include <sys/stat.h>

#include <QMdiSubWindow>
#include <QtTest>
#include <filesystem>

#include "DocumentRecovery.h"
#include "FileCommands.h"
#include "MainWindowTestSupport.h"
#include "VpRecoveryJournal.h"
#include "support/QtTestClass.h"

using namespace vp;
using vp::test::ShellTestEnv;

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// The records on disk under their own name, as paths.
QStringList Records(const std::string& folder) {
  QStringList paths;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".vpj") paths << Q(entry.path().string());
  paths.sort();
  return paths;
}

// The text a record rebuilds, read as bytes (the record may still be held by its journal).
std::string RecordText(const QString& path) {
  TVpEditStringList lines;
  const TVpReplay replay = VpReplayJournal(ShellTestEnv::Read(path.toStdString()), &lines,
                                           [](TVpEditStringList& into, const TVpReplay& header) {
                                             into.LoadFromFile(header.FileName, header.Encoding);
                                             return true;
                                           });
  return replay.Rebuilt ? lines.FileContent() : "(not rebuilt)";
}

// Bytes compared as bytes, whatever their encoding.
QByteArray B(const std::string& s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

class DocumentRecoveryTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { env_ = std::make_unique<ShellTestEnv>(); }
  void cleanupTestCase() { env_.reset(); }
  void init() {
    std::filesystem::remove_all(env_->Dir() + "/state");
    env_->TakeMessages();
    env_->replies.clear();
  }
  void theFolderIsTheStateFolders();
  void aTypedDocumentHasARecordUntilItIsSavedOrLetGo_data();
  void aTypedDocumentHasARecordUntilItIsSavedOrLetGo();
  void aDeadInstancesRecordIsOffered_data();
  void aDeadInstancesRecordIsOffered();
  void aLiveInstancesRecordIsNotOffered();
  void anUnreadableRecordIsReportedAndKept();

 private:
  std::string Folder() const { return env_->Dir() + "/state/vellumpad/recovery"; }
  // Leaves a record as a dead instance would: a journal that went without removing it.
  // text: what the record rebuilds.
  void LeaveRecord(const std::string& file, const std::string& saved, const std::string& typed,
                   std::string* text = nullptr);
  std::unique_ptr<ShellTestEnv> env_;
};

void DocumentRecoveryTest::theFolderIsTheStateFolders() {
  const QByteArray state = qgetenv("XDG_STATE_HOME");
  QCOMPARE(Q(VpRecoveryFolder()), QString::fromLocal8Bit(state) + "/vellumpad/recovery");
  qunsetenv("XDG_STATE_HOME");
  const QByteArray home = qgetenv("HOME");
  const QString fallback = Q(VpRecoveryFolder());
  qputenv("XDG_STATE_HOME", state);
  QCOMPARE(fallback, QString::fromLocal8Bit(home) + "/.local/state/vellumpad/recovery");
}

void DocumentRecoveryTest::aTypedDocumentHasARecordUntilItIsSavedOrLetGo_data() {
  QTest::addColumn<bool>("titled");
  QTest::addColumn<bool>("save");
  QTest::newRow("file, saved") << true << true;
  QTest::newRow("file, closed without saving") << true << false;
  QTest::newRow("untitled, saved") << false << true;
  QTest::newRow("untitled, closed without saving") << false << false;
}

void DocumentRecoveryTest::aTypedDocumentHasARecordUntilItIsSavedOrLetGo() {
  QFETCH(bool, titled);
  QFETCH(bool, save);
  ShellTestEnv& env = *env_;
  const std::string path =
      env.Path(std::string("typed-") + (titled ? "f" : "u") + (save ? "s" : "c"));
  auto main = env.MakeMain();
  main->show();
  TfrmEditor* doc =
      titled ? env.Open(*main, ExtractFileName(path), "saved\n") : main->NewDocument();
  QVERIFY(doc != nullptr);
  QVERIFY(Records(Folder()).isEmpty());  // nothing before the first edit
  QTest::keyClicks(doc->Memo1, QStringLiteral("typed "));
  // A new document ends in a line break, as it would be saved.
  const std::string expected = titled ? "typed saved\n" : "typed \n";
  QCOMPARE(B(doc->Editor().Lines().FileContent()), B(expected));
  // On disk within a second of the edit, with the text as typed.
  QTRY_COMPARE_WITH_TIMEOUT(Records(Folder()).size(), 1, 2000);
  QTRY_COMPARE_WITH_TIMEOUT(B(RecordText(Records(Folder())[0])), B(expected), 2000);

  if (save) {
    env.hooks->SaveDialog = [&](const TVpFileDialogRequest&) { return path; };
    QVERIFY(main->SaveDocument(*doc));
    QCOMPARE(B(env.Read(path)), B(expected));
    QCOMPARE(Records(Folder()), QStringList());
    // The saved text is the new base: the next edit records against it.
    QTest::keyClick(doc->Memo1, Qt::Key_Home);
    QTest::keyClicks(doc->Memo1, QStringLiteral("x"));
    QTRY_COMPARE_WITH_TIMEOUT(Records(Folder()).size(), 1, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(B(RecordText(Records(Folder())[0])), B("x" + expected), 2000);
  }
  env.replies.push_back(QMessageBox::No);
  QVERIFY(main->WindowOf(doc)->close());
  QCOMPARE(env.TakeMessages().size(), 1);  // "save changes?"
  QCOMPARE(Records(Folder()), QStringList());
  FlushClosedWindows();
  QCOMPARE(Records(Folder()), QStringList());
}

void DocumentRecoveryTest::LeaveRecord(const std::string& file, const std::string& saved,
                                       const std::string& typed, std::string* text) {
  TVpEditStringList lines;
  if (!file.empty()) {
    ShellTestEnv::Write(file, saved);
    lines.LoadFromFile(file);
  }
  TVpRecoveryJournal journal(lines, Folder(), file);
  if (lines.Count() == 0)
    lines.Add(typed);
  else
    lines.Splice(0, 0, 0, typed);
  const int column = static_cast<int>(typed.size()) + 1;
  journal.SetCaret({1, column, 1, 1, 1, column, 1});
  QVERIFY(journal.Flush());
  if (text != nullptr) *text = lines.FileContent();
}

void DocumentRecoveryTest::aDeadInstancesRecordIsOffered_data() {
  QTest::addColumn<bool>("titled");
  QTest::addColumn<bool>("changedSince");
  QTest::addColumn<int>("answer");
  const int recover = QMessageBox::Yes, discard = QMessageBox::Discard, later = QMessageBox::Cancel;
  QTest::newRow("file, recover") << true << false << recover;
  QTest::newRow("file changed since, recover") << true << true << recover;
  QTest::newRow("untitled, recover") << false << false << recover;
  QTest::newRow("file, discard") << true << false << discard;
  QTest::newRow("untitled, later") << false << false << later;
}

void DocumentRecoveryTest::aDeadInstancesRecordIsOffered() {
  QFETCH(bool, titled);
  QFETCH(bool, changedSince);
  QFETCH(int, answer);
  ShellTestEnv& env = *env_;
  const std::string file = titled ? env.Path(std::string("left-") + QTest::currentDataTag()) : "";
  // CR LF and a byte that is no UTF-8: the text comes back byte for byte, in its encoding.
  std::string expected;
  LeaveRecord(file, "saved\r\nold \xE9\r\n", "typed \xE9 ", &expected);
  if (titled) QCOMPARE(B(expected), B("typed \xE9 saved\r\nold \xE9\r\n"));
  if (changedSince) ShellTestEnv::Write(file, "changed on disk\n");
  const QStringList left = Records(Folder());
  QCOMPARE(left.size(), 1);

  auto main = env.MakeMain();
  env.replies.push_back(static_cast<QMessageBox::StandardButton>(answer));
  main->show();
  QTRY_COMPARE_WITH_TIMEOUT(int(env.messages.size()), 1, 5000);
  const vp::test::ShownMessage asked = env.messages[0];
  env.messages.clear();
  QCOMPARE(asked.Default, QMessageBox::Yes);  // Recover
  QVERIFY2(asked.Text.startsWith("These documents had unsaved changes"), qPrintable(asked.Text));
  QVERIFY2(asked.Text.contains((titled ? Q(file) : QString("Untitled")) + " (last edited "),
           qPrintable(asked.Text));
  QVERIFY2(asked.Text.contains(" bytes unsaved"), qPrintable(asked.Text));
  QCOMPARE(asked.Text.contains("changed on disk since"), changedSince);

  if (answer == QMessageBox::Yes) {
    QCOMPARE(int(main->Documents().size()), 1);
    TfrmEditor* doc = main->Documents()[0];
    QCOMPARE(Q(doc->FileName()), Q(file));
    QVERIFY(doc->Editor().Modified());
    QCOMPARE(B(doc->Editor().Lines().FileContent()), B(expected));
    if (titled) QCOMPARE(doc->Editor().Encoding(), teCodePage);
    const int column = 9;  // after "typed \xE9 "
    QCOMPARE(doc->Editor().CaretXY(), (TVpEditPosition{column, 1}));
    QCOMPARE(doc->Editor().SelAnchor(), (TVpEditPosition{1, 1}));
    // The document keeps a record of its own, which rebuilds without the file; the old one went.
    QTRY_COMPARE_WITH_TIMEOUT(Records(Folder()).size(), 1, 2000);
    QVERIFY(Records(Folder()) != left);
    QCOMPARE(B(RecordText(Records(Folder())[0])), B(expected));
    if (titled) {
      QVERIFY(main->SaveDocument(*doc));
      QCOMPARE(B(env.Read(file)), B(expected));
      QCOMPARE(Records(Folder()), QStringList());
    }
  } else {
    QVERIFY(main->Documents().empty());
    QCOMPARE(Records(Folder()), answer == QMessageBox::Discard ? QStringList() : left);
  }
  main.reset();
  FlushClosedWindows();
  // The next start asks again only after Later.
  auto next = env.MakeMain();
  next->show();
  QTRY_VERIFY_WITH_TIMEOUT(answer != QMessageBox::Cancel || !env.messages.empty(), 5000);
  QCoreApplication::processEvents();
  QCOMPARE(int(env.TakeMessages().size()), answer == QMessageBox::Cancel ? 1 : 0);
}

void DocumentRecoveryTest::aLiveInstancesRecordIsNotOffered() {
  ShellTestEnv& env = *env_;
  TVpEditStringList lines;
  TVpRecoveryJournal journal(lines, Folder(), "");
  lines.Add("still being typed");
  QVERIFY(journal.Flush());
  QCOMPARE(Records(Folder()).size(), 1);
  auto main = env.MakeMain();
  main->show();
  // The question would come from the first events after the window is shown.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  QCOMPARE(env.TakeMessages(), QStringList());
  QVERIFY(main->Documents().empty());
  journal.Remove();
}

void DocumentRecoveryTest::anUnreadableRecordIsReportedAndKept() {
  ShellTestEnv& env = *env_;
  std::filesystem::create_directories(Folder());
  QCOMPARE(::chmod(Folder().c_str(), 0700), 0);
  const std::string junk = Folder() + "/00000000000000ab.vpj";
  ShellTestEnv::Write(junk, "not a record at all");
  QCOMPARE(::chmod(junk.c_str(), 0600), 0);
  LeaveRecord("", "", "kept");
  auto main = env.MakeMain();
  env.replies.push_back(QMessageBox::Discard);
  main->show();
  QTRY_COMPARE_WITH_TIMEOUT(int(env.messages.size()), 1, 5000);
  const QString text = env.TakeMessages()[0];
  QVERIFY2(text.contains("cannot be read") && text.contains("Untitled (last edited "),
           qPrintable(text));
  // Discard deletes the readable record; the other stays where the reader put it.
  QCOMPARE(Records(Folder()), QStringList());
  QVERIFY(std::filesystem::exists(Folder() + "/00000000000000ab.unreadable"));
  QVERIFY2(text.contains(Q(Folder() + "/00000000000000ab.unreadable")), qPrintable(text));
}

VP_QTEST_CLASS(DocumentRecoveryTest)
#include "DocumentRecoveryTest.moc"
