// A small INI file in the profile-string style: sections in square brackets, key=value lines,
// names compared without regard to case. Reads see the file as it is on disk; every write
// re-reads the file, changes it and replaces it in one atomic step, so a crash never leaves it
// half-written and sections that another running instance wrote in the meantime survive. That
// step runs only under the settings folder's lock: a writer that cannot get it writes nothing
// and says so. Only a regular file is read or replaced; a FIFO, device or folder under the name
// reads like a missing file (ReadProblem says why) and is never written.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "VpEditTypes.h"

namespace vp {

// A settings write that could not reach the disk. The message names the file.
class EVpIniError : public EVpError {
  using EVpError::EVpError;
};

// How long a write waits for another instance's write to end: Base, plus the time the other
// writer needs to read and rewrite a file of the current size at BytesPerSecond (slow disks and
// checking builds included). Past that the write fails rather than go ahead unlocked.
struct TVpLockWait {
  std::chrono::milliseconds Base{2000};
  std::uint64_t BytesPerSecond = 8u << 20;
};

class TVpIniFile {
 public:
  // Longest value a read returns, in bytes; longer values are cut.
  static constexpr std::size_t kMaxValueLength = 2047;

  explicit TVpIniFile(std::string fileName);
  ~TVpIniFile();
  TVpIniFile(const TVpIniFile&) = delete;
  TVpIniFile& operator=(const TVpIniFile&) = delete;

  const std::string& FileName() const { return fileName_; }

  void SetLockWait(const TVpLockWait& wait) { lockWait_ = wait; }

  // Why the file on disk was ignored at the last read (it is not a regular file, or it could not
  // be read), naming the file; empty when it was read or is simply missing.
  const std::string& ReadProblem() const { return readProblem_; }

  // The value of a key, or def when the file, section or key is missing. A value that starts
  // and ends with the same quote character (' or ") loses that one pair.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  // Decimal with an optional sign, or hexadecimal after 0x/0X; anything else gives def.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;

  // Each write throws EVpIniError when the file cannot be replaced.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;

  // Writes between the outermost BeginUpdate and its EndUpdate are collected and reach the file
  // together at that EndUpdate (one re-read, one atomic replace). EndUpdate throws EVpIniError
  // when the file cannot be written; the collected writes are dropped then.
  void BeginUpdate();
  void EndUpdate();
  // Ends an update like EndUpdate, but the whole outermost update then writes nothing: for a
  // group of writes that failed half-way.
  void CancelUpdate();

  // The number of key lines of a section (0 when it is missing): an upper bound for a list kept
  // as numbered keys, whatever count the file claims.
  int KeyCount(std::string_view section) const;

 private:
  struct Document;
  struct Op {
    enum Kind { kWrite, kEraseSection, kDeleteKey } kind;
    std::string section, key, value;
  };
  // Brings the cached copy up to date with the file unless an update is open.
  void Refresh() const;
  void Apply(Op op);
  // One locked read-change-replace of the file with the given changes.
  void Commit(const std::vector<Op>& ops);

  std::string fileName_;
  TVpLockWait lockWait_;
  mutable std::string readProblem_;
  int updateCount_ = 0;
  bool cancelled_ = false;
  std::vector<Op> pending_;
  mutable std::unique_ptr<Document> cache_;
  mutable bool cacheValid_ = false;
  mutable std::uint64_t cacheStamp_[4] = {};  // device, inode, size, modification time (ns)
};

// A group of writes in one replace of the file: BeginUpdate now, and at the end of the scope
// EndUpdate, or CancelUpdate when an exception leaves it, so that nothing half-done reaches the
// disk.
class TVpIniUpdate {
 public:
  explicit TVpIniUpdate(TVpIniFile& ini) : ini_(ini) { ini_.BeginUpdate(); }
  ~TVpIniUpdate() noexcept(false) {
    if (std::uncaught_exceptions() > exceptions_) {
      ini_.CancelUpdate();
    } else {
      ini_.EndUpdate();
    }
  }
  TVpIniUpdate(const TVpIniUpdate&) = delete;
  TVpIniUpdate& operator=(const TVpIniUpdate&) = delete;

 private:
  TVpIniFile& ini_;
  int exceptions_ = std::uncaught_exceptions();
};

// Parses a whole text as an integer: an optional sign, then decimal digits that fit 32 bits, or
// 0x/0X and at most 32 bits of hexadecimal digits (0xFFFFFFFF reads as -1). False for anything
// else, the empty text included.
bool VpParseInteger(std::string_view text, int& value);

// Replaces the file at path with bytes in one atomic step (a temporary file beside it, flushed,
// then renamed over it; a symbolic link is followed to its target). Throws EVpIniError naming
// the file when that fails, or when something other than a regular file stands under the name;
// the old file is then left as it was.
void VpReplaceFile(const std::string& path, std::string_view bytes);

// What VpOpenRegularFile returns for a name that exists but is no regular file.
constexpr int kVpNotRegularFile = -1;

// Opens path for reading when it names a regular file (a symbolic link is followed to one),
// without ever waiting on a FIFO or touching a device. Returns 0 with fd set, kVpNotRegularFile,
// or the errno of the failure (ENOENT for a missing file); fd is -1 unless 0 is returned.
int VpOpenRegularFile(const std::string& path, int& fd);

// "Cannot <verb> "path": <reason>" for a result of VpOpenRegularFile or an errno.
std::string VpFileErrorText(std::string_view verb, const std::string& path, int error);

}  // namespace vp
