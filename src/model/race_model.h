// The race model: the game's straight-line run of a car, from rest at full throttle, one
// integer step per frame at 20 frames a second, with its automatic gearbox. From the bytes of
// the physics record it gives what a modder asks first (0 to 60 and 0 to 100 mph, the quarter
// mile, the top speed within 120 s, the shifts) and, when asked, the state of every frame.
//
// The steps are the game's own 16-bit arithmetic, wrap-around, rounding and odd corners
// included (race_model.cpp says where), so that the figures are what the game computes. They
// assume flat ground, the wheels on the ground, driving straight ahead, full throttle from
// rest and the automatic gearbox.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cardata/car_image.h"

namespace wb {

inline constexpr uint16_t kRaceFramesPerSecond = 20;
inline constexpr uint16_t kRaceFrames = 120 * kRaceFramesPerSecond;
// Road speed is held in 1/256 mph.
inline constexpr uint16_t kRaceSpeedPerMph = 256;
// The model reads no byte of the record at or beyond this offset: the torque byte of the
// highest engine speed a word holds is at 59 + (65535 >> 7) = 570.
inline constexpr std::size_t kRaceInputEnd = 571;
static_assert(kRaceInputEnd <= kSimDataSize);

using PhysicsRecord = std::span<const uint8_t, kSimDataSize>;

// A gear change the gearbox chose.
struct RaceShift {
  uint16_t frame = 0;  // 1..2400: the frame in which the gearbox chose the gear
  uint8_t gear = 0;    // the new gear
  uint16_t rpm = 0;    // the engine speed that made it change
  bool operator==(const RaceShift&) const = default;
};

// The state at the end of a frame; frame 0 is the start.
struct RaceFrame {
  uint16_t frame = 0;
  uint8_t gear = 0;  // during a shift, the gear the knob travels to
  uint16_t rpm = 0;
  uint16_t speed = 0;  // 1/256 mph
  bool shifting = false;
  bool operator==(const RaceFrame&) const = default;
};

struct RaceFigures {
  // The first frame at the end of which the speed was 60 (100) mph or more.
  std::optional<uint16_t> frameTo60Mph;
  std::optional<uint16_t> frameTo100Mph;
  // The first frame at the end of which the distance run was 1320 feet or more, and the speed
  // then (1/256 mph).
  std::optional<uint16_t> quarterMileFrame;
  uint16_t quarterMileSpeed = 0;
  // The highest speed at the end of any frame (1/256 mph), and the first frame that had it.
  uint16_t topSpeed = 0;
  uint16_t topSpeedFrame = 0;
  std::vector<RaceShift> shifts;
  // gearCount outside 1..6: the gearbox ran with the nearest of 1 and 6, since the game's
  // would read ratios and knob positions beyond the record's tables.
  bool gearCountOutOfRange = false;
  // A carMass of 0: the game divides by it when the engine first drives the car, which ends
  // the run (the game itself stops there). The frame it happened in; the figures before it
  // stand.
  std::optional<uint16_t> zeroMassFrame;
  // The first frame in which the drag outweighed the engine: the game divides that negative
  // force by the mass as an unsigned number, which makes the speed jump, up or down to 0.
  // What follows is still what the game computes, but not what a car would do.
  std::optional<uint16_t> negativeForceFrame;
  bool operator==(const RaceFigures&) const = default;
};

// Runs the 2,400 frames of 120 s for the record. With a trace, it receives the start state and
// then the state after every frame run (2,401 entries for a whole run). Frames of the engine
// pulling in a gear or of the car coasting during a shift are run without the tests that
// would come out as in the frame before, and a run that comes back to a state it was in
// before goes round the same frames from there: it is finished from the frames of one round
// instead of frame by frame. The figures and the trace are those of stepping every frame.
RaceFigures ComputeRaceFigures(PhysicsRecord record, std::vector<RaceFrame>* trace = nullptr);
// The same, every frame stepped: what the figures are checked against.
RaceFigures ComputeRaceFiguresFrameByFrame(PhysicsRecord record,
                                           std::vector<RaceFrame>* trace = nullptr);

// ---- Units ----

// Frames as seconds with two decimals: 108 frames give "5.40".
std::string RaceSecondsText(uint16_t frames);
// Hundredths of a mph of a speed in 1/256 mph, rounded halves to even: 26240 gives 10250
// (102.50 mph).
uint32_t RaceSpeedHundredths(uint16_t speed);
// Whole mph, rounded halves to even.
uint16_t RaceSpeedMph(uint16_t speed);
// With two decimals: "102.50".
std::string RaceSpeedText(uint16_t speed);

}  // namespace wb
