// The Gears screen as the user sees it: a one-car garage is opened with Enter, F3 goes to the
// Gears screen, keys are typed, and the frame (and the saved file) are read back.
#include "screens/gears_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "model/gear_model.h"
#include "platform/font8x8.h"
#include "shell/shell_state.h"
#include "shell/utilities.h"
#include "support/car_builder.h"
#include "support/fault_fs.h"
#include "support/palette.h"
#include "support/screen_reader.h"
#include "support/session_runner.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

using namespace test::palette;

using test::AnyPixelOf;
using test::ColourOfTextAt;
using test::TextAt;

constexpr int kBackground = 0;  // a cleared surface; index 0 shows the background grey

// The table's rows and cells.
int RowY(int row) {
  // Row 0 is neutral and row k is gear k: gear 4 is at y = 376, and the seventh row ends at y =
  // 399.
  return 344 + 8 * row;
}
// Left edges of the Ratio, Pos-X and Pos-Y cells. Each holds five characters, 40 pixels, with 16
// pixels to the next.
constexpr std::array<int, 3> kCellX = {108, 164, 220};
// The speed columns (idle, shift down, shift up, maximum).
constexpr std::array<int, 4> kSpeedX = {396, 444, 492, 540};

// The approximate ratio of a row: five cells at x = 274 with a point drawn at (294, y + 1).
// The point's pixels are those its glyph sets there (in the third cell, below and right of the
// digit); they are taken away to read the digits (a '4' in the third cell shares one of them).
constexpr int kApproxPointX = 294;
template <typename Visit>
void ForEachPointPixel(int row, Visit visit) {
  // Taking the shape from the font keeps the helpers in step with the glyph that is really drawn.
  const uint8_t* point = Glyph('.');
  for (int dy = 0; dy < kGlyphSize; ++dy) {
    for (int dx = 0; dx < kGlyphSize; ++dx) {
      // The top bit of a glyph row is its leftmost pixel.
      if (point[dy] & (0x80 >> dx)) visit(kApproxPointX + dx, RowY(row) + 1 + dy);
    }
  }
}
// Clears the point in a copy of the frame and reads the five cells from it. A digit pixel under
// the point is lost too, so choose test ratios whose third character is not a 4.
std::string ApproxRatioAt(const Frame& frame, int row) {
  Frame withoutPoint = frame;
  ForEachPointPixel(row, [&](int x, int y) { withoutPoint.pixels[y * kScreenWidth + x] = 0; });
  return TextAt(withoutPoint, 274, RowY(row), 5);
}
// True when each pixel of the point has the given colour. The pixels around it are not looked at,
// since digits may reach there.
bool HasDecimalPoint(const Frame& frame, int row, int colour) {
  bool drawn = true;
  ForEachPointPixel(row, [&](int x, int y) { drawn = drawn && frame.At(x, y) == colour; });
  return drawn;
}

int Length(const std::string& text) {
  return static_cast<int>(text.size());
}

// Bounds, Gears and Knob change car_ in memory; the next Open writes it to disk and runs a session
// on it. Reopen skips the writing, for tests that go on with a file an earlier session saved or
// that must stay as it is.
class GearsScreenTest : public ::testing::Test {
 protected:
  GearsScreenTest() {
    // A four-gear car whose figures are easy to check: gear k reaches 64k mph at 6400 rpm.
    Bounds(1000, 3200, 4800, 6400);
    // Speed is rpm * 256 / ratio: 6400 * 256 / 25600 = 64 mph for gear 1 and 6400 * 256 / 6400 =
    // 256 mph for gear 4.
    Gears(4, {500, 25600, 12800, 8533, 6400});
    // All seven rows get a position, also those beyond the gear count, so a label drawn for an
    // unused gear would land at a known place.
    for (std::size_t k = 0; k < sim::kGearRows; ++k) Knob(k, 10 * k, 70 - 10 * k);
  }

  void Bounds(uint16_t idle, uint16_t down, uint16_t up, uint16_t max) {
    // The values go in as given, without any check of their order, so that tests can build cars
    // with impossible bounds.
    car_.SimWord(sim::kIdleRpm, idle)
        .SimWord(sim::kShiftDownRpm, down)
        .SimWord(sim::kShiftUpRpm, up)
        .SimWord(sim::kMaxRpm, max);
  }
  // The count and the ratios of rows N, 1, 2 ...; rows not given are 0.
  void Gears(uint8_t count, const std::vector<uint16_t>& ratios) {
    // The count is independent of the number of ratios, so a file with 0 or 255 gears can be made
    // although the table has seven rows.
    car_.SimByte(sim::kGearCount, count);
    for (std::size_t k = 0; k < sim::kGearRows; ++k) {
      // Missing ratios are written as 0 to clear what an earlier call in the same test left there.
      car_.SimWord(sim::GearRatio(k), k < ratios.size() ? ratios[k] : 0);
    }
  }
  void Knob(std::size_t row, uint16_t x, uint16_t y) {
    car_.SimWord(sim::KnobPosX(row), x).SimWord(sim::KnobPosY(row), y);
  }

  // Opens the garage's only car on the Gears screen, types keys, returns the last frame.
  const Frame& Open(const std::string& keys = "") {
    // Writing the car again discards whatever an earlier session saved.
    test::WriteCar(dir_.Path(), "B1B2", car_);
    return Reopen(keys);
  }
  // The same with the file as the last session left it.
  const Frame& Reopen(const std::string& keys) {
    result_ = test::RunSession(dir_.Path(), {.keys = "Enter F3 " + keys});
    return result_.LastFrame();
  }
  std::vector<unsigned char> FileOnDisk() const {
    return test::ReadBytes(dir_.Path() / test::ResFileName("B1B2"));
  }
  // The white cell of the table (its SelectedItem), or 0 when none or several are white.
  static int SelectedCell(const Frame& f) {
    int selected = 0;
    for (int row = 0; row < 7; ++row) {
      for (int column = 0; column < 3; ++column) {
        if (ColourOfTextAt(f, kCellX[column], RowY(row), 5) != kWhite) continue;
        if (selected != 0) return 0;
        // Cells are numbered from 1 along the rows: gear 4's ratio is 3 * 4 + 0 + 1 = 13. The
        // search goes on after a hit, so an old highlight that was not repainted gives 0 instead
        // of passing unnoticed.
        selected = 3 * row + column + 1;
      }
    }
    return selected;
  }

  test::TempDir dir_;
  test::CarFileBuilder car_;
  test::SessionResult result_;
};

