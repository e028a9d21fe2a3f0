// The Gears screen: the table of gear ratios and shift-knob label positions with its cursor,
// the number of gears, the speed of every gear at the four RPM bounds, the approximate ratios,
// the RPM/velocity graph with one line per gear and the knob picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/keyboard.h"
#include "platform/surface.h"

namespace wb {

// The RPM/velocity graph's blue area, which the clear before a full draw paints; its
// bottom-left corner is 0 mph at 0 rpm.
inline constexpr ColouredRect kRpmVelocityGraphArea{60, 56, 329, 263, 1};

// Draws the screen inside the frame; the graph and the knob picture only when redraw is true
// (the surface was just cleared), the table, figures and hints also when repainting in place.
void DrawGearsScreen(bool redraw);

// The graph of engine speed (64 rpm per pixel, upwards) against road speed (1 mph per pixel,
// to the right) with a line for each of gears 1..gears that has a ratio; a message instead
// when the RPM bounds cannot be drawn. Drawn on the blue area that the clear before a full
// draw painted.
void DrawRpmVelocityGraph(uint8_t gears);

// The 80 x 80 knob picture with its top-left corner at (x, y) and the labels of neutral and
// gears 1..lastGear at their positions; labels beyond the picture are drawn where they fall.
void DrawKnobPicture(uint8_t lastGear, int x, int y);

// Handles one key of the screen (never Esc, never F1..F10); true asks for a full redraw.
bool HandleGearsKey(KeyCode key);

// The gear table's cells a row: the ratio and the knob label's X and Y; SelectedItem
// 1 + row * kGearTableColumns + column is the cursor's cell.
inline constexpr int kGearTableColumns = 3;

// For the pointer: the row (0 neutral, 1..6 the gears) of the gear table at (x, y) and the
// column of its cell (0 ratio, 1 and 2 the knob label's X and Y; none on the gear's label),
// or nothing.
struct GearTableCell {
  std::size_t row = 0;
  std::optional<std::size_t> column;
};
std::optional<GearTableCell> GearTableCellAt(int x, int y);

}  // namespace wb
