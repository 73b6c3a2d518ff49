/*
 * Runs the main window: builds its actions, menus, tree and document area and keeps them in step
 * with the open documents. Commands enter through QActions, run under Guarded and go to
 * fileCommands_ or the active document's editor. Changes come back through DocumentCreated,
 * DocumentDestroyed, DocumentActivated and DocumentStatusChanged, which update documents_, the
 * tree, the tabs and the status bar. Follow-up work is put off: status updates are queued once per
 * burst, settings writes wait for a timer, and file checks run when the event loop goes idle. The
 * destroying_ flag holds these back during teardown.
 */
#include "MainUnit.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "AboutUnit.h"
#include "Colors2Unit.h"
#include "DocumentRecovery.h"
#include "DocumentSession.h"
#include "EditorOptionsUnit.h"
#include "EncodingCommands.h"
#include "InterruptedSaves.h"
#include "VpEditKeyCmdsEditor.h"
#include "VpQtKeys.h"
#include "VpStatusFields.h"

namespace vp {

namespace {

constexpr int kPanelWidth = 105;
constexpr int kHighlighterBoxWidth = 200;
// The document area's background: clGray.
const QColor kDocumentAreaColor(128, 128, 128);

// Gives null both for no window and for a window whose widget is not an editor, so callers need to
// test only the result.
TfrmEditor* DocumentOf(QMdiSubWindow* sub) {
  return sub ? qobject_cast<TfrmEditor*>(sub->widget()) : nullptr;
}

// A tree node carries its document as a void pointer under Qt::UserRole. The cast back is valid
// only because AddFileNode stores a TfrmEditor pointer there; storing a pointer to one of its base
// classes instead could give a wrong address here.
TfrmEditor* NodeDocument(const QTreeWidgetItem* item) {
  return item ? static_cast<TfrmEditor*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

QIcon FileTypeIcon(const std::string& name) {
  QFileIconProvider provider;
  if (name.empty()) return provider.icon(QAbstractFileIconProvider::File);
  return provider.icon(QFileInfo(ToQPath(name)));
}

// Runs a command; what it throws is shown the way the application shows any failure.
template <typename F>
void Guarded(QWidget* parent, F&& f) {
  // Only exceptions derived from std::exception are caught. Handlers run from Qt's event loop,
  // which is no place to let an exception pass through, so actions and start-up steps are wrapped
  // in this.
  try {
    f();
  } catch (const std::exception& e) {
    ShowMessage(parent, TVpMessageKind::Error, QString::fromLocal8Bit(e.what()));
  }
}

// Runs f when the scope it lives in ends, however it ends.
template <typename F>
class TAtScopeEnd {
 public:
  explicit TAtScopeEnd(F f) : f_(std::move(f)) {}
  // Runs during stack unwinding too. A destructor is noexcept unless declared otherwise, so an f
  // that throws would end the program; keep f to simple calls such as starting a timer.
  ~TAtScopeEnd() { f_(); }
  // A copy would run f a second time, at the end of its own scope.
  TAtScopeEnd(const TAtScopeEnd&) = delete;
  TAtScopeEnd& operator=(const TAtScopeEnd&) = delete;

 private:
  F f_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// creation

TfrmMain::TfrmMain(TVpShellFiles files, std::shared_ptr<const TVpMainHooks> hooks, QWidget* parent)
    : QMainWindow(parent),
      files_(std::move(files)),
      hooks_(hooks ? std::move(hooks) : std::make_shared<const TVpMainHooks>()),
      fileCommands_(*this) {
  // An empty path in files means the usual place. This must be settled before ini_ is built from
  // the path below and before the keystrokes are loaded.
  if (files_.SettingsFile.empty()) files_.SettingsFile = SettingsFileName();
  if (files_.KeystrokesFile.empty()) files_.KeystrokesFile = KeystrokesFileName();

  // Marks this instance as running for other programs; a second instance starts all the same.
  lock_ = std::make_unique<TVpInstanceLock>(files_.LockDir);
  html_ = highlighters_.ByName("HTMLHighlighter1");
  ini_ = std::make_unique<TVpIniFile>(files_.SettingsFile);

  setWindowTitle(QString::fromLatin1(kTitle));
  // The order matters. Menus and tool bar add the actions, the Open button takes MRUMenu from
  // CreateMenus as its drop-down, and the status bar's encoding popup reuses the two encoding
  // submenus made there.
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateClientArea();
  CreateStatusBar();
  // What is wrong with a settings file shows in the status bar, and goes where it went before.
  previousReport_ = SetSettingsReport([this](const std::string& text) {
    // Reports that follow each other quickly are joined with two spaces instead of the later one
    // pushing the earlier one out before it could be read.
    const QString now = statusBar()->currentMessage();
    ShowStatusNotice(now.isEmpty() ? QString::fromStdString(text)
                                   : now + QStringLiteral("  ") + QString::fromStdString(text));
    // The handler found at construction still gets every report; with none installed the text goes
    // to stderr.
    if (previousReport_)
      previousReport_(text);
    else
      std::fprintf(stderr, "vellumpad: %s\n", text.c_str());
  });
  // Hints: light cyan, gone after three seconds.
  QPalette tips = QToolTip::palette();
  tips.setColor(QPalette::ToolTipBase, QColor(224, 255, 255));
  tips.setColor(QPalette::ToolTipText, Qt::black);
  QToolTip::setPalette(tips);
  for (QWidget* w : ToolBar1->findChildren<QWidget*>())
    w->setToolTipDuration(3000);
  tvOpenFiles->setToolTipDuration(3000);

  // Connected before the keystrokes and settings are loaded, so that the changes loading signals
  // reach the key texts in the menus and the tabbed view through SettingChanged.
  connect(&editorSettings_, &TVpEditorSettings::Changed, this, &TfrmMain::SettingChanged);
  TVpEditKeyStrokes keys;
  LoadKeystrokesFile(files_.KeystrokesFile, keys);
  editorSettings_.SetKeystrokes(keys);

  BuildHighlighterList();
  LoadSettingsFile();
  RebuildRecentMenu();

  // From here on, what the settings file holds follows each change, not only the exit.
  writtenPlacement_ = placement_;
  settingsTimer_ = new QTimer(this);
  settingsTimer_->setSingleShot(true);
  settingsTimer_->setInterval(kSettingsWriteDelayMs);
  connect(settingsTimer_, &QTimer::timeout, this, &TfrmMain::WriteChangedSettings);
  // A second connection to the same signal, made only after the files were read: loading would
  // otherwise look like a change by the user and schedule a write of what was just read.
  connect(&editorSettings_, &TVpEditorSettings::Changed, this, [this](TVpEditorSetting what) {
    ScheduleSettingsWrite(what == TVpEditorSetting::Keystrokes);
  });
  // Attribute changes in a highlighter do not come through editorSettings_, so each highlighter is
  // hooked on its own. This too waits until the settings are loaded.
  for (int i = 0; i < highlighters_.Count(); ++i)
    highlighters_.Item(i).HookAttributeChange(
        TVpNotifyEvent::Of<&TfrmMain::HighlighterChanged>(this));

  // Whether Paste has something to take, asked once per change of the clipboard.
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    const auto noteClipboard = [this, clipboard] {
      const QMimeData* mime = clipboard->mimeData();
      clipboardHasText_ =
          mime != nullptr &&
          (mime->hasText() || mime->hasFormat(QString::fromLatin1(TVpEdit::kBlockMimeType)));
    };
    // dataChanged tells only of later changes, so what the clipboard holds at start is looked at
    // once by hand. UpdateCommandStates then reads the cached flag rather than asking the
    // clipboard at each idle round.
    noteClipboard();
    connect(clipboard, &QClipboard::dataChanged, this, noteClipboard);
  }
  UpdateCommandStates();

  // Idle work runs once after each burst of events, never from inside the dispatcher itself.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TfrmMain::ScheduleIdle);
}

TfrmMain::~TfrmMain() {
  // Set before anything else: closing documents and saving settings still cause calls back into
  // this object, and the scheduling methods return at once when they see the flag.
  destroying_ = true;
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    disconnect(dispatcher, nullptr, this, nullptr);
  // A pending write is dropped because SaveSettingsFiles writes both files in full right away,
  // whether or not something changed.
  settingsTimer_->stop();
  SaveSettingsFiles();
  // The handler installed by the constructor captures this window, so it has to be replaced before
  // the window is gone; a later report would otherwise call into freed memory.
  SetSettingsReport(previousReport_);
  // Nothing that follows reaches this half-destroyed window through a signal.
  mdiArea_->disconnect(this);
  tvOpenFiles->disconnect(this);
  // Documents use the highlighters, which are members: they go first.
  FlushClosedWindows();
  // Left to the QWidget base destructor, child windows would be deleted only after this class's
  // members, the highlighters among them, had been destroyed. findChildren returns a separate
  // list, so deleting while looping over it does no harm.
  for (TfrmEditor* doc : findChildren<TfrmEditor*>())
    delete doc;
}

void TfrmMain::CreateActions() {
  // Builds one action: the caption is its menu text, the object name lets it be found by name, and
  // the handler is copied into the connection and run under Guarded. The window is the parent of
  // each action, which IsCommandShortcut relies on to find them as direct children.
  auto make = [this](const char* name, const char* caption, QKeySequence keys, auto handler) {
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    if (!keys.isEmpty()) action->setShortcut(keys);
    connect(action, &QAction::triggered, this, [this, handler] { Guarded(this, handler); });
    return action;
  };
  const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | key); };

