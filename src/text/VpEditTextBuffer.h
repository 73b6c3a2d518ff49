// The lines of one document, with the scanner state at the start of each line and the cached
// display length of each line after tab expansion.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "VpEditTypes.h"
#include "VpFileEncoding.h"
#include "VpTextEncoding.h"

namespace vp {

class TVpEditFileReader;
class TVpEditStringList;

// Hears every change of a list's bytes and of how they are written, with the change itself, so
// that it can be replayed elsewhere (the recovery journal). Each call comes after the change is
// made; index and offsets are the list's own (0-based, clipped as applied). Scanner states,
// objects and cached lengths are not changes. A load is no edit: LoadBegun comes before it
// changes the list and Loaded once the list holds the file's text (what comes between belongs to
// the load; a load given up leaves no Loaded). Implementations must not throw and must not change
// the list.
class TVpEditStringListObserver {
 public:
  virtual ~TVpEditStringListObserver() = default;
  virtual void LineSpliced(int index, std::size_t at, std::size_t remove,
                           std::string_view insert) = 0;
  virtual void LinePut(int index, std::string_view text) = 0;
  // A new line, Add and Insert alike, with the break it was given.
  virtual void LineInserted(int index, std::string_view text, TVpLineTerminator terminator) = 0;
  virtual void LinesDeleted(int index, int count) = 0;
  virtual void EmptyLinesInserted(int index, int count, TVpLineTerminator terminator) = 0;
  virtual void LinesExchanged(int index1, int index2) = 0;
  virtual void LinesCleared() = 0;
  virtual void LineTerminatorSet(int index, TVpLineTerminator terminator) = 0;
  // The encodings, the default terminator, the final break or the line-break format may have
  // changed; the list tells what they are now.
  virtual void FormatChanged(const TVpEditStringList& list) = 0;
  virtual void LoadBegun() = 0;
  virtual void Loaded() = 0;
};

// The file a list read or wrote last, as it was then: what the name led to when the file was
// opened, the bytes read or written, and the last-write time seen at that moment (nanoseconds
// since the epoch). A change made while the file was read therefore differs from it. Zero device
// and inode, or -1: unknown.
struct TVpFileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::int64_t Size = -1;
  std::int64_t Time = -1;
  mode_t Mode = 0;  // the permission bits
};

// Per-line flags.
enum TVpStringFlag : std::uint16_t {
  sfHasTabs = 1,
  sfHasNoTabs = 2,
  sfExpandedLengthStale = 4,
  sfOwnsText = 8,  // the text has an allocation of its own (else it lives in a shared chunk)
  // Bits 4 and 5 hold the line's terminator (a TVpLineTerminator other than ltNone).
  sfTerminatorMask = 0x30,
  // Bits 6 to 15: the line's display cells minus its bytes, signed, while the cells are not stale;
  // kCellsElsewhere when that does not fit (the list keeps such counts apart).
  sfCellsMask = 0xFFC0,
};
inline constexpr int kTerminatorShift = 4;
inline constexpr int kCellsShift = 6;
inline constexpr int kCellsElsewhere = -512;

// One line in 16 bytes: the address of its text with the flags above it, its length and its
// scanner state. Records are plain data, moved as blocks; the list that holds them owns their text.
struct TVpEditStringRec {
  // Addresses of user memory fit in 48 bits on the 64-bit systems we run on; the list checks
  // each one it stores.
  static constexpr std::uint64_t kAddressMask = (std::uint64_t{1} << 48) - 1;

  std::uint64_t Word;    // bits 0..47: the text (0 when empty); 48..63: the flags
  std::uint32_t Length;  // number of bytes, without line break
  std::int32_t Range;    // scanner state at the start of the line; -1 = never scanned

  const char* Text() const { return reinterpret_cast<const char*>(Word & kAddressMask); }
  std::uint16_t Flags() const { return static_cast<std::uint16_t>(Word >> 48); }
  void SetText(const char* text) {
    Word = (Word & ~kAddressMask) | reinterpret_cast<std::uintptr_t>(text);
  }
  void SetFlags(unsigned flags) {
    Word = (Word & kAddressMask) | (std::uint64_t{flags & 0xFFFFu} << 48);
  }
  std::string_view View() const {
    const char* text = Text();
    return {text ? text : "", Length};
  }
};
static_assert(sizeof(TVpEditStringRec) == 16 && sizeof(void*) == 8);