TEST_F(GearsScreenTest, TableHeadingsAndHints) {
  const Frame& f = Open();
  EXPECT_EQ(TextAt(f, 588, 1, 5), "Gears");
  EXPECT_EQ(ColourOfTextAt(f, 588, 1, 5), kWhite);
  EXPECT_EQ(TextAt(f, 304, 1, 4), "B1B2");
  // The positions are those on the screen, not computed from the columns: the shift-up figure in
  // the heading starts at 490, while the speeds below it start at 492.
  const struct {
    int x, y;
    std::string text;
    int colour;
  } texts[] = {
      {60, 328, "Gear", kWhite},
      {108, 328, "Ratio", kWhite},
      {164, 328, "Pos-X", kWhite},
      {220, 328, "Pos-Y", kWhite},
      {88, 408, "Number of gears:", kDarkGrey},
      {224, 408, "4", kGreen},
      {356, 320, "Velocities[mph]", kWhite},
      {356, 336, "Gear", kWhite},
      {396, 328, "rpmi@", kWhite},
      {444, 328, "rpm-@", kWhite},
      {492, 328, "rpm+@", kWhite},
      {540, 328, "rpm!@", kWhite},
      {396, 336, " 1000", kWhite},
      {444, 336, " 3200", kWhite},
      {490, 336, " 4800", kWhite},
      {540, 336, " 6400", kWhite},
      {278, 328, "Approx.", kWhite},
      {278, 336, "Ratio(*)", kWhite},
      {278, 432, "(*) Direct Drive relation (128000 = 1:1)", kDarkGrey},
      {8, 456, "+/-", kKeyRed},
      {40, 456, "Change #gears", kDarkGrey},
      {160, 456, "\x18/\x19/\x1b/\x1a", kKeyRed},
      {224, 456, "Select", kDarkGrey},
      {288, 456, "Enter", kKeyRed},
      {336, 456, "Edit", kDarkGrey},
      {384, 456, "PgUp", kKeyRed},
      {424, 456, "Adj Approx.", kDarkGrey},
      {520, 456, "PgDn", kKeyRed},
      {560, 456, "Equalize", kDarkGrey},
      {192, 464, "Gears", kWhite},
      {112, 464, "Engine", kDarkGrey},
  };
  for (const auto& t : texts) {
    EXPECT_EQ(TextAt(f, t.x, t.y, Length(t.text)), t.text);
    EXPECT_EQ(ColourOfTextAt(f, t.x, t.y, Length(t.text)), t.colour) << t.text;
  }
  // Lines under the three blocks' headings and above the hints.
  const struct {
    // Both ends are inclusive. The checks after the loop look one pixel further right, at 260, 580
    // and 339, where the line must have stopped.
    int left, right, y;
  } lines[] = {{60, 259, 339}, {356, 579, 347}, {278, 338, 347}, {5, 634, 451}};
  for (const auto& line : lines) {
    EXPECT_EQ(f.At(line.left, line.y), kWhite) << "line at y = " << line.y;
    EXPECT_EQ(f.At(line.right, line.y), kWhite) << "line at y = " << line.y;
  }
  EXPECT_EQ(f.At(260, 339), kBackground);
  EXPECT_EQ(f.At(580, 347), kBackground);
  EXPECT_EQ(f.At(339, 347), kBackground);
  EXPECT_EQ(TextAt(f, 488, 464, 8), std::string(8, ' ')) << "nothing changed yet";
}

TEST_F(GearsScreenTest, AllSevenRowsWithTheCursorOnNeutralsRatio) {
  const Frame& f = Open();
  const std::array<const char*, 7> ratios = {"  500", "25600", "12800", " 8533",
                                             " 6400", "    0", "    0"};
  for (int row = 0; row < 7; ++row) {
    const int y = RowY(row);
    // Picks one character, so row 0 is labelled N and the others with their gear number.
    EXPECT_EQ(TextAt(f, 60, y, 1), std::string(1, "N123456"[row]));
    EXPECT_EQ(TextAt(f, 108, y, 5), ratios[row]) << "row " << row;
    EXPECT_EQ(TextAt(f, 164, y, 5), FormatWord5(static_cast<uint16_t>(10 * row)));
    EXPECT_EQ(TextAt(f, 220, y, 5), FormatWord5(static_cast<uint16_t>(70 - 10 * row)));
    // The label of the cursor's row is highlighted along with the cell, here neutral's.
    EXPECT_EQ(ColourOfTextAt(f, 60, y, 1), row == 0 ? kWhite : kDarkGrey) << "row " << row;
  }
  EXPECT_EQ(SelectedCell(f), 1);
}

TEST_F(GearsScreenTest, SpeedsAndApproximateRatiosOfTheGearsInUse) {
  const Frame& f = Open();
  // Gear 3 at idle is 1000 * 256 / 8533 = 30 mph. Its approximate ratio is 8533 / 128 = 66.66,
  // which is cut to 66 and reads as 0.66.
  const struct {
    int gear;
    std::array<const char*, 4> speeds;
    const char* approx;  // ratio / 128, read as hundredths with the point
  } rows[] = {
      {1, {"   10", "   32", "   48", "   64"}, "  200"},
      {2, {"   20", "   64", "   96", "  128"}, "  100"},
      {3, {"   30", "   96", "  144", "  192"}, "   66"},
      {4, {"   40", "  128", "  192", "  256"}, "   50"},
  };
  for (const auto& row : rows) {
    const int y = RowY(row.gear);
    EXPECT_EQ(TextAt(f, 356, y, 1), std::to_string(row.gear));
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(TextAt(f, kSpeedX[j], y, 5), row.speeds[j]) << "gear " << row.gear;
      EXPECT_EQ(ColourOfTextAt(f, kSpeedX[j], y, 5), kDarkGrey) << "gear " << row.gear;
    }
    EXPECT_EQ(ApproxRatioAt(f, row.gear), row.approx) << "gear " << row.gear;
    EXPECT_TRUE(HasDecimalPoint(f, row.gear, kDarkGrey)) << "gear " << row.gear;
  }
  for (int row = 5; row <= 6; ++row) {
    // From x = 270 the area takes in the approximate ratio and all speed columns, but not the
    // table cells, which do show unused rows.
    EXPECT_FALSE(AnyPixelOf(f, 270, RowY(row), 579, RowY(row) + 7, kDarkGrey))
        << "no figures for row " << row << ", which is not in use";
  }
}

TEST_F(GearsScreenTest, ApproximateRatioReadsAsHundredths) {
  // 640 / 128 = 5, shown as "    5" with a point between the third and fourth cell.
  Gears(1, {0, 640});
  const Frame& f = Open();
  // The cells around the point are blank for a one-digit value, so here the point can be read as a
  // character of its own.
  EXPECT_EQ(TextAt(f, 294, RowY(1) + 1, 1), ".");
  EXPECT_EQ(ColourOfTextAt(f, 294, RowY(1) + 1, 1), kDarkGrey);
  EXPECT_EQ(ApproxRatioAt(f, 1), "    5");
}

