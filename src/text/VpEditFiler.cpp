#include "VpEditFiler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "VpFileProtection.h"

namespace vp {

const char* FindLineBreak(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  for (; p < end; ++p)
    if (*p == '\n' || *p == '\r') return p;
  return end;
}

namespace {

// Follows a chain of symbolic links to the file that saving must replace; a path that is no
// link is returned as it is. A chain that does not end sets err to ELOOP.
std::string ResolveLinks(const std::string& path, int& err) {
  namespace fs = std::filesystem;
  err = 0;
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) return current;
    target.resize(static_cast<std::size_t>(n));
    fs::path next(target);
    if (next.is_relative()) next = fs::path(current).parent_path() / next;
    current = next.string();
  }
  err = ELOOP;
  return current;
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

[[noreturn]] void ThrowCreateError(const std::string& fileName, int err) {
  throw EVpFCreateError(VpFormat("Cannot create file %s", fileName.c_str()), err);
}

// Closes a descriptor when it goes out of scope.
class TFdCloser {
 public:
  explicit TFdCloser(int fd) : fd_(fd) {}
  ~TFdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFdCloser(const TFdCloser&) = delete;
  TFdCloser& operator=(const TFdCloser&) = delete;
  int Get() const { return fd_; }
  // Closes now; returns 0 or errno.
  int Close() {
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

TVpEditFiler::TVpEditFiler(std::string fileName)
    : fileName_(std::move(fileName)), buffer_(new char[kDefaultBufferSize]) {}

TVpEditFiler::~TVpEditFiler() {
  CloseFile();
}

void TVpEditFiler::Resize(std::size_t size, std::size_t keep) {
  std::unique_ptr<char[]> fresh(new char[size]);
  std::memcpy(fresh.get(), buffer_.get(), std::min(keep, size));
  buffer_ = std::move(fresh);
  bufferSize_ = size;
}

void TVpEditFiler::CloseFile() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// ---------------------------------------------------------------------------------------------

TVpEditFileReader::TVpEditFileReader(const std::string& fileName) : TVpEditFiler(fileName) {
  fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int err = fd_ < 0 ? errno : EISDIR;
    CloseFile();
    throw EVpFOpenError(VpFormat("Cannot open file %s", fileName.c_str()), err);
  }
  fileSize_ = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
}

TVpEditFileReader::~TVpEditFileReader() = default;

void TVpEditFileReader::FillBuffer() {
  const std::size_t room = bufferSize_ - bufferEnd_;
  const auto left = static_cast<std::uint64_t>(fileSize_ - filePos_);
  std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(left, room));
  char* dest = buffer_.get() + bufferEnd_;
  while (count > 0) {
    const ssize_t n = ::read(fd_, dest, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EVpReadError("Stream read error", n < 0 ? errno : 0);
    dest += n;
    count -= static_cast<std::size_t>(n);
    bufferEnd_ += static_cast<std::size_t>(n);
    filePos_ += n;
  }
}

std::string_view TVpEditFileReader::ReadLine() {
  std::size_t scan = bufferPos_;
  for (;;) {
    const char* buf = buffer_.get();
    const char* end = buf + bufferEnd_;
    const char* p = FindLineBreak(buf + scan, end);
    const bool allRead = filePos_ >= fileSize_;
    const std::size_t start = bufferPos_;
    if (p != end) {
      const auto at = static_cast<std::size_t>(p - buf);
      if (*p == '\n') {
        bufferPos_ = at + 1;
        terminator_ = ltLF;
        return {buf + start, at - start};
      }
      // A CR ends the line; an LF right behind it belongs to the same break. When the CR is the
      // last byte read so far, the next byte decides, so read on and look at the CR again.
      if (at + 1 < bufferEnd_ || allRead) {
        lineBreakFormat_ = lbfCRLF;
        bufferPos_ = at + 1;
        terminator_ = ltCR;
        if (bufferPos_ < bufferEnd_ && buf[bufferPos_] == '\n') {
          ++bufferPos_;
          terminator_ = ltCRLF;
        }
        return {buf + start, at - start};
      }
      scan = at;
    } else {
      if (allRead) {
        bufferPos_ = bufferEnd_;
        terminator_ = ltNone;
        return {buf + start, bufferEnd_ - start};
      }
      scan = bufferEnd_;
    }
    // The line goes on beyond the bytes read: move its start to the front, grow the buffer when
    // the line fills more than half of it, and read more behind it.
    const std::size_t keep = bufferEnd_ - start;
    if (start > 0) {
      std::memmove(buffer_.get(), buf + start, keep);
      scan -= start;
      bufferPos_ = 0;
      bufferEnd_ = keep;
    }
    if (keep * 2 > bufferSize_) Resize(bufferSize_ * 2, keep);
    FillBuffer();
  }
}

void TVpEditFileReader::ReadBlock(char* dest, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::read(fd_, dest, std::min<std::size_t>(count, std::size_t{1} << 30));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EVpReadError("Stream read error", n < 0 ? errno : 0);
    dest += n;
    count -= static_cast<std::size_t>(n);
    filePos_ += n;
  }
}

void TVpEditFileReader::Seek(std::int64_t offset) {
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
    throw EVpReadError("Stream read error", errno);
  filePos_ = offset;
  bufferPos_ = bufferEnd_ = 0;
}

void TVpEditFileReader::SetBufferSize(std::size_t size) {
  if (size == bufferSize_) return;
  const std::size_t keep = bufferEnd_ - bufferPos_;
  if (bufferPos_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + bufferPos_, keep);
    bufferPos_ = 0;
    bufferEnd_ = keep;
  }
  Resize(std::max({size, keep, std::size_t{2}}), keep);
}

