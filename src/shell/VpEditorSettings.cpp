/*
 * Keeps one set of editor settings and key bindings and passes each change on to the editors that
 * follow it. The value setters go through Store, which writes the value and then emits Changed
 * with the setting's tag; the connection made by Follow answers by applying that one setting to
 * its editor. The signal carries no value, so receivers read the current one from this object. An
 * editor gets the full set once, when Follow starts, and single settings after that.
 */
#include "VpEditorSettings.h"

#include <utility>

#include "ShellSupport.h"
#include "VpEditWidget.h"

namespace vp {

namespace {

// The font a setting changes, applied to one editor.
template <typename F>
void ChangeFont(TCustomVpEdit& editor, F&& change) {
  // Changes a copy of the editor's font and hands it back whole, so the fields that change leaves
  // alone keep the editor's present values.
  TVpFont font = editor.Font();
  change(font);
  editor.SetFont(font);
}

}  // namespace

TVpEditorSettings::TVpEditorSettings(QObject* parent) : QObject(parent) {
  // Starts with the default bindings, so an editor that follows before SetKeystrokes is called
  // already has them.
  keystrokes_.ResetDefaults();
}

TVpEditorSettings::~TVpEditorSettings() = default;

// The value has to be written before the signal goes out, because receivers read it from values_.
// Nothing is compared here: setting the same value again still emits Changed. T is deduced from
// the member as well as the value's own type V, so the value only needs to be assignable to the
// member.
template <typename T, typename V>
void TVpEditorSettings::Store(T TVpEditorSettingValues::*field, V&& value, TVpEditorSetting what) {
  values_.*field = std::forward<V>(value);
  emit Changed(what);
}

// Sends each differing value through its setter, so a receiver gets one signal per changed setting
// and none for equal ones. now refers to values_ itself, not to a copy. The key bindings are not
// part of these values and stay as they are. A new member of TVpEditorSettingValues needs its own
// line here, or Assign leaves it out.
void TVpEditorSettings::Assign(const TVpEditorSettingValues& v) {
  const TVpEditorSettingValues& now = values_;
  if (v.DefaultBackground != now.DefaultBackground) SetDefaultBackground(v.DefaultBackground);
  if (v.DefaultTextColor != now.DefaultTextColor) SetDefaultTextColor(v.DefaultTextColor);
  if (v.SelectBackground != now.SelectBackground) SetSelectBackground(v.SelectBackground);
  if (v.SelectTextColor != now.SelectTextColor) SetSelectTextColor(v.SelectTextColor);
  if (v.DefaultFontName != now.DefaultFontName) SetDefaultFontName(v.DefaultFontName);
  if (v.DefaultFontSize != now.DefaultFontSize) SetDefaultFontSize(v.DefaultFontSize);
  if (v.DefaultFontScript != now.DefaultFontScript) SetDefaultFontScript(v.DefaultFontScript);
  if (v.InsertCaret != now.InsertCaret) SetInsertCaret(v.InsertCaret);
  if (v.OverwriteCaret != now.OverwriteCaret) SetOverwriteCaret(v.OverwriteCaret);
  if (v.RightEdge != now.RightEdge) SetRightEdge(v.RightEdge);
  if (v.TabWidth != now.TabWidth) SetTabWidth(v.TabWidth);
  if (v.IndentWidth != now.IndentWidth) SetIndentWidth(v.IndentWidth);
  // The setter rewrites the text, so the stored form may differ from v's. "cpp h" is stored as
  // "cpp,h", and assigning "cpp h" again counts as a change and signals once more.
  if (v.AutoReloadExt != now.AutoReloadExt) SetAutoReloadExt(v.AutoReloadExt);
  if (v.EditorOptions != now.EditorOptions) SetEditorOptions(v.EditorOptions);
  if (v.TabbedDocuments != now.TabbedDocuments) SetTabbedDocuments(v.TabbedDocuments);
  // The setter may refuse the name; the old encoding then stays and no signal is sent.
  if (v.FallbackEncoding != now.FallbackEncoding) SetFallbackEncoding(v.FallbackEncoding);
  if (v.RestoreSession != now.RestoreSession) SetRestoreSession(v.RestoreSession);
}

void TVpEditorSettings::SetDefaultBackground(TColor value) {
  Store(&TVpEditorSettingValues::DefaultBackground, value, TVpEditorSetting::DefaultBackground);
}

void TVpEditorSettings::SetDefaultTextColor(TColor value) {
  Store(&TVpEditorSettingValues::DefaultTextColor, value, TVpEditorSetting::DefaultTextColor);
}

void TVpEditorSettings::SetSelectBackground(TColor value) {
  Store(&TVpEditorSettingValues::SelectBackground, value, TVpEditorSetting::SelectBackground);
}

void TVpEditorSettings::SetSelectTextColor(TColor value) {
  Store(&TVpEditorSettingValues::SelectTextColor, value, TVpEditorSetting::SelectTextColor);
}

void TVpEditorSettings::SetDefaultFontName(const std::string& value) {
  Store(&TVpEditorSettingValues::DefaultFontName, value, TVpEditorSetting::FontName);
}

void TVpEditorSettings::SetDefaultFontSize(int value) {
  Store(&TVpEditorSettingValues::DefaultFontSize, value, TVpEditorSetting::FontSize);
}

void TVpEditorSettings::SetDefaultFontScript(int value) {
  Store(&TVpEditorSettingValues::DefaultFontScript, value, TVpEditorSetting::FontScript);
}

void TVpEditorSettings::SetEditorOptions(TVpEditorOptions value) {
  Store(&TVpEditorSettingValues::EditorOptions, value, TVpEditorSetting::EditorOptions);
}

void TVpEditorSettings::SetInsertCaret(TVpEditCaretType value) {
  Store(&TVpEditorSettingValues::InsertCaret, value, TVpEditorSetting::InsertCaret);
}

void TVpEditorSettings::SetOverwriteCaret(TVpEditCaretType value) {
  Store(&TVpEditorSettingValues::OverwriteCaret, value, TVpEditorSetting::OverwriteCaret);
}

void TVpEditorSettings::SetRightEdge(int value) {
  Store(&TVpEditorSettingValues::RightEdge, value, TVpEditorSetting::RightEdge);
}

void TVpEditorSettings::SetTabWidth(int value) {
  Store(&TVpEditorSettingValues::TabWidth, value, TVpEditorSetting::TabWidth);
}

void TVpEditorSettings::SetIndentWidth(int value) {
  Store(&TVpEditorSettingValues::IndentWidth, value, TVpEditorSetting::IndentWidth);
}

void TVpEditorSettings::SetAutoReloadExt(const std::string& value) {
  // Splitting and joining gives the list one form whatever separators were typed: "cpp h" becomes
  // "cpp,h". Text without words becomes empty.
  Store(&TVpEditorSettingValues::AutoReloadExt, JoinCommaText(SplitCommaText(value)),
        TVpEditorSetting::AutoReloadExt);
}

void TVpEditorSettings::SetFallbackEncoding(const std::string& value) {
  const auto encoding = TVpFileEncoding::FromName(value);
  // A name that is unknown, or known but not a code page, is dropped without a signal. What gets
  // stored is the name the lookup returns, not the caller's spelling.
  if (!encoding || encoding->Kind != fekCodePage) return;
  Store(&TVpEditorSettingValues::FallbackEncoding, encoding->CodePage,
        TVpEditorSetting::FallbackEncoding);
}

void TVpEditorSettings::SetTabbedDocuments(bool value) {
  Store(&TVpEditorSettingValues::TabbedDocuments, value, TVpEditorSetting::TabbedDocuments);
}

void TVpEditorSettings::SetRestoreSession(bool value) {
  Store(&TVpEditorSettingValues::RestoreSession, value, TVpEditorSetting::RestoreSession);
}

void TVpEditorSettings::SetKeystrokes(const TVpEditKeyStrokes& keys) {
  // When the caller passes this object's own list there is nothing to copy, but Changed still goes
  // out, so followers pick up bindings that were edited in place.
  if (&keys != &keystrokes_) keystrokes_.Assign(keys);
  emit Changed(TVpEditorSetting::Keystrokes);
}

// Pushes everything an editor can take. Name, size, script and text colour are all fields of the
// font, so they go in one ChangeFont call and the editor's font is set once instead of four times.
// A new editor setting belongs both here and in the switch of the other ApplyTo, or it reaches
// editors only at the start or only on a change.
void TVpEditorSettings::ApplyTo(TCustomVpEdit& editor) const {
  const TVpEditorSettingValues& v = values_;
  editor.SetColor(v.DefaultBackground);
  ChangeFont(editor, [&v](TVpFont& f) {
    f.Name = v.DefaultFontName;
    f.Size = v.DefaultFontSize;
    f.Charset = v.DefaultFontScript;
    f.Color = v.DefaultTextColor;
  });
  editor.SelectedColor().SetBackground(v.SelectBackground);
  editor.SelectedColor().SetForeground(v.SelectTextColor);
  editor.SetOptions(v.EditorOptions);
  editor.SetInsertCaret(v.InsertCaret);
  editor.SetOverwriteCaret(v.OverwriteCaret);
  editor.SetRightEdge(v.RightEdge);
  editor.SetIndentWidth(v.IndentWidth);
  editor.SetTabWidth(v.TabWidth);
  // Hands over the address of this object's own list, not a copy made for the editor.
  editor.SetKeystrokes(&keystrokes_);
}

void TVpEditorSettings::ApplyTo(TCustomVpEdit& editor, TVpEditorSetting what) const {
  const TVpEditorSettingValues& v = values_;
  switch (what) {
    case TVpEditorSetting::DefaultBackground:
      editor.SetColor(v.DefaultBackground);
      break;
    case TVpEditorSetting::DefaultTextColor:
      // The text colour is part of the font, so it takes the same route as name, size and script,
      // while the background has a setter of its own.
      ChangeFont(editor, [&v](TVpFont& f) { f.Color = v.DefaultTextColor; });
      break;
    case TVpEditorSetting::SelectBackground:
      editor.SelectedColor().SetBackground(v.SelectBackground);
      break;
    case TVpEditorSetting::SelectTextColor:
      editor.SelectedColor().SetForeground(v.SelectTextColor);
      break;
    case TVpEditorSetting::FontName:
      ChangeFont(editor, [&v](TVpFont& f) { f.Name = v.DefaultFontName; });
      break;
    case TVpEditorSetting::FontSize:
      ChangeFont(editor, [&v](TVpFont& f) { f.Size = v.DefaultFontSize; });
      break;
    case TVpEditorSetting::FontScript:
      ChangeFont(editor, [&v](TVpFont& f) { f.Charset = v.DefaultFontScript; });
      break;
    case TVpEditorSetting::EditorOptions:
      editor.SetOptions(v.EditorOptions);
      break;
    case TVpEditorSetting::InsertCaret:
      editor.SetInsertCaret(v.InsertCaret);
      break;
    case TVpEditorSetting::OverwriteCaret:
      editor.SetOverwriteCaret(v.OverwriteCaret);
      break;
    case TVpEditorSetting::RightEdge:
      editor.SetRightEdge(v.RightEdge);
      break;
    case TVpEditorSetting::TabWidth:
      editor.SetTabWidth(v.TabWidth);
      break;
    case TVpEditorSetting::IndentWidth:
      editor.SetIndentWidth(v.IndentWidth);
      break;
    case TVpEditorSetting::Keystrokes:
      editor.SetKeystrokes(&keystrokes_);
      break;
    // These settings change nothing in an editor. They are listed by name instead of under a
    // default label, so a compiler that checks enum switches can point out a new setting nobody
    // handled.
    case TVpEditorSetting::AutoReloadExt:
    case TVpEditorSetting::FallbackEncoding:
    case TVpEditorSetting::TabbedDocuments:
    case TVpEditorSetting::RestoreSession:
      break;
  }
}

void TVpEditorSettings::Follow(TVpEdit& editor) const {
  // Brings the editor up to date first, since the connection only reports later changes. Call this
  // once per editor: a second call adds a second connection, and each change would then be applied
  // twice.
  ApplyTo(editor.Editor());
  // The editor is the connection's context: the connection ends with either side.
  connect(this, &TVpEditorSettings::Changed, &editor,
          [this, &editor](TVpEditorSetting what) { ApplyTo(editor.Editor(), what); });
}

}  // namespace vp
