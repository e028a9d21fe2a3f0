// The race model: the frames of a straight-line run from rest, checked against figures worked
// out by hand for small cars whose numbers make one rule at a time observable.
#include "model/race_model.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "cardata/sim_fields.h"

namespace wb {
namespace {

// A physics record put together field by field; the defaults are a one-gear car of mass 25
// whose first gear turns the engine at a quarter of the speed's 1/256 mph (ratio 16384), with
// a flat curve of 100, no drag and the RPM bounds far apart.
class RaceCar {
 public:
  RaceCar() {
    Byte(sim::kGearCount, 1);
    Word(sim::kCarMass, 25);
    Word(sim::kIdleRpm, 800);
    Word(sim::kShiftDownRpm, 0);
    Word(sim::kShiftUpRpm, 60000);
    Word(sim::kMaxRpm, 60000);
    Ratio(1, 16384);
    Curve(100, 100);
  }
  RaceCar& Byte(std::size_t offset, uint8_t value) {
    record_[offset] = value;
    return *this;
  }
  RaceCar& Word(std::size_t offset, uint16_t value) {
    record_[offset] = static_cast<uint8_t>(value);
    record_[offset + 1] = static_cast<uint8_t>(value >> 8);
    return *this;
  }
  RaceCar& Ratio(std::size_t gear, uint16_t ratio) { return Word(sim::GearRatio(gear), ratio); }
  RaceCar& Knob(std::size_t gear, uint16_t x, uint16_t y) {
    return Word(sim::KnobPosX(gear), x).Word(sim::KnobPosY(gear), y);
  }
  // The idle torque (curve point 0) and every other point of the curve.
  RaceCar& Curve(uint8_t idleTorque, uint8_t torque) {
    record_[sim::PowerCurve(0)] = idleTorque;
    for (std::size_t k = 1; k < sim::kPowerCurvePoints; ++k) record_[sim::PowerCurve(k)] = torque;
    return *this;
  }

  RaceFigures Figures() const { return ComputeRaceFigures(record_); }
  const std::array<uint8_t, kSimDataSize>& Record() const { return record_; }
  std::vector<RaceFrame> Trace() const {
    std::vector<RaceFrame> trace;
    ComputeRaceFigures(record_, &trace);
    return trace;
  }

