// The Engine screen as the user sees it: a one-car garage is opened with Enter, keys are
// typed, and the frame is read back.
#include "screens/engine_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/program.h"
#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "model/power_curve.h"
#include "shell/shell_state.h"
#include "support/car_builder.h"
#include "support/palette.h"
#include "support/screen_reader.h"
#include "support/session_runner.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

using namespace test::palette;

using test::ColourOfTextAt;
using test::TextAt;

// Checks the curve and RPM bounds editor at two levels: whole sessions whose frames are read back,
// and direct calls of HandleEngineKey on the shared shell and car state. Session tests fill car_
// first, then Open writes it to disk, plays the keys and keeps the result for reading until the
// next Open. Both levels share one numbering: items 1 to 4 are the bound rows, items 5 to 108 are
// curve points 0 to 103, and an anchor of 1 means that no area is held. Many tests compare
// full-draw counts, because moves and edits are expected to repaint in place.
constexpr int kBackground = 0;  // a cleared surface; index 0 shows the background grey

std::string Repeat(const std::string& key, int times) {
  std::string keys;
  // The space after each key lets the result be joined directly with further keys. Zero times
  // gives an empty string.
  for (int i = 0; i < times; ++i) keys += key + " ";
  return keys;
}

// The colour of every pixel from (x, top) to (x, bottom), or -1 when they differ.
int ColumnColour(const Frame& frame, int x, int top, int bottom) {
  const int colour = frame.At(x, top);
  // Both ends are included, so a marker checked from 56 to 311 has to cover the graph's whole
  // height.
  for (int y = top; y <= bottom; ++y) {
    if (frame.At(x, y) != colour) return -1;
  }
  return colour;
}

class EngineScreenTest : public ::testing::Test {
 protected:
  // Overwrites all 104 points, so single points that should differ are set afterwards with Point.
  void FlatCurve(uint8_t value) {
    for (std::size_t i = 0; i < sim::kPowerCurvePoints; ++i) Point(i, value);
  }
  void Point(std::size_t index, uint8_t value) { car_.SimByte(sim::PowerCurve(index), value); }
  void Bounds(uint16_t idle, uint16_t down, uint16_t up, uint16_t max) {
    car_.SimWord(sim::kIdleRpm, idle)
        .SimWord(sim::kShiftDownRpm, down)
        .SimWord(sim::kShiftUpRpm, up)
        .SimWord(sim::kMaxRpm, max);
  }

  // Opens the garage's only car, types keys and returns the frame shown last.
  const Frame& Open(const std::string& keys = "") {
    // The file is written anew for each call, so edits made in an earlier session never carry
    // over, and a loop of cases starts from the same car each time.
    test::WriteCar(dir_.Path(), "B1B2", car_);
    result_ = test::RunSession(dir_.Path(), {.keys = "Enter " + keys});
    return result_.LastFrame();
  }
  int FullDraws(const std::string& keys) {
    // The session replaces result_, so its last frame can still be read afterwards, but a frame
    // reference obtained earlier must no longer be used.
    Open(keys);
    return LoopStats().fullDraws;
  }

  test::TempDir dir_;
  test::CarFileBuilder car_;
  test::SessionResult result_;
};

