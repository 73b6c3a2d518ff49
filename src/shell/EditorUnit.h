// TfrmEditor: a document window. It shows one text in one editor control, knows the file the
// text belongs to, notices when another program changes that file, and drives search and
// replace for its editor. It lives in a subwindow of its host's document area.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ShellSupport.h"
#include "VpEditSearch.h"
#include "VpEditWidget.h"
#include "VpRecoveryJournal.h"

class QAction;
class QLabel;
class QProgressBar;

namespace vp {

class TVpDocumentHost;

class TfrmEditor : public QWidget {
  Q_OBJECT

 public:
  // Added to the question about a file changed by another program when reloading would throw
  // away edits made in the window.
  static constexpr const char* kEditsLostWarning =
      " Your unsaved changes in this window will be lost.";

  // Builds the window, whose editor follows the host's editor settings from then on. The host
  // puts it into a subwindow of its document area.
  explicit TfrmEditor(TVpDocumentHost& host);
  ~TfrmEditor() override;

  TVpEdit* Memo1 = nullptr;
  TCustomVpEdit& Editor() { return Memo1->Editor(); }
  const TCustomVpEdit& Editor() const { return Memo1->Editor(); }

  // The file's full path; empty for a new document. The window title always equals it.
  const std::string& FileName() const { return fileName_; }
  // Renames the document (not the file) and marks it modified.
  void SetFileName(std::string name);
  // The document's highlighter (null: no colouring); the host's highlighter box follows.
  void SetDocHighlighter(TVpCustomHighlighter* highlighter);

  // Loads the file into the editor, discarding unsaved changes; the caller asks first. On
  // failure the text stays, the file state becomes unknown and the error passes on. The file is
  // read in the chosen encoding, else in the one its bytes show. A load that takes longer than
  // LoadProgressDelayMs shows its progress with Cancel, which raises EVpLoadCancelled with
  // nothing changed.
  void ReloadFile();
  static inline int LoadProgressDelayMs = 500;  // tests set it to 0
  // Loads the file into a document that has just been made for it. A file of at least
  // SlicedLoadBytes comes in slices of SliceBytes: its first lines show at once, read-only, while
  // the rest is read between the events of the program, with a progress strip at the bottom of
  // the window after LoadProgressDelayMs (bytes read, Cancel). Cancel, or an error on the way,
  // closes the window (an error with a message); until the file is in, the document cannot be
  // saved, reloaded or edited. Any other file loads as ReloadFile does, with its errors.
  void LoadFile();
  static inline std::int64_t SlicedLoadBytes = std::int64_t{64} << 20;  // tests make them small
  static inline std::size_t SliceBytes = std::size_t{8} << 20;
  // Whether a load in slices is still going on.
  bool Loading() const { return slicedLoad_ != nullptr; }
  // Puts the caret at place (the editor clamps it to the text) and scrolls it into view; during
  // a load in slices, once the file is in.
  void PlaceCaret(TVpEditPosition place);
  // The encoding the user chose for the file (by reopening or saving it so); none: the file's
  // bytes decide each time it is read.
  const std::optional<TVpFileEncoding>& ChosenEncoding() const { return chosenEncoding_; }
  void SetChosenEncoding(std::optional<TVpFileEncoding> value) {
    chosenEncoding_ = std::move(value);
  }
  // Writes the text to the file. When the name has come to lead to another file through a
  // symbolic link since the file was read or written, the user is asked first; false, with
  // nothing written, when they say No. Errors pass on; the document then stays modified.
  bool SaveFile();
  // Writes the text to name and, once that worked, renames the document to it and clears the
  // modified flag. On failure nothing of the document changes and the error passes on.
  void SaveFileAs(std::string name);
  // The idle check: notices a missing, changed or replaced file (see the definition). A question
  // about a change warns when it would throw away unsaved edits.
  void CheckFileChanged();

  // Search and replace with the dialogs; the repeat commands redo the last one of this window.
  void ShowSearchDialog(bool replace);
  void RepeatSearch(bool backward);

