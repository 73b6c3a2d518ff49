#include "VpSettingsFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "VpEditFiler.h"
#include "VpFileEncoding.h"

namespace vp {

namespace {

// ---------------------------------------------------------------------------------------------
// Where the files live

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string ExecutablePath() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return "vellumpad";
  path.resize(static_cast<std::size_t>(n));
  return path;
}

std::string ConfigFolder() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
    return std::string(xdg) + "/vellumpad";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/vellumpad";
}

void MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    ::mkdir(folder.substr(0, slash).c_str(), 0700);
    if (slash == std::string::npos) break;
  }
}

std::string ProgramFile(std::string_view extension) {
  const std::string exe = ExecutablePath();
  const auto slash = exe.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : exe.substr(0, slash);
  // An installed program (its desktop entry beside it under share/) keeps its settings in the
  // user's folder even where it could write its own (as root, in /usr/bin).
  const std::string entry = folder + "/../share/applications/vellumpad.desktop";
  const bool installed = ::access(entry.c_str(), F_OK) == 0;
  const bool writable = !installed && ::access(folder.c_str(), W_OK) == 0;
  std::string path = SettingsFilePathFor(exe, extension, writable, ConfigFolder());
  if (!writable) MakeFolders(ConfigFolder());
  return path;
}

// ---------------------------------------------------------------------------------------------
// Problems found while reading

TVpSettingsReport& ReportReceiver() {
  static TVpSettingsReport receiver;
  return receiver;
}

void Report(const std::string& text) {
  if (const TVpSettingsReport& receiver = ReportReceiver()) {
    receiver(text);
  } else {
    std::fprintf(stderr, "vellumpad: %s\n", text.c_str());
  }
}

// ---------------------------------------------------------------------------------------------
// Value encodings

std::string Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return std::string(text);
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && LowerAscii(std::string(a)) == LowerAscii(std::string(b));
}

// The reader strips one pair of enclosing quotes; a text that has such a pair of its own gets
// another one, so that it comes back unchanged.
std::string QuotedForIni(std::string_view text) {
  if (!text.empty() && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    return "\"" + std::string(text) + "\"";
  }
  return std::string(text);
}

constexpr std::array<std::string_view, 4> kFontStyleNames = {"fsBold", "fsItalic", "fsUnderline",
                                                             "fsStrikeOut"};

std::string StyleText(TFontStyles style) {
  std::string out = "[";
  for (std::size_t i = 0; i < kFontStyleNames.size(); ++i) {
    if (!style.Contains(static_cast<TFontStyle>(i))) continue;
    if (out.size() > 1) out += ',';
    out += kFontStyleNames[i];
  }
  return out + "]";
}

TFontStyles ParseStyle(std::string_view text) {
  TFontStyles style;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find_first_of(" ,[]\t", pos);
    const std::string_view word =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    for (std::size_t i = 0; i < kFontStyleNames.size(); ++i)
      if (!word.empty() && SameText(word, kFontStyleNames[i]))
        style.Include(static_cast<TFontStyle>(i));
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  return style;
}

// An integer property: a value that does not parse counts as 0.
int ParsePropertyInteger(const std::string& text) {
  int value;
  return VpParseInteger(text, value) ? value : 0;
}

// A boolean property: "True" or "False" in any case; anything else leaves it as it was.
void ReadBoolProperty(const TVpIniFile& ini, std::string_view section, std::string_view key,
                      bool& value) {
  if (!ini.ValueExists(section, key)) return;
  const std::string text = Trimmed(ini.ReadString(section, key, ""));
  if (SameText(text, "True")) value = true;
  if (SameText(text, "False")) value = false;
}

// The main window's own integer keys: an unparsable value, or one outside what the program can
// use, gives the default.
int ReadIntegerIn(const TVpIniFile& ini, std::string_view section, std::string_view key, int def,
                  int low, int high) {
  const int value = ini.ReadInteger(section, key, def);
  return value >= low && value <= high ? value : def;
}

