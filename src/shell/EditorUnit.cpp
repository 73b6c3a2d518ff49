#include "EditorUnit.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

#include "DocumentHost.h"
#include "DocumentRecovery.h"
#include "EncodingCommands.h"
#include "VpCodePage.h"
#include "VpEditorSettings.h"
#include "VpSearchDialogs.h"
#include "VpStatusFields.h"

namespace vp {

namespace {

// The gutter of every document: line numbers on a dark blue strip.
constexpr TColor kGutterColor = 0x906000;  // RGB(0, 96, 144)

}  // namespace

QString TVpDocumentHost::BinaryFileNotice(const std::string& fileName) {
  return QStringLiteral("\"") + ToQPath(fileName) +
         QStringLiteral("\" is a binary file: it will be saved byte for byte.");
}

TfrmEditor::TfrmEditor(TVpDocumentHost& host) : QWidget(nullptr), host_(host) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Memo1 = new TVpEdit(this);
  Memo1->setFrameShape(QFrame::NoFrame);
  layout->addWidget(Memo1);
  setFocusProxy(Memo1);

  TCustomVpEdit& ed = Editor();
  WatchForUnfitText(host_, *this);
  ed.SetWantTabs(true);
  TVpGutter& gutter = ed.Gutter();
  gutter.SetWidth(16);
  gutter.SetAutoSize(true);
  gutter.SetColor(kGutterColor);
  gutter.SetDigitCount(2);
  gutter.SetShowLineNumbers(true);
  // Until a file or the highlighter box says otherwise, a document is coloured as HTML.
  ed.SetHighlighter(host_.DefaultHighlighter());
  ed.OnReplaceText = [this](TCustomVpEdit&, std::string_view search, std::string_view replace,
                            int line, int column, TVpReplaceAction& action) {
    ConfirmReplace(search, replace, line, column, action);
  };
  // From the start, so that an untitled document is kept as well; nothing is written before
  // the first edit.
  journal_ = std::make_unique<TVpRecoveryJournal>(ed.Lines(), VpRecoveryFolder(), std::string());
  // The status bar and the tree follow the caret, the selection and the modified state.
  ed.OnStatusChange = [this](TCustomVpEdit&, TVpStatusChanges changes) {
    // stcAll: the whole text was replaced (and may not be in place yet).
    if (changes.Contains(stcAll)) mixedBreaksKnown_ = false;
    if (changes.Contains(stcAll) || changes.Contains(stcCaretColumn) ||
        changes.Contains(stcCaretLine) || changes.Contains(stcSelection) ||
        changes.Contains(stcTopLine))
      FeedJournalCaret();
    host_.DocumentStatusChanged(this, changes);
  };

  Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    if (QMenu* popup = host_.PopupMenu()) popup->popup(Memo1->viewport()->mapToGlobal(pos));
  });
  // The frame's command keys win over the editor's bindings for the same keys.
  Memo1->installEventFilter(this);

  aHelp = new QAction(this);
  aHelp->setShortcut(QKeySequence(Qt::Key_F1));
  aHelp->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(aHelp);
  connect(aHelp, &QAction::triggered, this, [this] { host_.ShowHelp(HelpKeyword()); });

  // The editor takes the shared settings now and follows every change of them.
  host_.EditorSettings().Follow(*Memo1);
  host_.DocumentCreated(this);
  known_ = {};
}

TfrmEditor::~TfrmEditor() {
  // The editor outlives this part of the window by a moment; nothing of it reaches back here.
  Editor().OnStatusChange = nullptr;
  // A window that goes takes its record along: its text was saved, or the user let it go.
  if (journal_) journal_->Remove();
  host_.DocumentDestroyed(this);
}

void TfrmEditor::FeedJournalCaret() {
  if (!journal_) return;
  const TCustomVpEdit& ed = Editor();
  const TVpEditPosition caret = ed.CaretXY(), anchor = ed.SelAnchor(), head = ed.SelHead();
  journal_->SetCaret(
      {caret.Line, caret.Column, anchor.Line, anchor.Column, head.Line, head.Column, ed.TopLine()});
}