 private:
  std::array<uint8_t, kSimDataSize> record_{};
};

std::vector<uint16_t> Speeds(const std::vector<RaceFrame>& trace, std::size_t first,
                             std::size_t last) {
  std::vector<uint16_t> speeds;
  for (std::size_t frame = first; frame <= last; ++frame) speeds.push_back(trace[frame].speed);
  return speeds;
}

// Frame 1: a = (64 * 100) >> 4 = 400 from the idle torque in first gear, 400 * 25 / 25 = 400,
// halved to 200; the engine at 200 * 16384 >> 16 = 50 rpm is held at idle. Every frame adds
// the same 200, since the curve is as flat as the idle torque.
TEST(RaceModelTest, FirstFramesAndFiguresOfASteadyPull) {
  const RaceCar car;
  const std::vector<RaceFrame> trace = car.Trace();
  ASSERT_EQ(trace.size(), kRaceFrames + 1u);
  EXPECT_EQ(trace[0], (RaceFrame{0, 1, 800, 0, false}));
  EXPECT_EQ(trace[1], (RaceFrame{1, 1, 800, 200, false}));
  EXPECT_EQ(trace[2], (RaceFrame{2, 1, 800, 400, false}));
  EXPECT_EQ(trace[20], (RaceFrame{20, 1, 1000, 4000, false}));

  const RaceFigures figures = car.Figures();
  // 60 mph is 15360: 76.8 frames of 200. 100 mph is 25600, frame 128.
  EXPECT_EQ(figures.frameTo60Mph, 77);
  EXPECT_EQ(figures.frameTo100Mph, 128);
  // After n frames the car ran 200 * 11 * n (n + 1) / 2 in 1/38400 feet; 1320 feet is
  // 50688000 of them: n (n + 1) >= 46080 first at n = 215, at 215 * 200.
  EXPECT_EQ(figures.quarterMileFrame, 215);
  EXPECT_EQ(figures.quarterMileSpeed, 43000);
  // The torque is read at 59 + (rpm >> 7): from 13184 rpm (frame 265 sees 52800 / 4 = 13200)
  // that is byte 162, past the curve, which holds 0 here. The speed stays.
  EXPECT_EQ(figures.topSpeed, 52800);
  EXPECT_EQ(figures.topSpeedFrame, 264);
  EXPECT_EQ(trace[kRaceFrames].speed, 52800);
  EXPECT_TRUE(figures.shifts.empty());
  EXPECT_FALSE(figures.gearCountOutOfRange);
  EXPECT_FALSE(figures.zeroMassFrame);
  EXPECT_FALSE(figures.negativeForceFrame);
}

TEST(RaceModelTest, TorqueBeyondTheCurveIsReadFromTheBytesAfterIt) {
  RaceCar car;
  car.Byte(162, 100);  // 13184..13311 rpm
  const std::vector<RaceFrame> trace = car.Trace();
  EXPECT_EQ(trace[265].speed, 53000);
  EXPECT_EQ(trace[266].speed, 53200);
  EXPECT_EQ(trace[267].speed, 53400);  // 53200 / 4 = 13300 is still byte 162
  EXPECT_EQ(trace[268].speed, 53400);  // 13350 rpm: byte 163, 0
  EXPECT_EQ(trace[kRaceFrames].speed, 53400);
}

// Over 2000 rpm (8200 / 4 = 2050 after frame 41) the brakes take 300 off, with no mass in
// it, and the engine gives 200 again below: the speed saws between 7800 and 8200.
TEST(RaceModelTest, OverRevvingBrakes) {
  RaceCar car;
  car.Word(sim::kMaxRpm, 2000).Word(sim::kBrakingPower, 300);
  const std::vector<RaceFrame> trace = car.Trace();
  EXPECT_EQ(Speeds(trace, 40, 47),
            (std::vector<uint16_t>{8000, 8200, 7900, 8100, 7800, 8000, 8200, 7900}));
  EXPECT_EQ(trace[42].rpm, 7900 / 4);
  const RaceFigures figures = car.Figures();
  EXPECT_EQ(figures.topSpeed, 8200);
  EXPECT_EQ(figures.topSpeedFrame, 41);
  EXPECT_FALSE(figures.frameTo60Mph);
  // 41 frames of the pull cover 200 * 41 * 42 / 2 * 11 = 1894200 of the 50688000 (1/38400
  // feet); each cycle of five, 7900 + 8100 + 7800 + 8000 + 8200 = 40000, another 440000: 110
  // cycles leave 393800, which the fifth frame of the next one passes.
  EXPECT_EQ(figures.quarterMileFrame, 41 + 110 * 5 + 5);
  EXPECT_EQ(figures.quarterMileSpeed, 8200);
}

// Drag D[i] = (i * i * A) >> 9 of the speed's step i = speed >> 10 is taken off before the
// engine's force is scaled by the mass. With A = 512, D[1] = 1, D[2] = 4.
TEST(RaceModelTest, DragComesOffTheEngineForce) {
  RaceCar car;
  car.Word(sim::kAeroResistance, 512);
  const std::vector<RaceFrame> trace = car.Trace();
  // Frames 1..5 at speeds below 1024 add 200; frame 6 starts at 1000: +200 still; frame 7
  // starts at 1200, D[1] = 1: (400 - 1) * 25 / 25 = 399, halved to 199.
  EXPECT_EQ(Speeds(trace, 5, 8), (std::vector<uint16_t>{1000, 1200, 1399, 1598}));
  // Frame 11 starts at 1996 (D[1]) and ends at 2195; from 2048, D[2] = 4: (400 - 4) >> 1.
  EXPECT_EQ(trace[11].speed, 2195);
  EXPECT_EQ(trace[12].speed, 2195 + 198);
}

// The shift rounds down: with A = -1 every step from 1 on has D = -1, a push; with A = 1 they
// are 0. Mass 1 keeps the 1 in sight: (400 + 1) * 25 = 10025, halved to 5012 instead of 5000.
TEST(RaceModelTest, DragRoundsDownSoThatANegativeResistancePushes) {
  RaceCar car;
  car.Word(sim::kCarMass, 1).Word(sim::kAeroResistance, static_cast<uint16_t>(-1));
  EXPECT_EQ(Speeds(car.Trace(), 1, 3), (std::vector<uint16_t>{5000, 10012, 15024}));
  car.Word(sim::kAeroResistance, 1);
  EXPECT_EQ(Speeds(car.Trace(), 1, 3), (std::vector<uint16_t>{5000, 10000, 15000}));
}

// The first frame's (64 * t) >> 4 = 4t, times 25 over the mass, rounded down and halved: whole
// quotients by masses that do not divide a power of two times 25 are where a division by
// multiplication would round wrong.
TEST(RaceModelTest, TheForceIsDividedByTheMassExactly) {
  const struct {
    uint16_t mass;
    uint8_t torque;
    uint16_t speed;
  } cases[] = {
      {3, 75, 1250},   // 300 * 25 / 3 = 2500
      {7, 70, 500},    // 280 * 25 / 7 = 1000
      {31, 124, 200},  // 496 * 25 / 31 = 400
      {7, 71, 507},    // 284 * 25 / 7 = 1014.3
      {1, 51, 2550},   // 204 * 25
  };
  for (const auto& c : cases) {
    RaceCar car;
    car.Word(sim::kCarMass, c.mass).Curve(c.torque, c.torque);
    EXPECT_EQ(car.Trace()[1].speed, c.speed) << c.mass << " " << int{c.torque};
  }
}

// More drag than engine: the negative sum times 25 is divided without sign, as the game
// does. Frame 1 (idle torque 255, ratio 65535, mass 10): 4064 * 25 / 10 = 10160, halved to
// 5080. Frame 2 at 5079 rpm finds no torque: a = -D[4] = -16, -400 as an unsigned 32-bit
// number over 10 is 429496689, whose low word is -26255, halved (rounding down) to -13128: the
// car stops dead, and the next frame starts it again.
TEST(RaceModelTest, MoreDragThanEngineDividesWithoutSign) {
  RaceCar car;
  car.Word(sim::kCarMass, 10).Ratio(1, 65535).Curve(255, 0).Word(sim::kAeroResistance, 512);
  const std::vector<RaceFrame> trace = car.Trace();
  EXPECT_EQ(trace[1], (RaceFrame{1, 1, 5079, 5080, false}));
  EXPECT_EQ(trace[2], (RaceFrame{2, 1, 800, 0, false}));
  EXPECT_EQ(trace[3], (RaceFrame{3, 1, 5079, 5080, false}));
  const RaceFigures figures = car.Figures();
  EXPECT_EQ(figures.topSpeed, 5080);
  EXPECT_EQ(figures.negativeForceFrame, 2);
}

// A step of more than 5120 spins the wheels: (64 * 110) >> 4 = 440, 440 * 25 / 1 = 11000,
// halved to 5500. The car never moves.
TEST(RaceModelTest, WheelsSpinOnAStepAbove5120) {
  RaceCar car;
  car.Word(sim::kCarMass, 1).Curve(110, 110);
  const RaceFigures figures = car.Figures();
  EXPECT_EQ(figures.topSpeed, 0);
  EXPECT_FALSE(figures.frameTo60Mph);
  EXPECT_FALSE(figures.quarterMileFrame);
  // 5000 is not a spin: (64 * 100) >> 4 = 400, 10000, halved.
  car.Curve(100, 100);
  EXPECT_EQ(car.Trace()[1].speed, 5000);
}

// Above 32768 a step that wraps or passes 62720 stops at 62720. Ratio 8192 turns the engine
// at an eighth, (32 * 100) >> 4 = 200, halved to 100 a frame; frame 627 reaches 62700.
TEST(RaceModelTest, SpeedIsHeldAt62720) {
  RaceCar car;
  car.Ratio(1, 8192);
  const std::vector<RaceFrame> trace = car.Trace();
  EXPECT_EQ(Speeds(trace, 627, 629), (std::vector<uint16_t>{62700, 62720, 62720}));
  const RaceFigures figures = car.Figures();
  EXPECT_EQ(figures.topSpeed, 62720);
  EXPECT_EQ(figures.topSpeedFrame, 628);
  EXPECT_EQ(RaceSpeedMph(figures.topSpeed), 245);

  // A step that wraps past 65535: mass 1 gives (200 * 25) >> 1 = 2500 a frame.
  car.Word(sim::kCarMass, 1);
  const std::vector<RaceFrame> fast = car.Trace();
  EXPECT_EQ(Speeds(fast, 25, 27), (std::vector<uint16_t>{62500, 62720, 62720}));
}

// Above 296 the next frames blend the torque with the idle torque, (T0 + t) >> 1, while the
// engine turns below 5000 rpm. Idle torque 100, curve 200: up to 2600 rpm (frame 52, 10400)
// the idle torque adds 200; frame 53 takes the curve, (64 * 200) >> 4 = 800, 400, which sets
// the counter; from frame 54 the blend, 150, adds (600) >> 1 = 300, which keeps it set.
TEST(RaceModelTest, LimiterBlendsTheTorqueBelow5000Rpm) {
  RaceCar car;
  car.Curve(100, 200);
  const std::vector<RaceFrame> trace = car.Trace();
  EXPECT_EQ(Speeds(trace, 52, 55), (std::vector<uint16_t>{10400, 10800, 11100, 11400}));
  // From 5000 rpm (20000) the whole 400 again.
  std::size_t frame = 55;
  while (trace[frame].rpm < 5000) ++frame;
  EXPECT_EQ(trace[frame + 1].speed - trace[frame].speed, 400);
  EXPECT_EQ(trace[frame].speed - trace[frame - 1].speed, 300);
}

// The gearbox: up above 3000 rpm, down below 1600. Ratios 16384 (rpm = speed / 4) and 8192
// (speed / 8). The knob goes from gear 1's place (14, 12) out to neutral's line (y 38) in
// 6-pixel steps, across to x 26, in to gear 2's place (26, 64): 5 + 2 + 5 frames, and the
// frame after finds it there and takes the new ratio. Meanwhile no engine force, and the
// engine loses 40 rpm a frame.
TEST(RaceModelTest, ShiftsMoveTheKnobAlongTheGateBothWays) {
  RaceCar car;
  car.Byte(sim::kGearCount, 2)
      .Word(sim::kShiftUpRpm, 3000)
      .Word(sim::kShiftDownRpm, 1600)
      .Word(sim::kMaxRpm, 10000)
      .Ratio(2, 8192)
      .Knob(0, 38, 38)
      .Knob(1, 14, 12)
      .Knob(2, 26, 64);
  const std::vector<RaceFrame> trace = car.Trace();
  const RaceFigures figures = car.Figures();
  ASSERT_GE(figures.shifts.size(), 3u);
  // Frame 61 ends at 12200, 3050 rpm.
  EXPECT_EQ(figures.shifts[0], (RaceShift{62, 2, 3050}));
  EXPECT_EQ(trace[62], (RaceFrame{62, 2, 3010, 12200, true}));
  EXPECT_EQ(trace[73], (RaceFrame{73, 2, 2570, 12200, true}));
  // Frame 74: the new ratio, (32 * 100) >> 4 = 200, halved to 100; 12300 / 8 = 1537 rpm,
  // below the downshift rpm: back the other way.
  EXPECT_EQ(trace[74], (RaceFrame{74, 2, 1537, 12300, false}));
  EXPECT_EQ(figures.shifts[1], (RaceShift{75, 1, 1537}));
  EXPECT_TRUE(trace[86].shifting);
  EXPECT_EQ(trace[86].rpm, 1537 - 12 * 40);
  // Frame 87: first gear again, below 2600 rpm the idle torque: +200, 12500 / 4 = 3125.
  EXPECT_EQ(trace[87], (RaceFrame{87, 1, 3125, 12500, false}));
  EXPECT_EQ(figures.shifts[2], (RaceShift{88, 2, 3125}));
}

TEST(RaceModelTest, AShiftToTheSamePlaceEndsInTheFrameItStarts) {
  RaceCar car;
  car.Byte(sim::kGearCount, 2).Word(sim::kShiftUpRpm, 3000).Ratio(2, 8192);
  const std::vector<RaceFrame> trace = car.Trace();
  EXPECT_EQ(car.Figures().shifts, (std::vector<RaceShift>{{62, 2, 3050}}));
  // The engine drives in gear 2 at once: (32 * 100) >> 4 = 200, halved, 12300 / 8 = 1537.
  EXPECT_EQ(trace[62], (RaceFrame{62, 2, 1537, 12300, false}));
}

// A drop of more than 2000 rpm with a strong launch (idle torque times the ratio's high byte
// above 12000) blends the torque for 30 frames instead of 5. Idle torque 200, curve 100, mass
// 100; first gear 65535 (rpm = speed - 1) adds 398 a frame (counter set), frame 8 at 2785 rpm
// the blended 150, 298. Frame 9 shifts at 3083 rpm into gear 2 (ratio 16384, knob in place):
// blended 150 gives 75, and 3159 / 4 = 789 rpm is held at idle, a drop of 2283.
TEST(RaceModelTest, ALargeRpmDropWithAStrongLaunchBlendsFor30Frames) {
  RaceCar car;
  car.Byte(sim::kGearCount, 2)
      .Word(sim::kCarMass, 100)
      .Word(sim::kShiftUpRpm, 3000)
      .Ratio(1, 65535)
      .Ratio(2, 16384)
      .Curve(200, 100);
  std::vector<RaceFrame> trace = car.Trace();
  EXPECT_EQ(Speeds(trace, 7, 9), (std::vector<uint16_t>{2786, 3084, 3159}));
  EXPECT_EQ(car.Figures().shifts, (std::vector<RaceShift>{{9, 2, 3083}}));
  EXPECT_EQ(trace[9].rpm, 800);
  // Frames 10..38 blend (+75); frame 39 does not: (64 * 100) >> 4 = 400, 100, halved to 50.
  EXPECT_EQ(trace[38].speed, 3159 + 29 * 75);
  EXPECT_EQ(trace[39].speed - trace[38].speed, 50);

  // 187 * 64 = 11968 is no strong launch: the counter left from first gear runs out sooner.
  car.Curve(187, 100);
  trace = car.Trace();
  std::size_t blended = 0;
  for (std::size_t frame = 10; frame <= 38; ++frame) {
    if (trace[frame].speed - trace[frame - 1].speed > 50) ++blended;
  }
  EXPECT_LT(blended, 5u);
}

// The engine speed rising is no drop: lastRpm - rpm is a signed difference. Mass 100, idle
// torque 200, curve 100, so that no step passes 296: below 2600 rpm +100, then +50. Read as
// an unsigned difference, every rise would blend the curve with the idle torque (+75).
TEST(RaceModelTest, ARisingEngineSpeedIsNoDrop) {
  RaceCar car;
  car.Word(sim::kCarMass, 100).Curve(200, 100);
  const std::vector<RaceFrame> trace = car.Trace();
  EXPECT_EQ(Speeds(trace, 103, 106), (std::vector<uint16_t>{10300, 10400, 10450, 10500}));
}

TEST(RaceModelTest, AMassOf0EndsTheRunWhereTheGameWouldDivideByIt) {
  RaceCar car;
  car.Word(sim::kCarMass, 0);
  const RaceFigures zero = car.Figures();
  EXPECT_EQ(zero.zeroMassFrame, 1);
  EXPECT_EQ(zero.topSpeed, 0);
  EXPECT_EQ(car.Trace().size(), 1u) << "only the start";

  // Over the maximum rpm from the start the engine never drives, so nothing is divided.
  car.Word(sim::kIdleRpm, 5000).Word(sim::kMaxRpm, 4000);
  EXPECT_FALSE(car.Figures().zeroMassFrame);
}

TEST(RaceModelTest, AGearCountOutside1To6RunsWithTheNearest) {
  const struct {
    uint8_t stored;
    bool outOfRange;
    std::size_t shifts;
  } cases[] = {{0, true, 0}, {1, false, 0}, {6, false, 5}, {7, true, 5}, {255, true, 5}};
  for (const auto& c : cases) {
    RaceCar car;
    car.Byte(sim::kGearCount, c.stored).Word(sim::kShiftUpRpm, 900).Word(sim::kMaxRpm, 60000);
    for (std::size_t gear = 2; gear <= 6; ++gear) car.Ratio(gear, 16384);
    const RaceFigures figures = car.Figures();
    EXPECT_EQ(figures.gearCountOutOfRange, c.outOfRange) << int{c.stored};
    EXPECT_EQ(figures.shifts.size(), c.shifts) << int{c.stored};
  }
}

// Mass 26 adds 10000 / 26 = 384, halved to 192, a frame; at 6144 rpm (24576, frame 128) the
// torque byte is point 49 of the curve, 0: the speed holds, and every frame after is the
// same. The 128 frames ran 192 * 11 * 128 * 129 / 2 = 17436672 of the 50688000; the rest is
// exactly 123 frames of 24576 * 11 = 270336, so the quarter mile ends with frame 251.
TEST(RaceModelTest, AQuarterMileReachedOnTheLastFrameOfARepeatedRound) {
  RaceCar car;
  car.Word(sim::kCarMass, 26);
  for (std::size_t k = 49; k < sim::kPowerCurvePoints; ++k) car.Byte(sim::PowerCurve(k), 0);
  const RaceFigures figures = car.Figures();
  EXPECT_EQ(figures.quarterMileFrame, 251);
  EXPECT_EQ(figures.quarterMileSpeed, 24576);
  EXPECT_EQ(figures, ComputeRaceFiguresFrameByFrame(car.Record()));
}

// The frames of a pull or a coast are run without stepping each, until one would act
// otherwise. Each car has such a frame where nothing else changes, worked out by hand; what
// the whole run gives is what stepping every frame gives.
TEST(RaceModelTest, FramesRunAlikeStopWhereOneActsOtherwise) {
  struct Case {
    const char* what;
    RaceCar car;
    std::vector<RaceFrame> frames;
  };
  std::vector<Case> cases;
  {
    // Ratio 16675 (high byte 65), mass 20, idle torque 100, curve 200: blended, 150,
    // (65 * 150) >> 4 = 609, * 25 / 20 = 761, halved 380; from 5000 rpm, 200, 812, 1015, 507.
    // 4992 and 5088 rpm read the same torque byte.
    RaceCar car;
    car.Word(sim::kCarMass, 20).Ratio(1, 16675).Curve(100, 200);
    cases.push_back(
        {"the blend ends at 5000 rpm",
         car,
         {{65, 1, 4992, 19620, false}, {66, 1, 5088, 20000, false}, {67, 1, 5217, 20507, false}}});
  }
  {
    // Idle 0: the engine loses 40 rpm a frame while the knob travels 150 pixels, wraps from
    // 30 to 65526, which the next frame finds over the maximum: held at 59999.
    RaceCar car;
    car.Byte(sim::kGearCount, 2)
        .Word(sim::kIdleRpm, 0)
        .Word(sim::kShiftUpRpm, 900)
        .Ratio(2, 8192)
        .Knob(2, 150, 0);
    cases.push_back({"the engine speed wraps while coasting",
                     car,
                     {{42, 2, 30, 3800, true},
                      {43, 2, 65526, 3800, true},
                      {44, 2, 59999, 3800, true},
                      {45, 2, 475, 3800, false}}});
  }
  {
    // A = -32768: D[i] = -64 * i * i pushes. Coasting at 7288 (step 7) adds 3136; at 10424
    // (step 10) 6400, which spins the wheels.
    RaceCar car;
    car.Byte(sim::kGearCount, 2)
        .Word(sim::kAeroResistance, 0x8000)
        .Word(sim::kShiftUpRpm, 1000)
        .Ratio(2, 8192)
        .Knob(2, 60, 0);
    cases.push_back(
        {"the drag spins the wheels while coasting",
         car,
         {{18, 2, 902, 7288, true}, {19, 2, 862, 10424, true}, {20, 2, 822, 10424, true}}});
  }
  {
    // Mass 14, A = 15, curve 10 from point 80 (10112 rpm): at 40559, 10139 rpm, D[39] = 44
    // outweighs (64 * 10) >> 4 = 40, and -100 over 14 without sign has the low word 9355,
    // halved 4677.
    RaceCar car;
    car.Word(sim::kCarMass, 14).Word(sim::kAeroResistance, 15);
    for (std::size_t k = 80; k < sim::kPowerCurvePoints; ++k) car.Byte(sim::PowerCurve(k), 10);
    cases.push_back({"the drag outweighs the engine",
                     car,
                     {{118, 1, 10139, 40559, false}, {119, 1, 11309, 45236, false}}});
  }
  {
    // Mass 200, ratio 65535 (rpm = speed - 1), idle torque 200, curve 100: up to 2600 rpm
    // (255 * 200) >> 4 = 3187, * 25 / 200 = 398, halved 199; above, 99. Over 3000 rpm the
    // brakes take 2500 off 3083: a drop to idle of 2282 rpm with a strong launch, which holds
    // the torque back for 30 frames: from 2772, (200 + 100) >> 1 = 150 gives 149, not 99.
    RaceCar car;
    car.Word(sim::kCarMass, 200)
        .Word(sim::kMaxRpm, 3000)
        .Word(sim::kBrakingPower, 2500)
        .Ratio(1, 65535)
        .Curve(200, 100);
    cases.push_back(
        {"braking drops the engine speed",
         car,
         {{17, 1, 3082, 3083, false}, {18, 1, 800, 583, false}, {30, 1, 2920, 2921, false}}});
  }
  for (const Case& c : cases) {
    std::vector<RaceFrame> trace, stepped;
    const RaceFigures figures = ComputeRaceFigures(c.car.Record(), &trace);
    for (const RaceFrame& frame : c.frames) EXPECT_EQ(trace[frame.frame], frame) << c.what;
    EXPECT_EQ(figures, ComputeRaceFiguresFrameByFrame(c.car.Record(), &stepped)) << c.what;
    EXPECT_EQ(trace, stepped) << c.what;
  }
  EXPECT_EQ(cases[3].car.Figures().negativeForceFrame, 119);
}

// A car of the kind people make: every field within what the game's cars hold, and now and
// then beyond it.
RaceCar RandomCar(std::mt19937& random) {
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const auto word = [&pick](int low, int high) { return static_cast<uint16_t>(pick(low, high)); };
  RaceCar car;
  const uint16_t idle = word(0, 1500);
  const uint16_t down = word(0, 6000);
  const uint16_t up = static_cast<uint16_t>(down + pick(0, 5000));
  car.Byte(sim::kGearCount, static_cast<uint8_t>(pick(0, 8)))
      .Word(sim::kCarMass, word(0, 80))
      .Word(sim::kBrakingPower, word(0, 800))
      .Word(sim::kAeroResistance, static_cast<uint16_t>(pick(-200, 1500)))
      .Word(sim::kIdleRpm, idle)
      .Word(sim::kShiftDownRpm, down)
      .Word(sim::kShiftUpRpm, up)
      .Word(sim::kMaxRpm, static_cast<uint16_t>(up + pick(-500, 3000)));
  for (std::size_t gear = 0; gear < sim::kGearRows; ++gear) {
    car.Ratio(gear, word(gear == 0 ? 0 : 2000, 45000)).Knob(gear, word(0, 80), word(0, 80));
  }
  const int peak = pick(10, 255);
  const int peakAt = pick(10, 90);
  for (std::size_t k = 0; k < sim::kPowerCurvePoints; ++k) {
    const int fall = std::abs(static_cast<int>(k) - peakAt) * pick(0, 6);
    car.Byte(sim::PowerCurve(k), static_cast<uint8_t>(std::max(0, peak - fall)));
  }
  return car;
}

// Finishing a run from its repeating round gives what stepping every frame gives: the figures
// and every frame of the trace, for cars that settle at their top speed, saw at the limiter,
// hunt between gears, spin or never move, and for records of random bytes.
TEST(RaceModelTest, ARoundOfRepeatedStatesGivesWhatEveryFrameGives) {
  std::mt19937 random(20240611);
  std::size_t repeating = 0;
  constexpr int kCars = 400;
  for (int i = 0; i < kCars; ++i) {
    RaceCar car = RandomCar(random);
    if (i % 8 == 7) {
      for (std::size_t offset = 0; offset < kRaceInputEnd; ++offset) {
        car.Byte(offset, static_cast<uint8_t>(random()));
      }
    }
    std::vector<RaceFrame> shortcut, stepped;
    const RaceFigures figures = ComputeRaceFigures(car.Record(), &shortcut);
    ASSERT_EQ(figures, ComputeRaceFiguresFrameByFrame(car.Record(), &stepped)) << "car " << i;
    ASSERT_EQ(shortcut, stepped) << "car " << i;
    ASSERT_EQ(figures, ComputeRaceFigures(car.Record())) << "car " << i << " without a trace";
    // What the trace shows repeats too, where the state does.
    std::set<std::tuple<int, int, int, bool>> seen;
    for (const RaceFrame& frame : stepped) {
      if (!seen.insert({frame.gear, frame.rpm, frame.speed, frame.shifting}).second) {
        ++repeating;
        break;
      }
    }
  }
  EXPECT_GT(repeating, kCars / 4u) << "most of the cars go round";
}

TEST(RaceModelTest, Units) {
  EXPECT_EQ(RaceSecondsText(0), "0.00");
  EXPECT_EQ(RaceSecondsText(108), "5.40");
  EXPECT_EQ(RaceSecondsText(1), "0.05");
  EXPECT_EQ(RaceSecondsText(kRaceFrames), "120.00");
  const struct {
    uint16_t speed;
    uint32_t hundredths;
    uint16_t mph;
  } speeds[] = {
      {0, 0, 0},     {15360, 6000, 60}, {26240, 10250, 102}, {128, 50, 0},  // 0.5: even
      {384, 150, 2},                                                        // 1.5
      {64, 25, 0},   {2, 1, 0},         {62720, 24500, 245}, {65535, 25600, 256},
  };
  for (const auto& s : speeds) {
    EXPECT_EQ(RaceSpeedHundredths(s.speed), s.hundredths) << s.speed;
    EXPECT_EQ(RaceSpeedMph(s.speed), s.mph) << s.speed;
  }
  EXPECT_EQ(RaceSpeedText(26240), "102.50");
  EXPECT_EQ(RaceSpeedText(2), "0.01");  // 0.78125 hundredths
}

}  // namespace
}  // namespace wb
