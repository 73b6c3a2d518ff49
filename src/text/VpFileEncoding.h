// How a document's file is encoded on disk, and the conversions between the file's bytes and the
// text the buffer holds.
//
// Inside, a document is UTF-8 or 8-bit: UTF-8 files (with or without a byte-order mark) are held
// as they are without the mark; UTF-16 files are converted to UTF-8 when read and back when
// written; an 8-bit file is held byte for byte and its code page only says how those bytes are
// shown and typed. Every conversion here is exact both ways, so a file opened and saved unedited
// keeps its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "VpTextEncoding.h"

namespace vp {

enum TVpFileEncodingKind : std::uint8_t { fekUtf8, fekUtf16LE, fekUtf16BE, fekCodePage };

struct TVpFileEncoding {
  TVpFileEncodingKind Kind = fekUtf8;
  bool Bom = false;      // the file starts with a byte-order mark (written back on save)
  std::string CodePage;  // fekCodePage only: the converter name, e.g. "windows-1252"

  static TVpFileEncoding Utf8(bool bom = false) { return {fekUtf8, bom, {}}; }
  static TVpFileEncoding Utf16(bool bigEndian, bool bom = true) {
    return {bigEndian ? fekUtf16BE : fekUtf16LE, bom, {}};
  }
  static TVpFileEncoding CodePageNamed(std::string_view name) {
    return {fekCodePage, false, std::string(name)};
  }

  // How the buffer's bytes are read as characters.
  TVpTextEncoding TextEncoding() const { return Kind == fekCodePage ? teCodePage : teUtf8; }
  bool IsUtf16() const { return Kind == fekUtf16LE || Kind == fekUtf16BE; }
  // The mark written before the text ("" without one).
  std::string_view BomBytes() const;
  // What users see: "UTF-8", "UTF-8 with BOM", "UTF-16 LE", "UTF-16 BE" (a UTF-16 file without
  // a mark adds " without BOM"), or the code page's name.
  std::string Name() const;
  // The encoding a Name() stands for (case-insensitive); none for an unknown name. Code pages
  // are the ones of KnownCodePages().
  static std::optional<TVpFileEncoding> FromName(std::string_view name);

  friend bool operator==(const TVpFileEncoding&, const TVpFileEncoding&) = default;
};

// The 8-bit code pages documents can be read in, in the order menus list them.
std::span<const char* const> KnownCodePages();
inline constexpr std::string_view kDefaultFallbackCodePage = "windows-1252";

namespace text {

// The encoding the byte-order mark at the start of bytes names (UTF-8, UTF-16 LE, UTF-16 BE);
// none without a mark.
std::optional<TVpFileEncoding> MarkedEncoding(std::string_view bytes);
// The encoding of a file's bytes: a byte-order mark decides first, then valid UTF-8 (plain ASCII
// and the empty file included), else the fallback code page.
TVpFileEncoding DetectFileEncoding(std::string_view bytes, std::string_view fallbackCodePage);

// Converts UTF-16 (without its mark) to UTF-8 at dest, which must hold Utf8Capacity(size) bytes;
// returns the bytes written, or none when the input has an odd length or an unpaired surrogate
// (it could not be written back as it was).
std::optional<std::size_t> Utf16ToUtf8(std::string_view utf16, bool bigEndian, char* dest);
constexpr std::size_t Utf8Capacity(std::size_t utf16Bytes) {
  return utf16Bytes / 2 * 3;
}

// Appends the UTF-16 form of UTF-8 text; returns the offset of the first byte that is not part
// of a well-formed sequence (nothing appended from there on), or npos when all was converted.
std::size_t AppendUtf16(std::string& out, std::string_view utf8, bool bigEndian);

}  // namespace text
}  // namespace vp
