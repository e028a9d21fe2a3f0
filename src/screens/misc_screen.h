// The Misc screen: the car's core physics, body dimensions, wheel coordinates, grip and needle
// colours in 28 rows of five sections, with the derived figures beside them (real-world
// approximation, CAR1 summaries, grip per surface) and a warning for unbalanced wheels.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace wb {

// SelectedItem on this screen: the row, 1..28.
inline constexpr int16_t kMiscRowCount = 28;
inline constexpr int16_t kFirstWheelRow = 10;
inline constexpr int16_t kLastWheelRow = 21;

// Draws everything below the title bar. Every text is drawn over itself on a repaint, so the
// screen draws the same whether or not the surface was cleared; the Ins hint is drawn in the
// background colour when no wheel row is selected, which hides it either way. A repaint in
// place (redraw false) after a draw of this screen draws only what a cursor move changes.
void DrawMiscScreen(bool redraw);

// Forgets what the last draw showed, so that the next draw is a full one (program reset).
void ResetMiscScreenState();

// Tab, Up, Down move the selection (no full redraw); Enter edits the selected row, Ins edits a
// wheel coordinate in CAR1 units; true asks for a full redraw.
bool HandleMiscKey(KeyCode key);

// For the pointer: the row (1..28) whose label or value is at (x, y), from the left edge of
// the rows (a wheel's name names its first row), or nothing.
std::optional<int16_t> MiscRowAt(int x, int y);

}  // namespace wb
