#include "model/power_curve.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "shell/fatal.h"
#include "shell/shell_state.h"
#include "shell/utilities.h"

namespace wb {
namespace {

uint8_t& CurvePoint(int16_t index) {
  return SimData()[sim::kPowerCurve + index];
}

bool IsCurveItem(int16_t item) {
  return item >= kFirstCurveItem && item <= kLastCurveItem;
}

void CheckRange(int16_t first, int16_t last) {
  FatalCheck(first > last || (first >= 0 && last < kCurvePointCount),
             "Power curve range out of bounds");
}

void MarkModified() {
  Car().modifiedFlag = true;
}

// The value of one point after a stretch, with m the multiplier at that point.
uint8_t StretchedValue(uint8_t value, long double m) {
  const long double scaled = RoundHalfEven(static_cast<long double>(value) * m);
  return static_cast<uint8_t>(std::min(scaled, 255.0L));
}

// The torque of a curve value, the same at every point: worked out once per value.
uint16_t TorqueOf(uint8_t value) {
  static const std::array<uint16_t, 256> torques = [] {
    std::array<uint16_t, 256> table{};
    for (unsigned v = 0; v < table.size(); ++v) {
      table[v] = static_cast<uint16_t>(RoundHalfEven(v * TORQUE_FACTOR));
    }
    return table;
  }();
  return torques[value];
}

// The power at a point, in whole HP: the torque times the point's rpm times POWER_FACTOR,
// rounded to the nearest. The product the screens have always shown goes through extended
// and then double precision before it is rounded half to even; in integers it is
// torque * point * (128 * POWER_FACTOR) in 48-bit fixed point, rounded to the nearest. The
// two agree for every torque of a curve value at every point (the tests compare them all):
// the fixed point's error stays below 1e-9 HP, and no product of the domain lies within
// 5e-5 of a half, so no tie is ever broken either.
constexpr uint64_t kPowerPerTorquePoint =
    static_cast<uint64_t>(kRpmPerCurvePoint * POWER_FACTOR * 0x1p48L + 0.5L);

uint16_t PowerAt(uint16_t torque, int16_t rpmPoint) {
  const uint64_t product = uint64_t{torque} * static_cast<uint64_t>(rpmPoint);
  return static_cast<uint16_t>((product * kPowerPerTorquePoint + (uint64_t{1} << 47)) >> 48);
}

PowerSummary SummaryOfCurve() {
  PowerSummary summary;
  for (int16_t i = 0; i < kCurvePointCount - 1; ++i) {
    const uint16_t rpm = static_cast<uint16_t>(i * kRpmPerCurvePoint);
    const uint16_t torque = TorqueOf(CurvePoint(i + 1));
    if (torque > summary.maxTorque) {
      summary.maxTorque = torque;
      summary.maxTorqueRpm = rpm;
    }
    const uint16_t power = PowerAt(torque, i);
    if (power > summary.maxPower) {
      summary.maxPower = power;
      summary.maxPowerRpm = rpm;
    }
  }
  return summary;
}

}  // namespace

// Every draw of the Engine screen asks for the summary, each repaint in place too, and it
// depends on the curve alone: the last one is kept with the curve it was computed for.
PowerSummary ComputePowerSummary() {
  static std::array<uint8_t, kCurvePointCount> curveOfLast{};
  static PowerSummary last;
  static bool computed = false;
  const uint8_t* curve = &CurvePoint(0);
  if (!computed || !std::equal(curveOfLast.begin(), curveOfLast.end(), curve)) {
    last = SummaryOfCurve();
    std::copy_n(curve, kCurvePointCount, curveOfLast.begin());
    computed = true;
  }
  return last;
}

std::optional<CurveRange> GetCurveSelection() {
  const int16_t cursor = Shell().selectedItem;
  if (!IsCurveItem(cursor)) return std::nullopt;
  const int16_t anchor = Shell().areaAnchor;
  if (!IsCurveItem(anchor)) {
    const auto point = static_cast<int16_t>(cursor - kFirstCurveItem);
    return CurveRange{point, point};
  }
  return CurveRange{static_cast<int16_t>(std::min(cursor, anchor) - kFirstCurveItem),
                    static_cast<int16_t>(std::max(cursor, anchor) - kFirstCurveItem)};
}

bool RaiseCurveRange(int16_t first, int16_t last, uint8_t amount) {
  CheckRange(first, last);
  for (int16_t i = first; i <= last; ++i) SatAddByte(CurvePoint(i), amount);
  MarkModified();
  return first <= last;
}

bool LowerCurveRange(int16_t first, int16_t last, uint8_t amount) {
  CheckRange(first, last);
  for (int16_t i = first; i <= last; ++i) SatSubByte(CurvePoint(i), amount);
  MarkModified();
  return first <= last;
}

bool StretchCurveRange(int16_t first, int16_t last, double factor) {
  CheckRange(first, last);
  FatalCheck(factor > 0, "Stretch factor must be positive");
  MarkModified();
  if (last < first + 2) return false;
  const int16_t mid = static_cast<int16_t>((first + last) / 2);
  const long double f = factor;
  // The factor applies fully at the middle and tapers linearly to 1 at both ends.
  auto multiplier = [f](long double t) { return std::sqrt((1 - t) + f * t); };
  for (int16_t i = first; i <= mid; ++i) {
    const long double t = static_cast<long double>(i - first) / (mid - first);
    CurvePoint(i) = StretchedValue(CurvePoint(i), multiplier(t));
  }
  for (int16_t i = mid + 1; i <= last; ++i) {
    const long double t = static_cast<long double>(last - i) / (last - mid);
    CurvePoint(i) = StretchedValue(CurvePoint(i), multiplier(t));
  }
  return true;
}

}  // namespace wb
