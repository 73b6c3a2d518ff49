// Editor commands and the key bindings that produce them.
//
// A command is a 16-bit number with a name. A binding maps one keystroke, or a sequence of two,
// to a command; a binding list is an ordered collection of bindings with a compact binary form
// (the key-binding file). Keys are virtual-key codes and modifier sets throughout, whatever the
// window system calls them; translating the window system's keys is the widget layer's job.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "VpEditTypes.h"
#include "VpVirtualKeys.h"

namespace vp {

// ---------------------------------------------------------------------------------------------
// Commands

using TVpEditorCommand = std::uint16_t;

// Caret movement; the same number + 100 moves the caret and extends the selection.
inline constexpr TVpEditorCommand ecNone = 0;
inline constexpr TVpEditorCommand ecLeft = 1;
inline constexpr TVpEditorCommand ecRight = 2;
inline constexpr TVpEditorCommand ecUp = 3;
inline constexpr TVpEditorCommand ecDown = 4;
inline constexpr TVpEditorCommand ecWordLeft = 5;
inline constexpr TVpEditorCommand ecWordRight = 6;
inline constexpr TVpEditorCommand ecLineStart = 7;
inline constexpr TVpEditorCommand ecLineEnd = 8;
inline constexpr TVpEditorCommand ecPageUp = 9;
inline constexpr TVpEditorCommand ecPageDown = 10;
inline constexpr TVpEditorCommand ecPageLeft = 11;
inline constexpr TVpEditorCommand ecPageRight = 12;
inline constexpr TVpEditorCommand ecPageTop = 13;
inline constexpr TVpEditorCommand ecPageBottom = 14;
inline constexpr TVpEditorCommand ecEditorTop = 15;
inline constexpr TVpEditorCommand ecEditorBottom = 16;
inline constexpr TVpEditorCommand ecGotoXY = 17;

inline constexpr TVpEditorCommand ecSelLeft = 101;
inline constexpr TVpEditorCommand ecSelRight = 102;
inline constexpr TVpEditorCommand ecSelUp = 103;
inline constexpr TVpEditorCommand ecSelDown = 104;
inline constexpr TVpEditorCommand ecSelWordLeft = 105;
inline constexpr TVpEditorCommand ecSelWordRight = 106;
inline constexpr TVpEditorCommand ecSelLineStart = 107;
inline constexpr TVpEditorCommand ecSelLineEnd = 108;
inline constexpr TVpEditorCommand ecSelPageUp = 109;
inline constexpr TVpEditorCommand ecSelPageDown = 110;
inline constexpr TVpEditorCommand ecSelPageLeft = 111;
inline constexpr TVpEditorCommand ecSelPageRight = 112;
inline constexpr TVpEditorCommand ecSelPageTop = 113;
inline constexpr TVpEditorCommand ecSelPageBottom = 114;
inline constexpr TVpEditorCommand ecSelEditorTop = 115;
inline constexpr TVpEditorCommand ecSelEditorBottom = 116;
inline constexpr TVpEditorCommand ecSelGotoXY = 117;

inline constexpr TVpEditorCommand ecSelectAll = 199;
inline constexpr TVpEditorCommand ecCopy = 201;

inline constexpr TVpEditorCommand ecScrollUp = 211;
inline constexpr TVpEditorCommand ecScrollDown = 212;
inline constexpr TVpEditorCommand ecScrollLeft = 213;
inline constexpr TVpEditorCommand ecScrollRight = 214;

inline constexpr TVpEditorCommand ecInsertMode = 221;
inline constexpr TVpEditorCommand ecOverwriteMode = 222;
inline constexpr TVpEditorCommand ecToggleMode = 223;

inline constexpr TVpEditorCommand ecNormalSelect = 231;
inline constexpr TVpEditorCommand ecColumnSelect = 232;
inline constexpr TVpEditorCommand ecLineSelect = 233;

inline constexpr TVpEditorCommand ecMatchBracket = 250;

inline constexpr TVpEditorCommand ecGotoMarker0 = 301;
inline constexpr TVpEditorCommand ecGotoMarker1 = 302;
inline constexpr TVpEditorCommand ecGotoMarker2 = 303;
inline constexpr TVpEditorCommand ecGotoMarker3 = 304;
inline constexpr TVpEditorCommand ecGotoMarker4 = 305;
inline constexpr TVpEditorCommand ecGotoMarker5 = 306;
inline constexpr TVpEditorCommand ecGotoMarker6 = 307;
inline constexpr TVpEditorCommand ecGotoMarker7 = 308;
inline constexpr TVpEditorCommand ecGotoMarker8 = 309;
inline constexpr TVpEditorCommand ecGotoMarker9 = 310;
inline constexpr TVpEditorCommand ecSetMarker0 = 351;
inline constexpr TVpEditorCommand ecSetMarker1 = 352;
inline constexpr TVpEditorCommand ecSetMarker2 = 353;
inline constexpr TVpEditorCommand ecSetMarker3 = 354;
inline constexpr TVpEditorCommand ecSetMarker4 = 355;
inline constexpr TVpEditorCommand ecSetMarker5 = 356;
inline constexpr TVpEditorCommand ecSetMarker6 = 357;
inline constexpr TVpEditorCommand ecSetMarker7 = 358;
inline constexpr TVpEditorCommand ecSetMarker8 = 359;
inline constexpr TVpEditorCommand ecSetMarker9 = 360;

inline constexpr TVpEditorCommand ecDeleteLastChar = 501;
inline constexpr TVpEditorCommand ecDeleteChar = 502;
inline constexpr TVpEditorCommand ecDeleteWord = 503;
inline constexpr TVpEditorCommand ecDeleteLastWord = 504;
inline constexpr TVpEditorCommand ecDeleteBOL = 505;
inline constexpr TVpEditorCommand ecDeleteEOL = 506;
inline constexpr TVpEditorCommand ecDeleteLine = 507;
inline constexpr TVpEditorCommand ecClearAll = 508;
inline constexpr TVpEditorCommand ecLineBreak = 509;
inline constexpr TVpEditorCommand ecInsertLine = 510;
inline constexpr TVpEditorCommand ecChar = 511;
inline constexpr TVpEditorCommand ecImeStr = 550;

inline constexpr TVpEditorCommand ecUndo = 601;
inline constexpr TVpEditorCommand ecRedo = 602;
inline constexpr TVpEditorCommand ecCut = 603;
inline constexpr TVpEditorCommand ecPaste = 604;
inline constexpr TVpEditorCommand ecBlockIndent = 610;
inline constexpr TVpEditorCommand ecBlockUnindent = 611;
inline constexpr TVpEditorCommand ecTab = 612;
inline constexpr TVpEditorCommand ecShiftTab = 613;

// Named, but the editor gives it no behaviour.
inline constexpr TVpEditorCommand ecAutoCompletion = 650;

// Commands from here up belong to the application: the editor hands them on unexecuted.
inline constexpr TVpEditorCommand ecUserFirst = 1001;

// The number of named commands.
inline constexpr int kVpEditorCommandNameCount = 90;

// The command's name, or its number in decimal when it has none.
std::string EditorCommandToName(TVpEditorCommand command);
// The command with this name, compared without regard to ASCII case; nullopt for a text that
// names no command. Decimal text is not a name ("1500" gives nullopt): callers that accept
// numbers, like the keystroke dialog, parse them themselves.
std::optional<TVpEditorCommand> NameToEditorCommand(std::string_view name);
// Calls proc with every command name, in the order in which the user sees them listed.
void EnumEditorCommands(const std::function<void(std::string_view name)>& proc);

// ---------------------------------------------------------------------------------------------
// Keys

// Modifiers of a keystroke. Bits 3..7 of the stored byte (mouse buttons, on platforms that
// report them with keys) are kept as stored but never take part in a shortcut.
enum TVpShiftStateMember : std::uint8_t { ssShift = 0, ssAlt = 1, ssCtrl = 2 };
using TVpShiftState = TVpSet<TVpShiftStateMember>;

// Virtual-key codes (VK_*) and TVpVirtualKey come from VpVirtualKeys.h.

// A key and its modifiers in one 16-bit number: the key code in the low 13 bits plus a flag for
// each modifier (8230 is Shift+Up, 16449 Ctrl+A). 0 means "no shortcut".
using TVpShortCut = std::uint16_t;
inline constexpr TVpShortCut scShift = 0x2000;
inline constexpr TVpShortCut scCtrl = 0x4000;
inline constexpr TVpShortCut scAlt = 0x8000;
inline constexpr TVpShortCut scKeyMask = 0x1FFF;

// 0 for a key code too large for the key bits: such a key has no shortcut form.
TVpShortCut VpShortCut(TVpVirtualKey key, TVpShiftState shift);
void VpShortCutToKey(TVpShortCut shortCut, TVpVirtualKey& key, TVpShiftState& shift);

// ---------------------------------------------------------------------------------------------
// Bindings

class EVpKeyError : public EVpError {
  using EVpError::EVpError;
};

class TVpEditKeyStrokes;

// One binding: a first keystroke, an optional second one (Key2 = 0 for none) and the command.
// Bindings live in a TVpEditKeyStrokes, which creates them (Add) and owns them.
class TVpEditKeyStroke : public TVpPersistent {
 public:
  TVpEditKeyStroke(const TVpEditKeyStroke&) = delete;
  TVpEditKeyStroke& operator=(const TVpEditKeyStroke&) = delete;

