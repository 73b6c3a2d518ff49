// The file commands: new, open, save, save as, reload, close, and opening the files named on the
// command line. They work on documents through the frame's host, never on the main window.
#pragma once

#include <string>
#include <vector>

#include "DocumentHost.h"

namespace vp {

// A file named on the command line and where its caret goes: 1-based, 0 when not given.
struct TVpCommandLineFile {
  std::string Path;
  int Line = 0;
  int Column = 0;
};

class TVpFileCommands {
 public:
  explicit TVpFileCommands(TVpFileFrame& frame) : frame_(frame) {}
  TVpFileCommands(const TVpFileCommands&) = delete;
  TVpFileCommands& operator=(const TVpFileCommands&) = delete;

  // Opens a file into a new document window, or brings forward the one that shows it already.
  // True when a new window was opened.
  bool OpenFile(const std::string& name);
  void OpenCommandLineFiles(const std::vector<TVpCommandLineFile>& files);
  // The highlighter the file's name chooses (or, without an extension, its "#!" line), or null.
  TVpCustomHighlighter* FindHighlighter(const std::string& fileName) const;

  void New();
  void Open();
  void OpenInFolder();
  void Save();
  void SaveAs();
  void Reload();
  void Close();
  void CloseAll();
  bool SaveDocument(TfrmEditor& doc);
  bool SaveDocumentAs(TfrmEditor& doc);

  // "All files (*.*)|*.*" followed by every offered highlighter's filter, sorted.
  const std::string& OpenDialogFilter() const { return openFilter_; }
  void SetOpenDialogFilter(std::string filter) { openFilter_ = std::move(filter); }
  const std::string& OpenDialogInitialDir() const { return openInitialDir_; }
  void SetOpenDialogInitialDir(std::string dir) { openInitialDir_ = std::move(dir); }

 private:
  TVpFileFrame& frame_;
  std::string openFilter_;
  std::string openInitialDir_;
};

// Deletes the windows of closed documents now rather than at the next turn of the loop.
void FlushClosedWindows();

}  // namespace vp
