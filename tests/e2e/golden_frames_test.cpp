// Pins every frame the screens show: scripted sessions through all screens (full redraws and
// repaints in place, cursor moves, held areas, patterned lines, the graph's clipped and absurd
// lines, the dashboard objects, message and entry boxes, 16 and 256 colours) are run through
// the real program, and each frame's hash is compared with the record in golden_frames.txt.
//
// The record was made from the screens as they were drawn before the drawing code was made
// faster; it changes only when a change of what the screens show is intended. To regenerate
// it, run the test program directly (one process, so that the sessions write the file in
// turn):
//
//   WRENCHBAY_UPDATE_GOLDEN=1 build/debug/test_e2e --gtest_filter='*GoldenFrames*'
//
// and review the diff of golden_frames.txt like any other change. With
// WRENCHBAY_GOLDEN_PNG=folder set as well, every frame is also written there as
// <session>-<number>.png, to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cardata/sim_fields.h"
#include "platform/png_file.h"
#include "shell/settings.h"
#include "support/car_builder.h"
#include "support/full_car.h"
#include "support/sample_shapes.h"
#include "support/session_runner.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

namespace fs = std::filesystem;
using test::CarFileBuilder;
using test::FullCar;

// FNV-1a 64 of the indices, then of the red, green and blue of each palette entry as shown.
uint64_t FrameHash(const Frame& frame) {
  uint64_t hash = 0xcbf29ce484222325ull;
  auto add = [&hash](uint8_t byte) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  };
  for (const uint8_t pixel : frame.pixels) add(pixel);
  for (const Rgb6& colour : frame.palette) {
    add(colour.r);
    add(colour.g);
    add(colour.b);
  }
  return hash;
}

std::string Hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

fs::path GoldenFile() {
  return fs::path(__FILE__).parent_path() / "golden_frames.txt";
}

// The record: for each session, the hashes of its frames in order.
using GoldenRecord = std::map<std::string, std::vector<std::string>>;

GoldenRecord ReadGolden() {
  GoldenRecord record;
  std::ifstream in(GoldenFile());
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string session, number, hash;
    fields >> session >> number >> hash;
    record[session].push_back(hash);
  }
  return record;
}

constexpr const char* kGoldenHeader =
    "# The frames of the scripted sessions in golden_frames_test.cpp: session, frame number,\n"
    "# FNV-1a 64 of the frame's indices and then its palette's red, green and blue.\n"
    "# Regenerate only for an intended change of what the screens show:\n"
    "#   WRENCHBAY_UPDATE_GOLDEN=1 build/debug/test_e2e --gtest_filter='*GoldenFrames*'\n";

void WriteGolden(const GoldenRecord& record) {
  std::ofstream out(GoldenFile());
  out << kGoldenHeader;
  for (const auto& [session, hashes] : record) {
    for (std::size_t i = 0; i < hashes.size(); ++i) {
      char number[24];
      std::snprintf(number, sizeof number, "%04zu", i + 1);
      out << session << ' ' << number << ' ' << hashes[i] << '\n';
    }
  }
}

// The folder a session runs in, and what it holds.
class Garage {
 public:
  const fs::path& Root() const { return root_.Path(); }

