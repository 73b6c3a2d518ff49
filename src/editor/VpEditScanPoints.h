// Places inside long lines where a highlighter's scan may start: a token boundary and the range
// there, about every kStep bytes. A paint of the far end of a minified file's one line then scans
// from the last place before the window instead of from the line's start. Only languages that
// resume inside a line (TVpCustomHighlighter::ResumesInLine) get places; a scan through the whole
// line (the one that works out the next line's start state) makes them, a paint adds those it
// passes, and a change of the line drops the places from a little before the changed byte on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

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
  // How far a scanner may look past the token it scans; a change drops the places this close
  // before it too.
  static constexpr int kLookAround = 4096;

  static bool Wanted(std::string_view text) { return text.size() >= kMinLine; }

  // The last place at or before `offset` of the line, made for this text scanned from this start
  // range; null when there is none.
  const TPoint* Before(int line, std::string_view text, std::int32_t startRange, int offset) const {
    const auto it = entries_.find(line);
    if (it == entries_.end() || !it->second.Fits(text, startRange)) return nullptr;
    const std::vector<TPoint>& points = it->second.Points;
    auto after = std::upper_bound(points.begin(), points.end(), offset,
                                  [](int o, const TPoint& p) { return o < p.Offset; });
    return after == points.begin() ? nullptr : &*(after - 1);
  }

  // Adds a place found by a scan of the line from `startRange`, when it lies at least kStep past
  // the last one (places before the last are kept as they are).
  void Record(int line, std::string_view text, std::int32_t startRange, TPoint point) {
    Entry& e = entries_[line];
    if (!e.Fits(text, startRange)) e = Entry{text.data(), text.size(), startRange, {}};
    if (e.Points.empty() ? point.Offset >= kStep : point.Offset >= e.Points.back().Offset + kStep)
      e.Points.push_back(point);
  }
  // Where the next place is wanted on the line, for a scan that goes past it.
  int NextWanted(int line, std::string_view text, std::int32_t startRange) const {
    const auto it = entries_.find(line);
    if (it == entries_.end() || !it->second.Fits(text, startRange) || it->second.Points.empty())
      return kStep;
    return it->second.Points.back().Offset + kStep;
  }

  // The line's text changed from byte `from` on (std::string_view::npos: anywhere).
  void LineChanged(int line, std::string_view text, std::size_t from) {
    const auto it = entries_.find(line);
    if (it == entries_.end()) return;
    Entry& e = it->second;
    if (from == std::string_view::npos || from < static_cast<std::size_t>(kLookAround)) {
      entries_.erase(it);
      return;
    }
    const int keepBefore = static_cast<int>(from) - kLookAround;
    e.Points.erase(std::find_if(e.Points.begin(), e.Points.end(),
                                [&](const TPoint& p) { return p.Offset >= keepBefore; }),
                   e.Points.end());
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
    std::vector<TPoint> Points;  // ascending
    bool Fits(std::string_view text, std::int32_t startRange) const {
      return Data == text.data() && Length == text.size() && StartRange == startRange;
    }
  };
  std::unordered_map<int, Entry> entries_;
};

}  // namespace vp
