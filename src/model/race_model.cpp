#include "model/race_model.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "cardata/sim_fields.h"

namespace wb {
namespace {

// The idle torque byte is the curve's first; the torque at an engine speed is read from the
// byte after it, 59 + (rpm >> 7).
constexpr std::size_t kIdleTorque = sim::kPowerCurve;
constexpr std::size_t kTorqueBytes = sim::kPowerCurve + 1;
static_assert(kTorqueBytes + (UINT16_MAX >> 7) + 1 == kRaceInputEnd);

constexpr std::size_t kDragSteps = 64;          // speed >> 10 of any 16-bit speed
constexpr int kKnobStep = 6;                    // pixels a frame
constexpr uint16_t kShiftRpmDrop = 40;          // a frame, while the clutch is out
constexpr uint16_t kIdleTorqueBelowRpm = 2600;  // in first gear
constexpr uint16_t kBlendedTorqueBelowRpm = 5000;
constexpr int16_t kLimiterAcceleration = 296;
constexpr uint16_t kLimiterFrames = 5;
constexpr uint16_t kStallFrames = 30;
constexpr int kStallRpmDrop = 2000;
constexpr int kStallLaunchForce = 12000;
constexpr int kSpinSpeedStep = 5120;
constexpr uint16_t kWrapFrom = 32768;
constexpr uint16_t kTopOfSpeed = 62720;
constexpr uint32_t kAccelerationScale = 25;
// One frame at speed s (1/256 mph) covers s * 5280 / (256 * 3600 * 20) = s * 11 / 38400 feet.
constexpr uint32_t kDistancePerSpeed = 11;
constexpr uint32_t kQuarterMile = 1320 * 38400;
static_assert(uint64_t{UINT16_MAX} * kDistancePerSpeed * kRaceFrames <= UINT32_MAX);

uint16_t Word(PhysicsRecord record, std::size_t offset) {
  return static_cast<uint16_t>(record[offset] | record[offset + 1] << 8);
}

struct Knob {
  uint16_t x = 0;
  uint16_t y = 0;
};

// What the frames read of the record, read once.
struct RaceCar {
  uint8_t topGear = 1;
  uint16_t mass = 0;
  uint16_t braking = 0;
  uint16_t idleRpm = 0;
  uint16_t downRpm = 0;
  uint16_t upRpm = 0;
  uint16_t maxRpm = 0;
  std::array<uint16_t, sim::kGearRows> ratios{};
  std::array<Knob, sim::kGearRows> knobs{};
  uint8_t idleTorque = 0;
  const uint8_t* torque = nullptr;  // the byte of rpm r is torque[r >> 7]
  std::array<int16_t, kDragSteps> drag{};
};

// D[i] = (i * i * A) >> 9: a signed 32-bit product shifted down (rounding down) and kept as a
// signed word.
std::array<int16_t, kDragSteps> DragTable(int16_t resistance) {
  std::array<int16_t, kDragSteps> drag{};
  for (std::size_t i = 0; i < kDragSteps; ++i) {
    const int32_t product = static_cast<int32_t>(i * i) * resistance;
    drag[i] = static_cast<int16_t>(product >> 9);
  }
  return drag;
}

RaceCar ReadRaceCar(PhysicsRecord record, bool& gearCountOutOfRange) {
  RaceCar car;
  const uint8_t gears = record[sim::kGearCount];
  gearCountOutOfRange = gears < 1 || gears > sim::kMaxGears;
  car.topGear = gears < 1 ? 1 : gears > sim::kMaxGears ? sim::kMaxGears : gears;
  car.mass = Word(record, sim::kCarMass);
  car.braking = Word(record, sim::kBrakingPower);
  car.idleRpm = Word(record, sim::kIdleRpm);
  car.downRpm = Word(record, sim::kShiftDownRpm);
  car.upRpm = Word(record, sim::kShiftUpRpm);
  car.maxRpm = Word(record, sim::kMaxRpm);
  for (std::size_t k = 0; k < sim::kGearRows; ++k) {
    car.ratios[k] = Word(record, sim::GearRatio(k));
    car.knobs[k] = {Word(record, sim::KnobPosX(k)), Word(record, sim::KnobPosY(k))};
  }
  car.idleTorque = record[kIdleTorque];
  car.torque = record.data() + kTorqueBytes;
  car.drag = DragTable(static_cast<int16_t>(Word(record, sim::kAeroResistance)));
  return car;
}

// 6 pixels towards the target, or onto it when it is nearer.
uint16_t Toward(uint16_t from, uint16_t to) {
  const int distance = int{to} - int{from};
  if (std::abs(distance) <= kKnobStep) return to;
  return static_cast<uint16_t>(from + (distance > 0 ? kKnobStep : -kKnobStep));
}

class Race {
 public:
  Race(const RaceCar& car, RaceFigures& figures, std::vector<RaceFrame>* trace)
      : car_(car), figures_(figures), trace_(trace) {
    rpm_ = car.idleRpm;
    SetRatio();
    knob_ = car.knobs[1];
    Record(0);
  }

