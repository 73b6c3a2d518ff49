// Buffered line reader and writer for documents.
//
// The reader cuts a file into lines at LF, CR LF or a lone CR and notes whether it met a CR; the
// writer writes lines followed by the break of the chosen format. Bytes pass through unchanged:
// any byte, NUL included, is data.
//
// The writer normally never truncates the target: it writes a temporary file beside it, with the
// old file's owner, permissions, access control list and extended attributes, and replaces the
// target only when everything was written and synced (Commit). A writer destroyed without a
// successful Commit removes its temporary file and leaves the target as it was.
//
// A file with more than one name (hard links), a file whose owner this process cannot give to a
// new file while it may write the file itself, and a file in a folder that takes no new file are
// written in place instead: the old content is first copied to a backup in the user's private
// backup folder, with a record of the file it belongs to (TVpInPlaceBackup), then the file is
// truncated, written and synced, and the backup removed. A failure puts the old content back
// where it can and names the backup in its message; a process killed on the way leaves the
// record, and the next start offers to put the old content back (VpInterruptedSaves).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "VpEditTypes.h"
#include "VpInPlaceBackup.h"

namespace vp {

// First CR or LF in [p, end), or end.
const char* FindLineBreak(const char* p, const char* end);

class TVpEditFiler {
 public:
  static constexpr std::size_t kDefaultBufferSize = 16384;

  TVpEditFiler(const TVpEditFiler&) = delete;
  TVpEditFiler& operator=(const TVpEditFiler&) = delete;
  virtual ~TVpEditFiler();

  virtual void Flush() {}

  std::size_t BufferSize() const { return bufferSize_; }
  virtual void SetBufferSize(std::size_t size) = 0;

  TVpLineBreakFormat LineBreakFormat() const { return lineBreakFormat_; }
  void SetLineBreakFormat(TVpLineBreakFormat f) { lineBreakFormat_ = f; }

  const std::string& FileName() const { return fileName_; }

 protected:
  explicit TVpEditFiler(std::string fileName);
  void Resize(std::size_t size, std::size_t keep);  // reallocates, keeping the first `keep` bytes
  void CloseFile() noexcept;

  std::string fileName_;
  std::unique_ptr<char[]> buffer_;
  std::size_t bufferPos_ = 0;  // reader: next unread byte; writer: bytes waiting
  std::size_t bufferSize_ = kDefaultBufferSize;
  TVpLineBreakFormat lineBreakFormat_ = lbfLF;
  int fd_ = -1;
};

class TVpEditFileReader final : public TVpEditFiler {
 public:
  // Opens the file for reading; raises EVpFOpenError "Cannot open file %s".
  explicit TVpEditFileReader(const std::string& fileName);
  ~TVpEditFileReader() override;

  bool EndOfFile() const { return bufferPos_ >= bufferEnd_ && filePos_ >= fileSize_; }

  // The next line without its break. The view stays valid until the next call or destruction.
  // A failed or short read raises EVpReadError "Stream read error".
  std::string_view ReadLine();
  // The break that ended the line read last: ltNone for a last line without one.
  TVpLineTerminator Terminator() const { return terminator_; }

  void SetBufferSize(std::size_t size) override;
  // Reads the next `count` bytes of the file to dest, past the buffer; a failed or short read
  // raises EVpReadError.
  void ReadBlock(char* dest, std::size_t count);
  // Goes on reading at byte `offset` of the file; what the buffer held is dropped.
  void Seek(std::int64_t offset);

  std::int64_t FilePos() const { return filePos_; }
  std::int64_t FileSize() const { return fileSize_; }

 private:
  void FillBuffer();

  std::size_t bufferEnd_ = 0;  // bytes of file data in the buffer
  TVpLineTerminator terminator_ = ltNone;
  std::int64_t filePos_ = 0;
  std::int64_t fileSize_ = 0;
};

// Points where tests stand in for conditions they cannot set up, such as a folder that takes no
// new file for a user whom permissions do not stop.
struct TVpWriteSeams {
  // Makes the temporary file from a mkostemp pattern; returns its descriptor, or -1 with errno.
  std::function<int(std::string& pattern)> CreateTemp;
  // Hears the steps of a write in place ("backup-content", "backup-record", "truncated",
  // "wrote" after each write to the file, "synced", "committed", "done").
  TVpWriteStep Step;
};

class TVpEditFileWriter final : public TVpEditFiler {
 public:
  // Prepares the file for writing; raises EVpFCreateError "Cannot create file %s" when the file
  // can be neither created beside the target nor written in place (a chain of symbolic links that
  // never ends is such a case), and EVpFOpenError when the old content cannot be read for the
  // backup of a write in place. Temporary files left beside the target by saves of processes that
  // are gone are removed first. A target that does not exist yet gets newFileMode when given.
  explicit TVpEditFileWriter(const std::string& fileName, const TVpWriteSeams& seams = {},
                             std::optional<mode_t> newFileMode = {});
  // Without a successful Commit the target stays untouched (written in place: is put back).
  ~TVpEditFileWriter() override;

  // The text and the break of the writer's format.
  void WriteLine(std::string_view text);
  // Bytes as they are, without a line break.
  void Write(std::string_view bytes);
  void Flush() override;
  void SetBufferSize(std::size_t size) override;

  // Writes out what is waiting, syncs, and replaces the target with the new content. A failure
  // raises EVpWriteError "Stream write error" and leaves the target as it was; written in place,
  // the message goes on to name the backup, which is kept.
  void Commit();

  // True when the file is written in place; BackupPath is then the copy of its old content.
  bool InPlace() const { return inPlace_; }
  const std::string& BackupPath() const;

 private:
  void Discard() noexcept;
  void OpenInPlace(const struct stat& old);
  bool RestoreBackup() noexcept;
  [[noreturn]] void FailInPlace(int err);
  void Step(std::string_view step) const {
    if (step_) step_(step);
  }

  std::string targetPath_;  // the file really written (the end of a chain of symbolic links)
  std::string tempPath_;
  std::unique_ptr<TVpInPlaceBackup> backup_;
  TVpWriteStep step_;
  bool inPlace_ = false;
  bool failed_ = false;  // a failure in place was reported; its backup stays
  bool committed_ = false;
};

}  // namespace vp
