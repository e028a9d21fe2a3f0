// The Garage's file commands seen from the disk: after copy, rename, delete, a move into the
// spares and a copy back, the folders hold exactly the sets the user asked for; refusals
// and failures change nothing.
#include <gtest/gtest.h>

#include <string>

#include "garage/garage_screen_fixture.h"
#include "support/fault_fs.h"

namespace wb::test {
namespace {

// The contents with every name of one car's set renamed to another base.
FolderFiles Renamed(const FolderFiles& set, const std::string& from, const std::string& to) {
  FolderFiles renamed;
  for (const auto& [name, bytes] : set) {
    std::string newName = name;
    // Only the first match in a name is replaced: with C001 to NEWC, "STDAC001.PVS" matches at
    // index 4 and becomes "STDANEWC.PVS". A name without the base is kept as it is.
    const std::size_t at = newName.find(from);
    if (at != std::string::npos) newName.replace(at, from.size(), to);
    // The bytes are carried over untouched, so a test that expects this result also demands that
    // copy and rename leave the contents of each file alone.
    renamed[newName] = bytes;
  }
  return renamed;
}

// The files of one car's set within a folder's contents.
FolderFiles SetOf(const FolderFiles& contents, const std::string& base) {
  FolderFiles set;
  for (const auto& [name, bytes] : contents) {
    // The base may stand anywhere in the name, so the bases used in a test must not occur in the
    // names of another car's files.
    if (name.find(base) != std::string::npos) set[name] = bytes;
  }
  return set;
}

FolderFiles Merged(FolderFiles a, const FolderFiles& b) {
  // insert keeps a's entry when both hold a name. An expected folder built this way still has the
  // old bytes there, and a file the command overwrote shows up as a difference.
  a.insert(b.begin(), b.end());
  return a;
}

FolderFiles Without(FolderFiles contents, const std::string& base) {
  // SetOf returns a map of its own, so the loop does not walk the map it erases from.
  for (const auto& [name, bytes] : SetOf(contents, base)) contents.erase(name);
  return contents;
}

// Starts each test with C001 and C002 in the cars and S001 in the spares, and keeps both folders'
// names and bytes to build expected contents from.
class GarageFilesTest : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    AddCars(Cars(), 2);
    AddCar(Spares(), "S001");
    // Taken once the cars are on disk. A test that adds files of its own must take the snapshot
    // again before its run, or its own additions count as changes.
    carsBefore_ = FilesIn(Cars());
    sparesBefore_ = FilesIn(Spares());
  }

  void ExpectNothingChanged(const std::string& context) {
    EXPECT_EQ(FilesIn(Cars()), carsBefore_) << context;
    EXPECT_EQ(FilesIn(Spares()), sparesBefore_) << context;
  }

  FolderFiles carsBefore_;
  FolderFiles sparesBefore_;
};

TEST_F(GarageFilesTest, CopyMakesAWholeSetUnderTheNewBase) {
  const SessionResult run = Run(R"(F5 "newc" Enter)");
  // Frame 0 is the Garage before any key, so frame 1 is what F5 drew.
  EXPECT_EQ(BoxTitle(run.frames[1], 25), "New Four-Letter Base Name");
  const FolderFiles expected =
      Merged(carsBefore_, Renamed(SetOf(carsBefore_, "C001"), "C001", "NEWC"));
  EXPECT_EQ(FilesIn(Cars()), expected);
  EXPECT_EQ(FilesIn(Spares()), sparesBefore_);
  // NEWC sorts after C001 and C002, hence row 3. The long name is still C001's because it is
  // copied with the file.
  EXPECT_EQ(Text(run.LastFrame(), 60, RowY(3), 14), "NEWC  Car C001");
  // The count moves down 8 pixels with each car listed: 72 + 8 * 3 = 96 for three cars.
  EXPECT_EQ(Text(run.LastFrame(), 212, 72 + 24, 3), "  3");
}