// "%d,%d,%d,%d" split at spaces and commas; numbers that are missing or do not parse keep the
// value given.
void ParseFour(std::string_view text, std::array<int, 4>& values) {
  std::size_t pos = 0;
  std::size_t n = 0;
  while (pos < text.size() && n < values.size()) {
    const std::size_t end = text.find_first_of(" ,\t", pos);
    const std::string_view word =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (!word.empty()) {
      int value;
      if (VpParseInteger(word, value)) values[n] = value;
      ++n;
    }
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
}

std::string FourText(int a, int b, int c, int d) {
  return std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
         std::to_string(d);
}

// ---------------------------------------------------------------------------------------------
// The stored properties of the main window, in the order they are written.

constexpr std::string_view kMainSection = "Highlighters";
// Newer than the layout above: read with a default when missing, and written after it.
constexpr std::string_view kDocumentWindowsSection = "Document windows";
constexpr std::string_view kEncodingSection = "Encoding";
constexpr std::string_view kSessionSection = "Session";

enum class PropKind { kAttribute, kOption, kInitialDir };

// One stored property: Component_Property is its key (Component_PropertyBackground and so on for
// an attribute). An attribute is the one of that component's highlighter named Attribute; an
// option is reached by its stored name through the highlighter set.
struct StoredProperty {
  std::string_view Component;
  std::string Property;
  std::string_view Attribute;  // attributes only
  PropKind Kind = PropKind::kAttribute;
};

// The blocks of the languages whose descriptions give them a place in the main section, by that
// place, then the open dialog's folder. Every language of the table counts, built or not, so
// the keys do not move when one is left out.
std::vector<StoredProperty> MakeStoredProperties() {
  std::vector<const TVpLanguageDescription*> languages;
  for (const TVpHighlighterEntry& entry : TVpHighlighterSet::Table())
    if (entry.Description->MainSectionPlace != 0) languages.push_back(entry.Description);
  std::sort(languages.begin(), languages.end(),
            [](const TVpLanguageDescription* a, const TVpLanguageDescription* b) {
              return a->MainSectionPlace < b->MainSectionPlace;
            });
  std::vector<StoredProperty> props;
  for (std::size_t i = 0; i < languages.size(); ++i) {
    const TVpLanguageDescription& language = *languages[i];
    // The places are entered by hand: a gap or a place taken twice would move keys users' files
    // already hold.
    if (language.MainSectionPlace != static_cast<int>(i) + 1)
      throw std::logic_error(
          "the main section's place " + std::to_string(language.MainSectionPlace) + " of " +
          std::string(language.ComponentName) + " should be " + std::to_string(i + 1));
    const std::size_t first = props.size();
    for (const TVpAttributeDescription& attribute : language.Attributes)
      if (attribute.Stored)
        props.push_back({language.ComponentName, StoredKey(attribute), attribute.Name});
    for (const std::string_view option : language.StoredOptions)
      props.push_back({language.ComponentName, std::string(option), {}, PropKind::kOption});
    std::sort(props.begin() + static_cast<std::ptrdiff_t>(first), props.end(),
              [](const StoredProperty& a, const StoredProperty& b) {
                return LowerAscii(a.Property) > LowerAscii(b.Property);
              });
  }
  props.push_back({"OpenDialog", "InitialDir", {}, PropKind::kInitialDir});
  return props;
}

const std::vector<StoredProperty>& StoredProperties() {
  static const std::vector<StoredProperty> props = MakeStoredProperties();
  return props;
}

std::string KeyOf(const StoredProperty& prop, std::string_view suffix = {}) {
  std::string key(prop.Component);
  key += '_';
  key += prop.Property;
  key += suffix;
  return key;
}

void WriteStoredProperties(TVpIniFile& ini, const TVpMainSettings& settings,
                           const TVpHighlighterSet& highlighters) {
  for (const StoredProperty& prop : StoredProperties()) {
    switch (prop.Kind) {
      case PropKind::kInitialDir:
        ini.WriteString(kMainSection, KeyOf(prop), QuotedForIni(settings.OpenDialogInitialDir));
        break;
      case PropKind::kAttribute:
        // A language that is not part of the build has nothing to store.
        if (const TVpHighlighterAttributes* attr =
                highlighters.AttributeByName(prop.Component, prop.Attribute)) {
          ini.WriteInteger(kMainSection, KeyOf(prop, "Background"), attr->Background());
          ini.WriteInteger(kMainSection, KeyOf(prop, "Foreground"), attr->Foreground());
          ini.WriteString(kMainSection, KeyOf(prop, "Style"), StyleText(attr->Style()));
        }
        break;
      case PropKind::kOption:
        if (const auto text = highlighters.StoredOption(prop.Component, prop.Property))
          ini.WriteString(kMainSection, KeyOf(prop), *text);
        break;
    }
  }
}

void ReadStoredProperties(const TVpIniFile& ini, TVpMainSettings& settings,
                          TVpHighlighterSet& highlighters) {
  auto read = [&](const std::string& key) -> std::optional<std::string> {
    if (!ini.ValueExists(kMainSection, key)) return std::nullopt;
    return Trimmed(ini.ReadString(kMainSection, key, ""));
  };
  for (const StoredProperty& prop : StoredProperties()) {
    switch (prop.Kind) {
      case PropKind::kInitialDir:
        if (auto text = read(KeyOf(prop))) settings.OpenDialogInitialDir = *text;
        break;
      case PropKind::kAttribute:
        if (TVpHighlighterAttributes* attr =
                highlighters.AttributeByName(prop.Component, prop.Attribute)) {
          if (auto text = read(KeyOf(prop, "Background")))
            attr->SetBackground(ParsePropertyInteger(*text));
          if (auto text = read(KeyOf(prop, "Foreground")))
            attr->SetForeground(ParsePropertyInteger(*text));
          if (auto text = read(KeyOf(prop, "Style"))) attr->SetStyle(ParseStyle(*text));
        }
        break;
      case PropKind::kOption:
        // A text the option does not take leaves it as it was.
        if (auto text = read(KeyOf(prop)))
          highlighters.SetStoredOption(prop.Component, prop.Property, *text);
        break;
    }
  }
}

// The highlighters that came after the layout above keep their attributes in a section of their
// own, named by the component and written after every older section: [ShellHighlighter1] with
// HereDocumentAttriBackground=..., HereDocumentAttriForeground=..., HereDocumentAttriStyle=...
// for the attribute "Here document".

std::string AttributeKey(std::string_view attributeName, std::string_view suffix) {
  std::string key;
  bool wordStart = true;
  for (const char c : attributeName) {
    if (c == ' ') {
      wordStart = true;
      continue;
    }
    key += wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    wordStart = false;
  }
  key += "Attri";
  key += suffix;
  return key;
}

template <typename Visit>
void ForEachSectionAttribute(const TVpHighlighterSet& highlighters, Visit visit) {
  for (int i = 0; i < highlighters.Count(); ++i) {
    const TVpHighlighterEntry& entry = highlighters.Entry(i);
    if (entry.Description->MainSectionPlace != 0) continue;
    const std::string_view component = entry.ComponentName;
    const TVpCustomHighlighter& highlighter = highlighters.Item(i);
    for (int a = 0; a < highlighter.AttrCount(); ++a)
      visit(component, *highlighter.AttrByIndex(a));
  }
}

void WriteHighlighterSections(TVpIniFile& ini, const TVpHighlighterSet& highlighters) {
  ForEachSectionAttribute(
      highlighters, [&](std::string_view section, const TVpHighlighterAttributes& attr) {
        ini.WriteInteger(section, AttributeKey(attr.Name(), "Background"), attr.Background());
        ini.WriteInteger(section, AttributeKey(attr.Name(), "Foreground"), attr.Foreground());
        ini.WriteString(section, AttributeKey(attr.Name(), "Style"), StyleText(attr.Style()));
      });
}

void ReadHighlighterSections(const TVpIniFile& ini, const TVpHighlighterSet& highlighters) {
  ForEachSectionAttribute(highlighters,
                          [&](std::string_view section, TVpHighlighterAttributes& attr) {
                            auto read = [&](std::string_view suffix) -> std::optional<std::string> {
                              const std::string key = AttributeKey(attr.Name(), suffix);
                              if (!ini.ValueExists(section, key)) return std::nullopt;
                              return Trimmed(ini.ReadString(section, key, ""));
                            };
                            if (auto text = read("Background"))
                              attr.SetBackground(ParsePropertyInteger(*text));
                            if (auto text = read("Foreground"))
                              attr.SetForeground(ParsePropertyInteger(*text));
                            if (auto text = read("Style")) attr.SetStyle(ParseStyle(*text));
                          });
}

// ---------------------------------------------------------------------------------------------
// Lists kept as numbered keys: Item_i with the text, User_i with the tag (no key for tag 0).

void WriteTaggedList(TVpIniFile& ini, std::string_view section,
                     const std::vector<std::pair<std::string, int>>& items) {
  ini.EraseSection(section);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string index = std::to_string(i);
    ini.WriteString(section, "Item_" + index, QuotedForIni(items[i].first));
    if (items[i].second != 0) ini.WriteInteger(section, "User_" + index, items[i].second);
  }
}

