// Nothing the user has is replaced or thrown away without a question: Save As onto an existing
// file or onto a file open in another window, Save or Save As onto a read-only file, Reload and
// the outside-change question over unsaved edits, saves that fail, reads that fail, and the word
// about binary files.
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <utility>

#include "MainWindowTestSupport.h"
#include "VpFileProtection.h"
#include "support/QtTestClass.h"

using namespace vp;
using vp::test::Action;
using vp::test::ShellTestEnv;
using vp::test::ShownMessage;

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

QString ReplaceQuestion(const std::string& path) {
  return "\"" + Q(path) + "\" already exists. Do you want to replace it?";
}

QString ReloadQuestion(const std::string& path) {
  return "\"" + Q(path) + "\" has unsaved changes. Reload and discard them?";
}

QString ChangedQuestion(const std::string& path) {
  return "File \"" + Q(path) + "\" was changed by external program. Do you want to reload?";
}

const QString kEditsLost = QStringLiteral(" Your unsaved changes in this window will be lost.");

}  // namespace

class FileSafetyTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<ShellTestEnv> env_;
  std::unique_ptr<TfrmMain> main_;

  TfrmEditor* Open(const std::string& name, const std::string& bytes) {
    return env_->Open(*main_, name, bytes);
  }
  static void Type(TfrmEditor* doc, const char* text) {
    QTest::keyClicks(doc->Memo1, QString::fromLatin1(text));
  }
  void SaveAsAnswers(const std::string& path) {
    env_->hooks->SaveDialog = [path](const TVpFileDialogRequest&) { return path; };
  }
  // The one message shown since the last look.
  ShownMessage OnlyMessage() {
    const std::vector<ShownMessage> shown = env_->messages;
    env_->messages.clear();
    if (shown.size() != 1) {
      QStringList texts;
      for (const ShownMessage& m : shown)
        texts << m.Text;
      qWarning("expected one message, got: %s", qPrintable(texts.join(" | ")));
      return {TVpMessageKind::Information, QString(), QMessageBox::NoButton};
    }
    return shown.front();
  }

 private slots:
  void init() {
    env_ = std::make_unique<ShellTestEnv>();
    main_ = env_->MakeMain();
    main_->show();
  }
  void cleanup() {
    for (TfrmEditor* doc : main_->Documents())
      doc->Editor().SetModified(false);
    main_.reset();
    env_.reset();
  }

  void saveAsOntoAnExistingFileAsks_data();
  void saveAsOntoAnExistingFileAsks();
  void saveAsOntoAFileOpenElsewhereIsRefused_data();
  void saveAsOntoAFileOpenElsewhereIsRefused();
  void failedSaveAsChangesNothing_data();
  void failedSaveAsChangesNothing();
  void readOnlyFileIsReplacedOnlyWhenTheUserSaysSo_data();
  void readOnlyFileIsReplacedOnlyWhenTheUserSaysSo();
  void reloadAsksBeforeDiscardingEdits_data();
  void reloadAsksBeforeDiscardingEdits();
  void outsideChangeWarnsAboutEdits_data();
  void outsideChangeWarnsAboutEdits();
  void reloadThatCannotReadKeepsTheText();
  void fileErrorTextNamesFileAndReason_data();
  void fileErrorTextNamesFileAndReason();
  void binaryFileIsPointedOutOnce();
  void cancelledLoadChangesNothing();
  void aBigFileOpensInSlicesReadOnlyUntilItIsIn();
  void aLoadInSlicesCancelledOrCutShortClosesTheWindow();
  void aFileChangedWhileItLoadsInSlicesIsAskedAbout_data();
  void aFileChangedWhileItLoadsInSlicesIsAskedAbout();
  void aNameTurnedIntoALinkIsWrittenThroughOnlyWhenTheUserSaysSo_data();
  void aNameTurnedIntoALinkIsWrittenThroughOnlyWhenTheUserSaysSo();
  void aDeletedFileComesBackWithItsMode_data();
  void aDeletedFileComesBackWithItsMode();
};

// ---------------------------------------------------------------------------------------------
// Save As

void FileSafetyTest::saveAsOntoAnExistingFileAsks_data() {
  QTest::addColumn<QString>("typed");   // what the save dialog returns, in the test's folder
  QTest::addColumn<QString>("target");  // the file that name means
  QTest::addColumn<bool>("yes");

  QTest::newRow("Yes replaces") << "b.txt"
                                << "b.txt" << true;
  QTest::newRow("No keeps everything") << "b.txt"
                                       << "b.txt" << false;
  // The document's extension is added before the question: b.txt is what would be replaced.
  QTest::newRow("name without extension") << "b"
                                          << "b.txt" << false;
  QTest::newRow("own file, Yes") << "a.txt"
                                 << "a.txt" << true;
}

