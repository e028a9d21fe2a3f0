// The number entry box: its look, the digit mark, saturation, typed digits with wrap-around,
// the scale and the minus mark.
#include <cctype>
#include <string>

#include "support/screen_reader.h"
#include "ui/entry_boxes.h"
#include "ui_fixture.h"

namespace wb::test {
namespace {

using namespace wb::key;

// The number takes five right-aligned cells from x = 300 to 339, with the units digit at 332; a
// minus mark, when asked for, stands in the cell at 292. Tests script the keys, run the box to its
// end and read the frames captured before each key, so Shown(n) is the box after n keys.
constexpr int kFieldX = 300;
constexpr int kFieldY = 192;

// The cell the mark is over: 0 for units .. 4 for ten-thousands; -1 when no whole mark is
// found, -2 when more than one is.
int MarkedPosition(const Frame& frame) {
  int found = -1;
  for (int p = 0; p <= 4; ++p) {
    // The units cell starts at 332 and each higher digit is 8 pixels further left, down to 300 for
    // the ten-thousands. The mark is a line above the cell at y = 189 and one below it at y = 202,
    // and both must be whole.
    const int left = 332 - 8 * p;
    if (RunHasColour(frame, left, left + 7, 189, 15) &&
        RunHasColour(frame, left, left + 7, 202, 15)) {
      // A second match turns the result into -2, and further matches leave it there.
      found = found == -1 ? p : -2;
    }
  }
  return found;
}

using NumberEntryTest = UiTest;

TEST_F(NumberEntryTest, DrawsTheBoxTitleHintsAndNumber) {
  Keys({kEsc});
  NumberEntry(123, "Gear ratio 1");
  const Frame& f = LastShown();

  // The box, its outline and the separator under the title.
  EXPECT_EQ(f.At(160, 160), 15);
  EXPECT_EQ(f.At(479, 226), 15);
  EXPECT_EQ(f.At(160, 226), 15);
  // A point clear of text and lines, to see the box's fill.
  EXPECT_EQ(f.At(470, 220), 7);
  EXPECT_EQ(f.At(300, 227), 0) << "the box ends at y = 226";
  EXPECT_TRUE(RunHasColour(f, 160, 479, 179, 15));
  EXPECT_EQ(TextAt(f, 168, 168, 12), "Gear ratio 1");
  EXPECT_EQ(ColourOfTextAt(f, 168, 168, 12), 15);

  struct Hint {
    int x, y;
    std::string text;
    int colour;
  };
  for (const Hint& h :
       {Hint{168, 208, "Left/Right", 4}, Hint{256, 208, "Select", 8},
        Hint{320, 208, "Up/Down/0-9", 4}, Hint{416, 208, "Set", 8}, Hint{168, 216, "Enter", 4},
        Hint{216, 216, "Confirm", 8}, Hint{288, 216, "Esc", 4}, Hint{320, 216, "Cancel", 8}}) {
    SCOPED_TRACE(h.text);
    const int n = static_cast<int>(h.text.size());
    EXPECT_EQ(TextAt(f, h.x, h.y, n), h.text);
    EXPECT_EQ(ColourOfTextAt(f, h.x, h.y, n), h.colour);
  }

  EXPECT_EQ(TextAt(f, kFieldX, kFieldY, 5), "  123");
  EXPECT_EQ(ColourOfTextAt(f, kFieldX, kFieldY, 5), 15);
  EXPECT_EQ(TextAt(f, 292, kFieldY, 1), " ") << "no minus mark unless asked for";
  EXPECT_EQ(MarkedPosition(f), 0);
  // The columns on either side of the units cell, 332 to 339: the mark is exactly one cell wide.
  EXPECT_EQ(f.At(331, 189), 7);
  EXPECT_EQ(f.At(340, 189), 7);
}

struct NumberCase {
  // A free description; the name function at the end of the list turns it into a test name.
  const char* what;
  uint16_t value;
  // With a scale above 0 the box edits value / scale and Enter returns the edited number times the
  // scale, cut to 16 bits. 65535 at scale 64 opens as 1023; Up at the thousands makes it 2023, and
  // 2023 * 64 = 129472 comes back as 129472 - 65536 = 63936. With 0 or less the value is edited as
  // it is.
  int16_t scale;
  std::vector<KeyCode> keys;
  uint16_t expected;
};

class NumberEntryKeys : public UiTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberEntryKeys, ReturnsTheEditedNumber) {
  const NumberCase& c = GetParam();
  Keys(c.keys);
  EXPECT_EQ(ScaledNumberEntry(c.value, "Value", false, c.scale), c.expected);
  // Catches a box that closes before the script's last key; one that reads past it makes the
  // display throw.
  EXPECT_TRUE(AllKeysRead());
}

// Up and Down stop at the limits, so 60000 + 10000 gives 65535 and 50 - 100 gives 0. A typed digit
// replaces the one under the mark and may wrap: 7 at the ten-thousands of 9999 makes 79999 - 65536
// = 14463. After a digit the mark moves one cell right, except at the units, where 4 and then 2
// leave just 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberEntryKeys,
    ::testing::Values(
        NumberCase{"Left stops at the ten-thousands",
                   12345,
                   0,
                   {kLeft, kLeft, kLeft, kLeft, kLeft, kUp, kEnter},
                   22345},
        NumberCase{"Right stops at the units", 100, 0, {kRight, kUp, kEnter}, 101},
        NumberCase{"Up stops at 65535", 65535, 0, {kUp, kEnter}, 65535},
        NumberCase{"Up at the ten-thousands stops at 65535",
                   60000,
                   0,
                   {kLeft, kLeft, kLeft, kLeft, kUp, kEnter},
                   65535},
        NumberCase{"Down by 100 on 50 gives 0", 50, 0, {kLeft, kLeft, kDown, kEnter}, 0},
        NumberCase{"Down on 0 stays 0", 0, 0, {kDown, kEnter}, 0},
        NumberCase{"a digit typed at the ten-thousands wraps around",
                   9999,
                   0,
                   {kLeft, kLeft, kLeft, kLeft, '7', kEnter},
                   14463},
        NumberCase{"a digit keeps the digits above and below",
                   12345,
                   0,
                   {kLeft, kLeft, '9', kEnter},
                   12945},
        NumberCase{"typing moves the mark right, as when typing",
                   0,
                   0,
                   {kLeft, kLeft, kLeft, '5', '6', '7', '8', kEnter},
                   5678},
        NumberCase{"at the units the mark stays", 0, 0, {'4', '2', kEnter}, 2},
        NumberCase{"keys without a meaning are ignored",
                   7,
                   0,
                   {kF1, kTab, 'a', kHome, kPgUp, kBackspace, kDel, kEnter},
                   7},
        NumberCase{"Esc returns the value given, whatever was edited",
                   500,
                   0,
                   {kUp, kLeft, '9', kEsc},
                   500},
        NumberCase{"scale 64: Enter without changes returns 15 * 64", 1000, 64, {kEnter}, 960},
        NumberCase{"scale 64: Esc returns the value given", 1000, 64, {kUp, kEsc}, 1000},
        NumberCase{"scale 64: Up adds one unit of 64", 1000, 64, {kUp, kEnter}, 1024},
        NumberCase{"scale 64: the product wraps around",
                   65535,
                   64,
                   {kLeft, kLeft, kLeft, kUp, kEnter},
                   63936},
        NumberCase{"a negative scale is no scale", 1000, -64, {kEnter}, 1000}),
    [](const ::testing::TestParamInfo<NumberCase>& info) {
      // GoogleTest takes only letters, digits and underscores in a test name, so spaces and
      // punctuation are dropped. Two descriptions that differ only in those would end up with the
      // same name, which is not allowed.
      std::string name;
      for (const char* p = info.param.what; *p; ++p) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      }
      return name;
    });

