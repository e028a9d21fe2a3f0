// Cars that are real in their numbers, as many as a benchmark wants, each its own: built like
// the demo garage's made-up cars (a gearbox of 4 to 6 gears stepping down geometrically from
// the top gear, a torque hill over the rev range, rpm bounds in their order, balanced wheels,
// gauges on arcs) with mass, bounds, ratios, curve, drag, grip, sizes and dashboard varied per
// car from its number, deterministically. The benchmarks' pattern cars (SimPattern) are noise
// in every byte: their gearboxes, curves and masses make the race model step frames a real
// car's run passes in its loops, so they are a worst case, not a garage.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "support/car_builder.h"

namespace wb::bench {

// Numbers drawn from a car's number: the same car every run, neighbours unalike.
class CarDice {
 public:
  explicit CarDice(uint32_t car) : state_(car * 0x9E3779B9u + 0x7F4A7C15u) {}
  // A whole number from low to high, both included.
  int Between(int low, int high) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return low + static_cast<int>(state_ % static_cast<uint32_t>(high - low + 1));
  }

 private:
  uint32_t state_;
};

class RealCarRecord {
 public:
  explicit RealCarRecord(uint32_t car) : dice_(car) {
    Engine();
    Gearbox();
    Body();
    Dashboard();
  }
  const std::array<uint8_t, kSimDataSize>& Bytes() const { return bytes_; }

 private:
  void Word(std::size_t offset, int value) {
    bytes_[offset] = static_cast<uint8_t>(value);
    bytes_[offset + 1] = static_cast<uint8_t>(value >> 8);
  }
  void Byte(std::size_t offset, int value) { bytes_[offset] = static_cast<uint8_t>(value); }

  // Bounds in their order and a hill of torque peaking between half and four fifths of the
  // range, nothing past a tenth above the maximum.
  void Engine() {
    maxRpm_ = dice_.Between(48, 90) * 100;
    Word(sim::kIdleRpm, dice_.Between(65, 95) * 10);
    Word(sim::kShiftDownRpm, maxRpm_ * dice_.Between(38, 50) / 100);
    Word(sim::kShiftUpRpm, maxRpm_ * dice_.Between(84, 95) / 100);
    Word(sim::kMaxRpm, maxRpm_);
    const double peakPoint = maxRpm_ / 128.0 * dice_.Between(50, 80) / 100;
    const double spread = peakPoint * dice_.Between(70, 110) / 100;
    const int peak = dice_.Between(24, 72);
    for (std::size_t k = 0; k < sim::kPowerCurvePoints; ++k) {
      const double x = (static_cast<double>(k) - peakPoint) / spread;
      const bool pastTheEnd = k * 128.0 > maxRpm_ * 1.1;
      Byte(sim::PowerCurve(k), pastTheEnd ? 0 : static_cast<int>(std::lround(peak * std::exp(-x * x))));
    }
  }

  // The top gear reaches the car's top speed at the maximum rpm, the first gear about 40 % of
  // it; the knob's places in an H.
  void Gearbox() {
    const int gears = dice_.Between(4, 6);
    Byte(sim::kGearCount, gears);
    const double topRatio = maxRpm_ * 256.0 / dice_.Between(105, 195);
    const double firstShare = dice_.Between(36, 46) / 100.0;
    for (int k = 1; k <= gears; ++k) {
      const double share = std::pow(firstShare, static_cast<double>(gears - k) / (gears - 1));
      Word(sim::GearRatio(static_cast<std::size_t>(k)),
           static_cast<int>(std::fmin(65535, std::lround(topRatio / share))));
    }
    Word(sim::KnobPosX(0), 38);
    Word(sim::KnobPosY(0), 38);
    for (std::size_t k = 1; k < sim::kGearRows; ++k) {
      Word(sim::KnobPosX(k), static_cast<int>(14 + 24 * ((k - 1) / 2)));
      Word(sim::KnobPosY(k), k % 2 == 1 ? 12 : 64);
    }
  }