void FileSafetyTest::saveAsOntoAnExistingFileAsks() {
  QFETCH(QString, typed);
  QFETCH(QString, target);
  QFETCH(bool, yes);

  TfrmEditor* doc = Open("a.txt", "mine\n");
  QVERIFY(doc != nullptr);
  const std::string a = env_->Path("a.txt");
  const std::string path = env_->Path(target.toStdString());
  if (path != a) ShellTestEnv::Write(path, "theirs\n");
  const std::string before = ShellTestEnv::Read(path);
  Type(doc, "new ");

  SaveAsAnswers(env_->Path(typed.toStdString()));
  env_->replies = {yes ? QMessageBox::Yes : QMessageBox::No};
  main_->FileSaveAs();

  const ShownMessage asked = OnlyMessage();
  QCOMPARE(asked.Kind, TVpMessageKind::Confirmation);
  QCOMPARE(asked.Text, ReplaceQuestion(path));
  QCOMPARE(asked.Default, QMessageBox::No);
  if (yes) {
    QCOMPARE(ShellTestEnv::Read(path), std::string("new mine\n"));
    QCOMPARE(doc->FileName(), path);
    QVERIFY(!doc->Editor().Modified());
    QCOMPARE(main_->RecentFiles().Items().front().Path, path);
  } else {
    QCOMPARE(ShellTestEnv::Read(path), before);
    QCOMPARE(doc->FileName(), a);
    QCOMPARE(doc->windowTitle(), Q(a));
    QCOMPARE(main_->OpenFilesTree()->topLevelItem(0)->text(0), QStringLiteral("a.txt"));
    QVERIFY(doc->Editor().Modified());
    QCOMPARE(ShellTestEnv::Read(a), std::string("mine\n"));
  }
}

void FileSafetyTest::saveAsOntoAFileOpenElsewhereIsRefused_data() {
  QTest::addColumn<QString>("typed");  // names b.txt one way or another

  QTest::newRow("same path") << "b.txt";
  QTest::newRow("path through ..") << "sub/../b.txt";
  QTest::newRow("symbolic link") << "link.txt";
  QTest::newRow("without extension") << "b";
}

void FileSafetyTest::saveAsOntoAFileOpenElsewhereIsRefused() {
  QFETCH(QString, typed);

  QDir().mkpath(Q(env_->Path("sub")));
  TfrmEditor* other = Open("b.txt", "theirs\n");
  QVERIFY(other != nullptr);
  QCOMPARE(::symlink(env_->Path("b.txt").c_str(), env_->Path("link.txt").c_str()), 0);
  Type(other, "unsaved ");
  TfrmEditor* doc = Open("a.txt", "mine\n");
  QVERIFY(doc != nullptr);
  Type(doc, "new ");

  SaveAsAnswers(env_->Path(typed.toStdString()));
  env_->replies = {QMessageBox::Yes};  // were anything asked, it would be allowed
  main_->FileSaveAs();

  const ShownMessage refused = OnlyMessage();
  QCOMPARE(refused.Kind, TVpMessageKind::Error);
  QVERIFY2(refused.Text.contains(QStringLiteral("open in another window")),
           qPrintable(refused.Text));
  QVERIFY2(refused.Text.contains(Q(env_->Path("b.txt"))), qPrintable(refused.Text));
  QCOMPARE(ShellTestEnv::Read(env_->Path("b.txt")), std::string("theirs\n"));
  QCOMPARE(doc->FileName(), env_->Path("a.txt"));
  QVERIFY(doc->Editor().Modified());
  QCOMPARE(other->Editor().Text(), std::string("unsaved theirs\r\n"));
  QCOMPARE(main_->Documents().size(), std::size_t{2});
}

void FileSafetyTest::failedSaveAsChangesNothing_data() {
  // Failures that stop root as well: permissions would not.
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("reason");
  QTest::addColumn<bool>("edited");

  QTest::newRow("folder is a file") << "plain.txt/b.txt"
                                    << "Not a directory" << true;
  QTest::newRow("folder is missing") << "missing/b.txt"
                                     << "No such file or directory" << true;
  QTest::newRow("name is a folder") << "folder.txt"
                                    << "Is a directory" << true;
  QTest::newRow("unmodified document") << "missing/b.txt"
                                       << "No such file or directory" << false;
}

