// The backup of a file written in place, and what is left of writes that were cut short.
//
// A file that is written in place (truncated, then written anew) has no old copy on the disk
// while it is written. Before it is touched, its old content goes to a backup in the user's
// private backup folder (TVpPrivateFolder), with a record beside it naming the file (its path,
// device and inode), the size of the old content and when the write began; both are synced
// before the file is truncated. The record goes first once the file holds its new content (or
// its old content again): from then on the backup is not needed, and what is left of it is
// removed. A process killed half-way leaves the record, and the next start finds it and offers
// to put the old content back.
//
// Names in the folder are short and fixed in length ("<16 hex digits>" for the content, the same
// with ".rec" for the record) whatever the file's name, so a file with a long name can be saved.
// A writer holds an exclusive lock on both files while it writes, so the files of a running
// instance are never taken for leftovers.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vp {

class TVpPrivateFolder;

// Called at the steps of a write in place, for tests that stop the process there.
using TVpWriteStep = std::function<void(std::string_view step)>;

class TVpInPlaceBackup {
 public:
  // Copies the content of target (open for writing, not yet changed) to a new backup with its
  // record, both synced. targetPath is where the file lies (links resolved); fileName is the
  // name a message shows. Raises EVpFCreateError "Cannot create file %s (no backup in %s)",
  // with the reason after a colon when a check refused the folder, and EVpFOpenError when the
  // old content cannot be read.
  TVpInPlaceBackup(const std::string& fileName, const std::string& targetPath, int target,
                   const TVpWriteStep& step = {});
  // Closes the backup, which stays where it is; Remove or RemoveRecord decide.
  ~TVpInPlaceBackup();
  TVpInPlaceBackup(const TVpInPlaceBackup&) = delete;
  TVpInPlaceBackup& operator=(const TVpInPlaceBackup&) = delete;

  // The copy of the old content.
  const std::string& Path() const { return path_; }
  // Writes the old content to fd from its start and cuts fd there; returns 0 or errno. fd is
  // synced.
  int CopyBack(int fd) const;
  // The file holds its new content or its old one again: the backup is no longer needed.
  void Remove() noexcept;
  // The old content is back, but a message names the copy: only the record goes (the copy is
  // removed as a leftover at a later start).
  void RemoveRecord() noexcept;

 private:
  std::unique_ptr<TVpPrivateFolder> folder_;
  std::string id_;
  std::string path_;
  int content_ = -1;
  int record_ = -1;
};

// A write in place that did not end: the file may hold part of its new content.
struct TVpInterruptedSave {
  std::string TargetPath;  // the file that was being written
  std::string BackupPath;  // its old content
  std::int64_t OldSize = 0;
  std::int64_t Time = 0;  // when the write began, in nanoseconds since the epoch
  // The path still leads to the file that was written (same device and inode). When not, the
  // file was removed or replaced since, and putting the old content back is not offered.
  bool SameFile = false;
  std::string Id;
};

// The writes in place of processes that are gone, found in the backup folder (as
// VpBackupFolder names it); not made when missing. On the way, what is no longer needed is
// removed: copies without a record (the file was never touched, or got its old content back),
// records cut short before the file was touched, and backups of files that hold their old content
// again. Backups of running processes and files that are not of this scheme are left alone.
// Never throws; a folder that cannot be used safely gives nothing.
std::vector<TVpInterruptedSave> VpInterruptedSaves();

// Writes the old content back into the file, checked again to be the one that was written, and
// removes the backup. Returns 0, or the system's error number (EXDEV: the file is another one
// now); the backup then stays.
int VpPutBack(const TVpInterruptedSave& save);

// Removes the backup of an interrupted write; the file stays as it is.
void VpDropBackup(const TVpInterruptedSave& save);

}  // namespace vp
