// Token attributes, the base of every highlighter, and the list of highlighter classes.
//
// A highlighter turns one line into tokens, each with a kind and an attribute (colours and font
// style), and hands on a 32-bit scanner state from the end of one line to the start of the next.
// Scanning protocol, as the editor drives it:
//
//   hl.ResetRangeState();  state[0] = hl.CurrentRange();
//   for each line i:
//     hl.SetRangeState(state[i]);  hl.StartLine(text[i], i);
//     while (!hl.AtLineEnd()) { hl.TokenStart(); hl.TokenText(); hl.TokenAttribute();
//     hl.NextToken(); } state[i + 1] = hl.CurrentRange();
//
// A zero byte ends the scan of a line. The same state and text always give the same tokens.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VpEditMiscClasses.h"
#include "VpEditTypes.h"
#include "VpLanguageDescription.h"
#include "VpRegistry.h"
#include "VpScanKit.h"

namespace vp {

// Colours of the languages' default attributes beside clAqua, clYellow and the like: light
// enough to read on the editor's default dark blue background.
inline constexpr TColor clLightBlue = 0xFFC080;    // RGB(128, 192, 255)
inline constexpr TColor clLightRed = 0x8080FF;     // RGB(255, 128, 128)
inline constexpr TColor clLightOrange = 0x80C0FF;  // RGB(255, 192, 128)
inline constexpr TColor clPink = 0xC0C0FF;         // RGB(255, 192, 192)

using TVpCharSet = std::bitset<256>;

// The characters of a set written as text; "a-z" spans a range ("-" alone at either end is the
// character itself).
TVpCharSet MakeCharSet(std::string_view chars);

// The 16 colours an external IDE's settings name by index.
extern const TColor IdePalette[16];

// False for "FALSE" in any case and for "0"; true for anything else, the empty text included.
bool IsTrueFlag(std::string_view text);

// ---------------------------------------------------------------------------------------------

class TVpHighlighterAttributes : public TVpPersistent {
 public:
  explicit TVpHighlighterAttributes(std::string name);

  std::string ClassName() const override { return "TVpHighlighterAttributes"; }
  // From another attribute: copies the name and the three values, notifying once when a value
  // changed (a new name alone does not notify).
  void Assign(const TVpPersistent& source) override;
  virtual void Changed();
  // Imports colours and style from an external IDE's settings (old comma-separated format, or
  // the newer one with a subkey of values). Every failure gives false; nothing is raised.
  virtual bool LoadFromIdeRegistry(TVpRegistryRoot root, const std::string& keyPath,
                                   const std::string& name, bool oldFormat);

  const std::string& Name() const { return name_; }
  TColor Background() const { return background_; }
  void SetBackground(TColor value);
  TColor Foreground() const { return foreground_; }
  void SetForeground(TColor value);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles value);

  TColor BackgroundDefault() const { return backgroundDefault_; }
  TColor ForegroundDefault() const { return foregroundDefault_; }
  TFontStyles StyleDefault() const { return styleDefault_; }
  void SaveDefaultValues();

  // The style as 0..15: bit 0 bold, bit 1 italic, bit 2 underline, bit 3 strike-out.
  int IntegerStyle() const { return static_cast<int>(style_.Bits()); }
  void SetIntegerStyle(int value);

  // Below the accessor's current key, in a subkey named after the attribute.
  bool LoadFromRegistry(TVpRegistry& reg);
  bool SaveToRegistry(TVpRegistry& reg);

  TVpNotifyEvent OnChange;

 private:
  TColor background_ = clNone;
  TColor backgroundDefault_ = 0;
  TColor foreground_ = clNone;
  TColor foregroundDefault_ = 0;
  std::string name_;
  TFontStyles style_;
  TFontStyles styleDefault_;
};

// ---------------------------------------------------------------------------------------------

enum TVpHighlighterCapability : std::uint8_t { capUserSettings = 0, capRegistry = 1 };
using TVpHighlighterCapabilities = TVpSet<TVpHighlighterCapability>;

class TVpCustomHighlighter : public TVpPersistent {
 public:
  TVpCustomHighlighter();
  ~TVpCustomHighlighter() override;
  TVpCustomHighlighter(const TVpCustomHighlighter&) = delete;
  TVpCustomHighlighter& operator=(const TVpCustomHighlighter&) = delete;

  std::string ClassName() const override { return "TVpCustomHighlighter"; }

  // The instance's name among the application's components (e.g. "CppHighlighter1").
  const std::string& Name() const { return componentName_; }
  void SetName(std::string name) { componentName_ = std::move(name); }

