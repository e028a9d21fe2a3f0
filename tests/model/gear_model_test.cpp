// The gear model on the open car's record: speeds, approximate ratios, equalizing, the gear
// count rules and the approximation divisor.
#include "model/gear_model.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "shell/fatal.h"

namespace wb {
namespace {

// Checks the gear arithmetic against worked numbers and the rules for changing the open car's
// gears. The tests share one global car record and one global divisor, so SetUp resets both before
// each test, and loops that change the car reset it again for each case. SetGears writes a
// starting state into the record, the call under test changes or refuses to change it, and Ratios
// reads every row back for comparison. The modified flag is checked along with the data: it must
// be set exactly when a call reports a change.
class GearModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCarState();
    ResetGearModelState();
  }
  static void SetGears(uint8_t count, const std::vector<uint16_t>& ratios) {
    SimData()[sim::kGearCount] = count;
    // Index 0 is neutral and index 1 the first gear. Rows beyond the end of the list are not
    // written, so they keep the zeros of the reset.
    for (std::size_t k = 0; k < ratios.size(); ++k) WriteSimWord(sim::GearRatio(k), ratios[k]);
    // Cleared last, so that a flag found set afterwards can come only from the call under test and
    // not from this preparation.
    Car().modifiedFlag = false;
  }
  static std::vector<uint16_t> Ratios() {
    std::vector<uint16_t> ratios;
    // Reads all seven rows whatever the gear count is, so that a change to neutral or to a gear
    // above the count is noticed.
    for (std::size_t k = 0; k < sim::kGearRows; ++k) ratios.push_back(GearRatioOf(k));
    return ratios;
  }
};

TEST_F(GearModelTest, GearSpeedRoundsHalvesToEven) {
  // The speed is rpm * 256 / ratio, rounded to the nearest whole number, with exact halves going
  // to the even one. For example 5 * 256 / 512 = 2.5 gives 2, while 7 * 256 / 512 = 3.5 gives 4.
  const struct {
    uint16_t rpm, ratio;
    uint32_t mph;
  } cases[] = {
      {6400, 12800, 128},  {6000, 7680, 200},    {1000, 512, 500}, {0, 100, 0}, {1, 512, 0},  // 0.5
      {3, 512, 2},                                                                            // 1.5
      {5, 512, 2},                                                                            // 2.5
      {7, 512, 4},                                                                            // 3.5
      {1, 3, 85},                                 // 85.33
      {2, 3, 171},                                // 170.67
      {65535, 65535, 256}, {65535, 1, 16776960},  // far above 16 bits, and not wrapped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GearSpeed(c.rpm, c.ratio), c.mph) << c.rpm << " rpm, ratio " << c.ratio;
  }
}

// Every pair, asked in any order, gives its own exactly rounded speed.
TEST_F(GearModelTest, GearSpeedAskedAgainGivesTheSameSpeedForEveryPair) {
  // Works in whole numbers, so the expected value has no rounding error of its own. Twice the
  // remainder is compared with the ratio to find the half: 7 rpm at ratio 512 gives n = 1792, q =
  // 3 and remainder 256, a tie, and since q is odd the result is 4. Even 65535 * 256 fits in 32
  // bits.
  const auto exact = [](uint32_t rpm, uint32_t ratio) {
    const uint32_t n = rpm * 256;
    const uint32_t q = n / ratio;
    const uint32_t twice = 2 * (n % ratio);
    return q + (twice > ratio || (twice == ratio && (q & 1u)) ? 1u : 0u);
  };
  std::vector<std::pair<uint16_t, uint16_t>> pairs;
  // The counters are 32 bits wide because the last step goes past 65535, where a 16-bit counter
  // would wrap and the loop would not end. Ratios start at 1, since 0 is a fatal check.
  for (uint32_t rpm = 0; rpm <= 65535; rpm += 4099) {
    for (uint32_t ratio = 1; ratio <= 65535; ratio += 1021) {
      pairs.emplace_back(static_cast<uint16_t>(rpm), static_cast<uint16_t>(ratio));
    }
  }
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      // Rounds 0 and 2 jump ahead by 7 and round 1 runs backwards, so a result wrongly kept from
      // an earlier call would show. There are 16 * 65 = 1040 pairs, and 7 does not divide that, so
      // each round visits every pair once; keep this true when changing the steps above.
      const auto [rpm, ratio] = pairs[round == 1 ? pairs.size() - 1 - i : (i * 7) % pairs.size()];
      ASSERT_EQ(GearSpeed(rpm, ratio), exact(rpm, ratio)) << rpm << " rpm, ratio " << ratio;
    }
  }
}

TEST_F(GearModelTest, GearSpeedOfRatioZeroIsAFatalCheck) {
  EXPECT_THROW(GearSpeed(1000, 0), FatalError);
}

