// The Misc screen as the user sees it: a one-car garage is opened with Enter, F4 shows the
// screen, keys are typed, and the frame and the saved file are read back.
#include "screens/misc_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "app/program.h"
#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "shell/fatal.h"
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
using test::RepeatKey;
using test::TextAt;

constexpr int kBackground = 0;  // a cleared surface; index 0 shows the background grey

// The cast wraps a negative value to its 16-bit two's complement pattern, the form in which the
// car file stores it: -1 becomes 65535 and -2304 becomes 63232.
uint16_t Word(int value) {
  return static_cast<uint16_t>(value);
}

// The keys that move the selection from row 1 to row (1..28).
std::string ToRow(int row) {
  // Counts from row 1, so it is right only while row 1 is selected; ToRow(1) repeats the key zero
  // times and types nothing.
  return RepeatKey("Down", row - 1);
}

// One run of text expected on the frame: the pixel position of its first cell, its exact
// characters including padding spaces, and its palette colour.
struct Text {
  int x, y;
  std::string text;
  int colour;
};

// The length of the expected text sets how many cells are read back, so leading spaces are
// compared too and pin the right alignment of numbers. EXPECT rather than ASSERT lets one run
// report each mismatch in the list.
void ExpectTexts(const Frame& f, const std::vector<Text>& texts, const std::string& context = "") {
  for (const Text& t : texts) {
    const int n = static_cast<int>(t.text.size());
    EXPECT_EQ(TextAt(f, t.x, t.y, n), t.text) << context << " at (" << t.x << ", " << t.y << ")";
    EXPECT_EQ(ColourOfTextAt(f, t.x, t.y, n), t.colour) << context << ": " << t.text;
  }
}

// Tests change car_ first and then call Open, which writes it to disk and runs a whole session on
// it. GoogleTest builds a new fixture for each test, so changes to car_ stay within one test but
// add up between the Open calls inside it.
class MiscScreenTest : public ::testing::Test {
 protected:
  MiscScreenTest() {
    // A balanced car: no warning unless a test unbalances it.
    Wheel(0, 0, -2304);
    // The balance is per axis: X gives -2304 + 2304 + 2304 - 2304 = 0 and Z gives 3000 + 3000 -
    // 3000 - 3000 = 0. The Y values are not set here.
    Wheel(1, 0, 2304);
    Wheel(2, 0, 2304);
    Wheel(3, 0, -2304);
    Wheel(0, 2, 3000);
    Wheel(1, 2, 3000);
    Wheel(2, 2, -3000);
    Wheel(3, 2, -3000);
    car_.LongName("Misc Test Car");
  }
  // Wheel coordinates by wheel (front left, front right, rear right, rear left) and axis.
  void Wheel(std::size_t wheel, std::size_t axis, int value) {
    // Coordinates lie wheel by wheel with three axes each, so rear right Z (wheel 2, axis 2) is
    // coordinate 3 * 2 + 2 = 8.
    car_.SimWord(sim::WheelCoord(3 * wheel + axis), Word(value));
  }

  // Opens the garage's only car on the Misc screen, types keys, returns the last frame.
  const Frame& Open(const std::string& keys = "") {
    // The file is written again from car_ on each call, so an edit saved by an earlier session in
    // the same test does not carry over. The returned frame belongs to result_, which the next
    // Open replaces: finish with one frame before opening again.
    path_ = test::WriteCar(dir_.Path(), "B1B2", car_);
    result_ = test::RunSession(dir_.Path(), {.keys = "Enter F4 " + keys});
    return result_.LastFrame();
  }
  // The counter describes the session that has just run. Comparing the counts of two key sequences
  // shows whether the extra keys caused a full redraw, so store one count before opening again.
  int FullDraws(const std::string& keys) {
    Open(keys);
    return LoopStats().fullDraws;
  }
  // The file saved with F10 after keys: exactly the bytes of `expected`.
  void ExpectSavedAs(const std::string& keys, const test::CarFileBuilder& expected) {
    // Comparing the whole file, not just the edited field, also catches a save that disturbs any
    // other byte.
    Open(keys + " F10 y");
    EXPECT_EQ(test::ReadBytes(path_), expected.Build()) << keys;
  }

