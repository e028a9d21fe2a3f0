/*
 * Draws a car's shape from above or from the side, with its box and wheel markers over it.
 * OutlineOf reduces a shape to an outline that can be drawn again and again; DrawView fits a
 * projection to the scene, lays down background, grid, outline and box, and puts the markers on
 * top. What lies under the markers is kept as pixels in the outline, so that selecting another
 * wheel costs an image copy and the markers. Drawing therefore changes the outline, and its kept
 * segments are checked against the projection alone: a changed shape needs a new outline from
 * OutlineOf.
 */
#include "ui/body_views.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/misc_figures.h"
#include "ui/body_projection.h"

namespace wb {
namespace {

using body_views::ClampedPixel;
using body_views::Pixel;
using body_views::Projection;
using body_views::ViewKind;

constexpr int64_t kStoredPerUnit = kWheelUnitsPerCar1Unit;
// The grid's dots are at least this many pixels apart.
constexpr int kGridSpacing = 16;
constexpr int kMarkerArm = 3;
constexpr int kSelectedArm = 4;
// As large as kBodyViewMargin, which keeps the wheel positions 6 pixels inside the view; a larger
// frame would be cut off around a wheel at the edge of the extents.
constexpr int kSelectedFrame = 6;

class ViewPainter {
 public:
  ViewPainter(SurfaceView& view, const Projection& projection)
      : view_(view), projection_(projection) {}

  void Background() { view_.Bar(0, 0, view_.Width() - 1, view_.Height() - 1, kBodyViewBackground); }

  // A dot at every crossing of the grid's lines, and the axes through the origin (from the
  // side, the ground) drawn whole.
  void Grid() {
    // With halfX 40 and halfZ 104 in a 192 x 400 view the scale is 386 / 208 pixels a unit: 8
    // units give 14.8 pixels, too few, so the step is 16 units, 29.7 pixels.
    const int64_t step = projection_.GridStep(kGridSpacing);
    // All painters share these vectors, so the positions of the last grid have to go first; clear
    // keeps their memory.
    columns_.clear();
    rows_.clear();
    for (int sign : {1, -1}) {
      // Walks outwards from the origin and stops at the first position off the view. That misses
      // nothing, because the extents always include 0. Position 0 itself is left to the axes.
      for (int64_t v = step;; v += step) {
        const int64_t x = projection_.AtPlane(sign * v, 0).x;
        if (x < 0 || x >= view_.Width()) break;
        columns_.push_back(static_cast<int>(x));
      }
      for (int64_t v = step;; v += step) {
        const int64_t y = projection_.AtPlane(0, sign * v).y;
        if (y < 0 || y >= view_.Height()) break;
        rows_.push_back(static_cast<int>(y));
      }
    }
    const Pixel origin = projection_.AtPlane(0, 0);
    for (const int y : rows_) {
      for (const int x : columns_) view_.PutPixel(x, y, kBodyGridColour);
    }
    Line({origin.x, 0}, {origin.x, view_.Height() - 1}, kBodyGridColour);
    Line({0, origin.y}, {view_.Width() - 1, origin.y}, kBodyGridColour);
  }

  void Segments(const std::vector<ViewSegment>& segments, int colour) {
    for (const ViewSegment& s : segments) view_.Line(s.x1, s.y1, s.x2, s.y2, colour);
  }

  void Box(const BodyBox& box, int colour) {
    // Two opposite corners are enough, as both views look along an axis. The box stands on y 0, so
    // from the side its lower edge lies on the ground line.
    const Pixel a = projection_.At({-int64_t{box.halfWidth}, 0, -int64_t{box.halfLength}});
    const Pixel b = projection_.At({box.halfWidth, box.height, box.halfLength});
    // Each edge from its left or upper end, so that the dashes start at the corners.
    const int64_t left = std::min(a.x, b.x);
    const int64_t right = std::max(a.x, b.x);
    const int64_t top = std::min(a.y, b.y);
    const int64_t bottom = std::max(a.y, b.y);
    Line({left, top}, {right, top}, colour, kBodyBoxPattern);
    Line({left, bottom}, {right, bottom}, colour, kBodyBoxPattern);
    Line({left, top}, {left, bottom}, colour, kBodyBoxPattern);
    Line({right, top}, {right, bottom}, colour, kBodyBoxPattern);
  }

