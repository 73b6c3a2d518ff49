// Marks a running instance: a shared advisory lock on the file "VellumpadMutex" in the user's
// runtime folder, held for the life of the object. Other programs can test for it; Vellumpad
// itself never does, and every instance starts normally. Failing to lock is not an error.
#pragma once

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

}  // namespace vp
