#include "model/race_model.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <type_traits>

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
constexpr uint16_t kTopOfSpeed = 62720;
constexpr uint32_t kAccelerationScale = 25;
// One frame at speed s (1/256 mph) covers s * 5280 / (256 * 3600 * 20) = s * 11 / 38400 feet.
constexpr uint32_t kDistancePerSpeed = 11;
constexpr uint32_t kQuarterMile = 1320 * 38400;
static_assert(uint64_t{UINT16_MAX} * kDistancePerSpeed * kRaceFrames <= UINT32_MAX);

// The sum of the forces times 25 over the car's mass, as the game divides it: the product is
// a signed 32-bit number but the division is unsigned, so a negative sum (more drag than
// engine) gives a large quotient, whose low word decides the sign. Every frame of the engine
// driving divides, on the path from one frame's speed to the next, where a hardware division
// takes several times as long as a multiplication. So a sum of 0 or more, the usual case, is
// multiplied by m = 25 * 2^32 / mass rounded up: (x * m) >> 32 is x * 25 / mass for every x
// below 2^15, since the rounding adds x * (m * mass - 25 * 2^32) / 2^32 < 2^15 * 2^16 / 2^32,
// less than the 1/mass that would reach the next whole quotient.
class ScaledByMass {
 public:
  explicit ScaledByMass(uint16_t mass)
      : mass_(mass),
        multiplier_(mass == 0 ? 0 : ((uint64_t{kAccelerationScale} << 32) + mass - 1) / mass) {}
  uint32_t Quotient(int16_t sum) const {
    if (sum >= 0) return static_cast<uint32_t>((static_cast<uint64_t>(sum) * multiplier_) >> 32);
    return static_cast<uint32_t>(int32_t{sum} * int32_t{kAccelerationScale}) / mass_;
  }

 private:
  uint16_t mass_;
  uint64_t multiplier_;
};

uint16_t Word(PhysicsRecord record, std::size_t offset) {
  return static_cast<uint16_t>(record[offset] | record[offset + 1] << 8);
}

struct Knob {
  uint16_t x;
  uint16_t y;
  bool operator==(const Knob&) const = default;
};

// What the frames read of the record, read once.
struct RaceCar {
  uint8_t topGear = 1;
  uint16_t mass = 0;
  ScaledByMass byMass{0};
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
  car.byMass = ScaledByMass(car.mass);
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

// ---- The frame ----
//
// The functions of the frame are always inlined into the loops that run the frames: called,
// they would take the address of the state, which would then be kept in memory, and every
// frame's speed would wait for it there.

// 6 pixels towards the target, or onto it when it is nearer.
[[gnu::always_inline]] inline uint16_t Toward(uint16_t from, uint16_t to) {
  const int distance = int{to} - int{from};
  if (std::abs(distance) <= kKnobStep) return to;
  return static_cast<uint16_t>(from + (distance > 0 ? kKnobStep : -kKnobStep));
}

// Everything a frame takes from the frames before it: two equal states are followed by the
// same frames. No field has a default, so that the states kept of the frames looked for start
// unwritten; StartState sets them all.
struct RaceState {
  uint16_t speed;
  uint16_t rpm;
  uint16_t ratio;  // during a shift, the old gear's
  uint16_t limiter;
  Knob knob;
  uint8_t gear;
  bool shifting;