// A tab-expansion routine: the expanded text, whether there was a tab, and its display cells.
using TVpConvertTabsProc = std::string (*)(std::string_view line, int tabWidth,
                                           TVpTextEncoding encoding, bool& hasTabs,
                                           std::int64_t& cells);

// Every tab from the first on becomes one space (tab widths 0 and 1).
std::string ExpandTabsToSingleSpaces(std::string_view line, int tabWidth, TVpTextEncoding encoding,
                                     bool& hasTabs, std::int64_t& cells);
// Tab stops found by masking (tab widths that are powers of two).
std::string ExpandTabsPowerOfTwo(std::string_view line, int tabWidth, TVpTextEncoding encoding,
                                 bool& hasTabs, std::int64_t& cells);
// Tab stops found by division (any other tab width).
std::string ExpandTabsAnyWidth(std::string_view line, int tabWidth, TVpTextEncoding encoding,
                               bool& hasTabs, std::int64_t& cells);
// The routine for a tab width.
TVpConvertTabsProc GetBestConvertTabsProc(int tabWidth);

class TVpEditStringList {
 public:
  using TNotify = std::function<void(TVpEditStringList&)>;
  using TIndexNotify = std::function<void(int index)>;

  TVpEditStringList();
  ~TVpEditStringList();
  TVpEditStringList(const TVpEditStringList&) = delete;
  TVpEditStringList& operator=(const TVpEditStringList&) = delete;

  // --- reading; never raises
  int Count() const { return count_; }
  int Capacity() const { return capacity_; }
  std::string Get(int index) const { return std::string(View(index)); }
  // The text of a line without a copy; valid until the line changes.
  std::string_view View(int index) const {
    if (index < 0 || index >= count_) return {};
    return Rec(index).View();
  }
  void* GetObject(int index) const;
  std::int32_t LineRange(int index) const;
  std::string ExpandedLine(int index);
  int LongestLineLength();
  // Every line followed by CR LF.
  std::string Text() const;
  // The bytes SaveToFile writes: every line followed by its own terminator, but the last one
  // only when FinalLineBreak is set.
  std::string FileContent() const;
  // The break that follows a line in the file (never ltNone); the default one outside the lines.
  TVpLineTerminator LineTerminator(int index) const;

  // --- changing; an index out of range raises EVpEditStringList before anything changes
  int Add(std::string_view text);
  int AddObject(std::string_view text, void* object);
  void AddStrings(const TVpEditStringList& source);
  void AddStrings(std::span<const std::string> source);
  void Assign(const TVpEditStringList& source);
  void Insert(int index, std::string_view text);
  void Put(int index, std::string_view text);
  // Replaces `remove` bytes at byte offset `at` of a line by `insert`, in place: the cost is the
  // bytes behind the change, not the line (a keystroke at the end of a 100 MB line moves nothing).
  // Fires OnLineReplaced like Put. Offsets are clipped to the line.
  void Splice(int index, std::size_t at, std::size_t remove, std::string_view insert);
  void PutObject(int index, void* object);
  void SetLineRange(int index, std::int32_t range);
  // Changes no text and fires no hook.
  void SetLineTerminator(int index, TVpLineTerminator terminator);
  void Delete(int index);
  void DeleteLines(int index, int count);
  void InsertLines(int index, int count);
  void Exchange(int index1, int index2);
  void Clear();
  // Replaces every line, with the terminators the text has; the encoding, the default terminator
  // and the final break follow the text as when loading a file.
  void SetText(std::string_view text);
  void SetCapacity(int capacity);

