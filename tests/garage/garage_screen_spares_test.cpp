// The Garage's spare pane: opening and closing it, creating a missing spare cars directory,
// folders and paging, the location line, entering a folder and making new folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "garage/garage_screen_fixture.h"
#include "support/fault_fs.h"

namespace wb::test {
namespace {

// Codes 0x18 and 0x19 are the up and down arrows of the PC character set. Further down, 0x1A is
// the right arrow and 0x1B the left one.
const std::string kUpDown = "\x18/\x19";

// Every file and folder below a folder, sorted.
std::vector<std::string> EntriesBelow(const fs::path& folder) {
  // Folders are entries too, so a stray empty folder shows up in a comparison. The sort is needed
  // because a directory iterator promises no order. File contents are not looked at.
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    entries.push_back(entry.path().string());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Two cars and no spare cars directory. A test that needs the directory makes it before running,
// since F9 otherwise asks whether to create it.
class SparePaneTest : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    AddCars(Cars(), 2);
  }
};

TEST_F(SparePaneTest, F9AndRightOpenThePaneAndF9AndLeftCloseIt) {
  AddCar(Spares(), "S001");
  // F9 and Right have to lead to the same screen. Each key gets a session of its own, so the
  // second does not depend on the pane that the first one opened.
  for (const std::string open : {"F9", "Right"}) {
    const Frame frame = Run(open).LastFrame();
    EXPECT_EQ(Text(frame, 336, 40, 10), "Spare Cars") << open;
    EXPECT_EQ(Text(frame, 336, RowY(1), 14), "S001  Car S001");
    EXPECT_EQ(Colour(frame, 336, RowY(1), 14), kWhite);
    EXPECT_EQ(Colour(frame, 60, RowY(1), 14), kKeyRed) << "the cars cursor while the pane is open";
    // The total stands at 72 + 8 * rows, like the one of the cars pane: one spare car puts it at y
    // = 80, while the two cars on the left have theirs at y = 88.
    EXPECT_EQ(Text(frame, 344, 72 + 8, 22), "Number of spare cars: ");
    EXPECT_EQ(Text(frame, 512, 72 + 8, 3), "  1");
    EXPECT_EQ(Colour(frame, 512, 72 + 8, 3), kCountGreen);
    EXPECT_EQ(Text(frame, 8, 456, 21), kUpDown + " Select Car/Folder");
    EXPECT_EQ(Text(frame, 192, 456, 23), "F2 Move Car into Spares");
    EXPECT_EQ(Text(frame, 392, 456, 23), "F3 Copy Spare into Cars");
    EXPECT_EQ(Text(frame, 152, 464, 14), "F7 Make Folder");
    EXPECT_EQ(Text(frame, 288, 464, 21), std::string("F9/") + '\x1b' + " Close Spare Cars");
    EXPECT_EQ(Text(frame, 8, 464, 5), "     ") << "no Load Folder without folders";
    EXPECT_EQ(Text(frame, 212, 72 + 16, 3), "  2");
    EXPECT_EQ(Colour(frame, 212, 72 + 16, 3), kDarkGrey) << "fewer than 32 cars, pane open";
  }
  // Closing gives the cars cursor its white back and turns the arrow of the F9 hint to the right.
  for (const std::string close : {"F9 F9", "F9 Left"}) {
    const Frame frame = Run(close).LastFrame();
    EXPECT_EQ(Text(frame, 336, 40, 10), std::string(10, ' ')) << close;
    EXPECT_EQ(Colour(frame, 60, RowY(1), 14), kWhite);
    EXPECT_EQ(Text(frame, 288, 464, 20), std::string("F9/") + '\x1a' + " Open Spare Cars");
  }
}

TEST_F(SparePaneTest, UpAndDownWalkTheFolderAndCarRowsAndWrapAround) {
  fs::create_directories(Spares() / "OLD");
  AddCar(Spares(), "S001");
  AddCar(Spares(), "S002", /*packed=*/false);
  // Six keys give frames 1 to 6 after the start frame, hence the i + 1 below. The cursor goes to
  // row 1 with F9, then to 2 and 3; the third Down wraps to 1, Up wraps back to 3, and Enter
  // leaves it there.
  const SessionResult run = Run("F9 Down Down Down Up Enter");
  const int expectedRow[] = {1, 2, 3, 1, 3, 3};
  for (int i = 0; i < 6; ++i) {
    const Frame& frame = run.frames[static_cast<std::size_t>(i + 1)];
    EXPECT_EQ(Colour(frame, 336, RowY(1), 5), expectedRow[i] == 1 ? kWhite : kDarkGrey) << i;
    EXPECT_EQ(Colour(frame, 336, RowY(2), 14), expectedRow[i] == 2 ? kWhite : kDarkGrey) << i;
    EXPECT_EQ(Colour(frame, 336, RowY(3), 14), expectedRow[i] == 3 ? kWhite : kDarkGrey) << i;
    // S002 is written with unpacked shape files, and its row has a mark at x = 552 that has to
    // change colour along with the text.
    EXPECT_EQ(Colour(frame, 552, RowY(3), 3), expectedRow[i] == 3 ? kWhite : kDarkGrey)
        << "the mark follows its row, frame " << i;
    EXPECT_EQ(Colour(frame, 60, RowY(1), 14), kKeyRed) << "the cars cursor stays, frame " << i;
  }
  // The pane would have lost this row if Enter had loaded a folder.
  EXPECT_EQ(Text(run.LastFrame(), 336, RowY(1), 5), "[OLD]") << "Enter on a car row does nothing";
}

TEST_F(SparePaneTest, ASingleRowLeavesNothingToMoveTo) {
  AddCar(Spares(), "S001");
  // frames[1] is the open pane; the frames after Down and after Up must equal it pixel for pixel,
  // as wrapping around a single row ends on the same row.
  const SessionResult run = Run("F9 Down Up");
  EXPECT_EQ(run.frames[2].pixels, run.frames[1].pixels);
  EXPECT_EQ(run.frames[3].pixels, run.frames[1].pixels);
}

TEST_F(SparePaneTest, AnEmptySpareDirectoryIsAnnouncedAndSaysSo) {
  fs::create_directories(Spares());
  // The directory exists, so there is no question about creating it: F9 brings the note in frame
  // 1, and Enter closes that box to show the pane behind it.
  const SessionResult run = Run("F9 Enter");
  EXPECT_EQ(BoxTitle(run.frames[1], 22), "Info: Empty Spare Cars");
  EXPECT_EQ(BoxMessage(run.frames[1], 36), "Move car into spares or Make folder.");
  const Frame& frame = run.LastFrame();
  // y = 56 is RowY(1), the place the first folder or car would take.
  EXPECT_EQ(Text(frame, 336, 56, 21), "(No spare cars found)");
  EXPECT_EQ(Text(frame, 336, 424, 13), std::string(13, ' ')) << "no location without cars";
  EXPECT_EQ(Text(frame, 8, 456, 3), "   ") << "nothing to select";
}

TEST_F(SparePaneTest, AMissingSpareDirectoryIsCreatedWhenTheUserAgrees) {
  // Three sessions on the same disk, in this order: the first leaves the question open, the second
  // declines, and the third agrees. The directory has to be missing until the last one, so
  // agreeing cannot come earlier.
  const SessionResult asked = Run("F9");
  EXPECT_EQ(BoxTitle(asked.LastFrame(), 32), "Info: No Spare Cars Folder Found");
  EXPECT_EQ(BoxMessage(asked.LastFrame(), 27), "Create folder .\\SpareCars\\?");
  EXPECT_FALSE(fs::exists(Spares())) << "nothing before the answer";

  const Frame declined = Run("F9 n").LastFrame();
  EXPECT_FALSE(fs::exists(Spares()));
  EXPECT_EQ(Text(declined, 336, 40, 10), std::string(10, ' ')) << "the pane stays closed";

  const Frame agreed = Run("F9 y").LastFrame();
  EXPECT_TRUE(fs::is_directory(Spares()));
  EXPECT_EQ(Text(agreed, 336, 40, 10), "Spare Cars");
  EXPECT_EQ(Text(agreed, 336, 56, 21), "(No spare cars found)");
}

TEST_F(SparePaneTest, ASpareDirectoryThatCannotBeCreatedIsReportedAndThePaneStaysClosed) {
  FaultFs failing;
  // The first folder made through the installed file system fails, which is the one the user
  // agrees to here. The CARS folder was made in SetUp, before the fault was installed.
  failing.FailNth(FsOp::kMakeDir, 1);
  ScopedFileSystem installed(failing);
  const SessionResult run = Run("F9 y Enter");
  // Frame 1 holds the question, frame 2 the error after "y", and the last one the screen after
  // Enter closed the error.
  EXPECT_EQ(BoxTitle(run.frames[2], 18), "Error: Make Folder");
  EXPECT_FALSE(fs::exists(Spares()));
  EXPECT_EQ(Text(run.LastFrame(), 336, 40, 10), std::string(10, ' '));
  EXPECT_EQ(Text(run.LastFrame(), 288, 464, 20), std::string("F9/") + '\x1a' + " Open Spare Cars");
}

// How many cars, folders and spare cars are on disk when the pane opens, and which hints must then
// show.
struct OpenPaneHintsCase {
  int cars;
  int folders;
  int spareCars;
  bool moveHint;  // F2: there is a car to move
  bool copyHint;  // F3: a spare car and room for it
  bool makeHint;  // F7: fewer than 40 folders
};

class OpenPaneHintsTest : public GarageTest,
                          public ::testing::WithParamInterface<OpenPaneHintsCase> {};

TEST_P(OpenPaneHintsTest, OnlyTheCommandsThatApplyAreHinted) {
  const OpenPaneHintsCase& c = GetParam();
  AddResFiles(Cars(), c.cars, 'C');
  fs::create_directories(Spares());
  // Names such as F001 to F040 keep the folders distinct. With no folders the loop makes nothing.
  for (int i = 1; i <= c.folders; ++i) fs::create_directories(Spares() / NumberedBase('F', i));
  AddResFiles(Spares(), c.spareCars, 'S');
  const Frame frame = Run("F9").LastFrame();
  EXPECT_EQ(Text(frame, 192, 456, 23),
            c.moveHint ? "F2 Move Car into Spares" : std::string(23, ' '));
  // The hint goes by the counts, not by the row under the cursor: with 39 folders and one spare
  // car the cursor starts on a folder, and F3 is still hinted.
  EXPECT_EQ(Text(frame, 392, 456, 23),
            c.copyHint ? "F3 Copy Spare into Cars" : std::string(23, ' '));
  EXPECT_EQ(Text(frame, 152, 464, 14), c.makeHint ? "F7 Make Folder" : std::string(14, ' '));
  EXPECT_EQ(Text(frame, 288, 464, 4), std::string("F9/") + '\x1b');
}

// The cases sit on the limits: no cars means nothing to move, no spare cars nothing to copy, 39
// folders leave room for one more and 40 do not, and 32 cars leave no room for a copy although one
// can still be moved out.
INSTANTIATE_TEST_SUITE_P(Counts, OpenPaneHintsTest,
                         ::testing::Values(OpenPaneHintsCase{0, 0, 1, false, true, true},
                                           OpenPaneHintsCase{2, 1, 0, true, false, true},
                                           OpenPaneHintsCase{2, 39, 1, true, true, true},
                                           OpenPaneHintsCase{2, 40, 1, true, true, false},
                                           OpenPaneHintsCase{32, 0, 1, true, false, true}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Built on GarageTest itself, because SparePaneTest would put two cars into the folder that has to
// be empty here.
TEST_F(GarageTest, WithoutCarsF2DoesNothingWhileThePaneIsOpen) {
  AddCar(Spares(), "S001");
  const FolderFiles before = FilesIn(Spares());
  const SessionResult run = Run("F9 F2");
  EXPECT_EQ(run.LastFrame().pixels, run.frames[run.frames.size() - 2].pixels);
  EXPECT_EQ(FilesIn(Spares()), before);
  EXPECT_TRUE(NamesIn(Cars()).empty());
}

// Three folders and 100 spare cars: 39 cars fit beside the folders on a page.
class SparePagingTest : public SparePaneTest {
 protected:
  // A page has 42 rows, of which the three folders take 3, so the 100 cars fall into pages of 39,
  // 39 and 22.
  void SetUp() override {
    SparePaneTest::SetUp();
    for (const char* folder : {"A", "B", "C"}) fs::create_directories(Spares() / folder);
    AddResFiles(Spares(), 100, 'S');
  }
};

// The keys that lead to a page, and what the pane and its paging line must show there. A false
// previous or next means that the key's hint is blank.
struct PageCase {
  std::string keys;
  int carsShown;
  int firstCar;
  std::string range;  // first " - " last, as drawn from x = 404
  bool previous;
  bool next;
};

class SparePageTest : public SparePagingTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(SparePageTest, ThePagingLineShowsTheRangeAndTheKeysThatApply) {
  const PageCase& c = GetParam();
  const Frame frame = Run(c.keys).LastFrame();
  // The folders are repeated on every page, so the first car is in row 4 and the last in row 3 +
  // carsShown. On the third page that is row 25, with car 79 + 22 - 1 = 100.
  const int rows = 3 + c.carsShown;
  EXPECT_EQ(Text(frame, 336, RowY(1), 3), "[A]");
  EXPECT_EQ(Text(frame, 336, RowY(3), 3), "[C]");
  EXPECT_EQ(Text(frame, 336, RowY(4), 4), NumberedBase('S', c.firstCar));
  EXPECT_EQ(Text(frame, 336, RowY(rows), 4), NumberedBase('S', c.firstCar + c.carsShown - 1));

  // The paging line follows the last row instead of staying at the bottom: y is 396 under a full
  // page of 42 rows and 260 under the 25 rows of the last page.
  const int y = 60 + 8 * rows;
  EXPECT_EQ(Text(frame, 404, y, 9), c.range);
  EXPECT_EQ(Colour(frame, 404, y, 9), kDarkGrey);
  EXPECT_EQ(Text(frame, 336, y, 4), c.previous ? "PGUP" : "    ");
  EXPECT_EQ(Text(frame, 376, y, 2), c.previous ? "<<" : "  ");
  EXPECT_EQ(Text(frame, 488, y, 2), c.next ? ">>" : "  ");
  EXPECT_EQ(Text(frame, 512, y, 4), c.next ? "PGDN" : "    ");
  if (c.previous) {
    EXPECT_EQ(Colour(frame, 336, y, 4), kKeyRed);
  }
  if (c.next) {
    EXPECT_EQ(Colour(frame, 512, y, 4), kKeyRed);
  }
  EXPECT_EQ(Text(frame, 344, y + 12, 21), "Number of spare cars:");
  EXPECT_EQ(Text(frame, 512, y + 12, 3), "100");
}

// The fourth case presses PgDn on the last page and the sixth PgUp on the first: paging stops at
// both ends and does not wrap around as the row cursor does.
INSTANTIATE_TEST_SUITE_P(
    Pages, SparePageTest,
    ::testing::Values(PageCase{"F9", 39, 1, "  1 -  39", false, true},
                      PageCase{"F9 PgDn", 39, 40, " 40 -  78", true, true},
                      PageCase{"F9 PgDn PgDn", 22, 79, " 79 - 100", true, false},
                      PageCase{"F9 PgDn PgDn PgDn", 22, 79, " 79 - 100", true, false},
                      PageCase{"F9 PgDn PgDn PgUp", 39, 40, " 40 -  78", true, true},
                      PageCase{"F9 PgUp", 39, 1, "  1 -  39", false, true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(SparePagingTest, ThePaneStartsAgainOnTheFirstPageWhenItIsOpenedAgain) {
  // PgDn goes to cars 40 to 78, the first of the two closing F9 keys shuts the pane, and the
  // second opens it again.
  const Frame frame = Run("F9 PgDn F9 F9").LastFrame();
  EXPECT_EQ(Text(frame, 404, 60 + 8 * 42, 9), "  1 -  39");
}

// 300 does not fit in one byte: a total cut to eight bits would read 300 - 256 = 44. Without
// folders all 42 rows of the page hold cars, which gives the range 1 - 42.
TEST_F(SparePaneTest, TotalsAbove255AreWrittenInFull) {
  AddResFiles(Spares(), 300, 'S');
  const Frame frame = Run("F9").LastFrame();
  EXPECT_EQ(Text(frame, 344, 72 + 8 * 42, 21), "Number of spare cars:");
  EXPECT_EQ(Text(frame, 512, 72 + 8 * 42, 3), "300");
  EXPECT_EQ(Text(frame, 404, 60 + 8 * 42, 9), "  1 -  42");
}

TEST_F(SparePaneTest, EnteringAFolderListsItAndShowsWhereTheCarsCameFrom) {
  fs::create_directories(Spares() / "OLD");
  AddCar(Spares() / "OLD", "S001");
  // At the top both keys apply: Enter, since the cursor is on a folder, and F7, which makes
  // folders in the spare cars directory itself.
  const Frame top = Run("F9").LastFrame();
  EXPECT_EQ(Text(top, 336, RowY(1), 5), "[OLD]");
  EXPECT_EQ(Text(top, 8, 464, 5), "Enter");
  EXPECT_EQ(Colour(top, 8, 464, 5), kKeyRed);
  EXPECT_EQ(Text(top, 54, 464, 11), "Load Folder");
  EXPECT_EQ(Text(top, 152, 464, 14), "F7 Make Folder");

  const Frame inside = Run("F9 Enter").LastFrame();
  EXPECT_EQ(Text(inside, 336, RowY(1), 14), "S001  Car S001");
  EXPECT_EQ(Colour(inside, 336, RowY(1), 14), kWhite);
  EXPECT_EQ(Text(inside, 336, 424, 13), "(Loaded from:");
  // The folder's name is added to the directory as the settings spell it, with a closing
  // backslash: 16 characters, and 19 cells with the quotes and the bracket.
  EXPECT_EQ(Text(inside, 440, 424, 19), "\".\\SpareCars\\OLD\\\")");
  EXPECT_EQ(Text(inside, 152, 464, 14), std::string(14, ' ')) << "no F7 inside a folder";
  EXPECT_EQ(Text(inside, 8, 464, 5), "     ") << "no folders to load";
  EXPECT_EQ(Text(inside, 54, 464, 11), std::string(11, ' '));

  // F7 does nothing there: no name box.
  const SessionResult refused = Run("F9 Enter F7");
  EXPECT_EQ(refused.LastFrame().pixels, refused.frames[refused.frames.size() - 2].pixels);
}

// The cars directory is a sub-folder of the spares, spelt exactly as the pane spells that
// folder on entering it: the pane still lists the folder's own cars.
TEST_F(GarageTest, AFolderSpeltLikeTheCarsDirectoryListsItsOwnCarsInThePane) {
  // Replaces the settings from SetUp, so the cars pane and the entered folder are the same folder
  // on disk under the same spelling.
  WriteSettingsFile(".\\SpareCars\\OLD\\", ".\\SpareCars\\");
  AddCar(Spares() / "OLD", "C001");
  AddCar(Spares(), "S001");
  const FolderFiles spares = FilesIn(Spares());
  const FolderFiles cars = FilesIn(Spares() / "OLD");
  const Frame inside = Run("F9 Enter").LastFrame();
  EXPECT_EQ(Text(inside, 336, RowY(1), 14), "C001  Car C001");
  // A blank second row shows that S001, from the directory above, is not mixed in.
  EXPECT_EQ(Text(inside, 336, RowY(2), 14), std::string(14, ' '));
  EXPECT_EQ(Text(inside, 440, 424, 19), "\".\\SpareCars\\OLD\\\")");
  EXPECT_EQ(Text(inside, 60, RowY(1), 14), "C001  Car C001") << "the cars pane";

  // F3 on that row names the car shown, which is in the cars directory already.
  const Frame copy = Run("F9 Enter F3").LastFrame();
  EXPECT_EQ(BoxTitle(copy, 34), "Error: Copy Spare Car C001 to Cars");
  EXPECT_EQ(BoxMessage(copy, 28), "Car files colision detected.");
  // Source and target are the same files here, so the refusal has to come before anything is
  // written or removed.
  EXPECT_EQ(FilesIn(Spares()), spares);
  EXPECT_EQ(FilesIn(Spares() / "OLD"), cars);
}

TEST_F(SparePaneTest, ALongLocationGoesOnTheLineBelow) {
  // Replaces the settings from SetUp. The name is chosen so that the directory still fits beside
  // "(Loaded from:" and its sub-folder OLD, four characters longer, does not.
  WriteSettingsFile("CARS\\", ".\\SpareCarsLibrary\\");
  fs::create_directories(Root() / "SpareCarsLibrary" / "OLD");
  AddCar(Root() / "SpareCarsLibrary", "S001");
  AddCar(Root() / "SpareCarsLibrary" / "OLD", "S002");
  const Frame top = Run("F9").LastFrame();  // 19 characters: on the line
  EXPECT_EQ(Text(top, 440, 424, 22), "\".\\SpareCarsLibrary\\\")");

  const Frame inside = Run("F9 Enter").LastFrame();  // 23 characters: below
  EXPECT_EQ(Text(inside, 336, 424, 13), "(Loaded from:");
  // The place beside the label has to be blank once the location is on the line below, or it would
  // be shown in part twice.
  EXPECT_EQ(Text(inside, 440, 424, 8), std::string(8, ' '));
  EXPECT_EQ(Text(inside, 344, 432, 26), "\".\\SpareCarsLibrary\\OLD\\\")");
}

TEST_F(SparePaneTest, MakingAFolderCreatesItInTheSpareDirectoryInCapitals) {
  fs::create_directories(Spares());
  const SessionResult run = Run(R"(F9 Enter F7 "new" Enter)");
  // The seven keys are F9, Enter for the note about the empty directory, F7, three letters and
  // Enter. With the start that makes eight frames, so size - 5 is frame 3, the name box just
  // opened by F7.
  const Frame& box = run.frames[run.frames.size() - 5];
  EXPECT_EQ(BoxTitle(box, 21), "New Spare Folder Name");
  EXPECT_TRUE(fs::is_directory(Spares() / "NEW"));
  EXPECT_EQ(Text(run.LastFrame(), 336, RowY(1), 5), "[NEW]");
  // The note was 21 cells wide and started in this row, so the shorter "[NEW]" must be followed by
  // blanks and not by the rest of the note.
  EXPECT_EQ(Text(run.LastFrame(), 336, 56, 21), "[NEW]" + std::string(16, ' ')) << "no empty note";
}

TEST_F(SparePaneTest, AFolderNameThatIsNotAPlainNewNameIsRefused) {
  fs::create_directories(Spares() / "OLD");
  AddCar(Spares(), "S001");
  // Taken from the root and not from the spares, so that a folder made outside the spare cars
  // directory, as "..\x" might, is noticed too.
  const std::vector<std::string> before = EntriesBelow(Root());
  // A name starting with "." would make a folder that no listing shows.
  for (const std::string typed : {R"("." Enter)", R"(".." Enter)", R"(".new" Enter)",
                                  R"("a/b" Enter)", R"("..\x" Enter)", R"("old" Enter)"}) {
    // "old" is refused because names are made in capitals and OLD exists already.
    const Frame box = Run("F9 F7 " + typed).LastFrame();
    EXPECT_EQ(BoxTitle(box, 18), "Error: Make Folder") << typed;
    EXPECT_EQ(BoxMessage(box, 25), "That is not a valid name.") << typed;
    EXPECT_EQ(EntriesBelow(Root()), before) << typed;
  }
}

TEST_F(SparePaneTest, EscOrAnEmptyFolderNameCancelsWithoutAMessage) {
  AddCar(Spares(), "S001");
  const std::vector<std::string> before = EntriesBelow(Root());
  for (const std::string typed : {"Esc", "Enter", R"("x" Backspace Enter)"}) {
    const Frame frame = Run("F9 F7 " + typed).LastFrame();
    // 21 cells are the width of "New Spare Folder Name", so blanks mean that the name box is gone
    // and no error took its place.
    EXPECT_EQ(BoxTitle(frame, 21), std::string(21, ' ')) << typed;
    EXPECT_EQ(Text(frame, 336, 40, 10), "Spare Cars") << typed;
    EXPECT_EQ(EntriesBelow(Root()), before) << typed;
  }
}

// A new folder takes a row of the page: the page's cars are read again, so the rows and the
// range line agree.
TEST_F(SparePaneTest, AFolderMadeOnAFullPageMovesTheLastCarToTheNextPage) {
  // 45 cars fill the 42 rows of the first page and leave three for the second, so a new folder has
  // to push a car over.
  AddResFiles(Spares(), 45, 'S');
  const Frame before = Run("F9").LastFrame();
  EXPECT_EQ(Text(before, 336, RowY(42), 14), "S042  Car S042");
  EXPECT_EQ(Text(before, 404, 60 + 8 * 42, 9), "  1 -  42");

  const Frame after = Run(R"(F9 F7 "new" Enter)").LastFrame();
  EXPECT_EQ(Text(after, 336, RowY(1), 5), "[NEW]");
  EXPECT_EQ(Colour(after, 336, RowY(1), 5), kWhite) << "the cursor on the new folder";
  EXPECT_EQ(Text(after, 336, RowY(2), 14), "S001  Car S001");
  // The last row now holds S041 and the range ends at 41; the total below stays at 45, as no car
  // was added or lost.
  EXPECT_EQ(Text(after, 336, RowY(42), 14), "S041  Car S041");
  EXPECT_EQ(Text(after, 404, 60 + 8 * 42, 9), "  1 -  41");
  EXPECT_EQ(Text(after, 488, 60 + 8 * 42, 7), ">> PGDN");
  EXPECT_EQ(Text(after, 512, 72 + 8 * 42, 3), " 45");

  // With one folder a page takes 41 cars, so the second page starts at S042 and no car is skipped
  // or shown twice. Its four cars and the folder make five rows, which puts the range line at 60 +
  // 8 * 5.
  const Frame next = Run("F9 PgDn").LastFrame();  // the folder is there now
  EXPECT_EQ(Text(next, 336, RowY(2), 14), "S042  Car S042");
  EXPECT_EQ(Text(next, 404, 60 + 8 * 5, 9), " 42 -  45");
}

class SpareTreeTest : public SparePaneTest {
 protected:
  // .\SpareCars\ holds [A] and [OLD]; OLD holds [DEEP], which holds one car.
  void SetUp() override {
    SparePaneTest::SetUp();
    fs::create_directories(Spares() / "A");
    fs::create_directories(Spares() / "OLD" / "DEEP");
    AddCar(Spares() / "OLD" / "DEEP", "S001");
  }
};

TEST_F(SpareTreeTest, BackspaceGoesUpOneFolderWithTheCursorOnTheFolderLeft) {
  // Down goes from [A] to [OLD], the two Enter keys lead into OLD and DEEP, and each Backspace
  // goes up one level. The last three frames are therefore DEEP, OLD and the top.
  const SessionResult run = Run("F9 Down Enter Enter Backspace Backspace");
  const std::size_t n = run.frames.size();
  const Frame& deep = run.frames[n - 3];
  EXPECT_EQ(Text(deep, 336, RowY(1), 14), "S001  Car S001");
  EXPECT_EQ(Text(deep, 440, 424, 24), "\".\\SpareCars\\OLD\\DEEP\\\")");

  const Frame& old = run.frames[n - 2];
  EXPECT_EQ(Text(old, 336, RowY(1), 6), "[DEEP]");
  EXPECT_EQ(Colour(old, 336, RowY(1), 6), kWhite);
  EXPECT_EQ(Text(old, 336, RowY(2), 14), std::string(14, ' '));

  const Frame& top = run.LastFrame();
  EXPECT_EQ(Text(top, 336, RowY(1), 3), "[A]");
  EXPECT_EQ(Colour(top, 336, RowY(1), 3), kDarkGrey);
  EXPECT_EQ(Text(top, 336, RowY(2), 5), "[OLD]");
  // OLD is in row 2, so a cursor that simply went back to the first row would be caught here; in
  // the step before, [DEEP] is the only row and could not show it.
  EXPECT_EQ(Colour(top, 336, RowY(2), 5), kWhite);
  EXPECT_EQ(Text(top, 152, 464, 14), "F7 Make Folder") << "back at the top";
}

TEST_F(SpareTreeTest, BackspaceAtTheTopOrWithThePaneClosedDoesNothing) {
  for (const std::string keys : {"F9 Down", "Down"}) {
    // "F9 Down" has the pane open at the top, "Down" has it closed; in both the frame after
    // Backspace must equal the one before it.
    const SessionResult run = Run(keys + " Backspace");
    const std::size_t n = run.frames.size();
    EXPECT_EQ(run.LastFrame().pixels, run.frames[n - 2].pixels) << keys;
  }
  // Never above the spare cars directory, also when it is a sub-folder itself.
  WriteSettingsFile("CARS\\", ".\\SpareCars\\OLD\\");
  // Here OLD is the spare cars directory. Enter loads DEEP, the first Backspace returns to the
  // list with [DEEP], and the second changes nothing although the disk has a folder above.
  const SessionResult run = Run("F9 Enter Backspace Backspace");
  EXPECT_EQ(Text(run.LastFrame(), 336, RowY(1), 6), "[DEEP]");
  EXPECT_EQ(run.LastFrame().pixels, run.frames[run.frames.size() - 2].pixels);
}

// The location below "(Loaded from:" never runs into the playable note beside it, nor past
// the frame: it starts after the note when the note can show, and loses its beginning.
TEST_F(GarageTest, ALongSpareLocationIsShortenedFromTheLeft) {
  const std::string location = ".\\SpareCarsLibraryOfTheLongestNames\\";
  const std::size_t length = location.size();  // 36, too long for the line above
  WriteSettingsFile("CARS\\", location);
  AddCar(Root() / "SpareCarsLibraryOfTheLongestNames", "S001");
  AddResFiles(Cars(), 2, 'C');
  const Frame few = Run("F9").LastFrame();
  // From x = 344, a quote, three dots, the last 30 characters, a quote and a bracket make 36
  // cells, ending at x = 632, short of the frame's edge.
  EXPECT_EQ(Text(few, 344, 432, 36), "\"..." + location.substr(length - 30) + "\")");

  // The first two names are written again, so this makes 33 cars in all, one more than are
  // playable, and the note appears.
  AddResFiles(Cars(), 33, 'C');
  const Frame many = Run("F9").LastFrame();
  EXPECT_EQ(Text(many, 56, 432, 40), "Only first 32 cars are playable in game ");
  EXPECT_EQ(Colour(many, 56, 432, 39), kNotPlayable);
  // The note's 40 cells from x = 56 end at 376, where the location now starts. That leaves 32
  // cells up to x = 632, so 26 characters of the location remain instead of 30.
  EXPECT_EQ(Text(many, 376, 432, 32), "\"..." + location.substr(length - 26) + "\")");
  EXPECT_EQ(many.At(635, 435), kWhite) << "the frame's edge is whole";
}

}  // namespace
}  // namespace wb::test
