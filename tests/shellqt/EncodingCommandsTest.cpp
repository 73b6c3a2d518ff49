// A document's encoding as users handle it: files read as their bytes say (and Latin-1 as
// Windows-1252, whatever the font's script), Reopen and Save with an encoding from the File menu,
// the question when typed or pasted text does not fit the code page, and the fallback setting.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "EditorOptionsUnit.h"
#include "EncodingCommands.h"
#include "MainWindowTestSupport.h"
#include "support/QtTestClass.h"

using namespace vp;
using vp::test::ShellTestEnv;

namespace {

// A character as the window system delivers it.
void TypeChar(QWidget* w, const QString& ch) {
  // The key code is 0, so the character travels only in the event's text. sendEvent delivers
  // before it returns, so a test can look at the messages and the buffer right after the call.
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, ch);
  QApplication::sendEvent(w, &press);
}

// The match is on the whole text, including a mnemonic ampersand if the entry has one. Null means
// there is no such entry.
QAction* Entry(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

}  // namespace

// Qt Test runs init and cleanup around every test function, so each one starts with its own
// environment and main window.
class EncodingCommandsTest : public QObject {
  Q_OBJECT

 private:
  // Declared before main_, so it is destroyed after it even if cleanup did not run.
  std::unique_ptr<ShellTestEnv> env_;
  std::unique_ptr<TfrmMain> main_;

  TfrmEditor* Open(const std::string& name, const std::string& bytes) {
    return env_->Open(*main_, name, bytes);
  }
  // Takes the File menu to be the first one on the menu bar. The result is null both for a missing
  // entry and for one that has no submenu.
  QMenu* FileSubmenu(const QString& text) {
    for (QAction* a : main_->menuBar()->actions().at(0)->menu()->actions())
      if (a->text() == text) return a->menu();
    return nullptr;
  }

 private slots:
  void init() {
    env_ = std::make_unique<ShellTestEnv>();
    main_ = env_->MakeMain();
    main_->show();
  }
  // The modified marks go first, so that no document counts as unsaved when the window is torn
  // down; the environment goes last.
  void cleanup() {
    for (TfrmEditor* doc : main_->Documents())
      doc->Editor().SetModified(false);
    main_.reset();
    env_.reset();
  }

  void latin1IsReadAsWindows1252WhateverTheFontScript() {
    // The precondition that gives the test its point: byte E9 is é in windows-1252 but й in
    // windows-1251, so following the font's script would give another letter.
    QCOMPARE(main_->EditorSettings().Values().DefaultFontScript, 204);  // Cyrillic
    TfrmEditor* doc = Open("latin1.txt", "caf\xE9\n");
    QVERIFY(doc);
    QCOMPARE(doc->Editor().Lines().FileEncoding(), TVpFileEncoding::CodePageNamed("windows-1252"));
    QCOMPARE(doc->ToUtf8(std::string(doc->Editor().Lines().View(0))), std::string("caf\xC3\xA9"));
  }