  uint8_t RatioHigh() const { return static_cast<uint8_t>(ratio >> 8); }
};
// Compared and hashed by its bytes, which are all fields.
static_assert(sizeof(RaceState) == 14);

RaceState StartState(const RaceCar& car) {
  constexpr uint8_t kFirstGear = 1;
  return {.speed = 0,
          .rpm = car.idleRpm,
          .ratio = car.ratios[kFirstGear],
          .limiter = 0,
          .knob = car.knobs[kFirstGear],
          .gear = kFirstGear,
          .shifting = false};
}

// The engine speed at which the wheels turn it at `speed` through `ratio`, never below idle.
[[gnu::always_inline]] inline uint16_t WheelRpm(const RaceCar& car, uint16_t speed,
                                                uint16_t ratio) {
  return std::max(static_cast<uint16_t>((uint32_t{speed} * ratio) >> 16), car.idleRpm);
}

// What a frame did besides changing the state.
struct FrameEvents {
  uint16_t lastRpm = 0;     // the engine speed it started with
  bool gearChosen = false;  // the gearbox chose the gear of the state
  bool negativeForce = false;
  bool zeroMass = false;  // the frame could not be finished
};

// Up above the upshift rpm unless in the top gear; otherwise down below the downshift rpm
// unless in first.
[[gnu::always_inline]] inline uint8_t GearFor(const RaceCar& car, const RaceState& s) {
  if (s.rpm > car.upRpm) return s.gear != car.topGear ? s.gear + 1 : s.gear;
  if (s.rpm < car.downRpm && s.gear > 1) return s.gear - 1;
  return s.gear;
}

// A change starts the knob towards the new gear's position.
[[gnu::always_inline]] inline bool ChooseGear(const RaceCar& car, RaceState& s) {
  const uint8_t gear = GearFor(car, s);
  if (gear == s.gear) return false;
  s.gear = gear;
  s.shifting = true;
  return true;
}

// One frame of the knob's travel towards `target` along the gate: out to neutral's line, across
// it, in to the gear. For a knob not yet in place.
[[gnu::always_inline]] inline Knob KnobStep(Knob knob, Knob target, uint16_t centreLine) {
  if (knob.x == target.x) return {knob.x, Toward(knob.y, target.y)};
  if (knob.y == centreLine) return {Toward(knob.x, target.x), knob.y};
  return {knob.x, Toward(knob.y, centreLine)};
}

// The shift ends in the frame that finds the knob already in place, and only then takes the
// new ratio; until then the knob moves.
[[gnu::always_inline]] inline void MoveKnob(const RaceCar& car, RaceState& s) {
  const Knob target = car.knobs[s.gear];
  if (s.knob == target) {
    s.shifting = false;
    s.ratio = car.ratios[s.gear];
  } else {
    s.knob = KnobStep(s.knob, target, car.knobs[0].y);
  }
}

// The engine's pull less the drag, over the mass, of a frame of the engine driving at `rpm` in
// a gear of `ratio` (`gear` counts for the idle torque of first gear), with the limiter
// counter at `limiter` after its decrement; and whether the drag outweighed the pull.
struct EnginePull {
  int16_t acceleration;
  bool negativeForce;
};
[[gnu::always_inline]] inline EnginePull PullOf(const RaceCar& car, uint16_t speed, uint16_t rpm,
                                                uint16_t ratio, uint8_t gear, uint16_t limiter) {
  uint8_t torque = gear <= 1 && rpm < kIdleTorqueBelowRpm ? car.idleTorque : car.torque[rpm >> 7];
  if (limiter > 0 && rpm < kBlendedTorqueBelowRpm) {
    torque = static_cast<uint8_t>((car.idleTorque + torque) >> 1);
  }
  const auto force = static_cast<uint16_t>((ratio >> 8) * torque);
  const auto sum = static_cast<int16_t>(-car.drag[speed >> 10] + (force >> 4));
  const auto quotient = static_cast<int16_t>(static_cast<uint16_t>(car.byMass.Quotient(sum)));
  return {static_cast<int16_t>(quotient >> 1), sum < 0};
}

// The engine's pull of the last frame that drove, with what it depends on besides the car: the
// drag step, the place of the torque byte, whether the idle torque or the blend with it
// apply, and the ratio's high byte. Most frames share them with the last, and take that pull
// instead of multiplying and dividing again: their speed follows from the last at once, while
// the key is checked beside it.
class LastPull {
 public:
  [[gnu::always_inline]] EnginePull Of(const RaceCar& car, uint16_t speed, uint16_t rpm,
                                       uint16_t ratio, uint8_t gear, uint16_t limiter) {
    const bool idleTorque = gear <= 1 && rpm < kIdleTorqueBelowRpm;
    const bool blended = limiter > 0 && rpm < kBlendedTorqueBelowRpm;
    const uint32_t key = uint32_t{speed} >> 10 | uint32_t{rpm} >> 7 << 6 |
                         uint32_t{idleTorque} << 15 | uint32_t{blended} << 16 |
                         uint32_t{ratio} >> 8 << 17;
    if (key != key_) {
      key_ = key;
      pull_ = PullOf(car, speed, rpm, ratio, gear, limiter);
    }
    return pull_;
  }