// Reads from the last possible index up, each non-empty text going on top, so Item_0 ends on top
// and gaps close.
TVpRecentFiles ReadTaggedList(const TVpIniFile& ini, std::string_view section, int capacity) {
  TVpRecentFiles list;
  if (!ini.SectionExists(section)) return list;
  for (int i = capacity - 1; i >= 0; --i) {
    const std::string index = std::to_string(i);
    const std::string text = ini.ReadString(section, "Item_" + index, "");
    if (text.empty()) continue;
    int tag = 0;
    if (ini.ValueExists(section, "User_" + index))
      tag = ParsePropertyInteger(Trimmed(ini.ReadString(section, "User_" + index, "")));
    list.Add(text, tag);
  }
  return list;
}

constexpr std::string_view kSearchSection = "SearchReplace";
constexpr std::string_view kHistorySection = "SearchReplace.cbSearchText_Items";
constexpr std::string_view kMruFilesSection = "MRU files";
constexpr std::string_view kMruColorsSection = "MRU colors";

// Largest binding list a key-binding file may claim; the defaults are 80 and a user adds a few.
constexpr std::int64_t kMaxKeystrokes = 65536;

}  // namespace

// ---------------------------------------------------------------------------------------------

std::string SettingsFilePathFor(std::string_view exePath, std::string_view extension,
                                bool besideProgram, std::string_view configFolder) {
  const auto slash = exePath.find_last_of('/');
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view(".") : exePath.substr(0, slash);
  std::string name(exePath.substr(slash == std::string_view::npos ? 0 : slash + 1));
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  name = LowerAscii(name + std::string(extension));
  return std::string(besideProgram ? folder : configFolder) + "/" + name;
}