TEST_F(NumberEntryTest, RepaintsTheNumberAndMarkInPlace) {
  // Four Lefts take the mark to the ten-thousands in frames 1 to 4, Down makes 10005 into 5 in
  // frame 5, and Right moves the mark back to the thousands in frame 6.
  Keys({kLeft, kLeft, kLeft, kLeft, kDown, kRight, kEnter});
  EXPECT_EQ(NumberEntry(10005, "Value"), 5);

  EXPECT_EQ(TextAt(Shown(0), kFieldX, kFieldY, 5), "10005");
  EXPECT_EQ(MarkedPosition(Shown(0)), 0);
  EXPECT_EQ(MarkedPosition(Shown(1)), 1);
  EXPECT_EQ(MarkedPosition(Shown(4)), 4);
  // Fewer digits than before: the old ones and the old mark are gone.
  EXPECT_EQ(TextAt(Shown(5), kFieldX, kFieldY, 5), "    5");
  EXPECT_EQ(MarkedPosition(Shown(5)), 4);
  EXPECT_EQ(MarkedPosition(Shown(6)), 3);
}

// 1000 / 64 is 15.625, and the fraction is dropped, not rounded up.
TEST_F(NumberEntryTest, ScaledBoxShowsTheValueDividedByTheScale) {
  Keys({kEnter});
  ScaledNumberEntry(1000, "Value", false, 64);
  EXPECT_EQ(TextAt(LastShown(), kFieldX, kFieldY, 5), "   15");
}

// The mark is only drawn. Up raises the magnitude from 30 to 31, and a caller that wants a
// negative number has to negate the result itself.
TEST_F(NumberEntryTest, MinusMarkStandsLeftOfTheFieldAndTheResultHasNoSign) {
  Keys({kUp, kEnter});
  EXPECT_EQ(ScaledNumberEntry(30, "Value", true, 0), 31);
  // Six cells from x = 292: the mark, then the five cells of the number.
  EXPECT_EQ(TextAt(Shown(0), 292, kFieldY, 6), "-   30");
  EXPECT_EQ(ColourOfTextAt(Shown(0), 292, kFieldY, 1), 15);
  EXPECT_EQ(TextAt(Shown(1), 292, kFieldY, 6), "-   31");
}

}  // namespace
}  // namespace wb::test