 private:
  uint32_t key_ = UINT32_MAX;  // no key: they have 25 bits
  EnginePull pull_{};
};

// Drag always; over the maximum rpm the brakes instead of the engine, and during a shift no
// engine force at all. A mass of 0, which the engine's force would be divided by, ends the
// run instead.
[[gnu::always_inline]] inline int16_t Acceleration(const RaceCar& car, RaceState& s, LastPull& last,
                                                   FrameEvents& events) {
  const auto drag = static_cast<int16_t>(-car.drag[s.speed >> 10]);
  if (s.rpm > car.maxRpm) {
    s.rpm = static_cast<uint16_t>(car.maxRpm - 1);
    return static_cast<int16_t>(drag - car.braking);
  }
  if (s.shifting) {
    s.limiter = 0;
    s.rpm = static_cast<uint16_t>(s.rpm - kShiftRpmDrop);
    return drag;
  }
  if (car.mass == 0) {
    events.zeroMass = true;
    return 0;
  }
  const EnginePull pull = last.Of(car, s.speed, s.rpm, s.ratio, s.gear, s.limiter);
  events.negativeForce = pull.negativeForce;
  if (pull.acceleration > kLimiterAcceleration) s.limiter = kLimiterFrames;
  return pull.acceleration;
}

// The new speed: never below 0, and a speed of 32768 or more that wraps or passes 62720 is
// held at 62720. So no speed is ever above it: a step from below 32768 that would pass it is
// more than 5120, which spins the wheels (Drive) instead, whether held or not. That makes the
// game's rule a plain clamp.
[[gnu::always_inline]] inline uint16_t NewSpeed(uint16_t old, int16_t a) {
  return static_cast<uint16_t>(std::clamp(int{old} + a, 0, int{kTopOfSpeed}));
}

// A step of more than 5120 spins the wheels instead. The engine follows the wheels, but not
// below idle; a large drop with a strong launch holds the torque back for 30 frames.
[[gnu::always_inline]] inline void Drive(const RaceCar& car, RaceState& s, int16_t a,
                                         uint16_t lastRpm) {
  const uint16_t speed = NewSpeed(s.speed, a);
  if (std::abs(int{speed} - int{s.speed}) > kSpinSpeedStep) {
    s.limiter = kLimiterFrames;
  } else {
    s.speed = speed;
  }
  s.rpm = s.shifting ? std::max(s.rpm, car.idleRpm) : WheelRpm(car, s.speed, s.ratio);
  const auto drop = static_cast<int16_t>(lastRpm - s.rpm);
  if (drop > kStallRpmDrop && car.idleTorque * s.RatioHigh() > kStallLaunchForce) {
    s.limiter = kStallFrames;
  }
}

// The game's frame, its steps in their order.
[[gnu::always_inline]] inline FrameEvents StepFrame(const RaceCar& car, RaceState& s,
                                                    LastPull& last) {
  FrameEvents events;
  if (s.limiter > 0) --s.limiter;
  events.lastRpm = s.rpm;
  if (!s.shifting) events.gearChosen = ChooseGear(car, s);
  if (s.shifting) MoveKnob(car, s);
  const int16_t a = Acceleration(car, s, last, events);
  if (!events.zeroMass) Drive(car, s, a, events.lastRpm);
  return events;
}

// ---- The run ----

// What frame 0 (the start) and every frame run end in: the speed, engine speed and gear they
// show, one array each so that a frame is kept with a store of each. With the first frame that
// ends in a state an earlier frame ended in, found by a hash of the states of the frames
// looked for, so that it is seen at once: from there the run goes round the same frames.
class RaceStates {
 public:
  // The arrays are written before they are read: only the slots start empty.
  RaceStates() {}  // not "= default", which would clear the arrays too
  static_assert(std::is_trivially_default_constructible_v<RaceState>);

