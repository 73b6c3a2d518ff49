// The scanning toolkit the languages are built from: character classes written as text, the
// comment and string loops of the line scanner, and the shared first-character handlers.
#include "VpScanKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "VpEditHighlighter.h"

namespace vp {
namespace {

using ::testing::ElementsAre;

std::string Members(const TVpCharClass& set) {
  std::string out;
  for (unsigned c = 0; c < 256; ++c)
    if (set[static_cast<unsigned char>(c)]) out += static_cast<char>(c);
  return out;
}

TEST(CharClass, DescriptionsSpanRangesAndTakeADashAtEitherEndAsItself) {
  EXPECT_EQ(Members(TVpCharClass("a-e_")), "_abcde");
  EXPECT_EQ(Members(TVpCharClass("-0-3")), "-0123");
  EXPECT_EQ(Members(TVpCharClass("x-")), "-x");
  // A range right after a range: "!" to "+", then "-" to "/".
  EXPECT_EQ(Members(TVpCharClass("!-+--/")), "!\"#$%&'()*+-./");
  // A zero byte counts only with an explicit length.
  EXPECT_EQ(Members(TVpCharClass(std::string_view("\0a", 2))), std::string("\0a", 2));
  EXPECT_EQ(Members(TVpCharClass::Range(250, 300)), "\xFA\xFB\xFC\xFD\xFE\xFF");
}

TEST(CharClass, SetOperationsAndTheSharedClasses) {
  const TVpCharClass digits("0-9");
  EXPECT_EQ(Members(digits | TVpCharClass("x")), "0123456789x");
  EXPECT_EQ(Members(digits - TVpCharClass("2-8")), "019");
  EXPECT_EQ(~~digits, digits);
  EXPECT_FALSE((~digits)['5']);
  EXPECT_TRUE((~digits)['\xFF']);

  EXPECT_EQ(Members(kVpLineEnds), std::string("\0\n\r", 3));
  EXPECT_EQ(kVpNotLineEnds, ~kVpLineEnds);
  // A blank run holds every control character and the space, but never a line end.
  EXPECT_TRUE(kVpBlanks['\t'] && kVpBlanks[' '] && kVpBlanks['\x01'] && kVpBlanks['\x1F']);
  EXPECT_FALSE(kVpBlanks['\0'] || kVpBlanks['\n'] || kVpBlanks['\r'] || kVpBlanks['!']);
  EXPECT_EQ(Members(kVpLineEndsOr<'}'>), std::string("\0\n\r}", 4));
  EXPECT_EQ(Members(kVpHexDigits), "0123456789ABCDEFabcdef");
}

TEST(CharClass, ShortLiteralsLeaveOutTheirZero) {
  constexpr TVpChars seconds("+=");
  EXPECT_TRUE(seconds.Has('+'));
  EXPECT_TRUE(seconds.Has('='));
  EXPECT_FALSE(seconds.Has('-'));
  EXPECT_FALSE(seconds.Has('\0'));
}

// ---------------------------------------------------------------------------------------------
// The loops, run from a scanner that exposes them. Each reports whether it closed and where the
// scan position ended.

class TLoopScanner : public TVpLineScanner {
 public:
  TLoopScanner() : TVpLineScanner(0) {}
  TVpHighlighterAttributes* DefaultAttribute(int) const override { return nullptr; }
  TVpHighlighterAttributes* TokenAttribute() const override { return nullptr; }
  void NextToken() override { tokenKind_ = 0; }

  struct Result {
    bool closed;
    int end;
    bool operator==(const Result&) const = default;
  };

  template <typename Loop>
  Result Run(std::string_view line, int from, Loop loop) {
    StartLine(line, 0);
    const bool closed = loop(*this, line_ + from);
    return {closed, run_};
  }