void FileSafetyTest::failedSaveAsChangesNothing() {
  QFETCH(QString, typed);
  QFETCH(QString, reason);
  QFETCH(bool, edited);

  ShellTestEnv::Write(env_->Path("plain.txt"), "a file, not a folder\n");
  QDir().mkpath(Q(env_->Path("folder.txt")));
  TfrmEditor* doc = Open("a.cpp", "int a;\n");
  QVERIFY(doc != nullptr);
  if (edited) Type(doc, "x");
  const std::string a = env_->Path("a.cpp");
  const int recent = main_->RecentFiles().Count();

  const std::string target = env_->Path(typed.toStdString());
  SaveAsAnswers(target);
  main_->FileSaveAs();

  const ShownMessage failed = OnlyMessage();
  QCOMPARE(failed.Kind, TVpMessageKind::Error);
  QCOMPARE(failed.Text, "Cannot create file " + Q(target) + ": " + reason);
  QCOMPARE(doc->FileName(), a);
  QCOMPARE(doc->windowTitle(), Q(a));
  QCOMPARE(main_->OpenFilesTree()->topLevelItem(0)->text(0), QStringLiteral("a.cpp"));
  QCOMPARE(doc->Editor().Highlighter(), main_->Highlighters().ByName("CppHighlighter1"));
  QCOMPARE(doc->Editor().Modified(), edited);
  QCOMPARE(main_->RecentFiles().Count(), recent);
  QCOMPARE(main_->RecentFiles().Items().front().Path, a);
  QCOMPARE(ShellTestEnv::Read(a), std::string("int a;\n"));
  // Save still goes to the old name.
  main_->FileSave();
  QVERIFY(env_->TakeMessages().isEmpty());
  QCOMPARE(ShellTestEnv::Read(a), std::string(edited ? "xint a;\n" : "int a;\n"));
}

// ---------------------------------------------------------------------------------------------
// read-only files

void FileSafetyTest::readOnlyFileIsReplacedOnlyWhenTheUserSaysSo_data() {
  QTest::addColumn<bool>("saveAs");   // Save As onto another read-only file instead of Save
  QTest::addColumn<bool>("foreign");  // the replacement cannot keep the file's owner
  QTest::addColumn<bool>("yes");

  QTest::newRow("Save, No") << false << false << false;
  QTest::newRow("Save, Yes") << false << false << true;
  QTest::newRow("Save, another's file, No") << false << true << false;
  QTest::newRow("Save, another's file, Yes") << false << true << true;
  // One question, about the file being read-only, instead of the one about replacing it.
  QTest::newRow("Save As, No") << true << false << false;
  QTest::newRow("Save As, Yes") << true << false << true;
}

void FileSafetyTest::readOnlyFileIsReplacedOnlyWhenTheUserSaysSo() {
  QFETCH(bool, saveAs);
  QFETCH(bool, foreign);
  QFETCH(bool, yes);

  TfrmEditor* doc = Open("a.txt", "mine\n");
  QVERIFY(doc != nullptr);
  Type(doc, "new ");
  const std::string path = env_->Path(saveAs ? "b.txt" : "a.txt");
  if (saveAs) {
    ShellTestEnv::Write(path, "theirs\n");
    SaveAsAnswers(path);
  }
  const std::string before = ShellTestEnv::Read(path);
  // The mode bits make the file read-only even for a user whom permissions do not stop.
  QCOMPARE(::chmod(path.c_str(), 0444), 0);
  // Another user's file cannot be had here: the check plays it.
  TVpWriteAccessCheck previous;
  if (foreign)
    previous = SetWriteAccessCheck([](const std::string&) {
      return std::optional<TVpWriteAccess>(TVpWriteAccess{true, false});
    });
  env_->replies = {yes ? QMessageBox::Yes : QMessageBox::No};
  if (saveAs)
    main_->FileSaveAs();
  else
    main_->FileSave();
  if (foreign) SetWriteAccessCheck(previous);

  const ShownMessage asked = OnlyMessage();
  QCOMPARE(asked.Kind, TVpMessageKind::Confirmation);
  QCOMPARE(asked.Text, "\"" + Q(path) + "\" is read-only. Replace it anyway?" +
                           (foreign ? " The file will then belong to you." : ""));
  QCOMPARE(asked.Default, QMessageBox::No);
  QCOMPARE(ShellTestEnv::Read(path), yes ? std::string("new mine\n") : before);
  QCOMPARE(doc->Editor().Modified(), !yes);
  QCOMPARE(doc->FileName(), yes ? path : env_->Path("a.txt"));
  struct stat st {};
  QCOMPARE(::stat(path.c_str(), &st), 0);
  QCOMPARE(st.st_mode & 07777, 0444u);
}

