#include "model/power_curve.h"

#include <algorithm>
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

}  // namespace

PowerSummary ComputePowerSummary() {
  PowerSummary summary;
  for (int16_t i = 0; i < kCurvePointCount - 1; ++i) {
    const uint16_t rpm = static_cast<uint16_t>(i * kRpmPerCurvePoint);
    const uint8_t value = CurvePoint(i + 1);
    const auto torque = static_cast<uint16_t>(RoundHalfEven(value * TORQUE_FACTOR));
    if (torque > summary.maxTorque) {
      summary.maxTorque = torque;
      summary.maxTorqueRpm = rpm;
    }
    // The product goes through double precision before it is rounded.
    const double exactPower = static_cast<double>(torque * POWER_FACTOR * rpm);
    const auto power = static_cast<uint16_t>(RoundHalfEven(exactPower));
    if (power > summary.maxPower) {
      summary.maxPower = power;
      summary.maxPowerRpm = rpm;
    }
  }
  return summary;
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
