#include "VpHighlighterMulti.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace vp {

// ---------------------------------------------------------------------------------------------
// TVpRegex

struct TVpRegex::Impl {
  pcre2_code* Code = nullptr;
  pcre2_match_data* MatchData = nullptr;
  ~Impl() {
    pcre2_match_data_free(MatchData);
    pcre2_code_free(Code);
  }
};

TVpRegex::TVpRegex(const std::string& pattern) : impl_(std::make_unique<Impl>()) {
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  impl_->Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0,
                              &errorCode, &errorOffset, nullptr);
  if (impl_->Code == nullptr) {
    PCRE2_UCHAR message[256];
    if (pcre2_get_error_message(errorCode, message, sizeof message) < 0) message[0] = '\0';
    throw EVpMultiHighlighterError(VpFormat("Invalid regular expression \"%s\" at offset %zu: %s",
                                            pattern.c_str(), static_cast<std::size_t>(errorOffset),
                                            reinterpret_cast<const char*>(message)));
  }
  // A marker of no characters would let the scan stand still, opening and closing at one place.
  std::uint32_t minLength = 0;
  if (pcre2_pattern_info(impl_->Code, PCRE2_INFO_MINLENGTH, &minLength) == 0 && minLength == 0)
    throw EVpMultiHighlighterError(
        VpFormat("Regular expression \"%s\" can match an empty text", pattern.c_str()));
  // Without JIT support the interpreter serves; the result is the same.
  pcre2_jit_compile(impl_->Code, PCRE2_JIT_COMPLETE);
  impl_->MatchData = pcre2_match_data_create_from_pattern(impl_->Code, nullptr);
  if (impl_->MatchData == nullptr) throw std::bad_alloc();
}

TVpRegex::~TVpRegex() = default;

bool TVpRegex::Search(std::string_view subject, Match& match) const {
  static const char empty = '\0';
  const char* data = subject.empty() ? &empty : subject.data();
  const int rc = pcre2_match(impl_->Code, reinterpret_cast<PCRE2_SPTR>(data), subject.size(), 0, 0,
                             impl_->MatchData, nullptr);
  if (rc < 0) return false;
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(impl_->MatchData);
  // \K in a lookahead can leave a match without characters; it makes no marker.
  if (ovector[1] <= ovector[0]) return false;
  match.Offset = ovector[0];
  match.Length = ovector[1] - ovector[0];
  return true;
}

// ---------------------------------------------------------------------------------------------
// TgmScheme

namespace {

std::unique_ptr<TVpRegex> CompileExpr(const std::string& expr, const char* which) {
  if (expr.empty())
    throw EVpMultiHighlighterError(VpFormat("A scheme needs a non-empty %s expression", which));
  return std::make_unique<TVpRegex>(expr);
}

void CheckHighlighter(const TVpCustomHighlighter* hl, const TMultiHighlighter& owner) {
  if (hl == nullptr) throw EVpMultiHighlighterError("A scheme needs a highlighter");
  if (hl == &owner)
    throw EVpMultiHighlighterError("A multi-highlighter cannot be a highlighter of its own");
}

}  // namespace

TgmScheme::TgmScheme(TgmSchemes& collection, std::string schemeName, const std::string& startExpr,
                     const std::string& endExpr, TVpCustomHighlighter* highlighter)
    : collection_(&collection),
      startExpr_(startExpr),
      endExpr_(endExpr),
      startRegex_(CompileExpr(startExpr, "start")),
      endRegex_(CompileExpr(endExpr, "end")),
      highlighter_(highlighter),
      markerAttri_(std::make_unique<TVpHighlighterAttributes>("Marker")),
      schemeName_(std::move(schemeName)) {
  CheckHighlighter(highlighter, collection.Owner());
  markerAttri_->SetBackground(clYellow);
  markerAttri_->SetStyle({fsBold});
  markerAttri_->SaveDefaultValues();
  markerAttri_->OnChange = TVpNotifyEvent::Of<&TgmScheme::MarkerChanged>(this);
}