  // --- attributes, in alphabetical order of their names
  virtual int AttrCount() const;
  virtual TVpHighlighterAttributes* AttrByIndex(int index) const;
  // The attribute of a category (catComment ... catWhitespace): by default the one
  // SetCategoryAttributes gave, null for none.
  virtual TVpHighlighterAttributes* DefaultAttribute(int category) const;

  // --- description
  virtual std::string DefaultFilter() const { return defaultFilter_; }
  virtual void SetDefaultFilter(const std::string& value) { defaultFilter_ = value; }
  virtual bool DefaultFilterStored() const { return true; }
  virtual const TVpCharSet& IdentChars() const;
  // Every character from "!" to 255: what counts as a word without a highlighter.
  static const TVpCharSet& DefaultIdentChars();
  virtual std::string SampleSource() const { return {}; }
  virtual void SetSampleSource(const std::string&) {}
  virtual std::string PubLanguageName() const { return LanguageName(); }
  virtual void SetPubLanguageName(const std::string&) {}
  virtual TVpHighlighterCapabilities Capabilities() const { return {capRegistry}; }
  virtual std::string LanguageName() const {
    return description_ != nullptr ? std::string(description_->DisplayName) : "<Unknown>";
  }
  // What the language says of itself; null for a highlighter that is no language of its own.
  const TVpLanguageDescription* Description() const { return description_; }

  // --- scanning
  virtual bool AtLineEnd() const = 0;
  virtual std::int32_t CurrentRange() const { return 0; }
  // Valid until the next StartLine.
  virtual std::string_view TokenText() const = 0;
  virtual TVpHighlighterAttributes* TokenAttribute() const = 0;
  virtual int TokenKind() const = 0;
  virtual int TokenStart() const = 0;
  virtual bool IsKeyword(std::string_view) const { return false; }
  // The one attribute every character of every line takes up to a NUL byte, for a language
  // that knows no other and hands no state from line to line: the editor then paints a line as
  // one token and rescans nothing. Null for every other language.
  virtual TVpHighlighterAttributes* UniformAttribute() const { return nullptr; }
  virtual void NextToken() = 0;
  // The highlighter keeps its own copy of the text until the next StartLine.
  virtual void StartLine(std::string_view line, int lineIndex) = 0;
  // Whether a scan may start inside a line: with the range CurrentRange() gave once a token
  // ended at byte `at` of a line, StartLineAt(line, index, from, at) gives the same tokens from
  // there on as the scan from the line's start did (TokenStart still counts from the line's
  // start). Only languages whose whole state between two tokens lies in their range can; the
  // editor uses it for long lines, so that a paint scans what it shows, not the line before.
  virtual bool ResumesInLine() const { return false; }
  // Starts the scan at byte `at` of a line of which `piece` holds the bytes from `from` on
  // (from <= at); a piece cut short ends the line there. Callers check ResumesInLine first.
  virtual void StartLineAt(std::string_view piece, int lineIndex, int from, int at);
  virtual void SetRangeState(std::int32_t) {}
  virtual void ResetRangeState() {}

  // --- colour settings of other programs, and the registry
  virtual bool UseUserSettings(int index);
  virtual void EnumUserSettings(std::vector<std::string>& settings);
  virtual bool LoadAttributesFromRegistry(TVpRegistryRoot root, const std::string& key);
  virtual bool SaveAttributesToRegistry(TVpRegistryRoot root, const std::string& key);

  // --- non-virtual
  // The list owns the attribute; two names equal ignoring case raise EVpStringListError.
  TVpHighlighterAttributes* AddAttribute(std::unique_ptr<TVpHighlighterAttributes> attribute);
  // A new attribute of that name with its default style and colours (clNone: the editor's).
  TVpHighlighterAttributes* AddAttribute(std::string name, TFontStyles style = {},
                                         TColor foreground = clNone, TColor background = clNone);
  // The attributes of catComment, catIdentifier, catKeyword, catString and catWhitespace.
  void SetCategoryAttributes(const std::array<TVpHighlighterAttributes*, 5>& attributes) {
    categoryAttri_ = attributes;
  }
  void ConnectAttributes(TVpNotifyEvent handler);
  void NotifyAttributeChange(TVpObject* sender);
  void HookAttributeChange(TVpNotifyEvent handler) { notifier_.Add(handler); }
  void UnhookAttributeChange(TVpNotifyEvent handler) { notifier_.Remove(handler); }
  void ScanToLineEnd();
  // From another highlighter: each attribute takes the source's attribute of exactly the same
  // name; a source of this very class also gives its sample source.
  void Assign(const TVpPersistent& source) override;

