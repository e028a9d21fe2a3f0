// What the window shows, read off the X server as a user would see it, against the surface
// scaled: from the first moment, after the window was covered, resized or made full screen,
// and the box of a second copy on a garage in use.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "platform/files.h"
#include "platform/surface.h"
#include "support/car_builder.h"
#include "window/window_fixture.h"
#include "window/x_screen.h"

namespace wb {
namespace {

// What the screen showed at one moment, and the surface at that moment.
struct Look {
  std::string step;
  test::WindowPicture picture;
  std::vector<uint8_t> surface;
};

class WindowPicture : public Window {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server to read the screen from";
    Window::SetUp();
    test::WriteCar(dir.Path(), "B1B2", test::CarFileBuilder().LongName("Picture"));
  }

  // Runs the program while `meanwhile` looks at the screen from a thread of its own with a
  // connection of its own, once the program's window is up and it waits for a key; then
  // the keys `ending` end the program. The program's thread is waiting while the surface is
  // copied, so nothing draws on it meanwhile.
  int RunWhileLooking(const std::function<void(test::XScreen&, unsigned long)>& meanwhile,
                      const std::function<void()>& ending) {
    std::thread looker([&] {
      test::XScreen screen;
      std::optional<unsigned long> window;
      for (int tries = 0; tries < 100 && !window; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        window = screen.FindWindow("Wrenchbay");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (window) meanwhile(screen, *window);
      ending();
    });
    const int code = RunProgram();
    looker.join();
    return code;
  }

  void LookAt(test::XScreen& screen, unsigned long window, const std::string& step) {
    Look look{step, screen.Capture(window), std::vector<uint8_t>(kPixelCount * 3)};
    Screen().ToRgb(look.surface.data());
    looks_.push_back(std::move(look));
  }

  void ExpectEveryLookShowsTheSurface(std::size_t expectedLooks) {
    ASSERT_EQ(looks_.size(), expectedLooks) << "the window was not found on the screen";
    for (const Look& look : looks_) {
      EXPECT_EQ(test::DifferenceFromScaledSurface(look.picture, look.surface), "") << look.step;
    }
  }

  static void Quit() {
    PushKey(SDLK_ESCAPE);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PushText("y");
  }

  std::vector<Look> looks_;
};

TEST_F(WindowPicture, TheWholeFrameShowsFromTheStartAndAfterTheWindowWasCovered) {
  const int code = RunWhileLooking(
      [&](test::XScreen& screen, unsigned long window) {
        LookAt(screen, window, "right after the start, no key pressed");
        screen.CoverAndUncover(window);
        LookAt(screen, window, "after another window covered it");
      },
      Quit);
  EXPECT_EQ(code, 0);
  ExpectEveryLookShowsTheSurface(2);
  ASSERT_FALSE(looks_.empty());
  EXPECT_EQ(looks_[0].picture.width, 2 * kScreenWidth) << "the test's screen fits twice the frame";
}

TEST_F(WindowPicture, ANewScaleShowsTheWholeFrameAgain) {
  const int code = RunWhileLooking(
      [&](test::XScreen& screen, unsigned long window) {
        screen.Resize(window, kScreenWidth + 100, kScreenHeight + 60);
        LookAt(screen, window, "resized to scale 1");
        screen.Resize(window, 2 * kScreenWidth, 2 * kScreenHeight);
        LookAt(screen, window, "resized to scale 2 again");
      },
      Quit);
  EXPECT_EQ(code, 0);
  ExpectEveryLookShowsTheSurface(2);
}

TEST_F(WindowPicture, ASecondCopyShowsTheGarageInUseBox) {
  FolderLock firstCopy;  // this test stands for the first copy, holding the garage
  ASSERT_TRUE(firstCopy.Acquire(dir.Path().string() + "/"));
  const int code = RunWhileLooking(
      [&](test::XScreen& screen, unsigned long window) {
        LookAt(screen, window, "the box of the copy that found the garage in use");
      },
      [] { PushKey(SDLK_RETURN); });
  EXPECT_EQ(code, kGarageInUseExitCode);
  ExpectEveryLookShowsTheSurface(1);
}

}  // namespace
}  // namespace wb
