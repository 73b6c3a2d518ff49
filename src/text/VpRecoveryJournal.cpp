/*
 * Keeps a recovery record of a text while it is edited and rebuilds the text from it later. Change
 * notifications are encoded as checked frames and queued under mutex_; a writer thread puts them
 * on the disk after a short delay, and numbered counters tell waiting callers how far it got. A
 * record starts with a header naming its base, a saved file or an empty text, and a snapshot can
 * stand in for that base. Once the record outgrows the text, a snapshot in a new file replaces it.
 * Reading replays the frames on the base and stops at the first one that is damaged.
 */
#include "VpRecoveryJournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

#include "VpPrivateFolder.h"

namespace vp {

namespace {

// The first bytes of a record; the reader gives up at once when they differ.
constexpr std::string_view kMagic{"VpJrnl1\n", 8};
constexpr std::uint64_t kVersion = 1;
// VpRecoveryRecords cuts the id off by a fixed four characters, so this suffix and kTempSuffix
// must both keep that length.
constexpr std::string_view kRecordSuffix = ".vpj";
constexpr std::string_view kTempSuffix = ".tmp";
// Ends in neither of the suffixes above, so a record set aside under it is skipped by later scans.
constexpr std::string_view kUnreadableSuffix = ".unreadable";
// A journal is written anew from a snapshot once it outgrows twice the text and this much.
constexpr std::int64_t kJournalSlack = 64 << 10;
// More empty lines than this in one edit are taken for damage, not for an edit.
constexpr std::uint64_t kMaxEmptyLines = 1 << 24;
// Writes that failed are tried again after this long.
constexpr auto kRetryDelay = std::chrono::seconds(1);

// The first byte of a payload. The values are stored on disk, so an existing one must keep its
// meaning. Zero is not used: it is what a failed read returns, and Apply refuses it.
enum TVpJournalOp : std::uint8_t {
  joSplice = 1,
  joPut,
  joInsert,
  joDelete,
  joInsertEmpty,
  joExchange,
  joClear,
  joTerminator,
  joFormat,
  joSnapshot,
  joMark,
};

std::uint64_t Rotl(std::uint64_t x, int r) {
  // r must lie between 1 and 63; with 0 the right shift would be by 64, which is undefined.
  return (x << r) | (x >> (64 - r));
}

// These multipliers are in effect part of the record format: with other values the checks of
// records already written would fail.
constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9ull;

std::uint64_t LoadLE(const char* p, std::size_t n) {
  // Lowest byte first on any machine: the bytes 34 12 give 0x1234. n is at most 8. The cast to
  // unsigned char keeps bytes from 0x80 up from being sign-extended.
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < n; ++i)
    v |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  return v;
}

// ----- encoding --------------------------------------------------------------------------------

void PutU8(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
}

void PutFixed(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutVarint(std::string& out, std::uint64_t v) {
  // Seven bits at a time, lowest first, with the top bit set while more follow: 300 becomes AC 02,
  // and values below 128 take one byte.
  while (v >= 0x80) {
    out += static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  out += static_cast<char>(v);
}

void PutBytes(std::string& out, std::string_view bytes) {
  PutVarint(out, bytes.size());
  out.append(bytes);
}

void PutFrame(std::string& out, std::string_view payload) {
  // A frame is the length (4 bytes), the low half of the payload's hash (4 bytes) and the payload,
  // so 5 bytes of payload take 13. The length also seeds the hash, which ties the check to it.
  const auto length = static_cast<std::uint32_t>(payload.size());
  PutFixed(out, length, 4);
  PutFixed(out, VpHash64(payload, length) & 0xFFFFFFFFu, 4);
  out.append(payload);
}

void PutFormat(std::string& out, const TVpEditStringList& lines) {
  // ReadFormat reads these fields in the same order. The bytes also serve as a key: FormatChanged
  // compares them with lastFormat_ to see whether anything changed.
  const TVpFileEncoding& fe = lines.FileEncoding();
  PutU8(out, fe.Kind);
  PutU8(out, fe.Bom ? 1 : 0);
  PutBytes(out, fe.CodePage);
  PutU8(out, lines.Encoding());
  PutU8(out, lines.DefaultTerminator());
  PutU8(out, lines.FinalLineBreak() ? 1 : 0);
  PutU8(out, lines.LineBreakFormat());
}

void PutCaret(std::string& out, const TVpJournalCaret& c) {
  // The order is that of ReadCaret. Negative values are written as 0, since a cast -1 would become
  // a huge number that TFieldReader::Int refuses, spoiling the whole frame.
  for (const int v : {c.CaretLine, c.CaretColumn, c.SelStartLine, c.SelStartColumn, c.SelEndLine,
                      c.SelEndColumn, c.TopLine})
    PutVarint(out, static_cast<std::uint64_t>(std::max(v, 0)));
}

std::int64_t NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The bytes FileContent would give, counted without making them.
std::int64_t TextBytes(const TVpEditStringList& lines) {
  // The lines "ab" and "c" with LF count 5 bytes with a final line break and 4 without.
  std::int64_t total = 0;
  const int n = lines.Count();
  for (int i = 0; i < n; ++i) {
    total += static_cast<std::int64_t>(lines.View(i).size());
    if (i + 1 < n || lines.FinalLineBreak())
      total += static_cast<std::int64_t>(TerminatorBytes(lines.LineTerminator(i)).size());
  }
  return total;
}

// ----- decoding --------------------------------------------------------------------------------

// Reads fields off a payload; any read past its end or out of range makes it bad for good.
class TFieldReader {
 public:
  // Holds only a view: the bytes must outlive the reader and whatever Bytes returned.
  explicit TFieldReader(std::string_view bytes) : bytes_(bytes) {}
  bool Ok() const { return ok_; }
  // Apply demands this after the last field, so a payload with bytes left over is refused as well.
  bool AtEnd() const { return ok_ && at_ == bytes_.size(); }
  unsigned U8(unsigned max = 255) {
    if (!ok_ || at_ >= bytes_.size()) return Fail();
    const unsigned v = static_cast<unsigned char>(bytes_[at_++]);
    return v <= max ? v : Fail();
  }
  std::uint64_t Fixed(int bytes) {
    // at_ never passes the size, so the subtraction cannot wrap.
    if (!ok_ || bytes_.size() - at_ < static_cast<std::size_t>(bytes)) return Fail();
    const std::uint64_t v = LoadLE(bytes_.data() + at_, static_cast<std::size_t>(bytes));
    at_ += static_cast<std::size_t>(bytes);
    return v;
  }
  std::uint64_t Varint(std::uint64_t max = UINT64_MAX) {
    std::uint64_t v = 0;
    // Reads ten bytes at most, with shifts 0 to 63; a number that still goes on after that is bad.
    for (int shift = 0; ok_ && shift < 64; shift += 7) {
      if (at_ >= bytes_.size()) return Fail();
      const auto b = static_cast<unsigned char>(bytes_[at_++]);
      v |= std::uint64_t{b & 0x7Fu} << shift;
      if (!(b & 0x80)) return v <= max ? v : Fail();
    }
    return Fail();
  }
  // The bound makes the cast exact, so a damaged number cannot turn into a negative index.
  int Int() { return static_cast<int>(Varint(INT_MAX)); }
  std::string_view Bytes() {
    const std::uint64_t n = Varint();
    // Compared with what is left rather than by adding n to at_, a sum that a huge damaged n could
    // wrap.
    if (!ok_ || n > bytes_.size() - at_) {
      Fail();
      return {};
    }
    const std::string_view v = bytes_.substr(at_, n);
    at_ += n;
    return v;
  }

  // Returns 0 so that a read can end with it. ok_ stays false, so callers may read several fields
  // and test once at the end.
  unsigned Fail() {
    ok_ = false;
    return 0;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// What PutFormat stores, collected here so that a record is read whole before the list is touched.
struct TFormat {
  TVpFileEncoding FileEncoding;
  TVpTextEncoding Encoding = teUtf8;
  TVpLineTerminator DefaultTerminator = ltLF;
  bool FinalLineBreak = true;
  TVpLineBreakFormat LineBreakFormat = lbfLF;
};

TVpLineTerminator ReadTerminator(TFieldReader& in) {
  const unsigned t = in.U8(ltCR);
  if (t == ltNone) in.Fail();  // never written: a line's break is one of the three
  return static_cast<TVpLineTerminator>(t);
}

TFormat ReadFormat(TFieldReader& in) {
  TFormat f;
  f.FileEncoding.Kind = static_cast<TVpFileEncodingKind>(in.U8(fekCodePage));
  f.FileEncoding.Bom = in.U8(1) != 0;
  f.FileEncoding.CodePage = std::string(in.Bytes());
  f.Encoding = static_cast<TVpTextEncoding>(in.U8(teCodePage));
  f.DefaultTerminator = ReadTerminator(in);
  f.FinalLineBreak = in.U8(1) != 0;
  f.LineBreakFormat = static_cast<TVpLineBreakFormat>(in.U8(lbfCRLF));
  return f;
}

void ApplyFormat(TVpEditStringList& lines, const TFormat& f) {
  // Callers run this once the lines are in place, so the recorded format has the last word over
  // what loading or clearing left.
  lines.SetFileEncoding(f.FileEncoding);
  lines.SetEncoding(f.Encoding);
  lines.SetDefaultTerminator(f.DefaultTerminator);
  lines.SetFinalLineBreak(f.FinalLineBreak);
  lines.SetLineBreakFormat(f.LineBreakFormat);
}

TVpJournalCaret ReadCaret(TFieldReader& in) {
  TVpJournalCaret c;
  for (int* v : {&c.CaretLine, &c.CaretColumn, &c.SelStartLine, &c.SelStartColumn, &c.SelEndLine,
                 &c.SelEndColumn, &c.TopLine})
    *v = in.Int();
  return c;
}

// The payload of the frame at `at`, which moves past it; none when the frame is cut short or
// fails its check.
std::optional<std::string_view> NextFrame(std::string_view bytes, std::size_t& at) {
  // at moves only when the frame is whole and passes its check, so after a failure it still marks
  // the end of the good part.
  if (bytes.size() - at < 8) return std::nullopt;
  const auto length = static_cast<std::uint32_t>(LoadLE(bytes.data() + at, 4));
  const auto check = static_cast<std::uint32_t>(LoadLE(bytes.data() + at + 4, 4));
  if (bytes.size() - at - 8 < length) return std::nullopt;
  const std::string_view payload = bytes.substr(at + 8, length);
  if ((VpHash64(payload, length) & 0xFFFFFFFFu) != check) return std::nullopt;
  at += 8 + std::size_t{length};
  return payload;
}

// Applies one record; false when it is not one the writer makes or does not fit the text.
bool Apply(std::string_view payload, TVpEditStringList* lines, TVpReplay& r) {
  // With lines null the fields are still read and checked and r is still filled, which lets a scan
  // judge a record without rebuilding its text.
  TFieldReader in(payload);
  const unsigned op = in.U8();
  // Fields first, so a record that fails to read changes nothing.
  switch (op) {
    case joSplice: {
      const int index = in.Int();
      // Declarators are initialised from left to right, so the fields are read in their stored
      // order; as arguments of one call they could be read in any order.
      const std::uint64_t at = in.Varint(), remove = in.Varint();
      const std::string_view bytes = in.Bytes();
      if (!in.AtEnd()) return false;
      if (lines) lines->Splice(index, at, remove, bytes);
      return true;
    }
    case joPut: {
      const int index = in.Int();
      const std::string_view bytes = in.Bytes();
      if (!in.AtEnd()) return false;
      if (lines) lines->Put(index, bytes);
      return true;
    }
    case joInsert: {
      const int index = in.Int();
      const TVpLineTerminator t = ReadTerminator(in);
      const std::string_view bytes = in.Bytes();
      if (!in.AtEnd()) return false;
      if (lines) {
        lines->Insert(index, bytes);
        lines->SetLineTerminator(index, t);
      }
      return true;
    }
    case joDelete: {
      const int index = in.Int(), count = in.Int();
      if (!in.AtEnd()) return false;
      if (lines) lines->DeleteLines(index, count);
      return true;
    }
    case joInsertEmpty: {
      const int index = in.Int();
      const auto count = static_cast<int>(in.Varint(kMaxEmptyLines));
      const TVpLineTerminator t = ReadTerminator(in);
      if (!in.AtEnd()) return false;
      if (lines) {
        lines->InsertLines(index, count);
        // The loop is spared when the list's own default is wanted, which matters for large
        // counts.
        if (t != lines->DefaultTerminator())
          for (int i = index; i < index + count; ++i)
            lines->SetLineTerminator(i, t);
      }
      return true;
    }
    case joExchange: {
      const int a = in.Int(), b = in.Int();
      if (!in.AtEnd()) return false;
      if (lines) lines->Exchange(a, b);
      return true;
    }
    case joClear:
      if (!in.AtEnd()) return false;
      if (lines) lines->Clear();
      return true;
    case joTerminator: {
      const int index = in.Int();
      const TVpLineTerminator t = ReadTerminator(in);
      if (!in.AtEnd()) return false;
      if (lines) lines->SetLineTerminator(index, t);
      return true;
    }
    case joFormat: {
      const TFormat f = ReadFormat(in);
      if (!in.AtEnd()) return false;
      if (lines) ApplyFormat(*lines, f);
      return true;
    }
    case joSnapshot: {
      const TFormat f = ReadFormat(in);
      // Each line takes two bytes at least: a bigger count is damage.
      const std::uint64_t count = in.Varint(payload.size() / 2);
      if (!in.Ok()) return false;
      // Read whole before the text goes.
      std::vector<std::pair<TVpLineTerminator, std::string_view>> rows;
      // The count was bounded by the payload's size, so damage cannot ask for a huge reserve here.
      // The rows are views into the payload and copy no text.
      rows.reserve(count);
      for (std::uint64_t i = 0; i < count && in.Ok(); ++i) {
        const TVpLineTerminator t = ReadTerminator(in);
        rows.emplace_back(t, in.Bytes());
      }
      if (!in.AtEnd()) return false;
      // Set also when only scanning: Recoverable relies on it to know that the base file is not
      // needed.
      r.HasSnapshot = true;
      if (lines) {
        TVpEditStringList::Batch batch(*lines);
        lines->Clear();
        for (const auto& [t, text] : rows) {
          const int index = lines->Add(text);
          lines->SetLineTerminator(index, t);
        }
        ApplyFormat(*lines, f);
      }
      return true;
    }
    case joMark: {
      const auto time = static_cast<std::int64_t>(in.Fixed(8));
      const TVpJournalCaret caret = ReadCaret(in);
      if (!in.AtEnd()) return false;
      // A record holds many marks, and the last one read wins.
      r.Time = time;
      r.Caret = caret;
      return true;
    }
    default:
      return false;
  }
}

// ----- files -----------------------------------------------------------------------------------

int WriteAll(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
    if (n < 0 && errno == EINTR) continue;
    // A write of no bytes is reported as ENOSPC; going round again could loop without end.
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    at += n;
  }
  return 0;
}

bool ReadAll(int fd, std::string& out) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // A file that ends early or fails to read gives the bytes read so far; the frame checks then
  // find where the record breaks off.
  out.resize(done);
  return true;
}

bool SameFileTimes(const std::string& name, std::int64_t size, std::int64_t time) {
  struct stat st {};
  // An unnamed file matches nothing. The size and the time in nanoseconds must both be equal, so
  // this takes no reading of the content.
  if (name.empty() || ::stat(name.c_str(), &st) != 0) return false;
  const std::int64_t mtime =
      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return st.st_size == size && mtime == time;
}

}  // namespace

// ----- hash ------------------------------------------------------------------------------------

TVpHash64::TVpHash64(std::uint64_t seed) : state_(seed + kP3) {}

void TVpHash64::Mix(std::uint64_t word) {
  // The order of the words counts, because the state is rotated and multiplied after each one.
  state_ ^= Rotl(word * kP2, 31) * kP1;
  state_ = Rotl(state_, 27) * kP1 + kP3;
}

void TVpHash64::Add(std::string_view bytes) {
  total_ += bytes.size();
  const char* p = bytes.data();
  std::size_t n = bytes.size();
  // The result depends on the joined bytes alone, not on how they were split. After "ab", adding
  // "cdefghi" takes six bytes to fill the word, mixes it and keeps "i" in the tail, just as one
  // call with all nine would. VpTextHash needs this, since it adds lines and terminators
  // separately.
  if (tailBytes_ > 0) {
    const std::size_t take = std::min<std::size_t>(8 - tailBytes_, n);
    tail_ |= LoadLE(p, take) << (8 * tailBytes_);
    tailBytes_ += static_cast<unsigned>(take);
    p += take;
    n -= take;
    // Without this return the code below would overwrite the tail that is still being filled.
    if (tailBytes_ < 8) return;
    Mix(tail_);
    tail_ = 0;
    tailBytes_ = 0;
  }
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    // The word is read as little-endian here too, so a hash stored in a record does not depend on
    // the machine.
    if constexpr (std::endian::native == std::endian::big) word = LoadLE(p, 8);
    Mix(word);
  }
  tail_ = LoadLE(p, n);
  tailBytes_ = static_cast<unsigned>(n);
}

std::uint64_t TVpHash64::Value() const {
  // The total length goes in because a tail of zero bytes looks like no tail: one zero byte and no
  // bytes at all differ only here. The members are left alone, so more may be added afterwards.
  std::uint64_t h = state_ ^ Rotl((tail_ ^ total_) * kP1, 29);
  h ^= h >> 33;
  h *= kP2;
  h ^= h >> 29;
  h *= kP3;
  h ^= h >> 32;
  return h;
}

std::uint64_t VpHash64(std::string_view bytes, std::uint64_t seed) {
  TVpHash64 hash(seed);
  hash.Add(bytes);
  return hash.Value();
}

std::uint64_t VpTextHash(const TVpEditStringList& lines) {
  // Covers the same bytes that TextBytes counts, without joining them into one string.
  TVpHash64 hash;
  const int n = lines.Count();
  for (int i = 0; i < n; ++i) {
    hash.Add(lines.View(i));
    if (i + 1 < n || lines.FinalLineBreak()) hash.Add(TerminatorBytes(lines.LineTerminator(i)));
  }
  return hash.Value();
}

// ----- journal ---------------------------------------------------------------------------------

TVpRecoveryJournal::TVpRecoveryJournal(TVpEditStringList& lines, std::string folder,
                                       std::string fileName, bool textIsSaved,
                                       TVpJournalOptions options)
    : lines_(lines), folderPath_(std::move(folder)), options_(options) {
  // Must run before Rebase, which ends by waiting for the writer and without the thread would wait
  // for ever.
  thread_ = std::thread([this] { Run(); });
  Rebase(fileName, textIsSaved);
  // Comes last, so that a notification finds the record already based on the text.
  lines_.SetObserver(this);
}

TVpRecoveryJournal::~TVpRecoveryJournal() {
  // The observer goes first, so no change arrives while the rest is taken down. stop_ is set under
  // the lock, or the writer could miss it between its test and its sleep. The writer still writes
  // what is pending before it ends, and fd_ is closed only after the join because that thread uses
  // it. The record itself stays on the disk unless it was removed before.
  if (lines_.Observer() == this) lines_.SetObserver(nullptr);
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
  if (fd_ >= 0) ::close(fd_);
}

void TVpRecoveryJournal::Rebase(const std::string& fileName, bool textIsSaved) {
  std::unique_lock lock(mutex_);
  fileName_ = fileName;
  // A write under way may hold frames of the old base. Should it fail, WriteOut sees that the
  // epoch moved and does not queue them again.
  ++epoch_;
  removeOld_ = true;
  removed_ = false;
  pending_.clear();
  restart_ = true;
  // A saved text gets no file yet: the first edit starts the record, in BeginEdit.
  started_ = false;
  caretDirty_ = false;
  lost_ = false;
  loading_ = false;
  // Gives the removal a number of its own, so that WaitForWriter below has something to wait for.
  ++queued_;
  const TVpFileIdentity& identity = lines_.FileIdentity();
  // The text has one of three bases: the saved file, which is recorded by size, time and hash;
  // nothing, when a saved text has no usable file and no lines; or else a snapshot, as nothing on
  // the disk could give the lines back.
  const bool fileBase = textIsSaved && !fileName.empty() && identity.Size >= 0;
  const bool emptyBase = textIsSaved && !fileBase && lines_.Count() == 0;
  needSnapshot_ = !fileBase && !emptyBase;
  baseBytes_ = TextBytes(lines_);
  journalBytes_ = 0;
  // A text of 100 KiB sets the limit at 264 KiB.
  limit_ = 2 * baseBytes_ + kJournalSlack;
  lastFormat_.clear();
  PutFormat(lastFormat_, lines_);

  std::string header;
  PutVarint(header, kVersion);
  PutU8(header, fileBase ? 1 : 0);
  PutBytes(header, fileName);
  // Without a file base, -1 is stored as eight bytes of 0xFF, and the reader's cast turns it back
  // into -1.
  PutFixed(header, static_cast<std::uint64_t>(fileBase ? identity.Size : -1), 8);
  PutFixed(header, static_cast<std::uint64_t>(fileBase ? identity.Time : -1), 8);
  PutFixed(header, fileBase ? VpTextHash(lines_) : 0, 8);
  header += lastFormat_;
  PutCaret(header, caret_);
  // Kept in memory, because WriteOut puts it in front of each new file, also when a later snapshot
  // replaces the record.
  header_.assign(kMagic);
  PutFrame(header_, header);

  // An unsaved text exists nowhere else, so its record is written at once instead of at the first
  // edit.
  if (!textIsSaved) {
    started_ = true;
    Snapshot();
  }
  // A save must not leave the record of the text before it.
  WaitForWriter(lock);
}

void TVpRecoveryJournal::WaitForWriter(std::unique_lock<std::mutex>& lock) {
  // The number of the newest work queued so far. The wait also ends when a try at it failed, so a
  // full disk does not hold the caller for ever; synced_ then stays below the target. The lock is
  // let go during the wait.
  const std::uint64_t target = queued_;
  flushNow_ = true;
  wake_.notify_all();
  done_.wait(lock, [&] { return synced_ >= target || attempted_ >= target; });
}

void TVpRecoveryJournal::Remove() {
  std::unique_lock lock(mutex_);
  ++epoch_;
  // From here on edits are not journaled, until a Rebase clears the flag.
  removed_ = true;
  removeOld_ = true;
  pending_.clear();
  caretDirty_ = false;
  ++queued_;
  WaitForWriter(lock);
}

void TVpRecoveryJournal::SetCaret(const TVpJournalCaret& caret) {
  const std::lock_guard lock(mutex_);
  if (caret == caret_) return;
  // Kept even when nothing is written now: the next header or mark takes it from here. Moving the
  // caret alone does not start a record.
  caret_ = caret;
  if (!started_ || removed_) return;
  caretDirty_ = true;
  ++queued_;
  // With frames pending the writer has been woken already, and its next mark carries the caret.
  if (pending_.empty()) wake_.notify_all();
}

bool TVpRecoveryJournal::Flush() {
  std::unique_lock lock(mutex_);
  // Only work queued up to this call counts; edits made during the wait do not prolong it. False
  // means that a write failed and the record is behind.
  const std::uint64_t target = queued_;
  WaitForWriter(lock);
  return synced_ >= target;
}

int TVpRecoveryJournal::Error() const {
  const std::lock_guard lock(mutex_);
  // The last failure; the writer does not reset it when a later write succeeds.
  return error_;
}

std::string TVpRecoveryJournal::Path() const {
  const std::lock_guard lock(mutex_);
  return path_;
}

std::int64_t TVpRecoveryJournal::BytesWritten() const {
  const std::lock_guard lock(mutex_);
  return written_;
}

void TVpRecoveryJournal::Append(std::string_view payload) {
  // Called under the lock. Only the first frame wakes the writer; those that follow within its
  // delay go out in the same write.
  const bool wasEmpty = pending_.empty();
  const std::size_t before = pending_.size();
  PutFrame(pending_, payload);
  journalBytes_ += static_cast<std::int64_t>(pending_.size() - before);
  ++queued_;
  if (wasEmpty) wake_.notify_all();
}

// Under the lock. False when the change needs no record of its own: nothing is journaled, or a
// snapshot (which holds the change) was taken instead.
bool TVpRecoveryJournal::BeginEdit() {
  // While a load runs the changes belong to a text that Rebase will take as the new base, so they
  // are not recorded one by one.
  if (removed_ || loading_) return false;
  if (!started_) {
    started_ = true;
    // Setting lost_ is how a snapshot is asked for. A small text gets one even when it has a file
    // base, so its recovery does not depend on that file staying unchanged.
    if (needSnapshot_ || baseBytes_ <= options_.SnapshotBaseBytes) lost_ = true;
  }
  if (lost_) {
    Snapshot();
    return false;
  }
  return true;
}

void TVpRecoveryJournal::EndEdit(std::string_view payload) {
  Append(payload);
  // With a base of 10 KiB the limit is 84 KiB. When it is passed and the text has grown to 50 KiB,
  // the limit rises to 164 KiB; with the text still at 10 KiB a snapshot is taken.
  if (journalBytes_ <= limit_) return;
  // Counted again only once the journal passed the last limit: the count costs a walk over the
  // lines, paid for by the journal bytes written since.
  const std::int64_t text = TextBytes(lines_);
  if (journalBytes_ > 2 * text + kJournalSlack)
    Snapshot();
  else
    limit_ = 2 * text + kJournalSlack;
}

void TVpRecoveryJournal::Snapshot() {
  // Runs under the caller's lock. The payload must read back as the joSnapshot case of Apply
  // expects: format, line count, then terminator and bytes for each line.
  std::string p;
  PutU8(p, joSnapshot);
  lastFormat_.clear();
  PutFormat(lastFormat_, lines_);
  p += lastFormat_;
  const int n = lines_.Count();
  PutVarint(p, static_cast<std::uint64_t>(n));
  for (int i = 0; i < n; ++i) {
    PutU8(p, lines_.LineTerminator(i));
    PutBytes(p, lines_.View(i));
  }
  // The payload is complete by now, so running out of memory while building it leaves the queued
  // frames in place. From here the snapshot covers them, and those of a failing write under way
  // are dropped through the epoch.
  ++epoch_;
  pending_.clear();
  // Makes the writer start a new file instead of appending, so the earlier record stays until the
  // snapshot is synced.
  restart_ = true;
  lost_ = false;
  journalBytes_ = 0;
  Append(p);
  baseBytes_ = TextBytes(lines_);
  // The snapshot itself counts towards the limit. For a text of 1 MiB it uses about half of the 2
  // MiB and 64 KiB, and the rest is room for changes.
  journalBytes_ = static_cast<std::int64_t>(p.size());
  limit_ = 2 * baseBytes_ + kJournalSlack;
}

// Each change is framed under the lock; a failure to make room for it (memory) loses it, and
// the next change is then journaled as a snapshot instead.
template <typename Encode>
void TVpRecoveryJournal::Journal(Encode encode) noexcept {
  // The inner handler runs with the lock still held, so lost_ and error_ are set under it. Nothing
  // may escape, since the list reports its changes through calls that end here.
  try {
    const std::lock_guard lock(mutex_);
    try {
      if (!BeginEdit()) return;
      std::string p;
      encode(p);
      EndEdit(p);
    } catch (...) {
      lost_ = true;
      error_ = ENOMEM;
    }
  } catch (...) {
    // The lock itself failed: nothing more can be done here.
  }
}

void TVpRecoveryJournal::LineSpliced(int index, std::size_t at, std::size_t remove,
                                     std::string_view insert) {
  // Here and in the notifications below, the order of the Put calls is the order in which the
  // matching case of Apply reads the fields.
  Journal([&](std::string& p) {
    PutU8(p, joSplice);
    PutVarint(p, static_cast<std::uint64_t>(index));
    PutVarint(p, at);
    PutVarint(p, remove);
    PutBytes(p, insert);
  });
}

void TVpRecoveryJournal::LinePut(int index, std::string_view text) {
  Journal([&](std::string& p) {
    PutU8(p, joPut);
    PutVarint(p, static_cast<std::uint64_t>(index));
    PutBytes(p, text);
  });
}

void TVpRecoveryJournal::LineInserted(int index, std::string_view text,
                                      TVpLineTerminator terminator) {
  Journal([&](std::string& p) {
    PutU8(p, joInsert);
    PutVarint(p, static_cast<std::uint64_t>(index));
    PutU8(p, terminator);
    PutBytes(p, text);
  });
}

void TVpRecoveryJournal::LinesDeleted(int index, int count) {
  Journal([&](std::string& p) {
    PutU8(p, joDelete);
    PutVarint(p, static_cast<std::uint64_t>(index));
    PutVarint(p, static_cast<std::uint64_t>(count));
  });
}

void TVpRecoveryJournal::EmptyLinesInserted(int index, int count, TVpLineTerminator terminator) {
  Journal([&](std::string& p) {
    PutU8(p, joInsertEmpty);
    PutVarint(p, static_cast<std::uint64_t>(index));
    PutVarint(p, static_cast<std::uint64_t>(count));
    // Stored with the record, because the default terminator may be another one by the time it is
    // replayed.
    PutU8(p, terminator);
  });
}

void TVpRecoveryJournal::LinesExchanged(int index1, int index2) {
  Journal([&](std::string& p) {
    PutU8(p, joExchange);
    PutVarint(p, static_cast<std::uint64_t>(index1));
    PutVarint(p, static_cast<std::uint64_t>(index2));
  });
}

void TVpRecoveryJournal::LinesCleared() {
  Journal([&](std::string& p) { PutU8(p, joClear); });
}

void TVpRecoveryJournal::LineTerminatorSet(int index, TVpLineTerminator terminator) {
  Journal([&](std::string& p) {
    PutU8(p, joTerminator);
    PutVarint(p, static_cast<std::uint64_t>(index));
    PutU8(p, terminator);
  });
}

void TVpRecoveryJournal::FormatChanged(const TVpEditStringList& list) {
  try {
    std::string format;
    PutFormat(format, list);
    {
      const std::lock_guard lock(mutex_);
      // A setter that changed nothing leaves the encoded bytes equal, and no frame is written. The
      // lock ends with this block, as Journal takes it again and a std::mutex cannot be locked
      // twice by one thread.
      if (format == lastFormat_) return;
    }
    Journal([&](std::string& p) {
      PutU8(p, joFormat);
      p += format;
      // Set only when the change is journaled; a snapshot taken in its place updates lastFormat_
      // itself.
      lastFormat_ = format;
    });
  } catch (...) {
    const std::lock_guard lock(mutex_);
    lost_ = true;
  }
}

void TVpRecoveryJournal::LoadBegun() {
  const std::lock_guard lock(mutex_);
  ++epoch_;
  // Holds back notifications until Rebase, called from Loaded, clears it. The old record is
  // removed now because it describes the text that is being replaced. Unlike Rebase, this does not
  // wait for the writer.
  loading_ = true;
  removeOld_ = true;
  pending_.clear();
  caretDirty_ = false;
  ++queued_;
  wake_.notify_all();
}

void TVpRecoveryJournal::Loaded() {
  std::string name;
  {
    const std::lock_guard lock(mutex_);
    // Copied under the lock and passed on after it is released, since Rebase locks again.
    name = fileName_;
  }
  try {
    Rebase(name, true);
  } catch (...) {
    const std::lock_guard lock(mutex_);
    lost_ = true;
  }
}

// ----- the writer ------------------------------------------------------------------------------

void TVpRecoveryJournal::Run() {
  std::unique_lock lock(mutex_);
  // A moved caret counts as work only while a record is being kept.
  const auto work = [&] {
    return removeOld_ || !pending_.empty() || (caretDirty_ && started_ && !removed_ && !loading_);
  };
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || flushNow_ || work(); });
    // The delay gathers the edits that follow into one write and one sync; Flush, Rebase, Remove
    // and the destructor cut it short.
    if (!stop_ && !flushNow_)
      wake_.wait_for(lock, std::chrono::milliseconds(options_.FlushDelayMs),
                     [&] { return stop_ || flushNow_; });
    flushNow_ = false;
    const bool ok = WriteOut(lock);
    done_.notify_all();
    // When stopping, one failed try is enough, so closing cannot hang on a full disk. After a
    // success it goes round again if work came in during the write.
    if (stop_ && (ok ? !work() : true)) break;
    // What failed is pending again and would wake the loop at once; this pause keeps it from
    // spinning.
    if (!ok) wake_.wait_for(lock, kRetryDelay, [&] { return stop_ || flushNow_; });
  }
}

