/*
 * Works out where characters begin in a line's bytes and how many display cells they fill.
 * SequenceLength is the one judge of well-formed UTF-8: validation, decoding, boundary search and
 * cell counting rest on its verdict, so they agree on which bytes form a character. Cell counting
 * jumps over plain runs with OneCellRun and looks at single characters only where a run stops. No
 * state is kept between calls. The helpers in the unnamed namespace expect an index inside the
 * view, which their callers check first.
 */
#include "VpTextEncoding.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vp::text {

namespace {

// The cast matters where char is signed: 0xE4 would otherwise compare as a negative number and
// pass for ASCII.
inline unsigned char Byte(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}

inline bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// Second-byte bounds that rule out overlongs, surrogates and values above U+10FFFF.
inline int SequenceLength(std::string_view s, std::size_t i) {
  const unsigned char b0 = Byte(s, i);
  if (b0 < 0x80) return 1;
  int len;
  unsigned char lo = 0x80, hi = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII; 0xF5 and
  // above would exceed U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    // E0 A0 80 is U+0800, the first code point that needs three bytes; ED 9F BF is U+D7FF, the
    // last one before the surrogates.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    // F0 90 80 80 is U+10000 and F4 8F BF BF is U+10FFFF, the two ends of the four-byte range.
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of s counts as ill-formed, and the reads below stay inside the
  // view.
  if (i + static_cast<std::size_t>(len) > s.size()) return 0;
  const unsigned char b1 = Byte(s, i + 1);
  if (b1 < lo || b1 > hi) return 0;
  for (int k = 2; k < len; ++k)
    if (!IsContinuation(Byte(s, i + static_cast<std::size_t>(k)))) return 0;
  return len;
}

// Both ends are inclusive. IsWideCodePoint runs a binary search over a table of these, so entries
// must stay sorted and must not overlap.
struct Range {
  char32_t first, last;
};

// East Asian Wide (W) and Fullwidth (F) code points, sorted.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x2E99},
    {0x2E9B, 0x2EF3},   {0x2F00, 0x2FD5},   {0x2FF0, 0x2FFB},   {0x3000, 0x303E},
    {0x3041, 0x3096},   {0x3099, 0x30FF},   {0x3105, 0x312F},   {0x3131, 0x318E},
    {0x3190, 0x31E3},   {0x31F0, 0x321E},   {0x3220, 0x3247},   {0x3250, 0x4DBF},
    {0x4E00, 0xA48C},   {0xA490, 0xA4C6},   {0xA960, 0xA97C},   {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE52},   {0xFE54, 0xFE66},
    {0xFE68, 0xFE6B},   {0xFF01, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x16FF0, 0x16FF1}, {0x17000, 0x187F7}, {0x18800, 0x18CD5}, {0x18D00, 0x18D08},
    {0x1AFF0, 0x1AFFE}, {0x1B000, 0x1B122}, {0x1B150, 0x1B152}, {0x1B164, 0x1B167},
    {0x1B170, 0x1B2FB}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F200, 0x1F202}, {0x1F210, 0x1F23B}, {0x1F240, 0x1F248},
    {0x1F250, 0x1F251}, {0x1F260, 0x1F265}, {0x1F300, 0x1F320}, {0x1F32D, 0x1F335},
    {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3},
    {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440},
    {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567},
    {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F},
    {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7},
    {0x1F6DC, 0x1F6DF}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB},
    {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF},
    {0x1FA70, 0x1FA7C}, {0x1FA80, 0x1FA88}, {0x1FA90, 0x1FABD}, {0x1FABF, 0x1FAC5},
    {0x1FACE, 0x1FADB}, {0x1FAE0, 0x1FAE8}, {0x1FAF0, 0x1FAF8}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

// memcpy allows any alignment of p; the caller guarantees eight readable bytes.
inline std::uint64_t Load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// One AND with this tells whether a word holds a byte of 0x80 or more, whatever the byte order.
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

}  // namespace

std::size_t FirstNonAscii(std::string_view s) noexcept {
  const char* p = s.data();
  const std::size_t n = s.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    // Bit 0 of the mask is the top bit of the first byte: a mask of 0x0024 means bytes 2 and 5 are
    // non-ASCII, and the trailing-zero count gives 2.
    const int mask = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  // Breaks instead of returning, since the byte order decides which bits belong to the first byte;
  // the byte loop below finds the exact position.
  for (; i + 8 <= n; i += 8)
    if (Load8(p + i) & kHighBits) break;
  for (; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return i;
  return n;
}

std::size_t OneCellRun(TVpTextEncoding enc, std::string_view s) noexcept {
  const char* p = s.data();
  const std::size_t n = s.size();
  if (enc != teUtf8) {
    // An empty view may carry a null data pointer, which memchr must not be given even for zero
    // bytes.
    const void* tab = n == 0 ? nullptr : std::memchr(p, '\t', n);
    return tab ? static_cast<std::size_t>(static_cast<const char*>(tab) - p) : n;
  }
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i tabs = _mm_set1_epi8('\t');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // The comparison turns a tab into 0xFF and other bytes into 0, so after the OR the top bit is
    // set exactly for tabs and non-ASCII bytes.
    const int mask = _mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, tabs)));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c >= 0x80 || c == '\t') return i;
  }
  return n;
}

