// The shared drawing helpers, read back off the frame.
#include "ui/layout.h"

#include <string>

#include "support/screen_reader.h"
#include "ui_fixture.h"

namespace wb::test {
namespace {

using LayoutTest = UiTest;

TEST_F(LayoutTest, HeadingUnderlineFollowsTheWidthNotTheText) {
  // The width is in 8-pixel cells: 23 * 8 = 184 pixels, so the line runs from x = 60 to 243,
  // although the text takes only 32. The pixels at 59 and 244 pin both ends.
  SectionHeading(60, 40, 23, "Mass");
  // The drawing helpers wait for no key, so these tests capture the surface themselves instead of
  // reading frames from the key script.
  const Frame f = Screen().Capture();
  EXPECT_EQ(TextAt(f, 60, 40, 5), "Mass ");
  EXPECT_EQ(ColourOfTextAt(f, 60, 40, 4), 15);
  EXPECT_TRUE(RunHasColour(f, 60, 60 + 183, 51, 15));
  EXPECT_EQ(f.At(59, 51), 0);
  EXPECT_EQ(f.At(60 + 184, 51), 0);
  EXPECT_FALSE(AnyPixelOf(f, 60, 50, 300, 50, 15)) << "the underline is at y + 11 only";
  EXPECT_FALSE(AnyPixelOf(f, 60, 52, 300, 52, 15));
}

TEST_F(LayoutTest, ValueStartsTwoPixelsAfterTheLabelField) {
  ValueRow(60, 56, 12, "Mass", "  950", 1);
  const Frame f = Screen().Capture();
  EXPECT_EQ(TextAt(f, 60, 56, 4), "Mass");
  // Twelve label cells are 96 pixels: 60 + 96 + 2 = 158.
  EXPECT_EQ(TextAt(f, 158, 56, 5), "  950");
  // The four letters of the label end at x = 91, so the area from 92 to 157 is the unused part of
  // the label field plus the gap.
  EXPECT_FALSE(AnyPixelOf(f, 92, 56, 157, 63, 8)) << "nothing between label and value";
}

// Three rows, items 2 to 4, at y = 56, 64, 72.
void DrawRows() {
  for (uint16_t item = 2; item <= 4; ++item) {
    ValueRow(60, 56 + 8 * (item - 2), 12, "Row " + std::to_string(item), "  123", item);
  }
}

int RowColour(const Frame& f, uint16_t item) {
  // Label field, gap and value take 96 + 2 + 40 pixels and end at x = 197. Eighteen cells reach x
  // = 203, so one call reads the colour of the label and the value together.
  return ColourOfTextAt(f, 60, 56 + 8 * (item - 2), 18);
}

TEST_F(LayoutTest, OnlyTheSelectedRowIsWhiteAndMovingTheSelectionLeavesNoTrace) {
  Shell().selectedItem = 3;
  DrawRows();
  Frame f = Screen().Capture();
  EXPECT_EQ(RowColour(f, 2), 8);
  EXPECT_EQ(RowColour(f, 3), 15);
  EXPECT_EQ(RowColour(f, 4), 8);

  // Repainting in place, without a clear.
  Shell().selectedItem = 4;
  // The rows are drawn over the old ones, so row 3 must repaint its label and value in full to
  // lose the highlight.
  DrawRows();
  f = Screen().Capture();
  EXPECT_EQ(RowColour(f, 2), 8);
  EXPECT_EQ(RowColour(f, 3), 8) << "a single colour: the old highlight is fully covered";
  EXPECT_EQ(RowColour(f, 4), 15);
}

// -1 cut to 16 bits is 65535, so a comparison made in 16 bits would take this row for the selected
// one. It has to stay in colour 8.
TEST_F(LayoutTest, ANegativeSelectionMatchesNoRow) {
  Shell().selectedItem = -1;
  ValueRow(60, 56, 12, "Row", "1", 65535);
  EXPECT_EQ(ColourOfTextAt(Screen().Capture(), 60, 56, 3), 8);
}

// Words are read low byte first and unsigned, so two 0xFF bytes show as 65535 and not -1. The byte
// row reads a single byte and has a three-cell value, where the word rows have five; a zero still
// shows its digit.
TEST_F(LayoutTest, WordAndByteRowsShowTheOpenCarsValue) {
  constexpr std::size_t kOffset = 40;
  SimData()[kOffset] = 0xFF;
  SimData()[kOffset + 1] = 0xFF;
  SimData()[kOffset + 2] = 0x34;
  SimData()[kOffset + 3] = 0x12;
  SimData()[kOffset + 4] = 0;
  SimData()[kOffset + 5] = 0;
  WordValueRow(60, 56, 12, "Word -1", 1, kOffset);
  ByteValueRow(60, 64, 12, "Low byte", 1, kOffset + 2);
  WordValueRow(60, 72, 12, "Zero", 1, kOffset + 4);
  const Frame f = Screen().Capture();
  EXPECT_EQ(TextAt(f, 158, 56, 5), "65535");
  EXPECT_EQ(TextAt(f, 158, 64, 3), " 52") << "0x34 of the word 0x1234";
  EXPECT_EQ(TextAt(f, 158, 72, 5), "    0");
  EXPECT_FALSE(Car().modifiedFlag) << "drawing reads only";
}

struct StripCase {
  const char* name;
  // The left edge of the bar. The bar is the text plus 4 pixels on each side and ends at x = 631,
  // so barX = 632 - 8 - 8 * length: "Gears" gives 632 - 8 - 40 = 584, and its text starts at 588.
  int barX;
  int textX;
};

TEST_F(LayoutTest, ScreenNameStripEndsAtTheFramesRightEdge) {
  for (const StripCase& c :
       {StripCase{"Garage", 576, 580}, StripCase{"Engine", 576, 580}, StripCase{"Gears", 584, 588},
        StripCase{"Misc", 592, 596}, StripCase{"Text", 592, 596}, StripCase{"GFX", 600, 604},
        StripCase{"Configuration", 520, 524}}) {
    SCOPED_TRACE(c.name);
    // A clean surface for each name; otherwise the longer bar of an earlier name could still cover
    // the pixel left of a shorter one.
    OpenScreen(15);
    ScreenNameStrip(c.name);
    const Frame f = Screen().Capture();
    const int n = static_cast<int>(std::string_view(c.name).size());
    EXPECT_EQ(TextAt(f, c.textX, 1, n), c.name);
    EXPECT_EQ(ColourOfTextAt(f, c.textX, 1, n), 15);
    EXPECT_EQ(f.At(c.barX, 1), 7);
    EXPECT_EQ(f.At(c.barX - 1, 1), 0);
    // Together with the checks at y = 0 and y = 9, this pins the bar to rows 1 to 8 and to a last
    // column of 631.
    EXPECT_EQ(f.At(631, 8), 7);
    EXPECT_EQ(f.At(632, 8), 0);
    EXPECT_EQ(f.At(c.barX, 0), 0);
    EXPECT_EQ(f.At(c.barX, 9), 0);
  }
}

TEST_F(LayoutTest, HintSeparatorSitsAboveOneOrTwoRows) {
  // With two hint rows the line moves up by one text row of 8 pixels, from 451 to 443.
  for (const auto& [twoRows, y] : {std::pair{false, 451}, std::pair{true, 443}}) {
    // The checks below allow colour 15 on no other row, so the line of the previous round must be
    // gone.
    OpenScreen(15);
    HintSeparator(twoRows);
    const Frame f = Screen().Capture();
    EXPECT_TRUE(RunHasColour(f, 5, 634, y, 15));
    EXPECT_EQ(f.At(4, y), 0);
    EXPECT_EQ(f.At(635, y), 0);
    EXPECT_FALSE(AnyPixelOf(f, 0, 0, 639, y - 1, 15));
    EXPECT_FALSE(AnyPixelOf(f, 0, y + 1, 639, 479, 15));
  }
}

TEST_F(LayoutTest, KeyHintsNameTheKeyInRedAndTheMeaningInGrey) {
  // The first two numbers are the x of the key and the x of its meaning; the third picks the row,
  // read back below at y = 456 and, for the upper row, y = 448.
  KeyHint(104, 152, kHintRowY, "Enter", "Edit");
  KeyHint(8, 40, kUpperHintRowY, kUpDownKeys, "Select");
  EscQuitHint();
  const Frame f = Screen().Capture();
  EXPECT_EQ(TextAt(f, 104, 456, 5), "Enter");
  EXPECT_EQ(ColourOfTextAt(f, 104, 456, 5), 4);
  EXPECT_EQ(TextAt(f, 152, 456, 4), "Edit");
  EXPECT_EQ(ColourOfTextAt(f, 152, 456, 4), 8);
  // The slash also ends the first hex escape, which would otherwise take in any hex digit after
  // it.
  EXPECT_EQ(TextAt(f, 8, 448, 3), "\x18/\x19");
  EXPECT_EQ(ColourOfTextAt(f, 8, 448, 3), 4);
  EXPECT_EQ(TextAt(f, 568, 464, 3), "Esc");
  EXPECT_EQ(ColourOfTextAt(f, 568, 464, 3), 4);
  EXPECT_EQ(TextAt(f, 600, 464, 4), "Quit");
  EXPECT_EQ(ColourOfTextAt(f, 600, 464, 4), 8);
}

TEST_F(LayoutTest, AHiddenHintCoversAShownOneInTheBackgroundColour) {
  KeyHint(104, 152, kHintRowY, "F10", "Save");
  // The last argument draws the same text in colour 7. It has to use the same positions and
  // strings as the visible hint, because the new glyphs are what covers the old pixels; a shorter
  // text could leave some of them in view.
  KeyHint(104, 152, kHintRowY, "F10", "Save", true);
  const Frame f = Screen().Capture();
  EXPECT_FALSE(AnyPixelOf(f, 104, 456, 200, 463, 4));
  EXPECT_FALSE(AnyPixelOf(f, 104, 456, 200, 463, 8));
  EXPECT_EQ(ColourOfTextAt(f, 104, 456, 3), 7);
  EXPECT_EQ(ColourOfTextAt(f, 152, 456, 4), 7);
}

}  // namespace
}  // namespace wb::test
