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

// RoundHalfEven of a non-negative double, in double precision: the same result, since floor
// and the fraction x - floor(x) of a non-negative double are exact in double, without the
// trips through extended precision. The tests compare the two for every value at every point.
double RoundDoubleHalfEven(double x) {
  const double below = std::floor(x);
  const double fraction = x - below;
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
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
    // The product goes through double precision before it is rounded.
    const double exactPower = static_cast<double>(torque * POWER_FACTOR * rpm);
    const auto power = static_cast<uint16_t>(RoundDoubleHalfEven(exactPower));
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
