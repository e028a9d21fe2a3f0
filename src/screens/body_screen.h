// The Body screen: the car1 shape from above and from the side, with the car's four wheel
// positions and its collision box over it, each moved or fitted where it is seen.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"
#include "platform/surface.h"
#include "ui/body_views.h"

namespace wb {

// The view from above; the clear before a full draw paints it (in its one pass over the rows,
// which needs the area clear of the rows' first and last 32 pixels).
inline constexpr ColouredRect kBodyTopViewArea{32, 32, 32 + kTopViewWidth - 1,
                                               32 + kTopViewHeight - 1, kBodyViewBackground};
// The view from the side, right of it.
inline constexpr int kBodySideViewLeft = 240;
inline constexpr int kBodySideViewTop = 32;

// SelectedItem on this screen: 1..4 the wheels in record order (front left, front right, rear
// right, rear left), 5 the collision box.
inline constexpr int16_t kBodyBoxItem = 5;

// Draws the screen in full after a clear; a repaint in place has nothing to draw, since every
// key that changes what it shows asks for a full draw.
void DrawBodyScreen(bool redraw);

// Tab the next wheel or the box; the arrow keys (x and z) and PgUp/PgDn (y) move a wheel by a
// car1 unit, with Shift by one stored unit, or resize the box; M mirrors a wheel to its
// partner; F fits the box or the wheel to the shape. True asks for a full redraw.
bool HandleBodyKey(KeyCode key);

}  // namespace wb
