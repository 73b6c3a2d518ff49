#include "VpInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace vp {

namespace {

// The user's runtime folder; without one, a private folder of this user below /tmp (made with
// mode 0700 and used only when it is a real folder this user owns, so nobody else can plant a
// link there).
std::string RuntimeFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) return runtime;
  const std::string folder = "/tmp/vellumpad-" + std::to_string(::getuid());
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    return {};
  return folder;
}

}  // namespace

TVpInstanceLock::TVpInstanceLock(const std::string& dir) {
  const std::string folder = dir.empty() ? RuntimeFolder() : dir;
  if (folder.empty()) return;
  path_ = folder + "/" + kName;
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  // Shared: every running instance holds it at once; a tool that wants to know whether any
  // instance runs asks for an exclusive lock and fails.
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

TVpInstanceLock::~TVpInstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace vp
