#include "model/race_model.h"

#include <algorithm>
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

// Division by the car's mass, which every frame of the engine driving does, as a multiplication:
// with c = 2^64 / d rounded up, the high 64 bits of c * n are n / d for every 32-bit n and
// every d from 2 up (Lemire, Kaser and Kurz, "Faster remainder by direct computation", 2019).
// A hardware division takes several times as long, and lies on the path from one frame's
// speed to the next.
class MassDivision {
 public:
  explicit MassDivision(uint16_t divisor)
      : divisor_(divisor), reciprocal_(divisor > 1 ? UINT64_MAX / divisor + 1 : 0) {}
  uint32_t Divide(uint32_t n) const {
    if (divisor_ == 1) return n;
    __extension__ using Wide = unsigned __int128;
    return static_cast<uint32_t>((Wide{reciprocal_} * n) >> 64);
  }

 private:
  uint16_t divisor_;
  uint64_t reciprocal_;
};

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
  MassDivision byMass{0};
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
  car.byMass = MassDivision(car.mass);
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

// Everything a frame takes from the frames before it: two equal states are followed by the
// same frames.
struct RaceState {
  uint16_t speed = 0;
  uint16_t rpm = 0;
  uint16_t ratio = 0;  // during a shift, the old gear's
  uint16_t limiter = 0;
  Knob knob;
  uint8_t gear = 1;
  bool shifting = false;

  uint8_t RatioHigh() const { return static_cast<uint8_t>(ratio >> 8); }
  std::array<uint64_t, 2> Packed() const {
    return {uint64_t{speed} | uint64_t{rpm} << 16 | uint64_t{ratio} << 32 | uint64_t{limiter} << 48,
            uint64_t{knob.x} | uint64_t{knob.y} << 16 | uint64_t{gear} << 32 |
                uint64_t{shifting} << 40};
  }
};

RaceState StartState(const RaceCar& car) {
  RaceState state;
  state.rpm = car.idleRpm;
  state.ratio = car.ratios[state.gear];
  state.knob = car.knobs[1];
  return state;
}

// What a frame did besides changing the state.
struct FrameEvents {
  bool negativeForce = false;
  bool zeroMass = false;  // the frame could not be finished
};

// Up above the upshift rpm unless in the top gear; otherwise down below the downshift rpm
// unless in first. A change starts the knob towards the new gear's position.
void ChooseGear(const RaceCar& car, RaceState& s) {
  uint8_t gear = s.gear;
  if (s.rpm > car.upRpm) {
    if (s.gear != car.topGear) ++gear;
  } else if (s.rpm < car.downRpm && s.gear > 1) {
    --gear;
  }
  if (gear == s.gear) return;
  s.gear = gear;
  s.shifting = true;
}

// Along the gate: out to neutral's line, across it, in to the gear. The shift ends in the
// frame that finds the knob already in place, and only then takes the new ratio.
void MoveKnob(const RaceCar& car, RaceState& s) {
  const Knob target = car.knobs[s.gear];
  const uint16_t centreLine = car.knobs[0].y;
  if (s.knob.x == target.x) {
    if (s.knob.y == target.y) {
      s.shifting = false;
      s.ratio = car.ratios[s.gear];
    } else {
      s.knob.y = Toward(s.knob.y, target.y);
    }
  } else if (s.knob.y == centreLine) {
    s.knob.x = Toward(s.knob.x, target.x);
  } else {
    s.knob.y = Toward(s.knob.y, centreLine);
  }
}

