// The power curve model: the engine summary (maximum torque and power and where they occur),
// the range of curve points the Engine screen's cursor stands for, and the raise, lower and
// stretch operations on that range. All of it works on the open car's physics record.
#pragma once

#include <cstdint>
#include <optional>

namespace wb {

inline constexpr int16_t kCurvePointCount = 104;
// Engine speed between two neighbouring curve points.
inline constexpr uint16_t kRpmPerCurvePoint = 128;

// Newton-metres of torque per curve unit.
inline constexpr long double TORQUE_FACTOR = 7.457L;
// Newton-metres times rpm to horsepower of 735.49875 W.
inline constexpr long double POWER_FACTOR = 3.14159265L / (30.0L * 735.49875L);

// SelectedItem values of the Engine screen: 1..4 are the RPM bound rows, 5..108 the curve
// points 0..103.
inline constexpr int16_t kFirstCurveItem = 5;
inline constexpr int16_t kLastCurveItem = kFirstCurveItem + kCurvePointCount - 1;

struct PowerSummary {
  uint16_t maxTorque = 0;  // Nm
  uint16_t maxTorqueRpm = 0;
  uint16_t maxPower = 0;  // HP
  uint16_t maxPowerRpm = 0;
  bool operator==(const PowerSummary&) const = default;
};

// Reads curve points 1..103 as the output at (k - 1) * 128 rpm; point 0 takes no part. A
// maximum is replaced only by a strictly greater value, so ties keep the lowest rpm. With no
// torque above 0 both rpm values are 0.
PowerSummary ComputePowerSummary();

struct CurveRange {
  int16_t first = 0;
  int16_t last = 0;
  bool operator==(const CurveRange&) const = default;
};

// The curve points the cursor stands for: the held area (between the anchor's point and the
// cursor's, both included) or the cursor's point alone. Nothing outside curve mode.
std::optional<CurveRange> GetCurveSelection();

// Saturating at 255 and 0. Both mark the car modified, also when nothing changes; true
// (a full redraw is needed) whenever first <= last.
bool RaiseCurveRange(int16_t first, int16_t last, uint8_t amount);
bool LowerCurveRange(int16_t first, int16_t last, uint8_t amount);

// Multiplies the middle point by sqrt(factor), the end points by 1 and the points between by
// the square root of the linear blend, capped at 255. Fewer than three points change nothing
// and give false; the car is marked modified either way.
bool StretchCurveRange(int16_t first, int16_t last, double factor);

}  // namespace wb
