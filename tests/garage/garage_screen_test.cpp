// The Garage's cars pane as the user sees it: rows, colours, totals, the playable note, the
// hints and which commands the count allows; cursor moves, opening a car, the Config key,
// the report of unreadable car files, and keys typed ahead.
#include "garage/garage_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "garage/garage_screen_fixture.h"
#include "support/fault_fs.h"

namespace wb::test {
namespace {

// Builds the 14 cells a row shows for a car with generated data: the four-character base, two
// blanks, then the display name "Car " plus the same base. Number 1 gives "C001  Car C001". A car
// whose name and base differ needs its text written out, as after a rename.
std::string CarRow(int number) {
  const std::string base = NumberedBase('C', number);
  return base + "  Car " + base;
}

// The expected screen for one car count. The rows stop at 42 while the count goes on, so 50 cars
// expect 42 rows and the total " 50". The total is held as drawn, padded on the left to three
// cells.
struct CountCase {
  int cars;
  int rowsShown;
  std::string total;
  int totalColour;
  bool playableNote;
  bool copyHint;
};

class GarageCountTest : public GarageTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(GarageCountTest, RowsTotalsNoteAndHintsFollowTheCarCount) {
  const CountCase& c = GetParam();
  AddResFiles(Cars(), c.cars, 'C');
  const Frame frame = Run("").LastFrame();

  EXPECT_EQ(Text(frame, 580, 1, 6), "Garage");
  EXPECT_EQ(Text(frame, 60, 40, 4), "Cars");
  EXPECT_EQ(Text(frame, 60, RowY(1), 14), CarRow(1));
  EXPECT_EQ(Colour(frame, 60, RowY(1), 14), kWhite) << "the cursor row";
  EXPECT_EQ(Colour(frame, 60, RowY(2), 14), kDarkGrey);
  // Needs no guard because the smallest case has 31 cars; a case with fewer would make this row
  // check fail.
  EXPECT_EQ(Colour(frame, 60, RowY(31), 14), kDarkGrey);
  if (c.cars >= 32) {
    EXPECT_EQ(Colour(frame, 60, RowY(32), 14), kDarkGrey);
  }
  // Row 33 is the first past the playable limit. The last visible row is checked too, so the
  // colour must hold to the end of the list: for 50 cars that is row 42.
  if (c.cars > 32) {
    EXPECT_EQ(Text(frame, 60, RowY(33), 14), CarRow(33));
    EXPECT_EQ(Colour(frame, 60, RowY(33), 14), kNotPlayable);
    EXPECT_EQ(Colour(frame, 60, RowY(c.rowsShown), 14), kNotPlayable);
  }
  // Four cells of 8 pixels from x 60 end before x 92, so the read stays clear of the total and of
  // the "(Only showing 42)" line, which start further right.
  EXPECT_EQ(Text(frame, 60, RowY(c.rowsShown + 1), 4), "    ") << "no row after the last";

  // The total moves down with the list: 31 rows put it at 320, the maximum of 42 at 408.
  const int totalY = 72 + 8 * c.rowsShown;
  // The sixteenth cell read here starts at x 212, where the total starts. Both checks can hold
  // because each total in the cases begins with a blank; a three-digit count would break this one.
  EXPECT_EQ(Text(frame, 92, totalY, 16), "Number of cars: ");
  EXPECT_EQ(Colour(frame, 92, totalY, 16), kDarkGrey);
  EXPECT_EQ(Text(frame, 212, totalY, 3), c.total);
  EXPECT_EQ(Colour(frame, 212, totalY, 3), c.totalColour);

  // Depends on the cars in the folder, not on the rows drawn, since rowsShown never passes 42.
  const bool showing = c.cars > 42;
  EXPECT_EQ(Text(frame, 96, 60 + 8 * c.rowsShown, 17),
            showing ? "(Only showing 42)" : std::string(17, ' '));
  if (showing) {
    EXPECT_EQ(Colour(frame, 96, 60 + 8 * c.rowsShown, 17), kNotPlayable);
  }

  const std::string note = "Only first 32 cars are playable in game";
  EXPECT_EQ(Text(frame, 56, 432, 39), c.playableNote ? note : std::string(39, ' '));
  if (c.playableNote) {
    EXPECT_EQ(Colour(frame, 56, 432, 39), kNotPlayable);
  }

