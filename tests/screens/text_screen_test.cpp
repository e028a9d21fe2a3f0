// The Text screen as the user sees it: a one-car garage is opened with Enter, F5 shows the
// screen, keys are typed, and the frame and the saved file are read back.
#include "screens/text_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "cardata/car_image.h"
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

// Drives the Text screen through whole key-scripted sessions and checks the pixels of the frames
// and the bytes of the saved car file. The fixture writes its texts into a new car file, runs the
// keys and keeps the result, so each session starts from the fixture's texts and not from an
// earlier edit. Helpers turn an item number, 1 to 11, into its row, its text and its length limit:
// 1 to 9 are the description lines, 10 the short name and 11 the long name. The last two tests
// call the key routine directly and work on the global shell and car state, which they reset
// themselves.
constexpr int kBackground = 0;  // a cleared surface; index 0 shows the background grey

// The y of item 1..11 on the screen.
int ItemY(int item) {
  if (item == 10) return 152;
  if (item == 11) return 184;
  // Description lines are 8 pixels apart: item 1 is at 48 + 8 = 56 and item 9 at 48 + 72 = 120.
  // The two names sit under headings of their own, so they don't follow the formula.
  return 48 + 8 * item;
}

// The text of item 1..11, and its longest length.
std::string& ItemText(CarTexts& texts, int item) {
  if (item == 10) return texts.shortName;
  if (item == 11) return texts.longName;
  // Items count from 1 and the array from 0. The result is a reference, so tests build their
  // expected texts by assigning through it.
  return texts.description.at(static_cast<std::size_t>(item - 1));
}
std::size_t ItemMaxLength(int item) {
  return item == 10 ? 4 : item == 11 ? 20 : 32;
}

// True when both marks of the row at y are drawn in white, from y to y + 7.
bool MarksAt(const Frame& f, int y) {
  // The marks stand on either side of the text, whose 32 cells of 8 pixels cover x = 192 to 447.
  // One pixel that isn't white in either column makes the row unmarked, so a half-erased mark
  // doesn't count.
  for (int row = y; row <= y + 7; ++row) {
    if (f.At(189, row) != kWhite || f.At(451, row) != kWhite) return false;
  }
  return true;
}

// The items whose marks show.
std::vector<int> MarkedItems(const Frame& f) {
  std::vector<int> marked;
  // Looks at all eleven rows, so a mark left behind on the old row shows up as a second entry in
  // the result.
  for (int item = 1; item <= 11; ++item) {
    if (MarksAt(f, ItemY(item))) marked.push_back(item);
  }
  return marked;
}

// Holds the car, its texts and the last session. A test changes texts_ or car_ before calling
// Open, which writes them to the file and replaces result_; a frame reference from an earlier Open
// must not be used after the next one.
class TextScreenTest : public ::testing::Test {
 protected:
  TextScreenTest() {
    // Items 4 to 8 are empty, which several tests count on. The short name leaves one of its 4
    // characters free, while the long name fills all 20.
    texts_.description = {
        "A made-up car for the tests",    "Second line", "Third line", "", "", "", "", "",
        "Ninth and last line of it all!!"};
    texts_.shortName = "TST";
    texts_.longName = "Text Screen Roadster";
  }

  // Opens the garage's only car on the Text screen, types keys, returns the last frame.
  const Frame& Open(const std::string& keys = "") {
    car_.Texts(texts_);
    path_ = test::WriteCar(dir_.Path(), "B1B2", car_);
    result_ = test::RunSession(dir_.Path(), {.keys = "Enter F5 " + keys});
    return result_.LastFrame();
  }
  int FullDraws(const std::string& keys) {
    Open(keys);
    // The loop's counters are read after the session has ended, so they must be fetched before
    // another session is run.
    return LoopStats().fullDraws;
  }
  // Saves after keys and expects the file the saver writes for `expected` with the same
  // physics record; the file loads back with exactly those texts.
  void ExpectSavedAs(const std::string& keys, const CarTexts& expected) {
    // F10 and y go through the user's own way of saving. Open writes the original texts first, so
    // keys must hold every edit that expected contains.
    Open(keys + " F10 y");
    test::CarFileBuilder saved = car_;
    saved.Texts(expected);
    EXPECT_EQ(test::ReadBytes(path_), saved.Build()) << keys;
    // Clears the car in memory, so that the texts compared below can only come from the file.
    ResetCarState();
    ASSERT_TRUE(LoadCarFile(path_.string())) << keys;
    EXPECT_EQ(Car().carTexts, expected) << keys;
  }