TEST_F(EngineScreenTest, OpensInBoundsMode) {
  Bounds(800, 3000, 6000, 7000);
  const Frame& f = Open();
  EXPECT_EQ(TextAt(f, 580, 1, 6), "Engine");
  EXPECT_EQ(ColourOfTextAt(f, 580, 1, 6), kWhite);
  EXPECT_EQ(TextAt(f, 304, 1, 4), "B1B2");
  EXPECT_EQ(TextAt(f, 60, 40, 11), "Power Curve");
  EXPECT_EQ(TextAt(f, 60, 320, 10), "RPM Bounds");
  EXPECT_EQ(TextAt(f, 404, 320, 13), "Power Summary");
  EXPECT_EQ(TextAt(f, 220, 320, 18), std::string(18, ' ')) << "no Selected Parameter block";

  // Values are right-aligned in five characters, so 800 is expected with two leading blanks. Only
  // the first row is white, since the cursor starts on Idle.
  const struct {
    int y;
    const char* label;
    const char* value;
    int colour;
  } rows[] = {
      {336, "Idle        ", "  800", kWhite},
      {344, "Shift down  ", " 3000", kDarkGrey},
      {352, "Shift up    ", " 6000", kDarkGrey},
      {360, "Maximum     ", " 7000", kDarkGrey},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(TextAt(f, 60, row.y, 12), row.label);
    EXPECT_EQ(TextAt(f, 158, row.y, 5), row.value) << row.label;
    EXPECT_EQ(ColourOfTextAt(f, 60, row.y, 4), row.colour) << row.label;
    EXPECT_EQ(ColourOfTextAt(f, 158, row.y, 5), row.colour) << row.label;
  }

  // One hint row under a separator at y = 451.
  const struct {
    int x;
    std::string text;
    int colour;
  } hints[] = {
      {8, "Tab", kKeyRed},        {40, "Edit curve", kDarkGrey}, {136, "\x18/\x19", kKeyRed},
      {168, "Select", kDarkGrey}, {232, "Enter", kKeyRed},       {280, "Edit", kDarkGrey},
  };
  for (const auto& hint : hints) {
    EXPECT_EQ(TextAt(f, hint.x, 456, static_cast<int>(hint.text.size())), hint.text);
    EXPECT_EQ(ColourOfTextAt(f, hint.x, 456, static_cast<int>(hint.text.size())), hint.colour)
        << hint.text;
  }
  EXPECT_EQ(f.At(5, 451), kWhite);
  EXPECT_EQ(f.At(634, 451), kWhite);
  EXPECT_EQ(f.At(5, 443), kBackground) << "no second separator";
  // In curve mode a second row of hints starts at y = 448. Its top three pixel rows would fall
  // into this strip, which ends just above the separator at 451.
  EXPECT_FALSE(test::AnyPixelOf(f, 5, 444, 634, 450, kKeyRed)) << "no upper hint row";
  EXPECT_FALSE(test::AnyPixelOf(f, 5, 444, 634, 450, kDarkGrey)) << "no upper hint row";
}

TEST_F(EngineScreenTest, SummaryOfTheCurve) {
  // If point 0 counted, its 255 would win with about 1902 Nm.
  Point(0, 255);  // takes no part
  Point(51, 100);
  const Frame& f = Open();
  // A curve value is worth 7.457 Nm, so 100 gives 745.7, shown as 746. The summary counts 128 rpm
  // per step from point 1, which puts point 51 at 50 * 128 = 6400 rpm. 746 Nm at that speed comes
  // to about 679.8 HP, shown as 680.
  const struct {
    int y;
    const char* label;
    const char* value;
  } rows[] = {
      {336, "Max. torque", "  746 Nm"},
      {344, "  ... at", " 6400 rpm"},
      {352, "Max. power", "  680 HP"},
      {360, "  ... at", " 6400 rpm"},
  };
  for (const auto& row : rows) {
    const std::string label = row.label, value = row.value;
    EXPECT_EQ(TextAt(f, 404, row.y, static_cast<int>(label.size())), label);
    EXPECT_EQ(TextAt(f, 508, row.y, static_cast<int>(value.size())), value);
    EXPECT_EQ(ColourOfTextAt(f, 508, row.y, static_cast<int>(value.size())), kDarkGrey);
  }
  EXPECT_EQ(TextAt(f, 412, 376, 20), "(approximate values)");
}

TEST_F(EngineScreenTest, GraphShowsTheCurveOnBlue) {
  Point(0, 50);
  Point(1, 50);
  Point(103, 200);
  // One pixel is 25.6 rpm, counted from x = 65: 13000 / 25.6 = 507.8, rounded to 508, gives x =
  // 573.
  Bounds(13000, 13000, 13000, 13000);  // markers out of the way, at x = 573
  const Frame& f = Open();
  EXPECT_EQ(f.At(60, 56), kBlue);
  EXPECT_EQ(f.At(579, 311), kBlue);
  EXPECT_EQ(f.At(59, 100), kBackground);
  EXPECT_EQ(f.At(580, 100), kBackground);
  // Point i is drawn at x = 62 + 5i, y = 311 - value.
  EXPECT_EQ(f.At(62, 261), kYellow);
  EXPECT_EQ(f.At(67, 261), kYellow);
  EXPECT_EQ(f.At(62 + 5 * 103, 111), kYellow);
  // Points that were not set are 0 and lie on the graph's bottom row.
  EXPECT_EQ(f.At(62 + 5 * 50, 311), kYellow);
  EXPECT_EQ(f.At(62 + 5 * 50, 310), kBlue);
  EXPECT_EQ(ColumnColour(f, 62, 262, 311), kBlue) << "no area in bounds mode";
}