TEST_F(GearModelTest, ReadingsTellSpeedsFromOutOfRangeAndMissingRatios) {
  // A reading has to fit in 16 bits, unlike GearSpeed's own result. The speed is 0 whenever the
  // status is not kSpeed, and ratio 0 is reported as a missing ratio instead of reaching
  // GearSpeed's fatal check. The text is five cells wide in all three states.
  const struct {
    uint16_t rpm, ratio;
    GearSpeedReading reading;
    const char* cells;
  } cases[] = {
      {6400, 12800, {SpeedStatus::kSpeed, 128}, "  128"},
      {65535, 256, {SpeedStatus::kSpeed, 65535}, "65535"},  // the largest that fits
      {256, 1, {SpeedStatus::kOutOfRange, 0}, "*****"},     // 65536 would wrap to 0
      {6000, 23, {SpeedStatus::kOutOfRange, 0}, "*****"},   // 66783
      {6000, 0, {SpeedStatus::kNoRatio, 0}, "     "},
      {0, 0, {SpeedStatus::kNoRatio, 0}, "     "},
  };
  for (const auto& c : cases) {
    const GearSpeedReading reading = ReadGearSpeed(c.rpm, c.ratio);
    EXPECT_EQ(reading, c.reading) << c.rpm << " rpm, ratio " << c.ratio;
    EXPECT_EQ(FormatGearSpeed5(reading), c.cells) << c.rpm << " rpm, ratio " << c.ratio;
  }
}

TEST_F(GearModelTest, SpeedsAtTheFourBoundsInColumnOrder) {
  WriteSimWord(sim::kIdleRpm, 1000);
  WriteSimWord(sim::kShiftDownRpm, 3000);
  WriteSimWord(sim::kShiftUpRpm, 6000);
  WriteSimWord(sim::kMaxRpm, 6400);
  // Ratio 7680 divides rpm by 30, so 1000 gives 33.33 and 6400 gives 213.33, both rounded down.
  // Gear 3 keeps the zero from the reset.
  WriteSimWord(sim::GearRatio(2), 7680);
  const std::array<uint16_t, 4> bounds = {1000, 3000, 6000, 6400};
  EXPECT_EQ(RpmBounds(), bounds);
  const std::array<GearSpeedReading, 4> speeds = {{{SpeedStatus::kSpeed, 33},
                                                   {SpeedStatus::kSpeed, 100},
                                                   {SpeedStatus::kSpeed, 200},
                                                   {SpeedStatus::kSpeed, 213}}};
  EXPECT_EQ(GearSpeedsAtBounds(2), speeds);
  EXPECT_EQ(GearSpeedsAtBounds(3)[0].status, SpeedStatus::kNoRatio) << "gear 3 has no ratio";
}

TEST_F(GearModelTest, ApproxRatioDividesByTheDivisor) {
  // The division drops the remainder and does not round: 127 / 128 is 0, and 65535 / 128 = 511.99
  // is 511.
  const struct {
    uint16_t divisor, ratio, approx;
  } cases[] = {
      {128, 12800, 100}, {128, 127, 0}, {128, 128, 1},     {128, 65535, 511}, {256, 12800, 50},
      {256, 12801, 50},  {256, 255, 0}, {1, 65535, 65535}, {65535, 65535, 1}, {65535, 65534, 0},
  };
  for (const auto& c : cases) {
    SetApproxDivisor(c.divisor);
    EXPECT_EQ(ApproxRatio(c.ratio), c.approx) << c.ratio << " / " << c.divisor;
  }
}

TEST_F(GearModelTest, ApproxRatioReadsInHundredths) {
  const struct {
    uint16_t approx;
    const char* text;
  } cases[] = {{100, "1.00"}, {5, "0.05"}, {0, "0.00"}, {162, "1.62"}, {65535, "655.35"}};
  // The last two digits always follow the point, so 5 needs a leading zero to read "0.05".
  for (const auto& c : cases) EXPECT_EQ(ApproxRatioText(c.approx), c.text) << c.approx;
}

TEST_F(GearModelTest, DivisorZeroBecomesTheDefault) {
  EXPECT_EQ(GearModel().approxDivisor, 128) << "the start value";
  EXPECT_TRUE(SetApproxDivisor(256));
  EXPECT_EQ(GearModel().approxDivisor, 256);
  // The return value tells whether the given divisor was taken. Zero is refused, but the old 256
  // does not stay either: the default 128 replaces it.
  EXPECT_FALSE(SetApproxDivisor(0));
  EXPECT_EQ(GearModel().approxDivisor, 128);
  SetApproxDivisor(7);
  ResetGearModelState();
  EXPECT_EQ(GearModel().approxDivisor, 128) << "opening a car resets it";
  EXPECT_FALSE(Car().modifiedFlag) << "the divisor is not part of the car";
}

