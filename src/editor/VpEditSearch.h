// Plain-text search in one line: every occurrence of a pattern, optionally ignoring letter case
// and optionally only as a whole word, found with a skip search that usually looks at one
// character per window and skips up to the pattern's length + 1 at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "VpEditTypes.h"

namespace vp {

enum TVpSearchFlag : std::uint8_t {
  sfMatchCase = 0,
  sfWholeWord = 1,
  sfBackwards = 2,
  sfEntireScope = 3,
  sfSelectedOnly = 4,
  sfReplace = 5,
  sfReplaceAll = 6,
  sfPrompt = 7,
};
using TVpSearchFlags = TVpSet<TVpSearchFlag>;

enum TVpReplaceAction : std::uint8_t {
  rpaCancel = 0,
  rpaSkip = 1,
  rpaReplace = 2,
  rpaReplaceAll = 3
};

class EVpSearchError : public EVpError {
  using EVpError::EVpError;
};

class TVpEditSearch {
 public:
  const std::string& Pattern() const { return pattern_; }
  void SetPattern(std::string_view value);
  bool Sensitive() const { return sensitive_; }
  void SetSensitive(bool value);
  bool WholeWord() const { return wholeWord_; }
  void SetWholeWord(bool value) { wholeWord_ = value; }

  // Every match in the line, in order, as 1-based positions; raises "Pattern is empty".
  int FindAll(std::string_view text);
  int ResultCount() const { return static_cast<int>(results_.size()); }
  // The i-th position found (0-based i); 0 outside the list.
  int Results(int index) const;
  // Results after `position` move down by delta, from the last one back to the first that is
  // not after it (a replacement of another length earlier in the line).
  void FixResults(int position, int delta);

  // Case folding: only ASCII letters fold, so a byte of a multi-byte character never matches a
  // different byte. Delimiters for whole words: every byte that is not an ASCII letter or digit
  // and not part of a non-ASCII character.
  static unsigned char Fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
  }
  static bool IsDelimiter(unsigned char c) {
    return c < 0x80 &&
           !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
  }

 private:
  void Prepare();
  bool IsWholeWord(std::string_view text, std::size_t start) const;
  unsigned char F(unsigned char c) const { return sensitive_ ? c : Fold(c); }

  std::string pattern_;
  std::string folded_;  // the pattern as compared
  bool sensitive_ = false;
  bool wholeWord_ = false;
  bool ready_ = false;
  std::size_t lookAt_ = 0;
  std::array<std::size_t, 256> shift_{};
  std::vector<int> results_;
};

}  // namespace vp