  test::TempDir dir_;
  CarTexts texts_;
  test::CarFileBuilder car_;
  std::filesystem::path path_;
  test::SessionResult result_;
};

TEST_F(TextScreenTest, Layout) {
  const Frame& f = Open();
  // A colour of -1 stands for cells without any drawn pixel, as in the empty line at y = 80.
  const struct {
    int x, y;
    std::string text;
    int colour;
  } texts[] = {
      {596, 1, "Text", kWhite},
      {304, 1, "B1B2", kWhite},
      {192, 40, "Description", kWhite},
      {192, 56, "A made-up car for the tests", kWhite},
      {192, 64, "Second line", kDarkGrey},
      {192, 72, "Third line", kDarkGrey},
      {192, 80, std::string(32, ' '), -1},
      {192, 120, "Ninth and last line of it all!!", kDarkGrey},
      {192, 136, "Short Scoreboard Name", kWhite},
      {192, 152, "TST", kDarkGrey},
      {192, 168, "Long Scoreboard Name", kWhite},
      {192, 184, "Text Screen Roadster", kDarkGrey},
      {8, 456, "\x18/\x19", kKeyRed},
      {40, 456, "Select", kDarkGrey},
      {104, 456, "Enter", kKeyRed},
      {152, 456, "Edit", kDarkGrey},
      {328, 464, "Text", kWhite},
      {264, 464, "Misc", kDarkGrey},
  };
  for (const auto& t : texts) {
    const int n = static_cast<int>(t.text.size());
    EXPECT_EQ(TextAt(f, t.x, t.y, n), t.text) << "(" << t.x << ", " << t.y << ")";
    EXPECT_EQ(ColourOfTextAt(f, t.x, t.y, n), t.colour) << t.text;
  }
  // Each underline is 11 pixels below the top of its heading (40, 136 and 168) and as wide as a
  // full line of text: 32 * 8 = 256 pixels, so 447 is the last white one.
  for (int y : {51, 147, 179}) {
    EXPECT_EQ(f.At(192, y), kWhite) << "underline at y = " << y;
    EXPECT_EQ(f.At(447, y), kWhite) << "underline at y = " << y;
    EXPECT_EQ(f.At(448, y), kBackground) << "underline at y = " << y;
  }
  EXPECT_EQ(MarkedItems(f), std::vector<int>{1});
  EXPECT_NE(f.At(189, 55), kWhite) << "the marks are as high as the text";
  EXPECT_NE(f.At(189, 64), kWhite);
  EXPECT_EQ(f.At(5, 451), kWhite);
  EXPECT_EQ(f.At(634, 451), kWhite);
}

TEST_F(TextScreenTest, CursorWrapsAroundWithoutFullRedraw) {
  const struct {
    const char* keys;
    int item;
  } cases[] = {
      {"Up", 11},    {"Up Down", 1},  {"Down", 2},
      {"Up Up", 10}, {"Up Up Up", 9}, {"Down Down Down Down Down Down Down Down Down", 10},
  };
  // The number of full draws needed just to reach the screen. Moving the cursor must not add to
  // it.
  const int opened = FullDraws("");
  for (const auto& c : cases) {
    const Frame& f = Open(c.keys);
    EXPECT_EQ(LoopStats().fullDraws, opened) << c.keys << " repaints in place";
    EXPECT_EQ(MarkedItems(f), std::vector<int>{c.item}) << c.keys << ": old marks erased";
    for (int item = 1; item <= 11; ++item) {
      // Blank cells have no text colour to compare; the marks are checked for these rows too, by
      // MarkedItems.
      if (item >= 4 && item <= 8) continue;  // empty lines
      EXPECT_EQ(ColourOfTextAt(f, 192, ItemY(item), 3), item == c.item ? kWhite : kDarkGrey)
          << c.keys << ", item " << item;
    }
  }
}

TEST_F(TextScreenTest, AnEmptyLineShowsOnlyItsMarks) {
  const Frame& f = Open("Down Down Down");
  EXPECT_EQ(MarkedItems(f), std::vector<int>{4});
  // The area lies between the two marks, so white found here would be something drawn for the
  // empty text itself.
  EXPECT_FALSE(test::AnyPixelOf(f, 190, 80, 450, 87, kWhite));
}

