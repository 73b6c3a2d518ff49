#include "VpHighlighterMulti.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlainText.h"

namespace vp {
namespace {

using ::testing::HasSubstr;

// Words (kind 1), runs of other characters (kind 2), and "{...}" comments (kind 3) that carry on
// over line ends in range 1. Counts the bytes handed to StartLine, to see that a line is not
// handed over again and again.
class TWordHighlighter : public TVpLineScanner {
 public:
  TWordHighlighter() : TVpLineScanner(0) {
    word_ = AddAttribute(std::make_unique<TVpHighlighterAttributes>("Word"));
    other_ = AddAttribute(std::make_unique<TVpHighlighterAttributes>("Other"));
    comment_ = AddAttribute(std::make_unique<TVpHighlighterAttributes>("Comment"));
    ConnectAttributes(TVpNotifyEvent::Of<&TWordHighlighter::NotifyAttributeChange>(this));
  }
  TVpHighlighterAttributes* DefaultAttribute(int) const override { return nullptr; }
  TVpHighlighterAttributes* TokenAttribute() const override {
    switch (tokenKind_) {
      case 1:
        return word_;
      case 2:
        return other_;
      case 3:
        return comment_;
      default:
        return nullptr;
    }
  }
  std::int32_t CurrentRange() const override { return range_; }
  void SetRangeState(std::int32_t value) override { range_ = value; }
  void ResetRangeState() override { range_ = 0; }
  void StartLine(std::string_view line, int index) override {
    bytesStarted += line.size();
    TVpLineScanner::StartLine(line, index);
  }
  void NextToken() override {
    tokenPos_ = run_;
    auto isWord = [](char c) { return c >= 'a' && c <= 'z'; };
    if (Ch() == '\0') {
      tokenKind_ = 0;
    } else if (range_ == 1 || Ch() == '{') {
      range_ = 1;
      while (Ch() != '\0' && Ch() != '}')
        ++run_;
      if (Ch() == '}') {
        ++run_;
        range_ = 0;
      }
      tokenKind_ = 3;
    } else if (isWord(Ch())) {
      while (isWord(Ch()))
        ++run_;
      tokenKind_ = 1;
    } else {
      while (Ch() != '\0' && Ch() != '{' && !isWord(Ch()))
        ++run_;
      tokenKind_ = 2;
    }
  }
  TVpHighlighterAttributes* word_;
  TVpHighlighterAttributes* other_;
  TVpHighlighterAttributes* comment_;
  std::int32_t range_ = 0;
  std::size_t bytesStarted = 0;
};

struct Tok {
  int Start;
  std::string Text;
  std::string Attr;  // attribute name, "M0"/"M1" for a scheme's marker, "-" for none
  bool operator==(const Tok&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << "{" << t.Start << ", \"" << t.Text << "\", " << t.Attr << "}";
}

struct Scan {
  std::vector<Tok> Tokens;
  std::int32_t Range;
};

Scan ScanLine(TMultiHighlighter& hl, std::string_view line, std::int32_t range) {
  Scan s;
  hl.SetRangeState(range);
  hl.StartLine(line, 0);
  while (!hl.AtLineEnd() && s.Tokens.size() < 4 * line.size() + 16) {
    const TVpHighlighterAttributes* a = hl.TokenAttribute();
    std::string name = a ? a->Name() : "-";
    for (int k = 0; k < hl.Schemes().Count(); ++k)
      if (a == &hl.Schemes().Item(k).MarkerAttri()) name = "M" + std::to_string(k);
    s.Tokens.push_back({hl.TokenStart(), std::string(hl.TokenText()), name});
    hl.NextToken();
  }
  s.Range = hl.CurrentRange();
  return s;
}

// Default: words; scheme 0 "<a>".."</a>": plain text (one token per character); scheme 1
// "[[".."]]": words again, a second instance.
class MultiFixture : public ::testing::Test {
 protected:
  MultiFixture() {
    multi.SetDefaultHighlighter(&words);
    multi.Schemes().Add("A", "<a>", "</a>", &text);
    multi.Schemes().Add("Brackets", R"(\[\[)", R"(\]\])", &inner);
  }
  TWordHighlighter words, inner;
  TTextHighlighter text;
  TMultiHighlighter multi;
};

TEST_F(MultiFixture, MarkersSplitLinesAndTheRangeCarriesTheOpenScheme) {
  struct Case {
    const char* line;
    std::int32_t range;
    std::vector<Tok> tokens;
    std::int32_t endRange;
  } cases[] = {
      // opening at the start, text scanned by the scheme, open at the end
      {"<a>xy", 0, {{0, "<a>", "M0"}, {3, "x", "Text"}, {4, "y", "Text"}}, 0x10000},
      // opening in the middle, closing in the same line, default again after it
      {"ab <A>z</a> c",
       0,
       {{0, "ab", "Word"},
        {2, " ", "Other"},
        {3, "<A>", "M0"},
        {6, "z", "Text"},
        {7, "</a>", "M0"},
        {11, " ", "Other"},
        {12, "c", "Word"}},
       0},
      // inside the scheme from the line before; the marker closes it at the end
      {"q</a>", 0x10000, {{0, "q", "Text"}, {1, "</a>", "M0"}}, 0},
      // a second start inside an open scheme is plain text; so is another scheme's start
      {"<a>x<a>[[</a>",
       0,
       {{0, "<a>", "M0"},
        {3, "x", "Text"},
        {4, "<", "Text"},
        {5, "a", "Text"},
        {6, ">", "Text"},
        {7, "[", "Text"},
        {8, "[", "Text"},
        {9, "</a>", "M0"}},
       0},
      // an end marker of a scheme that is not open is ordinary text
      {"x]]", 0, {{0, "x", "Word"}, {1, "]]", "Other"}}, 0},
      // the second scheme, whose inner comment stays open: its range in the lower 16 bits
      {"[[a {b",
       0,
       {{0, "[[", "M1"}, {2, "a", "Word"}, {3, " ", "Other"}, {4, "{b", "Comment"}},
       0x20001},
      {"c} ]]d",
       0x20001,
       {{0, "c}", "Comment"}, {2, " ", "Other"}, {3, "]]", "M1"}, {5, "d", "Word"}},
       0},
      // "{" starts a default comment; a start marker inside it ends the comment token there
      {"{x<a>y", 0, {{0, "{x", "Comment"}, {2, "<a>", "M0"}, {5, "y", "Text"}}, 0x10000},
      // ... but after the scheme closes the default highlighter starts afresh: what it held when
      // the scheme opened is in no range
      {"</a>z} w",
       0x10000,
       {{0, "</a>", "M0"}, {4, "z", "Word"}, {5, "} ", "Other"}, {7, "w", "Word"}},
       0},
      // an empty line inside a scheme keeps the range
      {"", 0x20001, {}, 0x20001},
  };
  for (const Case& c : cases) {
    inner.range_ = 0;
    const Scan s = ScanLine(multi, c.line, c.range);
    EXPECT_EQ(s.Tokens, c.tokens) << c.line;
    EXPECT_EQ(s.Range, c.endRange) << c.line;
  }
}

struct KindTok {
  int Start;
  std::string Text;
  int Kind;
  bool operator==(const KindTok&) const = default;
};

std::ostream& operator<<(std::ostream& os, const KindTok& t) {
  return os << "{" << t.Start << ", \"" << t.Text << "\", kind " << t.Kind << "}";
}

// The inner highlighters are shared with other documents, so a line's tokens may depend only on
// its text and its range, not on what they scanned last: the kind a marker reports, the state a
// scheme's highlighter starts in, and the one the default highlighter goes on with after it.
TEST_F(MultiFixture, ALineScansAlikeWhateverTheInnerHighlightersScannedBefore) {
  struct Line {
    std::string text;
    std::int32_t range;
  };
  auto scan = [&](const Line& line) {
    std::vector<KindTok> tokens;
    multi.SetRangeState(line.range);
    multi.StartLine(line.text, 0);
    for (; !multi.AtLineEnd() && tokens.size() < 64; multi.NextToken())
      tokens.push_back({multi.TokenStart(), std::string(multi.TokenText()), multi.TokenKind()});
    return std::make_pair(tokens, multi.CurrentRange());
  };
  const Line lines[] = {
      {"<a>", 0},              // a marker first on the line
      {"[[y", 0},              // a scheme whose highlighter had a comment open
      {"x [[y]] z", 0},        // opening and closing within the line
      {"y]] z", 0x20000},      // the default highlighter after a scheme that was open
      {"q</a>w [[", 0x10000},  // the marker of one scheme, then another
  };
  // Each leaves the inner highlighters in other states: comments open, another kind last.
  const Line histories[] = {
      {"{open", 0}, {"[[x {open", 0}, {"[[x]]", 0}, {"{c} [[x {", 0}, {"<a>", 0}, {"a]]", 0x20000},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.text);
    const auto expected = scan(line);
    for (const Line& before : histories) {
      scan(before);
      const auto again = scan(line);
      EXPECT_EQ(again.first, expected.first) << "after \"" << before.text << "\"";
      EXPECT_EQ(again.second, expected.second) << "after \"" << before.text << "\"";
    }
  }
  // A document's first line starts from the reset state, whatever was scanned before it.
  for (const Line& before : histories) {
    scan(before);
    multi.ResetRangeState();
    EXPECT_EQ(multi.CurrentRange(), 0) << "after \"" << before.text << "\"";
  }
}

TEST_F(MultiFixture, MarkerTextKeepsTheLinesCaseAndSearchSkipsTheCharacterAfterAMatch) {
  multi.Schemes().Item(0).SetStartExpr("ab");
  multi.StartLine("xABabab<A>", 0);
  std::vector<std::pair<int, std::string>> starts;
  for (const TgmMarker& m : multi.Markers())
    if (m.Opens && m.SchemeIndex == 0) starts.emplace_back(m.Position, m.Text);
  // "AB" at 2 matches; the "a" at 4 directly after it is skipped, so "ab" at 4 is not found.
  EXPECT_EQ(starts, (std::vector<std::pair<int, std::string>>{{2, "AB"}, {6, "ab"}}));
}

TEST_F(MultiFixture, LineWithoutMarkersIsExactlyTheDefaultHighlighters) {
  // Range 1 (a comment left open) must reach the default highlighter and come back unchanged.
  const char* lines[] = {"one {two", "three} four", "x < y > z", ""};
  std::int32_t range = 0;
  TWordHighlighter alone;
  for (const char* line : lines) {
    const Scan s = ScanLine(multi, line, range);
    alone.SetRangeState(range);
    alone.StartLine(line, 0);
    std::vector<Tok> expected;
    for (; !alone.AtLineEnd(); alone.NextToken())
      expected.push_back(
          {alone.TokenStart(), std::string(alone.TokenText()), alone.TokenAttribute()->Name()});
    EXPECT_EQ(s.Tokens, expected) << line;
    EXPECT_EQ(s.Range, alone.CurrentRange()) << line;
    range = s.Range;
  }
}

TEST_F(MultiFixture, RangePacking) {
  struct Case {
    std::int32_t in;
    int scheme;
    std::int32_t defaultRange, innerRange, out;
  } cases[] = {
      {0x0001, -1, 1, 0, 0x0001},
      {0x20005, 1, 0, 5, 0x20005},
      {0x2FFFF, 1, 0, 0xFFFF, 0x2FFFF},
      // a scheme that no longer exists: read as no scheme open
      {0x70003, -1, 3, 0, 0x0003},
  };
  for (const Case& c : cases) {
    words.range_ = inner.range_ = 0;
    multi.SetRangeState(c.in);
    EXPECT_EQ(multi.CurrentScheme(), c.scheme) << std::hex << c.in;
    EXPECT_EQ(words.range_, c.defaultRange) << std::hex << c.in;
    EXPECT_EQ(inner.range_, c.innerRange) << std::hex << c.in;
    EXPECT_EQ(multi.CurrentRange(), c.out) << std::hex << c.in;
  }
  // Only the lower 16 bits of an inner range travel.
  multi.SetRangeState(0x20000);
  inner.range_ = 0x12345;
  EXPECT_EQ(multi.CurrentRange(), 0x22345);
  // ResetRangeState closes the scheme and leaves the inner highlighters alone.
  multi.ResetRangeState();
  EXPECT_EQ(multi.CurrentScheme(), -1);
  EXPECT_EQ(inner.range_, 0x12345);
}

TEST_F(MultiFixture, ALongLineIsHandedOverOnce) {
  std::string line;
  while (line.size() < 1'000'000)
    line += "some words <a>plain</a> [[ more {c} ]] tail ";
  words.bytesStarted = inner.bytesStarted = 0;
  multi.SetRangeState(0);
  multi.StartLine(line, 0);
  std::size_t covered = 0;
  for (; !multi.AtLineEnd(); multi.NextToken())
    covered += multi.TokenText().size();
  EXPECT_EQ(covered, line.size());
  // Each segment goes to its highlighter once, so together they see at most the line: restarting
  // a highlighter for every segment from the line's start would hand over gigabytes here.
  EXPECT_LE(words.bytesStarted + inner.bytesStarted, line.size());
}

TEST_F(MultiFixture, NoDefaultHighlighterScansNothing) {
  multi.SetDefaultHighlighter(nullptr);
  multi.StartLine("ab <a>c", 0);
  EXPECT_TRUE(multi.AtLineEnd());
  EXPECT_EQ(multi.TokenText(), "ab <a>c");
  EXPECT_EQ(multi.TokenAttribute(), nullptr);
  EXPECT_EQ(multi.CurrentRange(), 0);
}

TEST_F(MultiFixture, ConfigurationErrorsAreRejectedAndChangeNothing) {
  struct Case {
    std::string start, end;
    bool withHighlighter;
    const char* message;
  } cases[] = {
      {"", "</b>", true, "non-empty start"},
      {"<b>", "", true, "non-empty end"},
      {"<b>", "</b>", false, "needs a highlighter"},
      {"<b>(", "</b>", true, "missing closing parenthesis"},
      {"<b>", "[z-a]", true, "range out of order"},
      {"<b>|x*", "</b>", true, "can match an empty text"},
  };
  for (const Case& c : cases) {
    try {
      multi.Schemes().Add("B", c.start, c.end, c.withHighlighter ? &text : nullptr);
      ADD_FAILURE() << "accepted: " << c.start << " " << c.end;
    } catch (const EVpMultiHighlighterError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
    EXPECT_EQ(multi.Schemes().Count(), 2);
  }
  TgmScheme& a = multi.Schemes().Item(0);
  EXPECT_THROW(a.SetStartExpr("("), EVpMultiHighlighterError);
  EXPECT_THROW(a.SetEndExpr(""), EVpMultiHighlighterError);
  EXPECT_THROW(a.SetHighlighter(nullptr), EVpMultiHighlighterError);
  EXPECT_THROW(a.SetHighlighter(&multi), EVpMultiHighlighterError);
  EXPECT_THROW(multi.SetDefaultHighlighter(&multi), EVpMultiHighlighterError);
  EXPECT_THROW(multi.Schemes().Item(2), EVpMultiHighlighterError);
  EXPECT_EQ(a.StartExpr(), "<a>");
  EXPECT_EQ(a.EndExpr(), "</a>");
  EXPECT_EQ(a.Highlighter(), &text);
  // The old expressions still work.
  EXPECT_EQ(ScanLine(multi, "<a>", 0).Range, 0x10000);
}

TEST_F(MultiFixture, DescriptionAndMarkerAttribute) {
  EXPECT_EQ(multi.LanguageName(), "General Multi-Highlighter");
  multi.SetPubLanguageName("HTML document");
  EXPECT_EQ(multi.PubLanguageName(), "HTML document");
  EXPECT_EQ(multi.AttrCount(), 0);
  EXPECT_EQ(multi.DefaultAttribute(catWhitespace), nullptr);
  EXPECT_TRUE(multi.IdentChars()['z'] && multi.IdentChars()['0']);
  EXPECT_FALSE(multi.IdentChars()['_']);

  const TVpHighlighterAttributes& m = multi.Schemes().Item(0).MarkerAttri();
  EXPECT_EQ(m.Name(), "Marker");
  EXPECT_EQ(m.Background(), clYellow);
  EXPECT_EQ(m.Foreground(), clNone);
  EXPECT_EQ(m.Style(), TFontStyles{fsBold});
  TVpHighlighterAttributes teal("Other name");
  teal.SetBackground(clTeal);
  teal.SetStyle({fsItalic});
  multi.Schemes().Item(0).SetMarkerAttri(teal);
  EXPECT_EQ(m.Name(), "Marker");
  EXPECT_EQ(m.Background(), clTeal);
  EXPECT_EQ(m.Style(), TFontStyles{fsItalic});
}

struct Listener : TVpObject {
  void Heard(TVpObject*) { ++count; }
  int count = 0;
};

TEST_F(MultiFixture, EditorsHearOfSchemeAndInnerHighlighterChanges) {
  Listener l;
  multi.HookAttributeChange(TVpNotifyEvent::Of<&Listener::Heard>(&l));
  auto heard = [&](auto&& change) {
    l.count = 0;
    change();
    return l.count;
  };
  EXPECT_GE(heard([&] { multi.Schemes().Item(0).MarkerAttri().SetBackground(clRed); }), 1);
  EXPECT_GE(heard([&] { multi.Schemes().Item(1).SetEndExpr("x"); }), 1);
  EXPECT_EQ(heard([&] { inner.comment_->SetForeground(clBlue); }), 1);
  EXPECT_EQ(heard([&] { text.TextAttri()->SetForeground(clBlue); }), 1);
  // Used by two schemes, still one notification.
  EXPECT_GE(heard([&] { multi.Schemes().Item(1).SetHighlighter(&text); }), 1);
  EXPECT_EQ(heard([&] { text.TextAttri()->SetForeground(clRed); }), 1);
  // A highlighter no scheme uses any more is no longer listened to.
  EXPECT_EQ(heard([&] { inner.comment_->SetForeground(clRed); }), 0);
  EXPECT_GE(heard([&] { multi.Schemes().Clear(); }), 1);
  EXPECT_EQ(heard([&] { text.TextAttri()->SetForeground(clBlue); }), 0);
  EXPECT_EQ(heard([&] { words.word_->SetForeground(clBlue); }), 1);
}

TEST_F(MultiFixture, AssigningSchemesCopiesThem) {
  TMultiHighlighter other;
  other.SetSchemes(multi.Schemes());
  ASSERT_EQ(other.Schemes().Count(), 2);
  EXPECT_EQ(other.Schemes().Item(1).SchemeName(), "Brackets");
  EXPECT_EQ(other.Schemes().Item(1).StartExpr(), R"(\[\[)");
  EXPECT_EQ(other.Schemes().Item(1).Highlighter(), &inner);
  EXPECT_NE(&other.Schemes().Item(1), &multi.Schemes().Item(1));
  EXPECT_EQ(&other.Schemes().Item(1).Collection().Owner(), &other);
  // A copy scans like the original.
  other.SetDefaultHighlighter(&words);
  EXPECT_EQ(ScanLine(other, "x[[y]]", 0).Tokens, ScanLine(multi, "x[[y]]", 0).Tokens);
}

}  // namespace
}  // namespace vp
