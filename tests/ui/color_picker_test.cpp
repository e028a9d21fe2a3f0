// The colour picker: its look on both surfaces, the palette strip, the note, the pointer and
// the digit editing of a byte.
#include <string>

#include "platform/font8x8.h"
#include "support/screen_reader.h"
#include "ui/entry_boxes.h"
#include "ui_fixture.h"

namespace wb::test {
namespace {

using namespace wb::key;

// The value sits in three 8-pixel cells at x 308, 316 and 324, right-aligned, so the units digit
// is at 324. Tests script the keys first, run the modal box to its end, then read the frames
// captured before each key was handed out: Shown(0) is the box as opened, Shown(n) the box after n
// keys.
constexpr int kFieldX = 308;
constexpr int kFieldY = 200;
constexpr std::string_view kNote = "(*) Use SVGA to check above 16 colors.";

// True when every set pixel of the glyph at (x, y) has colour in the frame.
bool GlyphDrawnIn(const Frame& frame, uint8_t character, int x, int y, int colour) {
  // A row's high bit is its leftmost pixel. Pixels the glyph leaves clear are not looked at, so
  // two overlapping glyphs of one colour can both be found.
  const uint8_t* rows = Glyph(character);
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      if ((rows[r] & (0x80 >> c)) && frame.At(x + c, y + r) != colour) return false;
    }
  }
  return true;
}

// True when the pointer (a down triangle under a down arrow) points at colour index k.
bool PointerAt(const Frame& frame, int k, int colour) {
  // The glyph is 8 pixels wide and the strip's line for k is at x = 192 + k, so a start at k + 189
  // puts glyph column 3 over that line. The two glyphs share rows 214 to 218, which works because
  // both have the same colour.
  return GlyphDrawnIn(frame, 31, k + 189, 214, colour) &&
         GlyphDrawnIn(frame, 25, k + 189, 211, colour);
}

// Any pixel of colour in the band above the strip where the pointer is drawn.
bool PointerBandHas(const Frame& frame, int colour) {
  // The right bound, 451, is the last column of a pointer at index 255. The bottom bound stops one
  // row short of the strip at y = 221, whose own colours would otherwise count as pointer pixels.
  return AnyPixelOf(frame, 189, 211, 189 + 255 + 7, 220, colour);
}

// The digit under the mark: 0 for units, 1 for tens, 2 for hundreds, with -1 for no mark and -2
// for more than one. A mark is a full 8-pixel line above the cell and another below it; one line
// alone does not count. Position 2 starts at 324 - 16 = 308, the field's first cell.
int MarkedPosition(const Frame& frame) {
  int found = -1;
  for (int p = 0; p <= 2; ++p) {
    const int left = 324 - 8 * p;
    if (RunHasColour(frame, left, left + 7, 197, 15) &&
        RunHasColour(frame, left, left + 7, 210, 15)) {
      found = found == -1 ? p : -2;
    }
  }
  return found;
}

using ColorPickerTest = UiTest;

TEST_F(ColorPickerTest, SixteenColoursShowStripNoteFieldAndPointer) {
  Keys({kEsc});
  ColorPicker(5, "Speedometer Needle Color");
  // The reference points into the script's list of frames, so it is good only until the next Keys
  // or OpenScreen call, both of which clear that list.
  const Frame& f = LastShown();

  EXPECT_EQ(f.At(479, 250), 15);
  EXPECT_EQ(f.At(300, 251), 0) << "the box ends at y = 250";
  EXPECT_EQ(TextAt(f, 168, 168, 24), "Speedometer Needle Color");
  struct Hint {
    int x, y;
    std::string text;
    int colour;
  };
  for (const Hint& h :
       {Hint{168, 232, "Left/Right", 4}, Hint{256, 232, "Select", 8},
        Hint{320, 232, "Up/Down/0-9", 4}, Hint{416, 232, "Set", 8}, Hint{168, 240, "Enter", 4},
        Hint{216, 240, "Confirm", 8}, Hint{288, 240, "Esc", 4}, Hint{320, 240, "Cancel", 8}}) {
    SCOPED_TRACE(h.text);
    const int n = static_cast<int>(h.text.size());
    EXPECT_EQ(TextAt(f, h.x, h.y, n), h.text);
    EXPECT_EQ(ColourOfTextAt(f, h.x, h.y, n), h.colour);
  }
  EXPECT_EQ(TextAt(f, 168, 186, static_cast<int>(kNote.size())), kNote);
  EXPECT_EQ(ColourOfTextAt(f, 168, 186, static_cast<int>(kNote.size())), 12);

  // One line per colour index; index 0 shows as 8, and the strip ends after 16 lines.
  for (int i = 0; i <= 15; ++i) {
    SCOPED_TRACE(i);
    const int shown = i == 0 ? 8 : i;
    for (int y = 221; y <= 225; ++y) EXPECT_EQ(f.At(192 + i, y), shown);
  }
  // 208 is 192 + 16, the first column past the strip, and 191 the last one before it; both must
  // show the box's fill, colour 7.
  EXPECT_EQ(f.At(208, 223), 7);
  EXPECT_EQ(f.At(191, 223), 7);

  EXPECT_EQ(TextAt(f, kFieldX, kFieldY, 3), "  5");
  EXPECT_EQ(ColourOfTextAt(f, kFieldX, kFieldY, 3), 15);
  EXPECT_EQ(MarkedPosition(f), 0);
  EXPECT_TRUE(PointerAt(f, 5, 5));
}