TEST_F(GearsScreenTest, GearWithoutRatioShowsNoSpeeds) {
  // Gear 2 has ratio 0, for which no speed can be computed, and stands between two good gears to
  // show that the rows after it are still filled in.
  Gears(3, {0, 12800, 0, 6400});
  const Frame& f = Open();
  EXPECT_EQ(TextAt(f, 356, RowY(2), 1), "2") << "the row is still labelled";
  EXPECT_EQ(ApproxRatioAt(f, 2), "    0") << "its approximate ratio is 0";
  // Starts at 396 and not 270, because the approximate ratio of 0 and its point are drawn in the
  // same grey further left.
  EXPECT_FALSE(AnyPixelOf(f, 396, RowY(2), 579, RowY(2) + 7, kDarkGrey));
  EXPECT_EQ(TextAt(f, 540, RowY(3), 5), "  256");
}

TEST_F(GearsScreenTest, SpeedAbove65535MphReadsAsOutOfRange) {
  // 6400 rpm at ratio 25 is 65536 mph, one more than a word holds.
  Gears(1, {0, 25});
  // Shift up at 6300 rpm gives 6300 * 256 / 25 = 64512 mph, which still fits, next to the maximum,
  // which does not.
  Bounds(0, 0, 6300, 6400);
  const Frame& f = Open();
  EXPECT_EQ(TextAt(f, 396, RowY(1), 5), "    0");
  EXPECT_EQ(TextAt(f, 492, RowY(1), 5), "64512");
  EXPECT_EQ(TextAt(f, 540, RowY(1), 5), "*****");
}

TEST_F(GearsScreenTest, BracketsMarkTheRowsInUse) {
  const struct {
    uint8_t count;
    // Neutral counts as in use, so the green part covers count + 1 rows: for 4 gears it ends at
    // 344 + 5 * 8 - 1 = 383. Counts above 6 end like 6, and for 0 just neutral's row is green.
    int greenEnd;  // the last green pixel; red follows down to y = 400
  } cases[] = {{4, 383}, {1, 359}, {6, 399}, {0, 351}, {9, 399}};
  for (const auto& c : cases) {
    Gears(c.count, {0, 12800});
    const Frame& f = Open();
    // The left and the right bracket. Both run one pixel past the table, to y = 400, so that some
    // red remains even with six gears in use.
    for (int x : {55, 264}) {
      EXPECT_EQ(f.At(x, 344), kGreen) << int(c.count) << " gears, x = " << x;
      EXPECT_EQ(f.At(x, c.greenEnd), kGreen) << int(c.count) << " gears, x = " << x;
      EXPECT_EQ(f.At(x, c.greenEnd + 1), kKeyRed) << int(c.count) << " gears, x = " << x;
      EXPECT_EQ(f.At(x, 400), kKeyRed) << int(c.count) << " gears, x = " << x;
      EXPECT_EQ(f.At(x, 343), kBackground) << int(c.count) << " gears, x = " << x;
      EXPECT_EQ(f.At(x, 401), kBackground) << int(c.count) << " gears, x = " << x;
    }
  }
}

TEST_F(GearsScreenTest, GraphFrameScalesAndBoundLines) {
  const Frame& f = Open();
  EXPECT_EQ(TextAt(f, 60, 40, 18), "RPM/Velocity Graph");
  EXPECT_EQ(f.At(379, 51), kWhite) << "the heading's underline is 40 cells long";
  EXPECT_EQ(f.At(380, 51), kBackground);
  // The blue area spans x = 60 to 329 and y = 56 to 263, that is 270 by 208 pixels.
  EXPECT_EQ(f.At(61, 57), kBlue);
  EXPECT_EQ(f.At(329, 56), kBlue);
  EXPECT_EQ(f.At(330, 56), kBackground);
  EXPECT_EQ(f.At(59, 100), kBackground);
  // The RPM scale right of the area, the speed scale below it.
  EXPECT_EQ(TextAt(f, 340, 260, 5), "    0");
  // The scale has 64 rpm to a pixel, rounded down: 1000 / 64 gives 15 and 13000 / 64 gives 203.
  // The labels start 3 pixels above their tick marks, which are at 263 minus the same height.
  EXPECT_EQ(TextAt(f, 340, 260 - 15, 5), " 1000");
  EXPECT_EQ(TextAt(f, 340, 260 - 203, 5), "13000");
  EXPECT_EQ(f.At(330, 263 - 203), kDarkGrey);
  EXPECT_EQ(f.At(335, 263 - 203), kDarkGrey);
  EXPECT_EQ(TextAt(f, 24, 272, 5), "    0");
  // One pixel is one mph, so 250 mph has its tick at x = 60 + 250 = 310. Five cells from 274 put
  // the label's last digits around it.
  EXPECT_EQ(TextAt(f, 274, 272, 5), "  250");
  EXPECT_EQ(f.At(310, 264), kDarkGrey);
  EXPECT_EQ(f.At(310, 267), kDarkGrey);
  EXPECT_EQ(f.At(310, 268), kBackground);
  // Dotted lines (0xCCCC: two pixels on, two off) at the shift-down, shift-up and maximum
  // rpm, 64 rpm per pixel: y = 213, 188 and 163. Gear lines cross them further right.
  for (int y : {213, 188, 163}) {
    // The pattern starts at the area's left edge, and 320 - 60 = 260 is a multiple of 4, so two
    // lit pixels begin here. Gear 4, the fastest, ends at x = 316 and leaves these columns free.
    EXPECT_EQ(f.At(320, y), kDarkGrey) << y;
    EXPECT_EQ(f.At(321, y), kDarkGrey) << y;
    EXPECT_EQ(f.At(322, y), kBlue) << y;
    EXPECT_EQ(f.At(323, y), kBlue) << y;
  }
  // Idle would be at 263 - 15 = 248. Gear 4's dashed drop crosses this strip at x = 316 but has a
  // gap there: counted from y = 163 its dashes cover 243 to 247 and resume at 251.
  EXPECT_FALSE(AnyPixelOf(f, 300, 248, 329, 248, kDarkGrey)) << "no line for the idle rpm";
}

