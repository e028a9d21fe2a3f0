/*
 * Pins down the small helpers for number formatting, saturating arithmetic, powers, rounding and
 * text, together with the wording of fatal messages. Most tests run a table of inputs chosen at
 * the edges of a type's range and print the input when a row fails. The helpers are called
 * directly and need no setup or order. Failed checks surface as a thrown FatalError, which lets a
 * test inspect the message and carry on.
 */
#include "shell/utilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "shell/fatal.h"

namespace wb {
namespace {

// Only leading zeros are blanked: 1005 keeps its inner zeros, and 0 still shows one digit. The
// cast of -1 wraps to 65535, which fills all five cells.
TEST(FormatWord5, LeadingZerosBecomeSpacesAndUnitsAlwaysShow) {
  const struct {
    uint16_t value;
    const char* text;
  } cases[] = {{0, "    0"},    {7, "    7"},     {10, "   10"},
               {1005, " 1005"}, {65535, "65535"}, {static_cast<uint16_t>(-1), "65535"},
               {10000, "10000"}};
  for (const auto& c : cases) EXPECT_EQ(FormatWord5(c.value), c.text) << c.value;
}

TEST(FormatByte3, ThreeCells) {
  const struct {
    uint8_t value;
    const char* text;
  } cases[] = {{0, "  0"}, {7, "  7"}, {100, "100"}, {255, "255"}, {90, " 90"}};
  // The braces widen the byte to int, because a uint8_t would be streamed as a character.
  for (const auto& c : cases) EXPECT_EQ(FormatByte3(c.value), c.text) << int{c.value};
}

// Rows sit on the bound or one short of it: 250 + 5 reaches 255 and 250 + 4 stays at 254. Plain
// byte arithmetic would turn 0 - 1 into 255, where 0 is expected.
TEST(Saturating, BytesStopAtTheirBounds) {
  const struct {
    void (*op)(uint8_t&, uint8_t);
    uint8_t x, d, expected;
  } cases[] = {{SatAddByte, 250, 5, 255}, {SatAddByte, 250, 4, 254}, {SatAddByte, 0, 255, 255},
               {SatAddByte, 255, 0, 255}, {SatSubByte, 3, 3, 0},     {SatSubByte, 4, 3, 1},
               {SatSubByte, 0, 1, 0},     {SatSubByte, 200, 255, 0}};
  for (const auto& c : cases) {
    uint8_t x = c.x;
    c.op(x, c.d);
    EXPECT_EQ(x, c.expected) << int{c.x} << " " << int{c.d};
  }
}

TEST(Saturating, WordsStopAtTheirBounds) {
  const struct {
    void (*op)(uint16_t&, uint16_t);
    uint16_t x, d, expected;
  } cases[] = {{SatAddWord, 65530, 5, 65535}, {SatAddWord, 65530, 4, 65534},
               {SatAddWord, 1, 10000, 10001}, {SatSubWord, 10, 10, 0},
               {SatSubWord, 0, 1, 0},         {SatSubWord, 11, 10, 1}};
  for (const auto& c : cases) {
    uint16_t x = c.x;
    c.op(x, c.d);
    EXPECT_EQ(x, c.expected) << c.x << " " << c.d;
  }
}

// Compared as unsigned values, -3 would be larger than 2 and both of the first results would swap.
TEST(MinMax, ComparisonsAreSigned) {
  EXPECT_EQ(MinInt(-3, 2), -3);
  EXPECT_EQ(MaxInt(-3, 2), 2);
  EXPECT_EQ(MinInt(5, 5), 5);
  EXPECT_EQ(MaxInt(-7, -7), -7);
}

TEST(TenToThe, PowersZeroToFour) {
  // 10000 is the largest power of ten that an int16_t can hold, which is why 5 is already out of
  // range.
  const int16_t expected[] = {1, 10, 100, 1000, 10000};
  for (int16_t p = 0; p <= 4; ++p) EXPECT_EQ(TenToThe(p), expected[p]);
}

TEST(TenToThe, OutOfRangeIsAFatalCheck) {
  const struct {
    int16_t p;
    const char* message;
  } cases[] = {{5, "Invalid use of TenToThe (p too large)"},
               {-1, "Invalid use of TenToThe (p too small)"}};
  for (const auto& c : cases) {
    try {
      TenToThe(c.p);
      // Reached only if the call returns. The failure is recorded without leaving the loop, so the
      // other row is still tried.
      ADD_FAILURE() << "no fatal check for " << c.p;
    } catch (const FatalError& error) {
      EXPECT_EQ(error.Message(), c.message);
    }
  }
}

TEST(Power, SquareRootOfTwo) {
  EXPECT_DOUBLE_EQ(Power(2.0, 0.5), std::sqrt(2.0));
}

TEST(UpperCase, OnlyLettersAToZChange) {
  EXPECT_EQ(UpperCase("b1b2-x.res"), "B1B2-X.RES");
  // Bytes above 127 must pass through unchanged, whatever letter a character set assigns to them.
  EXPECT_EQ(UpperCase(std::string("\x82\xe9z", 3)), std::string("\x82\xe9Z", 3));
}

TEST(FoundNameText, ZeroTerminated) {
  // The zero is part of the string itself: 10 characters plus the terminator give a size of 11.
  const std::string text = FoundNameText("STB1B2.3SH");
  EXPECT_EQ(text.size(), 11u);
  EXPECT_EQ(text.back(), '\0');
  EXPECT_NE(text.find(".3SH"), std::string::npos);
}

// Ties go to the even side, so 2.5 gives 2 but 3.5 gives 4; values just off a tie round to the
// nearest. A result of -0 for -0.5 also passes, since it compares equal to 0.
TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  const std::pair<long double, long double> cases[] = {
      {0.5L, 0},   {1.5L, 2},    {2.5L, 2},    {3.5L, 4},        {-0.5L, 0},
      {-1.5L, -2}, {2.4999L, 2}, {2.5001L, 3}, {679.7754L, 680}, {7.0L, 7},
  };
  for (auto [x, expected] : cases) EXPECT_EQ(RoundHalfEven(x), expected) << "x = " << x;
}

TEST(FatalCheck, TrueConditionDoesNothing) {
  EXPECT_NO_THROW(FatalCheck(true, "whatever"));
}

// The full stop is added even when the message already ends in one. With 300 characters the prefix
// and full stop would make 304, and the line is cut to 255.
TEST(FatalCheck, LinesOfTheMessage) {
  EXPECT_EQ(FatalFirstLine(), "## Assertion failed!");
  EXPECT_EQ(FatalSecondLine(""), "## Internal program error.");
  EXPECT_EQ(FatalSecondLine("Invalid view mode"), "## Invalid view mode.");
  EXPECT_EQ(FatalSecondLine("VGA mode not detected."), "## VGA mode not detected..");
  EXPECT_EQ(FatalSecondLine(std::string(300, 'x')).size(), 255u);
}

}  // namespace
}  // namespace wb