  void Body() {
    const int mass = dice_.Between(18, 48);
    Word(sim::kCarMass, mass);
    Word(sim::kBrakingPower, mass * dice_.Between(7, 11));
    const int halfWidth = dice_.Between(50, 68);
    const int halfLength = dice_.Between(118, 172);
    Word(sim::kAeroResistance, 180 + halfWidth * dice_.Between(1, 3));
    Word(sim::kBaseGrip, dice_.Between(260, 380));
    Word(sim::kOversteering, dice_.Between(100, 180));
    Word(sim::kGripAsphalt, dice_.Between(230, 280));
    Word(sim::kGripDirt, dice_.Between(150, 210));
    Word(sim::kGripIce, dice_.Between(40, 90));
    Word(sim::kGripGrass, dice_.Between(120, 180));
    Word(sim::kHalfWidth, halfWidth);
    Word(sim::kCarHeight, halfWidth * dice_.Between(80, 95) / 100);
    Word(sim::kHalfLength, halfLength);
    Word(sim::kCollisionRadius, halfLength * 11 / 10);
    Word(sim::kOnboardHeight, halfWidth / 2);
    // Front left, front right, rear right, rear left: X, Y and Z each, summing to 0.
    const int x = halfWidth * 56;
    const int z = halfLength * dice_.Between(36, 42);
    const std::array<int, sim::kWheelCoordCount> wheels = {-x, 0, z, x, 0, z, x, 0, -z, -x, 0, -z};
    for (std::size_t k = 0; k < wheels.size(); ++k) Word(sim::WheelCoord(k), wheels[k]);
  }

  // Places around a centre, clockwise from the start angle over the sweep (degrees, y down).
  void Arc(std::size_t (*x)(std::size_t), std::size_t (*y)(std::size_t), std::size_t count,
           int centreX, int centreY, int radius, double start, double sweep) {
    for (std::size_t i = 0; i < count; ++i) {
      const double angle = (start + sweep * static_cast<double>(i) / (count - 1)) * M_PI / 180;
      Byte(x(i), static_cast<int>(std::lround(centreX + radius * std::cos(angle))));
      Byte(y(i), static_cast<int>(std::lround(centreY + radius * std::sin(angle))));
    }
  }

  // An analog speedometer of 64 to 104 places, or three digits; a rev meter with a place per
  // 128 rpm up to the maximum.
  void Dashboard() {
    Byte(sim::kSpeedoNeedleColor, dice_.Between(1, 15));
    Byte(sim::kTachoNeedleColor, dice_.Between(0, 15));
    Arc(sim::SteeringDotX, sim::SteeringDotY, sim::kSteeringDotCount, 160, 170, 30, -90, 90);
    if (dice_.Between(0, 3) > 0) {
      const int places = dice_.Between(64, 104);
      Word(sim::kSpeedoCenterX, 90);
      Word(sim::kSpeedoCenterY, 40);
      Word(sim::kSpeedoPosCount, places);
      Arc(sim::SpeedoPosX, sim::SpeedoPosY, static_cast<std::size_t>(places), 90, 40,
          dice_.Between(20, 28), 135, 270);
    } else {
      Word(sim::kSpeedoPosCount, 3);
      for (std::size_t i = 0; i < 3; ++i) {
        Byte(sim::SpeedoPosX(i), static_cast<int>(76 + 9 * i));
        Byte(sim::SpeedoPosY(i), 36);
      }
    }
    const int revPlaces = maxRpm_ / 128 + 1;
    Word(sim::kRevMeterCenterX, 200);
    Word(sim::kRevMeterCenterY, 40);
    Word(sim::kRevMeterPosCount, revPlaces);
    Arc(sim::RevMeterPosX, sim::RevMeterPosY, static_cast<std::size_t>(revPlaces), 200, 40,
        dice_.Between(22, 30), 135, 270);
  }

  CarDice dice_;
  std::array<uint8_t, kSimDataSize> bytes_{};
  int maxRpm_ = 0;
};

// The car file: the record, a long name, and one to three lines of description.
inline wb::test::CarFileBuilder RealCar(uint32_t car, const std::string& base) {
  static constexpr const char* kKinds[] = {"Roadster", "Coupe", "Wagon", "Pickup", "Spyder",
                                           "Sedan", "Rally", "GT"};
  static constexpr const char* kLines[] = {"Front-engined, rear wheel drive.",
                                           "Long legs, heavy brakes.",
                                           "Revs high, grips well.",
                                           "Soft springs for the gravel.",
                                           "Four doors and a big boot.",
                                           "Thin tyres, no downforce."};
  CarDice dice(car ^ 0x5BD1E995u);
  std::vector<std::string> description;
  for (int line = dice.Between(1, 3); line > 0; --line) {
    description.emplace_back(kLines[dice.Between(0, std::size(kLines) - 1)]);
  }
  return wb::test::CarFileBuilder()
      .SimBytes(RealCarRecord(car).Bytes())
      .Description(description)
      .ShortName(base)
      .LongName(std::string(kKinds[dice.Between(0, std::size(kKinds) - 1)]) + " " + base);
}

}  // namespace wb::bench