TEST_F(EngineScreenTest, RpmBoundMarkers) {
  // 64 rpm is 2.5 columns: the half goes to the even neighbour (x = 67); 192 rpm is 7.5
  // (x = 73); 6400 rpm is x = 65 + 250; 65535 rpm falls far off the surface.
  Bounds(64, 192, 65535, 6400);
  const Frame& f = Open();
  for (int x : {67, 73, 315}) {
    // The curve is 0 throughout and runs along y = 311, so grey down to that row also shows that
    // the markers are drawn over the curve.
    EXPECT_EQ(ColumnColour(f, x, 56, 311), kGrey) << "marker at x = " << x;
    EXPECT_EQ(f.At(x - 1, 100), kBlue) << x - 1;
    EXPECT_EQ(f.At(x + 1, 100), kBlue) << x + 1;
  }
  EXPECT_EQ(f.At(68, 100), kBlue) << "halves are not rounded away from zero";
  EXPECT_EQ(f.At(67, 55), kBackground) << "the marker starts at the graph's top";
  EXPECT_EQ(f.At(67, 312), kBackground) << "and ends at its bottom";
}

TEST_F(EngineScreenTest, RpmBoundMarkersAtAndBeyondTheGraphsRightEdge) {
  // 13171 rpm is the last that stays on the blue area (x = 579); 13300 rpm is drawn at
  // x = 585, right of it, and is not clipped to the graph; 0 rpm is at x = 65.
  Bounds(0, 13171, 13300, 13300);
  const Frame& f = Open();
  EXPECT_EQ(ColumnColour(f, 65, 56, 311), kGrey);
  EXPECT_EQ(ColumnColour(f, 579, 56, 311), kGrey);
  EXPECT_EQ(ColumnColour(f, 585, 56, 311), kGrey) << "drawn right of the graph";
  EXPECT_EQ(f.At(584, 100), kBackground);
  EXPECT_EQ(f.At(586, 100), kBackground);
}

TEST_F(EngineScreenTest, BoundsCursorWrapsWithoutFullRedraw) {
  const struct {
    const char* keys;
    int selectedRow;  // 0 = Idle .. 3 = Maximum
  } cases[] = {
      {"Up", 3}, {"Down", 1}, {"Up Up", 2}, {"Down Down Down", 3}, {"Down Down Down Down", 0},
  };
  // The count for merely opening the screen is the baseline. Every cursor key that redrew in full
  // would raise the count above it.
  const int opened = FullDraws("");
  for (const auto& c : cases) {
    const Frame& f = Open(c.keys);
    for (int row = 0; row < 4; ++row) {
      EXPECT_EQ(ColourOfTextAt(f, 60, 336 + 8 * row, 4), row == c.selectedRow ? kWhite : kDarkGrey)
          << c.keys << ", row " << row;
    }
    EXPECT_EQ(LoopStats().fullDraws, opened) << c.keys << " repaints in place";
  }
}

