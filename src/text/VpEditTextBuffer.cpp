#include "VpEditTextBuffer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <tuple>
#include <type_traits>

#include <sys/mman.h>
#include <sys/stat.h>

#include "VpEditFiler.h"

namespace vp {

static_assert(std::is_trivially_copyable_v<TVpEditStringRec>,
              "records are moved with block moves and realloc");

namespace {

// Chunks start small, so a small file costs little, and double up to the size of a huge page,
// which the kernel can then map with one fault instead of 512.
constexpr std::size_t kFirstChunkSize = std::size_t{64} << 10;
constexpr std::size_t kHugeChunkSize = std::size_t{2} << 20;
// Past this many changed lines a walk over all lines is as cheap as looking at each of them.
constexpr std::size_t kMaxDirtyLines = 1024;

// The file a name leads to now. Taken before the file is opened: a file put under the name in
// between then shows as a change at the next look, instead of a change being taken for known.
TVpFileIdentity IdentityOf(const std::string& fileName) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0) return {};
  TVpFileIdentity identity;
  identity.Device = static_cast<std::uint64_t>(st.st_dev);
  identity.Inode = static_cast<std::uint64_t>(st.st_ino);
  identity.Size = static_cast<std::int64_t>(st.st_size);
  identity.Time = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  identity.Mode = st.st_mode & 07777;
  return identity;
}

std::int32_t SaturateLength(std::int64_t cells) {
  return cells > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(cells);
}

// Cells of a run of text without tabs.
std::int64_t PlainCells(TVpTextEncoding enc, std::string_view s) {
  if (enc != teUtf8 || text::FirstNonAscii(s) == s.size())
    return static_cast<std::int64_t>(s.size());
  return text::CellCount(enc, s, 1);
}

// Shared two-pass expansion: `nextStop(c)` gives the cell a tab at cell c moves to.
template <typename NextStop>
std::string Expand(std::string_view line, TVpTextEncoding enc, NextStop nextStop, bool& hasTabs,
                   std::int64_t& cells) {
  const void* tab = std::memchr(line.data(), '\t', line.size());
  if (tab == nullptr) {
    hasTabs = false;
    cells = PlainCells(enc, line);
    return std::string(line);
  }
  hasTabs = true;
  const std::size_t first = static_cast<std::size_t>(static_cast<const char*>(tab) - line.data());
  const std::int64_t prefixCells = PlainCells(enc, line.substr(0, first));

  // First pass: measure the result and find the last tab.
  std::int64_t c = prefixCells;
  std::size_t bytes = first;
  std::size_t lastTab = first;
  for (std::size_t i = first; i < line.size();) {
    const auto b = static_cast<unsigned char>(line[i]);
    if (b == '\t') {
      const std::int64_t stop = nextStop(c);
      bytes += static_cast<std::size_t>(stop - c);
      c = stop;
      lastTab = i++;
    } else if (b < 0x80 || enc != teUtf8) {
      ++c;
      ++bytes;
      ++i;
    } else {
      const std::size_t len = text::CharLength(enc, line, i);
      c += text::CharCells(enc, line, i);
      bytes += len;
      i += len;
    }
  }
  cells = c;

  // Second pass: build it; everything after the last tab is copied in one piece.
  std::string out;
  out.reserve(bytes);
  out.append(line.data(), first);
  c = prefixCells;
  for (std::size_t i = first; i <= lastTab;) {
    const auto b = static_cast<unsigned char>(line[i]);
    if (b == '\t') {
      const std::int64_t stop = nextStop(c);
      out.append(static_cast<std::size_t>(stop - c), ' ');
      c = stop;
      ++i;
    } else {
      const std::size_t len = (b < 0x80 || enc != teUtf8) ? 1 : text::CharLength(enc, line, i);
      c += (b < 0x80 || enc != teUtf8) ? 1 : text::CharCells(enc, line, i);
      out.append(line.data() + i, len);
      i += len;
    }
  }
  out.append(line.substr(lastTab + 1));
  return out;
}

constexpr unsigned TerminatorFlags(TVpLineTerminator t) {
  return static_cast<unsigned>(t) << kTerminatorShift;
}

constexpr TVpLineTerminator FlagsTerminator(unsigned flags) {
  return static_cast<TVpLineTerminator>((flags & sfTerminatorMask) >> kTerminatorShift);
}

// The cells-minus-bytes field of the flags, sign-extended.
constexpr int FlagsCells(unsigned flags) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(flags)) >> kCellsShift;
}

// Columns are ints: no line may hold more bytes.
constexpr std::size_t kMaxLineBytes = INT_MAX;

// A file with a NUL byte this early is taken for one that is not text.
constexpr std::size_t kBinaryProbeBytes = std::size_t{64} << 10;

// The line that starts at p, up to end: where its text ends, the break after it (ltNone at the
// end), and where the next line starts.
struct TLineCut {
  const char* End;
  const char* Next;
  TVpLineTerminator Break;
};
TLineCut CutLine(const char* p, const char* end) {
  const char* br = FindLineBreak(p, end);
  if (br == end) return {br, br, ltNone};
  if (*br == '\n') return {br, br + 1, ltLF};
  if (br + 1 < end && br[1] == '\n') return {br, br + 2, ltCRLF};
  return {br, br + 1, ltCR};
}

bool IsPowerOfTwoWidth(int w) {
  return w >= 2 && w <= 65536 && (w & (w - 1)) == 0;
}

}  // namespace

std::string ExpandTabsToSingleSpaces(std::string_view line, int, TVpTextEncoding encoding,
                                     bool& hasTabs, std::int64_t& cells) {
  return Expand(
      line, encoding, [](std::int64_t c) { return c + 1; }, hasTabs, cells);
}

std::string ExpandTabsPowerOfTwo(std::string_view line, int tabWidth, TVpTextEncoding encoding,
                                 bool& hasTabs, std::int64_t& cells) {
  const std::int64_t w = tabWidth;
  return Expand(
      line, encoding, [w](std::int64_t c) { return (c + w) & ~(w - 1); }, hasTabs, cells);
}

std::string ExpandTabsAnyWidth(std::string_view line, int tabWidth, TVpTextEncoding encoding,
                               bool& hasTabs, std::int64_t& cells) {
  const std::int64_t w = tabWidth;
  return Expand(
      line, encoding, [w](std::int64_t c) { return c + w - c % w; }, hasTabs, cells);
}