  EXPECT_EQ(Text(frame, 8, 464, 7), c.copyHint ? "F5 Copy" : "       ");
  EXPECT_EQ(Text(frame, 136, 456, 13), "Enter/F4 Edit");
  // The hint has two colours: "Enter/F4" fills eight cells from 136, a blank follows, and "Edit"
  // starts at 136 + 9 * 8 = 208.
  EXPECT_EQ(Colour(frame, 136, 456, 8), kKeyRed);
  EXPECT_EQ(Colour(frame, 208, 456, 4), kDarkGrey);
  EXPECT_EQ(Text(frame, 80, 464, 9), "F6 Rename");
  EXPECT_EQ(Text(frame, 168, 464, 9), "F8 Delete");
}

// The counts sit on both sides of the limits: 31 still offers Copy, 32 is full but green, 33
// brings the note and the other colour, 40 still shows all its rows, and 50 exceeds the 42 rows.
INSTANTIATE_TEST_SUITE_P(Counts, GarageCountTest,
                         ::testing::Values(CountCase{31, 31, " 31", kCountGreen, false, true},
                                           CountCase{32, 32, " 32", kCountGreen, false, false},
                                           CountCase{33, 33, " 33", kNotPlayable, true, false},
                                           CountCase{40, 40, " 40", kNotPlayable, true, false},
                                           CountCase{50, 42, " 50", kLightRed, true, false}),
                         [](const auto& info) { return std::to_string(info.param.cars) + "Cars"; });

TEST_F(GarageTest, AnEmptyCarsDirectorySaysSoAndOnlyOffersTheSparesConfigAndQuit) {
  const Frame frame = Run("").LastFrame();
  // Joining an empty path adds the trailing separator the screen shows, and canonical resolves
  // links in the temporary folder's path so that the two texts can match.
  const std::string listed = "(No cars found in " + (fs::canonical(Cars()) / "").string() + ")";
  ASSERT_LE(listed.size(), 71u) << "the temporary folder's name is too long for one row";
  EXPECT_EQ(Text(frame, 60, 56, static_cast<int>(listed.size())), listed);
  EXPECT_EQ(Colour(frame, 60, 56, 15), kDarkGrey);
  EXPECT_EQ(Text(frame, 92, 72, 16), std::string(16, ' ')) << "no total";
  EXPECT_EQ(Text(frame, 8, 456, 14), std::string(14, ' ')) << "no selection hint";
  EXPECT_EQ(Text(frame, 136, 456, 12), std::string(12, ' '));
  EXPECT_EQ(Text(frame, 8, 464, 30), std::string(30, ' ')) << "no F5, F6, F8";
  EXPECT_EQ(Text(frame, 288, 464, 4), std::string("F9/") + '\x1a');
  EXPECT_EQ(Colour(frame, 288, 464, 4), kKeyRed);
  EXPECT_EQ(Text(frame, 328, 464, 15), "Open Spare Cars");
  EXPECT_EQ(Text(frame, 472, 464, 11), "Home Config");
  EXPECT_EQ(Text(frame, 568, 464, 8), "Esc Quit");
  EXPECT_TRUE(AnyPixelOf(frame, 5, 451, 634, 451, kWhite)) << "the hint separator";
}

// Beside the spare pane the folder goes on a row of its own, and keeps its end.
TEST_F(GarageTest, BesideTheSparePaneTheEmptyListNamesItsFolderOnASecondRow) {
  AddCar(Spares(), "SPR1");
  const Frame frame = Run("F9").LastFrame();
  EXPECT_EQ(Text(frame, 60, 56, 18), "(No cars found in ");
  const std::string row = Text(frame, 60, 64, 34);
  EXPECT_EQ(row.substr(0, 3), "...") << row;
  const std::string separator(1, static_cast<char>(fs::path::preferred_separator));
  // Of the 34 cells read, eight remain from index 26: six for the CARS folder with its separators,
  // the closing bracket as the 33rd cell, and one blank.
  EXPECT_EQ(row.substr(26), separator + "CARS" + separator + ") ")
      << "33 cells, a cell before the pane: " << row;
  EXPECT_EQ(Text(frame, 336, 40, 10), "Spare Cars");
}

TEST_F(GarageTest, WithoutCarsTheCarCommandsDoNothing) {
  fs::create_directories(Spares());
  const SessionResult run = Run("Enter F4 F5 F6 F8 F2 Up Down Enter");
  // One frame is recorded before the keys and one after each of the nine. Comparing whole frames
  // with the first shows that no key opened a box or moved anything.
  ASSERT_EQ(run.frames.size(), 10u);
  for (std::size_t i = 1; i < run.frames.size(); ++i) {
    EXPECT_EQ(run.frames[i].pixels, run.frames[0].pixels) << "after key " << i;
  }
  EXPECT_TRUE(NamesIn(Cars()).empty());
}

TEST_F(GarageTest, CopyIsRefusedWhenThePlayableCountIsReached) {
  AddResFiles(Cars(), 32, 'C');
  const SessionResult run = Run("F5");
  EXPECT_EQ(run.LastFrame().pixels, run.frames.front().pixels) << "no name box";
  EXPECT_EQ(NamesIn(Cars()).size(), 32u);
}

TEST_F(GarageTest, UpAndDownMoveTheCursorAndWrapAround) {
  AddResFiles(Cars(), 3, 'C');
  const SessionResult run = Run("Down Up Up Up");
  ASSERT_EQ(run.frames.size(), 5u);
  // One entry a frame, the first before any key. The second Up leaves row 1 and wraps to row 3,
  // and the last Up goes on from there to row 2.
  const int expectedRow[] = {1, 2, 1, 3, 2};
  for (std::size_t i = 0; i < run.frames.size(); ++i) {
    for (int row = 1; row <= 3; ++row) {
      EXPECT_EQ(Colour(run.frames[i], 60, RowY(row), 14),
                row == expectedRow[i] ? kWhite : kDarkGrey)
          << "frame " << i << ", row " << row;
    }
  }
}

TEST_F(GarageTest, TheModifiedMarkAndItsNoteShowForUnpackedSets) {
  AddCar(Cars(), "C001", /*packed=*/true);
  AddCar(Cars(), "C002", /*packed=*/false);
  const Frame frame = Run("").LastFrame();
  EXPECT_EQ(Text(frame, 276, RowY(1), 3), "   ");
  EXPECT_EQ(Text(frame, 276, RowY(2), 3), "(*)");
  EXPECT_EQ(Colour(frame, 276, RowY(2), 3), kDarkGrey);
  EXPECT_EQ(Text(frame, 48, 424, 6), "NOTES:");
  EXPECT_EQ(Text(frame, 56, 440, 39), "(*) car with modified or unpacked files");

  // A new session starts with the cursor on the first row again, so a single Down reaches the
  // unpacked car.
  const Frame moved = Run("Down").LastFrame();
  EXPECT_EQ(Colour(moved, 276, RowY(2), 3), kWhite) << "the mark follows its row's colour";
}

TEST_F(GarageTest, WithoutMarksThereAreNoNotes) {
  AddCars(Cars(), 2);
  const Frame frame = Run("").LastFrame();
  EXPECT_EQ(Text(frame, 48, 424, 6), "      ");
  EXPECT_EQ(Text(frame, 56, 440, 12), std::string(12, ' '));
}

TEST_F(GarageTest, ThePlayableNoteHidesWhileTheCursorIsOnTheOnlyCarBeyond32) {
  AddResFiles(Cars(), 33, 'C');
  const std::string note = "Only first 32 cars are playable in game";
  const SessionResult moved = Run("Up");  // from the first row to the last
  EXPECT_EQ(Colour(moved.LastFrame(), 60, RowY(33), 14), kWhite);
  EXPECT_EQ(Text(moved.LastFrame(), 56, 432, 39), std::string(39, ' ')) << "repainted in place";

  // Esc opens a question and n declines it, which forces a full redraw with the cursor still on
  // row 33. The run above covers the path that repaints after a cursor move.
  const SessionResult redrawn = Run("Up Esc n");
  EXPECT_EQ(Text(redrawn.LastFrame(), 56, 432, 39), std::string(39, ' ')) << "drawn in full";

  const SessionResult back = Run("Up Down");
  EXPECT_EQ(Colour(back.LastFrame(), 60, RowY(33), 14), kNotPlayable);
  EXPECT_EQ(Text(back.LastFrame(), 56, 432, 39), note);
}

TEST_F(GarageTest, EnterAndF4OpenTheCursorCarOnTheEngineScreen) {
  AddCars(Cars(), 3);
  // The list holds plain character pointers, so each pass builds its own string. Each also runs a
  // new session, in which Down selects the second car.
  for (const std::string keys : {"Down Enter", "Down F4"}) {
    const Frame frame = Run(keys).LastFrame();
    EXPECT_EQ(Text(frame, 580, 1, 6), "Engine") << keys;
    EXPECT_EQ(Text(frame, 304, 1, 4), "C002") << keys;
  }
}

TEST_F(GarageTest, ACarThatFailsToLoadIsReportedAndTheGarageStays) {
  AddCars(Cars(), 1);
  // Count the files the start-up opens, then fail the next open: the one Enter makes.
  FaultFs counting;
  {
    ScopedFileSystem installed(counting);
    Run("");
  }
  FaultFs failing;
  // If the start-up makes N read opens, number N + 1 fails. This relies on both sessions starting
  // with the same files, so nothing may change the folder between them.
  failing.FailNth(FsOp::kOpenRead, counting.Calls(FsOp::kOpenRead) + 1);
  ScopedFileSystem installed(failing);
  // The first Enter tries to open the car and brings up the error box; the second dismisses it.
  // Frame 1 therefore shows the box and the last frame the Garage.
  const SessionResult run = Run("Enter Enter");
  ASSERT_GE(run.frames.size(), 3u);
  EXPECT_EQ(BoxTitle(run.frames[1], 19), "Error: Bad Car File");
  // A message longer than the box breaks onto a second line.
  EXPECT_EQ(Text(run.frames[1], 168, 184, 38), "CARC001.RES: Could not open RES file  ");
  EXPECT_EQ(Text(run.frames[1], 168, 195, 12), "for reading.");
  EXPECT_EQ(Text(run.LastFrame(), 580, 1, 6), "Garage");
  EXPECT_EQ(Text(run.LastFrame(), 60, RowY(1), 14), CarRow(1));
}

// The hook is a free function without arguments, so its count has to live outside the test. It
// keeps its value between sessions and must be set to zero before each one that is measured.
int carsOpened = 0;
void CountCarOpened() {
  ++carsOpened;
}

TEST_F(GarageTest, TheCarOpenedHookRunsForALoadedCarOnly) {
  AddCars(Cars(), 1);
  // The earlier hook is kept and put back at the end. Only EXPECT checks stand between, because a
  // failing ASSERT would return early and leave the counting hook installed for later tests.
  const CarOpenedHook previous = SetCarOpenedHook(CountCarOpened);
  carsOpened = 0;
  Run("Enter");
  EXPECT_EQ(carsOpened, 1);

  FaultFs counting;
  {
    ScopedFileSystem installed(counting);
    Run("");
  }
  FaultFs failing;
  failing.FailNth(FsOp::kOpenRead, counting.Calls(FsOp::kOpenRead) + 1);
  {
    ScopedFileSystem installed(failing);
    carsOpened = 0;
    Run("Enter Enter");
  }
  EXPECT_EQ(carsOpened, 0);
  SetCarOpenedHook(previous);
}

TEST_F(GarageTest, HomeOpensTheConfigScreenOnItsFirstRow) {
  AddCars(Cars(), 3);
  // The two Downs leave the Garage cursor on its third row, which shows that the Config screen
  // does not take over that position.
  const Frame frame = Run("Down Down Home").LastFrame();
  EXPECT_EQ(Text(frame, 524, 1, 13), "Configuration");
  EXPECT_EQ(Colour(frame, 60, 56, 12), kWhite);
  EXPECT_EQ(Colour(frame, 60, 64, 19), kDarkGrey);
  EXPECT_EQ(Colour(frame, 60, 72, 25), kDarkGrey);
}

TEST_F(GarageTest, CarFilesThatCannotBeReadAreReportedOnceAndTheGoodOnesListed) {
  AddCars(Cars(), 2);
  WriteCar(Cars(), "BAD1", CarFileBuilder().TruncateTo(100));
  WriteCar(Cars(), "BAD2", CarFileBuilder().TruncateTo(200));
  // Enter dismisses the report, Esc asks about quitting and n declines, giving four frames with
  // the first.
  const SessionResult run = Run("Enter Esc n");
  ASSERT_EQ(run.frames.size(), 4u);
  const Frame& first = run.frames[0];
  // One line a file, inside a box wider than a message box.
  EXPECT_EQ(Text(first, 48, 168, 19), "Error: Bad Car File");
  EXPECT_EQ(Text(first, 48, 192, 40), "CARS\\CARBAD1.RES: RES file is too small ");
  EXPECT_EQ(Text(first, 48, 200, 40), "CARS\\CARBAD2.RES: RES file is too small ");
  EXPECT_EQ(Text(first, 48, 216, 13), "Enter Confirm");
  EXPECT_EQ(first.At(40, 200), kWhite) << "the box's left edge";
  EXPECT_EQ(first.At(599, 200), kWhite) << "its right edge";
  EXPECT_EQ(first.At(300, 231), kWhite) << "its bottom edge, below the hints";
  EXPECT_EQ(Text(first, 60, RowY(1), 14), CarRow(1)) << "the Garage is drawn behind the box";

  // Frame 1 follows the dismissal and frame 3 the redraw after the declined question. Frame 2 is
  // left out because the question is on screen there.
  for (const std::size_t i : {1u, 3u}) {
    EXPECT_EQ(Text(run.frames[i], 48, 168, 19), std::string(19, ' ')) << "shown once, frame " << i;
    EXPECT_EQ(Text(run.frames[i], 60, RowY(1), 14), CarRow(1));
    EXPECT_EQ(Text(run.frames[i], 60, RowY(2), 14), CarRow(2));
    // The total's row for two listed cars, 72 + 8 * 2; the two unreadable files are not counted.
    EXPECT_EQ(Text(run.frames[i], 212, 72 + 16, 3), "  2");
    EXPECT_EQ(Text(run.frames[i], 48, 200, 40), std::string(40, ' ')) << "frame " << i;
  }
}

// As many files as the box holds down to the hint row, then how many more there are; a line
// too long for the box loses its beginning, never the reason.
TEST_F(GarageTest, ManyUnreadableFilesFillTheBoxAndTheRestAreCounted) {
  WriteSettingsFile(".\\AVeryLongNameForTheFolderThatHoldsTheGamesCars\\", ".\\SpareCars\\");
  const fs::path cars = Root() / "AVeryLongNameForTheFolderThatHoldsTheGamesCars";
  fs::create_directories(cars);
  for (int i = 1; i <= 35; ++i)
    WriteCar(cars, NumberedBase('B', i), CarFileBuilder().TruncateTo(9));
  const Frame box = Run("").LastFrame();
  const std::string line1 =
      ".\\AVeryLongNameForTheFolderThatHoldsTheGamesCars\\CARB001.RES: RES file is too small";
  // The box holds 68 cells a line. The full text has 83 characters, so its last 65 are kept behind
  // three dots.
  EXPECT_EQ(Text(box, 48, 192, 68), "..." + line1.substr(line1.size() - 65));
  EXPECT_EQ(Text(box, 48, 192 + 8 * 27, 68).substr(59), "too small");
  EXPECT_NE(Text(box, 48, 192 + 8 * 27, 68).find("CARB028.RES"), std::string::npos);
  EXPECT_EQ(Text(box, 48, 192 + 8 * 28, 10), "(7 more)  ");
  EXPECT_EQ(Text(box, 48, 192 + 8 * 30, 13), "Enter Confirm");
  EXPECT_EQ(box.At(300, 192 + 8 * 30 + 15), kWhite) << "the bottom edge";
  EXPECT_EQ(box.At(300, 451), kWhite) << "the hint separator below it is whole";
}

TEST_F(GarageTest, AKeyTypedAheadActsOnTheCursorBroughtBackIntoRange) {
  AddCars(Cars(), 2);
  // Taken before the session, since the expected files must carry the bytes C001 had under its old
  // name.
  const FolderFiles before = FilesIn(Cars());
  // The delete removes the last car; the rename typed with it must act on the first car,
  // not on the row that has just gone.
  const SessionResult run = Run(R"(Down {F8 y F6 "zzzz" Enter})");
  FolderFiles expected;
  // Only the renamed set goes into the expected files, so a leftover file of C001 or C002 fails
  // the comparison as surely as a missing one.
  for (const std::string& name : PackedSetNames("C001")) {
    std::string renamed = name;
    renamed.replace(renamed.find("C001"), 4, "ZZZZ");
    expected[renamed] = before.at(name);
  }
  EXPECT_EQ(FilesIn(Cars()), expected);
  // The rename changes the file names, here to upper case, but not the contents, so the name
  // stored in the car still reads "Car C001".
  EXPECT_EQ(Text(run.LastFrame(), 60, RowY(1), 14), "ZZZZ  Car C001");
  EXPECT_EQ(BoxTitle(run.LastFrame(), 10), std::string(10, ' ')) << "drawn in full after the batch";
}

TEST_F(GarageTest, ACursorMoveTypedAfterACommandStillEndsInAFullRedraw) {
  AddCars(Cars(), 3);
  // Deleting C001 moves C002 up to row 1 and C003 to row 2, where Down puts the cursor. A move by
  // itself may repaint in place, which would leave the delete question on screen, so the batch has
  // to remember that a full redraw is due.
  const Frame frame = Run("{F8 y Down}").LastFrame();
  EXPECT_EQ(BoxTitle(frame, 32), std::string(32, ' ')) << "the question is gone";
  EXPECT_EQ(Text(frame, 60, RowY(1), 14), CarRow(2));
  EXPECT_EQ(Colour(frame, 60, RowY(2), 14), kWhite);
  EXPECT_EQ(Text(frame, 60, RowY(3), 14), std::string(14, ' '));
}

}  // namespace
}  // namespace wb::test
