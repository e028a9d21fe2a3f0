// The Body views at the ends of the ranges a file can hold: vertices, wheels and a box at the
// limits of their words, wheel discs and spheres of any size. Whatever they hold, the views
// draw only inside themselves, and each draws something.
#include "ui/body_views.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/surface.h"
#include "platform/surface_view.h"

namespace wb {
namespace {

constexpr int kLeft = 40;
constexpr int kTop = 30;
constexpr int kSideLeft = kLeft + kTopViewWidth + 10;

bool Inside(int x, int y, int left, int top, int width, int height) {
  return x >= left && x < left + width && y >= top && y < top + height;
}

// Draws both views of the scene on a cleared surface; fails for any pixel outside them.
void ExpectDrawnOnlyInside(const BodyScene& scene, const char* what) {
  const auto surface = std::make_unique<Surface>();
  surface->Open(15);
  SurfaceView top(*surface, kLeft, kTop, kTopViewWidth, kTopViewHeight);
  DrawTopView(top, scene);
  SurfaceView side(*surface, kSideLeft, kTop, kSideViewWidth, kSideViewHeight);
  DrawSideView(side, scene);
  int outside = 0;
  int shapeInTop = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool inTop = Inside(x, y, kLeft, kTop, kTopViewWidth, kTopViewHeight);
      const bool inSide = Inside(x, y, kSideLeft, kTop, kSideViewWidth, kSideViewHeight);
      if (!inTop && !inSide && surface->Pixel(x, y) != 0) ++outside;
      if (inTop && surface->Pixel(x, y) == kBodyShapeColour) ++shapeInTop;
    }
  }
  EXPECT_EQ(outside, 0) << what;
  if (scene.outline) {
    EXPECT_GT(shapeInTop, 0) << what << ": the shape shows";
  }
}

shapes::Shape3D ExtremeShape() {
  shapes::Shape3D shape;
  shape.vertices = {{-32768, -32768, -32768},
                    {32767, 32767, 32767},
                    {-32768, 32767, 0},
                    {0, 0, 0},
                    {0, 32767, 0},
                    {0, 0, 32767},
                    {32767, -32768, 32767}};
  // A polygon across the whole range, a point, a sphere through the far corner, and a wheel
  // whose sides are the size of the range and tilted.
  shape.primitives = {{3, 0, {0}, {0, 1, 2}},
                      {shapes::kPointPrimitive, 0, {0}, {3}},
                      {shapes::kSpherePrimitive, 0, {0}, {3, 1}},
                      {shapes::kWheelPrimitive, 0, {0}, {3, 4, 5, 3, 6, 1}}};
  return shape;
}

TEST(BodyViews, NothingLeavesTheViewsWhateverTheyHold) {
  BodyOutline outline = OutlineOf(ExtremeShape());
  CarBodyGeometry farOut;
  farOut.wheels = {WheelPosition{-32768, -32768, 32767}, WheelPosition{32767, 32767, 32767},
                   WheelPosition{32767, 0, -32768}, WheelPosition{-32768, 32767, -32768}};
  farOut.box = {65535, 65535, 65535, 65535};
  BodyScene scene;
  scene.outline = &outline;
  ExpectDrawnOnlyInside(scene, "the shape alone");
  scene.car = farOut;
  scene.selectedWheel = Wheel::kRearLeft;
  ExpectDrawnOnlyInside(scene, "with the wheels and the box at their ends");
  scene.car = CarBodyGeometry{};
  scene.selectedWheel.reset();
  scene.boxSelected = true;
  ExpectDrawnOnlyInside(scene, "with an empty box and every wheel at the origin");
  scene.outline = nullptr;
  ExpectDrawnOnlyInside(scene, "no shape");
}

TEST(BodyViews, AnOutlineKeepsEachEdgeOnce) {
  shapes::Shape3D shape;
  shape.vertices = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
  // Two triangles sharing an edge, the same line twice (once reversed), a point twice.
  shape.primitives = {{3, 0, {0}, {0, 1, 2}},
                      {3, 0, {0}, {0, 2, 3}},
                      {shapes::kLinePrimitive, 0, {0}, {1, 3}},
                      {shapes::kLinePrimitive, 0, {0}, {3, 1}},
                      {shapes::kPointPrimitive, 0, {0}, {2}},
                      {shapes::kPointPrimitive, 0, {0}, {2}}};
  const BodyOutline outline = OutlineOf(shape);
  const std::vector<std::pair<uint8_t, uint8_t>> edges = {{0, 1}, {0, 2}, {0, 3},
                                                          {1, 2}, {1, 3}, {2, 3}};
  EXPECT_EQ(outline.edges, edges);
  EXPECT_EQ(outline.points, std::vector<uint8_t>{2});
}

}  // namespace
}  // namespace wb