TEST_F(GearsScreenTest, GraphRefusesBoundsItCannotShow) {
  // The graph needs shift down <= shift up <= maximum, and a maximum from 1 to 13311. The upper
  // limit comes from the area's height: 208 rows of 64 rpm are 13312. Equal bounds are accepted.
  const struct {
    const char* name;
    uint16_t down, up, max;
    bool drawn;
  } cases[] = {
      {"shift up below shift down", 4000, 3999, 6000, false},
      {"maximum below shift up", 3000, 6000, 5999, false},
      {"maximum 0", 0, 0, 0, false},
      {"maximum 13312", 3000, 6000, 13312, false},
      {"maximum 13311", 3000, 6000, 13311, true},
      {"all equal", 5000, 5000, 5000, true},
  };
  for (const auto& c : cases) {
    Bounds(800, c.down, c.up, c.max);
    const Frame& f = Open();
    const std::string first = "Cannot render the RPM/velocity graph:";
    const std::string second = "Bad RPM and/or gear ratio values.";
    if (c.drawn) {
      EXPECT_NE(TextAt(f, 60, 64, Length(second)), second) << c.name;
      EXPECT_EQ(TextAt(f, 340, 260, 5), "    0") << c.name << ": the scale is drawn";
    } else {
      EXPECT_EQ(TextAt(f, 60, 56, Length(first)), first) << c.name;
      EXPECT_EQ(ColourOfTextAt(f, 60, 56, Length(first)), kGreen) << c.name;
      EXPECT_EQ(TextAt(f, 60, 64, Length(second)), second) << c.name;
      EXPECT_EQ(ColourOfTextAt(f, 60, 64, Length(second)), kGreen) << c.name;
      // Five blanks prove that the scale's zero is missing, which the drawn cases show at this
      // place.
      EXPECT_EQ(TextAt(f, 340, 260, 5), "     ") << c.name << ": no scale";
      // The search begins at y = 72, below the two lines of the message.
      EXPECT_FALSE(AnyPixelOf(f, 60, 72, 329, 263, kLightGreen)) << c.name << ": no lines";
      EXPECT_EQ(TextAt(f, 60, 40, 18), "RPM/Velocity Graph") << c.name;
      EXPECT_EQ(f.At(329, 263), kBlue) << c.name;
      EXPECT_EQ(TextAt(f, 60, 328, 4), "Gear") << c.name << ": the rest of the screen is there";
    }
  }
  // 13311 rpm is the top row of the area: its dotted line is at y = 263 - 207 = 56.
  Bounds(800, 3000, 6000, 13311);
  const Frame& top = Open();
  // Two pixels on and two off from x = 60, so 60 is lit and 62 shows the area's blue.
  EXPECT_EQ(top.At(60, 56), kDarkGrey);
  EXPECT_EQ(top.At(62, 56), kBlue);
}

TEST_F(GearsScreenTest, GearLinesStartAtShiftDownAndEndAtMaximum) {
  // Gear k ends at 64k mph and 100 px up (6400 rpm); gears 2..4 start at half that speed, at
  // 50 px (3200 rpm); gear 1 starts at the origin.
  const Frame& f = Open();
  // A point of a gear line is at x = 60 + mph and y = 263 - rpm / 64.
  EXPECT_EQ(f.At(60, 263), kLightGreen) << "gear 1 starts at the origin";
  EXPECT_EQ(f.At(60 + 64, 163), kLightGreen) << "gear 1's end";
  // Gear 2 does 64 mph at shift-down, the speed gear 1 has at maximum, so both points share a
  // column 50 pixels apart.
  EXPECT_EQ(f.At(60 + 64, 213), kWhite) << "gear 2's start";
  EXPECT_EQ(f.At(60 + 128, 163), kWhite) << "gear 2's end";
  EXPECT_EQ(f.At(60 + 96, 213), kWhite) << "gear 3's start";
  EXPECT_EQ(f.At(60 + 192, 163), kWhite) << "gear 3's end";
  EXPECT_EQ(f.At(60 + 128, 213), kLightRed) << "gear 4 (the last) starts";
  EXPECT_EQ(f.At(60 + 256, 163), kLightRed) << "gear 4's end";
  // Dashed (0xF8F8: five on, three off) drops from each end to the bottom of the area.
  const int x = 60 + 256;
  // The first of the five lit pixels is y = 163, covered by the end of the gear line, which leaves
  // four grey ones to see.
  for (int y = 164; y <= 167; ++y) EXPECT_EQ(f.At(x, y), kDarkGrey) << y;
  for (int y = 168; y <= 170; ++y) EXPECT_EQ(f.At(x, y), kBlue) << y;
  // The bottom row is 100 pixels below the end; 100 = 12 * 8 + 4 makes it the fifth and last lit
  // pixel of a dash.
  EXPECT_EQ(f.At(x, 263), kDarkGrey);
}

TEST_F(GearsScreenTest, LineOfAFastGearIsClippedAtTheRightEdge) {
  // 6400 rpm at ratio 2560 is 640 mph: the line ends at x = 269 with h = rounded(100 / f) = 42,
  // f = 640 / 269.
  Gears(1, {0, 2560});
  const Frame& f = Open();
  // Shortening the line must scale its height too, or its slope would change: 100 pixels at 640
  // mph become 42 at 269 mph.
  EXPECT_EQ(f.At(60 + 269, 263 - 42), kLightGreen);
  EXPECT_EQ(f.At(60 + 269, 263 - 43), kBlue);
  EXPECT_EQ(f.At(60 + 269, 263 - 41), kDarkGrey) << "the dashed drop under the end";
  EXPECT_EQ(f.At(60, 263), kLightGreen);
  EXPECT_FALSE(AnyPixelOf(f, 330, 0, 639, 479, kLightGreen)) << "nothing right of the area";
}

TEST_F(GearsScreenTest, GearLineColours) {
  const struct {
    uint8_t count;
    std::array<int, 6> colours;  // of gears 1..6 (0 for no line)
  } cases[] = {
      {1, {kLightGreen, 0, 0, 0, 0, 0}},
      {2, {kLightGreen, kLightRed, 0, 0, 0, 0}},
      {6, {kLightGreen, kWhite, kWhite, kWhite, kWhite, kLightRed}},
      {9, {kLightGreen, kWhite, kWhite, kWhite, kWhite, kLightRed}},  // the six rows there are
  };
  // Gear k ends at 40k mph at 6400 rpm (100 px up).
  const std::array<uint16_t, 6> ratios = {40960, 20480, 13653, 10240, 8192, 6827};
  Bounds(1000, 3200, 4800, 6400);
  for (const auto& c : cases) {
    // The speeds are rounded, not cut: ratio 6827 gives 239.99 mph at 6400 rpm and has to end at
    // 240 for the check below to meet its line.
    Gears(c.count, {0, ratios[0], ratios[1], ratios[2], ratios[3], ratios[4], ratios[5]});
    const Frame& f = Open();
    for (int gear = 1; gear <= 6; ++gear) {
      const int x = 60 + 40 * gear, y = 163;
      // A missing line does not mean a blue pixel, since the dotted line for the maximum rpm also
      // runs along y = 163. So the three gear colours are ruled out one by one.
      if (c.colours[gear - 1] == 0) {
        EXPECT_NE(f.At(x, y), kLightGreen) << int(c.count) << " gears, gear " << gear;
        EXPECT_NE(f.At(x, y), kLightRed) << int(c.count) << " gears, gear " << gear;
        EXPECT_NE(f.At(x, y), kWhite) << int(c.count) << " gears, gear " << gear;
      } else {
        EXPECT_EQ(f.At(x, y), c.colours[gear - 1]) << int(c.count) << " gears, gear " << gear;
      }
    }
  }
}