  void reopenWithEncodingAsksOverEditsAndKeepsTheChoice() {
    // UTF-16 without a mark: only the user can tell.
    const std::string bytes("h\0i\0\n\0", 6);
    TfrmEditor* doc = Open("bare16.txt", bytes);
    QVERIFY(doc);
    // The line ends at the 0A byte and keeps its NULs. The explicit length 4 is needed because a
    // view made from a plain literal would stop at the first NUL.
    QCOMPARE(doc->Editor().Lines().View(0), std::string_view("h\0i\0", 4));
    QTest::keyClicks(doc->Memo1, QStringLiteral("x"));

    QMenu* reopen = FileSubmenu(QStringLiteral("Reopen with &encoding"));
    QVERIFY(reopen);
    // The menu is never popped up here, so the signal that precedes showing it is sent by hand.
    Q_EMIT reopen->aboutToShow();
    QAction* le = Entry(reopen, QStringLiteral("UTF-16 LE"));
    QVERIFY(le && le->isEnabled());
    env_->replies = {QMessageBox::No};
    le->trigger();
    QCOMPARE(env_->TakeMessages(),
             QStringList("\"" + QString::fromStdString(env_->Path("bare16.txt")) +
                         "\" has unsaved changes. Reopen it as UTF-16 LE and discard them?"));
    QVERIFY(doc->Editor().Modified());
    env_->replies = {QMessageBox::Yes};
    le->trigger();
    // Empties the list, so that the count of one further down covers only the failed reopen.
    env_->TakeMessages();
    QCOMPARE(doc->Editor().Lines().View(0), std::string_view("hi"));
    QVERIFY(!doc->Editor().Modified());
    Q_EMIT reopen->aboutToShow();
    QVERIFY(le->isChecked());
    // A reload keeps reading it so, and a save writes it back as it was.
    doc->ReloadFile();
    QCOMPARE(doc->Editor().Lines().View(0), std::string_view("hi"));
    QVERIFY(main_->SaveDocument(*doc));
    QCOMPARE(ShellTestEnv::Read(env_->Path("bare16.txt")), bytes);

    // A file that is no UTF-16 leaves the text and the choice as they were.
    ShellTestEnv::Write(env_->Path("bare16.txt"), "odd");
    // Three bytes cannot be split into two-byte units. Big endian is asked for here, so the little
    // endian choice checked below can only be the earlier one.
    QVERIFY(!ReopenWithEncoding(*main_, *doc, TVpFileEncoding::Utf16(true)));
    QCOMPARE(env_->TakeMessages().size(), 1);
    QCOMPARE(doc->Editor().Lines().View(0), std::string_view("hi"));
    QCOMPARE(doc->ChosenEncoding(), std::optional(TVpFileEncoding::Utf16(false)));
  }

  void saveWithEncodingConvertsOrStopsBeforeWriting() {
    TfrmEditor* doc = Open("text.txt", "caf\xC3\xA9 \xD0\x96\n");  // café Ж, UTF-8
    QVERIFY(doc);
    // é fits windows-1252, Ж does not. The column in the message counts characters: c, a, f, é,
    // space, Ж makes 6, while in UTF-8 bytes Ж would start at 7.
    QVERIFY(!SaveWithEncoding(*main_, *doc, TVpFileEncoding::CodePageNamed("windows-1252")));
    QCOMPARE(env_->TakeMessages(),
             QStringList("The character at line 1, column 6 cannot be saved as windows-1252. "
                         "Nothing was saved."));
    QCOMPARE(ShellTestEnv::Read(env_->Path("text.txt")), std::string("caf\xC3\xA9 \xD0\x96\n"));
    QVERIFY(!doc->Editor().Modified());

    QVERIFY(SaveWithEncoding(*main_, *doc, TVpFileEncoding::Utf16(true)));
    // Two bytes of mark, then seven two-byte units, high byte first: 2 + 7 * 2 = 16. The length is
    // given because of the NULs.
    QCOMPARE(ShellTestEnv::Read(env_->Path("text.txt")),
             std::string("\xFE\xFF\0c\0a\0f\0\xE9\0 \x04\x16\0\n", 16));
    QVERIFY(!doc->Editor().Modified());
    // Opened again, the file reads the same.
    doc->ReloadFile();
    // The buffer holds UTF-8 although the file on disk is UTF-16.
    QCOMPARE(doc->Editor().Lines().View(0), std::string_view("caf\xC3\xA9 \xD0\x96"));

    QVERIFY(SaveWithEncoding(*main_, *doc, TVpFileEncoding::CodePageNamed("windows-1251")) ==
            false);  // é is not in the Cyrillic page
    env_->TakeMessages();
    // With é gone the line fits the Cyrillic page, where Ж is the single byte C6.
    doc->Editor().Lines().Put(0, "\xD0\x96");
    QVERIFY(SaveWithEncoding(*main_, *doc, TVpFileEncoding::CodePageNamed("windows-1251")));
    QCOMPARE(ShellTestEnv::Read(env_->Path("text.txt")), std::string("\xC6\n"));
  }