  // Members are destroyed in reverse order, so the directory, declared first, outlives the others.
  test::TempDir dir_;
  test::CarFileBuilder car_;
  std::filesystem::path path_;
  test::SessionResult result_;
};

TEST_F(MiscScreenTest, HeadingsAreUnderlinedToTheirWidths) {
  const Frame& f = Open();
  const struct {
    const char* heading;
    // The width is in cells of 8 pixels and is not the length of the heading: "Core Physics" has
    // 12 characters but a line of 23 cells.
    int x, y, width;
  } cases[] = {
      {"Core Physics", 60, 40, 23},
      {"Real Specs Approximation", 384, 48, 24},
      {"Car Dimensions", 60, 128, 23},
      {"Car Dimensions Summary", 400, 128, 22},
      {"Wheel Coordinates", 60, 196, 23},
      {"Wheels Summary", 408, 196, 21},
      {"Grip", 60, 320, 23},
      {"Grip Summary", 448, 320, 16},
      {"Custom Mod Parameters(*)", 60, 392, 23},
  };
  for (const auto& c : cases) {
    const std::string heading = c.heading;
    ExpectTexts(f, {{c.x, c.y, heading, kWhite}});
    // The line lies 11 pixels below the top of the heading. For "Core Physics" at (60, 40) it is
    // on row 51 and runs from column 60 to 60 + 8 * 23 - 1 = 243.
    const int underline = c.y + 11, end = c.x + 8 * c.width - 1;
    EXPECT_EQ(f.At(c.x, underline), kWhite) << heading;
    EXPECT_EQ(f.At(end, underline), kWhite) << heading;
    // The pixel just beyond each end must be blank; without these two checks a line that is too
    // long would pass.
    EXPECT_EQ(f.At(c.x - 1, underline), kBackground) << heading;
    EXPECT_EQ(f.At(end + 1, underline), kBackground) << heading;
  }
  ExpectTexts(f, {{596, 1, "Misc", kWhite}, {264, 464, "Misc", kWhite}, {304, 1, "B1B2", kWhite}});
}

TEST_F(MiscScreenTest, RowsShowTheirFieldsAndTheFirstIsSelected) {
  // The values differ from field to field, so a row that reads the wrong field shows a wrong
  // number. In 0x1B27 the low byte 0x27 is 39, the speedo colour, and the high byte 0x1B is 27,
  // the tacho colour.
  car_.SimWord(sim::kCarMass, 1200)
      .SimWord(sim::kBrakingPower, 2)
      .SimWord(sim::kAeroResistance, 3)
      .SimWord(sim::kOversteering, 4)
      .SimWord(sim::kHalfWidth, 5)
      .SimWord(sim::kCarHeight, 6)
      .SimWord(sim::kHalfLength, 7)
      .SimWord(sim::kCollisionRadius, 8)
      .SimWord(sim::kOnboardHeight, 9)
      .SimWord(sim::kBaseGrip, 22)
      .SimWord(sim::kGripAsphalt, 23)
      .SimWord(sim::kGripDirt, 24)
      .SimWord(sim::kGripIce, 25)
      .SimWord(sim::kGripGrass, 26)
      .SimWord(sim::kSpeedoNeedleColor, 0x1B27)  // the high byte is the tacho colour
      .SimWord(sim::kWheelCoord + 2, Word(-1));  // front left Y
  const Frame& f = Open();
  // Words are right-aligned in five cells and colours in three, which is why the colour values
  // start 16 pixels further right. The negative wheel values appear as 65536 - 2304 = 63232 and
  // 65536 - 3000 = 62536.
  ExpectTexts(f, {
                     {60, 56, "Car mass", kWhite},
                     {206, 56, " 1200", kWhite},
                     {60, 64, "Braking power", kDarkGrey},
                     {206, 64, "    2", kDarkGrey},
                     {60, 72, "Aerodyn. resist.", kDarkGrey},
                     {206, 72, "    3", kDarkGrey},
                     {60, 80, "Oversteering", kDarkGrey},
                     {206, 80, "    4", kDarkGrey},
                     {60, 144, "Width (half)", kDarkGrey},
                     {206, 144, "    5", kDarkGrey},
                     {60, 152, "Height", kDarkGrey},
                     {60, 160, "Length (half)", kDarkGrey},
                     {60, 168, "Colision radius", kDarkGrey},
                     {60, 176, "Onboard car height", kDarkGrey},
                     {206, 176, "    9", kDarkGrey},
                     {60, 212, "Front Left:", kDarkGrey},
                     {60, 236, "Front Right:", kDarkGrey},
                     {60, 260, "Rear Right:", kDarkGrey},
                     {60, 284, "Rear Left:", kDarkGrey},
                     // A wheel coordinate row shows the unsigned 16-bit pattern.
                     {164, 212, "X", kDarkGrey},
                     {206, 212, "63232", kDarkGrey},
                     {164, 220, "Y", kDarkGrey},
                     {206, 220, "65535", kDarkGrey},
                     {164, 228, "Z", kDarkGrey},
                     {206, 228, " 3000", kDarkGrey},
                     {206, 236, " 2304", kDarkGrey},
                     {164, 300, "Z", kDarkGrey},
                     {206, 300, "62536", kDarkGrey},
                     {60, 336, "Base grip", kDarkGrey},
                     {206, 336, "   22", kDarkGrey},
                     {60, 344, "Asphalt modifier", kDarkGrey},
                     {60, 352, "Dirt modifier", kDarkGrey},
                     {60, 360, "Ice modifier", kDarkGrey},
                     {60, 368, "Grass modifier", kDarkGrey},
                     {206, 368, "   26", kDarkGrey},
                     {60, 408, "Speedo needle color", kDarkGrey},
                     {222, 408, " 39", kDarkGrey},
                     {60, 416, "Tacho needle color", kDarkGrey},
                     {222, 416, " 27", kDarkGrey},
                     {60, 432, "(*) No effect on stock game", kDarkGrey},
                 });
}

