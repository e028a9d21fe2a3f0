/*
 * Reads and writes the wheel positions and the collision box of the car in memory, and works out
 * both from a shape. Moves, mirrors and resizes read the present words, calculate in 64 bits,
 * clamp to the word's range and write back. All writes end in WriteWordIfChanged, whose result is
 * passed up, so a caller learns whether anything really changed. BoxOfShape and WheelOfShape only
 * return a value and leave the writing to their caller.
 */
#include "model/body_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "model/misc_figures.h"
#include "shell/utilities.h"

namespace wb {
namespace {

constexpr int64_t kSmallestCoordinate = std::numeric_limits<int16_t>::min();
constexpr int64_t kLargestCoordinate = std::numeric_limits<int16_t>::max();
constexpr int64_t kLargestWord = std::numeric_limits<uint16_t>::max();

// Clamping comes before the cast, which then loses nothing: 40000 becomes 32767, where a bare cast
// would give a negative coordinate.
int16_t ClampedCoordinate(int64_t value) {
  return static_cast<int16_t>(std::clamp(value, kSmallestCoordinate, kLargestCoordinate));
}

uint16_t ClampedWord(int64_t value) {
  return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, kLargestWord));
}

// Three words to a wheel, x, y, z, with the wheels in the order of the enum: z of the rear left
// wheel is 3 * 3 + 2 = 11. Reordering Wheel would therefore make every read and write address
// other words.
std::size_t CoordinateOffset(Wheel wheel, std::size_t axis) {
  return sim::WheelCoord(3 * static_cast<std::size_t>(wheel) + axis);
}

// Writes the word only when it differs, so that ModifiedFlag is set only by a change.
bool WriteWordIfChanged(std::size_t offset, uint16_t value) {
  if (ReadSimWord(offset) == value) return false;
  WriteSimWord(offset, value);
  return true;
}

// A wheel primitive's top-view centre, doubled so that it stays whole: the sums of the x and
// of the z of the centres of its two sides.
struct DoubledCentre {
  int64_t x;
  int64_t z;
};
// The primitive must be a wheel of this same shape, since its vertex indices are looked up in
// shape.vertices.
DoubledCentre CentreOfWheelPrimitive(const shapes::Shape3D& shape, const shapes::Primitive& wheel) {
  const shapes::Vertex& inner = shape.vertices[wheel.vertices[shapes::kWheelInnerCentre]];
  const shapes::Vertex& outer = shape.vertices[wheel.vertices[shapes::kWheelOuterCentre]];
  return {int64_t{inner.x} + outer.x, int64_t{inner.z} + outer.z};
}

// Doubling keeps the sign, so the sums can be tested as they are. A centre exactly on an axis, x
// or z 0, belongs to no wheel.
bool LiesAt(const DoubledCentre& centre, Wheel wheel) {
  const bool sideMatches = IsLeftWheel(wheel) ? centre.x < 0 : centre.x > 0;
  const bool endMatches = IsFrontWheel(wheel) ? centre.z > 0 : centre.z < 0;
  return sideMatches && endMatches;
}

// A doubled car1 coordinate in stored units: times 64, halved.
constexpr int64_t kStoredPerDoubled = kWheelUnitsPerCar1Unit / 2;

}  // namespace

WheelPosition ReadWheel(Wheel wheel) {
  return {ReadSimInteger(CoordinateOffset(wheel, 0)), ReadSimInteger(CoordinateOffset(wheel, 1)),
          ReadSimInteger(CoordinateOffset(wheel, 2))};
}

std::array<WheelPosition, 4> ReadWheels() {
  std::array<WheelPosition, 4> wheels;
  for (const Wheel wheel : kWheels) wheels[static_cast<std::size_t>(wheel)] = ReadWheel(wheel);
  return wheels;
}

BodyBox ReadBox() {
  return {ReadSimWord(sim::kHalfWidth), ReadSimWord(sim::kCarHeight), ReadSimWord(sim::kHalfLength),
          ReadSimWord(sim::kCollisionRadius)};
}

bool WriteWheel(Wheel wheel, WheelPosition position) {
  bool changed = false;
  const int16_t values[] = {position.x, position.y, position.z};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    // The cast keeps the bits, so -1 is stored as 65535 and reads back as -1. The |= does not
    // short-circuit: the later axes are written even after an earlier one has changed.
    changed |=
        WriteWordIfChanged(CoordinateOffset(wheel, axis), static_cast<uint16_t>(values[axis]));
  }
  return changed;
}

bool WriteBox(const BodyBox& box) {
  bool changed = WriteWordIfChanged(sim::kHalfWidth, box.halfWidth);
  changed |= WriteWordIfChanged(sim::kCarHeight, box.height);
  changed |= WriteWordIfChanged(sim::kHalfLength, box.halfLength);
  changed |= WriteWordIfChanged(sim::kCollisionRadius, box.radius);
  return changed;
}