  std::string ClassName() const override { return "TVpEditKeyStroke"; }
  // Copies command, keys and modifiers of another binding. No conflict test: a list assigned
  // from elsewhere is taken as it is.
  void Assign(const TVpPersistent& source) override;

  TVpEditKeyStrokes* Collection() const { return collection_; }
  int Index() const;

  TVpEditorCommand Command() const { return command_; }
  void SetCommand(TVpEditorCommand value) { command_ = value; }

  // The raw fields. Their setters test nothing; the shortcut setters below are the checked way
  // for a user's edit.
  TVpVirtualKey Key() const { return key_; }
  void SetKey(TVpVirtualKey value) { key_ = value; }
  TVpShiftState Shift() const { return shift_; }
  void SetShift(TVpShiftState value);  // keeps the low 8 bits
  TVpVirtualKey Key2() const { return key2_; }
  void SetKey2(TVpVirtualKey value) { key2_ = value; }
  TVpShiftState Shift2() const { return shift2_; }
  void SetShift2(TVpShiftState value);  // keeps the low 8 bits

  TVpShortCut ShortCut() const { return VpShortCut(key_, shift_); }
  TVpShortCut ShortCut2() const { return VpShortCut(key2_, shift2_); }
  // Store the keystroke; a non-zero value that would give this binding the same pair
  // (ShortCut, ShortCut2) as another binding of the list raises EVpKeyError "Shortcut already
  // exists" and changes nothing.
  void SetShortCut(TVpShortCut value);
  void SetShortCut2(TVpShortCut value);