TEST_F(MiscScreenTest, DerivedFiguresBesideTheRows) {
  // The values are picked for the edges of the arithmetic. A grip figure is base * modifier / 256,
  // so 256 leaves the base of 300 unchanged, 128 halves it to 150, 65535 overflows 16 bits and 0
  // gives 0.
  car_.SimWord(sim::kCarMass, 700)
      .SimWord(sim::kHalfWidth, 30)
      .SimWord(sim::kCarHeight, 10)
      .SimWord(sim::kHalfLength, 256)
      .SimWord(sim::kBaseGrip, 300)
      .SimWord(sim::kGripAsphalt, 256)
      .SimWord(sim::kGripDirt, 128)
      .SimWord(sim::kGripIce, 65535)
      .SimWord(sim::kGripGrass, 0);
  Wheel(0, 2, 0);
  Wheel(3, 2, 64);  // the wheelbase wraps; front-left Z 0, rear-left Z 64
  // The right-hand wheels are 100 - (-36) = 136 apart while the left-hand ones give 0 - 64 = -64,
  // so a wheelbase taken from the right side would show a different figure.
  Wheel(1, 2, 100);
  Wheel(2, 2, -36);
  const Frame& f = Open();
  // The summary doubles the half sizes but not the height: half width 30 shows as 60 and height 10
  // stays 10. Half length 256 doubles to 512, whose low byte is 0.
  ExpectTexts(f, {
                     {384, 64, "Mass", kDarkGrey},
                     {448, 64, " 7264lb /32900kg", kDarkGrey},
                     {384, 72, "Width", kDarkGrey},
                     {448, 72, "  108in / 2746mm", kDarkGrey},
                     {384, 80, "Height", kDarkGrey},
                     {448, 80, "   24in /  610mm", kDarkGrey},
                     {384, 88, "Length", kDarkGrey},
                     {448, 88, "  922in /23431mm", kDarkGrey},
                     {384, 96, "Wheelbase", kDarkGrey},
                     // "Wheelbase" runs into the text's first cell, which is always a space.
                     {456, 96, "1843in /46817mm", kDarkGrey},
                     {400, 144, "width", kDarkGrey},
                     {464, 144, "height", kDarkGrey},
                     {528, 144, "length", kDarkGrey},
                     {408, 152, " 60", kDarkGrey},
                     {472, 152, " 10", kDarkGrey},
                     {536, 152, "  0", kDarkGrey},  // 512 shows its low 8 bits
                     {400, 168, "(CAR1 related values)", kDarkGrey},
                     {448, 336, "Base grip", kDarkGrey},
                     {536, 336, "  300", kDarkGrey},
                     {448, 344, "Asphalt", kDarkGrey},
                     {536, 344, "  300", kDarkGrey},
                     {448, 352, "Dirt", kDarkGrey},
                     {536, 352, "  150", kDarkGrey},
                     {448, 360, "Ice", kDarkGrey},
                     {536, 360, "11262", kDarkGrey},  // 300 * 65535 / 256 = 76798, low 16 bits
                     {448, 368, "Grass", kDarkGrey},
                     {536, 368, "    0", kDarkGrey},
                 });
}

