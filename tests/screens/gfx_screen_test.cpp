// The GFX screen as the user sees it: a car is opened, F6 shows its dashboard geometry, keys
// are typed, and the frame and the saved file are read back.
#include "screens/gfx_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "model/gfx_gauges.h"
#include "platform/surface.h"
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

using test::AnyPixelOf;
using test::CarFileBuilder;
using test::ColourOfTextAt;
using test::TextAt;

constexpr int kBackground = 0;  // a cleared surface; index 0 shows the background grey

// A table position (X, Y) is shown at (X + 160, Y + 56).
constexpr int ShownX(int x) {
  return x + 160;
}
constexpr int ShownY(int y) {
  return y + 56;
}

// The result ends with a space, so another key or a second Repeat can be appended directly:
// Repeat("Up", 2) gives "Up Up ". Zero times gives an empty string.
std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key + " ";
  return keys;
}

// All five digits of the number box typed over, then Enter.
std::string Typed(unsigned value) {
  // The zero padding matters: 99 becomes "00099", so no digit of the value already in the box
  // survives. Five digits and the terminator fit in the eight bytes.
  char digits[8];
  std::snprintf(digits, sizeof digits, "%05u", value);
  return std::string("Left Left Left Left \"") + digits + "\" Enter";
}

// Counts whitespace-separated words. FrameAfter uses the result as a frame index, which works as
// long as each word is one key: a {...} batch or a quoted text with spaces would throw the count
// off.
int WordCount(const std::string& keys) {
  std::istringstream words(keys);
  int count = 0;
  for (std::string word; words >> word;) ++count;
  return count;
}

// The panel line of the selected entry.
std::string PanelIndex(const Frame& f) {
  return TextAt(f, 244, 344, 3);
}
std::string PanelX(const Frame& f) {
  return TextAt(f, 296, 344, 3);
}
std::string PanelY(const Frame& f) {
  return TextAt(f, 336, 344, 3);
}
int PanelXColour(const Frame& f) {
  return ColourOfTextAt(f, 296, 344, 3);
}
int PanelYColour(const Frame& f) {
  return ColourOfTextAt(f, 336, 344, 3);
}
// The centre panel. "Center" ends in the first cell of the centre X, which is blank for
// every byte.
std::string CenterX(const Frame& f) {
  return TextAt(f, 288, 344, 4);
}
int CenterXColour(const Frame& f) {
  return ColourOfTextAt(f, 288, 344, 4);
}
std::string CenterY(const Frame& f) {
  return TextAt(f, 320, 344, 5);
}
bool ShowsCenterPanel(const Frame& f) {
  return TextAt(f, 238, 344, 6) == "Center";
}
std::string Heading(const Frame& f) {
  return TextAt(f, 160, 40, 19);
}
// The number of positions as the panel prints it, right-aligned in three cells: 8 reads "  8". The
// digital speedometer leaves this row blank.
std::string Count(const Frame& f) {
  return TextAt(f, 396, 360, 3);
}
// The F10 hint stands for "the car has unsaved changes"; the tests below use it to tell a key that
// edited something from a key that was ignored.
bool ShowsSaveHint(const Frame& f) {
  return TextAt(f, 488, 464, 3) == "F10";
}

// The outline of the 3 x 3 square around (x, y) is all in colour.
bool SquareAt(const Frame& f, int x, int y, int colour) {
  // The middle pixel is skipped, so both an outline and a filled square pass. Tests that care
  // about the difference read the centre pixel themselves.
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if ((dx != 0 || dy != 0) && f.At(x + dx, y + dy) != colour) return false;
    }
  }
  return true;
}

// One piece of text on the bottom rows, with the pixel position of its first cell. Keys and their
// descriptions are separate entries because they differ in colour.
struct Hint {
  int x, y;
  std::string text;
  int colour;
};
void ExpectHints(const Frame& f, const std::vector<Hint>& hints, const std::string& context) {
  for (const Hint& hint : hints) {
    // The cell count comes from the string, so the arrow hints work too: "\x18/\x19" is three
    // one-byte characters and is read as three cells.
    const int n = static_cast<int>(hint.text.size());
    EXPECT_EQ(TextAt(f, hint.x, hint.y, n), hint.text) << context;
    EXPECT_EQ(ColourOfTextAt(f, hint.x, hint.y, n), hint.colour) << context << ": " << hint.text;
  }
}

// Builds one car in memory, writes it to a temporary garage and runs a whole session over it.
// Tests set up car_ first and then call Open, or one of the helpers based on it; a change to car_
// after that has no effect until the next Open writes the file again.
class GfxScreenTest : public ::testing::Test {
 protected:
  // Steering wheel entry i at (100 + 3i, 150 - 3i): entry 0 is shown at (260, 206), the
  // mirror axis.
  void DiagonalDots() {
    // Steps of 3 keep the 3 x 3 squares of neighbouring entries apart, so a colour found around
    // one entry cannot come from the next. The last entry, 30, is (190, 60), shown at (350, 116),
    // still inside the preview.
    for (std::size_t i = 0; i < sim::kSteeringDotCount; ++i) {
      Dot(i, static_cast<uint8_t>(100 + 3 * i), static_cast<uint8_t>(150 - 3 * i));
    }
  }
  void Dot(std::size_t i, uint8_t x, uint8_t y) {
    car_.SimByte(sim::SteeringDotX(i), x).SimByte(sim::SteeringDotY(i), y);
  }
  // The digital speedometer's digits at (10, 20), (19, 20) and (28, 20).
  void Digital(uint16_t count = 3) {
    // A centre Y of zero is what makes the speedometer digital; the centre X does not decide it.
    // The three positions are written whatever the count is, so a test can pass a count of 0 or 1
    // and still know where the digits are.
    car_.SimWord(sim::kSpeedoCenterX, 0).SimWord(sim::kSpeedoCenterY, 0);
    car_.SimWord(sim::kSpeedoPosCount, count);
    for (std::size_t i = 0; i < 3; ++i) {
      car_.SimByte(sim::SpeedoPosX(i), static_cast<uint8_t>(10 + 9 * i));
      car_.SimByte(sim::SpeedoPosY(i), 20);
    }
  }
  // Centre (90, 40), shown at (250, 96); position i at (60 + 5i, 70), shown at (220 + 5i, 126).
  void Analog(uint16_t count = 8) {
    // The whole table is filled even when count is small, so a draw that ran past the count would
    // leave visible dots. The X repeats after 30 entries: it stays between 60 and 205, which fits
    // a byte and stays inside the preview, where 60 + 5 * 103 would do neither.
    car_.SimWord(sim::kSpeedoCenterX, 90).SimWord(sim::kSpeedoCenterY, 40);
    car_.SimWord(sim::kSpeedoPosCount, count);
    for (std::size_t i = 0; i < sim::kSpeedoPositions; ++i) {
      car_.SimByte(sim::SpeedoPosX(i), static_cast<uint8_t>(60 + 5 * (i % 30)));
      car_.SimByte(sim::SpeedoPosY(i), 70);
    }
  }
  // Centre (200, 40); position i at (i, 120).
  void RevMeter(uint16_t count = 10) {
    // The index itself serves as X, which fits a byte because the table has 128 entries. As with
    // the speedometer, entries beyond the count are filled too.
    car_.SimWord(sim::kRevMeterCenterX, 200).SimWord(sim::kRevMeterCenterY, 40);
    car_.SimWord(sim::kRevMeterPosCount, count);
    for (std::size_t i = 0; i < sim::kRevMeterPositions; ++i) {
      car_.SimByte(sim::RevMeterPosX(i), static_cast<uint8_t>(i));
      car_.SimByte(sim::RevMeterPosY(i), 120);
    }
  }

