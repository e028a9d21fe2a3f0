// The Body screen through whole sessions: the two views of a small generated car1 read back
// off the frame, every key's effect on the stored words (the left wheels' negative X and the
// rear wheels' negative Z included), mirroring both ways, fitting to the shape, the screen
// without a readable shape file, and the Shift keys elsewhere.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "support/car_builder.h"
#include "support/palette.h"
#include "support/screen_reader.h"
#include "support/session_runner.h"
#include "support/shape_builder.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

using namespace test::palette;

using test::Bytes;
using test::CarFileBuilder;
using test::ColourOfTextAt;
using test::ResourceFileBuilder;
using test::ShapeBuilder;
using test::TextAt;
using SimBytes = std::array<uint8_t, kSimDataSize>;

// Where the views lie on the screen.
constexpr int kTopLeft = 32;
constexpr int kTopTop = 32;
constexpr int kSideLeft = 240;
constexpr int kSideTop = 32;

// The views' colours.
constexpr int kViewBlue = kBlue;
constexpr int kGridBlue = 9;
constexpr int kWheelYellow = kYellow;
constexpr int kBoxGreen = kLightGreen;
constexpr int kMarkerCyan = 11;
constexpr int kSelectedRed = kLightRed;

// The record's offsets of wheel w's (0..3) x, y and z.
std::size_t X(std::size_t w) {
  return sim::WheelCoord(3 * w);
}
std::size_t Y(std::size_t w) {
  return sim::WheelCoord(3 * w + 1);
}
std::size_t Z(std::size_t w) {
  return sim::WheelCoord(3 * w + 2);
}
constexpr std::size_t kFL = 0, kFR = 1, kRR = 2, kRL = 3;

SimBytes SimOfOpenCar() {
  SimBytes bytes;
  std::copy(SimData(), SimData() + kSimDataSize, bytes.begin());
  return bytes;
}

void PutWord(SimBytes& sim, std::size_t offset, int value) {
  const auto word = static_cast<uint16_t>(value);
  sim[offset] = static_cast<uint8_t>(word & 0xFF);
  sim[offset + 1] = static_cast<uint8_t>(word >> 8);
}

// A square floor of car1 units at y = 8, x and z within ±16; a line rising from the centre
// to the front; one wheel at the front left (its inner side at x = -12, its outer at -14,
// centre z = 8 and y = 4, radius 4).
Bytes SquareBody() {
  const Bytes car1 = ShapeBuilder()
                         .Vertex(-16, 8, 16)
                         .Vertex(16, 8, 16)
                         .Vertex(16, 8, -16)
                         .Vertex(-16, 8, -16)
                         .Vertex(0, 0, 0)
                         .Vertex(0, 8, 16)
                         .Vertex(-12, 4, 8)
                         .Vertex(-12, 8, 8)
                         .Vertex(-12, 4, 12)
                         .Vertex(-14, 4, 8)
                         .Vertex(-14, 8, 8)
                         .Vertex(-14, 4, 12)
                         .Primitive(4, {0, 1, 2, 3})
                         .Primitive(2, {4, 5})
                         .Primitive(12, {6, 7, 8, 9, 10, 11})
                         .Build();
  return ResourceFileBuilder().Add("car0", car1).Add("car1", car1).Build();
}

// A wheel primitive of six vertices from first on, about (x, y, z) on each side.
void AddWheel(ShapeBuilder& shape, uint8_t first, int16_t inner, int16_t outer, int16_t y,
              int16_t zInner, int16_t zOuter) {
  for (const auto& [x, z] : {std::pair{inner, zInner}, std::pair{outer, zOuter}}) {
    shape.Vertex(x, y, z).Vertex(x, static_cast<int16_t>(y + 4), z);
    shape.Vertex(x, y, static_cast<int16_t>(z + 4));
  }
  shape.Primitive(12, {first, static_cast<uint8_t>(first + 1), static_cast<uint8_t>(first + 2),
                       static_cast<uint8_t>(first + 3), static_cast<uint8_t>(first + 4),
                       static_cast<uint8_t>(first + 5)});
}