  void Settings(const std::string& video, const std::string& carsDir, const std::string& spareDir) {
    const auto record = EncodeSettings(wb::Settings{video, carsDir, spareDir});
    test::WriteBytes(Root() / kSettingsFileName,
                     std::vector<unsigned char>(record.begin(), record.end()));
  }
  void Car(const std::string& folder, const std::string& base, const CarFileBuilder& car,
           bool packed = true) {
    fs::create_directories(Root() / folder);
    test::WriteCarSet(Root() / folder, base, car, packed);
  }
  void Folder(const std::string& folder) { fs::create_directories(Root() / folder); }
  void Bytes(const std::string& path, const std::string& bytes) {
    test::WriteBytes(Root() / path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
  }

 private:
  test::TempDir root_;
};

// "C001", "C002", ...
std::string Base(char letter, int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%c%03d", letter, number);
  return text;
}

// One car in the current folder, opened with Enter and shown on the screen the key names.
void OneCar(Garage& garage, const CarFileBuilder& car, const std::string& video = "VGA") {
  garage.Settings(video, "", ".\\SpareCars\\");
  garage.Car("", "GOLD", car);
}

// The same with the made-up dashboard of the demo garage in its STDA file.
void OneCarWithDashboard(Garage& garage, const std::string& video) {
  OneCar(garage, FullCar(), video);
  test::WriteShapeFile(garage.Root(), test::ShapeFileName("STDA", "GOLD", true),
                       test::PackTwoPasses(test::SampleDashboard()));
}

// The same with the made-up body of the demo garage in its ST file, and a box and wheels of
// its size.
void OneCarWithBody(Garage& garage, const std::string& video) {
  CarFileBuilder car = FullCar();
  car.SimWord(sim::kHalfWidth, 40).SimWord(sim::kCarHeight, 36).SimWord(sim::kHalfLength, 100);
  car.SimWord(sim::kCollisionRadius, 114);
  const int wheels[12] = {-2240, 0, 3968, 2240, 0, 3968, 2240, 0, -3968, -2240, 0, -3968};
  for (std::size_t k = 0; k < sim::kWheelCoordCount; ++k) {
    car.SimWord(sim::WheelCoord(k), static_cast<uint16_t>(wheels[k]));
  }
  OneCar(garage, car, video);
  test::WriteShapeFile(garage.Root(), test::ShapeFileName("ST", "GOLD", true),
                       test::PackTwoPasses(test::SampleBody(40, 36, 100, 35, 62)));
}

struct GoldenSession {
  std::string name;
  std::function<void(Garage&)> setUp;
  std::string keys;
  bool refuseSvga = false;
  // The Configuration screen shows the host's current folder, a temporary one that differs
  // from run to run; those rows are left out of the hash.
  bool showsHostFolder = false;
};

// The rows of the Configuration screen's current-folder line.
void BlankHostFolderRows(Frame& frame) {
  for (int y = 112; y < 120; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) frame.pixels[y * kScreenWidth + x] = 0;
  }
}