// The real figures follow every change of what they are computed from: an edit, its undo,
// another car opened, and the first car opened again.
TEST_F(MiscScreenTest, DerivedFiguresFollowEditsUndoAndAnotherCar) {
  car_.SimWord(sim::kCarMass, 700).SimWord(sim::kHalfWidth, 30);
  test::CarFileBuilder other = car_;
  other.SimWord(sim::kHalfWidth, 31);  // the same mass: only the width tells them apart
  // Open rewrites only B1B2, so this second car stays in the directory for each case below, where
  // F1 Down Enter picks it.
  test::WriteCar(dir_.Path(), "C1C2", other);
  // Types 1234 over the mass of 700, starting three places left of the units. The cases then
  // expect a new mass figure beside an unchanged width, and Ctrl+Z must bring the old mass figure
  // back.
  const std::string edit = "Enter Left Left Left 1 2 3 4 Enter ";
  const struct {
    std::string keys;
    const char* mass;
    const char* width;
  } cases[] = {
      {"", " 7264lb /32900kg", "  108in / 2746mm"},
      {"F1 Down Enter F4", " 7264lb /32900kg", "  112in / 2837mm"},
      {"F1 Down Enter F4 " + edit, "62800lb /57998kg", "  112in / 2837mm"},
      {"F1 Down Enter F4 " + edit + "Ctrl+Z", " 7264lb /32900kg", "  112in / 2837mm"},
      {"F1 Down Enter F4 F1 Up Enter F4", " 7264lb /32900kg", "  108in / 2746mm"},
  };
  for (const auto& c : cases) {
    const Frame& f = Open(c.keys);
    EXPECT_EQ(TextAt(f, 448, 64, 16), c.mass) << c.keys;
    EXPECT_EQ(TextAt(f, 448, 72, 16), c.width) << c.keys;
  }
}

TEST_F(MiscScreenTest, WheelsSummaryPutsTheMinusOneCellLeft) {
  // Summary cells hold the coordinate divided by 64: 128 shows as 2, 6400 as 100 and 3000 as 46,
  // with the fraction dropped. X and Z show a sign and a magnitude, while Y shows the low byte of
  // the shifted pattern, so -64 gives 1023 and then 255.
  Wheel(0, 1, 128);
  Wheel(2, 1, -64);
  Wheel(1, 2, 6400);
  Wheel(2, 2, -6400);  // keeps the Z sum at 0 with the others
  const Frame& f = Open();
  // A negative X or Z is read from one cell further left, at 448 instead of 456 or 544 instead of
  // 552, because the minus has a cell of its own before the three digits.
  ExpectTexts(f, {
                     {456, 212, "X", kDarkGrey},
                     {504, 212, "Y", kDarkGrey},
                     {552, 212, "Z", kDarkGrey},
                     {408, 220, "FL", kDarkGrey},
                     {448, 220, "- 36", kDarkGrey},
                     {496, 220, "  2", kDarkGrey},
                     {552, 220, " 46", kDarkGrey},
                     {408, 228, "FR", kDarkGrey},
                     {456, 228, " 36", kDarkGrey},
                     {496, 228, "  0", kDarkGrey},
                     {552, 228, "100", kDarkGrey},
                     {408, 236, "RR", kDarkGrey},
                     {456, 236, " 36", kDarkGrey},
                     {496, 236, "255", kDarkGrey},  // -64 is 65472, shifted 1023
                     {544, 236, "-100", kDarkGrey},
                     {408, 244, "RL", kDarkGrey},
                     {448, 244, "- 36", kDarkGrey},
                     {496, 244, "  0", kDarkGrey},
                     {544, 244, "- 46", kDarkGrey},
                     {408, 260, "(CAR1 related values)", kDarkGrey},
                 });
}