TVpConvertTabsProc GetBestConvertTabsProc(int tabWidth) {
  if (tabWidth <= 1) return &ExpandTabsToSingleSpaces;
  if (IsPowerOfTwoWidth(tabWidth)) return &ExpandTabsPowerOfTwo;
  return &ExpandTabsAnyWidth;
}

// ---------------------------------------------------------------------------------------------

TVpEditStringList::TVpEditStringList() : convertTabs_(GetBestConvertTabsProc(8)) {}

TVpEditStringList::~TVpEditStringList() {
  // Destruction reports nothing.
  OnChange = nullptr;
  OnChanging = nullptr;
  ReleaseAll();
}

// ----- storage ---------------------------------------------------------------------------------

const char* TVpEditStringList::StoreText(std::string_view text, bool bulk, unsigned& flags) {
  flags &= ~unsigned{sfOwnsText};
  if (text.empty()) return nullptr;
  if (bulk && text.size() <= nextChunkSize_ / 4) {
    if (chunkLeft_ < text.size()) NewChunk();
    char* p = chunkPos_;
    std::memcpy(p, text.data(), text.size());
    chunkPos_ += text.size();
    chunkLeft_ -= text.size();
    return p;
  }
  auto* p = static_cast<char*>(std::malloc(text.size()));
  if (p == nullptr) throw std::bad_alloc();
  std::memcpy(p, text.data(), text.size());
  flags |= sfOwnsText;
  return p;
}

TVpEditStringRec TVpEditStringList::MakeRec(const char* text, std::size_t length,
                                            std::int32_t range, unsigned flags) {
  if ((reinterpret_cast<std::uintptr_t>(text) & ~TVpEditStringRec::kAddressMask) != 0 ||
      length > kMaxLineBytes) {
    if (flags & sfOwnsText) std::free(const_cast<char*>(text));
    throw EVpEditStringList("Line too long or out of reach");
  }
  TVpEditStringRec rec{reinterpret_cast<std::uintptr_t>(text), static_cast<std::uint32_t>(length),
                       range};
  rec.SetFlags(flags);
  return rec;
}

TVpEditStringList::Chunk::Chunk(std::size_t size) : size_(size) {
  if (size < kHugeChunkSize) {
    data_ = static_cast<char*>(std::malloc(size));
    if (data_ == nullptr) throw std::bad_alloc();
    return;
  }
  // Map a huge page more and keep an aligned part, so the kernel may back it with huge pages.
  const std::size_t align = kHugeChunkSize;
  void* raw =
      ::mmap(nullptr, size + align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto base = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (base + align - 1) & ~(std::uintptr_t{align} - 1);
  if (aligned > base) ::munmap(raw, aligned - base);
  if (aligned + size < base + size + align)
    ::munmap(reinterpret_cast<void*>(aligned + size), base + align - aligned);
  data_ = reinterpret_cast<char*>(aligned);
  mapped_ = true;
#ifdef MADV_HUGEPAGE
  ::madvise(data_, size, MADV_HUGEPAGE);
#endif
}

TVpEditStringList::Chunk::~Chunk() {
  if (mapped_)
    ::munmap(data_, size_);
  else
    std::free(data_);
}

void TVpEditStringList::NewChunk() {
  const std::size_t size = nextChunkSize_;
  chunks_.push_back(std::make_unique<Chunk>(size));
  chunkPos_ = chunks_.back()->Data();
  chunkLeft_ = size;
  nextChunkSize_ = std::min(size * 2, kHugeChunkSize);
}

void TVpEditStringList::ReleaseText(TVpEditStringRec& rec) noexcept {
  MakeStale(rec, 0);
  if (rec.Flags() & sfOwnsText) std::free(const_cast<char*>(rec.Text()));
  rec.SetText(nullptr);
  rec.Length = 0;
  rec.SetFlags(rec.Flags() & ~unsigned{sfOwnsText});
}

void TVpEditStringList::ReleaseAll() noexcept {
  for (int i = 0; i < count_; ++i) {
    TVpEditStringRec& rec = Rec(i);
    if (rec.Flags() & sfOwnsText) std::free(const_cast<char*>(rec.Text()));
  }
  cellsApart_.clear();
  chunks_.clear();
  chunkPos_ = nullptr;
  chunkLeft_ = 0;
  nextChunkSize_ = kFirstChunkSize;
}

void TVpEditStringList::MoveGap(int pos) {
  const int gap = capacity_ - count_;
  if (pos != gapStart_ && gap > 0) {
    if (pos < gapStart_) {
      std::memmove(&lines_[pos + gap], &lines_[pos],
                   static_cast<std::size_t>(gapStart_ - pos) * sizeof(TVpEditStringRec));
    } else {
      std::memmove(&lines_[gapStart_], &lines_[gapStart_ + gap],
                   static_cast<std::size_t>(pos - gapStart_) * sizeof(TVpEditStringRec));
    }
  }
  gapStart_ = pos;
}

void TVpEditStringList::Reallocate(int capacity) {
  if (capacity == capacity_) return;
  // The free records sit at the end while the array changes size.
  MoveGap(count_);
  if (capacity == 0) {
    lines_.reset();
  } else {
    // Records are plain data, so realloc may move them without copying large arrays.
    void* p =
        std::realloc(lines_.get(), static_cast<std::size_t>(capacity) * sizeof(TVpEditStringRec));
    if (p == nullptr) throw std::bad_alloc();
    (void)lines_.release();
    lines_.reset(static_cast<TVpEditStringRec*>(p));
  }
  capacity_ = capacity;
}

void TVpEditStringList::Grow(int more) {
  const std::int64_t need = static_cast<std::int64_t>(count_) + more;
  if (need <= capacity_) return;
  if (need > INT_MAX) throw EVpEditStringList("Too many lines");
  const std::int64_t grown = capacity_ <= 64 ? capacity_ + 16 : capacity_ + capacity_ / 4;
  Reallocate(static_cast<int>(std::min<std::int64_t>(std::max(grown, need), INT_MAX)));
}

void TVpEditStringList::SetCapacity(int capacity) {
  Reallocate(std::max(capacity, count_));
}

void TVpEditStringList::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit)
    throw EVpEditStringList(VpFormat("Invalid stringlist index %d", index));
}

std::uint8_t TVpEditStringList::LineFlags(int index) const {
  if (index < 0 || index >= count_) return 0;
  return static_cast<std::uint8_t>(Rec(index).Flags() &
                                   (sfHasTabs | sfHasNoTabs | sfExpandedLengthStale));
}

