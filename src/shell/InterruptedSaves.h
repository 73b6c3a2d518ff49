// The question at start about files whose write in place was cut short (the process was killed,
// the machine went down): they may hold part of their new content, and their old content waits
// in the backup folder.
#pragma once

class QWidget;

namespace vp {

// Asks once about every such file: Yes puts the old content back, No keeps the files as they
// are and removes the backups, Cancel asks again at the next start. A file that was replaced
// since is never written over; its backup stays until the answer is No. Says nothing when there
// is nothing to ask.
void OfferInterruptedSaves(QWidget* parent);

}  // namespace vp