// ---------------------------------------------------------------------------------------------
// Reload and the outside-change question

void FileSafetyTest::reloadAsksBeforeDiscardingEdits_data() {
  QTest::addColumn<bool>("edited");
  QTest::addColumn<bool>("yes");  // the answer, when asked
  QTest::addColumn<bool>("reloaded");

  QTest::newRow("edited, Yes") << true << true << true;
  QTest::newRow("edited, No") << true << false << false;
  QTest::newRow("unedited: no question") << false << false << true;
}

void FileSafetyTest::reloadAsksBeforeDiscardingEdits() {
  QFETCH(bool, edited);
  QFETCH(bool, yes);
  QFETCH(bool, reloaded);

  TfrmEditor* doc = Open("a.txt", "one\n");
  QVERIFY(doc != nullptr);
  const std::string path = env_->Path("a.txt");
  if (edited) Type(doc, "edit ");
  const std::string shown = doc->Editor().Text();
  ShellTestEnv::Write(path, "two\n");

  env_->replies = {yes ? QMessageBox::Yes : QMessageBox::No};
  // The command the File menu, Ctrl+F5 and the pop-up menu share.
  Action(*main_, "aReload")->trigger();

  if (edited) {
    const ShownMessage asked = OnlyMessage();
    QCOMPARE(asked.Kind, TVpMessageKind::Confirmation);
    QCOMPARE(asked.Text, ReloadQuestion(path));
    QCOMPARE(asked.Default, QMessageBox::No);
  } else {
    QVERIFY(env_->TakeMessages().isEmpty());
  }
  QCOMPARE(doc->Editor().Text(), reloaded ? std::string("two\r\n") : shown);
  QCOMPARE(doc->Editor().Modified(), !reloaded);
  QCOMPARE(ShellTestEnv::Read(path), std::string("two\n"));
}

void FileSafetyTest::outsideChangeWarnsAboutEdits_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("edited");
  QTest::addColumn<bool>("yes");
  QTest::addColumn<bool>("asked");

  QTest::newRow("unedited, Yes") << "a.txt" << false << true << true;
  QTest::newRow("edited, Yes") << "a.txt" << true << true << true;
  QTest::newRow("edited, No") << "a.txt" << true << false << true;
  // A followed log is reloaded silently, but not over edits.
  QTest::newRow("log unedited") << "a.log" << false << false << false;
  QTest::newRow("log edited, Yes") << "a.log" << true << true << true;
  QTest::newRow("log edited, No") << "a.log" << true << false << true;
}

void FileSafetyTest::outsideChangeWarnsAboutEdits() {
  QFETCH(QString, name);
  QFETCH(bool, edited);
  QFETCH(bool, yes);
  QFETCH(bool, asked);

  TfrmEditor* doc = Open(name.toStdString(), "one\n");
  QVERIFY(doc != nullptr);
  const std::string path = env_->Path(name.toStdString());
  if (edited) Type(doc, "edit ");
  const std::string shown = doc->Editor().Text();
  ShellTestEnv::Append(path, "two\nthree\n");

  env_->replies = {yes ? QMessageBox::Yes : QMessageBox::No};
  doc->CheckFileChanged();

  const bool reloaded = !asked || yes;
  if (asked) {
    const ShownMessage question = OnlyMessage();
    QCOMPARE(question.Kind, TVpMessageKind::Confirmation);
    QCOMPARE(question.Text, ChangedQuestion(path) + (edited ? kEditsLost : QString()));
    // Enter keeps the edits.
    QCOMPARE(question.Default, edited ? QMessageBox::No : QMessageBox::Yes);
  } else {
    QVERIFY(env_->TakeMessages().isEmpty());
  }
  QCOMPARE(doc->Editor().Text(), reloaded ? std::string("one\r\ntwo\r\nthree\r\n") : shown);
  QCOMPARE(doc->Editor().Modified(), !reloaded);
  // A followed file shows its end after any reload.
  if (reloaded && name.endsWith(".log")) QCOMPARE(doc->Editor().CaretLine(), 3);
  // The change is asked about once.
  doc->CheckFileChanged();
  QVERIFY(env_->TakeMessages().isEmpty());
}