 protected:
  // A language's constructor names its description once: the default filter comes from it.
  void Describe(const TVpLanguageDescription& description) {
    description_ = &description;
    defaultFilter_ = std::string(description.Filter);
  }
  // Makes the attributes of those rows, in their order, gives each category its attribute and
  // each token kind the attribute of its row.
  void MakeAttributes(std::span<const TVpAttributeDescription> rows,
                      std::span<const int> kindRows = {});
  void MakeAttributes(const TVpLanguageDescription& description) {
    MakeAttributes(description.Attributes, description.KindAttributes);
  }
  // The attribute MakeAttributes made of its row `row`.
  TVpHighlighterAttributes* DescribedAttribute(std::size_t row) const { return described_.at(row); }
  // The attribute of a token kind; called for every token, so unchecked.
  TVpHighlighterAttributes* KindAttribute(int kind) const {
    return kindAttri_[static_cast<std::size_t>(kind)];
  }

 private:
  std::vector<std::unique_ptr<TVpHighlighterAttributes>> attributes_;  // sorted by name
  std::array<TVpHighlighterAttributes*, 5> categoryAttri_{};
  std::vector<TVpHighlighterAttributes*> described_;  // in the order of their rows
  // By token kind, in the object itself: looked up for every token, it is one load away, as a
  // language's own table was.
  static constexpr std::size_t kMaxTokenKinds = 64;
  std::array<TVpHighlighterAttributes*, kMaxTokenKinds> kindAttri_{};
  std::size_t kindCount_ = 0;
  TVpNotifyEventChain notifier_;
  std::string defaultFilter_;
  std::string componentName_;
  const TVpLanguageDescription* description_ = nullptr;
};

class EVpStringListError : public EVpError {
  using EVpError::EVpError;
};

// ---------------------------------------------------------------------------------------------
// Highlighter classes, registered once each at start-up. Nothing reads the list; it documents
// which classes exist.

struct TVpHighlighterClass {
  const char* ClassName;
};

class TVpHighlighterList {
 public:
  void Add(const TVpHighlighterClass* cls);
  int Count() const { return static_cast<int>(classes_.size()); }
  const TVpHighlighterClass* Item(int index) const {
    return classes_.at(static_cast<std::size_t>(index));
  }

 private:
  std::vector<const TVpHighlighterClass*> classes_;
};

TVpHighlighterList& RegisteredHighlighters();
void RegisterHighlighterClass(const TVpHighlighterClass* cls);

// ---------------------------------------------------------------------------------------------
// The scanning context every hand-written scanner derives from: the line (with a terminating
// zero), the scan position, the token start and kind, and the line index, with the loops and
// handlers the languages share. A language adds its handler table, its range and the rules that
// are its own. Everything here is inline: a scan makes no call per character and allocates
// nothing per token.
//
// A language's first-character handlers sit in a TVpCharHandlers table; the shared ones below
// take the token kind (and the class of characters a run continues with) as template
// arguments, so `&H::RunProc<tokNumber, kNumber>` is a whole number handler. A language with
// line comments, numbers and operators needs no handler of its own beyond its words:
//
//   constexpr TVpCharClass kNumber(".0-9");
//   handlers_.fill(&H::OneCharProc<tokUnknown>);
//   SetLineHandlers<tokNull, tokSpace>(handlers_);
//   SetHandler(handlers_, TVpCharClass("A-Z_a-z"), &H::IdentProc);
//   SetHandler(handlers_, kVpDigits, &H::RunProc<tokNumber, kNumber>);
//   SetHandler(handlers_, "#", &H::RunProc<tokComment, kVpNotLineEnds>);
//   SetHandler(handlers_, "+-", &H::OneOrTwoProc<tokSymbol, "=">);
//   void NextToken() override { tokenPos_ = run_; Dispatch(handlers_); }

class TVpLineScanner : public TVpCustomHighlighter {
 public:
  bool AtLineEnd() const override { return tokenKind_ == nullKind_; }
  std::string_view TokenText() const override {
    return {line_ + tokenPos_, static_cast<std::size_t>(run_ - tokenPos_)};
  }
  int TokenKind() const override { return tokenKind_; }
  int TokenStart() const override { return base_ + tokenPos_; }
  // A language whose scan keeps anything between two tokens outside its range says no.
  bool ResumesInLine() const override {
    return Description() == nullptr || Description()->ResumesInLine;
  }
  void StartLine(std::string_view line, int lineIndex) override;
  void StartLineAt(std::string_view piece, int lineIndex, int from, int at) override;