  aNew = make("aNew", "&New", ctrl(Qt::Key_N), [this] { FileNew(); });
  aOpen = make("aOpen", "&Open", ctrl(Qt::Key_O), [this] { FileOpen(); });
  aOpenInFolder =
      make("aOpenInFolder", "Open in &folder", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_O),
           [this] { FileOpenInFolder(); });
  aSave = make("aSave", "&Save", ctrl(Qt::Key_S), [this] { FileSave(); });
  aSaveAs = make("aSaveAs", "Save &As...", {}, [this] { FileSaveAs(); });
  aReload = make("aReload", "Reload", ctrl(Qt::Key_F5), [this] { FileReload(); });
  aClose = make("aClose", "&Close", ctrl(Qt::Key_F4), [this] { FileClose(); });
  aCloseAll = make("aCloseAll", "Close all", {}, [this] { FileCloseAll(); });
  // Goes through closeEvent like the window's own close button, so the documents can still ask
  // about unsaved changes.
  aExit = make("aExit", "E&xit", {}, [this] { close(); });
  // The editor's own keys do these in a document (the menus only name them), so they take no
  // shortcut away from it.
  aUndo = make("aUndo", "&Undo", {}, [this] { EditCommand(ecUndo); });
  aRedo = make("aRedo", "&Redo", {}, [this] { EditCommand(ecRedo); });
  aCut = make("aCut", "Cu&t", {}, [this] { EditCommand(ecCut); });
  aCopy = make("aCopy", "&Copy", {}, [this] { EditCommand(ecCopy); });
  aPaste = make("aPaste", "&Paste", {}, [this] { EditCommand(ecPaste); });
  aSelectAll = make("aSelectAll", "Select &All", {}, [this] { EditCommand(ecSelectAll); });
  // No default key binding uses Ctrl+G.
  aGotoLine = make("aGotoLine", "&Go to line...", ctrl(Qt::Key_G), [this] { GotoLine(); });
  aFind = make("aFind", "Find", ctrl(Qt::Key_F), [this] {
    if (TfrmEditor* doc = ActiveDocument()) doc->ShowSearchDialog(false);
  });
  aReplace = make("aReplace", "Replace", ctrl(Qt::Key_R), [this] {
    if (TfrmEditor* doc = ActiveDocument()) doc->ShowSearchDialog(true);
  });
  aFindNext = make("aFindNext", "Find next", QKeySequence(Qt::Key_F3), [this] {
    if (TfrmEditor* doc = ActiveDocument()) doc->RepeatSearch(false);
  });
  aFindPrev = make("aFindPrev", "Find prev", QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] {
    if (TfrmEditor* doc = ActiveDocument()) doc->RepeatSearch(true);
  });
  aEditorColors = make("aEditorColors", "Editor colors", {}, [this] {
    // A hook, when set, stands in for the dialog. The same pattern is used for the other dialogs,
    // so each can be answered without a window on the screen.
    if (hooks_->EditorColorsDialog)
      hooks_->EditorColorsDialog(editorSettings_);
    else
      RunEditorColorsDialog(editorSettings_, highlighters_, ini_.get(), this, DialogRunner());
  });
  aEditorOptions = make("aEditorOptions", "&Editor options", {}, [this] { RunEditorOptions(); });
  aEditorKeystrokes =
      make("aEditorKeystrokes", "Editor &keystrokes", {}, [this] { RunEditorKeystrokes(); });
  aAbout = make("aAbout", "&About...", {}, [this] {
    if (hooks_->AboutDialog)
      hooks_->AboutDialog();
    else
      RunAboutDialog(this, DialogRunner());
  });
  aCascade = make("aCascade", "&Cascade", {}, [this] { mdiArea_->cascadeSubWindows(); });
  aTileHorizontally =
      make("aTileHorizontally", "Tile &Horizontally", {}, [this] { TileDocuments(true); });
  aTileVertically =
      make("aTileVertically", "Tile &Vertically", {}, [this] { TileDocuments(false); });
  aMinimizeAll = make("aMinimizeAll", "&Minimize All", {}, [this] {
    for (QMdiSubWindow* sub : mdiArea_->subWindowList())
      sub->showMinimized();
  });
  aArrangeAll = make("aArrangeAll", "&Arrange All", {}, [this] { ArrangeIcons(); });
  aTabbedDocuments = make("aTabbedDocuments", "&Tabbed documents", {}, [this] {
    // Qt flips a checkable action before it emits triggered, so isChecked is already the wanted
    // state. The setting's change signal then brings ApplyTabbedDocuments, which does the actual
    // switching.
    editorSettings_.SetTabbedDocuments(aTabbedDocuments->isChecked());
  });
  aTabbedDocuments->setCheckable(true);
  aCleanupMRU = make("aCleanupMRU", "Cleanup &MRU list", {}, [this] { CleanupRecentFiles(); });

  // Tool bar pictures; where the icon theme has none the button shows its caption.
  const auto icon = [this](const char* name, QStyle::StandardPixmap fallback) {
    // The theme's picture comes first and the style's standard one is the fallback. The edit
    // actions further down are given no fallback.
    return QIcon::fromTheme(QString::fromLatin1(name), style()->standardIcon(fallback));
  };
  aNew->setIcon(icon("document-new", QStyle::SP_FileIcon));
  aOpen->setIcon(icon("document-open", QStyle::SP_DialogOpenButton));
  aSave->setIcon(icon("document-save", QStyle::SP_DialogSaveButton));
  aUndo->setIcon(QIcon::fromTheme(QStringLiteral("edit-undo")));
  aRedo->setIcon(QIcon::fromTheme(QStringLiteral("edit-redo")));
  aCut->setIcon(QIcon::fromTheme(QStringLiteral("edit-cut")));
  aCopy->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
  aPaste->setIcon(QIcon::fromTheme(QStringLiteral("edit-paste")));
  aFind->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
  aReplace->setIcon(QIcon::fromTheme(QStringLiteral("edit-find-replace")));
}

void TfrmMain::CreateMenus() {
  FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
  FileMenu->addAction(aNew);
  FileMenu->addAction(aOpen);
  FileMenu->addAction(aOpenInFolder);
  FileMenu->addAction(aSave);
  FileMenu->addAction(aSaveAs);
  FileMenu->addSeparator();
  FileMenu->addAction(aReload);
  ReopenEncodingMenu = FileMenu->addMenu(QStringLiteral("Reopen with &encoding"));
  SaveEncodingMenu = FileMenu->addMenu(QStringLiteral("Save with encodin&g"));
  FillEncodingMenus(*this, *ReopenEncodingMenu, *SaveEncodingMenu);
  FileMenu->addSeparator();
  FileMenu->addAction(aClose);
  FileMenu->addAction(aCloseAll);
  FileMenu->addSeparator();
  FileMenu->addAction(aExit);

  // The recent files: third item of the File menu and the Open button's drop-down.
  MRUMenu = new QMenu(QStringLiteral("&Reopen"), this);
  MRUMenu->setToolTipsVisible(true);
  // At this moment the items are New, Open, Open in folder and so on, so index 2 is Open in folder
  // and the submenu lands just before it. Adding an item above it in this menu means adjusting the
  // index.
  FileMenu->insertMenu(FileMenu->actions().at(2), MRUMenu);

  EditMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
  EditMenu->addAction(aUndo);
  EditMenu->addAction(aRedo);
  EditMenu->addSeparator();
  EditMenu->addAction(aCut);
  EditMenu->addAction(aCopy);
  EditMenu->addAction(aPaste);
  EditMenu->addAction(aSelectAll);
  EditMenu->addSeparator();
  EditMenu->addAction(aFind);
  EditMenu->addAction(aReplace);
  EditMenu->addAction(aFindNext);
  EditMenu->addAction(aFindPrev);
  EditMenu->addSeparator();
  EditMenu->addAction(aGotoLine);
  // What was selected or copied a moment ago counts, idle update or not.
  connect(EditMenu, &QMenu::aboutToShow, this, &TfrmMain::UpdateCommandStates);

  QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
  options->addAction(aEditorColors);
  options->addAction(aEditorOptions);
  options->addAction(aEditorKeystrokes);

  WindowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
  WindowMenu->addAction(aCascade);
  WindowMenu->addAction(aTileHorizontally);
  WindowMenu->addAction(aTileVertically);
  WindowMenu->addAction(aMinimizeAll);
  WindowMenu->addAction(aArrangeAll);
  WindowMenu->addSeparator();
  WindowMenu->addAction(aTabbedDocuments);
  // Counted once the fixed items are in: five arranging commands, a separator and the tabbed
  // switch make 7. RebuildWindowMenu treats whatever stands from this index on as its own, so
  // further fixed items belong above this line.
  windowMenuFixedItems_ = static_cast<int>(WindowMenu->actions().size());
  connect(WindowMenu, &QMenu::aboutToShow, this, &TfrmMain::RebuildWindowMenu);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->addAction(aAbout);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->addAction(aSave);
  PopupMenu1->addAction(aClose);
  PopupMenu1->addAction(aReload);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(aUndo);
  PopupMenu1->addAction(aRedo);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(aCopy);
  PopupMenu1->addAction(aCut);
  PopupMenu1->addAction(aPaste);
  PopupMenu1->addAction(aSelectAll);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(aFind);
  PopupMenu1->addAction(aReplace);
  PopupMenu1->addAction(aFindNext);
  PopupMenu1->addAction(aFindPrev);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(aEditorColors);
  PopupMenu1->addAction(aEditorOptions);
  PopupMenu1->addAction(aEditorKeystrokes);
  connect(PopupMenu1, &QMenu::aboutToShow, this, &TfrmMain::UpdateCommandStates);
}

