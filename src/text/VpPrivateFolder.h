// A folder only this user can use, opened so that nobody else can swap it underneath.
//
// The program keeps files that must stay private in folders of its own (the backups of files
// written in place, the documents' recovery records, the instance lock). A path alone is no safe
// handle on such a folder: another user may have made it first, or planted a symbolic link on the
// way. The folder is therefore walked from the root one name at a time, each opened relative to the
// one before, and everything met is checked on what was opened:
// - a folder on the way belongs to root or to this user, and is writable by others only when it
//   is sticky (as /tmp is), so nobody else can rename or replace what lies in it;
// - a symbolic link on the way belongs to root or to this user (a link of the user's own, such as
//   a cache folder moved to another disk, is followed; one planted by somebody else is not);
// - the folder itself is a real folder of this user that no one else may write; read access of
//   others is taken away (mode 0700).
// Missing folders are made with mode 0700. Files inside are then opened relative to Fd(), with
// O_NOFOLLOW and, when made, O_EXCL.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vp {

class TVpPrivateFolder {
 public:
  // Opens path (absolute), making it and the folders above it when create is set. Never throws:
  // Open() tells the outcome, Error() and Why() the reason of a failure.
  explicit TVpPrivateFolder(const std::string& path, bool create = true);
  ~TVpPrivateFolder();
  TVpPrivateFolder(const TVpPrivateFolder&) = delete;
  TVpPrivateFolder& operator=(const TVpPrivateFolder&) = delete;

  bool Open() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  // The system's error number of a failure (EPERM when a check refused what was found).
  int Error() const { return error_; }
  // What was wrong, for a message: "not owned by this user", "writable by others", … Empty when
  // the system's error says it all.
  const std::string& Why() const { return why_; }

 private:
  void Fail(int err, std::string why);

  std::string path_;
  int fd_ = -1;
  int error_ = 0;
  std::string why_;
};

// The files kept in these folders are named by 16 random hexadecimal digits (and a suffix).
inline constexpr std::size_t kVpFileIdLength = 16;
std::string VpNewFileId();
bool VpIsFileId(std::string_view name);

// The file name leads to in the folder open as folderFd, opened with flags, without following a
// link and without waiting on a FIFO, when it is a plain file of this user; -1 else.
int VpOpenOwnFile(int folderFd, const std::string& name, int flags);

}  // namespace vp
