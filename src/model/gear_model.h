// The gear model: the road speed of each gear at an engine speed, the approximate ratios, the
// equalizing of the ratios into a geometric series, the rules for changing the gear count and
// the approximation divisor. It reads and writes the open car's physics record and is shared
// by the Gears screen and anything else that prints a car's gearbox.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wb {

// The label of gear row k is character k: "N" (neutral) for k = 0, then gears 1..6.
inline constexpr std::string_view gearLabels = "N123456";
inline constexpr uint8_t kMaxGearCount = 6;

// Engine speed times this, divided by the ratio, is the road speed in mph.
inline constexpr uint32_t kSpeedPerRatio = 256;

// ---- Speeds ----

// rounded(rpm * 256 / ratio) mph, halves to even. The result is not cut to 16 bits (it goes up
// to 16776960 mph), so an absurdly small ratio never wraps into a small, plausible speed.
// A ratio of 0 is a fatal check: callers skip such a gear.
uint32_t GearSpeed(uint16_t rpm, uint16_t ratio);

// What a gear shows at one engine speed: nothing for a gear without a ratio, its speed, or
// "out of range" for a speed above 65535 mph, which no 16-bit figure can hold.
enum class SpeedStatus : uint8_t { kNoRatio, kSpeed, kOutOfRange };
struct GearSpeedReading {
  SpeedStatus status = SpeedStatus::kNoRatio;
  uint16_t mph = 0;  // only for kSpeed
  bool operator==(const GearSpeedReading&) const = default;
};
GearSpeedReading ReadGearSpeed(uint16_t rpm, uint16_t ratio);

// The reading in five cells: FormatWord5 of the speed, kOutOfRangeSpeedText above 65535 mph,
// blanks for a gear without a ratio.
inline constexpr std::string_view kOutOfRangeSpeedText = "*****";
std::string FormatGearSpeed5(const GearSpeedReading& reading);

// The four RPM bounds in the order the speed columns show them: idle, shift down, shift up,
// maximum.
inline constexpr std::size_t kRpmBoundCount = 4;
std::array<uint16_t, kRpmBoundCount> RpmBounds();
// The open car's gear k (1..6) at each of the four bounds.
std::array<GearSpeedReading, kRpmBoundCount> GearSpeedsAtBounds(std::size_t gear);
// A ratio's speeds at bounds already read (the figures of every gear read them once).
std::array<GearSpeedReading, kRpmBoundCount> GearSpeedsAt(
    uint16_t ratio, const std::array<uint16_t, kRpmBoundCount>& bounds);

// ---- Gear count ----

// The gearCount byte as stored; a file may hold any value.
uint8_t GearCount();
// The gears that take part in speeds, lines, labels and cursor moves: gearCount, but never
// more than the six rows the record has.
std::size_t GearsInUse();
// "+": one more gear while there are fewer than 6. "-": one fewer while there are more than 1.
// Both mark the car modified when they change the count; true when they did.
bool AddGear();
bool RemoveGear();

// ---- Ratios ----

// Row k's ratio (k = 0 is neutral).
uint16_t GearRatioOf(std::size_t row);

// ratio div approxDivisor: with the default 128, a ratio of 12800 gives 100, read as 1.00.
uint16_t ApproxRatio(uint16_t ratio);
// An approximate ratio as it reads, in hundredths with two decimals: 100 gives "1.00", 5 gives
// "0.05" (the screen draws the point between the third and fourth of five cells).
std::string ApproxRatioText(uint16_t approx);

// Rewrites the ratios of gears 2..n (n = gearCount) as the geometric series from gear 1's ratio
// to gear n's, rounding each to the nearest word. Refuses (false, nothing changed) when n is
// outside 2..6 or the first or last ratio is 0.
bool EqualizeGearRatios();

// ---- Approximation divisor ----

// Held while the program runs, never stored in a car file and never 0.
inline constexpr uint16_t kDefaultApproxDivisor = 128;
struct GearModelState {
  uint16_t approxDivisor = kDefaultApproxDivisor;
};
GearModelState& GearModel();
void ResetGearModelState();

// The value entered for the divisor replaces it; 0 becomes the default 128 and gives false,
// so that the caller can tell the user.
bool SetApproxDivisor(uint16_t entered);

}  // namespace wb
