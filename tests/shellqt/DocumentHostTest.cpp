// A document window on a host that is not the main window: everything the document needs of its
// frame goes through the host, and the host hears of everything it should.
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DocumentHost.h"
#include "EditorUnit.h"
#include "ShellSupport.h"
#include "VpEditorSettings.h"
#include "VpHighlighterSet.h"
#include "support/QtTestClass.h"

using namespace vp;

namespace {

// Records what a document asks of its frame, and answers as a frame would.
class RecordingHost final : public TVpDocumentHost {
 public:
  void DocumentCreated(TfrmEditor* doc) override { created.push_back(doc); }
  void DocumentDestroyed(TfrmEditor* doc) override { destroyed.push_back(doc); }
  void UpdateFileNode(TfrmEditor* doc) override { nodeUpdates.push_back(doc); }
  // There is no sub-window behind a document here, so the document has to work with a null answer.
  QMdiSubWindow* WindowOf(TfrmEditor*) const override { return nullptr; }
  void ActivateDocument(TfrmEditor* doc) override { activated.push_back(doc); }
  void DocumentStatusChanged(TfrmEditor* doc, TVpStatusChanges) override {
    statusChanges.push_back(doc);
  }
  void UpdateStatusBar() override {}
  void ShowStatusNotice(const QString& text) override { notices << text; }
  void UpdateCommandStates() override {}
  bool IsCommandShortcut(const QKeySequence&) const override { return false; }
  // Each document takes this as its starting highlighter, so the field has to be set before the
  // document is made.
  TVpCustomHighlighter* DefaultHighlighter() const override { return defaultHighlighter; }
  void SelectHighlighterItem(TVpCustomHighlighter* h) override { boxShows = h; }
  // Handing out the host's own object by reference is what lets a later SetTabWidth on the field
  // reach an open document.
  TVpEditorSettings& EditorSettings() override { return settings; }
  TVpIniFile* SettingsFile() override { return nullptr; }
  QMenu* PopupMenu() const override { return nullptr; }
  void AddRecentFile(const std::string&) override {}
  void CleanupRecentFiles() override {}
  QWidget* MessageParent() override { return nullptr; }
  int ExecDialog(QDialog&) override { return 0; }
  std::vector<std::string> RunOpenDialog(const TVpFileDialogRequest&) override { return {}; }
  std::string RunSaveDialog(const TVpFileDialogRequest&) override { return {}; }
  void ShowHelp(const std::string&) override {}
  // Saves nothing to disk: it notes the call, clears the modified flag and reports success, so
  // made-up paths such as /nowhere/b.txt can be used.
  bool SaveDocument(TfrmEditor& doc) override {
    saved.push_back(&doc);
    doc.Editor().SetModified(false);
    return true;
  }

  TVpEditorSettings settings;
  TVpCustomHighlighter* defaultHighlighter = nullptr;
  TVpCustomHighlighter* boxShows = nullptr;
  // Calls in the order they came, repeats included. The pointers are not owned and may outlive
  // their document, so entries are only compared by address.
  std::vector<TfrmEditor*> created, destroyed, nodeUpdates, activated, statusChanges, saved;
  QStringList notices;
};

int Count(const std::vector<TfrmEditor*>& list, const TfrmEditor* doc) {
  return static_cast<int>(std::count(list.begin(), list.end(), doc));
}

}  // namespace

class DocumentHostTest : public QObject {
  Q_OBJECT

 private:
  // Kept for the whole run, while the host is made anew for each test; the host's highlighter
  // pointers borrow from this set.
  TVpHighlighterSet highlighters_;
  std::unique_ptr<RecordingHost> host_;
  TVpMessageBoxHandler previous_;
  // The answer given to every message box; a test sets it before the call that asks.
  QMessageBox::StandardButton reply_ = QMessageBox::NoButton;
  QStringList asked_;

