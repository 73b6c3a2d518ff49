/*
 * Opens a folder by walking its path from the root one name at a time, checking owner and mode on
 * the descriptor obtained at each step. The constructor keeps the names still to visit in a queue
 * and the folders entered on a stack, so a link's target can be put in front of the queue and ".."
 * becomes a pop. A refusal records an error number and, for its own checks, a reason, and the
 * stack closes what was opened. Success hands the last descriptor to the object. Beside this,
 * helpers make and test file ids and open plain files relative to such a folder.
 */
#include "VpPrivateFolder.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <deque>
#include <utility>
#include <vector>

namespace vp {

namespace {

// One link more than this ends the walk with ELOOP, so links that lead to each other cannot keep
// refilling the queue.
constexpr int kMaxLinks = 40;

// The names of path, without empty ones and ".".
std::deque<std::string> NamesOf(const std::string& path) {
  // "//a/./b/" gives "a" and "b". A ".." is kept, because after a link only the walk itself knows
  // which folder it leads to.
  std::deque<std::string> names;
  std::size_t at = 0;
  while (at < path.size()) {
    const std::size_t slash = path.find('/', at);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    std::string name = path.substr(at, end - at);
    if (!name.empty() && name != ".") names.push_back(std::move(name));
    at = end + 1;
  }
  return names;
}

// The descriptors of the folders walked through, the root first; closes them all.
class TFolderStack {
 public:
  ~TFolderStack() {
    for (const int fd : fds_)
      ::close(fd);
  }
  int Top() const { return fds_.back(); }
  void Push(int fd) { fds_.push_back(fd); }
  // ".." of the root is the root.
  void Pop() {
    if (fds_.size() <= 1) return;
    ::close(fds_.back());
    fds_.pop_back();
  }
  void BackToRoot() {
    while (fds_.size() > 1)
      Pop();
  }
  // Hands the top descriptor over to the caller.
  int Release() {
    const int fd = fds_.back();
    // Taken off the stack before it is returned, or the destructor would close the caller's
    // descriptor.
    fds_.pop_back();
    return fd;
  }

 private:
  std::vector<int> fds_;
};

}  // namespace

TVpPrivateFolder::TVpPrivateFolder(const std::string& path, bool create) : path_(path) {
  if (path.empty() || path[0] != '/') {
    Fail(EINVAL, "the folder's path is not absolute");
    return;
  }
  const uid_t self = ::geteuid();
  TFolderStack walked;
  const int root = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    Fail(errno, {});
    return;
  }
  walked.Push(root);
  std::deque<std::string> names = NamesOf(path);
  int links = 0;
  // The folders entered so far as text, for messages and the root check at the end; the opening
  // itself goes by descriptors alone.
  std::string walkedPath;
  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    const bool last = names.empty();
    if (name == "..") {
      if (last) {
        Fail(EINVAL, "the folder's path ends in \"..\"");
        return;
      }
      walked.Pop();
      // "/a/b" becomes "/a". At the root the text is empty and stays so, in step with Pop.
      walkedPath = walkedPath.substr(0, walkedPath.rfind('/'));
      continue;
    }
    const std::string here = walkedPath + "/" + name;
    struct stat st {};
    if (::fstatat(walked.Top(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !create) {
        Fail(errno, {});
        return;
      }
      // EEXIST means another process made the name since the look before; the second fstatat then
      // reads what is there.
      if (::mkdirat(walked.Top(), name.c_str(), 0700) != 0 && errno != EEXIST) {
        Fail(errno, {});
        return;
      }
      if (::fstatat(walked.Top(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        Fail(errno, {});
        return;
      }
    }
    if (S_ISLNK(st.st_mode)) {
      if (last) {
        Fail(EPERM, here + " is a symbolic link");
        return;
      }
      if (st.st_uid != 0 && st.st_uid != self) {
        Fail(EPERM, "the symbolic link " + here + " belongs to another user");
        return;
      }
      if (++links > kMaxLinks) {
        Fail(ELOOP, {});
        return;
      }
      // Some links, such as those in /proc, report a size of 0, hence the fallback length.
      std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
      const ssize_t n = ::readlinkat(walked.Top(), name.c_str(), target.data(), target.size());
      if (n < 0) {
        Fail(errno, {});
        return;
      }
      target.resize(static_cast<std::size_t>(n));
      if (!target.empty() && target[0] == '/') {
        // An absolute target starts over at the root; a relative one goes on from the folder
        // holding the link, which is still on top.
        walked.BackToRoot();
        walkedPath.clear();
      }
      std::deque<std::string> more = NamesOf(target);
      // With "c" still to visit and a link to "x/y", the queue becomes "x", "y", "c".
      names.insert(names.begin(), more.begin(), more.end());
      continue;
    }
    const int fd = ::openat(walked.Top(), name.c_str(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      Fail(errno == ELOOP ? EPERM : errno, errno == ELOOP ? here + " is a symbolic link" : "");
      return;
    }
    walked.Push(fd);
    walkedPath = here;
    // What was opened counts, not what the name showed a moment before.
    if (::fstat(fd, &st) != 0) {
      Fail(errno, {});
      return;
    }
    if (!last) {
      if (st.st_uid != 0 && st.st_uid != self) {
        Fail(EPERM, here + " belongs to another user");
        return;
      }
      if ((st.st_mode & 022) != 0 && (st.st_mode & S_ISVTX) == 0) {
        Fail(EPERM, here + " is writable by others");
        return;
      }
      continue;
    }
    if (st.st_uid != self) {
      Fail(EPERM, here + " belongs to another user");
      return;
    }
    // Unlike for the folders above, a sticky bit does not excuse write access here.
    if ((st.st_mode & 022) != 0) {
      Fail(EPERM, here + " is writable by others");
      return;
    }
    // Mode 0755 becomes 0700; the mask keeps the owner's bits and the special ones.
    if ((st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 07700) != 0) {
      Fail(errno, {});
      return;
    }
  }
  // A path such as "/" or "/." yields no names, so the loop never ran and checked nothing.
  if (walkedPath.empty()) {
    Fail(EPERM, "the root folder is no private folder");
    return;
  }
  fd_ = walked.Release();
}

TVpPrivateFolder::~TVpPrivateFolder() {
  if (fd_ >= 0) ::close(fd_);
}

void TVpPrivateFolder::Fail(int err, std::string why) {
  error_ = err;
  why_ = std::move(why);
}

std::string VpNewFileId() {
  unsigned char bytes[kVpFileIdLength / 2];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Without the system's randomness the clock and the process still make a name that is
    // unlikely to be taken; O_EXCL catches the rest.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::uint64_t mix = static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^
                              static_cast<std::uint64_t>(now.tv_sec) ^
                              (static_cast<std::uint64_t>(::getpid()) << 40);
    // Half of kVpFileIdLength is 8, the size of mix; a longer id would make this read past it.
    std::memcpy(bytes, &mix, sizeof bytes);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (const unsigned char b : bytes) {
    // The high half goes first: the byte 0x3f gives "3f".
    id += kHex[b >> 4];
    id += kHex[b & 15];
  }
  return id;
}

bool VpIsFileId(std::string_view name) {
  // Upper-case digits are refused below, as VpNewFileId writes lower case only.
  if (name.size() != kVpFileIdLength) return false;
  for (const char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

int VpOpenOwnFile(int folder, const std::string& name, int flags) {
  const int fd = ::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace vp