void TfrmMain::CreateToolBar() {
  ToolBar1 = addToolBar(QStringLiteral("Tools"));
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->addAction(aNew);
  ToolBar1->addAction(aOpen);
  openButton_ = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(aOpen));
  // widgetForAction gives a plain widget, and the cast yields null if the tool bar did not make a
  // QToolButton for the action. Otherwise the button opens files when clicked and shows the recent
  // files from its arrow.
  if (openButton_) {
    openButton_->setMenu(MRUMenu);
    openButton_->setPopupMode(QToolButton::MenuButtonPopup);
  }
  ToolBar1->addAction(aSave);
  ToolBar1->addSeparator();
  ToolBar1->addAction(aCut);
  ToolBar1->addAction(aCopy);
  ToolBar1->addAction(aPaste);
  ToolBar1->addSeparator();
  ToolBar1->addAction(aFind);
  ToolBar1->addAction(aReplace);
  ToolBar1->addSeparator();
  ToolBar1->addAction(aCascade);
  ToolBar1->addAction(aTileHorizontally);
  ToolBar1->addAction(aTileVertically);
  ToolBar1->addSeparator();
  cbHighlighter = new QComboBox(ToolBar1);
  cbHighlighter->setObjectName(QStringLiteral("cbHighlighter"));
  cbHighlighter->setFixedWidth(kHighlighterBoxWidth);
  // Picking a highlighter must not take the keyboard away from the text being edited.
  cbHighlighter->setFocusPolicy(Qt::NoFocus);
  ToolBar1->addWidget(cbHighlighter);
  // Only a pick by the user renames the document; selecting an item from code does not.
  connect(cbHighlighter, &QComboBox::activated, this,
          [this](int index) { Guarded(this, [this, index] { HighlighterChosen(index); }); });
}

void TfrmMain::CreateClientArea() {
  Splitter2 = new QSplitter(Qt::Horizontal, this);
  // Dragging the splitter stops at the minimum width of the panel, so a strip of the tree stays
  // visible to double-click on.
  Splitter2->setChildrenCollapsible(false);

  Panel1 = new QWidget(Splitter2);
  Panel1->setMinimumWidth(kCollapsedPanelWidth);
  auto* layout = new QVBoxLayout(Panel1);
  layout->setContentsMargins(0, 0, 0, 0);
  tvOpenFiles = new QTreeWidget(Panel1);
  tvOpenFiles->setObjectName(QStringLiteral("tvOpenFiles"));
  tvOpenFiles->setHeaderHidden(true);
  tvOpenFiles->setRootIsDecorated(false);
  tvOpenFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvOpenFiles->setSelectionMode(QAbstractItemView::SingleSelection);
  tvOpenFiles->setIconSize(QSize(16, 16));
  layout->addWidget(tvOpenFiles);
  // An item view gets its mouse events on the viewport, not on the view itself, so the filter for
  // the double-click has to sit there. The one on Panel1 watches its size.
  tvOpenFiles->viewport()->installEventFilter(this);
  Panel1->installEventFilter(this);
  connect(tvOpenFiles, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    TfrmEditor* doc = NodeDocument(item);
    // The second test breaks a circle: activating a document selects its node through
    // DocumentActivated, and that selection arrives here again, by then for the active document.
    if (doc != nullptr && doc != ActiveDocument()) ActivateDocument(doc);
  });

  mdiArea_ = new QMdiArea(Splitter2);
  mdiArea_->setObjectName(QStringLiteral("ClientArea"));
  mdiArea_->setBackground(kDocumentAreaColor);
  // The document area never scrolls: windows moved outside it stay where they are.
  mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    if (TfrmEditor* doc = DocumentOf(sub)) DocumentActivated(doc);
    ScheduleStatusBar();  // also when the last document went
  });

  Splitter2->addWidget(Panel1);
  Splitter2->addWidget(mdiArea_);
  // With stretch 0 the panel keeps its width when the window grows, and the document area takes
  // all of the difference.
  Splitter2->setStretchFactor(0, 0);
  Splitter2->setStretchFactor(1, 1);
  Splitter2->setSizes({kPanelWidth, 1000});
  setCentralWidget(Splitter2);
}

// Fills the highlighter box and the Open dialog's filter in one pass. A highlighter with an empty
// default filter is left out of both, so it cannot be picked by hand. The two lists have separate
// orders: filters are sorted by their own text, the box by language name.
void TfrmMain::BuildHighlighterList() {
  cbHighlighter->clear();
  std::vector<std::string> filters;
  std::vector<TVpCustomHighlighter*> offered;
  const auto lessNoCase = [](const std::string& a, const std::string& b) {
    return QString::compare(ToQText(a), ToQText(b), Qt::CaseInsensitive) < 0;
  };
  for (int i = 0; i < highlighters_.Count(); ++i) {
    TVpCustomHighlighter& h = highlighters_.Item(i);
    const std::string filter = h.DefaultFilter();
    if (filter.empty()) continue;
    // A sorted list without duplicates (compared without regard to case).
    const auto at = std::lower_bound(filters.begin(), filters.end(), filter, lessNoCase);
    // lower_bound gives the first entry that is not less than the new one. If the new one is not
    // less than that entry either, the two are equal apart from case and it is not added. The
    // highlighter itself still goes into the box, so two languages may share one filter.
    if (at == filters.end() || lessNoCase(filter, *at)) filters.insert(at, filter);
    offered.push_back(&h);
  }
  std::stable_sort(offered.begin(), offered.end(),
                   [&](TVpCustomHighlighter* a, TVpCustomHighlighter* b) {
                     return lessNoCase(a->PubLanguageName(), b->PubLanguageName());
                   });
  // Each item carries its highlighter's address, which HighlighterChosen reads back and
  // SelectHighlighterItem searches for. The box owns nothing: the highlighters belong to
  // highlighters_ and must outlive its items.
  for (TVpCustomHighlighter* h : offered)
    cbHighlighter->addItem(ToQText(h->PubLanguageName()), QVariant::fromValue<void*>(h));
  // Adding the first item to an empty box makes it current, which would name a language while no
  // document is open.
  cbHighlighter->setCurrentIndex(-1);

  std::string openFilter = "All files (*.*)|*.*";
  for (const std::string& filter : filters)
    openFilter += "|" + filter;
  fileCommands_.SetOpenDialogFilter(std::move(openFilter));
}

// ---------------------------------------------------------------------------------------------
// settings

TVpScreenInfo TfrmMain::ScreenInfo() const {
  TVpScreenInfo info;
  // A window may have no screen of its own, so the primary one is the second choice. With neither,
  // info keeps its default values.
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (s != nullptr) {
    info.Width = s->geometry().width();
    info.Height = s->geometry().height();
    info.PixelsPerInch = qRound(s->logicalDotsPerInch());
  }
  return info;
}

TVpWindowPlacement TfrmMain::CurrentPlacement() const {
  TVpWindowPlacement p;
  // 1 is normal, 2 minimized and 3 maximized, the same numbers that ShowAsPlaced switches on.
  p.ShowCmd = isMinimized() ? 2 : (isMaximized() ? 3 : 1);
  p.PixelsPerInch = ScreenInfo().PixelsPerInch;
  // No minimized or maximized position of its own.
  p.MinX = p.MinY = p.MaxX = p.MaxY = -1;
  // The place the window returns to, not the one it has while maximized or minimized. Without it,
  // a window closed maximized would come back with its normal size as large as the screen. If Qt
  // knows no such geometry, the present one is used.
  QRect normal = normalGeometry();
  if (!normal.isValid()) normal = geometry();
  p.Left = normal.left();
  p.Top = normal.top();
  // Right and Bottom lie one past the last pixel, unlike QRect::right(), which is one less. Left
  // 100 and width 800 give Right 900, and LoadSettingsFile gets 900 - 100 = 800 back; with
  // QRect::right() the window would shrink by a pixel at each start.
  p.Right = normal.left() + normal.width();
  p.Bottom = normal.top() + normal.height();
  p.Found = true;
  return p;
}