  // The command's name, " - " and the text of the shortcut(s), e.g. "ecUp - Up". The text of a
  // shortcut comes from shortCutText, which knows the platform's key names.
  std::string DisplayName(const std::function<std::string(TVpShortCut)>& shortCutText) const;

 private:
  friend class TVpEditKeyStrokes;
  explicit TVpEditKeyStroke(TVpEditKeyStrokes* collection) : collection_(collection) {}

  TVpEditKeyStrokes* collection_;
  TVpVirtualKey key_ = 0;
  TVpShiftState shift_;
  TVpVirtualKey key2_ = 0;
  TVpShiftState shift2_;
  TVpEditorCommand command_ = ecNone;
};

// An ordered list of bindings. Lookups return the index of the first match, -1 for none.
class TVpEditKeyStrokes : public TVpPersistent {
 public:
  // Bytes per binding in the binary form, and of the count before them.
  static constexpr std::size_t kStreamItemSize = 8;
  static constexpr std::size_t kStreamHeaderSize = 4;

  // owner: the editor or window the list belongs to; not owned, may be null.
  explicit TVpEditKeyStrokes(TVpObject* owner = nullptr) : owner_(owner) {}
  TVpEditKeyStrokes(const TVpEditKeyStrokes&) = delete;
  TVpEditKeyStrokes& operator=(const TVpEditKeyStrokes&) = delete;