TVpSettingsReport SetSettingsReport(TVpSettingsReport report) {
  return std::exchange(ReportReceiver(), std::move(report));
}

std::string SettingsFileName() {
  return ProgramFile(".ini");
}

std::string KeystrokesFileName() {
  return ProgramFile(".kst");
}

// ---------------------------------------------------------------------------------------------

void WritePlacement(TVpIniFile& ini, std::string_view section, const TVpWindowPlacement& placement,
                    const TVpScreenInfo& screen) {
  TVpIniUpdate update(ini);
  const std::string resolution =
      "(" + std::to_string(screen.Width) + "x" + std::to_string(screen.Height) + ")";
  const std::string minMax =
      FourText(placement.MinX, placement.MinY, placement.MaxX, placement.MaxY);
  const std::string norm =
      FourText(placement.Left, placement.Top, placement.Right, placement.Bottom);
  ini.WriteInteger(section, "Flags", placement.Flags);
  ini.WriteInteger(section, "ShowCmd", placement.ShowCmd);
  ini.WriteInteger(section, "PixelsPerInch", screen.PixelsPerInch);
  ini.WriteString(section, "MinMaxPos" + resolution, minMax);
  ini.WriteString(section, "MinMaxPos", minMax);
  ini.WriteString(section, "NormPos" + resolution, norm);
  ini.WriteString(section, "NormPos", norm);
  ini.WriteInteger(section, "Visible", 0);
}

