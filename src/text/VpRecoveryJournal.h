// Recovery records: every change of a document's text kept on disk within a second of the edit,
// so that a document survives the process being killed, and the records a dead process left.
//
// A record is a journal of edits against the text the document was loaded from (or saved to),
// not a copy of the text: a keystroke costs a few dozen bytes whatever the size of the document.
// It lives in one file per document, "<16 hex digits>.vpj", in a private folder (TVpPrivateFolder),
// mode 0600, held with an exclusive flock while its journal lives, so that a second instance tells
// the records of a running instance from those of one that is gone.
//
// Byte layout (integers little-endian; "varint": unsigned LEB128, at most 10 bytes):
//
//   file    = magic "VpJrnl1\n" (8 bytes), frame(header), frame(record)*
//   frame   = u32 payload length, u32 check, payload
//             check: the low 32 bits of VpHash64(payload, seed = the length)
//   header  = varint version (1), u8 base (0: empty text, 1: the file named),
//             varint name length, name bytes (empty for an untitled document),
//             u64 file size, u64 file time (ns since the epoch), u64 VpHash64 of the text loaded
//             (the lines with their breaks, as FileContent gives them, UTF-16 files converted),
//             format, caret
//   format  = u8 file-encoding kind, u8 byte-order mark, varint code page length, code page,
//             u8 text encoding, u8 default terminator, u8 final break, u8 line-break format
//   caret   = 7 varints: caret line and column, selection start line and column, selection end
//             line and column, top line (1-based)
//   record  = u8 operation, then by operation (indices 0-based, varints):
//     1 splice       index, at, remove, length, bytes
//     2 put          index, length, bytes
//     3 insert       index, u8 terminator, length, bytes
//     4 delete       index, count
//     5 insert empty index, count, u8 terminator
//     6 exchange     index1, index2
//     7 clear
//     8 terminator   index, u8 terminator
//     9 format       format
//    10 snapshot     format, line count, per line: u8 terminator, length, bytes
//    11 mark         u64 time (ns since the epoch), caret
//
// Replay stops at the first frame that is cut short, fails its check, or does not apply: what is
// rebuilt is always the text after a whole prefix of the edits. A snapshot holds the whole text;
// the journal starts anew from one (written to "<id>.tmp" and renamed over the record) when it
// outgrows the text, and a small document's journal starts with one, so that it does not need the
// file at all. A new record is renamed into place only once its first bytes are synced, so a
// record under its name always has a whole header.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "VpEditTextBuffer.h"

namespace vp {

class TVpPrivateFolder;

// A 64-bit hash of bytes, fed in pieces; the pieces' borders do not change it.
class TVpHash64 {
 public:
  explicit TVpHash64(std::uint64_t seed = 0);
  void Add(std::string_view bytes);
  std::uint64_t Value() const;

 private:
  void Mix(std::uint64_t word);
  std::uint64_t state_;
  std::uint64_t total_ = 0;
  std::uint64_t tail_ = 0;  // the bytes of an unfinished word
  unsigned tailBytes_ = 0;
};
std::uint64_t VpHash64(std::string_view bytes, std::uint64_t seed = 0);
// The hash of a list's text as its header keeps it.
std::uint64_t VpTextHash(const TVpEditStringList& lines);

// Where the caret and the selection were, and the first line shown (1-based).
struct TVpJournalCaret {
  int CaretLine = 1, CaretColumn = 1;
  int SelStartLine = 1, SelStartColumn = 1;
  int SelEndLine = 1, SelEndColumn = 1;
  int TopLine = 1;
  friend bool operator==(const TVpJournalCaret&, const TVpJournalCaret&) = default;
};

struct TVpJournalOptions {
  // How long edits gather before they are written and synced.
  int FlushDelayMs = 250;
  // A document's journal whose text is at most this big starts with a snapshot: it then comes
  // back even when its file changed or went.
  std::int64_t SnapshotBaseBytes = std::int64_t{4} << 20;
};

// Journals the changes of one list while it lives (it observes the list). The record is made at
// the first change after the base; until then nothing is written.
class TVpRecoveryJournal final : public TVpEditStringListObserver {
 public:
  // folder: the recovery folder (made 0700 when missing). fileName: the document's file, empty
  // for an untitled one. The text as it is now is the base (see Rebase).
  TVpRecoveryJournal(TVpEditStringList& lines, std::string folder, std::string fileName,
                     bool textIsSaved = true, TVpJournalOptions options = {});
  // Writes what is pending and lets the record go (it stays on disk, unlocked): a document kept
  // for the next start. Remove first for a document closed without saving.
  ~TVpRecoveryJournal() override;
  TVpRecoveryJournal(const TVpRecoveryJournal&) = delete;
  TVpRecoveryJournal& operator=(const TVpRecoveryJournal&) = delete;