bool MoveWheel(Wheel wheel, int dx, int dy, int dz) {
  const WheelPosition at = ReadWheel(wheel);
  // Widened before adding, so that the sum itself cannot overflow: 32760 moved by 100 is 32860,
  // stored as 32767.
  return WriteWheel(wheel,
                    {ClampedCoordinate(int64_t{at.x} + dx), ClampedCoordinate(int64_t{at.y} + dy),
                     ClampedCoordinate(int64_t{at.z} + dz)});
}

bool MirrorWheel(Wheel wheel) {
  const WheelPosition at = ReadWheel(wheel);
  // -32768 has no positive counterpart in 16 bits, so its mirror image stops at 32767.
  return WriteWheel(PartnerOf(wheel), {ClampedCoordinate(-int64_t{at.x}), at.y, at.z});
}

bool ResizeBox(int dHalfWidth, int dHeight, int dHalfLength) {
  // The box carries the radius it was read with, so WriteBox finds that word equal and leaves it
  // alone.
  BodyBox box = ReadBox();
  box.halfWidth = ClampedWord(int64_t{box.halfWidth} + dHalfWidth);
  box.height = ClampedWord(int64_t{box.height} + dHeight);
  box.halfLength = ClampedWord(int64_t{box.halfLength} + dHalfLength);
  return WriteBox(box);
}

uint16_t RadiusOfBox(uint16_t halfWidth, uint16_t height, uint16_t halfLength) {
  // Summed in 64 bits, as the squares of large extents exceed 32 bits. Extents 1, 1, 1 give 3: the
  // root of 2 rounds down to 1, plus one is 2. Extents 3, 4, 12 give 169: the root of 168 is 12,
  // plus one is exactly 13. A sum of 0 is kept apart because 0 - 1 would wrap round.
  const uint64_t sum = uint64_t{halfWidth} * halfWidth + uint64_t{height} * height +
                       uint64_t{halfLength} * halfLength;
  // Rounded up: the root of sum - 1 rounded down, and one more.
  const uint64_t root = sum == 0 ? 0 : SquareRootRoundedDown(sum - 1) + 1;
  // Three extents of 65535 have a root of about 113510, which stops at 65535.
  return ClampedWord(static_cast<int64_t>(root));
}

std::optional<BodyBox> BoxOfShape(const shapes::Shape3D& shape) {
  if (shape.vertices.empty()) return std::nullopt;
  int64_t halfWidth = 0;
  int64_t height = 0;
  int64_t halfLength = 0;
  for (const shapes::Vertex& v : shape.vertices) {
    halfWidth = std::max<int64_t>(halfWidth, std::abs(int64_t{v.x}));
    height = std::max<int64_t>(height, v.y);
    halfLength = std::max<int64_t>(halfLength, std::abs(int64_t{v.z}));
  }
  BodyBox box{ClampedWord(halfWidth), ClampedWord(height), ClampedWord(halfLength), 0};
  // Taken from the clamped extents, so that the radius fits the box as it will be stored.
  box.radius = RadiusOfBox(box.halfWidth, box.height, box.halfLength);
  return box;
}

std::optional<WheelPosition> WheelOfShape(const shapes::Shape3D& shape, Wheel wheel,
                                          WheelPosition current) {
  std::optional<DoubledCentre> nearest;
  int64_t nearestDistance = 0;
  for (const shapes::Primitive& primitive : shape.primitives) {
    if (primitive.type != shapes::kWheelPrimitive) continue;
    const DoubledCentre centre = CentreOfWheelPrimitive(shape, primitive);
    if (!LiesAt(centre, wheel)) continue;
    // Compared in stored units, where the doubled centre is 32 times larger.
    const int64_t dx = centre.x * kStoredPerDoubled - current.x;
    const int64_t dz = centre.z * kStoredPerDoubled - current.z;
    // The square is enough for comparing, so no root is taken.
    const int64_t distance = dx * dx + dz * dz;
    // With equal distances the earlier primitive stays, as only a strictly smaller distance
    // replaces it.
    if (!nearest || distance < nearestDistance) {
      nearest = centre;
      nearestDistance = distance;
    }
  }
  if (!nearest) return std::nullopt;
  // Side centres at x -20 and -24 sum to -44, and times 32 that is -1408, or -22 units of 64. A
  // centre at 512 units would be 32768 and stops at 32767.
  return WheelPosition{ClampedCoordinate(nearest->x * kStoredPerDoubled), current.y,
                       ClampedCoordinate(nearest->z * kStoredPerDoubled)};
}

}  // namespace wb
