#include "VpEditFiler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// link is returned as it is.
std::string ResolveLinks(const std::string& path) {
  namespace fs = std::filesystem;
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
  return current;
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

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

TVpEditFileWriter::TVpEditFileWriter(const std::string& fileName)
    : TVpEditFiler(fileName), targetPath_(ResolveLinks(fileName)) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(targetPath_).parent_path();
  if (dir.empty()) dir = ".";
  std::string pattern = (dir / ".vellumpad-XXXXXX").string();
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) {
    throw EVpFCreateError(VpFormat("Cannot create file %s", fileName.c_str()), errno);
  }
  tempPath_ = pattern;

  // The new file takes the place of the old one: give it the old one's permissions and, where
  // allowed, its owner; a new file gets the usual permissions for the user's umask.
  struct stat st;
  if (::stat(targetPath_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
      Discard();
      throw EVpFCreateError(VpFormat("Cannot create file %s", fileName.c_str()), err);
    }
    [[maybe_unused]] int ignored = ::fchown(fd_, st.st_uid, st.st_gid);
    ::fchmod(fd_, st.st_mode & 07777);
  } else {
    ::fchmod(fd_, 0666 & ~CurrentUmask());
  }
}

TVpEditFileWriter::~TVpEditFileWriter() {
  if (!committed_) Discard();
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
    if (n <= 0) throw EVpWriteError("Stream write error", n < 0 ? errno : ENOSPC);
    p += n;
    left -= static_cast<std::size_t>(n);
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