// Drag always; over the maximum rpm the brakes instead of the engine, and during a shift no
// engine force at all. A mass of 0, which the engine's force would be divided by, ends the
// run instead.
int16_t Acceleration(const RaceCar& car, RaceState& s, FrameEvents& events) {
  auto a = static_cast<int16_t>(-car.drag[s.speed >> 10]);
  if (s.rpm > car.maxRpm) {
    s.rpm = static_cast<uint16_t>(car.maxRpm - 1);
    return static_cast<int16_t>(a - car.braking);
  }
  if (s.shifting) {
    s.limiter = 0;
    s.rpm = static_cast<uint16_t>(s.rpm - kShiftRpmDrop);
    return a;
  }
  uint8_t torque =
      s.gear <= 1 && s.rpm < kIdleTorqueBelowRpm ? car.idleTorque : car.torque[s.rpm >> 7];
  if (s.limiter > 0 && s.rpm < kBlendedTorqueBelowRpm) {
    torque = static_cast<uint8_t>((car.idleTorque + torque) >> 1);
  }
  const auto force = static_cast<uint16_t>(s.RatioHigh() * torque);
  a = static_cast<int16_t>(a + (force >> 4));
  if (car.mass == 0) {
    events.zeroMass = true;
    return 0;
  }
  events.negativeForce = a < 0;
  // The product is signed but the division is not: a negative sum (more drag than engine)
  // becomes a large quotient, whose low word decides the sign. The game does the same.
  const auto scaled = static_cast<uint32_t>(int32_t{a} * int32_t{kAccelerationScale});
  const auto quotient = static_cast<int16_t>(static_cast<uint16_t>(car.byMass.Divide(scaled)));
  a = static_cast<int16_t>(quotient >> 1);
  if (a > kLimiterAcceleration) s.limiter = kLimiterFrames;
  return a;
}

// The new speed: never below 0, and a speed of 32768 or more that wraps or passes 62720 is
// held at 62720.
uint16_t NewSpeed(uint16_t old, int16_t a) {
  if (a < 0) return -int{a} > old ? 0 : static_cast<uint16_t>(old + a);
  const auto speed = static_cast<uint16_t>(old + a);
  if (old >= kWrapFrom && (speed < kWrapFrom || speed > kTopOfSpeed)) return kTopOfSpeed;
  return speed;
}

// A step of more than 5120 spins the wheels instead. The engine follows the wheels, but not
// below idle; a large drop with a strong launch holds the torque back for 30 frames.
void Drive(const RaceCar& car, RaceState& s, int16_t a, uint16_t lastRpm) {
  const uint16_t speed = NewSpeed(s.speed, a);
  if (std::abs(int{speed} - int{s.speed}) > kSpinSpeedStep) {
    s.limiter = kLimiterFrames;
  } else {
    s.speed = speed;
  }
  if (!s.shifting) s.rpm = static_cast<uint16_t>((uint32_t{s.speed} * s.ratio) >> 16);
  if (s.rpm < car.idleRpm) s.rpm = car.idleRpm;
  const auto drop = static_cast<int16_t>(lastRpm - s.rpm);
  if (drop > kStallRpmDrop && car.idleTorque * s.RatioHigh() > kStallLaunchForce) {
    s.limiter = kStallFrames;
  }
}

// The game's frame, its steps in their order.
FrameEvents StepFrame(const RaceCar& car, RaceState& s) {
  FrameEvents events;
  if (s.limiter > 0) --s.limiter;
  const uint16_t lastRpm = s.rpm;
  if (!s.shifting) ChooseGear(car, s);
  if (s.shifting) MoveKnob(car, s);
  const int16_t a = Acceleration(car, s, events);
  if (!events.zeroMass) Drive(car, s, a, lastRpm);
  return events;
}

// The states after frame 0 (the start) and after every frame stepped, packed; with the first
// frame that ends in a state an earlier frame ended in found by a hash of the states, so that
// it is seen at once: from there the run goes round the same frames.
class RaceStates {
 public:
  // The states are written before they are read: only the slots start empty.
  RaceStates() {}  // not "= default", which would clear the states too

  void Keep(uint16_t frame, RaceState state) { states_[frame] = state.Packed(); }

  // The earlier frame that ended in the state `frame` (kept before, frames in order) ended
  // in; otherwise nothing, and the state is remembered.
  std::optional<uint16_t> FindEarlier(uint16_t frame) {
    const std::array<uint64_t, 2>& packed = states_[frame];
    std::size_t slot = Hash(packed);
    while (slots_[slot] != 0) {
      const auto earlier = static_cast<uint16_t>(slots_[slot] - 1);
      if (states_[earlier] == packed) return earlier;
      slot = (slot + 1) % kSlots;
    }
    slots_[slot] = static_cast<uint16_t>(frame + 1);
    return std::nullopt;
  }