TEST_F(TextScreenTest, EnterOpensTheBoxOfTheItemWithItsTitleAndLimit) {
  const struct {
    std::string reach;
    int item;
    std::string title;
    int maxLength;
  } cases[] = {
      {"", 1, "Full Description - Line 1", 32},
      {"Down Down ", 3, "Full Description - Line 3", 32},
      {RepeatKey("Up", 3), 9, "Full Description - Line 9", 32},
      {"Up Up ", 10, "Short Scoreboard Name", 4},
      {"Up ", 11, "Long Scoreboard Name", 20},
  };
  // Three sessions for each item, each a few keys longer: the box just opened, the box filled to
  // its limit, and the screen after Enter.
  for (const auto& c : cases) {
    const Frame& box = Open(c.reach + "Enter");
    EXPECT_EQ(TextAt(box, 168, 168, static_cast<int>(c.title.size()) + 1), c.title + " ");
    // Clear the text, then type more than fits: only maxLength characters are taken.
    const std::string typed = c.reach + "Enter " + RepeatKey("Backspace", 40) + RepeatKey("x", 40);
    const Frame& full = Open(typed);
    EXPECT_EQ(TextAt(full, 168, 192, c.maxLength + 1), std::string(c.maxLength, 'x') + " ")
        << c.title;
    const Frame& after = Open(typed + "Enter");
    EXPECT_EQ(TextAt(after, 192, ItemY(c.item), c.maxLength), std::string(c.maxLength, 'x'))
        << c.title;
    // A 32-character line ends at x = 448, and the cell after it holds the right mark at x = 451,
    // so only shorter items can be expected to have a blank there.
    if (c.maxLength < 32) {
      EXPECT_EQ(TextAt(after, 192 + 8 * c.maxLength, ItemY(c.item), 1), " ") << c.title;
    }
    EXPECT_EQ(MarkedItems(after), std::vector<int>{c.item}) << c.title;
  }
}

TEST_F(TextScreenTest, ShortNameTakesNoFifthCharacter) {
  CarTexts expected = texts_;
  expected.shortName = "TSTA";
  ExpectSavedAs("Up Up Enter A B Enter", expected);
  // F10 and y are the last two keys of the session, so the third frame from the end is the one
  // shown after Enter closed the box. The fifth cell proves that B was dropped.
  EXPECT_EQ(TextAt(result_.frames.at(result_.frames.size() - 3), 192, 152, 5), "TSTA ");
}

TEST_F(TextScreenTest, CancelledBoxKeepsTheTextButMarksTheCarModified) {
  const Frame& f = Open("Down Enter Backspace Backspace Esc");
  EXPECT_EQ(TextAt(f, 192, 64, 12), "Second line ");
  EXPECT_EQ(TextAt(f, 488, 464, 3), "F10");
  EXPECT_EQ(ColourOfTextAt(f, 488, 464, 3), kKeyRed);
  EXPECT_EQ(TextAt(f, 520, 464, 4), "Save");
  EXPECT_EQ(MarkedItems(f), std::vector<int>{2});
}

TEST_F(TextScreenTest, EditedDescriptionIsSavedWithTheOtherTextsUnchanged) {
  car_.SimPattern(3);
  CarTexts expected = texts_;
  expected.description[2] = "Third line, now longer";
  ExpectSavedAs("Down Down Enter \", now longer\" Enter", expected);
  expected.description[3] = "Fresh";
  ExpectSavedAs("Down Down Enter \", now longer\" Enter Down Enter \"Fresh\" Enter", expected);
}

TEST_F(TextScreenTest, NoBoxTakesTheLineSeparator) {
  const struct {
    std::string reach;
    int item;
  } cases[] = {{"Down ", 2}, {"Up Up ", 10}, {"Up ", 11}};
  for (const auto& c : cases) {
    CarTexts expected = texts_;
    ItemText(expected, c.item) = "ab";
    // 20 backspaces are enough for the longest of these texts, the long name. The four keys typed
    // would fit even the short name's limit of 4, so a missing "]" was refused for what it is and
    // not for lack of room.
    const std::string keys = c.reach + "Enter " + RepeatKey("Backspace", 20) + "a ] b ]";
    const Frame& box = Open(keys);
    EXPECT_EQ(TextAt(box, 168, 192, 3), "ab ") << "item " << c.item << ": not taken";
    const Frame& shown = Open(keys + " Enter");
    EXPECT_EQ(TextAt(shown, 192, ItemY(c.item), 3), "ab ") << "item " << c.item;
    ExpectSavedAs(keys + " Enter", expected);
  }
}