// ----- batches ---------------------------------------------------------------------------------

void TVpEditStringList::SetUpdateState(bool updating) {
  if (updating) {
    if (OnChanging) OnChanging(*this);
  } else {
    if (OnChange) OnChange(*this);
  }
}

void TVpEditStringList::BeginUpdate() {
  if (updateCount_ == 0) SetUpdateState(true);
  ++updateCount_;
}

void TVpEditStringList::EndUpdate() {
  if (updateCount_ <= 0) return;
  --updateCount_;
  if (updateCount_ == 0) SetUpdateState(false);
}

// ----- longest-line cache ----------------------------------------------------------------------

void TVpEditStringList::ForgetLongest() noexcept {
  longestIndex_ = -1;
  dirty_.clear();
}

void TVpEditStringList::MarkDirty(int index) {
  if (longestIndex_ < 0) return;
  if (dirty_.size() >= kMaxDirtyLines) {
    ForgetLongest();
    return;
  }
  dirty_.push_back(index);
}

// Lines from `from` on moved by delta (positive: inserted before them; negative: -delta lines
// starting at `from` were removed).
void TVpEditStringList::ShiftIndices(int from, int delta) {
  if (longestIndex_ < 0) return;
  if (delta < 0) {
    const int end = from - delta;
    if (longestIndex_ >= from && longestIndex_ < end) {
      ForgetLongest();
      return;
    }
    std::erase_if(dirty_, [&](int i) { return i >= from && i < end; });
  }
  if (longestIndex_ >= from) longestIndex_ += delta;
  for (int& i : dirty_)
    if (i >= from) i += delta;
}

void TVpEditStringList::ExpandLine(TVpEditStringRec& rec, std::string* expanded) {
  bool hasTabs;
  std::int64_t cells;
  if (expanded != nullptr) {
    *expanded = convertTabs_(rec.View(), tabWidth_, encoding_, hasTabs, cells);
  } else {
    hasTabs = rec.Length > 0 && std::memchr(rec.Text(), '\t', rec.Length) != nullptr;
    cells = hasTabs ? text::CellCount(encoding_, rec.View(), tabWidth_)
                    : PlainCells(encoding_, rec.View());
  }
  MakeStale(rec, 0);
  rec.SetFlags((rec.Flags() & ~unsigned{sfExpandedLengthStale | sfHasTabs | sfHasNoTabs}) |
               (hasTabs ? sfHasTabs : sfHasNoTabs));
  StoreCells(rec, cells);
}

// Most lines differ from their cells by little or nothing: the flags hold the difference. The few
// others (long lines of wide or multi-byte characters, many tabs) keep their count apart.
void TVpEditStringList::StoreCells(TVpEditStringRec& rec, std::int64_t cells) {
  const std::int64_t delta = cells - std::int64_t{rec.Length};
  int field = kCellsElsewhere;
  if (delta > kCellsElsewhere && delta < -kCellsElsewhere) {
    field = static_cast<int>(delta);
  } else {
    cellsApart_[rec.Text()] = cells;
  }
  rec.SetFlags((rec.Flags() & ~unsigned{sfCellsMask}) |
               ((static_cast<unsigned>(field) << kCellsShift) & sfCellsMask));
}

std::int64_t TVpEditStringList::CachedCells(const TVpEditStringRec& rec) const {
  const int field = FlagsCells(rec.Flags());
  if (field != kCellsElsewhere) return std::int64_t{rec.Length} + field;
  const auto it = cellsApart_.find(rec.Text());
  return it != cellsApart_.end() ? it->second : text::CellCount(encoding_, rec.View(), tabWidth_);
}

// Marks the cells stale (clearing the flags in `clear` too) and forgets a count kept apart.
void TVpEditStringList::MakeStale(TVpEditStringRec& rec, unsigned clear) noexcept {
  const unsigned flags = rec.Flags();
  if (!(flags & sfExpandedLengthStale) && FlagsCells(flags) == kCellsElsewhere)
    cellsApart_.erase(rec.Text());
  rec.SetFlags((flags & ~(clear | sfCellsMask)) | sfExpandedLengthStale);
}

int TVpEditStringList::LongestLineLength() {
  if (count_ == 0) return 0;
  if (longestIndex_ >= 0 && !dirty_.empty()) {
    std::sort(dirty_.begin(), dirty_.end());
    dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
    for (int i : dirty_)
      if (Rec(i).Flags() & sfExpandedLengthStale) ExpandLine(Rec(i), nullptr);
    const std::int32_t current = LineCells(longestIndex_);
    if (current < longestLength_) {
      ForgetLongest();  // the longest line got shorter: any other line may be the longest now
    } else {
      longestLength_ = current;
      for (int i : dirty_) {
        const std::int32_t len = LineCells(i);
        if (len > longestLength_ || (len == longestLength_ && i < longestIndex_)) {
          longestIndex_ = i;
          longestLength_ = len;
        }
      }
      dirty_.clear();
    }
  }
  if (longestIndex_ < 0) {
    std::int32_t best = -1;
    int bestIndex = -1;
    for (int i = 0; i < count_; ++i) {
      const std::int32_t len = LineCells(i);
      if (len > best) {
        best = len;
        bestIndex = i;
      }
    }
    longestIndex_ = bestIndex;
    longestLength_ = best;
    dirty_.clear();
  }
  return longestLength_;
}

void TVpEditStringList::InvalidateAllLengths() {
  ForgetLongest();
  cellsApart_.clear();
  for (int i = 0; i < count_; ++i) {
    TVpEditStringRec& rec = Rec(i);
    rec.SetFlags((rec.Flags() & ~unsigned{sfHasNoTabs | sfCellsMask}) | sfExpandedLengthStale);
  }
}

// A line's display cells, expanded first when stale.
std::int32_t TVpEditStringList::LineCells(int index) {
  TVpEditStringRec& rec = Rec(index);
  if (rec.Flags() & sfExpandedLengthStale) ExpandLine(rec, nullptr);
  return SaturateLength(CachedCells(rec));
}

void TVpEditStringList::SetTabWidth(int value) {
  if (value == tabWidth_) return;
  tabWidth_ = value;
  convertTabs_ = GetBestConvertTabsProc(value);
  InvalidateAllLengths();
}