TEST_F(GearsScreenTest, GearWithoutRatioHasNoLine) {
  Gears(3, {0, 0, 12800, 8533});
  const Frame& f = Open();
  EXPECT_FALSE(AnyPixelOf(f, 60, 56, 329, 263, kLightGreen)) << "gear 1 has no ratio";
  // Gear 2 stays white although it is now the first line drawn: the colour follows the gear's
  // number, not the order of drawing.
  EXPECT_EQ(f.At(60 + 128, 163), kWhite);
  EXPECT_EQ(f.At(60 + 192, 163), kLightRed);
}

TEST_F(GearsScreenTest, SpeedsAbove65535MphKeepTheirLinesOutOfTheArea) {
  // Gear 1 (ratio 8) reaches 65536 mph at 2048 rpm, gear 2 (ratio 4) 65536 mph already at the
  // shift-down 1024 rpm. Cut to 16 bits both would be 0 mph, drawn up the area's left edge.
  Gears(2, {0, 8, 4});
  Bounds(0, 1024, 1024, 2048);
  const Frame& f = Open();
  // Gear 1 at shift-down is 1024 * 256 / 8 = 32768 mph and still fits a word. Gear 2 at the same
  // rpm is 1024 * 256 / 4 = 65536 and does not.
  EXPECT_EQ(TextAt(f, 444, RowY(1), 5), "32768");
  EXPECT_EQ(TextAt(f, 540, RowY(1), 5), "*****");
  EXPECT_EQ(TextAt(f, 444, RowY(2), 5), "*****");
  // Gear 1 runs from the origin to the right edge, rounded to the bottom row.
  EXPECT_EQ(f.At(200, 263), kLightGreen);
  // Stops at 328, because gear 2 is drawn later and covers the last column, 329.
  EXPECT_EQ(f.At(328, 263), kLightGreen);
  EXPECT_FALSE(AnyPixelOf(f, 60, 56, 328, 262, kLightGreen));
  // Gear 2 starts far right of the area and ends on its right edge: nothing of it inside.
  EXPECT_FALSE(AnyPixelOf(f, 60, 56, 328, 263, kLightRed));
  EXPECT_EQ(f.At(329, 263), kLightRed);
  // The search starts just below the dotted shift-down line, which is at y = 263 - 1024 / 64 = 247
  // in the same grey.
  EXPECT_FALSE(AnyPixelOf(f, 60, 248, 60, 262, kDarkGrey)) << "no dashed drop at a wrapped start";
}

TEST_F(GearsScreenTest, KnobPictureWithItsLabels) {
  const Frame& f = Open();
  EXPECT_EQ(TextAt(f, 444, 104, 9), "Knob Pos.");
  EXPECT_EQ(f.At(523, 115), kWhite) << "underline 10 cells long";
  EXPECT_EQ(f.At(524, 115), kBackground);
  // The picture is 80 by 80 pixels, with corners at (444, 120) and (523, 199).
  EXPECT_EQ(f.At(444, 120), kBlue);
  EXPECT_EQ(f.At(523, 199), kBlue);
  EXPECT_EQ(f.At(524, 199), kBackground);
  EXPECT_EQ(f.At(444, 200), kBackground);
  // Neutral and gears 1..4 at (444 + x, 120 + y) with x = 10k and y = 70 - 10k; 5 and 6 are
  // not in use.
  for (int k = 0; k <= 6; ++k) {
    const std::string label(1, "N123456"[k]);
    const int x = 444 + 10 * k, y = 120 + 70 - 10 * k;
    if (k <= 4) {
      EXPECT_EQ(TextAt(f, x, y, 1), label);
      EXPECT_EQ(ColourOfTextAt(f, x, y, 1), kWhite) << label;
    } else {
      // The car has knob positions for gears 5 and 6 as well, so a loop that ignored the gear
      // count would draw their labels here.
      EXPECT_FALSE(AnyPixelOf(f, x, y, x + 7, y + 7, kWhite)) << label;
    }
  }
}

TEST_F(GearsScreenTest, KnobLabelsStayInsideThePicture) {
  Gears(3, {0, 12800, 9000, 6400});
  Knob(0, 100, 10);   // right of the picture
  Knob(1, 200, 400);  // beyond the bottom of the surface
  // The sum must not be cut to 16 bits: 444 + 65535 would wrap to 443, and most of the label would
  // appear at the picture's left edge.
  Knob(2, 65535, 0);  // far right of the surface
  // The label starts at x = 520, so four of its eight columns are inside and the rest must be cut
  // off.
  Knob(3, 76, 30);    // across the picture's right edge
  const Frame& f = Open();
  EXPECT_FALSE(AnyPixelOf(f, 524, 100, 630, 310, kWhite)) << "nothing right of the picture";
  EXPECT_FALSE(AnyPixelOf(f, 444, 200, 523, 310, kWhite)) << "nothing below it";
  EXPECT_TRUE(AnyPixelOf(f, 520, 150, 523, 157, kWhite)) << "the part of \"3\" inside";
  // Ends at 519, just before the visible part of the "3".
  EXPECT_FALSE(AnyPixelOf(f, 444, 120, 519, 199, kWhite)) << "no other label inside";
}

TEST_F(GearsScreenTest, GearCountOfZeroDrawsNoGear) {
  Gears(0, {0, 12800, 6400});
  const Frame& f = Open();
  EXPECT_EQ(TextAt(f, 224, 408, 1), "0");
  EXPECT_FALSE(AnyPixelOf(f, 270, RowY(1), 579, RowY(6) + 7, kDarkGrey)) << "no gear rows";
  for (int colour : {kLightGreen, kLightRed, kWhite}) {
    EXPECT_FALSE(AnyPixelOf(f, 60, 56, 329, 263, colour)) << "no line in colour " << colour;
  }
  // Neutral is drawn whatever the count is, at its own position of (0, 70).
  EXPECT_EQ(TextAt(f, 444 + 0, 120 + 70, 1), "N") << "neutral still has its label";
  EXPECT_FALSE(AnyPixelOf(f, 454, 180, 463, 187, kWhite)) << "no label for gear 1";
}

TEST_F(GearsScreenTest, GearCountAboveSixShowsTheSixRowsThereAre) {
  const struct {
    uint8_t count;
    const char* shown;
  } cases[] = {{9, "9"}, {12, "12"}, {255, "255"}};
  for (const auto& c : cases) {
    // All six gears have a ratio, so a missing figure in row 6 can come only from how the count is
    // handled.
    Gears(c.count, {0, 25600, 12800, 8533, 6400, 5120, 4267});
    const Frame& f = Open();
    const std::string shown = c.shown;
    EXPECT_EQ(TextAt(f, 224, 408, Length(shown)), shown);
    EXPECT_EQ(ColourOfTextAt(f, 224, 408, Length(shown)), kGreen);
    EXPECT_EQ(TextAt(f, 356, RowY(6), 1), "6") << int(c.count);
    // 6400 * 256 / 4267 is 383.97, which rounds to 384; cutting it would show 383.
    EXPECT_EQ(TextAt(f, 540, RowY(6), 5), "  384") << int(c.count);
    // An eighth row would start at y = 400 and would need a ratio from beyond the table.
    EXPECT_FALSE(AnyPixelOf(f, 270, RowY(7), 579, RowY(7) + 7, kDarkGrey)) << "no 8th row";
    EXPECT_EQ(TextAt(f, 444 + 60, 120 + 10, 1), "6") << "the knob shows gears up to 6";
    // 384 mph at 6400 rpm: clipped to 269 mph at rounded(100 * 269 / 384) = 70 px.
    EXPECT_EQ(f.At(60 + 269, 263 - 70), kLightRed) << "gear 6 ends clipped, in red";
  }
}