// ---------------------------------------------------------------------------------------------

TVpEditFileWriter::TVpEditFileWriter(const std::string& fileName, const TVpWriteSeams& seams,
                                     std::optional<mode_t> newFileMode)
    : TVpEditFiler(fileName), step_(seams.Step) {
  int err = 0;
  targetPath_ = ResolveLinks(fileName, err);
  // A loop of links is no place for a new file.
  if (err != 0) ThrowCreateError(fileName, err);
  struct stat old {};
  const bool exists = ::stat(targetPath_.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode))
    ThrowCreateError(fileName, S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
  const std::string folder = FolderOf(targetPath_);
  VpRemoveStaleTempFiles(folder);

  // A new file under this name would leave the file's other names with the old text.
  if (exists && old.st_nlink > 1) {
    OpenInPlace(old);
    return;
  }
  std::string pattern = VpTempFilePattern(folder);
  fd_ = seams.CreateTemp ? seams.CreateTemp(pattern) : ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) {
    err = errno;
    fd_ = -1;
    // A folder that takes no new file may still hold a file that can be written.
    if (exists && (err == EACCES || err == EPERM)) {
      OpenInPlace(old);
      return;
    }
    ThrowCreateError(fileName, err);
  }
  tempPath_ = pattern;
  if (!exists) {
    // A file that is gone comes back with the mode the caller knew it by, set-id bits aside.
    ::fchmod(fd_, newFileMode ? *newFileMode & 0777 : 0666 & ~CurrentUmask());
    return;
  }

  if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
    // Written in place, a file keeps its owner. One this user may not write (Save asked before)
    // becomes theirs, keeping its group where they belong to it.
    if (::faccessat(AT_FDCWD, targetPath_.c_str(), W_OK, AT_EACCESS) == 0) {
      Discard();
      OpenInPlace(old);
      return;
    }
    [[maybe_unused]] const int ignored = ::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
  }
  // The mode before the access control list: setting the list turns the group bits into its mask.
  err = ::fchmod(fd_, old.st_mode & 07777) == 0 ? 0 : errno;
  if (err == 0) {
    TFdCloser oldFd(::open(targetPath_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    err = VpCopyFileProtections(oldFd.Get(), targetPath_, fd_);
  }
  if (err != 0) {
    Discard();
    ThrowCreateError(fileName, err);
  }
}

void TVpEditFileWriter::OpenInPlace(const struct stat& old) {
  const int flags = O_WRONLY | O_CLOEXEC | O_NONBLOCK;
  fd_ = ::open(targetPath_.c_str(), flags);
  int err = fd_ < 0 ? errno : 0;
  if (fd_ < 0 && err == EACCES && old.st_uid == ::geteuid() &&
      ::chmod(targetPath_.c_str(), (old.st_mode & 07777) | S_IWUSR) == 0) {
    // The owner agreed to replace a read-only file: it is writable just while it is opened.
    fd_ = ::open(targetPath_.c_str(), flags);
    err = fd_ < 0 ? errno : 0;
    ::chmod(targetPath_.c_str(), old.st_mode & 07777);
  }
  if (fd_ < 0) {
    fd_ = -1;
    ThrowCreateError(fileName_, err);
  }
  // The backup and its record are on the disk before the file is touched.
  backup_ = std::make_unique<TVpInPlaceBackup>(fileName_, targetPath_, fd_, step_);
  if (::ftruncate(fd_, 0) != 0) {
    err = errno;
    backup_->Remove();
    ThrowCreateError(fileName_, err);
  }
  inPlace_ = true;
  Step("truncated");
}

const std::string& TVpEditFileWriter::BackupPath() const {
  static const std::string none;
  return backup_ ? backup_->Path() : none;
}

bool TVpEditFileWriter::RestoreBackup() noexcept {
  TFdCloser reopened(fd_ < 0 ? ::open(targetPath_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK) : -1);
  const int target = fd_ >= 0 ? fd_ : reopened.Get();
  return target >= 0 && backup_->CopyBack(target) == 0 && reopened.Close() == 0;
}

void TVpEditFileWriter::FailInPlace(int err) {
  // The old content goes back where it can; the copy stays either way, for the message, and
  // its record too when the old content could not be put back, for the next start.
  failed_ = true;
  bufferPos_ = 0;
  if (RestoreBackup()) backup_->RemoveRecord();
  CloseFile();
  throw EVpWriteError(
      VpFormat("Stream write error (the old content is kept in %s)", BackupPath().c_str()), err);
}

TVpEditFileWriter::~TVpEditFileWriter() {
  if (committed_) return;
  if (inPlace_) {
    // Given up before Commit: the old content goes back, and its backup once it is back.
    if (!failed_ && RestoreBackup()) backup_->Remove();
    return;
  }
  Discard();
}

void TVpEditFileWriter::Discard() noexcept {
  CloseFile();
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
}

void TVpEditFileWriter::WriteLine(std::string_view text) {
  const std::size_t need = text.size() + (lineBreakFormat_ == lbfCRLF ? 2 : 1);
  while (bufferPos_ + need > bufferSize_) {
    Flush();
    if (need > bufferSize_) SetBufferSize(need);
  }
  char* p = buffer_.get() + bufferPos_;
  std::memcpy(p, text.data(), text.size());
  p += text.size();
  if (lineBreakFormat_ == lbfCRLF) *p++ = '\r';
  *p = '\n';
  bufferPos_ += need;
}

void TVpEditFileWriter::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (bufferPos_ == bufferSize_) Flush();
    const std::size_t n = std::min(bytes.size(), bufferSize_ - bufferPos_);
    std::memcpy(buffer_.get() + bufferPos_, bytes.data(), n);
    bufferPos_ += n;
    bytes.remove_prefix(n);
  }
}

