// How long the Body screen takes to draw in full (clear, frame, title, both views with the
// grid, every outline of a 112-vertex, 75-primitive car1, the wheels' discs, the box and the
// markers, the panel and the hints), and a wheel move with the full draw it asks for, against
// a memset of a 640x480 surface measured in the same run. The shape is read once, when the
// screen is first drawn for the car.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/program.h"
#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "garage/car_sets.h"
#include "memset_baseline.h"
#include "platform/keyboard.h"
#include "platform/surface.h"
#include "screens/body_screen.h"
#include "shell/shell_state.h"
#include "support/car_builder.h"
#include "support/shape_builder.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

constexpr int kSections = 11;         // along z
constexpr int kSectionCorners = 8;    // around each
constexpr int16_t kHalfLength = 120;  // the body's z runs over ±120
constexpr int16_t kHalfWidth = 50;
constexpr int16_t kHeight = 44;

// A body of 11 sections of 8 corners each (88 vertices): 70 quadrilaterals between the
// sections, open below, a cap of 8 corners at the front; then four wheels of 6 vertices.
// 112 vertices and 75 primitives in all.
test::Bytes BenchmarkBody() {
  test::ShapeBuilder shape;
  for (int s = 0; s < kSections; ++s) {
    const double along = -1.0 + 2.0 * s / (kSections - 1);
    const auto z = static_cast<int16_t>(std::lround(kHalfLength * along));
    const double taper = 1.0 - 0.35 * along * along;  // narrower and lower at the ends
    for (int c = 0; c < kSectionCorners; ++c) {
      const double angle = 2.0 * M_PI * c / kSectionCorners;
      const auto x = static_cast<int16_t>(std::lround(kHalfWidth * taper * std::cos(angle)));
      const auto y =
          static_cast<int16_t>(std::lround(kHeight * taper * (0.5 + 0.5 * std::sin(angle))));
      shape.Vertex(x, y, z);
    }
  }
  for (int s = 0; s + 1 < kSections; ++s) {
    for (int c = 0; c + 1 < kSectionCorners; ++c) {
      const auto a = static_cast<uint8_t>(s * kSectionCorners + c);
      const auto b = static_cast<uint8_t>(a + kSectionCorners);
      shape.Primitive(4, {a, static_cast<uint8_t>(a + 1), static_cast<uint8_t>(b + 1), b});
    }
  }
  std::vector<uint8_t> cap;
  for (int c = 0; c < kSectionCorners; ++c) {
    cap.push_back(static_cast<uint8_t>((kSections - 1) * kSectionCorners + c));
  }
  shape.Primitive(static_cast<uint8_t>(kSectionCorners), cap);
  uint8_t next = kSections * kSectionCorners;
  for (const auto& [sx, sz] :
       {std::array{-1, 1}, std::array{1, 1}, std::array{1, -1}, std::array{-1, -1}}) {
    for (const int16_t x : {static_cast<int16_t>(sx * 36), static_cast<int16_t>(sx * 44)}) {
      const auto z = static_cast<int16_t>(sz * 80);
      shape.Vertex(x, 14, z).Vertex(x, 28, z).Vertex(x, 14, static_cast<int16_t>(z + 14));
    }
    shape.Primitive(12, {next, static_cast<uint8_t>(next + 1), static_cast<uint8_t>(next + 2),
                         static_cast<uint8_t>(next + 3), static_cast<uint8_t>(next + 4),
                         static_cast<uint8_t>(next + 5)});
    next = static_cast<uint8_t>(next + 6);
  }
  return test::ResourceFileBuilder().Add("car1", shape.Build()).Build();
}

// The car opened on the Body screen, its ST file beside its resource file (or none), both
// made once.
void OpenBodyScreen(bool withShape = true) {
  static const test::TempDir folder;
  static const test::TempDir withoutShape;
  static const std::string car = [] {
    const int wheels[12] = {-2560, 0, 5120, 2560, 0, 5120, 2560, 0, -5120, -2560, 0, -5120};
    test::CarFileBuilder builder;
    for (std::size_t k = 0; k < sim::kWheelCoordCount; ++k) {
      builder.SimWord(sim::WheelCoord(k), static_cast<uint16_t>(wheels[k]));
    }
    builder.SimWord(sim::kHalfWidth, kHalfWidth)
        .SimWord(sim::kCarHeight, kHeight)
        .SimWord(sim::kHalfLength, kHalfLength)
        .SimWord(sim::kCollisionRadius, 139);
    test::WriteShapeFile(folder.Path(), "STBNCH.3SH", BenchmarkBody());
    test::WriteCar(withoutShape.Path(), "BNCH", builder);
    return test::WriteCar(folder.Path(), "BNCH", builder).string();
  }();
  ResetProgramState();
  Screen().Open(15);
  LoadCarFile(withShape ? car : (withoutShape.Path() / test::ResFileName("BNCH")).string());
  CarList().entries[0].base = "BNCH";
  CarList().count = 1;
  CurrentCarIndex() = 1;
  SwitchScreen(kBodyView);
  DrawScreen(true);  // reads the shape
}

void BM_BodyFullDraw(benchmark::State& state) {
  OpenBodyScreen();
  bench::TimeAgainstMemset(state, [] { DrawScreen(true); });
}
BENCHMARK(BM_BodyFullDraw);

// The same screen without a shape file: the grid, the box and the markers alone.
void BM_BodyFullDrawWithoutShape(benchmark::State& state) {
  OpenBodyScreen(false);
  bench::TimeAgainstMemset(state, [] { DrawScreen(true); });
}
BENCHMARK(BM_BodyFullDrawWithoutShape);

// Right and Left in turn on the front left wheel, each followed by the full draw it asks for.
void BM_BodyWheelMove(benchmark::State& state) {
  OpenBodyScreen();
  bool right = true;
  bench::TimeAgainstMemset(state, [&] {
    DrawScreen(HandleBodyKey(right ? key::kRight : key::kLeft));
    right = !right;
  });
}
BENCHMARK(BM_BodyWheelMove);

}  // namespace
}  // namespace wb