TEST_F(GearsScreenTest, CursorMovesRepaintInPlace) {
  Open();
  // The draws of a session that only opens the screen. A cursor move that repaints in place must
  // not add to this number.
  const int opened = LoopStats().fullDraws;
  // Four gears make five usable rows. Up from N wraps to gear 4, cell 13, and five times Down
  // passes gear 4 and N to end on gear 1... no, on N, cell 1. Left and Right wrap inside the row,
  // as "Left" going from cell 1 to cell 3 shows.
  const struct {
    const char* keys;
    int cell;
  } cases[] = {
      {"Down", 4},         {"Down Right", 5}, {"Right Right Right", 1},
      {"Left", 3},         {"Up", 13},        {"Up Down", 1},
      {"Down Down Up", 4}, {"Up Left", 15},   {"Down Down Down Down Down", 1},
  };
  for (const auto& c : cases) {
    const Frame& f = Open(c.keys);
    EXPECT_EQ(SelectedCell(f), c.cell) << c.keys;
    const int row = (c.cell - 1) / 3;
    for (int r = 0; r < 7; ++r) {
      EXPECT_EQ(ColourOfTextAt(f, 60, RowY(r), 1), r == row ? kWhite : kDarkGrey)
          << c.keys << ", label of row " << r;
    }
    EXPECT_EQ(LoopStats().fullDraws, opened) << c.keys << " repaints in place";
  }
}

TEST_F(GearsScreenTest, TypedAheadKeysLeaveTheCursorInTheTable) {
  Gears(9, {0, 25600, 12800, 8533, 6400, 5120, 4267});
  // The runs mix count and cursor keys because the cursor can be left on a row that has just gone
  // out of use. In the fourth one Up Left reaches cell 21, the minuses stop at 1 gear, Down goes
  // to N and Up wraps to gear 1 in the third column, cell 6.
  const struct {
    const char* keys;
    int cell;
  } cases[] = {
      {"{ Up Up Down Down Down }", 4},
      {"{ Up - - - - Down Down }", 4},               // 9 to 5 gears: row 6 wraps down to N
      {"{ Up - - - - Up Up }", 13},                  // up from row 6 is row 5, then 4
      {"{ Up Left - - - - - - - - - Down Up }", 6},  // 1 gear: row 6 down to N, up to 1
      {"{ Up + + Right Down Down }", 5},
  };
  for (const auto& c : cases) {
    const Frame& f = Open(c.keys);
    EXPECT_EQ(SelectedCell(f), c.cell) << c.keys;
  }
}

// The key routine's cursor rules, including counts a file may hold.
TEST(GearsKeyTest, CursorWrapsWithinTheRowsInUse) {
  // Vertical moves keep the column: with 3 gears, Up from cell 2 gives 3 * 3 + 2 = 11. With 0
  // gears N is the only row and the cursor stays. With 5 gears cell 19 is on the unused row 6:
  // Down leads to N, cell 1, and Up to row 5, cell 16.
  const struct {
    uint8_t count;
    int16_t item;
    KeyCode key;
    int16_t itemAfter;
  } cases[] = {
      {3, 1, key::kUp, 10},   {3, 2, key::kUp, 11},     {3, 3, key::kUp, 12},
      {3, 10, key::kDown, 1}, {3, 12, key::kDown, 3},   {3, 4, key::kDown, 7},
      {3, 9, key::kRight, 7}, {3, 7, key::kLeft, 9},    {3, 8, key::kLeft, 7},
      {3, 8, key::kRight, 9}, {6, 1, key::kUp, 19},     {6, 21, key::kDown, 3},
      {0, 1, key::kUp, 1},    {0, 2, key::kDown, 2},    {9, 1, key::kUp, 19},
      {9, 19, key::kDown, 1}, {255, 21, key::kDown, 3}, {5, 19, key::kDown, 1},
      {5, 19, key::kUp, 16},  {1, 6, key::kDown, 3},
  };
  for (const auto& c : cases) {
    ResetCarState();
    // Set straight in the car's data, so counts that the plus and minus keys could not reach are
    // tested as well.
    SimData()[sim::kGearCount] = c.count;
    Shell().selectedItem = c.item;
    EXPECT_FALSE(HandleGearsKey(c.key)) << int(c.count) << " gears, item " << c.item;
    EXPECT_EQ(Shell().selectedItem, c.itemAfter)
        << int(c.count) << " gears, item " << c.item << ", key " << c.key;
    // Moving the cursor must not make the editor ask about unsaved changes.
    EXPECT_FALSE(Car().modifiedFlag);
  }
}

TEST(GearsKeyTest, AnyRunOfCountAndCursorKeysStaysInTheTable) {
  const KeyCode keys[] = {'+', '-', key::kUp, key::kDown, key::kLeft, key::kRight};
  for (uint8_t count : {0, 1, 3, 6, 7, 200}) {
    ResetCarState();
    SimData()[sim::kGearCount] = count;
    Shell().selectedItem = 1;
    // A fixed seed for each count repeats the same keys in each run, so a failure can be
    // reproduced from the count and key number in its message.
    uint32_t seed = count + 1u;
    for (int i = 0; i < 500; ++i) {
      // Unsigned arithmetic wraps around by definition, which this generator relies on.
      seed = seed * 1103515245u + 12345u;
      // Uses the upper half of the seed, since the low bits of such a generator repeat after short
      // periods.
      HandleGearsKey(keys[(seed >> 16) % 6]);
      ASSERT_GE(Shell().selectedItem, 1) << "start count " << int(count) << ", key " << i;
      // 21 is the last cell, seven rows of three. The assertion ends the test at the first key
      // that leaves the table.
      ASSERT_LE(Shell().selectedItem, 21) << "start count " << int(count) << ", key " << i;
    }
  }
}

TEST(GearsKeyTest, UnlistedKeysDoNothing) {
  // '=' is in the list to show that it is not taken for '+', with which it shares a key on many
  // keyboards.
  for (KeyCode key : {KeyCode{'x'}, key::kTab, key::kHome, key::kEnd, key::kIns, key::kDel,
                      key::kBackspace, KeyCode{'='}}) {
    ResetCarState();
    SimData()[sim::kGearCount] = 4;
    Shell().selectedItem = 5;
    EXPECT_FALSE(HandleGearsKey(key)) << key;
    EXPECT_EQ(Shell().selectedItem, 5) << key;
    EXPECT_EQ(GearCount(), 4) << key;
    EXPECT_FALSE(Car().modifiedFlag) << key;
  }
}

