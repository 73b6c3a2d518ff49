/*
 * Supplies the document windows and dialogs with stateless helpers for message boxes, path
 * strings, dialog filters, comma-separated text and file identity. The one piece of shared state
 * is a process-wide message box handler: every message goes to it while it is set, and to a real
 * QMessageBox otherwise. Path helpers come in two kinds: those that only cut strings at '/' and
 * '.', and those that ask the file system. The latter report a missing file through their result
 * instead of throwing.
 */
#include "ShellSupport.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <utility>

#include "VpEditTypes.h"

namespace vp {

// An empty runner falls back to the dialog's own modal loop, so callers read the result the same
// way in both cases.
int RunDialog(const TVpDialogRunner& run, QDialog& dialog) {
  return run ? run(dialog) : dialog.exec();
}

// Both buttons are children of the dialog, which deletes them. The returned row has no parent yet,
// so the caller must add it to the dialog's layout. The clicks are already wired to accept and
// reject, and ok and cancel are handed back for further setup.
QHBoxLayout* AddOkCancelButtons(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel) {
  ok = new QPushButton(QStringLiteral("OK"), dialog);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

// ---------------------------------------------------------------------------------------------
// message boxes

namespace {

// A function-local static is built on first use, so the handler can be set or read from any other
// initializer without depending on its order.
TVpMessageBoxHandler& Handler() {
  static TVpMessageBoxHandler handler;
  return handler;
}

QMessageBox::StandardButton RealMessageBox(QWidget* parent, TVpMessageKind kind,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton,
                                           const TVpButtonLabels& labels) {
  // Error is the starting case; a kind that is neither Information nor Confirmation keeps this
  // icon and title.
  QMessageBox::Icon icon = QMessageBox::Critical;
  QString title = QStringLiteral("Error");
  if (kind == TVpMessageKind::Information) {
    icon = QMessageBox::Information;
    title = QStringLiteral("Information");
  } else if (kind == TVpMessageKind::Confirmation) {
    icon = QMessageBox::Question;
    title = QStringLiteral("Confirm");
  }
  QMessageBox box(icon, title, text, buttons, parent);
  // box.button returns null for a button the box was not given, so a label for an absent button is
  // skipped.
  for (const auto& [button, label] : labels)
    if (QAbstractButton* shown = box.button(button)) shown->setText(label);
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  // Closing the box is the escape button: Cancel when there is one, else No, else OK.
  if (buttons & QMessageBox::Cancel)
    box.setEscapeButton(QMessageBox::Cancel);
  else if (buttons & QMessageBox::No)
    box.setEscapeButton(QMessageBox::No);
  else
    box.setEscapeButton(QMessageBox::Ok);
  const int result = box.exec();
  return static_cast<QMessageBox::StandardButton>(result);
}

}  // namespace

QMessageBox::StandardButton ShowMessage(QWidget* parent, TVpMessageKind kind, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) {
  return ShowMessage(parent, kind, text, buttons, defaultButton, {});
}

QMessageBox::StandardButton ShowMessage(QWidget* parent, TVpMessageKind kind, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton,
                                        const TVpButtonLabels& labels) {
  if (defaultButton == QMessageBox::NoButton && (buttons & QMessageBox::Yes))
    defaultButton = QMessageBox::Yes;
  // A handler receives the buttons but not their labels; those matter only to the real box.
  if (Handler()) return Handler()(parent, kind, text, buttons, defaultButton);
  return RealMessageBox(parent, kind, text, buttons, defaultButton, labels);
}

// Returns the handler that was in force, so a caller can put it back afterwards. Passing an empty
// handler brings the real boxes back.
TVpMessageBoxHandler SetMessageBoxHandler(TVpMessageBoxHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

// ---------------------------------------------------------------------------------------------
// file names

namespace {

// Index just after the last '/', or 0 without one. For a name ending in '/' it equals the length,
// which makes the file-name part empty.
std::size_t NameStart(std::string_view name) {
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// Index of the extension's dot, or npos.
std::size_t ExtStart(std::string_view name) {
  const std::size_t start = NameStart(name);
  const std::size_t dot = name.find_last_of('.');
  // A dot before the name part belongs to a folder: "a.d/b" has no extension. A leading dot does
  // count, so the extension of ".profile" is the whole name.
  if (dot == std::string_view::npos || dot < start) return std::string_view::npos;
  return dot;
}

}  // namespace

std::string ExtractFilePath(std::string_view name) {
  return std::string(name.substr(0, NameStart(name)));
}

std::string ExtractFileName(std::string_view name) {
  return std::string(name.substr(NameStart(name)));
}

std::string ExtractFileExt(std::string_view name) {
  const std::size_t dot = ExtStart(name);
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

// ext brings its own dot: "a.pas" with ".bak" gives "a.bak". An empty ext removes the extension,
// and a name without one simply gets ext appended.
std::string ChangeFileExt(std::string_view name, std::string_view ext) {
  const std::size_t dot = ExtStart(name);
  std::string result(dot == std::string_view::npos ? name : name.substr(0, dot));
  result += ext;
  return result;
}

// ---------------------------------------------------------------------------------------------
// filters

namespace {

// The parts are views into text, which must outlive them. Without skipEmpty, n delimiters always
// give n + 1 parts, so an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char delimiter, bool skipEmpty) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(delimiter, start);
    const std::string_view part =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!(skipEmpty && part.empty())) parts.push_back(part);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

// Drops blanks and control characters. The cast keeps bytes above 127, as in UTF-8 text, from
// comparing as negative and being trimmed away.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
    s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
    s.remove_suffix(1);
  return s;
}

}  // namespace

QStringList ToNameFilters(std::string_view filter) {
  QStringList result;
  const std::vector<std::string_view> parts = Split(filter, '|', false);
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string_view description = Trim(parts[i]);
    // Qt reads the patterns from the parentheses, so a bracketed mask list already ending the
    // description is cut off before the real one is added.
    if (!description.empty() && description.back() == ')') {
      const std::size_t open = description.find_last_of('(');
      if (open != std::string_view::npos) description = Trim(description.substr(0, open));
    }
    QStringList masks;
    for (std::string_view mask : Split(parts[i + 1], ';', true)) {
      mask = Trim(mask);
      if (mask.empty()) continue;
      // As a plain wildcard "*.*" would miss names without a dot, so it becomes "*".
      masks << (mask == "*.*" ? QStringLiteral("*") : ToQText(mask));
    }
    if (masks.isEmpty()) masks << QStringLiteral("*");
    result << ToQText(description) + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) +
                  QLatin1Char(')');
  }
  return result;
}

// Gives the first mask of the first pair without its leading character: "Text (*.txt)|*.txt;*.log"
// yields ".txt". The result is empty when fewer than two non-empty parts exist.
std::string FirstMaskExtension(std::string_view filter) {
  const std::vector<std::string_view> words = Split(filter, '|', true);
  if (words.size() < 2) return {};
  const std::vector<std::string_view> masks = Split(words[1], ';', true);
  if (masks.empty()) return {};
  // Split skipped empty masks, so there is at least one character and substr(1) cannot throw.
  return std::string(masks[0].substr(1));
}

// ---------------------------------------------------------------------------------------------
// comma text

std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ')
      ++i;
  };
  // Blanks separate words just as commas do, and a comma directly where a word should start gives
  // an empty word: "a,,b c" yields "a", "", "b", "c". A trailing comma adds nothing.
  skipBlanks();
  while (i < text.size()) {
    std::string word;
    if (text[i] == '"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          // A doubled quote inside a quoted word stands for one quote; a single one ends the word.
          // A missing closing quote lets the word run to the end of the text.
          if (i + 1 < text.size() && text[i + 1] == '"') {
            word += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        word += text[i++];
      }
    } else {
      while (i < text.size() && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ')
        word += text[i++];
    }
    words.push_back(std::move(word));
    skipBlanks();
    if (i < text.size() && text[i] == ',') {
      ++i;
      skipBlanks();
    }
  }
  return words;
}