// Writes what is pending; under the lock, which it lets go while it writes. False on a failure.
bool TVpRecoveryJournal::WriteOut(std::unique_lock<std::mutex>& lock) {
  // Taken before the lock is let go: edits that arrive during the write get higher numbers and are
  // not reported as synced by it.
  const std::uint64_t generation = queued_;
  const std::uint64_t epoch = epoch_;
  const bool removeOld = removeOld_;
  removeOld_ = false;
  // A new file is needed after a new base or snapshot, when none is open, or when the present one
  // is about to go. With nothing pending none is made, so a saved text without edits has no file.
  const bool fresh = (restart_ || fd_ < 0 || removeOld) && !pending_.empty();
  // Records only go to a file that has a header: a new one, or the one still in place.
  const bool target = fresh || (fd_ >= 0 && !removeOld);
  std::string bytes;
  std::size_t headerBytes = 0;
  if (target) {
    if (fresh) bytes = header_;
    // Remembered so that a retry can queue the frames without the header, which a fresh write adds
    // by itself.
    headerBytes = bytes.size();
    bytes += pending_;
    pending_.clear();
    if (fresh) restart_ = false;
    // Each batch ends with the time and the caret, so a replay cut short later still gives the
    // last place that was written.
    if ((bytes.size() > headerBytes || caretDirty_) && !removed_ && !loading_) {
      std::string mark;
      PutU8(mark, joMark);
      PutFixed(mark, static_cast<std::uint64_t>(NowNs()), 8);
      PutCaret(mark, caret_);
      PutFrame(bytes, mark);
    }
  }
  caretDirty_ = false;
  // Editing goes on during the disk work. That is possible because fd_, good_, id_ and folder_ are
  // used by this thread alone until it is joined; what other threads read, such as path_, changes
  // only under the lock.
  lock.unlock();

  int err = 0;
  if (removeOld && fd_ >= 0) {
    // A file that is already gone counts as removed.
    if (::unlinkat(folder_->Fd(), (id_ + std::string(kRecordSuffix)).c_str(), 0) != 0 &&
        errno != ENOENT)
      err = errno;
    ::close(fd_);
    fd_ = -1;
  }
  std::string newPath;
  if (err == 0 && !bytes.empty()) {
    if (fresh) {
      err = WriteNew(bytes, newPath);
    } else {
      // Writes at the end of the last whole batch, so the rest of a failed write is overwritten
      // and not followed.
      err = WriteAll(fd_, bytes, good_);
      if (err == 0 && ::fdatasync(fd_) != 0) err = errno;
      if (err == 0)
        good_ += static_cast<std::int64_t>(bytes.size());
      else if (::ftruncate(fd_, good_) != 0) {
        // The record stays longer than its last whole write: the reader stops there.
      }
    }
  }

  lock.lock();
  if (removeOld && err == 0) path_.clear();
  if (!newPath.empty()) path_ = newPath;
  if (err == 0) {
    written_ += static_cast<std::int64_t>(bytes.size());
    // synced_ moves only now, after the sync, and Flush takes it as proof that the changes are on
    // the disk.
    synced_ = std::max(synced_, generation);
  } else {
    error_ = err;
    // What failed is tried again, unless a newer base made it moot.
    if (epoch == epoch_ && !bytes.empty()) {
      if (fresh) {
        restart_ = true;
        // Put in front of what was queued meanwhile, because the frames only make sense in the
        // order of the edits. The copy starts behind the header.
        pending_.insert(0, bytes, headerBytes);
      } else {
        pending_.insert(0, bytes);
      }
    }
    if (removeOld) removeOld_ = true;
  }
  // Raised after a failure too; this is what releases the callers in WaitForWriter.
  attempted_ = std::max(attempted_, generation);
  return err == 0;
}