  void Keep(uint16_t frame, const RaceState& state) {
    speeds_[frame] = state.speed;
    rpms_[frame] = state.rpm;
    gears_[frame] = static_cast<uint8_t>(state.gear | state.shifting << 7);
  }

  // The earlier frame looked for that ended in `state`, which frame `frame` (after every
  // frame looked for before) ended in; otherwise nothing, and the state is remembered.
  std::optional<uint16_t> FindEarlier(uint16_t frame, const RaceState& state) {
    std::size_t slot = Hash(state);
    while (slots_[slot] != 0) {
      const auto earlier = static_cast<uint16_t>(slots_[slot] - 1);
      if (std::memcmp(&lookedFor_[earlier], &state, sizeof state) == 0) return earlier;
      slot = (slot + 1) % kSlots;
    }
    slots_[slot] = static_cast<uint16_t>(frame + 1);
    lookedFor_[frame] = state;
    return std::nullopt;
  }

  uint16_t SpeedAfter(uint16_t frame) const { return speeds_[frame]; }
  RaceFrame After(uint16_t frame) const {
    return {frame, static_cast<uint8_t>(gears_[frame] & 0x7f), rpms_[frame], speeds_[frame],
            (gears_[frame] & 0x80) != 0};
  }

 private:
  static constexpr std::size_t kSlotBits = 12;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static_assert(kSlots > kRaceFrames);  // an empty slot is always found

  static std::size_t Hash(const RaceState& state) {
    std::array<uint64_t, 2> words{};
    std::memcpy(words.data(), &state, sizeof state);
    const uint64_t mixed = words[0] * 0x9E3779B97F4A7C15ull ^ words[1] * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(mixed >> (64 - kSlotBits));
  }

  std::array<uint16_t, kRaceFrames + 1> speeds_;
  std::array<uint16_t, kRaceFrames + 1> rpms_;
  std::array<uint8_t, kRaceFrames + 1> gears_;        // the top bit set while shifting
  std::array<uint16_t, kSlots> slots_{};              // frame + 1, 0 for an empty slot
  std::array<RaceState, kRaceFrames + 1> lookedFor_;  // the states of the frames looked for
};

// The figures of the speeds, taken as the frames end: the distance run and the marks passed.
class Marks {
 public:
  void Pass(uint16_t frame, uint16_t speed) {
    distance_ += speed * kDistancePerSpeed;
    if (distance_ >= quarterMileAt_) {
      quarterMile_ = frame;
      quarterMileSpeed_ = speed;
      quarterMileAt_ = UINT32_MAX;  // passed: not again
    }
    if (speed <= topSpeed_) return;
    topSpeed_ = speed;
    topSpeedFrame_ = frame;
    // A mark is first passed at a speed never reached before.
    if (speed >= nextMark_) PassSpeedMarks(frame, speed);
  }

  // Frames first .. first + frames - 1, in which the speed rises by a > 0 a frame from
  // `from`, a speed passed before (or the start's): what Pass gives for each, at once. The
  // speeds rise, so the last has the top speed if any does, and a mark is first passed in the
  // first frame that reaches it; only a stretch that passes the quarter mile is taken frame
  // by frame, to find its frame.
  void PassRising(uint16_t first, uint16_t frames, uint16_t from, uint16_t a) {
    const uint32_t n = frames;
    const auto speedAt = [&](uint32_t k) { return static_cast<uint16_t>(from + k * a); };
    const uint64_t sum = uint64_t{n} * from + uint64_t{a} * (n * (n + 1) / 2);
    if (distance_ + sum * kDistancePerSpeed >= quarterMileAt_) {
      for (uint32_t k = 1; k <= n; ++k) Pass(static_cast<uint16_t>(first + k - 1), speedAt(k));
      return;
    }
    distance_ += static_cast<uint32_t>(sum * kDistancePerSpeed);
    const uint16_t top = speedAt(n);
    if (top <= topSpeed_) return;
    while (top >= nextMark_) {
      const uint32_t k = from >= nextMark_ ? 1 : (nextMark_ - from + a - 1) / a;
      PassSpeedMarks(static_cast<uint16_t>(first + k - 1), speedAt(k));
    }
    topSpeed_ = top;
    topSpeedFrame_ = static_cast<uint16_t>(first + n - 1);
  }

