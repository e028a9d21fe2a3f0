#include "shell/graphics_startup.h"

#include <gtest/gtest.h>

#include "platform/display_headless.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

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
  for (int x = 192; x <= 447; ++x) {
    EXPECT_EQ(Screen().Pixel(x, 245), 7) << x;
    EXPECT_EQ(Screen().Pixel(x, 249), 7) << x;
  }
  EXPECT_EQ(Screen().Pixel(191, 245), 0);
  EXPECT_EQ(Screen().Pixel(448, 245), 0);
  EXPECT_EQ(Screen().ShownColor(0), (Rgb6{42, 42, 42}));
  EXPECT_EQ(Screen().ShownColor(100), kPalette256[100]);
}

TEST_F(GraphicsStart, BuiltinDriverIsRegisteredOncePerRun) {
  StartGraphics("VGA");
  StopGraphics();
  StartGraphics("VGA");
  EXPECT_EQ(Screen().MaxColor(), 15);
  EXPECT_EQ(BuiltinDriverRegistrations(), 1);
  EXPECT_TRUE(GraphicsStartup().linkedDriverRegistered);
}

}  // namespace
}  // namespace wb
