// TfrmMain: the program's frame. It owns everything the documents share (the highlighter
// instances, the editor settings with the key bindings, the recent-files list), holds the
// document area, the tool bar, the menus and the tree of open files, runs the idle work, and keeps
// the settings and key-binding files. It is the documents' host; its file commands are a
// TVpFileCommands working through that host.
#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DocumentHost.h"
#include "EditorUnit.h"
#include "FileCommands.h"
#include "VpEditKeyCmds.h"
#include "VpEditorSettings.h"
#include "VpHighlighterSet.h"
#include "VpIniFile.h"
#include "VpInstanceLock.h"
#include "VpRecentFiles.h"
#include "VpSettingsFiles.h"

class QAction;
class QComboBox;
class QLabel;
class QDialog;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vp {

// Where the main window keeps its files. Empty names take the standard places; tests point them
// into a folder of their own.
struct TVpShellFiles {
  std::string SettingsFile;
  std::string KeystrokesFile;
  std::string LockDir;
};

// Stand-ins for the dialogs and the help system, handed to the main window when it is made; an
// empty one leaves the real thing in place (for help: nothing). The window reads them each time,
// so whoever made them may change them later.
struct TVpMainHooks {
  // The open dialog returns the chosen files (none: cancelled), the save dialog the chosen name
  // (empty: cancelled).
  std::function<std::vector<std::string>(const TVpFileDialogRequest&)> OpenDialog;
  std::function<std::string(const TVpFileDialogRequest&)> SaveDialog;
  // Every modal dialog (search, replace, the replace question, options...) runs here; returns
  // what exec() would.
  std::function<int(QDialog&)> ModalDialog;
  // Runs the options dialog, which changes the settings live; true for OK. Anything else puts
  // back what it changed.
  std::function<bool(TVpEditorSettings&)> EditorOptionsDialog;
  // Runs the key-binding editor on a copy of the bindings; true for OK, which puts the copy in
  // force.
  std::function<bool(TVpEditKeyStrokes& keys)> EditorKeystrokesDialog;
  std::function<void(TVpEditorSettings&)> EditorColorsDialog;
  std::function<void()> AboutDialog;
  // F1 in a document hands its keyword to the help system here. The program ships no help file,
  // so nothing is set and F1 shows nothing.
  std::function<void(const std::string& keyword)> Help;
};

class TfrmMain : public QMainWindow, public TVpFileFrame {
  Q_OBJECT

 public:
  static constexpr const char* kTitle = "...::: Vellumpad :::...";
  static constexpr const char* kCantClose = "Can't close Vellumpad with open files.";
  static constexpr int kCollapsedPanelWidth = 16;

