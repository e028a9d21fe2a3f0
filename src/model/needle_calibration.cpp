/*
 * Spreads the inner entries of a needle table over the arc between its two end entries. Both ends
 * become an angle and a radius about the gauge's centre, the two are interpolated by index, and
 * each result is turned back into a byte pair. Centre and ends are read before anything is
 * written.
 */
#include "model/needle_calibration.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cardata/car_image.h"

namespace wb {
namespace {

constexpr uint8_t kDisabledCentre = 255;

struct Polar {
  double angle;  // radians, clockwise on the screen from the right (y grows downwards)
  double radius;
};

Polar PolarOf(double x, double y, double centreX, double centreY) {
  return {std::atan2(y - centreY, x - centreX), std::hypot(x - centreX, y - centreY)};
}

// The clamp must precede the cast, since converting a double outside the byte range is undefined;
// -3.2 becomes 0.
uint8_t ToByte(double coordinate) {
  return static_cast<uint8_t>(std::clamp(std::nearbyint(coordinate), 0.0, 255.0));
}

// Writes the byte only when it differs, so that an unchanged table leaves the car unmodified.
bool Put(std::size_t offset, uint8_t value) {
  if (ReadSimByte(offset) == value) return false;
  WriteSimByte(offset, value);
  return true;
}

}  // namespace

bool GaugeIsDisabled(const NeedleGauge& gauge) {
  return ReadSimByte(gauge.centerX) == kDisabledCentre &&
         ReadSimByte(gauge.centerY) == kDisabledCentre;
}

bool CalibrateNeedles(const NeedleGauge& gauge) {
  const int count = UsablePositions(gauge);
  if (count < 3 || GaugeIsDisabled(gauge)) return false;
  const double centreX = ReadSimWord(gauge.centerX);
  const double centreY = ReadSimWord(gauge.centerY);
  auto positionX = [&](int i) { return gauge.positions + 2 * static_cast<std::size_t>(i); };
  const Polar first =
      PolarOf(ReadSimByte(positionX(0)), ReadSimByte(positionX(0) + 1), centreX, centreY);
  const Polar last = PolarOf(ReadSimByte(positionX(count - 1)),
                             ReadSimByte(positionX(count - 1) + 1), centreX, centreY);
  constexpr double kTurn = 2 * std::numbers::pi;
  double sweep = std::fmod(last.angle - first.angle, kTurn);
  // atan2 jumps from pi to -pi, so the difference can be negative: from 3.0 to -3.0 it is -6.0,
  // and adding a turn gives a clockwise sweep of about 0.28.
  if (sweep <= 0) sweep += kTurn;
  bool changed = false;
  for (int i = 1; i < count - 1; ++i) {
    const double share = static_cast<double>(i) / (count - 1);
    const double angle = first.angle + sweep * share;
    const double radius = first.radius + (last.radius - first.radius) * share;
    // With |= the write happens even when changed is already true; || would skip it.
    changed |= Put(positionX(i), ToByte(centreX + radius * std::cos(angle)));
    changed |= Put(positionX(i) + 1, ToByte(centreY + radius * std::sin(angle)));
  }
  return changed;
}

}  // namespace wb
