// A document window: noticing what other programs do to its file, search and replace through
// the dialogs, the close question, F1's keyword.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QtTest>
#include <cstdio>
#include <functional>

#include "MainWindowTestSupport.h"
#include "VpSearchDialogs.h"
#include "support/QtTestClass.h"

using namespace vp;
using vp::test::Action;
using vp::test::ShellTestEnv;

namespace {

const QString kReloadQuestion =
    QStringLiteral("File \"%1\" was changed by external program. Do you want to reload?");

// What the user does in the search or replace dialog.
struct SearchInput {
  QString Text;
  QString Replacement;
  bool Backward = false;
  bool CaseSensitive = false;
  bool FromCaret = false;
};

}  // namespace

class EditorUnitTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<ShellTestEnv> env_;
  std::unique_ptr<TfrmMain> main_;
  std::vector<int> confirmAnswers_;  // replies to the replace question, in order
  int confirmAsked_ = 0;

  TfrmEditor* OpenSample(const std::string& name, const std::string& bytes) {
    return env_->Open(*main_, name, bytes);
  }
  // Answers the search or replace dialog with input, and the replace question from
  // confirmAnswers_.
  void AnswerDialogs(const SearchInput& input) {
    env_->hooks->ModalDialog = [this, input](QDialog& dialog) -> int {
      if (auto* confirm = qobject_cast<TConfirmReplaceDialog*>(&dialog)) {
        Q_UNUSED(confirm);
        const int answer = confirmAsked_ < static_cast<int>(confirmAnswers_.size())
                               ? confirmAnswers_[static_cast<std::size_t>(confirmAsked_)]
                               : int{TConfirmReplaceDialog::crCancel};
        ++confirmAsked_;
        return answer;
      }
      auto* search = qobject_cast<TTextSearchDialog*>(&dialog);
      if (search == nullptr) return QDialog::Rejected;
      search->cbSearchText->setEditText(input.Text);
      search->cbSearchCaseSensitive->setChecked(input.CaseSensitive);
      search->cbSearchFromCursor->setChecked(input.FromCaret);
      search->rbBackward->setChecked(input.Backward);
      search->rbForward->setChecked(!input.Backward);
      if (auto* replace = qobject_cast<TTextReplaceDialog*>(search))
        replace->SetReplaceWith(input.Replacement.toStdString());
      search->accept();
      return search->result();
    };
  }

 private slots:
  void init() {
    env_ = std::make_unique<ShellTestEnv>();
    main_ = env_->MakeMain();
    confirmAnswers_.clear();
    confirmAsked_ = 0;
  }
  void cleanup() {
    for (TfrmEditor* doc : main_->Documents())
      doc->Editor().SetModified(false);
    main_.reset();
    env_.reset();
  }

  void changedFileIsReloadedOrQuestioned_data();
  void changedFileIsReloadedOrQuestioned();
  void aRotatedLogIsReadAgainNotFollowed_data();
  void aRotatedLogIsReadAgainNotFollowed();
  void answeringNoKeepsTextAndAsksOnce();
  void deletedFileBecomesModifiedAndSaveBringsItBack();
  void checksDoNotNestInsideAQuestion();
  void searchFindsNextAndPreviousAndCollapsesAtTheEnd();
  void replaceAsksBeforeEachMatch();
  void searchDialogStartsWithSelectionOrWord();
  void anEightBitDocumentIsSearchedInItsOwnBytes();
  void closingUntitledWithYesRunsSaveAs();
  void helpKeywordIsSelectionOrToken();
};

void EditorUnitTest::changedFileIsReloadedOrQuestioned_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("change");  // append, truncate or replace
  QTest::addColumn<bool>("silent");

  QTest::newRow(".log appended") << "app.log"
                                 << "append" << true;
  QTest::newRow(".err truncated") << "build.err"
                                  << "truncate" << true;
  QTest::newRow(".log replaced") << "app.log"
                                 << "replace" << true;
  QTest::newRow(".LOG is another extension") << "APP.LOG"
                                             << "append" << false;
  QTest::newRow(".txt appended") << "notes.txt"
                                 << "append" << false;
  QTest::newRow("no extension") << "log"
                                << "append" << false;
}