void TfrmMain::LoadSettingsFile() {
  TVpMainSettings s;
  // Starts from the values in force, so whatever ReadMainSettings does not set keeps its present
  // value when Assign takes over the whole set below.
  static_cast<TVpEditorSettingValues&>(s) = editorSettings_.Values();
  s.OpenDialogInitialDir = fileCommands_.OpenDialogInitialDir();
  TVpWindowPlacement placement;
  placement.ShowCmd = 3;  // a document-area frame opens maximized unless told otherwise
  // Stored before the reading is tried, because both early returns below leave ShowAsPlaced with
  // this value.
  placement_ = placement;
  try {
    if (!ReadMainSettings(*ini_, s, placement, ScreenInfo(), highlighters_)) return;
  } catch (const std::exception&) {
    return;  // an unreadable settings file leaves the defaults
  }
  editorSettings_.Assign(s);
  recent_.Clear();
  for (auto it = s.RecentFiles.rbegin(); it != s.RecentFiles.rend(); ++it)
    recent_.Add(it->Path, it->Tag);
  fileCommands_.SetOpenDialogInitialDir(s.OpenDialogInitialDir);
  if (placement.Found) {
    // A stored size or place beyond the screens (an edited file, a screen since removed) would
    // give a window too big to draw or out of reach.
    std::vector<TVpScreenArea> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
      const QRect r = screen->availableGeometry();
      const TVpScreenArea area{r.left(), r.top(), r.width(), r.height()};
      // The primary screen is put first in the list whatever its position among Qt's screens; the
      // others keep their order after it.
      if (screen == QGuiApplication::primaryScreen()) {
        areas.insert(areas.begin(), area);
      } else {
        areas.push_back(area);
      }
    }
    FitPlacementToScreens(placement, areas);
  }
  placement_ = placement;
  if (placement.Found)
    setGeometry(placement.Left, placement.Top, placement.Right - placement.Left,
                placement.Bottom - placement.Top);
}

// Collects the state from where each part lives: editor settings, recent files, the dialogs'
// folder and the window's place. Throws when the write fails, so callers wrap it, either with a
// message box at exit or with a status notice from the timer.
void TfrmMain::WriteMainSettingsFile() {
  TVpMainSettings s;
  static_cast<TVpEditorSettingValues&>(s) = editorSettings_.Values();
  s.RecentFiles = recent_.Items();
  s.OpenDialogInitialDir = fileCommands_.OpenDialogInitialDir();
  const TVpWindowPlacement placement = CurrentPlacement();
  WriteMainSettings(*ini_, s, placement, ScreenInfo(), highlighters_);
  // Reached only when the write did not throw. After a failure the old value stays, so the next
  // move or resize still sees a difference and schedules another try.
  writtenPlacement_ = placement;
}

void TfrmMain::SaveSettingsFiles() {
  keystrokesChanged_ = false;
  // Two separate guards, so a failure with the settings file is shown and the keystrokes file is
  // still written.
  Guarded(this, [&] { WriteMainSettingsFile(); });
  Guarded(this, [&] { SaveKeystrokesFile(files_.KeystrokesFile, editorSettings_.Keystrokes()); });
}

bool TfrmMain::SettingsWritePending() const {
  return settingsTimer_->isActive();
}

void TfrmMain::ScheduleSettingsWrite(bool keystrokes) {
  // The timer does not exist until the constructor has loaded the settings, so calls made during
  // loading end here.
  if (settingsTimer_ == nullptr || destroying_) return;
  // Once set, the flag stays set until a write takes it. A change of keystrokes followed within
  // the delay by a change of colour must still write the keystrokes file.
  keystrokesChanged_ = keystrokesChanged_ || keystrokes;
  settingsTimer_->start();  // a change within the delay puts the write off again
}

void TfrmMain::WriteChangedSettings() {
  // Nobody asked for this write: a failure goes to the status line instead of a box in the
  // user's way, and the exit still says it. A file that cannot be read is refused by the write
  // itself, so the defaults that stand in for it never replace it.
  const auto quietly = [this](auto&& write) {
    try {
      write();
    } catch (const std::exception& e) {
      ShowStatusNotice(QString::fromLocal8Bit(e.what()));
    }
  };
  quietly([&] { WriteMainSettingsFile(); });
  // The flag is cleared before the write, not after it, so a change of keystrokes signalled
  // meanwhile is not lost. If this write fails, the one in the destructor covers the keystrokes
  // again.
  if (std::exchange(keystrokesChanged_, false))
    quietly([&] { SaveKeystrokesFile(files_.KeystrokesFile, editorSettings_.Keystrokes()); });
  // Counts the rounds, including those where a write failed.
  ++settingsWrites_;
}

void TfrmMain::HighlighterChanged(TVpObject*) {
  ScheduleSettingsWrite();
}

void TfrmMain::PlacementMayHaveChanged() {
  // Before the first show the window is still being placed from the file.
  if (!shown_ || destroying_) return;
  // Compares with what was last written, not with the last event. A window moved away and back
  // before the timer runs may still cause a write, but events that change nothing start none.
  const TVpWindowPlacement now = CurrentPlacement();
  const TVpWindowPlacement& was = writtenPlacement_;
  if (now.ShowCmd != was.ShowCmd || now.Left != was.Left || now.Top != was.Top ||
      now.Right != was.Right || now.Bottom != was.Bottom)
    ScheduleSettingsWrite();
}

