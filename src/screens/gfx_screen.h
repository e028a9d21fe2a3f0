// The GFX screen: the dashboard geometry of the open car. The steering wheel's marker dots
// with their mirror images, the speedometer (digit positions when digital, centre and needle
// positions when analog) and the rev meter's centre and needle positions, each previewed on a
// 320 x 200 area standing for the game screen, edited one coordinate at a time.
#pragma once

#include "platform/keyboard.h"
#include "platform/surface.h"

namespace wb {

// The preview area, standing for the game screen, and its colour, which every draw paints
// first (a full draw has the clear before it paint it).
inline constexpr ColouredRect kGfxPreviewArea{160, 56, 479, 256, 1};

// Draws the screen inside the frame, the same whether or not the surface was just cleared
// (redraw: it was, with the preview area painted); brings the selected parameter into the
// range of the shown object.
void DrawGfxScreen(bool redraw);

// Handles one key of the screen (never Esc, never F1..F10); true asks for a full redraw.
bool HandleGfxKey(KeyCode key);

}  // namespace wb