void TVpEditFileWriter::Flush() {
  if (bufferPos_ == 0) return;
  if (fd_ < 0) throw EVpWriteError("Stream write error", EBADF);
  const char* p = buffer_.get();
  std::size_t left = bufferPos_;
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : ENOSPC;
      if (inPlace_) FailInPlace(err);
      throw EVpWriteError("Stream write error", err);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
    if (inPlace_) Step("wrote");
  }
  bufferPos_ = 0;
}

void TVpEditFileWriter::SetBufferSize(std::size_t size) {
  if (size == bufferSize_) return;
  Resize(std::max({size, bufferPos_, std::size_t{1}}), bufferPos_);
}

void TVpEditFileWriter::Commit() {
  if (committed_) return;
  Flush();
  if (inPlace_) {
    if (::fsync(fd_) != 0) FailInPlace(errno);
    Step("synced");
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) FailInPlace(errno);
    committed_ = true;
    // Without its record the backup is a leftover: the new content is in.
    backup_->RemoveRecord();
    Step("committed");
    backup_->Remove();
    Step("done");
    return;
  }
  const bool synced = ::fdatasync(fd_) == 0;
  int err = errno;
  const bool closed = ::close(fd_) == 0;
  if (!closed && synced) err = errno;
  fd_ = -1;
  if (!synced || !closed || ::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) {
    if (synced && closed) err = errno;
    Discard();
    throw EVpWriteError("Stream write error", err);
  }
  committed_ = true;
  tempPath_.clear();
  // Make the new directory entry durable too; failing here loses nothing already written.
  namespace fs = std::filesystem;
  fs::path dir = fs::path(targetPath_).parent_path();
  if (dir.empty()) dir = ".";
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

}  // namespace vp
