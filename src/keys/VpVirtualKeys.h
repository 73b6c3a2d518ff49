// Virtual-key codes and modifier bits: the numbers the key-binding file and the default bindings
// are written in, whatever the window system calls its keys. Plain constants, no toolkit.
#pragma once

#include <cstdint>

namespace vp {

// Letters and digits are their upper-case ASCII codes ('A' = 65, '0' = 48).
using TVpVirtualKey = std::uint16_t;

// The numbers match the Win32 virtual-key codes and are what bindings are written in, so
// renumbering a constant would make an existing binding mean another key.
inline constexpr TVpVirtualKey VK_LBUTTON = 1;
inline constexpr TVpVirtualKey VK_RBUTTON = 2;
inline constexpr TVpVirtualKey VK_CANCEL = 3;
inline constexpr TVpVirtualKey VK_MBUTTON = 4;
inline constexpr TVpVirtualKey VK_BACK = 8;
inline constexpr TVpVirtualKey VK_TAB = 9;
inline constexpr TVpVirtualKey VK_CLEAR = 12;
inline constexpr TVpVirtualKey VK_RETURN = 13;
// Shift, Control and Alt as keys in their own right; a modifier held with another key is a bit of
// the shift state byte instead, so Shift is 16 here but 0x01 there.
inline constexpr TVpVirtualKey VK_SHIFT = 16;
inline constexpr TVpVirtualKey VK_CONTROL = 17;
inline constexpr TVpVirtualKey VK_MENU = 18;  // Alt
inline constexpr TVpVirtualKey VK_PAUSE = 19;
inline constexpr TVpVirtualKey VK_CAPITAL = 20;
inline constexpr TVpVirtualKey VK_ESCAPE = 27;
inline constexpr TVpVirtualKey VK_ACCEPT = 30;
inline constexpr TVpVirtualKey VK_SPACE = 32;
// From here to 47 the codes coincide with ASCII punctuation without meaning it: 46 is Delete, not
// '.', whose key is 190.
inline constexpr TVpVirtualKey VK_PRIOR = 33;  // Page Up
inline constexpr TVpVirtualKey VK_NEXT = 34;   // Page Down
inline constexpr TVpVirtualKey VK_END = 35;
inline constexpr TVpVirtualKey VK_HOME = 36;
inline constexpr TVpVirtualKey VK_LEFT = 37;
inline constexpr TVpVirtualKey VK_UP = 38;
inline constexpr TVpVirtualKey VK_RIGHT = 39;
inline constexpr TVpVirtualKey VK_DOWN = 40;
inline constexpr TVpVirtualKey VK_SELECT = 41;
inline constexpr TVpVirtualKey VK_PRINT = 42;
inline constexpr TVpVirtualKey VK_EXECUTE = 43;
// Print Screen; VK_PRINT is a separate key.
inline constexpr TVpVirtualKey VK_SNAPSHOT = 44;
inline constexpr TVpVirtualKey VK_INSERT = 45;
inline constexpr TVpVirtualKey VK_DELETE = 46;
inline constexpr TVpVirtualKey VK_HELP = 47;
// Only the ends of the digit row are named; a digit between them is VK_0 plus its value, so 5 is
// 53.
inline constexpr TVpVirtualKey VK_0 = 48;
inline constexpr TVpVirtualKey VK_9 = 57;
// Letters must be upper-cased before use as codes: 'a' is 97, which is numpad 1 here.
inline constexpr TVpVirtualKey VK_A = 65;
inline constexpr TVpVirtualKey VK_Z = 90;
inline constexpr TVpVirtualKey VK_LWIN = 91;
inline constexpr TVpVirtualKey VK_RWIN = 92;
inline constexpr TVpVirtualKey VK_APPS = 93;
// Keypad digits are distinct from the top row: keypad 7 is 96 + 7 = 103, while VK_0 + 7 is 55.
inline constexpr TVpVirtualKey VK_NUMPAD0 = 96;
inline constexpr TVpVirtualKey VK_NUMPAD9 = 105;
inline constexpr TVpVirtualKey VK_MULTIPLY = 106;
inline constexpr TVpVirtualKey VK_ADD = 107;
inline constexpr TVpVirtualKey VK_SEPARATOR = 108;
inline constexpr TVpVirtualKey VK_SUBTRACT = 109;
inline constexpr TVpVirtualKey VK_DECIMAL = 110;
inline constexpr TVpVirtualKey VK_DIVIDE = 111;
// Fn is VK_F1 + n - 1, so F5 is 116 and F24 is 135.
inline constexpr TVpVirtualKey VK_F1 = 112;
inline constexpr TVpVirtualKey VK_F24 = 135;
inline constexpr TVpVirtualKey VK_NUMLOCK = 144;
inline constexpr TVpVirtualKey VK_SCROLL = 145;
// Punctuation keys, as a US keyboard labels them.
inline constexpr TVpVirtualKey VK_OEM_1 = 186;       // ;:
inline constexpr TVpVirtualKey VK_OEM_PLUS = 187;    // =+
inline constexpr TVpVirtualKey VK_OEM_COMMA = 188;   // ,<
inline constexpr TVpVirtualKey VK_OEM_MINUS = 189;   // -_
inline constexpr TVpVirtualKey VK_OEM_PERIOD = 190;  // .>
inline constexpr TVpVirtualKey VK_OEM_2 = 191;       // /?
inline constexpr TVpVirtualKey VK_OEM_3 = 192;       // `~
// The codes jump from 192 to 219, so the punctuation keys cannot be walked as one range.
inline constexpr TVpVirtualKey VK_OEM_4 = 219;       // [{
inline constexpr TVpVirtualKey VK_OEM_5 = 220;       // \|
inline constexpr TVpVirtualKey VK_OEM_6 = 221;       // ]}
inline constexpr TVpVirtualKey VK_OEM_7 = 222;       // '"

// Modifier bits of a stored shift state byte.
inline constexpr std::uint8_t kVpShiftBit = 0x01;
// Each modifier has its own bit, so they combine with OR: Ctrl+Shift is 0x04 | 0x01 = 0x05. The
// order differs from Win32's MOD_ALT, MOD_CONTROL and MOD_SHIFT (1, 2, 4), so those values need
// mapping, not copying.
inline constexpr std::uint8_t kVpAltBit = 0x02;
inline constexpr std::uint8_t kVpCtrlBit = 0x04;

}  // namespace vp
