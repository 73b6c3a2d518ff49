// What the main window's status bar says about the active document: caret place, selection size
// and mode, insert or overwrite, the file's encoding and line breaks. Plain functions of an
// editor, so that each text can be checked without a window.
#pragma once

#include <QString>
#include <cstdint>

#include "VpEdit.h"

namespace vp {

struct TVpSelectionSize {
  int Lines = 0;                  // lines the selection touches; 0 without a selection
  std::int64_t Bytes = 0;         // line breaks count one byte each
  std::int64_t Characters = 0;    // line breaks count one character each
  bool CharactersCounted = true;  // false when the selection was too big to count at once
};

// Characters of a UTF-8 document are counted up to this many selected bytes; beyond it the size
// is given in bytes, so that a keystroke extending a huge selection costs the lines it spans, not
// their bytes.
inline constexpr std::int64_t kSelectionCountLimit = 4 << 20;

TVpSelectionSize SelectionSize(const TCustomVpEdit& editor);

// "Ln 12, Col 5", with ", Disp 9" when tabs or wide characters put the caret in another display
// column than its logical one.
QString PositionStatusText(const TCustomVpEdit& editor);
// "Sel 12 chars, 2 lines" (bytes when too big to count); empty without a selection.
QString SelectionStatusText(const TCustomVpEdit& editor);
// "Normal", "Line" or "Column".
QString SelectionModeStatusText(TVpSelectionMode mode);
// "INS" or "OVR".
QString InsertModeStatusText(bool insertMode);
// The one place that names a document's encoding for the user.
QString EncodingStatusText(const TVpEditStringList& lines);
// Whether the lines do not all end with the same break (the last line of a file without a final
// break does not count). Walks the lines, so callers keep the answer until the text is replaced.
bool HasMixedLineBreaks(const TVpEditStringList& lines);
// "LF", "CRLF" or "CR": the break new lines get; "Mixed (CRLF)" when the file has several kinds.
QString LineBreakStatusText(const TVpEditStringList& lines, bool mixed);

}  // namespace vp
