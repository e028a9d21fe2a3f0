// The body fits at their edges, where the screen's sessions do not reach: the radius rounded up
// and held to a word, and shapes whose coordinates lie at the ends of the 16-bit range.
#include "model/body_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "shapes/shape3d.h"

namespace wb {
namespace {

TEST(BodyGeometry, TheRadiusIsTheSquareRootRoundedUpAndHeldToAWord) {
  const struct {
    uint16_t halfWidth, height, halfLength, radius;
  } cases[] = {
      {0, 0, 0, 0},
      {3, 4, 0, 5},  // a whole root is not rounded up
      {1, 1, 1, 2},
      {20, 12, 32, 40},
      {30000, 0, 0, 30000},
      {40000, 40000, 0, 56569},      // 56568.54
      {65535, 65535, 65535, 65535},  // 113509 does not fit the word
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RadiusOfBox(c.halfWidth, c.height, c.halfLength), c.radius)
        << c.halfWidth << " " << c.height << " " << c.halfLength;
  }
}

shapes::Shape3D ShapeOf(std::initializer_list<shapes::Vertex> vertices) {
  shapes::Shape3D shape;
  shape.vertices = vertices;
  return shape;
}

TEST(BodyGeometry, TheBoxOfAShapeAtTheEndsOfTheRange) {
  const std::optional<BodyBox> box = BoxOfShape(ShapeOf({{-32768, -5, 32767}, {100, -1, -32768}}));
  ASSERT_TRUE(box);
  EXPECT_EQ(box->halfWidth, 32768) << "|-32768| fits the unsigned word";
  EXPECT_EQ(box->height, 0) << "nothing above the ground";
  EXPECT_EQ(box->halfLength, 32768);
  EXPECT_EQ(box->radius, 46341);  // sqrt(2) * 32768 = 46340.95
  EXPECT_FALSE(BoxOfShape(shapes::Shape3D{})) << "no vertices, no box";
}

TEST(BodyGeometry, AWheelFittedFarOutStopsAtTheEndOfTheRange) {
  shapes::Shape3D shape = ShapeOf({{-32768, 0, 32767},
                                   {-32768, 4, 32767},
                                   {-32768, 0, 32767},
                                   {-32767, 0, 32767},
                                   {-32767, 4, 32767},
                                   {-32767, 0, 32767}});
  shape.primitives.push_back({shapes::kWheelPrimitive, 0, {0}, {0, 1, 2, 3, 4, 5}});
  const std::optional<WheelPosition> fitted =
      WheelOfShape(shape, Wheel::kFrontLeft, {-100, 12, 100});
  ASSERT_TRUE(fitted);
  EXPECT_EQ(*fitted, (WheelPosition{-32768, 12, 32767}));
  EXPECT_FALSE(WheelOfShape(shape, Wheel::kFrontRight, {}));
  EXPECT_FALSE(WheelOfShape(shape, Wheel::kRearLeft, {}));
}

}  // namespace
}  // namespace wb