  uint16_t SpeedAfter(uint16_t frame) const { return static_cast<uint16_t>(states_[frame][0]); }
  RaceFrame After(uint16_t frame) const {
    const auto [low, high] = states_[frame];
    return {frame, static_cast<uint8_t>(high >> 32), static_cast<uint16_t>(low >> 16),
            static_cast<uint16_t>(low), ((high >> 40) & 1) != 0};
  }

 private:
  static constexpr std::size_t kSlotBits = 12;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static_assert(kSlots > kRaceFrames);  // an empty slot is always found

  static std::size_t Hash(const std::array<uint64_t, 2>& packed) {
    const uint64_t mixed = packed[0] * 0x9E3779B97F4A7C15ull ^ packed[1] * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(mixed >> (64 - kSlotBits));
  }

  std::array<uint16_t, kSlots> slots_{};  // frame + 1, 0 for an empty slot
  std::array<std::array<uint64_t, 2>, kRaceFrames + 1> states_;
};

// The marks of frames 1..last; gives the distance run. They are kept apart from the figures
// until the end, so that they stay in registers.
uint32_t MeasureMarks(const RaceStates& states, uint16_t last, RaceFigures& figures) {
  uint32_t distance = 0;                          // 1/38400 feet
  uint16_t to60 = 0, to100 = 0, quarterMile = 0;  // 0: not reached
  uint16_t quarterMileSpeed = 0, topSpeed = 0, topSpeedFrame = 0;
  for (uint16_t frame = 1; frame <= last; ++frame) {
    const uint16_t speed = states.SpeedAfter(frame);
    distance += speed * kDistancePerSpeed;
    if (to60 == 0 && speed >= 60 * kRaceSpeedPerMph) to60 = frame;
    if (to100 == 0 && speed >= 100 * kRaceSpeedPerMph) to100 = frame;
    if (quarterMile == 0 && distance >= kQuarterMile) {
      quarterMile = frame;
      quarterMileSpeed = speed;
    }
    if (speed > topSpeed) {
      topSpeed = speed;
      topSpeedFrame = frame;
    }
  }
  const auto reached = [](uint16_t frame) {
    return frame == 0 ? std::nullopt : std::optional<uint16_t>(frame);
  };
  figures.frameTo60Mph = reached(to60);
  figures.frameTo100Mph = reached(to100);
  figures.quarterMileFrame = reached(quarterMile);
  figures.quarterMileSpeed = quarterMileSpeed;
  figures.topSpeed = topSpeed;
  figures.topSpeedFrame = topSpeedFrame;
  return distance;
}

// The gear changes only when the gearbox chooses one, at the rpm the frame began with.
std::vector<RaceShift> Shifts(const RaceStates& states, uint16_t last) {
  std::vector<RaceShift> shifts;
  RaceFrame before = states.After(0);
  for (uint16_t frame = 1; frame <= last; ++frame) {
    const RaceFrame after = states.After(frame);
    if (after.gear != before.gear) shifts.push_back({frame, after.gear, before.rpm});
    before = after;
  }
  return shifts;
}

// Frame `repeat` ended in the state frame `first` ended in: frames first + 1 .. repeat come
// round again and again until the end of the run. Every speed of the round was measured, so
// the marks not reached and the top speed stay as they are; the quarter mile comes from the
// distance a round covers, the shifts and the trace are the round's, repeated.
class Rounds {
 public:
  Rounds(const RaceStates& states, uint16_t first, uint16_t repeat)
      : states_(states), first_(first), repeat_(repeat), period_(repeat - first) {}

  void RepeatShifts(std::vector<RaceShift>& shifts) const {
    const auto round = std::find_if(shifts.begin(), shifts.end(), [this](const RaceShift& shift) {
      return shift.frame > first_;
    });
    const std::vector<RaceShift> ofTheRound(round, shifts.end());
    if (ofTheRound.empty()) return;
    for (uint32_t offset = period_;; offset += period_) {
      for (RaceShift shift : ofTheRound) {
        if (shift.frame + offset > kRaceFrames) return;
        shift.frame = static_cast<uint16_t>(shift.frame + offset);
        shifts.push_back(shift);
      }
    }
  }

