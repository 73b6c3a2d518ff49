// The multi-highlighter: colours one document with several highlighters. Text outside every
// scheme goes to the default highlighter; text between a match of a scheme's start expression and
// the next match of its end expression goes to the scheme's highlighter; the matched text (the
// marker) is drawn with the scheme's marker attribute.
//
// Range value: with no scheme open, the default highlighter's range (which must stay below
// 0x10000); with scheme k open, ((k + 1) << 16) | (the scheme highlighter's range & 0xFFFF).
//
// The inner highlighters are shared with other documents and are not owned, so nothing they held
// before may reach a line except through its range: a scheme's highlighter starts from its reset
// state where the scheme opens, the default highlighter from its own where the scheme closes
// (its range at the opening has no room in the range value), and a marker reports the kind of
// the last token that the highlighter in charge gave on the same line (0 when none). Each
// segment of a line is handed to the highlighter in charge once and scanned through, so a line
// costs time in proportion to its length.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VpEditHighlighter.h"

namespace vp {

class TMultiHighlighter;
class TgmSchemes;

// Raised when a scheme is configured with an empty or invalid expression or without a
// highlighter, and for a scheme index out of range.
class EVpMultiHighlighterError : public EVpError {
  using EVpError::EVpError;
};

// A compiled regular expression and its match data. Matching is case-sensitive and byte-wise.
class TVpRegex {
 public:
  // Raises EVpMultiHighlighterError with the matcher's message when the pattern does not compile,
  // and when it can match an empty text.
  explicit TVpRegex(const std::string& pattern);
  ~TVpRegex();
  TVpRegex(const TVpRegex&) = delete;
  TVpRegex& operator=(const TVpRegex&) = delete;

  struct Match {
    std::size_t Offset;  // 0-based, in the subject
    std::size_t Length;
  };
  // Searches the subject from its start. False when there is no match, and also when the matcher
  // gives up (a pattern that backtracks beyond its limits): scanning never fails.
  bool Search(std::string_view subject, Match& match) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class TgmScheme : public TVpPersistent {
 public:
  // Every scheme needs both expressions and a highlighter; see the setters for the errors.
  TgmScheme(TgmSchemes& collection, std::string schemeName, const std::string& startExpr,
            const std::string& endExpr, TVpCustomHighlighter* highlighter);
  ~TgmScheme() override;

  std::string ClassName() const override { return "TgmScheme"; }
  // From another scheme: expressions, highlighter, marker colours and style, name.
  void Assign(const TVpPersistent& source) override;

  const std::string& StartExpr() const { return startExpr_; }
  const std::string& EndExpr() const { return endExpr_; }
  // An empty or invalid expression raises EVpMultiHighlighterError and keeps the old one.
  void SetStartExpr(const std::string& value);
  void SetEndExpr(const std::string& value);

  TVpCustomHighlighter* Highlighter() const { return highlighter_; }
  // Null, or the owning multi-highlighter itself, raises EVpMultiHighlighterError.
  void SetHighlighter(TVpCustomHighlighter* value);

  // Owned. Named "Marker"; yellow background, no foreground, bold unless set otherwise.
  TVpHighlighterAttributes& MarkerAttri() const { return *markerAttri_; }
  // Copies colours and style (not the name).
  void SetMarkerAttri(const TVpHighlighterAttributes& value);

  const std::string& SchemeName() const { return schemeName_; }
  void SetSchemeName(std::string value) { schemeName_ = std::move(value); }

  int Index() const;
  TgmSchemes& Collection() const { return *collection_; }

  const TVpRegex& StartRegex() const { return *startRegex_; }
  const TVpRegex& EndRegex() const { return *endRegex_; }

 private:
  void MarkerChanged(TVpObject* sender);
  void Changed();

  TgmSchemes* collection_;
  std::string startExpr_;
  std::string endExpr_;
  std::unique_ptr<TVpRegex> startRegex_;
  std::unique_ptr<TVpRegex> endRegex_;
  TVpCustomHighlighter* highlighter_ = nullptr;
  std::unique_ptr<TVpHighlighterAttributes> markerAttri_;
  std::string schemeName_;
};

// The ordered schemes of one multi-highlighter; the order is the scheme index.
class TgmSchemes : public TVpPersistent {
 public:
  explicit TgmSchemes(TMultiHighlighter& owner) : owner_(&owner) {}
  std::string ClassName() const override { return "TgmSchemes"; }
  // From another collection: replaces the items by copies of the source's.
  void Assign(const TVpPersistent& source) override;