const std::vector<GoldenSession>& Sessions() {
  static const std::vector<GoldenSession> sessions = {
      // 44 cars in the cars folder (42 listed, the last ten beyond the playable count), some
      // unpacked, and a spare folder with two folders and more cars than a page holds.
      {"garage_full",
       [](Garage& g) {
         g.Settings("VGA", "CARS\\", ".\\SpareCars\\");
         for (int i = 1; i <= 44; ++i) {
           g.Car("CARS", Base('C', i), CarFileBuilder().LongName("Car " + Base('C', i)),
                 i % 7 != 3);
         }
         g.Folder("SpareCars/ALPHA");
         g.Folder("SpareCars/BETA");
         for (int i = 1; i <= 45; ++i) {
           g.Car("SpareCars", Base('S', i), CarFileBuilder().LongName("Spare " + Base('S', i)),
                 i % 5 != 0);
         }
       },
       "Down Down Down Up Up Up Up Down " + test::RepeatKey("Down", 33) +
           "Up F9 Down Down Down Up Up PgDn Down PgUp Up Enter Down F9 Left Up"},
      // Two cars, one file that fails its check, no spare folder: the error box at the start,
      // the questions and boxes of the Garage's commands.
      {"garage_boxes",
       [](Garage& g) {
         g.Settings("VGA", "CARS\\", ".\\SpareCars\\");
         g.Car("CARS", "AAAA", CarFileBuilder().LongName("First"));
         g.Car("CARS", "B1B2", CarFileBuilder().LongName("Second"));
         g.Bytes("CARS/CARBAD1.RES", "not a car file at all");
         g.Bytes("CARS/CARBAD2.RES", "neither is this one");
       },
       "Enter Down F9 n F9 y Enter Left F6 \"a b\" Backspace Backspace Esc Enter F5 \"ZZ\" "
       "Enter Enter F8 n Esc n Right Enter Left"},
      // The empty list names its folder, absolute: a relative one this long shows only its
      // own end, whatever the temporary folder's name.
      {"garage_empty",
       [](Garage& g) {
         g.Settings(
             "VGA",
             "NO\\CARS\\ARE\\PARKED\\IN\\THIS\\FOLDER\\OF\\THE\\GAME\\SO\\THE\\GARAGE\\IS\\EMPTY\\",
             ".\\SpareCars\\");
       },
       "Down F9 y Enter Down F9"},
      {"garage_256",
       [](Garage& g) {
         g.Settings("SVGA", "CARS\\", ".\\SpareCars\\");
         for (int i = 1; i <= 34; ++i) {
           g.Car("CARS", Base('C', i), CarFileBuilder().LongName("Car " + Base('C', i)));
         }
         g.Car("SpareCars", "SPR1", CarFileBuilder().LongName("Spare one"));
       },
       "Up Down F9 Down Up Left Esc n"},
      {"garage_refused_svga",
       [](Garage& g) {
         g.Settings("SVGA", "", ".\\SpareCars\\");
         g.Car("", "AAAA", CarFileBuilder().LongName("First"));
       },
       "Down", true},
      // The Engine screen: bounds rows, the number box, the curve with a held area, its
      // stretches, and markers beyond the graph.
      {"engine", [](Garage& g) { OneCar(g, FullCar()); },
       "Enter Down Down Up Up Up Enter Up Left 7 Esc Tab Right Right Left Up PgUp Home Down "
       "End PgDn Enter Right Right Right Right Right Ins Del Up Left Enter Tab Down F10 n F1 n"},
      {"engine_markers_beyond",
       [](Garage& g) {
         CarFileBuilder car = FullCar();
         car.SimWord(sim::kShiftUpRpm, 14000).SimWord(sim::kMaxRpm, 65535);
         OneCar(g, car);
       },
       "Enter Tab Left Left Enter Left Left Up"},
      {"engine_256", [](Garage& g) { OneCar(g, FullCar(), "SVGA"); },
       "Enter Down Tab Right Enter Right Up"},
      // The Gears screen: the table, the graph with its last gear clipped at the right edge,
      // the boxes of its keys.
      {"gears", [](Garage& g) { OneCar(g, FullCar()); },
       "Enter F3 Down Right Right Down Up Up Left - + + Enter Up Esc PgDn n PgUp Esc Right "
       "Right Right Down"},
      // Gears 2..6 with ratio 1: their lines start millions of pixels right of the surface.
      {"gears_absurd_ratios",
       [](Garage& g) {
         CarFileBuilder car = FullCar();
         car.SimWord(sim::kShiftDownRpm, 13311)
             .SimWord(sim::kShiftUpRpm, 13311)
             .SimWord(sim::kMaxRpm, 13311);
         for (std::size_t k = 2; k <= 6; ++k) car.SimWord(sim::GearRatio(k), 1);
         OneCar(g, car);
       },
       "Enter F3 Down"},
      // Steep lines of very low gears, a gear without a ratio, a count above six, knob labels
      // beyond the picture, partly off the surface and wholly off it.
      {"gears_odd_values",
       [](Garage& g) {
         CarFileBuilder car = FullCar();
         car.SimByte(sim::kGearCount, 9)
             .SimWord(sim::GearRatio(1), 65535)
             .SimWord(sim::GearRatio(2), 60000)
             .SimWord(sim::GearRatio(3), 0)
             .SimWord(sim::GearRatio(5), 700)
             .SimWord(sim::KnobPosX(1), 190)
             .SimWord(sim::KnobPosY(1), 20)
             .SimWord(sim::KnobPosX(2), 30)
             .SimWord(sim::KnobPosY(2), 355)
             .SimWord(sim::KnobPosX(3), 65535)
             .SimWord(sim::KnobPosY(4), 65000)
             .SimWord(sim::KnobPosX(6), 100);
         OneCar(g, car);
       },
       "Enter F3 Down Down Up"},
      {"gears_bad_bounds",
       [](Garage& g) {
         CarFileBuilder car = FullCar();
         car.SimWord(sim::kShiftDownRpm, 7000);
         OneCar(g, car);
       },
       "Enter F3 Down Right"},
      {"gears_256", [](Garage& g) { OneCar(g, FullCar(), "SVGA"); }, "Enter F3 Down Left"},
      // The Misc screen: rows, sections, the Ins hint on the wheel rows, the wheel warning,
      // the number boxes (with the minus) and the colour picker.
      {"misc", [](Garage& g) { OneCar(g, FullCar()); },
       "Enter F4 Down Down Tab Tab Down Up Ins Left Esc Tab Tab Down Enter Up Right Up Esc "
       "Up Up Enter Esc Tab Up"},
      {"misc_wheel_warning",
       [](Garage& g) {
         CarFileBuilder car = FullCar();
         car.SimWord(sim::WheelCoord(0), 12345);
         OneCar(g, car);
       },
       "Enter F4 Tab Tab Down"},
      {"misc_256", [](Garage& g) { OneCar(g, FullCar(), "SVGA"); },
       "Enter F4 Up Up Enter Up Up Left Up Right Esc Down Enter 2 0 0 Enter"},
      // The Text screen: the marks following the cursor and the text box.
      {"text", [](Garage& g) { OneCar(g, FullCar()); },
       "Enter F5 " + test::RepeatKey("Down", 11) +
           "Up Enter \"ab\" Backspace Enter Down Enter \"]x\" Esc F10 n"},
      // The GFX screen: the three objects, the needle and a centre far off the surface, the
      // conversions, the count keys.
      {"gfx", [](Garage& g) { OneCar(g, FullCar()); },
       "Enter F6 Up Up Right Left Down Down Down Tab Up Up Right Down Down Down Right - + "
       "PgUp Up Right PgDn Tab Up Up Up - Down Enter Esc"},
      {"gfx_far_centre",
       [](Garage& g) {
         CarFileBuilder car = FullCar();
         car.SimWord(sim::kRevMeterCenterX, 65535).SimWord(sim::kRevMeterCenterY, 40000);
         car.SimWord(sim::kSpeedoCenterX, 300).SimWord(sim::kSpeedoCenterY, 500);
         OneCar(g, car);
       },
       "Enter F6 Tab Up Up Tab Up Up Up Down Down Down"},
      {"gfx_256", [](Garage& g) { OneCar(g, FullCar(), "SVGA"); }, "Enter F6 Tab Up Tab Up"},
      // The car's own dashboard under the preview, in 16 and 256 colours, hidden and shown
      // again, and the needle positions calibrated on it.
      {"gfx_picture", [](Garage& g) { OneCarWithDashboard(g, "VGA"); },
       "Enter F6 Up Tab Up Up B Tab Up B C Down"},
      {"gfx_picture_256", [](Garage& g) { OneCarWithDashboard(g, "SVGA"); }, "Enter F6 Tab Up"},
      // A speedometer digital from the start (its centre Y is 0), moved through and converted.
      {"gfx_digital",
       [](Garage& g) {
         CarFileBuilder car = FullCar();
         car.SimWord(sim::kSpeedoCenterX, 0).SimWord(sim::kSpeedoCenterY, 0);
         OneCar(g, car);
       },
       "Enter F6 Tab Up Up Down Right Left Down Down Up PgDn Up Up PgUp Down"},
      // The Body screen: the car's body from above and from the side, a wheel moved by both
      // steps, mirrored and fitted, the box resized and fitted, and the fit's message where
      // the shape has no wheel (placeholder shape files only); in 16 and 256 colours.
      {"body", [](Garage& g) { OneCarWithBody(g, "VGA"); },
       "Enter F7 Right Shift+Up PgUp M Tab F Tab Tab Shift+Left Tab Right PgDn F Tab"},
      {"body_no_shape", [](Garage& g) { OneCar(g, FullCar()); }, "Enter F7 Left Tab F Enter M"},
      {"body_256", [](Garage& g) { OneCarWithBody(g, "SVGA"); }, "Enter F7 Tab Tab Tab Tab"},
      // The Configuration screen: its rows, the text box, the boxes of bad input, a saved
      // change that restarts the program in 256 colours.
      {"config",
       [](Garage& g) {
         g.Settings("VGA", "", ".\\SpareCars\\");
         g.Car("", "AAAA", CarFileBuilder().LongName("First"));
       },
       "Home Down Down Up Up Enter \"X\" Enter Enter Enter Backspace Backspace Backspace \"svga\" "
       "Enter Down Enter Esc F10 y y Down Home Up",
       false, true},
  };
  return sessions;
}

