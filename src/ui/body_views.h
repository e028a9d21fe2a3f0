// The car1 shape from above and from the side, with the car's wheel positions and collision
// box over it, as the Body screen and the render command draw them, each view through its
// own clipped view of the surface.
//
// Both views are orthographic and keep the shape's proportions. From above, x runs to the
// right and z up the view (the front at the top); from the side, z runs to the right (the
// front at the right, the car seen from its left) and y up. Each view shows the extents of
// everything it draws (the shape's vertices, the box, the wheel positions), each rounded up
// to a multiple of 8 units so that a small move does not rescale it, about the view's centre:
// the largest scale at which those extents lie at least kBodyViewMargin pixels inside.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "model/body_geometry.h"
#include "platform/surface_view.h"
#include "shapes/shape3d.h"

namespace wb {

inline constexpr int kTopViewWidth = 200;
inline constexpr int kTopViewHeight = 400;
inline constexpr int kSideViewWidth = 392;
inline constexpr int kSideViewHeight = 136;
inline constexpr int kBodyViewMargin = 6;

// The views' colours.
inline constexpr int kBodyViewBackground = 1;   // blue
inline constexpr int kBodyGridColour = 9;       // light blue
inline constexpr int kBodyShapeColour = 15;     // the polygons, lines and points
inline constexpr int kBodyWheelColour = 14;     // the wheel primitives' discs
inline constexpr int kBodyBoxColour = 10;       // the collision box, dashed
inline constexpr int kBodyMarkerColour = 11;    // a wheel position
inline constexpr int kBodySelectedColour = 12;  // the selected wheel or box
inline constexpr uint16_t kBodyBoxPattern = 0xF0F0;

// The car's part of what the views show.
struct CarBodyGeometry {
  std::array<WheelPosition, 4> wheels{};
  BodyBox box;
};

struct BodyScene {
  const shapes::Shape3D* shape = nullptr;  // none: the grid alone
  std::optional<CarBodyGeometry> car;      // none: no markers and no box
  std::optional<Wheel> selectedWheel;
  bool boxSelected = false;
};

// The car in memory's wheels and box.
CarBodyGeometry CarBodyInMemory();

// Draws a view in full: its background (unless the caller painted it), the grid, the shape,
// the box and the wheel markers, the selected one last.
enum class ViewBackground { kPaint, kPainted };
void DrawTopView(SurfaceView& view, const BodyScene& scene,
                 ViewBackground background = ViewBackground::kPaint);
void DrawSideView(SurfaceView& view, const BodyScene& scene,
                  ViewBackground background = ViewBackground::kPaint);

}  // namespace wb