// The value 200 has no line on this surface, yet Up must still make it 201. Two keys give two
// frames, the box as opened and the box after Up, and neither may hold a pointer.
TEST_F(ColorPickerTest, SixteenColoursDrawNoPointerAbove15ButStillEdit) {
  Keys({kUp, kEnter});
  EXPECT_EQ(ColorPicker(200, "Color"), 201);
  for (const Frame& f : {Shown(0), Shown(1)}) {
    for (int colour = 0; colour < 256; ++colour) {
      // Colour 7 is the box's fill and so is expected all over the band.
      if (colour == 7) continue;
      ASSERT_FALSE(PointerBandHas(f, colour)) << "colour " << colour;
    }
  }
  EXPECT_EQ(TextAt(Shown(1), kFieldX, kFieldY, 3), "201");
  EXPECT_EQ(TextAt(Shown(1), 168, 186, static_cast<int>(kNote.size())), kNote);
}

TEST_F(ColorPickerTest, TwoHundredFiftySixColoursShowTheWholeStripAndNoNote) {
  // Opening the screen empties the key script, so Keys has to come after it.
  OpenScreen(255);
  Keys({kEsc});
  ColorPicker(200, "Color");
  const Frame& f = LastShown();

  EXPECT_FALSE(AnyPixelOf(f, 168, 186, 479, 193, 12)) << "the note is for 16 colours only";
  EXPECT_EQ(f.At(192, 223), 31) << "index 0 shows as 31";
  EXPECT_EQ(f.At(193, 223), 1);
  EXPECT_EQ(f.At(192 + 200, 223), 200);
  EXPECT_EQ(f.At(192 + 255, 225), 255);
  // 192 + 256 = 448 is the first column past the last index, back in the box's fill.
  EXPECT_EQ(f.At(192 + 256, 223), 7);
  EXPECT_TRUE(PointerAt(f, 200, 200));
}

// The pointer takes the colour the strip shows for its index, not the index itself: for index 0
// that is 8 with 16 colours and 31 with 256.
TEST_F(ColorPickerTest, PointerForColourZeroUsesTheStandIn) {
  Keys({kEsc});
  ColorPicker(0, "Color");
  EXPECT_TRUE(PointerAt(LastShown(), 0, 8));

  OpenScreen(255);
  Keys({kEsc});
  ColorPicker(0, "Color");
  EXPECT_TRUE(PointerAt(LastShown(), 0, 31));
}

TEST_F(ColorPickerTest, PointerAndFieldFollowTheColour) {
  // From 5: Up gives 6, Left moves the mark to the tens, Up gives 16, Down gives 6 again, and
  // Enter returns it. Frames 1 to 4 show the box after each of the first four keys.
  Keys({kUp, kLeft, kUp, kDown, kEnter});
  EXPECT_EQ(ColorPicker(5, "Color"), 6);

  EXPECT_TRUE(PointerAt(Shown(1), 6, 6));
  EXPECT_FALSE(PointerBandHas(Shown(1), 5)) << "the old pointer was erased";
  EXPECT_EQ(TextAt(Shown(1), kFieldX, kFieldY, 3), "  6");
  EXPECT_EQ(MarkedPosition(Shown(2)), 1);
  // 16 has no line on the 16-colour surface: the old pointer goes and no new one comes.
  EXPECT_EQ(TextAt(Shown(3), kFieldX, kFieldY, 3), " 16");
  EXPECT_FALSE(PointerBandHas(Shown(3), 6));
  EXPECT_FALSE(PointerBandHas(Shown(3), 16));
  EXPECT_TRUE(PointerAt(Shown(4), 6, 6));
}

struct PickerCase {
  // Used unchanged as the test's name, so it must be unique and made of letters and digits.
  const char* what;
  uint8_t value;
  std::vector<KeyCode> keys;
  uint8_t expected;
};

class ColorPickerKeys : public UiTest, public ::testing::WithParamInterface<PickerCase> {};

TEST_P(ColorPickerKeys, ReturnsTheEditedColour) {
  const PickerCase& c = GetParam();
  Keys(c.keys);
  EXPECT_EQ(ColorPicker(c.value, "Color"), c.expected);
  // Fails if the box closed before the last key. A box that stays open too long asks for one key
  // more, and the display throws.
  EXPECT_TRUE(AllKeysRead());
}

// A typed digit replaces the one under the mark and the result is cut to eight bits: 3 at the
// hundreds of 55 gives 355 - 256 = 99. Up and Down stop at the limits instead: 250 + 10 stays at
// 255, and 55 - 100 at 0. Typing also moves the mark one cell right, so 1, 2, 8 from the hundreds
// go through 100 and 120 to 128.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorPickerKeys,
    ::testing::Values(
        PickerCase{"ADigitAtTheHundredsWrapsAround", 55, {kLeft, kLeft, '3', kEnter}, 99},
        PickerCase{"LeftStopsAtTheHundreds", 55, {kLeft, kLeft, kLeft, kUp, kEnter}, 155},
        PickerCase{"RightStopsAtTheUnits", 55, {kRight, kUp, kEnter}, 56},
        PickerCase{"UpStopsAt255", 250, {kLeft, kUp, kEnter}, 255},
        PickerCase{"DownStopsAt0", 55, {kLeft, kLeft, kDown, kEnter}, 0},
        PickerCase{"TypingMovesTheMarkRight", 0, {kLeft, kLeft, '1', '2', '8', kEnter}, 128},
        PickerCase{"OtherKeysAreIgnored", 9, {kF1, 'a', kTab, kHome, kEnter}, 9},
        PickerCase{"EscReturnsTheValueGiven", 9, {kUp, kUp, kEsc}, 9}),
    [](const ::testing::TestParamInfo<PickerCase>& info) { return info.param.what; });

}  // namespace
}  // namespace wb::test
