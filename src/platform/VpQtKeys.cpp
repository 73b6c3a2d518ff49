/*
 * Translates keys between Qt and virtual-key codes in both directions and gives a code its display
 * text. Letters, digits, F-keys and pad digits are runs of consecutive codes, so they are
 * converted by offset; the rest is looked up in two constant tables, the pad table ahead of the
 * general one. Several Qt keys can share one code, so a round trip may return a different Qt key:
 * Backtab becomes VK_TAB and comes back as Tab. No state is kept between calls.
 */
#include "VpQtKeys.h"

#include <array>

namespace vp {
namespace {

// A null Name marks an alias, which counts from Qt to code but is skipped in the other direction
// and in the text. Key_Colon gives VK_OEM_1, while VK_OEM_1 gives back Key_Semicolon and reads
// ";".
struct KeyRow {
  int Qt;
  TVpVirtualKey Vk;
  const char* Name;
};

// Keys with a fixed code apart from letters, digits, F-keys and the numeric pad. The first row
// for a code is the one the reverse direction takes.
constexpr KeyRow kKeys[] = {
    {Qt::Key_Backspace, VK_BACK, "BkSp"},
    {Qt::Key_Tab, VK_TAB, "Tab"},
    {Qt::Key_Backtab, VK_TAB, nullptr},  // Shift+Tab arrives as Backtab
    {Qt::Key_Clear, VK_CLEAR, "Clear"},
    {Qt::Key_Return, VK_RETURN, "Enter"},
    {Qt::Key_Enter, VK_RETURN, nullptr},
    {Qt::Key_Shift, VK_SHIFT, "Shift"},
    {Qt::Key_Control, VK_CONTROL, "Ctrl"},
    {Qt::Key_Alt, VK_MENU, "Alt"},
    {Qt::Key_Pause, VK_PAUSE, "Pause"},
    {Qt::Key_CapsLock, VK_CAPITAL, "CapsLock"},
    {Qt::Key_Escape, VK_ESCAPE, "Esc"},
    {Qt::Key_Space, VK_SPACE, "Space"},
    {Qt::Key_PageUp, VK_PRIOR, "PgUp"},
    {Qt::Key_PageDown, VK_NEXT, "PgDn"},
    {Qt::Key_End, VK_END, "End"},
    {Qt::Key_Home, VK_HOME, "Home"},
    {Qt::Key_Left, VK_LEFT, "Left"},
    {Qt::Key_Up, VK_UP, "Up"},
    {Qt::Key_Right, VK_RIGHT, "Right"},
    {Qt::Key_Down, VK_DOWN, "Down"},
    {Qt::Key_Select, VK_SELECT, "Select"},
    {Qt::Key_Print, VK_SNAPSHOT, "PrintScreen"},
    {Qt::Key_Execute, VK_EXECUTE, "Execute"},
    {Qt::Key_Insert, VK_INSERT, "Ins"},
    {Qt::Key_Delete, VK_DELETE, "Del"},
    {Qt::Key_Help, VK_HELP, "Help"},
    {Qt::Key_Super_L, VK_LWIN, "LWin"},
    {Qt::Key_Super_R, VK_RWIN, "RWin"},
    {Qt::Key_Menu, VK_APPS, "Menu"},
    {Qt::Key_NumLock, VK_NUMLOCK, "NumLock"},
    {Qt::Key_ScrollLock, VK_SCROLL, "ScrollLock"},
    // Punctuation, unshifted and shifted on a US keyboard.
    {Qt::Key_Semicolon, VK_OEM_1, ";"},
    {Qt::Key_Colon, VK_OEM_1, nullptr},
    {Qt::Key_Equal, VK_OEM_PLUS, "="},
    {Qt::Key_Plus, VK_OEM_PLUS, nullptr},
    {Qt::Key_Comma, VK_OEM_COMMA, ","},
    {Qt::Key_Less, VK_OEM_COMMA, nullptr},
    {Qt::Key_Minus, VK_OEM_MINUS, "-"},
    {Qt::Key_Underscore, VK_OEM_MINUS, nullptr},
    {Qt::Key_Period, VK_OEM_PERIOD, "."},
    {Qt::Key_Greater, VK_OEM_PERIOD, nullptr},
    {Qt::Key_Slash, VK_OEM_2, "/"},
    {Qt::Key_Question, VK_OEM_2, nullptr},
    {Qt::Key_QuoteLeft, VK_OEM_3, "`"},
    {Qt::Key_AsciiTilde, VK_OEM_3, nullptr},
    {Qt::Key_BracketLeft, VK_OEM_4, "["},
    {Qt::Key_BraceLeft, VK_OEM_4, nullptr},
    {Qt::Key_Backslash, VK_OEM_5, "\\"},
    {Qt::Key_Bar, VK_OEM_5, nullptr},
    {Qt::Key_BracketRight, VK_OEM_6, "]"},
    {Qt::Key_BraceRight, VK_OEM_6, nullptr},
    {Qt::Key_Apostrophe, VK_OEM_7, "'"},
    {Qt::Key_QuoteDbl, VK_OEM_7, nullptr},
    // Shifted digits.
    {Qt::Key_Exclam, '1', nullptr},
    {Qt::Key_At, '2', nullptr},
    {Qt::Key_NumberSign, '3', nullptr},
    {Qt::Key_Dollar, '4', nullptr},
    {Qt::Key_Percent, '5', nullptr},
    {Qt::Key_AsciiCircum, '6', nullptr},
    {Qt::Key_Ampersand, '7', nullptr},
    {Qt::Key_Asterisk, '8', nullptr},
    {Qt::Key_ParenLeft, '9', nullptr},
    {Qt::Key_ParenRight, '0', nullptr},
};

// The numeric pad's operator keys, which Qt reports as symbols with the keypad flag.
constexpr KeyRow kPadKeys[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY, "Num *"}, {Qt::Key_Plus, VK_ADD, "Num +"},
    {Qt::Key_Minus, VK_SUBTRACT, "Num -"},    {Qt::Key_Period, VK_DECIMAL, "Num ."},
    {Qt::Key_Comma, VK_DECIMAL, nullptr},     {Qt::Key_Slash, VK_DIVIDE, "Num /"},
    {Qt::Key_Enter, VK_RETURN, nullptr},
};

}  // namespace

