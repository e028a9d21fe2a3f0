// The Body views at the ends of the ranges a file can hold: vertices, wheels and a box at the
// limits of their words, wheel discs and spheres of any size. Whatever they hold, the views
// draw only inside themselves, and each draws something. A view drawn again from the picture
// it kept gives the pixels of a first draw.
#include "ui/body_views.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// A body of two boxes and a wheel at each corner, as the screen draws it.
shapes::Shape3D SmallCar() {
  shapes::Shape3D shape;
  shape.vertices = {{-40, 0, -100}, {40, 0, -100}, {40, 30, 100}, {-40, 30, 100},
                    {-20, 30, -60}, {20, 50, -60}, {20, 50, 40},  {-20, 30, 40}};
  shape.primitives = {{4, 0, {0}, {0, 1, 2, 3}}, {4, 0, {0}, {4, 5, 6, 7}}};
  for (const int16_t x : {-40, 40}) {
    for (const int16_t z : {-70, 70}) {
      const auto first = static_cast<uint8_t>(shape.vertices.size());
      for (const int16_t side : {int16_t(x - x / 8), x}) {
        shape.vertices.push_back({side, 12, z});
        shape.vertices.push_back({side, 24, z});
        shape.vertices.push_back({side, 12, static_cast<int16_t>(z + 12)});
      }
      std::vector<uint8_t> wheel;
      for (uint8_t i = 0; i < 6; ++i) wheel.push_back(static_cast<uint8_t>(first + i));
      shape.primitives.push_back({shapes::kWheelPrimitive, 0, {0}, wheel});
    }
  }
  return shape;
}

// Whatever changed since the last draw (a wheel moved, the box resized or selected, the car
// gone, the view elsewhere or partly off the surface, a new scale there, then back in place),
// a view that copies the picture it kept paints the pixels of a first draw, every pixel of
// the view.
TEST(BodyViews, ADrawFromTheKeptPictureIsAFirstDraw) {
  const shapes::Shape3D shape = SmallCar();
  BodyOutline kept = OutlineOf(shape);
  CarBodyGeometry car;
  car.wheels = {WheelPosition{-2560, 0, 4480}, WheelPosition{2560, 0, 4480},
                WheelPosition{2560, 0, -4480}, WheelPosition{-2560, 0, -4480}};
  car.box = {40, 50, 100, 120};
  BodyScene scene;
  scene.car = car;
  scene.selectedWheel = Wheel::kFrontLeft;
  int left = kLeft;
  int top = kTop;
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"the first draw", [] {}},
      {"the same again", [] {}},
      {"a wheel moved", [&] { scene.car->wheels[0].x = -2624; }},
      {"another wheel selected", [&] { scene.selectedWheel = Wheel::kRearRight; }},
      {"the box selected",
       [&] {
         scene.selectedWheel.reset();
         scene.boxSelected = true;
       }},
      {"the box wider", [&] { scene.car->box.halfWidth = 41; }},
      {"the view elsewhere", [&] { left = 300; }},
      {"the view partly off the surface",
       [&] {
         left = 500;
         top = 400;
       }},
      {"a new scale there", [&] { scene.car->box.halfLength = 150; }},
      {"back in place",
       [&] {
         left = kLeft;
         top = kTop;
       }},
      {"no car", [&] { scene.car.reset(); }},
  };
  const auto copied = std::make_unique<Surface>();
  const auto fresh = std::make_unique<Surface>();
  copied->Open(15);
  fresh->Open(15);
  for (const auto& [what, change] : steps) {
    change();
    // What the views do not paint keeps a colour of its own on each surface.
    copied->SetFillColor(7);
    copied->Bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
    fresh->SetFillColor(8);
    fresh->Bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
    BodyOutline outline = OutlineOf(shape);
    BodyScene firstDraw = scene;
    firstDraw.outline = &outline;
    scene.outline = &kept;
    for (const auto& [surface, drawn] :
         {std::pair{copied.get(), &scene}, {fresh.get(), &firstDraw}}) {
      SurfaceView topView(*surface, left, top, kTopViewWidth, kTopViewHeight);
      DrawTopView(topView, *drawn);
      SurfaceView sideView(*surface, left + kTopViewWidth, top, kSideViewWidth, kSideViewHeight);
      DrawSideView(sideView, *drawn);
    }
    int differing = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const bool inTop = Inside(x, y, left, top, kTopViewWidth, kTopViewHeight);
        const bool inSide =
            Inside(x, y, left + kTopViewWidth, top, kSideViewWidth, kSideViewHeight);
        if ((inTop || inSide) && copied->Pixel(x, y) != fresh->Pixel(x, y)) ++differing;
      }
    }
    EXPECT_EQ(differing, 0) << what;
  }
}

}  // namespace
}  // namespace wb