  // Opens the garage's only car on the GFX screen, types keys, returns the last frame.
  const Frame& Open(const std::string& keys = "") {
    // The file is rewritten and a new session run on each call, so one Open never sees edits made
    // by another. The returned reference points into result_, which the next Open replaces: finish
    // reading a frame before opening again, or copy it.
    path_ = test::WriteCar(dir_.Path(), "B1B2", car_);
    result_ = test::RunSession(dir_.Path(), {.keys = "Enter F6 " + keys});
    return result_.LastFrame();
  }
  // Full redraws in one session. Tests run the same keys with and without one extra key and
  // compare: equal numbers mean that the extra key asked for no full redraw. This relies on the
  // counter starting afresh with each session.
  int FullDraws(const std::string& keys) {
    Open(keys);
    return LoopStats().fullDraws;
  }
  // The car file after the keys and a confirmed save.
  std::vector<unsigned char> SavedAfter(const std::string& keys) {
    // F10 and y add two keys after the ones under test. The frame the tested keys led to is
    // therefore the third from the end of result_.frames, and some tests read it there.
    Open(keys + " F10 y");
    return test::ReadBytes(path_);
  }
  // The frame shown while the box opened by the keys' last word waited for its first key.
  const Frame& FrameAfter(const std::string& keys) const {
    // Frame 0 is the one before any key, so the frame after n keys has index n. For "Up Enter" the
    // full key list is "Enter F6 Up Enter", four words, frame 4. It reads the last session, so
    // that session must have started with the same keys.
    return result_.frames.at(static_cast<std::size_t>(WordCount("Enter F6 " + keys)));
  }

  test::TempDir dir_;
  CarFileBuilder car_;
  std::filesystem::path path_;
  test::SessionResult result_;
};

// Gives the file a builder would write, in the type ReadBytes returns. Comparing whole files
// checks the edited bytes and also that no other byte of the car moved.
std::vector<unsigned char> FileOf(const CarFileBuilder& builder) {
  const std::vector<uint8_t> bytes = builder.Build();
  return {bytes.begin(), bytes.end()};
}

TEST_F(GfxScreenTest, SteeringWheelDotsAsFirstShown) {
  DiagonalDots();
  const Frame& f = Open();
  EXPECT_EQ(TextAt(f, 604, 1, 3), "GFX");
  EXPECT_EQ(ColourOfTextAt(f, 604, 1, 3), kWhite);
  EXPECT_EQ(TextAt(f, 392, 464, 3), "GFX");
  EXPECT_EQ(ColourOfTextAt(f, 392, 464, 3), kWhite) << "the current tab";

  // The preview area: blue from (160, 56) to (479, 255), its bottom line grey.
  EXPECT_EQ(f.At(160, 56), kBlue);
  // The preview is 320 x 200 pixels with its top left corner at (160, 56), so its last column is
  // 479 and its last row 255. The pixels just outside are checked as well, to catch an area one
  // pixel too large.
  EXPECT_EQ(f.At(479, 255), kBlue);
  EXPECT_EQ(f.At(160, 256), kGrey);
  EXPECT_EQ(f.At(479, 256), kGrey);
  EXPECT_EQ(f.At(159, 100), kBackground);
  EXPECT_EQ(f.At(480, 100), kBackground);

  EXPECT_EQ(Heading(f), "Steering Wheel Dots");
  EXPECT_EQ(ColourOfTextAt(f, 160, 40, 19), kWhite);
  EXPECT_EQ(f.At(479, 51), kWhite) << "a 40-character underline";
  EXPECT_EQ(f.At(480, 51), kBackground);

  // Entry 0, selected, is squared in light red and then in white by its own mirror image;
  // the other entries are single pixels, their mirror images grey.
  EXPECT_TRUE(SquareAt(f, 260, 206, kWhite));
  EXPECT_EQ(f.At(260, 206), kBlue) << "an outline";
  // Entry 1 is stored as (103, 147) and shown at (263, 203), three pixels right of the axis at
  // 260; its mirror image lies three pixels left of it, at 257. Entries 5 and 30 work out the same
  // way, 15 and 90 pixels from the axis.
  EXPECT_EQ(f.At(263, 203), kGreen) << "entry 1";
  EXPECT_EQ(f.At(257, 203), kGrey) << "entry 1 mirrored";
  EXPECT_EQ(f.At(275, 191), kKeyRed) << "entry 5, a multiple of 5";
  EXPECT_EQ(f.At(245, 191), kGrey) << "entry 5 mirrored";
  EXPECT_EQ(f.At(350, 116), kKeyRed) << "entry 30";
  EXPECT_EQ(f.At(170, 116), kGrey) << "entry 30 mirrored";

  EXPECT_EQ(TextAt(f, 236, 320, 18), "Selected Parameter");
  EXPECT_EQ(ColourOfTextAt(f, 236, 320, 18), kWhite);
  EXPECT_EQ(TextAt(f, 236, 328, 19), "Index    X    Y    ");
  EXPECT_EQ(f.At(419, 339), kWhite) << "a 23-character underline";
  EXPECT_EQ(f.At(420, 339), kBackground);
  EXPECT_EQ(PanelIndex(f), "  0");
  EXPECT_EQ(ColourOfTextAt(f, 244, 344, 3), kDarkGrey);
  EXPECT_EQ(PanelX(f), "100");
  EXPECT_EQ(PanelXColour(f), kWhite);
  EXPECT_EQ(PanelY(f), "150");
  EXPECT_EQ(PanelYColour(f), kDarkGrey);
  EXPECT_EQ(TextAt(f, 372, 344, 6), "Center");
  EXPECT_EQ(ColourOfTextAt(f, 372, 344, 6), kDarkGrey);

  EXPECT_EQ(TextAt(f, 160, 280, 38), "- All positions relative to fullscreen");
  EXPECT_EQ(TextAt(f, 160, 288, 37), "- Only the right-hand dots are stored");
  EXPECT_EQ(TextAt(f, 160, 296, 40), "- Left-hand dots are drawn symmetrically");
  EXPECT_EQ(ColourOfTextAt(f, 160, 296, 40), kDarkGrey);

  ExpectHints(f,
              {{8, 456, "Tab", kKeyRed},
               {40, 456, "Cycle objects", kDarkGrey},
               {160, 456, "\x18/\x19", kKeyRed},
               {192, 456, "Select", kDarkGrey},
               {256, 456, "\x1b/\x1a", kKeyRed},
               {288, 456, "Coordinate", kDarkGrey},
               {384, 456, "Enter", kKeyRed},
               {432, 456, "Edit", kDarkGrey}},
              "steering wheel");
  EXPECT_EQ(f.At(5, 451), kWhite);
  EXPECT_EQ(f.At(634, 451), kWhite);
  EXPECT_EQ(f.At(5, 443), kBackground) << "one hint row";
  EXPECT_FALSE(AnyPixelOf(f, 5, 444, 634, 450, kKeyRed)) << "no upper hint row";
  EXPECT_FALSE(AnyPixelOf(f, 5, 444, 634, 450, kDarkGrey)) << "no upper hint row";
}