  explicit TfrmMain(TVpShellFiles files = {}, std::shared_ptr<const TVpMainHooks> hooks = {},
                    QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Shows the window in the state the settings file gave (maximized on a first start).
  void ShowAsPlaced();
  // The placement read from the settings file (ShowCmd 3, maximized, when it had none).
  const TVpWindowPlacement& Placement() const { return placement_; }
  // The files named on the command line, opened in order when the window is first shown.
  void SetCommandLineFiles(std::vector<TVpCommandLineFile> files);
  void OpenCommandLineFiles(const std::vector<TVpCommandLineFile>& files);

  // ----- documents
  // Opens a file into a new document window, or brings forward the one that shows it already.
  // True when a new window was opened.
  bool OpenFile(const std::string& name);
  // The highlighter the file's name chooses (or, without an extension, its "#!" line), or null.
  TVpCustomHighlighter* FindHighlighter(const std::string& fileName) const;
  TfrmEditor* NewDocument() override;
  TfrmEditor* ActiveDocument() const override;
  void ActivateDocument(TfrmEditor* doc) override;
  // The subwindow of the document area that holds doc.
  QMdiSubWindow* WindowOf(TfrmEditor* doc) const override;
  // Every open document window, in the order they were created.
  const std::vector<TfrmEditor*>& Documents() const override { return documents_; }
  QMdiArea* DocumentArea() const override { return mdiArea_; }

  // ----- file commands (the menu and tool bar run these)
  void FileNew();
  void FileOpen();
  void FileOpenInFolder();
  void FileSave();
  void FileSaveAs();
  void FileReload();
  void FileClose();
  void FileCloseAll();
  void CleanupRecentFiles() override;
  bool SaveDocument(TfrmEditor& doc) override;
  bool SaveDocumentAs(TfrmEditor& doc);

  // ----- file dialogs and modal dialogs, run through the hooks when they stand in
  std::vector<std::string> RunOpenDialog(const TVpFileDialogRequest& request) override;
  std::string RunSaveDialog(const TVpFileDialogRequest& request) override;
  int ExecDialog(QDialog& dialog) override;
  QWidget* MessageParent() override { return this; }
  // "All files (*.*)|*.*" followed by every offered highlighter's filter, sorted.
  const std::string& OpenDialogFilter() const { return fileCommands_.OpenDialogFilter(); }
  const std::string& OpenDialogInitialDir() const { return fileCommands_.OpenDialogInitialDir(); }
  void SetOpenDialogInitialDir(std::string dir) {
    fileCommands_.SetOpenDialogInitialDir(std::move(dir));
  }

  // ----- highlighters
  TVpHighlighterSet& Highlighters() { return highlighters_; }
  const TVpHighlighterSet& HighlighterSet() const override { return highlighters_; }
  TVpCustomHighlighter* HTMLHighlighter1() const { return html_; }
  TVpCustomHighlighter* DefaultHighlighter() const override { return html_; }
  QComboBox* HighlighterBox() const { return cbHighlighter; }
  // Selects the box item of h; no selection for null or a highlighter the box does not offer.
  void SelectHighlighterItem(TVpCustomHighlighter* h) override;
  // What picking item index of the box does.
  void HighlighterChosen(int index);

  // ----- recent files
  const TVpRecentFiles& RecentFiles() const { return recent_; }
  void AddRecentFile(const std::string& path) override;
  QMenu* RecentFilesMenu() const { return MRUMenu; }

  // ----- the tree of open files
  QTreeWidget* OpenFilesTree() const { return tvOpenFiles; }
  QWidget* OpenFilesView() const override;
  void AddFileNode(TfrmEditor* doc);
  void RemoveFileNode(TfrmEditor* doc);
  void UpdateFileNode(TfrmEditor* doc) override;
  void SelectFileNode(TfrmEditor* doc);
  // The name the tree, the tabs and the Window menu show: the file-name part of the document's
  // name, "Untitled N" (plus the extension the highlighter box gave) for a document that has no
  // file yet, N being the lowest number no other open untitled document holds.
  QString DocumentName(TfrmEditor* doc);
  // What a tab shows: the name, after "*" while the document is modified (the tree shows the
  // name in bold then).
  QString DocumentLabel(TfrmEditor* doc);

  // ----- the status bar: fields of the active document, empty without one
  enum class TStatusField {
    Position,
    Selection,
    SelectionMode,
    InsertMode,
    Encoding,
    LineBreaks,
    Modified
  };
  QString StatusFieldText(TStatusField field) const;
  // Brings every field up to date now; changes of the active document ask for this by themselves.
  void UpdateStatusBar() override;

  // ----- edit commands of the menus, carried out by the active document's editor
  void EditCommand(TVpEditorCommand command);
  // Asks for a line number and puts the caret at the start of that line.
  void GotoLine();

  // ----- notices that need no answer: a few seconds in the status line
  void ShowStatusNotice(const QString& text) override;
  // Collapses the tree's panel to a strip, or gives it back its width.
  void TogglePanel();
  int PanelWidth() const;

  // ----- settings
  // The editor settings every document follows (tabbed documents among them: the document area
  // then shows tabs instead of overlapping windows).
  TVpEditorSettings& EditorSettings() override { return editorSettings_; }
  // The settings file, shared with the search dialogs.
  TVpIniFile* SettingsFile() override { return ini_.get(); }
  const TVpShellFiles& Files() const { return files_; }
  // Writes the main settings and the key bindings (also done when the window is destroyed).
  void SaveSettingsFiles();
  // A change of what SaveSettingsFiles stores is written by itself kSettingsWriteDelayMs after
  // the last one of a burst, so that a crash loses none of it.
  static constexpr int kSettingsWriteDelayMs = 500;
  // Whether a change waits for that write, and how many such writes this window has made.
  bool SettingsWritePending() const;
  int SettingsWrites() const { return settingsWrites_; }

  // ----- the option dialogs
  void RunEditorOptions();
  void RunEditorKeystrokes();
  void ShowHelp(const std::string& keyword) override;

  // ----- the pop-up menu of every document's editor
  QMenu* PopupMenu() const override { return PopupMenu1; }

  // ----- idle work: command states and each document's file check
  void IdleWork();
  void UpdateCommandStates() override;

  // True when a key combination belongs to an enabled command of this window rather than to
  // the focused editor.
  bool IsCommandShortcut(const QKeySequence& keys) const override;

  // Called by document windows.
  void DocumentCreated(TfrmEditor* doc) override;
  void DocumentDestroyed(TfrmEditor* doc) override;
  void DocumentActivated(TfrmEditor* doc);
  // The document's editor reported a change of caret, selection, mode or modified state.
  void DocumentStatusChanged(TfrmEditor* doc, TVpStatusChanges changes) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // ----- actions, named after their captions; each also bears its name as its object name
  QAction* aNew = nullptr;
  QAction* aOpen = nullptr;
  QAction* aOpenInFolder = nullptr;
  QAction* aSave = nullptr;
  QAction* aSaveAs = nullptr;
  QAction* aReload = nullptr;
  QAction* aClose = nullptr;
  QAction* aCloseAll = nullptr;
  QAction* aExit = nullptr;
  QAction* aUndo = nullptr;
  QAction* aRedo = nullptr;
  QAction* aCut = nullptr;
  QAction* aCopy = nullptr;
  QAction* aPaste = nullptr;
  QAction* aSelectAll = nullptr;
  QAction* aGotoLine = nullptr;
  QAction* aFind = nullptr;
  QAction* aReplace = nullptr;
  QAction* aFindNext = nullptr;
  QAction* aFindPrev = nullptr;
  QAction* aEditorColors = nullptr;
  QAction* aEditorOptions = nullptr;
  QAction* aEditorKeystrokes = nullptr;
  QAction* aAbout = nullptr;
  QAction* aCascade = nullptr;
  QAction* aTileHorizontally = nullptr;
  QAction* aTileVertically = nullptr;
  QAction* aMinimizeAll = nullptr;
  QAction* aArrangeAll = nullptr;
  QAction* aTabbedDocuments = nullptr;
  QAction* aCleanupMRU = nullptr;

  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateClientArea();
  void BuildHighlighterList();
  void LoadSettingsFile();
  // The main settings as SaveSettingsFiles writes them; throws what the write throws.
  void WriteMainSettingsFile();
  // Asks for the delayed write; keystrokes says the key bindings changed too.
  void ScheduleSettingsWrite(bool keystrokes = false);
  void WriteChangedSettings();
  void HighlighterChanged(TVpObject* sender);
  // A move, resize or change of state that the settings file does not hold yet.
  void PlacementMayHaveChanged();
  // What the main window itself does when a setting changes.
  void SettingChanged(TVpEditorSetting what);
  void ApplyTabbedDocuments();
  // Runs a dialog of this window the way ExecDialog does.
  TVpDialogRunner DialogRunner();
  void RebuildRecentMenu();
  void RebuildWindowMenu();
  void TileDocuments(bool horizontally);
  void ArrangeIcons();
  void CreateStatusBar();
  // Shows next to the edit commands' captions the keys the editor binds to them; the keys stay
  // the editor's, the menu only names them.
  void UpdateEditKeyTexts();
  void ScheduleStatusBar();
  // Puts a document's name and modified mark into its tree node and its tab.
  void RefreshDocumentLabel(TfrmEditor* doc);
  void RefreshTabs();
  void ScheduleIdle();
  TVpScreenInfo ScreenInfo() const;
  TVpWindowPlacement CurrentPlacement() const;

  TVpShellFiles files_;
  std::unique_ptr<TVpInstanceLock> lock_;
  TVpHighlighterSet highlighters_;
  TVpCustomHighlighter* html_ = nullptr;
  TVpEditorSettings editorSettings_;
  TVpRecentFiles recent_;
  std::unique_ptr<TVpIniFile> ini_;
  TVpSettingsReport previousReport_;  // the receiver of settings-file reports before this window
  std::shared_ptr<const TVpMainHooks> hooks_;
  TVpFileCommands fileCommands_;
  std::vector<TfrmEditor*> documents_;
  std::vector<TVpCommandLineFile> commandLineFiles_;
  bool shown_ = false;
  bool destroying_ = false;
  bool inIdle_ = false;
  bool idleScheduled_ = false;
  bool idleJustRan_ = false;
  bool statusScheduled_ = false;
  // Whether the clipboard holds something the editor can paste; kept from the clipboard's own
  // change notice, so that the idle update never asks the clipboard's owner.
  bool clipboardHasText_ = false;
  int windowMenuFixedItems_ = 0;
  int savedPanelWidth_ = 105;
  TVpWindowPlacement placement_;
  QTimer* settingsTimer_ = nullptr;
  bool keystrokesChanged_ = false;  // the key bindings wait for the delayed write
  int settingsWrites_ = 0;
  TVpWindowPlacement writtenPlacement_;  // the placement the settings file holds

  QMdiArea* mdiArea_ = nullptr;
  QSplitter* Splitter2 = nullptr;
  QWidget* Panel1 = nullptr;
  QTreeWidget* tvOpenFiles = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton* openButton_ = nullptr;
  QComboBox* cbHighlighter = nullptr;
  QMenu* FileMenu = nullptr;
  QMenu* ReopenEncodingMenu = nullptr;
  QMenu* SaveEncodingMenu = nullptr;
  QMenu* encodingPopup_ = nullptr;  // opened by a click on the status bar's encoding
  QMenu* MRUMenu = nullptr;
  QMenu* WindowMenu = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QMenu* EditMenu = nullptr;
  std::vector<QLabel*> statusFields_;  // in TStatusField order
};

}  // namespace vp
