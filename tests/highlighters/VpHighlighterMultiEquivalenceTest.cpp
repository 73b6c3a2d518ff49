// The multi-highlighter hands each segment of a line to its inner highlighter once and lets it
// scan through. The straightforward way restarts the inner highlighter on the rest of the segment
// for every token, which is quadratic in the line. Here that straightforward version is written
// out plainly and both are run side by side, each with its own inner highlighter instances, on
// the corpus and on random lines with random markers: tokens, kinds, attributes and end ranges
// must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "PlainText.h"
#include "TokenInvariants.h"
#include "VpEditTextBuffer.h"
#include "VpHighlighterMulti.h"
#include "VpHighlighterSet.h"

namespace vp {
namespace {

namespace fs = std::filesystem;

struct TTok {
  int Start;
  std::string Text;
  int Kind;
  std::string Attr;
  bool operator==(const TTok&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TTok& t) {
  return os << "{" << t.Start << " \"" << t.Text << "\" kind " << t.Kind << " " << t.Attr << "}";
}

struct TResult {
  std::vector<TTok> Tokens;
  std::int32_t EndRange = 0;
};

// A scheme with literal start and end texts (the multi-highlighter gets them escaped).
struct TLiteralScheme {
  std::string Start;
  std::string End;
  TVpCustomHighlighter* Highlighter;
};

// The token-by-token restarting algorithm, kept as plain as possible.
//
// Restarting an inner highlighter on the rest of its segment only agrees with scanning the
// segment through when the highlighter keeps nothing within a line outside its range; some do
// (a key before "=" and a value after it, a comment sign only at the start of a line). Each inner
// highlighter therefore has a twin of the same class that scans every segment through; where the
// two disagree on a token, the line is marked restart-sensitive and cannot serve as evidence.
class TReferenceMulti {
 public:
  using TTwins = std::vector<std::pair<TVpCustomHighlighter*, TVpCustomHighlighter*>>;
  TReferenceMulti(TVpCustomHighlighter* def, std::vector<TLiteralScheme> schemes, TTwins twins)
      : default_(def), schemes_(std::move(schemes)), twins_(std::move(twins)) {}

  bool RestartSensitive() const { return sensitive_; }

  TResult ScanLine(std::string_view line, std::int32_t range, int lineIndex) {
    scheme_ = static_cast<int>(static_cast<std::uint32_t>(range) >> 16) - 1;
    if (scheme_ >= static_cast<int>(schemes_.size())) scheme_ = -1;
    if (default_) InCharge()->SetRangeState(range & 0xFFFF);
    line_ = std::string(line);
    lineIndex_ = lineIndex;
    BuildMarkers();
    pos_ = 0;
    pending_ = -1;
    sensitive_ = false;
    lastTwin_ = nullptr;
    lineKinds_.clear();
    Next();
    TResult r;
    // A restart-sensitive line may never end here (a zero-length token that a restart finds
    // again and again); it is not compared anyway.
    while (!AtEnd() && !sensitive_) {
      r.Tokens.push_back(tok_);
      if (r.Tokens.size() > 4 * line.size() + 16) {
        ADD_FAILURE() << "reference scan does not end";
        break;
      }
      Next();
    }
    if (scheme_ < 0)
      r.EndRange = default_ ? default_->CurrentRange() : 0;
    else
      r.EndRange = ((scheme_ + 1) << 16) | (schemes_[scheme_].Highlighter->CurrentRange() & 0xFFFF);
    return r;
  }

 private:
  struct Marker {
    int Scheme;
    int Position;
    int Length;
    bool Opens;
  };

  TVpCustomHighlighter* InCharge() const {
    return scheme_ >= 0 ? schemes_[scheme_].Highlighter : default_;
  }

  void BuildMarkers() {
    markers_.clear();
    std::string lower = line_;
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    for (bool opens : {true, false})
      for (int k = 0; k < static_cast<int>(schemes_.size()); ++k) {
        const std::string& what = opens ? schemes_[k].Start : schemes_[k].End;
        std::size_t offset = 0;
        while (offset < lower.size()) {
          const std::size_t at = lower.find(what, offset);
          if (at == std::string::npos) break;
          markers_.push_back({k, static_cast<int>(at) + 1, static_cast<int>(what.size()), opens});
          offset = at + what.size() + 1;
        }
      }
    std::sort(markers_.begin(), markers_.end(), [](const Marker& a, const Marker& b) {
      if (a.Position != b.Position) return a.Position < b.Position;
      if (a.Opens != b.Opens) return !a.Opens;
      return a.Scheme < b.Scheme;
    });
  }