bool ReadPlacement(const TVpIniFile& ini, std::string_view section, TVpWindowPlacement& inOut,
                   const TVpScreenInfo& screen) {
  // The window state applies whether or not a position is found.
  if (ini.ValueExists(section, "ShowCmd")) {
    switch (ini.ReadInteger(section, "ShowCmd", 0)) {
      case 1:
      case 5:
      case 9:
        inOut.ShowCmd = 1;
        break;
      case 2:
      case 6:
      case 7:
        inOut.ShowCmd = 2;
        break;
      case 3:
        inOut.ShowCmd = 3;
        break;
      default:
        break;
    }
  }

  const std::string resolution =
      "(" + std::to_string(screen.Width) + "x" + std::to_string(screen.Height) + ")";
  // The position written for this screen size wins; the plain key holds the last one written.
  auto positionText = [&](const std::string& name) {
    std::string text = ini.ReadString(section, name + resolution, "");
    if (text.empty()) text = ini.ReadString(section, name, "");
    return text;
  };
  const std::string minMaxText = positionText("MinMaxPos");
  const std::string normText = positionText("NormPos");
  const int flags = ini.ReadInteger(section, "Flags", inOut.Flags);
  const int pixelsPerInch = ini.ReadInteger(section, "PixelsPerInch", screen.PixelsPerInch);

  std::array<int, 4> minMax = {0, 0, 0, 0};
  ParseFour(minMaxText, minMax);
  std::array<int, 4> norm = {inOut.Left, inOut.Top, inOut.Right, inOut.Bottom};
  ParseFour(normText, norm);

  // A position from another pixel density, or an empty rectangle, would misplace the window.
  if (normText.empty() || pixelsPerInch != screen.PixelsPerInch || norm[0] >= norm[2]) return false;
  inOut.Flags = flags;
  inOut.PixelsPerInch = pixelsPerInch;
  inOut.MinX = minMax[0];
  inOut.MinY = minMax[1];
  inOut.MaxX = minMax[2];
  inOut.MaxY = minMax[3];
  inOut.Left = norm[0];
  inOut.Top = norm[1];
  inOut.Right = norm[2];
  inOut.Bottom = norm[3];
  inOut.Found = true;
  return true;
}

void FitPlacementToScreens(TVpWindowPlacement& placement, const std::vector<TVpScreenArea>& areas) {
  using Wide = std::int64_t;  // stored numbers may be anything an int holds
  const Wide left = placement.Left;
  const Wide top = placement.Top;
  Wide width = std::max<Wide>(Wide{placement.Right} - left, 1);
  Wide height = std::max<Wide>(Wide{placement.Bottom} - top, 1);
  const TVpScreenArea* target = nullptr;
  Wide most = 0;
  for (const TVpScreenArea& area : areas) {
    if (area.Width <= 0 || area.Height <= 0) continue;
    if (target == nullptr) target = &area;
    const Wide across =
        std::min(left + width, Wide{area.Left} + area.Width) - std::max(left, Wide{area.Left});
    const Wide down =
        std::min(top + height, Wide{area.Top} + area.Height) - std::max(top, Wide{area.Top});
    if (across > 0 && down > 0 && across * down > most) {
      most = across * down;
      target = &area;
    }
  }
  if (target == nullptr) return;
  width = std::min<Wide>(width, target->Width);
  height = std::min<Wide>(height, target->Height);
  const Wide x = std::clamp<Wide>(left, target->Left, Wide{target->Left} + target->Width - width);
  const Wide y = std::clamp<Wide>(top, target->Top, Wide{target->Top} + target->Height - height);
  placement.Left = static_cast<int>(x);
  placement.Top = static_cast<int>(y);
  placement.Right = static_cast<int>(x + width);
  placement.Bottom = static_cast<int>(y + height);
}

// ---------------------------------------------------------------------------------------------