  void typingWhatTheCodePageLacksAsksOnce() {
    TfrmEditor* doc = Open("west.txt", "caf\xE9\n");
    QVERIFY(doc);
    // Column 5 is just behind the four characters of the line.
    doc->Editor().SetCaretPos({5, 1});

    // No: nothing typed, and the question is not asked again.
    env_->replies = {QMessageBox::No};
    TypeChar(doc->Memo1, QString::fromUtf8("Ж"));
    QCOMPARE(env_->TakeMessages().size(), 1);
    TypeChar(doc->Memo1, QString::fromUtf8("Ж"));
    QVERIFY(env_->TakeMessages().isEmpty());
    QCOMPARE(doc->Editor().Lines().View(0), std::string_view("caf\xE9"));
    QVERIFY(!doc->Editor().Modified());

    // In another document Yes turns it into UTF-8 and the character goes in.
    TfrmEditor* other = Open("west2.txt", "caf\xE9\n");
    QVERIFY(other);
    other->Editor().SetCaretPos({5, 1});
    env_->replies = {QMessageBox::Yes};
    TypeChar(other->Memo1, QString::fromUtf8("Ж"));
    const QStringList asked = env_->TakeMessages();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].contains("Convert the document to UTF-8?"), qPrintable(asked[0]));
    // The conversion also rewrites what was there: é goes from the one byte E9 to C3 A9, and Ж
    // follows as D0 96.
    QCOMPARE(other->Editor().Lines().View(0), std::string_view("caf\xC3\xA9\xD0\x96"));
    QVERIFY(main_->SaveDocument(*other));
    QCOMPARE(ShellTestEnv::Read(env_->Path("west2.txt")), std::string("caf\xC3\xA9\xD0\x96\n"));
  }

  void pastingWhatTheCodePageLacksAsksFirst() {
    TfrmEditor* doc = Open("paste.txt", "x\xE9\n");
    QVERIFY(doc);
    QApplication::clipboard()->setText(QString::fromUtf8("→"));
    env_->replies = {QMessageBox::No};
    // The arrow is not in windows-1252, so the paste has to ask before it touches the line.
    doc->Editor().CommandProcessor(ecPaste, '\0', nullptr);
    QCOMPARE(env_->TakeMessages().size(), 1);
    QCOMPARE(doc->Editor().Lines().View(0), std::string_view("x\xE9"));

    QApplication::clipboard()->setText(QString::fromUtf8("é"));  // fits: no question
    doc->Editor().CommandProcessor(ecPaste, '\0', nullptr);
    QVERIFY(env_->TakeMessages().isEmpty());
    // The é lands in front of x: the refused paste left the caret at the start of the text.
    QCOMPARE(doc->Editor().Lines().View(0), std::string_view("\xE9x\xE9"));
  }

  void theFallbackCodePageIsASettingThatLasts() {
    {
      // The dialog is never executed or accepted. Changing the box has to be enough, and the block
      // ends the dialog before the setting is read.
      TfrmEditorOptions dialog(main_->EditorSettings(), main_->Highlighters(), main_.get());
      dialog.cbFallbackEncoding->setCurrentText(QStringLiteral("windows-1251"));
    }
    QCOMPARE(main_->EditorSettings().Values().FallbackEncoding, std::string("windows-1251"));
    // CF opens a two-byte UTF-8 sequence, but F0 cannot continue it, so the file is not UTF-8 and
    // the fallback decides.
    TfrmEditor* doc = Open("cyr.txt", "\xCF\xF0\xE8\n");
    QVERIFY(doc);
    QCOMPARE(doc->Editor().Lines().FileEncoding(), TVpFileEncoding::CodePageNamed("windows-1251"));
    doc->Editor().SetModified(false);
    // The settings file is read only once the window is gone. env_ stays, since the file lies in
    // its folder.
    main_.reset();
    const std::string ini = ShellTestEnv::Read(env_->Path("vellumpad.ini"));
    QVERIFY2(ini.find("[Encoding]\r\nFallback=windows-1251\r\n") != std::string::npos ||
                 ini.find("[Encoding]\nFallback=windows-1251\n") != std::string::npos,
             ini.c_str());
    // A second window in the same folder stands for the next run. cleanup also needs main_ to be
    // set again.
    main_ = env_->MakeMain();
    QCOMPARE(main_->EditorSettings().Values().FallbackEncoding, std::string("windows-1251"));
  }
};

VP_QTEST_CLASS(EncodingCommandsTest)
#include "EncodingCommandsTest.moc"