TEST_F(MiscScreenTest, WarningOnlyForUnbalancedWheels) {
  const std::vector<Text> warning = {
      {258, 284, "Invalid Coordinates, please check values.", kLightRed},
      {258, 292, "Tip: the sum of all X, Y and Z must be 0", kDarkGrey},
      {258, 300, "     to avoid car misbehaviour.", kDarkGrey},
  };
  // The rectangle covers the three warning lines, from 284 to 284 + 3 * 8 - 1 = 307. Both colours
  // must be absent because the first line is light red and the two tip lines are dark grey.
  EXPECT_FALSE(test::AnyPixelOf(Open(), 258, 284, 634, 307, kLightRed));
  EXPECT_FALSE(test::AnyPixelOf(result_.LastFrame(), 258, 284, 634, 307, kDarkGrey));

  Wheel(0, 1, 1);
  // Adds to the change above, and car_ keeps both values, so the editing session below starts from
  // the same unbalanced file.
  Wheel(1, 1, -1);  // the Y values sum to 0, yet each must be 0
  ExpectTexts(Open(), warning, "Y values 1, -1, 0, 0");

  // Editing a coordinate back to balance clears the warning on the next full draw: front
  // left Y to 0, front right Y to 0 (typing 0 over the units of 1, and over every digit of 65535).
  const Frame& fixed = Open(
      "Tab Tab Down Enter 0 Enter Down Down Down Enter "
      "Left Left Left Left 0 0 0 0 0 Enter");
  // Two Tabs and a Down reach row 11, front left Y, and three more Downs reach row 14, front right
  // Y. Wheel rows are 8 pixels apart from 212, which puts these values at 220 and 244.
  EXPECT_EQ(TextAt(fixed, 206, 220, 5), "    0");
  EXPECT_EQ(TextAt(fixed, 206, 244, 5), "    0");
  EXPECT_FALSE(test::AnyPixelOf(fixed, 258, 284, 634, 307, kLightRed));
}

TEST_F(MiscScreenTest, KeyHintsAndTheInsHint) {
  // Leaves out the Ins hint, whose colour depends on the selected row, so the same list can be
  // checked on any row.
  const std::vector<Text> hints = {
      {8, 456, "Tab", kKeyRed},
      {40, 456, "Cycle section", kDarkGrey},
      {160, 456, "\x18/\x19/\x1b/\x1a", kKeyRed},
      {224, 456, "Select", kDarkGrey},
      {288, 456, "Enter", kKeyRed},
      {336, 456, "Edit", kDarkGrey},
  };
  const Frame& core = Open();
  ExpectTexts(core, hints, "row 1");
  EXPECT_EQ(core.At(5, 451), kWhite);
  EXPECT_EQ(core.At(634, 451), kWhite);
  // Off the wheel rows the Ins hint is drawn in the background colour.
  ExpectTexts(core, {{384, 456, "Ins", kGrey}, {416, 456, "Edit CAR1 value", kGrey}}, "row 1");

  ExpectTexts(Open("Tab Tab"),
              {{384, 456, "Ins", kKeyRed}, {416, 456, "Edit CAR1 value", kDarkGrey}}, "row 10");
  // Two Tabs select row 10 and 11 Downs lead to row 21, the last wheel row. One more Down crosses
  // into the grip section, where the Ins hint must go dim.
  const std::string toRow21 = "Tab Tab " + RepeatKey("Down", 11);
  ExpectTexts(Open(toRow21), {{384, 456, "Ins", kKeyRed}, {416, 456, "Edit CAR1 value", kDarkGrey}},
              "row 21");
  // Stored now because the next Open runs another session and the counter then describes that one.
  const int drawsOnRow21 = LoopStats().fullDraws;
  const Frame& row22 = Open(toRow21 + "Down");
  EXPECT_EQ(LoopStats().fullDraws, drawsOnRow21) << "repainted in place";
  ExpectTexts(row22, {{384, 456, "Ins", kGrey}, {416, 456, "Edit CAR1 value", kGrey}}, "row 22");
  // With no full redraw to clear the surface, the old hint has to be painted over completely. The
  // area ends at 416 + 15 * 8 - 1 = 535, the last column of "Edit CAR1 value".
  EXPECT_FALSE(test::AnyPixelOf(row22, 384, 456, 535, 463, kKeyRed));
  EXPECT_FALSE(test::AnyPixelOf(row22, 384, 456, 535, 463, kDarkGrey));
  ExpectTexts(row22, hints, "row 22");
}