TEST_F(GfxScreenTest, UpAndDownWalkTheSteeringWheelEntries) {
  DiagonalDots();
  // The selection is one number: entry e has its X at 2e + 1 and its Y at 2e + 2. Up and Down move
  // by 2 and so keep the coordinate, unless the range is hit. With 31 entries the range is 1 to
  // 62, so 30 Ups reach 61, the X of entry 30, and one more gives 63, which is cut to 62, the Y.
  const struct {
    std::string keys;
    int entry;
    bool y;            // the Y is highlighted, not the X
    const char* note;  // at (372, 344)
    int squareColour;
  } cases[] = {
      {"", 0, false, "Center", kWhite},  // its own mirror image is drawn over it
      {"Right", 0, true, "Center", kWhite},
      {"Up", 1, false, "      ", kLightGreen},
      {"Up Right", 1, true, "      ", kLightGreen},
      {Repeat("Up", 29), 29, false, "      ", kLightGreen},
      {Repeat("Up", 30), 30, false, " Max. ", kLightRed},
      {Repeat("Up", 31), 30, true, " Max. ", kLightRed},  // 63 is brought back to 62
      {"Down", 0, false, "Center", kWhite},               // -1 is brought back to 1
      {"Right Down", 0, false, "Center", kWhite},         // 0 likewise
      {"Up Down", 0, false, "Center", kWhite},
  };
  for (const auto& c : cases) {
    const Frame& f = Open(c.keys);
    char index[4];
    std::snprintf(index, sizeof index, "%3d", c.entry);
    EXPECT_EQ(PanelIndex(f), index) << c.keys;
    EXPECT_EQ(PanelXColour(f), c.y ? kDarkGrey : kWhite) << c.keys;
    EXPECT_EQ(PanelYColour(f), c.y ? kWhite : kDarkGrey) << c.keys;
    EXPECT_EQ(TextAt(f, 372, 344, 6), c.note) << c.keys;
    // Follows from DiagonalDots and the (160, 56) shift. Entry 29 is at (347, 119), its mirror
    // image at (173, 119). For entry 0 both fall on x 260, where the white square drawn later is
    // the one left to see.
    const int x = 260 + 3 * c.entry, mirrorX = 260 - 3 * c.entry, y = 206 - 3 * c.entry;
    EXPECT_TRUE(SquareAt(f, x, y, c.squareColour)) << c.keys;
    EXPECT_TRUE(SquareAt(f, mirrorX, y, kWhite)) << c.keys << ": the mirror image";
  }
}

TEST_F(GfxScreenTest, TabCyclesTheObjectsAndKeepsTheParameterUntilTheDrawClampsIt) {
  DiagonalDots();
  Digital();
  RevMeter(10);
  const std::string onY19 = Repeat("Up", 19) + "Right ";  // parameter 40, the Y of entry 19
  // Each object has its own highest parameter: 62 for the wheel, 6 for the digital speedometer and
  // 20 for a rev meter with 10 positions. Tab leaves the number alone, and it is cut to the new
  // object's range afterwards. In the {Tab Tab} case no frame is drawn between the keys, so the
  // second Tab has to bring 40 down to 6 itself before it moves on to the rev meter.
  const struct {
    std::string keys;
    const char* heading;
    int entry;
    bool y;
  } cases[] = {
      {"Tab", "Digital Speedometer", 0, false},
      {"Tab Tab", "Rev Meter          ", 0, false},
      {"Tab Tab Tab", "Steering Wheel Dots", 0, false},
      {onY19, "Steering Wheel Dots", 19, true},
      {onY19 + "Tab", "Digital Speedometer", 2, true},                  // 40 becomes 6
      {onY19 + "Tab Tab", "Rev Meter          ", 2, true},              // and stays 6
      {onY19 + "{Tab Tab}", "Rev Meter          ", 2, true},            // typed ahead, the same
      {"Tab Tab " + Repeat("Up", 15), "Rev Meter          ", 9, true},  // 31 becomes 20
      {"Tab Tab " + Repeat("Up", 15) + "Tab", "Steering Wheel Dots", 9, true},
  };
  for (const auto& c : cases) {
    const Frame& f = Open(c.keys);
    char index[4];
    std::snprintf(index, sizeof index, "%3d", c.entry);
    EXPECT_EQ(Heading(f), c.heading) << c.keys;
    EXPECT_EQ(PanelIndex(f), index) << c.keys;
    EXPECT_EQ(PanelYColour(f), c.y ? kWhite : kDarkGrey) << c.keys;
  }
}

TEST_F(GfxScreenTest, DigitalSpeedometerShowsWhereItsDigitsGo) {
  Digital();
  const Frame& f = Open("Tab");
  EXPECT_EQ(Heading(f), "Digital Speedometer");
  EXPECT_TRUE(SquareAt(f, 170, 76, kWhite)) << "the hundreds, selected";
  EXPECT_EQ(f.At(179, 76), kWhite) << "the tens";
  EXPECT_EQ(f.At(188, 76), kWhite) << "the units";
  EXPECT_EQ(TextAt(f, 236, 328, 24), "Index    X    Y    Magn.");
  EXPECT_EQ(PanelX(f), " 10");
  EXPECT_EQ(PanelY(f), " 20");
  EXPECT_EQ(TextAt(f, 380, 344, 5), "  100");
  EXPECT_EQ(ColourOfTextAt(f, 380, 344, 5), kDarkGrey);
  EXPECT_EQ(TextAt(f, 160, 280, 36), "- This is where the digits are drawn");
  EXPECT_EQ(TextAt(f, 160, 288, 44), "- All positions relative to dashboard \"INS2\"");
  EXPECT_EQ(TextAt(f, 236, 360, 20), std::string(20, ' ')) << "no position count";

  ExpectHints(f,
              {{144, 448, "PgUp/PgDn", kKeyRed}, {222, 448, "Convert Analog/Digital", kDarkGrey}},
              "digital");
  EXPECT_EQ(TextAt(f, 8, 448, 15), std::string(15, ' ')) << "no +/- hint while digital";
  // With a second row of hints the white line above them moves up by one text row, from y 451 to y
  // 443. The old place is checked to be empty, so that there are not two lines.
  EXPECT_EQ(f.At(5, 443), kWhite);
  EXPECT_EQ(f.At(634, 443), kWhite);
  EXPECT_EQ(f.At(5, 451), kBackground);

  // The three digits use parameters 1 to 6. Three Ups lead from 1 to 7, which is cut to 6: the Y
  // of the units, not the X. Down from 1 gives -1, which an analog speedometer would accept as its
  // centre X but a digital one brings back to 1.
  const struct {
    std::string keys;
    int digit;
    bool y;
    const char* magnitude;
  } cases[] = {
      {"Up", 1, false, "   10"},
      {"Up Up", 2, false, "    1"},
      {"Up Up Up", 2, true, "    1"},  // 7 is brought back to 6
      {"Up Down", 0, false, "  100"},
      {"Down", 0, false, "  100"},  // the centre is no parameter of a digital speedometer
  };
  for (const auto& c : cases) {
    const Frame& g = Open("Tab " + c.keys);
    EXPECT_EQ(PanelIndex(g), std::string("  ") + static_cast<char>('0' + c.digit)) << c.keys;
    EXPECT_EQ(PanelYColour(g), c.y ? kWhite : kDarkGrey) << c.keys;
    EXPECT_EQ(TextAt(g, 380, 344, 5), c.magnitude) << c.keys;
    EXPECT_TRUE(SquareAt(g, 170 + 9 * c.digit, 76, kWhite)) << c.keys;
  }
}

TEST_F(GfxScreenTest, DigitalSpeedometerWithoutPositionsIgnoresUpAndDown) {
  // A count of 0 blocks Up and Down, but Left and Right still switch between the coordinates of
  // the hundreds digit. A count of 1 does not limit the selection to one digit: Up Up still
  // reaches digit 2, since the digital range is fixed at three digits.
  const struct {
    uint16_t count;
    std::string keys;
    int digit;
    bool y;
  } cases[] = {
      {0, "Up", 0, false},    {0, "Up Up", 0, false},      {0, "Down", 0, false},
      {0, "Right", 0, true},  {0, "Right Left", 0, false}, {0, "Up Right", 0, true},
      {1, "Up Up", 2, false}, {1, "Up", 1, false},
  };
  for (const auto& c : cases) {
    // The builder keeps what earlier rounds wrote, so the loop starts each case from an empty one.
    car_ = CarFileBuilder();
    Digital(c.count);
    const Frame& f = Open("Tab " + c.keys);
    EXPECT_EQ(PanelIndex(f), std::string("  ") + static_cast<char>('0' + c.digit))
        << c.count << ": " << c.keys;
    EXPECT_EQ(PanelYColour(f), c.y ? kWhite : kDarkGrey) << c.count << ": " << c.keys;
  }
}