void TfrmEditor::JournalFileName() {
  if (journalName_ == fileName_) return;
  journalName_ = fileName_;
  journal_->Rebase(journalName_);
}

TVpRecoveryRecord::TResult TfrmEditor::RecoverText(const TVpRecoveryRecord& record) {
  // Rebuilt without a journal listening: the replay is no edit of this window's.
  journal_.reset();
  TVpRecoveryRecord::TResult result;
  try {
    result = record.Recover(Editor().Lines());
  } catch (...) {
    journal_ =
        std::make_unique<TVpRecoveryJournal>(Editor().Lines(), VpRecoveryFolder(), journalName_);
    throw;
  }
  if (!result.Rebuilt) {
    Editor().Lines().Clear();
    Editor().SetModified(false);
    journal_ =
        std::make_unique<TVpRecoveryJournal>(Editor().Lines(), VpRecoveryFolder(), journalName_);
    return result;
  }
  // No file holds this text: the new record starts with all of it.
  journalName_ = fileName_;
  journal_ = std::make_unique<TVpRecoveryJournal>(Editor().Lines(), VpRecoveryFolder(),
                                                  journalName_, false);
  TCustomVpEdit& ed = Editor();
  ed.ClearUndo();
  ed.SetModified(true);
  const TVpJournalCaret& at = result.Caret;
  ed.SetCaretAndSelection({at.CaretColumn, at.CaretLine}, {at.SelStartColumn, at.SelStartLine},
                          {at.SelEndColumn, at.SelEndLine});
  ed.SetTopLine(at.TopLine);
  FeedJournalCaret();
  mixedBreaksKnown_ = false;
  host_.UpdateFileNode(this);
  host_.DocumentStatusChanged(this, TVpStatusChanges{stcAll});
  return result;
}

void TfrmEditor::SetFileName(std::string name) {
  fileName_ = std::move(name);
  setWindowTitle(ToQPath(fileName_));
  host_.UpdateFileNode(this);
  Editor().SetModified(true);
}

void TfrmEditor::SetDocHighlighter(TVpCustomHighlighter* highlighter) {
  Editor().SetHighlighter(highlighter);
  host_.SelectHighlighterItem(highlighter);
}

// Shows how far a load got once it has taken longer than the delay: a modal progress dialog with
// the megabytes read and Cancel. The events waiting are handled between slices of the read, so
// the program keeps answering (and repainting) while a big file comes in.
class TfrmEditor::LoadProgress {
 public:
  LoadProgress(QWidget* parent, const std::string& fileName)
      : parent_(parent), fileName_(fileName) {
    clock_.start();
  }
  bool Update(std::int64_t done, std::int64_t total) {
    if (!dialog_) {
      if (clock_.elapsed() < LoadProgressDelayMs || done >= total) return true;
      dialog_ = std::make_unique<QProgressDialog>(parent_);
      dialog_->setWindowTitle(QStringLiteral("Loading"));
      dialog_->setCancelButtonText(QStringLiteral("Cancel"));
      dialog_->setRange(0, 1000);
      dialog_->setWindowModality(Qt::ApplicationModal);
      dialog_->setMinimumDuration(0);
      dialog_->show();
    }
    constexpr double kMB = 1 << 20;
    dialog_->setLabelText(QStringLiteral("Loading \"%1\": %2 of %3 MB")
                              .arg(ToQPath(fileName_))
                              .arg(static_cast<double>(done) / kMB, 0, 'f', 0)
                              .arg(static_cast<double>(total) / kMB, 0, 'f', 0));
    dialog_->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 1000);
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
  }

 private:
  QWidget* parent_;
  const std::string& fileName_;
  QElapsedTimer clock_;
  std::unique_ptr<QProgressDialog> dialog_;
};

