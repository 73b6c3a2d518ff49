// The session: the documents with a file that were open when the program last ended, and where
// each one stood, so that a start without files takes up where the last one left off.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "VpEditTypes.h"

namespace vp {

class TfrmMain;

struct TVpSessionBookmark {
  int Number = 0;
  TVpEditPosition Place;
};

struct TVpSessionDocument {
  std::string FileName;
  TVpEditPosition Caret, Anchor, Head;
  int TopLine = 1;
  std::string Encoding;                    // the chosen encoding's name; empty: the bytes decide
  std::optional<std::string> Highlighter;  // short name; empty: none; unset: the file name decides
  std::vector<TVpSessionBookmark> Bookmarks;
};

struct TVpSession {
  std::vector<TVpSessionDocument> Documents;  // in the order they were opened
  int Active = -1;                            // index into Documents, -1: none
};

// "$XDG_STATE_HOME/vellumpad/session.ini" (else under "~/.local/state"), beside the recovery
// records' folder.
std::string VpSessionFileName();

// What the main window holds open now; untitled documents are left out (the close questions see
// to their text).
TVpSession CaptureSession(const TfrmMain& main);
// Replaces the file with session, through the same locked atomic write as the settings; makes
// the folder, private, when it is missing. Throws what the write throws.
void WriteSession(const std::string& fileName, const TVpSession& session);
// What WriteSession wrote; nothing for a missing or unreadable file.
TVpSession ReadSession(const std::string& fileName);
// Opens the session's documents in order (a file already open, e.g. recovered, is left as it
// is), puts back where each stood and activates the active one. Files that are gone are skipped
// and named in one status-bar notice.
void RestoreSession(TfrmMain& main, const TVpSession& session);

}  // namespace vp
