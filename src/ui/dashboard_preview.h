// The car's dashboard picture as the program shows it on a surface (the GFX preview, the
// render command): each of the picture's 16 colours in the surface's index that shows it, or
// shows the nearest colour (the 256-colour palette has no brown, and on the program's own
// surface index 0 shows the background grey, not black), and a colour of the caller's where
// no bitmap covers the screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/gfx_gauges.h"
#include "platform/surface.h"
#include "platform/surface_view.h"
#include "shapes/dashboard_picture.h"

namespace wb {

// The surface index each of the 16 colours of the standard palette is drawn in: the index
// from `firstIndex` up whose shown colour is nearest, the colour's own index on a tie.
std::array<uint8_t, 16> NearestIndices(const Surface& surface, int firstIndex);

// 320 x 200 surface indices, row by row.
std::vector<uint8_t> PictureColours(const shapes::DashboardPicture& picture,
                                    const std::array<uint8_t, 16>& indices, uint8_t uncovered);
// The rows of PictureColours at the view's (0, 0).
void PaintPicture(SurfaceView& view, const std::vector<uint8_t>& colours);

// Where the speedometer and rev meter positions of the car file count from on the game
// screen: the corner of the picture's "ins2", or the screen's corner without one.
shapes::ScreenPoint GaugeOrigin(const shapes::DashboardPicture& picture);

// The car in memory's positions on the game screen, as the GFX preview marks them and the
// render command draws them over the picture. The table position whose X byte is at xOffset
// (its Y byte follows), counted from origin (GaugeOrigin for the gauges' tables):
shapes::ScreenPoint TablePosition(std::size_t xOffset, shapes::ScreenPoint origin = {});
// A gauge's centre, from its whole words.
shapes::ScreenPoint GaugeCentre(const NeedleGauge& gauge, shapes::ScreenPoint origin);
// Every fifth entry of a table red, the others green; the selected one in the lighter shade.
int PositionColour(int entry, bool selected = false);
inline constexpr int kMirrorPositionColour = 7;  // a steering dot's mirror image
inline constexpr int kCentreColour = 14;         // a gauge's centre

}  // namespace wb
