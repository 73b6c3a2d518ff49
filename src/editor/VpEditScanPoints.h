// Places inside long lines where a highlighter's scan may start: a token boundary and the range
// there, about every kStep bytes. A paint of the far end of a minified file's one line then scans
// from the last place before the window instead of from the line's start, and the scan that works
// out the next line's start state after a key goes from the last place before the change to where
// the scan meets the old one again. Only languages that resume inside a line
// (TVpCustomHighlighter::ResumesInLine) get places.
//
// A change of a line keeps the places a little before the changed bytes, and those a little after
// them as pending: shifted to the new text but not yet seen by a scan of it. The next scan of the
// whole line passes them; when it ends a token where a pending place stands, with the same range,
// the rest of the line scans as it did before (same bytes, same start): the pending places become
// places again and the line's end range is the one kept from before.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VpEditHighlighter.h"

namespace vp {

class TVpScanPoints {
 public:
  struct TPoint {
    int Offset = 0;          // a token ends here and the next one starts
    std::int32_t Range = 0;  // the scanner's range between the two
  };
  // Lines shorter than this are scanned from their start, places apart by about kStep bytes.
  static constexpr std::size_t kMinLine = std::size_t{64} << 10;
  static constexpr int kStep = 16 << 10;
  // How far a scanner may look past the token it scans (or back before it): a scan is handed
  // this much before its place, a piece is cut this far past what is wanted of it, and a change
  // drops the places this close to it.
  static constexpr int kLookAround = 4096;

  static bool Wanted(std::string_view text) { return text.size() >= kMinLine; }

  // Starts hl's scan of the line `text` at byte `at` (a place, or 0), handing it the bytes from
  // kLookAround before `at` up to byte `to`.
  static void StartScan(TVpCustomHighlighter& hl, std::string_view text, int line, int at,
                        std::size_t to) {
    const auto from = static_cast<std::size_t>(std::max(0, at - kLookAround));
    hl.StartLineAt(text.substr(from, to - from), line, static_cast<int>(from), at);
  }

  // The last place at or before `offset` of the line, made for this text scanned from this start
  // range; null when there is none.
  const TPoint* Before(int line, std::string_view text, std::int32_t startRange, int offset) const {
    const Entry* e = Find(line, text, startRange);
    if (e == nullptr) return nullptr;
    auto after = std::upper_bound(e->Points.begin(), e->Points.end(), offset,
                                  [](int o, const TPoint& p) { return o < p.Offset; });
    return after == e->Points.begin() ? nullptr : &*(after - 1);
  }

  // Where the next place is wanted on the line, for a scan that goes past it.
  int NextWanted(int line, std::string_view text, std::int32_t startRange) const {
    const Entry* e = Find(line, text, startRange);
    return e == nullptr || e->Points.empty() ? kStep : e->Points.back().Offset + kStep;
  }

  // Adds a place found by a paint's scan when it lies at least kStep past the last one. A line
  // with pending places waits for its scan instead.
  void Record(int line, std::string_view text, std::int32_t startRange, TPoint point) {
    Entry& e = Take(line, text, startRange);
    if (e.Pending.empty()) Append(e, point);
  }

  // --- the scan of a whole line, from its start or from Before(line, text, range, INT_MAX)
  // Each token end on the way, in order: leaves a place when one is wanted; true when the scan
  // meets a pending place with its range, so that the line ends as before, in EndRange.
  bool Passed(int line, std::string_view text, std::int32_t startRange, TPoint point) {
    Entry& e = Take(line, text, startRange);
    while (e.NextPending < e.Pending.size() && e.Pending[e.NextPending].Offset < point.Offset)
      ++e.NextPending;
    if (e.NextPending < e.Pending.size() && e.Pending[e.NextPending].Offset == point.Offset) {
      if (e.Pending[e.NextPending].Range == point.Range && e.HasEnd) {
        e.Points.insert(e.Points.end(), e.Pending.begin() + static_cast<long>(e.NextPending),
                        e.Pending.end());
        e.Pending.clear();
        e.NextPending = 0;
        return true;
      }
      ++e.NextPending;
    }
    Append(e, point);
    return false;
  }
  std::int32_t EndRange(int line) const { return entries_.at(line).EndRange; }
  // The scan reached the line's end with this range.
  void LineScanned(int line, std::string_view text, std::int32_t startRange, std::int32_t end) {
    Entry& e = Take(line, text, startRange);
    e.Pending.clear();
    e.NextPending = 0;
    e.EndRange = end;
    e.HasEnd = true;
  }

  // --- changes
  // The line's text changed: `removed` bytes at `from` became `inserted` bytes
  // (from == std::string_view::npos: the line changed in a way not known).
  void LineChanged(int line, std::string_view text, std::size_t from, std::size_t removed,
                   std::size_t inserted) {
    const auto it = entries_.find(line);
    if (it == entries_.end()) return;
    Entry& e = it->second;
    if (from == std::string_view::npos || from < static_cast<std::size_t>(kLookAround)) {
      entries_.erase(it);
      return;
    }
    const auto keepBefore = static_cast<std::int64_t>(from) - kLookAround;
    const auto pendingFrom = static_cast<std::int64_t>(from + removed) + kLookAround;
    const auto shift = static_cast<std::int64_t>(inserted) - static_cast<std::int64_t>(removed);
    std::vector<TPoint> pending;
    for (const std::vector<TPoint>* list : {&e.Points, &e.Pending})
      for (const TPoint& p : *list)
        if (p.Offset >= pendingFrom)
          pending.push_back({static_cast<int>(p.Offset + shift), p.Range});
    e.Points.erase(std::find_if(e.Points.begin(), e.Points.end(),
                                [&](const TPoint& p) { return p.Offset >= keepBefore; }),
                   e.Points.end());
    e.Pending = std::move(pending);
    e.NextPending = 0;
    e.Data = text.data();
    e.Length = text.size();
  }
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    // The text the places were made for: a line whose bytes moved without a word from the buffer
    // is not taken for the one they belong to.
    const char* Data = nullptr;
    std::size_t Length = 0;
    std::int32_t StartRange = 0;
    std::vector<TPoint> Points;   // ascending, all before the pending ones
    std::vector<TPoint> Pending;  // ascending
    std::size_t NextPending = 0;  // the first pending place the scan has not passed yet
    std::int32_t EndRange = 0;    // the line's end range, once a scan has reached it
    bool HasEnd = false;
    bool Fits(std::string_view text, std::int32_t startRange) const {
      return Data == text.data() && Length == text.size() && StartRange == startRange;
    }
  };
  const Entry* Find(int line, std::string_view text, std::int32_t startRange) const {
    const auto it = entries_.find(line);
    return it == entries_.end() || !it->second.Fits(text, startRange) ? nullptr : &it->second;
  }
  Entry& Take(int line, std::string_view text, std::int32_t startRange) {
    Entry& e = entries_[line];
    if (!e.Fits(text, startRange)) {
      e = Entry{};
      e.Data = text.data();
      e.Length = text.size();
      e.StartRange = startRange;
    }
    return e;
  }
  static void Append(Entry& e, TPoint point) {
    if (e.Points.empty() ? point.Offset >= kStep : point.Offset >= e.Points.back().Offset + kStep)
      e.Points.push_back(point);
  }
  std::unordered_map<int, Entry> entries_;
};

}  // namespace vp
