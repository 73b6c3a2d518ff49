/*
 * Prepares the tables that keyword lookup reads while scanning. Make derives word characters and
 * weights, which the hash functions sum. The TVpKeywordTesters constructor rejects unusable words
 * through CheckFailed, then calls Build once to index the collected entries by hash.
 */
#include "VpHighlighterKeywords.h"

#include <algorithm>
#include <stdexcept>

namespace vp {

TVpCharTables TVpCharTables::Make(std::string_view wordChars, TVpWeightScheme scheme) {
  TVpCharTables t;
  for (std::size_t i = 0; i < wordChars.size(); ++i) {
    const auto c = static_cast<unsigned char>(wordChars[i]);
    // A dash makes a range only between two characters; first or last it stands for itself. In
    // "0-9_" the range takes three characters and "_" is then read alone.
    if (i + 2 < wordChars.size() && wordChars[i + 1] == '-') {
      for (unsigned v = c; v <= static_cast<unsigned char>(wordChars[i + 2]); ++v)
        t.IsWordChar[v] = true;
      i += 2;
    } else {
      t.IsWordChar[c] = true;
    }
  }
  for (unsigned c = 0; c < 256; ++c) {
    switch (scheme) {
      case TVpWeightScheme::Folded:
        if (c >= 'A' && c <= 'Z') t.CharWeight[c] = static_cast<std::int32_t>(c - 'A' + 1);
        if (c >= 'a' && c <= 'z') t.CharWeight[c] = static_cast<std::int32_t>(c - 'a' + 1);
        if (c == '_') t.CharWeight[c] = 31;
        break;
      case TVpWeightScheme::Split:
        if (c >= 'A' && c <= 'Z') t.CharWeight[c] = static_cast<std::int32_t>(c - 64);
        if (c >= 'a' && c <= 'z') t.CharWeight[c] = static_cast<std::int32_t>(c - 95);
        break;
      case TVpWeightScheme::Code:
        t.CharWeight[c] = static_cast<std::int32_t>(c);
        break;
    }
  }
  return t;
}

void TVpKeywordTesters::CheckFailed(std::string_view word, std::int32_t hash) {
  throw std::logic_error("keyword \"" + std::string(word) + "\" cannot be found: its hash is " +
                         std::to_string(hash));
}

void TVpKeywordTesters::Build() {
  // Group by hash, keeping the test order of each hash.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.Hash < b.Hash; });
  std::size_t e = 0;
  // Runs through n_ itself so the last hash also has an end bound. With n_ = 6 and hashes 2, 2, 5,
  // first_ becomes 0, 0, 0, 2, 2, 2, 3; hash 3 gets the empty range [2, 2).
  for (int h = 0; h <= n_; ++h) {
    first_[static_cast<std::size_t>(h)] = static_cast<std::uint32_t>(e);
    while (e < entries_.size() && entries_[e].Hash == h)
      ++e;
  }
}

}  // namespace vp
