#include "VpInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "VpPrivateFolder.h"

namespace vp {

TVpInstanceLock::TVpInstanceLock(const std::string& dir) {
  // The user's runtime folder; without one, a private folder of this user below /tmp. Either is
  // used only when it is a real folder of this user's that nobody else can write, reached with
  // no link of somebody else's on the way, so nobody else can plant the lock file.
  std::string folder = dir;
  bool create = false;
  if (folder.empty()) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    create = runtime == nullptr || *runtime == '\0';
    folder = create ? "/tmp/vellumpad-" + std::to_string(::geteuid()) : std::string(runtime);
  }
  const TVpPrivateFolder opened(folder, create);
  if (!opened.Open()) return;
  path_ = folder + "/" + kName;
  // Non-blocking and checked: a FIFO or device planted under the name must not hold up the start.
  const int fd = ::openat(opened.Fd(), kName,
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) return;
  struct stat st {};
  // Shared: every running instance holds it at once; a tool that wants to know whether any
  // instance runs asks for an exclusive lock and fails.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

TVpInstanceLock::~TVpInstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

// ---------------------------------------------------------------------------------------------

TVpFolderLock::TVpFolderLock(const std::string& folder,
                             const std::function<Clock::duration()>& bound) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error_ = errno;
    return;
  }
  const Clock::time_point start = Clock::now();
  // Short naps first (the usual holder is done in milliseconds), longer ones for a long wait.
  Clock::duration nap = std::chrono::milliseconds(2);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      error_ = errno;
      break;
    }
    const Clock::duration left = start + (bound ? bound() : Clock::duration::zero()) - Clock::now();
    if (left <= Clock::duration::zero()) {
      error_ = EWOULDBLOCK;
      break;
    }
    std::this_thread::sleep_for(std::min(nap, left));
    nap = std::min<Clock::duration>(nap * 2, std::chrono::milliseconds(50));
  }
  ::close(fd);
}

TVpFolderLock::~TVpFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace vp