bool IsValidUtf8(std::string_view s) noexcept {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    if (Byte(s, i) < 0x80) {
      // The byte at i is ASCII, so this advances by at least one and the loop cannot stall.
      i += FirstNonAscii(s.substr(i));
      continue;
    }
    const int len = SequenceLength(s, i);
    if (len == 0) return false;
    i += static_cast<std::size_t>(len);
  }
  return true;
}

int Utf8SequenceLength(std::string_view s, std::size_t i) noexcept {
  return i < s.size() ? SequenceLength(s, i) : 0;
}

// Payload bits are joined from the lead byte down: E4 B8 AD gives 0x4000 | 0xE00 | 0x2D = U+4E2D.
// An index past the end gives 0, the same result as a NUL byte.
char32_t DecodeUtf8(std::string_view s, std::size_t i) noexcept {
  if (i >= s.size()) return 0;
  const int len = SequenceLength(s, i);
  const unsigned char b0 = Byte(s, i);
  switch (len) {
    case 2:
      return (char32_t(b0 & 0x1F) << 6) | (Byte(s, i + 1) & 0x3F);
    case 3:
      return (char32_t(b0 & 0x0F) << 12) | (char32_t(Byte(s, i + 1) & 0x3F) << 6) |
             (Byte(s, i + 2) & 0x3F);
    case 4:
      return (char32_t(b0 & 0x07) << 18) | (char32_t(Byte(s, i + 1) & 0x3F) << 12) |
             (char32_t(Byte(s, i + 2) & 0x3F) << 6) | (Byte(s, i + 3) & 0x3F);
    default:
      return b0;
  }
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Replaced before the branches, so the output stays well-formed. As an example of those, U+20AC
  // takes the three-byte one and becomes E2 82 AC.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsWideCodePoint(char32_t cp) noexcept {
  if (cp < kWide[0].first) return false;
  // Finds the first range that starts after cp; only the one before it can hold cp. For U+3040
  // that is 0x3000 to 0x303E, which ends too early, so the answer is false.
  auto it = std::upper_bound(std::begin(kWide), std::end(kWide), cp,
                             [](char32_t v, const Range& r) { return v < r.first; });
  return it != std::begin(kWide) && cp <= std::prev(it)->last;
}

std::size_t CharLength(TVpTextEncoding enc, std::string_view s, std::size_t i) noexcept {
  if (enc != teUtf8 || i >= s.size()) return 1;
  const int len = SequenceLength(s, i);
  return len > 0 ? static_cast<std::size_t>(len) : 1;
}

bool IsInsideChar(TVpTextEncoding enc, std::string_view s, std::size_t i) noexcept {
  return CharStart(enc, s, i) != i;
}

std::size_t CharStart(TVpTextEncoding enc, std::string_view s, std::size_t i) noexcept {
  if (enc != teUtf8 || i >= s.size() || !IsContinuation(Byte(s, i))) return i;
  // A well-formed sequence is at most four bytes: its lead byte is one of the three before i.
  std::size_t j = i;
  while (j > 0 && i - j < 3 && IsContinuation(Byte(s, j)))
    --j;
  // Three steps back and still no lead byte: byte i is stray and stands for itself.
  if (IsContinuation(Byte(s, j))) return i;
  const int len = SequenceLength(s, j);
  // The sequence must reach as far as i. In C3 A9 A9 with i = 2, the lead at 0 covers only two
  // bytes, so the last byte is its own character.
  return len > 0 && j + static_cast<std::size_t>(len) > i ? j : i;
}

std::size_t NextCharStart(TVpTextEncoding enc, std::string_view s, std::size_t i) noexcept {
  const std::size_t start = CharStart(enc, s, i);
  // At or past the end this gives i + 1, so the result can lie beyond s.size().
  return start + CharLength(enc, s, start);
}

std::size_t PrevCharStart(TVpTextEncoding enc, std::string_view s, std::size_t i) noexcept {
  const std::size_t start = CharStart(enc, s, i);
  if (start == 0) return 0;
  return CharStart(enc, s, std::min(start, s.size()) - 1);
}

int CharCells(TVpTextEncoding enc, std::string_view s, std::size_t i) noexcept {
  if (enc != teUtf8 || i >= s.size() || Byte(s, i) < 0x80) return 1;
  // Ill-formed bytes have length 0 and leave here too, with one cell.
  if (SequenceLength(s, i) < 3) return 1;  // nothing below U+0800 is wide
  return IsWideCodePoint(DecodeUtf8(s, i)) ? 2 : 1;
}

// Counting starts at cell 0, so tab stops come out right only when s begins where the line does.
std::int64_t CellCount(TVpTextEncoding enc, std::string_view s, int tabWidth) noexcept {
  const std::int64_t w = tabWidth < 1 ? 1 : tabWidth;
  std::int64_t cells = 0;
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const std::size_t run = OneCellRun(enc, s.substr(i));
    cells += static_cast<std::int64_t>(run);
    i += run;
    if (i >= n) break;
    const char c = s[i];
    if (c == '\t') {
      // Goes to the next multiple of w: with w = 4, a tab at cell 5 adds 3, and one at cell 8 adds
      // a full 4.
      cells += w - cells % w;
      ++i;
    } else if (enc != teUtf8 || static_cast<unsigned char>(c) < 0x80) {
      ++cells;
      ++i;
    } else {
      cells += CharCells(enc, s, i);
      i += CharLength(enc, s, i);
    }
  }
  return cells;
}

}  // namespace vp::text
