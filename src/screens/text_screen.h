// The Text screen: the nine lines of the car's description and its short and long scoreboard
// names, each edited in a text box.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace wb {

// SelectedItem on this screen: 1..9 the description lines, 10 the short name, 11 the long name.
inline constexpr int16_t kShortNameItem = 10;
inline constexpr int16_t kLongNameItem = 11;

// Draws the whole screen; a repaint in place first erases the cursor marks of every row, so
// the screen draws the same whether or not the surface was cleared.
void DrawTextScreen();

// Up and Down move the cursor (no full redraw); Enter edits the selected text and asks for a
// full redraw.
bool HandleTextKey(KeyCode key);

// For the pointer: the item (1..11) whose row, between the cursor's marks, is at (x, y), or
// nothing.
std::optional<int16_t> TextItemAt(int x, int y);

}  // namespace wb