TEST_F(GfxScreenTest, AnalogSpeedometerWithASelectedNeedle) {
  Analog(8);
  const Frame& f = Open("Tab Up Up Up");
  EXPECT_EQ(Heading(f), "Analog Speedometer ");
  // Entry 3 at (235, 126): a light green square, the needle from it to the centre (250, 96).
  // The needle, drawn after the square, crosses its top edge.
  for (const auto& [x, y] : {std::pair{234, 125}, {234, 127}, {235, 127}, {236, 127}}) {
    // The needle rises 30 rows over 15 columns, so at y 125 it lies at x 235.5. Either of the
    // pixels (235, 125) and (236, 125) may be white, depending on rounding, and neither is checked
    // here.
    EXPECT_EQ(f.At(x, y), kLightGreen) << "the square at " << x << ", " << y;
  }
  EXPECT_EQ(f.At(235, 126), kWhite) << "the needle starts at the position";
  EXPECT_EQ(f.At(250, 96), kWhite) << "and ends at the centre";
  EXPECT_EQ(f.At(240, 116), kWhite) << "half-way";
  EXPECT_EQ(f.At(220, 126), kKeyRed) << "entry 0";
  EXPECT_EQ(f.At(225, 126), kGreen) << "entry 1";
  EXPECT_EQ(f.At(245, 126), kKeyRed) << "entry 5";
  EXPECT_EQ(f.At(255, 126), kGreen) << "entry 7, the last";
  // The file does hold a position for entry 8, at (100, 70), shown at (260, 126). Blue here means
  // that the draw stopped because of the count of 8, not because there was nothing to draw.
  EXPECT_EQ(f.At(260, 126), kBlue) << "no entry 8";

  EXPECT_EQ(TextAt(f, 236, 328, 23), "Index    X    Y     MPH");
  EXPECT_EQ(PanelIndex(f), "  3");
  EXPECT_EQ(PanelX(f), " 75");
  EXPECT_EQ(PanelXColour(f), kWhite);
  EXPECT_EQ(PanelY(f), " 70");
  // A position stands for 2.5 MPH, so entry 3 is 7.5. The number takes the colour of the entry's
  // dot: green here, red for multiples of 5.
  EXPECT_EQ(TextAt(f, 364, 344, 7), "    7.5");
  EXPECT_EQ(ColourOfTextAt(f, 364, 344, 7), kGreen);
  EXPECT_EQ(TextAt(f, 236, 360, 20), "Number of positions:");
  EXPECT_EQ(ColourOfTextAt(f, 236, 360, 20), kDarkGrey);
  EXPECT_EQ(Count(f), "  8");
  EXPECT_EQ(ColourOfTextAt(f, 396, 360, 3), kGreen);

  EXPECT_EQ(TextAt(f, 160, 280, 44), "- All positions relative to dashboard \"INS2\"");
  EXPECT_EQ(TextAt(f, 160, 288, 51), "- Edit center coordinates selecting below index \"0\"");
  EXPECT_EQ(TextAt(f, 160, 296, 50), "- Disable speedometer by set center to x=255,y=255");

  ExpectHints(f,
              {{8, 448, "+/-", kKeyRed},
               {40, 448, "Change #pos", kDarkGrey},
               {144, 448, "PgUp/PgDn", kKeyRed},
               {222, 448, "Convert Analog/Digital", kDarkGrey},
               {8, 456, "Tab", kKeyRed},
               {384, 456, "Enter", kKeyRed}},
              "analog");
  EXPECT_EQ(f.At(5, 443), kWhite);
  EXPECT_EQ(f.At(5, 451), kBackground);
}

TEST_F(GfxScreenTest, EachNeedlePositionShowsItsSpeedOrEngineSpeed) {
  Analog(8);
  RevMeter(60);
  // Speed is 2.5 MPH per entry and engine speed 128 RPM per entry: entry 5 gives 12.5 and entry 50
  // gives 6400. The rev meter has 60 positions here so that entry 50 can be selected.
  const struct {
    std::string keys;
    int x;
    const char* text;
    int colour;
  } cases[] = {
      {"Tab", 364, "    0.0", kKeyRed},
      {"Tab " + Repeat("Up", 3), 364, "    7.5", kGreen},
      {"Tab " + Repeat("Up", 4), 364, "   10.0", kGreen},
      {"Tab " + Repeat("Up", 5), 364, "   12.5", kKeyRed},
      {"Tab Tab Up", 380, "  128", kGreen},
      {"Tab Tab " + Repeat("Up", 50), 380, " 6400", kKeyRed},
  };
  for (const auto& c : cases) {
    const Frame& f = Open(c.keys);
    const std::string text = c.text;
    EXPECT_EQ(TextAt(f, c.x, 344, static_cast<int>(text.size())), text) << c.keys;
    EXPECT_EQ(ColourOfTextAt(f, c.x, 344, static_cast<int>(text.size())), c.colour) << c.keys;
  }
}

TEST_F(GfxScreenTest, BelowEntryZeroLieTheCentreCoordinates) {
  Analog(8);
  // Only the centre X's low byte is shown; the preview uses the whole word: 261 + 160 = 421.
  car_.SimWord(sim::kSpeedoCenterX, 261);
  const Frame& f = Open("Tab Down");
  EXPECT_TRUE(ShowsCenterPanel(f));
  EXPECT_EQ(ColourOfTextAt(f, 238, 344, 6), kDarkGrey);
  EXPECT_EQ(CenterX(f), "   5");
  EXPECT_EQ(CenterXColour(f), kWhite);
  EXPECT_EQ(CenterY(f), "   40");
  EXPECT_EQ(ColourOfTextAt(f, 320, 344, 5), kDarkGrey);
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) EXPECT_EQ(f.At(421 + dx, 96 + dy), kYellow) << "filled";
  }
  EXPECT_EQ(f.At(220, 126), kBlue) << "no needle positions while a centre is selected";

  // The centre takes the two numbers below the entries: -1 is its X and 0 its Y. Down from entry
  // 0's X goes from 1 to -1, and another Down is cut back to -1. Down from the centre Y gives -2,
  // which is also cut to -1, so the highlight jumps to the X. Up from the centre Y gives 2, the Y
  // of entry 0.
  const struct {
    std::string keys;
    bool center;
    bool y;
  } cases[] = {
      {"Down Right", true, true}, {"Down Right Left", true, false},
      {"Down Down", true, false}, {"Down Right Down", true, false},
      {"Down Up", false, false},  {"Down Right Up", false, true},
  };
  for (const auto& c : cases) {
    const Frame& g = Open("Tab " + c.keys);
    EXPECT_EQ(ShowsCenterPanel(g), c.center) << c.keys;
    if (c.center) {
      EXPECT_EQ(CenterXColour(g), c.y ? kDarkGrey : kWhite) << c.keys;
      EXPECT_EQ(ColourOfTextAt(g, 320, 344, 5), c.y ? kWhite : kDarkGrey) << c.keys;
    } else {
      EXPECT_EQ(PanelIndex(g), "  0") << c.keys;
      EXPECT_EQ(PanelYColour(g), c.y ? kWhite : kDarkGrey) << c.keys;
    }
  }
}

