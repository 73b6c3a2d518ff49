// Keyword recognition shared by the language scanners.
//
// Per language class: IsWordChar and CharWeight tables (TVpCharTables). A word's hash is the sum
// of the weights of its characters (or their codes); a table of N testers, one per hash value,
// holds the keywords of that hash in test order with the kind each one gives. Words whose hash
// is N or more, or whose hash has no keyword that matches, are identifiers. Nothing here
// allocates while scanning.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "VpScanKit.h"

namespace vp {

enum class TVpWeightScheme {
  Folded,  // A-Z and a-z weigh 1..26 whatever their case, "_" 31
  Split,   // A-Z weigh 1..26, a-z 2..27, everything else 0
  Code,    // a character weighs its own code
};

enum class TVpCaseRule {
  Exact,   // characters must be identical
  Weight,  // characters must have equal weight
};

struct TVpCharTables {
  std::array<bool, 256> IsWordChar{};
  std::array<std::int32_t, 256> CharWeight{};

  // Word characters given as text ("0-9A-Z_a-z"), weights from a scheme.
  static TVpCharTables Make(std::string_view wordChars, TVpWeightScheme scheme);

  bool IsWord(char c) const { return IsWordChar[static_cast<unsigned char>(c)]; }
  std::int32_t Weight(char c) const { return CharWeight[static_cast<unsigned char>(c)]; }
};

// The usual hash: weights summed over the run of word characters at p; len gets its length.
// The sum is kept unsigned: a word long enough to wrap it lands outside every tester table or
// misses every keyword by its length.
inline std::int32_t AdditiveHash(const TVpCharTables& t, const char* p, int& len) {
  std::uint32_t h = 0;
  int n = 0;
  while (t.IsWord(p[n]))
    h += static_cast<std::uint32_t>(t.Weight(p[n++]));
  len = n;
  return static_cast<std::int32_t>(h);
}

// Equality of a keyword and the word at p (of length len) under a case rule.
inline bool MatchWord(const TVpCharTables& t, TVpCaseRule rule, std::string_view keyword,
                      const char* p, int len) {
  if (static_cast<int>(keyword.size()) != len) return false;
  if (rule == TVpCaseRule::Exact) {
    for (int i = 0; i < len; ++i)
      if (keyword[static_cast<std::size_t>(i)] != p[i]) return false;
  } else {
    for (int i = 0; i < len; ++i)
      if (t.Weight(keyword[static_cast<std::size_t>(i)]) != t.Weight(p[i])) return false;
  }
  return true;
}

// Keywords that give one kind, as plain words in test order: the testers compute their hashes.
// A tag other than 0 lets the language do more when one of them matches (for example change its
// state).
struct TVpKeywordList {
  int Kind;
  std::initializer_list<std::string_view> Words;
  int Tag = 0;
};

class TVpKeywordTesters {
 public:
  struct Result {
    int Kind;
    int Tag;
  };

  // Builds the testers, each word under the hash `hash` computes for it; words of one hash are
  // tested in the order the lists give them. Raises std::logic_error for a word that `hash` does
  // not take whole or whose hash is not below n: it could never be found.
  template <typename HashFn>
  TVpKeywordTesters(const TVpCharTables& tables, TVpCaseRule rule, int n, int identKind,
                    std::initializer_list<TVpKeywordList> lists, HashFn hash)
      : tables_(tables),
        rule_(rule),
        n_(n),
        identKind_(identKind),
        first_(static_cast<std::size_t>(n) + 1, 0) {
    for (const TVpKeywordList& list : lists)
      for (std::string_view w : list.Words) {
        const std::string word(w);
        int len = 0;
        const std::int32_t h = hash(word.c_str(), len);
        if (len != static_cast<int>(w.size()) || h < 0 || h >= n) CheckFailed(w, h);
        entries_.push_back({w, h, list.Kind, list.Tag});
      }
    Build();
  }

  // The kind of the word at p whose hash and length the language computed.
  Result Test(std::int32_t hash, const char* p, int len) const {
    if (hash < 0 || hash >= n_) return {identKind_, 0};
    for (std::uint32_t i = first_[static_cast<std::size_t>(hash)],
                       e = first_[static_cast<std::size_t>(hash) + 1];
         i < e; ++i) {
      const Entry& k = entries_[i];
      if (MatchWord(tables_, rule_, k.Word, p, len)) return {k.Kind, k.Tag};
    }
    return {identKind_, 0};
  }

  // The word-character run at p under the additive hash of `tables`: len gets its length.
  Result TestWord(const TVpCharTables& tables, const char* p, int& len) const {
    const std::int32_t hash = AdditiveHash(tables, p, len);
    return Test(hash, p, len);
  }

  int N() const { return n_; }
  // Every keyword with its kind, in hash order, for listing and tests.
  template <typename Fn>
  void ForEach(Fn fn) const {
    for (const Entry& e : entries_)
      fn(e.Word, e.Hash, e.Kind);
  }

 private:
  struct Entry {
    std::string_view Word;
    std::int32_t Hash;
    int Kind;
    int Tag;
  };
  [[noreturn]] static void CheckFailed(std::string_view word, std::int32_t hash);
  void Build();

  const TVpCharTables& tables_;
  TVpCaseRule rule_;
  int n_;
  int identKind_;
  std::vector<std::uint32_t> first_;  // entries of hash h: [first_[h], first_[h + 1])
  std::vector<Entry> entries_;
};

}  // namespace vp
