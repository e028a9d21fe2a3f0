/*
 * Checks how ParseKeyScript turns key names, quoted strings, single characters, brace groups and
 * mouse words into batches of key codes, and how mistakes come back as text in `error`. Mouse data
 * travels in a separate list, in script order, with one entry for each key::kPointer among the
 * codes. The display tests then feed both lists to HeadlessDisplay, whose WaitKey hands out one
 * code per call and throws once the script has run out.
 */
#include "platform/key_script.h"

#include <gtest/gtest.h>

#include "platform/display_headless.h"

namespace wb {
namespace {

TEST(KeyScript, WordsStringsCharactersAndGroups) {
  const KeyScript script = ParseKeyScript("Enter \"b1\" y + F10 {Esc y Down} PgDn Del");
  ASSERT_TRUE(script.error.empty()) << script.error;
  // A quoted string gives one batch per character, while braces put several codes into a single
  // batch. A lone + is a plain character.
  const std::vector<KeyBatch> expected = {{13},  {'b'},          {'1'}, {'y'}, {'+'},
                                          {324}, {27, 'y', 336}, {337}, {339}};
  EXPECT_EQ(script.batches, expected);
}

TEST(KeyScript, MistakesAreReported) {
  // An unknown word, an open string, an open group, and a closing brace without a group, once
  // standing alone and once joined to a word.
  for (const char* bad : {"Enter Bogus", "\"open", "{Esc y", "Esc y }", "Enter}"}) {
    EXPECT_FALSE(ParseKeyScript(bad).error.empty()) << bad;
  }
  // The message names what is wrong, also for a brace that closes no group.
  EXPECT_NE(ParseKeyScript("Esc y }").error.find('}'), std::string::npos);
  EXPECT_NE(ParseKeyScript("Enter Bogus").error.find("Bogus"), std::string::npos);
}

TEST(KeyScript, KeyNamesMatchInAnyCaseButCharactersStayAsTyped) {
  const KeyScript script = ParseKeyScript("enter ESC pgdn f10 Y y");
  ASSERT_TRUE(script.error.empty()) << script.error;
  const std::vector<KeyBatch> expected = {{13}, {27}, {337}, {324}, {'Y'}, {'y'}};
  EXPECT_EQ(script.batches, expected);
}

// Shift with a cursor key: its own code, 256 above the plain key's, which the program folds
// back into the plain key for every screen but the one that takes it.
TEST(KeyScript, ShiftedCursorKeys) {
  const KeyScript script =
      ParseKeyScript("Shift+Up shift+down Shift+Left Shift+Right Shift+PgUp SHIFT+PGDN");
  ASSERT_TRUE(script.error.empty()) << script.error;
  // Shift+Up is 584, and 584 - 256 = 328 is the plain key.
  const std::vector<KeyBatch> expected = {{584}, {592}, {587}, {589}, {585}, {593}};
  EXPECT_EQ(script.batches, expected);
  for (const KeyBatch& batch : script.batches) {
    EXPECT_EQ(WithoutShift(batch[0]), batch[0] - 256);
  }
  // Plain cursor codes already lie above 255, so WithoutShift must not simply take 256 off every
  // large code.
  EXPECT_EQ(WithoutShift(key::kUp), key::kUp);
  EXPECT_EQ(WithoutShift(KeyCode{'M'}), 'M');
}

TEST(KeyScript, AnUnknownNameIsReportedWithEveryValidName) {
  // "Esc" is a name but "Escape" is not, and a near miss must not be accepted.
  const std::string error = ParseKeyScript("Esc Escape").error;
  EXPECT_NE(error.find("Escape"), std::string::npos) << error;
  for (const char* name : {"Enter", "Backspace", "PgUp", "Del", "F1", "F10", "Space", "Quote"}) {
    EXPECT_TRUE(KeyCodeOfName(name)) << name;
    EXPECT_NE(error.find(name), std::string::npos) << name << " missing from: " << error;
  }
}

TEST(KeyScript, TheMouseIsAPointerKeyWithItsEvent) {
  const KeyScript script =
      ParseKeyScript("Click(0,0) doubleclick(639, 479) {Down Wheel(+3)} WHEEL(-1) Click( 12 ,34 )");
  ASSERT_TRUE(script.error.empty()) << script.error;
  // Every mouse word gives the same code, so only the order links a code to its event: the third
  // kPointer, inside the braces, belongs to the third entry of `pointers`.
  const std::vector<KeyBatch> expected = {{key::kPointer},
                                          {key::kPointer},
                                          {key::kDown, key::kPointer},
                                          {key::kPointer},
                                          {key::kPointer}};
  EXPECT_EQ(script.batches, expected);
  using Kind = PointerEvent::Kind;
  const std::vector<PointerEvent> events = {{Kind::kClick, 0, 0, 0},
                                            {Kind::kDoubleClick, 639, 479, 0},
                                            {Kind::kWheel, 0, 0, 3},
                                            {Kind::kWheel, 0, 0, -1},
                                            {Kind::kClick, 12, 34, 0}};
  EXPECT_EQ(script.pointers, events);
}

TEST(KeyScript, AMouseWordOutsideTheSurfaceOrWithoutItsNumbersIsReported) {
  // The largest valid point is (639, 479). A wheel turn of 0 or 101 is refused, and a number too
  // big for 32 bits must be reported, not wrapped into range.
  for (const char* bad :
       {"Click(640,0)", "Click(0,480)", "Click(-1,5)", "Click(5)", "Click(5,6", "DoubleClick(a,b)",
        "Wheel(0)", "Wheel(+101)", "Wheel()", "Click(99999999999,1)"}) {
    const std::string error = ParseKeyScript(std::string("Esc ") + bad).error;
    EXPECT_NE(error.find("Click(x,y)"), std::string::npos) << bad << ": " << error;
  }
}

TEST(HeadlessDisplay, EachPointerKeyTellsItsEvent) {
  KeyScript script = ParseKeyScript("Click(1,2) a Wheel(-2)");
  HeadlessDisplay display(std::move(script.batches), {}, std::move(script.pointers));
  // There is no event until the first pointer key has been taken; after that each kPointer brings
  // the next one.
  EXPECT_FALSE(display.LastPointer());
  EXPECT_EQ(display.WaitKey(), key::kPointer);
  EXPECT_EQ(display.LastPointer(), (PointerEvent{PointerEvent::Kind::kClick, 1, 2, 0}));
  EXPECT_EQ(display.WaitKey(), 'a');
  EXPECT_EQ(display.WaitKey(), key::kPointer);
  EXPECT_EQ(display.LastPointer(), (PointerEvent{PointerEvent::Kind::kWheel, 0, 0, -2}));
}

TEST(HeadlessDisplay, KeysOfABatchWaitTogetherAndTheScriptRunsOut) {
  HeadlessDisplay display(ParseKeyScript("{a b} c").batches, {});
  Surface surface;
  surface.Open(15);
  // Keys of a batch not yet begun do not count as waiting. WaitKey starts the next batch: after
  // 'a' the 'b' is waiting, after 'b' nothing is, yet the next call still returns 'c'.
  EXPECT_FALSE(display.KeyAvailable());
  display.Present(surface);
  EXPECT_EQ(display.WaitKey(), 'a');
  EXPECT_TRUE(display.KeyAvailable());
  EXPECT_EQ(display.WaitKey(), 'b');
  EXPECT_FALSE(display.KeyAvailable());
  EXPECT_EQ(display.WaitKey(), 'c');
  EXPECT_THROW(display.WaitKey(), KeyScriptExhausted);
  // Only the one Present call made a frame; waiting for keys adds none.
  EXPECT_EQ(display.FramesCaptured(), 1u);
}

}  // namespace
}  // namespace wb
