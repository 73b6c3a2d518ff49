/*
 * Copies a file's old content to the backup folder before the file is overwritten in place, and
 * finds and restores such copies after an interrupted save. The constructor writes and syncs the
 * copy, then a record naming the file by path, device and inode, so a complete record implies a
 * complete copy. Both are locked while the backup object holds them open, which lets
 * VpInterruptedSaves tell a running writer from a dead one. Removal takes the record first, and a
 * copy without a record counts as leftover. VpPutBack and VpDropBackup act on an entry
 * VpInterruptedSaves returned.
 */
#include "VpInPlaceBackup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

#include "VpEditTypes.h"
#include "VpFileProtection.h"
#include "VpPrivateFolder.h"

namespace vp {

namespace {

constexpr std::string_view kRecordSuffix = ".rec";
constexpr std::size_t kIdLength = kVpFileIdLength;
constexpr std::string_view kRecordHeader = "Vellumpad in-place backup 1\n";
constexpr std::string_view kRecordEnd = "end\n";
// Ample for a real record: a path of 4096 bytes with each one escaped takes 12288.
constexpr std::size_t kMaxRecordBytes = 64 * 1024;

std::int64_t NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Wall-clock nanoseconds, since another process may read the value after a restart, when a
  // monotonic clock would mean nothing.
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A path in one line of the record: bytes that would end or split the line are written %XX.
std::string EscapePath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : path) {
    const auto b = static_cast<unsigned char>(c);
    // "/a b" becomes "/a%20b". Escaping the percent sign itself, as %25, keeps decoding
    // unambiguous; bytes from 0x80 up pass unchanged.
    if (b <= 0x20 || b == '%' || b == 0x7F) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> UnescapePath(std::string_view text) {
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    // Lower-case digits are refused, as EscapePath writes upper case.
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must be present: "%2" fails here, while "%20" passes.
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

struct TRecord {
  std::string TargetPath;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::int64_t Size = 0;
  std::int64_t Time = 0;
};

// ParseRecord expects exactly these keys in this order, so the two must change together. The end
// line comes last so that a record cut short lacks it.
std::string FormatRecord(const TRecord& r) {
  std::string text(kRecordHeader);
  text += "device " + std::to_string(r.Device) + "\n";
  text += "inode " + std::to_string(r.Inode) + "\n";
  text += "size " + std::to_string(r.Size) + "\n";
  text += "time " + std::to_string(r.Time) + "\n";
  text += "path " + EscapePath(r.TargetPath) + "\n";
  text += kRecordEnd;
  return text;
}

bool ParseNumber(std::string_view text, std::uint64_t& value) {
  // The largest 64-bit value, 18446744073709551615, has 20 digits.
  if (text.empty() || text.size() > 20) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const std::uint64_t next = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Detects wrap-around: for 18446744073709551616 the last step gives 0, and 0 / 10 is not the
    // 1844674407370955161 from before.
    if (next / 10 != value) return false;
    value = next;
  }
  return true;
}

// A record as it must be, or nothing (one cut short by a kill while it was written).
std::optional<TRecord> ParseRecord(std::string_view text) {
  if (!text.starts_with(kRecordHeader) || !text.ends_with(kRecordEnd)) return std::nullopt;
  text.remove_prefix(kRecordHeader.size());
  text.remove_suffix(kRecordEnd.size());
  TRecord r;
  std::uint64_t size = 0, time = 0;
  int fields = 0;
  for (const char* key : {"device ", "inode ", "size ", "time ", "path "}) {
    const std::size_t eol = text.find('\n');
    if (eol == std::string_view::npos) return std::nullopt;
    std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol + 1);
    if (!line.starts_with(key)) return std::nullopt;
    line.remove_prefix(std::strlen(key));
    bool ok = true;
    // The counter follows the key list above, so case 0 is the device and the default case is the
    // path.
    switch (fields++) {
      case 0:
        ok = ParseNumber(line, r.Device);
        break;
      case 1:
        ok = ParseNumber(line, r.Inode);
        break;
      case 2:
        // The value ends up in a signed field, so the upper half of the unsigned range is refused.
        ok = ParseNumber(line, size) && size <= INT64_MAX;
        break;
      case 3:
        ok = ParseNumber(line, time) && time <= INT64_MAX;
        break;
      default: {
        auto path = UnescapePath(line);
        // The path must be absolute, because the process that reads it may run in a different
        // folder.
        ok = path && !path->empty() && (*path)[0] == '/';
        if (ok) r.TargetPath = std::move(*path);
      }
    }
    if (!ok) return std::nullopt;
  }
  // Anything left between the path and the end line makes the record invalid.
  if (!text.empty()) return std::nullopt;
  r.Size = static_cast<std::int64_t>(size);
  r.Time = static_cast<std::int64_t>(time);
  return r;
}

// Returns 0 or an errno value. A short write continues with the rest, and a write of 0 bytes
// counts as a full disk so that the loop ends.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Owns one descriptor, with -1 for none. Closing it also gives up a flock taken through it, so the
// lifetime of a TFd is the lifetime of its lock.
class TFd {
 public:
  explicit TFd(int fd = -1) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Whether the two open files hold the same bytes from their starts.
bool SameContent(int a, int b) {
  struct stat sa {
  }, sb{};
  if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0 || sa.st_size != sb.st_size) return false;
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  const std::unique_ptr<char[]> bufA(new char[kChunk]), bufB(new char[kChunk]);
  for (off_t at = 0; at < sa.st_size;) {
    // pread takes an explicit offset and leaves the file positions alone.
    const ssize_t na = ::pread(a, bufA.get(), kChunk, at);
    const ssize_t nb = ::pread(b, bufB.get(), kChunk, at);
    // Read errors, an early end and unequal read lengths all count as different, so in doubt the
    // caller keeps the backup.
    if (na <= 0 || na != nb || std::memcmp(bufA.get(), bufB.get(), static_cast<std::size_t>(na)))
      return false;
    at += na;
  }
  return true;
}

// Copies all of from to to, from both starts, cuts to there and syncs it; 0 or errno.
int CopyWhole(int from, int to) {
  if (::lseek(from, 0, SEEK_SET) != 0 || ::lseek(to, 0, SEEK_SET) != 0) return errno;
  if (const int err = VpCopyFileContent(from, to)) return err;
  // The position after copying is the new length. Putting 60 bytes into a file of 100 leaves 40
  // stale ones, which ftruncate removes. Cutting last means the file is not emptied before the
  // content arrives.
  const off_t end = ::lseek(to, 0, SEEK_CUR);
  if (end < 0 || ::ftruncate(to, end) != 0 || ::fsync(to) != 0) return errno;
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TVpInPlaceBackup::TVpInPlaceBackup(const std::string& fileName, const std::string& targetPath,
                                   int target, const TVpWriteStep& step) {
  const std::string folderPath = VpBackupFolder();
  folder_ = std::make_unique<TVpPrivateFolder>(folderPath);
  // Undoes what exists so far and throws, so it does not return. It must close the descriptors
  // itself, because the destructor does not run when a constructor throws.
  const auto fail = [&](int err, const std::string& why) {
    if (content_ >= 0) {
      ::close(content_);
      ::unlinkat(folder_->Fd(), id_.c_str(), 0);
    }
    if (record_ >= 0) {
      ::close(record_);
      ::unlinkat(folder_->Fd(), (id_ + std::string(kRecordSuffix)).c_str(), 0);
    }
    content_ = record_ = -1;
    std::string message =
        VpFormat("Cannot create file %s (no backup in %s", fileName.c_str(), folderPath.c_str());
    if (!why.empty()) message += ": " + why;
    throw EVpFCreateError(message + ")", err);
  };
  if (!folder_->Open()) fail(folder_->Error(), folder_->Why());

  // The old content is read from the very file that is about to be written.
  struct stat st {};
  if (::fstat(target, &st) != 0) fail(errno, {});
  // Opened a second time for reading, through the path. The device and inode comparison below
  // proves that the path still leads to the file behind target. O_NONBLOCK keeps the open from
  // hanging if a pipe now has that name.
  TFd old(::open(targetPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat oldSt {};
  if (old.Get() < 0 || ::fstat(old.Get(), &oldSt) != 0 || oldSt.st_dev != st.st_dev ||
      oldSt.st_ino != st.st_ino) {
    // EXDEV stands for a path that now leads to a different file, where no system call failed.
    const int err = old.Get() < 0 ? errno : EXDEV;
    throw EVpFOpenError(VpFormat("Cannot open file %s", fileName.c_str()), err);
  }

  for (int tries = 0; content_ < 0; ++tries) {
    id_ = VpNewFileId();
    content_ = ::openat(folder_->Fd(), id_.c_str(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // O_EXCL makes a name already in use fail with EEXIST, and the loop then draws a new id. Any
    // other error, or the 18th taken name, gives up.
    if (content_ < 0 && (errno != EEXIST || tries > 16)) fail(errno, {});
  }
  ::flock(content_, LOCK_EX);
  int err = VpCopyFileContent(old.Get(), content_);
  // Synced before the record is created; otherwise a crash could leave a valid record pointing at
  // an incomplete copy.
  if (err == 0 && ::fsync(content_) != 0) err = errno;
  if (err != 0) fail(err, {});
  path_ = folderPath + "/" + id_;
  if (step) step("backup-content");

  const std::string recordName = id_ + std::string(kRecordSuffix);
  record_ = ::openat(folder_->Fd(), recordName.c_str(),
                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (record_ < 0) fail(errno, {});
  ::flock(record_, LOCK_EX);
  TRecord record;
  record.TargetPath = targetPath;
  record.Device = static_cast<std::uint64_t>(st.st_dev);
  record.Inode = static_cast<std::uint64_t>(st.st_ino);
  // VpInterruptedSaves compares this with the length of the copy and leaves the backup alone when
  // they differ.
  record.Size = static_cast<std::int64_t>(oldSt.st_size);
  record.Time = NowNs();
  err = WriteAll(record_, FormatRecord(record));
  if (err == 0 && ::fsync(record_) != 0) err = errno;
  // The record's name too must be on the disk before the file is cut.
  if (err == 0 && ::fsync(folder_->Fd()) != 0) err = errno;
  if (err != 0) fail(err, {});
  if (step) step("backup-record");
}

// Closes without deleting. Unless Remove or RemoveRecord ran before, copy and record stay on disk,
// and with the locks gone a later scan can find them.
TVpInPlaceBackup::~TVpInPlaceBackup() {
  if (content_ >= 0) ::close(content_);
  if (record_ >= 0) ::close(record_);
}

int TVpInPlaceBackup::CopyBack(int fd) const {
  // Rewrites fd from its start and cuts it to the old length. The backup itself stays, so removing
  // it is a separate step.
  return CopyWhole(content_, fd);
}

void TVpInPlaceBackup::RemoveRecord() noexcept {
  // Makes a second call harmless, including the one from Remove after an earlier RemoveRecord.
  if (record_ < 0) return;
  ::unlinkat(folder_->Fd(), (id_ + std::string(kRecordSuffix)).c_str(), 0);
  ::fsync(folder_->Fd());
  ::close(record_);
  record_ = -1;
}

void TVpInPlaceBackup::Remove() noexcept {
  // The record goes first: a kill after this step leaves a copy without a record, which the next
  // scan clears. The other order would leave a record with nothing to restore.
  RemoveRecord();
  if (content_ < 0) return;
  ::unlinkat(folder_->Fd(), id_.c_str(), 0);
  ::close(content_);
  content_ = -1;
}

// ---------------------------------------------------------------------------------------------

namespace {

struct TFoundBackup {
  TRecord Record;
  std::string Id;
};

// Opens and locks the backup's record, and reads it. Nothing when a running writer holds it
// (live) or it is unusable; a record cut short is removed with its copy, since the file was not
// touched yet. The lock stays with fd.
std::optional<TRecord> LockRecord(int folder, const std::string& id, TFd& fd, bool& live) {
  live = false;
  const std::string name = id + std::string(kRecordSuffix);
  fd.Reset(VpOpenOwnFile(folder, name, O_RDWR));
  if (fd.Get() < 0) return std::nullopt;
  // LOCK_NB keeps a scan from waiting for a save in progress; a refused lock is reported through
  // live.
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    live = true;
    return std::nullopt;
  }
  std::string text(kMaxRecordBytes, '\0');
  const ssize_t n = ::pread(fd.Get(), text.data(), text.size(), 0);
  // A read error says nothing about the record's content, so unlike a record that does not parse
  // it deletes nothing.
  if (n < 0) return std::nullopt;
  text.resize(static_cast<std::size_t>(n));
  auto record = ParseRecord(text);
  if (!record) {
    ::unlinkat(folder, name.c_str(), 0);
    ::unlinkat(folder, id.c_str(), 0);
  }
  return record;
}

// The folder is synced between the two removals, so that after a crash the record cannot still be
// there with its copy gone.
void RemoveBackup(int folder, const std::string& id) {
  ::unlinkat(folder, (id + std::string(kRecordSuffix)).c_str(), 0);
  ::fsync(folder);
  ::unlinkat(folder, id.c_str(), 0);
}

// Opens the written file by its path, if it is still the same file; -1 with errno else.
int OpenTarget(const TVpInterruptedSave& save, const TRecord& record, int flags) {
  int fd = ::open(save.TargetPath.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  // When writing is refused on a regular file this user owns, the owner's write bit is added just
  // for the open: 0444 becomes 0644 and then 0444 again. The descriptor keeps its write access
  // after the mode is put back.
  if (fd < 0 && errno == EACCES && (flags & O_ACCMODE) != O_RDONLY &&
      ::lstat(save.TargetPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      st.st_uid == ::geteuid() &&
      ::chmod(save.TargetPath.c_str(), (st.st_mode & 07777) | 0200) == 0) {
    // The user's own read-only file was written the same way.
    fd = ::open(save.TargetPath.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    ::chmod(save.TargetPath.c_str(), st.st_mode & 07777);
  }
  if (fd < 0) return -1;
  // A file replaced since the save has another inode under the same path, and writing old content
  // into it would destroy unrelated data.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uint64_t>(st.st_dev) != record.Device ||
      static_cast<std::uint64_t>(st.st_ino) != record.Inode) {
    ::close(fd);
    // Set after the close, which may itself change errno.
    errno = EXDEV;
    return -1;
  }
  return fd;
}

}  // namespace

std::vector<TVpInterruptedSave> VpInterruptedSaves() {
  std::vector<TVpInterruptedSave> found;
  const std::string folderPath = VpBackupFolder();
  TVpPrivateFolder folder(folderPath, false);
  if (!folder.Open()) return found;
  // closedir will close the descriptor the stream was given, and the folder object still needs its
  // own.
  const int dirFd = ::dup(folder.Fd());
  if (dirFd < 0) return found;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(dirFd), ::closedir);
  // The stream takes over dirFd on success alone, so here it has to be closed by hand.
  if (!dir) {
    ::close(dirFd);
    return found;
  }
  // All names are gathered before anything is deleted, so the removals below do not disturb the
  // directory reading.
  std::vector<std::string> copies, records;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (VpIsFileId(name)) copies.emplace_back(name);
    if (name.size() == kIdLength + kRecordSuffix.size() && name.ends_with(kRecordSuffix) &&
        VpIsFileId(name.substr(0, kIdLength)))
      records.emplace_back(name.substr(0, kIdLength));
  }

  for (const std::string& id : records) {
    bool live = false;
    // Declared inside the loop, so each record's lock is released before the next record is tried.
    TFd lock;
    const std::optional<TRecord> record = LockRecord(folder.Fd(), id, lock, live);
    if (!record) continue;
    TFd copy(VpOpenOwnFile(folder.Fd(), id, O_RDONLY));
    struct stat st {};
    if (copy.Get() < 0) {
      // Nothing to put back: the record alone helps nobody.
      if (errno == ENOENT) ::unlinkat(folder.Fd(), (id + std::string(kRecordSuffix)).c_str(), 0);
      continue;
    }
    // A copy of another length than recorded is not ours to judge: it stays as it is.
    if (::fstat(copy.Get(), &st) != 0 || st.st_size != record->Size) continue;
    TVpInterruptedSave save;
    save.TargetPath = record->TargetPath;
    save.BackupPath = folderPath + "/" + id;
    save.OldSize = record->Size;
    save.Time = record->Time;
    save.Id = id;
    TFd target(OpenTarget(save, *record, O_RDONLY));
    // A target that is missing or replaced is still reported, with SameFile false. VpPutBack opens
    // it under the same identity check and would refuse it.
    save.SameFile = target.Get() >= 0;
    // This happens when the save died before its first write, or after the old content was
    // restored but before the record went.
    if (save.SameFile && SameContent(target.Get(), copy.Get())) {
      // The file holds its old content: nothing was lost.
      RemoveBackup(folder.Fd(), id);
      continue;
    }
    found.push_back(std::move(save));
  }

  // Copies without a record: the file was never touched, or got its old content back.
  for (const std::string& id : copies) {
    // Looked up again because the listing is older than the loop above, which may have removed
    // records and copies.
    struct stat st {};
    if (::fstatat(folder.Fd(), (id + std::string(kRecordSuffix)).c_str(), &st,
                  AT_SYMLINK_NOFOLLOW) == 0)
      continue;
    TFd copy(VpOpenOwnFile(folder.Fd(), id, O_RDONLY));
    // The writer holds a lock on its copy until it closes it, so a refused lock means the copy is
    // still in use.
    if (copy.Get() < 0 || ::flock(copy.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    // Its writer may have made the record just now.
    if (::fstatat(folder.Fd(), (id + std::string(kRecordSuffix)).c_str(), &st,
                  AT_SYMLINK_NOFOLLOW) == 0)
      continue;
    ::unlinkat(folder.Fd(), id.c_str(), 0);
  }
  return found;
}

int VpPutBack(const TVpInterruptedSave& save) {
  TVpPrivateFolder folder(VpBackupFolder(), false);
  if (!folder.Open()) return folder.Error();
  // The id becomes a file name inside the backup folder, so its form is checked before any name is
  // built from it.
  if (!VpIsFileId(save.Id)) return EINVAL;
  // The record's lock is held while the content goes back, so no other instance does the same.
  bool live = false;
  TFd lock;
  const std::optional<TRecord> record = LockRecord(folder.Fd(), save.Id, lock, live);
  // Tells a backup another process holds from one that is gone or unusable.
  if (!record) return live ? EWOULDBLOCK : ENOENT;
  TFd copy(VpOpenOwnFile(folder.Fd(), save.Id, O_RDONLY));
  if (copy.Get() < 0) return errno;
  TFd target(OpenTarget(save, *record, O_WRONLY));
  if (target.Get() < 0) return errno;
  // On failure the backup is kept, so the call can be repeated; it is removed once the content has
  // been written and synced.
  if (const int err = CopyWhole(copy.Get(), target.Get())) return err;
  RemoveBackup(folder.Fd(), save.Id);
  return 0;
}

void VpDropBackup(const TVpInterruptedSave& save) {
  TVpPrivateFolder folder(VpBackupFolder(), false);
  if (!folder.Open() || !VpIsFileId(save.Id)) return;
  // Gives up the old content for good and leaves the target file as it is.
  RemoveBackup(folder.Fd(), save.Id);
}

}  // namespace vp