TEST_F(GearsScreenTest, PlusAndMinusChangeTheCountWithinOneToSix) {
  // The limits stop a key from moving further out of range, but do not correct a count from the
  // file: 9 can go down to 8 and not up to 10, and 0 can go up to 1.
  const struct {
    uint8_t count;
    const char* key;
    const char* shown;
    bool changed;
  } cases[] = {
      {4, "+", "5", true}, {4, "-", "3", true}, {6, "+", "6", false}, {1, "-", "1", false},
      {0, "+", "1", true}, {9, "-", "8", true}, {9, "+", "9", false},
  };
  for (const auto& c : cases) {
    Gears(c.count, {0, 12800, 9000, 6400, 5000, 4000, 3000});
    Open();
    // The baseline comes from the same car without the key. A changed count needs one full redraw,
    // and a refused key needs none and leaves no save hint.
    const int before = LoopStats().fullDraws;
    const Frame& f = Open(c.key);
    const std::string what = std::to_string(c.count) + " gears, " + c.key;
    EXPECT_EQ(TextAt(f, 224, 408, Length(c.shown)), c.shown) << what;
    EXPECT_EQ(TextAt(f, 488, 464, 3), c.changed ? "F10" : "   ") << what;
    EXPECT_EQ(LoopStats().fullDraws, before + (c.changed ? 1 : 0)) << what;
  }
}

TEST_F(GearsScreenTest, MinusLeavesTheCursorOnTheRowItTookOutOfUse) {
  Gears(6, {0, 12800, 9000, 6400, 5000, 4000, 3000});
  // Up wraps from N to gear 6, and the minus then takes that row out of use. As nothing is saved,
  // the sessions below all start from six gears again.
  const Frame& f = Open("Up -");
  EXPECT_EQ(SelectedCell(f), 19) << "the cursor stays on row 6";
  EXPECT_EQ(TextAt(f, 224, 408, 1), "5");
  EXPECT_FALSE(AnyPixelOf(f, 270, RowY(6), 579, RowY(6) + 7, kDarkGrey));
  const Frame& box = Open("Up - Enter");
  EXPECT_EQ(TextAt(box, 168, 168, 16), "Ratio for Gear 6") << "Enter still edits row 6";
  EXPECT_EQ(SelectedCell(Open("Up - Down")), 1) << "Down wraps to N";
  EXPECT_EQ(SelectedCell(Open("Up - Up")), 16) << "Up moves one row up";
}

TEST_F(GearsScreenTest, EnterEditsTheCursorCell) {
  // reach leads from neutral's ratio to the cell. offset is the place of its word in the
  // simulation data, and row and column its place on the screen.
  const struct {
    const char* reach;
    const char* title;
    std::size_t offset;
    int row, column;
  } cases[] = {
      {"", "Ratio for Gear N", sim::GearRatio(0), 0, 0},
      {"Down Right ", "Shifting Knob X for Gear 1", sim::KnobPosX(1), 1, 1},
      {"Down Down Left ", "Shifting Knob Y for Gear 2", sim::KnobPosY(2), 2, 2},
      {"Up ", "Ratio for Gear 4", sim::GearRatio(4), 4, 0},
  };
  for (const auto& c : cases) {
    const std::string reach = c.reach, title = c.title;
    // A session of its own, ended while the box is open, because the title is gone once the edit
    // is finished.
    const Frame& box = Open(reach + "Enter");
    EXPECT_EQ(TextAt(box, 168, 168, Length(title)), title);
    // Type 00042 over the whole field.
    const Frame& f = Open(reach + "Enter Left Left Left Left \"00042\" Enter F10 y");
    EXPECT_EQ(TextAt(f, kCellX[c.column], RowY(c.row), 5), "   42") << title;
    EXPECT_EQ(ColourOfTextAt(f, kCellX[c.column], RowY(c.row), 5), kWhite) << title;
    // Comparing the whole file with a car built with just this word changed also finds stray
    // writes to neighbouring words.
    test::CarFileBuilder expected = car_;
    expected.SimWord(c.offset, 42);
    EXPECT_EQ(FileOnDisk(), expected.Build()) << title << ": only that word changed";
  }
}

TEST_F(GearsScreenTest, EditedRatioMovesItsSpeedsAndLine) {
  // Gear 2's ratio from 12800 to 6400: 128 mph at 3200 rpm, 256 at 6400.
  const Frame& f = Open("Down Down Enter Left Left Left Left \"06400\" Enter");
  // 3200 * 256 / 6400 = 128 and twice that at the maximum, the same figures as gear 4.
  EXPECT_EQ(TextAt(f, 444, RowY(2), 5), "  128");
  EXPECT_EQ(TextAt(f, 540, RowY(2), 5), "  256");
  EXPECT_EQ(ApproxRatioAt(f, 2), "   50");
  EXPECT_EQ(f.At(60 + 256, 163), kLightRed) << "gear 4 still ends there, drawn last";
  // Gear 2 used to end here, at 128 mph and 6400 rpm; a white pixel would mean that the old graph
  // was not cleared.
  EXPECT_NE(f.At(60 + 128, 163), kWhite) << "gear 2's old end is gone";
  EXPECT_EQ(f.At(60 + 128, 213), kLightRed) << "gear 4's start, which gear 2's now shares";
}

TEST_F(GearsScreenTest, EqualizeAnsweredWithNoChangesNothing) {
  // Ratios 1 and 2 for the middle gears are far from any equalized value, so a change could not be
  // missed.
  Gears(4, {0, 12800, 1, 2, 3200});
  const Frame& box = Open("PgDn");
  EXPECT_EQ(TextAt(box, 168, 168, 20), "Equalize Gear Ratios");
  EXPECT_EQ(TextAt(box, 168, 192, 21), "Proceed with changes?");
  const Frame& f = Open("PgDn n");
  EXPECT_EQ(TextAt(f, 108, RowY(2), 5), "    1");
  EXPECT_EQ(TextAt(f, 488, 464, 3), "   ") << "not modified";
}