TEST_F(EngineScreenTest, CurveModeHintsAndSelectedParameter) {
  FlatCurve(100);
  Point(0, 42);
  const Frame& f = Open("Tab");
  const struct {
    int x, y;
    std::string text;
    int colour;
  } hints[] = {
      {8, 456, "Tab", kKeyRed},         {40, 456, "Edit bounds", kDarkGrey},
      {144, 456, "\x1b/\x1a", kKeyRed}, {176, 456, "Select", kDarkGrey},
      {240, 456, "Enter", kKeyRed},     {288, 456, "Hold area selection", kDarkGrey},
      {8, 448, "\x18/\x19", kKeyRed},   {40, 448, "+/-1", kDarkGrey},
      {88, 448, "PgUp/PgDn", kKeyRed},  {168, 448, "+/-10", kDarkGrey},
      {224, 448, "Home/End", kKeyRed},  {296, 448, "+/-50", kDarkGrey},
  };
  for (const auto& hint : hints) {
    const int n = static_cast<int>(hint.text.size());
    EXPECT_EQ(TextAt(f, hint.x, hint.y, n), hint.text);
    EXPECT_EQ(ColourOfTextAt(f, hint.x, hint.y, n), hint.colour) << hint.text;
  }
  // 22 characters are the full length of "Ins/Del", one blank and "Stretch +/-20%", so no rest of
  // the hint can go unnoticed.
  EXPECT_EQ(TextAt(f, 352, 448, 22), std::string(22, ' ')) << "no stretch hint without an area";
  EXPECT_EQ(f.At(5, 443), kWhite);
  EXPECT_EQ(f.At(634, 443), kWhite);
  // With two hint rows the separator moves up from 451 to 443. The probe at x = 5 lies left of the
  // hint text, which starts at 8.
  EXPECT_EQ(f.At(5, 451), kBackground);

  EXPECT_EQ(TextAt(f, 220, 320, 18), "Selected Parameter");
  EXPECT_EQ(TextAt(f, 220, 336, 20), "Index   0 (    0rpm)");
  EXPECT_EQ(TextAt(f, 220, 344, 9), "Value  42");
  EXPECT_EQ(ColourOfTextAt(f, 220, 336, 20), kWhite);
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(ColourOfTextAt(f, 60, 336 + 8 * row, 4), kDarkGrey) << "no bound row selected";
  }
  // The cursor's point is shown as a white bar under the curve.
  EXPECT_EQ(ColumnColour(f, 61, 270, 311), kWhite);
  EXPECT_EQ(ColumnColour(f, 64, 270, 311), kWhite);
  // This pixel lies under the rising curve but right of the cursor's column, which ends at x = 64,
  // so it has to stay blue.
  EXPECT_EQ(f.At(66, 250), kBlue);
}

TEST_F(EngineScreenTest, CurveCursorWrapsAround) {
  Point(103, 77);
  Point(0, 5);
  // Left from point 0 lands on the last point, 103, whose speed is shown as 103 * 128 = 13184 rpm.
  // The different values at the two ends show that the value line follows the wrap.
  const Frame& left = Open("Tab Left");
  EXPECT_EQ(TextAt(left, 220, 336, 20), "Index 103 (13184rpm)");
  EXPECT_EQ(TextAt(left, 220, 344, 9), "Value  77");
  const Frame& back = Open("Tab Left Right");
  EXPECT_EQ(TextAt(back, 220, 336, 20), "Index   0 (    0rpm)");
  EXPECT_EQ(TextAt(back, 220, 344, 9), "Value   5");
}

TEST_F(EngineScreenTest, HeldAreaIsRaisedTogetherAndReleased) {
  FlatCurve(100);
  // Enter fixes the anchor at point 10 and the five moves carry the cursor to point 15, so the
  // area covers both ends and the four points between them.
  const std::string hold = "Tab " + Repeat("Right", 10) + "Enter " + Repeat("Right", 5);
  const Frame& held = Open(hold + "Up");
  for (int i = 9; i <= 16; ++i) {
    const bool inArea = i >= 10 && i <= 15;
    // At y = 250 the probe is below the curve, which runs at 211 or 210, so it sees the white area
    // or the blue ground and never the line itself. Points 9 and 16 are included to catch an area
    // that is one point too wide.
    EXPECT_EQ(held.At(61 + 5 * i, 250), inArea ? kWhite : kBlue) << "column of point " << i;
    EXPECT_EQ(held.At(62 + 5 * i, inArea ? 210 : 211), kYellow) << "curve at point " << i;
  }
  EXPECT_EQ(TextAt(held, 220, 336, 20), "Index  15 ( 1920rpm)");
  EXPECT_EQ(TextAt(held, 220, 344, 9), "Value 101");
  EXPECT_EQ(TextAt(held, 288, 456, 22), "Release area selection");
  EXPECT_EQ(TextAt(held, 352, 448, 7), "Ins/Del");
  EXPECT_EQ(ColourOfTextAt(held, 352, 448, 7), kKeyRed);
  EXPECT_EQ(TextAt(held, 416, 448, 14), "Stretch +/-20%");
  EXPECT_EQ(ColourOfTextAt(held, 416, 448, 14), kDarkGrey);

  const Frame& released = Open(hold + "Up Enter");
  // The three trailing blanks make the text as long as "Release area selection", which proves that
  // the longer hint was fully erased.
  EXPECT_EQ(TextAt(released, 288, 456, 22), "Hold area selection   ");
  EXPECT_EQ(TextAt(released, 352, 448, 22), std::string(22, ' '));
  EXPECT_EQ(released.At(61 + 5 * 10, 250), kBlue) << "only the cursor's point is white";
  EXPECT_EQ(released.At(61 + 5 * 15, 250), kWhite);
}