  // --- batches
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  // --- files; errors of the file layer pass through
  // Reads the file in the encoding its bytes show (a byte-order mark, else valid UTF-8, else
  // FallbackCodePage), or in `as` when given; a mark of the chosen kind is taken off and written
  // back on save. A file whose UTF-16 mark is followed by bytes that are not UTF-16 is read as
  // 8-bit (EncodingFellBack tells); a file read `as` UTF-16 that is not raises EVpEditStringList
  // "The file is not valid UTF-16" before the old text goes.
  // progress, when given, hears the bytes read so far and the file's size after every slice of
  // the read; false from it stops the load with EVpLoadCancelled "Loading cancelled", the text
  // as it was.
  using TLoadProgress = std::function<bool(std::int64_t done, std::int64_t total)>;
  void LoadFromFile(const std::string& fileName, const std::optional<TVpFileEncoding>& as = {},
                    const TLoadProgress& progress = {});
  // A load in slices, for a window that shows the start of a big file at once and takes in the
  // rest while it keeps answering: StartSlicedLoad clears the list and gives it the complete
  // lines of the file's first slice; each Next of the returned load reads the next slice and
  // appends its lines, until Next says the whole file is in. Only whole lines are ever added. The
  // encoding is chosen as LoadFromFile chooses it, from what has been read so far: a file that
  // stops being UTF-8 further on turns to FallbackCodePage then (its bytes stay as they are).
  // Null, with the list untouched, for a file with a UTF-16 mark (LoadFromFile converts such a
  // file whole). The list must not change otherwise until the load is done or dropped; a load
  // dropped early leaves the lines read so far. Errors of the file layer pass through.
  class TSlicedLoad;
  std::unique_ptr<TSlicedLoad> StartSlicedLoad(const std::string& fileName, std::size_t sliceBytes);
  // Takes in what was appended to the file since it was read (or saved) at `knownSize` bytes:
  // when the name still leads to the file of FileIdentity, the file is longer, and its first
  // knownSize bytes are this buffer's bytes as a save would write them, only the bytes behind
  // are read, continuing the last line when it had no break. False, with nothing changed, when
  // the file is not such a continuation (the caller then reloads it). Each call reads the first
  // knownSize bytes again.
  bool AppendFromFile(const std::string& fileName, std::int64_t knownSize);
  // Writes the text in FileEncoding. A UTF-16 file cannot hold bytes that are not UTF-8: such a
  // text raises EVpEditStringList (see FirstInvalidUtf8) and nothing is written. A file that
  // does not exist yet gets newFileMode when given, else the usual mode of a new file.
  void SaveToFile(const std::string& fileName, std::optional<mode_t> newFileMode = {});
  // The file as the last load, append or save saw it (see TVpFileIdentity).
  const TVpFileIdentity& FileIdentity() const { return fileIdentity_; }
  // The first byte (line index, byte offset) that is not part of a well-formed UTF-8 sequence.
  std::optional<std::pair<int, std::size_t>> FirstInvalidUtf8() const;

  // --- settings
  int TabWidth() const { return tabWidth_; }
  void SetTabWidth(int value);
  // Whether the file read last held a CR; saving writes each line's own terminator whatever
  // this says.
  TVpLineBreakFormat LineBreakFormat() const { return lineBreakFormat_; }
  void SetLineBreakFormat(TVpLineBreakFormat value) {
    lineBreakFormat_ = value;
    FormatChanged();
  }
  // The terminator of lines made from inserted text: the most common one of the file read last,
  // LF for a new document.
  TVpLineTerminator DefaultTerminator() const { return defaultTerminator_; }
  void SetDefaultTerminator(TVpLineTerminator value);
  // Whether the last line ends with its terminator in the file; a file whose last line has no
  // break keeps it that way, whatever is appended below.
  bool FinalLineBreak() const { return finalLineBreak_; }
  // For rebuilding a text elsewhere; editing keeps the flag as it is.
  void SetFinalLineBreak(bool value) {
    finalLineBreak_ = value;
    FormatChanged();
  }
  // How the bytes are read as characters; LoadFromFile sets it from the file's content.
  TVpTextEncoding Encoding() const { return encoding_; }
  void SetEncoding(TVpTextEncoding value);
  // How the file is encoded on disk; setting it sets Encoding too (the text is not converted).
  const TVpFileEncoding& FileEncoding() const { return fileEncoding_; }
  void SetFileEncoding(const TVpFileEncoding& value);
  // The code page of files (and texts) that are neither marked nor valid UTF-8.
  const std::string& FallbackCodePage() const { return fallbackCodePage_; }
  void SetFallbackCodePage(std::string_view value) { fallbackCodePage_ = value; }
  // Whether the file read last had a UTF-16 mark but was read as 8-bit, since the bytes behind
  // the mark were not UTF-16.
  bool EncodingFellBack() const { return encodingFellBack_; }
  // Whether the file read last holds a NUL byte in its first 64 KB, the usual sign of a file that
  // is not text.
  bool LooksBinary() const { return looksBinary_; }