void WriteMainSettings(TVpIniFile& ini, const TVpMainSettings& settings,
                       const TVpWindowPlacement& placement, const TVpScreenInfo& screen,
                       const TVpHighlighterSet& highlighters) {
  TVpIniUpdate update(ini);
  ini.WriteInteger(kMainSection, "FormVersion", 0);
  WritePlacement(ini, kMainSection, placement, screen);
  WriteStoredProperties(ini, settings, highlighters);

  std::vector<std::pair<std::string, int>> recent;
  for (const TVpRecentFile& file : settings.RecentFiles)
    recent.emplace_back(file.Path, file.Tag);
  WriteTaggedList(ini, kMruFilesSection, recent);

  ini.WriteInteger("Default colors", "DefaultBackground", settings.DefaultBackground);
  ini.WriteInteger("Default colors", "DefaultTextColor", settings.DefaultTextColor);
  ini.WriteInteger("Default colors", "SelectBackground", settings.SelectBackground);
  ini.WriteInteger("Default colors", "SelectTextColor", settings.SelectTextColor);

  ini.WriteString("Default font", "Name", settings.DefaultFontName);
  ini.WriteInteger("Default font", "Size", settings.DefaultFontSize);
  ini.WriteInteger("Default font", "Script", settings.DefaultFontScript);

  ini.WriteInteger("Caret type", "Insert", settings.InsertCaret);
  ini.WriteInteger("Caret type", "Overwrite", settings.OverwriteCaret);

  ini.WriteInteger("Editor options", "RightEdge", settings.RightEdge);
  ini.WriteInteger("Editor options", "TabWidth", settings.TabWidth);
  ini.WriteInteger("Editor options", "IndentWidth", settings.IndentWidth);
  ini.WriteString("Editor options", "AutoReloadExt", settings.AutoReloadExt);
  for (int option = 0; option <= eoTrimTrailingSpaces; ++option) {
    const bool on = settings.EditorOptions.Contains(static_cast<TVpEditorOption>(option));
    ini.WriteString("Editor options", "Option" + std::to_string(option), on ? "1" : "0");
  }

  if (settings.TabbedDocuments)
    ini.WriteString(kDocumentWindowsSection, "Tabbed", "1");
  else
    ini.EraseSection(kDocumentWindowsSection);
  // Like the section above, left out while it holds the default.
  if (settings.FallbackEncoding != kDefaultFallbackCodePage)
    ini.WriteString(kEncodingSection, "Fallback", settings.FallbackEncoding);
  else
    ini.EraseSection(kEncodingSection);
  WriteHighlighterSections(ini, highlighters);
  // Last, and only while it differs from the default, so that a first-run file keeps its layout.
  if (settings.RestoreSession)
    ini.EraseSection(kSessionSection);
  else
    ini.WriteString(kSessionSection, "Restore", "0");
}

bool ReadMainSettings(const TVpIniFile& ini, TVpMainSettings& inOut,
                      TVpWindowPlacement& placementInOut, const TVpScreenInfo& screen,
                      TVpHighlighterSet& highlighters) {
  const int formVersion = ini.ReadInteger(kMainSection, "FormVersion", 0);
  if (!ini.ReadProblem().empty()) Report(ini.ReadProblem() + "; the default settings are used");
  if (formVersion < 0) return false;
  ReadPlacement(ini, kMainSection, placementInOut, screen);
  ReadStoredProperties(ini, inOut, highlighters);

  const TVpRecentFiles recent = ReadTaggedList(ini, kMruFilesSection, TVpRecentFiles::kCapacity);
  inOut.RecentFiles = recent.Items();

  inOut.DefaultBackground =
      ini.ReadInteger("Default colors", "DefaultBackground", inOut.DefaultBackground);
  inOut.DefaultTextColor =
      ini.ReadInteger("Default colors", "DefaultTextColor", inOut.DefaultTextColor);
  inOut.SelectBackground =
      ini.ReadInteger("Default colors", "SelectBackground", inOut.SelectBackground);
  inOut.SelectTextColor =
      ini.ReadInteger("Default colors", "SelectTextColor", inOut.SelectTextColor);

  inOut.DefaultFontName = ini.ReadString("Default font", "Name", inOut.DefaultFontName);
  inOut.DefaultFontSize =
      ReadIntegerIn(ini, "Default font", "Size", inOut.DefaultFontSize, 1, 1000);
  inOut.DefaultFontScript =
      ReadIntegerIn(ini, "Default font", "Script", inOut.DefaultFontScript, 0, 255);

  inOut.InsertCaret = static_cast<TVpEditCaretType>(
      ReadIntegerIn(ini, "Caret type", "Insert", inOut.InsertCaret, ctVerticalLine, ctBlock));
  inOut.OverwriteCaret = static_cast<TVpEditCaretType>(
      ReadIntegerIn(ini, "Caret type", "Overwrite", inOut.OverwriteCaret, ctVerticalLine, ctBlock));

  // The edge is drawn at RightEdge times the character width: keep that product far from
  // overflowing. The widths need no guard here: the editor clamps them to 1..256.
  inOut.RightEdge =
      ReadIntegerIn(ini, "Editor options", "RightEdge", inOut.RightEdge, -100000, 100000);
  inOut.TabWidth = ini.ReadInteger("Editor options", "TabWidth", inOut.TabWidth);
  inOut.IndentWidth = ini.ReadInteger("Editor options", "IndentWidth", inOut.IndentWidth);
  inOut.AutoReloadExt = ini.ReadString("Editor options", "AutoReloadExt", inOut.AutoReloadExt);
  // A missing key switches its option off.
  TVpEditorOptions options;
  for (int option = 0; option <= eoTrimTrailingSpaces; ++option) {
    if (ini.ReadInteger("Editor options", "Option" + std::to_string(option), 0) != 0)
      options.Include(static_cast<TVpEditorOption>(option));
  }
  inOut.EditorOptions = options;
  inOut.TabbedDocuments =
      ini.ReadInteger(kDocumentWindowsSection, "Tabbed", inOut.TabbedDocuments ? 1 : 0) != 0;
  // Only a code page the program knows; anything else keeps the default.
  if (const auto fallback =
          TVpFileEncoding::FromName(ini.ReadString(kEncodingSection, "Fallback", ""));
      fallback && fallback->Kind == fekCodePage)
    inOut.FallbackEncoding = fallback->CodePage;
  inOut.RestoreSession =
      ini.ReadInteger(kSessionSection, "Restore", inOut.RestoreSession ? 1 : 0) != 0;
  ReadHighlighterSections(ini, highlighters);
  return true;
}

