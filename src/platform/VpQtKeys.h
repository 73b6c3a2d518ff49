// Qt keys and modifiers <-> virtual-key codes and shift-state bytes. The key bindings and their
// file speak virtual-key codes; the widget turns each Qt key event into one, and the shortcut
// dialogs turn a binding back into a Qt key to show or edit it. Punctuation follows a US layout.
#pragma once

#include <QKeyCombination>
#include <QString>
#include <cstdint>

#include "VpVirtualKeys.h"

namespace vp {

struct TVpKeyPress {
  TVpVirtualKey Key = 0;   // 0: a key that has no virtual-key code
  std::uint8_t Shift = 0;  // kVpShiftBit | kVpAltBit | kVpCtrlBit
  friend bool operator==(const TVpKeyPress&, const TVpKeyPress&) = default;
};

// The shift-state bits of Qt modifiers (Meta and the keypad flag have none).
std::uint8_t VpShiftFromQt(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers VpShiftToQt(std::uint8_t shift);

// A Qt key event's key and modifiers; the keypad flag picks the numeric-pad codes. A shifted
// symbol ("!", ":") gives the key that carries it on a US keyboard ('1', VK_OEM_1), Shift kept.
TVpKeyPress VpKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

// The Qt key and modifiers for a virtual-key code; Qt::Key_unknown when there is none. Numeric
// pad codes carry Qt::KeypadModifier.
QKeyCombination VpKeyToQt(TVpVirtualKey key, std::uint8_t shift);

// A keystroke as the user reads it: "Shift+Ctrl+Alt+" prefixes in that order, then the key's
// name ("A", "F5", "PgDn", "Num 5", ";"). Empty for key 0; an unknown code shows as its number.
QString VpKeyText(TVpVirtualKey key, std::uint8_t shift);

}  // namespace vp