void TVpEditStringList::SetEncoding(TVpTextEncoding value) {
  if (value == encoding_) return;
  encoding_ = value;
  InvalidateAllLengths();
  FormatChanged();
}

void TVpEditStringList::SetFileEncoding(const TVpFileEncoding& value) {
  fileEncoding_ = value;
  SetEncoding(value.TextEncoding());
  FormatChanged();
}

// ----- reading ---------------------------------------------------------------------------------

void* TVpEditStringList::GetObject(int index) const {
  return index >= 0 && index < static_cast<int>(objects_.size())
             ? objects_[static_cast<std::size_t>(index)]
             : nullptr;
}

std::int32_t TVpEditStringList::LineRange(int index) const {
  return index >= 0 && index < count_ ? Rec(index).Range : 0;
}

std::string TVpEditStringList::ExpandedLine(int index) {
  if (index < 0 || index >= count_) return {};
  TVpEditStringRec& rec = Rec(index);
  if (rec.Flags() & sfHasNoTabs) return std::string(rec.View());
  std::string expanded;
  ExpandLine(rec, &expanded);
  return expanded;
}

std::string TVpEditStringList::Text() const {
  std::size_t total = 0;
  for (int i = 0; i < count_; ++i)
    total += Rec(i).Length + 2;
  std::string out;
  out.reserve(total);
  for (int i = 0; i < count_; ++i) {
    out.append(Rec(i).View());
    out.append("\r\n");
  }
  return out;
}

std::string TVpEditStringList::FileContent() const {
  std::size_t total = 0;
  for (int i = 0; i < count_; ++i)
    total += Rec(i).Length + 2;
  std::string out;
  out.reserve(total);
  for (int i = 0; i < count_; ++i) {
    out.append(Rec(i).View());
    if (i + 1 < count_ || finalLineBreak_)
      out.append(TerminatorBytes(FlagsTerminator(Rec(i).Flags())));
  }
  return out;
}

TVpLineTerminator TVpEditStringList::LineTerminator(int index) const {
  return index >= 0 && index < count_ ? FlagsTerminator(Rec(index).Flags()) : defaultTerminator_;
}

void TVpEditStringList::SetLineTerminator(int index, TVpLineTerminator terminator) {
  CheckIndex(index, count_);
  if (terminator == ltNone) terminator = defaultTerminator_;
  TVpEditStringRec& rec = Rec(index);
  if (FlagsTerminator(rec.Flags()) == terminator) return;
  rec.SetFlags((rec.Flags() & ~unsigned{sfTerminatorMask}) | TerminatorFlags(terminator));
  if (observer_) [[unlikely]]
    observer_->LineTerminatorSet(index, terminator);
}

void TVpEditStringList::SetDefaultTerminator(TVpLineTerminator value) {
  if (value == ltNone || value == defaultTerminator_) return;
  defaultTerminator_ = value;
  FormatChanged();
}

// After reading lines: the most common terminator becomes the default (LF among equals, and for
// a text without any), and a last line without a break is noted as such.
void TVpEditStringList::TakeLineEnds(std::span<const std::int64_t, 4> counts, bool finalBreak) {
  defaultTerminator_ = ltLF;
  for (const TVpLineTerminator t : {ltCRLF, ltCR})
    if (counts[t] > counts[defaultTerminator_]) defaultTerminator_ = t;
  finalLineBreak_ = finalBreak;
  FormatChanged();
  if (!finalBreak && count_ > 0) SetLineTerminator(count_ - 1, defaultTerminator_);
}

// ----- changing --------------------------------------------------------------------------------

// Callers hold a batch.
void TVpEditStringList::InsertItem(int index, std::string_view text, TVpLineTerminator terminator) {
  unsigned flags = sfExpandedLengthStale | TerminatorFlags(terminator);
  // Lines appended at the end come from loading and bulk adds; their text goes to the chunks.
  const char* stored = StoreText(text, index == count_, flags);
  const TVpEditStringRec rec = MakeRec(stored, text.size(), -1, flags);
  if (count_ == capacity_) {
    try {
      Grow();
    } catch (...) {
      TVpEditStringRec tmp = rec;
      ReleaseText(tmp);
      throw;
    }
  }
  InsertObjects(index, 1);
  MoveGap(index);
  lines_[gapStart_++] = rec;
  ++count_;
  ShiftIndices(index, 1);
  MarkDirty(index);
  if (observer_) [[unlikely]]
    observer_->LineInserted(index, text, terminator);
}

int TVpEditStringList::Add(std::string_view text) {
  return AddLine(text, defaultTerminator_);
}

int TVpEditStringList::AddObject(std::string_view text, void* object) {
  Batch batch(*this);
  const int index = Add(text);
  PutObject(index, object);
  return index;
}

template <typename GetLine>
void TVpEditStringList::AppendLines(int n, GetLine getLine) {
  if (n <= 0) return;
  Batch batch(*this);
  const int first = count_;
  const std::int64_t need = static_cast<std::int64_t>(count_) + n;
  if (need > INT_MAX) throw EVpEditStringList("Too many lines");
  MoveGap(count_);
  if (capacity_ < need)
    Reallocate(static_cast<int>(std::min<std::int64_t>((need + 15) & ~15, INT_MAX)));
  for (int i = 0; i < n; ++i) {
    auto [text, object, terminator] = getLine(i);
    unsigned flags = sfExpandedLengthStale | TerminatorFlags(terminator);
    const char* stored = StoreText(text, true, flags);
    lines_[gapStart_++] = MakeRec(stored, text.size(), -1, flags);
    ++count_;
    if (object != nullptr || !objects_.empty()) {
      objects_.resize(static_cast<std::size_t>(count_));
      objects_.back() = object;
    }
    MarkDirty(count_ - 1);
    if (observer_) [[unlikely]]
      observer_->LineInserted(count_ - 1, text, terminator);
  }
  if (OnLineAdded) OnLineAdded(first);
}

void TVpEditStringList::AddStrings(const TVpEditStringList& source) {
  AppendLines(source.count_, [&source](int i) {
    const TVpEditStringRec& rec = source.Rec(i);
    return std::tuple<std::string_view, void*, TVpLineTerminator>{rec.View(), source.GetObject(i),
                                                                  FlagsTerminator(rec.Flags())};
  });
}

void TVpEditStringList::AddStrings(std::span<const std::string> source) {
  AppendLines(static_cast<int>(source.size()), [this, &source](int i) {
    return std::tuple<std::string_view, void*, TVpLineTerminator>{
        source[static_cast<std::size_t>(i)], nullptr, defaultTerminator_};
  });
}

