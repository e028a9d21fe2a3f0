// The car's body as its record keeps it: the four wheel positions (signed words, 64 to a unit
// of the car1 shape) and the collision box (halfWidth, carHeight, halfLength and the
// collision radius, in car1 units), and the operations of the Body screen on them: moving a
// wheel, mirroring it to its partner, resizing the box, and fitting the box or a wheel to the
// car1 shape. Every operation writes only the words it changes, so a change that changes
// nothing leaves the car unmodified.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "shapes/shape3d.h"

namespace wb {

// The wheels in record order.
enum class Wheel : uint8_t { kFrontLeft, kFrontRight, kRearRight, kRearLeft };
inline constexpr std::array<Wheel, 4> kWheels = {Wheel::kFrontLeft, Wheel::kFrontRight,
                                                 Wheel::kRearRight, Wheel::kRearLeft};

// The left wheels have negative x, the rear ones negative z.
constexpr bool IsLeftWheel(Wheel wheel) {
  return wheel == Wheel::kFrontLeft || wheel == Wheel::kRearLeft;
}
constexpr bool IsFrontWheel(Wheel wheel) {
  return wheel == Wheel::kFrontLeft || wheel == Wheel::kFrontRight;
}
// The wheel on the other side at the same end: front left and front right, rear right and
// rear left.
constexpr Wheel PartnerOf(Wheel wheel) {
  switch (wheel) {
    case Wheel::kFrontLeft:
      return Wheel::kFrontRight;
    case Wheel::kFrontRight:
      return Wheel::kFrontLeft;
    case Wheel::kRearRight:
      return Wheel::kRearLeft;
    case Wheel::kRearLeft:
      break;
  }
  return Wheel::kRearRight;
}

struct WheelPosition {
  int16_t x = 0;
  int16_t y = 0;
  int16_t z = 0;
  bool operator==(const WheelPosition&) const = default;
};

struct BodyBox {
  uint16_t halfWidth = 0;
  uint16_t height = 0;
  uint16_t halfLength = 0;
  uint16_t radius = 0;
  bool operator==(const BodyBox&) const = default;
};

// The car in memory's.
WheelPosition ReadWheel(Wheel wheel);
std::array<WheelPosition, 4> ReadWheels();
BodyBox ReadBox();

// Each writes the words that differ and returns whether any did.
bool WriteWheel(Wheel wheel, WheelPosition position);
bool WriteBox(const BodyBox& box);

// Moves a wheel by steps of stored units; a coordinate stops at the ends of the 16-bit range
// instead of wrapping round to the other side of the car.
bool MoveWheel(Wheel wheel, int dx, int dy, int dz);
// Gives the wheel's partner the mirror image of its position: x negated, y and z the same.
bool MirrorWheel(Wheel wheel);
// Grows or shrinks the box's extents by car1 units, each within 0..65535; the radius stays.
bool ResizeBox(int dHalfWidth, int dHeight, int dHalfLength);

// The smallest radius whose square is at least halfWidth² + height² + halfLength²: the
// square root rounded up.
uint16_t RadiusOfBox(uint16_t halfWidth, uint16_t height, uint16_t halfLength);

// The box of the shape's vertices: the largest |x|, the largest y (0 when none is above the
// ground) and the largest |z|, and their radius; nothing for a shape without vertices.
std::optional<BodyBox> BoxOfShape(const shapes::Shape3D& shape);

// Where the shape puts the wheel: of its wheel primitives whose centre (in the top view, the
// midpoint of the centres of its two sides) lies on the wheel's side (x < 0 on the left,
// x > 0 on the right) and end (z > 0 at the front, z < 0 at the rear), the one nearest the
// wheel's position; x and z that centre's in stored units, y the wheel's own. Nothing when no
// primitive lies there.
std::optional<WheelPosition> WheelOfShape(const shapes::Shape3D& shape, Wheel wheel,
                                          WheelPosition current);

}  // namespace wb