// A body reaching x ±20, y -2..12 and z -30..32 (the wheels lie within it), with two wheels
// at the front left, one at the rear right and a spare in the middle at the back: none at the
// front right or the rear left.
Bytes WheeledBody() {
  ShapeBuilder shape;
  shape.Vertex(-20, -2, 32).Vertex(20, 12, 10).Vertex(5, 0, -30).Primitive(3, {0, 1, 2});
  AddWheel(shape, 3, -14, -19, 5, 20, 20);   // centre (-16.5, 20): stored (-1056, 1280)
  AddWheel(shape, 9, -10, -12, 5, 28, 28);   // centre (-11, 28), farther from the car's wheel
  AddWheel(shape, 15, 14, 19, 5, -24, -25);  // centre (16.5, -24.5): stored (1056, -1568)
  AddWheel(shape, 21, 0, 0, 5, -28, -28);    // the spare, on neither side
  const Bytes car1 = shape.Build();
  return ResourceFileBuilder().Add("car1", car1).Build();
}

class BodyScreenTest : public ::testing::Test {
 protected:
  BodyScreenTest() {
    // Wheels at ±36 units across and ±40 along; a box of 40, 30, 60 and radius 78.
    const int wheels[12] = {-2304, 0, 2560, 2304, 0, 2560, 2304, 0, -2560, -2304, 0, -2560};
    for (std::size_t k = 0; k < sim::kWheelCoordCount; ++k) {
      car_.SimWord(sim::WheelCoord(k), static_cast<uint16_t>(wheels[k]));
    }
    car_.SimWord(sim::kHalfWidth, 40)
        .SimWord(sim::kCarHeight, 30)
        .SimWord(sim::kHalfLength, 60)
        .SimWord(sim::kCollisionRadius, 78)
        .SimWord(sim::kOnboardHeight, 20);
  }
  void WriteShape(const Bytes& st, bool packed = true) {
    test::WriteShapeFile(dir_.Path(), packed ? "STB1B2.P3S" : "STB1B2.3SH",
                         packed ? test::PackTwoPasses(st) : st);
  }
  const test::SessionResult& Run(const std::string& keys) {
    car_.Build();
    original_ = test::ReadBytes(test::WriteCar(dir_.Path(), "B1B2", car_));
    result_ = test::RunSession(dir_.Path(), {.keys = "Enter F7 " + keys});
    return result_;
  }
  const Frame& Open(const std::string& keys = "") { return Run(keys).LastFrame(); }
  std::vector<unsigned char> FileOnDisk() const {
    return test::ReadBytes(dir_.Path() / test::ResFileName("B1B2"));
  }
  static int TopAt(const Frame& f, int x, int y) { return f.At(kTopLeft + x, kTopTop + y); }
  static int SideAt(const Frame& f, int x, int y) { return f.At(kSideLeft + x, kSideTop + y); }
  // The line that says where the shape is from, or why there is none, and its second line.
  static std::string Status(const Frame& f, int n) { return TextAt(f, 240, 416, n); }
  static std::string StatusGoesOn(const Frame& f, int n) { return TextAt(f, 240, 424, n); }
  static bool SaveHintShown(const Frame& f) { return TextAt(f, 488, 464, 8) == "F10 Save"; }

  test::TempDir dir_;
  CarFileBuilder car_;
  std::vector<unsigned char> original_;
  test::SessionResult result_;
};