TEST_F(GfxScreenTest, AnalogSpeedometerWithoutPositions) {
  Analog(0);
  // Any entry parameter is brought to the centre Y, which the first frame already shows.
  const Frame& f = Open("Tab");
  // The highest parameter is twice the number of positions. With none it is 0, so the 1 that Tab
  // brings along is cut to 0, the centre Y.
  EXPECT_TRUE(ShowsCenterPanel(f));
  EXPECT_EQ(ColourOfTextAt(f, 320, 344, 5), kWhite);
  EXPECT_EQ(Count(f), "  0");
  EXPECT_EQ(f.At(250, 96), kYellow);

  // Taken right after Open("Tab"), before the next Open starts a new session and a new count.
  const int opened = LoopStats().fullDraws;
  const Frame& up = Open("Tab Up");
  EXPECT_EQ(LoopStats().fullDraws, opened) << "Up does nothing without positions";
  EXPECT_EQ(ColourOfTextAt(up, 320, 344, 5), kWhite);

  const Frame& added = Open("Tab +");
  EXPECT_EQ(Count(added), "  1");
  EXPECT_TRUE(ShowsCenterPanel(added)) << "the selection stays";
  EXPECT_TRUE(ShowsSaveHint(added));

  // The selection was still 0, the centre Y, when the position was added, so Up leads to 2: the Y
  // of the new entry, not its X.
  const Frame& entry = Open("Tab + Up");
  EXPECT_EQ(PanelIndex(entry), "  0") << "position 0 was added";
  EXPECT_EQ(PanelYColour(entry), kWhite);
  EXPECT_EQ(TextAt(entry, 364, 344, 7), "    0.0");

  // Removing the last position while an entry is selected sets the parameter to -1. A plain cut to
  // the range would have given 0, the centre Y, so this case is told apart by which coordinate is
  // white.
  const Frame& removed = Open("Tab + Up -");
  EXPECT_EQ(Count(removed), "  0");
  EXPECT_TRUE(ShowsCenterPanel(removed));
  EXPECT_EQ(CenterXColour(removed), kWhite) << "the centre X is selected";
}

TEST_F(GfxScreenTest, PlusAtTheTablesCapacityDoesNothing) {
  // The speedometer table has room for 104 positions and the rev meter table for 128. Both sides
  // of the limit are tried: a full table ignores +, and one with a single free entry still takes
  // it and ends on the same number.
  const struct {
    const char* object;
    std::size_t countOffset;
    uint16_t count;
    const char* shown;
  } cases[] = {
      {"Tab", sim::kSpeedoPosCount, 104, "104"},
      {"Tab Tab", sim::kRevMeterPosCount, 128, "128"},
  };
  for (const auto& c : cases) {
    car_ = CarFileBuilder();
    Analog(8);
    RevMeter(10);
    car_.SimWord(c.countOffset, c.count);
    // The redraw count for reaching the object without +, to compare with the session that also
    // presses it.
    const int opened = FullDraws(c.object);
    const Frame& f = Open(std::string(c.object) + " +");
    EXPECT_EQ(LoopStats().fullDraws, opened) << c.object << ": no redraw";
    EXPECT_EQ(Count(f), c.shown) << c.object;
    EXPECT_FALSE(ShowsSaveHint(f)) << c.object << ": nothing changed";

    car_.SimWord(c.countOffset, static_cast<uint16_t>(c.count - 1));
    const Frame& below = Open(std::string(c.object) + " +");
    EXPECT_EQ(Count(below), c.shown) << c.object << ": the last free entry is added";
    EXPECT_TRUE(ShowsSaveHint(below)) << c.object;
  }
}

TEST_F(GfxScreenTest, TheCountKeysChangeOnlyTheLowByte) {
  car_.SimPattern(11);
  Analog(0x0105);  // 261 positions in the file: the low byte says 5
  RevMeter(0x0203);
  CarFileBuilder expected = car_;
  // Two + take 0x0105 to 0x0107. Four - take 0x0203 to 0x0200: the low byte reaches 0 after three
  // and the fourth is ignored, where subtracting from the whole word would have given 0x01FF.
  expected.SimWord(sim::kSpeedoPosCount, 0x0107).SimWord(sim::kRevMeterPosCount, 0x0200);
  EXPECT_EQ(SavedAfter("Tab + + Tab - - - -"), FileOf(expected));
  // The third frame from the end, the last one before F10 and y, so it still shows the rev meter
  // after its fourth minus.
  EXPECT_EQ(Count(result_.frames.at(result_.frames.size() - 3)), "  0");
}

TEST_F(GfxScreenTest, CountsAboveTheCapacityStopAtTheTable) {
  // 300 speedometer positions in the file (low byte 44): the draw stops after entry 103, so
  // the rev meter's centre X, where an entry 104 would be read, is no position.
  Analog(300);
  for (std::size_t i = 0; i < sim::kSpeedoPositions; ++i) {
    car_.SimByte(sim::SpeedoPosX(i), static_cast<uint8_t>(i)).SimByte(sim::SpeedoPosY(i), 150);
  }
  // The word is stored low byte first: 100 lands where the X of an entry 104 would be and 60 where
  // its Y would be. If the draw went one entry too far, it would leave a dot at (260, 116), away
  // from the row at y 206 where the real entries lie.
  car_.SimWord(sim::kRevMeterCenterX, 100 + 256 * 60);  // read as (100, 60): (260, 116)
  const Frame& f = Open("Tab {" + Repeat("Up", 300) + "}");
  // The range follows the whole word, cut to the size of the table: 2 * 104 = 208 is the Y of
  // entry 103. Had it followed the low byte, 44, the selection would have stopped at 88, the Y of
  // entry 43.
  EXPECT_EQ(PanelIndex(f), "103");
  EXPECT_EQ(PanelYColour(f), kWhite);
  EXPECT_EQ(TextAt(f, 364, 344, 7), "  257.5");
  EXPECT_EQ(f.At(160 + 100, 206), kKeyRed) << "entry 100";
  EXPECT_EQ(f.At(260, 116), kBlue) << "no entry 104";
  EXPECT_EQ(Count(f), " 44") << "the count is shown as the file has it";
}

TEST_F(GfxScreenTest, KeysTypedAheadNeverEditOutsideTheSelectedTable) {
  // Keys in braces arrive together, with no frame drawn between them, so the draw has no chance to
  // bring the parameter into range before Enter opens the box. The Enter key has to do it, or the
  // value would be written past the table. With 5 speedometer positions, 20 Ups must end at
  // parameter 10, the Y of entry 4; with 200 rev meter positions, 300 Ups must end at 256, the Y
  // of entry 127.
  const struct {
    const char* object;
    std::string batch;
    std::size_t edited;
    uint16_t speedoCount;
    uint16_t revCount;
  } cases[] = {
      {"", Repeat("Up", 40), sim::SteeringDotY(30), 8, 10},
      {"", "Down Down", sim::SteeringDotX(0), 8, 10},
      {"Tab PgUp", Repeat("Up", 10), sim::SpeedoPosY(2), 3, 10},
      {"Tab PgUp", "Down", sim::SpeedoPosX(0), 3, 10},
      {"Tab", Repeat("Up", 300), sim::SpeedoPosY(103), 300, 10},
      {"Tab", Repeat("Up", 20), sim::SpeedoPosY(4), 5, 10},
      {"Tab Tab", Repeat("Up", 140), sim::RevMeterPosY(127), 8, 128},
      {"Tab Tab", Repeat("Up", 300), sim::RevMeterPosY(127), 8, 200},
  };
  for (const auto& c : cases) {
    car_ = CarFileBuilder();
    car_.SimPattern(5);
    Analog(c.speedoCount);
    RevMeter(c.revCount);
    CarFileBuilder expected = car_;
    // PgUp makes the speedometer digital.
    if (std::string(c.object) == "Tab PgUp") {
      expected.SimWord(sim::kSpeedoCenterX, 0).SimWord(sim::kSpeedoCenterY, 0);
    }
    expected.SimByte(c.edited, 99);
    // The object's own keys stay outside the braces, so the screen has settled on it before the
    // batch starts. Typed(99) follows as separate keys once the box is open.
    const std::string keys = std::string(c.object) + " {" + c.batch + " Enter} " + Typed(99);
    EXPECT_EQ(SavedAfter(keys), FileOf(expected)) << c.object << " " << c.batch;
  }
}

