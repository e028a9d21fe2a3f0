// The mouse as a shortcut for the keys, read off the frames through the session runner: a
// click on each screen's tab and on a row of its list or table, a double click, the wheel in
// a long spare folder, each shows the frames that the keys it stands for show (typed as one
// batch, as the click's keys are handled); where the keys could not go, a click does nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cardata/sim_fields.h"
#include "shell/settings.h"
#include "support/car_builder.h"
#include "support/screen_reader.h"
#include "support/session_runner.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

// Points on the screens as a user sees them: a cell of a text the screens draw there.
std::string At(int x, int y) {
  return std::to_string(x) + "," + std::to_string(y);
}
std::string Click(int x, int y) {
  return "Click(" + At(x, y) + ")";
}
std::string DoubleClick(int x, int y) {
  return "DoubleClick(" + At(x, y) + ")";
}
// Row r (1-based) of the Garage's cars pane and of its spare pane.
std::string CarRow(int r) {
  return At(64, 52 + 8 * r);
}
std::string SpareRow(int r) {
  return At(344, 52 + 8 * r);
}
// The tab of function key n in the tab row (on its key name, or on its screen's name).
std::string Tab(int n, bool onName = false) {
  constexpr int kKeyX[] = {8, 88, 168, 240, 304, 368, 424};
  return At(kKeyX[n - 1] + (onName ? 30 : 2), 466);
}

struct Case {
  const char* name;
  std::string mouse;  // a script with the mouse
  std::string keys;   // the same with the keys it stands for
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class Mouse : public ::testing::TestWithParam<Case> {
 protected:
  // Three cars of four gears in the current folder, and a spare folder of more cars than a
  // page holds.
  Mouse() {
    const auto record = EncodeSettings(Settings{"VGA", "", ".\\SpareCars\\"});
    test::WriteBytes(garage / kSettingsFileName,
                     std::vector<unsigned char>(record.begin(), record.end()));
    for (const char* base : {"AAAA", "BBBB", "CCCC"}) {
      test::WriteCarSet(
          garage.Path(), base,
          test::CarFileBuilder().LongName(std::string("Car ") + base).SimByte(sim::kGearCount, 4));
    }
    std::filesystem::create_directories(garage / "SpareCars");
    for (int i = 1; i <= 50; ++i) {
      char base[8];
      std::snprintf(base, sizeof base, "S%03d", i);
      test::WriteCar(garage / "SpareCars", base, test::CarFileBuilder().LongName(base));
    }
  }

  std::vector<Frame> Frames(const std::string& keys) {
    const test::SessionResult run = test::RunSession(garage.Path(), {.keys = keys});
    EXPECT_EQ(run.exitCode, 3) << keys << ": " << run.errorOutput;
    return run.frames;
  }

  test::TempDir garage;
};

bool SameFrames(const std::vector<Frame>& a, const std::vector<Frame>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].pixels != b[i].pixels || a[i].palette != b[i].palette) return false;
  }
  return true;
}

TEST_P(Mouse, ShowsTheFramesOfTheKeysItStandsFor) {
  const Case& c = GetParam();
  const std::vector<Frame> byMouse = Frames(c.mouse);
  const std::vector<Frame> byKeys = Frames(c.keys);
  EXPECT_TRUE(SameFrames(byMouse, byKeys))
      << c.mouse << " against " << c.keys << ": " << byMouse.size() << " and " << byKeys.size()
      << " frames";
}

