/*
 * Maps key presses to editor commands and keeps the editable list of bindings behind that mapping.
 * A fixed table gives commands their textual names, and a second table supplies the default
 * bindings that ResetDefaults copies into a collection. Each keystroke holds a command and up to
 * two strokes, stored as key plus modifiers and packed into one shortcut value when strokes are
 * compared for duplicates or displayed. The translator takes one key at a time, searches the
 * collection, and remembers an unbound key as the possible start of a two-stroke sequence. The
 * collection can also be written to and read from a compact little-endian byte form.
 */
#include "VpEditKeyCmds.h"

#include <algorithm>
#include <array>

namespace vp {

namespace {

// ---------------------------------------------------------------------------------------------
// Command names, in the order the user sees them (not the numeric order).

struct TCommandName {
  TVpEditorCommand Command;
  std::string_view Name;
};

// The row count is fixed by kVpEditorCommandNameCount: too many rows fail to compile, while too
// few leave trailing entries with empty names. Add a row and raise the constant together. Row
// order is what EnumEditorCommands reports.
constexpr std::array<TCommandName, kVpEditorCommandNameCount> kCommandNames{{
    {ecNone, "ecNone"},
    {ecLeft, "ecLeft"},
    {ecRight, "ecRight"},
    {ecUp, "ecUp"},
    {ecDown, "ecDown"},
    {ecWordLeft, "ecWordLeft"},
    {ecWordRight, "ecWordRight"},
    {ecLineStart, "ecLineStart"},
    {ecLineEnd, "ecLineEnd"},
    {ecPageUp, "ecPageUp"},
    {ecPageDown, "ecPageDown"},
    {ecPageLeft, "ecPageLeft"},
    {ecPageRight, "ecPageRight"},
    {ecPageTop, "ecPageTop"},
    {ecPageBottom, "ecPageBottom"},
    {ecEditorTop, "ecEditorTop"},
    {ecEditorBottom, "ecEditorBottom"},
    {ecGotoXY, "ecGotoXY"},
    {ecSelLeft, "ecSelLeft"},
    {ecSelRight, "ecSelRight"},
    {ecSelUp, "ecSelUp"},
    {ecSelDown, "ecSelDown"},
    {ecSelWordLeft, "ecSelWordLeft"},
    {ecSelWordRight, "ecSelWordRight"},
    {ecSelLineStart, "ecSelLineStart"},
    {ecSelLineEnd, "ecSelLineEnd"},
    {ecSelPageUp, "ecSelPageUp"},
    {ecSelPageDown, "ecSelPageDown"},
    {ecSelPageLeft, "ecSelPageLeft"},
    {ecSelPageRight, "ecSelPageRight"},
    {ecSelPageTop, "ecSelPageTop"},
    {ecSelPageBottom, "ecSelPageBottom"},
    {ecSelEditorTop, "ecSelEditorTop"},
    {ecSelEditorBottom, "ecSelEditorBottom"},
    {ecSelGotoXY, "ecSelGotoXY"},
    {ecSelectAll, "ecSelectAll"},
    {ecDeleteLastChar, "ecDeleteLastChar"},
    {ecDeleteChar, "ecDeleteChar"},
    {ecDeleteWord, "ecDeleteWord"},
    {ecDeleteLastWord, "ecDeleteLastWord"},
    {ecDeleteBOL, "ecDeleteBOL"},
    {ecDeleteEOL, "ecDeleteEOL"},
    {ecDeleteLine, "ecDeleteLine"},
    {ecClearAll, "ecClearAll"},
    {ecLineBreak, "ecLineBreak"},
    {ecInsertLine, "ecInsertLine"},
    {ecChar, "ecChar"},
    {ecImeStr, "ecImeStr"},
    {ecUndo, "ecUndo"},
    {ecRedo, "ecRedo"},
    {ecCut, "ecCut"},
    {ecCopy, "ecCopy"},
    {ecPaste, "ecPaste"},
    {ecScrollUp, "ecScrollUp"},
    {ecScrollDown, "ecScrollDown"},
    {ecScrollLeft, "ecScrollLeft"},
    {ecScrollRight, "ecScrollRight"},
    {ecInsertMode, "ecInsertMode"},
    {ecOverwriteMode, "ecOverwriteMode"},
    {ecToggleMode, "ecToggleMode"},
    {ecBlockIndent, "ecBlockIndent"},
    {ecBlockUnindent, "ecBlockUnindent"},
    {ecTab, "ecTab"},
    {ecShiftTab, "ecShiftTab"},
    {ecMatchBracket, "ecMatchBracket"},
    {ecNormalSelect, "ecNormalSelect"},
    {ecColumnSelect, "ecColumnSelect"},
    {ecLineSelect, "ecLineSelect"},
    {ecAutoCompletion, "ecAutoCompletion"},
    {ecUserFirst, "ecUserFirst"},
    {ecGotoMarker0, "ecGotoMarker0"},
    {ecGotoMarker1, "ecGotoMarker1"},
    {ecGotoMarker2, "ecGotoMarker2"},
    {ecGotoMarker3, "ecGotoMarker3"},
    {ecGotoMarker4, "ecGotoMarker4"},
    {ecGotoMarker5, "ecGotoMarker5"},
    {ecGotoMarker6, "ecGotoMarker6"},
    {ecGotoMarker7, "ecGotoMarker7"},
    {ecGotoMarker8, "ecGotoMarker8"},
    {ecGotoMarker9, "ecGotoMarker9"},
    {ecSetMarker0, "ecSetMarker0"},
    {ecSetMarker1, "ecSetMarker1"},
    {ecSetMarker2, "ecSetMarker2"},
    {ecSetMarker3, "ecSetMarker3"},
    {ecSetMarker4, "ecSetMarker4"},
    {ecSetMarker5, "ecSetMarker5"},
    {ecSetMarker6, "ecSetMarker6"},
    {ecSetMarker7, "ecSetMarker7"},
    {ecSetMarker8, "ecSetMarker8"},
    {ecSetMarker9, "ecSetMarker9"},
}};

// The size test must come first, because this form of std::equal reads as many characters from b
// as a holds. Folding covers A to Z alone, so the result doesn't depend on the locale: "ECCOPY"
// matches "ecCopy".
bool SameTextAscii(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// ---------------------------------------------------------------------------------------------
// Default bindings, in the order the editor and the key-binding editor list them.

struct TDefaultBinding {
  TVpEditorCommand Command;
  TVpVirtualKey Key;
  TVpShiftState Shift;
};

constexpr TVpShiftState kNone{};
constexpr TVpShiftState kShift{ssShift};
constexpr TVpShiftState kCtrl{ssCtrl};
constexpr TVpShiftState kAlt{ssAlt};
constexpr TVpShiftState kShiftCtrl{ssShift, ssCtrl};
constexpr TVpShiftState kShiftAlt{ssShift, ssAlt};

// Letters and digits use their uppercase ASCII codes, which are the Windows virtual key codes; a
// lowercase 'a' would denote a numeric keypad key. ResetDefaults copies these rows without a
// duplicate check, so each key and modifier pair must appear once here. One command may have
// several rows, as ecCopy does with Ctrl+Insert and Ctrl+C.
constexpr std::array<TDefaultBinding, 80> kDefaultBindings{{
    {ecUp, VK_UP, kNone},
    {ecSelUp, VK_UP, kShift},
    {ecScrollUp, VK_UP, kCtrl},
    {ecDown, VK_DOWN, kNone},
    {ecSelDown, VK_DOWN, kShift},
    {ecScrollDown, VK_DOWN, kCtrl},
    {ecLeft, VK_LEFT, kNone},
    {ecSelLeft, VK_LEFT, kShift},
    {ecWordLeft, VK_LEFT, kCtrl},
    {ecSelWordLeft, VK_LEFT, kShiftCtrl},
    {ecRight, VK_RIGHT, kNone},
    {ecSelRight, VK_RIGHT, kShift},
    {ecWordRight, VK_RIGHT, kCtrl},
    {ecSelWordRight, VK_RIGHT, kShiftCtrl},
    {ecPageDown, VK_NEXT, kNone},
    {ecSelPageDown, VK_NEXT, kShift},
    {ecPageBottom, VK_NEXT, kCtrl},
    {ecSelPageBottom, VK_NEXT, kShiftCtrl},
    {ecPageUp, VK_PRIOR, kNone},
    {ecSelPageUp, VK_PRIOR, kShift},
    {ecPageTop, VK_PRIOR, kCtrl},
    {ecSelPageTop, VK_PRIOR, kShiftCtrl},
    {ecLineStart, VK_HOME, kNone},
    {ecSelLineStart, VK_HOME, kShift},
    {ecEditorTop, VK_HOME, kCtrl},
    {ecSelEditorTop, VK_HOME, kShiftCtrl},
    {ecLineEnd, VK_END, kNone},
    {ecSelLineEnd, VK_END, kShift},
    {ecEditorBottom, VK_END, kCtrl},
    {ecSelEditorBottom, VK_END, kShiftCtrl},
    {ecToggleMode, VK_INSERT, kNone},
    {ecCopy, VK_INSERT, kCtrl},
    {ecPaste, VK_INSERT, kShift},
    {ecDeleteChar, VK_DELETE, kNone},
    {ecCut, VK_DELETE, kShift},
    {ecDeleteLastChar, VK_BACK, kNone},
    {ecDeleteLastChar, VK_BACK, kShift},
    {ecDeleteLastWord, VK_BACK, kCtrl},
    {ecUndo, VK_BACK, kAlt},
    {ecRedo, VK_BACK, kShiftAlt},
    {ecLineBreak, VK_RETURN, kNone},
    {ecSelectAll, 'A', kCtrl},
    {ecCopy, 'C', kCtrl},
    {ecBlockIndent, 'I', kShiftCtrl},
    {ecLineBreak, 'M', kCtrl},
    {ecInsertLine, 'N', kCtrl},
    {ecDeleteWord, 'T', kCtrl},
    {ecBlockUnindent, 'U', kShiftCtrl},
    {ecPaste, 'V', kCtrl},
    {ecCut, 'X', kCtrl},
    {ecDeleteLine, 'Y', kCtrl},
    {ecDeleteEOL, 'Y', kShiftCtrl},
    {ecUndo, 'Z', kCtrl},
    {ecRedo, 'Z', kShiftCtrl},
    {ecGotoMarker0, '0', kCtrl},
    {ecGotoMarker1, '1', kCtrl},
    {ecGotoMarker2, '2', kCtrl},
    {ecGotoMarker3, '3', kCtrl},
    {ecGotoMarker4, '4', kCtrl},
    {ecGotoMarker5, '5', kCtrl},
    {ecGotoMarker6, '6', kCtrl},
    {ecGotoMarker7, '7', kCtrl},
    {ecGotoMarker8, '8', kCtrl},
    {ecGotoMarker9, '9', kCtrl},
    {ecSetMarker0, '0', kShiftCtrl},
    {ecSetMarker1, '1', kShiftCtrl},
    {ecSetMarker2, '2', kShiftCtrl},
    {ecSetMarker3, '3', kShiftCtrl},
    {ecSetMarker4, '4', kShiftCtrl},
    {ecSetMarker5, '5', kShiftCtrl},
    {ecSetMarker6, '6', kShiftCtrl},
    {ecSetMarker7, '7', kShiftCtrl},
    {ecSetMarker8, '8', kShiftCtrl},
    {ecSetMarker9, '9', kShiftCtrl},
    {ecNormalSelect, 'N', kShiftCtrl},
    {ecColumnSelect, 'C', kShiftCtrl},
    {ecLineSelect, 'L', kShiftCtrl},
    {ecTab, VK_TAB, kNone},
    {ecShiftTab, VK_TAB, kShift},
    {ecMatchBracket, 'B', kShiftCtrl},
}};

// The stored modifier fields are one byte wide.
TVpShiftState ByteOf(TVpShiftState s) {
  // Dropping the higher bits here keeps a modifier set equal to itself after a save and load,
  // since the stream gives it one byte.
  return TVpShiftState::FromBits(s.Bits() & 0xFFu);
}

// ---------------------------------------------------------------------------------------------
// Binary form

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  // Low byte first, whatever the host byte order: 0x0123 is written as 23 01. GetU16 must mirror
  // this.
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

std::uint16_t GetU16(const std::uint8_t* p) {
  // Both bytes are promoted to int before the shift, so the high byte isn't lost: 23 01 gives 0x23
  // | 0x100 = 0x0123.
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Commands

std::string EditorCommandToName(TVpEditorCommand command) {
  for (const auto& entry : kCommandNames) {
    if (entry.Command == command) return std::string(entry.Name);
  }
  // A command without a table row is shown as its decimal number. NameToEditorCommand looks at
  // table names alone and doesn't turn such a number back into a command.
  return std::to_string(command);
}

std::optional<TVpEditorCommand> NameToEditorCommand(std::string_view name) {
  for (const auto& entry : kCommandNames) {
    if (SameTextAscii(entry.Name, name)) return entry.Command;
  }
  return std::nullopt;
}

void EnumEditorCommands(const std::function<void(std::string_view name)>& proc) {
  // Calling an empty std::function would throw, so no callback means no enumeration. The views
  // passed on point at string literals and stay valid after the call.
  if (!proc) return;
  for (const auto& entry : kCommandNames)
    proc(entry.Name);
}

// ---------------------------------------------------------------------------------------------
// Shortcuts

TVpShortCut VpShortCut(TVpVirtualKey key, TVpShiftState shift) {
  // A key wider than the mask would spill into the modifier bits and read back as a different
  // shortcut. It yields 0, the value used elsewhere for no shortcut.
  if (key > scKeyMask) return 0;
  TVpShortCut result = key;
  // Shift, Ctrl and Alt are the modifiers a shortcut can carry; other flags in the set are
  // dropped, so two strokes differing in those alone pack to the same value.
  if (shift.Contains(ssShift)) result |= scShift;
  if (shift.Contains(ssCtrl)) result |= scCtrl;
  if (shift.Contains(ssAlt)) result |= scAlt;
  return result;
}

void VpShortCutToKey(TVpShortCut shortCut, TVpVirtualKey& key, TVpShiftState& shift) {
  key = shortCut & scKeyMask;
  // The set is emptied first because the caller's variable may hold old modifiers, as when
  // SetShortCut passes the keystroke's own field. A shortcut of 0 therefore clears both key and
  // modifiers.
  shift = {};
  if (shortCut & scShift) shift.Include(ssShift);
  if (shortCut & scCtrl) shift.Include(ssCtrl);
  if (shortCut & scAlt) shift.Include(ssAlt);
}

// ---------------------------------------------------------------------------------------------
// TVpEditKeyStroke

void TVpEditKeyStroke::Assign(const TVpPersistent& source) {
  // Another type is handed to the base class, which decides what to do with it. For a keystroke,
  // the binding is copied but collection_ is not, so the target stays with its own owner. No
  // duplicate check runs, which lets a whole collection be copied item by item.
  const auto* src = dynamic_cast<const TVpEditKeyStroke*>(&source);
  if (src == nullptr) {
    TVpPersistent::Assign(source);
    return;
  }
  command_ = src->command_;
  key_ = src->key_;
  key2_ = src->key2_;
  shift_ = src->shift_;
  shift2_ = src->shift2_;
}

int TVpEditKeyStroke::Index() const {
  // The position is found by comparing addresses, so it follows deletions and isn't stored. A
  // keystroke without a collection reports -1.
  if (collection_ == nullptr) return -1;
  const auto& items = collection_->items_;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

void TVpEditKeyStroke::SetShift(TVpShiftState value) {
  shift_ = ByteOf(value);
}

void TVpEditKeyStroke::SetShift2(TVpShiftState value) {
  shift2_ = ByteOf(value);
}

void TVpEditKeyStroke::SetShortCut(TVpShortCut value) {
  // Uniqueness applies to the pair of strokes, not to the first alone. With Ctrl+C bound by
  // itself, giving Ctrl+C to an item with no second stroke throws, while an item that already has
  // a second stroke may take it if that pair is free. So the order in which the two setters are
  // called matters. Passing 0 skips the check, so clearing a stroke always works, and the check
  // precedes the write, so a throw leaves the keystroke unchanged.
  if (value != 0 && collection_ != nullptr && collection_->PairTaken(value, ShortCut2(), this)) {
    throw EVpKeyError("Shortcut already exists");
  }
  VpShortCutToKey(value, key_, shift_);
}

void TVpEditKeyStroke::SetShortCut2(TVpShortCut value) {
  if (value != 0 && collection_ != nullptr && collection_->PairTaken(ShortCut(), value, this)) {
    throw EVpKeyError("Shortcut already exists");
  }
  VpShortCutToKey(value, key2_, shift2_);
}

std::string TVpEditKeyStroke::DisplayName(
    const std::function<std::string(TVpShortCut)>& shortCutText) const {
  // Without a formatter the packed shortcut appears as a number. With one that returns "Ctrl+C",
  // the ecCopy item reads "ecCopy - Ctrl+C"; a second stroke follows after a space when it is set.
  auto text = [&](TVpShortCut sc) { return shortCutText ? shortCutText(sc) : std::to_string(sc); };
  std::string result = EditorCommandToName(command_) + " - " + text(ShortCut());
  if (ShortCut2() != 0) result += " " + text(ShortCut2());
  return result;
}

// ---------------------------------------------------------------------------------------------
// TVpEditKeyStrokes

void TVpEditKeyStrokes::Assign(const TVpPersistent& source) {
  const auto* src = dynamic_cast<const TVpEditKeyStrokes*>(&source);
  if (src == nullptr) {
    TVpPersistent::Assign(source);
    return;
  }
  if (src == this) return;  // clearing first would lose the very items to copy
  Clear();
  items_.reserve(src->items_.size());
  for (const auto& item : src->items_)
    Add().Assign(*item);
}

TVpEditKeyStroke& TVpEditKeyStrokes::Add() {
  // The vector owns each keystroke through a pointer, so references returned here survive growth
  // of the list and end when that item is deleted. The new item gets this collection as its owner,
  // which its shortcut setters need to detect duplicates.
  items_.push_back(std::unique_ptr<TVpEditKeyStroke>(new TVpEditKeyStroke(this)));
  return *items_.back();
}

void TVpEditKeyStrokes::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) {
    throw EVpError(VpFormat("Keystroke index out of range (%d)", index));
  }
}

void TVpEditKeyStrokes::Delete(int index) {
  CheckIndex(index);
  // Erasing destroys the keystroke and moves later ones down by one, so indexes obtained earlier
  // from the Find methods may no longer fit.
  items_.erase(items_.begin() + index);
}

TVpEditKeyStroke& TVpEditKeyStrokes::Items(int index) {
  CheckIndex(index);
  return *items_[static_cast<std::size_t>(index)];
}

const TVpEditKeyStroke& TVpEditKeyStrokes::Items(int index) const {
  CheckIndex(index);
  return *items_[static_cast<std::size_t>(index)];
}

int TVpEditKeyStrokes::FindCommand(TVpEditorCommand command) const {
  // The first match wins. After ResetDefaults, ecCopy gives index 31, the Ctrl+Insert row, and not
  // the Ctrl+C row at 42.
  for (int i = 0; i < Count(); ++i) {
    if (items_[i]->command_ == command) return i;
  }
  return -1;
}

int TVpEditKeyStrokes::FindKeycode(TVpVirtualKey key, TVpShiftState shift) const {
  for (int i = 0; i < Count(); ++i) {
    const auto& item = *items_[i];
    // Requiring an empty second key keeps the first half of a two-stroke binding from firing as a
    // command by itself, which lets the translator wait for the rest.
    if (item.key_ == key && item.shift_ == shift && item.key2_ == 0) return i;
  }
  return -1;
}

int TVpEditKeyStrokes::FindKeycode2(TVpVirtualKey key1, TVpShiftState shift1, TVpVirtualKey key2,
                                    TVpShiftState shift2) const {
  for (int i = 0; i < Count(); ++i) {
    const auto& item = *items_[i];
    if (item.key_ == key1 && item.shift_ == shift1 && item.key2_ == key2 &&
        item.shift2_ == shift2) {
      return i;
    }
  }
  return -1;
}

int TVpEditKeyStrokes::FindShortcut(TVpShortCut shortCut) const {
  // A second shortcut of 0 restricts the search to single-stroke bindings.
  return FindShortcut2(shortCut, 0);
}

int TVpEditKeyStrokes::FindShortcut2(TVpShortCut shortCut, TVpShortCut shortCut2) const {
  for (int i = 0; i < Count(); ++i) {
    if (items_[i]->ShortCut() == shortCut && items_[i]->ShortCut2() == shortCut2) return i;
  }
  return -1;
}

bool TVpEditKeyStrokes::PairTaken(TVpShortCut shortCut, TVpShortCut shortCut2,
                                  const TVpEditKeyStroke* self) const {
  return std::any_of(items_.begin(), items_.end(), [&](const auto& item) {
    // The item being edited is skipped, otherwise setting a keystroke to the shortcut it already
    // has would be refused.
    return item.get() != self && item->ShortCut() == shortCut && item->ShortCut2() == shortCut2;
  });
}

void TVpEditKeyStrokes::ResetDefaults() {
  // Existing bindings, including the user's own, are discarded. The fields are written directly,
  // so the setters' duplicate search doesn't run for each row.
  Clear();
  items_.reserve(kDefaultBindings.size());
  for (const auto& binding : kDefaultBindings) {
    auto& item = Add();
    item.command_ = binding.Command;
    item.key_ = binding.Key;
    item.shift_ = binding.Shift;
  }
}

std::size_t TVpEditKeyStrokes::LoadFromStream(std::span<const std::uint8_t> data) {
  // Input too short for a header adds nothing and counts as fully consumed. Otherwise the return
  // value is the offset just past the last byte read, so a caller can go on from there.
  if (data.size() < kStreamHeaderSize) return data.size();
  const std::uint32_t raw =
      static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
      (static_cast<std::uint32_t>(data[2]) << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
  // Read as signed, a count with its top bit set becomes negative and the loop doesn't run.
  const auto count = static_cast<std::int32_t>(raw);
  std::size_t pos = kStreamHeaderSize;
  // The count is only a claim: the data bounds the loop, so a huge count costs nothing.
  for (std::int32_t k = 0; k < count && pos < data.size(); ++k) {
    std::array<std::uint8_t, kStreamItemSize> bytes{};  // missing bytes of a cut item read as 0
    // A cut last item is still added. With 8-byte items, a count of 3 and 18 bytes of data, the
    // first item takes bytes 4 to 11, the second gets the remaining 6 and a command of 0, and the
    // loop stops with 18 returned.
    const std::size_t n = std::min(kStreamItemSize, data.size() - pos);
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(pos), n, bytes.begin());
    pos += n;
    // Items are appended to those already in the list, and the pair check is not applied, so a
    // stored duplicate is kept and lookups return the earlier one.
    auto& item = Add();
    item.key_ = GetU16(&bytes[0]);
    item.shift_ = TVpShiftState::FromBits(bytes[2]);
    item.key2_ = GetU16(&bytes[3]);
    item.shift2_ = TVpShiftState::FromBits(bytes[5]);
    item.command_ = GetU16(&bytes[6]);
  }
  return pos;
}

void TVpEditKeyStrokes::SaveToStream(std::vector<std::uint8_t>& out) const {
  out.reserve(out.size() + kStreamHeaderSize + kStreamItemSize * items_.size());
  const auto count = static_cast<std::uint32_t>(items_.size());
  // The count goes out lowest byte first: the 80 defaults give 50 00 00 00 in hex.
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<std::uint8_t>((count >> shift) & 0xFF));
  }
  for (const auto& item : items_) {
    // This field order is the format LoadFromStream expects: key, modifiers, second key, second
    // modifiers, command, or 2+1+2+1+2 = 8 bytes. Changing a width or the order makes existing
    // data unreadable.
    PutU16(out, item->key_);
    out.push_back(static_cast<std::uint8_t>(item->shift_.Bits()));
    PutU16(out, item->key2_);
    out.push_back(static_cast<std::uint8_t>(item->shift2_.Bits()));
    PutU16(out, item->command_);
  }
}

// ---------------------------------------------------------------------------------------------
// TVpKeyTranslator

TVpEditorCommand TVpKeyTranslator::TranslateKeyCode(const TVpEditKeyStrokes& keystrokes,
                                                    TVpVirtualKey key, TVpShiftState shift) {
  // The sequence is tried before the single stroke, so a key that completes a pending sequence
  // wins over its own binding. If no sequence fits, the key is looked up afresh by itself.
  int i = keystrokes.FindKeycode2(PendingKey, PendingShift, key, shift);
  if (i < 0) i = keystrokes.FindKeycode(key, shift);
  const TVpEditorCommand command = i >= 0 ? keystrokes.Items(i).Command() : ecNone;
  // An unbound key that could start a sequence waits for its second stroke; anything bound, and
  // any key outside that range (a modifier pressed alone, say), ends the wait.
  if (command == ecNone && key >= VK_ACCEPT && key <= VK_SCROLL) {
    // Say Ctrl+K then B is bound and Ctrl+K alone is not. Ctrl+K finds nothing and is stored here
    // with ecNone returned; B then matches the pair, and Reset ends the wait. A first stroke that
    // has its own single binding never gets this far, so it can't open a sequence. An unbound
    // second key replaces the pending one and may start a new sequence.
    PendingKey = key;
    PendingShift = shift;
  } else {
    Reset();
  }
  return command;
}

}  // namespace vp
