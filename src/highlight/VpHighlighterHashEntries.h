// Keyword lists kept as chains in hash buckets, for languages whose keywords come as long texts.
// A word's bucket is h := h * M + weight over its characters, masked; each chain is sorted by
// keyword length, so a lookup stops at the first longer keyword.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "VpEditHighlighter.h"
#include "VpEditTypes.h"
#include "VpHighlighterKeywords.h"

namespace vp {

class EVpHashEntryError : public EVpError {
  using EVpError::EVpError;
};

struct TVpHashEntry {
  TVpHashEntry(std::string keyword, int kind)
      : KeyLength(static_cast<int>(keyword.size())), Keyword(std::move(keyword)), Kind(kind) {}

  std::unique_ptr<TVpHashEntry> Next;  // the rest of the bucket's chain
  int KeyLength;
  std::string Keyword;
  int Kind;
};

class TVpHashEntryList {
 public:
  TVpHashEntryList() = default;
  ~TVpHashEntryList() { Clear(); }
  TVpHashEntryList(const TVpHashEntryList&) = delete;
  TVpHashEntryList& operator=(const TVpHashEntryList&) = delete;

  // Inserts the entry into the bucket's chain, before the first longer keyword; raises
  // EVpHashEntryError "Keyword \"%s\" already in list" when the keyword is there ignoring case.
  void AddEntry(int bucket, std::unique_ptr<TVpHashEntry> entry);
  const TVpHashEntry* EntryAt(int bucket) const {
    return bucket >= 0 && bucket < Count() ? buckets_[static_cast<std::size_t>(bucket)].get()
                                           : nullptr;
  }
  int Count() const { return static_cast<int>(buckets_.size()); }
  void Clear();

 private:
  std::vector<std::unique_ptr<TVpHashEntry>> buckets_;
};

// The chained hash of the word-character run at p; len gets the run's length.
inline int ChainHash(const TVpCharTables& t, const char* p, std::uint32_t multiplier,
                     std::uint32_t mask, int& len) {
  std::uint32_t h = 0;
  int n = 0;
  while (t.IsWord(p[n]))
    h = h * multiplier + static_cast<std::uint32_t>(t.Weight(p[n++]));
  len = n;
  return static_cast<int>(h & mask);
}

// The kind of the word at p (bucket and length from ChainHash), or identKind.
inline int LookupKeyword(const TVpHashEntryList& list, const TVpCharTables& t, int bucket,
                         const char* p, int len, int identKind) {
  for (const TVpHashEntry* e = list.EntryAt(bucket); e != nullptr; e = e->Next.get()) {
    if (len < e->KeyLength) break;
    if (len == e->KeyLength && MatchWord(t, TVpCaseRule::Weight, e->Keyword, p, len))
      return e->Kind;
  }
  return identKind;
}

// Cuts a keyword text into words (runs of word characters) and calls fn(word, kind) for each.
void ForEachKeyword(int kind, std::string_view text, const TVpCharSet& wordChars,
                    const std::function<void(std::string_view word, int kind)>& fn);

}  // namespace vp
