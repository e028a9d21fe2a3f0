/*
 * Turns virtual keys and typed UTF-16 units into the program's key codes. Key presses are mapped
 * without any state, from the key and the modifiers held, while TypedText remembers half a
 * character between calls. A key without a code gives 0, a unit that completes no usable character
 * gives nullopt.
 */
#include "window/win32/win32_keys.h"

#include <windows.h>

#include "platform/codepage.h"

namespace wb::win32 {

KeyCode KeyCodeOfControlKey(unsigned virtualKey, Modifiers held) {
  // Windows reports AltGr as Ctrl+Alt, so with Alt held the key may be typing a character and must
  // not undo.
  if (!held.ctrl || held.alt) return 0;
  if (virtualKey == 'Z') return held.shift ? key::kRedo : key::kUndo;
  if (virtualKey == 'Y' && !held.shift) return key::kRedo;
  return 0;
}

bool TogglesFullScreen(unsigned virtualKey, Modifiers held) {
  return virtualKey == VK_F11 || (virtualKey == VK_RETURN && held.alt);
}

namespace {

// The keypad's keys arrive as the cursor keys while Num Lock is off (and as digits, typed
// text, while it is on), so they need nothing of their own here.
KeyCode KeyCodeOfPlainKey(unsigned virtualKey) {
  switch (virtualKey) {
    case VK_RETURN:
      return key::kEnter;
    case VK_ESCAPE:
      return key::kEsc;
    case VK_BACK:
      return key::kBackspace;
    case VK_TAB:
      return key::kTab;
    case VK_HOME:
      return key::kHome;
    case VK_UP:
      return key::kUp;
    case VK_PRIOR:
      return key::kPgUp;
    case VK_LEFT:
      return key::kLeft;
    case VK_RIGHT:
      return key::kRight;
    case VK_END:
      return key::kEnd;
    case VK_DOWN:
      return key::kDown;
    case VK_NEXT:
      return key::kPgDn;
    case VK_INSERT:
      return key::kIns;
    case VK_DELETE:
      return key::kDel;
    default:
      break;
  }
  if (virtualKey >= VK_F1 && virtualKey <= VK_F10) {
    return static_cast<KeyCode>(key::kF1 + (virtualKey - VK_F1));
  }
  return 0;
}

}  // namespace

KeyCode KeyCodeOfVirtualKey(unsigned virtualKey, Modifiers held, bool extendedKey) {
  if (held.ctrl) return 0;
  const KeyCode plain = KeyCodeOfPlainKey(virtualKey);
  if (held.shift && extendedKey) {
    const auto shifted = static_cast<KeyCode>(plain + key::kShifted);
    // The sum counts only if WithoutShift leads it back to the plain code; otherwise Shift is
    // ignored.
    if (WithoutShift(shifted) == plain) return shifted;
  }
  return plain;
}

std::optional<KeyCode> TypedText::Take(uint16_t unit) {
  char32_t codePoint = unit;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    highSurrogate_ = unit;
    return std::nullopt;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (highSurrogate_ == 0) return std::nullopt;
    // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    codePoint = 0x10000 + ((char32_t{highSurrogate_} - 0xD800) << 10) + (char32_t{unit} - 0xDC00);
  }
  // Cleared by an ordinary unit too, or a later stray low half would join a stale high one.
  highSurrogate_ = 0;
  if (codePoint < 0x20 || codePoint == 0x7F) return std::nullopt;
  const KeyCode code = TypedCharacterCode(codePoint);
  if (code == 0) return std::nullopt;
  return code;
}

}  // namespace wb::win32