void TVpEditStringList::Assign(const TVpEditStringList& source) {
  if (&source == this) return;
  Batch batch(*this);
  Clear();
  AddStrings(source);
  defaultTerminator_ = source.defaultTerminator_;
  finalLineBreak_ = source.finalLineBreak_;
  FormatChanged();
}

void TVpEditStringList::Insert(int index, std::string_view text) {
  CheckIndex(index, count_ + 1);
  Batch batch(*this);
  InsertItem(index, text, defaultTerminator_);
  if (OnLineInserted) OnLineInserted(index);
}

void TVpEditStringList::Put(int index, std::string_view text) {
  if (index == 0 && count_ == 0) {
    Add(text);
    return;
  }
  CheckIndex(index, count_);
  Batch batch(*this);
  TVpEditStringRec& rec = Rec(index);
  unsigned flags = 0;
  // Store first: the new text may be a piece of the old one.
  const char* stored = StoreText(text, false, flags);
  const TVpEditStringRec fresh = MakeRec(stored, text.size(), rec.Range, flags);
  ReleaseText(rec);
  rec.SetText(fresh.Text());
  rec.Length = fresh.Length;
  rec.SetFlags((rec.Flags() & ~unsigned{sfHasTabs | sfHasNoTabs | sfOwnsText | sfCellsMask}) |
               sfExpandedLengthStale | flags);
  MarkDirty(index);
  if (observer_) [[unlikely]]
    observer_->LinePut(index, text);
  if (OnLineReplaced) OnLineReplaced(index);
}

void TVpEditStringList::Splice(int index, std::size_t at, std::size_t remove,
                               std::string_view insert) {
  CheckIndex(index, count_);
  TVpEditStringRec& rec = Rec(index);
  const char* old = rec.Text();
  // Text taken from the line itself would move under the change.
  if (!insert.empty() && rec.Length > 0 && insert.data() < old + rec.Length &&
      old < insert.data() + insert.size()) {
    const std::string copy(insert);
    Splice(index, at, remove, copy);
    return;
  }
  if (insert.data() == nullptr) insert = std::string_view("", 0);
  Batch batch(*this);
  const std::size_t size = rec.Length;
  at = std::min(at, size);
  remove = std::min(remove, size - at);
  const std::size_t length = size - remove + insert.size();
  if (length > kMaxLineBytes) throw EVpEditStringList("Line too long or out of reach");
  // A line known to have no tab keeps its cells when no tab comes or goes: cells of whole
  // characters add up.
  const unsigned flags = rec.Flags();
  const bool keepCells = (flags & (sfHasNoTabs | sfExpandedLengthStale)) == sfHasNoTabs &&
                         insert.find('\t') == std::string_view::npos;
  const std::int64_t cells = keepCells ? CachedCells(rec) -
                                             PlainCells(encoding_, rec.View().substr(at, remove)) +
                                             PlainCells(encoding_, insert)
                                       : 0;
  MakeStale(rec, keepCells ? 0 : sfHasTabs | sfHasNoTabs);
  const std::size_t tail = size - at - remove;
  char* p = nullptr;
  if (length > 0 && (flags & sfOwnsText) != 0) {
    p = const_cast<char*>(old);
    if (length > size) {
      // realloc grows a big block in place or by remapping it, without copying it.
      p = static_cast<char*>(std::realloc(p, length));
      if (p == nullptr) throw std::bad_alloc();
    }
    std::memmove(p + at + insert.size(), p + at + remove, tail);
    std::memcpy(p + at, insert.data(), insert.size());
  } else if (length > 0) {
    // Text in a shared chunk (or none) gets an allocation of its own, once.
    p = static_cast<char*>(std::malloc(length));
    if (p == nullptr) throw std::bad_alloc();
    if (at > 0) std::memcpy(p, old, at);
    std::memcpy(p + at, insert.data(), insert.size());
    if (tail > 0) std::memcpy(p + at + insert.size(), old + at + remove, tail);
  } else if (flags & sfOwnsText) {
    std::free(const_cast<char*>(old));
  }
  const TVpEditStringRec fresh = MakeRec(p, length, rec.Range, 0);
  rec.SetText(fresh.Text());
  rec.Length = fresh.Length;
  rec.SetFlags(p != nullptr ? rec.Flags() | sfOwnsText : rec.Flags() & ~unsigned{sfOwnsText});
  if (keepCells) {
    rec.SetFlags(rec.Flags() & ~unsigned{sfExpandedLengthStale});
    StoreCells(rec, cells);
  }
  MarkDirty(index);
  if (observer_) [[unlikely]]
    observer_->LineSpliced(index, at, remove, insert);
  if (OnLineReplaced) OnLineReplaced(index);
}

void TVpEditStringList::PutObject(int index, void* object) {
  CheckIndex(index, count_);
  Batch batch(*this);
  if (objects_.empty()) {
    if (object == nullptr) return;
    objects_.resize(static_cast<std::size_t>(count_));
  }
  objects_[static_cast<std::size_t>(index)] = object;
}

void TVpEditStringList::InsertObjects(int index, int count) {
  if (!objects_.empty())
    objects_.insert(objects_.begin() + index, static_cast<std::size_t>(count), nullptr);
}

void TVpEditStringList::EraseObjects(int index, int count) {
  if (!objects_.empty()) objects_.erase(objects_.begin() + index, objects_.begin() + index + count);
}

void TVpEditStringList::SetLineRange(int index, std::int32_t range) {
  CheckIndex(index, count_);
  Batch batch(*this);
  Rec(index).Range = range;
}

void TVpEditStringList::Delete(int index) {
  CheckIndex(index, count_);
  Batch batch(*this);
  // With the gap just before the line, dropping the line widens the gap.
  MoveGap(index);
  ReleaseText(Rec(index));
  --count_;
  EraseObjects(index, 1);
  ShiftIndices(index, -1);
  if (observer_) [[unlikely]]
    observer_->LinesDeleted(index, 1);
  if (OnLineDeleted) OnLineDeleted(index);
}