void EditorUnitTest::changedFileIsReloadedOrQuestioned() {
  QFETCH(QString, name);
  QFETCH(QString, change);
  QFETCH(bool, silent);

  const std::string path = env_->Path(name.toStdString());
  TfrmEditor* doc = OpenSample(name.toStdString(), "one\ntwo\nthree\n");
  QVERIFY(doc != nullptr);
  doc->CheckFileChanged();
  QVERIFY(env_->TakeMessages().isEmpty());

  if (change == "append") {
    ShellTestEnv::Append(path, "four\nfive\n");
  } else if (change == "truncate") {
    ShellTestEnv::Write(path, "one\n");
  } else {
    ShellTestEnv::Write(path + ".new", "other\ntext\n");
    QCOMPARE(std::rename((path + ".new").c_str(), path.c_str()), 0);
  }
  const std::string onDisk = ShellTestEnv::Read(path);
  env_->replies = {QMessageBox::Yes};
  doc->CheckFileChanged();

  QString expected;
  for (const QString& line : QString::fromStdString(onDisk).split('\n', Qt::SkipEmptyParts))
    expected += line + "\r\n";
  QCOMPARE(QString::fromStdString(doc->Editor().Text()), expected);
  QVERIFY(!doc->Editor().Modified());
  if (silent) {
    QVERIFY(env_->TakeMessages().isEmpty());
    // The caret goes to the end of the text, where a log grows.
    QCOMPARE(doc->Editor().CaretLine(), doc->Editor().LineCount());
  } else {
    QCOMPARE(env_->TakeMessages(), QStringList{kReloadQuestion.arg(QString::fromStdString(path))});
  }
  // Nothing changed since: nothing happens.
  doc->CheckFileChanged();
  QVERIFY(env_->TakeMessages().isEmpty());
}

void EditorUnitTest::aRotatedLogIsReadAgainNotFollowed_data() {
  QTest::addColumn<bool>("renamed");  // else cut and written again in place
  QTest::newRow("renamed away, made anew") << true;
  QTest::newRow("cut and written again") << false;
}

// The new log is longer and its bytes at the old end happen to match the old ones, but it starts
// otherwise: it is read again, not appended to what the window holds.
void EditorUnitTest::aRotatedLogIsReadAgainNotFollowed() {
  QFETCH(bool, renamed);
  std::string middle;
  for (int i = 0; i < 400; ++i)
    middle += "the same line " + std::to_string(i % 10) + "\n";
  const std::string path = env_->Path("app.log");
  TfrmEditor* doc = OpenSample("app.log", "started Monday\n" + middle);
  QVERIFY(doc != nullptr);
  const std::string rotated = "started Friday\n" + middle + "and more\n";
  if (renamed) QCOMPARE(std::rename(path.c_str(), (path + ".1").c_str()), 0);
  ShellTestEnv::Write(path, rotated);
  doc->CheckFileChanged();
  QVERIFY(env_->TakeMessages().isEmpty());
  QCOMPARE(doc->Editor().Lines().FileContent(), rotated);
  QVERIFY(!doc->Editor().Modified());

  // Followed from there on.
  ShellTestEnv::Append(path, "the end\n");
  doc->CheckFileChanged();
  QCOMPARE(doc->Editor().Lines().FileContent(), rotated + "the end\n");
  QVERIFY(env_->TakeMessages().isEmpty());
}

void EditorUnitTest::answeringNoKeepsTextAndAsksOnce() {
  const std::string path = env_->Path("a.txt");
  TfrmEditor* doc = OpenSample("a.txt", "old\n");
  QVERIFY(doc != nullptr);
  ShellTestEnv::Write(path, "newer text\n");
  env_->replies = {QMessageBox::No};
  doc->CheckFileChanged();
  QCOMPARE(env_->TakeMessages().size(), 1);
  QCOMPARE(doc->Editor().Text(), std::string("old\r\n"));
  QVERIFY(doc->Editor().Modified());
  doc->CheckFileChanged();
  QVERIFY(env_->TakeMessages().isEmpty());

  // The next change is asked about again; Yes reloads.
  ShellTestEnv::Append(path, "more\n");
  env_->replies = {QMessageBox::Yes};
  doc->CheckFileChanged();
  QCOMPARE(env_->TakeMessages().size(), 1);
  QCOMPARE(doc->Editor().Text(), std::string("newer text\r\nmore\r\n"));
  QVERIFY(!doc->Editor().Modified());
}

void EditorUnitTest::deletedFileBecomesModifiedAndSaveBringsItBack() {
  const std::string path = env_->Path("gone.txt");
  TfrmEditor* doc = OpenSample("gone.txt", "keep\n");
  QVERIFY(doc != nullptr);
  QCOMPARE(std::remove(path.c_str()), 0);
  doc->CheckFileChanged();
  QVERIFY(doc->Editor().Modified());
  QCOMPARE(doc->Known().Size, std::int64_t{-1});
  QVERIFY(env_->TakeMessages().isEmpty());
  QCOMPARE(doc->Editor().Text(), std::string("keep\r\n"));

  main_->FileSave();
  QCOMPARE(ShellTestEnv::Read(path), std::string("keep\n"));
  QVERIFY(!doc->Editor().Modified());
  doc->CheckFileChanged();
  QVERIFY(env_->TakeMessages().isEmpty());
}