TgmScheme::~TgmScheme() = default;

void TgmScheme::Assign(const TVpPersistent& source) {
  const auto* other = dynamic_cast<const TgmScheme*>(&source);
  if (other == nullptr) {
    TVpPersistent::Assign(source);
    return;
  }
  if (other == this) return;
  CheckHighlighter(other->highlighter_, collection_->Owner());
  // Compile both first so that a failure leaves this scheme as it was.
  auto start = CompileExpr(other->startExpr_, "start");
  auto end = CompileExpr(other->endExpr_, "end");
  startExpr_ = other->startExpr_;
  startRegex_ = std::move(start);
  endExpr_ = other->endExpr_;
  endRegex_ = std::move(end);
  highlighter_ = other->highlighter_;
  schemeName_ = other->schemeName_;
  const TVpNotifyEvent onChange = markerAttri_->OnChange;
  markerAttri_->OnChange = {};  // one notification for the whole assignment
  SetMarkerAttri(*other->markerAttri_);
  markerAttri_->OnChange = onChange;
  Changed();
}

void TgmScheme::SetStartExpr(const std::string& value) {
  startRegex_ = CompileExpr(value, "start");
  startExpr_ = value;
  Changed();
}

void TgmScheme::SetEndExpr(const std::string& value) {
  endRegex_ = CompileExpr(value, "end");
  endExpr_ = value;
  Changed();
}

void TgmScheme::SetHighlighter(TVpCustomHighlighter* value) {
  CheckHighlighter(value, collection_->Owner());
  if (value == highlighter_) return;
  highlighter_ = value;
  Changed();
}

void TgmScheme::SetMarkerAttri(const TVpHighlighterAttributes& value) {
  markerAttri_->SetBackground(value.Background());
  markerAttri_->SetForeground(value.Foreground());
  markerAttri_->SetStyle(value.Style());
}

int TgmScheme::Index() const {
  return collection_->IndexOf(this);
}

void TgmScheme::MarkerChanged(TVpObject*) {
  Changed();
}

void TgmScheme::Changed() {
  // A scheme under construction is not in the collection yet and has nothing to announce.
  if (Index() >= 0) collection_->Changed();
}

// ---------------------------------------------------------------------------------------------
// TgmSchemes

void TgmSchemes::Assign(const TVpPersistent& source) {
  const auto* other = dynamic_cast<const TgmSchemes*>(&source);
  if (other == nullptr) {
    TVpPersistent::Assign(source);
    return;
  }
  if (other == this) return;
  std::vector<std::unique_ptr<TgmScheme>> copies;
  for (const auto& item : other->items_) {
    copies.push_back(std::make_unique<TgmScheme>(*this, item->SchemeName(), item->StartExpr(),
                                                 item->EndExpr(), item->Highlighter()));
    copies.back()->SetMarkerAttri(item->MarkerAttri());
  }
  items_ = std::move(copies);
  Changed();
}

TgmScheme& TgmSchemes::Item(int index) const {
  if (index < 0 || index >= Count())
    throw EVpMultiHighlighterError(VpFormat("List index out of bounds (%d)", index));
  return *items_[static_cast<std::size_t>(index)];
}

TgmScheme& TgmSchemes::Add(std::string schemeName, const std::string& startExpr,
                           const std::string& endExpr, TVpCustomHighlighter* highlighter) {
  items_.push_back(
      std::make_unique<TgmScheme>(*this, std::move(schemeName), startExpr, endExpr, highlighter));
  Changed();
  return *items_.back();
}

void TgmSchemes::Delete(int index) {
  Item(index);  // range check
  items_.erase(items_.begin() + index);
  Changed();
}

void TgmSchemes::Clear() {
  items_.clear();
  Changed();
}

