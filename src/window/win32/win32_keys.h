// The Win32 window's keys: a key press (its virtual key and the modifiers held) as the key
// code the SDL window gives for the same key, and typed characters as code page 437.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace wb::win32 {

struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

// The key code of a key that is not a character, or 0 when the program has none (characters
// come as typed text; Ctrl with another key is nothing but Ctrl+Z and Ctrl+Y). Shift with one
// of the cursor block's arrows, PgUp or PgDn (an extended key, not the keypad's) gives the
// shifted code, as in the SDL window.
KeyCode KeyCodeOfVirtualKey(unsigned virtualKey, Modifiers held, bool extendedKey = false);
// Ctrl+Z (undo), Ctrl+Y and Ctrl+Shift+Z (redo), or 0 for any other key.
KeyCode KeyCodeOfControlKey(unsigned virtualKey, Modifiers held);
// Alt+Enter and F11 toggle full screen.
bool TogglesFullScreen(unsigned virtualKey, Modifiers held);

// Typed text arrives as UTF-16 units, a character beyond the first plane in two of them.
class TypedText {
 public:
  // The key code of the character the unit completes, if any: control characters (Enter,
  // Tab, Esc and Ctrl+letters also arrive as text) and characters the code page lacks give
  // nothing.
  std::optional<KeyCode> Take(uint16_t unit);

 private:
  uint16_t highSurrogate_ = 0;
};

}  // namespace wb::win32
