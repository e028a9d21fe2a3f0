/*
 * Starts graphics under both driver names and reads back the surface: its highest colour index,
 * the loading screen and the palette. Before each test the startup and graphics state is reset and
 * a headless display installed; afterwards graphics is stopped before the display is taken out.
 * SVGA brings 256 colours and a loading screen, VGA 16 colours and none.
 */
#include "shell/graphics_startup.h"

#include <gtest/gtest.h>

#include "platform/display_headless.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "support/screen_reader.h"

namespace wb {
namespace {

class GraphicsStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGraphicsStartupState();
    ResetGraphicsLayer();
    InstallDisplay(&display);
  }
  void TearDown() override {
    StopGraphics();
    InstallDisplay(nullptr);
  }
  HeadlessDisplay display{{}, HeadlessOptions{}};
};

TEST_F(GraphicsStart, LoadingScreenLeavesTwoHundredFiftySixTicks) {
  StartGraphics("SVGA");
  ASSERT_EQ(Screen().MaxColor(), 255);
  // The bar runs from x = 192 to 447, which is 256 pixels. Its first and last rows are read here.
  for (int x = 192; x <= 447; ++x) {
    EXPECT_EQ(Screen().Pixel(x, 245), 7) << x;
    EXPECT_EQ(Screen().Pixel(x, 249), 7) << x;
  }
  EXPECT_EQ(Screen().Pixel(191, 245), 0);
  EXPECT_EQ(Screen().Pixel(448, 245), 0);
  // Index 0 is shown as grey although its table entry is black, so it cannot be compared with the
  // table like the others.
  EXPECT_EQ(Screen().ShownColor(0), (Rgb6{42, 42, 42}));
  EXPECT_EQ(Screen().ShownColor(100), kPalette256[100]);
}

TEST_F(GraphicsStart, LoadingScreenTextsLineAndPalette) {
  StartGraphics("SVGA");
  const Frame frame = Screen().Capture();
  EXPECT_EQ(test::TextAt(frame, 12, 1, 9), "Wrenchbay");
  EXPECT_EQ(test::ColourOfTextAt(frame, 12, 1, 9), 7);
  EXPECT_EQ(test::TextAt(frame, 280, 232, 10), "Loading...");
  EXPECT_EQ(test::ColourOfTextAt(frame, 280, 232, 10), 7);
  for (int x = 192; x <= 447; ++x) {
    for (int y = 245; y <= 249; ++y) EXPECT_EQ(frame.At(x, y), 7) << x << "," << y;
  }
  EXPECT_FALSE(test::AnyPixelOf(frame, 0, 244, 191, 250, 7));
  EXPECT_FALSE(test::AnyPixelOf(frame, 448, 244, 639, 250, 7));
  // Every entry as loaded, but entry 0, which shows the background grey.
  for (int i = 1; i < 256; ++i) {
    EXPECT_EQ(frame.palette[static_cast<std::size_t>(i)], kPalette256[static_cast<std::size_t>(i)])
        << i;
  }
  EXPECT_EQ(kPalette256[6], (Rgb6{40, 40, 40}));
  EXPECT_EQ(kPalette256[0], (Rgb6{0, 0, 0}));
}

TEST_F(GraphicsStart, SixteenColoursNeedNoLoadingScreen) {
  StartGraphics("VGA");
  ASSERT_EQ(Screen().MaxColor(), 15);
  const Frame frame = Screen().Capture();
  // The loading text and bar are drawn in colour 7, so a screen without that colour has neither.
  EXPECT_FALSE(test::AnyPixelOf(frame, 0, 0, kScreenWidth - 1, kScreenHeight - 1, 7));
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(frame.palette[static_cast<std::size_t>(i)],
              kStandardPalette16[static_cast<std::size_t>(i)])
        << i;
  }
}

TEST_F(GraphicsStart, BuiltinDriverIsRegisteredOncePerRun) {
  StartGraphics("VGA");
  StopGraphics();
  StartGraphics("VGA");
  EXPECT_EQ(Screen().MaxColor(), 15);
  // The registration outlives StopGraphics: two starts, but a count of one.
  EXPECT_EQ(BuiltinDriverRegistrations(), 1);
  EXPECT_TRUE(GraphicsStartup().linkedDriverRegistered);
}

}  // namespace
}  // namespace wb