  std::string ClassName() const override { return "TVpEditKeyStrokes"; }
  // Replaces the bindings by copies of the source's, in order. Assigning a list to itself
  // changes nothing.
  void Assign(const TVpPersistent& source) override;

  TVpObject* Owner() const { return owner_; }

  // Appends a binding with every field 0.
  TVpEditKeyStroke& Add();
  void Clear() { items_.clear(); }
  // Raises EVpError for an index out of range.
  void Delete(int index);
  int Count() const { return static_cast<int>(items_.size()); }
  // Raises EVpError for an index out of range.
  TVpEditKeyStroke& Items(int index);
  const TVpEditKeyStroke& Items(int index) const;
  TVpEditKeyStroke& operator[](int index) { return Items(index); }
  const TVpEditKeyStroke& operator[](int index) const { return Items(index); }

  int FindCommand(TVpEditorCommand command) const;
  // A single-stroke binding (Key2 = 0) of this key and modifiers.
  int FindKeycode(TVpVirtualKey key, TVpShiftState shift) const;
  // A binding with exactly these two keystrokes.
  int FindKeycode2(TVpVirtualKey key1, TVpShiftState shift1, TVpVirtualKey key2,
                   TVpShiftState shift2) const;
  // A single-stroke binding of this shortcut: the same as FindShortcut2(shortCut, 0).
  int FindShortcut(TVpShortCut shortCut) const;
  int FindShortcut2(TVpShortCut shortCut, TVpShortCut shortCut2) const;

  // Replaces the bindings by the 80 default ones.
  void ResetDefaults();

  // Appends the bindings of a binary binding list (the caller clears first when it wants only
  // those): a little-endian signed 32-bit count, then 8 bytes per binding (Key 2, Shift 1,
  // Key2 2, Shift2 1, Command 2). Short data is no error: fewer than 4 bytes give no bindings, a
  // count of 0 or less gives none, reading ends with the data even when the count claims more,
  // and a binding cut short reads as if its missing bytes were 0. Returns the bytes consumed.
  std::size_t LoadFromStream(std::span<const std::uint8_t> data);
  // Appends the binary form of the list to out (4 + 8 × Count() bytes).
  void SaveToStream(std::vector<std::uint8_t>& out) const;

 private:
  friend class TVpEditKeyStroke;
  // Whether a binding other than self has exactly this pair of shortcuts.
  bool PairTaken(TVpShortCut shortCut, TVpShortCut shortCut2, const TVpEditKeyStroke* self) const;
  void CheckIndex(int index) const;

  TVpObject* owner_;
  std::vector<std::unique_ptr<TVpEditKeyStroke>> items_;  // stable addresses for references
};

// ---------------------------------------------------------------------------------------------
// Key translation

// Turns key presses into commands, remembering the first stroke of a possible two-stroke
// binding. The editor keeps one and feeds it every key press after the key-down event.
class TVpKeyTranslator {
 public:
  // The command bound to this key press, ecNone when there is none. A press that is bound, or
  // whose key lies outside VK_ACCEPT..VK_SCROLL (modifier keys alone among them), forgets the
  // pending stroke; an unbound press inside that range becomes the pending stroke.
  TVpEditorCommand TranslateKeyCode(const TVpEditKeyStrokes& keystrokes, TVpVirtualKey key,
                                    TVpShiftState shift);
  void Reset() {
    PendingKey = 0;
    PendingShift = {};
  }

  TVpVirtualKey PendingKey = 0;
  TVpShiftState PendingShift;
};

}  // namespace vp
