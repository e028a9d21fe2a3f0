/*
 * Fills a CarFileBuilder with made-up but repeatable values: texts, power curve, engine and gear
 * data, plain word fields, wheel coordinates and dashboard tables. Values come from short formulas
 * or fixed lists, so two calls set the same ones.
 */
#include "support/full_car.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "cardata/sim_fields.h"

namespace wb::test {

CarFileBuilder FullCar() {
  CarFileBuilder car;
  car.Description({"A made-up car for the frames", "", "Light and quick"})
      .ShortName("GLD")
      .LongName("Golden Roadster");
  for (std::size_t i = 0; i < sim::kPowerCurvePoints; ++i) {
    // Stays between 40 and 239, so it fits a byte. The remainder makes the curve rise and drop: i
    // = 5 gives 225 and i = 6 gives 62.
    car.SimByte(sim::PowerCurve(i), static_cast<uint8_t>(40 + (i * 37) % 200));
  }
  car.SimWord(sim::kIdleRpm, 800)
      .SimWord(sim::kShiftDownRpm, 3500)
      .SimWord(sim::kShiftUpRpm, 6000)
      .SimWord(sim::kMaxRpm, 6400)
      .SimByte(sim::kGearCount, 6);
  // Row 0 holds 0 and the six gears follow. The loop reads one entry per gear row, so kGearRows
  // must not exceed 7.
  const uint16_t ratios[] = {0, 26839, 18603, 12895, 8938, 6195, 4294};
  for (std::size_t k = 0; k < sim::kGearRows; ++k) {
    car.SimWord(sim::GearRatio(k), ratios[k])
        .SimWord(sim::KnobPosX(k), static_cast<uint16_t>(10 * k))
        .SimWord(sim::KnobPosY(k), static_cast<uint16_t>(70 - 10 * k));
  }
  const std::size_t words[] = {sim::kCarMass,         sim::kBrakingPower, sim::kAeroResistance,
                               sim::kBaseGrip,        sim::kOversteering, sim::kGripAsphalt,
                               sim::kGripDirt,        sim::kGripIce,      sim::kGripGrass,
                               sim::kHalfWidth,       sim::kCarHeight,    sim::kHalfLength,
                               sim::kCollisionRadius, sim::kOnboardHeight};
  for (const std::size_t offset : words) {
    // Deriving the value from the offset gives different fields different numbers, so mixed-up
    // fields show: offset 10 gives 630.
    car.SimWord(offset, static_cast<uint16_t>(500 + offset * 13));
  }
  const int16_t wheels[] = {-900, 0, 1400, 900, 0, 1400, 900, 0, -1400, -900, 0, -1400};
  for (std::size_t k = 0; k < sim::kWheelCoordCount; ++k) {
    // Negative coordinates are stored as their 16-bit two's complement, so -900 becomes 64636.
    car.SimWord(sim::WheelCoord(k), static_cast<uint16_t>(wheels[k]));
  }
  car.SimByte(sim::kSpeedoNeedleColor, 12).SimByte(sim::kTachoNeedleColor, 0);
  // Dashboard tables on circles, as needles sweep.
  auto circle = [&car](std::size_t (*x)(std::size_t), std::size_t (*y)(std::size_t),
                       std::size_t count, int cx, int cy, int r) {
    // Steps evenly round the circle without repeating the start. For the speedo's centre 90, 60
    // and radius 50, i = 0 gives (140, 60) and a quarter of the way round gives (90, 110).
    for (std::size_t i = 0; i < count; ++i) {
      const double angle = 2.0 * M_PI * static_cast<double>(i) / static_cast<double>(count);
      car.SimByte(x(i), static_cast<uint8_t>(cx + std::lround(r * std::cos(angle))));
      car.SimByte(y(i), static_cast<uint8_t>(cy + std::lround(r * std::sin(angle))));
    }
  };
  circle(sim::SteeringDotX, sim::SteeringDotY, sim::kSteeringDotCount, 160, 150, 40);
  circle(sim::SpeedoPosX, sim::SpeedoPosY, sim::kSpeedoPositions, 90, 60, 50);
  circle(sim::RevMeterPosX, sim::RevMeterPosY, sim::kRevMeterPositions, 220, 60, 50);
  // The centres repeat those passed to circle above and must change together with them.
  car.SimWord(sim::kSpeedoCenterX, 90)
      .SimWord(sim::kSpeedoCenterY, 60)
      .SimWord(sim::kSpeedoPosCount, sim::kSpeedoPositions)
      .SimWord(sim::kRevMeterCenterX, 220)
      .SimWord(sim::kRevMeterCenterY, 60)
      .SimWord(sim::kRevMeterPosCount, 40);
  return car;
}

}  // namespace wb::test
