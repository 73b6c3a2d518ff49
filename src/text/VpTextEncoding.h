// Character boundaries and display cells of a line's bytes.
//
// A document is either UTF-8 (new documents and every file that is valid UTF-8) or an 8-bit code
// page (a file holding bytes that are not valid UTF-8). Columns everywhere are byte indices; these
// helpers say where characters begin and how many display cells they take, so that the caret and
// selection never split a character and tabs expand to the right cell.
//
// In the 8-bit code page every byte is a character of one cell. In UTF-8 a well-formed multi-byte
// sequence is one character of one cell (two for East Asian wide characters); a byte that does not
// belong to a well-formed sequence is a character of its own, one cell wide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vp {

enum TVpTextEncoding : std::uint8_t { teUtf8 = 0, teCodePage = 1 };

namespace text {

// True when s is well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view s) noexcept;

// The encoding a file's bytes are read in: UTF-8 when they are valid UTF-8, else the code page.
inline TVpTextEncoding DetectEncoding(std::string_view bytes) noexcept {
  return IsValidUtf8(bytes) ? teUtf8 : teCodePage;
}

// Length in bytes of the well-formed UTF-8 sequence starting at s[i], or 0 when s[i] does not
// start one (or i is outside s).
int Utf8SequenceLength(std::string_view s, std::size_t i) noexcept;

// Decodes the well-formed sequence at s[i]; returns the byte itself when there is none.
char32_t DecodeUtf8(std::string_view s, std::size_t i) noexcept;

// Appends the UTF-8 form of a code point (U+FFFD for values that have none).
void AppendUtf8(std::string& out, char32_t cp);

// True for East Asian wide and fullwidth code points, which take two cells.
bool IsWideCodePoint(char32_t cp) noexcept;

// Number of bytes of the character that starts at s[i] (at least 1; 1 past the end).
std::size_t CharLength(TVpTextEncoding enc, std::string_view s, std::size_t i) noexcept;

// True when byte index i lies inside a character, after its first byte. Never true at or past
// the end of s.
bool IsInsideChar(TVpTextEncoding enc, std::string_view s, std::size_t i) noexcept;

// Index of the first byte of the character that contains byte i (i itself when it starts one or
// lies at or past the end).
std::size_t CharStart(TVpTextEncoding enc, std::string_view s, std::size_t i) noexcept;

// Index of the start of the next character after the one containing i.
std::size_t NextCharStart(TVpTextEncoding enc, std::string_view s, std::size_t i) noexcept;

// Index of the start of the character before the one containing i (0 stays 0).
std::size_t PrevCharStart(TVpTextEncoding enc, std::string_view s, std::size_t i) noexcept;

// Display cells of the character that starts at s[i] (tabs count one here; callers that expand
// tabs handle them first).
int CharCells(TVpTextEncoding enc, std::string_view s, std::size_t i) noexcept;

// Display cells of s with tabs at the given width (a width below 1 counts a tab as one cell).
std::int64_t CellCount(TVpTextEncoding enc, std::string_view s, int tabWidth) noexcept;

// Index of the first byte that is not 7-bit ASCII, or s.size() when all are.
std::size_t FirstNonAscii(std::string_view s) noexcept;

// How many bytes at the start of s are characters of one cell each by themselves: no tab, and in
// UTF-8 nothing outside ASCII. Walks of a line's cells skip such runs at once.
std::size_t OneCellRun(TVpTextEncoding enc, std::string_view s) noexcept;

}  // namespace text
}  // namespace vp