// ---------------------------------------------------------------------------------------------

void WriteSearchSettings(TVpIniFile& ini, const TVpSearchSettings& settings,
                         const TVpWindowPlacement& placement, const TVpScreenInfo& screen) {
  TVpIniUpdate update(ini);
  auto boolText = [](bool value) { return value ? "True" : "False"; };
  ini.WriteInteger(kSearchSection, "FormVersion", 0);
  WritePlacement(ini, kSearchSection, placement, screen);
  ini.WriteString(kSearchSection, "cbSearchCaseSensitive_Checked",
                  boolText(settings.CaseSensitive));
  ini.WriteString(kSearchSection, "cbSearchFromCursor_Checked", boolText(settings.FromCursor));
  ini.WriteString(kSearchSection, "cbSearchSelectedOnly_Checked", boolText(settings.SelectedOnly));
  ini.WriteString(kSearchSection, "cbSearchWholeWords_Checked", boolText(settings.WholeWords));
  ini.WriteInteger(kSearchSection, "rgSearchDirection_ItemIndex", settings.Direction);
  ini.EraseSection(kHistorySection);
  if (!settings.History.empty()) {
    ini.WriteInteger(kHistorySection, "Count", static_cast<int>(settings.History.size()));
    for (std::size_t i = 0; i < settings.History.size(); ++i)
      ini.WriteString(kHistorySection, "Item" + std::to_string(i),
                      QuotedForIni(settings.History[i]));
  }
}

void ReadSearchSettings(const TVpIniFile& ini, TVpSearchSettings& inOut) {
  if (ini.ReadInteger(kSearchSection, "FormVersion", 0) < 0) return;
  ReadBoolProperty(ini, kSearchSection, "cbSearchCaseSensitive_Checked", inOut.CaseSensitive);
  ReadBoolProperty(ini, kSearchSection, "cbSearchFromCursor_Checked", inOut.FromCursor);
  ReadBoolProperty(ini, kSearchSection, "cbSearchSelectedOnly_Checked", inOut.SelectedOnly);
  ReadBoolProperty(ini, kSearchSection, "cbSearchWholeWords_Checked", inOut.WholeWords);
  if (ini.ValueExists(kSearchSection, "rgSearchDirection_ItemIndex")) {
    // A radio group of two buttons: forward or backward, nothing else.
    const int direction = ParsePropertyInteger(
        Trimmed(ini.ReadString(kSearchSection, "rgSearchDirection_ItemIndex", "")));
    inOut.Direction = direction <= 0 ? 0 : 1;
  }
  const int count = ParsePropertyInteger(Trimmed(ini.ReadString(kHistorySection, "Count", "0")));
  if (count <= 0) return;
  // However many items the file claims, it cannot hold more than it has keys.
  const int n = std::min(count, ini.KeyCount(kHistorySection));
  std::vector<std::string> history;
  history.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    history.push_back(ini.ReadString(kHistorySection, "Item" + std::to_string(i), ""));
  inOut.History = std::move(history);
}

// ---------------------------------------------------------------------------------------------

std::vector<TColor> ReadMruColors(const TVpIniFile& ini, int capacity) {
  std::vector<TColor> colors;
  const TVpRecentFiles list = ReadTaggedList(ini, kMruColorsSection, capacity);
  for (const TVpRecentFile& item : list.Items()) {
    if (static_cast<int>(colors.size()) >= capacity) break;
    colors.push_back(item.Tag);
  }
  return colors;
}