TEST_F(GarageFilesTest, RenameWithALowerCaseEntryRenamesTheSetInCapitals) {
  const SessionResult run = Run(R"(Down F6 "b1b2" Enter)");
  const FolderFiles expected =
      Merged(Without(carsBefore_, "C002"), Renamed(SetOf(carsBefore_, "C002"), "C002", "B1B2"));
  EXPECT_EQ(FilesIn(Cars()), expected);
  // B1B2 sorts before C001, so the car renamed on row 2 is now on row 1.
  EXPECT_EQ(Text(run.LastFrame(), 60, RowY(1), 14), "B1B2  Car C002");
}

struct BadNameCase {
  std::string keys;
  std::string message;
};

class GarageBadNameTest : public GarageFilesTest,
                          public ::testing::WithParamInterface<BadNameCase> {};

TEST_P(GarageBadNameTest, IsRefusedAndChangesNothing) {
  const BadNameCase& c = GetParam();
  const Frame box = Run(c.keys).LastFrame();
  EXPECT_EQ(BoxTitle(box, 16), "Error: Bad Input");
  // The message's own length sets how many cells are read, so text after it would go unnoticed.
  EXPECT_EQ(BoxMessage(box, static_cast<int>(c.message.size())), c.message);
  ExpectNothingChanged(c.keys);
}

const std::string kNotABase = "That is not a valid car base name.";
const std::string kTaken = "That car base name is already in use.";