TEST_F(MiscScreenTest, SelectionMovesWithoutFullRedraw) {
  // Tab goes to the first row of the next section (1, 5, 10, 22, 27) from anywhere inside one, and
  // from the last section back to row 1. Up and Down wrap between rows 1 and 28.
  const struct {
    const char* keys;
    int row;
  } cases[] = {
      {"Tab", 5},
      {"Tab Tab", 10},
      {"Tab Tab Tab", 22},
      {"Tab Tab Tab Tab", 27},
      {"Tab Tab Tab Tab Tab", 1},
      {"Up", 28},
      {"Up Down", 1},
      {"Up Up Tab", 1},
      {"Tab Down Tab", 10},
  };
  // The cost of opening the screen with no further keys; each sequence below must add nothing to
  // it.
  const int opened = FullDraws("");
  for (const auto& c : cases) {
    const Frame& f = Open(c.keys);
    EXPECT_EQ(LoopStats().fullDraws, opened) << c.keys;
    // Rows 1, 5, 10, 22, 27 and 28 at their label positions.
    const struct {
      int row, x, y;
    } rows[] = {{1, 60, 56},   {5, 60, 144},  {10, 164, 212},
                {22, 60, 336}, {27, 60, 408}, {28, 60, 416}};
    // The first cell of a label is enough to tell its colour. Checking the other rows as well
    // proves that the row left behind was repainted dark grey, not only that the new one turned
    // white.
    for (const auto& r : rows) {
      EXPECT_EQ(ColourOfTextAt(f, r.x, r.y, 1), r.row == c.row ? kWhite : kDarkGrey)
          << c.keys << ", row " << r.row;
    }
  }
}

TEST_F(MiscScreenTest, EnterOpensTheEditorOfEachRow) {
  // In row order: the title of row n is at index n - 1. The array takes its size from
  // kMiscRowCount, so a changed row count needs this list changed too.
  const std::array<const char*, kMiscRowCount> titles = {
      "Car Mass",
      "Braking Power",
      "Aerodynamic Resistance",
      "Oversteering",
      "Width (half)",
      "Height",
      "Length (half)",
      "Colision Radius",
      "Onboard Car Height",
      "Front Left X (negative convertion)",
      "Front Left Y",
      "Front Left Z",
      "Front Right X",
      "Front Right Y",
      "Front Right Z",
      "Rear Right X",
      "Rear Right Y",
      "Rear Right Z (negative convertion)",
      "Rear Left X (negative convertion)",
      "Rear Left Y",
      "Rear Left Z (negative convertion)",
      "Base Grip",
      "Grip Modifier for Asphalt",
      "Grip Modifier for Dirt",
      "Grip Modifier for Ice",
      "Grip Modifier for Grass",
      "Speedo Needle Color",
      "Tacho Needle Color (0 = speedo color)",
  };
  for (int row = 1; row <= kMiscRowCount; ++row) {
    const std::string title = titles[static_cast<std::size_t>(row - 1)];
    const Frame& box = Open(ToRow(row) + "Enter");
    EXPECT_EQ(TextAt(box, 168, 168, static_cast<int>(title.size())), title) << "row " << row;
    const bool colour = row >= 27;
    // Checked in both directions: rows 27 and 28 must show the strip, and the number editors must
    // not have a dark grey pixel there.
    EXPECT_EQ(test::AnyPixelOf(box, 192, 221, 207, 225, kDarkGrey), colour)
        << "row " << row << ": the colour picker's palette strip";
    if (colour) continue;
    // Front left X, rear right Z, rear left X and rear left Z, the four coordinates that are
    // negative in the balanced car. The other number rows must leave the sign cell blank.
    const bool negated = row == 10 || row == 18 || row == 19 || row == 21;
    EXPECT_EQ(TextAt(box, 292, 192, 1), negated ? "-" : " ") << "row " << row;
  }
}