std::string JoinCommaText(const std::vector<std::string>& words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += ',';
    const std::string& w = words[i];
    // An empty word is written as "" because SplitCommaText would drop it at the end of the list.
    // Blanks, commas and quotes would also be read differently if left bare, so such words are
    // quoted too.
    bool quote = w.empty();
    for (char c : w)
      if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"') quote = true;
    if (!quote) {
      text += w;
      continue;
    }
    text += '"';
    for (char c : w) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

// Unlike SplitCommaText, quotes here are mere separators and empty words vanish: a,,"b c" yields
// a, b and c.
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '"' || c == ',') {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is cleared before the next word is
      // collected.
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// ---------------------------------------------------------------------------------------------
// file errors

QString FileErrorText(const std::exception& failure, const std::string& fileName) {
  std::string text = failure.what();
  if (const auto* stream = dynamic_cast<const EVpStreamError*>(&failure)) {
    // "Cannot open file NAME" names it already; "Stream read error" does not.
    if (!fileName.empty() && text.find(fileName) == std::string::npos) text += ": " + fileName;
    // The system's reason is added only when a code was recorded. A read error on /tmp/a then
    // reads like "Stream read error: /tmp/a: Input/output error".
    if (stream->ErrorCode != 0) text += std::string(": ") + std::strerror(stream->ErrorCode);
  }
  return ToQPath(text);
}

// ---------------------------------------------------------------------------------------------
// file state

TVpFileState CurrentFileState(const std::string& name) {
  struct stat st {};
  // stat follows links, so the state is that of the target. An empty name, a failed stat and
  // anything but a regular file all give the default state.
  if (name.empty() || ::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  TVpFileState state;
  state.Size = static_cast<std::int64_t>(st.st_size);
  // Widened to 64 bits before multiplying, so the nanosecond count does not overflow a narrower
  // time type: 2 s and 5 ns give 2000000005.
  state.Time = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  state.Device = static_cast<std::uint64_t>(st.st_dev);
  state.Inode = static_cast<std::uint64_t>(st.st_ino);
  return state;
}

// Links are followed by hand first because weakly_canonical leaves a dangling link's own name in
// place. The limit of 40 hops ends a cycle of links.
std::string WhereNameLeads(const std::string& name) {
  namespace fs = std::filesystem;
  if (name.empty()) return {};
  std::error_code error;
  fs::path path = fs::absolute(name, error);
  // A link to a file that is gone still says where a save would put it.
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++hops) {
    const fs::path target = fs::read_symlink(path, error);
    if (error) break;
    // A relative target counts from the link's folder, not the working directory: /a/link pointing
    // to b.txt leads to /a/b.txt.
    path = target.is_relative() ? path.parent_path() / target : target;
  }
  const fs::path resolved = fs::weakly_canonical(path, error);
  // If resolving fails, the path is only tidied as text, so "." and ".." are still folded.
  return (error ? path.lexically_normal() : resolved).string();
}

bool FileExists(const std::string& name) {
  struct stat st {};
  return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Two existing names match by device and inode, so hard and symbolic links to one file count as
// the same. If either cannot be examined, the absolute paths are compared as text, with no links
// resolved. An empty name matches nothing, not even another empty one.
bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path pa = fs::absolute(a, error).lexically_normal();
  const fs::path pb = fs::absolute(b, error).lexically_normal();
  return pa == pb;
}

}  // namespace vp