// The bad names are a hyphen or a space among four characters, and three characters only. The
// taken ones are another car's base typed in lower case, and a copy onto the car's own base.
INSTANTIATE_TEST_SUITE_P(Names, GarageBadNameTest,
                         ::testing::Values(BadNameCase{R"(F6 "ab-c" Enter)", kNotABase},
                                           BadNameCase{R"(F5 "ab-c" Enter)", kNotABase},
                                           BadNameCase{R"(F6 "ab c" Enter)", kNotABase},
                                           BadNameCase{R"(F6 "abc" Enter)", kNotABase},
                                           BadNameCase{R"(F6 "c002" Enter)", kTaken},
                                           BadNameCase{R"(F5 "C001" Enter)", kTaken}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Esc, or Enter on an empty name, is the user changing their mind: no error box.
TEST_F(GarageFilesTest, ANameBoxLeftEmptyCancelsWithoutAMessage) {
  for (const std::string keys :
       {"F5 Esc", "F5 Enter", "F6 Esc", "F6 Enter", R"(F6 "ab" Backspace Backspace Enter)"}) {
    const SessionResult run = Run(keys);
    // 25 cells is the length of the name box's title, so this shows that the name box has closed
    // as well as that no error box came up.
    EXPECT_EQ(BoxTitle(run.LastFrame(), 25), std::string(25, ' ')) << keys;
    EXPECT_EQ(Text(run.LastFrame(), 60, RowY(1), 14), "C001  Car C001") << keys;
    ExpectNothingChanged(keys);
  }
}

TEST_F(GarageFilesTest, DeleteAsksFirstAndRemovesTheWholeSetOnYes) {
  const SessionResult declined = Run("F8 n");
  EXPECT_EQ(BoxTitle(declined.frames[1], 32), "Confirmation of Delete Operation");
  EXPECT_EQ(BoxMessage(declined.frames[1], 38), "Are you sure you want to erase \"C001\"?");
  ExpectNothingChanged("answered no");

  // The second session starts from the same two cars only because the declined one left them
  // alone.
  const SessionResult agreed = Run("F8 y");
  EXPECT_EQ(FilesIn(Cars()), Without(carsBefore_, "C001"));
  EXPECT_EQ(FilesIn(Spares()), sparesBefore_);
  EXPECT_EQ(Text(agreed.LastFrame(), 60, RowY(1), 14), "C002  Car C002");
  EXPECT_EQ(Text(agreed.LastFrame(), 60, RowY(2), 14), std::string(14, ' '));
}

TEST_F(GarageFilesTest, F2MovesTheCursorCarIntoTheSpareLocation) {
  const SessionResult run = Run("F9 F2");
  EXPECT_EQ(FilesIn(Cars()), Without(carsBefore_, "C001"));
  EXPECT_EQ(FilesIn(Spares()), Merged(sparesBefore_, SetOf(carsBefore_, "C001")));
  const Frame& frame = run.LastFrame();
  EXPECT_EQ(Text(frame, 60, RowY(1), 14), "C002  Car C002");
  // x 336 is the spares pane, where the moved car sorts above S001.
  EXPECT_EQ(Text(frame, 336, RowY(1), 14), "C001  Car C001");
  EXPECT_EQ(Text(frame, 336, RowY(2), 14), "S001  Car S001");
}

TEST_F(GarageFilesTest, F2IntoASubFolderMovesTheCarThere) {
  fs::create_directories(Spares() / "OLD");
  // The folder is the pane's first row, so Enter opens it and F2 then has OLD as its destination.
  Run("F9 Enter F2");
  EXPECT_EQ(FilesIn(Cars()), Without(carsBefore_, "C001"));
  EXPECT_EQ(FilesIn(Spares() / "OLD"), SetOf(carsBefore_, "C001"));
  // The snapshot is older than OLD, so the match relies on FilesIn leaving subfolders out.
  EXPECT_EQ(FilesIn(Spares()), sparesBefore_);
}

TEST_F(GarageFilesTest, F2OnABaseTheSparesAlreadyHoldIsACollision) {
  // The other long name gives this file different bytes from the car being moved, so an overwrite
  // could not pass for a refusal.
  WriteCar(Spares(), "C001", CarFileBuilder().LongName("Other"));
  sparesBefore_ = FilesIn(Spares());
  const Frame box = Run("F9 F2").LastFrame();
  EXPECT_EQ(BoxTitle(box, 30), "Error: Move Car C001 to Spares");
  EXPECT_EQ(BoxMessage(box, 28), "Car files colision detected.");
  ExpectNothingChanged("collision");
}

TEST_F(GarageFilesTest, F3CopiesTheSpareCarIntoTheCarsAndKeepsIt) {
  AddResFiles(Cars(), 29, 'D');  // 31 cars in all
  carsBefore_ = FilesIn(Cars());

  const SessionResult run = Run("F9 F3");
  EXPECT_EQ(FilesIn(Cars()), Merged(carsBefore_, SetOf(sparesBefore_, "S001")));
  EXPECT_EQ(FilesIn(Spares()), sparesBefore_);
  // 31 cars and the copy make 32, which puts the count at y 72 + 8 * 32 = 328.
  EXPECT_EQ(Text(run.LastFrame(), 212, 72 + 8 * 32, 3), " 32");
  EXPECT_EQ(Colour(run.LastFrame(), 212, 72 + 8 * 32, 3), kLightRed) << "32 cars, pane open";
}

TEST_F(GarageFilesTest, F3IsRefusedWithThePlayableCountReached) {
  // With C001 and C002 this makes 32 cars, one more than in the test above, where F3 still copies.
  AddResFiles(Cars(), 30, 'D');
  carsBefore_ = FilesIn(Cars());
  const SessionResult run = Run("F9 F3");
  // The last two frames are those after F9 and after F3. Equal pixels mean that F3 drew nothing,
  // not even a box.
  EXPECT_EQ(run.LastFrame().pixels, run.frames[run.frames.size() - 2].pixels);
  EXPECT_EQ(Text(run.LastFrame(), 392, 456, 2), "  ") << "no F3 hint";
  ExpectNothingChanged("32 cars");
}

TEST_F(GarageFilesTest, F3OnABaseTheCarsAlreadyHoldIsACollision) {
  // C002 sorts before S001, so the spares cursor is on it when the pane opens, and the cars
  // already hold that base.
  WriteCar(Spares(), "C002", CarFileBuilder().LongName("Other"));
  sparesBefore_ = FilesIn(Spares());
  const Frame box = Run("F9 F3").LastFrame();
  EXPECT_EQ(BoxTitle(box, 34), "Error: Copy Spare Car C002 to Cars");
  EXPECT_EQ(BoxMessage(box, 28), "Car files colision detected.");
  ExpectNothingChanged("collision");
}

TEST_F(GarageFilesTest, F3OnAFolderRowDoesNothing) {
  // The folder is listed above S001, so F3 finds the cursor on it and not on a car.
  fs::create_directories(Spares() / "OLD");
  const SessionResult run = Run("F9 F3");
  EXPECT_EQ(run.LastFrame().pixels, run.frames[run.frames.size() - 2].pixels);
  ExpectNothingChanged("folder row");
}

struct FailureCase {
  std::string keys;
  std::string fragment;  // opening a file for writing fails in paths holding this
  std::string title;
};

class GarageFailureTest : public GarageFilesTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(GarageFailureTest, AnOperationThatCannotFinishIsReportedAndDeletesNothing) {
  const FailureCase& c = GetParam();
  // Declared before the scope that installs it, so it outlives its use. SetUp has already made the
  // cars by now, so the fault cannot hit them.
  FaultFs failing;
  failing.FailOpenWriteIn(c.fragment);
  ScopedFileSystem installed(failing);
  const Frame box = Run(c.keys).LastFrame();
  // Without this, a fragment that matches no path opened for writing would go unnoticed as the
  // cause of a failing case.
  EXPECT_TRUE(failing.Fired());
  EXPECT_EQ(BoxTitle(box, static_cast<int>(c.title.size())), c.title);
  // The folders are compared whole, so files already written for the new set must be gone too, not
  // just the old set kept.
  ExpectNothingChanged(c.keys);
}

// Each fragment names a shape file at the destination. Moves and spare copies keep the base, so
// there the folder is part of the fragment, and the name has the leading dot it is opened for
// writing under.
INSTANTIATE_TEST_SUITE_P(
    Operations, GarageFailureTest,
    ::testing::Values(FailureCase{R"(F6 "b1b2" Enter)", "STDAB1B2", "Error: Rename Car C001"},
                      FailureCase{R"(F5 "b1b2" Enter)", "STB1B2", "Error: Copy Car C001"},
                      FailureCase{"F9 F2", "SpareCars/.STDBC001", "Error: Move Car C001 to Spares"},
                      FailureCase{"F9 F3", "CARS/.STS001", "Error: Copy Spare Car S001 to Cars"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(GarageFilesTest, ADeleteThatStopsSaysWhatIsLeftAndTheCarStaysListed) {
  // One shape file cannot be deleted: the resource file goes last, so it is still there and
  // the car with it; the box names what is left, and where.
  FaultFs failing;
  failing.FailRemoveOf("STDAC001");
  ScopedFileSystem installed(failing);
  const SessionResult run = Run("F8 y Enter");
  // Enter closes the box in the last frame, so the box is in the one before.
  const Frame& box = run.frames[run.frames.size() - 2];
  EXPECT_EQ(BoxTitle(box, 22), "Error: Delete Car C001");
  EXPECT_EQ(Text(box, 168, 184, 38), "Could not delete STDAC001.PVS. Left in");
  EXPECT_EQ(Text(box, 168, 195, 38), "CARS\\: 3 files." + std::string(23, ' '));
  EXPECT_NE(run.errorOutput.find("Left in CARS\\: STDAC001.PVS, STDBC001.PVS, CARC001.RES."),
            std::string::npos)
      << "the whole message is on standard error";
  FolderFiles left = carsBefore_;
  // The files go one by one and the first failure stops the delete: STC001.P3S was gone before
  // STDAC001.PVS failed, and the other two were not reached. That leaves the 3 files the box
  // counts.
  left.erase("STC001.P3S");
  EXPECT_EQ(FilesIn(Cars()), left);
  EXPECT_EQ(Text(run.LastFrame(), 60, RowY(1), 14), "C001  Car C001");
}

}  // namespace
}  // namespace wb::test
