// The text entry box: appending up to MaxLength, Backspace, ignored keys, the cursor and the
// repaint between keys.
#include <string>

#include "support/screen_reader.h"
#include "ui/entry_boxes.h"
#include "ui_fixture.h"

namespace wb::test {
namespace {

using namespace wb::key;

// The text grows to the right from this corner in 8-pixel cells, and the cursor is a line under
// the cell where the next character would go. Tests script the keys, run the box to its end and
// compare the returned text, then read the frames captured before each key, where Shown(n) is the
// box after n keys.
constexpr int kTextX = 168;
constexpr int kTextY = 192;

// The cell index (0 = the first character's) of the cursor line at y = 202; -1 if none.
int CursorCell(const Frame& frame) {
  int found = -1;
  // 38 cells reach x = 471, still inside the box, whose right edge is at 479.
  for (int cell = 0; cell < 38; ++cell) {
    const int x = kTextX + 8 * cell;
    // As with a missing cursor, two cursors must not pass for one: a second line found gives -2.
    if (RunHasColour(frame, x, x + 7, 202, 15)) found = found == -1 ? cell : -2;
  }
  return found;
}

using TextEntryTest = UiTest;

TEST_F(TextEntryTest, DrawsTheBoxHintsTextAndCursor) {
  Keys({kEsc});
  TextEntry("VGA", "Video Driver", 4);
  const Frame& f = LastShown();

  EXPECT_EQ(f.At(479, 226), 15);
  EXPECT_EQ(TextAt(f, 168, 168, 12), "Video Driver");
  struct Hint {
    int x, y;
    std::string text;
    int colour;
  };
  for (const Hint& h :
       {Hint{168, 208, "A-Z/0-9/..", 4}, Hint{256, 208, "Append", 8},
        Hint{320, 208, "Backspace", 4}, Hint{400, 208, "Clear", 8}, Hint{168, 216, "Enter", 4},
        Hint{216, 216, "Confirm", 8}, Hint{288, 216, "Esc", 4}, Hint{320, 216, "Cancel", 8}}) {
    SCOPED_TRACE(h.text);
    const int n = static_cast<int>(h.text.size());
    EXPECT_EQ(TextAt(f, h.x, h.y, n), h.text);
    EXPECT_EQ(ColourOfTextAt(f, h.x, h.y, n), h.colour);
  }
  // The fourth cell is allowed but unused, so it reads as a blank; the cursor stands there, at
  // index 3.
  EXPECT_EQ(TextAt(f, kTextX, kTextY, 4), "VGA ");
  EXPECT_EQ(ColourOfTextAt(f, kTextX, kTextY, 3), 15);
  EXPECT_EQ(CursorCell(f), 3);
}

struct TextCase {
  // Used unchanged as the test's name, so letters and digits only, and no two alike.
  const char* what;
  std::string initial;
  int maxLength;
  std::vector<KeyCode> keys;
  std::string expected;
  // Characters the box must not take when typed. The default lets the other cases leave it out.
  std::string refused = "";
};

class TextEntryKeys : public UiTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextEntryKeys, ReturnsTheEditedText) {
  const TextCase& c = GetParam();
  Keys(c.keys);
  EXPECT_EQ(TextEntry(c.initial, "Text", c.maxLength, c.refused), c.expected);
  // The box must not close before the last key, so ignored keys are known to have been read and
  // passed over.
  EXPECT_TRUE(AllKeysRead());
}

// The limit stops typing but does not shorten what was there: "VGA" with limit 4 takes S and drops
// X, while "ABCDEF" with limit 4 stays whole. Backspace on a full text makes room again, so "ABCD"
// ignores the first E and ends as "ABCE". Refused characters matter only for typed keys, so a
// bracket in the initial text stays. That last expected text is split in two literals because B is
// a hex digit and would otherwise join the \x01 escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextEntryKeys,
    ::testing::Values(
        TextCase{"AppendsUpToMaxLength", "VGA", 4, {'S', 'X', kEnter}, "VGAS"},
        TextCase{"EscReturnsTheInitialText", "VGA", 4, {'S', kEsc}, "VGA"},
        TextCase{"BackspaceOnEmptyDoesNothing",
                 "AB",
                 8,
                 {kBackspace, kBackspace, kBackspace, 'Q', kEnter},
                 "Q"},
        TextCase{"ExtendedKeysAreIgnored",
                 "A",
                 8,
                 {kF1, kLeft, kRight, kUp, kDown, kHome, kEnd, kDel, kIns, kTab, kEnter},
                 "A"},
        TextCase{"OnlyCodes32To127AreCharacters",
                 "",
                 8,
                 {31, ' ', 127, 128, 200, 255, 0, kEnter},
                 " \x7f"},
        TextCase{"NoCaseConversion", "", 8, {'a', 'B', '.', '\\', kEnter}, "aB.\\"},
        TextCase{
            "BackspaceThenTypeWithinTheLimit", "ABCD", 4, {'E', kBackspace, 'E', kEnter}, "ABCE"},
        TextCase{"AnInitialTextLongerThanMaxLengthIsKept", "ABCDEF", 4, {'G', kEnter}, "ABCDEF"},
        TextCase{"ZeroMaxLengthTakesNothing", "", 0, {'A', kEnter}, ""},
        TextCase{"ABracketIsTakenUnlessRefused", "", 8, {']', kEnter}, "]"},
        TextCase{"RefusedCharactersAreNotTaken", "A", 3, {']', 'B', ']', 'C', kEnter}, "ABC", "]"},
        TextCase{"RefusalLeavesTheInitialTextAlone",
                 "A]\x01",
                 8,
                 {'B', kEnter},
                 "A]\x01"
                 "B",
                 "]"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.what; });

// The limit given is 1000, but 255 is the ceiling whatever the caller allows, so the B is dropped.
TEST_F(TextEntryTest, TextNeverGrowsBeyond255Characters) {
  Keys({'B', kEnter});
  const std::string full(255, 'A');
  EXPECT_EQ(TextEntry(full, "Text", 1000), full);
}

TEST_F(TextEntryTest, ARefusedCharacterLeavesTextAndCursorAsTheyWere) {
  Keys({']', 'B', kEnter});
  EXPECT_EQ(TextEntry("A", "Text", 8, "]"), "AB");
  // Frame 1 follows the refused bracket and must look like the box as opened; frame 2 shows that
  // the next accepted character lands in the cell the cursor kept.
  EXPECT_EQ(TextAt(Shown(1), kTextX, kTextY, 3), "A  ");
  EXPECT_EQ(CursorCell(Shown(1)), 1);
  EXPECT_EQ(TextAt(Shown(2), kTextX, kTextY, 3), "AB ");
}

TEST_F(TextEntryTest, RepaintsTextAndCursorBetweenKeys) {
  // The text goes from "VGA" to "VGAS", "VGA", "VG" and "VGX", one step per frame. The blanks read
  // after the text show that a removed character is wiped from the screen as well as from the
  // result.
  Keys({'S', kBackspace, kBackspace, 'X', kEnter});
  EXPECT_EQ(TextEntry("VGA", "Text", 4), "VGX");

  EXPECT_EQ(TextAt(Shown(1), kTextX, kTextY, 5), "VGAS ");
  // With all four characters used, the cursor stands one cell past the last one allowed.
  EXPECT_EQ(CursorCell(Shown(1)), 4) << "the old cursor line was erased";
  EXPECT_EQ(TextAt(Shown(2), kTextX, kTextY, 5), "VGA  ");
  EXPECT_EQ(CursorCell(Shown(2)), 3);
  EXPECT_EQ(TextAt(Shown(3), kTextX, kTextY, 5), "VG   ");
  EXPECT_EQ(CursorCell(Shown(3)), 2);
  EXPECT_EQ(TextAt(Shown(4), kTextX, kTextY, 5), "VGX  ");
  EXPECT_EQ(ColourOfTextAt(Shown(4), kTextX, kTextY, 3), 15);
  EXPECT_EQ(CursorCell(Shown(4)), 3);
}

}  // namespace
}  // namespace wb::test