 protected:
  explicit TVpLineScanner(int nullKind) : nullKind_(nullKind), tokenKind_(nullKind) {}

  // --- looking at the line
  char Ch(int offset = 0) const { return line_[run_ + offset]; }
  const char* At(int offset = 0) const { return line_ + run_ + offset; }
  static bool IsLineEnd(char c) { return kVpLineEnds[c]; }
  // Whether the text at the scan position (plus offset) is `text`: exactly, or with ASCII
  // letters of either case (`text` then written in lower case). The line's zero differs from
  // every character of `text`, so neither looks past the line.
  bool Match(std::string_view text, int offset = 0) const {
    const char* p = At(offset);
    for (std::size_t i = 0; i < text.size(); ++i)
      if (p[i] != text[i]) return false;
    return true;
  }
  bool MatchFolded(std::string_view text, int offset = 0) const {
    const char* p = At(offset);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char t = text[i];
      if (p[i] != t && !(t >= 'a' && t <= 'z' && p[i] == t - ('a' - 'A'))) return false;
    }
    return true;
  }

  // --- moving the scan position
  void MoveTo(const char* p) { run_ = static_cast<int>(p - line_); }
  // A token of `length` characters from the scan position.
  void Take(int kind, int length) {
    tokenKind_ = kind;
    run_ += length;
  }
  // Forward from the scan position plus `from` while the characters are in `set` (or until one
  // is in `stop`); a class that holds the zero must stop somewhere else.
  void ForwardWhile(const TVpCharClass& set, int from = 0) { MoveTo(SkipWhile(At(from), set)); }
  void ForwardUntil(const TVpCharClass& stop, int from = 0) { MoveTo(SkipUntil(At(from), stop)); }
  void ForwardToLineEnd(int from = 0) { ForwardUntil(kVpLineEnds, from); }
  static const char* SkipWhile(const char* p, const TVpCharClass& set) {
    while (set[*p])
      ++p;
    return p;
  }
  static const char* SkipUntil(const char* p, const TVpCharClass& stop) {
    while (!stop[*p])
      ++p;
    return p;
  }

  // --- the loops of comments and strings. Each starts at p and leaves the scan position on the
  // first character it does not take.

  // Past the first `first second` pair (true, the pair taken), or to the first character of
  // `stop` other than `first` (false). `stop` holds `first` and whatever ends the search: the
  // line ends for a comment that stops at a line break, the zero alone for one that runs on.
  bool ForwardPastPair(const char* p, const TVpCharClass& stop, char first, char second) {
    for (;;) {
      p = SkipUntil(p, stop);
      if (*p != first) break;
      ++p;
      if (*p == second) {
        MoveTo(p + 1);
        return true;
      }
    }
    MoveTo(p);
    return false;
  }
  // Past the first `close` (true), or to the first other character of `stop` (false); `stop`
  // holds `close`.
  bool ForwardPastChar(const char* p, const TVpCharClass& stop, char close) {
    p = SkipUntil(p, stop);
    const bool closed = *p == close;
    MoveTo(closed ? p + 1 : p);
    return closed;
  }
  // A quoted string whose quote a backslash escapes (and, with `escapedBackslash`, a backslash
  // too), from p on the opening quote: past the closing quote (true) or to the line end (false).
  bool ForwardPastEscapedQuote(const char* p, char quote, bool escapedBackslash) {
    do {
      // The escaped character is never a line end, so the step after it stays inside the line.
      if (p[0] == '\\' && (p[1] == quote || (escapedBackslash && p[1] == '\\'))) ++p;
      ++p;
    } while (!kVpLineEnds[*p] && *p != quote);
    const bool closed = *p == quote;
    MoveTo(closed ? p + 1 : p);
    return closed;
  }
  // A string whose quote is written twice inside it, from p after the opening quote: past the
  // closing quote (true), or to the first other character of `stop` (false); `stop` holds the
  // quote.
  bool ForwardPastDoubledQuote(const char* p, const TVpCharClass& stop, char quote) {
    for (;;) {
      p = SkipUntil(p, stop);
      if (*p != quote) break;
      ++p;
      if (*p != quote) {
        MoveTo(p);
        return true;
      }
      ++p;
    }
    MoveTo(p);
    return false;
  }
  // A string from p on the opening quote (or the last of the quotes that opened it), whose quote
  // `escape` may escape (a zero `escape` escapes nothing): through the next quote, or through
  // the line-break character that stands where the quote should be; only the line's zero is
  // left out.
  void ForwardThroughQuote(const char* p, char quote, char escape = '\0') {
    do {
      if (kVpLineEnds[*p]) break;
      // Onto the escaped quote, inside the line. Without an escape the test folds away.
      if (escape != '\0' && p[0] == escape && p[1] == quote) ++p;
      ++p;
    } while (*p != quote);
    MoveTo(*p != '\0' ? p + 1 : p);
  }
  // A string read one character ahead, from p on the opening quote (or on the last character
  // taken so far): through the first `quote` after p that does not follow `escape` (true), or
  // through the line-break character that stands where it should be (false); only the line's
  // zero is left out. A zero `escape` escapes nothing.
  bool ForwardThroughQuoteAhead(const char* p, char quote, char escape = '\0') {
    while (!kVpLineEnds[*p] && !(p[1] == quote && (escape == '\0' || *p != escape)))
      ++p;
    if (!kVpLineEnds[*p]) {
      MoveTo(p + 2);  // the character before the closing quote and the quote itself
      return true;
    }
    MoveTo(*p != '\0' ? p + 1 : p);
    return false;
  }

  // --- handlers of a first character, for every language's table
  template <int Kind>
  void NullProc() {
    tokenKind_ = Kind;
  }
  template <int Kind>
  void LineFeedProc() {
    Take(Kind, 1);
  }
  template <int Kind>
  void CarriageReturnProc() {
    Take(Kind, Ch(1) == '\n' ? 2 : 1);
  }
  // The character alone.
  template <int Kind>
  void OneCharProc() {
    Take(Kind, 1);
  }
  // The character and the one after it when that is one of `Seconds`: "+=", "->", "::".
  template <int Kind, TVpChars Seconds>
  void OneOrTwoProc() {
    Take(Kind, Seconds.Has(Ch(1)) ? 2 : 1);
  }
  // The character alone or doubled, and an "=" after either: "<", "<=", "<<", "<<=".
  template <int Kind>
  void DoubledProc() {
    if (Ch(1) == Ch())
      Take(Kind, Ch(2) == '=' ? 3 : 2);
    else
      Take(Kind, Ch(1) == '=' ? 2 : 1);
  }
  // The character and the run of `Run` after it: blanks, digits, a comment to the line end.
  template <int Kind, const TVpCharClass& Run>
  void RunProc() {
    tokenKind_ = Kind;
    ForwardWhile(Run, 1);
  }
  // The character and the text after it through the next `Close`, or up to the line end.
  template <int Kind, char Close>
  void ThroughCharProc() {
    tokenKind_ = Kind;
    ForwardPastChar(At(1), kVpLineEndsOr<Close>, Close);
  }
  // As RunProc for a number: ".." ends it before the first dot, so 1..2 keeps its range
  // operator. The first dot is never the zero, so the look past it stays inside the line.
  template <int Kind, const TVpCharClass& Run>
  void NumberRunProc() {
    tokenKind_ = Kind;
    const char* p = At(1);
    while (Run[*p] && !(p[0] == '.' && p[1] == '.'))
      ++p;
    MoveTo(p);
  }
  // The line's zero, its line breaks (CR LF is one token) and its blanks. `Blanks` is the class
  // a blank run goes on with; any blank starts one.
  template <int Null, int Space, const TVpCharClass& Blanks = kVpBlanks, typename Scanner>
  static void SetLineHandlers(TVpCharHandlers<Scanner>& table) {
    table[0] = &TVpLineScanner::NullProc<Null>;
    table['\n'] = &TVpLineScanner::LineFeedProc<Space>;
    table['\r'] = &TVpLineScanner::CarriageReturnProc<Space>;
    SetHandler(table, kVpBlanks, &TVpLineScanner::RunProc<Space, Blanks>);
  }
  // Calls the handler of the character at the scan position.
  template <typename Scanner>
  void Dispatch(const TVpCharHandlers<Scanner>& table) {
    (static_cast<Scanner*>(this)->*table[U(line_[run_])])();
  }

  const char* line_ = "";
  int run_ = 0;
  int tokenPos_ = 0;
  int lineIndex_ = 0;
  int base_ = 0;  // the line offset of line_[0]: 0 but for a scan started inside the line
  const int nullKind_;
  int tokenKind_;

 private:
  std::string buffer_;
};

}  // namespace vp