  // The word F1 looks up: the selection when it lies on one line, else the token at the caret.
  std::string HelpKeyword();

  // The file as last loaded, saved or checked.
  TVpFileState Known() const { return known_; }

  // The search state of this window.
  bool ContinueFromCaret() const { return continueFromCaret_; }
  TVpSearchFlags LastSearchOptions() const { return lastSearchOptions_; }
  const std::string& LastSearchText() const { return lastSearchText_; }
  const std::string& LastReplaceText() const { return lastReplaceText_; }

  // The text the search dialog starts with: a one-line selection, else the word at the caret.
  std::string SearchPrefill() const;
  std::string ToDocument(const std::string& utf8) const;
  std::string ToUtf8(const std::string& bytes) const;

  // Asks the document's close question when modified; true when the window may close (saved,
  // changes discarded, or nothing to save).
  bool CanClose();

  // The journal that keeps the unsaved text on disk, from the window's making to its end: a
  // window closed, saved or reloaded leaves no record behind.
  TVpRecoveryJournal& RecoveryJournal() { return *journal_; }
  // Takes the text a dead instance left in record, as a modified document with the caret where
  // it was; the record stays for its owner to remove once this window keeps a record of its own.
  // Nothing changes when the text cannot be rebuilt (Rebuilt false); read errors pass on.
  TVpRecoveryRecord::TResult RecoverText(const TVpRecoveryRecord& record);

  // The number in "Untitled N" while the document has no file; 0 when it has none (yet).
  int UntitledNumber() const { return untitledNumber_; }
  void SetUntitledNumber(int n) { untitledNumber_ = n; }
  // Whether the text's lines end in different ways; worked out once each time the text is
  // replaced (loaded, reloaded, set).
  bool MixedLineBreaks();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ConfirmReplace(std::string_view search, std::string_view replace, int line, int column,
                      TVpReplaceAction& action);
  // Raises EVpError while a load in slices goes on.
  void CheckNotLoading() const;
  // What follows a load, whole or in slices, that got the file in.
  void FileLoaded();
  // Takes what the buffer read or wrote last as what the window knows of its file.
  void TakeFileIdentity();
  // The journal learns the file's name before a load, whose end rebases it on the file.
  void JournalFileName();
  void FeedJournalCaret();
  // One slice of a load in slices, then the next one from the event loop.
  void ContinueSlicedLoad();
  void ShowLoadStrip();
  // Ends a load in slices early and closes the window; with a message when error is not empty.
  void AbandonSlicedLoad(const QString& error);

  TVpDocumentHost& host_;
  QAction* aHelp = nullptr;
  std::string fileName_;
  class LoadProgress;

  TVpFileState known_;
  // Where the name led when the file was read or written last, and the file's permission bits
  // then: a save that finds the name leading elsewhere asks first, and a file deleted meanwhile
  // comes back with its bits.
  std::string filePath_;
  std::optional<mode_t> fileMode_;
  std::optional<TVpFileEncoding> chosenEncoding_;
  bool loading_ = false;  // inside ReloadFile, whose progress lets events in, or LoadFile
  std::unique_ptr<TVpEditStringList::TSlicedLoad> slicedLoad_;
  std::optional<TVpEditPosition> caretWhenLoaded_;
  QElapsedTimer slicedLoadClock_;
  QWidget* loadStrip_ = nullptr;  // made when first shown
  QProgressBar* loadBar_ = nullptr;
  QLabel* loadLabel_ = nullptr;
  bool continueFromCaret_ = false;
  bool binaryNoticeGiven_ = false;  // a binary file is pointed out once per window
  int untitledNumber_ = 0;
  bool mixedBreaks_ = false;
  bool mixedBreaksKnown_ = false;
  std::unique_ptr<TVpRecoveryJournal> journal_;
  std::string journalName_;  // the file the journal's base belongs to
  TVpSearchFlags lastSearchOptions_;
  std::string lastSearchText_;
  std::string lastReplaceText_;
};

}  // namespace vp