TEST_F(TextScreenTest, EverythingTypedIsShownAndSavedAsItWillLoad) {
  // Every character a box takes, but the double quote, which a key script cannot type; each
  // item gets the next run of them after a "]" that must not be taken.
  std::string typable;
  for (int c = 32; c <= 127; ++c) {
    if (c != '"') typable += static_cast<char>(c);
  }
  std::string keys;
  CarTexts expected;
  // Runs on from item to item. Item 1 takes the space up to "@", item 2 "A" up to "a" without the
  // "]". The items hold 9 * 32 + 4 + 20 = 312 characters together, so each of the 94 that are
  // taken occurs at least three times.
  std::size_t next = 0;
  for (int16_t item = 1; item <= 11; ++item) {
    const std::size_t maxLength = ItemMaxLength(item);
    std::string typed = "]";
    std::string& taken = ItemText(expected, item);
    while (taken.size() < maxLength) {
      const char c = typable[next++ % typable.size()];
      typed += c;
      // The "]" is typed but not expected, so it uses up no room and the loop types one more
      // character in its place.
      if (c != ']') taken += c;
    }
    typed += "]x";  // beyond the limit
    keys += "Enter " + RepeatKey("Backspace", 40) + "\"" + typed + "\" Enter Down ";
  }
  const Frame& f = Open(keys);
  for (int16_t item = 1; item <= 11; ++item) {
    const std::string& text = ItemText(expected, item);
    EXPECT_EQ(TextAt(f, 192, ItemY(item), static_cast<int>(text.size())), text) << item;
  }
  ExpectSavedAs(keys, expected);
}

TEST_F(TextScreenTest, CharactersOutsideThePrintableRangeAreKept) {
  // The literal is split after \x01 because C, a and f are hex digits and would otherwise be read
  // as part of the escape.
  texts_.description[1] =
      "\x01"
      "Caf\x82 \xFE\x7F";
  texts_.shortName = "\x80\x9B";
  texts_.longName = "\xB0\xB1\xB2 odd bytes";
  const Frame& f = Open();
  EXPECT_EQ(TextAt(f, 192, 64, 8), texts_.description[1]) << "shown as they will be saved";
  EXPECT_EQ(TextAt(f, 192, 152, 2), texts_.shortName);
  // Item 2 is cancelled, three times Up goes by way of 1 and 11 to item 10, which is confirmed
  // unchanged, and item 11 is never opened.
  EXPECT_EQ(TextAt(f, 192, 184, 13), texts_.longName);
  // Opened and cancelled, opened and confirmed unchanged, not opened at all.
  ExpectSavedAs("Down Enter Esc Up Up Up Enter Enter", texts_);
  // Appending keeps them too.
  CarTexts appended = texts_;
  appended.longName += "!";
  ExpectSavedAs("Up Enter ! Enter", appended);
}

// The key routine's contract with the main loop.
TEST(TextKeyTest, KeysMoveTheCursorAndWrap) {
  const struct {
    int16_t item;
    KeyCode key;
    int16_t after;
  } cases[] = {
      {1, key::kUp, 11}, {11, key::kDown, 1},     {5, key::kDown, 6},  {5, key::kUp, 4},
      {5, key::kTab, 5}, {5, key::kLeft, 5},      {5, key::kRight, 5}, {5, key::kIns, 5},
      {5, 'x', 5},       {5, key::kBackspace, 5}, {5, key::kPgDn, 5},
  };
  for (const auto& c : cases) {
    // Clears the modified flag before each case, so a flag found set below was set by this key.
    ResetCarState();
    Shell().selectedItem = c.item;
    EXPECT_FALSE(HandleTextKey(c.key)) << c.item << " key " << c.key;
    EXPECT_EQ(Shell().selectedItem, c.after) << c.item << " key " << c.key;
    EXPECT_FALSE(Car().modifiedFlag) << c.item << " key " << c.key;
  }
  ResetShellState();
}

TEST(TextKeyTest, EnterOutsideTheItemsIsAnInternalError) {
  // The nearest numbers outside 1 to 11, one on each side.
  for (int16_t item : {0, 12}) {
    Shell().selectedItem = item;
    try {
      HandleTextKey(key::kEnter);
      // Reached only when the call returns; the expected way out is the exception.
      ADD_FAILURE() << "no fatal check for item " << item;
    } catch (const FatalError& error) {
      EXPECT_EQ(error.Message(), "Invalid text item selection");
    }
  }
  // The selection is global and would otherwise stay at 12 for tests that run later.
  ResetShellState();
}

}  // namespace
}  // namespace wb