  // The text as it is now is the new base: it was just saved to, or loaded from, fileName (or is
  // a new empty untitled text); the record goes. With textIsSaved false the text is no file's
  // (a recovered one): a snapshot of it is written at once. Loads of the list rebase by themselves.
  void Rebase(const std::string& fileName, bool textIsSaved = true);
  // The document is closed without saving: the record goes, and nothing more is written.
  void Remove();
  // Coalesced: only the last place before a write goes out.
  void SetCaret(const TVpJournalCaret& caret);
  // Waits until everything changed so far is on disk, or failed to get there; true when on disk.
  bool Flush();
  // The system's error number of the last failure to write (0: none). Writing goes on trying.
  int Error() const;
  // The record file; empty while there is none.
  std::string Path() const;
  // Bytes handed to the disk so far, for measurements.
  std::int64_t BytesWritten() const;

  // --- TVpEditStringListObserver
  void LineSpliced(int index, std::size_t at, std::size_t remove, std::string_view insert) override;
  void LinePut(int index, std::string_view text) override;
  void LineInserted(int index, std::string_view text, TVpLineTerminator terminator) override;
  void LinesDeleted(int index, int count) override;
  void EmptyLinesInserted(int index, int count, TVpLineTerminator terminator) override;
  void LinesExchanged(int index1, int index2) override;
  void LinesCleared() override;
  void LineTerminatorSet(int index, TVpLineTerminator terminator) override;
  void FormatChanged(const TVpEditStringList& list) override;
  void LoadBegun() override;
  void Loaded() override;

 private:
  // Frames one record into pending_ (the caller holds the lock).
  void Append(std::string_view payload);
  bool BeginEdit();
  void EndEdit(std::string_view payload);
  void Snapshot();
  template <typename Encode>
  void Journal(Encode encode) noexcept;
  // Waits until the writer has dealt with everything queued so far.
  void WaitForWriter(std::unique_lock<std::mutex>& lock);
  void Run();
  bool WriteOut(std::unique_lock<std::mutex>& lock);
  int WriteNew(std::string_view bytes, std::string& path);

  TVpEditStringList& lines_;
  const std::string folderPath_;
  const TVpJournalOptions options_;
  std::string fileName_;

  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::string header_;      // the framed header of the next new record
  std::string pending_;     // framed records not yet written
  std::string lastFormat_;  // the format as last written, to skip repeats
  bool started_ = false;    // an edit was journaled since the base
  bool restart_ = true;     // pending_ goes to a new record (header first)
  bool removeOld_ = false;  // the record on disk is of an old base
  bool removed_ = false;    // no more records
  bool caretDirty_ = false;
  bool needSnapshot_ = false;  // the base is no file's text and not empty
  bool lost_ = false;          // a change could not be journaled: snapshot at the next
  bool loading_ = false;       // changes are part of a load
  bool flushNow_ = false;
  bool stop_ = false;
  std::uint64_t epoch_ = 0;  // a new base or snapshot makes older pending bytes moot
  TVpJournalCaret caret_;
  std::int64_t baseBytes_ = 0;     // the text's size at the last count
  std::int64_t journalBytes_ = 0;  // bytes of records since the base
  std::int64_t limit_ = 0;         // journalBytes_ past which the text is counted again
  std::uint64_t queued_ = 0, synced_ = 0, attempted_ = 0;  // generations of pending work
  int error_ = 0;
  std::int64_t written_ = 0;

