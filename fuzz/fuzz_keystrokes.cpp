// Loads random bytes as a key-binding list. Whatever loads must save as the count of bindings
// read followed by the bytes they came from (a cut binding padded with zeros), and load and save
// again to the very same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "VpEditKeyCmds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vp::TVpEditKeyStrokes;
  const std::span<const std::uint8_t> input(data, size);

  TVpEditKeyStrokes list;
  const std::size_t consumed = list.LoadFromStream(input);
  if (consumed > size) std::abort();

  // The plain definition of what must have been read.
  std::int32_t count = 0;
  if (size >= 4) std::memcpy(&count, data, 4);  // the fuzz hosts are little-endian
  std::size_t items = 0;
  if (size >= 4 && count > 0) {
    const std::size_t available = (size - 4 + 7) / 8;
    items = std::min<std::size_t>(static_cast<std::size_t>(count), available);
  }
  if (list.Count() != static_cast<int>(items)) std::abort();
  if (consumed != (size < 4 ? size : std::min(size, 4 + 8 * items))) std::abort();

  std::vector<std::uint8_t> saved;
  list.SaveToStream(saved);
  std::vector<std::uint8_t> expected(4 + 8 * items, 0);
  const auto n = static_cast<std::uint32_t>(items);
  for (int i = 0; i < 4; ++i)
    expected[i] = static_cast<std::uint8_t>(n >> (8 * i));
  if (items > 0) std::memcpy(expected.data() + 4, data + 4, consumed - 4);
  if (saved != expected) std::abort();

  TVpEditKeyStrokes again;
  if (again.LoadFromStream(saved) != saved.size()) std::abort();
  std::vector<std::uint8_t> resaved;
  again.SaveToStream(resaved);
  if (resaved != saved) std::abort();

  // Lookups over whatever was loaded stay within the list.
  for (int i = 0; i < again.Count(); ++i) {
    const auto& item = again[i];
    const int found = again.FindKeycode2(item.Key(), item.Shift(), item.Key2(), item.Shift2());
    if (found < 0 || found > i) std::abort();
  }
  return 0;
}
