#include "VpEditLineCells.h"

#include <algorithm>
#include <cstring>

namespace vp {

namespace {

// A UTF-8 sequence is at most this long: bytes this far before a change decode as before.
constexpr std::int64_t kLongestSequence = 4;
// Past this many long lines remembered, the oldest knowledge is not worth keeping apart.
constexpr std::size_t kMaxEntries = 256;

}  // namespace

void TVpLineCells::Configure(TVpTextEncoding encoding, int tabWidth) {
  tabWidth = std::max(tabWidth, 1);
  if (encoding == encoding_ && tabWidth == tabWidth_) return;
  encoding_ = encoding;
  tabWidth_ = tabWidth;
  entries_.clear();
}

void TVpLineCells::Clear() {
  entries_.clear();
}

// ----- walking -----------------------------------------------------------------------------------

// Cells of the character at p, which is a tab or, in UTF-8, not ASCII.
std::int64_t TVpLineCells::Width(std::string_view text, const TPoint& p) const {
  const auto i = static_cast<std::size_t>(p.Byte);
  if (text[i] == '\t') return tabWidth_ - p.Cell % tabWidth_;
  return text::CharCells(encoding_, text, i);
}

// Moves p over the character at it.
void TVpLineCells::Step(std::string_view text, TPoint& p) const {
  const auto i = static_cast<std::size_t>(p.Byte);
  if (text[i] == '\t') {
    const std::int64_t w = tabWidth_ - p.Cell % tabWidth_;
    p.Cell += w;
    p.Expanded += w;
    ++p.Byte;
    return;
  }
  const auto len = static_cast<std::int64_t>(text::CharLength(encoding_, text, i));
  p.Cell += text::CharCells(encoding_, text, i);
  p.Byte += len;
  p.Expanded += len;
}

// To the first boundary at or after `byte` (at most the line's end). Runs of bytes that are one
// character of one cell each are passed at once.
void TVpLineCells::WalkToByte(std::string_view text, TPoint& p, std::int64_t byte) const {
  byte = std::min(byte, static_cast<std::int64_t>(text.size()));
  while (p.Byte < byte) {
    const auto run = static_cast<std::int64_t>(text::OneCellRun(
        encoding_,
        text.substr(static_cast<std::size_t>(p.Byte), static_cast<std::size_t>(byte - p.Byte))));
    p.Byte += run;
    p.Cell += run;
    p.Expanded += run;
    if (p.Byte >= byte) break;
    Step(text, p);
  }
}

// To the last boundary at or before `cell` (at most the line's end).
void TVpLineCells::WalkToCell(std::string_view text, TPoint& p, std::int64_t cell) const {
  const auto n = static_cast<std::int64_t>(text.size());
  while (p.Cell < cell && p.Byte < n) {
    const std::int64_t room = std::min(cell - p.Cell, n - p.Byte);
    const auto run = static_cast<std::int64_t>(text::OneCellRun(
        encoding_, text.substr(static_cast<std::size_t>(p.Byte), static_cast<std::size_t>(room))));
    p.Byte += run;
    p.Cell += run;
    p.Expanded += run;
    if (run == room || p.Cell + Width(text, p) > cell) break;
    Step(text, p);
  }
}

// ----- the remembered points ---------------------------------------------------------------------

TVpLineCells::Entry* TVpLineCells::Find(int line, std::string_view text) {
  if (text.size() < 2 * kStep) return nullptr;
  auto it = entries_.find(line);
  if (it == entries_.end()) {
    if (entries_.size() >= kMaxEntries) entries_.clear();
    it = entries_.emplace(line, Entry{}).first;
  }
  Entry& e = it->second;
  if (e.Points.empty() || e.Data != text.data() || e.Length != text.size()) {
    e = Entry{};
    e.Data = text.data();
    e.Length = text.size();
    e.Points.push_back({});
  }
  return &e;
}

template <typename Enough>
void TVpLineCells::Extend(Entry& e, std::string_view text, Enough enough) {
  const auto n = static_cast<std::int64_t>(text.size());
  while (!e.Complete && !enough(e.Points.back())) {
    TPoint p = e.Points.back();
    WalkToByte(text, p, p.Byte + static_cast<std::int64_t>(kStep));
    if (p.Byte >= n) {
      e.Complete = true;
      break;
    }
    e.Points.push_back(p);
  }
}

TVpLineCells::TPoint TVpLineCells::AtByte(int line, std::string_view text, std::int64_t byte) {
  byte = std::max<std::int64_t>(byte, 0);
  TPoint p;
  if (Entry* e = Find(line, text)) {
    Extend(*e, text,
           [&](const TPoint& last) { return last.Byte + static_cast<std::int64_t>(kStep) > byte; });
    const auto it = std::upper_bound(e->Points.begin(), e->Points.end(), byte,
                                     [](std::int64_t b, const TPoint& q) { return b < q.Byte; });
    p = *(it - 1);
  }
  WalkToByte(text, p, byte);
  return p;
}

TVpLineCells::TPoint TVpLineCells::FloorCell(int line, std::string_view text, std::int64_t cell) {
  cell = std::max<std::int64_t>(cell, 0);
  TPoint p;
  if (Entry* e = Find(line, text)) {
    Extend(*e, text, [&](const TPoint& last) { return last.Cell > cell; });
    const auto it = std::upper_bound(e->Points.begin(), e->Points.end(), cell,
                                     [](std::int64_t c, const TPoint& q) { return c < q.Cell; });
    p = *(it - 1);
  }
  WalkToCell(text, p, cell);
  return p;
}

TVpLineCells::TPoint TVpLineCells::CeilCell(int line, std::string_view text, std::int64_t cell) {
  TPoint p = FloorCell(line, text, cell);
  // Short of the cell, the character at p covers it: its end is the next boundary.
  if (p.Cell < cell && p.Byte < static_cast<std::int64_t>(text.size())) Step(text, p);
  return p;
}

std::size_t TVpLineCells::FindNul(int line, std::string_view text, std::size_t limit) {
  limit = std::min(limit, text.size());
  Entry* e = Find(line, text);
  std::size_t from = 0;
  if (e != nullptr) {
    if (e->Nul != kNone) return e->Nul < limit ? e->Nul : kNone;
    from = std::min(e->NulFreeTo, limit);
  }
  const void* nul = limit > from ? std::memchr(text.data() + from, '\0', limit - from) : nullptr;
  const std::size_t at = nul != nullptr
                             ? static_cast<std::size_t>(static_cast<const char*>(nul) - text.data())
                             : kNone;
  if (e != nullptr) {
    if (at != kNone)
      e->Nul = at;
    else
      e->NulFreeTo = std::max(e->NulFreeTo, limit);
  }
  return at;
}

// ----- changes -----------------------------------------------------------------------------------

void TVpLineCells::LineChanged(int line, std::string_view text, std::size_t from) {
  const auto it = entries_.find(line);
  if (it == entries_.end()) return;
  Entry& e = it->second;
  if (from == kNone || text.size() < 2 * kStep) {
    entries_.erase(it);
    return;
  }
  // A point is kept when the characters before it cannot have changed: a sequence that starts
  // this far before the change ends before it.
  const auto keep = static_cast<std::int64_t>(from) - kLongestSequence;
  while (e.Points.size() > 1 && e.Points.back().Byte > keep)
    e.Points.pop_back();
  e.Complete = false;
  if (e.Nul == kNone || e.Nul >= from) {
    e.Nul = kNone;
    e.NulFreeTo = std::min(e.NulFreeTo, from);
  }
  e.Data = text.data();
  e.Length = text.size();
}

void TVpLineCells::LinesInserted(int at, int count) {
  if (entries_.empty() || count <= 0) return;
  std::unordered_map<int, Entry> moved;
  for (auto& [line, e] : entries_)
    moved.emplace(line >= at ? line + count : line, std::move(e));
  entries_ = std::move(moved);
}

void TVpLineCells::LinesDeleted(int at, int count) {
  if (entries_.empty() || count <= 0) return;
  std::unordered_map<int, Entry> moved;
  for (auto& [line, e] : entries_) {
    if (line < at)
      moved.emplace(line, std::move(e));
    else if (line >= at + count)
      moved.emplace(line - count, std::move(e));
  }
  entries_ = std::move(moved);
}

}  // namespace vp