  // Whole rounds that stay short of it, then the frames of the round that passes it.
  void FindQuarterMile(uint32_t distanceRun, RaceFigures& figures) const {
    uint32_t perRound = 0;
    for (uint16_t frame = first_ + 1; frame <= repeat_; ++frame) {
      perRound += states_.SpeedAfter(frame) * kDistancePerSpeed;
    }
    if (perRound == 0) return;
    const uint32_t wholeRounds = (kQuarterMile - distanceRun - 1) / perRound;
    uint64_t frame = repeat_ + uint64_t{wholeRounds} * period_;
    uint64_t distance = distanceRun + uint64_t{wholeRounds} * perRound;
    for (uint16_t inRound = first_ + 1; inRound <= repeat_ && frame < kRaceFrames; ++inRound) {
      ++frame;
      const uint16_t speed = states_.SpeedAfter(inRound);
      distance += speed * kDistancePerSpeed;
      if (distance >= kQuarterMile) {
        figures.quarterMileFrame = static_cast<uint16_t>(frame);
        figures.quarterMileSpeed = speed;
        return;
      }
    }
  }

  void RepeatTrace(std::vector<RaceFrame>& trace) const {
    for (uint32_t frame = repeat_ + 1u; frame <= kRaceFrames; ++frame) {
      RaceFrame again = trace[frame - period_];
      again.frame = static_cast<uint16_t>(frame);
      trace.push_back(again);
    }
  }

 private:
  const RaceStates& states_;
  uint16_t first_;
  uint16_t repeat_;
  uint32_t period_;
};

// The frames are stepped first, keeping only their states, so that nothing but the state is
// carried from one frame to the next; the figures and the trace are read from the states
// afterwards. With `findRounds`, a run that repeats a state is finished from its round.
RaceFigures RunRace(PhysicsRecord record, std::vector<RaceFrame>* trace, bool findRounds) {
  RaceFigures figures;
  const RaceCar car = ReadRaceCar(record, figures.gearCountOutOfRange);
  RaceStates states;
  RaceState state = StartState(car);
  states.Keep(0, state);
  if (findRounds) states.FindEarlier(0);
  uint16_t last = 0;
  uint16_t negativeForce = 0;  // the first frame, 0 before it
  uint16_t fastest = 0;
  std::optional<uint16_t> roundFrom;
  for (uint16_t frame = 1; frame <= kRaceFrames; ++frame) {
    const FrameEvents events = StepFrame(car, state);
    if (events.zeroMass) {
      figures.zeroMassFrame = frame;
      break;
    }
    if (events.negativeForce && negativeForce == 0) negativeForce = frame;
    states.Keep(frame, state);
    last = frame;
    // A speed never reached before is a state never seen before. Such states are not looked
    // for later either: a round through one is found by the frame after it.
    if (state.speed > fastest) {
      fastest = state.speed;
      continue;
    }
    if (findRounds && (roundFrom = states.FindEarlier(frame))) break;
  }
  if (negativeForce != 0) figures.negativeForceFrame = negativeForce;
  const uint32_t distance = MeasureMarks(states, last, figures);
  figures.shifts = Shifts(states, last);
  if (trace) {
    trace->clear();
    trace->reserve(kRaceFrames + 1);
    for (uint16_t frame = 0; frame <= last; ++frame) trace->push_back(states.After(frame));
  }
  if (roundFrom) {
    const Rounds rounds(states, *roundFrom, last);
    rounds.RepeatShifts(figures.shifts);
    if (!figures.quarterMileFrame) rounds.FindQuarterMile(distance, figures);
    if (trace) rounds.RepeatTrace(*trace);
  }
  return figures;
}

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
  return RunRace(record, trace, true);
}

RaceFigures ComputeRaceFiguresFrameByFrame(PhysicsRecord record, std::vector<RaceFrame>* trace) {
  return RunRace(record, trace, false);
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
