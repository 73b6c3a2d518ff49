/*
 * Judges who may write a file, copies access lists and extended attributes to a replacement, names
 * and clears temporary files, and locates the user's cache folder. VpWriteAccess collects the
 * status, the identity and the system's answer, then leaves the decision to VpWriteAccessFor,
 * which works on its arguments alone; an installed check bypasses both. Temporary files carry
 * their maker's process id, written by VpTempFilePattern and read back by TempFileOwner, so the
 * two must agree on the format. The protection copiers return 0 or an errno value and count a
 * feature the file system lacks as success.
 */
#include "VpFileProtection.h"

#include <acl/libacl.h>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vp {

// ---------------------------------------------------------------------------------------------
// who may write

TVpUserIdentity TVpUserIdentity::Current() {
  TVpUserIdentity who;
  // Effective ids, because the system judges file access by them and not by the real ids.
  who.Uid = ::geteuid();
  who.Gid = ::getegid();
  who.Privileged = who.Uid == 0;
  const int count = ::getgroups(0, nullptr);
  if (count > 0) {
    who.Groups.resize(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, who.Groups.data());
    // If the second call fails, for instance because the group list grew in between, got is -1 and
    // the list ends up empty instead of holding zeros that would read as group 0.
    who.Groups.resize(static_cast<std::size_t>(std::max(got, 0)));
  }
  return who;
}

TVpWriteAccess VpWriteAccessFor(const struct stat& st, const TVpUserIdentity& who, bool mayWrite) {
  TVpWriteAccess access;
  const bool owner = st.st_uid == who.Uid;
  // Mode 0444 is read-only even for root, whom the system would let write. Mode 0460 is read-only
  // for its owner although the group may write.
  access.ReadOnly = !mayWrite || (st.st_mode & 0222) == 0 || (owner && (st.st_mode & S_IWUSR) == 0);
  // Without privilege, a new file can be given a group only if the process belongs to it, so
  // owning the old file is not enough to keep its group.
  const bool member = st.st_gid == who.Gid || std::find(who.Groups.begin(), who.Groups.end(),
                                                        st.st_gid) != who.Groups.end();
  // A file with several names is written in place, which keeps its owner whoever writes.
  access.OwnerKept = who.Privileged || st.st_nlink > 1 || (owner && member);
  return access;
}

namespace {

TVpWriteAccessCheck& InstalledCheck() {
  // A function-local static is built on first use, so it is ready even for a call made while other
  // globals are still being initialized.
  static TVpWriteAccessCheck check;
  return check;
}

}  // namespace

std::optional<TVpWriteAccess> VpWriteAccess(const std::string& fileName) {
  if (const TVpWriteAccessCheck& check = InstalledCheck()) return check(fileName);
  struct stat st {};
  if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::nullopt;
  // AT_EACCESS tests the effective ids, matching Current(). The call also takes in access lists
  // and read-only mounts, which the mode bits do not show.
  const bool mayWrite = ::faccessat(AT_FDCWD, fileName.c_str(), W_OK, AT_EACCESS) == 0;
  return VpWriteAccessFor(st, TVpUserIdentity::Current(), mayWrite);
}

TVpWriteAccessCheck SetWriteAccessCheck(TVpWriteAccessCheck check) {
  return std::exchange(InstalledCheck(), std::move(check));
}

// ---------------------------------------------------------------------------------------------
// copying protections