  uint32_t Distance() const { return distance_; }

  void Into(RaceFigures& figures) const {
    const auto reached = [](uint16_t frame) {
      return frame == 0 ? std::nullopt : std::optional<uint16_t>(frame);
    };
    figures.frameTo60Mph = reached(to60_);
    figures.frameTo100Mph = reached(to100_);
    figures.quarterMileFrame = reached(quarterMile_);
    figures.quarterMileSpeed = quarterMileSpeed_;
    figures.topSpeed = topSpeed_;
    figures.topSpeedFrame = topSpeedFrame_;
  }

 private:
  void PassSpeedMarks(uint16_t frame, uint16_t speed) {
    if (to60_ == 0) to60_ = frame;
    if (speed >= 100 * kRaceSpeedPerMph && to100_ == 0) to100_ = frame;
    nextMark_ = to100_ == 0 ? 100 * kRaceSpeedPerMph : UINT16_MAX + 1u;
  }

  uint32_t distance_ = 0;  // 1/38400 feet
  uint32_t quarterMileAt_ = kQuarterMile;
  uint32_t nextMark_ = 60 * kRaceSpeedPerMph;        // the speed of the next mark to pass
  uint16_t to60_ = 0, to100_ = 0, quarterMile_ = 0;  // 0: not reached
  uint16_t quarterMileSpeed_ = 0, topSpeed_ = 0, topSpeedFrame_ = 0;
};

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

  // The frames up to `repeat` are in the trace already: a round at a time is copied after
  // them, then numbered.
  void RepeatTrace(std::vector<RaceFrame>& trace) const {
    for (std::size_t from = repeat_ + 1u; from <= kRaceFrames; from += period_) {
      const std::size_t frames = std::min<std::size_t>(period_, kRaceFrames + 1u - from);
      std::copy_n(trace.begin() + static_cast<std::ptrdiff_t>(from - period_), frames,
                  trace.begin() + static_cast<std::ptrdiff_t>(from));
    }
    for (std::size_t frame = repeat_ + 1u; frame <= kRaceFrames; ++frame) {
      trace[frame].frame = static_cast<uint16_t>(frame);
    }
  }

 private:
  const RaceStates& states_;
  uint16_t first_;
  uint16_t repeat_;
  uint32_t period_;
};

// ---- Pulling and coasting ----
//
// Most frames either pull with the engine in a gear or coast while the knob travels, and do
// just what the frame before them did but for the speed (and, coasting, the engine speed and
// the knob); and an engine at its maximum rpm bounces between braking and pulling. Such frames
// are run by loops of their own, without the frame's other tests, from any state they can run,
// and leave each frame's state as stepping it would; a frame they cannot run is left to be
// stepped. The frames in which the speed stops rising, which RunRace looks for, the pull and
// the coast never run, and the drive loop looks for itself.

// The pull can run frames from a state not shifting, with the limiter counter at one of the
// values a pull keeps (0, with accelerations up to 296, or 5 above them), the engine at or
// below the maximum rpm and no gear to choose; and a mass to divide by. A state not shifting
// has the engine at the wheels' speed (the frame that left it so set it from the speed). The
// engine speed only rises while the speed does, so the frames go on alike until the next rpm
// at which the gearbox, the brakes, the idle torque or the blend would act otherwise, and
// while the acceleration stays above 0 and on the side of 296 that keeps the counter, spins
// no wheels and holds no speed at 62720; and, until it is noted, while the drag does not
// outweigh the engine.
bool CanPull(const RaceCar& car, const RaceState& s) {
  if (s.shifting || (s.limiter != 0 && s.limiter != kLimiterFrames)) return false;
  return car.mass != 0 && s.rpm <= car.maxRpm && GearFor(car, s) == s.gear;
}