void WriteMruColors(TVpIniFile& ini, const std::vector<TColor>& colors) {
  TVpIniUpdate update(ini);
  std::vector<std::pair<std::string, int>> items;
  for (TColor color : colors)
    items.emplace_back(std::to_string(color), color);
  WriteTaggedList(ini, kMruColorsSection, items);
}

// ---------------------------------------------------------------------------------------------

namespace {

class FileCloser {
 public:
  explicit FileCloser(int fd) : fd_(fd) {}
  ~FileCloser() { ::close(fd_); }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  int fd_;
};

// Reads exactly size bytes; false at a read error or an early end of the file.
bool ReadExactly(int fd, void* data, std::size_t size) {
  auto* out = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, out, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies the file open at fd, from its start, to copyPath in one atomic replace. Returns what
// went wrong, or an empty text.
std::string CopyWholeFile(int fd, const std::string& path, const std::string& copyPath) {
  struct stat st {};
  if (::stat(copyPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return VpFileErrorText("write", copyPath, kVpNotRegularFile);
  if (::lseek(fd, 0, SEEK_SET) != 0) return VpFileErrorText("read", path, errno);
  try {
    TVpEditFileWriter writer(copyPath);
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        return VpFileErrorText("read", path, errno);
      }
      writer.Write(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    writer.Commit();
  } catch (const EVpStreamError& e) {
    return VpFileErrorText("write", copyPath, e.ErrorCode);
  }
  return {};
}

}  // namespace

bool LoadKeystrokesFile(const std::string& path, TVpEditKeyStrokes& keys) {
  auto fallBack = [&] {
    keys.ResetDefaults();
    return false;
  };
  int fd = -1;
  if (const int error = VpOpenRegularFile(path, fd); error != 0) {
    if (error != ENOENT)
      Report(VpFileErrorText("read", path, error) + "; the default key bindings are used");
    return fallBack();
  }
  FileCloser closer(fd);
  // The defaults replace an invalid file when the bindings are saved: keep what it held.
  auto invalid = [&] {
    const std::string copy = path + ".bad";
    const std::string problem = CopyWholeFile(fd, path, copy);
    Report("\"" + path + "\" is not a valid key-binding file; " +
           (problem.empty() ? "it was kept as \"" + copy + "\""
                            : "no copy of it was kept (" + problem + ")") +
           " and the default key bindings are used");
    return fallBack();
  };
  std::uint8_t header[TVpEditKeyStrokes::kStreamHeaderSize];
  if (!ReadExactly(fd, header, sizeof header)) return invalid();
  const auto count = static_cast<std::int32_t>(static_cast<std::uint32_t>(header[0]) |
                                               (static_cast<std::uint32_t>(header[1]) << 8) |
                                               (static_cast<std::uint32_t>(header[2]) << 16) |
                                               (static_cast<std::uint32_t>(header[3]) << 24));
  // A negative or absurd count, or a file shorter than its count, is not a list we wrote.
  if (count < 0 || count > kMaxKeystrokes) return invalid();
  std::vector<std::uint8_t> data(TVpEditKeyStrokes::kStreamHeaderSize +
                                 TVpEditKeyStrokes::kStreamItemSize *
                                     static_cast<std::size_t>(count));
  std::copy(std::begin(header), std::end(header), data.begin());
  if (!ReadExactly(fd, data.data() + sizeof header, data.size() - sizeof header)) return invalid();
  try {
    keys.Clear();
    keys.LoadFromStream(data);
  } catch (const std::exception&) {
    return invalid();
  }
  return true;
}

void SaveKeystrokesFile(const std::string& path, const TVpEditKeyStrokes& keys) {
  // What cannot be read cannot be kept: the bindings held now are the defaults that stood in for
  // it, and replacing it would lose the user's own. The settings file is refused the same way.
  int fd = -1;
  if (const int error = VpOpenRegularFile(path, fd); error != 0 && error != ENOENT)
    throw EVpIniError(
        VpFileErrorText(error == kVpNotRegularFile ? "write" : "update", path, error));
  if (fd >= 0) ::close(fd);
  std::vector<std::uint8_t> data;
  keys.SaveToStream(data);
  VpReplaceFile(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

}  // namespace vp