void EditorUnitTest::checksDoNotNestInsideAQuestion() {
  TfrmEditor* first = OpenSample("first.txt", "1\n");
  TfrmEditor* second = OpenSample("second.txt", "2\n");
  QVERIFY(first != nullptr && second != nullptr);
  main_->IdleWork();
  ShellTestEnv::Append(env_->Path("first.txt"), "more\n");
  ShellTestEnv::Append(env_->Path("second.txt"), "more\n");

  // While a question is open its nested event loop runs idle work too.
  int depth = 0, deepest = 0, asked = 0;
  TVpMessageBoxHandler previous;
  previous = SetMessageBoxHandler([&](QWidget*, TVpMessageKind, const QString&,
                                      QMessageBox::StandardButtons, QMessageBox::StandardButton) {
    ++asked;
    deepest = std::max(deepest, ++depth);
    main_->IdleWork();
    --depth;
    return QMessageBox::No;
  });
  main_->IdleWork();
  main_->IdleWork();
  SetMessageBoxHandler(previous);
  QCOMPARE(asked, 2);
  QCOMPARE(deepest, 1);
}

void EditorUnitTest::searchFindsNextAndPreviousAndCollapsesAtTheEnd() {
  TfrmEditor* doc = OpenSample("s.txt", "foo bar Foo\nfoo\n");
  QVERIFY(doc != nullptr);
  TCustomVpEdit& ed = doc->Editor();
  ed.SetCaretPos({5, 1});

  // Without "from caret" the first search covers the whole text.
  AnswerDialogs({"foo", "", false, true, false});
  doc->ShowSearchDialog(false);
  QCOMPARE(ed.SelFirst(), (TVpEditPosition{1, 1}));
  QCOMPARE(ed.SelLast(), (TVpEditPosition{4, 1}));
  QCOMPARE(doc->LastSearchOptions(), TVpSearchFlags({sfMatchCase}));
  QVERIFY(doc->ContinueFromCaret());

  Action(*main_, "aFindNext")->trigger();  // "Foo" does not match case-sensitively
  QCOMPARE(ed.SelFirst(), (TVpEditPosition{1, 2}));
  Action(*main_, "aFindNext")->trigger();  // no further match: the selection collapses at its end
  QVERIFY(!ed.HasSelection());
  QCOMPARE(ed.CaretXY(), (TVpEditPosition{4, 2}));
  Action(*main_, "aFindPrev")->trigger();
  QCOMPARE(ed.SelFirst(), (TVpEditPosition{1, 2}));
  QCOMPARE(ed.SelectedText(), std::string("foo"));
  QVERIFY(env_->TakeMessages().isEmpty());

  // The dialog's history keeps the text for the next dialog and the next run.
  TTextSearchDialog next(nullptr, main_->SettingsFile());
  QCOMPARE(next.History().front(), std::string("foo"));
}

void EditorUnitTest::replaceAsksBeforeEachMatch() {
  TfrmEditor* doc = OpenSample("r.txt", "foo foo foo\n");
  QVERIFY(doc != nullptr);
  TCustomVpEdit& ed = doc->Editor();

  confirmAnswers_ = {TConfirmReplaceDialog::crYes, TConfirmReplaceDialog::crNo,
                     TConfirmReplaceDialog::crYes};
  AnswerDialogs({"foo", "bar"});
  doc->ShowSearchDialog(true);
  QCOMPARE(confirmAsked_, 3);
  QCOMPARE(ed.Text(), std::string("bar foo bar\r\n"));
  QCOMPARE(doc->LastReplaceText(), std::string("bar"));

  // Replacing a text by itself never asks.
  confirmAsked_ = 0;
  confirmAnswers_.clear();
  AnswerDialogs({"bar", "bar"});
  doc->ShowSearchDialog(true);
  QCOMPARE(confirmAsked_, 0);
  QCOMPARE(ed.Text(), std::string("bar foo bar\r\n"));

  // Cancel at the first question; "Find next" runs the replace again from the caret.
  ed.SetText("foo foo foo");
  ed.SetCaretPos({1, 1});
  confirmAsked_ = 0;
  confirmAnswers_ = {TConfirmReplaceDialog::crCancel, TConfirmReplaceDialog::crYesToAll};
  AnswerDialogs({"foo", "baz"});
  doc->ShowSearchDialog(true);
  QCOMPARE(ed.Text(), std::string("foo foo foo\r\n"));
  Action(*main_, "aFindNext")->trigger();
  QCOMPARE(confirmAsked_, 2);
  QCOMPARE(ed.Text(), std::string("foo baz baz\r\n"));
}