void RunPull(const RaceCar& car, bool forceNoted, RaceState& state, uint16_t& last,
             RaceStates& states, Marks& marks) {
  uint32_t until = UINT16_MAX + 1u;
  for (const uint32_t edge : {car.upRpm + 1u, uint32_t{car.downRpm}, car.maxRpm + 1u,
                              uint32_t{kIdleTorqueBelowRpm}, uint32_t{kBlendedTorqueBelowRpm}}) {
    if (edge > state.rpm) until = std::min(until, edge);
  }
  const bool limited = state.limiter == kLimiterFrames;
  const uint16_t limiter = limited ? kLimiterFrames - 1 : 0;  // after the frame's decrement
  // Only the drag step and the torque byte are left to change the acceleration: it is worked
  // out again when the speed passes the drag step's (or the speed from which it would be held
  // at 62720) or the engine speed the torque byte's.
  int16_t a = 0;
  int upToSpeed = -1;
  uint32_t belowRpm = 0;
  while (last < kRaceFrames) {
    if (state.speed > upToSpeed || state.rpm >= belowRpm) {
      if (state.rpm >= until) return;
      const EnginePull pull = PullOf(car, state.speed, state.rpm, state.ratio, state.gear, limiter);
      a = pull.acceleration;
      if ((pull.negativeForce && !forceNoted) || a <= 0 || a > kSpinSpeedStep ||
          (a > kLimiterAcceleration) != limited || state.speed > kTopOfSpeed - a) {
        return;
      }
      upToSpeed = std::min(state.speed | ((1 << 10) - 1), kTopOfSpeed - a);
      belowRpm = std::min(until, ((state.rpm >> 7) + 1u) << 7);
    }
    // The frames up to the next edge, kept as they run; their marks after them, at once.
    const uint16_t from = state.speed;
    const auto first = static_cast<uint16_t>(last + 1);
    do {
      state.speed = static_cast<uint16_t>(state.speed + a);
      state.rpm = WheelRpm(car, state.speed, state.ratio);
      states.Keep(++last, state);
    } while (last < kRaceFrames && state.speed <= upToSpeed && state.rpm < belowRpm);
    marks.PassRising(first, static_cast<uint16_t>(last + 1 - first), from,
                     static_cast<uint16_t>(a));
  }
}

// The knob's travel from `knob` to `target` along the gate, as KnobStep takes it a frame at a
// time: out to neutral's line, across it, in to the gear, 6 pixels a frame along each leg.
class KnobTravel {
 public:
  KnobTravel(Knob knob, Knob target, uint16_t centreLine) : knob_(knob), target_(target) {
    const bool across = knob.x != target.x;
    turnY_ = across ? centreLine : knob.y;
    out_ = across ? LegFrames(knob.y, turnY_) : 0;
    across_ = LegFrames(knob.x, target.x);
    in_ = LegFrames(turnY_, target.y);
  }

  // Until the knob is in place.
  int Frames() const { return out_ + across_ + in_; }

  // Where `frames` frames of it, at most Frames(), leave the knob.
  Knob After(int frames) const {
    if (frames <= out_) return {knob_.x, Along(knob_.y, turnY_, frames)};
    frames -= out_;
    if (frames <= across_) return {Along(knob_.x, target_.x, frames), turnY_};
    return {target_.x, Along(turnY_, target_.y, frames - across_)};
  }

 private:
  static int LegFrames(uint16_t from, uint16_t to) {
    return (std::abs(int{to} - int{from}) + kKnobStep - 1) / kKnobStep;
  }
  static uint16_t Along(uint16_t from, uint16_t to, int frames) {
    const int step = std::min(std::abs(int{to} - int{from}), kKnobStep * frames);
    return static_cast<uint16_t>(to > from ? from + step : from - step);
  }

  Knob knob_;
  Knob target_;
  uint16_t turnY_;  // where the knob turns in towards the gear
  int out_, across_, in_;
};

