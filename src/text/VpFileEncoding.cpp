/*
 * Maps between a file's bytes, an encoding description and UTF-8 text. DetectFileEncoding looks
 * for a mark, then tests for valid UTF-8, then settles on the fallback code page; it leaves the
 * mark in the bytes, so a caller strips it before Utf16ToUtf8, which converts its whole input as
 * text. Utf16ToUtf8 and AppendUtf16 are inverses, and both stop at malformed input instead of
 * substituting a character, which keeps a round trip exact. Name and FromName are a second such
 * pair, for labels.
 */
#include "VpFileEncoding.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vp {

namespace {

constexpr std::array<const char*, 9> kCodePages = {"windows-1250", "windows-1251", "windows-1252",
                                                   "windows-1253", "windows-1254", "windows-1255",
                                                   "windows-1256", "windows-1257", "windows-874"};

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEBom = "\xFF\xFE";
constexpr std::string_view kUtf16BEBom = "\xFE\xFF";

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: tolower is undefined for a negative char, which a byte from 0x80 up
           // can be.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string_view TVpFileEncoding::BomBytes() const {
  if (!Bom) return {};
  switch (Kind) {
    case fekUtf8:
      return kUtf8Bom;
    case fekUtf16LE:
      return kUtf16LEBom;
    case fekUtf16BE:
      return kUtf16BEBom;
    case fekCodePage:
      break;
  }
  return {};
}

std::string TVpFileEncoding::Name() const {
  switch (Kind) {
    case fekUtf8:
      return Bom ? "UTF-8 with BOM" : "UTF-8";
    case fekUtf16LE:
      return Bom ? "UTF-16 LE" : "UTF-16 LE without BOM";
    case fekUtf16BE:
      return Bom ? "UTF-16 BE" : "UTF-16 BE without BOM";
    case fekCodePage:
      break;
  }
  return CodePage;
}

std::optional<TVpFileEncoding> TVpFileEncoding::FromName(std::string_view name) {
  // Candidates are compared through their own Name(), so the labels exist in one place and the two
  // directions cannot drift apart.
  const std::array<TVpFileEncoding, 6> unicode = {
      Utf8(), Utf8(true), Utf16(false), Utf16(true), Utf16(false, false), Utf16(true, false)};
  for (const TVpFileEncoding& e : unicode)
    if (SameName(name, e.Name())) return e;
  // The result carries the table's spelling: "WINDOWS-1252" yields "windows-1252".
  for (const char* page : kCodePages)
    if (SameName(name, page)) return CodePageNamed(page);
  return std::nullopt;
}

std::span<const char* const> KnownCodePages() {
  return kCodePages;
}

namespace text {

std::optional<TVpFileEncoding> MarkedEncoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) return TVpFileEncoding::Utf8(true);
  if (bytes.starts_with(kUtf16LEBom)) return TVpFileEncoding::Utf16(false);
  if (bytes.starts_with(kUtf16BEBom)) return TVpFileEncoding::Utf16(true);
  return std::nullopt;
}

TVpFileEncoding DetectFileEncoding(std::string_view bytes, std::string_view fallbackCodePage) {
  if (const auto marked = MarkedEncoding(bytes)) return *marked;
  if (IsValidUtf8(bytes)) return TVpFileEncoding::Utf8();
  return TVpFileEncoding::CodePageNamed(fallbackCodePage);
}

std::optional<std::size_t> Utf16ToUtf8(std::string_view utf16, bool bigEndian, char* dest) {
  if (utf16.size() % 2 != 0) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(utf16.data());
  const auto* const end = p + utf16.size();
  // Offsets of the high and low byte within a two-byte unit.
  const int hi = bigEndian ? 0 : 1, lo = bigEndian ? 1 : 0;
  auto* out = reinterpret_cast<unsigned char*>(dest);
  while (p < end) {
    char32_t u = static_cast<char32_t>(p[hi] << 8 | p[lo]);
    p += 2;
    if (u < 0x80) {
      *out++ = static_cast<unsigned char>(u);
      continue;
    }
    if (u >= 0xD800 && u <= 0xDFFF) {
      // A low surrogate that comes first, or a high one with nothing after it, has no partner.
      if (u >= 0xDC00 || p == end) return std::nullopt;
      const char32_t low = static_cast<char32_t>(p[hi] << 8 | p[lo]);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      p += 2;
      // D83D DE00 gives 0x3D << 10 = 0xF400, plus 0x200 and 0x10000, which is 0x1F600.
      u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
    }
    if (u < 0x800) {
      *out++ = static_cast<unsigned char>(0xC0 | u >> 6);
    } else if (u < 0x10000) {
      *out++ = static_cast<unsigned char>(0xE0 | u >> 12);
      *out++ = static_cast<unsigned char>(0x80 | (u >> 6 & 0x3F));
    } else {
      *out++ = static_cast<unsigned char>(0xF0 | u >> 18);
      *out++ = static_cast<unsigned char>(0x80 | (u >> 12 & 0x3F));
      *out++ = static_cast<unsigned char>(0x80 | (u >> 6 & 0x3F));
    }
    *out++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
  }
  return static_cast<std::size_t>(out - reinterpret_cast<unsigned char*>(dest));
}

std::size_t AppendUtf16(std::string& out, std::string_view utf8, bool bigEndian) {
  const std::size_t start = out.size();
  out.resize(start + utf8.size() * 2);  // no sequence takes more UTF-16 bytes than 2 a byte
  auto* o = reinterpret_cast<unsigned char*>(out.data() + start);
  auto put = [&](char32_t unit) {
    o[bigEndian ? 0 : 1] = static_cast<unsigned char>(unit >> 8);
    o[bigEndian ? 1 : 0] = static_cast<unsigned char>(unit);
    o += 2;
  };
  std::size_t bad = std::string_view::npos;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      put(b);
      ++i;
      continue;
    }
    const int n = Utf8SequenceLength(utf8, i);
    if (n == 0) {
      // What was converted before this offset stays in out, so the caller has to discard it if a
      // partial result is of no use.
      bad = i;
      break;
    }
    const char32_t cp = DecodeUtf8(utf8, i);
    if (cp >= 0x10000) {
      // The reverse of the pairing in Utf16ToUtf8: 0x1F600 less 0x10000 is 0xF600, whose upper
      // bits 0x3D and lower ten bits 0x200 give D83D DE00.
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
    i += static_cast<std::size_t>(n);
  }
  // Trims the worst-case reserve to what was written. The three bytes E2 82 AC reserve six bytes
  // and use two.
  out.resize(static_cast<std::size_t>(reinterpret_cast<char*>(o) - out.data()));
  return bad;
}

}  // namespace text
}  // namespace vp
