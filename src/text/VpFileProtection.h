// What a save must keep of the file it replaces, and the housekeeping around it.
//
// A save writes a temporary file beside the target and renames it over the target. The new file
// gets the old one's owner and group where the process may set them, its permission bits, its
// access control list and its extended attributes, so that replacing a file never widens who may
// read or write it. Where a replacement cannot keep all that, or cannot be made at all, the file is
// written in place after a copy of its old content went to the user's cache folder.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vp {

// ----- who may write

// The identity a save runs under.
struct TVpUserIdentity {
  uid_t Uid = 0;
  gid_t Gid = 0;
  std::vector<gid_t> Groups;  // supplementary groups
  bool Privileged = false;    // may give files any owner and group
  static TVpUserIdentity Current();
};

struct TVpWriteAccess {
  bool ReadOnly = false;  // the user has no write permission on the file itself
  bool OwnerKept = true;  // a replacement can keep the file's owner and group
};

// The decision for a file of status st; mayWrite is what the system says about writing it (a user
// whom permissions do not stop still counts a file without any write bit as read-only, and an
// owner a file without the owner's write bit).
TVpWriteAccess VpWriteAccessFor(const struct stat& st, const TVpUserIdentity& who, bool mayWrite);

// The access of the current process to an existing regular file (links followed); nullopt when
// the name is no such file. Goes through the check installed by SetWriteAccessCheck, if any.
std::optional<TVpWriteAccess> VpWriteAccess(const std::string& fileName);

// Replaces the check behind VpWriteAccess (tests play users they cannot become); an empty one
// restores the real check. Returns the previous one.
using TVpWriteAccessCheck = std::function<std::optional<TVpWriteAccess>(const std::string&)>;
TVpWriteAccessCheck SetWriteAccessCheck(TVpWriteAccessCheck check);

// ----- copying protections

// Gives the open file toFd the access control list and the extended attributes of the file
// fromPath (read through fromFd when that is open, else by name). Attributes the process may not
// set, and any when the file system keeps none, are left out. When the access control list cannot
// be set, the group bits of toFd are narrowed to what the list gave the owning group. Returns 0,
// or the system's error number of a failure that must stop the save.
int VpCopyFileProtections(int fromFd, const std::string& fromPath, int toFd);

// ----- temporary files

// The mkostemp pattern of a save's temporary file in folder: ".vellumpad-<pid>-XXXXXX", so that
// the process that made it can be told.
std::string VpTempFilePattern(const std::string& folder);

// Removes, from folder, the temporary files of saves whose process is gone and that belong to
// this user. Files of running processes (this one included) and other users stay. Returns how
// many were removed.
int VpRemoveStaleTempFiles(const std::string& folder);

// ----- the user's folders

// The folder an XDG variable names (an absolute path; trailing slashes go), else homeFallback
// ("~/.cache", "~/.local/state": a path below the home folder, without "~/") in the user's home,
// taken from HOME or, failing that, the password database ("/tmp" when neither has one). Not
// created.
std::string VpXdgFolder(const char* variable, std::string_view homeFallback);

// ----- backups of files written in place

// "$XDG_CACHE_HOME/vellumpad/backup" (else "~/.cache/vellumpad/backup"), not created.
std::string VpBackupFolder();

// Copies what is left to read of fromFd to toFd; returns 0 or the system's error number.
int VpCopyFileContent(int fromFd, int toFd);

}  // namespace vp
