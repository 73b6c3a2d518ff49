// Small pieces the windows and dialogs share: how a modal dialog runs, a dialog's OK/Cancel row,
// message boxes routed through one replaceable function, file-name arithmetic on '/'-separated
// paths, the "description|masks" filter texts turned into file-dialog name filters, comma text,
// the text of a failed file operation, and a file's size, time and identity.
#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vp {

// ----- modal dialogs

// Runs a modal dialog and returns what exec() would. The windows hand every dialog they run to
// one of these, so that a test can play the user.
using TVpDialogRunner = std::function<int(QDialog&)>;
// run(dialog); dialog.exec() when run is empty.
int RunDialog(const TVpDialogRunner& run, QDialog& dialog);

// ----- dialog buttons

// Creates the "OK" (default, accepts) and "Cancel" (rejects; so do Escape and the close box)
// buttons of a dialog, named btnOK and btnCancel, in a row of their own, right-aligned.
QHBoxLayout* AddOkCancelButtons(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel);

// ----- message boxes

enum class TVpMessageKind { Error, Information, Confirmation };

// Shows text and returns the button pressed (closing the box counts as the escape button: Cancel
// when offered, else No, else OK). defaultButton is what Enter presses.
using TVpMessageBoxHandler = std::function<QMessageBox::StandardButton(
    QWidget* parent, TVpMessageKind kind, const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton)>;

// Every message box of the shell goes through here, so a test can answer it instead of a user.
// Without a default button of its own, Yes is the default when it is offered. A question whose Yes
// throws work away passes No.
QMessageBox::StandardButton ShowMessage(
    QWidget* parent, TVpMessageKind kind, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// The same with buttons that say what they do: each standard button of labels shows its text
// instead of its usual one. A handler sees, and answers with, the standard buttons.
using TVpButtonLabels = std::vector<std::pair<QMessageBox::StandardButton, QString>>;
QMessageBox::StandardButton ShowMessage(QWidget* parent, TVpMessageKind kind, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton,
                                        const TVpButtonLabels& labels);
// Replaces the handler (an empty one restores real message boxes); returns the previous one.
TVpMessageBoxHandler SetMessageBoxHandler(TVpMessageBoxHandler handler);

// ----- file names (the separator is '/'; the extension is taken from the file-name part only)

// The folder part with its trailing separator ("" when there is none).
std::string ExtractFilePath(std::string_view name);
// The part after the last separator.
std::string ExtractFileName(std::string_view name);
// From the last "." of the file-name part, dot included; "" when it has none.
std::string ExtractFileExt(std::string_view name);
// The name with its extension replaced by ext (appended when there is none).
std::string ChangeFileExt(std::string_view name, std::string_view ext);

// Paths cross into Qt in the file system's encoding.
inline QString ToQPath(std::string_view path) {
  return QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size()));
}
inline std::string FromQPath(const QString& path) {
  return path.toLocal8Bit().toStdString();
}
inline QString ToQText(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// ----- filters

// "description|masks|description|masks..." as the file dialogs' name filters, one per pair. The
// description's own parenthesised mask list, if any, gives way to the masks in the dialog's form
// (separated by blanks), and "*.*" becomes "*" so that names without a dot are listed too.
QStringList ToNameFilters(std::string_view filter);

// The first mask of a "description|masks" filter without its leading "*" (".cpp" for C++);
// empty when the filter has no masks.
std::string FirstMaskExtension(std::string_view filter);

// ----- comma text

// Words separated by commas or blanks; a word in double quotes may hold both ("" is a quote).
std::vector<std::string> SplitCommaText(std::string_view text);
// The words joined by commas, quoting those that hold a blank, a comma or a quote.
std::string JoinCommaText(const std::vector<std::string>& words);
// The words of text split at blanks, double quotes and commas, empty runs skipped.
std::vector<std::string> SplitWords(std::string_view text);

// ----- file errors

// The text a message box shows for a failed read or write of fileName: the failure's message,
// then the file's name when the message does not hold it already, then the system's reason when
// one is known ("Stream write error: /x/y.txt: No space left on device").
QString FileErrorText(const std::exception& failure, const std::string& fileName);

// ----- file state

// What a file looked like when last seen: which file the name led to (device and inode, 0 when
// unknown), its size and last-write time (nanoseconds since the epoch; -1 means unknown or
// missing). Another file under the same name is a change, whatever its size and time.
struct TVpFileState {
  std::int64_t Size = -1;
  std::int64_t Time = -1;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  friend bool operator==(const TVpFileState&, const TVpFileState&) = default;
};

// The state of a regular file; unknown when the name is empty, missing or not a regular file.
TVpFileState CurrentFileState(const std::string& name);
// The absolute path a save under name would write now: symbolic links followed, those of the
// name itself even when their target does not exist yet.
std::string WhereNameLeads(const std::string& name);
// True when name is an existing regular file (or a link to one).
bool FileExists(const std::string& name);
// True when a and b name one file: the same device and inode when both exist, else the same
// absolute path once "." and ".." are resolved.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace vp
