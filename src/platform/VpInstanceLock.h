// Locks between running instances.
//
// TVpInstanceLock marks a running instance: a shared advisory lock on the file "VellumpadMutex" in
// the user's runtime folder, held for the life of the object. Other programs can test for it;
// Vellumpad itself never does, and every instance starts normally. Failing to lock is not an error.
//
// TVpFolderLock serialises the read-change-replace cycles of the instances that share a folder
// (the settings file's): an exclusive advisory lock on the folder itself, so no lock file is left
// behind.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace vp {

class TVpInstanceLock {
 public:
  // Takes the lock in dir, or in the user's runtime folder when dir is empty
  // ($XDG_RUNTIME_DIR, else the system's temporary folder). Never throws.
  explicit TVpInstanceLock(const std::string& dir = {});
  ~TVpInstanceLock();
  TVpInstanceLock(const TVpInstanceLock&) = delete;
  TVpInstanceLock& operator=(const TVpInstanceLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

  static constexpr const char* kName = "VellumpadMutex";

 private:
  int fd_ = -1;
  std::string path_;
};

class TVpFolderLock {
 public:
  using Clock = std::chrono::steady_clock;

  // Waits for the lock while less time than bound() has passed since the call. The bound is
  // asked again on every try, so it may grow while waiting (with the size of a file that the
  // holder is rewriting). Never throws; Held() tells the outcome.
  TVpFolderLock(const std::string& folder, const std::function<Clock::duration()>& bound);
  ~TVpFolderLock();
  TVpFolderLock(const TVpFolderLock&) = delete;
  TVpFolderLock& operator=(const TVpFolderLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  // Why the lock is not held: EWOULDBLOCK when someone else kept it past the bound, otherwise
  // the error of opening or locking the folder. 0 while held.
  int Error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace vp
