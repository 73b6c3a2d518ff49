#include "FileCommands.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <algorithm>

#include "EditorUnit.h"
#include "ShellSupport.h"
#include "VpFileProtection.h"
#include "VpHighlighterSet.h"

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

void FlushClosedWindows() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---------------------------------------------------------------------------------------------
// documents

TVpCustomHighlighter* TVpFileCommands::FindHighlighter(const std::string& fileName) const {
  if (TVpCustomHighlighter* byName = frame_.HighlighterSet().FindHighlighter(fileName))
    return byName;
  // Nothing claims the name: a script may say in its "#!" line what reads it.
  std::string head(256, '\0');
  QFile file(ToQPath(fileName));
  const qint64 n = file.open(QIODevice::ReadOnly) ? file.read(head.data(), 256) : 0;
  head.resize(static_cast<std::size_t>(std::max<qint64>(n, 0)));
  std::string_view firstLine = head;
  if (firstLine.starts_with("\xEF\xBB\xBF")) firstLine.remove_prefix(3);
  return frame_.HighlighterSet().FindHighlighter(
      fileName, firstLine.substr(0, firstLine.find_first_of("\r\n")));
}

bool TVpFileCommands::OpenFile(const std::string& name) {
  for (TfrmEditor* doc : frame_.Documents()) {
    if (doc->FileName() == name) {
      frame_.ActivateDocument(doc);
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
    ShowMessage(frame_.MessageParent(), TVpMessageKind::Error, text);
    frame_.CleanupRecentFiles();
    return false;
  }
  TfrmEditor* doc = frame_.NewDocument();
  try {
    doc->SetFileName(name);
    // The file's own highlighter before its lines come, so that they are scanned once, by it.
    doc->SetDocHighlighter(FindHighlighter(doc->FileName()));
    doc->LoadFile();
    openInitialDir_ = ExtractFilePath(doc->FileName());
    frame_.AddRecentFile(doc->FileName());
    return true;
  } catch (const std::exception& e) {
    // An empty window under the file's name would let a save wipe the file: it goes. A load the
    // user cancelled needs no word about it.
    doc->Editor().SetModified(false);
    if (QMdiSubWindow* sub = frame_.WindowOf(doc)) sub->close();
    FlushClosedWindows();
    if (dynamic_cast<const EVpLoadCancelled*>(&e) == nullptr)
      ShowMessage(frame_.MessageParent(), TVpMessageKind::Error,
                  QStringLiteral("Error open file: ") + FileErrorText(e, name));
    return false;
  }
}

void TVpFileCommands::OpenCommandLineFiles(const std::vector<TVpCommandLineFile>& files) {
  for (const TVpCommandLineFile& file : files) {
    const std::string path = LongForm(file.Path);
    OpenFile(path);
    if (file.Line <= 0) continue;
    // Also when the file was open already; the editor clamps the place to its text.
    for (TfrmEditor* doc : frame_.Documents()) {
      if (doc->FileName() != path) continue;
      doc->PlaceCaret({std::max(1, file.Column), file.Line});
    }
  }
}

// ---------------------------------------------------------------------------------------------
// file commands

void TVpFileCommands::New() {
  frame_.NewDocument();
}

void TVpFileCommands::Open() {
  TVpFileDialogRequest request;
  request.NameFilters = ToNameFilters(openFilter_);
  request.Directory = openInitialDir_;
  const std::vector<std::string> chosen = frame_.RunOpenDialog(request);
  if (chosen.empty()) return;
  openInitialDir_ = ExtractFilePath(chosen.front());
  TreeUpdateLock lock(frame_.OpenFilesView());
  for (const std::string& name : chosen)
    OpenFile(name);
}

void TVpFileCommands::OpenInFolder() {
  if (TfrmEditor* doc = frame_.ActiveDocument()) openInitialDir_ = ExtractFilePath(doc->FileName());
  Open();
}

void TVpFileCommands::Save() {
  if (TfrmEditor* doc = frame_.ActiveDocument()) SaveDocument(*doc);
}

void TVpFileCommands::SaveAs() {
  if (TfrmEditor* doc = frame_.ActiveDocument()) SaveDocumentAs(*doc);
}

void TVpFileCommands::Reload() {
  TfrmEditor* doc = frame_.ActiveDocument();
  if (doc == nullptr) return;
  if (doc->Editor().Modified()) {
    const QString question = QStringLiteral("\"") + ToQPath(doc->FileName()) +
                             QStringLiteral("\" has unsaved changes. Reload and discard them?");
    if (ShowMessage(frame_.MessageParent(), TVpMessageKind::Confirmation, question,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return;
  }
  try {
    doc->ReloadFile();
  } catch (const EVpLoadCancelled&) {
    // Stopped by the user: the text on screen stays as it was.
  } catch (const std::exception& e) {
    // The text on screen stays as it was.
    ShowMessage(frame_.MessageParent(), TVpMessageKind::Error, FileErrorText(e, doc->FileName()));
  }
}

void TVpFileCommands::Close() {
  if (QMdiSubWindow* sub = frame_.DocumentArea()->currentSubWindow()) sub->close();
  FlushClosedWindows();
}

void TVpFileCommands::CloseAll() {
  TreeUpdateLock lock(frame_.OpenFilesView());
  // Back to front: the active window is asked last.
  const QList<QMdiSubWindow*> subs = frame_.DocumentArea()->subWindowList(QMdiArea::StackingOrder);
  std::vector<QPointer<QMdiSubWindow>> windows(subs.begin(), subs.end());
  for (const QPointer<QMdiSubWindow>& sub : windows) {
    if (sub.isNull()) continue;
    sub->close();
    FlushClosedWindows();
  }
}

bool TVpFileCommands::SaveDocument(TfrmEditor& doc) {
  const std::string& name = doc.FileName();
  // A name starting with "." is what the highlighter box gives an untitled document.
  if (name.empty() || name.front() == '.') return SaveDocumentAs(doc);
  if (const QString question = ReadOnlyQuestion(name);
      !question.isEmpty() &&
      ShowMessage(frame_.MessageParent(), TVpMessageKind::Confirmation, question,
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return false;
  try {
    return doc.SaveFile();
  } catch (const std::exception& e) {
    ShowMessage(frame_.MessageParent(), TVpMessageKind::Error, FileErrorText(e, name));
    return false;
  }
}

bool TVpFileCommands::SaveDocumentAs(TfrmEditor& doc) {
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

  const std::string chosen = frame_.RunSaveDialog(request);
  if (chosen.empty()) return false;
  openInitialDir_ = ExtractFilePath(chosen);
  std::string target = chosen;
  if (ExtractFileExt(target).empty()) target += ext;

  // Two windows on one file would overwrite each other's saves.
  for (TfrmEditor* other : frame_.Documents()) {
    if (other == &doc || !HasRealName(*other) || !SameFile(target, other->FileName())) continue;
    ShowMessage(frame_.MessageParent(), TVpMessageKind::Error,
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
    if (ShowMessage(frame_.MessageParent(), TVpMessageKind::Confirmation, question,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return false;
  }

  // The document takes the new name only once the file is written.
  try {
    doc.SaveFileAs(target);
  } catch (const std::exception& e) {
    ShowMessage(frame_.MessageParent(), TVpMessageKind::Error, FileErrorText(e, target));
    return false;
  }
  frame_.AddRecentFile(doc.FileName());
  return true;
}

}  // namespace vp
