// The GFX preview over the car's own dashboard: the picture drawn from a small generated STDA
// file and read back off the frame, the gauge positions over it, B, what the preview says
// without a readable file, and C's calibration of the needle positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cardata/sim_fields.h"
#include "platform/surface.h"
#include "support/car_builder.h"
#include "support/host.h"
#include "support/palette.h"
#include "support/screen_reader.h"
#include "support/session_runner.h"
#include "support/shape_builder.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

using namespace test::palette;

using test::BitmapResource;
using test::Bytes;
using test::CarFileBuilder;
using test::ColourOfTextAt;
using test::ResourceFileBuilder;
using test::StoredOrder;
using test::TextAt;

constexpr int kPreviewLeft = 160;
constexpr int kPreviewTop = 56;

// The dashboard of the tests, on the plain colour map (index i shows colour i % 16; 0x80 + i
// dithers i % 16 with white):
// - "dash", 20 x 10 at (100, 150): cyan, its left column black;
// - "ins2", 16 x 8 at (150, 120), stored by columns: 0x85, magenta and white in a checkerboard.
constexpr int kInsX = 150;
constexpr int kInsY = 120;
Bytes DashPixels() {
  Bytes pixels(200, 3);
  for (int y = 0; y < 10; ++y) pixels[static_cast<std::size_t>(y) * 20] = 0;
  return pixels;
}
Bytes Dashboard() {
  return ResourceFileBuilder()
      .Add("!eg0", test::ColourMapResource(test::PlainColourPairs()))
      .Add("ins2", BitmapResource(16, 8, kInsX, kInsY, Bytes(128, 0x85), StoredOrder::kColumns))
      .Add("dash", BitmapResource(20, 10, 100, 150, DashPixels()))
      .Build();
}

// The frame with every pixel that shows the background's grey set to index 0, as the screen
// reader wants it under a box's text.
Frame AsSeen(const Frame& frame) {
  Frame seen = frame;
  for (uint8_t& pixel : seen.pixels) {
    if (seen.palette[pixel] == seen.palette[0]) pixel = 0;
  }
  return seen;
}

class GfxPictureTest : public ::testing::Test {
 protected:
  GfxPictureTest() {
    // An analog speedometer: centre (40, 30) and positions i at (20 + 4i, 40), counted from
    // the corner of ins2 while the picture is shown.
    car_.SimWord(sim::kSpeedoCenterX, 40).SimWord(sim::kSpeedoCenterY, 30);
    car_.SimWord(sim::kSpeedoPosCount, 8);
    for (std::size_t i = 0; i < 8; ++i) {
      car_.SimByte(sim::SpeedoPosX(i), static_cast<uint8_t>(20 + 4 * i))
          .SimByte(sim::SpeedoPosY(i), 40);
    }
  }
  void WriteDashboard(const Bytes& unpacked, bool packed = true) {
    const char* name = packed ? "STDAB1B2.PVS" : "STDAB1B2.VSH";
    test::WriteShapeFile(dir_.Path(), name, packed ? test::PackTwoPasses(unpacked) : unpacked);
  }
  const test::SessionResult& Run(const std::string& keys, test::SessionOptions options = {}) {
    test::WriteCar(dir_.Path(), "B1B2", car_);
    options.keys = "Enter F6 " + keys;
    result_ = test::RunSession(dir_.Path(), options);
    return result_;
  }
  const Frame& Open(const std::string& keys = "") { return Run(keys).LastFrame(); }
  void RunWithout(const test::TempDir& dir, const std::string& says);
  static std::string Status(const Frame& f, int n) { return TextAt(f, 160, 264, n); }
  // A preview point as the frame shows it.
  static int At(const Frame& f, int x, int y) { return f.At(kPreviewLeft + x, kPreviewTop + y); }

  test::TempDir dir_;
  CarFileBuilder car_;
  test::SessionResult result_;
};

