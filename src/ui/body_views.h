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
#include <compare>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "model/body_geometry.h"
#include "platform/surface_view.h"
#include "shapes/shape3d.h"

namespace wb {

inline constexpr int kTopViewWidth = 192;
inline constexpr int kTopViewHeight = 400;
inline constexpr int kSideViewWidth = 384;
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

// A segment of a view, in its pixels.
struct ViewSegment {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  auto operator<=>(const ViewSegment&) const = default;
};

// A shape as the views draw it, worked out once per shape: its vertices, each edge of its
// lines and polygons once (an edge two polygons share is drawn once), its points, and the
// circles of its wheels' sides and of its spheres.
struct BodyOutline {
  struct Circle {
    uint8_t centre;
    uint8_t top;  // the ends of two radii at right angles
    uint8_t front;
  };
  struct Sphere {
    uint8_t centre;
    uint8_t on;  // a point of its surface
  };
  std::vector<shapes::Vertex> vertices;
  std::vector<std::pair<uint8_t, uint8_t>> edges;
  std::vector<uint8_t> points;
  std::vector<Circle> discs;
  std::vector<Sphere> spheres;
  // The vertices' reach: the largest |x| and |z|, the lowest and the highest y (0 for none).
  int32_t largestX = 0;
  int32_t largestZ = 0;
  int32_t lowestY = 0;
  int32_t highestY = 0;

  // What each view (from above, from the side) drew it as, kept until the view's scale
  // changes: each segment once (from the side the two halves of a body coincide, and so do a
  // wheel's two sides), in the shape's colour and in the wheels'.
  struct Drawn {
    std::array<int64_t, 7> key{};
    bool valid = false;
    std::vector<ViewSegment> shape;
    std::vector<ViewSegment> wheels;
  };
  std::array<Drawn, 2> drawn;
};
BodyOutline OutlineOf(const shapes::Shape3D& shape);

// The car's part of what the views show.
struct CarBodyGeometry {
  std::array<WheelPosition, 4> wheels{};
  BodyBox box;
};

struct BodyScene {
  BodyOutline* outline = nullptr;      // none: the grid alone; its views' segments are kept in it
  std::optional<CarBodyGeometry> car;  // none: no markers and no box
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