  // --- hooks; an empty one is not called
  TNotify OnChange;
  TNotify OnChanging;
  TIndexNotify OnLineAdded;
  TNotify OnLinesCleared;
  TIndexNotify OnLineDeleted;
  TIndexNotify OnLineInserted;
  TIndexNotify OnLineReplaced;

  // At most one; null by default (then a change costs one test more).
  TVpEditStringListObserver* Observer() const { return observer_; }
  void SetObserver(TVpEditStringListObserver* observer) { observer_ = observer; }

  // Introspection of a line's cache state, for tests and diagnostics.
  std::uint8_t LineFlags(int index) const;

  // BeginUpdate for a scope: EndUpdate follows on every way out of it.
  class Batch;

 private:
  void SetUpdateState(bool updating);
  void FormatChanged() {
    if (observer_) [[unlikely]]
      observer_->FormatChanged(*this);
  }
  void InsertItem(int index, std::string_view text, TVpLineTerminator terminator);
  int AddLine(std::string_view text, TVpLineTerminator terminator);
  void TakeLineEnds(std::span<const std::int64_t, 4> counts, bool finalBreak);
  // Appends the lines of [p, end), which stay where they are; a last line without a break is
  // counted as ltNone and given an LF, which TakeLineEnds corrects.
  void AppendLoadedLines(const char* p, const char* end, std::span<std::int64_t, 4> counts);
  // Room for `more` lines past the count, in steps that grow with the array, so that lines
  // added or inserted one at a time cost amortised constant time.
  void Grow(int more = 1);
  void Reallocate(int capacity);
  void CheckIndex(int index, int limit) const;
  void NewChunk();
  const char* StoreText(std::string_view text, bool bulk, unsigned& flags);
  static TVpEditStringRec MakeRec(const char* text, std::size_t length, std::int32_t range,
                                  unsigned flags);
  void ReleaseText(TVpEditStringRec& rec) noexcept;
  void ReleaseAll() noexcept;
  void ExpandLine(TVpEditStringRec& rec, std::string* expanded);
  // Display cells of a line whose cells are not stale; stores them (the flags or cellsApart_).
  std::int64_t CachedCells(const TVpEditStringRec& rec) const;
  std::int32_t LineCells(int index);
  void StoreCells(TVpEditStringRec& rec, std::int64_t cells);
  void MakeStale(TVpEditStringRec& rec, unsigned clear) noexcept;
  void InvalidateAllLengths();
  // The callers' objects, in line order; empty until one is set.
  void InsertObjects(int index, int count);
  void EraseObjects(int index, int count);
  template <typename GetLine>
  void AppendLines(int n, GetLine getLine);

  // Longest-line cache. longestIndex_ < 0 means "walk every line again"; otherwise it names the
  // line with the greatest length longestLength_, and dirty_ lists lines changed since then.
  void ForgetLongest() noexcept;
  void MarkDirty(int index);
  void ShiftIndices(int from, int delta);

  // Record of line i. The free records form a gap at gapStart_, moved to where lines are
  // inserted or deleted, so a run of edits in one place moves few records whatever its line.
  TVpEditStringRec& Rec(int i) { return lines_[i < gapStart_ ? i : i + capacity_ - count_]; }
  const TVpEditStringRec& Rec(int i) const {
    return lines_[i < gapStart_ ? i : i + capacity_ - count_];
  }
  void MoveGap(int pos);

