/*
 * Puts the saves that were cut short into one question and applies the single answer to the whole
 * list. Yes writes the old content back file by file and gathers the failures into one closing
 * message, No drops every backup, and Cancel touches neither files nor backups.
 */
#include "InterruptedSaves.h"

#include <QLocale>
#include <QMessageBox>
#include <QString>
#include <cstring>
#include <vector>

#include "ShellSupport.h"
#include "VpInPlaceBackup.h"

namespace vp {

void OfferInterruptedSaves(QWidget* parent) {
  const std::vector<TVpInterruptedSave> saves = VpInterruptedSaves();
  if (saves.empty()) return;
  const QLocale locale = QLocale::c();
  QString text =
      QStringLiteral("Saving these files was interrupted, and they may be incomplete:\n");
  for (const TVpInterruptedSave& save : saves) {
    text += QStringLiteral("\n") + ToQPath(save.TargetPath);
    text += save.SameFile
                ? QStringLiteral(" (before the save: %1 bytes, kept in %2)")
                : QStringLiteral(" (replaced since; what it held before the save is kept in %2)");
    text =
        text.arg(locale.toString(static_cast<qlonglong>(save.OldSize)), ToQPath(save.BackupPath));
  }
  text += QStringLiteral(
      "\n\nPut back what they held before the save? No keeps them as they are now; Cancel "
      "asks again at the next start.");
  const QMessageBox::StandardButton answer =
      ShowMessage(parent, TVpMessageKind::Confirmation, text,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::No) {
    for (const TVpInterruptedSave& save : saves)
      VpDropBackup(save);
    return;
  }
  if (answer != QMessageBox::Yes) return;
  QString failures;
  for (const TVpInterruptedSave& save : saves) {
    // Writing the old content here would destroy the file that took its place, so Yes passes it
    // over and its backup stays.
    if (!save.SameFile) continue;
    // VpPutBack returns 0 for success and otherwise an error number that strerror can name. The
    // loop goes on after a failure, so one file that cannot be written does not keep the rest from
    // being put back.
    if (const int err = VpPutBack(save))
      failures += QStringLiteral("\n") + ToQPath(save.TargetPath) + QStringLiteral(": ") +
                  QString::fromLocal8Bit(std::strerror(err));
  }
  if (!failures.isEmpty())
    ShowMessage(parent, TVpMessageKind::Error,
                QStringLiteral("Could not put back what these files held before the save; it "
                               "stays in the backup folder:") +
                    failures);
}

}  // namespace vp
