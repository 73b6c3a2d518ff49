// Keys as the window reports them: a key press goes through the bindings (with the pending first
// stroke of a two-stroke binding), a typed character becomes ecChar.
#include "VpEdit.h"

namespace vp {

bool TCustomVpEdit::KeyDown(TVpVirtualKey key, TVpShiftState shift) {
  // The character a key produces arrives after its key press; only that one is ever dropped,
  // so a bound key without a character cannot swallow the next one typed.
  ignoreNextChar_ = false;
  if (OnKeyDown) OnKeyDown(*this, key, shift);
  if (key == 0) return false;
  const TVpEditorCommand command = keyTranslator_.TranslateKeyCode(*keystrokes_, key, shift);
  if (command == ecNone) return false;
  ignoreNextChar_ = true;
  CommandProcessor(command, '\0', nullptr);
  return true;
}

void TCustomVpEdit::KeyPress(char ch, const char* sequence) {
  if (ignoreNextChar_) {
    ignoreNextChar_ = false;
    return;
  }
  const char original = ch;
  if (OnKeyPress) OnKeyPress(*this, ch);
  if (ch == '\0') return;
  // A handler that replaced the character typed a single byte of its own.
  CommandProcessor(ecChar, ch, ch == original ? sequence : nullptr);
}

}  // namespace vp