std::uint8_t VpShiftFromQt(Qt::KeyboardModifiers modifiers) {
  std::uint8_t shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= kVpShiftBit;
  if (modifiers & Qt::AltModifier) shift |= kVpAltBit;
  if (modifiers & Qt::ControlModifier) shift |= kVpCtrlBit;
  return shift;
}

// Other bits in the byte are dropped, and the keypad flag is not set here: VpKeyToQt adds it from
// the key code.
Qt::KeyboardModifiers VpShiftToQt(std::uint8_t shift) {
  Qt::KeyboardModifiers m;
  if (shift & kVpShiftBit) m |= Qt::ShiftModifier;
  if (shift & kVpAltBit) m |= Qt::AltModifier;
  if (shift & kVpCtrlBit) m |= Qt::ControlModifier;
  return m;
}

TVpKeyPress VpKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
  TVpKeyPress press;
  press.Shift = VpShiftFromQt(modifiers);
  // A pad key that matches neither test below falls through to the ordinary lookup, so Key_Home
  // with the keypad flag still becomes VK_HOME.
  if (modifiers & Qt::KeypadModifier) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
      press.Key = static_cast<TVpVirtualKey>(VK_NUMPAD0 + (qtKey - Qt::Key_0));
      return press;
    }
    // This table has to come before kKeys, because the same Qt key means something else there:
    // Key_Asterisk is VK_MULTIPLY on the pad but '8' off it.
    for (const KeyRow& row : kPadKeys)
      if (row.Qt == qtKey) {
        press.Key = row.Vk;
        return press;
      }
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
    press.Key = static_cast<TVpVirtualKey>(VK_A + (qtKey - Qt::Key_A));
  else if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    press.Key = static_cast<TVpVirtualKey>(VK_0 + (qtKey - Qt::Key_0));
  else if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    press.Key = static_cast<TVpVirtualKey>(VK_F1 + (qtKey - Qt::Key_F1));
  else
    for (const KeyRow& row : kKeys)
      if (row.Qt == qtKey) {
        // The row supplies the key alone. For "!" it gives '1', and the Shift bit was already
        // taken from the modifiers.
        press.Key = row.Vk;
        break;
      }
  // With no match Key is still 0, though Shift is filled in, so callers have to test Key.
  return press;
}

QKeyCombination VpKeyToQt(TVpVirtualKey key, std::uint8_t shift) {
  Qt::KeyboardModifiers m = VpShiftToQt(shift);
  // Also serves as the "nothing found yet" mark that decides whether kKeys is searched after the
  // pad table.
  int qt = Qt::Key_unknown;
  if (key >= VK_A && key <= VK_Z)
    qt = Qt::Key_A + (key - VK_A);
  else if (key >= VK_0 && key <= VK_9)
    qt = Qt::Key_0 + (key - VK_0);
  else if (key >= VK_F1 && key <= VK_F24)
    qt = Qt::Key_F1 + (key - VK_F1);
  else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) {
    qt = Qt::Key_0 + (key - VK_NUMPAD0);
    m |= Qt::KeypadModifier;
  } else {
    // The name test matters for VK_RETURN: its pad row has no name, so the code goes on to kKeys
    // and becomes Key_Return without the keypad flag.
    for (const KeyRow& row : kPadKeys)
      if (row.Vk == key && row.Name != nullptr) {
        qt = row.Qt;
        m |= Qt::KeypadModifier;
        break;
      }
    if (qt == Qt::Key_unknown)
      for (const KeyRow& row : kKeys)
        if (row.Vk == key && row.Name != nullptr) {
          qt = row.Qt;
          break;
        }
  }
  return QKeyCombination(m, static_cast<Qt::Key>(qt));
}

QString VpKeyText(TVpVirtualKey key, std::uint8_t shift) {
  if (key == 0) return {};
  QString text;
  if (shift & kVpShiftBit) text += QStringLiteral("Shift+");
  if (shift & kVpCtrlBit) text += QStringLiteral("Ctrl+");
  if (shift & kVpAltBit) text += QStringLiteral("Alt+");
  // Codes of letters and digits equal their ASCII characters, so the code can be used as the
  // character itself.
  if ((key >= VK_A && key <= VK_Z) || (key >= VK_0 && key <= VK_9)) return text + QChar(key);
  // The names count from 1: VK_F1 + 4 gives 4 + 1, which is "F5".
  if (key >= VK_F1 && key <= VK_F24) return text + QStringLiteral("F%1").arg(key - VK_F1 + 1);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
    return text + QStringLiteral("Num %1").arg(key - VK_NUMPAD0);
  for (const KeyRow& row : kPadKeys)
    if (row.Vk == key && row.Name != nullptr) return text + QLatin1String(row.Name);
  for (const KeyRow& row : kKeys)
    if (row.Vk == key && row.Name != nullptr) return text + QLatin1String(row.Name);
  return text + QString::number(key);
}

}  // namespace vp
