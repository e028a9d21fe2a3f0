// The contract of a screen: a draw routine and a key routine, selected by ViewMode.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"
#include "platform/surface.h"

namespace wb {

struct ScreenRoutines {
  int16_t viewMode;
  // Paints the screen inside the frame. redraw is true right after a full clear; when false
  // the screen repaints in place what may have changed (or nothing).
  void (*draw)(bool redraw);
  // Handles one key (never Esc, never F1..F10 on the editor screens); returns true when the
  // screen must be cleared and drawn in full.
  bool (*handleKey)(KeyCode key);
  // A graph's background: an area that a full draw would fill with its colour before anything
  // else draws in it. The clear before a full draw fills it instead, in the same pass, and
  // the full draw starts on it. None when empty.
  ColouredRect background{};
  // BarInside::kLeftToTheDraw when the full draw paints every pixel of the background itself,
  // in one pass with what it draws there: the clear then leaves most of it unwritten.
  BarInside backgroundInside = BarInside::kPainted;
  // The screen takes Shift with a cursor key as keys of their own; any other screen gets the
  // plain key.
  bool takesShiftedCursorKeys = false;
};

}  // namespace wb

namespace wb {

// True when the program has a screen for viewMode (defined by the screen table).
bool HasScreen(int16_t viewMode);

}  // namespace wb