int TgmSchemes::IndexOf(const TgmScheme* scheme) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == scheme) return static_cast<int>(i);
  return -1;
}

void TgmSchemes::Changed() {
  owner_->Reconfigured();
}

// ---------------------------------------------------------------------------------------------
// TMultiHighlighter

TMultiHighlighter::TMultiHighlighter() : schemes_(*this) {}

TMultiHighlighter::~TMultiHighlighter() {
  const TVpNotifyEvent handler = TVpNotifyEvent::Of<&TMultiHighlighter::InnerChanged>(this);
  for (TVpCustomHighlighter* hl : hooked_)
    hl->UnhookAttributeChange(handler);
}

const TVpCharSet& TMultiHighlighter::IdentChars() const {
  static const TVpCharSet chars = MakeCharSet("0-9A-Za-z");
  return chars;
}

void TMultiHighlighter::SetDefaultHighlighter(TVpCustomHighlighter* value) {
  if (value == this)
    throw EVpMultiHighlighterError("A multi-highlighter cannot be a highlighter of its own");
  if (value == defaultHighlighter_) return;
  defaultHighlighter_ = value;
  Reconfigured();
}

void TMultiHighlighter::Reconfigured() {
  // The markers and the segment of a line scanned before no longer fit the schemes.
  markers_.clear();
  lineKinds_.clear();
  current_ = -1;
  source_ = TokenSource::None;
  segInner_ = tokenInner_ = nullptr;
  if (scheme_ >= schemes_.Count()) scheme_ = -1;
  RefreshHooks();
  NotifyAttributeChange(this);
}

void TMultiHighlighter::InnerChanged(TVpObject*) {
  NotifyAttributeChange(this);
}

void TMultiHighlighter::RefreshHooks() {
  // Editors that show this highlighter repaint when an inner highlighter's colours change. Each
  // inner highlighter is hooked once, however many schemes use it.
  std::vector<TVpCustomHighlighter*> wanted;
  auto want = [&](TVpCustomHighlighter* hl) {
    if (hl && std::find(wanted.begin(), wanted.end(), hl) == wanted.end()) wanted.push_back(hl);
  };
  want(defaultHighlighter_);
  for (int i = 0; i < schemes_.Count(); ++i)
    want(schemes_.Item(i).Highlighter());
  const TVpNotifyEvent handler = TVpNotifyEvent::Of<&TMultiHighlighter::InnerChanged>(this);
  for (TVpCustomHighlighter* hl : hooked_)
    if (std::find(wanted.begin(), wanted.end(), hl) == wanted.end())
      hl->UnhookAttributeChange(handler);
  for (TVpCustomHighlighter* hl : wanted)
    if (std::find(hooked_.begin(), hooked_.end(), hl) == hooked_.end())
      hl->HookAttributeChange(handler);
  hooked_ = std::move(wanted);
}

TVpCustomHighlighter* TMultiHighlighter::InCharge() const {
  if (defaultHighlighter_ == nullptr) return nullptr;
  if (scheme_ >= 0) return schemes_.Item(scheme_).Highlighter();
  return defaultHighlighter_;
}

std::int32_t TMultiHighlighter::CurrentRange() const {
  if (scheme_ < 0) return defaultHighlighter_ ? defaultHighlighter_->CurrentRange() : 0;
  const std::uint32_t inner =
      static_cast<std::uint32_t>(schemes_.Item(scheme_).Highlighter()->CurrentRange()) & 0xFFFFu;
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(scheme_ + 1) << 16) | inner);
}

void TMultiHighlighter::SetRangeState(std::int32_t value) {
  const int scheme = static_cast<int>(static_cast<std::uint32_t>(value) >> 16) - 1;
  // Lines may still carry the range of a scheme that has since been removed; scanning must not
  // fail over it, so such a line starts outside every scheme.
  scheme_ = scheme < schemes_.Count() ? scheme : -1;
  if (defaultHighlighter_ == nullptr) return;
  const std::int32_t inner = value & 0xFFFF;
  if (scheme_ >= 0)
    schemes_.Item(scheme_).Highlighter()->SetRangeState(inner);
  else
    defaultHighlighter_->SetRangeState(inner);
}