// The coast can run frames from a state shifting with the engine at or below the maximum rpm.
// They go on while the knob is short of its place (so that they move it), the engine turns at
// 40 rpm or more (so that it loses 40 or stops at idle without wrapping, and stays below the
// maximum) and the drag neither spins the wheels nor holds the speed at 0 or 62720. They set
// the limiter counter to 0 and take no engine force. The drag is read again only when the
// speed leaves its step, and where the knob got to only at the end.
bool CanCoast(const RaceCar& car, const RaceState& s) {
  return s.shifting && s.rpm <= car.maxRpm;
}

void RunCoast(const RaceCar& car, bool rose, RaceState& state, uint16_t& last, RaceStates& states,
              Marks& marks) {
  const KnobTravel travel(state.knob, car.knobs[state.gear], car.knobs[0].y);
  const int travelFrames = travel.Frames();
  int frames = 0;
  int a = 0;
  int fromSpeed = 1, upToSpeed = 0;  // the speeds `a` is the drag of, and held at neither end
  while (frames < travelFrames && last < kRaceFrames && state.rpm >= kShiftRpmDrop) {
    if (state.speed < fromSpeed || state.speed > upToSpeed) {
      a = -car.drag[state.speed >> 10];
      if (std::abs(a) > kSpinSpeedStep || (rose && a <= 0)) break;
      rose = a > 0;
      fromSpeed = std::max(state.speed & ~((1 << 10) - 1), -a);
      upToSpeed = std::min(state.speed | ((1 << 10) - 1), kTopOfSpeed - a);
      if (state.speed < fromSpeed || state.speed > upToSpeed) break;
    }
    state.speed = static_cast<uint16_t>(state.speed + a);
    state.rpm = std::max(static_cast<uint16_t>(state.rpm - kShiftRpmDrop), car.idleRpm);
    states.Keep(++last, state);
    marks.Pass(last, state.speed);
    ++frames;
  }
  if (frames == 0) return;
  state.knob = travel.After(frames);
  state.limiter = 0;
}

// The frames that drive without shifting (pulling with the limiter counter at any value, or
// braking over the maximum rpm), as an engine at its limit bounces between the two, can be
// run from a state not shifting with no gear to choose and a mass to divide by. They go on
// while a frame chooses no gear, spins no wheels and does not hold the engine back after a
// drop (nor, until it is noted, has the drag outweigh the engine), until the state is one the
// pull can run. Some of these frames stop the speed rising: they are looked for here, and the
// earlier frame found returned if one is.
bool CanDrive(const RaceCar& car, const RaceState& s) {
  return !s.shifting && car.mass != 0 && GearFor(car, s) == s.gear;
}

std::optional<uint16_t> RunDrive(const RaceCar& car, bool rose, bool forceNoted, LastPull& lastPull,
                                 RaceState& state, uint16_t& last, RaceStates& states,
                                 Marks& marks) {
  while (last < kRaceFrames && GearFor(car, state) == state.gear && !CanPull(car, state)) {
    const uint16_t limiter = state.limiter > 0 ? state.limiter - 1 : 0;  // the decrement
    int16_t a = 0;
    uint16_t newLimiter = limiter;
    if (state.rpm > car.maxRpm) {
      a = static_cast<int16_t>(-car.drag[state.speed >> 10] - car.braking);
    } else {
      const EnginePull pull =
          lastPull.Of(car, state.speed, state.rpm, state.ratio, state.gear, limiter);
      if (pull.negativeForce && !forceNoted) return std::nullopt;
      a = pull.acceleration;
      if (a > kLimiterAcceleration) newLimiter = kLimiterFrames;
    }
    const uint16_t speed = NewSpeed(state.speed, a);
    if (std::abs(int{speed} - int{state.speed}) > kSpinSpeedStep) return std::nullopt;
    const uint16_t rpm = WheelRpm(car, speed, state.ratio);
    const auto drop = static_cast<int16_t>(state.rpm - rpm);
    if (drop > kStallRpmDrop && car.idleTorque * state.RatioHigh() > kStallLaunchForce) {
      return std::nullopt;
    }
    const bool stopsRising = speed < state.speed ? rose : speed == state.speed;
    rose = speed > state.speed;
    state.speed = speed;
    state.rpm = rpm;
    state.limiter = newLimiter;
    states.Keep(++last, state);
    marks.Pass(last, state.speed);
    if (stopsRising) {
      if (const std::optional<uint16_t> earlier = states.FindEarlier(last, state)) return earlier;
    }
  }
  return std::nullopt;
}