void TfrmMain::ShowAsPlaced() {
  // A first start fills the screen also where no window manager maximizes windows.
  if (!placement_.Found)
    if (const QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
  // Any value other than 1 or 2 maximizes, which is also what a start without readable settings
  // gets from LoadSettingsFile.
  switch (placement_.ShowCmd) {
    case 1:
      show();
      break;
    case 2:
      showMinimized();
      break;
    default:
      showMaximized();
      break;
  }
}

void TfrmMain::SettingChanged(TVpEditorSetting what) {
  if (what == TVpEditorSetting::TabbedDocuments) ApplyTabbedDocuments();
  if (what == TVpEditorSetting::Keystrokes) UpdateEditKeyTexts();
}

void TfrmMain::RunEditorOptions() {
  // Copies taken before the dialog opens, since it works on the live settings. The SQL dialect is
  // kept in a highlighter, outside editorSettings_, so it is saved and put back separately; if no
  // stored value was found there is nothing to put back.
  const TVpEditorSettingValues before = editorSettings_.Values();
  const auto dialect = highlighters_.StoredOption("SQLHighlighter1", "SQLDialect");
  const bool ok =
      hooks_->EditorOptionsDialog
          ? hooks_->EditorOptionsDialog(editorSettings_)
          : RunEditorOptionsDialog(editorSettings_, highlighters_, this, DialogRunner());
  if (ok) return;
  // Cancelled: the dialog changed the settings live, so every one of them goes back.
  editorSettings_.Assign(before);
  if (dialect) highlighters_.SetStoredOption("SQLHighlighter1", "SQLDialect", *dialect);
}

void TfrmMain::RunEditorKeystrokes() {
  TVpEditKeyStrokes keys;
  // The dialog edits a copy. Cancel simply drops it, which is why nothing has to be restored here,
  // unlike in RunEditorOptions.
  keys.Assign(editorSettings_.Keystrokes());
  const bool ok = hooks_->EditorKeystrokesDialog
                      ? hooks_->EditorKeystrokesDialog(keys)
                      : RunEditorKeystrokesDialog(keys, this, DialogRunner());
  if (ok) editorSettings_.SetKeystrokes(keys);
}

void TfrmMain::ShowHelp(const std::string& keyword) {
  if (hooks_->Help) hooks_->Help(keyword);
}

int TfrmMain::ExecDialog(QDialog& dialog) {
  // The one way a modal dialog of this window is run, so a ModalDialog hook sees them all,
  // including those handed a DialogRunner. The two file dialogs have hooks of their own.
  return RunDialog(hooks_->ModalDialog, dialog);
}

TVpDialogRunner TfrmMain::DialogRunner() {
  // The runner holds a plain pointer to this window and must not be kept beyond its life.
  return [this](QDialog& dialog) { return ExecDialog(dialog); };
}

// ---------------------------------------------------------------------------------------------
// the file commands, carried out by fileCommands_

bool TfrmMain::OpenFile(const std::string& name) {
  return fileCommands_.OpenFile(name);
}

TVpCustomHighlighter* TfrmMain::FindHighlighter(const std::string& fileName) const {
  return fileCommands_.FindHighlighter(fileName);
}

void TfrmMain::OpenCommandLineFiles(const std::vector<TVpCommandLineFile>& files) {
  fileCommands_.OpenCommandLineFiles(files);
}

void TfrmMain::FileNew() {
  fileCommands_.New();
}

void TfrmMain::FileOpen() {
  fileCommands_.Open();
}

void TfrmMain::FileOpenInFolder() {
  fileCommands_.OpenInFolder();
}

void TfrmMain::FileSave() {
  fileCommands_.Save();
}

void TfrmMain::FileSaveAs() {
  fileCommands_.SaveAs();
}

void TfrmMain::FileReload() {
  fileCommands_.Reload();
}

void TfrmMain::FileClose() {
  fileCommands_.Close();
}

void TfrmMain::FileCloseAll() {
  fileCommands_.CloseAll();
}

bool TfrmMain::SaveDocument(TfrmEditor& doc) {
  return fileCommands_.SaveDocument(doc);
}

bool TfrmMain::SaveDocumentAs(TfrmEditor& doc) {
  return fileCommands_.SaveDocumentAs(doc);
}

// ---------------------------------------------------------------------------------------------
// the file dialogs

std::vector<std::string> TfrmMain::RunOpenDialog(const TVpFileDialogRequest& request) {
  // The caller takes the answer's folder for the dialogs' folder once this returns.
  const TAtScopeEnd later([this] { ScheduleSettingsWrite(); });
  // The hook replaces the dialog but not the settings write: the scope guard above runs on this
  // return too.
  if (hooks_->OpenDialog) return hooks_->OpenDialog(request);
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(request.NameFilters);
  if (request.SelectedFilter < request.NameFilters.size())
    dialog.selectNameFilter(request.NameFilters[request.SelectedFilter]);
  if (!request.Directory.empty()) dialog.setDirectory(ToQPath(request.Directory));
  std::vector<std::string> files;
  // An empty list is how Open learns that the user cancelled.
  if (dialog.exec() != QDialog::Accepted) return files;
  for (const QString& file : dialog.selectedFiles())
    files.push_back(FromQPath(file));
  return files;
}

std::string TfrmMain::RunSaveDialog(const TVpFileDialogRequest& request) {
  // SaveDocumentAs stores the chosen folder after this returns. The write still picks it up,
  // because the timer can fire only once control is back in an event loop.
  const TAtScopeEnd later([this] { ScheduleSettingsWrite(); });
  if (hooks_->SaveDialog) return hooks_->SaveDialog(request);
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
  // An empty name stands for cancelled; SaveDocumentAs stops there and leaves the document as it
  // is.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return FromQPath(dialog.selectedFiles().front());
}

// ---------------------------------------------------------------------------------------------
// the highlighter box

void TfrmMain::SelectHighlighterItem(TVpCustomHighlighter* h) {
  // findData gives -1 for a highlighter that was left out of the box, so the box then shows
  // nothing, just as it does for no highlighter at all.
  cbHighlighter->setCurrentIndex(h ? cbHighlighter->findData(QVariant::fromValue<void*>(h)) : -1);
}

// Changes the name first and the highlighter second. An untitled document with no name gets only
// the extension, for example ".cpp", which IsUntitled and the save commands still treat as having
// no file. A document with a file keeps its folder and base name, so its next save goes to a file
// with the new extension.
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
  ScheduleSettingsWrite();
}

void TfrmMain::CleanupRecentFiles() {
  recent_.Cleanup([](const std::string& path) { return FileExists(path); });
  RebuildRecentMenu();
  ScheduleSettingsWrite();
}

void TfrmMain::RebuildRecentMenu() {
  // clear() deletes only actions the menu owns. The clean-up action belongs to the window, so it
  // survives and is added again at the top.
  MRUMenu->clear();
  MRUMenu->addAction(aCleanupMRU);
  const std::vector<TVpRecentFile>& items = recent_.Items();
  if (items.empty()) return;
  MRUMenu->addSeparator();
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The first ten entries get the digits 0 to 9 and the next ones letters: i = 9 gives '9', i =
    // 10 gives 'A', i = 11 gives 'B'.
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
          // Has its own try block because this connection does not pass through Guarded. The path
          // was copied into the handler, since the list it came from may have changed by the time
          // the queued call runs.
          try {
            OpenFile(path);
          } catch (const std::exception& e) {
            ShowMessage(this, TVpMessageKind::Error, QString::fromLocal8Bit(e.what()));
          }
        },
        Qt::QueuedConnection);
  }
}

// ---------------------------------------------------------------------------------------------
// documents and the tree of open files