void TMultiHighlighter::ResetRangeState() {
  scheme_ = -1;
  if (defaultHighlighter_) defaultHighlighter_->ResetRangeState();
}

void TMultiHighlighter::BuildMarkers() {
  markers_.clear();
  lower_ = line_;
  for (char& c : lower_)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const std::string_view text = lower_;
  for (const bool opens : {true, false}) {
    for (int k = 0; k < schemes_.Count(); ++k) {
      const TgmScheme& scheme = schemes_.Item(k);
      const TVpRegex& regex = opens ? scheme.StartRegex() : scheme.EndRegex();
      // Each search starts one character past the previous match, so the character right after
      // a match is never part of the next one.
      std::size_t offset = 0;
      TVpRegex::Match match{};
      while (offset < text.size() && regex.Search(text.substr(offset), match)) {
        const std::size_t at = offset + match.Offset;
        markers_.push_back({k, static_cast<int>(at + 1), static_cast<int>(match.Length),
                            line_.substr(at, match.Length), opens});
        offset = at + match.Length + 1;
      }
    }
  }
  // At one position an end marker comes first, so a scheme whose end and start expressions
  // match the same text closes there instead of ignoring the match as a second start.
  std::sort(markers_.begin(), markers_.end(), [](const TgmMarker& a, const TgmMarker& b) {
    if (a.Position != b.Position) return a.Position < b.Position;
    if (a.Opens != b.Opens) return !a.Opens;
    return a.SchemeIndex < b.SchemeIndex;
  });
}

namespace {

std::size_t FirstAt(const std::vector<TgmMarker>& markers, int position) {
  return static_cast<std::size_t>(
      std::lower_bound(markers.begin(), markers.end(), position,
                       [](const TgmMarker& m, int p) { return m.Position < p; }) -
      markers.begin());
}

}  // namespace

int TMultiHighlighter::LookUp(int position) const {
  for (std::size_t i = FirstAt(markers_, position);
       i < markers_.size() && markers_[i].Position == position; ++i) {
    const TgmMarker& m = markers_[i];
    if (scheme_ < 0 ? m.Opens : m.SchemeIndex == scheme_) return static_cast<int>(i);
  }
  return -1;
}

int TMultiHighlighter::NextEffective(int position) const {
  for (std::size_t i = FirstAt(markers_, position); i < markers_.size(); ++i)
    if (scheme_ < 0 ? markers_[i].Opens : !markers_[i].Opens && markers_[i].SchemeIndex == scheme_)
      return static_cast<int>(i);
  return -1;
}

bool TMultiHighlighter::Apply(int marker) {
  const TgmMarker& m = markers_[static_cast<std::size_t>(marker)];
  current_ = marker;
  if (m.Opens && scheme_ >= 0) {
    current_ = -1;  // no nesting: a start inside an open scheme is plain text
    return false;
  }
  scheme_ = m.Opens ? m.SchemeIndex : -1;
  // Whatever the highlighter taking over held came from another line, or another document.
  if (TVpCustomHighlighter* hl = InCharge()) hl->ResetRangeState();
  return true;
}

int TMultiHighlighter::LastKindOnLine(const TVpCustomHighlighter* hl) const {
  for (const auto& [inner, kind] : lineKinds_)
    if (inner == hl) return kind;
  return 0;
}