  // A cross; the selected wheel's is larger and framed.
  void Marker(const WheelPosition& wheel, bool selected) {
    // The stored position goes in whole, with its units as the divisor, so that it is rounded only
    // once, to the pixel.
    const Pixel at = projection_.At({wheel.x, wheel.y, wheel.z}, kStoredPerUnit);
    const int colour = selected ? kBodySelectedColour : kBodyMarkerColour;
    const int arm = selected ? kSelectedArm : kMarkerArm;
    Line({at.x - arm, at.y}, {at.x + arm, at.y}, colour);
    Line({at.x, at.y - arm}, {at.x, at.y + arm}, colour);
    if (!selected) return;
    const int64_t f = kSelectedFrame;
    Line({at.x - f, at.y - f}, {at.x + f, at.y - f}, colour);
    Line({at.x - f, at.y + f}, {at.x + f, at.y + f}, colour);
    Line({at.x - f, at.y - f}, {at.x - f, at.y + f}, colour);
    Line({at.x + f, at.y - f}, {at.x + f, at.y + f}, colour);
  }

 private:
  void Line(Pixel a, Pixel b, int colour, uint16_t pattern = kSolidLine) {
    view_.Line(ClampedPixel(a.x), ClampedPixel(a.y), ClampedPixel(b.x), ClampedPixel(b.y), colour,
               pattern);
  }

