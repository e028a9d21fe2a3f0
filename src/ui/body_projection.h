// How the Body views put car1 coordinates on their pixels (see body_views.h for the rule),
// and a shape's outline worked out in one view's pixels, each segment once.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ui/body_views.h"

namespace wb::body_views {

struct Point3 {
  int64_t x = 0;
  int64_t y = 0;
  int64_t z = 0;
};

// What a view shows, in car1 units: x and z within ±half, y from low to high, each a
// multiple of 8.
struct Extents {
  int64_t halfX = 0;
  int64_t halfZ = 0;
  int64_t yLow = 0;
  int64_t yHigh = 0;
};
Extents ExtentsOf(const BodyScene& scene);

// A pixel's coordinate in an int: far outside the view it may not fit one, and the view clips
// it anyway.
int ClampedPixel(int64_t v);

enum class ViewKind { kTop, kSide };

struct Pixel {
  int64_t x = 0;
  int64_t y = 0;
};

// From car1 coordinates to a view's pixels: `across` to the right and `up` upwards, the
// ranges the view shows centred, at the largest scale (num / den pixels a unit) that keeps
// them kBodyViewMargin pixels inside. A point is given as numerators over `per` to the unit;
// a pixel is rounded to the nearest, halves away from the centre.
class Projection {
 public:
  Projection(ViewKind kind, const Extents& extents, int width, int height);

  Pixel At(const Point3& p, int64_t per = 1) const;
  // A point of the view's plane: across and up, in units.
  Pixel AtPlane(int64_t across, int64_t up) const;
  // The smallest grid step of 8 units times a power of two whose dots lie `spacing` pixels
  // apart.
  int64_t GridStep(int spacing) const;
  // Whether the direction has no length in the view (a disc seen edge-on).
  bool Vanishes(const Point3& direction) const;
  // What decides every pixel: two projections with the same key put every point on the same
  // pixel.
  std::array<int64_t, 7> Key() const;

 private:
  int64_t Across(const Point3& p) const { return kind_ == ViewKind::kTop ? p.x : p.z; }
  int64_t Up(const Point3& p) const { return kind_ == ViewKind::kTop ? p.z : p.y; }

  ViewKind kind_;
  int64_t centreX_;
  int64_t centreY_;
  int64_t upLow_ = 0;
  int64_t upHigh_ = 0;
  int64_t num_ = 1;
  int64_t den_ = 1;
};

// The outline's segments in the projection's pixels (kept in `drawn` until the key changes,
// which also forgets the picture of them).
BodyOutline::Drawn& DrawnOutline(BodyOutline& outline, std::size_t view,
                                 const Projection& projection);

}  // namespace wb::body_views