void TMultiHighlighter::StartSegment() {
  // A segment ends just before the next marker that will take effect: a start marker outside
  // every scheme, the open scheme's end marker inside it. So no inner token ever runs over a
  // marker, and each segment is handed over once: the line costs time in proportion to its
  // length, however many markers it holds.
  segInner_ = InCharge();
  segStart_ = pos_;
  const int next = NextEffective(pos_ + 1);
  const int end = next < 0 ? static_cast<int>(line_.size())
                           : markers_[static_cast<std::size_t>(next)].Position - 1;
  segInner_->StartLine(std::string_view(line_).substr(static_cast<std::size_t>(pos_),
                                                      static_cast<std::size_t>(end - pos_)),
                       lineIndex_);
}

void TMultiHighlighter::StartLine(std::string_view line, int lineIndex) {
  line_.assign(line);
  lineIndex_ = lineIndex;
  BuildMarkers();
  lineKinds_.clear();
  current_ = -1;
  pos_ = 0;
  source_ = TokenSource::None;
  segInner_ = tokenInner_ = nullptr;
  NextToken();
}

void TMultiHighlighter::NextToken() {
  if (defaultHighlighter_ == nullptr) return;
  current_ = -1;

  // A marker where the scan stands. A start marker inside an open scheme is plain text of the
  // scheme and goes on as part of the segment.
  if (const int m = LookUp(pos_ + 1); m >= 0 && Apply(m)) {
    const TgmMarker& marker = markers_[static_cast<std::size_t>(m)];
    source_ = TokenSource::Marker;
    tokenStart_ = marker.Position - 1;
    tokenLength_ = marker.Length;
    pos_ = tokenStart_ + tokenLength_;
    segInner_ = nullptr;
    markerKind_ = LastKindOnLine(InCharge());
    return;
  }

  // The next token of the segment; the inner highlighter goes on where it stopped.
  TVpCustomHighlighter* inner = InCharge();
  if (segInner_ != inner)
    StartSegment();
  else
    inner->NextToken();
  source_ = TokenSource::Inner;
  tokenInner_ = inner;
  tokenStart_ = segStart_ + inner->TokenStart();
  tokenLength_ = static_cast<int>(inner->TokenText().size());
  pos_ = tokenStart_ + tokenLength_;
  auto known = std::find_if(lineKinds_.begin(), lineKinds_.end(),
                            [inner](const auto& entry) { return entry.first == inner; });
  if (known == lineKinds_.end())
    lineKinds_.emplace_back(inner, inner->TokenKind());
  else
    known->second = inner->TokenKind();
}

bool TMultiHighlighter::AtLineEnd() const {
  switch (source_) {
    case TokenSource::None:
      return true;
    case TokenSource::Inner:
      return tokenInner_->AtLineEnd();
    case TokenSource::Marker:
      return false;
  }
  return true;
}

std::string_view TMultiHighlighter::TokenText() const {
  switch (source_) {
    case TokenSource::None:
      return line_;
    case TokenSource::Marker:
      return markers_[static_cast<std::size_t>(current_)].Text;
    case TokenSource::Inner:
      return std::string_view(line_).substr(static_cast<std::size_t>(tokenStart_),
                                            static_cast<std::size_t>(tokenLength_));
  }
  return line_;
}

TVpHighlighterAttributes* TMultiHighlighter::TokenAttribute() const {
  switch (source_) {
    case TokenSource::None:
      return nullptr;
    case TokenSource::Marker:
      return &schemes_.Item(markers_[static_cast<std::size_t>(current_)].SchemeIndex).MarkerAttri();
    case TokenSource::Inner:
      return tokenInner_->TokenAttribute();
  }
  return nullptr;
}

int TMultiHighlighter::TokenKind() const {
  switch (source_) {
    case TokenSource::None:
      return 0;
    case TokenSource::Marker:
      // A marker has no kind of its own: it reports the last kind of the highlighter now in
      // charge, as far as this line shows it.
      return markerKind_;
    case TokenSource::Inner:
      return tokenInner_->TokenKind();
  }
  return 0;
}

int TMultiHighlighter::TokenStart() const {
  return source_ == TokenSource::None ? 0 : tokenStart_;
}

}  // namespace vp