namespace {

// Tells a feature that the kernel or file system lacks from an operation that failed.
bool Unsupported(int err) {
  return err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS;
}

// Runs a size query and a fetch until the buffer was big enough (the attribute may grow between
// the two calls).
template <typename Fetch>
ssize_t FetchGrowing(std::string& buffer, Fetch&& fetch) {
  for (;;) {
    const ssize_t size = fetch(nullptr, 0);
    // Size 0 returns with the buffer untouched, so a caller that reuses a buffer must clear it
    // itself.
    if (size <= 0) return size;
    buffer.resize(static_cast<std::size_t>(size));
    const ssize_t got = fetch(buffer.data(), buffer.size());
    if (got >= 0) {
      buffer.resize(static_cast<std::size_t>(got));
      return got;
    }
    // ERANGE means the data outgrew the buffer after the size query, so the loop asks again. Any
    // other error is final and stays in errno.
    if (errno != ERANGE) return -1;
  }
}

struct AclFree {
  void operator()(void* p) const { ::acl_free(p); }
};
using AclPtr = std::unique_ptr<std::remove_pointer_t<acl_t>, AclFree>;

// The permissions the list gives the owning group, as mode bits of the "other" class; 7 when the
// list has no such entry.
mode_t GroupEntryBits(acl_t acl) {
  acl_entry_t entry;
  for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1;
       which = ACL_NEXT_ENTRY) {
    acl_tag_t tag;
    if (::acl_get_tag_type(entry, &tag) != 0 || tag != ACL_GROUP_OBJ) continue;
    acl_permset_t perms;
    // Ends in the 7 below, which takes nothing away when the caller combines it with the mode
    // bits.
    if (::acl_get_permset(entry, &perms) != 0) break;
    return (::acl_get_perm(perms, ACL_READ) == 1 ? 4 : 0) |
           (::acl_get_perm(perms, ACL_WRITE) == 1 ? 2 : 0) |
           (::acl_get_perm(perms, ACL_EXECUTE) == 1 ? 1 : 0);
  }
  return 7;
}

int CopyAcl(int fromFd, const std::string& fromPath, int toFd) {
  AclPtr acl(fromFd >= 0 ? ::acl_get_fd(fromFd)
                         : ::acl_get_file(fromPath.c_str(), ACL_TYPE_ACCESS));
  if (!acl) return Unsupported(errno) ? 0 : errno;
  // Set also when it says no more than the mode bits: it replaces what the new file may have
  // taken from its folder's default list.
  if (::acl_set_fd(toFd, acl.get()) == 0) return 0;
  // A result of 0 means that mode bits can express the whole list, so a file system without lists
  // loses nothing by dropping it. Other errors still stop the save.
  if (::acl_equiv_mode(acl.get(), nullptr) == 0) return Unsupported(errno) ? 0 : errno;
  // Without the list the group bits would hold its mask, which may give the owning group more
  // than it had: take from them what the list denied that group.
  struct stat st {};
  if (::fstat(toFd, &st) != 0) return errno;
  // Works on the bits toFd already has. If those are 060 from the mask and the list gives the
  // owning group just read, 4 << 3 is 040 and the group keeps 040.
  const mode_t group = (st.st_mode & 070) & (GroupEntryBits(acl.get()) << 3);
  if (::fchmod(toFd, (st.st_mode & 07707) | group) != 0) return errno;
  return 0;
}

int CopyXattrs(int fromFd, const std::string& fromPath, int toFd) {
  std::string names;
  const ssize_t listed = FetchGrowing(names, [&](char* buf, std::size_t size) {
    return fromFd >= 0 ? ::flistxattr(fromFd, buf, size) : ::listxattr(fromPath.c_str(), buf, size);
  });
  if (listed < 0) return Unsupported(errno) ? 0 : errno;

  std::string value;
  for (std::size_t at = 0; at < names.size();) {
    // The list is a run of names that each end in a zero byte. For "user.a" and "user.b" the
    // offset goes 0, 7, 14, and 14 is the end.
    const std::string name(names.c_str() + at);
    at += name.size() + 1;
    // The access control list went its own way.
    if (name.empty() || name.rfind("system.posix_acl_", 0) == 0) continue;
    const ssize_t got = FetchGrowing(value, [&](char* buf, std::size_t size) {
      return fromFd >= 0 ? ::fgetxattr(fromFd, name.c_str(), buf, size)
                         : ::getxattr(fromPath.c_str(), name.c_str(), buf, size);
    });
    if (got < 0) {
      // ENODATA means the attribute vanished between listing and reading. Attributes this process
      // may not read are left out as well.
      if (errno == ENODATA || errno == EPERM || errno == EACCES || Unsupported(errno)) continue;
      return errno;
    }
    // FetchGrowing left the previous attribute's value in the shared buffer, and without this an
    // empty attribute would receive it.
    if (got == 0) value.clear();
    if (::fsetxattr(toFd, name.c_str(), value.data(), value.size(), 0) != 0) {
      // Names this process may not set (security.*, trusted.* for a user) are not ours to keep.
      if (errno == EPERM || errno == EACCES || Unsupported(errno)) continue;
      return errno;
    }
  }
  return 0;
}

}  // namespace

