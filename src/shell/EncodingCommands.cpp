/*
 * Builds the encoding menus and carries out what they and the unfit-text question ask for. One
 * list of encodings feeds both menus, and its order ties each entry to its encoding. A menu entry
 * looks up the active document when triggered and passes it to the reopen or save function, which
 * changes the document's chosen encoding together with its text. The handlers set on a document's
 * editor offer conversion to UTF-8 and remember a refusal. Handlers hold references to frame, host
 * and document, which must outlive them.
 */
#include "EncodingCommands.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <memory>

#include "DocumentHost.h"
#include "EditorUnit.h"
#include "ShellSupport.h"

namespace vp {

namespace {

// Both forms can begin a sentence, and the callers use the result that way.
QString DocumentName(const TfrmEditor& doc) {
  if (!doc.FileName().empty()) return QStringLiteral("\"") + ToQPath(doc.FileName()) + '"';
  return QStringLiteral("This document");
}

QString EncodingName(const TVpFileEncoding& encoding) {
  return QString::fromStdString(encoding.Name());
}

// What a paste would insert, as text.
QString ClipboardText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return {};
  const QString block = QString::fromLatin1(TVpEdit::kBlockMimeType);
  // The block format holds one byte ahead of its UTF-8 text, so mid(1) starts behind it.
  if (data->hasFormat(block)) return QString::fromUtf8(data->data(block).mid(1));
  return data->text();
}

}  // namespace

// FillEncodingMenus calls this again at each menu opening and matches by index, so the order and
// length must be the same on every call.
std::vector<TVpFileEncoding> SelectableEncodings() {
  std::vector<TVpFileEncoding> list = {TVpFileEncoding::Utf8(), TVpFileEncoding::Utf8(true),
                                       TVpFileEncoding::Utf16(false), TVpFileEncoding::Utf16(true)};
  for (const char* page : KnownCodePages())
    list.push_back(TVpFileEncoding::CodePageNamed(page));
  return list;
}

void FillEncodingMenus(TVpFileFrame& frame, QMenu& reopen, QMenu& save) {
  for (const TVpFileEncoding& encoding : SelectableEncodings()) {
    QAction* r = reopen.addAction(EncodingName(encoding));
    QAction* s = save.addAction(EncodingName(encoding));
    r->setCheckable(true);
    s->setCheckable(true);
    // The encoding is captured by value because the loop's reference ends before the entry is ever
    // triggered.
    QObject::connect(r, &QAction::triggered, &reopen, [&frame, encoding] {
      if (TfrmEditor* doc = frame.ActiveDocument()) ReopenWithEncoding(frame, *doc, encoding);
    });
    QObject::connect(s, &QAction::triggered, &save, [&frame, encoding] {
      if (TfrmEditor* doc = frame.ActiveDocument()) SaveWithEncoding(frame, *doc, encoding);
    });
  }
  // The entries show the active document's encoding when the menu opens.
  auto follow = [&frame](QMenu& menu, bool needsFile) {
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&frame, &menu, needsFile] {
      const TfrmEditor* doc = frame.ActiveDocument();
      const std::vector<TVpFileEncoding> all = SelectableEncodings();
      const QList<QAction*> actions = menu.actions();
      // Entry i stands for encoding i: the third action is compared with all[2]. This needs menus
      // that were empty before filling and get no further actions, or ticks shift and the index
      // can pass the end of the list.
      for (qsizetype i = 0; i < actions.size(); ++i) {
        QAction* a = actions[i];
        a->setEnabled(doc != nullptr && (!needsFile || !doc->FileName().empty()));
        TVpFileEncoding shown = all[static_cast<std::size_t>(i)];
        if (doc != nullptr) {
          TVpFileEncoding current = doc->Editor().Lines().FileEncoding();
          // Changes only a local copy. UTF-16 without a byte-order mark thus ticks the same entry
          // as with one, while UTF-8 keeps the flag that tells its two entries apart.
          current.Bom = current.Bom || current.IsUtf16();  // one entry for each UTF-16
          a->setChecked(current == shown);
        } else {
          a->setChecked(false);
        }
      }
    });
  };
  follow(reopen, true);
  follow(save, false);
}

