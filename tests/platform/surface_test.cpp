/*
 * Draws on a small in-memory surface and checks single pixels, rows of pixels or a captured frame
 * against hand-worked values. The fixture opens the surface anew for each test, so colours, fill
 * and line pattern set in one test never reach the next. Drawing calls use whatever colour or
 * pattern was set before them, so the setters come first. The last tests check the scaling of
 * colours to eight bits and the glyph table.
 */
#include "platform/surface.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/font8x8.h"
#include "support/screen_reader.h"

namespace wb {
namespace {

class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { s.Open(15); }
  // Both ends are included, so 0 to 15 gives sixteen values.
  std::vector<int> RowPixels(int y, int from, int to) const {
    std::vector<int> row;
    for (int x = from; x <= to; ++x) row.push_back(s.Pixel(x, y));
    return row;
  }
  Surface s;
};

TEST_F(SurfaceTest, LineDrawsBothEndPoints) {
  s.SetColor(15);
  s.Line(10, 10, 20, 13);
  EXPECT_EQ(s.Pixel(10, 10), 15);
  EXPECT_EQ(s.Pixel(20, 13), 15);
  int drawn = 0;
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 40; ++y) drawn += s.Pixel(x, y) == 15;
  EXPECT_EQ(drawn, 11);  // one pixel per column of a shallow line
}

TEST_F(SurfaceTest, PatternsStartAtBitFifteenAndRepeatEverySixteenPixels) {
  s.SetColor(4);
  s.SetLinePattern(kDottedLine);
  s.Line(0, 0, 31, 0);
  std::vector<int> expected;
  // Pixel 0 tests bit 15, pixel 15 tests bit 0, and pixel 16 starts over. 0xC is 1100, so two
  // pixels are drawn and two skipped.
  for (int i = 0; i < 32; ++i) expected.push_back((0xCCCC >> (15 - i % 16)) & 1 ? 4 : 0);
  EXPECT_EQ(RowPixels(0, 0, 31), expected);
  s.SetLinePattern(kDashedLine);
  s.Line(0, 1, 15, 1);
  EXPECT_EQ(RowPixels(1, 0, 15),
            (std::vector<int>{4, 4, 4, 4, 4, 0, 0, 0, 4, 4, 4, 4, 4, 0, 0, 0}));
}

TEST_F(SurfaceTest, PatternFollowsTheDirectionOfTheLine) {
  s.SetColor(2);
  s.SetLinePattern(kDashedLine);
  s.Line(15, 0, 0, 0);
  // The pattern starts at x = 15, the first end given: 15 to 11 drawn, 10 to 8 skipped, 7 to 3
  // drawn, 2 to 0 skipped.
  EXPECT_EQ(RowPixels(0, 0, 15),
            (std::vector<int>{0, 0, 0, 2, 2, 2, 2, 2, 0, 0, 0, 2, 2, 2, 2, 2}));
}

TEST_F(SurfaceTest, RectangleBarAndClipping) {
  s.SetColor(15);
  s.Rectangle(4, 4, 635, 475);
  EXPECT_EQ(s.Pixel(4, 4), 15);
  EXPECT_EQ(s.Pixel(635, 475), 15);
  EXPECT_EQ(s.Pixel(5, 5), 0);
  s.SetFillColor(7);
  s.Bar(630, 470, 700, 500);  // clipped, no crash
  EXPECT_EQ(s.Pixel(639, 479), 7);
  EXPECT_EQ(s.Pixel(629, 470), 0);
  s.Line(-10, -10, 700, 700);  // clipped
  EXPECT_EQ(s.Pixel(0, 0), 15);
}

TEST_F(SurfaceTest, BarsWhollyOffTheSurfaceDrawNothing) {
  s.SetFillColor(9);
  // Each bar lies past one edge. Clamping both ends instead of rejecting the bar would paint an
  // edge line, such as column 639 for the second.
  const struct {
    int left, top, right, bottom;
  } bars[] = {{700, 479, 800, 500},
              {640, 0, 700, 10},
              {-50, 10, -1, 20},
              {0, 480, 10, 490},
              {10, -20, 20, -1}};
  for (const auto& b : bars) s.Bar(b.left, b.top, b.right, b.bottom);
  const Frame frame = s.Capture();
  EXPECT_FALSE(test::AnyPixelOf(frame, 0, 0, kScreenWidth - 1, kScreenHeight - 1, 9));
}

TEST_F(SurfaceTest, TextIsTransparentAndAnyByteCanBeDrawn) {
  s.SetFillColor(1);
  s.Bar(0, 0, 63, 7);
  s.SetColor(14);
  const std::string text = {'A', char(24), char(31), char(219)};
  s.OutText(0, 0, text);
  const Frame frame = s.Capture();
  EXPECT_EQ(test::TextAt(frame, 0, 0, 2), std::string("A") + char(24));
  // Unset glyph pixels keep the bar's colour.
  const uint8_t* a = Glyph('A');
  for (int x = 0; x < 8; ++x) EXPECT_EQ(frame.At(x, 0), (a[0] & (0x80 >> x)) ? 14 : 1);
  EXPECT_EQ(frame.At(24, 0), 14);  // the full block fills its cell
}

TEST_F(SurfaceTest, BackgroundColourShowsThroughIndexZeroOnSixteenColours) {
  s.SetBackgroundColor(7);
  EXPECT_EQ(s.ShownColor(0), (Rgb6{42, 42, 42}));
  Surface wide;
  wide.Open(255);
  wide.SetBackgroundColor(7);
  EXPECT_EQ(wide.ShownColor(0), (Rgb6{0, 0, 0}));
}

TEST_F(SurfaceTest, PresentedColoursScaleSixBitsToEight) {
  EXPECT_EQ(Expand6To8(0), 0);
  EXPECT_EQ(Expand6To8(63), 255);
  EXPECT_EQ(Expand6To8(42), 170);
  EXPECT_EQ(Expand6To8(21), 85);
  s.SetColor(12);
  s.PutPixel(1, 0, 12);
  std::vector<uint8_t> rgb(kPixelCount * 3);
  s.ToRgb(rgb.data());
  // Pixel (1, 0) starts at byte 1 * 3. Colour 12 comes out as 255, 85, 85.
  EXPECT_EQ(rgb[3], 255);
  EXPECT_EQ(rgb[4], 85);
  EXPECT_EQ(rgb[5], 85);
}

TEST(Font, ArrowsAndTriangleAreWhereCodePage437HasThem) {
  // Up arrow: a point at the top centre; down triangle: a wide top row.
  EXPECT_EQ(Glyph(24)[0], 0x18);
  EXPECT_EQ(Glyph(25)[6], 0x18);
  EXPECT_NE(Glyph(31)[1], 0);
  EXPECT_EQ(Glyph(' ')[3], 0);
}

}  // namespace
}  // namespace wb
