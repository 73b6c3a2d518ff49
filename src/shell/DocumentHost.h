// TVpDocumentHost: what a document window needs of the frame it lives in, and nothing more;
// TVpFileFrame: what the file and encoding commands need besides. The main window implements
// both; documents and the commands reach the frame only through them, so none of them depends on
// the main window itself.
#pragma once

#include <QStringList>
#include <string>
#include <vector>

#include "VpEdit.h"

class QDialog;
class QKeySequence;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QWidget;

namespace vp {

class TfrmEditor;
class TVpEditorSettings;
class TVpHighlighterSet;
class TVpIniFile;

// What a file dialog is asked to show.
struct TVpFileDialogRequest {
  QStringList NameFilters;
  int SelectedFilter = 0;  // index into NameFilters
  std::string Directory;   // the folder it starts in
  std::string FileName;    // the name it proposes (file-name part only)
};

class TVpDocumentHost {
 public:
  // What the status line says about a file opened or reloaded with NUL bytes in it, and the line
  // its node's hint adds.
  static QString BinaryFileNotice(const std::string& fileName);
  static constexpr const char* kBinaryFileHint = "Binary file: it will be saved byte for byte.";

  // ----- the document's life: its node in the tree of open files and its place in the frame
  virtual void DocumentCreated(TfrmEditor* doc) = 0;
  virtual void DocumentDestroyed(TfrmEditor* doc) = 0;
  // The document's name, file or encoding changed: its node shows it again.
  virtual void UpdateFileNode(TfrmEditor* doc) = 0;
  // The subwindow that holds doc; closing it closes the document.
  virtual QMdiSubWindow* WindowOf(TfrmEditor* doc) const = 0;
  virtual void ActivateDocument(TfrmEditor* doc) = 0;

  // ----- the status bar and the command states
  // The document's editor reported a change of caret, selection, mode or modified state.
  virtual void DocumentStatusChanged(TfrmEditor* doc, TVpStatusChanges changes) = 0;
  virtual void UpdateStatusBar() = 0;
  virtual void ShowStatusNotice(const QString& text) = 0;
  virtual void UpdateCommandStates() = 0;
  // True when a key combination belongs to an enabled command of the frame rather than to the
  // focused editor.
  virtual bool IsCommandShortcut(const QKeySequence& keys) const = 0;

  // ----- what the documents share
  // The highlighter a new document starts with, and the one the frame's highlighter box shows.
  virtual TVpCustomHighlighter* DefaultHighlighter() const = 0;
  virtual void SelectHighlighterItem(TVpCustomHighlighter* h) = 0;
  virtual TVpEditorSettings& EditorSettings() = 0;
  virtual TVpIniFile* SettingsFile() = 0;
  virtual QMenu* PopupMenu() const = 0;
  virtual void AddRecentFile(const std::string& path) = 0;
  virtual void CleanupRecentFiles() = 0;

  // ----- questions to the user
  // The parent of the messages about the frame's documents.
  virtual QWidget* MessageParent() = 0;
  // Runs a modal dialog of a document; returns what exec() would.
  virtual int ExecDialog(QDialog& dialog) = 0;
  // The open dialog returns the chosen files (none: cancelled), the save dialog the chosen name
  // (empty: cancelled).
  virtual std::vector<std::string> RunOpenDialog(const TVpFileDialogRequest& request) = 0;
  virtual std::string RunSaveDialog(const TVpFileDialogRequest& request) = 0;
  virtual void ShowHelp(const std::string& keyword) = 0;
  // Saves doc by the rules of Save (Save As when it has no real name yet); false on failure or
  // cancel. Failures are shown.
  virtual bool SaveDocument(TfrmEditor& doc) = 0;

 protected:
  TVpDocumentHost() = default;
  ~TVpDocumentHost() = default;
  TVpDocumentHost(const TVpDocumentHost&) = delete;
  TVpDocumentHost& operator=(const TVpDocumentHost&) = delete;
};

// What the file commands need of the frame beyond what one document needs: the set of documents
// and the area that holds their windows.
class TVpFileFrame : public TVpDocumentHost {
 public:
  virtual TfrmEditor* NewDocument() = 0;
  virtual TfrmEditor* ActiveDocument() const = 0;
  // Every open document window, in the order they were created.
  virtual const std::vector<TfrmEditor*>& Documents() const = 0;
  virtual QMdiArea* DocumentArea() const = 0;
  // What opening many files at once keeps from redrawing until they are all in.
  virtual QWidget* OpenFilesView() const = 0;
  virtual const TVpHighlighterSet& HighlighterSet() const = 0;

 protected:
  ~TVpFileFrame() = default;
};

}  // namespace vp
