/*
 * Asks the user what to do with the unsaved text that recovery records hold, and carries out the
 * answer. OfferRecovery reads the records from the folder VpRecoveryFolder names, lists them in
 * one message through Describe, then deletes them, leaves them alone or rebuilds them into new
 * documents of the frame. A record is removed only on Discard or once its document holds the text,
 * so a failed or postponed recovery can be offered again.
 */
#include "DocumentRecovery.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QString>
#include <exception>
#include <vector>

#include "DocumentHost.h"
#include "EditorUnit.h"
#include "FileCommands.h"
#include "ShellSupport.h"
#include "VpFileProtection.h"
#include "VpHighlighterSet.h"
#include "VpRecoveryJournal.h"

namespace vp {

namespace {

// An untitled document may carry an extension the highlighter box gave it (".cpp").
bool Untitled(const std::string& name) {
  // The empty test must come first, as front() needs a character. A full path such as "/tmp/.rc"
  // starts with a slash and so counts as titled.
  return name.empty() || name.front() == '.';
}

QString Describe(const TVpRecoveryRecord& record, const QLocale& locale) {
  const std::string& name = record.FileName();
  QString line = Untitled(name) ? QStringLiteral("Untitled") : ToQPath(name);
  // Time() counts nanoseconds since the epoch and Qt wants milliseconds: 1500000000 becomes 1500,
  // one and a half seconds.
  const QDateTime when = QDateTime::fromMSecsSinceEpoch(record.Time() / 1000000).toLocalTime();
  line += QStringLiteral(" (last edited %1, %2 bytes unsaved")
              .arg(when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                   locale.toString(static_cast<qlonglong>(record.ChangedBytes())));
  // An untitled document has no file on disk to compare with, so only named ones can get a remark
  // here.
  if (!Untitled(name) && !record.FileMatches()) {
    const bool gone = !QFileInfo::exists(ToQPath(name));
    if (!record.Recoverable())
      line += gone ? QStringLiteral(
                         "; the file is gone, and without it this text cannot be "
                         "rebuilt: the record is kept")
                   : QStringLiteral(
                         "; the file changed on disk since, and without its old "
                         "content this text cannot be rebuilt: the record is kept");
    else
      line += gone ? QStringLiteral("; the file is gone since")
                   : QStringLiteral("; the file changed on disk since");
  }
  return line + QStringLiteral(")");
}

}  // namespace

std::string VpRecoveryFolder() {
  return VpXdgFolder("XDG_STATE_HOME", ".local/state") + "/vellumpad/recovery";
}

void OfferRecovery(TVpFileFrame& frame) {
  std::vector<std::string> setAside;
  std::vector<TVpRecoveryRecord> records = VpRecoveryRecords(VpRecoveryFolder(), &setAside);
  // Unreadable records alone are still worth a message; with neither kind the start stays silent.
  if (records.empty() && setAside.empty()) return;
  QWidget* parent = frame.MessageParent();
  QString unreadable;
  if (!setAside.empty()) {
    unreadable = QStringLiteral("These recovery records cannot be read; they are kept aside:");
    for (const std::string& path : setAside)
      unreadable += QStringLiteral("\n") + ToQPath(path);
  }
  if (records.empty()) {
    ShowMessage(parent, TVpMessageKind::Error, unreadable);
    return;
  }

  // The C locale writes the byte counts the same on every system, without group separators:
  // 1234567.
  const QLocale locale = QLocale::c();
  QString text = QStringLiteral("These documents had unsaved changes when Vellumpad last ended:\n");
  for (const TVpRecoveryRecord& record : records)
    text += QStringLiteral("\n") + Describe(record, locale);
  if (!unreadable.isEmpty()) text += QStringLiteral("\n\n") + unreadable;
  text += QStringLiteral(
      "\n\nRecover opens them with their unsaved changes; Discard deletes what was kept of "
      "them; Later asks again at the next start.");
  const QMessageBox::StandardButton answer =
      ShowMessage(parent, TVpMessageKind::Confirmation, text,
                  QMessageBox::Yes | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Yes,
                  {{QMessageBox::Yes, QStringLiteral("Recover")},
                   {QMessageBox::Discard, QStringLiteral("Discard")},
                   {QMessageBox::Cancel, QStringLiteral("Later")}});
  if (answer == QMessageBox::Discard) {
    // This includes the records that cannot be rebuilt, but not the unreadable ones set aside.
    for (TVpRecoveryRecord& record : records)
      record.Remove();
    return;
  }
  if (answer != QMessageBox::Yes) return;

  QString failures;
  for (TVpRecoveryRecord& record : records) {
    // No document is opened for such a record, and it stays on disk as its line in the message
    // said.
    if (!record.Recoverable()) continue;
    const std::string& name = record.FileName();
    TfrmEditor* doc = frame.NewDocument();
    QString failure;
    try {
      if (!name.empty()) {
        doc->SetFileName(name);
        // Its own colours before its lines come, so that they are scanned once.
        if (!Untitled(name)) doc->SetDocHighlighter(frame.HighlighterSet().FindHighlighter(name));
      }
      // A false Rebuilt and an exception both end as text in failure, so one bad record does not
      // stop the ones after it.
      if (!doc->RecoverText(record).Rebuilt)
        failure = QStringLiteral("its file changed on disk meanwhile");
    } catch (const std::exception& e) {
      failure = FileErrorText(e, name);
    }
    if (failure.isEmpty()) {
      // The document keeps a record of its own by now.
      record.Remove();
      continue;
    }
    failures += QStringLiteral("\n") +
                (Untitled(name) ? QStringLiteral("Untitled") : ToQPath(name)) +
                QStringLiteral(": ") + failure;
    // Clearing the flag first leaves the close no unsaved changes to ask about. The record is not
    // removed on this path, and doc must not be used once its window is closed.
    doc->Editor().SetModified(false);
    if (QMdiSubWindow* sub = frame.WindowOf(doc)) sub->close();
    FlushClosedWindows();
  }
  if (!failures.isEmpty())
    ShowMessage(parent, TVpMessageKind::Error,
                QStringLiteral("Could not recover these documents; what was kept of them stays "
                               "for the next start:") +
                    failures);
}

}  // namespace vp