  // The writer's own (no lock).
  std::unique_ptr<TVpPrivateFolder> folder_;
  int fd_ = -1;
  std::string id_;
  std::string path_;       // under the lock: what Path() tells
  std::int64_t good_ = 0;  // the record's size up to its last whole write

  std::thread thread_;
};

// A record that no running instance holds, found in a recovery folder; held (locked) by this
// object until it goes, so that no other instance takes it meanwhile.
class TVpRecoveryRecord {
 public:
  ~TVpRecoveryRecord();
  TVpRecoveryRecord(TVpRecoveryRecord&& other) noexcept;
  TVpRecoveryRecord& operator=(TVpRecoveryRecord&& other) noexcept;
  TVpRecoveryRecord(const TVpRecoveryRecord&) = delete;

  const std::string& Path() const { return path_; }
  const std::string& FileName() const { return fileName_; }  // empty: untitled
  std::int64_t Time() const { return time_; }                // the last edit, ns since epoch
  // Bytes of the edits recorded since the base (a snapshot counts whole).
  std::int64_t ChangedBytes() const { return changedBytes_; }
  // Whether the file still is what the document was loaded from (size, time and, when the text
  // needs it, content). An untitled document has none: false.
  bool FileMatches() const;
  // The text can be rebuilt: its base is in the record, or the file still matches.
  bool Recoverable() const;
  const TVpFileEncoding& Encoding() const { return encoding_; }

  struct TResult {
    bool Rebuilt = false;  // false: the file changed and the record has no text of its own
    bool FileMatches = false;
    bool CutShort = false;  // the record ended inside an edit (a crash while it was written)
    TVpJournalCaret Caret;
  };
  // Rebuilds the text into lines (replacing what it holds). Errors of the file layer reading the
  // base file pass through.
  TResult Recover(TVpEditStringList& lines) const;
  // Deletes the record.
  void Remove();

 private:
  friend std::vector<TVpRecoveryRecord> VpRecoveryRecords(const std::string&,
                                                          std::vector<std::string>*);
  TVpRecoveryRecord() = default;
  std::string path_;
  int fd_ = -1;
  std::string fileName_;
  std::int64_t time_ = 0;
  std::int64_t changedBytes_ = 0;
  bool hasSnapshot_ = false;
  bool fileBase_ = false;
  std::int64_t baseSize_ = -1, baseTime_ = -1;
  std::uint64_t baseHash_ = 0;
  TVpFileEncoding encoding_;
};

// The records of folder that no running instance holds, oldest edit first. Records that cannot be
// read at all are renamed "<id>.unreadable" (never listed again) and their new paths added to
// setAside; leftovers of an unfinished rewrite go. None when the folder is missing or unsafe.
std::vector<TVpRecoveryRecord> VpRecoveryRecords(const std::string& folder,
                                                 std::vector<std::string>* setAside = nullptr);

// Replays journal bytes (a whole record file) onto lines. base is called when the text starts from
// the file: it loads it into lines and says whether it is the one the header names; false stops.
// Returns false when the header cannot be read. Public for tests and the fuzz target.
struct TVpReplay {
  bool HeaderRead = false;
  bool Rebuilt = false;
  bool CutShort = false;
  bool FileBase = false;     // the header names a file base
  bool HasSnapshot = false;  // the text comes from the record alone
  std::string FileName;
  std::int64_t Time = 0;
  std::int64_t ChangedBytes = 0;
  std::int64_t BaseSize = -1, BaseTime = -1;
  std::uint64_t BaseHash = 0;
  TVpFileEncoding Encoding;
  TVpJournalCaret Caret;
};
// lines null: only reads (header, marks, sizes), replays nothing.
using TVpLoadBase = std::function<bool(TVpEditStringList& lines, const TVpReplay& header)>;
TVpReplay VpReplayJournal(std::string_view bytes, TVpEditStringList* lines,
                          const TVpLoadBase& base = {});

}  // namespace vp