TEST_F(GfxPictureTest, ThePreviewShowsTheDashboardScreenInItsColours) {
  WriteDashboard(Dashboard());
  const Frame& f = Open();
  EXPECT_EQ(At(f, 101, 150), 3) << "dash in cyan";
  EXPECT_EQ(At(f, 119, 159), 3);
  EXPECT_EQ(At(f, 100, 150), kDarkGrey) << "black is shown dark grey: index 0 is the background";
  EXPECT_EQ(At(f, 150, 120), 5) << "ins2: magenta where x + y is even";
  EXPECT_EQ(At(f, 151, 120), kWhite) << "and white where it is odd";
  EXPECT_EQ(At(f, 151, 121), 5);
  EXPECT_EQ(At(f, 99, 150), kBlue) << "no bitmap covers it";
  EXPECT_EQ(At(f, 120, 150), kBlue);
  EXPECT_EQ(At(f, 300, 10), kBlue);
  EXPECT_EQ(Status(f, 33), "Dashboard picture of STDAB1B2.PVS");
  EXPECT_EQ(ColourOfTextAt(f, 160, 264, 33), kDarkGrey);
  EXPECT_EQ(TextAt(f, 480, 456, 1), "B");
  EXPECT_EQ(ColourOfTextAt(f, 480, 456, 1), kKeyRed);
  EXPECT_EQ(TextAt(f, 496, 456, 7), "Picture");
  EXPECT_EQ(ColourOfTextAt(f, 496, 456, 7), kDarkGrey);
  // An unpacked file is read as it is.
  WriteDashboard(Dashboard(), false);
  std::filesystem::remove(dir_.Path() / "STDAB1B2.PVS");
  EXPECT_EQ(At(Open(), 101, 150), 3);
}

TEST_F(GfxPictureTest, GaugePositionsCountFromInsTwoWhileThePictureIsShown) {
  WriteDashboard(Dashboard());
  // Position 1 selected: its square and needle, the others single pixels.
  const Frame& shown = Open("Tab Up");
  EXPECT_EQ(At(shown, kInsX + 20, kInsY + 40), kKeyRed) << "position 0";
  EXPECT_EQ(At(shown, kInsX + 24 + 1, kInsY + 40), kLightGreen) << "position 1's square";
  EXPECT_EQ(At(shown, kInsX + 40, kInsY + 30), kWhite) << "the needle's end at the centre";
  EXPECT_EQ(At(shown, 20, 40), kBlue) << "nothing where the plain preview puts position 0";
  EXPECT_EQ(At(Open("Tab Down"), kInsX + 41, kInsY + 31), kYellow) << "the centre's square";
  // B hides the picture: the plain preview, positions counted from its corner.
  const Frame& hidden = Open("Tab Up B");
  EXPECT_EQ(At(hidden, 20, 40), kKeyRed);
  EXPECT_EQ(At(hidden, 40, 30), kWhite);
  EXPECT_EQ(At(hidden, 101, 150), kBlue);
  EXPECT_EQ(Status(hidden, 40), "Dashboard picture of STDAB1B2.PVS hidden");
  // And B again shows it.
  EXPECT_EQ(At(Open("Tab Up B B"), kInsX + 20, kInsY + 40), kKeyRed);
  // The steering wheel's dots are in screen coordinates, picture or not.
  car_.SimByte(sim::SteeringDotX(0), 30).SimByte(sim::SteeringDotY(0), 20);
  car_.SimByte(sim::SteeringDotX(1), 35).SimByte(sim::SteeringDotY(1), 20);
  EXPECT_EQ(At(Open(), 35, 20), kGreen);
}

TEST_F(GfxPictureTest, WithoutAReadableFileThePreviewIsPlainAndSaysWhy) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, Bytes>> files;
    std::string says;
  };
  const Bytes placeholder = {'p', 'l', 'a', 'c', 'e', 'h', 'o', 'l', 'd', 'e', 'r'};
  const Bytes noMap = ResourceFileBuilder().Add("dash", BitmapResource(1, 1, 0, 0, {3})).Build();
  const std::vector<Case> cases = {
      {"no file", {}, "No dashboard picture: the car has no STDA file (STDAB1B2.PVS or .VSH)"},
      {"a placeholder",
       {{"STDAB1B2.PVS", placeholder}},
       "No dashboard picture: STDAB1B2.PVS: pass 1 of 1: its kind is 112, neither run-length (1) "
       "nor prefix code (2)"},
      {"no colour map",
       {{"STDAB1B2.VSH", noMap}},
       "No dashboard picture: STDAB1B2.VSH: it has no colour map (!eg0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    for (const auto& [name, bytes] : c.files) test::WriteShapeFile(dir.Path(), name, bytes);
    RunWithout(dir, c.says);
  }
}