void TVpEditStringList::DeleteLines(int index, int count) {
  if (count <= 0) return;
  CheckIndex(index, count_ + 1);
  count = std::min(count, count_ - index);
  Batch batch(*this);
  MoveGap(index);
  for (int i = index; i < index + count; ++i)
    ReleaseText(Rec(i));
  count_ -= count;
  EraseObjects(index, count);
  ShiftIndices(index, -count);
  if (observer_) [[unlikely]]
    observer_->LinesDeleted(index, count);
  if (OnLineDeleted) OnLineDeleted(index);
}

void TVpEditStringList::InsertLines(int index, int count) {
  if (count <= 0) return;
  CheckIndex(index, count_ + 1);
  if (static_cast<std::int64_t>(count_) + count > INT_MAX)
    throw EVpEditStringList("Too many lines");
  Batch batch(*this);
  Grow(count);
  MoveGap(index);
  for (int i = 0; i < count; ++i)
    lines_[gapStart_++] = MakeRec(nullptr, 0, 0, TerminatorFlags(defaultTerminator_));
  count_ += count;
  InsertObjects(index, count);
  ShiftIndices(index, count);
  // The new lines are all empty: the first of them is the only one that can become the longest.
  MarkDirty(index);
  if (observer_) [[unlikely]]
    observer_->EmptyLinesInserted(index, count, defaultTerminator_);
  if (OnLineAdded) OnLineAdded(index);
}

void TVpEditStringList::Exchange(int index1, int index2) {
  CheckIndex(index1, count_);
  CheckIndex(index2, count_);
  Batch batch(*this);
  std::swap(Rec(index1), Rec(index2));
  if (!objects_.empty())
    std::swap(objects_[static_cast<std::size_t>(index1)],
              objects_[static_cast<std::size_t>(index2)]);
  if (longestIndex_ == index1)
    longestIndex_ = index2;
  else if (longestIndex_ == index2)
    longestIndex_ = index1;
  MarkDirty(index1);
  MarkDirty(index2);
  if (observer_) [[unlikely]]
    observer_->LinesExchanged(index1, index2);
}

void TVpEditStringList::Clear() {
  if (count_ > 0) {
    Batch batch(*this);
    ReleaseAll();
    objects_.clear();
    count_ = 0;
    gapStart_ = 0;
    Reallocate(0);
    ForgetLongest();
    if (observer_) [[unlikely]]
      observer_->LinesCleared();
    if (OnLinesCleared) OnLinesCleared(*this);
  }
  ForgetLongest();
}

void TVpEditStringList::SetText(std::string_view text) {
  Batch batch(*this);
  Clear();
  SetFileEncoding(text::DetectEncoding(text) == teUtf8
                      ? TVpFileEncoding::Utf8()
                      : TVpFileEncoding::CodePageNamed(fallbackCodePage_));
  std::array<std::int64_t, 4> counts{};
  TVpLineTerminator t = ltNone;
  for (const char *p = text.data(), *end = p + text.size(); p < end;) {
    const TLineCut cut = CutLine(p, end);
    t = cut.Break;
    ++counts[t];
    AddLine({p, static_cast<std::size_t>(cut.End - p)}, t);
    p = cut.Next;
  }
  TakeLineEnds(counts, t != ltNone || text.empty());
}

int TVpEditStringList::AddLine(std::string_view text, TVpLineTerminator terminator) {
  Batch batch(*this);
  const int index = count_;
  InsertItem(index, text, terminator == ltNone ? defaultTerminator_ : terminator);
  if (OnLineAdded) OnLineAdded(index);
  return index;
}

// ----- files -----------------------------------------------------------------------------------

void TVpEditStringList::LoadFromFile(const std::string& fileName,
                                     const std::optional<TVpFileEncoding>& as,
                                     const TLoadProgress& progress) {
  TVpFileIdentity identity = IdentityOf(fileName);
  TVpEditFileReader reader(fileName);
  // The whole file goes into one block that its lines then point into. It is read before a line
  // of the old text goes, so a read that fails half-way (a file cut short while it is read) or
  // is cancelled leaves the old text.
  const auto fileSize = static_cast<std::size_t>(reader.FileSize());
  std::unique_ptr<Chunk> block;
  if (fileSize > 0) {
    block = std::make_unique<Chunk>(fileSize);
    // Slices big enough that their count does not matter, small enough for a lively progress.
    constexpr std::size_t kSlice = std::size_t{32} << 20;
    for (std::size_t done = 0; done < fileSize;) {
      const std::size_t n = progress ? std::min(kSlice, fileSize - done) : fileSize;
      reader.ReadBlock(block->Data() + done, n);
      done += n;
      if (progress && !progress(static_cast<std::int64_t>(done), reader.FileSize()))
        throw EVpLoadCancelled("Loading cancelled");
    }
  }
  const std::string_view bytes(block ? block->Data() : "", fileSize);
  // A sequence cut by a line break is invalid as a whole as in its line: one pass over the
  // file decides between UTF-8 and 8-bit.
  TVpFileEncoding encoding;
  if (as) {
    encoding = *as;
    encoding.Bom = encoding.Kind != fekCodePage &&
                   bytes.starts_with(TVpFileEncoding{encoding.Kind, true, {}}.BomBytes());
  } else {
    encoding = text::DetectFileEncoding(bytes, fallbackCodePage_);
  }
  bool fellBack = false;
  const char* data = bytes.data() + encoding.BomBytes().size();
  std::size_t size = fileSize - encoding.BomBytes().size();
  if (encoding.IsUtf16()) {
    auto converted = std::make_unique<Chunk>(std::max<std::size_t>(text::Utf8Capacity(size), 1));
    if (const auto n =
            text::Utf16ToUtf8({data, size}, encoding.Kind == fekUtf16BE, converted->Data())) {
      block = std::move(converted);
      data = block->Data();
      size = *n;
    } else {
      // Unpaired surrogates or an odd length could not be written back as they were: the
      // bytes are kept as they are, in the 8-bit code page.
      if (as) throw EVpEditStringList("The file is not valid UTF-16");
      encoding = TVpFileEncoding::CodePageNamed(fallbackCodePage_);
      fellBack = true;
      data = bytes.data();
      size = fileSize;
    }
  }
  if (size > kMaxLineBytes) {
    // Refused before the old text goes.
    for (const char *p = data, *end = p + size; p < end;) {
      const char* br = FindLineBreak(p, end);
      if (static_cast<std::size_t>(br - p) > kMaxLineBytes)
        throw EVpEditStringList("Line too long or out of reach");
      p = br + 1;
    }
  }
  if (observer_) [[unlikely]]
    observer_->LoadBegun();
  Batch batch(*this);
  Clear();
  if (block) chunks_.push_back(std::move(block));
  fileEncoding_ = encoding;
  encoding_ = encoding.TextEncoding();
  encodingFellBack_ = fellBack;
  looksBinary_ = std::memchr(data, 0, std::min<std::size_t>(size, kBinaryProbeBytes)) != nullptr;
  lineBreakFormat_ = lbfLF;
  identity.Size = static_cast<std::int64_t>(fileSize);
  fileIdentity_ = identity;
  std::array<std::int64_t, 4> counts{};
  AppendLoadedLines(data, data + size, counts);
  TakeLineEnds(counts, counts[ltNone] == 0);
  if (observer_) [[unlikely]]
    observer_->Loaded();
}

