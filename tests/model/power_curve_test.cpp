// The power model on the open car's curve: summary, selection and the range operations.
#include "model/power_curve.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "shell/shell_state.h"
#include "shell/utilities.h"

namespace wb {
namespace {

// The fixture works on the bytes of the open car itself. Point returns a reference into the sim
// data, so a test can lay out a curve without calling the range operations and without raising the
// modified flag, which the tests then check as the work of the function they call.
class PowerCurveTest : public ::testing::Test {
 protected:
  // The shell state is reset as well, because the selection is read from the shell's cursor and
  // anchor, not from the car.
  void SetUp() override {
    ResetCarState();
    ResetShellState();
  }
  static uint8_t& Point(int index) { return SimData()[sim::kPowerCurve + index]; }
  static void SetPoints(std::initializer_list<std::pair<int, uint8_t>> points) {
    for (auto [index, value] : points) Point(index) = value;
  }
  // Both ends are included, so 0 to 103 fills the whole curve.
  static void FillPoints(int first, int last, uint8_t value) {
    for (int i = first; i <= last; ++i) Point(i) = value;
  }
};

struct SummaryCase {
  const char* name;
  std::initializer_list<std::pair<int, uint8_t>> points;
  PowerSummary expected;
};

TEST_F(PowerCurveTest, SummaryOfTypicalCurves) {
  // Points stand 128 rpm apart with point 1 at 0 rpm. With equal values at 20 and 40 the torque
  // peak stays at 19 * 128 = 2432 rpm, but power grows with rpm as well and so peaks at 39 * 128 =
  // 4992 rpm.
  const SummaryCase cases[] = {
      {"all zeros", {}, {0, 0, 0, 0}},
      {"only point 0 is set, and it takes no part", {{0, 255}}, {0, 0, 0, 0}},
      // 100 * 7.457 = 745.7 -> 746 Nm at (51 - 1) * 128 rpm; 746 Nm at 6400 rpm is 679.78 HP.
      {"one point", {{51, 100}}, {746, 6400, 680, 6400}},
      {"equal peaks keep the lower rpm", {{20, 200}, {40, 200}}, {1491, 2432, 1060, 4992}},
      // Torque peaks early, power later: 1491 Nm at 2432 rpm gives 516 HP, 1119 Nm at
      // 7552 rpm gives 1203 HP.
      {"torque and power peak apart", {{20, 200}, {60, 150}}, {1491, 2432, 1203, 7552}},
      {"the largest values", {{103, 255}}, {1902, 13056, 3536, 13056}},
  };
  for (const auto& c : cases) {
    ResetCarState();
    SetPoints(c.points);
    EXPECT_EQ(ComputePowerSummary(), c.expected) << c.name;
  }
  EXPECT_FALSE(Car().modifiedFlag) << "the summary only reads the curve";
}

// Every value at every point, alone on the curve: torque and power are rounded half to even
// from the extended-precision products, the power after a trip through double.
TEST_F(PowerCurveTest, SummaryOfEveryValueAtEveryPointRoundsAsTheExtendedProducts) {
  for (int point = 1; point < kCurvePointCount; ++point) {
    const auto rpm = static_cast<uint16_t>((point - 1) * kRpmPerCurvePoint);
    for (int value = 1; value <= 255; ++value) {
      ResetCarState();
      Point(point) = static_cast<uint8_t>(value);
      const auto torque = static_cast<uint16_t>(RoundHalfEven(value * TORQUE_FACTOR));
      // Power is worked out from the torque already rounded to whole Nm, not from the raw curve
      // value, so the order of the two roundings matters.
      const auto power =
          static_cast<uint16_t>(RoundHalfEven(static_cast<double>(torque * POWER_FACTOR * rpm)));
      // When power rounds to 0 its rpm stays 0 too. Value 1 at point 2 gives 7 Nm at 128 rpm,
      // about 0.13 HP, so the torque rpm is 128 and the power rpm 0.
      const PowerSummary expected{torque, rpm, power, static_cast<uint16_t>(power ? rpm : 0)};
      ASSERT_EQ(ComputePowerSummary(), expected) << "value " << value << " at point " << point;
    }
  }
}

TEST_F(PowerCurveTest, SelectionFollowsCursorAndAnchor) {
  struct Case {
    int16_t cursor, anchor;
    std::optional<CurveRange> expected;
  };
  // Items 5 to 108 are curve points 0 to 103. A cursor outside them selects nothing, whatever the
  // anchor; an anchor outside them leaves just the cursor's point. With both inside, the range
  // comes out in rising order: cursor 35 and anchor 25 give 20 to 30.
  const Case cases[] = {
      {1, 1, std::nullopt},           {4, 20, std::nullopt},        {5, 1, CurveRange{0, 0}},
      {108, 1, CurveRange{103, 103}}, {35, 4, CurveRange{30, 30}},  {35, 109, CurveRange{30, 30}},
      {35, 25, CurveRange{20, 30}},   {25, 35, CurveRange{20, 30}}, {5, 108, CurveRange{0, 103}},
      {40, 40, CurveRange{35, 35}},
  };
  for (const auto& c : cases) {
    Shell().selectedItem = c.cursor;
    Shell().areaAnchor = c.anchor;
    EXPECT_EQ(GetCurveSelection(), c.expected) << c.cursor << "/" << c.anchor;
  }
}

TEST_F(PowerCurveTest, RaiseAndLowerSaturate) {
  struct Case {
    bool raise;
    uint8_t before, amount, after;
  };
  // The cases sit on both sides of each limit: 245 + 10 just reaches 255, while 250 + 10 = 260
  // would wrap to 4 in a byte if it were not capped.
  const Case cases[] = {
      {true, 250, 10, 255}, {true, 245, 10, 255}, {true, 244, 10, 254},
      {true, 0, 50, 50},    {true, 255, 1, 255},  {false, 10, 10, 0},
      {false, 11, 10, 1},   {false, 0, 1, 0},     {false, 255, 50, 205},
  };
  for (const auto& c : cases) {
    ResetCarState();
    Point(7) = c.before;
    const bool redraw = c.raise ? RaiseCurveRange(7, 7, c.amount) : LowerCurveRange(7, 7, c.amount);
    EXPECT_TRUE(redraw);
    EXPECT_EQ(Point(7), c.after) << (c.raise ? "raise " : "lower ") << int(c.before) << " by "
                                 << int(c.amount);
    EXPECT_TRUE(Car().modifiedFlag) << "also when the value is already at its limit";
  }
}

TEST_F(PowerCurveTest, RaiseTouchesExactlyTheRange) {
  FillPoints(0, 103, 100);
  EXPECT_TRUE(RaiseCurveRange(10, 15, 1));
  for (int i = 0; i < kCurvePointCount; ++i) {
    EXPECT_EQ(Point(i), (i >= 10 && i <= 15) ? 101 : 100) << "point " << i;
  }
  // Points 10 to 15 stood at 101 and the rest at 100, so taking off 100 leaves 1 or 0.
  EXPECT_TRUE(LowerCurveRange(0, 103, 100));
  for (int i = 0; i < kCurvePointCount; ++i) EXPECT_LE(Point(i), 1) << "point " << i;
  EXPECT_EQ(ReadSimWord(sim::kPowerCurve - 2), 0) << "the field before the curve is untouched";
  EXPECT_EQ(SimData()[sim::kPowerCurve + kCurvePointCount], 0) << "the byte after it too";
}

TEST_F(PowerCurveTest, EmptyRangeChangesNothingButMarksModified) {
  FillPoints(0, 103, 100);
  // A first point past the last means an empty range. The result says whether to redraw and is
  // independent of the modified flag, which goes up even here.
  EXPECT_FALSE(RaiseCurveRange(5, 4, 10));
  EXPECT_FALSE(LowerCurveRange(5, 4, 10));
  for (int i = 0; i < kCurvePointCount; ++i) EXPECT_EQ(Point(i), 100);
  EXPECT_TRUE(Car().modifiedFlag);
}

TEST_F(PowerCurveTest, StretchTenToTwentyUp) {
  FillPoints(10, 20, 100);
  // The middle point starts high enough to hit the cap, and points 9 and 21 get a value that would
  // visibly change if the stretch ran past its ends.
  Point(15) = 240;
  Point(9) = 100;
  Point(21) = 100;
  EXPECT_TRUE(StretchCurveRange(10, 20, 1.2));
  EXPECT_EQ(Point(10), 100) << "an end keeps its value";
  EXPECT_EQ(Point(20), 100) << "an end keeps its value";
  EXPECT_EQ(Point(15), 255) << "240 * sqrt(1.2) = 262.9 is capped";
  // t = 0.4 on both sides of the middle: 100 * sqrt(0.6 + 1.2 * 0.4) = 103.92.
  EXPECT_EQ(Point(12), 104);
  EXPECT_EQ(Point(18), 104);
  // t = 0.8: 100 * sqrt(0.2 + 0.96) = 107.70.
  EXPECT_EQ(Point(14), 108);
  EXPECT_EQ(Point(16), 108);
  EXPECT_EQ(Point(9), 100) << "outside the range";
  EXPECT_EQ(Point(21), 100) << "outside the range";
  EXPECT_TRUE(Car().modifiedFlag);
}

TEST_F(PowerCurveTest, StretchOfFourPointsDown) {
  FillPoints(10, 13, 100);
  // Four points have no exact middle: (10 + 13) / 2 rounds down to 11, so the rising side is one
  // step long and the falling side two.
  EXPECT_TRUE(StretchCurveRange(10, 13, 0.8));
  // mid = 11: its multiplier is sqrt(0.8); point 12 is halfway down the falling side.
  EXPECT_EQ(Point(10), 100);
  EXPECT_EQ(Point(11), 89);  // 89.44
  EXPECT_EQ(Point(12), 95);  // 100 * sqrt(0.5 + 0.4) = 94.87
  EXPECT_EQ(Point(13), 100);
}

TEST_F(PowerCurveTest, StretchOfTheWholeCurveLeavesBothEnds) {
  FillPoints(0, 103, 200);
  EXPECT_TRUE(StretchCurveRange(0, 103, 1.2));
  EXPECT_EQ(Point(0), 200);
  EXPECT_EQ(Point(103), 200);
  EXPECT_EQ(Point(51), 219) << "200 * sqrt(1.2) = 219.09";
}

TEST_F(PowerCurveTest, StretchOfFewerThanThreePointsIsIgnored) {
  // Both ends keep their value, so two points or one leave nothing between them to stretch.
  for (auto [first, last] : {std::pair<int16_t, int16_t>{10, 11}, {10, 10}}) {
    ResetCarState();
    FillPoints(10, 11, 100);
    EXPECT_FALSE(StretchCurveRange(first, last, 1.2)) << first << ".." << last;
    EXPECT_EQ(Point(10), 100);
    EXPECT_EQ(Point(11), 100);
    EXPECT_TRUE(Car().modifiedFlag) << "the car is marked modified all the same";
  }
}

}  // namespace
}  // namespace wb