TEST_F(EngineScreenTest, TabKeepsTheHeldArea) {
  FlatCurve(100);
  // The first Tab leaves the curve and the second returns with the cursor on point 0. The anchor
  // stays at point 10, so the area now reaches from 0 to 10.
  const Frame& f = Open("Tab " + Repeat("Right", 10) + "Enter Tab Tab");
  EXPECT_EQ(TextAt(f, 220, 336, 20), "Index   0 (    0rpm)");
  EXPECT_EQ(TextAt(f, 288, 456, 22), "Release area selection");
  for (int i = 0; i <= 11; ++i) {
    EXPECT_EQ(f.At(61 + 5 * i, 250), i <= 10 ? kWhite : kBlue) << "column of point " << i;
  }
}

TEST_F(EngineScreenTest, SelectedParameterFollowsTheCursorNotTheAnchor) {
  Point(20, 11);
  Point(30, 123);
  // The anchor's point holds 11 and the cursor's point 123, so showing the wrong end of the area
  // could not pass.
  const Frame& f = Open("Tab " + Repeat("Right", 20) + "Enter " + Repeat("Right", 10));
  EXPECT_EQ(TextAt(f, 220, 336, 20), "Index  30 ( 3840rpm)");
  EXPECT_EQ(TextAt(f, 220, 344, 9), "Value 123");
}

// Keys on the curve repaint only the columns they change (Enter draws in full: its hint
// changes). Each script ends on the frame a full draw of the same state shows: the same keys
// typed ahead with Tab in one batch draw in full once.
TEST_F(EngineScreenTest, CurveKeysRepaintInPlaceAsAFullDrawShows) {
  for (std::size_t i = 0; i < sim::kPowerCurvePoints; ++i) {
    // Values run from 20 to 249 and fit a byte. From one point to the next they rise by 53 or drop
    // by 177.
    Point(i, static_cast<uint8_t>(20 + (i * 53) % 230));  // steep and shallow segments
  }
  Bounds(800, 900, 3000, 13300);  // markers among the first points and beyond the graph
  // The scripts cross the ends of the curve in both directions, move the cursor past the anchor,
  // stretch an area and push values beyond the byte range: six Home add 300 to point 0, and six
  // End take 300 from point 1.
  const std::string cases[] = {
      "Right Right Left",
      "Left",
      "Left Right Right",
      Repeat("Right", 3) + "Enter " + Repeat("Right", 5) + "Up PgUp Left Left Down",
      Repeat("Right", 4) + "Enter Left Left Left Left Left PgDn",
      "Enter " + Repeat("Right", 10) + "Ins Ins Del",
      Repeat("Home", 6) + "Right " + Repeat("End", 6),
      Repeat("Left", 3) + "Enter " + Repeat("Left", 8) + "Home Ins",
  };
  std::vector<std::string> scripts(std::begin(cases), std::end(cases));
  // And random runs of the curve's keys, Enter among them.
  std::mt19937 random(14);
  const char* const curveKeys[] = {"Left", "Right", "Up",  "Down", "PgUp", "PgDn",
                                   "Home", "End",   "Ins", "Del",  "Enter"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(curveKeys) - 1);
  for (int run = 0; run < 12; ++run) {
    std::string script;
    for (int i = 0; i < 14; ++i) script += std::string(curveKeys[pick(random)]) + " ";
    scripts.push_back(script);
  }
  for (const std::string& keys : scripts) {
    // The baseline includes the opening and the Tab into curve mode, since the scripts below start
    // with the same Tab.
    const int opened = FullDraws("Tab");
    // Held by value, not by reference, because the session for the full draw replaces result_
    // before the two frames are compared.
    const Frame inPlace = Open("Tab " + keys);
    int enters = 0;
    // Each Enter adds one expected full draw, as it swaps the hold and release hints. None of the
    // other key names contains "Enter", so the text search counts only real presses.
    for (auto at = keys.find("Enter"); at != std::string::npos; at = keys.find("Enter", at + 1)) {
      ++enters;
    }
    EXPECT_EQ(LoopStats().fullDraws, opened + enters) << keys << " repaints in place";
    const Frame& full = Open("{ Tab " + keys + "}");
    EXPECT_TRUE(inPlace.pixels == full.pixels) << keys;
  }
}

