// The pieces every hand-written scanner is built from: character classes written as text and
// tested with one load per character, the table of first-character handlers of a scanner class,
// and short literals for handler templates. TVpLineScanner (VpEditHighlighter.h) adds the
// scanning context, its loops and the handlers every language shares.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace vp {

// A line's character as a table index.
inline constexpr unsigned char U(char c) {
  return static_cast<unsigned char>(c);
}

// A set of bytes built at compile time from a description such as "0-9A-Z_a-z": "x-y" spans a
// range, a "-" at either end stands for itself. A zero byte needs an explicit length:
// TVpCharClass(std::string_view("\0\n\r", 3)).
class TVpCharClass {
 public:
  constexpr TVpCharClass() = default;
  constexpr explicit TVpCharClass(std::string_view chars) {
    for (std::size_t i = 0; i < chars.size(); ++i) {
      if (i + 2 < chars.size() && chars[i + 1] == '-') {
        for (unsigned c = U(chars[i]); c <= U(chars[i + 2]); ++c)
          in_[c] = true;
        i += 2;
      } else {
        in_[U(chars[i])] = true;
      }
    }
  }
  // The codes first to last.
  static constexpr TVpCharClass Range(unsigned first, unsigned last) {
    TVpCharClass set;
    for (unsigned c = first; c <= last && c < 256; ++c)
      set.in_[c] = true;
    return set;
  }

  static constexpr TVpCharClass Of(char c) {
    TVpCharClass set;
    set.in_[U(c)] = true;
    return set;
  }

  constexpr bool operator[](char c) const { return in_[U(c)]; }
  constexpr bool operator[](unsigned char c) const { return in_[c]; }

  constexpr TVpCharClass operator|(const TVpCharClass& other) const {
    TVpCharClass set;
    for (std::size_t c = 0; c < 256; ++c)
      set.in_[c] = in_[c] || other.in_[c];
    return set;
  }
  constexpr TVpCharClass operator-(const TVpCharClass& other) const {
    TVpCharClass set;
    for (std::size_t c = 0; c < 256; ++c)
      set.in_[c] = in_[c] && !other.in_[c];
    return set;
  }
  constexpr TVpCharClass operator~() const {
    TVpCharClass set;
    for (std::size_t c = 0; c < 256; ++c)
      set.in_[c] = !in_[c];
    return set;
  }
  constexpr bool operator==(const TVpCharClass&) const = default;

 private:
  std::array<bool, 256> in_{};
};

// What ends the scan of a line: its terminating zero and the two line-break characters.
inline constexpr TVpCharClass kVpLineEnds(std::string_view("\0\n\r", 3));
inline constexpr TVpCharClass kVpNotLineEnds = ~kVpLineEnds;
// A run of blanks: control characters and the space, but no line end.
inline constexpr TVpCharClass kVpBlanks = TVpCharClass::Range(1, 32) - kVpLineEnds;
// The line ends and one more character: what stops the search for a closing character.
template <char C>
inline constexpr TVpCharClass kVpLineEndsOr = kVpLineEnds | TVpCharClass::Of(C);
inline constexpr TVpCharClass kVpDigits("0-9");
inline constexpr TVpCharClass kVpHexDigits("0-9A-Fa-f");
inline constexpr TVpCharClass kVpWordChars("0-9A-Z_a-z");

// A few characters given as a literal, for handler templates: TakeOneOrTwo<tokSymbol, "+=">.
template <std::size_t N>
struct TVpChars {
  char Text[N]{};
  constexpr TVpChars(const char (&text)[N]) {  // NOLINT: implicit from a literal on purpose
    for (std::size_t i = 0; i < N; ++i)
      Text[i] = text[i];
  }
  // The literal's terminating zero is not one of the characters.
  constexpr bool Has(char c) const {
    for (std::size_t i = 0; i + 1 < N; ++i)
      if (Text[i] == c) return true;
    return false;
  }
};

// ---------------------------------------------------------------------------------------------
// The table of 256 first-character handlers of a scanner class. A handler of a base class (the
// shared ones of TVpLineScanner) fits the table of every class derived from it.

template <typename Scanner>
using TVpCharHandlers = std::array<void (Scanner::*)(), 256>;

template <typename Scanner>
using TVpCharHandler = std::type_identity_t<void (Scanner::*)()>;

template <typename Scanner>
void SetHandler(TVpCharHandlers<Scanner>& table, std::string_view chars,
                TVpCharHandler<Scanner> handler) {
  for (char c : chars)
    table[U(c)] = handler;
}

template <typename Scanner>
void SetHandler(TVpCharHandlers<Scanner>& table, const TVpCharClass& chars,
                TVpCharHandler<Scanner> handler) {
  for (unsigned c = 0; c < 256; ++c)
    if (chars[static_cast<unsigned char>(c)]) table[c] = handler;
}

template <typename Scanner>
void SetHandlerRange(TVpCharHandlers<Scanner>& table, unsigned first, unsigned last,
                     TVpCharHandler<Scanner> handler) {
  for (unsigned c = first; c <= last; ++c)
    table[c] = handler;
}

}  // namespace vp