// A document whose file is still coming in holds only part of it: it is neither written nor
// loaded again until the load is done.
void TfrmEditor::CheckNotLoading() const {
  if (Loading())
    throw EVpError("\"" + fileName_ + "\" is still being loaded; try again once it is in");
}

void TfrmEditor::ReloadFile() {
  CheckNotLoading();
  std::string path = WhereNameLeads(fileName_);
  LoadProgress progress(host_.MessageParent(), fileName_);
  JournalFileName();
  loading_ = true;
  try {
    Editor().Lines().SetFallbackCodePage(host_.EditorSettings().Values().FallbackEncoding);
    Editor().Lines().LoadFromFile(fileName_, chosenEncoding_,
                                  [&progress](std::int64_t done, std::int64_t total) {
                                    return progress.Update(done, total);
                                  });
  } catch (const EVpLoadCancelled&) {
    // Nothing changed: neither the text nor what is known of the file.
    loading_ = false;
    throw;
  } catch (...) {
    loading_ = false;
    known_ = {};
    throw;
  }
  loading_ = false;
  filePath_ = std::move(path);
  FileLoaded();
}

void TfrmEditor::TakeFileIdentity() {
  // What was read or written, not what the file holds by now: a change made meanwhile shows at
  // the next check.
  const TVpFileIdentity& file = Editor().Lines().FileIdentity();
  known_ = {file.Size, file.Time, file.Device, file.Inode};
  if (file.Inode != 0) fileMode_ = file.Mode;
}

void TfrmEditor::FileLoaded() {
  Editor().SetModified(false);
  TakeFileIdentity();
  // The node's hint tells whether the file is binary for as long as it is; the status line
  // says so once.
  host_.UpdateFileNode(this);
  if (Editor().Lines().LooksBinary() && !binaryNoticeGiven_) {
    binaryNoticeGiven_ = true;
    host_.ShowStatusNotice(TVpDocumentHost::BinaryFileNotice(fileName_));
  }
  if (Editor().Lines().EncodingFellBack())
    host_.ShowStatusNotice(Utf16FallbackNotice(fileName_, Editor().Lines().FileEncoding()));
}

void TfrmEditor::LoadFile() {
  const TVpFileState file = CurrentFileState(fileName_);
  if (chosenEncoding_ || file.Size < SlicedLoadBytes) {
    ReloadFile();
    return;
  }
  TVpEditStringList& lines = Editor().Lines();
  lines.SetFallbackCodePage(host_.EditorSettings().Values().FallbackEncoding);
  std::string path = WhereNameLeads(fileName_);
  JournalFileName();
  slicedLoad_ = lines.StartSlicedLoad(fileName_, SliceBytes);
  if (!slicedLoad_) {
    ReloadFile();  // UTF-16 is converted whole
    return;
  }
  filePath_ = std::move(path);
  loading_ = true;
  Editor().SetReadOnly(true);
  Editor().SetModified(false);
  slicedLoadClock_.start();
  host_.UpdateCommandStates();
  QTimer::singleShot(0, this, &TfrmEditor::ContinueSlicedLoad);
}

void TfrmEditor::ContinueSlicedLoad() {
  if (!slicedLoad_) return;
  try {
    if (!slicedLoad_->Next()) {
      if (slicedLoadClock_.elapsed() >= LoadProgressDelayMs) ShowLoadStrip();
      QTimer::singleShot(0, this, &TfrmEditor::ContinueSlicedLoad);
      return;
    }
  } catch (const std::exception& e) {
    AbandonSlicedLoad(QStringLiteral("Error open file: ") + FileErrorText(e, fileName_));
    return;
  }
  slicedLoad_.reset();
  loading_ = false;
  if (loadStrip_ != nullptr) loadStrip_->hide();
  Editor().SetReadOnly(false);
  FileLoaded();
  // The encoding may have turned to the fallback code page on the way, and the line breaks
  // were looked at in part of the file.
  mixedBreaksKnown_ = false;
  host_.DocumentStatusChanged(this, TVpStatusChanges{stcAll});
  host_.UpdateCommandStates();
  if (caretWhenLoaded_) PlaceCaret(*std::exchange(caretWhenLoaded_, std::nullopt));
}