void EditorUnitTest::searchDialogStartsWithSelectionOrWord() {
  TfrmEditor* doc = OpenSample("w.txt", "alpha beta\ngamma\n");
  QVERIFY(doc != nullptr);
  TCustomVpEdit& ed = doc->Editor();
  ed.SetCaretPos({8, 1});
  QCOMPARE(doc->SearchPrefill(), std::string("beta"));
  ed.SetCaretPos({6, 1});  // just behind a word
  QCOMPARE(doc->SearchPrefill(), std::string("alpha"));
  ed.SetCaretAndSelection({8, 1}, {3, 1}, {8, 1});
  QCOMPARE(doc->SearchPrefill(), std::string("pha b"));
  ed.SetCaretAndSelection({2, 2}, {3, 1}, {2, 2});  // over two lines: the word at the caret
  QCOMPARE(doc->SearchPrefill(), std::string("gamma"));

  // Cancel changes nothing of the search state.
  env_->hooks->ModalDialog = [](QDialog&) { return int{QDialog::Rejected}; };
  doc->ShowSearchDialog(false);
  QVERIFY(doc->LastSearchText().empty());
  QVERIFY(!doc->ContinueFromCaret());
}

void EditorUnitTest::anEightBitDocumentIsSearchedInItsOwnBytes() {
  // Not UTF-8: the document is in the fallback code page, here Cyrillic windows-1251.
  main_->EditorSettings().SetFallbackEncoding("windows-1251");
  TfrmEditor* doc = OpenSample("cp.txt", "\xEC\xE8\xF0 \xEC\xE8\xF0\n");
  QVERIFY(doc != nullptr);
  TCustomVpEdit& ed = doc->Editor();
  QCOMPARE(ed.Encoding(), teCodePage);
  ed.SetCaretAndSelection({4, 1}, {1, 1}, {4, 1});
  QCOMPARE(doc->SearchPrefill(), std::string("мир"));
  confirmAnswers_ = {TConfirmReplaceDialog::crYesToAll};
  AnswerDialogs({"мир", "да"});
  doc->ShowSearchDialog(true);
  QCOMPARE(ed.Text(), std::string("\xE4\xE0 \xE4\xE0\r\n"));
}

void EditorUnitTest::closingUntitledWithYesRunsSaveAs() {
  main_->show();
  TfrmEditor* doc = main_->NewDocument();
  doc->Editor().SetSelectedText("draft");
  int dialogs = 0;
  std::string answer;  // empty: the save dialog is cancelled
  env_->hooks->SaveDialog = [&](const TVpFileDialogRequest&) {
    ++dialogs;
    return answer;
  };
  env_->replies = {QMessageBox::Yes};
  main_->FileClose();
  QCOMPARE(dialogs, 1);
  QCOMPARE(main_->Documents().size(), std::size_t{1});  // not saved, so not closed

  answer = env_->Path("draft");
  env_->replies = {QMessageBox::Yes};
  main_->FileClose();
  QCOMPARE(dialogs, 2);
  QVERIFY(main_->Documents().empty());
  // A new document is coloured as HTML, whose filter is empty: no extension is added. It breaks
  // lines with LF.
  QCOMPARE(ShellTestEnv::Read(env_->Path("draft")), std::string("draft\n"));
}

void EditorUnitTest::helpKeywordIsSelectionOrToken() {
  TfrmEditor* doc = OpenSample("h.cpp", "int value = 1;\n");
  QVERIFY(doc != nullptr);
  TCustomVpEdit& ed = doc->Editor();
  ed.SetCaretPos({2, 1});
  QCOMPARE(doc->HelpKeyword(), std::string("int"));
  ed.SetCaretAndSelection({10, 1}, {5, 1}, {10, 1});
  QCOMPARE(doc->HelpKeyword(), std::string("value"));
  ed.SetCaretAndSelection({15, 1}, {15, 1}, {15, 1});  // past the end of the line
  QCOMPARE(doc->HelpKeyword(), std::string());
}

VP_QTEST_CLASS(EditorUnitTest)
#include "EditorUnitTest.moc"
