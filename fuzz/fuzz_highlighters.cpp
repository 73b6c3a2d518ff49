// Feeds random lines and a random starting range to a highlighter of the set: byte 0 picks the
// highlighter, bytes 1-4 the range of the first line, the rest are lines (split at LF and CR as
// the file reader does). Each line is scanned from the range the previous one ended in, and the
// token rules of TokenInvariants.h must hold. Then each line is scanned again from the same
// range after other lines than the first time (the lines in reverse order, each preceded by
// another line of the input) and must give the same result: state that a highlighter, or an
// inner highlighter the multi-highlighter shares, keeps outside the range shows up here.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "TokenInvariants.h"
#include "VpHighlighterSet.h"

namespace {

void Check(bool ok, const char* what, const std::string& detail) {
  if (ok) return;
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Shared across inputs, like the editor's instances across documents.
  static vp::TVpHighlighterSet set;
  if (size < 5 || set.Count() == 0) return 0;
  vp::TVpCustomHighlighter& hl = set.Item(data[0] % set.Count());
  const auto firstRange = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(data[1]) | static_cast<std::uint32_t>(data[2]) << 8 |
      static_cast<std::uint32_t>(data[3]) << 16 | static_cast<std::uint32_t>(data[4]) << 24);

  const std::string_view text(reinterpret_cast<const char*>(data) + 5, size - 5);
  std::vector<std::string_view> lines;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      lines.push_back(text.substr(from, i - from));
      from = i + 1;
    }
  }

  std::vector<vp::test::TLineScan> first;
  std::int32_t range = firstRange;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    first.push_back(vp::test::ScanLineChecked(hl, range, lines[i], static_cast<int>(i)));
    Check(first.back().Error.empty(), hl.Name().c_str(), first.back().Error);
    range = first.back().EndRange;
  }
  const std::size_t n = lines.size();
  auto startOf = [&](std::size_t i) { return i == 0 ? firstRange : first[i - 1].EndRange; };
  for (std::size_t i = n; i-- > 0;) {
    const std::size_t other = n - 1 - i != i ? n - 1 - i : (i + 1) % n;
    vp::test::ScanLineChecked(hl, startOf(other), lines[other], static_cast<int>(other));
    const vp::test::TLineScan again =
        vp::test::ScanLineChecked(hl, startOf(i), lines[i], static_cast<int>(i));
    Check(again.SameResult(first[i]), hl.Name().c_str(),
          "line " + std::to_string(i + 1) + " scans differently after line " +
              std::to_string(other + 1));
  }
  return 0;
}