  // One frame; false when it could not be finished.
  bool Step(uint16_t frame) {
    if (limiter_ > 0) --limiter_;
    const uint16_t lastRpm = rpm_;
    if (!shifting_) ChooseGear(frame);
    if (shifting_) MoveKnob();
    const std::optional<int16_t> acceleration = Acceleration();
    if (!acceleration) {
      figures_.zeroMassFrame = frame;
      return false;
    }
    Drive(*acceleration, lastRpm);
    Measure(frame);
    Record(frame);
    return true;
  }

 private:
  void SetRatio() {
    ratio_ = car_.ratios[gear_];
    ratioHigh_ = static_cast<uint8_t>(ratio_ >> 8);
  }

  // Up above the upshift rpm unless in the top gear; otherwise down below the downshift rpm
  // unless in first. A change starts the knob towards the new gear's position.
  void ChooseGear(uint16_t frame) {
    uint8_t gear = gear_;
    if (rpm_ > car_.upRpm) {
      if (gear_ != car_.topGear) ++gear;
    } else if (rpm_ < car_.downRpm && gear_ > 1) {
      --gear;
    }
    if (gear == gear_) return;
    gear_ = gear;
    shifting_ = true;
    figures_.shifts.push_back({frame, gear_, rpm_});
  }

  // Along the gate: out to neutral's line, across it, in to the gear. The shift ends in the
  // frame that finds the knob already in place, and only then takes the new ratio.
  void MoveKnob() {
    const Knob target = car_.knobs[gear_];
    const uint16_t centreLine = car_.knobs[0].y;
    if (knob_.x == target.x) {
      if (knob_.y == target.y) {
        shifting_ = false;
        SetRatio();
      } else {
        knob_.y = Toward(knob_.y, target.y);
      }
    } else if (knob_.y == centreLine) {
      knob_.x = Toward(knob_.x, target.x);
    } else {
      knob_.y = Toward(knob_.y, centreLine);
    }
  }

  // Drag always; over the maximum rpm the brakes instead of the engine, and during a shift no
  // engine force at all. Nothing when the engine's force would be divided by a mass of 0.
  std::optional<int16_t> Acceleration() {
    auto a = static_cast<int16_t>(-car_.drag[speed_ >> 10]);
    if (rpm_ > car_.maxRpm) {
      rpm_ = static_cast<uint16_t>(car_.maxRpm - 1);
      return static_cast<int16_t>(a - car_.braking);
    }
    if (shifting_) {
      limiter_ = 0;
      rpm_ = static_cast<uint16_t>(rpm_ - kShiftRpmDrop);
      return a;
    }
    uint8_t torque =
        gear_ <= 1 && rpm_ < kIdleTorqueBelowRpm ? car_.idleTorque : car_.torque[rpm_ >> 7];
    if (limiter_ > 0 && rpm_ < kBlendedTorqueBelowRpm) {
      torque = static_cast<uint8_t>((car_.idleTorque + torque) >> 1);
    }
    const auto force = static_cast<uint16_t>(ratioHigh_ * torque);
    a = static_cast<int16_t>(a + (force >> 4));
    if (car_.mass == 0) return std::nullopt;
    // The product is signed but the division is not: a negative sum (more drag than engine)
    // becomes a large quotient, whose low word decides the sign. The game does the same.
    const auto scaled = static_cast<uint32_t>(int32_t{a} * int32_t{kAccelerationScale});
    const auto quotient = static_cast<int16_t>(static_cast<uint16_t>(scaled / car_.mass));
    a = static_cast<int16_t>(quotient >> 1);
    if (a > kLimiterAcceleration) limiter_ = kLimiterFrames;
    return a;
  }