// Only the state is carried from one frame to the next; the frames keep what they show, and
// the marks and shifts are taken as they pass. With `shortcuts`, the frames of a pull or a
// coast are run by their loops, and a run that comes back to a state is finished from its
// round; without, every frame is stepped.
template <bool shortcuts>
RaceFigures RunRace(PhysicsRecord record, std::vector<RaceFrame>* trace) {
  RaceFigures figures;
  const RaceCar car = ReadRaceCar(record, figures.gearCountOutOfRange);
  RaceStates states;
  Marks marks;
  RaceState state = StartState(car);
  states.Keep(0, state);
  if constexpr (shortcuts) states.FindEarlier(0, state);
  uint16_t last = 0;
  LastPull lastPull;
  std::optional<uint16_t> roundFrom;
  // Whether the speed rose in frame `last`.
  const auto rose = [&states, &last] {
    return last > 0 && states.SpeedAfter(last) > states.SpeedAfter(last - 1);
  };
  while (last < kRaceFrames) {
    if constexpr (shortcuts) {
      // The first frame in which the drag outweighs the engine is stepped, to note it.
      const bool forceNoted = figures.negativeForceFrame.has_value();
      if (CanPull(car, state)) {
        RunPull(car, forceNoted, state, last, states, marks);
      } else if (CanCoast(car, state)) {
        RunCoast(car, rose(), state, last, states, marks);
      } else if (CanDrive(car, state)) {
        roundFrom = RunDrive(car, rose(), forceNoted, lastPull, state, last, states, marks);
        if (roundFrom) break;
      }
      if (last == kRaceFrames) break;
    }
    const bool rising = rose();
    const uint16_t speedBefore = state.speed;
    const FrameEvents events = StepFrame(car, state, lastPull);
    if (events.zeroMass) {
      figures.zeroMassFrame = static_cast<uint16_t>(last + 1);
      break;
    }
    ++last;
    if (events.negativeForce && !figures.negativeForceFrame) figures.negativeForceFrame = last;
    if (events.gearChosen) figures.shifts.push_back({last, state.gear, events.lastRpm});
    states.Keep(last, state);
    marks.Pass(last, state.speed);
    // Only the states of frames in which the speed stops rising, or stays as it was, are
    // looked for. Every round has one, since its speed ends where it began: a round is found
    // by the second time round such a frame.
    const bool stopsRising = state.speed < speedBefore ? rising : state.speed == speedBefore;
    if (shortcuts && stopsRising && (roundFrom = states.FindEarlier(last, state))) break;
  }
  marks.Into(figures);
  if (trace) {
    // Sized once for the frames the round adds too.
    trace->resize(roundFrom ? kRaceFrames + 1u : last + 1u);
    for (uint16_t frame = 0; frame <= last; ++frame) (*trace)[frame] = states.After(frame);
  }
  if (roundFrom) {
    const Rounds rounds(states, *roundFrom, last);
    rounds.RepeatShifts(figures.shifts);
    if (!figures.quarterMileFrame) rounds.FindQuarterMile(marks.Distance(), figures);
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

// Without printf, which would take most of the time of the race line's text on the screens,
// drawn after every edit, and of a trace's.
std::string Hundredths(uint32_t hundredths) {
  std::array<char, 16> text;
  char* end = std::to_chars(text.data(), text.data() + text.size(), hundredths / 100).ptr;
  *end++ = '.';
  *end++ = static_cast<char>('0' + hundredths / 10 % 10);
  *end++ = static_cast<char>('0' + hundredths % 10);
  return std::string(text.data(), end);
}

}  // namespace

RaceFigures ComputeRaceFigures(PhysicsRecord record, std::vector<RaceFrame>* trace) {
  return RunRace<true>(record, trace);
}

RaceFigures ComputeRaceFiguresFrameByFrame(PhysicsRecord record, std::vector<RaceFrame>* trace) {
  return RunRace<false>(record, trace);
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
