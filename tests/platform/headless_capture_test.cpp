// The headless display's frames follow the surface although each capture copies only the
// rows drawn on since the one before: whatever was drawn, the frame it shows is the surface's
// picture, palette and background included.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "platform/display_headless.h"
#include "platform/surface.h"

namespace wb {
namespace {

void ExpectSameFrame(const Frame& shown, const Frame& expected, int present) {
  ASSERT_TRUE(shown.pixels == expected.pixels) << "pixels after present " << present;
  ASSERT_TRUE(shown.palette == expected.palette) << "palette after present " << present;
}

TEST(HeadlessCapture, EveryFrameIsTheSurfaceAsItStands) {
  auto surface = std::make_unique<Surface>();
  surface->Open(15);
  HeadlessDisplay display({}, {});
  std::mt19937 random(99);
  std::uniform_int_distribution<int> x(-100, 700), y(-100, 560), colour(0, 15);
  for (int present = 1; present <= 120; ++present) {
    // A few drawings, or none at all, between two presents.
    for (int i = 0; i < present % 4; ++i) {
      surface->SetColor(colour(random));
      surface->SetFillColor(colour(random));
      switch ((present + i) % 6) {
        case 0:
          surface->Line(x(random), y(random), x(random), y(random));
          break;
        case 1:
          surface->Bar(x(random), y(random), x(random), y(random));
          break;
        case 2:
          surface->OutText(x(random), y(random), "Frame");
          break;
        case 3:
          surface->SetBackgroundColor(colour(random));
          break;
        case 4:
          surface->SetPalette(colour(random), Rgb6{7, 8, 9});
          break;
        default:
          if (present % 20 == 5) surface->Clear();
          break;
      }
    }
    // The 16- and the 256-colour surface take turns, as after a restart.
    if (present % 40 == 0) surface->Open(present % 80 == 0 ? 15 : 255);
    display.Present(*surface);
    ExpectSameFrame(display.LastFrame(), surface->Capture(), present);
  }
  EXPECT_EQ(display.FramesCaptured(), 120u);
}

// A display that starts on a surface another display has shown (and whose record of changes
// it reset) still shows the whole picture.
TEST(HeadlessCapture, AFreshDisplayCapturesTheWholeSurface) {
  auto surface = std::make_unique<Surface>();
  surface->Open(15);
  surface->SetFillColor(9);
  surface->Bar(0, 0, 639, 479);
  HeadlessDisplay first({}, {});
  first.Present(*surface);
  EXPECT_FALSE(surface->Changes().Any());

  HeadlessDisplay second({}, {});
  second.Present(*surface);
  ExpectSameFrame(second.LastFrame(), surface->Capture(), 1);
}

TEST(HeadlessCapture, AClosedSurfaceShowsNoFrame) {
  auto surface = std::make_unique<Surface>();
  HeadlessDisplay display({}, {});
  display.Present(*surface);
  EXPECT_FALSE(display.HasFrame());
  EXPECT_EQ(display.FramesCaptured(), 0u);
}

}  // namespace
}  // namespace wb