// Both views show x and z within ±16 (a multiple of 8 already) and y within 0..8, about their
// centres (column 95 and row 199 from above, column 191 and row 67 from the side), at the
// largest scale that keeps them 6 pixels inside: from above 89 pixels to 16 units (the width
// is the tighter), from the side 185 to 16.
TEST_F(BodyScreenTest, TheViewsShowASquareBodyWhereItsVerticesSay) {
  // No box, every wheel at the origin.
  car_ = CarFileBuilder();
  WriteShape(SquareBody());
  const Frame& f = Open();
  // From above, the front at the top: the corners at columns 95 ± 89 and rows 199 ∓ 89.
  for (const auto& [x, y] : {std::pair{6, 110}, std::pair{184, 110}, std::pair{184, 288},
                             std::pair{6, 288}, std::pair{95, 110}, std::pair{6, 199}}) {
    EXPECT_EQ(TopAt(f, x, y), kWhite) << x << "," << y;
  }
  EXPECT_NE(TopAt(f, 95, 109), kWhite) << "just outside the square";
  EXPECT_NE(TopAt(f, 5, 199), kWhite);
  EXPECT_EQ(TopAt(f, 95, 150), kWhite) << "the line runs to the front, up the view";
  EXPECT_EQ(TopAt(f, 95, 250), kGridBlue) << "behind the centre only the grid's axis";
  EXPECT_EQ(TopAt(f, 50, 154), kGridBlue) << "a dot of the grid, at x -8 and z 8";
  EXPECT_EQ(TopAt(f, 50, 150), kViewBlue);
  // The wheel's discs seen edge-on: x -12 and -14 at columns 28 and 17, z 4..12 at rows
  // 177..132.
  EXPECT_EQ(TopAt(f, 28, 150), kWheelYellow);
  EXPECT_EQ(TopAt(f, 17, 150), kWheelYellow);
  EXPECT_NE(TopAt(f, 22, 150), kWheelYellow) << "two discs, nothing between them";

  // From the side, the front at the right: the square edge-on at y 8, row 67 - 46.
  for (const int x : {6, 100, 200, 376}) EXPECT_EQ(SideAt(f, x, 21), kWhite) << x;
  EXPECT_NE(SideAt(f, 100, 20), kWhite);
  EXPECT_NE(SideAt(f, 100, 22), kWhite);
  EXPECT_NE(SideAt(f, 377, 21), kWhite);
  EXPECT_EQ(SideAt(f, 284, 67), kWhite) << "the rising line halfway, at z 8 and y 4";
  EXPECT_NE(SideAt(f, 98, 67), kWhite) << "nothing rises to the rear";
  EXPECT_EQ(SideAt(f, 330, 67), kWheelYellow) << "the disc's front, z 12";
  EXPECT_EQ(SideAt(f, 20, 113), kGridBlue) << "the ground, y 0, is an axis of the grid";
  EXPECT_EQ(Status(f, 30), "Body shape: car1 of STB1B2.P3S");
}

// The wheel positions (stored / 64) as crosses, the selected one framed, and the box dashed,
// over the same square: from above x ±8 (columns 95 ∓ 45), z +8 (row 154).
TEST_F(BodyScreenTest, MarkersAndTheBoxOverTheShape) {
  car_ = CarFileBuilder();
  car_.SimWord(X(kFL), static_cast<uint16_t>(-512)).SimWord(Z(kFL), 512);
  car_.SimWord(X(kFR), 512).SimWord(Z(kFR), 512);
  car_.SimWord(sim::kHalfWidth, 8).SimWord(sim::kCarHeight, 4).SimWord(sim::kHalfLength, 12);
  WriteShape(SquareBody());
  const Frame& f = Open();
  EXPECT_EQ(TopAt(f, 50, 154), kSelectedRed) << "the front left wheel, selected";
  EXPECT_EQ(TopAt(f, 50 - 6, 154 - 6), kSelectedRed) << "its frame";
  EXPECT_EQ(TopAt(f, 140, 154), kMarkerCyan) << "the front right wheel";
  EXPECT_EQ(TopAt(f, 140 - 6, 154 - 6), kViewBlue) << "not framed";
  EXPECT_EQ(TopAt(f, 95 - 3, 199), kMarkerCyan) << "the rear wheels at the origin";
  // The box: x ±8 at columns 50 and 140, z ±12 at rows 132 and 266, dashes of 4 pixels.
  EXPECT_EQ(TopAt(f, 50, 132), kBoxGreen);
  EXPECT_EQ(TopAt(f, 53, 132), kBoxGreen);
  EXPECT_EQ(TopAt(f, 55, 132), kViewBlue) << "a gap between dashes";
  EXPECT_EQ(TopAt(f, 140, 132), kBoxGreen);
  EXPECT_EQ(TopAt(f, 50, 266), kBoxGreen);
  // From the side both front wheels lie at z 8 and y 0, column 284 and row 113.
  EXPECT_EQ(SideAt(f, 284, 113), kSelectedRed);
  EXPECT_EQ(SideAt(f, 284 + 6, 113 - 6), kSelectedRed);

  // Tab selects the next wheel; after the four wheels, the box.
  const Frame& next = Open("Tab");
  EXPECT_EQ(TopAt(next, 50, 154), kMarkerCyan);
  EXPECT_EQ(TopAt(next, 140, 154), kSelectedRed);
  const Frame& box = Open("Tab Tab Tab Tab");
  EXPECT_EQ(TopAt(box, 50, 132), kSelectedRed);
  EXPECT_EQ(TopAt(box, 50, 154), kMarkerCyan) << "no wheel is selected";
  EXPECT_EQ(TopAt(Open("Tab Tab Tab Tab Tab"), 50, 154), kSelectedRed) << "and round again";
}