// The buffer reads a whole file before it replaces any line; what the shell adds is that the
// name stays and the box says why.
void FileSafetyTest::reloadThatCannotReadKeepsTheText() {
  TfrmEditor* doc = Open("a.txt", "keep\n");
  QVERIFY(doc != nullptr);
  const std::string path = env_->Path("a.txt");
  // Something even root cannot read as a file: a folder in its place.
  QCOMPARE(std::remove(path.c_str()), 0);
  QDir().mkpath(Q(path));
  main_->FileReload();

  const ShownMessage failed = OnlyMessage();
  QCOMPARE(failed.Kind, TVpMessageKind::Error);
  QCOMPARE(failed.Text, "Cannot open file " + Q(path) + ": Is a directory");
  QCOMPARE(doc->Editor().Text(), std::string("keep\r\n"));
  QCOMPARE(doc->FileName(), path);
  QCOMPARE(main_->Documents().size(), std::size_t{1});
}

// ---------------------------------------------------------------------------------------------
// error texts and the binary notice

void FileSafetyTest::fileErrorTextNamesFileAndReason_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("expected");

  QTest::newRow("open names the file")
      << "open"
      << "Cannot open file /x/y.txt" << EACCES << "Cannot open file /x/y.txt: Permission denied";
  QTest::newRow("create names the file") << "create"
                                         << "Cannot create file /x/y.txt" << EROFS
                                         << "Cannot create file /x/y.txt: Read-only file system";
  QTest::newRow("write gets the file")
      << "write"
      << "Stream write error" << ENOSPC << "Stream write error: /x/y.txt: No space left on device";
  QTest::newRow("read gets the file")
      << "read"
      << "Stream read error" << EIO << "Stream read error: /x/y.txt: Input/output error";
  QTest::newRow("no system reason") << "read"
                                    << "Stream read error" << 0 << "Stream read error: /x/y.txt";
  QTest::newRow("not a file error")
      << "other"
      << "Invalid stringlist index 3" << 0 << "Invalid stringlist index 3";
}

void FileSafetyTest::fileErrorTextNamesFileAndReason() {
  QFETCH(QString, kind);
  QFETCH(QString, message);
  QFETCH(int, code);
  QFETCH(QString, expected);

  const std::string m = message.toStdString();
  const std::string file = "/x/y.txt";
  QString text;
  if (kind == "open")
    text = FileErrorText(EVpFOpenError(m, code), file);
  else if (kind == "create")
    text = FileErrorText(EVpFCreateError(m, code), file);
  else if (kind == "write")
    text = FileErrorText(EVpWriteError(m, code), file);
  else if (kind == "read")
    text = FileErrorText(EVpReadError(m, code), file);
  else
    text = FileErrorText(EVpEditStringList(m), file);
  QCOMPARE(text, expected);
}

void FileSafetyTest::binaryFileIsPointedOutOnce() {
  const std::string bytes(
      "\x7f"
      "ELF\x02\x01\x01\0\0\0\r\n\x90\x90\n",
      16);
  TfrmEditor* text = Open("notes.txt", "plain\n");
  QVERIFY(text != nullptr);
  QCOMPARE(main_->statusBar()->currentMessage(), QString());
  QCOMPARE(main_->OpenFilesTree()->topLevelItem(0)->toolTip(0),
           Q(env_->Path("notes.txt")) + "\nEncoding: UTF-8");

  TfrmEditor* doc = Open("prog", bytes);
  QVERIFY(doc != nullptr);
  const std::string path = env_->Path("prog");
  QCOMPARE(main_->statusBar()->currentMessage(), TfrmMain::BinaryFileNotice(path));
  QVERIFY(main_->statusBar()->currentMessage().contains(Q(path)));
  QCOMPARE(main_->OpenFilesTree()->topLevelItem(1)->toolTip(0),
           Q(path) + "\nEncoding: windows-1252\n" + TfrmMain::kBinaryFileHint);
  QVERIFY(env_->TakeMessages().isEmpty());  // nothing to answer

  // Reloading the same window does not say it again; the hint stays.
  main_->statusBar()->clearMessage();
  main_->ActivateDocument(doc);
  main_->FileReload();
  QCOMPARE(main_->statusBar()->currentMessage(), QString());
  QCOMPARE(main_->OpenFilesTree()->topLevelItem(1)->toolTip(0),
           Q(path) + "\nEncoding: windows-1252\n" + TfrmMain::kBinaryFileHint);
  main_->FileSave();
  QCOMPARE(ShellTestEnv::Read(path), bytes);
}