int VpCopyFileProtections(int fromFd, const std::string& fromPath, int toFd) {
  // The access list goes first, and if it fails the attributes are not attempted.
  if (const int err = CopyAcl(fromFd, fromPath, toFd)) return err;
  return CopyXattrs(fromFd, fromPath, toFd);
}

// ---------------------------------------------------------------------------------------------
// temporary files

namespace {

constexpr std::string_view kTempPrefix = ".vellumpad-";
constexpr std::size_t kTempRandom = 6;  // the Xs of the pattern

// The process id in a temporary file's name, or 0 when the name is not one of ours.
pid_t TempFileOwner(std::string_view name) {
  if (name.substr(0, kTempPrefix.size()) != kTempPrefix) return 0;
  name.remove_prefix(kTempPrefix.size());
  const std::size_t dash = name.find('-');
  // For ".vellumpad-4242-a1B2c3" the rest after the prefix is 11 characters with the dash at 4,
  // which leaves the required 6, and the result is 4242.
  if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != kTempRandom)
    return 0;
  long long pid = 0;
  for (const char c : name.substr(0, dash)) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
    // Tested after each digit, so a long run of digits is refused before the sum can overflow.
    if (pid > 0x7FFFFFFF) return 0;
  }
  return static_cast<pid_t>(pid);
}

bool ProcessGone(pid_t pid) {
  // Signal 0 delivers nothing and just checks that the process exists. EPERM means it runs under
  // another user, so it is not gone.
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string VpTempFilePattern(const std::string& folder) {
  std::string pattern = folder.empty() ? std::string(".") : folder;
  if (pattern.back() != '/') pattern += '/';
  pattern += kTempPrefix;
  pattern += std::to_string(::getpid());
  pattern += '-';
  pattern.append(kTempRandom, 'X');
  return pattern;
}

int VpRemoveStaleTempFiles(const std::string& folder) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                          ::closedir);
  if (!dir) return 0;
  const pid_t self = ::getpid();
  const uid_t user = ::geteuid();
  int removed = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const pid_t pid = TempFileOwner(entry->d_name);
    // Zero must be excluded before the kill call, where it would stand for the caller's own
    // process group. An id since taken by another process keeps its file until that process ends.
    if (pid <= 0 || pid == self || !ProcessGone(pid)) continue;
    struct stat st {};
    // Looked up relative to the open folder and without following links, so a link with a matching
    // name is left in place.
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || st.st_uid != user)
      continue;
    if (::unlinkat(::dirfd(dir.get()), entry->d_name, 0) == 0) ++removed;
  }
  return removed;
}

// ---------------------------------------------------------------------------------------------
// backups

std::string VpXdgFolder(const char* variable, std::string_view homeFallback) {
  std::string folder;
  const char* xdg = std::getenv(variable);
  // A relative value is ignored as if the variable were unset, since it would depend on the
  // current folder.
  if (xdg != nullptr && xdg[0] == '/') {
    folder = xdg;
  } else {
    const char* home = std::getenv("HOME");
    std::string homeDir = home != nullptr && home[0] == '/' ? home : "";
    if (homeDir.empty()) {
      if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_dir != nullptr)
        homeDir = pw->pw_dir;
    }
    if (homeDir.empty()) homeDir = "/tmp";
    folder = homeDir + "/" + std::string(homeFallback);
  }
  // "/var/cache//" becomes "/var/cache", while a lone "/" stays.
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  return folder;
}

std::string VpBackupFolder() {
  return VpXdgFolder("XDG_CACHE_HOME", ".cache") + "/vellumpad/backup";
}

int VpCopyFileContent(int fromFd, int toFd) {
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  const std::unique_ptr<char[]> buffer(new char[kChunk]);
  for (;;) {
    const ssize_t got = ::read(fromFd, buffer.get(), kChunk);
    // A signal interrupted the call before any data moved, so it is simply repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    const char* p = buffer.get();
    std::size_t left = static_cast<std::size_t>(got);
    while (left > 0) {
      const ssize_t put = ::write(toFd, p, left);
      if (put < 0 && errno == EINTR) continue;
      // A write of 0 bytes is reported as a full disk, because retrying it could loop forever.
      if (put <= 0) return put < 0 ? errno : ENOSPC;
      // A write may take fewer bytes than offered, and the inner loop sends the rest before the
      // buffer is filled again.
      p += put;
      left -= static_cast<std::size_t>(put);
    }
  }
}

}  // namespace vp
