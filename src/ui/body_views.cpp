#include "ui/body_views.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/misc_figures.h"

namespace wb {
namespace {

constexpr int64_t kExtentStep = 8;
constexpr int64_t kStoredPerUnit = kWheelUnitsPerCar1Unit;

// The discs of wheels and spheres are drawn as polygons of 24 corners, from a table of cosines
// in units of 1/16384, so that every platform draws the same pixels.
constexpr int kCircleCorners = 24;
constexpr int64_t kCircleUnit = 16384;
constexpr std::array<int64_t, 7> kQuarterCosines = {16384, 15826, 14189, 11585, 8192, 4240, 0};

constexpr int64_t CosineOf(int corner) {
  const int quadrant = corner / 6 % 4;
  const int step = corner % 6;
  switch (quadrant) {
    case 0:
      return kQuarterCosines[static_cast<std::size_t>(step)];
    case 1:
      return -kQuarterCosines[static_cast<std::size_t>(6 - step)];
    case 2:
      return -kQuarterCosines[static_cast<std::size_t>(step)];
    default:
      return kQuarterCosines[static_cast<std::size_t>(6 - step)];
  }
}
constexpr int64_t SineOf(int corner) {
  return CosineOf((corner + 18) % kCircleCorners);
}

// The grid's lines are at least this many pixels apart; every other is dotted.
constexpr int kGridSpacing = 12;
constexpr uint16_t kGridPattern = 0x8888;
constexpr int kMarkerArm = 3;
constexpr int kSelectedArm = 4;
constexpr int kSelectedFrame = 6;

// a / b rounded to the nearest integer, halves away from zero (b > 0).
int64_t RoundedQuotient(int64_t a, int64_t b) {
  return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b));
}

int64_t CeilQuotient(int64_t a, int64_t b) {
  return a >= 0 ? (a + b - 1) / b : -(-a / b);
}

int64_t FloorQuotient(int64_t a, int64_t b) {
  return -CeilQuotient(-a, b);
}

int64_t RoundedUpToStep(int64_t value) {
  return CeilQuotient(value, kExtentStep) * kExtentStep;
}

uint64_t SquareRootRoundedDown(uint64_t value) {
  auto root = static_cast<uint64_t>(std::sqrt(static_cast<double>(value)));
  while (root > 0 && root * root > value) --root;
  while ((root + 1) * (root + 1) <= value) ++root;
  return root;
}

struct Point3 {
  int64_t x = 0;
  int64_t y = 0;
  int64_t z = 0;
};

Point3 PointOf(const shapes::Vertex& v) {
  return {v.x, v.y, v.z};
}

// What a view shows, in car1 units: x and z within ±half, y from low to high.
struct Extents {
  int64_t halfX = 0;
  int64_t halfZ = 0;
  int64_t yLow = 0;
  int64_t yHigh = 0;

  // A point of `per` to the unit, rounded outwards.
  void Take(const Point3& p, int64_t per) {
    halfX = std::max(halfX, CeilQuotient(std::abs(p.x), per));
    halfZ = std::max(halfZ, CeilQuotient(std::abs(p.z), per));
    yLow = std::min(yLow, FloorQuotient(p.y, per));
    yHigh = std::max(yHigh, CeilQuotient(p.y, per));
  }
};

Extents ExtentsOf(const BodyScene& scene) {
  Extents extents;
  if (scene.shape) {
    for (const shapes::Vertex& v : scene.shape->vertices) extents.Take(PointOf(v), 1);
  }
  if (scene.car) {
    const BodyBox& box = scene.car->box;
    extents.Take({box.halfWidth, box.height, box.halfLength}, 1);
    for (const WheelPosition& wheel : scene.car->wheels) {
      extents.Take({wheel.x, wheel.y, wheel.z}, kStoredPerUnit);
    }
  }
  extents.halfX = std::max(kExtentStep, RoundedUpToStep(extents.halfX));
  extents.halfZ = std::max(kExtentStep, RoundedUpToStep(extents.halfZ));
  extents.yLow = -RoundedUpToStep(-extents.yLow);
  extents.yHigh = std::max(extents.yLow + kExtentStep, RoundedUpToStep(extents.yHigh));
  return extents;
}

enum class ViewKind { kTop, kSide };

struct Pixel {
  int64_t x = 0;
  int64_t y = 0;
};

// From car1 coordinates to a view's pixels: `across` to the right and `up` upwards, the
// ranges the view shows centred, at the largest scale (num / den pixels a unit) that keeps
// them kBodyViewMargin pixels inside. A point is given as numerators over `per` to the unit.
class Projection {
 public:
  Projection(ViewKind kind, const Extents& extents, int width, int height)
      : kind_(kind), centreX_((width - 1) / 2), centreY_((height - 1) / 2) {
    const int64_t acrossHalf = kind == ViewKind::kTop ? extents.halfX : extents.halfZ;
    upLow_ = kind == ViewKind::kTop ? -extents.halfZ : extents.yLow;
    upHigh_ = kind == ViewKind::kTop ? extents.halfZ : extents.yHigh;
    const int64_t acrossRoom = std::max<int64_t>(1, centreX_ - kBodyViewMargin);
    const int64_t upRoom = 2 * std::max<int64_t>(1, centreY_ - kBodyViewMargin);
    // The smaller of acrossRoom / acrossHalf and upRoom / (upHigh - upLow).
    const int64_t upSpan = upHigh_ - upLow_;
    if (acrossRoom * upSpan <= upRoom * acrossHalf) {
      num_ = acrossRoom;
      den_ = acrossHalf;
    } else {
      num_ = upRoom;
      den_ = upSpan;
    }
  }

