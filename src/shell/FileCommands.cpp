// The main window's file commands: new, open, save, save as, reload, close, the recent-files
// list and its menu, the highlighter box, and the file dialogs they run.
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>
#include <algorithm>

#include "MainUnit.h"
#include "VpFileProtection.h"

namespace vp {

namespace {

// Suspends the tree's redrawing for the life of the object.
class TreeUpdateLock {
 public:
  explicit TreeUpdateLock(QWidget* tree) : tree_(tree) { tree_->setUpdatesEnabled(false); }
  ~TreeUpdateLock() { tree_->setUpdatesEnabled(true); }
  TreeUpdateLock(const TreeUpdateLock&) = delete;
  TreeUpdateLock& operator=(const TreeUpdateLock&) = delete;

 private:
  QWidget* tree_;
};

QString ErrorText(const std::exception& e) {
  return QString::fromLocal8Bit(e.what());
}

// The question before a save replaces a file the user may not write; nothing to ask (empty) for
// a file that is missing or writable.
QString ReadOnlyQuestion(const std::string& path) {
  const std::optional<TVpWriteAccess> access = VpWriteAccess(path);
  if (!access || !access->ReadOnly) return {};
  QString question =
      QStringLiteral("\"") + ToQPath(path) + QStringLiteral("\" is read-only. Replace it anyway?");
  if (!access->OwnerKept) question += QStringLiteral(" The file will then belong to you.");
  return question;
}

// Untitled documents have an empty name or one the highlighter box made (".cpp").
bool HasRealName(const TfrmEditor& doc) {
  const std::string& name = doc.FileName();
  return !name.empty() && name.front() != '.';
}

// A command-line path as a full path, so the recent-files list and the window title name the
// file wherever the program is started from next.
std::string LongForm(const std::string& arg) {
  if (arg.empty()) return arg;
  return FromQPath(QFileInfo(ToQPath(arg)).absoluteFilePath());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// documents

TfrmEditor* TfrmMain::NewDocument() {
  auto* doc = new TfrmEditor(*this);
  QMdiSubWindow* sub = mdiArea_->addSubWindow(doc);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // New windows step down and right from the top-left corner, as far as the area allows.
  const QSize area = mdiArea_->viewport()->size();
  if (area.width() > 100 && area.height() > 100) {
    const QSize size = area * 3 / 4;
    const int step = 24;
    const int room =
        std::max(1, std::min(area.width() - size.width(), area.height() - size.height()) / step);
    const int n = static_cast<int>(mdiArea_->subWindowList().size() - 1) % (room + 1);
    sub->setGeometry(n * step, n * step, size.width(), size.height());
  }
  sub->show();
  mdiArea_->setActiveSubWindow(sub);
  doc->setFocus();
  RefreshTabs();  // the new tab shows the document's name, as the tree does
  return doc;
}

TVpCustomHighlighter* TfrmMain::FindHighlighter(const std::string& fileName) const {
  if (TVpCustomHighlighter* byName = highlighters_.FindHighlighter(fileName)) return byName;
  // Nothing claims the name: a script may say in its "#!" line what reads it.
  std::string head(256, '\0');
  QFile file(ToQPath(fileName));
  const qint64 n = file.open(QIODevice::ReadOnly) ? file.read(head.data(), 256) : 0;
  head.resize(static_cast<std::size_t>(std::max<qint64>(n, 0)));
  std::string_view firstLine = head;
  if (firstLine.starts_with("\xEF\xBB\xBF")) firstLine.remove_prefix(3);
  return highlighters_.FindHighlighter(fileName,
                                       firstLine.substr(0, firstLine.find_first_of("\r\n")));
}

bool TfrmMain::OpenFile(const std::string& name) {
  for (TfrmEditor* doc : documents_) {
    if (doc->FileName() == name) {
      ActivateDocument(doc);
      return false;
    }
  }
  if (!FileExists(name)) {
    // QFileInfo only looks at the name: opening a FIFO to find out would wait for a writer.
    const QFileInfo info(ToQPath(name));
    QString text;
    if (!info.exists()) {
      text = QStringLiteral("Error: File \"") + ToQPath(name) + QStringLiteral("\" not exists");
    } else if (info.isDir()) {
      text = QStringLiteral("Error: \"") + ToQPath(name) +
             QStringLiteral("\" is a folder, not a file");
    } else {
      text = QStringLiteral("Error: File \"") + ToQPath(name) +
             QStringLiteral("\" is not a regular file");
    }
    ShowMessage(this, TVpMessageKind::Error, text);
    CleanupRecentFiles();
    return false;
  }
  TfrmEditor* doc = NewDocument();
  try {
    doc->SetFileName(name);
    // The file's own highlighter before its lines come, so that they are scanned once, by it.
    doc->SetDocHighlighter(FindHighlighter(doc->FileName()));
    doc->LoadFile();
    openInitialDir_ = ExtractFilePath(doc->FileName());
    AddRecentFile(doc->FileName());
    return true;
  } catch (const std::exception& e) {
    // An empty window under the file's name would let a save wipe the file: it goes. A load the
    // user cancelled needs no word about it.
    doc->Editor().SetModified(false);
    if (QMdiSubWindow* sub = WindowOf(doc)) sub->close();
    FlushClosedWindows();
    if (dynamic_cast<const EVpLoadCancelled*>(&e) == nullptr)
      ShowMessage(this, TVpMessageKind::Error,
                  QStringLiteral("Error open file: ") + FileErrorText(e, name));
    return false;
  }
}

void TfrmMain::OpenCommandLineFiles(const std::vector<TVpCommandLineFile>& files) {
  for (const TVpCommandLineFile& file : files) {
    const std::string path = LongForm(file.Path);
    OpenFile(path);
    if (file.Line <= 0) continue;
    // Also when the file was open already; the editor clamps the place to its text.
    for (TfrmEditor* doc : documents_) {
      if (doc->FileName() != path) continue;
      doc->PlaceCaret({std::max(1, file.Column), file.Line});
    }
  }
}

// ---------------------------------------------------------------------------------------------
// file commands

void TfrmMain::FileNew() {
  NewDocument();
}

void TfrmMain::FileOpen() {
  TVpFileDialogRequest request;
  request.NameFilters = ToNameFilters(openFilter_);
  request.Directory = openInitialDir_;
  const std::vector<std::string> chosen = RunOpenDialog(request);
  if (chosen.empty()) return;
  openInitialDir_ = ExtractFilePath(chosen.front());
  TreeUpdateLock lock(tvOpenFiles);
  for (const std::string& name : chosen)
    OpenFile(name);
}

void TfrmMain::FileOpenInFolder() {
  if (TfrmEditor* doc = ActiveDocument()) openInitialDir_ = ExtractFilePath(doc->FileName());
  FileOpen();
}

void TfrmMain::FileSave() {
  if (TfrmEditor* doc = ActiveDocument()) SaveDocument(*doc);
}

void TfrmMain::FileSaveAs() {
  if (TfrmEditor* doc = ActiveDocument()) SaveDocumentAs(*doc);
}

void TfrmMain::FileReload() {
  TfrmEditor* doc = ActiveDocument();
  if (doc == nullptr) return;
  if (doc->Editor().Modified()) {
    const QString question = QStringLiteral("\"") + ToQPath(doc->FileName()) +
                             QStringLiteral("\" has unsaved changes. Reload and discard them?");
    if (ShowMessage(this, TVpMessageKind::Confirmation, question,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return;
  }
  try {
    doc->ReloadFile();
  } catch (const EVpLoadCancelled&) {
    // Stopped by the user: the text on screen stays as it was.
  } catch (const std::exception& e) {
    // The text on screen stays as it was.
    ShowMessage(this, TVpMessageKind::Error, FileErrorText(e, doc->FileName()));
  }
}

void TfrmMain::FileClose() {
  if (QMdiSubWindow* sub = mdiArea_->currentSubWindow()) sub->close();
  FlushClosedWindows();
}

void TfrmMain::FileCloseAll() {
  TreeUpdateLock lock(tvOpenFiles);
  // Back to front: the active window is asked last.
  const QList<QMdiSubWindow*> subs = mdiArea_->subWindowList(QMdiArea::StackingOrder);
  std::vector<QPointer<QMdiSubWindow>> windows(subs.begin(), subs.end());
  for (const QPointer<QMdiSubWindow>& sub : windows) {
    if (sub.isNull()) continue;
    sub->close();
    FlushClosedWindows();
  }
}

bool TfrmMain::SaveDocument(TfrmEditor& doc) {
  const std::string& name = doc.FileName();
  // A name starting with "." is what the highlighter box gives an untitled document.
  if (name.empty() || name.front() == '.') return SaveDocumentAs(doc);
  if (const QString question = ReadOnlyQuestion(name);
      !question.isEmpty() &&
      ShowMessage(this, TVpMessageKind::Confirmation, question, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::No) != QMessageBox::Yes)
    return false;
  try {
    return doc.SaveFile();
  } catch (const std::exception& e) {
    ShowMessage(this, TVpMessageKind::Error, FileErrorText(e, name));
    return false;
  }
}

bool TfrmMain::SaveDocumentAs(TfrmEditor& doc) {
  std::string filter = "All files (*.*)|*.*|";
  if (TVpCustomHighlighter* h = doc.Editor().Highlighter()) filter += h->DefaultFilter();
  TVpFileDialogRequest request;
  request.NameFilters = ToNameFilters(filter);
  request.SelectedFilter = request.NameFilters.size() > 1 ? 1 : 0;

  const std::string oldName = doc.FileName();
  const std::string folder = ExtractFilePath(oldName);
  const std::string fileName = ExtractFileName(oldName);
  const std::string ext = ExtractFileExt(oldName);
  const std::string base = fileName.substr(0, fileName.size() - ext.size());
  if (!base.empty()) {
    request.FileName = fileName;
    request.Directory = folder;
  } else {
    request.Directory = openInitialDir_;
  }

  const std::string chosen = RunSaveDialog(request);
  if (chosen.empty()) return false;
  openInitialDir_ = ExtractFilePath(chosen);
  std::string target = chosen;
  if (ExtractFileExt(target).empty()) target += ext;

  // Two windows on one file would overwrite each other's saves.
  for (TfrmEditor* other : documents_) {
    if (other == &doc || !HasRealName(*other) || !SameFile(target, other->FileName())) continue;
    ShowMessage(this, TVpMessageKind::Error,
                QStringLiteral("Cannot save as \"") + ToQPath(target) +
                    QStringLiteral("\": that file is open in another window (\"") +
                    ToQPath(other->FileName()) + QStringLiteral("\")."));
    return false;
  }
  // The dialog does not ask (it cannot for the test hook either): the question is asked here,
  // about the file being read-only when it is.
  if (FileExists(target)) {
    QString question = ReadOnlyQuestion(target);
    if (question.isEmpty())
      question = QStringLiteral("\"") + ToQPath(target) +
                 QStringLiteral("\" already exists. Do you want to replace it?");
    if (ShowMessage(this, TVpMessageKind::Confirmation, question,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return false;
  }

  // The document takes the new name only once the file is written.
  try {
    doc.SaveFileAs(target);
  } catch (const std::exception& e) {
    ShowMessage(this, TVpMessageKind::Error, FileErrorText(e, target));
    return false;
  }
  AddRecentFile(doc.FileName());
  return true;
}

std::vector<std::string> TfrmMain::RunOpenDialog(const TVpFileDialogRequest& request) {
  if (OpenDialogHandler) return OpenDialogHandler(request);
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(request.NameFilters);
  if (request.SelectedFilter < request.NameFilters.size())
    dialog.selectNameFilter(request.NameFilters[request.SelectedFilter]);
  if (!request.Directory.empty()) dialog.setDirectory(ToQPath(request.Directory));
  std::vector<std::string> files;
  if (dialog.exec() != QDialog::Accepted) return files;
  for (const QString& file : dialog.selectedFiles())
    files.push_back(FromQPath(file));
  return files;
}

std::string TfrmMain::RunSaveDialog(const TVpFileDialogRequest& request) {
  if (SaveDialogHandler) return SaveDialogHandler(request);
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // SaveDocumentAs asks before an existing file is replaced, and no extension is added by the
  // dialog.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilters(request.NameFilters);
  if (request.SelectedFilter < request.NameFilters.size())
    dialog.selectNameFilter(request.NameFilters[request.SelectedFilter]);
  if (!request.Directory.empty()) dialog.setDirectory(ToQPath(request.Directory));
  dialog.selectFile(ToQPath(request.FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return FromQPath(dialog.selectedFiles().front());
}

// ---------------------------------------------------------------------------------------------
// the highlighter box

void TfrmMain::SelectHighlighterItem(TVpCustomHighlighter* h) {
  cbHighlighter->setCurrentIndex(h ? cbHighlighter->findData(QVariant::fromValue<void*>(h)) : -1);
}

void TfrmMain::HighlighterChosen(int index) {
  auto* h = static_cast<TVpCustomHighlighter*>(cbHighlighter->itemData(index).value<void*>());
  if (h == nullptr) return;
  TfrmEditor* doc = ActiveDocument();
  if (doc == nullptr) return;
  // The document, not the file, takes the language's extension; the next save writes it.
  doc->SetFileName(ChangeFileExt(doc->FileName(), FirstMaskExtension(h->DefaultFilter())));
  doc->SetDocHighlighter(h);
}

// ---------------------------------------------------------------------------------------------
// recent files

void TfrmMain::AddRecentFile(const std::string& path) {
  recent_.Add(path, 5);
  RebuildRecentMenu();
}

void TfrmMain::CleanupRecentFiles() {
  recent_.Cleanup([](const std::string& path) { return FileExists(path); });
  RebuildRecentMenu();
}

void TfrmMain::RebuildRecentMenu() {
  MRUMenu->clear();
  MRUMenu->addAction(aCleanupMRU);
  const std::vector<TVpRecentFile>& items = recent_.Items();
  if (items.empty()) return;
  MRUMenu->addSeparator();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const char accelerator = i < 10 ? static_cast<char>('0' + i) : static_cast<char>('A' + i - 10);
    QString path = ToQPath(items[i].Path);
    path.replace(QLatin1Char('&'), QStringLiteral("&&"));  // shown as it is, not as a mnemonic
    QAction* item = MRUMenu->addAction(QStringLiteral("&") + QLatin1Char(accelerator) +
                                       QLatin1Char(' ') + path);
    item->setToolTip(ToQPath(items[i].Path));
    item->setStatusTip(ToQPath(items[i].Path));
    // Queued: opening rebuilds this menu, which deletes the item that was chosen.
    connect(
        item, &QAction::triggered, this,
        [this, path = items[i].Path] {
          try {
            OpenFile(path);
          } catch (const std::exception& e) {
            ShowMessage(this, TVpMessageKind::Error, ErrorText(e));
          }
        },
        Qt::QueuedConnection);
  }
}

}  // namespace vp
