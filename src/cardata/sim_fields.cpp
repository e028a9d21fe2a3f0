/*
 * Turns element numbers and field names into byte offsets in the physics record, and offsets back
 * into fields. The functions in sim pass a start, stride and count to Element, where an index out
 * of range is a fatal check rather than an offset into a neighbouring field. SimField and
 * FieldCovering search the kSimFields table instead, by name and by offset.
 */
#include "cardata/sim_fields.h"

#include <algorithm>
#include <string>

#include "shell/fatal.h"

namespace wb {
namespace sim {
namespace {

std::size_t Element(std::size_t first, std::size_t stride, std::size_t count, std::size_t k) {
  FatalCheck(k < count, "Invalid simd field index");
  return first + stride * k;
}

}  // namespace

std::size_t GearRatio(std::size_t k) {
  return Element(kGearRatio, 2, kGearRows, k);
}
// X and Y are interleaved, so each steps by 4 bytes: k = 2 gives kKnobPosX + 8.
std::size_t KnobPosX(std::size_t k) {
  return Element(kKnobPosX, 4, kGearRows, k);
}
std::size_t KnobPosY(std::size_t k) {
  return Element(kKnobPosY, 4, kGearRows, k);
}
std::size_t PowerCurve(std::size_t k) {
  return Element(kPowerCurve, 1, kPowerCurvePoints, k);
}
std::size_t WheelCoord(std::size_t k) {
  return Element(kWheelCoord, 2, kWheelCoordCount, k);
}
std::size_t SteeringDotX(std::size_t i) {
  return Element(kSteeringDots, 2, kSteeringDotCount, i);
}
// Y is the byte after X, so the index check in SteeringDotX covers it too: i = 1 gives
// kSteeringDots + 3.
std::size_t SteeringDotY(std::size_t i) {
  return SteeringDotX(i) + 1;
}
std::size_t SpeedoPosX(std::size_t i) {
  return Element(kSpeedoPos, 2, kSpeedoPositions, i);
}
std::size_t SpeedoPosY(std::size_t i) {
  return SpeedoPosX(i) + 1;
}
std::size_t RevMeterPosX(std::size_t i) {
  return Element(kRevMeterPos, 2, kRevMeterPositions, i);
}
std::size_t RevMeterPosY(std::size_t i) {
  return RevMeterPosX(i) + 1;
}

}  // namespace sim

std::size_t SimFieldInfo::ElementOffset(std::size_t k) const {
  FatalCheck(k < count, "Invalid simd field index");
  return offset + stride * k;
}

const SimFieldInfo& SimField(std::string_view name) {
  const auto found = std::find_if(kSimFields.begin(), kSimFields.end(),
                                  [&](const SimFieldInfo& field) { return field.name == name; });
  // Must come before the dereference, since an unknown name leaves `found` at end().
  FatalCheck(found != kSimFields.end(), "Unknown simd field " + std::string(name));
  return *found;
}

// Accepts an offset in the middle of an element. With stride 4 and width 2, a byte 5 past the
// field's start gives 5 % 4 = 1 and matches; 6 past gives 2, so the search goes on to the next
// field.
std::optional<SimFieldInfo> FieldCovering(std::size_t offset) {
  for (const SimFieldInfo& field : kSimFields) {
    if (offset < field.offset || offset >= field.End()) continue;
    // Interleaved arrays (knob X and Y) share a span; the element's own bytes decide.
    if ((offset - field.offset) % field.stride < field.Width()) return field;
  }
  return std::nullopt;
}

// Row 0 is neutral, so the label of row k is the gear number k from 1 on.
std::string_view GearRowLabel(std::size_t k) {
  static constexpr std::array<std::string_view, sim::kGearRows> kLabels = {"N", "1", "2", "3",
                                                                           "4", "5", "6"};
  FatalCheck(k < kLabels.size(), "Invalid gear row");
  return kLabels[k];
}

}  // namespace wb
