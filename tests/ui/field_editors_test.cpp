// The field editors: what they show of the open car's field, what they store back, and that
// opening one marks the car modified.
#include "ui/field_editors.h"

#include "support/screen_reader.h"
#include "ui_fixture.h"

namespace wb::test {
namespace {

using namespace wb::key;

// The editors return nothing, so the tests put bytes into the car's data at these offsets, run an
// editor on a scripted key list, and then look at the bytes, the modified flag and the first frame
// shown.
constexpr std::size_t kWordOffset = 100;
constexpr std::size_t kByteOffset = 200;

// A car with one field set and the modified flag clear, as after loading it.
void CarWithWord(std::size_t offset, uint16_t value) {
  // Words lie low byte first: 1234 is 0x04D2, so 0xD2 goes to offset and 0x04 to offset + 1.
  SimData()[offset] = static_cast<uint8_t>(value & 0xFF);
  SimData()[offset + 1] = static_cast<uint8_t>(value >> 8);
  // Cleared so that a set flag at the end of a test can only come from the editor.
  Car().modifiedFlag = false;
}

uint16_t StoredWord(std::size_t offset) {
  // The shift binds tighter than the OR, so the second byte becomes the high half.
  return static_cast<uint16_t>(SimData()[offset] | SimData()[offset + 1] << 8);
}

std::string ShownNumber(const Frame& f) {
  // The number box's field: five right-aligned cells starting at x = 300.
  return TextAt(f, 300, 192, 5);
}
std::string ShownMinus(const Frame& f) {
  // The cell directly left of the field, 300 - 8; it holds a blank when the box has no minus mark.
  return TextAt(f, 292, 192, 1);
}

using FieldEditorTest = UiTest;

TEST_F(FieldEditorTest, WordFieldStoresTheEnteredNumber) {
  CarWithWord(kWordOffset, 1234);
  Keys({kUp, kEnter});
  EditWordField(kWordOffset, "Car Mass");
  EXPECT_EQ(TextAt(Shown(0), 168, 168, 8), "Car Mass");
  EXPECT_EQ(ShownNumber(Shown(0)), " 1234");
  EXPECT_EQ(StoredWord(kWordOffset), 1235);
  EXPECT_TRUE(Car().modifiedFlag);
}

// The two Ups reach 1236 in the box, but Esc hands back 1234 and the editor goes on as after
// Enter. The flag therefore does not tell whether the value changed.
TEST_F(FieldEditorTest, EscStillWritesAndMarksTheCarModified) {
  CarWithWord(kWordOffset, 1234);
  Keys({kUp, kUp, kEsc});
  EditWordField(kWordOffset, "Car Mass");
  EXPECT_EQ(StoredWord(kWordOffset), 1234);
  EXPECT_TRUE(Car().modifiedFlag);
}

TEST_F(FieldEditorTest, NegativeFieldIsShownByItsMagnitudeAndStoredNegated) {
  CarWithWord(kWordOffset, static_cast<uint16_t>(-30));
  // Left puts the mark on the tens of 30; 4 makes it 40 and moves the mark to the units, where 5
  // makes it 45. The editor negates that again before storing.
  Keys({kLeft, '4', '5', kEnter});
  EditSignedWordField(kWordOffset, "Front Left X (negative convertion)", true, 0);
  EXPECT_EQ(ShownNumber(Shown(0)), "   30");
  EXPECT_EQ(ShownMinus(Shown(0)), "-");
  EXPECT_EQ(StoredWord(kWordOffset), static_cast<uint16_t>(-45));
  EXPECT_TRUE(Car().modifiedFlag);
}

// The box shows 1000 / 64 = 15 with the fraction dropped. Enter multiplies back, so an untouched
// field still changes from -1000 to -15 * 64 = -960, while Esc returns the unscaled 1000 and the
// stored word stays as it was.
TEST_F(FieldEditorTest, NegativeScaledField) {
  struct Case {
    KeyCode key;
    int16_t stored;
  };
  for (const Case& c : {Case{kEnter, -960}, Case{kEsc, -1000}}) {
    SCOPED_TRACE(c.key);
    OpenScreen(15);
    CarWithWord(kWordOffset, static_cast<uint16_t>(-1000));
    Keys({c.key});
    EditSignedWordField(kWordOffset, "Front Left X (CAR1 relative value)", true, 64);
    EXPECT_EQ(ShownNumber(Shown(0)), "   15");
    EXPECT_EQ(ShownMinus(Shown(0)), "-");
    EXPECT_EQ(StoredWord(kWordOffset), static_cast<uint16_t>(c.stored));
    EXPECT_TRUE(Car().modifiedFlag);
  }
}

// Negating 5 in 16 bits gives 65536 - 5 = 65531, which is what the box shows. Enter negates it
// once more, back to 5, so passing through the editor does no harm to the value.
TEST_F(FieldEditorTest, NegativeFieldHoldingAPositiveValueShowsTheUnsignedNegation) {
  CarWithWord(kWordOffset, 5);
  Keys({kEnter});
  EditSignedWordField(kWordOffset, "Rear Left Z (negative convertion)", true, 0);
  EXPECT_EQ(ShownNumber(Shown(0)), "65531");
  EXPECT_EQ(StoredWord(kWordOffset), 5);
}

TEST_F(FieldEditorTest, SignedFieldWithoutNegativeIsAPlainWord) {
  CarWithWord(kWordOffset, 300);
  Keys({kUp, kEnter});
  EditSignedWordField(kWordOffset, "Front Right X", false, 0);
  EXPECT_EQ(ShownNumber(Shown(0)), "  300");
  EXPECT_EQ(ShownMinus(Shown(0)), " ");
  EXPECT_EQ(StoredWord(kWordOffset), 301);
}

TEST_F(FieldEditorTest, ByteFieldStoresTheLowEightBitsAndLeavesItsNeighbour) {
  SimData()[kByteOffset] = 7;
  SimData()[kByteOffset + 1] = 0xAB;
  // From 7 with the mark on the hundreds: 3 gives 307, 0 at the tens keeps 307, and 0 at the units
  // gives 300. The box allows this because it edits a 16-bit number; the cut to 300 - 256 = 44
  // comes when the byte is stored.
  Keys({kLeft, kLeft, '3', '0', '0', kEnter});
  EditByteField(kByteOffset, "Point X");
  EXPECT_EQ(ShownNumber(Shown(0)), "    7");
  EXPECT_EQ(SimData()[kByteOffset], 44) << "300 modulo 256";
  EXPECT_EQ(SimData()[kByteOffset + 1], 0xAB);
  EXPECT_TRUE(Car().modifiedFlag);
}

TEST_F(FieldEditorTest, ByteAndColourFieldsLeftWithEscKeepTheValueAndMarkTheCar) {
  // The list needs both editors to have the same signature.
  for (auto* edit : {&EditByteField, &EditColorField}) {
    OpenScreen(15);
    SimData()[kByteOffset] = 9;
    // The previous round set the flag, and OpenScreen does not reset the car.
    Car().modifiedFlag = false;
    Keys({kUp, kEsc});
    edit(kByteOffset, "Field");
    EXPECT_EQ(SimData()[kByteOffset], 9);
    EXPECT_TRUE(Car().modifiedFlag);
  }
}

TEST_F(FieldEditorTest, ColourFieldStoresThePickedColour) {
  SimData()[kByteOffset] = 5;
  Keys({kUp, kEnter});
  EditColorField(kByteOffset, "Tachometer Needle Color");
  // This is the colour picker's three-cell field, not the number box's, so it also shows which box
  // the editor opened.
  EXPECT_EQ(TextAt(Shown(0), 308, 200, 3), "  5");
  EXPECT_EQ(SimData()[kByteOffset], 6);
  EXPECT_TRUE(Car().modifiedFlag);
}

}  // namespace
}  // namespace wb::test