TEST_F(BodyScreenTest, ThePanelShowsTheSelectedWheelAndTheDimensions) {
  car_.SimWord(X(kFL), static_cast<uint16_t>(-2305));
  WriteShape(SquareBody());
  const Frame& f = Open();
  EXPECT_EQ(TextAt(f, 596, 1, 4), "Body");
  EXPECT_EQ(TextAt(f, 240, 184, 16), "Front Left Wheel");
  EXPECT_EQ(TextAt(f, 264, 200, 14), "Stored    CAR1");
  EXPECT_EQ(TextAt(f, 248, 208, 16), "X  -2305  -36.02");
  EXPECT_EQ(TextAt(f, 248, 216, 16), "Y      0    0.00");
  EXPECT_EQ(TextAt(f, 248, 224, 16), "Z   2560   40.00");
  EXPECT_EQ(TextAt(f, 240, 248, 14), "Car Dimensions");
  // Labels of 18 cells, the values 2 pixels beyond them, as on the Misc screen.
  const struct {
    int y;
    std::string label;
    std::string value;
  } rows[] = {{264, "Width (half)", "   40"},
              {272, "Height", "   30"},
              {280, "Length (half)", "   60"},
              {288, "Colision radius", "   78"},
              {296, "Onboard car height", "   20"}};
  for (const auto& row : rows) {
    EXPECT_EQ(TextAt(f, 240, row.y, static_cast<int>(row.label.size())), row.label);
    EXPECT_EQ(TextAt(f, 386, row.y, 5), row.value) << row.label;
  }
  EXPECT_EQ(ColourOfTextAt(f, 240, 264, 12), kDarkGrey);
  EXPECT_EQ(TextAt(f, 240, 328, 41), "Invalid Coordinates, please check values.")
      << "the four X no longer add up to 0";
  EXPECT_EQ(ColourOfTextAt(f, 240, 328, 41), kLightRed);
  EXPECT_EQ(TextAt(f, 8, 456, 19), "Shift Steps of 1/64");

  const Frame& rear = Open("Tab Tab");
  EXPECT_EQ(TextAt(rear, 240, 184, 16), "Rear Right Wheel");
  EXPECT_EQ(TextAt(rear, 248, 224, 16), "Z  -2560  -40.00");

  const Frame& box = Open("Tab Tab Tab Tab");
  EXPECT_EQ(TextAt(box, 240, 184, 13), "Collision Box");
  EXPECT_EQ(TextAt(box, 248, 208, 11), "X -40 .. 40");
  EXPECT_EQ(TextAt(box, 248, 216, 9), "Y 0 .. 30");
  EXPECT_EQ(TextAt(box, 248, 224, 11), "Z -60 .. 60");
  EXPECT_EQ(ColourOfTextAt(box, 240, 264, 12), kWhite) << "the box's rows are selected";
  EXPECT_EQ(ColourOfTextAt(box, 240, 296, 18), kDarkGrey) << "the onboard height is not";
  EXPECT_EQ(TextAt(box, 8, 456, 5), "     ") << "no Shift hint for the box";
}