TEST_F(MiscScreenTest, InsOpensTheCar1EditorOfEachWheelRow) {
  const std::array<const char*, 12> titles = {
      "Front Left X (CAR1 relative value)",  "Front Left Y (CAR1 relative value)",
      "Front Left Z (CAR1 relative value)",  "Front Right X (CAR1 relative value)",
      "Front Right Y (CAR1 relative value)", "Front Right Z (CAR1 relative value)",
      "Rear Right X (CAR1 relative value)",  "Rear Right Y (CAR1 relative value)",
      "Rear Right Z (CAR1 relative value)",  "Rear Left X (CAR1 relative value)",
      "Rear Left Y (CAR1 relative value)",   "Rear Left Z (CAR1 relative value)",
  };
  // The balanced car: X -2304, 2304, 2304, -2304 and Z 3000, 3000, -3000, -3000 show as 36
  // and 46 in CAR1 units, each with its sign convention.
  const std::array<const char*, 12> shown = {"-   36", "     0", "    46", "    36",
                                             "     0", "    46", "    36", "     0",
                                             "-   46", "-   36", "     0", "-   46"};
  for (int i = 0; i < 12; ++i) {
    const std::string title = titles[static_cast<std::size_t>(i)];
    // Two Tabs select row 10, so i further Downs select the row of coordinate i, in the same order
    // as both arrays.
    const Frame& box = Open("Tab Tab " + RepeatKey("Down", i) + "Ins");
    EXPECT_EQ(TextAt(box, 168, 168, static_cast<int>(title.size())), title);
    EXPECT_EQ(TextAt(box, 292, 192, 6), shown[static_cast<std::size_t>(i)]) << title;
  }
}

TEST_F(MiscScreenTest, InsOffTheWheelRowsDoesNothing) {
  // Rows 9 and 22 border the wheel rows 10 to 21 on either side, and 1 and 28 are the ends of the
  // list.
  for (int row : {1, 9, 22, 28}) {
    const int before = FullDraws(ToRow(row));
    const Frame& f = Open(ToRow(row) + "Ins");
    EXPECT_EQ(LoopStats().fullDraws, before) << "row " << row;
    // After an edit these three cells read "F10", so blanks here show that the car still counts as
    // unmodified.
    EXPECT_EQ(TextAt(f, 488, 464, 3), "   ") << "row " << row << ": not marked modified";
  }
}

TEST_F(MiscScreenTest, InsEditOfFrontLeftXIsSavedInCar1Units) {
  // -2304 shows as "-" and 36; entering 40 stores -2560 (40 * 64, negated back).
  const std::string edit = "Tab Tab Ins Left 4 0 Enter";
  const Frame& f = Open(edit);
  // The stored -2560 appears as 65536 - 2560 = 62976. The X values now sum to -2560 + 2304 + 2304
  // - 2304 = -256, which brings up the warning checked next.
  ExpectTexts(f, {{206, 212, "62976", kWhite}, {448, 220, "- 40", kDarkGrey}});
  ExpectTexts(f, {{258, 284, "Invalid Coordinates, please check values.", kLightRed}},
              "the X values no longer balance");
  EXPECT_EQ(TextAt(f, 488, 464, 3), "F10");
  // The expected file is a copy, so car_ keeps -2304 and ExpectSavedAs repeats the same edit from
  // the original value.
  test::CarFileBuilder expected = car_;
  expected.SimWord(sim::WheelCoord(0), Word(-2560));
  ExpectSavedAs(edit, expected);
}