TEST_F(GfxScreenTest, EnterEditsTheSelectedParameter) {
  // Centre coordinates are two-byte words and position coordinates single bytes. The offset names
  // the field the selection should lead to, and the title is what the edit box should be called.
  const struct {
    std::string reach;
    bool digital;
    const char* title;
    std::size_t offset;
    bool word;
  } cases[] = {
      {"", false, "Position Coordinate X", sim::SteeringDotX(0), false},
      {"Up Right", false, "Position Coordinate Y", sim::SteeringDotY(1), false},
      {"Tab Up Right", true, "Position Coordinate Y", sim::SpeedoPosY(1), false},
      {"Tab Up Up Up", false, "Position Coordinate X", sim::SpeedoPosX(3), false},
      {"Tab Down", false, "Center Coordinate X", sim::kSpeedoCenterX, true},
      {"Tab Down Right", false, "Center Coordinate Y", sim::kSpeedoCenterY, true},
      {"Tab Tab Up Right", false, "Position Coordinate Y", sim::RevMeterPosY(1), false},
      {"Tab Tab Down", false, "Center Coordinate X", sim::kRevMeterCenterX, true},
      {"Tab Tab Down Right", false, "Center Coordinate Y", sim::kRevMeterCenterY, true},
  };
  for (const auto& c : cases) {
    car_ = CarFileBuilder();
    car_.SimPattern(3);
    Analog(8);
    RevMeter(10);
    if (c.digital) Digital();
    CarFileBuilder expected = car_;
    // 300 does not fit a byte, so it shows that both bytes of a centre word are written. For a
    // position the value has to stay below 256.
    const unsigned value = c.word ? 300 : 123;
    if (c.word) {
      expected.SimWord(c.offset, static_cast<uint16_t>(value));
    } else {
      expected.SimByte(c.offset, static_cast<uint8_t>(value));
    }
    const std::string open = c.reach + " Enter";
    EXPECT_EQ(SavedAfter(open + " " + Typed(value)), FileOf(expected)) << c.reach;
    const std::string title = c.title;
    // Reads the edit box from the session SavedAfter has just run, which began with the same keys,
    // so this check must come after the file comparison.
    EXPECT_EQ(TextAt(FrameAfter(open), 168, 168, static_cast<int>(title.size())), title) << c.reach;
  }
}

TEST_F(GfxScreenTest, EnterLeftWithEscKeepsTheValueButCountsAsAChange) {
  Analog(8);
  const Frame& f = Open("Tab Up Enter Esc");
  EXPECT_EQ(PanelX(f), " 65");
  EXPECT_TRUE(ShowsSaveHint(f));
}

TEST_F(GfxScreenTest, LeftAndRightOnlyMoveTheHighlight) {
  DiagonalDots();
  Analog(8);
  RevMeter(10);
  // The positions and the centre use different columns and widths. Four cells are enough for the
  // centre Y as well: it is printed in five as "   40", and the first four already include the 4.
  const struct {
    const char* reach;
    int xAt, yAt, cells;
  } cases[] = {
      {"", 296, 336, 3},         {"Up", 296, 336, 3},      {"Tab Up", 296, 336, 3},
      {"Tab Down", 288, 320, 4}, {"Tab Tab", 296, 336, 3},
  };
  for (const auto& c : cases) {
    const std::string reach = c.reach;
    const int opened = FullDraws(reach);
    const Frame& right = Open(reach + " Right");
    EXPECT_EQ(LoopStats().fullDraws, opened) << reach << " Right";
    EXPECT_EQ(ColourOfTextAt(right, c.xAt, 344, c.cells), kDarkGrey) << reach << " Right";
    EXPECT_EQ(ColourOfTextAt(right, c.yAt, 344, c.cells), kWhite) << reach << " Right";
    // The second Left is pressed with the X already highlighted and must neither move on to
    // another entry nor ask for a redraw.
    const Frame& back = Open(reach + " Right Left Left");
    EXPECT_EQ(LoopStats().fullDraws, opened) << reach << " Right Left";
    EXPECT_EQ(ColourOfTextAt(back, c.xAt, 344, c.cells), kWhite) << reach << " Right Left";
    EXPECT_EQ(ColourOfTextAt(back, c.yAt, 344, c.cells), kDarkGrey) << reach << " Right Left";
  }
}

TEST_F(GfxScreenTest, PgUpAndPgDnConvertTheSpeedometer) {
  Analog(8);
  const Frame& digital = Open("Tab PgUp");
  EXPECT_EQ(Heading(digital), "Digital Speedometer");
  EXPECT_EQ(TextAt(digital, 8, 448, 3), "   ") << "no +/- hint any more";
  EXPECT_TRUE(ShowsSaveHint(digital));

  // PgUp remembers the centre before it clears it, and PgDn in the same session puts it back. The
  // Down at the end selects the centre, since its panel is where the coordinates can be read.
  const Frame& back = Open("Tab PgUp PgDn Down");
  EXPECT_EQ(Heading(back), "Analog Speedometer ");
  EXPECT_EQ(CenterX(back), "  90");
  EXPECT_EQ(CenterY(back), "   40");

  // PgDn on an analog speedometer does nothing and asks for no redraw.
  const int opened = FullDraws("Tab");
  EXPECT_EQ(FullDraws("Tab PgDn"), opened);
  const Frame& unchanged = Open("Tab PgDn Down");
  EXPECT_EQ(CenterX(unchanged), "  90");
  EXPECT_FALSE(ShowsSaveHint(unchanged));

  // With nothing saved, a digital speedometer gets the centre (1, 1).
  car_ = CarFileBuilder();
  Digital();
  const Frame& fresh = Open("Tab PgDn Down");
  EXPECT_EQ(Heading(fresh), "Analog Speedometer ");
  EXPECT_EQ(CenterX(fresh), "   1");
  EXPECT_EQ(CenterY(fresh), "    1");

  // A digital speedometer with a centre X saves (X, 0) and gets it back: it stays digital.
  car_.SimWord(sim::kSpeedoCenterX, 7);
  // PgUp stores (7, 0) and clears the centre, and PgDn writes (7, 0) back. The file must therefore
  // end up as it began, and with a centre Y of 0 the speedometer still counts as digital.
  CarFileBuilder expected = car_;
  EXPECT_EQ(SavedAfter("Tab PgUp PgDn"), FileOf(expected));
  EXPECT_EQ(Heading(result_.frames.at(result_.frames.size() - 3)), "Digital Speedometer");
}

TEST_F(GfxScreenTest, ACentreYWithOnlyAHighByteIsStillAnalog) {
  // 256: the low byte is 0, the word is not.
  Analog(8);
  car_.SimWord(sim::kSpeedoCenterY, 256);
  const Frame& f = Open("Tab");
  EXPECT_EQ(Heading(f), "Analog Speedometer ");
  EXPECT_EQ(TextAt(f, 8, 448, 3), "+/-") << "its count keys are shown";
  const int opened = LoopStats().fullDraws;
  EXPECT_EQ(FullDraws("Tab PgDn"), opened) << "PgDn leaves an analog speedometer alone";
  const CarFileBuilder unchanged = car_;
  EXPECT_EQ(SavedAfter("Tab PgDn"), FileOf(unchanged));
}