// A big load shows its progress; Cancel closes a document being opened and leaves one being
// reloaded as it was, without a word.
void FileSafetyTest::cancelledLoadChangesNothing() {
  std::string big;
  while (big.size() < (std::size_t{70} << 20))
    big += "a line of a big log file, one of many\n";
  const std::string path = env_->Path("big.log");
  ShellTestEnv::Write(path, big);
  const int delay = std::exchange(TfrmEditor::LoadProgressDelayMs, 0);
  // Here the file is read whole, as every reload is.
  const std::int64_t sliced =
      std::exchange(TfrmEditor::SlicedLoadBytes, std::numeric_limits<std::int64_t>::max());
  int shown = 0;
  // Cancels the progress dialog at the first moment events are handled during the load.
  auto cancelSoon = [&shown] {
    QTimer::singleShot(0, [&shown] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible()) {
          ++shown;
          dialog->cancel();
        }
    });
  };

  cancelSoon();
  QVERIFY(!main_->OpenFile(path));
  QCOMPARE(shown, 1);
  QVERIFY(main_->Documents().empty());
  QVERIFY(env_->TakeMessages().isEmpty());

  TfrmEditor* doc = Open("small.log", "small\n");
  QVERIFY(doc != nullptr);
  ShellTestEnv::Write(env_->Path("small.log"), big);
  cancelSoon();
  main_->FileReload();
  QCOMPARE(shown, 2);
  QCOMPARE(doc->Editor().Text(), std::string("small\r\n"));
  QVERIFY(!doc->Editor().Modified());
  QVERIFY(env_->TakeMessages().isEmpty());

  // Left alone, the load ends with the whole file.
  main_->FileReload();
  QCOMPARE(doc->Editor().LineCount(), static_cast<int>(big.size() / 38));
  TfrmEditor::LoadProgressDelayMs = delay;
  TfrmEditor::SlicedLoadBytes = sliced;
}

// Small sizes for a load in slices, for the length of a test.
struct SlicedLoadSizes {
  std::int64_t bytes = std::exchange(TfrmEditor::SlicedLoadBytes, 1000);
  std::size_t slice = std::exchange(TfrmEditor::SliceBytes, 4096);
  int delay = std::exchange(TfrmEditor::LoadProgressDelayMs, 0);
  ~SlicedLoadSizes() {
    TfrmEditor::SlicedLoadBytes = bytes;
    TfrmEditor::SliceBytes = slice;
    TfrmEditor::LoadProgressDelayMs = delay;
  }
};

// The lines of a file that only stops being UTF-8 near its end.
std::string ManyLines(std::size_t size, const std::string& last) {
  std::string text;
  for (int i = 0; text.size() < size; ++i)
    text += "line " + std::to_string(i) + " caf\xC3\xA9\n";
  return text + last;
}

// The window shows the first lines at once and takes the rest while the program answers; until
// then nothing can change the text or write it over the file.
void FileSafetyTest::aBigFileOpensInSlicesReadOnlyUntilItIsIn() {
  const SlicedLoadSizes sizes;
  const std::string bytes = ManyLines(200000, "late caf\xE9\n");
  const std::string path = env_->Path("big.log");
  ShellTestEnv::Write(path, bytes);
  QVERIFY(main_->OpenFile(path));
  TfrmEditor* doc = main_->ActiveDocument();
  QVERIFY(doc != nullptr);
  QVERIFY(doc->Loading());
  const int first = doc->Editor().LineCount();
  QVERIFY(first > 0);
  QCOMPARE(doc->Editor().Lines().Get(0), std::string("line 0 caf\xC3\xA9"));
  QCOMPARE(doc->Editor().Encoding(), teUtf8);
  QVERIFY(doc->Editor().ReadOnly());
  QVERIFY(!doc->Editor().Modified());
  QVERIFY(!Action(*main_, "aSave")->isEnabled());
  QVERIFY(!Action(*main_, "aSaveAs")->isEnabled());
  QVERIFY(!Action(*main_, "aReload")->isEnabled());
  QVERIFY_THROWS_EXCEPTION(EVpError, doc->SaveFile());
  QVERIFY_THROWS_EXCEPTION(EVpError, doc->ReloadFile());
  Type(doc, "x");
  QCOMPARE(doc->Editor().Lines().Get(0), std::string("line 0 caf\xC3\xA9"));
  QCOMPARE(ShellTestEnv::Read(path), bytes);

  QTRY_VERIFY_WITH_TIMEOUT(!doc->Loading(), 20000);
  QVERIFY(doc->Editor().LineCount() > first);
  QCOMPARE(doc->Editor().Lines().FileContent(), bytes);
  // The last line is no UTF-8: the whole file is read in the fallback code page, as a whole load
  // reads it, and the status bar says so.
  QCOMPARE(doc->Editor().Encoding(), teCodePage);
  QTRY_COMPARE(main_->StatusFieldText(TfrmMain::TStatusField::Encoding),
               QStringLiteral("windows-1252"));
  QVERIFY(!doc->Editor().ReadOnly());
  QVERIFY(!doc->Editor().Modified());
  QVERIFY(Action(*main_, "aSaveAs")->isEnabled());
  QVERIFY(doc->Known() == CurrentFileState(path));
  QVERIFY(env_->TakeMessages().isEmpty());
  Type(doc, "x");
  main_->IdleWork();
  QVERIFY(Action(*main_, "aSave")->isEnabled());
  main_->FileSave();
  QCOMPARE(ShellTestEnv::Read(path), "x" + bytes);
}