TEST_F(MiscScreenTest, EditsOfEachKindAreSavedExactly) {
  // The named values are set after the pattern so that they hold whatever it writes. Rear left Z
  // is set again below for the same reason, as the second case edits it.
  car_.SimPattern(11).SimWord(sim::kCarMass, 1000).SimByte(sim::kTachoNeedleColor, 5);
  Wheel(3, 2, -3000);
  const struct {
    const char* keys;
    std::size_t offset;
    uint16_t word;
    // Marks a field one byte wide. The two needle colours share a word, so expecting a full word
    // for the tacho would also claim a change to a neighbouring byte.
    bool isByte;
  } cases[] = {
      // Car mass 1000 -> 1234 (the mark starts on the units; Left moves it to the thousands).
      {"Enter Left Left Left 1 2 3 4 Enter", sim::kCarMass, 1234, false},
      // Rear left Z, shown negated as 3000 -> 3100, stored as -3100.
      {"Up Up Up Up Up Up Up Up Enter Left Left 1 Enter", sim::WheelCoord(11), Word(-3100), false},
      // Tacho needle colour 5 -> 12.
      {"Up Enter Left 1 2 Enter", sim::kTachoNeedleColor, 12, true},
      // Esc keeps the value; the file is written unchanged.
      {"Tab Enter Esc", sim::kCarMass, 1000, false},
  };
  for (const auto& c : cases) {
    // Starts from the unedited car, so each expected file differs from it in one field at most. In
    // the Esc case the value put in is the 1000 already there, which leaves the copy equal to
    // car_.
    test::CarFileBuilder expected = car_;
    if (c.isByte) {
      expected.SimByte(c.offset, static_cast<uint8_t>(c.word));
    } else {
      expected.SimWord(c.offset, c.word);
    }
    ExpectSavedAs(c.keys, expected);
  }
}

// The key routine's contract with the main loop: where each key moves the selection and
// whether it asks for a full redraw.
TEST(MiscKeyTest, SelectionKeys) {
  const struct {
    int16_t row;
    KeyCode key;
    bool redraw;
    int16_t rowAfter;
  } cases[] = {
      {1, key::kTab, false, 5},   {4, key::kTab, false, 5},       {5, key::kTab, false, 10},
      {9, key::kTab, false, 10},  {10, key::kTab, false, 22},     {21, key::kTab, false, 22},
      {22, key::kTab, false, 27}, {26, key::kTab, false, 27},     {27, key::kTab, false, 1},
      {28, key::kTab, false, 1},  {1, key::kUp, false, 28},       {28, key::kDown, false, 1},
      {12, key::kUp, false, 11},  {12, key::kDown, false, 13},    {1, key::kIns, false, 1},
      {9, key::kIns, false, 9},   {22, key::kIns, false, 22},     {28, key::kIns, false, 28},
      {3, key::kLeft, false, 3},  {3, key::kRight, false, 3},     {3, 'x', false, 3},
      {3, key::kPgDn, false, 3},  {3, key::kBackspace, false, 3},
  };
  for (const auto& c : cases) {
    // Clears the car state left by the previous case, so a modified flag seen below can only come
    // from the key under test.
    ResetCarState();
    Shell().selectedItem = c.row;
    EXPECT_EQ(HandleMiscKey(c.key), c.redraw) << "row " << c.row << " key " << c.key;
    EXPECT_EQ(Shell().selectedItem, c.rowAfter) << "row " << c.row << " key " << c.key;
    EXPECT_FALSE(Car().modifiedFlag) << "row " << c.row << " key " << c.key;
  }
}

TEST(MiscKeyTest, EnterOnARowOutsideTheScreenIsAnInternalError) {
  // The nearest values on either side of the valid rows 1 to 28.
  for (int16_t row : {0, 29}) {
    Shell().selectedItem = row;
    EXPECT_THROW(HandleMiscKey(key::kEnter), FatalError) << row;
  }
  // The loop leaves row 29 selected in state that outlives this test, so it is reset for whatever
  // runs next in the same process.
  ResetShellState();
}

}  // namespace
}  // namespace wb