bool ReopenWithEncoding(TVpDocumentHost& host, TfrmEditor& doc, const TVpFileEncoding& encoding) {
  if (doc.FileName().empty() || doc.Loading()) return false;
  if (doc.Editor().Modified()) {
    const QString question = DocumentName(doc) +
                             QStringLiteral(" has unsaved changes. Reopen it as ") +
                             EncodingName(encoding) + QStringLiteral(" and discard them?");
    if (ShowMessage(host.MessageParent(), TVpMessageKind::Confirmation, question,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return false;
  }
  const std::optional<TVpFileEncoding> old = doc.ChosenEncoding();
  // Must come before ReloadFile, which reads the file in the chosen encoding; the old choice is
  // kept for the failure path.
  doc.SetChosenEncoding(encoding);
  try {
    doc.ReloadFile();
  } catch (const std::exception& e) {
    // The text on screen stays as it was, and so does the way the file is read.
    doc.SetChosenEncoding(old);
    // A cancelled load was the user's own decision, so it returns false without a message.
    if (dynamic_cast<const EVpLoadCancelled*>(&e) == nullptr)
      ShowMessage(host.MessageParent(), TVpMessageKind::Error, FileErrorText(e, doc.FileName()));
    return false;
  }
  return true;
}

bool SaveWithEncoding(TVpDocumentHost& host, TfrmEditor& doc, const TVpFileEncoding& encoding) {
  // Part of the file is still to come, in the encoding it was opened in.
  if (doc.Loading()) return false;
  // A returned position means a character did not fit; an empty result means the text is now in
  // the new encoding.
  if (const std::optional<TVpEditPosition> unfit = doc.Memo1->Recode(encoding)) {
    ShowMessage(host.MessageParent(), TVpMessageKind::Error,
                QStringLiteral("The character at line %1, column %2 cannot be saved as %3. "
                               "Nothing was saved.")
                    .arg(unfit->Line)
                    .arg(unfit->Column)
                    .arg(EncodingName(encoding)));
    return false;
  }
  doc.SetChosenEncoding(encoding);
  host.UpdateFileNode(&doc);
  host.UpdateStatusBar();
  // The encoding is already switched here, so a save that returns false does not bring the former
  // one back.
  return host.SaveDocument(doc);
}

void WatchForUnfitText(TVpDocumentHost& host, TfrmEditor& doc) {
  // Copies of the handler share this flag through the pointer, so one No holds for all of them.
  // Each call of this function makes a new flag, which keeps the answer per document.
  auto refused = std::make_shared<bool>(false);
  doc.Memo1->OnUnencodable = [&host, &doc, refused] {
    if (*refused) return false;
    const QString question =
        DocumentName(doc) + QStringLiteral(" is in ") + QString::fromUtf8(doc.Memo1->CodePage()) +
        QStringLiteral(
            ", which has no such character. Convert the document to UTF-8? It is then "
            "saved as UTF-8.");
    if (ShowMessage(host.MessageParent(), TVpMessageKind::Confirmation, question,
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
      *refused = true;
      return false;
    }
    // Recode returns no position on success, hence the negation.
    const bool converted = !doc.Memo1->Recode(TVpFileEncoding::Utf8());
    if (converted) {
      doc.SetChosenEncoding(TVpFileEncoding::Utf8());
      host.UpdateFileNode(&doc);
      host.UpdateStatusBar();
    }
    return converted;
  };
  // A paste asks before the editor starts on it, so the text it pastes is already UTF-8.
  doc.Editor().OnProcessCommand = [&doc](TCustomVpEdit&, TVpEditorCommand& command, char&,
                                         const void*) {
    // The clipboard is read only for a paste. When no room is made for its text, the command
    // becomes ecNone and nothing is pasted.
    if (command == ecPaste && !doc.Memo1->MakeRoomFor(ClipboardText())) command = ecNone;
  };
}

// Only builds the text, showing it is up to the caller; readAs is the encoding the file was opened
// in instead.
QString Utf16FallbackNotice(const std::string& fileName, const TVpFileEncoding& readAs) {
  return QStringLiteral("\"") + ToQPath(fileName) +
         QStringLiteral("\" starts like UTF-16 but is not valid UTF-16: it was opened as ") +
         EncodingName(readAs) + QStringLiteral(" bytes and is saved unchanged.");
}

}  // namespace vp
