#include "ui/body_projection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/misc_figures.h"
#include "shell/utilities.h"

namespace wb::body_views {
namespace {

constexpr int64_t kExtentStep = 8;
constexpr int64_t kStoredPerUnit = kWheelUnitsPerCar1Unit;

// The discs of wheels and spheres are drawn as polygons of 16 corners, from a table of cosines
// in units of 1/16384, so that every platform draws the same pixels.
constexpr int kCircleCorners = 16;
constexpr int64_t kCircleUnit = 16384;
constexpr std::array<int64_t, 5> kQuarterCosines = {16384, 15137, 11585, 6270, 0};

constexpr int64_t CosineOf(int corner) {
  const int quadrant = corner / 4 % 4;
  const auto step = static_cast<std::size_t>(corner % 4);
  switch (quadrant) {
    case 0:
      return kQuarterCosines[step];
    case 1:
      return -kQuarterCosines[4 - step];
    case 2:
      return -kQuarterCosines[step];
    default:
      return kQuarterCosines[4 - step];
  }
}
constexpr int64_t SineOf(int corner) {
  return CosineOf((corner + 12) % kCircleCorners);
}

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

Point3 PointOf(const shapes::Vertex& v) {
  return {v.x, v.y, v.z};
}
Point3 Minus(const Point3& a, const Point3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Point3 Plus(const Point3& a, const Point3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Point3 Scaled(const Point3& p, int64_t factor) {
  return {p.x * factor, p.y * factor, p.z * factor};
}

// A point of `per` to the unit, rounded outwards.
void Take(Extents& extents, const Point3& p, int64_t per) {
  extents.halfX = std::max(extents.halfX, CeilQuotient(std::abs(p.x), per));
  extents.halfZ = std::max(extents.halfZ, CeilQuotient(std::abs(p.z), per));
  extents.yLow = std::min(extents.yLow, FloorQuotient(p.y, per));
  extents.yHigh = std::max(extents.yHigh, CeilQuotient(p.y, per));
}

// A segment of one colour, written the same whichever way round it was drawn, so that one
// drawn twice is found (KeepEachOnce).
void AddSegment(std::vector<ViewSegment>& segments, Pixel a, Pixel b) {
  ViewSegment s{ClampedPixel(a.x), ClampedPixel(a.y), ClampedPixel(b.x), ClampedPixel(b.y)};
  if (std::pair(s.x2, s.y2) < std::pair(s.x1, s.y1)) s = {s.x2, s.y2, s.x1, s.y1};
  segments.push_back(s);
}

// Pieces of one row (or of one column, with the axes swapped) that touch or overlap, joined
// into one that covers the same pixels.
template <bool kColumns>
void JoinStraight(std::vector<ViewSegment>& pieces, std::vector<ViewSegment>& out) {
  auto line = [](const ViewSegment& s) { return kColumns ? s.x1 : s.y1; };
  auto from = [](const ViewSegment& s) { return kColumns ? s.y1 : s.x1; };
  auto to = [](ViewSegment& s) -> int& { return kColumns ? s.y2 : s.x2; };
  std::sort(pieces.begin(), pieces.end(), [&](const ViewSegment& a, const ViewSegment& b) {
    return std::pair(line(a), from(a)) < std::pair(line(b), from(b));
  });
  const std::size_t first = out.size();
  for (ViewSegment s : pieces) {
    if (out.size() > first && line(out.back()) == line(s) && from(s) <= to(out.back()) + 1) {
      to(out.back()) = std::max(to(out.back()), to(s));
      continue;
    }
    out.push_back(s);
  }
}

// Each segment once: the same one drawn twice (the two halves of a body seen from the side),
// and rows and columns that touch or overlap (a ring of a body seen edge-on) joined.
void KeepEachOnce(std::vector<ViewSegment>& segments) {
  std::vector<ViewSegment> rows, columns, sloped;
  for (const ViewSegment& s : segments) {
    if (s.y1 == s.y2) {
      rows.push_back(s);
    } else if (s.x1 == s.x2) {
      columns.push_back(s);
    } else {
      sloped.push_back(s);
    }
  }
  std::sort(sloped.begin(), sloped.end());
  sloped.erase(std::unique(sloped.begin(), sloped.end()), sloped.end());
  segments = std::move(sloped);
  JoinStraight<false>(rows, segments);
  JoinStraight<true>(columns, segments);
}

// A closed polygon of the circle's corners, each given by a function of the corner.
template <typename CornerAt>
void AddCircle(std::vector<ViewSegment>& segments, CornerAt cornerAt) {
  Pixel previous = cornerAt(kCircleCorners - 1);
  for (int k = 0; k < kCircleCorners; ++k) {
    const Pixel corner = cornerAt(k);
    AddSegment(segments, previous, corner);
    previous = corner;
  }
}

// A wheel's side: the circle through its top and its front about its centre, seen in the
// view. Seen edge-on (from above, a wheel that points ahead) it is the line between the ends
// of its other radius.
void AddDisc(std::vector<ViewSegment>& segments, const Projection& projection, const Point3& centre,
             const Point3& top, const Point3& front) {
  const Point3 up = Minus(top, centre);
  const Point3 ahead = Minus(front, centre);
  if (projection.Vanishes(up) || projection.Vanishes(ahead)) {
    const Point3& seen = projection.Vanishes(up) ? ahead : up;
    AddSegment(segments, projection.At(Minus(centre, seen)), projection.At(Plus(centre, seen)));
    return;
  }
  const Point3 fineCentre = Scaled(centre, kCircleUnit);
  AddCircle(segments, [&](int k) {
    return projection.At(Plus(fineCentre, Plus(Scaled(up, CosineOf(k)), Scaled(ahead, SineOf(k)))),
                         kCircleUnit);
  });
}

// A sphere is a circle in every view, in the view's own plane.
void AddSphere(std::vector<ViewSegment>& segments, const Projection& projection, ViewKind kind,
               const Point3& centre, const Point3& on) {
  const Point3 d = Minus(on, centre);
  const auto squared = static_cast<uint64_t>(d.x * d.x + d.y * d.y + d.z * d.z);
  const auto radius =
      static_cast<int64_t>(SquareRootRoundedDown(squared * kCircleUnit * kCircleUnit));
  const Point3 fineCentre = Scaled(centre, kCircleUnit);
  AddCircle(segments, [&](int k) {
    const int64_t across = CosineOf(k) * radius / kCircleUnit;
    const int64_t up = SineOf(k) * radius / kCircleUnit;
    const Point3 offset = kind == ViewKind::kTop ? Point3{across, 0, up} : Point3{0, up, across};
    return projection.At(Plus(fineCentre, offset), kCircleUnit);
  });
}

}  // namespace

Extents ExtentsOf(const BodyScene& scene) {
  Extents extents;
  if (const BodyOutline* outline = scene.outline) {
    Take(extents, {outline->largestX, outline->lowestY, outline->largestZ}, 1);
    Take(extents, {0, outline->highestY, 0}, 1);
  }
  if (scene.car) {
    const BodyBox& box = scene.car->box;
    Take(extents, {box.halfWidth, box.height, box.halfLength}, 1);
    for (const WheelPosition& wheel : scene.car->wheels) {
      Take(extents, {wheel.x, wheel.y, wheel.z}, kStoredPerUnit);
    }
  }
  extents.halfX = std::max(kExtentStep, RoundedUpToStep(extents.halfX));
  extents.halfZ = std::max(kExtentStep, RoundedUpToStep(extents.halfZ));
  extents.yLow = -RoundedUpToStep(-extents.yLow);
  extents.yHigh = std::max(extents.yLow + kExtentStep, RoundedUpToStep(extents.yHigh));
  return extents;
}

Projection::Projection(ViewKind kind, const Extents& extents, int width, int height)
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

Pixel Projection::At(const Point3& p, int64_t per) const {
  return {
      centreX_ + RoundedQuotient(Across(p) * num_, den_ * per),
      centreY_ - RoundedQuotient((2 * Up(p) - (upLow_ + upHigh_) * per) * num_, 2 * den_ * per)};
}

Pixel Projection::AtPlane(int64_t across, int64_t up) const {
  return kind_ == ViewKind::kTop ? At({across, 0, up}) : At({0, up, across});
}

int64_t Projection::GridStep(int spacing) const {
  int64_t step = kExtentStep;
  while (step * num_ < spacing * den_ && step < (int64_t{1} << 20)) step *= 2;
  return step;
}

bool Projection::Vanishes(const Point3& direction) const {
  return Across(direction) == 0 && Up(direction) == 0;
}

std::array<int64_t, 7> Projection::Key() const {
  return {static_cast<int64_t>(kind_), centreX_, centreY_, upLow_, upHigh_, num_, den_};
}

BodyOutline::Drawn& DrawnOutline(BodyOutline& outline, std::size_t view,
                                 const Projection& projection) {
  BodyOutline::Drawn& drawn = outline.drawn[view];
  if (drawn.valid && drawn.key == projection.Key()) return drawn;
  const ViewKind kind = view == 0 ? ViewKind::kTop : ViewKind::kSide;
  std::vector<Pixel> at(outline.vertices.size());
  for (std::size_t i = 0; i < at.size(); ++i) at[i] = projection.At(PointOf(outline.vertices[i]));
  drawn.shape.clear();
  for (const auto& [a, b] : outline.edges) AddSegment(drawn.shape, at[a], at[b]);
  for (const uint8_t p : outline.points) AddSegment(drawn.shape, at[p], at[p]);
  for (const BodyOutline::Sphere& sphere : outline.spheres) {
    AddSphere(drawn.shape, projection, kind, PointOf(outline.vertices[sphere.centre]),
              PointOf(outline.vertices[sphere.on]));
  }
  KeepEachOnce(drawn.shape);
  drawn.wheels.clear();
  for (const BodyOutline::Circle& disc : outline.discs) {
    AddDisc(drawn.wheels, projection, PointOf(outline.vertices[disc.centre]),
            PointOf(outline.vertices[disc.top]), PointOf(outline.vertices[disc.front]));
  }
  KeepEachOnce(drawn.wheels);
  drawn.picture.clear();
  drawn.key = projection.Key();
  drawn.valid = true;
  return drawn;
}

int ClampedPixel(int64_t v) {
  constexpr int64_t kFar = int64_t{1} << 24;
  return static_cast<int>(std::clamp(v, -kFar, kFar));
}

}  // namespace wb::body_views