// Odd files in the dashboard's place are never opened as files: the screen says so at once.
TEST_F(GfxPictureTest, AFifoOrAFolderInTheDashboardsPlaceIsNotOpened) {
  // A host without FIFOs (Windows) has the folder alone.
  if (test::TempDir dir; test::MakeFifo(dir.Path() / "STDAB1B2.PVS")) {
    RunWithout(dir, "No dashboard picture: STDAB1B2.PVS is not a regular file.");
  }
  test::TempDir dir;
  std::filesystem::create_directory(dir.Path() / "STDAB1B2.VSH");
  RunWithout(dir, "No dashboard picture: STDAB1B2.VSH is not a regular file.");
}

// The car without a readable dashboard in dir: the plain preview, the line under it saying
// why (cut to its 59 cells), and B saying it whole in a box as tall as it needs.
void GfxPictureTest::RunWithout(const test::TempDir& dir, const std::string& says) {
  test::WriteCar(dir.Path(), "B1B2", car_);
  const test::SessionResult result = test::RunSession(dir.Path(), {.keys = "Enter F6 Tab B"});
  const Frame& screen = result.frames.at(3);  // the Garage, Engine, GFX, Tab
  const std::string line = says.size() <= 59 ? says : says.substr(0, 56) + "...";
  EXPECT_EQ(Status(screen, static_cast<int>(line.size())), line);
  EXPECT_EQ(At(screen, 300, 10), kBlue);
  EXPECT_EQ(At(screen, kInsX, kInsY), kBlue);
  EXPECT_EQ(At(screen, 28, 40), kGreen) << "positions from the preview's corner";
  const Frame box = AsSeen(result.LastFrame());
  EXPECT_EQ(TextAt(box, 168, 168, 17), "Dashboard Picture");
  if (says.size() <= 38) {
    EXPECT_EQ(TextAt(box, 168, 192, static_cast<int>(says.size())), says);
    return;
  }
  // Its lines, one a row from y 184, broken at spaces, read back as one text.
  std::string shown;
  for (int y = 184; shown.size() < says.size() && y < 440; y += 11) {
    std::string line = TextAt(box, 168, y, 38);
    line.erase(line.find_last_not_of(' ') + 1);
    shown += (shown.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(shown, says);
}

TEST_F(GfxPictureTest, ThePictureIsReadOncePerCarNotPerFrame) {
  WriteDashboard(Dashboard());
  // After the first frame of the GFX screen the file is changed: the screen keeps the picture
  // it read until the car is opened again.
  test::SessionOptions options;
  options.onFrame = [&](const Frame&, std::size_t frame) {
    if (frame == 2) std::filesystem::remove(dir_.Path() / "STDAB1B2.PVS");
  };
  const test::SessionResult& result = Run("Tab Tab Tab B B F1 Enter F6", options);
  const Frame& later = result.frames.at(7);  // after B B
  EXPECT_EQ(At(later, 101, 150), 3) << "the picture read when the screen was first drawn";
  EXPECT_EQ(At(result.LastFrame(), 101, 150), kBlue) << "the car opened again";
  EXPECT_EQ(Status(result.LastFrame(), 21), "No dashboard picture:");
}

// C lays the positions between the first and the last out on the arc about the centre.
class CalibrationTest : public GfxPictureTest {
 protected:
  void Gauge(std::size_t centreX, std::size_t centreY, std::size_t count,
             std::size_t (*x)(std::size_t), std::size_t (*y)(std::size_t),
             const std::vector<std::pair<int, int>>& positions) {
    car_.SimWord(centreX, 100).SimWord(centreY, 100);
    car_.SimWord(count, static_cast<uint16_t>(positions.size()));
    for (std::size_t i = 0; i < positions.size(); ++i) {
      car_.SimByte(x(i), static_cast<uint8_t>(positions[i].first));
      car_.SimByte(y(i), static_cast<uint8_t>(positions[i].second));
    }
  }
  std::vector<std::pair<int, int>> Saved(const std::string& keys, std::size_t (*x)(std::size_t),
                                         std::size_t (*y)(std::size_t), std::size_t n) {
    Run(keys + " F10 y");
    const std::vector<unsigned char> file = test::ReadBytes(dir_.Path() / "CARB1B2.RES");
    std::vector<std::pair<int, int>> positions;
    // The saver's layout: the record right after the 38-byte header.
    for (std::size_t i = 0; i < n; ++i)
      positions.emplace_back(file.at(38 + x(i)), file.at(38 + y(i)));
    return positions;
  }
};

TEST_F(CalibrationTest, PlacesThePositionsBetweenTheFirstAndTheLastOnTheArc) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> before;
    std::vector<std::pair<int, int>> after;
  };
  const std::vector<Case> cases = {
      // From down-left clockwise over the top to down-right: 135, 225, 315 and 45 degrees.
      {"a sweep of 270 degrees",
       {{70, 130}, {0, 0}, {5, 5}, {130, 130}},
       {{70, 130}, {70, 70}, {130, 70}, {130, 130}}},
      // From the left to the top, the radius growing from 20 to 40.
      {"a radius from 20 to 40",
       {{80, 100}, {1, 1}, {1, 1}, {1, 1}, {100, 60}},
       {{80, 100}, {77, 90}, {79, 79}, {87, 68}, {100, 60}}},
      // The last at the first's angle: a whole turn, clockwise.
      {"a whole turn",
       {{120, 100}, {0, 0}, {0, 0}, {0, 0}, {120, 100}},
       {{120, 100}, {100, 120}, {80, 100}, {100, 80}, {120, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gauge(sim::kSpeedoCenterX, sim::kSpeedoCenterY, sim::kSpeedoPosCount, sim::SpeedoPosX,
          sim::SpeedoPosY, c.before);
    EXPECT_EQ(Saved("Tab C", sim::SpeedoPosX, sim::SpeedoPosY, c.before.size()), c.after);
  }
  // The rev meter alike.
  Gauge(sim::kRevMeterCenterX, sim::kRevMeterCenterY, sim::kRevMeterPosCount, sim::RevMeterPosX,
        sim::RevMeterPosY, cases[0].before);
  EXPECT_EQ(Saved("Tab Tab c", sim::RevMeterPosX, sim::RevMeterPosY, 4), cases[0].after);
}

TEST_F(CalibrationTest, IsOneUndoStepAndChangesNothingTwice) {
  const std::vector<std::pair<int, int>> before = {{70, 130}, {0, 0}, {5, 5}, {130, 130}};
  Gauge(sim::kSpeedoCenterX, sim::kSpeedoCenterY, sim::kSpeedoPosCount, sim::SpeedoPosX,
        sim::SpeedoPosY, before);
  // C marks the car modified; Ctrl+Z takes the whole layout back and the mark with it.
  const test::SessionResult& result = Run("Tab C Ctrl+Z");
  EXPECT_EQ(result.titles.at(result.titles.size() - 2).front(), '*');
  EXPECT_NE(result.titles.back().front(), '*');
  EXPECT_EQ(Saved("Tab C Ctrl+Z", sim::SpeedoPosX, sim::SpeedoPosY, 4), before);
  // On positions already on their arc C changes nothing and asks nothing: no box, no mark.
  Gauge(sim::kSpeedoCenterX, sim::kSpeedoCenterY, sim::kSpeedoPosCount, sim::SpeedoPosX,
        sim::SpeedoPosY, {{70, 130}, {70, 70}, {130, 70}, {130, 130}});
  const test::SessionResult& again = Run("Tab C");
  EXPECT_NE(again.titles.back().front(), '*');
  EXPECT_EQ(again.frames.size(), 5u) << "one frame per key: no box waited for one";
  // C shows in the hints of the gauges.
  EXPECT_EQ(TextAt(again.LastFrame(), 416, 448, 1), "C");
  EXPECT_EQ(TextAt(again.LastFrame(), 432, 448, 9), "Calibrate");
}

TEST_F(CalibrationTest, LeavesADisabledGaugeOrOneOfTwoPositionsAlone) {
  const std::vector<std::pair<int, int>> before = {{70, 130}, {0, 0}, {5, 5}, {130, 130}};
  Gauge(sim::kSpeedoCenterX, sim::kSpeedoCenterY, sim::kSpeedoPosCount, sim::SpeedoPosX,
        sim::SpeedoPosY, before);
  car_.SimWord(sim::kSpeedoCenterX, 65535).SimWord(sim::kSpeedoCenterY, 65535);
  const test::SessionResult& disabled = Run("Tab C");
  EXPECT_NE(disabled.titles.back().front(), '*');
  car_.SimWord(sim::kSpeedoCenterX, 100).SimWord(sim::kSpeedoCenterY, 100);
  car_.SimWord(sim::kSpeedoPosCount, 2);
  EXPECT_NE(Run("Tab C").titles.back().front(), '*');
}

}  // namespace
}  // namespace wb
