// The settings file and the key-binding file: where they live, and the sections that the main
// window, the search dialogs and the colours dialog keep in the settings file. Key names, their
// order and their value encodings are a file format other instances and older runs read, so
// they are fixed here and nowhere else.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "VpEditKeyCmds.h"
#include "VpEditTypes.h"
#include "VpEditorSettings.h"
#include "VpHighlighterSet.h"
#include "VpIniFile.h"
#include "VpRecentFiles.h"

namespace vp {

// "vellumpad.ini" and "vellumpad.kst" (named after the running program): beside the executable when
// that folder is writable (portable use), otherwise in $XDG_CONFIG_HOME/vellumpad/
// (~/.config/vellumpad/), which is created when missing.
std::string SettingsFileName();
std::string KeystrokesFileName();
// The rule behind both: the program's name with its extension replaced by extension and the
// name lower-cased (the folders keep their case), beside the program when besideProgram is
// true, else in configFolder.
std::string SettingsFilePathFor(std::string_view exePath, std::string_view extension,
                                bool besideProgram, std::string_view configFolder);

// Receives what was wrong with a settings file found while reading it (not a regular file, not
// readable, a key-binding file put aside as invalid); the program goes on with defaults. Without
// a receiver of its own the text goes to the standard error stream. Returns the previous one.
using TVpSettingsReport = std::function<void(const std::string&)>;
TVpSettingsReport SetSettingsReport(TVpSettingsReport report);

// A window's placement as the settings file keeps it. Found tells after ReadPlacement whether
// the file held a position.
struct TVpWindowPlacement {
  int Flags = 0;
  int ShowCmd = 1;  // 1 normal, 2 minimized, 3 maximized
  int PixelsPerInch = 96;
  int MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Found = false;
};

struct TVpScreenInfo {
  int Width = 1024;
  int Height = 768;
  int PixelsPerInch = 96;
};

// Flags, ShowCmd, PixelsPerInch (the screen's), MinMaxPos(WxH), MinMaxPos, NormPos(WxH), NormPos,
// Visible=0.
void WritePlacement(TVpIniFile& ini, std::string_view section, const TVpWindowPlacement& placement,
                    const TVpScreenInfo& screen);
// Reads into inOut what the file holds (the key of the current resolution first, then the plain
// one). Returns true, with Found set, when a position should be applied: one was found, it was
// written at the screen's current pixels per inch and its normal rectangle has Left < Right.
// ShowCmd is mapped to 1, 2 or 3; other values and a missing key leave inOut.ShowCmd as it was,
// so set it to the window's own default (3 for the main window) before the call. Position
// numbers that are missing or unreadable keep inOut's.
bool ReadPlacement(const TVpIniFile& ini, std::string_view section, TVpWindowPlacement& inOut,
                   const TVpScreenInfo& screen);

// A screen's usable area (without panels and docks), in window coordinates.
struct TVpScreenArea {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// Fits the normal rectangle of a placement into the area it overlaps most, or into the first
// area (put the primary screen first) when it overlaps none: the size shrinks to the area's
// first, then the rectangle moves inside it. Without areas the placement stays as it is.
void FitPlacementToScreens(TVpWindowPlacement& placement, const std::vector<TVpScreenArea>& areas);

// Every setting of the main window, initialised to what a first start has: the editor settings
// and what the main window keeps beside them.
struct TVpMainSettings : TVpEditorSettingValues {
  std::vector<TVpRecentFile> RecentFiles;  // most recent first
  std::string OpenDialogInitialDir;
};

// The main window's whole state, written when it is destroyed: [Highlighters] (placement and the
// stored highlighter properties), [MRU files], [Default colors], [Default font], [Caret type],
// [Editor options], in that order, as one update of the file; then [Document windows] with
// Tabbed=1 while documents show as tabs (without tabs the section is left out, so a file of
// overlapping windows keeps the layout older runs wrote), and [Encoding] with Fallback=NAME while
// the fallback code page is not the default one; then, after the highlighters' sections, [Session]
// with Restore=0 while a start is not to reopen the last session (left out while it is).
void WriteMainSettings(TVpIniFile& ini, const TVpMainSettings& settings,
                       const TVpWindowPlacement& placement, const TVpScreenInfo& screen,
                       const TVpHighlighterSet& highlighters);
// Reads what WriteMainSettings writes; inOut values are the defaults for missing keys, and for
// values that do not parse or lie outside what the program can use (font size 1..1000, script
// 0..255, caret 0..3, right edge within +-100000). Option keys that are missing switch their
// option off. Returns false, changing nothing, when FormVersion is below 0. Highlighter
// attributes and options are set on the instances of the set (which notifies their editors); an
// unparsable colour there reads as 0.
bool ReadMainSettings(const TVpIniFile& ini, TVpMainSettings& inOut,
                      TVpWindowPlacement& placementInOut, const TVpScreenInfo& screen,
                      TVpHighlighterSet& highlighters);

// The search and replace dialogs' section "SearchReplace" and its history section.
struct TVpSearchSettings {
  bool CaseSensitive = false, FromCursor = false, SelectedOnly = false, WholeWords = false;
  int Direction = 0;                 // 0 forward, 1 backward
  std::vector<std::string> History;  // most recent first
};

void WriteSearchSettings(TVpIniFile& ini, const TVpSearchSettings& settings,
                         const TVpWindowPlacement& placement, const TVpScreenInfo& screen);
void ReadSearchSettings(const TVpIniFile& ini, TVpSearchSettings& inOut);

// The colours dialog's recent colours, section "MRU colors", most recent first.
std::vector<TColor> ReadMruColors(const TVpIniFile& ini, int capacity);
void WriteMruColors(TVpIniFile& ini, const std::vector<TColor>& colors);

// Loads the binary key-binding file into keys. Returns false and leaves the defaults in keys
// when the file is missing, unreadable, not a regular file or not a valid binding list; all but
// a missing file are reported. An invalid list is first copied to path + ".bad" (replacing an
// older copy), since the defaults will take its place when the bindings are saved.
bool LoadKeystrokesFile(const std::string& path, TVpEditKeyStrokes& keys);
// Writes keys to the file in one atomic replace; throws EVpIniError naming the file on failure,
// also when something other than a regular file stands under the name, or a file that cannot be
// read (the bindings it holds would be lost).
void SaveKeystrokesFile(const std::string& path, const TVpEditKeyStrokes& keys);

}  // namespace vp