TEST_F(GfxScreenTest, AConversionAndAPositionEditAreSavedAndLoadBack) {
  car_.SimPattern(21);
  Analog(8);
  CarFileBuilder expected = car_;
  // The conversion clears both centre words. Up then moves from parameter 1 to 3, the X of the
  // tens digit, which is the one byte the typed 33 may change.
  expected.SimWord(sim::kSpeedoCenterX, 0).SimWord(sim::kSpeedoCenterY, 0);
  expected.SimByte(sim::SpeedoPosX(1), 33);
  EXPECT_EQ(SavedAfter("Tab PgUp Up Enter " + Typed(33)), FileOf(expected));
  // The car in memory is cleared first, so the checks after it see what was read from the file and
  // not what the session left behind.
  ResetCarState();
  ASSERT_TRUE(LoadCarFile(path_.string()));
  EXPECT_FALSE(SpeedoIsAnalog());
  EXPECT_EQ(ReadSimByte(sim::SpeedoPosX(1)), 33);
  EXPECT_TRUE(std::equal(expected.Sim().begin(), expected.Sim().end(), SimData()));
}

TEST_F(GfxScreenTest, TheSavedCentreOutlivesCarLoadsAndRestartsButNotTheRun) {
  // Two cars are needed: the centre is taken from AAAA and given to BBBB, which has no centre of
  // its own. RunSession is called directly because Open would add a third car to the garage.
  test::CarFileBuilder analog = CarFileBuilder()
                                    .SimWord(sim::kSpeedoCenterX, 90)
                                    .SimWord(sim::kSpeedoCenterY, 40)
                                    .SimWord(sim::kSpeedoPosCount, 8);
  test::WriteCar(dir_.Path(), "AAAA", analog);
  test::WriteCar(dir_.Path(), "BBBB", CarFileBuilder());
  const std::string takeCentre = "Enter F6 Tab PgUp F1 y ";
  const std::string giveCentre = "Down Enter F6 Tab PgDn Down";
  const std::string restart = "Home Enter Backspace Backspace Backspace \"SVGA\" Enter F10 y y ";
  const struct {
    std::string keys;
    const char* x;
    const char* y;
  } cases[] = {
      {takeCentre + giveCentre, "  90", "   40"},
      {takeCentre + restart + giveCentre, "  90", "   40"},
      {giveCentre, "   1", "    1"},  // a new run starts with nothing saved
  };
  for (const auto& c : cases) {
    const test::SessionResult run = test::RunSession(dir_.Path(), {.keys = c.keys});
    const Frame& f = run.LastFrame();
    // Makes sure that the second car is open. AAAA was not saved after its conversion and still
    // has (90, 40) in its file, so opening it by mistake would show the expected numbers for the
    // wrong reason.
    EXPECT_EQ(TextAt(f, 304, 1, 4), "BBBB") << c.keys;
    EXPECT_EQ(CenterX(f), c.x) << c.keys;
    EXPECT_EQ(CenterY(f), c.y) << c.keys;
  }
}

TEST_F(GfxScreenTest, TheRevMeterShowsItsCountKeys) {
  Digital();
  RevMeter(10);
  const Frame& f = Open("Tab Tab");
  ExpectHints(f, {{8, 448, "+/-", kKeyRed}, {40, 448, "Change #pos", kDarkGrey}}, "rev meter");
  EXPECT_EQ(TextAt(f, 144, 448, 31), std::string(31, ' ')) << "no conversion hint";
  EXPECT_EQ(f.At(5, 443), kWhite);
  EXPECT_EQ(f.At(634, 443), kWhite);
  EXPECT_EQ(f.At(5, 451), kBackground);
  EXPECT_EQ(Heading(f), "Rev Meter          ");
  EXPECT_EQ(TextAt(f, 236, 328, 23), "Index    X    Y     RPM");
  EXPECT_EQ(TextAt(f, 160, 288, 51), "- Edit center coordinates selecting below index \"0\"");
  EXPECT_EQ(TextAt(f, 160, 296, 50), std::string(50, ' ')) << "two notes";
  // These calls replace the session that f belongs to, so they come after the last check that
  // reads f.
  EXPECT_EQ(Count(Open("Tab Tab +")), " 11");
  EXPECT_EQ(Count(Open("Tab Tab - -")), "  8");
}

// Whether any pixel outside the preview (160..479, 56..255) and outside the rectangle
// `except` differs between the frames.
bool DifferOutsidePreview(const Frame& a, const Frame& b, int exceptLeft, int exceptTop,
                          int exceptRight, int exceptBottom) {
  // Compares pixel by pixel and stops at the first difference that counts. The excepted rectangle
  // includes all four of its edges, like the preview's own limits.
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool inPreview = x >= 160 && x <= 479 && y >= 56 && y <= 255;
      const bool excepted =
          x >= exceptLeft && x <= exceptRight && y >= exceptTop && y <= exceptBottom;
      if (!inPreview && !excepted && a.At(x, y) != b.At(x, y)) return true;
    }
  }
  return false;
}

TEST_F(GfxScreenTest, NothingOfThePreviewLeavesIt) {
  // Steering wheel entry 1 at X 255 has its mirror image 95 pixels left of the preview.
  Dot(0, 0, 100);
  Dot(1, 255, 100);
  const Frame& wheel = Open("Up");
  EXPECT_TRUE(SquareAt(wheel, 415, 156, kLightGreen));
  EXPECT_EQ(wheel.At(160, 156), kGrey) << "entry 0's mirror image on the axis";
  EXPECT_FALSE(AnyPixelOf(wheel, 64, 155, 66, 157, kWhite)) << "the mirror's square";

  // A rev meter centre far right of the preview: the needle stops at its edge.
  RevMeter(10);
  // 1000 is shown at x 1160, beyond the right edge of the screen as well as of the preview, so a
  // needle that was not cut off would run on over the area to the right.
  car_.SimWord(sim::kRevMeterCenterX, 1000);
  const Frame& rev = Open("Tab Tab Up");
  EXPECT_TRUE(AnyPixelOf(rev, 479, 56, 479, 255, kWhite)) << "the needle reaches the edge";
  // Inside the frame's white lines (x 4 and 635).
  EXPECT_FALSE(AnyPixelOf(rev, 480, 56, 630, 255, kWhite));
  // The rows between the preview and the panel, which begins at y 320. The notes printed there are
  // dark grey, so any white pixel would belong to the needle.
  EXPECT_FALSE(AnyPixelOf(rev, 8, 257, 630, 319, kWhite)) << "nothing below the preview";
}