  TMultiHighlighter& Owner() const { return *owner_; }
  int Count() const { return static_cast<int>(items_.size()); }
  // Raises EVpMultiHighlighterError for an index out of range.
  TgmScheme& Item(int index) const;
  // The new scheme goes last. Raises like the scheme's setters; nothing is added then.
  TgmScheme& Add(std::string schemeName, const std::string& startExpr, const std::string& endExpr,
                 TVpCustomHighlighter* highlighter);
  void Delete(int index);
  void Clear();
  int IndexOf(const TgmScheme* scheme) const;

 private:
  friend class TgmScheme;
  void Changed();

  TMultiHighlighter* owner_;
  std::vector<std::unique_ptr<TgmScheme>> items_;
};

// One match of a scheme's expression in the current line.
struct TgmMarker {
  int SchemeIndex;
  int Position;  // 1-based column of the first matched character
  int Length;
  std::string Text;  // the matched characters in the line's own case
  bool Opens;        // a start expression's match; else an end expression's
};

class TMultiHighlighter : public TVpCustomHighlighter {
 public:
  TMultiHighlighter();
  ~TMultiHighlighter() override;

  std::string ClassName() const override { return "TMultiHighlighter"; }

  TgmSchemes& Schemes() { return schemes_; }
  const TgmSchemes& Schemes() const { return schemes_; }
  // Copies the source's schemes.
  void SetSchemes(const TgmSchemes& value) { schemes_.Assign(value); }

  TVpCustomHighlighter* DefaultHighlighter() const { return defaultHighlighter_; }
  // Null is allowed (nothing is then scanned); the multi-highlighter itself is not.
  void SetDefaultHighlighter(TVpCustomHighlighter* value);

  TVpHighlighterAttributes* DefaultAttribute(int) const override { return nullptr; }
  const TVpCharSet& IdentChars() const override;
  std::string LanguageName() const override { return "General Multi-Highlighter"; }
  std::string PubLanguageName() const override { return pubLanguageName_; }
  void SetPubLanguageName(const std::string& value) override { pubLanguageName_ = value; }

  bool AtLineEnd() const override;
  std::int32_t CurrentRange() const override;
  std::string_view TokenText() const override;
  TVpHighlighterAttributes* TokenAttribute() const override;
  int TokenKind() const override;
  int TokenStart() const override;
  void NextToken() override;
  void StartLine(std::string_view line, int lineIndex) override;
  // A range naming a scheme that no longer exists reads as "no scheme open".
  void SetRangeState(std::int32_t value) override;
  // Also resets the default highlighter, whose range is the multi-highlighter's own then.
  void ResetRangeState() override;

  // The markers of the current line, sorted by position; at one position end markers come
  // before start markers, each in scheme order.
  const std::vector<TgmMarker>& Markers() const { return markers_; }
  // The open scheme, or -1.
  int CurrentScheme() const { return scheme_; }

 private:
  friend class TgmSchemes;
  friend class TgmScheme;

  enum class TokenSource { None, Marker, Inner };

  void InnerChanged(TVpObject* sender);
  void RefreshHooks();
  void BuildMarkers();
  TVpCustomHighlighter* InCharge() const;
  int LookUp(int position) const;
  int NextEffective(int position) const;
  bool Apply(int marker);
  int LastKindOnLine(const TVpCustomHighlighter* hl) const;
  void StartSegment();
  void Reconfigured();

  TgmSchemes schemes_;
  TVpCustomHighlighter* defaultHighlighter_ = nullptr;
  std::string pubLanguageName_;
  std::vector<TVpCustomHighlighter*> hooked_;

  // The scan of the current line.
  std::string line_;
  std::string lower_;
  int lineIndex_ = 0;
  std::vector<TgmMarker> markers_;
  int scheme_ = -1;
  int current_ = -1;  // the marker that is the current token
  int pos_ = 0;       // just past the current token
  TokenSource source_ = TokenSource::None;
  int tokenStart_ = 0;
  int tokenLength_ = 0;
  TVpCustomHighlighter* tokenInner_ = nullptr;  // scanned the current token
  // The segment the inner highlighter holds, from segStart_; its current token ends at pos_.
  TVpCustomHighlighter* segInner_ = nullptr;
  int segStart_ = 0;
  // The kind of the last token each inner highlighter gave on the current line.
  std::vector<std::pair<const TVpCustomHighlighter*, int>> lineKinds_;
  int markerKind_ = 0;  // what the current marker token reports
};

}  // namespace vp