TfrmEditor* TfrmMain::NewDocument() {
  auto* doc = new TfrmEditor(*this);
  QMdiSubWindow* sub = mdiArea_->addSubWindow(doc);
  // Closing then deletes the window by a posted deletion. FlushClosedWindows carries that out at
  // once where the code needs documents_ to be up to date.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // New windows step down and right from the top-left corner, as far as the area allows.
  const QSize area = mdiArea_->viewport()->size();
  // Each window takes three quarters of the area and is shifted by 24 pixels per window. In an
  // area of 1000 by 800 the size is 750 by 600, so room is min(250, 200) / 24 = 8 and there are 9
  // places, n from 0 to 8; the tenth window starts in the corner again. An area too small for
  // this, as before the first layout, leaves the placing to Qt.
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

QWidget* TfrmMain::OpenFilesView() const {
  return tvOpenFiles;
}

// Walks up the parents until it meets a sub-window. Null when the document is not inside one, so
// callers check before they close or activate anything.
QMdiSubWindow* TfrmMain::WindowOf(TfrmEditor* doc) const {
  if (doc == nullptr) return nullptr;
  for (QWidget* w = doc->parentWidget(); w != nullptr; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
  return nullptr;
}

TfrmEditor* TfrmMain::ActiveDocument() const {
  QMdiSubWindow* sub = mdiArea_->currentSubWindow();
  if (sub == nullptr) sub = mdiArea_->activeSubWindow();
  TfrmEditor* doc = DocumentOf(sub);
  // A document leaves documents_ when it reports its end, while its window may still be the
  // current one for a moment. The search compares addresses only, so such a document is not handed
  // out.
  if (doc == nullptr || std::find(documents_.begin(), documents_.end(), doc) == documents_.end())
    return nullptr;
  return doc;
}

void TfrmMain::ActivateDocument(TfrmEditor* doc) {
  QMdiSubWindow* sub = WindowOf(doc);
  if (sub == nullptr) return;
  // Activating alone would leave a minimized window as it is, with its text out of sight.
  if (sub->isMinimized()) sub->showNormal();
  mdiArea_->setActiveSubWindow(sub);
}

void TfrmMain::DocumentCreated(TfrmEditor* doc) {
  documents_.push_back(doc);
  AddFileNode(doc);
}

void TfrmMain::DocumentDestroyed(TfrmEditor* doc) {
  const auto at = std::find(documents_.begin(), documents_.end(), doc);
  if (at == documents_.end()) return;
  // Out of the list before its node goes: removing the node can move the tree's current item, and
  // the handler for that asks ActiveDocument, which must no longer return this document. From here
  // on the pointer is only compared, not followed.
  documents_.erase(at);
  RemoveFileNode(doc);
}

void TfrmMain::DocumentActivated(TfrmEditor* doc) {
  // Brings the box and the tree in line with the document. Setting the box from code does not emit
  // activated, so the document is not renamed by this.
  SelectHighlighterItem(doc->Editor().Highlighter());
  SelectFileNode(doc);
  ScheduleStatusBar();
}

void TfrmMain::DocumentStatusChanged(TfrmEditor* doc, TVpStatusChanges changes) {
  if (destroying_) return;
  // The name and the unsaved mark hang on the modified state, so moving the caret does not cost a
  // walk through the tree and the tabs.
  if (changes.Contains(stcModified) || changes.Contains(stcAll)) RefreshDocumentLabel(doc);
  if (doc == ActiveDocument()) ScheduleStatusBar();
}

namespace {

// A document without a file of its own: new, or named only by the highlighter box (".cpp").
bool IsUntitled(const TfrmEditor& doc) {
  // The same rule as in the save commands, which ask for a name in this case. The two must agree,
  // or a document listed as untitled could be written to a file called ".cpp".
  return doc.FileName().empty() || doc.FileName().front() == '.';
}

}  // namespace

// Gives the name shown for a document and, on the way, hands out the untitled number. The number
// is the lowest one free: with 1 and 3 in use, a new document becomes 2. Once given it stays,
// until the document has a real name; then it goes back to 0 and can be used again. An untitled
// document named ".cpp" reads "Untitled 2.cpp".
QString TfrmMain::DocumentName(TfrmEditor* doc) {
  if (doc == nullptr) return {};
  if (!IsUntitled(*doc)) {
    doc->SetUntitledNumber(0);
    return ToQPath(ExtractFileName(doc->FileName()));
  }
  if (doc->UntitledNumber() == 0) {
    int n = 1;
    while (std::any_of(documents_.begin(), documents_.end(), [&](const TfrmEditor* other) {
      return other != doc && other->UntitledNumber() == n;
    }))
      ++n;
    doc->SetUntitledNumber(n);
  }
  return QStringLiteral("Untitled %1").arg(doc->UntitledNumber()) + ToQPath(doc->FileName());
}

QString TfrmMain::DocumentLabel(TfrmEditor* doc) {
  if (doc == nullptr) return {};
  const QString name = DocumentName(doc);
  return doc->Editor().Modified() ? QStringLiteral("*") + name : name;
}

void TfrmMain::RefreshDocumentLabel(TfrmEditor* doc) {
  // The node keeps the document's name as its text; bold marks unsaved changes.
  const QString name = DocumentName(doc);
  const bool modified = doc->Editor().Modified();
  // Nodes are found by their document's address, not their text, as two files in different folders
  // may show the same name.
  for (int i = 0; i < tvOpenFiles->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = tvOpenFiles->topLevelItem(i);
    if (NodeDocument(item) != doc) continue;
    if (item->text(0) != name) item->setText(0, name);
    if (item->font(0).bold() != modified) {
      QFont font = item->font(0);
      font.setBold(modified);
      item->setFont(0, font);
    }
  }
  RefreshTabs();
}

void TfrmMain::RefreshTabs() {
  if (mdiArea_->viewMode() != QMdiArea::TabbedView) return;
  // QMdiArea offers no access to its tab bar, so it is looked up among the direct children. If
  // none is found the tabs keep the titles the area gave them.
  auto* tabs = mdiArea_->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
  if (tabs == nullptr) return;
  // The area keeps one tab per window in the order of its window list (moving a tab moves the
  // window in the list), and puts the window's title on it whenever that changes.
  const QList<QMdiSubWindow*> subs = mdiArea_->subWindowList(QMdiArea::CreationOrder);
  for (int i = 0; i < tabs->count() && i < subs.size(); ++i) {
    TfrmEditor* doc = DocumentOf(subs[i]);
    if (doc == nullptr) continue;
    const QString label = DocumentLabel(doc);
    // Written only when different, so an unchanged label does not make the tab bar lay itself out
    // again.
    if (tabs->tabText(i) != label) tabs->setTabText(i, label);
    tabs->setTabToolTip(i, doc->FileName().empty() ? label : ToQPath(doc->FileName()));
  }
}

void TfrmMain::AddFileNode(TfrmEditor* doc) {
  auto* item = new QTreeWidgetItem(tvOpenFiles);
  // The pointer has to be in place before the label is refreshed, because RefreshDocumentLabel
  // finds the node by it; the other way round the node would stay without text.
  item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(doc));
  RefreshDocumentLabel(doc);
}

void TfrmMain::UpdateFileNode(TfrmEditor* doc) {
  const QIcon icon = FileTypeIcon(doc->FileName());
  QString hint = ToQPath(doc->FileName());
  hint += QStringLiteral("\nEncoding: ") + EncodingStatusText(doc->Editor().Lines());
  if (doc->Editor().Lines().LooksBinary())
    hint += QLatin1Char('\n') + QString::fromLatin1(kBinaryFileHint);
  for (int i = 0; i < tvOpenFiles->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = tvOpenFiles->topLevelItem(i);
    if (NodeDocument(item) != doc) continue;
    item->setToolTip(0, hint);
    item->setIcon(0, icon);
  }
  RefreshDocumentLabel(doc);
  if (QMdiSubWindow* sub = WindowOf(doc)) sub->setWindowIcon(icon);
}

void TfrmMain::CreateStatusBar() {
  // Permanent fields keep their place on the right; notices take the left part for a while.
  const struct {
    const char* name;
    const char* tip;
  } fields[] = {
      {"lblPosition",
       "Line and column of the caret (and its display column where tabs or wide "
       "characters make that differ)"},
      {"lblSelection", "Size of the selection"},
      {"lblSelectionMode", "Selection mode"},
      {"lblInsertMode", "Insert or overwrite"},
      {"lblEncoding", "Encoding of the file: click to reopen or save it in another"},
      {"lblLineBreaks", "Line breaks: the kind new lines get, and whether the file mixes kinds"},
      {"lblModified", "Changes not saved yet"},
  };
  // The labels go into statusFields_ in table order, and the rest of the code picks them by the
  // number of a TStatusField value. A row added or moved here needs the same change in that
  // enumeration.
  for (const auto& field : fields) {
    auto* label = new QLabel(statusBar());
    label->setObjectName(QString::fromLatin1(field.name));
    label->setToolTip(QString::fromLatin1(field.tip));
    label->setContentsMargins(4, 0, 4, 0);
    statusBar()->addPermanentWidget(label);
    statusFields_.push_back(label);
  }
  // A click on the encoding offers the File menu's two encoding submenus.
  QLabel* encoding = statusFields_[static_cast<std::size_t>(TStatusField::Encoding)];
  encoding->setCursor(Qt::PointingHandCursor);
  encoding->installEventFilter(this);
  encodingPopup_ = new QMenu(this);
  encodingPopup_->setObjectName(QStringLiteral("mnuEncodingPopup"));
  encodingPopup_->addMenu(ReopenEncodingMenu);
  encodingPopup_->addMenu(SaveEncodingMenu);
}

QString TfrmMain::StatusFieldText(TStatusField field) const {
  const auto index = static_cast<std::size_t>(field);
  // Asking for a field that has no label gives an empty text instead of reading past the end.
  return index < statusFields_.size() ? statusFields_[index]->text() : QString();
}

void TfrmMain::ScheduleStatusBar() {
  if (statusScheduled_ || destroying_) return;
  statusScheduled_ = true;
  // Once for a whole burst of changes (a keystroke moves the caret, the selection and more).
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the update, so a change that happens during it can queue another round
        // rather than be dropped.
        statusScheduled_ = false;
        UpdateStatusBar();
      },
      Qt::QueuedConnection);
}

void TfrmMain::UpdateStatusBar() {
  TfrmEditor* doc = ActiveDocument();
  const auto set = [this](TStatusField field, const QString& text) {
    QLabel* label = statusFields_[static_cast<std::size_t>(field)];
    // Compared first, so a caret movement repaints only the fields whose text differs. An empty
    // field is hidden and takes no room in the bar.
    if (label->text() != text) label->setText(text);
    label->setVisible(!text.isEmpty());
  };
  if (doc == nullptr) {
    for (int f = 0; f < static_cast<int>(statusFields_.size()); ++f)
      set(static_cast<TStatusField>(f), QString());
    return;
  }
  const TCustomVpEdit& ed = doc->Editor();
  set(TStatusField::Position, PositionStatusText(ed));
  set(TStatusField::Selection, SelectionStatusText(ed));
  set(TStatusField::SelectionMode, SelectionModeStatusText(ed.SelectionMode()));
  set(TStatusField::InsertMode, InsertModeStatusText(ed.InsertMode()));
  set(TStatusField::Encoding, EncodingStatusText(ed.Lines()));
  set(TStatusField::LineBreaks, LineBreakStatusText(ed.Lines(), doc->MixedLineBreaks()));
  set(TStatusField::Modified, ed.Modified() ? QStringLiteral("Modified") : QString());
}

void TfrmMain::ApplyTabbedDocuments() {
  const bool tabbed = editorSettings_.Values().TabbedDocuments;
  // setChecked emits toggled but not triggered, so this does not run the action's handler and set
  // the setting a second time.
  aTabbedDocuments->setChecked(tabbed);
  if (tabbed) {
    mdiArea_->setViewMode(QMdiArea::TabbedView);
    mdiArea_->setTabsClosable(true);
    mdiArea_->setTabsMovable(true);
    mdiArea_->setDocumentMode(true);
    RefreshTabs();
  } else {
    mdiArea_->setViewMode(QMdiArea::SubWindowView);
  }
  UpdateCommandStates();
}

void TfrmMain::ShowStatusNotice(const QString& text) {
  constexpr int kNoticeMilliseconds = 8000;
  statusBar()->showMessage(text, kNoticeMilliseconds);
}

void TfrmMain::RemoveFileNode(TfrmEditor* doc) {
  if (tvOpenFiles == nullptr) return;
  // Runs from the end because taking an item out shifts those after it. takeTopLevelItem hands the
  // item over to the caller, hence the delete.
  for (int i = tvOpenFiles->topLevelItemCount() - 1; i >= 0; --i)
    if (NodeDocument(tvOpenFiles->topLevelItem(i)) == doc) delete tvOpenFiles->takeTopLevelItem(i);
}

