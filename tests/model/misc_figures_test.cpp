// The Misc figures of the open car: the wheel balance check, the real-world approximation with
// its 16-bit wrap-around and extended-precision rounding, and the CAR1 and grip summaries.
#include "model/misc_figures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <utility>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "shell/utilities.h"

namespace wb {
namespace {

using Words = std::initializer_list<std::pair<std::size_t, uint16_t>>;

class MiscFiguresTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCarState(); }
  static void Set(Words words) {
    ResetCarState();
    for (auto [offset, value] : words) WriteSimWord(offset, value);
    Car().modifiedFlag = false;
  }
  // Wheel coordinates by wheel (front left, front right, rear right, rear left) and axis.
  static std::size_t Wheel(std::size_t wheel, std::size_t axis) {
    return sim::WheelCoord(3 * wheel + axis);
  }
  static uint16_t Word(int value) { return static_cast<uint16_t>(value); }
};

TEST_F(MiscFiguresTest, WheelBalanceCheck) {
  const struct {
    const char* what;
    std::array<int, 4> x, y, z;
    bool valid;
  } cases[] = {
      {"all zero", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, true},
      {"a symmetric car",
       {-2304, 2304, 2304, -2304},
       {0, 0, 0, 0},
       {3000, 3000, -3000, -3000},
       true},
      {"X summing to 65536 wraps to 0", {32767, 32767, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, true},
      {"Z summing to 65536 wraps to 0", {0, 0, 0, 0}, {0, 0, 0, 0}, {32767, 1, 32767, 1}, true},
      {"Y values summing to 0 are not enough", {0, 0, 0, 0}, {1, -1, 0, 0}, {0, 0, 0, 0}, false},
      {"one Y off", {0, 0, 0, 0}, {0, 0, 0, 64}, {0, 0, 0, 0}, false},
      {"X off by one", {-2304, 2304, 2304, -2303}, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
      {"Z off by one", {0, 0, 0, 0}, {0, 0, 0, 0}, {3000, 3000, -3000, -2999}, false},
  };
  for (const auto& c : cases) {
    ResetCarState();
    for (std::size_t wheel = 0; wheel < 4; ++wheel) {
      WriteSimWord(Wheel(wheel, 0), Word(c.x[wheel]));
      WriteSimWord(Wheel(wheel, 1), Word(c.y[wheel]));
      WriteSimWord(Wheel(wheel, 2), Word(c.z[wheel]));
    }
    EXPECT_EQ(WheelCoordsValid(), c.valid) << c.what;
  }
}

TEST_F(MiscFiguresTest, RealSpecsOfEveryLine) {
  const struct {
    const char* what;
    Words words;
    std::size_t line;
    uint16_t first, second;
  } cases[] = {
      {"mass", {{sim::kCarMass, 30}}, 0, 3120, 1410},
      {"mass in pounds wraps (72800)", {{sim::kCarMass, 700}}, 0, 7264, 32900},
      {"mass, both products wrap", {{sim::kCarMass, 65535}}, 0, 65432, 65489},
      {"width", {{sim::kHalfWidth, 30}}, 1, 108, 2746},
      // 922.5 in exactly: the tie goes to the even 922. In millimetres the product is
      // 23431.5 only with an exact 304.8; 304.8 in extended precision lies just below it.
      {"width with a tie", {{sim::kHalfWidth, 256}}, 1, 922, 23431},
      // 2731 * 24 = 65544 wraps to 8 before it becomes a real; 5462 does not wrap.
      {"width, the inch product wraps", {{sim::kHalfWidth, 2731}}, 1, 1, 53359},
      {"width, both results wrap", {{sim::kHalfWidth, 30000}}, 1, 9705, 58903},
      {"height has no factor S", {{sim::kCarHeight, 10}}, 2, 24, 610},
      // 128 * 304.8 * K is 7810.5 only with an exact 304.8; a double 304.8 would give 7811.
      {"height, extended precision", {{sim::kCarHeight, 128}}, 2, 308, 7810},
      // Left to right, 384 * M * K rounds to 23432; 384 * (M * K) would give 23431.
      {"height, products left to right", {{sim::kCarHeight, 384}}, 2, 922, 23432},
      // No 16-bit product in the millimetres: 65535 * M * K = 3998914.98, shown modulo 65536.
      {"height, largest", {{sim::kCarHeight, 65535}}, 2, 13118, 1219},
      {"length", {{sim::kHalfLength, 30}}, 3, 108, 2746},
      {"length, the inch product wraps", {{sim::kHalfLength, 2731}}, 3, 1, 53359},
      {"wheelbase, rear left Z wraps the difference", {{sim::WheelCoord(11), 64}}, 4, 1843, 46817},
      {"wheelbase of a long car",
       {{sim::WheelCoord(2), 16384}, {sim::WheelCoord(11), Word(-16384)}},
       4,
       922,
       23431},
      {"wheelbase ignores the right wheels",
       {{sim::WheelCoord(5), 5000}, {sim::WheelCoord(8), 5000}},
       4,
       0,
       0},
  };
  for (const auto& c : cases) {
    Set(c.words);
    const RealSpecs specs = ComputeRealSpecs();
    EXPECT_EQ(specs[c.line].first, c.first) << c.what;
    EXPECT_EQ(specs[c.line].second, c.second) << c.what;
  }
  EXPECT_FALSE(Car().modifiedFlag) << "the figures only read the car";
}

// Every word of every line: the figures round as RoundHalfEven rounds the extended-precision
// products, multiplied left to right from the 16-bit products, and keep the low 16 bits.
TEST_F(MiscFiguresTest, RealSpecsOfEveryWordRoundAsTheExtendedProducts) {
  const long double k = kSpecsK;
  const auto rounded = [](long double x) {
    return static_cast<uint16_t>(static_cast<int64_t>(RoundHalfEven(x)));
  };
  const auto product = [](uint32_t value, uint32_t factor) {
    return static_cast<uint16_t>(value * factor);
  };
  for (uint32_t word = 0; word <= UINT16_MAX; ++word) {
    const auto w = static_cast<uint16_t>(word);
    const std::pair<uint16_t, uint16_t> body = {rounded(product(w, 2 * 12) * k * kSpecsS),
                                                rounded(product(w, 2) * kSpecsM * k * kSpecsS)};
    const std::pair<uint16_t, uint16_t> height = {rounded(product(w, 12) * k),
                                                  rounded(w * kSpecsM * k)};
    const std::pair<uint16_t, uint16_t> wheelbase = {rounded(w / kSpecsD * kSpecsT * k * kSpecsS),
                                                     rounded(w / kSpecsD * kSpecsM * k * kSpecsS)};
    Set({{sim::kHalfWidth, w}, {sim::kCarHeight, w}, {sim::kHalfLength, w}, {Wheel(0, 2), w}});
    const RealSpecs specs = ComputeRealSpecs();
    const std::array<std::pair<uint16_t, uint16_t>, 4> expected = {body, height, body, wheelbase};
    for (std::size_t line = 1; line < kRealSpecLines; ++line) {
      ASSERT_EQ(specs[line].first, expected[line - 1].first) << "line " << line << ", " << word;
      ASSERT_EQ(specs[line].second, expected[line - 1].second) << "line " << line << ", " << word;
    }
  }
}

TEST_F(MiscFiguresTest, RealSpecTexts) {
  Set({{sim::kCarMass, 700}, {sim::kHalfWidth, 30}, {sim::kCarHeight, 10}});
  const RealSpecs specs = ComputeRealSpecs();
  const std::array<const char*, kRealSpecLines> labels = {"Mass", "Width", "Height", "Length",
                                                          "Wheelbase"};
  const std::array<const char*, kRealSpecLines> texts = {" 7264lb /32900kg", "  108in / 2746mm",
                                                         "   24in /  610mm", "    0in /    0mm",
                                                         "    0in /    0mm"};
  for (std::size_t i = 0; i < kRealSpecLines; ++i) {
    EXPECT_EQ(specs[i].label, labels[i]);
    EXPECT_EQ(RealSpecText(specs[i]), texts[i]) << labels[i];
  }
}

TEST_F(MiscFiguresTest, DimensionSummaryInCar1Units) {
  Set({{sim::kHalfWidth, 30}, {sim::kCarHeight, 10}, {sim::kHalfLength, 100}});
  EXPECT_EQ(ComputeDimensionSummary(), (DimensionSummary{60, 10, 200}));
  Set({{sim::kHalfWidth, 200}, {sim::kCarHeight, 300}, {sim::kHalfLength, 32769}});
  const DimensionSummary wide = ComputeDimensionSummary();
  EXPECT_EQ(wide, (DimensionSummary{400, 300, 2}));
  EXPECT_EQ(Car1Text(wide.width), "144") << "only the low 8 bits are shown";
  EXPECT_EQ(Car1Text(wide.height), " 44");
  EXPECT_EQ(Car1Text(wide.length), "  2");
}

TEST_F(MiscFiguresTest, WheelsSummaryWithTheSignConvention) {
  Set({
      {Wheel(0, 0), Word(-2304)},  // front left X, negative in use
      {Wheel(0, 1), Word(-64)},    // a Y is shown as its unsigned pattern shifted
      {Wheel(0, 2), 3000},
      {Wheel(1, 0), 2304},
      {Wheel(1, 2), 100},        // the low 6 bits are dropped
      {Wheel(2, 2), Word(-63)},  // rear right Z: negated, 63 >> 6 is 0
      {Wheel(3, 0), 64},         // a positive left X: its negation 65472 >> 6 is 1023
      {Wheel(3, 2), Word(-3000)},
  });
  const WheelsSummary summary = ComputeWheelsSummary();
  const struct {
    std::size_t wheel, axis;
    Car1Coordinate expected;
    const char* text;
  } cases[] = {
      {0, 0, {36, true}, "- 36"}, {0, 1, {1023, false}, "255"}, {0, 2, {46, false}, " 46"},
      {1, 0, {36, false}, " 36"}, {1, 1, {0, false}, "  0"},    {1, 2, {1, false}, "  1"},
      {2, 0, {0, false}, "  0"},  {2, 2, {0, true}, "-  0"},    {3, 0, {1023, true}, "-255"},
      {3, 1, {0, false}, "  0"},  {3, 2, {46, true}, "- 46"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(summary[c.wheel][c.axis], c.expected) << "wheel " << c.wheel << " axis " << c.axis;
    EXPECT_EQ(Car1Text(summary[c.wheel][c.axis]), c.text)
        << "wheel " << c.wheel << " axis " << c.axis;
  }
}

TEST_F(MiscFiguresTest, GripSummaryInSigned32BitArithmetic) {
  const struct {
    const char* what;
    uint16_t base, modifier, grip;
  } cases[] = {
      {"modifier 256 is the base grip", 300, 256, 300},
      {"truncated", 3, 100, 1},
      {"a product just below 2^31", 32768, 65535, 65408},
      // 40001 * 60000 = 2400060000 is -1894907296 as a signed 32-bit number; / 256 is
      // -7401981.6, truncated to -7401981, whose low 16 bits are 3587 (unsigned arithmetic
      // would show 3586). A multiple of 256 would look the same either way.
      {"a product above 2^31 turns negative", 40001, 60000, 3587},
      // 65535 * 65535 is -131071; the quotient -511.996 is truncated toward zero to -511.
      {"a negative quotient is truncated toward zero", 65535, 65535, 65025},
  };
  constexpr std::array<std::size_t, 4> kModifiers = {sim::kGripAsphalt, sim::kGripDirt,
                                                     sim::kGripIce, sim::kGripGrass};
  for (std::size_t surface = 0; surface < kModifiers.size(); ++surface) {
    for (const auto& c : cases) {
      Set({{sim::kBaseGrip, c.base}, {kModifiers[surface], c.modifier}});
      const GripSummary summary = ComputeGripSummary();
      EXPECT_EQ(summary[0], c.base) << c.what;
      for (std::size_t line = 1; line < kGripSummaryLines; ++line) {
        EXPECT_EQ(summary[line], line == surface + 1 ? c.grip : 0)
            << c.what << ", surface " << surface << ", line " << line;
      }
    }
  }
}

}  // namespace
}  // namespace wb
