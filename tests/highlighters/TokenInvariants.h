// Checks of the token protocol that every highlighter must keep, shared by the invariant tests
// and the highlighter fuzz target:
// - the tokens of a line follow each other without gap or overlap from column 0 to the first
//   zero byte (or the line's end), and each token's text is that slice of the line;
// - the scan of a line ends: at most 4 x length + 16 NextToken calls;
// - zero-length tokens come at most kMaxEmptyRun in a row;
// - the same text from the same stored range gives the same tokens and end range, whatever the
//   shared instance scanned in between (state kept outside the range shows up here).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "VpEditHighlighter.h"
#include "VpEditTextBuffer.h"

namespace vp::test {

inline constexpr int kMaxEmptyRun = 3;

struct TToken {
  int Start;
  int Length;
  int Kind;
  const TVpHighlighterAttributes* Attribute;
  friend bool operator==(const TToken&, const TToken&) = default;
};

struct TLineScan {
  std::vector<TToken> Tokens;
  std::int32_t EndRange = 0;
  std::string Error;  // empty when every check held
  bool SameResult(const TLineScan& other) const {
    return Tokens == other.Tokens && EndRange == other.EndRange;
  }
};

inline std::string Describe(const TToken& t) {
  return "[" + std::to_string(t.Start) + "+" + std::to_string(t.Length) +
         " kind=" + std::to_string(t.Kind) + " attr=" + (t.Attribute ? t.Attribute->Name() : "-") +
         "]";
}

// Scans one line from a range as the editor does and checks the protocol.
inline TLineScan ScanLineChecked(TVpCustomHighlighter& hl, std::int32_t range,
                                 std::string_view text, int lineIndex) {
  TLineScan scan;
  const std::size_t zero = text.find('\0');
  const int limit = static_cast<int>(zero == std::string_view::npos ? text.size() : zero);
  const long maxCalls = 4L * static_cast<long>(text.size()) + 16;
  long calls = 0;
  int pos = 0;
  int emptyRun = 0;
  auto fail = [&](const std::string& what) {
    scan.Error =
        "line " + std::to_string(lineIndex + 1) + ", column " + std::to_string(pos) + ": " + what;
  };

  hl.SetRangeState(range);
  hl.StartLine(text, lineIndex);
  while (!hl.AtLineEnd()) {
    const std::string_view tokenText = hl.TokenText();
    const TToken token{hl.TokenStart(), static_cast<int>(tokenText.size()), hl.TokenKind(),
                       hl.TokenAttribute()};
    if (token.Start != pos) {
      fail("token " + Describe(token) + " does not start where the previous one ended");
      return scan;
    }
    if (token.Start + token.Length > limit) {
      fail("token " + Describe(token) + " runs past column " + std::to_string(limit));
      return scan;
    }
    if (tokenText != text.substr(static_cast<std::size_t>(token.Start), tokenText.size())) {
      fail("token " + Describe(token) + " text is not the line's text there");
      return scan;
    }
    emptyRun = token.Length == 0 ? emptyRun + 1 : 0;
    if (emptyRun > kMaxEmptyRun) {
      fail("more than " + std::to_string(kMaxEmptyRun) + " empty tokens in a row");
      return scan;
    }
    scan.Tokens.push_back(token);
    pos += token.Length;
    if (++calls > maxCalls) {
      fail("the scan does not end");
      return scan;
    }
    hl.NextToken();
  }
  scan.EndRange = hl.CurrentRange();
  if (pos != limit)
    fail("the tokens stop before column " + std::to_string(limit) + " of " +
         std::to_string(text.size()));
  return scan;
}

// A whole document from the reset state, each line from the range the previous one ended in.
struct TDocScan {
  std::vector<std::int32_t> StartRange;  // stored range of each line
  std::vector<TLineScan> Lines;
  std::string Error;  // the first line's error, if any
};

inline TDocScan ScanDocumentChecked(TVpCustomHighlighter& hl, const TVpEditStringList& doc) {
  TDocScan result;
  hl.ResetRangeState();
  std::int32_t range = hl.CurrentRange();
  for (int i = 0; i < doc.Count(); ++i) {
    result.StartRange.push_back(range);
    result.Lines.push_back(ScanLineChecked(hl, range, doc.View(i), i));
    if (!result.Lines.back().Error.empty() && result.Error.empty())
      result.Error = result.Lines.back().Error;
    range = result.Lines.back().EndRange;
  }
  return result;
}

// Rescans sample lines of document a, each right after a line of document b, and compares them
// with the first full scans. Returns a description of the first difference, or "".
inline std::string CheckRescanAcrossDocuments(TVpCustomHighlighter& hl, const TVpEditStringList& a,
                                              const TDocScan& sa, const TVpEditStringList& b,
                                              const TDocScan& sb, int samples = 64) {
  if (a.Count() == 0) return {};
  const int step = std::max(1, a.Count() / samples);
  int k = 0;
  for (int i = 0; i < a.Count(); i += step, ++k) {
    if (b.Count() > 0) {
      const int j = static_cast<int>((static_cast<long>(k) * 7 + i) % b.Count());
      const TLineScan other =
          ScanLineChecked(hl, sb.StartRange[static_cast<std::size_t>(j)], b.View(j), j);
      if (!other.SameResult(sb.Lines[static_cast<std::size_t>(j)]))
        return "line " + std::to_string(j + 1) + " of the other document scans differently";
    }
    const TLineScan again =
        ScanLineChecked(hl, sa.StartRange[static_cast<std::size_t>(i)], a.View(i), i);
    if (!again.SameResult(sa.Lines[static_cast<std::size_t>(i)])) {
      std::string what =
          "line " + std::to_string(i + 1) + " scans differently from its stored range";
      const auto& first = sa.Lines[static_cast<std::size_t>(i)].Tokens;
      const std::size_t n = std::min(first.size(), again.Tokens.size());
      std::size_t d = 0;
      while (d < n && first[d] == again.Tokens[d])
        ++d;
      if (d < n)
        what += ": token " + Describe(first[d]) + " became " + Describe(again.Tokens[d]);
      else if (first.size() != again.Tokens.size())
        what += ": " + std::to_string(first.size()) + " tokens became " +
                std::to_string(again.Tokens.size());
      else
        what += ": end range " + std::to_string(sa.Lines[static_cast<std::size_t>(i)].EndRange) +
                " became " + std::to_string(again.EndRange);
      return what;
    }
  }
  return {};
}

}  // namespace vp::test