void TfrmMain::SelectFileNode(TfrmEditor* doc) {
  for (int i = 0; i < tvOpenFiles->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = tvOpenFiles->topLevelItem(i);
    if (NodeDocument(item) == doc) {
      tvOpenFiles->setCurrentItem(item);
      return;
    }
  }
}

int TfrmMain::PanelWidth() const {
  return Splitter2->sizes().value(0);
}

void TfrmMain::TogglePanel() {
  const QList<int> sizes = Splitter2->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  // Collapses to the strip or opens again. The document area gets the rest of the total, so the
  // window itself does not change: with a total of 1105 and a panel of 105, the width 105 is kept
  // for later and the next call gives 105 and 1000 back.
  if (sizes.value(0) > kCollapsedPanelWidth) {
    savedPanelWidth_ = sizes.value(0);
    Splitter2->setSizes({kCollapsedPanelWidth, total - kCollapsedPanelWidth});
  } else {
    Splitter2->setSizes({savedPanelWidth_, total - savedPanelWidth_});
  }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (tvOpenFiles != nullptr && watched == tvOpenFiles->viewport() &&
      event->type() == QEvent::MouseButtonDblClick) {
    TogglePanel();
    // The event is consumed, so the tree does not also handle the double-click as one on an item.
    return true;
  }
  // The filters are installed before the status bar exists. CreateStatusBar makes the popup after
  // the labels, so once the pointer is set statusFields_ is filled and may be indexed. Without an
  // open document the click has nothing to act on and goes on to the base class.
  if (encodingPopup_ != nullptr &&
      watched == statusFields_[static_cast<std::size_t>(TStatusField::Encoding)] &&
      event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && ActiveDocument() != nullptr) {
    const auto* label = static_cast<QWidget*>(watched);
    // Above the field, as the bar sits at the window's bottom edge.
    const QPoint corner = label->mapToGlobal(QPoint(0, 0));
    encodingPopup_->popup(corner - QPoint(0, encodingPopup_->sizeHint().height()));
    return true;
  }
  // The width to give back is the last one the user chose, never the collapsed strip.
  if (watched == Panel1 && event->type() == QEvent::Resize &&
      Panel1->width() > kCollapsedPanelWidth)
    savedPanelWidth_ = Panel1->width();
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// the Window menu

void TfrmMain::RebuildWindowMenu() {
  const QList<QAction*> actions = WindowMenu->actions();
  // Works on the copy of the list taken above, so removing actions does not shift the ones still
  // to come. Only actions the menu made itself are deleted.
  for (qsizetype i = windowMenuFixedItems_; i < actions.size(); ++i) {
    WindowMenu->removeAction(actions[i]);
    if (actions[i]->parent() == WindowMenu) delete actions[i];
  }
  const QList<QMdiSubWindow*> subs = mdiArea_->subWindowList(QMdiArea::CreationOrder);
  if (subs.isEmpty()) return;
  WindowMenu->addSeparator();
  QMdiSubWindow* active = mdiArea_->currentSubWindow();
  for (qsizetype i = 0; i < subs.size(); ++i) {
    QString title = subs[i]->windowTitle();
    // An untitled document has no title to list it by.
    if (title.isEmpty()) title = DocumentName(DocumentOf(subs[i]));
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The number is put in before the title is joined on, so a "%1" within a file name stays as it
    // is. The first nine windows get their digit as mnemonic; from the tenth on the number is
    // plain text.
    QAction* item = WindowMenu->addAction(
        (i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QStringLiteral("%1 ").arg(i + 1)) + title);
    item->setCheckable(true);
    item->setChecked(subs[i] == active);
    // The window can be closed while its menu item still exists. The QPointer turns null then and
    // the item does nothing.
    QPointer<QMdiSubWindow> sub = subs[i];
    connect(item, &QAction::triggered, this, [this, sub] {
      if (sub) ActivateDocument(DocumentOf(sub));
    });
  }
}

// Shares the area among the windows that are not minimized. Edges are computed as size * i / n, so
// each window starts exactly where the last one ended and rounding leaves no gap: a height of 100
// for three windows gives edges 0, 33, 66 and 100, so the last is one pixel taller.
void TfrmMain::TileDocuments(bool horizontally) {
  QList<QMdiSubWindow*> subs;
  for (QMdiSubWindow* sub : mdiArea_->subWindowList(QMdiArea::CreationOrder))
    if (!sub->isMinimized()) subs << sub;
  if (subs.isEmpty()) return;
  const QRect area = mdiArea_->viewport()->rect();
  const int n = static_cast<int>(subs.size());
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* sub = subs[i];
    // A maximized window goes back to normal first; otherwise it would go on covering the area
    // instead of taking its share.
    if (sub->isMaximized()) sub->showNormal();
    if (horizontally) {
      // One above the other, each as wide as the area.
      const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
      sub->setGeometry(0, top, area.width(), bottom - top);
    } else {
      const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
      sub->setGeometry(left, 0, right - left, area.height());
    }
  }
}

void TfrmMain::ArrangeIcons() {
  // Minimized windows in a row along the bottom of the area, from the left.
  const QRect area = mdiArea_->viewport()->rect();
  int x = 0;
  for (QMdiSubWindow* sub : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
    if (!sub->isMinimized()) continue;
    const QSize size = sub->size();
    // QRect::bottom() is the last row inside, so 1 is added to get the edge: in an area 600 high a
    // window 30 high moves to 599 + 1 - 30 = 570.
    sub->move(x, area.bottom() + 1 - size.height());
    x += size.width();
  }
}

// ---------------------------------------------------------------------------------------------
// commands, idle work and closing

namespace {

// The standard text-entry field that has the focus, if any: Cut, Copy and Paste act on it.
QWidget* FocusedTextField() {
  QWidget* w = QApplication::focusWidget();
  // A read-only field counts as no field at all, so the command goes on to the document.
  if (auto* line = qobject_cast<QLineEdit*>(w)) return line->isReadOnly() ? nullptr : line;
  if (auto* text = qobject_cast<QTextEdit*>(w)) return text->isReadOnly() ? nullptr : text;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return plain->isReadOnly() ? nullptr : plain;
  return nullptr;
}

}  // namespace

void TfrmMain::EditCommand(TVpEditorCommand command) {
  // A standard text field with the focus takes the clipboard commands itself.
  if (QWidget* field = FocusedTextField()) {
    const char* method = command == ecCut         ? "cut"
                         : command == ecCopy      ? "copy"
                         : command == ecPaste     ? "paste"
                         : command == ecSelectAll ? "selectAll"
                         : command == ecUndo      ? "undo"
                         : command == ecRedo      ? "redo"
                                                  : nullptr;
    // These are slots of all three field classes, so they are called by name without a cast for
    // each. A command not in the list above does nothing while a field has the focus; it must not
    // reach the document behind it.
    if (method != nullptr) QMetaObject::invokeMethod(field, method);
    return;
  }
  TfrmEditor* doc = ActiveDocument();
  if (doc == nullptr) return;
  // As if its key had been pressed: the editor's command hooks see it too.
  doc->Editor().CommandProcessor(command, 0, nullptr);
}