  bool PastPair(const char* p, const TVpCharClass& stop) {
    return ForwardPastPair(p, stop, '*', '/');
  }
  bool PastChar(const char* p) { return ForwardPastChar(p, kVpLineEndsOr<'}'>, '}'); }
  bool PastEscaped(const char* p, bool escapedBackslash) {
    return ForwardPastEscapedQuote(p, '"', escapedBackslash);
  }
  bool PastDoubled(const char* p) { return ForwardPastDoubledQuote(p, kVpLineEndsOr<'\''>, '\''); }
  bool Through(const char* p, char escape) {
    ForwardThroughQuote(p, '"', escape);
    return line_[run_ - 1] == '"';
  }
  bool Ahead(const char* p, char escape) { return ForwardThroughQuoteAhead(p, '"', escape); }
  bool MatchAt(std::string_view text, int offset, bool folded) {
    return folded ? MatchFolded(text, offset) : Match(text, offset);
  }
};

using R = TLoopScanner::Result;

TEST(LineScannerLoops, PastAPairOfClosingCharacters) {
  TLoopScanner s;
  const TVpCharClass lineStop = kVpLineEndsOr<'*'>;
  const TVpCharClass zeroStop(std::string_view("\0*", 2));
  auto pair = [&](const TVpCharClass& stop) {
    return [&stop](TLoopScanner& sc, const char* p) { return sc.PastPair(p, stop); };
  };
  EXPECT_EQ(s.Run("ab*/cd", 0, pair(lineStop)), (R{true, 4}));
  EXPECT_EQ(s.Run("a**/", 0, pair(lineStop)), (R{true, 4}));  // a star before the closing one
  EXPECT_EQ(s.Run("a* /*", 0, pair(lineStop)), (R{false, 5}));
  // The search starts where it is told: "/*/" does not close itself.
  EXPECT_EQ(s.Run("/*/", 2, pair(lineStop)), (R{false, 3}));
  // Whether a line break stops it is the stop class's business.
  EXPECT_EQ(s.Run("a\n*/", 0, pair(lineStop)), (R{false, 1}));
  EXPECT_EQ(s.Run("a\n*/", 0, pair(zeroStop)), (R{true, 4}));
}

TEST(LineScannerLoops, PastOneClosingCharacter) {
  TLoopScanner s;
  auto loop = [](TLoopScanner& sc, const char* p) { return sc.PastChar(p); };
  EXPECT_EQ(s.Run("{abc}d", 1, loop), (R{true, 5}));
  EXPECT_EQ(s.Run("{ab\r\n}", 1, loop), (R{false, 3}));
  EXPECT_EQ(s.Run("{", 1, loop), (R{false, 1}));
}

TEST(LineScannerLoops, QuotedStringWithBackslashEscapes) {
  TLoopScanner s;
  auto quoteOnly = [](TLoopScanner& sc, const char* p) { return sc.PastEscaped(p, false); };
  auto withBackslash = [](TLoopScanner& sc, const char* p) { return sc.PastEscaped(p, true); };
  EXPECT_EQ(s.Run(R"("a\"b"c)", 0, quoteOnly), (R{true, 6}));
  EXPECT_EQ(s.Run(R"("a\\"b")", 0, withBackslash), (R{true, 5}));
  // Without the backslash escape the second backslash escapes the quote.
  EXPECT_EQ(s.Run(R"("a\\"b")", 0, quoteOnly), (R{true, 7}));
  // An open string stops before a line break and before the zero.
  EXPECT_EQ(s.Run("\"ab\r\n", 0, quoteOnly), (R{false, 3}));
  EXPECT_EQ(s.Run("\"a\\", 0, withBackslash), (R{false, 3}));
  EXPECT_EQ(s.Run("\"\\\"", 0, quoteOnly), (R{false, 3}));
}

TEST(LineScannerLoops, StringWithDoubledQuotes) {
  TLoopScanner s;
  auto loop = [](TLoopScanner& sc, const char* p) { return sc.PastDoubled(p); };
  EXPECT_EQ(s.Run("'it''s'x", 1, loop), (R{true, 7}));
  EXPECT_EQ(s.Run("''''", 1, loop), (R{true, 4}));
  EXPECT_EQ(s.Run("'ab''", 1, loop), (R{false, 5}));
  EXPECT_EQ(s.Run("'ab\ncd'", 1, loop), (R{false, 3}));
}

TEST(LineScannerLoops, StringThroughItsQuoteOrTheLineBreakInItsPlace) {
  TLoopScanner s;
  auto plain = [](TLoopScanner& sc, const char* p) { return sc.Through(p, '\0'); };
  auto escaped = [](TLoopScanner& sc, const char* p) { return sc.Through(p, '\\'); };
  EXPECT_EQ(s.Run("\"ab\"c", 0, plain).end, 4);
  // A line-break character where the quote should be belongs to the string; the zero does not.
  EXPECT_EQ(s.Run("\"ab\rc", 0, plain).end, 4);
  EXPECT_EQ(s.Run("\"ab", 0, plain).end, 3);
  EXPECT_EQ(s.Run("\"a\\\"b\"", 0, plain).end, 4);
  EXPECT_EQ(s.Run("\"a\\\"b\"", 0, escaped).end, 6);
}

TEST(LineScannerLoops, StringReadOneCharacterAhead) {
  TLoopScanner s;
  auto plain = [](TLoopScanner& sc, const char* p) { return sc.Ahead(p, '\0'); };
  auto escaped = [](TLoopScanner& sc, const char* p) { return sc.Ahead(p, '\\'); };
  EXPECT_EQ(s.Run("\"ab\"c", 0, plain), (R{true, 4}));
  EXPECT_EQ(s.Run("\"\"c", 0, plain), (R{true, 2}));
  EXPECT_EQ(s.Run("\"a\\\"b\"", 0, plain), (R{true, 4}));
  EXPECT_EQ(s.Run("\"a\\\"b\"", 0, escaped), (R{true, 6}));
  EXPECT_EQ(s.Run("\"ab\nc", 0, plain), (R{false, 4}));
  EXPECT_EQ(s.Run("\"ab", 0, plain), (R{false, 3}));
}

TEST(LineScannerLoops, MatchesStopAtTheLineEnd) {
  TLoopScanner s;
  auto at = [](std::string_view text, int offset, bool folded) {
    return [=](TLoopScanner& sc, const char*) { return sc.MatchAt(text, offset, folded); };
  };
  EXPECT_TRUE(s.Run("xEnD", 0, at("end", 1, true)).closed);
  EXPECT_FALSE(s.Run("xEnD", 0, at("end", 1, false)).closed);
  EXPECT_TRUE(s.Run("xend", 0, at("end", 1, false)).closed);
  EXPECT_FALSE(s.Run("xen", 0, at("end", 1, true)).closed);
  // Folding is for ASCII letters only: "@" is no capital of "`".
  EXPECT_FALSE(s.Run("@", 0, at("`", 0, true)).closed);
}

// ---------------------------------------------------------------------------------------------
// The shared handlers, in the table of a small language: digits make numbers, "{" opens a brace
// group, "<" and "+" are operators, anything else stands alone.

class TKitLanguage : public TVpLineScanner {
 public:
  enum : int { kNull = 1, kSpace = 2, kNumber = 3, kGroup = 4, kSymbol = 5, kOther = 6 };

  explicit TKitLanguage(bool tabsBreakBlanks = false) : TVpLineScanner(kNull) {
    using H = TKitLanguage;
    handlers_.fill(&H::OneCharProc<kOther>);
    if (tabsBreakBlanks)
      SetLineHandlers<kNull, kSpace, kNoTabs>(handlers_);
    else
      SetLineHandlers<kNull, kSpace>(handlers_);
    SetHandler(handlers_, kVpDigits, &H::NumberRunProc<kNumber, kNumberChars>);
    SetHandler(handlers_, "{", &H::ThroughCharProc<kGroup, '}'>);
    SetHandler(handlers_, "<", &H::DoubledProc<kSymbol>);
    SetHandler(handlers_, "+", &H::OneOrTwoProc<kSymbol, "+=">);
  }
  TVpHighlighterAttributes* DefaultAttribute(int) const override { return nullptr; }
  TVpHighlighterAttributes* TokenAttribute() const override { return nullptr; }
  void NextToken() override {
    tokenPos_ = run_;
    Dispatch(handlers_);
  }

 private:
  static constexpr TVpCharClass kNumberChars{".0-9"};
  static constexpr TVpCharClass kNoTabs = kVpBlanks - TVpCharClass("\t");
  TVpCharHandlers<TKitLanguage> handlers_{};
};

std::vector<std::pair<int, std::string>> Tokens(TVpCustomHighlighter& hl, std::string_view line) {
  std::vector<std::pair<int, std::string>> out;
  hl.StartLine(line, 0);
  while (!hl.AtLineEnd() && out.size() < 4 * line.size() + 4) {
    out.emplace_back(hl.TokenKind(), std::string(hl.TokenText()));
    hl.NextToken();
  }
  return out;
}

using P = std::pair<int, std::string>;
using L = TKitLanguage;

TEST(SharedHandlers, LineBreaksBlanksAndTheZero) {
  L hl;
  EXPECT_THAT(
      Tokens(hl, " \t\x01x\r\n\r\n\n\ry"),
      ElementsAre(P{L::kSpace, " \t\x01"}, P{L::kOther, "x"}, P{L::kSpace, "\r\n"},
                  P{L::kSpace, "\r\n"}, P{L::kSpace, "\n"}, P{L::kSpace, "\r"}, P{L::kOther, "y"}));
  // The zero ends the scan of the line.
  EXPECT_THAT(Tokens(hl, std::string_view("a\0b", 3)), ElementsAre(P{L::kOther, "a"}));

  // A language may let a blank run go on with fewer characters than start one.
  L tabs(true);
  EXPECT_THAT(Tokens(tabs, "\t \t"), ElementsAre(P{L::kSpace, "\t "}, P{L::kSpace, "\t"}));
}

TEST(SharedHandlers, RunsOperatorsAndClosers) {
  L hl;
  EXPECT_THAT(Tokens(hl, "1.5..2"), ElementsAre(P{L::kNumber, "1.5"}, P{L::kOther, "."},
                                                P{L::kOther, "."}, P{L::kNumber, "2"}));
  EXPECT_THAT(Tokens(hl, "<<=<=<<<"), ElementsAre(P{L::kSymbol, "<<="}, P{L::kSymbol, "<="},
                                                  P{L::kSymbol, "<<"}, P{L::kSymbol, "<"}));
  EXPECT_THAT(Tokens(hl, "+++=+"),
              ElementsAre(P{L::kSymbol, "++"}, P{L::kSymbol, "+="}, P{L::kSymbol, "+"}));
  EXPECT_THAT(Tokens(hl, "{a}{b\n}"), ElementsAre(P{L::kGroup, "{a}"}, P{L::kGroup, "{b"},
                                                  P{L::kSpace, "\n"}, P{L::kOther, "}"}));
}

}  // namespace
}  // namespace vp