  // The new speed: never below 0, and a speed of 32768 or more that wraps or passes 62720 is
  // held at 62720. A step of more than 5120 spins the wheels instead.
  uint16_t NewSpeed(int16_t a) const {
    if (a < 0) return -int{a} > speed_ ? 0 : static_cast<uint16_t>(speed_ + a);
    const auto speed = static_cast<uint16_t>(speed_ + a);
    if (speed_ >= kWrapFrom && (speed < kWrapFrom || speed > kTopOfSpeed)) return kTopOfSpeed;
    return speed;
  }

  void Drive(int16_t a, uint16_t lastRpm) {
    const uint16_t speed = NewSpeed(a);
    if (std::abs(int{speed} - int{speed_}) > kSpinSpeedStep) {
      limiter_ = kLimiterFrames;
    } else {
      speed_ = speed;
    }
    if (!shifting_) rpm_ = static_cast<uint16_t>((uint32_t{speed_} * ratio_) >> 16);
    if (rpm_ < car_.idleRpm) rpm_ = car_.idleRpm;
    const auto drop = static_cast<int16_t>(lastRpm - rpm_);
    if (drop > kStallRpmDrop && car_.idleTorque * ratioHigh_ > kStallLaunchForce) {
      limiter_ = kStallFrames;
    }
  }

  void Measure(uint16_t frame) {
    distance_ += speed_ * kDistancePerSpeed;
    if (!figures_.frameTo60Mph && speed_ >= 60 * kRaceSpeedPerMph) figures_.frameTo60Mph = frame;
    if (!figures_.frameTo100Mph && speed_ >= 100 * kRaceSpeedPerMph) {
      figures_.frameTo100Mph = frame;
    }
    if (!figures_.quarterMileFrame && distance_ >= kQuarterMile) {
      figures_.quarterMileFrame = frame;
      figures_.quarterMileSpeed = speed_;
    }
    if (speed_ > figures_.topSpeed) {
      figures_.topSpeed = speed_;
      figures_.topSpeedFrame = frame;
    }
  }

  void Record(uint16_t frame) {
    if (trace_) trace_->push_back({frame, gear_, rpm_, speed_, shifting_});
  }

  const RaceCar& car_;
  RaceFigures& figures_;
  std::vector<RaceFrame>* trace_;
  uint16_t speed_ = 0;
  uint16_t rpm_ = 0;
  uint8_t gear_ = 1;
  uint16_t ratio_ = 0;
  uint8_t ratioHigh_ = 0;
  Knob knob_;
  bool shifting_ = false;
  uint16_t limiter_ = 0;
  uint32_t distance_ = 0;  // 1/38400 feet
};

// value / divisor rounded halves to even.
uint32_t RoundedQuotient(uint32_t value, uint32_t divisor) {
  const uint32_t whole = value / divisor;
  const uint32_t twiceRest = 2 * (value % divisor);
  const bool up = twiceRest > divisor || (twiceRest == divisor && (whole & 1u) != 0);
  return whole + (up ? 1u : 0u);
}

std::string Hundredths(uint32_t hundredths) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%02u", hundredths / 100, hundredths % 100);
  return text;
}

}  // namespace

RaceFigures ComputeRaceFigures(PhysicsRecord record, std::vector<RaceFrame>* trace) {
  RaceFigures figures;
  const RaceCar car = ReadRaceCar(record, figures.gearCountOutOfRange);
  if (trace) {
    trace->clear();
    trace->reserve(kRaceFrames + 1);
  }
  Race race(car, figures, trace);
  for (uint16_t frame = 1; frame <= kRaceFrames; ++frame) {
    if (!race.Step(frame)) break;
  }
  return figures;
}

std::string RaceSecondsText(uint16_t frames) {
  return Hundredths(uint32_t{frames} * (100 / kRaceFramesPerSecond));
}

uint32_t RaceSpeedHundredths(uint16_t speed) {
  return RoundedQuotient(uint32_t{speed} * 100, kRaceSpeedPerMph);
}

uint16_t RaceSpeedMph(uint16_t speed) {
  return static_cast<uint16_t>(RoundedQuotient(speed, kRaceSpeedPerMph));
}

std::string RaceSpeedText(uint16_t speed) {
  return Hundredths(RaceSpeedHundredths(speed));
}

}  // namespace wb