  // The records' array comes from malloc and realloc (records are plain data).
  struct FreeDeleter {
    void operator()(TVpEditStringRec* p) const noexcept { std::free(p); }
  };
  std::unique_ptr<TVpEditStringRec[], FreeDeleter> lines_;
  int count_ = 0;
  int capacity_ = 0;
  int gapStart_ = 0;
  int updateCount_ = 0;
  TVpLineBreakFormat lineBreakFormat_ = lbfLF;
  TVpLineTerminator defaultTerminator_ = ltLF;
  bool finalLineBreak_ = true;
  TVpTextEncoding encoding_ = teUtf8;
  TVpFileEncoding fileEncoding_;
  std::string fallbackCodePage_{kDefaultFallbackCodePage};
  bool encodingFellBack_ = false;
  bool looksBinary_ = false;
  TVpFileIdentity fileIdentity_;
  TVpEditStringListObserver* observer_ = nullptr;
  // Cells of lines whose cells and bytes differ too much for their flags, by their text's address.
  std::unordered_map<const char*, std::int64_t> cellsApart_;
  std::vector<void*> objects_;
  TVpConvertTabsProc convertTabs_;
  int tabWidth_ = 8;

  int longestIndex_ = -1;
  std::int32_t longestLength_ = 0;
  std::vector<int> dirty_;

  // Text of lines appended in bulk lives in large chunks: one allocation per chunk, not per line.
  class Chunk {
   public:
    explicit Chunk(std::size_t size);
    ~Chunk();
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
    char* Data() const { return data_; }

   private:
    char* data_ = nullptr;
    std::size_t size_;
    bool mapped_ = false;
  };
  std::vector<std::unique_ptr<Chunk>> chunks_;
  char* chunkPos_ = nullptr;
  std::size_t chunkLeft_ = 0;
  std::size_t nextChunkSize_ = std::size_t{64} << 10;
};

class TVpEditStringList::TSlicedLoad {
 public:
  ~TSlicedLoad();
  TSlicedLoad(const TSlicedLoad&) = delete;
  TSlicedLoad& operator=(const TSlicedLoad&) = delete;

  // Reads and cuts the next slice; true once the file is in whole (and from then on).
  bool Next();
  std::int64_t BytesRead() const { return static_cast<std::int64_t>(read_); }
  std::int64_t FileSize() const { return static_cast<std::int64_t>(size_); }

 private:
  friend class TVpEditStringList;
  TSlicedLoad(TVpEditStringList& list, const std::string& fileName, std::size_t sliceBytes);
  void ReadSlice();
  // Appends the lines of the bytes read so far that are complete: up to the last break that
  // cannot be the first half of a CR LF, or up to the end once the whole file is read.
  void CutReadLines();

  TVpEditStringList& list_;
  TVpFileIdentity identity_;  // taken before the reader opens the file
  std::unique_ptr<TVpEditFileReader> reader_;
  std::unique_ptr<Chunk> block_;  // until the list takes it
  char* data_ = nullptr;          // the file's bytes
  std::size_t size_ = 0, read_ = 0, cut_ = 0;
  std::size_t sliceBytes_;
  std::array<std::int64_t, 4> counts_{};
  bool done_ = false;
};

class TVpEditStringList::Batch {
 public:
  explicit Batch(TVpEditStringList& list)
      : list_(list), exceptions_(list.updateCount_ == 0 ? std::uncaught_exceptions() : 0) {
    list_.BeginUpdate();
  }
  ~Batch() noexcept(false) {
    if (list_.updateCount_ > 1) {
      --list_.updateCount_;  // an inner batch: nothing to report, nothing that can fail
    } else if (std::uncaught_exceptions() > exceptions_) {
      try {
        list_.EndUpdate();
      } catch (...) {
        // Already unwinding: the first error is the one that matters.
      }
    } else {
      list_.EndUpdate();
    }
  }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

 private:
  TVpEditStringList& list_;
  int exceptions_;
};

}  // namespace vp