TEST_F(EngineScreenTest, InsWithoutAreaMarksModifiedWithoutFullRedraw) {
  FlatCurve(100);
  const int beforeIns = FullDraws("Tab");
  // Reads the session that FullDraws has just run, before the next Open replaces it.
  EXPECT_EQ(TextAt(result_.LastFrame(), 488, 464, 8), std::string(8, ' ')) << "not modified yet";
  const Frame& f = Open("Tab Ins");
  EXPECT_EQ(LoopStats().fullDraws, beforeIns);
  EXPECT_EQ(TextAt(f, 488, 464, 3), "F10");
  EXPECT_EQ(ColourOfTextAt(f, 488, 464, 3), kKeyRed);
  EXPECT_EQ(TextAt(f, 520, 464, 4), "Save");
  EXPECT_EQ(ColourOfTextAt(f, 520, 464, 4), kDarkGrey);
  // The value stays at 100: without an area there is nothing to stretch, yet the key still marks
  // the car as modified.
  EXPECT_EQ(TextAt(f, 220, 344, 9), "Value 100");
}

TEST_F(EngineScreenTest, EnterEditsTheSelectedBound) {
  Bounds(800, 3000, 6000, 7000);
  const Frame& box = Open("Down Enter");
  EXPECT_EQ(TextAt(box, 168, 168, 16), "RPM (shift down)");
  // The box is left with Esc, so the value stays, but the save hint has to appear all the same.
  const Frame& after = Open("Down Enter Esc");
  EXPECT_EQ(TextAt(after, 158, 344, 5), " 3000") << "Esc keeps the value";
  EXPECT_EQ(TextAt(after, 488, 464, 3), "F10") << "opening the editor counts as a change";
  EXPECT_EQ(ColourOfTextAt(after, 60, 344, 10), kWhite);
}

TEST_F(EngineScreenTest, EditedBoundIsStoredInItsRowAndMovesItsMarker) {
  // The markers of 800, 3000, 6000 and 7000 rpm stand at x = 96, 182, 299 and 338; a bound
  // set to 6400 rpm moves to x = 315.
  const struct {
    const char* reach;
    int row;
    const char* title;
    int oldMarkerX;
  } cases[] = {
      {"", 0, "RPM (idle)", 96},
      {"Down ", 1, "RPM (shift down)", 182},
      {"Down Down ", 2, "RPM (shift up)", 299},
      {"Up ", 3, "RPM (maximum)", 338},
  };
  // Only the edited row may change. Comparing the other three with these texts catches a value
  // stored under the wrong bound.
  const char* const unchanged[] = {"  800", " 3000", " 6000", " 7000"};
  Bounds(800, 3000, 6000, 7000);
  for (const auto& c : cases) {
    const std::string reach = c.reach;
    const Frame& f = Open(reach + "Enter Left Left Left \"6400\" Enter");
    // The index of the first frame that shows the box: one Enter opens the car, one opens the box,
    // and each key in reach ends with a space. "Down Down " therefore gives 2 + 2 = 4.
    const std::size_t keysBeforeBox =
        2 + static_cast<std::size_t>(std::count(reach.begin(), reach.end(), ' '));
    const std::string title = c.title;
    EXPECT_EQ(TextAt(result_.frames.at(keysBeforeBox), 168, 168, static_cast<int>(title.size())),
              title);
    for (int row = 0; row < 4; ++row) {
      EXPECT_EQ(TextAt(f, 158, 336 + 8 * row, 5), row == c.row ? " 6400" : unchanged[row])
          << c.title << ", row " << row;
    }
    EXPECT_EQ(ColumnColour(f, 315, 56, 311), kGrey) << c.title;
    // The curve is 0 everywhere, so nothing but a leftover marker could cover the blue at y = 100.
    EXPECT_EQ(f.At(c.oldMarkerX, 100), kBlue) << c.title << ": the old marker is gone";
  }
}

