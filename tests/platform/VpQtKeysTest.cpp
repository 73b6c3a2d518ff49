/*
 * Checks two translations: Qt key codes to virtual keys and back, and document bytes to Qt strings
 * and back through code page tables. The key tests first compare VpKeyFromQt with a table of known
 * results, then run VpKeyToQt and VpKeyFromQt against each other over the whole code range, and
 * last check the text of a key binding. The code page tests go from single characters to whole
 * texts and end with all 256 byte values. The tests share no variables, so they can run in any
 * order.
 */
#include "VpQtKeys.h"

#include <gtest/gtest.h>

#include "VpCodePage.h"
#include "VpFileEncoding.h"

namespace vp {
namespace {

// One row: the key and modifiers as Qt reports them, then the virtual key and modifier bits that
// must come out.
struct QtKeyCase {
  int QtKey;
  Qt::KeyboardModifiers Mods;
  TVpVirtualKey Vk;
  std::uint8_t Shift;
};

TEST(VpQtKeys, QtKeysBecomeVirtualKeys) {
  const QtKeyCase cases[] = {
      {Qt::Key_A, Qt::ControlModifier, 65, kVpCtrlBit},
      {Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier, 90, kVpShiftBit | kVpCtrlBit},
      {Qt::Key_0, Qt::NoModifier, 48, 0},
      {Qt::Key_F1, Qt::NoModifier, VK_F1, 0},
      {Qt::Key_F24, Qt::AltModifier, VK_F24, kVpAltBit},
      {Qt::Key_Up, Qt::ShiftModifier, VK_UP, kVpShiftBit},
      {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT, 0},
      {Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier, VK_BACK, kVpShiftBit | kVpAltBit},
      {Qt::Key_Return, Qt::NoModifier, VK_RETURN, 0},
      {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN, 0},
      {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB, kVpShiftBit},
      {Qt::Key_Insert, Qt::ControlModifier, VK_INSERT, kVpCtrlBit},
      // Numeric pad: digits and operators have their own codes; navigation keeps its own.
      {Qt::Key_5, Qt::KeypadModifier, VK_NUMPAD0 + 5, 0},
      {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD, 0},
      {Qt::Key_Slash, Qt::KeypadModifier, VK_DIVIDE, 0},
      {Qt::Key_Home, Qt::KeypadModifier, VK_HOME, 0},
      // Punctuation and shifted symbols of a US keyboard.
      {Qt::Key_Semicolon, Qt::NoModifier, VK_OEM_1, 0},
      {Qt::Key_Colon, Qt::ShiftModifier, VK_OEM_1, kVpShiftBit},
      {Qt::Key_BraceLeft, Qt::ShiftModifier, VK_OEM_4, kVpShiftBit},
      {Qt::Key_QuoteDbl, Qt::ShiftModifier, VK_OEM_7, kVpShiftBit},
      {Qt::Key_Exclam, Qt::ShiftModifier, '1', kVpShiftBit},
      {Qt::Key_ParenRight, Qt::ShiftModifier, '0', kVpShiftBit},
      {Qt::Key_Plus, Qt::ShiftModifier, VK_OEM_PLUS, kVpShiftBit},
      // Meta has no bit; an unknown key has no code.
      {Qt::Key_B, Qt::MetaModifier, 66, 0},
      {Qt::Key_VolumeUp, Qt::NoModifier, 0, 0},
  };
  for (const QtKeyCase& c : cases) {
    // The keypad flag is part of the key's identity: Key_Plus gives VK_ADD with it and VK_OEM_PLUS
    // without it, while Key_Home gives VK_HOME even with it.
    const TVpKeyPress p = VpKeyFromQt(c.QtKey, c.Mods);
    EXPECT_EQ(p.Key, c.Vk) << std::hex << c.QtKey;
    EXPECT_EQ(p.Shift, c.Shift) << std::hex << c.QtKey;
  }
}

TEST(VpQtKeys, EveryNamedCodeRoundTrips) {
  int named = 0;
  // Starts at 1 because code 0 stands for a key without a code, as the Key_VolumeUp row above
  // shows.
  for (int vk = 1; vk < 256; ++vk) {
    // Each code is tried bare and with all three modifier bits, so a bit lost or swapped in either
    // direction shows up.
    for (std::uint8_t shift :
         {std::uint8_t{0}, std::uint8_t{kVpShiftBit | kVpCtrlBit | kVpAltBit}}) {
      const QKeyCombination qt = VpKeyToQt(static_cast<TVpVirtualKey>(vk), shift);
      if (qt.key() == Qt::Key_unknown) continue;
      ++named;
      // The modifiers must come from the combination itself: a pad digit returns to its pad code
      // through the keypad flag in them.
      const TVpKeyPress back = VpKeyFromQt(qt.key(), qt.keyboardModifiers());
      EXPECT_EQ(back.Key, vk) << vk;
      EXPECT_EQ(back.Shift, shift) << vk;
    }
  }
  // Letters, digits, F1-F24, the pad and the keys the bindings use must all be there.
  for (TVpVirtualKey vk :
       {TVpVirtualKey{'A'}, TVpVirtualKey{'9'}, TVpVirtualKey(VK_F1 + 12), VK_NUMPAD0, VK_DECIMAL,
        VK_BACK, VK_TAB, VK_RETURN, VK_PRIOR, VK_DELETE, VK_OEM_3, VK_OEM_5})
    EXPECT_NE(VpKeyToQt(vk, 0).key(), Qt::Key_unknown) << vk;
}

TEST(VpQtKeys, KeyTextPutsModifiersInBindingOrder) {
  EXPECT_EQ(VpKeyText(65, kVpCtrlBit), "Ctrl+A");
  EXPECT_EQ(VpKeyText(VK_UP, kVpShiftBit | kVpCtrlBit | kVpAltBit), "Shift+Ctrl+Alt+Up");
  EXPECT_EQ(VpKeyText(VK_NEXT, 0), "PgDn");
  EXPECT_EQ(VpKeyText(VK_F1 + 11, 0), "F12");
  EXPECT_EQ(VpKeyText(VK_NUMPAD0 + 7, 0), "Num 7");
  EXPECT_EQ(VpKeyText(VK_OEM_2, kVpShiftBit), "Shift+/");
  // A binding without a key has no text, whatever its modifiers; a code without a name, such as
  // 250, is shown as its decimal number.
  EXPECT_EQ(VpKeyText(0, kVpCtrlBit), "");
  EXPECT_EQ(VpKeyText(250, 0), "250");
}

// The addresses are compared, not the contents: asking twice for one name must give the same table
// object.
TEST(VpCodePage, TablesAreSharedByName) {
  EXPECT_EQ(&TVpCodePage::ForName("windows-1251"), &TVpCodePage::ForName("windows-1251"));
  EXPECT_EQ(TVpCodePage::ForName("windows-1251").Name(), "windows-1251");
  EXPECT_EQ(TVpCodePage::ForName({}).Name(), "windows-1252");
}

TEST(VpCodePage, DecodesAndEncodesThroughTheTable) {
  const TVpCodePage& cyr = TVpCodePage::ForName("windows-1251");
  EXPECT_EQ(cyr.Decode(0xC0), U'\u0410');  // А
  EXPECT_EQ(cyr.Decode(0x88), U'\u20AC');  // €
  // The result is optional because each byte value, zero included, can be a real answer; a
  // character outside the page gives nullopt.
  EXPECT_EQ(cyr.Encode(U'\u0436'), std::optional<char>('\xE6'));
  EXPECT_EQ(cyr.Encode(U'\u4E2D'), std::nullopt);  // no CJK in the Cyrillic page
  const TVpCodePage& west = TVpCodePage::ForName("windows-1252");
  EXPECT_EQ(west.Decode(0x80), U'\u20AC');
  EXPECT_EQ(west.Encode(U'\u00E9'), std::optional<char>('\xE9'));
  // A whole text: characters the page lacks are left out, the rest keep their order.
  EXPECT_EQ(VpEncodeDocumentText(QString::fromUtf8("Жx中я"), "windows-1251"), "\xC6x\xFF");
  EXPECT_EQ(VpDecodeDocumentText("\xC6x\xFF", "windows-1251"), QString::fromUtf8("Жxя"));
  // Without a page name the text is written as UTF-8, so a character that no single-byte page here
  // could hold becomes its three bytes.
  EXPECT_EQ(VpEncodeDocumentText(QString::fromUtf8("中"), {}), "\xE4\xB8\xAD");
}

TEST(VpCodePage, EveryByteSurvivesTheTripThroughQt) {
  // Copy and paste go through Qt's strings: bytes a code page leaves undefined must come back.
  std::string all;
  // The counter is an int: a one-byte counter could not reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b)
    all += static_cast<char>(b);
  for (const char* page : KnownCodePages())
    EXPECT_EQ(VpEncodeDocumentText(VpDecodeDocumentText(all, page), page), all) << page;
}

}  // namespace
}  // namespace vp
