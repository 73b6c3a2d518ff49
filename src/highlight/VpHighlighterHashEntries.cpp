/*
 * Inserts into and tears down keyword chains, and cuts keyword texts into words. Each entry owns
 * the next one, so AddEntry splices by moving ownership through the link it stopped at.
 * ForEachKeyword touches no list: it passes its callback views into the caller's text.
 */
#include "VpHighlighterHashEntries.h"

#include <strings.h>

namespace vp {

void TVpHashEntryList::AddEntry(int bucket, std::unique_ptr<TVpHashEntry> entry) {
  if (bucket < 0) return;
  if (bucket >= Count()) buckets_.resize(static_cast<std::size_t>(bucket) + 1);
  std::unique_ptr<TVpHashEntry>* slot = &buckets_[static_cast<std::size_t>(bucket)];
  while (*slot) {
    TVpHashEntry& current = **slot;
    if (strcasecmp(current.Keyword.c_str(), entry->Keyword.c_str()) == 0)
      throw EVpHashEntryError(VpFormat("Keyword \"%s\" already in list", current.Keyword.c_str()));
    // Only a strictly longer keyword ends the walk, so all entries of equal length have been
    // compared by then and no duplicate can lie further on.
    if (entry->KeyLength < current.KeyLength) break;
    slot = &current.Next;
  }
  entry->Next = std::move(*slot);
  *slot = std::move(entry);
}

void TVpHashEntryList::Clear() {
  // Unlink chains one entry at a time: a long chain must not recurse in its destructors.
  for (auto& head : buckets_) {
    while (head)
      head = std::move(head->Next);
  }
  buckets_.clear();
}

void ForEachKeyword(int kind, std::string_view text, const TVpCharSet& wordChars,
                    const std::function<void(std::string_view word, int kind)>& fn) {
  if (!fn || text.empty()) return;
  auto isWord = [&](char c) { return wordChars.test(static_cast<unsigned char>(c)); };
  std::size_t i = 0;
  for (;;) {
    while (i < text.size() && !isWord(text[i]))
      ++i;
    if (i >= text.size()) return;
    const std::size_t start = i;
    while (i < text.size() && isWord(text[i]))
      ++i;
    fn(text.substr(start, i - start), kind);
    if (i >= text.size()) return;
    ++i;
  }
}

}  // namespace vp
