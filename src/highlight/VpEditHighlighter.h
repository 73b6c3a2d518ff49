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

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "VpEditMiscClasses.h"
#include "VpEditTypes.h"
#include "VpRegistry.h"

namespace vp {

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

// Categories of DefaultAttribute, the same for every highlighter.
enum : int { catComment = 0, catIdentifier = 1, catKeyword = 2, catString = 3, catWhitespace = 4 };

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
  virtual TVpHighlighterAttributes* DefaultAttribute(int category) const = 0;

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
  virtual std::string LanguageName() const { return "<Unknown>"; }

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
  void ConnectAttributes(TVpNotifyEvent handler);
  void NotifyAttributeChange(TVpObject* sender);
  void HookAttributeChange(TVpNotifyEvent handler) { notifier_.Add(handler); }
  void UnhookAttributeChange(TVpNotifyEvent handler) { notifier_.Remove(handler); }
  void ScanToLineEnd();
  // From another highlighter: each attribute takes the source's attribute of exactly the same
  // name; a source of this very class also gives its sample source.
  void Assign(const TVpPersistent& source) override;

 private:
  std::vector<std::unique_ptr<TVpHighlighterAttributes>> attributes_;  // sorted by name
  TVpNotifyEventChain notifier_;
  std::string defaultFilter_;
  std::string componentName_;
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
// Scanning state shared by the line scanners: the line (with a terminating zero), the scan
// position, the token start and kind, and the line index. A language adds its character
// handlers and its range.

class TVpLineScanner : public TVpCustomHighlighter {
 public:
  bool AtLineEnd() const override { return tokenKind_ == nullKind_; }
  std::string_view TokenText() const override {
    return {line_ + tokenPos_, static_cast<std::size_t>(run_ - tokenPos_)};
  }
  int TokenKind() const override { return tokenKind_; }
  int TokenStart() const override { return tokenPos_; }
  void StartLine(std::string_view line, int lineIndex) override;

 protected:
  explicit TVpLineScanner(int nullKind) : nullKind_(nullKind), tokenKind_(nullKind) {}

  char Ch(int offset = 0) const { return line_[run_ + offset]; }
  static bool IsLineEnd(char c) { return c == '\0' || c == '\n' || c == '\r'; }

  const char* line_ = "";
  int run_ = 0;
  int tokenPos_ = 0;
  int lineIndex_ = 0;
  const int nullKind_;
  int tokenKind_;

 private:
  std::string buffer_;
};

}  // namespace vp