 private slots:
  void init() {
    host_ = std::make_unique<RecordingHost>();
    host_->defaultHighlighter = highlighters_.ByName("HTMLHighlighter1");
    QVERIFY(host_->defaultHighlighter != nullptr);
    asked_.clear();
    // Replaces real message boxes, which would wait for a user. The handler captures this object,
    // so cleanup has to put the previous one back.
    previous_ =
        SetMessageBoxHandler([this](QWidget*, TVpMessageKind, const QString& text,
                                    QMessageBox::StandardButtons, QMessageBox::StandardButton) {
          asked_ << text;
          return reply_;
        });
  }
  void cleanup() {
    SetMessageBoxHandler(previous_);
    host_.reset();
  }

  void aDocumentReportsItsLifeToItsHost() {
    auto doc = std::make_unique<TfrmEditor>(*host_);
    // Kept because doc is null after the reset below; from then on the address serves only for
    // counting.
    TfrmEditor* const raw = doc.get();
    QCOMPARE(Count(host_->created, raw), 1);
    QCOMPARE(doc->Editor().Highlighter(), host_->defaultHighlighter);

    doc->SetFileName("/nowhere/a.cpp");
    QVERIFY(Count(host_->nodeUpdates, raw) >= 1);
    TVpCustomHighlighter* cpp = highlighters_.FindHighlighter("a.cpp");
    // If the name led to the default highlighter, the checks below would pass without any change
    // having happened.
    QVERIFY(cpp != nullptr && cpp != host_->defaultHighlighter);
    doc->SetDocHighlighter(cpp);
    QCOMPARE(doc->Editor().Highlighter(), cpp);
    QCOMPARE(host_->boxShows, cpp);

    doc->Editor().SetSelectedText("typed");
    // The notice may come only once events are processed, so this keeps the event loop running for
    // up to five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(Count(host_->statusChanges, raw) >= 1, 5000);

    // The host's settings are the document's, now and after a change.
    host_->settings.SetTabWidth(3);
    QCOMPARE(doc->Editor().TabWidth(), 3);

    // Zero before the reset shows that the later notice comes from the destruction itself.
    QVERIFY(Count(host_->destroyed, raw) == 0);
    doc.reset();
    QVERIFY(Count(host_->destroyed, raw) >= 1);
  }

  void closingAModifiedDocumentSavesThroughItsHost_data() {
    QTest::addColumn<int>("reply");
    QTest::addColumn<int>("saves");
    QTest::addColumn<bool>("mayClose");
    // The buttons travel as int to fit the column type and are cast back in the test. Yes, for
    // example, expects one save and leave to close; Cancel expects no save and a refusal.
    QTest::newRow("yes saves") << int{QMessageBox::Yes} << 1 << true;
    QTest::newRow("no discards") << int{QMessageBox::No} << 0 << true;
    QTest::newRow("cancel keeps") << int{QMessageBox::Cancel} << 0 << false;
  }
  void closingAModifiedDocumentSavesThroughItsHost() {
    QFETCH(int, reply);
    QFETCH(int, saves);
    QFETCH(bool, mayClose);
    // A local, so it is destroyed before cleanup releases the host it refers to.
    TfrmEditor doc(*host_);
    doc.SetFileName("/nowhere/b.txt");
    doc.Editor().SetSelectedText("edit");
    reply_ = static_cast<QMessageBox::StandardButton>(reply);
    QCOMPARE(doc.CanClose(), mayClose);
    // Exactly one question in each row; a second prompt after Yes would fail here.
    QCOMPARE(asked_.size(), 1);
    QCOMPARE(Count(host_->saved, &doc), saves);
  }

  void aBinaryFileIsPointedOutInTheHostsStatusLine() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = dir.path().toStdString() + "/bin.dat";
    // The explicit length 4 keeps the zero byte and what follows; built from the literal alone,
    // the string would end after "a". The temporary stream closes at the end of the statement, so
    // the file is complete before it is loaded.
    std::ofstream(path, std::ios::binary) << std::string("a\0b\n", 4);
    TfrmEditor doc(*host_);
    // ReloadFile takes no path, so the name has to be set first.
    doc.SetFileName(path);
    doc.ReloadFile();
    // Comparing the whole list also rules out a second notice.
    QCOMPARE(host_->notices, QStringList{TVpDocumentHost::BinaryFileNotice(path)});
    QVERIFY(!doc.Editor().Modified());
  }
};

VP_QTEST_CLASS(DocumentHostTest)
#include "DocumentHostTest.moc"