void TfrmMain::GotoLine() {
  TfrmEditor* doc = ActiveDocument();
  if (doc == nullptr) return;
  TCustomVpEdit& ed = doc->Editor();
  // At least 1, so that the spin box gets a valid range for a document without lines.
  const int lines = std::max(1, ed.LineCount());

  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("GotoLineDialog"));
  dialog.setWindowTitle(QStringLiteral("Go to line"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(QStringLiteral("&Line number (1 - %1):").arg(lines), &dialog);
  auto* seLine = new QSpinBox(&dialog);
  seLine->setObjectName(QStringLiteral("seLine"));
  seLine->setRange(1, lines);
  seLine->setValue(std::clamp(ed.CaretLine(), 1, lines));
  // The number shown is replaced by the first digit typed.
  seLine->selectAll();
  label->setBuddy(seLine);
  layout->addWidget(label);
  layout->addWidget(seLine);
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  layout->addLayout(AddOkCancelButtons(&dialog, ok, cancel));
  if (ExecDialog(dialog) != QDialog::Accepted) return;

  // The text may have changed while the dialog was open (a file reloaded at idle time).
  const int line = std::clamp(seLine->value(), 1, std::max(1, ed.LineCount()));
  // Column 1 of the clamped line. If 900 was entered and a reload left 400 lines, the caret goes
  // to 400. The address of this local is passed on as the command's data, so the command must be
  // processed here and not queued.
  const TVpEditPosition to{1, line};
  ed.CommandProcessor(ecGotoXY, 0, &to);
  doc->Memo1->setFocus();
}

void TfrmMain::UpdateEditKeyTexts() {
  const auto isLetter = [](const TVpEditKeyStroke& k) { return k.Key() >= 'A' && k.Key() <= 'Z'; };
  const auto show = [&](QAction* action, const char* caption, TVpEditorCommand command) {
    // Of several keys for one command, a letter reads best ("Ctrl+C", not "Ctrl+Ins").
    const TVpEditKeyStrokes& bindings = editorSettings_.Keystrokes();
    const TVpEditKeyStroke* shown = nullptr;
    for (int i = 0; i < bindings.Count(); ++i) {
      const TVpEditKeyStroke& k = bindings[i];
      // Unbound entries and two-step bindings are passed over, as a menu has room for only one
      // key.
      if (k.Command() != command || k.Key() == 0 || k.Key2() != 0) continue;
      // The first binding found is kept until a letter turns up; a later letter does not replace
      // an earlier one.
      if (shown == nullptr || (isLetter(k) && !isLetter(*shown))) shown = &k;
    }
    const QString keys =
        shown != nullptr ? VpKeyText(shown->Key(), static_cast<std::uint8_t>(shown->Shift().Bits()))
                         : QString();
    const QString text = QString::fromUtf8(caption);
    // A menu shows what follows a tab as the item's key.
    action->setText(keys.isEmpty() ? text : text + QLatin1Char('\t') + keys);
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    // Set apart from the menu text, or the tool bar button would take its caption from that text,
    // key included.
    action->setIconText(plain);
    action->setToolTip(keys.isEmpty() ? plain
                                      : plain + QStringLiteral(" (") + keys + QLatin1Char(')'));
  };
  show(aUndo, "&Undo", ecUndo);
  show(aRedo, "&Redo", ecRedo);
  show(aCut, "Cu&t", ecCut);
  show(aCopy, "&Copy", ecCopy);
  show(aPaste, "&Paste", ecPaste);
  show(aSelectAll, "Select &All", ecSelectAll);
}

// Sets which commands can be used from the state at this moment. It runs after idle work and
// before the Edit and popup menus open, so code that changes a document need not call it itself.
void TfrmMain::UpdateCommandStates() {
  TfrmEditor* active = ActiveDocument();
  const bool any = !documents_.empty();
  aOpenInFolder->setEnabled(any);
  // A document still loading can be neither written nor read again.
  const bool complete = active != nullptr && !active->Loading();
  aSave->setEnabled(complete && active->Editor().Modified());
  aSaveAs->setEnabled(complete);
  // FileExists is asked at every round, so Reload turns grey when the file is deleted behind the
  // program's back. An untitled document has no file to read again.
  aReload->setEnabled(complete && FileExists(active->FileName()));
  ReopenEncodingMenu->setEnabled(complete);
  SaveEncodingMenu->setEnabled(complete);
  aClose->setEnabled(active != nullptr);
  aCloseAll->setEnabled(any);
  for (QAction* a : {aFind, aReplace, aFindNext, aFindPrev})
    a->setEnabled(active != nullptr);
  if (FocusedTextField() != nullptr) {
    // A standard text field has the focus: the clipboard commands are its own.
    for (QAction* a : {aCut, aCopy, aSelectAll, aUndo, aRedo})
      a->setEnabled(true);
    aPaste->setEnabled(clipboardHasText_);
  } else {
    const TCustomVpEdit* ed = active != nullptr ? &active->Editor() : nullptr;
    const bool writable = ed != nullptr && !ed->ReadOnly();
    const bool selection = ed != nullptr && ed->HasSelection();
    aCopy->setEnabled(selection);
    aCut->setEnabled(selection && writable);
    aPaste->setEnabled(writable && clipboardHasText_);
    // The test of writable also guards the pointer: it is false when there is no editor, so
    // CanUndo is not called on null.
    aUndo->setEnabled(writable && ed->CanUndo());
    aRedo->setEnabled(writable && ed->CanRedo());
    aSelectAll->setEnabled(ed != nullptr);
  }
  aGotoLine->setEnabled(active != nullptr);
  // Arranging windows means nothing while they are tabs.
  for (QAction* a : {aCascade, aTileHorizontally, aTileVertically, aMinimizeAll, aArrangeAll})
    a->setEnabled(!editorSettings_.Values().TabbedDocuments);
  cbHighlighter->setEnabled(active != nullptr);
  // Without a document the box must not go on naming the last one's language.
  if (active == nullptr && cbHighlighter->currentIndex() != -1) cbHighlighter->setCurrentIndex(-1);
}

bool TfrmMain::IsCommandShortcut(const QKeySequence& keys) const {
  // Looks only at the window's direct children, which are the actions CreateActions made, and not
  // at items menus made for themselves. A disabled action does not count, so its key remains free
  // for other use.
  for (const QAction* a : findChildren<QAction*>(Qt::FindDirectChildrenOnly))
    if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == keys) return true;
  return false;
}

void TfrmMain::ScheduleIdle() {
  // The dispatcher announces that it is about to sleep, and this queues one call of IdleWork. That
  // call wakes the loop, which then announces sleep again; idleJustRan_ is true at that point, so
  // the second announcement only clears the flag and the loop does sleep. Without the flag each
  // round would bring on the next and the program would never rest.
  if (destroying_ || inIdle_ || idleScheduled_) return;
  // The turn of the loop that ran the idle work ends the burst; the next event starts one.
  if (idleJustRan_) {
    idleJustRan_ = false;
    return;
  }
  idleScheduled_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        idleScheduled_ = false;
        IdleWork();
        idleJustRan_ = true;
      },
      Qt::QueuedConnection);
}

void TfrmMain::IdleWork() {
  // A question asked by one document's check runs a nested loop; no second round starts there.
  if (inIdle_ || destroying_) return;
  inIdle_ = true;
  // Clears inIdle_ on every way out, an exception included. Left set, it would stop idle work for
  // the rest of the run.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inIdle_};

  // A copy, because a check can ask a question and documents may be opened or closed while it
  // waits. Each entry is looked at again before use: the pointer must be alive and the document
  // still in documents_.
  std::vector<QPointer<TfrmEditor>> docs(documents_.begin(), documents_.end());
  for (const QPointer<TfrmEditor>& doc : docs) {
    if (doc.isNull() ||
        std::find(documents_.begin(), documents_.end(), doc.data()) == documents_.end())
      continue;
    try {
      doc->CheckFileChanged();
    } catch (const EVpLoadCancelled&) {
      // The user stopped the reload: the text stays as it was.
    } catch (const std::exception& e) {
      // A reload that failed: the text stays, and the box says which file and why.
      ShowMessage(doc.data(), TVpMessageKind::Error,
                  FileErrorText(e, doc.isNull() ? std::string() : doc->FileName()));
    }
  }
  // Follows the checks, since a reload may have changed what can be undone, saved or copied.
  UpdateCommandStates();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // Taken before the documents close, kept only when they all did.
  const TVpSession session = CaptureSession(*this);
  // Each document may ask about its changes and refuse to close. Those that agreed are gone even
  // if a later one refuses and the window stays open.
  FileCloseAll();
  FlushClosedWindows();
  if (!documents_.empty()) {
    ShowMessage(this, TVpMessageKind::Information, QString::fromLatin1(kCantClose));
    event->ignore();
    return;
  }
  // A session that cannot be written is reported, but it does not hold the window open.
  Guarded(this, [&] { WriteSession(VpSessionFileName(), session); });
  event->accept();
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // showEvent also comes when the window is shown again after being hidden, and the start-up steps
  // must run only once. The flag also tells PlacementMayHaveChanged that moves and sizes count
  // from now on.
  if (shown_) return;
  shown_ = true;
  // After the window is on the screen, so that messages have it as parent; saves cut short are
  // seen to before any file opens, so a file opens with what was put back, and a document
  // recovered is not opened a second time from its file.
  QMetaObject::invokeMethod(
      this,
      [this, files = std::move(commandLineFiles_)] {
        Guarded(this, [&] { OfferInterruptedSaves(this); });
        Guarded(this, [&] { OfferRecovery(*this); });
        // Files named on the command line take the place of the last session; the two are not
        // mixed. Each step has its own guard, so a failure in one is shown and the next still
        // runs.
        if (!files.empty()) {
          Guarded(this, [&] { OpenCommandLineFiles(files); });
        } else if (editorSettings_.Values().RestoreSession) {
          Guarded(this, [&] { RestoreSession(*this, ReadSession(VpSessionFileName())); });
        }
      },
      Qt::QueuedConnection);
  commandLineFiles_.clear();
}

void TfrmMain::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  PlacementMayHaveChanged();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  PlacementMayHaveChanged();
}

void TfrmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Maximizing or minimizing counts as a change of place even if the normal geometry stays the
  // same, because ShowCmd differs.
  if (event->type() == QEvent::WindowStateChange) PlacementMayHaveChanged();
}

// Only keeps the list. It has to be called before the window is first shown, since showEvent takes
// the files then and does not look again.
void TfrmMain::SetCommandLineFiles(std::vector<TVpCommandLineFile> files) {
  commandLineFiles_ = std::move(files);
}

}  // namespace vp