// A new record: written and synced under a temporary name, then renamed over the record (the
// old one, from before a snapshot, stays whole until then).
int TVpRecoveryJournal::WriteNew(std::string_view bytes, std::string& path) {
  // Opened at the first write and tried again at each later one until it succeeds.
  if (!folder_ || !folder_->Open()) {
    folder_ = std::make_unique<TVpPrivateFolder>(folderPath_);
    if (!folder_->Open()) return folder_->Error() ? folder_->Error() : EACCES;
  }
  // One id serves as long as the journal lives, so a later snapshot replaces the earlier record
  // under the same name.
  if (id_.empty()) id_ = VpNewFileId();
  const std::string temp = id_ + std::string(kTempSuffix);
  const std::string name = id_ + std::string(kRecordSuffix);
  const int dir = folder_->Fd();
  const int fd =
      ::openat(dir, temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  int err = 0;
  // Locked while it still has its temporary name. The lock belongs to the open file and stays with
  // it through the rename, so a scan by another instance cannot take the record for a leftover.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fchmod(fd, 0600) != 0) err = errno;
  if (err == 0) err = WriteAll(fd, bytes, 0);
  // Synced before the rename, or a crash could leave the record's name on content that never
  // reached the disk.
  if (err == 0 && ::fdatasync(fd) != 0) err = errno;
  if (err == 0 && ::renameat(dir, temp.c_str(), dir, name.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlinkat(dir, temp.c_str(), 0);
    ::close(fd);
    return err;
  }
  // The new name itself must survive a crash.
  ::fsync(dir);
  // The previous file was replaced by the rename; closing it also gives up its lock.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  good_ = static_cast<std::int64_t>(bytes.size());
  path = folderPath_ + "/" + name;
  return 0;
}

// ----- reading ---------------------------------------------------------------------------------

TVpReplay VpReplayJournal(std::string_view bytes, TVpEditStringList* lines,
                          const TVpLoadBase& base) {
  TVpReplay r;
  // A return before HeaderRead is set tells the caller that nothing in the record can be used.
  if (!bytes.starts_with(kMagic)) return r;
  std::size_t at = kMagic.size();
  const auto headerPayload = NextFrame(bytes, at);
  if (!headerPayload) return r;
  TFieldReader in(*headerPayload);
  const std::uint64_t version = in.Varint();
  r.FileBase = in.U8(1) != 0;
  r.FileName = std::string(in.Bytes());
  r.BaseSize = static_cast<std::int64_t>(in.Fixed(8));
  r.BaseTime = static_cast<std::int64_t>(in.Fixed(8));
  r.BaseHash = in.Fixed(8);
  const TFormat format = ReadFormat(in);
  r.Caret = ReadCaret(in);
  // Another version counts as unreadable, even when its fields happened to parse.
  if (!in.AtEnd() || version != kVersion) return r;
  r.Encoding = format.FileEncoding;
  r.HeaderRead = true;

  // Where the text starts: a snapshot first in the record, else the file, else nothing.
  std::size_t probe = at;
  const auto first = NextFrame(bytes, probe);
  const bool snapshotFirst =
      first && !first->empty() && static_cast<unsigned char>((*first)[0]) == joSnapshot;
  bool replay = lines != nullptr;
  if (replay && !snapshotFirst) {
    if (r.FileBase) {
      // Without a base function, or when it refuses the file, the frames are still read and
      // counted, but the text is not rebuilt.
      replay = base && base(*lines, r);
    } else {
      lines->Clear();
    }
    if (replay) ApplyFormat(*lines, format);
  }
  // Tells that the base was there, not that all changes followed; CutShort tells the rest.
  r.Rebuilt = replay;

  while (at < bytes.size()) {
    const std::size_t start = at;
    const auto payload = NextFrame(bytes, at);
    bool ok = payload.has_value();
    if (ok) {
      try {
        ok = Apply(*payload, replay ? lines : nullptr, r);
      } catch (const std::exception&) {
        ok = false;  // the change does not fit the text: damage
      }
    }
    if (!ok) {
      // What was applied before stays. The frames after a damaged one are not tried, since their
      // positions assume that its change was made.
      at = start;
      r.CutShort = true;
      break;
    }
    // Marks are no changes of the text. The first byte exists, as Apply refuses an empty payload.
    if (static_cast<unsigned char>((*payload)[0]) != joMark)
      r.ChangedBytes += static_cast<std::int64_t>(payload->size());
  }
  return r;
}

TVpRecoveryRecord::~TVpRecoveryRecord() {
  if (fd_ >= 0) ::close(fd_);
}

TVpRecoveryRecord::TVpRecoveryRecord(TVpRecoveryRecord&& other) noexcept {
  *this = std::move(other);
}

TVpRecoveryRecord& TVpRecoveryRecord::operator=(TVpRecoveryRecord&& other) noexcept {
  if (this == &other) return *this;
  // The record held until now is closed, which also gives up its lock.
  if (fd_ >= 0) ::close(fd_);
  path_ = std::move(other.path_);
  // The other object is left with -1, so that one descriptor is closed once and its lock goes
  // along with the record.
  fd_ = std::exchange(other.fd_, -1);
  fileName_ = std::move(other.fileName_);
  time_ = other.time_;
  changedBytes_ = other.changedBytes_;
  hasSnapshot_ = other.hasSnapshot_;
  fileBase_ = other.fileBase_;
  baseSize_ = other.baseSize_;
  baseTime_ = other.baseTime_;
  baseHash_ = other.baseHash_;
  encoding_ = std::move(other.encoding_);
  return *this;
}

bool TVpRecoveryRecord::FileMatches() const {
  // Looks at size and time only, which is cheap enough for a list of records; Recover compares the
  // text's hash as well.
  return fileBase_ && SameFileTimes(fileName_, baseSize_, baseTime_);
}

bool TVpRecoveryRecord::Recoverable() const {
  // A snapshot or an empty base needs nothing from outside the record; otherwise the file must
  // still be the one the edits were made on.
  return hasSnapshot_ || !fileBase_ || FileMatches();
}

TVpRecoveryRecord::TResult TVpRecoveryRecord::Recover(TVpEditStringList& lines) const {
  TResult result;
  std::string bytes;
  if (fd_ < 0 || !ReadAll(fd_, bytes)) return result;
  bool matches = false;
  const TVpReplay r =
      VpReplayJournal(bytes, &lines, [&](TVpEditStringList& into, const TVpReplay& header) {
        if (!SameFileTimes(header.FileName, header.BaseSize, header.BaseTime)) return false;
        // Loaded with the recorded encoding, because the hash was taken over the text as it was
        // decoded then. From here on lines holds the file's text even if the hash differs, so
        // callers must go by Rebuilt.
        into.LoadFromFile(header.FileName, header.Encoding);
        matches = VpTextHash(into) == header.BaseHash;
        return matches;
      });
  result.Rebuilt = r.Rebuilt;
  // When the record starts with a snapshot the function above does not run and matches stays
  // false, hence the separate look at the file.
  result.FileMatches = r.HasSnapshot ? FileMatches() : matches;
  result.CutShort = r.CutShort;
  result.Caret = r.Caret;
  return result;
}

void TVpRecoveryRecord::Remove() {
  // The name is removed while the descriptor still holds the lock, so no other instance can pick
  // the record up in between. A second call does nothing.
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

std::vector<TVpRecoveryRecord> VpRecoveryRecords(const std::string& folder,
                                                 std::vector<std::string>* setAside) {
  std::vector<TVpRecoveryRecord> records;
  const TVpPrivateFolder dir(folder, false);
  if (!dir.Open()) return records;
  // closedir closes the descriptor it was given, and dir closes its own, so each needs one.
  const int listFd = ::dup(dir.Fd());
  if (listFd < 0) return records;
  DIR* list = ::fdopendir(listFd);
  if (list == nullptr) {
    ::close(listFd);
    return records;
  }
  // The names are collected first, as the loop below renames and deletes entries of the same
  // folder.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(list))
    names.emplace_back(entry->d_name);
  ::closedir(list);

  for (const std::string& name : names) {
    const std::string_view view(name);
    const bool temp = view.ends_with(kTempSuffix);
    if (!temp && !view.ends_with(kRecordSuffix)) continue;
    const std::string id(view.substr(0, view.size() - 4));
    if (!VpIsFileId(id)) continue;
    const int fd = VpOpenOwnFile(dir.Fd(), name, O_RDWR);
    if (fd < 0) continue;
    // The lock is not only a test: it stays with the record returned, so a second instance
    // starting meanwhile does not offer the same one.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);  // a running instance's
      continue;
    }
    if (temp) {
      // A rewrite that never finished: the record it was to replace is whole.
      ::unlinkat(dir.Fd(), name.c_str(), 0);
      ::close(fd);
      continue;
    }
    std::string bytes;
    // Replayed without a text: this checks the frames and gathers the name, time and sizes for the
    // list.
    const TVpReplay r = ReadAll(fd, bytes) ? VpReplayJournal(bytes, nullptr) : TVpReplay{};
    if (!r.HeaderRead) {
      const std::string aside = id + std::string(kUnreadableSuffix);
      // Renamed and not deleted, so the content is still there for the user; setAside gets the new
      // path when the caller asked for it.
      if (::renameat(dir.Fd(), name.c_str(), dir.Fd(), aside.c_str()) == 0 && setAside)
        setAside->push_back(folder + "/" + aside);
      ::close(fd);
      continue;
    }
    TVpRecoveryRecord record;
    record.path_ = folder + "/" + name;
    record.fd_ = fd;
    record.fileName_ = r.FileName;
    struct stat st {};
    // A record without a mark has no time of its own and takes the file's; if that cannot be read
    // either, it stays 0 and sorts first.
    record.time_ =
        r.Time != 0 || ::fstat(fd, &st) != 0
            ? r.Time
            : static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    record.changedBytes_ = r.ChangedBytes;
    record.hasSnapshot_ = r.HasSnapshot;
    record.fileBase_ = r.FileBase;
    record.baseSize_ = r.BaseSize;
    record.baseTime_ = r.BaseTime;
    record.baseHash_ = r.BaseHash;
    record.encoding_ = r.Encoding;
    records.push_back(std::move(record));
  }
  std::sort(
      records.begin(), records.end(),
      [](const TVpRecoveryRecord& a, const TVpRecoveryRecord& b) { return a.Time() < b.Time(); });
  return records;
}

}  // namespace vp