TEST_F(EngineScreenTest, SummaryFollowsAnEditOfTheCurve) {
  Point(51, 100);
  // 101 * 7.457 = 753.16 -> 753 Nm; 753 Nm at 6400 rpm is 686.15 HP.
  const Frame& f = Open("Tab " + Repeat("Right", 51) + "Up");
  EXPECT_EQ(TextAt(f, 508, 336, 8), "  753 Nm");
  EXPECT_EQ(TextAt(f, 508, 344, 9), " 6400 rpm");
  EXPECT_EQ(TextAt(f, 508, 352, 8), "  686 HP");
  EXPECT_EQ(TextAt(f, 508, 360, 9), " 6400 rpm");
}

TEST_F(EngineScreenTest, StretchOfAHeldArea) {
  // Area 10..20 on a flat curve of 100: the middle point 15 is multiplied by sqrt(1.2) or
  // sqrt(0.8), the ends keep their values.
  const struct {
    const char* key;
    const char* middle;
  } cases[] = {{"Ins", "Value 110"}, {"Del", "Value  89"}};
  FlatCurve(100);
  const std::string area = "Tab " + Repeat("Right", 10) + "Enter " + Repeat("Right", 10);
  for (const auto& c : cases) {
    const std::string stretch = area + c.key + " ";
    EXPECT_EQ(TextAt(Open(stretch), 220, 344, 9), "Value 100") << c.key << ": end point 20";
    // The cursor is still on point 20 after the stretch, so five Left reach the middle and ten
    // reach the other end. The moves alter the extent of the held area but not the values.
    EXPECT_EQ(TextAt(Open(stretch + Repeat("Left", 5)), 220, 344, 9), c.middle) << c.key;
    EXPECT_EQ(TextAt(Open(stretch + Repeat("Left", 10)), 220, 344, 9), "Value 100")
        << c.key << ": end point 10";
    EXPECT_EQ(TextAt(result_.LastFrame(), 488, 464, 3), "F10") << c.key;
  }
}

TEST_F(EngineScreenTest, CursorBarCoversExactlyItsColumn) {
  // Point 30 alone at 200: its column is x = 210..214, from y = 111 down to the graph's
  // bottom at 311. The curve's steep sides cross the column only between y = 171 and 211.
  Point(30, 200);
  const Frame& f = Open("Tab " + Repeat("Right", 30));
  EXPECT_EQ(f.At(212, 111), kYellow) << "the curve's point";
  // A column starts two pixels left of its point and is five wide: 60 + 5 * 30 = 210. Its outer
  // pixels are probed, since the yellow point at x = 212 covers the middle of the top row.
  for (int x : {210, 214}) {
    EXPECT_EQ(f.At(x, 111), kWhite) << x;
    EXPECT_EQ(f.At(x, 110), kBlue) << x;
    EXPECT_EQ(f.At(x, 311), kWhite) << x;
    EXPECT_EQ(f.At(x, 312), kBackground) << x << ": below the graph";
  }
  EXPECT_EQ(f.At(209, 150), kBlue) << "left of the column";
  EXPECT_EQ(f.At(215, 150), kBlue) << "right of the column";
}

TEST_F(EngineScreenTest, HeadingsAreUnderlinedToTheirWidths) {
  // Curve mode is needed because the "Selected Parameter" block is absent in bounds mode.
  const Frame& f = Open("Tab");
  const struct {
    const char* heading;
    int x, y, width;
  } cases[] = {
      {"Power Curve", 60, 40, 65},
      {"RPM Bounds", 60, 320, 17},
      {"Selected Parameter", 220, 320, 20},
      {"Power Summary", 404, 320, 22},
  };
  for (const auto& c : cases) {
    const std::string heading = c.heading;
    EXPECT_EQ(TextAt(f, c.x, c.y, static_cast<int>(heading.size())), heading);
    EXPECT_EQ(ColourOfTextAt(f, c.x, c.y, static_cast<int>(heading.size())), kWhite) << heading;
    // Widths are in characters of 8 pixels. For the power curve 60 + 8 * 65 - 1 = 579, which is
    // also the graph's right edge.
    const int underline = c.y + 11, end = c.x + 8 * c.width - 1;
    EXPECT_EQ(f.At(c.x, underline), kWhite) << heading;
    EXPECT_EQ(f.At(end, underline), kWhite) << heading;
    EXPECT_EQ(f.At(c.x - 1, underline), kBackground) << heading;
    EXPECT_EQ(f.At(end + 1, underline), kBackground) << heading;
  }
}