void TfrmEditor::PlaceCaret(TVpEditPosition place) {
  if (Loading()) {
    caretWhenLoaded_ = place;
    return;
  }
  Editor().SetCaretPos(place);
  Editor().EnsureCaretVisible();
}

void TfrmEditor::ShowLoadStrip() {
  if (loadStrip_ == nullptr) {
    loadStrip_ = new QWidget(this);
    auto* row = new QHBoxLayout(loadStrip_);
    row->setContentsMargins(6, 2, 6, 2);
    loadLabel_ = new QLabel(loadStrip_);
    loadBar_ = new QProgressBar(loadStrip_);
    loadBar_->setRange(0, 1000);
    loadBar_->setTextVisible(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), loadStrip_);
    cancel->setObjectName(QStringLiteral("btnCancelLoad"));
    connect(cancel, &QPushButton::clicked, this, [this] { AbandonSlicedLoad({}); });
    row->addWidget(loadLabel_);
    row->addWidget(loadBar_, 1);
    row->addWidget(cancel);
    layout()->addWidget(loadStrip_);
  }
  const std::int64_t done = slicedLoad_->BytesRead(), total = slicedLoad_->FileSize();
  constexpr double kMB = 1 << 20;
  loadLabel_->setText(QStringLiteral("Loading: %1 of %2 MB")
                          .arg(static_cast<double>(done) / kMB, 0, 'f', 0)
                          .arg(static_cast<double>(total) / kMB, 0, 'f', 0));
  loadBar_->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 1000);
  loadStrip_->show();
}

void TfrmEditor::AbandonSlicedLoad(const QString& error) {
  slicedLoad_.reset();
  // What was read so far is not the file: nothing of it may be saved over it.
  Editor().SetModified(false);
  if (!error.isEmpty()) ShowMessage(this, TVpMessageKind::Error, error);
  // Deleted once the event loop has this window's last event behind it.
  if (QMdiSubWindow* sub = host_.WindowOf(this)) sub->close();
}