  Pixel At(const Point3& p, int64_t per = 1) const {
    const int64_t across = kind_ == ViewKind::kTop ? p.x : p.z;
    const int64_t up = kind_ == ViewKind::kTop ? p.z : p.y;
    return {centreX_ + RoundedQuotient(across * num_, den_ * per),
            centreY_ - RoundedQuotient((2 * up - (upLow_ + upHigh_) * per) * num_, 2 * den_ * per)};
  }
  // A point of the view's plane: across and up, in units.
  Pixel AtPlane(int64_t across, int64_t up) const {
    return kind_ == ViewKind::kTop ? At({across, 0, up}) : At({0, up, across});
  }
  // The smallest grid step of 8 units times a power of two whose lines lie kGridSpacing
  // pixels apart.
  int64_t GridStep() const {
    int64_t step = kExtentStep;
    while (step * num_ < kGridSpacing * den_ && step < (int64_t{1} << 20)) step *= 2;
    return step;
  }
  // The view's plane picks these axes of a point in 3D.
  Point3 Offset(const Point3& p, int64_t across, int64_t up) const {
    return kind_ == ViewKind::kTop ? Point3{p.x + across, p.y, p.z + up}
                                   : Point3{p.x, p.y + up, p.z + across};
  }

 private:
  ViewKind kind_;
  int64_t centreX_;
  int64_t centreY_;
  int64_t upLow_ = 0;
  int64_t upHigh_ = 0;
  int64_t num_ = 1;
  int64_t den_ = 1;
};

class ViewPainter {
 public:
  ViewPainter(SurfaceView& view, const Projection& projection)
      : view_(view), projection_(projection) {}

  void Line(Pixel a, Pixel b, int colour, uint16_t pattern = kSolidLine) {
    // Far outside the view a pixel's coordinate may not fit an int: the view clips it anyway.
    view_.Line(Clamped(a.x), Clamped(a.y), Clamped(b.x), Clamped(b.y), colour, pattern);
  }

  void Grid() {
    const int64_t step = projection_.GridStep();
    for (int sign : {1, -1}) {
      for (int64_t v = 0;; v += step) {
        const Pixel across = projection_.AtPlane(sign * v, 0);
        if (across.x < 0 || across.x >= view_.Width()) break;
        Line({across.x, 0}, {across.x, view_.Height() - 1}, kBodyGridColour,
             v == 0 ? kSolidLine : kGridPattern);
      }
      for (int64_t v = 0;; v += step) {
        const Pixel up = projection_.AtPlane(0, sign * v);
        if (up.y < 0 || up.y >= view_.Height()) break;
        Line({0, up.y}, {view_.Width() - 1, up.y}, kBodyGridColour,
             v == 0 ? kSolidLine : kGridPattern);
      }
    }
  }

  void Shape(const shapes::Shape3D& shape) {
    for (const shapes::Primitive& primitive : shape.primitives) Primitive(shape, primitive);
  }