void TVpEditStringList::AppendLoadedLines(const char* p, const char* end,
                                          std::span<std::int64_t, 4> counts) {
  MoveGap(count_);
  while (p < end) {
    const TLineCut cut = CutLine(p, end);
    const char* const br = cut.End;
    const TVpLineTerminator t = cut.Break;
    if (t == ltCR || t == ltCRLF) lineBreakFormat_ = lbfCRLF;
    ++counts[t];
    if (count_ == capacity_) Grow();
    const auto length = static_cast<std::size_t>(br - p);
    lines_[gapStart_++] = MakeRec(length > 0 ? p : nullptr, length, -1,
                                  sfExpandedLengthStale | TerminatorFlags(t == ltNone ? ltLF : t));
    ++count_;
    if (OnLineAdded) OnLineAdded(count_ - 1);
    p = cut.Next;
  }
}

std::unique_ptr<TVpEditStringList::TSlicedLoad> TVpEditStringList::StartSlicedLoad(
    const std::string& fileName, std::size_t sliceBytes) {
  std::unique_ptr<TSlicedLoad> load(new TSlicedLoad(*this, fileName, sliceBytes));
  const std::string_view head(load->data_, load->read_);
  // UTF-8 until a slice shows otherwise (the first one may end inside a character).
  const TVpFileEncoding encoding = text::MarkedEncoding(head).value_or(TVpFileEncoding::Utf8());
  if (encoding.IsUtf16()) return nullptr;

  if (observer_) [[unlikely]]
    observer_->LoadBegun();
  Batch batch(*this);
  Clear();
  if (load->size_ > 0) chunks_.push_back(std::move(load->block_));
  fileEncoding_ = encoding;
  encoding_ = encoding.TextEncoding();
  encodingFellBack_ = false;
  looksBinary_ = false;
  lineBreakFormat_ = lbfLF;
  load->cut_ = encoding.BomBytes().size();
  load->CutReadLines();
  return load;
}

TVpEditStringList::TSlicedLoad::TSlicedLoad(TVpEditStringList& list, const std::string& fileName,
                                            std::size_t sliceBytes)
    : list_(list),
      identity_(IdentityOf(fileName)),
      reader_(std::make_unique<TVpEditFileReader>(fileName)),
      size_(static_cast<std::size_t>(reader_->FileSize())),
      // The first slice holds any byte-order mark whole.
      sliceBytes_(std::max<std::size_t>(sliceBytes, 4)) {
  if (size_ > 0) {
    // One block for the whole file, as LoadFromFile makes it; its pages are only touched as the
    // slices come in.
    block_ = std::make_unique<Chunk>(size_);
    data_ = block_->Data();
  }
  ReadSlice();
}

TVpEditStringList::TSlicedLoad::~TSlicedLoad() = default;

void TVpEditStringList::TSlicedLoad::ReadSlice() {
  const std::size_t n = std::min(sliceBytes_, size_ - read_);
  if (n == 0) return;
  reader_->ReadBlock(data_ + read_, n);
  read_ += n;
}

bool TVpEditStringList::TSlicedLoad::Next() {
  if (done_) return true;
  ReadSlice();
  CutReadLines();
  return done_;
}

void TVpEditStringList::TSlicedLoad::CutReadLines() {
  const bool whole = read_ == size_;
  std::size_t upTo = read_;
  if (!whole) {
    // The last byte read is held back: a CR there may be the first half of a CR LF.
    const std::size_t searched = read_ - 1 - std::min(cut_, read_ - 1);
    const char* from = data_ + cut_;
    const auto* lf = static_cast<const char*>(::memrchr(from, '\n', searched));
    const auto* cr = static_cast<const char*>(::memrchr(from, '\r', searched));
    const char* br = lf == nullptr || (cr != nullptr && cr > lf) ? cr : lf;
    if (br == nullptr) {
      if (read_ - cut_ > kMaxLineBytes) throw EVpEditStringList("Line too long or out of reach");
      return;
    }
    upTo = static_cast<std::size_t>(br - data_) + (*br == '\r' && br[1] == '\n' ? 2 : 1);
  } else if (size_ - cut_ > kMaxLineBytes) {
    throw EVpEditStringList("Line too long or out of reach");
  }
  TVpEditStringList& list = list_;
  const std::string_view bytes(data_ + cut_, upTo - cut_);
  Batch batch(list);
  // A break never lies inside a UTF-8 sequence, so the pieces between breaks are checked apart.
  if (list.encoding_ == teUtf8 && !list.fileEncoding_.Bom && !text::IsValidUtf8(bytes)) {
    list.fileEncoding_ = TVpFileEncoding::CodePageNamed(list.fallbackCodePage_);
    list.SetEncoding(list.fileEncoding_.TextEncoding());
  }
  // The same first bytes as a whole load looks at for a sign of a binary file.
  const std::size_t probeEnd = list.fileEncoding_.BomBytes().size() + kBinaryProbeBytes;
  if (!list.looksBinary_ && cut_ < probeEnd && upTo > cut_)
    list.looksBinary_ = std::memchr(bytes.data(), 0, std::min(upTo, probeEnd) - cut_) != nullptr;
  list.AppendLoadedLines(bytes.data(), bytes.data() + bytes.size(), counts_);
  cut_ = upTo;
  if (whole) {
    done_ = true;
    reader_.reset();
    identity_.Size = static_cast<std::int64_t>(size_);
    list.fileIdentity_ = identity_;
    list.TakeLineEnds(counts_, counts_[ltNone] == 0);
    if (list.observer_) [[unlikely]]
      list.observer_->Loaded();
  }
}