// Each key's change, in the words of the record; every other byte stays as loaded.
TEST_F(BodyScreenTest, KeysMoveMirrorAndResizeInTheStoredWords) {
  WriteShape(SquareBody());
  const struct {
    const char* keys;
    std::vector<std::pair<std::size_t, int>> words;
  } cases[] = {
      // From above, Right is +x and Up is +z (the front), whatever the wheel.
      {"Right", {{X(kFL), -2240}}},
      {"Left", {{X(kFL), -2368}}},
      {"Shift+Right", {{X(kFL), -2303}}},
      {"Up Up", {{Z(kFL), 2688}}},
      {"Shift+Down", {{Z(kFL), 2559}}},
      {"PgUp Shift+PgDn", {{Y(kFL), 63}}},
      {"Tab Right", {{X(kFR), 2368}}},
      // The rear right wheel moved to the rear: its negative Z grows in size.
      {"Tab Tab Down", {{Z(kRR), -2624}}},
      // The rear left wheel moved outwards and forwards.
      {"Tab Tab Tab Left Up", {{X(kRL), -2368}, {Z(kRL), -2496}}},
      // M: the partner gets the mirror image, front left to front right and back.
      {"Right M", {{X(kFL), -2240}, {X(kFR), 2240}}},
      {"Tab Shift+Left M", {{X(kFR), 2303}, {X(kFL), -2303}}},
      {"Tab Tab Up PgUp M", {{Z(kRR), -2496}, {Y(kRR), 64}, {Z(kRL), -2496}, {Y(kRL), 64}}},
      {"Tab Tab Tab Shift+Right M", {{X(kRL), -2303}, {X(kRR), 2303}}},
      // The box: its extents by one unit, Shift or not; M does nothing to it.
      {"Tab Tab Tab Tab Right Up PgDn Shift+Left",
       {{sim::kHalfWidth, 40}, {sim::kHalfLength, 61}, {sim::kCarHeight, 29}}},
      {"Tab Tab Tab Tab M", {}},
      {"Tab Tab Tab Tab Tab Right", {{X(kFL), -2240}}},
  };
  for (const auto& c : cases) {
    Run(c.keys);
    SimBytes expected = car_.Sim();
    for (const auto& [offset, value] : c.words) PutWord(expected, offset, value);
    EXPECT_EQ(SimOfOpenCar(), expected) << c.keys;
    EXPECT_EQ(Car().modifiedFlag, !c.words.empty()) << c.keys;
  }
}

TEST_F(BodyScreenTest, SavingWritesOnlyTheMovedWord) {
  WriteShape(SquareBody());
  const Frame& f = Open("Right F10 y");
  EXPECT_FALSE(SaveHintShown(f));
  std::vector<unsigned char> expected = original_;
  const std::size_t at = kHeaderSize + X(kFL);
  expected[at] = static_cast<uint8_t>(-2240 & 0xFF);
  expected[at + 1] = static_cast<uint8_t>((-2240 >> 8) & 0xFF);
  EXPECT_EQ(FileOnDisk(), expected);
}

// At the ends of their ranges a coordinate and an extent stop instead of wrapping round, and
// a key that changes nothing leaves the car unmodified.
TEST_F(BodyScreenTest, MovesStopAtTheEndsOfTheRange) {
  car_.SimWord(X(kFL), static_cast<uint16_t>(-32700)).SimWord(sim::kHalfWidth, 0);
  WriteShape(SquareBody());
  Run("Left Left");
  EXPECT_EQ(ReadSimInteger(X(kFL)), -32768);
  const Frame& f = Open("Left Left Left");
  EXPECT_EQ(ReadSimInteger(X(kFL)), -32768);
  EXPECT_TRUE(SaveHintShown(f));
  car_.SimWord(X(kFL), static_cast<uint16_t>(-32768));
  EXPECT_FALSE(SaveHintShown(Open("Left Tab Tab Tab Tab Left")))
      << "nothing changed: the car is not modified";
  // Mirrored, -32768 has no 16-bit negation: the partner gets the nearest, 32767.
  Run("M");
  EXPECT_EQ(ReadSimInteger(X(kFR)), 32767);
}