// Three real cars store the speedometer centre as (65535, 65535): the game's "no
// speedometer". The screen draws no needle for it and says so, and differs from the same
// car with a centre inside the preview only there and in the panel's text.
TEST_F(GfxScreenTest, ADisabledGaugeDrawsNoNeedleAndSaysSo) {
  Analog(8);
  RevMeter(10);
  struct Case {
    const char* name;
    std::size_t centreX, centreY;
    uint16_t usable;  // a centre inside the preview (0, 0 would make the speedometer digital)
    const char* keys;
    const char* says;
  };
  // Both panels are covered for the speedometer, a position and the centre, because the message
  // has to appear in either. The speedometer's usable centre is (0, 1): with a centre Y of 0 it
  // would turn digital and the two frames would show different screens. The rev meter has no
  // digital form and can use (0, 0).
  const Case cases[] = {
      {"speedometer, a position", sim::kSpeedoCenterX, sim::kSpeedoCenterY, 1, "Tab Up Up",
       "Speedometer is disabled"},
      {"speedometer, its centre", sim::kSpeedoCenterX, sim::kSpeedoCenterY, 1, "Tab Down",
       "Speedometer is disabled"},
      {"rev meter, a position", sim::kRevMeterCenterX, sim::kRevMeterCenterY, 0, "Tab Tab Up Up",
       "Rev meter is disabled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    car_.SimWord(c.centreX, 0).SimWord(c.centreY, c.usable);
    // A copy, not a reference: the next Open replaces the session this frame comes from, and the
    // two frames are compared further down.
    const Frame plain = Open(c.keys);
    car_.SimWord(c.centreX, 65535).SimWord(c.centreY, 65535);
    const Frame disabled = Open(c.keys);
    // Both messages are padded to 23 cells, the length of the longer one, so leftover characters
    // after the shorter "Rev meter is disabled" would be noticed.
    EXPECT_EQ(TextAt(disabled, 236, 376, 23),
              std::string(c.says) + std::string(23 - std::string(c.says).size(), ' '));
    EXPECT_EQ(ColourOfTextAt(disabled, 236, 376, 17), kLightRed);
    EXPECT_EQ(TextAt(plain, 236, 376, 23), std::string(23, ' '));
    // The panel: from "Selected Parameter" to the line saying the gauge is disabled.
    EXPECT_FALSE(DifferOutsidePreview(plain, disabled, 236, 320, 427, 383));
    // White stands for the needle alone here: the selected position's square is light green and a
    // selected centre's is yellow.
    EXPECT_FALSE(AnyPixelOf(disabled, 160, 56, 479, 255, kWhite)) << "no needle";
    // A centre of (255, 255) is disabled too.
    car_.SimWord(c.centreX, 255).SimWord(c.centreY, 255);
    EXPECT_EQ(TextAt(Open(c.keys), 236, 376, 5), std::string(c.says).substr(0, 5));
    // Gives the gauge a usable centre again, so that the next case starts with a single gauge
    // disabled.
    car_.SimWord(c.centreX, 90).SimWord(c.centreY, 40);
  }
}

// The key routine's contract with the main loop: what each key changes and whether it asks
// for a full redraw.
TEST(GfxKeyTest, KeysOfEveryObject) {
  enum Speedo { kDigital, kAnalog };
  // The parameter is given as the key routine leaves it, with no draw to bring it into range. That
  // is why 1 can become -1 on the wheel, and why 70 becomes 64: it is first cut to 62, then Up
  // adds 2. The rev meter's last parameter, 256, stays where it is on Up but still asks for a
  // redraw. Taking away one of two positions leaves 3 selected although the range now ends at 2.
  const struct {
    int16_t object, param;
    Speedo speedo;
    uint8_t count;  // of the speedometer and the rev meter
    KeyCode key;
    bool redraw;
    int16_t objectAfter, paramAfter;
  } cases[] = {
      {1, 5, kDigital, 0, key::kUp, true, 1, 7},
      {1, 1, kDigital, 0, key::kDown, true, 1, -1},
      {1, 2, kDigital, 0, key::kDown, true, 1, 0},
      {1, 2, kDigital, 0, key::kLeft, false, 1, 1},
      {1, 1, kDigital, 0, key::kLeft, false, 1, 1},
      {1, 1, kDigital, 0, key::kRight, false, 1, 2},
      {1, 2, kDigital, 0, key::kRight, false, 1, 2},
      {1, 70, kDigital, 0, key::kUp, true, 1, 64},  // brought to 62 first
      {1, 1, kDigital, 9, '+', false, 1, 1},
      {1, 1, kDigital, 9, '-', false, 1, 1},
      {1, 1, kAnalog, 9, key::kPgUp, false, 1, 1},
      {1, 40, kDigital, 9, key::kTab, true, 2, 40},
      {3, 7, kDigital, 9, key::kTab, true, 1, 7},
      {2, -1, kAnalog, 5, key::kRight, false, 2, 0},
      {2, 0, kAnalog, 5, key::kLeft, false, 2, -1},
      {2, -1, kAnalog, 5, key::kLeft, false, 2, -1},
      {2, 0, kAnalog, 5, key::kRight, false, 2, 0},
      {2, -1, kAnalog, 5, key::kUp, true, 2, 1},
      {2, 0, kAnalog, 5, key::kDown, true, 2, -1},
      {2, 0, kAnalog, 0, key::kUp, false, 2, 0},
      {2, 3, kAnalog, 1, '-', true, 2, -1},
      {2, 3, kAnalog, 2, '-', true, 2, 3},
      {2, 0, kAnalog, 0, '-', false, 2, 0},
      {2, 1, kDigital, 0, key::kDown, false, 2, 1},
      {2, 1, kDigital, 3, key::kDown, true, 2, -1},
      {2, 1, kAnalog, 3, key::kPgDn, false, 2, 1},
      {3, 256, kDigital, 128, key::kUp, true, 3, 256},
      {3, 256, kDigital, 128, '+', false, 3, 256},
      {3, 20, kDigital, 200, '+', false, 3, 20},
      {3, 20, kDigital, 200, '-', true, 3, 20},
      {3, 1, kAnalog, 9, key::kPgUp, false, 3, 1},
      {3, 1, kDigital, 9, key::kPgDn, false, 3, 1},
      {2, 1, kAnalog, 9, 'x', false, 2, 1},
      {2, 1, kAnalog, 9, key::kHome, false, 2, 1},
  };
  for (const auto& c : cases) {
    ResetProgramState();
    SwitchScreen(kGfxView);
    // selectedItem holds the object: 1 the steering wheel, 2 the speedometer, 3 the rev meter.
    // areaAnchor holds the parameter. Both are set after the reset and the screen switch, so the
    // key meets exactly the values of the case.
    Shell().selectedItem = c.object;
    Shell().areaAnchor = c.param;
    // A centre Y other than 0 is enough to make the speedometer analog; the digital cases leave it
    // as the reset did.
    if (c.speedo == kAnalog) WriteSimWord(sim::kSpeedoCenterY, 40);
    WriteSimWord(sim::kSpeedoPosCount, c.count);
    WriteSimWord(sim::kRevMeterPosCount, c.count);
    Car().modifiedFlag = false;
    const std::string context = "object " + std::to_string(c.object) + ", parameter " +
                                std::to_string(c.param) + ", key " + std::to_string(c.key);
    EXPECT_EQ(HandleGfxKey(c.key), c.redraw) << context;
    EXPECT_EQ(Shell().selectedItem, c.objectAfter) << context;
    EXPECT_EQ(Shell().areaAnchor, c.paramAfter) << context;
  }
}

TEST(GfxKeyTest, AnObjectOutsideOneToThreeIsAFatalCheck) {
  // The values just below and just above the valid range, and a negative one. Both the draw and
  // the key routine must notice them, since either can be the first to run with a bad selection.
  for (int16_t object : {0, 4, -1}) {
    ResetProgramState();
    // No session runs here to set up the screen, and DrawGfxScreen is called directly, so it is
    // opened by hand.
    Screen().Open(15);
    SwitchScreen(kGfxView);
    Shell().selectedItem = object;
    for (bool drawing : {true, false}) {
      try {
        if (drawing) {
          DrawGfxScreen(false);
        } else {
          HandleGfxKey(key::kTab);
        }
        // Reached only if the call returned normally, that is, if the bad object was accepted.
        ADD_FAILURE() << "object " << object << " went unnoticed";
      } catch (const FatalError& error) {
        EXPECT_EQ(error.Message(), "Invalid item selection") << object;
      }
    }
  }
  // The loop ends with an invalid object still selected; the reset keeps it from reaching later
  // tests.
  ResetProgramState();
}

TEST(GfxKeyTest, ResettingTheProgramForgetsTheSavedCentre) {
  ResetProgramState();
  WriteSimWord(sim::kSpeedoCenterX, 12);
  WriteSimWord(sim::kSpeedoCenterY, 34);
  // Remembers (12, 34) before clearing the centre. The first check proves that something was
  // saved, without which the check after the reset would pass for nothing.
  ConvertSpeedoToDigital();
  EXPECT_EQ(SavedSpeedoCenter(), (SpeedoCenter{12, 34}));
  ResetProgramState();
  EXPECT_EQ(SavedSpeedoCenter(), SpeedoCenter{});
}

}  // namespace
}  // namespace wb
