#include "model/gear_model.h"

#include <algorithm>
#include <array>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "shell/fatal.h"
#include "shell/utilities.h"

namespace wb {

// rpm * 256 / ratio rounded halves to even, in integers. The quotient in extended precision
// rounds the same: rpm * 256 is exact, and a fraction other than one half lies at least
// 1 / (2 * ratio) from it, far beyond the quotient's error. Integers make it cheap enough
// for every draw of the Gears screen.
uint32_t GearSpeed(uint16_t rpm, uint16_t ratio) {
  FatalCheck(ratio > 0, "Gear speed of a ratio of 0");
  const uint32_t scaled = uint32_t{rpm} * kSpeedPerRatio;
  const uint32_t whole = scaled / ratio;
  const uint32_t twiceRest = 2 * (scaled % ratio);
  const bool up = twiceRest > ratio || (twiceRest == ratio && (whole & 1u) != 0);
  return whole + (up ? 1u : 0u);
}

GearSpeedReading ReadGearSpeed(uint16_t rpm, uint16_t ratio) {
  if (ratio == 0) return {SpeedStatus::kNoRatio, 0};
  const uint32_t mph = GearSpeed(rpm, ratio);
  if (mph > UINT16_MAX) return {SpeedStatus::kOutOfRange, 0};
  return {SpeedStatus::kSpeed, static_cast<uint16_t>(mph)};
}

std::string FormatGearSpeed5(const GearSpeedReading& reading) {
  switch (reading.status) {
    case SpeedStatus::kSpeed:
      return FormatWord5(reading.mph);
    case SpeedStatus::kOutOfRange:
      return std::string(kOutOfRangeSpeedText);
    case SpeedStatus::kNoRatio:
      break;
  }
  return std::string(5, ' ');
}

std::array<uint16_t, kRpmBoundCount> RpmBounds() {
  return {ReadSimWord(sim::kIdleRpm), ReadSimWord(sim::kShiftDownRpm),
          ReadSimWord(sim::kShiftUpRpm), ReadSimWord(sim::kMaxRpm)};
}

std::array<GearSpeedReading, kRpmBoundCount> GearSpeedsAtBounds(std::size_t gear) {
  return GearSpeedsAt(GearRatioOf(gear), RpmBounds());
}

std::array<GearSpeedReading, kRpmBoundCount> GearSpeedsAt(
    uint16_t ratio, const std::array<uint16_t, kRpmBoundCount>& bounds) {
  std::array<GearSpeedReading, kRpmBoundCount> speeds;
  for (std::size_t j = 0; j < kRpmBoundCount; ++j) speeds[j] = ReadGearSpeed(bounds[j], ratio);
  return speeds;
}

uint8_t GearCount() {
  return ReadSimByte(sim::kGearCount);
}

std::size_t GearsInUse() {
  return std::min<std::size_t>(GearCount(), kMaxGearCount);
}

bool AddGear() {
  const uint8_t count = GearCount();
  if (count >= kMaxGearCount) return false;
  WriteSimByte(sim::kGearCount, static_cast<uint8_t>(count + 1));
  return true;
}

// A count above 6 from a file comes down one step at a time.
bool RemoveGear() {
  const uint8_t count = GearCount();
  if (count <= 1) return false;
  WriteSimByte(sim::kGearCount, static_cast<uint8_t>(count - 1));
  return true;
}

uint16_t GearRatioOf(std::size_t row) {
  return ReadSimWord(sim::GearRatio(row));
}

uint16_t ApproxRatio(uint16_t ratio) {
  const uint16_t divisor = GearModel().approxDivisor;
  FatalCheck(divisor != 0, "Approximation divisor is 0");
  return static_cast<uint16_t>(ratio / divisor);
}

std::string ApproxRatioText(uint16_t approx) {
  const std::string hundredths = std::to_string(approx % 100);
  return std::to_string(approx / 100) + "." + (hundredths.size() < 2 ? "0" : "") + hundredths;
}

bool EqualizeGearRatios() {
  const uint8_t n = GearCount();
  if (n < 2 || n > kMaxGearCount) return false;
  const uint16_t first = GearRatioOf(1);
  const uint16_t last = GearRatioOf(n);
  if (first == 0 || last == 0) return false;
  const double step = Power(static_cast<double>(last) / first, 1.0 / (n - 1));
  // Every term lies between the first and the last ratio, so each fits in a word.
  double ratio = first;
  for (std::size_t k = 2; k <= n; ++k) {
    ratio *= step;
    WriteSimWord(sim::GearRatio(k), static_cast<uint16_t>(RoundHalfEven(ratio)));
  }
  return true;
}

GearModelState& GearModel() {
  static GearModelState state;
  return state;
}

void ResetGearModelState() {
  GearModel() = GearModelState{};
}

bool SetApproxDivisor(uint16_t entered) {
  const bool usable = entered != 0;
  GearModel().approxDivisor = usable ? entered : kDefaultApproxDivisor;
  return usable;
}

}  // namespace wb