TEST_F(GearModelTest, EqualizingMakesAGeometricSeries) {
  // First and last gear stay, and the gears between them are rewritten with a constant factor from
  // one to the next, whatever they held before. From 12800 to 3200 in three steps the factor is
  // the cube root of 1/4, about 0.63: 12800, 8063.5, 5079.7, 3200, stored as 8063 and 5080.
  const struct {
    const char* name;
    uint8_t count;
    std::vector<uint16_t> before, after;
  } cases[] = {
      {"4 gears falling", 4, {0, 12800, 1, 2, 3200}, {0, 12800, 8063, 5080, 3200, 0, 0}},
      {"6 gears falling",
       6,
       {0, 20000, 0, 0, 0, 0, 5000},
       {0, 20000, 15157, 11487, 8706, 6598, 5000}},
      {"4 gears rising", 4, {0, 5000, 0, 0, 20000}, {0, 5000, 7937, 12599, 20000, 0, 0}},
      {"2 gears rewrite only gear 2", 2, {0, 5000, 20000, 9, 9}, {0, 5000, 20000, 9, 9, 0, 0}},
      {"the widest range", 6, {0, 1, 0, 0, 0, 0, 65535}, {0, 1, 9, 84, 776, 7131, 65535}},
      {"equal ends", 3, {0, 4000, 1, 4000}, {0, 4000, 4000, 4000, 0, 0, 0}},
      {"neutral and gears above n stay",
       3,
       {777, 9000, 0, 4000, 11, 22, 33},
       {777, 9000, 6000, 4000, 11, 22, 33}},
  };
  for (const auto& c : cases) {
    ResetCarState();
    SetGears(c.count, c.before);
    EXPECT_TRUE(EqualizeGearRatios()) << c.name;
    EXPECT_EQ(Ratios(), c.after) << c.name;
    // The flag is set even where the numbers come out as they were, as with two gears.
    EXPECT_TRUE(Car().modifiedFlag) << c.name;
  }
}

TEST_F(GearModelTest, EqualizingRefusesAndChangesNothing) {
  const struct {
    const char* name;
    uint8_t count;
    std::vector<uint16_t> ratios;
  } cases[] = {
      {"1 gear", 1, {0, 12800, 3200, 3200}},
      {"0 gears", 0, {0, 12800, 3200}},
      {"7 gears from a file", 7, {0, 12800, 1, 1, 1, 1, 3200}},
      {"255 gears from a file", 255, {0, 12800, 1, 1, 1, 1, 3200}},
      {"first ratio 0", 4, {0, 0, 5, 6, 3200}},
      {"last ratio 0", 4, {0, 12800, 5, 6, 0}},
  };
  for (const auto& c : cases) {
    ResetCarState();
    SetGears(c.count, c.ratios);
    // Read back from the record instead of taken from the case, whose list can be shorter than
    // seven rows.
    const std::vector<uint16_t> before = Ratios();
    EXPECT_FALSE(EqualizeGearRatios()) << c.name;
    EXPECT_EQ(Ratios(), before) << c.name;
    EXPECT_FALSE(Car().modifiedFlag) << c.name;
  }
}

TEST_F(GearModelTest, GearCountStepsWithinOneToSix) {
  const struct {
    uint8_t before;
    bool add;
    bool changed;
    uint8_t after;
  } cases[] = {
      {1, true, true, 2},   {5, true, true, 6},      {6, true, false, 6}, {0, true, true, 1},
      {9, true, false, 9},  {255, true, false, 255}, {6, false, true, 5}, {2, false, true, 1},
      {1, false, false, 1}, {0, false, false, 0},    {9, false, true, 8}, {255, false, true, 254},
  };
  for (const auto& c : cases) {
    ResetCarState();
    SimData()[sim::kGearCount] = c.before;
    EXPECT_EQ(c.add ? AddGear() : RemoveGear(), c.changed)
        << (c.add ? "+ on " : "- on ") << int(c.before);
    EXPECT_EQ(GearCount(), c.after) << (c.add ? "+ on " : "- on ") << int(c.before);
    EXPECT_EQ(Car().modifiedFlag, c.changed) << (c.add ? "+ on " : "- on ") << int(c.before);
    EXPECT_EQ(SimData()[1], 0) << "the byte after the count is not touched";
  }
}

TEST_F(GearModelTest, GearsInUseNeverPassTheSixRows) {
  const struct {
    uint8_t count;
    std::size_t inUse;
  } cases[] = {{0, 0}, {1, 1}, {4, 4}, {6, 6}, {7, 6}, {255, 6}};
  for (const auto& c : cases) {
    SimData()[sim::kGearCount] = c.count;
    EXPECT_EQ(GearsInUse(), c.inUse) << int(c.count);
  }
}

}  // namespace
}  // namespace wb