// The key routine's contract with the main loop: what each key changes and whether it asks
// for a full redraw. Moves and edits on the curve repaint in place.
TEST(EngineKeyTest, KeysOfBothModes) {
  // Cursor keys wrap within their own group, 1 to 4 or 5 to 108. Enter on a point sets the anchor
  // to that item when it is 1 and puts it back to 1 otherwise, while Tab leaves it alone. Areas of
  // three points and of two points are both stretched: the second has no point between its ends,
  // and still neither the selection nor the redraw answer changes.
  const struct {
    int16_t item, anchor;
    KeyCode key;
    bool redraw;
    int16_t itemAfter, anchorAfter;
  } cases[] = {
      {1, 1, key::kTab, true, 5, 1},      {1, 1, key::kUp, false, 4, 1},
      {4, 1, key::kDown, false, 1, 1},    {2, 1, key::kDown, false, 3, 1},
      {2, 1, key::kLeft, false, 2, 1},    {1, 1, key::kIns, false, 1, 1},
      {5, 1, key::kLeft, false, 108, 1},  {108, 1, key::kRight, false, 5, 1},
      {20, 1, key::kEnter, true, 20, 20}, {25, 20, key::kEnter, true, 25, 1},
      {25, 20, key::kTab, true, 1, 20},   {30, 1, key::kIns, false, 30, 1},
      {30, 1, key::kDel, false, 30, 1},   {30, 28, key::kIns, false, 30, 28},
      {30, 29, key::kDel, false, 30, 29}, {30, 1, key::kUp, false, 30, 1},
      {30, 1, 'x', false, 30, 1},         {30, 1, key::kBackspace, false, 30, 1},
  };
  for (const auto& c : cases) {
    // Shell and car state are shared by all cases, so the car is reset and both selection fields
    // are set again before each key.
    ResetCarState();
    Shell().selectedItem = c.item;
    Shell().areaAnchor = c.anchor;
    EXPECT_EQ(HandleEngineKey(c.key), c.redraw) << c.item << "/" << c.anchor << " key " << c.key;
    EXPECT_EQ(Shell().selectedItem, c.itemAfter) << c.item << "/" << c.anchor << " key " << c.key;
    EXPECT_EQ(Shell().areaAnchor, c.anchorAfter) << c.item << "/" << c.anchor << " key " << c.key;
  }
}

TEST(EngineKeyTest, CurveKeysRaiseAndLowerTheSelection) {
  const struct {
    KeyCode key;
    uint8_t after;
  } cases[] = {
      {key::kUp, 101},  {key::kDown, 99},  {key::kPgUp, 110},
      {key::kPgDn, 90}, {key::kHome, 150}, {key::kEnd, 50},
  };
  for (const auto& c : cases) {
    ResetCarState();
    for (std::size_t i = 0; i < sim::kPowerCurvePoints; ++i) SimData()[sim::PowerCurve(i)] = 100;
    // Item 17 is point 12 and anchor 15 is point 10, so the cursor stands at the upper end of a
    // three-point area.
    Shell().selectedItem = 5 + 12;
    Shell().areaAnchor = 5 + 10;
    EXPECT_FALSE(HandleEngineKey(c.key)) << "repaints in place";
    // Points 9 and 13 lie just outside the area and have to keep 100, which shows that the edit
    // covers both ends and goes no further.
    for (std::size_t i = 9; i <= 13; ++i) {
      const uint8_t expected = (i >= 10 && i <= 12) ? c.after : 100;
      EXPECT_EQ(SimData()[sim::PowerCurve(i)], expected) << "key " << c.key << ", point " << i;
    }
    EXPECT_TRUE(Car().modifiedFlag);
  }
}

}  // namespace
}  // namespace wb
