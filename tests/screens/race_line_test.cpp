// The race figures at the top of the Engine, Gears and Misc screens, read off the frame after
// the edits that change what they are computed from.
#include "screens/race_line.h"

#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "cardata/sim_fields.h"
#include "support/car_builder.h"
#include "support/palette.h"
#include "support/race_cars.h"
#include "support/screen_reader.h"
#include "support/session_runner.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

using test::TextAt;

// The steady car's figures (support/race_cars.h), the speeds in whole mph.
constexpr const char* kSteadyLine = "0-60  3.85s  0-100  6.40s  1/4 mile 10.75s @ 168  top 206 mph";
constexpr int kLineCells = 61;

class RaceLineTest : public ::testing::Test {
 protected:
  // Opens the garage's first car, types keys and returns the frame shown last.
  const Frame& Open(const std::string& keys) {
    test::WriteCar(dir_.Path(), "STDY", car_);
    result_ = test::RunSession(dir_.Path(), {.keys = "Enter " + keys});
    return result_.LastFrame();
  }
  std::string Line(const std::string& keys) {
    return TextAt(Open(keys), kRaceLineX, kRaceLineY, kLineCells);
  }

  test::TempDir dir_;
  test::CarFileBuilder car_ = test::SteadyRaceCar();
  test::SessionResult result_;
};

TEST_F(RaceLineTest, TheEngineGearsAndMiscScreensShowTheFigures) {
  for (const char* screen : {"", "F3", "F4", "F4 F2"}) {
    const Frame& f = Open(screen);
    EXPECT_EQ(TextAt(f, kRaceLineX, kRaceLineY, kLineCells), kSteadyLine) << screen;
    EXPECT_EQ(test::ColourOfTextAt(f, kRaceLineX, kRaceLineY, kLineCells), test::palette::kDarkGrey)
        << screen;
  }
  EXPECT_EQ(TextAt(Open("F5"), kRaceLineX, kRaceLineY, kLineCells), std::string(kLineCells, ' '))
      << "not on the Text screen";
}

// Curve point 0 is the idle torque, which drives first gear below 2600 rpm. At 50: (64 * 50)
// >> 4 = 200, 100 a frame up to 10400 (frame 104), then the curve's 200: 60 mph in frame
// 104 + 25 (6.45 s), 100 mph in 104 + 76 (9.00 s). The curve keys repaint in place.
TEST_F(RaceLineTest, ACurveEditRepaintsTheFiguresInPlace) {
  Open("Tab");
  const int fullDrawsInCurveMode = LoopStats().fullDraws;
  const Frame& f = Open("Tab PgDn PgDn PgDn PgDn PgDn");
  EXPECT_EQ(TextAt(f, kRaceLineX, kRaceLineY, 25), "0-60  6.45s  0-100  9.00s");
  EXPECT_EQ(LoopStats().fullDraws, fullDrawsInCurveMode);
}

TEST_F(RaceLineTest, EditsOfTheInputsOnEveryScreenAndTheirUndo) {
  const std::string typed = "Enter Left Left Left Left \"00050\" Enter ";
  const struct {
    std::string keys;
    const char* start;  // the line's first 25 cells
  } cases[] = {
      // Mass 50: 10000 / 50 = 200, halved to 100 a frame: 60 mph in frame 154, 100 in 256.
      {"F4 " + typed, "0-60  7.70s  0-100 12.80s"},
      {"F4 " + typed + "Ctrl+Z", "0-60  3.85s  0-100  6.40s"},
      // Gear 1's ratio 50: the engine never leaves idle torque, (0 * 100) >> 4: no force.
      {"F3 Down " + typed, "0-60    ---  0-100    ---"},
      // The maximum rpm 50, below idle: the brakes, never the engine.
      {"Up " + typed, "0-60    ---  0-100    ---"},
      {"Up " + typed + "F3", "0-60    ---  0-100    ---"},
  };
  for (const auto& c : cases) EXPECT_EQ(Line(c.keys).substr(0, 25), c.start) << c.keys;
}

TEST_F(RaceLineTest, AnotherCarShowsItsOwnFigures) {
  test::WriteCar(dir_.Path(), "ZZZZ", test::SteadyRaceCar().SimWord(sim::kCarMass, 50));
  EXPECT_EQ(Line("F1 Down Enter").substr(0, 25), "0-60  7.70s  0-100 12.80s");
  EXPECT_EQ(Line("F1 Down Enter F1 Up Enter"), kSteadyLine);
}

TEST_F(RaceLineTest, AMassOf0IsNamedInsteadOfFigures) {
  car_.SimWord(sim::kCarMass, 0);
  EXPECT_EQ(Line("F3").substr(0, 52), "No race figures: the game divides by a car mass of 0");
}

}  // namespace
}  // namespace wb
