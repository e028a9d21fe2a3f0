// The contract of a screen: a draw routine and a key routine, selected by ViewMode.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"

namespace wb {

struct ScreenRoutines {
  int16_t viewMode;
  // Paints the screen inside the frame. redraw is true right after a full clear; when false
  // the screen repaints in place what may have changed (or nothing).
  void (*draw)(bool redraw);
  // Handles one key (never Esc, never F1..F10 on the editor screens); returns true when the
  // screen must be cleared and drawn in full.
  bool (*handleKey)(KeyCode key);
};

}  // namespace wb

namespace wb {

// True when the program has a screen for viewMode (defined by the screen table).
bool HasScreen(int16_t viewMode);

}  // namespace wb