bool TVpEditStringList::AppendFromFile(const std::string& fileName, std::int64_t knownSize) {
  // A UTF-16 file's bytes are not the buffer's: such a file is read again.
  if (count_ == 0 || knownSize <= 0 || fileEncoding_.IsUtf16()) return false;
  // A log rotated away and made anew is another file, however its bytes look.
  TVpFileIdentity identity = IdentityOf(fileName);
  if (fileIdentity_.Inode == 0 || identity.Device != fileIdentity_.Device ||
      identity.Inode != fileIdentity_.Inode)
    return false;
  TVpEditFileReader reader(fileName);
  const std::int64_t size = reader.FileSize();
  if (size <= knownSize) return false;

  // The whole of the known part must be the buffer's bytes: a file cut and written again in
  // place may end as the old one did and still begin otherwise.
  std::unique_ptr<char[]> block;
  std::size_t blockSize = 0, have = 0, at = 0;
  std::int64_t unread = knownSize;
  auto same = [&](std::string_view piece) {
    while (!piece.empty()) {
      if (at == have) {
        if (unread == 0) return false;
        if (!block) {
          blockSize = static_cast<std::size_t>(std::min<std::int64_t>(unread, 1 << 20));
          block.reset(new char[blockSize]);
        }
        have = static_cast<std::size_t>(std::min<std::int64_t>(unread, blockSize));
        reader.ReadBlock(block.get(), have);
        unread -= static_cast<std::int64_t>(have);
        at = 0;
      }
      const std::size_t n = std::min(piece.size(), have - at);
      if (std::memcmp(piece.data(), block.get() + at, n) != 0) return false;
      at += n;
      piece.remove_prefix(n);
    }
    return true;
  };
  if (!same(fileEncoding_.BomBytes())) return false;
  for (int i = 0; i < count_; ++i) {
    const TVpEditStringRec& rec = Rec(i);
    if (!same(rec.View())) return false;
    if ((i + 1 < count_ || finalLineBreak_) && !same(TerminatorBytes(FlagsTerminator(rec.Flags()))))
      return false;
  }
  if (at != have || unread != 0) return false;
  std::string bytes(static_cast<std::size_t>(size - knownSize), '\0');
  reader.ReadBlock(bytes.data(), bytes.size());
  const std::string_view added(bytes);
  // New bytes that are no UTF-8 make a UTF-8 text one of a code page: a reload decides that.
  if (encoding_ == teUtf8 && !text::IsValidUtf8(added)) return false;

  if (observer_) [[unlikely]]
    observer_->LoadBegun();
  Batch batch(*this);
  const char* p = added.data();
  const char* const end = p + added.size();
  // A CR that ended the old text and an LF that begins the new are one break.
  if (finalLineBreak_ && LineTerminator(count_ - 1) == ltCR && p < end && *p == '\n') {
    SetLineTerminator(count_ - 1, ltCRLF);
    ++p;
  }
  bool continueLast = !finalLineBreak_;
  while (p < end) {
    const TLineCut cut = CutLine(p, end);
    const char* const br = cut.End;
    const TVpLineTerminator t = cut.Break;
    if (t == ltCR || t == ltCRLF) lineBreakFormat_ = lbfCRLF;
    const std::string_view text(p, static_cast<std::size_t>(br - p));
    if (continueLast) {
      Splice(count_ - 1, Rec(count_ - 1).Length, 0, text);
      if (t != ltNone) SetLineTerminator(count_ - 1, t);
      continueLast = false;
    } else {
      AddLine(text, t);
    }
    finalLineBreak_ = t != ltNone;
    p = cut.Next;
  }
  identity.Size = size;
  fileIdentity_ = identity;
  if (observer_) [[unlikely]]
    observer_->Loaded();
  return true;
}

void TVpEditStringList::SaveToFile(const std::string& fileName, std::optional<mode_t> newFileMode) {
  const bool utf16 = fileEncoding_.IsUtf16();
  if (utf16) {
    if (const auto bad = FirstInvalidUtf8())
      throw EVpEditStringList(VpFormat("The character at line %d, column %zu cannot be saved as %s",
                                       bad->first + 1, bad->second + 1,
                                       fileEncoding_.Name().c_str()));
  }
  TVpEditFileWriter writer(fileName, {}, newFileMode);
  writer.SetLineBreakFormat(lineBreakFormat_);
  writer.Write(fileEncoding_.BomBytes());
  std::int64_t written = static_cast<std::int64_t>(fileEncoding_.BomBytes().size());
  const bool bigEndian = fileEncoding_.Kind == fekUtf16BE;
  std::string converted;
  // UTF-16 goes out in pieces cut at character starts, so a long line needs no copy of itself.
  auto write = [&](std::string_view piece) {
    if (!utf16) {
      written += static_cast<std::int64_t>(piece.size());
      return writer.Write(piece);
    }
    constexpr std::size_t kPiece = std::size_t{64} << 10;
    while (!piece.empty()) {
      std::size_t n = std::min(piece.size(), kPiece);
      while (n < piece.size() && (static_cast<unsigned char>(piece[n]) & 0xC0) == 0x80)
        --n;
      converted.clear();
      text::AppendUtf16(converted, piece.substr(0, n), bigEndian);
      written += static_cast<std::int64_t>(converted.size());
      writer.Write(converted);
      piece.remove_prefix(n);
    }
  };
  for (int i = 0; i < count_; ++i) {
    const TVpEditStringRec& rec = Rec(i);
    write(rec.View());
    if (i + 1 < count_ || finalLineBreak_) write(TerminatorBytes(FlagsTerminator(rec.Flags())));
  }
  writer.Commit();
  // Looked at right after the commit: the file just written. Its size is what was written, so
  // that a change that came at once still shows.
  fileIdentity_ = IdentityOf(fileName);
  fileIdentity_.Size = written;
}

std::optional<std::pair<int, std::size_t>> TVpEditStringList::FirstInvalidUtf8() const {
  for (int i = 0; i < count_; ++i) {
    const std::string_view line = Rec(i).View();
    if (text::IsValidUtf8(line)) continue;
    for (std::size_t k = 0; k < line.size();) {
      if (static_cast<unsigned char>(line[k]) < 0x80) {
        ++k;
        continue;
      }
      const int n = text::Utf8SequenceLength(line, k);
      if (n == 0) return std::pair{i, k};
      k += static_cast<std::size_t>(n);
    }
  }
  return std::nullopt;
}

}  // namespace vp
