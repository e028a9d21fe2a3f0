// The Engine screen: the power curve graph with its held area, the RPM bounds, the engine
// summary and the key hints of its two modes (bounds rows or curve points).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"
#include "platform/surface.h"

namespace wb {

// The power curve graph's background and its colour, which the clear before a full draw
// paints.
inline constexpr ColouredRect kPowerCurveGraphArea{60, 56, 579, 311, 1};

// Draws the screen inside the frame: all of it when redraw is true (the surface was just
// cleared); when repainting in place, the graph's columns whose points changed value or
// highlight since it was drawn, and what else the keys that repaint in place can change.
void DrawEngineScreen(bool redraw);

// Handles one key of the screen (never Esc, never F1..F10); true asks for a full redraw.
bool HandleEngineKey(KeyCode key);

// For the pointer: the SelectedItem of what is at (x, y): 1..4 for a row of the RPM bounds,
// kFirstCurveItem + i for point i's column of the graph; nothing elsewhere.
std::optional<int16_t> EngineItemAt(int x, int y);

}  // namespace wb