TEST_F(GearsScreenTest, EqualizedCarIsSavedWithOnlyItsRatiosChanged) {
  // The pattern and the other names give the file distinctive contents, so that damage outside the
  // ratios shows in the comparison.
  car_.SimPattern(7).LongName("Pattern Car").ShortName("PAT");
  Gears(4, {1111, 12800, 1, 2, 3200, 77, 88});
  const Frame& f = Open("PgDn y F10 y");
  // The first and last gear stay and the ones between form a geometric series. The factor is the
  // cube root of 3200 / 12800, about 0.63: 12800 becomes 8063.5 and then 5079.7, stored as 8063
  // and 5080. Gear 5 is not in use and keeps its 77.
  const std::array<const char*, 5> shown = {"12800", " 8063", " 5080", " 3200", "   77"};
  for (int gear = 1; gear <= 5; ++gear) {
    EXPECT_EQ(TextAt(f, 108, RowY(gear), 5), shown[gear - 1]) << "gear " << gear;
  }
  test::CarFileBuilder expected = car_;
  // Neutral's 1111 and the unused 77 and 88 are left as they are in the expected file.
  expected.SimWord(sim::GearRatio(2), 8063).SimWord(sim::GearRatio(3), 5080);
  EXPECT_EQ(FileOnDisk(), expected.Build());
  // And it loads back with the new ratios.
  const Frame& reopened = Reopen("");
  EXPECT_EQ(TextAt(reopened, 108, RowY(2), 5), " 8063");
  EXPECT_EQ(TextAt(reopened, 488, 464, 3), "   ");
}

TEST_F(GearsScreenTest, EqualizedRatiosSurviveASaveOnAFullDisk) {
  Gears(4, {0, 12800, 1, 2, 3200});
  Open();  // lays out the car and the settings file while the disk has room
  const std::vector<unsigned char> original = FileOnDisk();
  test::FaultFs faults;
  faults.DiskFullAfter(100);
  test::ScopedFileSystem installed(faults);
  // Reopen leaves the car file alone, so the comparison with original covers both sessions.
  const Frame& box = Reopen("PgDn y F10 y");
  EXPECT_EQ(TextAt(box, 168, 168, 20), "Error: Save Car B1B2");
  const Frame& f = Reopen("PgDn y F10 y Enter");
  EXPECT_EQ(TextAt(f, 108, RowY(2), 5), " 8063") << "the equalized ratios are still there";
  EXPECT_EQ(TextAt(f, 488, 464, 3), "F10") << "and still unsaved";
  EXPECT_EQ(FileOnDisk(), original) << "the car file is untouched";
  // Looks for partly written files: after the failed saves the directory may hold just the car and
  // the settings.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == test::ResFileName("B1B2") || name == "PITCREW3.CFG")
        << name << " is left behind";
  }
}

TEST_F(GearsScreenTest, EqualizeRefusalIsExplained) {
  // Equalizing needs a ratio other than 0 at both ends and a gear count the table can hold, with
  // more than one gear. Each case has ratio 1 in row 2, so one check can tell for all of them that
  // nothing was written.
  const struct {
    const char* name;
    uint8_t count;
    std::vector<uint16_t> ratios;
  } cases[] = {
      {"gear 1 has ratio 0", 4, {0, 0, 1, 2, 3200}},
      {"the last gear has ratio 0", 4, {0, 12800, 1, 2, 0}},
      {"one gear", 1, {0, 12800, 1}},
      {"seven gears from a file", 7, {0, 12800, 1, 2, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    Gears(c.count, c.ratios);
    // The refusal comes after the question has been answered with y, not in its place.
    const Frame& box = Open("PgDn y");
    EXPECT_EQ(TextAt(box, 168, 168, 15), "Error: Bad Data") << c.name;
    EXPECT_EQ(TextAt(box, 168, 192, 28), "Cannot equalize gear ratios.") << c.name;
    const Frame& f = Open("PgDn y Enter");
    EXPECT_EQ(TextAt(f, 108, RowY(2), 5), "    1") << c.name << ": nothing changed";
    EXPECT_EQ(TextAt(f, 488, 464, 3), "   ") << c.name << ": not modified";
  }
}

TEST_F(GearsScreenTest, AdjustingTheApproximationDivisor) {
  const Frame& box = Open("PgUp");
  EXPECT_EQ(TextAt(box, 168, 168, 27), "Adjust Approximation Ratios");
  // The divisor that turns 12800 into the 100 hundredths of the table, as long as nobody changes
  // it.
  EXPECT_EQ(TextAt(box, 300, 192, 5), "  128");
  // 256 halves every approximate ratio: 25600 -> 100, 12800 -> 50.
  const Frame& halved = Open("PgUp Left Left \"256\" Enter");
  // The edit cursor starts on the last digit. Two steps left reach the first digit of 128, and
  // typing 256 replaces all three.
  EXPECT_EQ(ApproxRatioAt(halved, 1), "  100");
  EXPECT_EQ(ApproxRatioAt(halved, 2), "   50");
  EXPECT_EQ(TextAt(halved, 488, 464, 3), "   ") << "the divisor is not part of the car";
  EXPECT_EQ(TextAt(Open("PgUp Left Left \"256\" Enter PgUp"), 300, 192, 5), "  256");
  const Frame& cancelled = Open("PgUp Left Left \"256\" Esc");
  EXPECT_EQ(ApproxRatioAt(cancelled, 2), "  100") << "Esc keeps 128";
}

TEST_F(GearsScreenTest, DivisorZeroIsAdjustedToTheDefault) {
  const Frame& box = Open("PgUp Left Left \"000\" Enter");
  EXPECT_EQ(TextAt(box, 168, 168, 15), "Error: Bad Data");
  EXPECT_EQ(TextAt(box, 168, 192, 26), "Adjusted to default value.");
  // The first Enter confirms the zero, the second closes the error box.
  const Frame& f = Open("PgUp Left Left \"000\" Enter Enter");
  EXPECT_EQ(ApproxRatioAt(f, 2), "  100") << "12800 / 128 = 100";
  // Opening the box again shows that 128 was really stored, not just used for one drawing.
  EXPECT_EQ(TextAt(Open("PgUp Left Left \"000\" Enter Enter PgUp"), 300, 192, 5), "  128");
}

TEST_F(GearsScreenTest, OpeningACarResetsTheDivisor) {
  // 256, back to the Garage, open the car again: 128. Moving between screens keeps it.
  const std::string set256 = "PgUp Left Left \"256\" Enter ";
  // Each call is a new session that opens the car, so both start from 128 and set 256 themselves.
  EXPECT_EQ(ApproxRatioAt(Open(set256 + "F2 F3"), 2), "   50") << "kept by F2 and F3";
  EXPECT_EQ(ApproxRatioAt(Open(set256 + "F1 Enter F3"), 2), "  100") << "reset on opening";
}

TEST_F(GearsScreenTest, ReachedWithF3AndLeftWithF2) {
  const Frame& f = Open("Down Right F3");
  // Down Right had moved the cursor to cell 5, so cell 1 can only come from the reset.
  EXPECT_EQ(SelectedCell(f), 1) << "F3 on the Gears screen resets the cursor";
  const Frame& engine = Open("F2");
  EXPECT_EQ(TextAt(engine, 580, 1, 6), "Engine");
  // Tab moves the selection on the Engine screen first, to show that its item number is not
  // carried over into the gear table.
  const Frame& back = Open("F2 Tab F3");
  EXPECT_EQ(TextAt(back, 588, 1, 5), "Gears");
  EXPECT_EQ(SelectedCell(back), 1);
}

}  // namespace
}  // namespace wb