  int LookUp(int p) const {
    for (int i = 0; i < static_cast<int>(markers_.size()); ++i)
      if (markers_[i].Position == p &&
          (scheme_ < 0 ? markers_[i].Opens : markers_[i].Scheme == scheme_))
        return i;
    return -1;
  }

  // The next marker that takes effect when the scan reaches it. The segment ends before it, so
  // that no inner token runs over a marker.
  int NextEffective(int p) const {
    for (int i = 0; i < static_cast<int>(markers_.size()); ++i)
      if (markers_[i].Position >= p &&
          (scheme_ < 0 ? markers_[i].Opens : !markers_[i].Opens && markers_[i].Scheme == scheme_))
        return i;
    return -1;
  }

  // True when the marker takes effect (and so becomes a token). The highlighter that takes over
  // starts from its reset state.
  bool Apply(int i) {
    const Marker& m = markers_[i];
    if (m.Opens && scheme_ >= 0) return false;
    scheme_ = m.Opens ? m.Scheme : -1;
    InCharge()->ResetRangeState();
    return true;
  }

  void EmitMarker(int i) {
    const Marker& m = markers_[i];
    // The kind of the last token the highlighter now in charge gave on this line, else 0.
    const auto known = lineKinds_.find(InCharge());
    tok_ = {m.Position - 1, line_.substr(m.Position - 1, m.Length),
            known == lineKinds_.end() ? 0 : known->second, "marker:" + std::to_string(m.Scheme)};
    pos_ = m.Position - 1 + m.Length;
    atEnd_ = false;
    lastTwin_ = nullptr;
  }

  TVpCustomHighlighter* Twin(TVpCustomHighlighter* hl) const {
    for (const auto& [a, b] : twins_)
      if (a == hl) return b;
    ADD_FAILURE() << "no twin for " << hl->Name();
    return hl;
  }

  void Next() {
    if (default_ == nullptr) {
      atEnd_ = true;
      return;
    }
    if (pending_ >= 0) {
      EmitMarker(pending_);
      pending_ = -1;
      return;
    }
    if (const int m = LookUp(pos_ + 1); m >= 0 && Apply(m)) {
      EmitMarker(m);
      return;
    }
    const int r = NextEffective(pos_ + 1);
    const int end = r < 0 ? static_cast<int>(line_.size()) : markers_[r].Position - 1;
    TVpCustomHighlighter* inner = InCharge();
    const std::int32_t before = inner->CurrentRange();
    const std::string_view rest = std::string_view(line_).substr(pos_, end - pos_);
    inner->StartLine(rest, lineIndex_);
    const std::string text(inner->TokenText());
    TVpCustomHighlighter* twin = Twin(inner);
    if (twin == lastTwin_ && pos_ == lastEnd_ && end == lastSegEnd_) {
      twin->NextToken();
    } else {
      twin->SetRangeState(before);
      twin->StartLine(rest, lineIndex_);
    }
    if (twin->TokenText() != text || twin->TokenKind() != inner->TokenKind() ||
        twin->CurrentRange() != inner->CurrentRange())
      sensitive_ = true;
    lastTwin_ = twin;
    lastSegEnd_ = end;
    lastEnd_ = pos_ + static_cast<int>(text.size());
    const TVpHighlighterAttributes* attr = inner->TokenAttribute();
    tok_ = {inner->TokenStart() + pos_, text, inner->TokenKind(), attr ? attr->Name() : "-"};
    lineKinds_[inner] = inner->TokenKind();
    atEnd_ = inner->AtLineEnd();
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
      const int m = LookUp(pos_ + i + 1);
      if (m < 0) continue;
      if (Apply(m)) {
        // The token ends before the marker, which is the next token.
        pending_ = m;
        tok_.Text.resize(static_cast<std::size_t>(i));
        atEnd_ = false;
        lastTwin_ = nullptr;
      }
      break;
    }
    pos_ += static_cast<int>(tok_.Text.size());
  }

  bool AtEnd() const { return atEnd_; }