  SurfaceView& view_;
  const Projection& projection_;
  // Scratch space kept from draw to draw, so that a draw allocates nothing.
  static inline std::vector<int> columns_;
  static inline std::vector<int> rows_;
};

int BoxColour(const BodyScene& scene) {
  return scene.boxSelected ? kBodySelectedColour : kBodyBoxColour;
}

// What the kept picture depends on besides the projection. Wheel positions are left out because
// the markers are drawn afterwards; where a wheel changes the extents, the projection's key
// changes too and DrawnOutline drops the picture.
BodyOutline::Pictured PicturedIn(const SurfaceView& view, const BodyScene& scene) {
  BodyOutline::Pictured pictured{view.Where()};
  if (scene.car) {
    const BodyBox& box = scene.car->box;
    pictured.box = true;
    pictured.halfWidth = box.halfWidth;
    pictured.height = box.height;
    pictured.halfLength = box.halfLength;
    pictured.boxColour = BoxColour(scene);
  }
  return pictured;
}

// Everything under the markers: the background, the grid, the outline's segments and the box.
void DrawUnderMarkers(ViewPainter& painter, const BodyOutline::Drawn* drawn,
                      const BodyScene& scene) {
  painter.Background();
  painter.Grid();
  if (drawn) {
    painter.Segments(drawn->shape, kBodyShapeColour);
    painter.Segments(drawn->wheels, kBodyWheelColour);
  }
  if (scene.car) painter.Box(scene.car->box, BoxColour(scene));
}

// What lies under the markers, copied from the picture of it or drawn afresh and kept as the
// picture (when there is an outline to keep it in).
void DrawOrCopyUnderMarkers(ViewKind kind, SurfaceView& view, ViewPainter& painter,
                            const Projection& projection, const BodyScene& scene) {
  if (!scene.outline) {
    DrawUnderMarkers(painter, nullptr, scene);
    return;
  }
  // Has to come before the picture is looked at: DrawnOutline empties it when the key differs, and
  // a picture of another scale would otherwise be copied. The index also tells it which kind of
  // view to draw, so it must match the projection's.
  BodyOutline::Drawn& drawn =
      body_views::DrawnOutline(*scene.outline, kind == ViewKind::kTop ? 0 : 1, projection);
  const int width = view.Width();
  const int height = view.Height();
  const BodyOutline::Pictured pictured = PicturedIn(view, scene);
  if (!drawn.picture.empty() && drawn.pictured == pictured) {
    view.PutImage(0, 0, width, height, drawn.picture);
    return;
  }
  DrawUnderMarkers(painter, &drawn, scene);
  drawn.picture.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // Read back before DrawView adds the markers; taken later, the picture would hold them and show
  // them again after a wheel had moved.
  view.GetImage(0, 0, width, height, drawn.picture);
  drawn.pictured = pictured;
}

void DrawView(ViewKind kind, SurfaceView& view, const BodyScene& scene) {
  const Projection projection(kind, body_views::ExtentsOf(scene), view.Width(), view.Height());
  ViewPainter painter(view, projection);
  DrawOrCopyUnderMarkers(kind, view, painter, projection, scene);
  if (!scene.car) return;
  for (const Wheel wheel : kWheels) {
    // An empty selectedWheel differs from every wheel, so without a selection this loop draws them
    // all. A selected one waits until after the loop, so that a marker on the same pixels cannot
    // cover it.
    if (wheel != scene.selectedWheel) {
      painter.Marker(scene.car->wheels[static_cast<std::size_t>(wheel)], false);
    }
  }
  if (scene.selectedWheel) {
    painter.Marker(scene.car->wheels[static_cast<std::size_t>(*scene.selectedWheel)], true);
  }
}

}  // namespace

BodyOutline OutlineOf(const shapes::Shape3D& shape) {
  BodyOutline outline;
  outline.vertices = shape.vertices;
  for (const shapes::Vertex& v : shape.vertices) {
    outline.largestX = std::max(outline.largestX, std::abs(int32_t{v.x}));
    outline.largestZ = std::max(outline.largestZ, std::abs(int32_t{v.z}));
    // Both heights start at 0, so the ground always stays in the range: a shape between y 10 and
    // 40 gives 0 and 40.
    outline.lowestY = std::min<int32_t>(outline.lowestY, v.y);
    outline.highestY = std::max<int32_t>(outline.highestY, v.y);
  }
  auto edge = [&](uint8_t a, uint8_t b) {
    // The smaller index first, so that 5-2 in one polygon and 2-5 in its neighbour both become (2,
    // 5). The sort below brings them together, as unique drops only adjacent equals.
    outline.edges.emplace_back(std::min(a, b), std::max(a, b));
  };
  for (const shapes::Primitive& primitive : shape.primitives) {
    const std::vector<uint8_t>& v = primitive.vertices;
    if (primitive.type == shapes::kPointPrimitive) {
      outline.points.push_back(v[0]);
    } else if (primitive.type == shapes::kLinePrimitive) {
      edge(v[0], v[1]);
    } else if (primitive.IsPolygon()) {
      // The modulo closes the polygon: corners 4, 7, 9 give (4, 7), (7, 9) and (4, 9).
      for (std::size_t i = 0; i < v.size(); ++i) edge(v[i], v[(i + 1) % v.size()]);
    } else if (primitive.type == shapes::kSpherePrimitive) {
      outline.spheres.push_back({v[0], v[1]});
    } else if (primitive.type == shapes::kWheelPrimitive) {
      // A side's centre, top and front follow one another in the primitive's vertices, so the
      // centre's place finds all three.
      for (const std::size_t side : {shapes::kWheelInnerCentre, shapes::kWheelOuterCentre}) {
        outline.discs.push_back({v[side], v[side + 1], v[side + 2]});
      }
    }
  }
  std::sort(outline.edges.begin(), outline.edges.end());
  outline.edges.erase(std::unique(outline.edges.begin(), outline.edges.end()), outline.edges.end());
  std::sort(outline.points.begin(), outline.points.end());
  outline.points.erase(std::unique(outline.points.begin(), outline.points.end()),
                       outline.points.end());
  return outline;
}

CarBodyGeometry CarBodyInMemory() {
  return {ReadWheels(), ReadBox()};
}

void DrawTopView(SurfaceView& view, const BodyScene& scene) {
  DrawView(ViewKind::kTop, view, scene);
}

void DrawSideView(SurfaceView& view, const BodyScene& scene) {
  DrawView(ViewKind::kSide, view, scene);
}

}  // namespace wb