  void Box(const BodyBox& box, int colour) {
    const Point3 low{-int64_t{box.halfWidth}, 0, -int64_t{box.halfLength}};
    const Point3 high{box.halfWidth, box.height, box.halfLength};
    const Pixel a = projection_.At(low);
    const Pixel b = projection_.At(high);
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

  void Marker(const WheelPosition& wheel, bool selected) {
    const Pixel at = projection_.At({wheel.x, wheel.y, wheel.z}, kStoredPerUnit);
    const int colour = selected ? kBodySelectedColour : kBodyMarkerColour;
    const int arm = selected ? kSelectedArm : kMarkerArm;
    Line({at.x - arm, at.y}, {at.x + arm, at.y}, colour);
    Line({at.x, at.y - arm}, {at.x, at.y + arm}, colour);
    if (!selected) return;
    const int64_t f = kSelectedFrame;
    Line({at.x - f, at.y - f}, {at.x + f, at.y - f}, colour);
    Line({at.x + f, at.y - f}, {at.x + f, at.y + f}, colour);
    Line({at.x + f, at.y + f}, {at.x - f, at.y + f}, colour);
    Line({at.x - f, at.y + f}, {at.x - f, at.y - f}, colour);
  }

 private:
  static int Clamped(int64_t v) {
    constexpr int64_t kFar = int64_t{1} << 24;
    return static_cast<int>(std::clamp(v, -kFar, kFar));
  }

  Pixel VertexAt(const shapes::Shape3D& shape, uint8_t index) const {
    return projection_.At(PointOf(shape.vertices[index]));
  }

  void Primitive(const shapes::Shape3D& shape, const shapes::Primitive& primitive) {
    const std::vector<uint8_t>& v = primitive.vertices;
    if (primitive.type == shapes::kPointPrimitive) {
      const Pixel p = VertexAt(shape, v[0]);
      view_.PutPixel(Clamped(p.x), Clamped(p.y), kBodyShapeColour);
    } else if (primitive.type == shapes::kLinePrimitive) {
      Line(VertexAt(shape, v[0]), VertexAt(shape, v[1]), kBodyShapeColour);
    } else if (primitive.IsPolygon()) {
      for (std::size_t i = 0; i < v.size(); ++i) {
        Line(VertexAt(shape, v[i]), VertexAt(shape, v[(i + 1) % v.size()]), kBodyShapeColour);
      }
    } else if (primitive.type == shapes::kSpherePrimitive) {
      Sphere(PointOf(shape.vertices[v[0]]), PointOf(shape.vertices[v[1]]));
    } else if (primitive.type == shapes::kWheelPrimitive) {
      for (const std::size_t side : {shapes::kWheelInnerCentre, shapes::kWheelOuterCentre}) {
        Disc(PointOf(shape.vertices[v[side]]), PointOf(shape.vertices[v[side + 1]]),
             PointOf(shape.vertices[v[side + 2]]));
      }
    }
  }

  // A closed polygon of the circle's corners, each given by a function of the corner.
  template <typename CornerAt>
  void Circle(CornerAt cornerAt, int colour) {
    Pixel previous = cornerAt(kCircleCorners - 1);
    for (int k = 0; k < kCircleCorners; ++k) {
      const Pixel corner = cornerAt(k);
      Line(previous, corner, colour);
      previous = corner;
    }
  }

  // A wheel's side: the circle through its top and its front about its centre, seen in the
  // view (from above, the edge of the disc).
  void Disc(const Point3& centre, const Point3& top, const Point3& front) {
    Circle(
        [&](int k) {
          const int64_t c = CosineOf(k);
          const int64_t s = SineOf(k);
          const Point3 p{
              centre.x * kCircleUnit + c * (top.x - centre.x) + s * (front.x - centre.x),
              centre.y * kCircleUnit + c * (top.y - centre.y) + s * (front.y - centre.y),
              centre.z * kCircleUnit + c * (top.z - centre.z) + s * (front.z - centre.z)};
          return projection_.At(p, kCircleUnit);
        },
        kBodyWheelColour);
  }

  // A sphere is a circle in every view.
  void Sphere(const Point3& centre, const Point3& on) {
    const uint64_t dx = static_cast<uint64_t>(std::abs(on.x - centre.x));
    const uint64_t dy = static_cast<uint64_t>(std::abs(on.y - centre.y));
    const uint64_t dz = static_cast<uint64_t>(std::abs(on.z - centre.z));
    const auto radius = static_cast<int64_t>(
        SquareRootRoundedDown((dx * dx + dy * dy + dz * dz) * kCircleUnit * kCircleUnit));
    const Point3 scaled{centre.x * kCircleUnit, centre.y * kCircleUnit, centre.z * kCircleUnit};
    Circle(
        [&](int k) {
          return projection_.At(projection_.Offset(scaled, CosineOf(k) * radius / kCircleUnit,
                                                   SineOf(k) * radius / kCircleUnit),
                                kCircleUnit);
        },
        kBodyShapeColour);
  }

  SurfaceView& view_;
  const Projection& projection_;
};

void DrawView(ViewKind kind, SurfaceView& view, const BodyScene& scene, ViewBackground background) {
  if (background == ViewBackground::kPaint) {
    view.Bar(0, 0, view.Width() - 1, view.Height() - 1, kBodyViewBackground);
  }
  const Projection projection(kind, ExtentsOf(scene), view.Width(), view.Height());
  ViewPainter painter(view, projection);
  painter.Grid();
  if (scene.shape) painter.Shape(*scene.shape);
  if (!scene.car) return;
  painter.Box(scene.car->box, scene.boxSelected ? kBodySelectedColour : kBodyBoxColour);
  for (const Wheel wheel : kWheels) {
    if (wheel != scene.selectedWheel) {
      painter.Marker(scene.car->wheels[static_cast<std::size_t>(wheel)], false);
    }
  }
  if (scene.selectedWheel) {
    painter.Marker(scene.car->wheels[static_cast<std::size_t>(*scene.selectedWheel)], true);
  }
}

}  // namespace

CarBodyGeometry CarBodyInMemory() {
  return {ReadWheels(), ReadBox()};
}

void DrawTopView(SurfaceView& view, const BodyScene& scene, ViewBackground background) {
  DrawView(ViewKind::kTop, view, scene, background);
}

void DrawSideView(SurfaceView& view, const BodyScene& scene, ViewBackground background) {
  DrawView(ViewKind::kSide, view, scene, background);
}

}  // namespace wb