TEST_F(BodyScreenTest, FitPutsAWheelOnItsPrimitiveAndTheBoxAroundTheShape) {
  car_.SimWord(X(kFL), static_cast<uint16_t>(-1000)).SimWord(Z(kFL), 1300).SimWord(Y(kFL), 7);
  WriteShape(WheeledBody(), false);
  const struct {
    const char* keys;
    std::vector<std::pair<std::size_t, int>> words;
  } cases[] = {
      // The nearer of the two front left wheels: x the midpoint of its sides' centres, z
      // theirs, both times 64; y stays.
      {"F", {{X(kFL), -1056}, {Z(kFL), 1280}}},
      {"Tab Tab F", {{X(kRR), 1056}, {Z(kRR), -1568}}},
      // The box: the largest |x|, y and |z| of the vertices, the radius rounded up from
      // sqrt(20² + 12² + 32²) = 39.6; the onboard height stays.
      {"Tab Tab Tab Tab F",
       {{sim::kHalfWidth, 20},
        {sim::kCarHeight, 12},
        {sim::kHalfLength, 32},
        {sim::kCollisionRadius, 40}}},
  };
  for (const auto& c : cases) {
    Run(c.keys);
    SimBytes expected = car_.Sim();
    for (const auto& [offset, value] : c.words) PutWord(expected, offset, value);
    EXPECT_EQ(SimOfOpenCar(), expected) << c.keys;
  }
  // A fit is one step of the history.
  Run("Tab Tab Tab Tab F Ctrl+Z");
  EXPECT_EQ(SimOfOpenCar(), car_.Sim());
  // Fitted already: F again changes nothing.
  EXPECT_FALSE(SaveHintShown(Open("F F10 y F")));

  // No wheel primitive at the front right or at the rear left: a message, and nothing
  // changes.
  for (const auto& [keys, where] :
       {std::pair{"Tab F", "front right"}, std::pair{"Tab Tab Tab F", "rear left"}}) {
    const Frame& message = Open(keys);
    EXPECT_EQ(TextAt(message, 168, 168, 9), "Fit Wheel") << keys;
    const std::string text = std::string("car1 has no wheel at the ") + where + ".";
    EXPECT_EQ(TextAt(message, 168, 192, static_cast<int>(text.size())), text);
    EXPECT_EQ(SimOfOpenCar(), car_.Sim()) << keys;
    EXPECT_FALSE(SaveHintShown(Open(std::string(keys) + " Enter"))) << keys;
  }
}