void FileSafetyTest::aLoadInSlicesCancelledOrCutShortClosesTheWindow() {
  const SlicedLoadSizes sizes;
  const std::string bytes = ManyLines(400000, "");
  const std::string path = env_->Path("big.log");
  ShellTestEnv::Write(path, bytes);

  // Cancel on the strip at the bottom of the window closes it without a word.
  QVERIFY(main_->OpenFile(path));
  TfrmEditor* doc = main_->ActiveDocument();
  QPushButton* cancel = nullptr;
  QTRY_VERIFY((cancel = doc->findChild<QPushButton*>(QStringLiteral("btnCancelLoad"))) &&
              cancel->isVisible());
  QTest::mouseClick(cancel, Qt::LeftButton);
  QTRY_VERIFY(main_->Documents().empty());
  QVERIFY(env_->TakeMessages().isEmpty());
  QCOMPARE(ShellTestEnv::Read(path), bytes);

  // A file that gets shorter while it is read: the window goes, with the reason.
  QVERIFY(main_->OpenFile(path));
  QVERIFY(main_->ActiveDocument()->Loading());
  QVERIFY(::truncate(path.c_str(), 10000) == 0);
  QTRY_VERIFY(main_->Documents().empty());
  const QStringList shown = env_->TakeMessages();
  QCOMPARE(shown.size(), 1);
  QVERIFY2(shown.front().startsWith(QStringLiteral("Error open file: Stream read error")),
           qPrintable(shown.front()));
}

void FileSafetyTest::aFileChangedWhileItLoadsInSlicesIsAskedAbout_data() {
  QTest::addColumn<QString>("change");
  QTest::newRow("bytes appended") << "append";
  QTest::newRow("another file renamed over it") << "rename";
}

// What the window knows of its file is what it read: a change made while the file came in is
// asked about like any other, and Yes brings it in.
void FileSafetyTest::aFileChangedWhileItLoadsInSlicesIsAskedAbout() {
  QFETCH(QString, change);
  const SlicedLoadSizes sizes;
  const std::string bytes = ManyLines(200000, "");
  const std::string path = env_->Path("big.txt");
  ShellTestEnv::Write(path, bytes);
  QVERIFY(main_->OpenFile(path));
  TfrmEditor* doc = main_->ActiveDocument();
  QVERIFY(doc != nullptr && doc->Loading());
  std::string now;
  if (change == "append") {
    now = bytes + "written while it was read\n";
    ShellTestEnv::Append(path, "written while it was read\n");
  } else {
    now = "another file\n" + bytes;
    ShellTestEnv::Write(path + ".new", now);
    QCOMPARE(std::rename((path + ".new").c_str(), path.c_str()), 0);
  }
  QTRY_VERIFY_WITH_TIMEOUT(!doc->Loading(), 20000);
  QCOMPARE(doc->Editor().Lines().FileContent(), bytes);

  env_->replies = {QMessageBox::Yes};
  doc->CheckFileChanged();
  QCOMPARE(env_->TakeMessages(), QStringList{ChangedQuestion(path)});
  QCOMPARE(doc->Editor().Lines().FileContent(), now);
  QVERIFY(!doc->Editor().Modified());
  doc->CheckFileChanged();
  QVERIFY(env_->TakeMessages().isEmpty());
}