bool TfrmEditor::SaveFile() {
  CheckNotLoading();
  std::string path = WhereNameLeads(fileName_);
  // The text came from another file than the one the name now leads to: written through the
  // link, it would replace that file's content.
  if (!filePath_.empty() && path != filePath_) {
    const QString question =
        QStringLiteral("\"") + ToQPath(fileName_) + QStringLiteral("\" now leads to \"") +
        ToQPath(path) + QStringLiteral("\" through a symbolic link. Do you want to save there?");
    if (ShowMessage(this, TVpMessageKind::Confirmation, question,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return false;
  }
  // A file deleted while open comes back as it was, not as a new file would be made.
  Editor().Lines().SaveToFile(fileName_, fileMode_);
  Editor().SetModified(false);
  filePath_ = std::move(path);
  TakeFileIdentity();
  journalName_ = fileName_;
  journal_->Rebase(journalName_);
  return true;
}

void TfrmEditor::SaveFileAs(std::string name) {
  CheckNotLoading();
  Editor().Lines().SaveToFile(name);
  SetFileName(std::move(name));
  Editor().SetModified(false);
  filePath_ = WhereNameLeads(fileName_);
  TakeFileIdentity();
  journalName_ = fileName_;
  journal_->Rebase(journalName_);
}

void TfrmEditor::CheckFileChanged() {
  // The idle moments of a load that shows its progress come here too: the file is being read.
  if (loading_) return;
  // Whether the window holds edits of its own, before this check marks it modified below.
  const bool hadEdits = Editor().Modified();
  const TVpFileState now = CurrentFileState(fileName_);
  if (now.Size < 0) {
    // Never saved, deleted or no longer a file: saving is what brings it back.
    Editor().SetModified(true);
    known_ = {};
    return;
  }
  if (known_.Size == -1) known_.Size = now.Size;
  if (known_.Time == -1) known_.Time = now.Time;
  if (known_.Device == 0 && known_.Inode == 0) {
    known_.Device = now.Device;
    known_.Inode = now.Inode;
  }
  if (now == known_) return;

  std::string ext = ExtractFileExt(fileName_);
  if (!ext.empty()) ext.erase(0, 1);
  const std::vector<std::string> autoReload =
      SplitWords(host_.EditorSettings().Values().AutoReloadExt);
  const bool follow =
      !ext.empty() && std::find(autoReload.begin(), autoReload.end(), ext) != autoReload.end();
  // A followed file (a log) is reloaded without a word, but never over edits made here.
  if (follow && !hadEdits) {
    // A log that only grew: its new bytes are read alone, whatever the size of the old ones. A
    // rotated one (another file, or other first bytes) is read again.
    if (known_.Size > 0 && now.Size > known_.Size &&
        Editor().Lines().AppendFromFile(fileName_, known_.Size)) {
      Editor().ClearUndo();
      Editor().SetModified(false);
      TakeFileIdentity();
    } else {
      ReloadFile();
    }
    Editor().ExecuteCommand(ecEditorBottom, 0, nullptr);
    return;
  }

  host_.ActivateDocument(this);
  Editor().SetModified(true);
  // Recorded before asking: a check that runs while the question is open sees nothing new.
  known_ = now;
  QString question = QStringLiteral("File \"") + ToQPath(fileName_) +
                     QStringLiteral("\" was changed by external program. Do you want to reload?");
  if (hadEdits) question += QString::fromLatin1(kEditsLostWarning);
  // With edits at stake, Enter keeps them.
  const QMessageBox::StandardButton answer =
      ShowMessage(this, TVpMessageKind::Confirmation, question, QMessageBox::Yes | QMessageBox::No,
                  hadEdits ? QMessageBox::No : QMessageBox::Yes);
  if (answer != QMessageBox::Yes) return;
  ReloadFile();
  if (follow) Editor().ExecuteCommand(ecEditorBottom, 0, nullptr);
}

std::string TfrmEditor::SearchPrefill() const {
  const TCustomVpEdit& ed = Editor();
  if (ed.HasSelection() && ed.SelFirst().Line == ed.SelLast().Line)
    return ToUtf8(ed.SelectedText());
  return ToUtf8(ed.WordAt(ed.CaretXY()));
}

// The dialogs speak UTF-8; a document in an 8-bit code page searches in its own bytes.
std::string TfrmEditor::ToDocument(const std::string& utf8) const {
  const TCustomVpEdit& ed = Editor();
  if (ed.Encoding() == teUtf8) return utf8;
  return VpEncodeDocumentText(QString::fromStdString(utf8), Memo1->CodePage());
}

std::string TfrmEditor::ToUtf8(const std::string& bytes) const {
  const TCustomVpEdit& ed = Editor();
  if (ed.Encoding() == teUtf8) return bytes;
  return VpDecodeDocumentText(bytes, Memo1->CodePage()).toStdString();
}

void TfrmEditor::ShowSearchDialog(bool replace) {
  std::unique_ptr<TTextSearchDialog> dialog;
  if (replace)
    dialog = std::make_unique<TTextReplaceDialog>(this, host_.SettingsFile());
  else
    dialog = std::make_unique<TTextSearchDialog>(this, host_.SettingsFile());
  dialog->SetSearchText(SearchPrefill());
  if (host_.ExecDialog(*dialog) != QDialog::Accepted) return;

  continueFromCaret_ = dialog->FromCaret();
  const std::string text = ToDocument(dialog->SearchText());
  if (text.empty()) return;

  TVpSearchFlags options;
  if (replace) options = {sfReplace, sfReplaceAll, sfPrompt};
  if (dialog->CaseSensitive()) options.Include(sfMatchCase);
  if (dialog->SelectedOnly()) options.Include(sfSelectedOnly);
  if (dialog->WholeWords()) options.Include(sfWholeWord);
  lastSearchOptions_ = options;
  lastSearchText_ = text;
  lastReplaceText_ =
      replace ? ToDocument(static_cast<TTextReplaceDialog&>(*dialog).ReplaceWith()) : "";
  const bool backward = dialog->Backward();
  dialog.reset();  // its settings reach the file before the search runs

  RepeatSearch(backward);
  continueFromCaret_ = true;
}

void TfrmEditor::RepeatSearch(bool backward) {
  TVpSearchFlags options = lastSearchOptions_;
  if (backward) options.Include(sfBackwards);
  if (!continueFromCaret_) options.Include(sfEntireScope);
  TCustomVpEdit& ed = Editor();
  // With nothing searched yet there is no pattern: only the selection is collapsed.
  const int handled =
      lastSearchText_.empty() ? 0 : ed.SearchReplace(lastSearchText_, lastReplaceText_, options);
  if (handled != 0) return;
  if (backward)
    ed.SetSelHead(ed.SelFirst());
  else
    ed.SetSelAnchor(ed.SelLast());
  ed.SetCaretPos(ed.SelFirst());
}

void TfrmEditor::ConfirmReplace(std::string_view search, std::string_view replace, int line,
                                int column, TVpReplaceAction& action) {
  if (search == replace) {
    action = rpaSkip;
    return;
  }
  TCustomVpEdit& ed = Editor();
  int x = 0, y = 0;
  ed.PositionToPixels(ed.LogicalToDisplay(column, line), line, x, y);
  const QPoint match = Memo1->viewport()->mapToGlobal(QPoint(x, y));
  const QRect window(mapToGlobal(QPoint(0, 0)), size());
  TConfirmReplaceDialog dialog(this);
  dialog.PlaceForMatch(window, match.x(), match.y(), match.y() + ed.LineHeight(), search);
  action = ReplaceActionFor(host_.ExecDialog(dialog));
}

std::string TfrmEditor::HelpKeyword() {
  TCustomVpEdit& ed = Editor();
  if (ed.HasSelection() && ed.SelFirst().Line == ed.SelLast().Line) return ed.SelectedText();
  std::string token;
  TVpHighlighterAttributes* attri = nullptr;
  if (!ed.TokenAt(ed.CaretXY(), token, attri)) return {};
  return token;
}

bool TfrmEditor::MixedLineBreaks() {
  if (!mixedBreaksKnown_) {
    mixedBreaks_ = HasMixedLineBreaks(Editor().Lines());
    mixedBreaksKnown_ = true;
  }
  return mixedBreaks_;
}

bool TfrmEditor::CanClose() {
  if (Editor().Modified()) {
    const QString question = QStringLiteral("File ") + ToQPath(fileName_) +
                             QStringLiteral(" is not saved. Do you want to save it before close?");
    switch (ShowMessage(this, TVpMessageKind::Confirmation, question,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
      case QMessageBox::Yes:
        host_.SaveDocument(*this);
        break;
      case QMessageBox::No:
        Editor().SetModified(false);
        break;
      default:
        break;
    }
  }
  return !Editor().Modified();
}

void TfrmEditor::closeEvent(QCloseEvent* event) {
  if (!CanClose()) {
    event->ignore();
    return;
  }
  event->accept();
  // Saved or let go: its record goes now, not when Qt gets round to deleting the window.
  journal_->Remove();
  // Gone for the host at once, although Qt deletes the window a moment later.
  host_.DocumentDestroyed(this);
}

bool TfrmEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo1 && event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (host_.IsCommandShortcut(QKeySequence(key->keyCombination()))) {
      // Not claimed: the key goes to the frame's command.
      event->ignore();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vp