TEST_F(BodyScreenTest, WithoutAShapeFileTheMarkersAndTheKeysStillWork) {
  // Extents from the box (40 and 60) and the wheels (36 and 40): ±40 across, ±64 along.
  const Frame& f = Open();
  EXPECT_EQ(Status(f, 38), "No body shape: the car has no ST file ");
  EXPECT_EQ(StatusGoesOn(f, 20), "(STB1B2.P3S or .3SH)");
  EXPECT_EQ(ColourOfTextAt(f, 240, 416, 14), kDarkGrey);
  // From above 89 pixels to 40 units: the front left wheel at column 95 - 80, row 199 - 89.
  EXPECT_EQ(TopAt(f, 15, 110), kSelectedRed);
  EXPECT_EQ(TopAt(f, 175, 110), kMarkerCyan);
  EXPECT_EQ(TopAt(f, 175, 288), kMarkerCyan);
  EXPECT_EQ(TopAt(f, 6, 66), kBoxGreen) << "the box's left edge, x -40";
  EXPECT_FALSE(test::AnyPixelOf(f, kTopLeft, kTopTop, kTopLeft + 191, kTopTop + 399, kWhite))
      << "no shape drawn";

  Run("Right Tab PgUp");
  SimBytes expected = car_.Sim();
  PutWord(expected, X(kFL), -2240);
  PutWord(expected, Y(kFR), 64);
  EXPECT_EQ(SimOfOpenCar(), expected);

  const Frame& fit = Open("F");
  EXPECT_EQ(TextAt(fit, 168, 168, 9), "Fit Wheel");
  EXPECT_EQ(TextAt(fit, 168, 184, 14), "No body shape:") << "the first of two lines";
  EXPECT_EQ(TextAt(Open("Tab Tab Tab Tab F"), 168, 168, 7), "Fit Box");
  EXPECT_EQ(SimOfOpenCar(), car_.Sim());

  // A file that is not a shape file says why in the same line.
  test::WriteShapeFile(dir_.Path(), "STB1B2.3SH", Bytes{1, 2, 3});
  EXPECT_EQ(Status(Open(), 26), "No body shape: STB1B2.3SH:");
  // One without a car1.
  WriteShape(ResourceFileBuilder().Add("car0", Bytes(4, 0)).Build(), false);
  const Frame& noCar1 = Open();
  EXPECT_EQ(Status(noCar1, 42), "No body shape: STB1B2.3SH: it has no shape");
  EXPECT_EQ(StatusGoesOn(noCar1, 6), "\"car1\"");
}

// Changes on the Body and the Misc screens are one history: undone last first, whichever
// screen shows, and the Misc screen's rows and summaries read the wheel the Body screen moved.
TEST_F(BodyScreenTest, UndoAcrossTheBodyAndTheMiscScreens) {
  WriteShape(SquareBody());
  const Frame& misc = Open("Right F4");
  EXPECT_EQ(TextAt(misc, 206, 212, 5), "63296") << "row 10, front left X, as a word";
  EXPECT_EQ(TextAt(misc, 448, 220, 4), "- 35") << "the Wheels Summary in CAR1 units";
  Run("Right");
  const SimBytes moved = SimOfOpenCar();
  Run("Right F4 Enter 9 Enter");
  const SimBytes both = SimOfOpenCar();
  ASSERT_NE(both, moved) << "the Misc edit changed the car mass";
  const struct {
    const char* keys;
    const SimBytes& sim;
    bool modified;
  } cases[] = {
      {"Right F4 Enter 9 Enter Ctrl+Z", moved, true},
      {"Right F4 Enter 9 Enter Ctrl+Z F7 Ctrl+Z", car_.Sim(), false},
      {"Right F4 Enter 9 Enter Ctrl+Z Ctrl+Z F7 Ctrl+Y", moved, true},
      {"Right F4 Enter 9 Enter Ctrl+Z Ctrl+Z Ctrl+Y F7 Ctrl+Y", both, true},
      {"Right Right Ctrl+Z", moved, true},  // each key is one step
  };
  for (const auto& c : cases) {
    const Frame& f = Open(c.keys);
    EXPECT_EQ(SimOfOpenCar(), c.sim) << c.keys;
    EXPECT_EQ(SaveHintShown(f), c.modified) << c.keys;
  }
  EXPECT_EQ(TextAt(Open("Right F4 Ctrl+Z F7"), 248, 208, 16), "X  -2304  -36.00");
}

// Only the Body screen takes Shift with a cursor key as a key of its own; elsewhere, in the
// screens and in their boxes, it is the plain key, as the PC's keyboard gave it.
TEST_F(BodyScreenTest, OtherScreensTakeShiftedCursorKeysAsThePlainOnes) {
  const auto frameOf = [&](const std::string& keys) {
    Run("F4 " + keys);
    return result_.LastFrame().pixels;
  };
  EXPECT_EQ(frameOf("Shift+Down Shift+Down"), frameOf("Down Down"));
  EXPECT_EQ(frameOf("Enter Shift+Left 7"), frameOf("Enter Left 7")) << "the number box";
  EXPECT_NE(frameOf("Enter Shift+Left 7"), frameOf("Enter 7"));
}

}  // namespace
}  // namespace wb