class GoldenFrames : public ::testing::TestWithParam<GoldenSession> {};

TEST_P(GoldenFrames, MatchTheRecord) {
  const GoldenSession& session = GetParam();
  Garage garage;
  session.setUp(garage);
  test::SessionOptions options;
  options.keys = session.keys;
  options.refuseSvga = session.refuseSvga;
  const test::SessionResult result = test::RunSession(garage.Root(), options);
  ASSERT_EQ(result.exitCode, 3) << "every script runs out on a waiting screen";

  std::vector<std::string> hashes;
  for (Frame frame : result.frames) {
    if (session.showsHostFolder) BlankHostFolderRows(frame);
    hashes.push_back(Hex(FrameHash(frame)));
    if (const char* folder = std::getenv("WRENCHBAY_GOLDEN_PNG")) {
      char name[24];
      std::snprintf(name, sizeof name, "-%04zu.png", hashes.size());
      WritePng((fs::path(folder) / (session.name + name)).string(), frame, nullptr);
    }
  }

  GoldenRecord record = ReadGolden();
  if (std::getenv("WRENCHBAY_UPDATE_GOLDEN")) {
    record[session.name] = hashes;
    WriteGolden(record);
    GTEST_SKIP() << "golden frames of " << session.name << " written";
  }
  const std::vector<std::string>& expected = record[session.name];
  ASSERT_FALSE(expected.empty()) << "no golden frames recorded for " << session.name;
  ASSERT_EQ(hashes.size(), expected.size()) << "frames shown";
  for (std::size_t i = 0; i < hashes.size(); ++i) {
    EXPECT_EQ(hashes[i], expected[i]) << session.name << " frame " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenFrames, ::testing::ValuesIn(Sessions()),
                         [](const ::testing::TestParamInfo<GoldenSession>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace wb