// On each screen its tab and a row; Enter opens the first car, F2..F7 the editor screens.
INSTANTIATE_TEST_SUITE_P(
    TabsAndRows, Mouse,
    ::testing::Values(
        Case{"GarageRow", Click(64, 76), "{Down Down}"},
        Case{"GarageRowBackUp", "Down Down " + Click(64, 60), "Down Down {Up Up}"},
        Case{"GarageDoubleClickEdits", "DoubleClick(" + CarRow(2) + ")", "{Down Enter}"},
        Case{"SpareRow", "F9 Click(" + SpareRow(4) + ")", "F9 {Down Down Down}"},
        Case{"SpareDoubleClickOnACarDoesWhatEnterDoes", "F9 DoubleClick(" + SpareRow(2) + ")",
             "F9 {Down Enter}"},
        Case{"WheelInALongSpareFolder", "F9 Wheel(-3)", "F9 {Down Down Down}"},
        Case{"WheelUpWrapsAsUpDoes", "F9 Wheel(+1)", "F9 {Up}"},
        Case{"WheelOnTheNextPage", "F9 PgDn Wheel(-41) Wheel(+2)",
             "F9 PgDn {" + test::RepeatKey("Down", 41) + "} {Up Up}"},
        Case{"EngineTab", "Enter F3 Click(" + Tab(2) + ")", "Enter F3 {F2}"},
        Case{"GearsTab", "Enter Click(" + Tab(3, true) + ")", "Enter {F3}"},
        Case{"MiscTab", "Enter Click(" + Tab(4) + ")", "Enter {F4}"},
        Case{"TextTab", "Enter Click(" + Tab(5, true) + ")", "Enter {F5}"},
        Case{"GfxTab", "Enter Click(" + Tab(6) + ")", "Enter {F6}"},
        Case{"BodyTab", "Enter Click(" + Tab(7, true) + ")", "Enter {F7}"},
        Case{"GarageTab", "Enter F4 Click(" + Tab(1) + ")", "Enter F4 {F1}"},
        Case{"EngineBoundRow", "Enter " + Click(64, 354), "Enter {Down Down}"},
        Case{"EngineCurvePoint", "Enter " + Click(60 + 5 * 10 + 2, 200),
             "Enter {Tab " + test::RepeatKey("Right", 10) + "}"},
        Case{"EngineFromTheCurveToABound", "Enter Tab Right " + Click(64, 346),
             "Enter Tab Right {Tab Down}"},
        Case{"EngineDoubleClickEditsABound", "Enter " + DoubleClick(64, 346) + " Esc",
             "Enter {Down Enter} Esc"},
        Case{"GearsCell", "Enter F3 " + Click(168, 362), "Enter F3 {Down Down Right}"},
        Case{"GearsRowByItsLabel", "Enter F3 Right " + Click(60, 354), "Enter F3 Right {Down}"},
        Case{"MiscRow", "Enter F4 " + Click(170, 230),
             "Enter F4 {" + test::RepeatKey("Down", 11) + "}"},
        Case{"MiscWheelNameSelectsItsFirstRow", "Enter F4 " + Click(64, 236),
             "Enter F4 {" + test::RepeatKey("Down", 12) + "}"},
        Case{"TextRow", "Enter F5 " + Click(200, 186),
             "Enter F5 {" + test::RepeatKey("Down", 10) + "}"},
        Case{"TextDoubleClickEditsAndMarksTheCarChanged",
             "Enter F5 " + DoubleClick(200, 66) + " Esc", "Enter F5 {Down Enter} Esc"},
        Case{"TextEditByADoubleClickIsUndone",
             "Enter F5 " + DoubleClick(200, 66) + " \"X\" Enter Ctrl+Z",
             "Enter F5 {Down Enter} \"X\" Enter Ctrl+Z"},
        Case{"WheelOnTheCurveRaisesThePointAsUpDoes", "Enter Tab Wheel(+2)", "Enter Tab {Up Up}"},
        Case{"ConfigRow", "Home " + Click(64, 74), "Home {Down Down}"},
        Case{"ConfigDoubleClickEdits", "Home " + DoubleClick(64, 58) + " Esc", "Home {Enter} Esc"}),
    [](const auto& info) { return std::string(info.param.name); });

// Where no key could select what was clicked, nothing changes on the screen.
TEST_F(Mouse, AClickWhereNoKeyGoesChangesNothing) {
  const std::string cases[][2] = {
      {"F9 " + Click(64, 60), "F9"},  // the cars pane while the spare pane has the keys
      {Click(64, 84), ""},            // below the last car
      {Click(8, 466), ""},            // the Garage has no tab row
      {"Enter F3 " + Click(168, 386), "Enter F3"},  // gear 5, not in use
      {"Enter F6 " + Click(200, 100), "Enter F6"},  // the GFX screen's preview
      {"Enter " + Click(320, 20), "Enter"},         // the title strip
  };
  for (const auto& [mouse, keys] : cases) {
    EXPECT_TRUE(SameFrames({Frames(mouse).back()}, {Frames(keys).back()})) << mouse;
  }
}

// In an entry box a click, inside the box or outside it, is no key: the box stays as it was.
TEST_F(Mouse, AnEntryBoxTakesNoClick) {
  const std::vector<Frame> clicked = Frames("Enter F5 Enter \"ab\" " + Click(200, 200) + " " +
                                            Click(10, 10) + " " + DoubleClick(200, 66));
  const std::vector<Frame> typed = Frames("Enter F5 Enter \"ab\"");
  EXPECT_TRUE(SameFrames({clicked.back()}, {typed.back()}));
}

}  // namespace
}  // namespace wb
