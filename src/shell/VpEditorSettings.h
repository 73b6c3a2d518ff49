// TVpEditorSettings: what every document's editor shares (colours, font, options, caret shapes,
// widths, key bindings) and the editor-wide choices beside them (the auto-reload list, the
// fallback code page, tabbed documents). The main window owns one and keeps it in the settings
// files; the option dialogs change it; every document follows it through Changed.
#pragma once

#include <QObject>
#include <cstdint>
#include <string>

#include "VpEdit.h"
#include "VpEditKeyCmds.h"
#include "VpEditTypes.h"
#include "VpFileEncoding.h"

namespace vp {

class TVpEdit;

// Every value of the settings but the key bindings, initialised to what a first start has.
struct TVpEditorSettingValues {
  TColor DefaultBackground = 0x800000;  // navy
  TColor DefaultTextColor = 0xFFFFFF;   // white
  TColor SelectBackground = 0xC0C0C0;   // silver
  TColor SelectTextColor = 0;           // black
  std::string DefaultFontName = "Courier New";
  int DefaultFontSize = 10;
  int DefaultFontScript = 204;
  TVpEditCaretType InsertCaret = ctHorizontalLine;
  TVpEditCaretType OverwriteCaret = ctHalfBlock;
  int RightEdge = 80;
  int TabWidth = 8;
  int IndentWidth = 2;
  std::string AutoReloadExt = "log,err";
  TVpEditorOptions EditorOptions;  // empty on a first start
  bool TabbedDocuments = false;    // the document area shows tabs, not overlapping windows
  // The code page of files that are neither marked nor valid UTF-8.
  std::string FallbackEncoding{kDefaultFallbackCodePage};
  bool RestoreSession = true;  // a start without files opens what the last exit left open
};

// What Changed reports: one value of the settings.
enum class TVpEditorSetting : std::uint8_t {
  DefaultBackground,
  DefaultTextColor,
  SelectBackground,
  SelectTextColor,
  FontName,
  FontSize,
  FontScript,
  EditorOptions,
  InsertCaret,
  OverwriteCaret,
  RightEdge,
  TabWidth,
  IndentWidth,
  AutoReloadExt,
  FallbackEncoding,
  TabbedDocuments,
  RestoreSession,
  Keystrokes,
};

class TVpEditorSettings : public QObject {
  Q_OBJECT

 public:
  // First-start values and the default key bindings.
  explicit TVpEditorSettings(QObject* parent = nullptr);
  ~TVpEditorSettings() override;

  const TVpEditorSettingValues& Values() const { return values_; }
  // Takes every value of values; each one that differs from the one in force goes through its
  // setter (and so is checked, stored and reported), the others are left alone.
  void Assign(const TVpEditorSettingValues& values);

  // Each setter stores its value and reports it, also when it equals the one in force: whoever
  // follows the settings ends up with exactly that value.
  void SetDefaultBackground(TColor value);
  void SetDefaultTextColor(TColor value);
  void SetSelectBackground(TColor value);
  void SetSelectTextColor(TColor value);
  void SetDefaultFontName(const std::string& value);
  void SetDefaultFontSize(int value);
  void SetDefaultFontScript(int value);
  void SetEditorOptions(TVpEditorOptions value);
  void SetInsertCaret(TVpEditCaretType value);
  void SetOverwriteCaret(TVpEditCaretType value);
  void SetRightEdge(int value);
  void SetTabWidth(int value);
  void SetIndentWidth(int value);
  // Comma text; kept normalised.
  void SetAutoReloadExt(const std::string& value);
  // A code page the program knows; any other name changes nothing and reports nothing.
  void SetFallbackEncoding(const std::string& value);
  void SetTabbedDocuments(bool value);
  void SetRestoreSession(bool value);

  // The key bindings; every editor that follows the settings keeps a copy of its own.
  const TVpEditKeyStrokes& Keystrokes() const { return keystrokes_; }
  void SetKeystrokes(const TVpEditKeyStrokes& keys);

  // Copies every value an editor has into editor (what a new document starts with), or only the
  // one that changed. Values that are no editor's (the auto-reload list, the fallback code page,
  // tabbed documents, the session) leave it as it is.
  void ApplyTo(TCustomVpEdit& editor) const;
  void ApplyTo(TCustomVpEdit& editor, TVpEditorSetting what) const;
  // Applies every value to editor now and each change from now on, for as long as both exist.
  void Follow(TVpEdit& editor) const;

 signals:
  void Changed(vp::TVpEditorSetting what);

 private:
  template <typename T, typename V>
  void Store(T TVpEditorSettingValues::*field, V&& value, TVpEditorSetting what);

  TVpEditorSettingValues values_;
  TVpEditKeyStrokes keystrokes_;
};

}  // namespace vp
