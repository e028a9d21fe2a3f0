// A repaint in place must leave the frame a full draw of the same state shows: nothing stale,
// nothing missing. Random keys are typed on every screen through the real program, and at
// every wait of the main loop the shown frame is compared with a full draw made there and
// then.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/surface.h"
#include "support/car_builder.h"
#include "support/full_car.h"
#include "support/session_runner.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

// The keys that act on a screen without opening a box or leaving it (no Enter, Esc or
// function keys), and undo and redo, which draw in full.
const std::vector<std::string> kScreenKeys = {
    "Up",  "Down", "Left", "Right", "Tab", "PgUp",   "PgDn",   "Home",         "End",
    "Ins", "Del",  "+",    "-",     "x",   "Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z", "Backspace",
};

std::string RandomKeys(std::mt19937& random, int count) {
  std::uniform_int_distribution<std::size_t> pick(0, kScreenKeys.size() - 1);
  std::string keys;
  for (int i = 0; i < count; ++i) keys += kScreenKeys[pick(random)] + " ";
  return keys;
}

// The first pixel that differs, as "x,y: shown s, full draw f", or "".
std::string FirstDifference(const Frame& shown, const Frame& full) {
  if (shown.pixels == full.pixels) return "";
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (shown.At(x, y) == full.At(x, y)) continue;
      return std::to_string(x) + "," + std::to_string(y) + ": shown " +
             std::to_string(shown.At(x, y)) + ", full draw " + std::to_string(full.At(x, y));
    }
  }
  return "";
}

class RepaintInPlaceTest : public ::testing::Test {
 protected:
  RepaintInPlaceTest() {
    test::WriteCar(dir_.Path(), "RPNT", test::FullCar());
    test::WriteCar(dir_.Path(), "SCND", test::FullCar());
  }

  // Types the keys after `opening` and compares every frame shown at a wait of the main
  // loop (a draw happened since the frame before; a box's waits draw nothing) with a full
  // draw of the state at that moment.
  void ExpectRepaintsShowFullDraws(const std::string& opening, const std::string& keys) {
    int drawsAtLastFrame = -1;
    std::string failure;
    test::SessionOptions options{.keys = opening + keys};
    options.onFrame = [&](const Frame& shown, std::size_t number) {
      const int draws = LoopStats().draws;
      const bool mainLoopWait = draws != drawsAtLastFrame;
      drawsAtLastFrame = draws;
      if (!mainLoopWait || !failure.empty()) return;
      DrawScreen(true);
      const Frame full = Screen().Capture();
      drawsAtLastFrame = LoopStats().draws;
      const std::string difference = FirstDifference(shown, full);
      if (difference.empty()) return;
      failure = "frame " + std::to_string(number) + " at " + difference;
      // Put the shown pixels back, so that the run goes on as it would have.
      for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) Screen().PutPixel(x, y, shown.At(x, y));
      }
    };
    const test::SessionResult result = test::RunSession(dir_.Path(), options);
    EXPECT_EQ(failure, "") << opening << "| " << keys;
    EXPECT_GT(result.frames.size(), 2u) << opening << "| " << keys;
  }

  test::TempDir dir_;
};

TEST_F(RepaintInPlaceTest, EveryScreenShowsWhatAFullDrawShows) {
  const std::string screens[] = {"",          "Enter ",    "Enter F3 ", "Enter F4 ",
                                 "Enter F5 ", "Enter F6 ", "Enter F7 "};
  std::mt19937 random(2612);
  for (const std::string& opening : screens) {
    for (int run = 0; run < 6; ++run) ExpectRepaintsShowFullDraws(opening, RandomKeys(random, 40));
  }
}

}  // namespace
}  // namespace wb