void FileSafetyTest::aNameTurnedIntoALinkIsWrittenThroughOnlyWhenTheUserSaysSo_data() {
  QTest::addColumn<bool>("link");  // else a plain new file took the name
  QTest::addColumn<bool>("yes");   // the answer to the question about the link

  QTest::newRow("link, No") << true << false;
  QTest::newRow("link, Yes") << true << true;
  QTest::newRow("plain file: saved over without a question") << false << false;
}

// The file's name was made a symbolic link to another file after it was opened, and the user
// kept the text. A save does not go into the other file unasked.
void FileSafetyTest::aNameTurnedIntoALinkIsWrittenThroughOnlyWhenTheUserSaysSo() {
  QFETCH(bool, link);
  QFETCH(bool, yes);

  TfrmEditor* doc = Open("a.txt", "mine\n");
  QVERIFY(doc != nullptr);
  const std::string path = env_->Path("a.txt");
  const std::string other = env_->Path("other.txt");
  ShellTestEnv::Write(other, "theirs\n");
  QCOMPARE(std::remove(path.c_str()), 0);
  if (link)
    QCOMPARE(::symlink(other.c_str(), path.c_str()), 0);
  else
    ShellTestEnv::Write(path, "new\n");
  env_->replies = {QMessageBox::No};
  doc->CheckFileChanged();
  QCOMPARE(env_->TakeMessages(), QStringList{ChangedQuestion(path)});
  QVERIFY(doc->Editor().Modified());

  env_->replies = {yes ? QMessageBox::Yes : QMessageBox::No};
  main_->FileSave();
  if (!link) {
    QVERIFY(env_->TakeMessages().isEmpty());
    QCOMPARE(ShellTestEnv::Read(path), std::string("mine\n"));
    QCOMPARE(ShellTestEnv::Read(other), std::string("theirs\n"));
    QVERIFY(!doc->Editor().Modified());
    return;
  }
  const ShownMessage asked = OnlyMessage();
  QCOMPARE(asked.Kind, TVpMessageKind::Confirmation);
  QCOMPARE(asked.Text, "\"" + Q(path) + "\" now leads to \"" + Q(other) +
                           "\" through a symbolic link. Do you want to save there?");
  QCOMPARE(asked.Default, QMessageBox::No);
  QCOMPARE(ShellTestEnv::Read(other), std::string(yes ? "mine\n" : "theirs\n"));
  QVERIFY(QFileInfo(Q(path)).isSymLink());
  QCOMPARE(doc->Editor().Modified(), !yes);
  if (yes) {
    // Asked once: the name now leads where the text was saved.
    Type(doc, "more ");
    main_->FileSave();
    QVERIFY(env_->TakeMessages().isEmpty());
    QCOMPARE(ShellTestEnv::Read(other), std::string("more mine\n"));
  }
}

void FileSafetyTest::aDeletedFileComesBackWithItsMode_data() {
  QTest::addColumn<int>("mode");
  QTest::newRow("0640") << 0640;
  QTest::newRow("0600") << 0600;
}

// Saving a document whose file was deleted makes the file again with the permissions it had,
// not those of a new file; a new file saved as still gets those.
void FileSafetyTest::aDeletedFileComesBackWithItsMode() {
  QFETCH(int, mode);
  struct UmaskScope {
    mode_t old = ::umask(022);
    ~UmaskScope() { ::umask(old); }
  } umaskScope;
  const std::string path = env_->Path("private.txt");
  ShellTestEnv::Write(path, "secret\n");
  QCOMPARE(::chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
  QVERIFY(main_->OpenFile(path));
  TfrmEditor* doc = main_->ActiveDocument();
  QVERIFY(doc != nullptr);
  QCOMPARE(std::remove(path.c_str()), 0);
  doc->CheckFileChanged();
  main_->FileSave();
  QVERIFY(env_->TakeMessages().isEmpty());
  QCOMPARE(ShellTestEnv::Read(path), std::string("secret\n"));
  struct stat st {};
  QCOMPARE(::stat(path.c_str(), &st), 0);
  QCOMPARE(static_cast<int>(st.st_mode & 07777), mode);

  const std::string copy = env_->Path("copy.txt");
  SaveAsAnswers(copy);
  main_->FileSaveAs();
  QCOMPARE(::stat(copy.c_str(), &st), 0);
  QCOMPARE(static_cast<int>(st.st_mode & 07777), 0644);
}

VP_QTEST_CLASS(FileSafetyTest)
#include "FileSafetyTest.moc"