  TVpCustomHighlighter* default_;
  std::vector<TLiteralScheme> schemes_;
  std::string line_;
  int lineIndex_ = 0;
  std::vector<Marker> markers_;
  int scheme_ = -1;
  int pos_ = 0;
  int pending_ = -1;
  TTok tok_;
  bool atEnd_ = true;
  std::map<const TVpCustomHighlighter*, int> lineKinds_;
  TTwins twins_;
  bool sensitive_ = false;
  TVpCustomHighlighter* lastTwin_ = nullptr;
  int lastEnd_ = 0;
  int lastSegEnd_ = 0;
};

std::string Escape(const std::string& literal) {
  std::string out;
  for (char c : literal) {
    if (std::string_view("\\^$.|?*+()[]{}/").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

void Configure(TMultiHighlighter& multi, TVpCustomHighlighter* def,
               const std::vector<TLiteralScheme>& schemes) {
  multi.SetDefaultHighlighter(def);
  multi.Schemes().Clear();
  for (const TLiteralScheme& s : schemes)
    multi.Schemes().Add("", Escape(s.Start), Escape(s.End), s.Highlighter);
}

TResult ScanMulti(TMultiHighlighter& multi, std::string_view line, std::int32_t range, int index) {
  TResult r;
  multi.SetRangeState(range);
  multi.StartLine(line, index);
  while (!multi.AtLineEnd()) {
    const TVpHighlighterAttributes* attr = multi.TokenAttribute();
    std::string name = attr ? attr->Name() : "-";
    for (int k = 0; k < multi.Schemes().Count(); ++k)
      if (attr == &multi.Schemes().Item(k).MarkerAttri()) name = "marker:" + std::to_string(k);
    r.Tokens.push_back(
        {multi.TokenStart(), std::string(multi.TokenText()), multi.TokenKind(), name});
    if (r.Tokens.size() > 4 * line.size() + 16) {
      ADD_FAILURE() << "multi-highlighter scan does not end";
      break;
    }
    multi.NextToken();
  }
  r.EndRange = multi.CurrentRange();
  return r;
}

struct TCompared {
  int Lines = 0;
  int WithMarkers = 0;  // lines with at least one marker token
  int Sensitive = 0;    // documents cut short at a restart-sensitive line
  TCompared& operator+=(const TCompared& o) {
    Lines += o.Lines;
    WithMarkers += o.WithMarkers;
    Sensitive += o.Sensitive;
    return *this;
  }
};

// Scans the lines with both, each line from the range the previous one ended in. A document is
// compared up to its first restart-sensitive line: from there on the inner highlighters' held
// states of the two sides may differ.
TCompared CompareDocument(TMultiHighlighter& multi, TReferenceMulti& ref,
                          const std::vector<std::string>& lines, const std::string& what) {
  multi.ResetRangeState();
  std::int32_t range = multi.CurrentRange();
  TCompared c;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const TResult expected = ref.ScanLine(lines[i], range, i);
    const TResult got = ScanMulti(multi, lines[i], range, i);
    if (ref.RestartSensitive()) {
      ++c.Sensitive;
      return c;
    }
    ++c.Lines;
    EXPECT_EQ(got.Tokens, expected.Tokens) << what << " line " << i + 1 << ": " << lines[i];
    EXPECT_EQ(got.EndRange, expected.EndRange) << what << " line " << i + 1 << ": " << lines[i];
    if (got.Tokens != expected.Tokens || got.EndRange != expected.EndRange) return c;
    for (const TTok& t : got.Tokens)
      if (t.Attr.starts_with("marker:")) {
        ++c.WithMarkers;
        break;
      }
    range = got.EndRange;
  }
  return c;
}

// Words, spaces, single symbols, and "{...}" comments that may run over several lines (range 1).
// Every token depends only on the range and the text from its start, so restarting it at a token
// boundary gives the same as scanning on.
class TBlockHighlighter : public TVpLineScanner {
 public:
  enum : int { tkNull = 0, tkWord = 1, tkSpace = 2, tkComment = 3, tkSymbol = 4 };
  TBlockHighlighter() : TVpLineScanner(tkNull) {
    for (const char* n : {"Word", "Space", "Comment", "Symbol"})
      attrs_.push_back(AddAttribute(std::make_unique<TVpHighlighterAttributes>(n)));
  }
  TVpHighlighterAttributes* DefaultAttribute(int) const override { return nullptr; }
  TVpHighlighterAttributes* TokenAttribute() const override {
    return tokenKind_ == tkNull ? nullptr : attrs_[static_cast<std::size_t>(tokenKind_ - 1)];
  }
  std::int32_t CurrentRange() const override { return range_; }
  void SetRangeState(std::int32_t value) override { range_ = value; }
  void ResetRangeState() override { range_ = 0; }
  void NextToken() override {
    tokenPos_ = run_;
    const auto isWord = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (Ch() == '\0') {
      tokenKind_ = tkNull;
    } else if (range_ == 1 || Ch() == '{') {
      range_ = 1;
      if (Ch() == '{') ++run_;
      while (Ch() != '\0' && Ch() != '}')
        ++run_;
      if (Ch() == '}') {
        ++run_;
        range_ = 0;
      }
      tokenKind_ = tkComment;
    } else if (isWord(Ch())) {
      while (isWord(Ch()))
        ++run_;
      tokenKind_ = tkWord;
    } else if (Ch() == ' ') {
      while (Ch() == ' ')
        ++run_;
      tokenKind_ = tkSpace;
    } else {
      ++run_;
      tokenKind_ = tkSymbol;
    }
  }

 private:
  std::vector<TVpHighlighterAttributes*> attrs_;
  std::int32_t range_ = 0;
};

// Identical inner highlighters for each side, and the twins of the other side's.
struct TRandomSide {
  TBlockHighlighter Outer, Shared, Other;
  TTextHighlighter Text;
  std::vector<TLiteralScheme> Schemes() {
    return {{"<a>", "</a>", &Shared},
            {"<b>", "</b>", &Text},
            {"||", "||", &Shared},  // start and end alike
            {"x", "ab", &Other}};   // inside words, so markers fall within inner tokens
  }
  TReferenceMulti::TTwins TwinsOf(TRandomSide& other) {
    return {{&other.Outer, &Outer},
            {&other.Shared, &Shared},
            {&other.Other, &Other},
            {&other.Text, &Text}};
  }
};

TEST(MultiHighlighterEquivalence, RandomLinesWithRandomMarkers) {
  std::mt19937 rng(20240611);
  const std::string alphabet[] = {"<a>", "</a>", "<b>", "</b>", "||", "x", "ab", "a",  "b",
                                  " ",   "{",    "}",   "<",    "/",  ">", "A",  "\r", "<A>"};
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(alphabet)) - 1);
  std::uniform_int_distribution<int> length(0, 24);
  TRandomSide mine, theirs, twins;
  TMultiHighlighter multi;
  Configure(multi, &mine.Outer, mine.Schemes());
  TReferenceMulti ref(&theirs.Outer, theirs.Schemes(), twins.TwinsOf(theirs));
  TCompared c;
  for (int doc = 0; doc < 400 && !HasFailure(); ++doc) {
    std::vector<std::string> lines(8);
    for (std::string& line : lines) {
      for (int n = length(rng); n > 0; --n)
        line += alphabet[pick(rng)];
      if (rng() % 20 == 0) line.insert(line.size() / 2, 1, '\0');
    }
    c += CompareDocument(multi, ref, lines, "random document " + std::to_string(doc));
  }
  // These inner highlighters are never restart-sensitive, and the lines really exercise markers.
  EXPECT_EQ(c.Sensitive, 0);
  EXPECT_EQ(c.Lines, 400 * 8);
  EXPECT_GT(c.WithMarkers, 1500);
}

TEST(MultiHighlighterEquivalence, NoDefaultHighlighterLeavesLinesUnscanned) {
  TRandomSide mine, theirs, twins;
  TMultiHighlighter multi;
  Configure(multi, nullptr, mine.Schemes());
  TReferenceMulti ref(nullptr, theirs.Schemes(), twins.TwinsOf(theirs));
  EXPECT_EQ(CompareDocument(multi, ref, {"<a> x </a>", "", "ab"}, "no default").Lines, 3);
}

// --- the corpus, with the languages of the set

std::vector<std::pair<std::string, std::vector<std::string>>> LoadCorpus() {
  std::vector<fs::path> paths;
  for (const fs::directory_entry& e :
       fs::directory_iterator(fs::path(VP_HIGHLIGHTERS_TEST_DIR) / "corpus"))
    if (e.is_regular_file()) paths.push_back(e.path());
  std::sort(paths.begin(), paths.end());
  std::vector<std::pair<std::string, std::vector<std::string>>> docs;
  for (const fs::path& p : paths) {
    TVpEditStringList list;
    list.LoadFromFile(p.string());
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i)
      lines.emplace_back(list.View(i));
    docs.emplace_back(p.filename().string(), std::move(lines));
  }
  return docs;
}

// Texts that the corpus files hold, handed to languages that read them differently, so schemes
// open and close in the middle of lines, inside comments, strings and words.
std::vector<TLiteralScheme> CorpusSchemes(const TVpHighlighterSet& set) {
  TVpCustomHighlighter* css = set.ByShortName("css");
  return {{"<style>", "</style>", css ? css : set.ByShortName("vb")},
          {"/*", "*/", set.ByShortName("java")},
          {"begin", "end", set.ByShortName("pas")},
          {"(", ")", set.ByShortName("js")},
          {"\"", "\"", set.ByShortName("text")}};
}

TEST(MultiHighlighterEquivalence, CorpusWithEveryLanguageAsDefault) {
  const auto docs = LoadCorpus();
  ASSERT_GE(docs.size(), 10u);
  // Each document gets fresh instances on both sides, and the twins are instances of their own.
  TCompared c;
  int documents = 0;
  const int languages = TVpHighlighterSet().Count();
  for (int h = 0; h < languages && !HasFailure(); ++h) {
    for (const auto& [name, lines] : docs) {
      TVpHighlighterSet mine, theirs, twins;
      if (dynamic_cast<TMultiHighlighter*>(&mine.Item(h))) break;
      TReferenceMulti::TTwins pairs;
      for (int i = 0; i < theirs.Count(); ++i)
        pairs.emplace_back(&theirs.Item(i), &twins.Item(i));
      TMultiHighlighter multi;
      Configure(multi, &mine.Item(h), CorpusSchemes(mine));
      TReferenceMulti ref(&theirs.Item(h), CorpusSchemes(theirs), pairs);
      c += CompareDocument(multi, ref, lines, mine.Item(h).Name() + " on " + name);
      ++documents;
    }
  }
  std::printf("%d documents, %d lines compared, %d of them with markers; %d documents cut short\n",
              documents, c.Lines, c.WithMarkers, c.Sensitive);
  EXPECT_GT(c.Lines, documents * 20);
  EXPECT_GT(c.WithMarkers, 1000);
}

// Languages whose range needs more than the 16 bits the multi-highlighter hands on to its default
// highlighter (a unified hunk's line counts, a here-document's delimiter hash): they cannot be its
// default highlighter. The test below checks that each of them does use the upper bits on the
// corpus, so that the list stays true.
const std::set<std::string_view> kWiderRanges = {"diff", "sh"};

// A line without markers, outside every scheme, is exactly what the default highlighter makes of
// it, range included, whatever the default highlighter is, as long as its range fits.
TEST(MultiHighlighterEquivalence, LinesWithoutMarkersAreTheDefaultHighlighters) {
  const auto docs = LoadCorpus();
  TVpHighlighterSet mine, theirs;
  for (int h = 0; h < mine.Count(); ++h) {
    if (dynamic_cast<TMultiHighlighter*>(&mine.Item(h))) continue;
    if (kWiderRanges.count(mine.Entry(h).ShortName) != 0) {
      bool wide = false;
      for (const auto& [name, lines] : docs) {
        TVpCustomHighlighter& hl = theirs.Item(h);
        hl.ResetRangeState();
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
          const std::int32_t range = hl.CurrentRange();
          wide =
              wide ||
              (static_cast<std::uint32_t>(test::ScanLineChecked(hl, range, lines[i], i).EndRange) >>
               16) != 0;
        }
      }
      EXPECT_TRUE(wide) << mine.Item(h).Name() << " needs no more than 16 bits of range";
      continue;
    }
    TMultiHighlighter multi;
    Configure(multi, &mine.Item(h), {{"\x01no such text", "\x02", &mine.Item(h)}});
    for (const auto& [name, lines] : docs) {
      theirs.Item(h).ResetRangeState();
      multi.ResetRangeState();
      std::int32_t range = theirs.Item(h).CurrentRange();
      for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const test::TLineScan expected = test::ScanLineChecked(theirs.Item(h), range, lines[i], i);
        const test::TLineScan got = test::ScanLineChecked(multi, range, lines[i], i);
        ASSERT_EQ(got.Error, "") << mine.Item(h).Name() << " on " << name;
        ASSERT_EQ(got.Tokens.size(), expected.Tokens.size())
            << mine.Item(h).Name() << " on " << name << " line " << i + 1;
        for (std::size_t t = 0; t < got.Tokens.size(); ++t) {
          const test::TToken& a = got.Tokens[t];
          const test::TToken& b = expected.Tokens[t];
          ASSERT_TRUE(a.Start == b.Start && a.Length == b.Length && a.Kind == b.Kind &&
                      (a.Attribute ? a.Attribute->Name() : "") ==
                          (b.Attribute ? b.Attribute->Name() : ""))
              << mine.Item(h).Name() << " on " << name << " line " << i + 1 << " token " << t;
        }
        ASSERT_EQ(got.EndRange, expected.EndRange) << mine.Item(h).Name() << " on " << name;
        range = got.EndRange;
      }
    }
  }
}

}  // namespace
}  // namespace vp
