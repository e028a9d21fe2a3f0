/*
 * Checks how a car set, one CAR resource file plus its ST, STDA and STDB shape files, is found,
 * listed, copied, moved, renamed and deleted. The fixture builds CARS and SPARE inside a temporary
 * folder that is also the current directory, so the tests pass relative prefixes such as "CARS\\"
 * and then compare files on disk, global lists and messages. Lists, settings and the loaded car
 * are shared global state, so they are reset before and after each fixture test. Message boxes
 * land in a recorder instead of waiting for a user. The fault tests first count the file system
 * steps of an operation, then repeat it with each step failing in turn.
 */
#include "garage/car_sets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cardata/car_image.h"
#include "platform/keyboard.h"
#include "platform/surface.h"
#include "shell/settings.h"
#include "support/car_builder.h"
#include "support/fault_fs.h"
#include "support/host.h"
#include "support/screen_reader.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

namespace fs = std::filesystem;
using test::CarFileBuilder;
using test::FaultFs;
using test::FsOp;
using test::ScopedCurrentDir;
using test::ScopedFileSystem;
using test::TempDir;

// Answers every box with Enter and remembers the title and text each box showed.
class BoxRecorder final : public Display {
 public:
  struct Box {
    std::string title;
    std::string text;
  };
  // No key is ever pending, so a caller has to go through WaitKey, which returns at once; a box
  // therefore cannot hang the test.
  bool KeyAvailable() override { return false; }
  KeyCode WaitKey() override { return key::kEnter; }
  void Present(const Surface& surface) override {
    // The box is read back from the drawn screen, so these positions and the width of 38
    // characters must match where the box code draws its title and text.
    const Frame frame = surface.Capture();
    boxes.push_back(
        {Trim(test::TextAt(frame, 168, 168, 38)), Trim(test::TextAt(frame, 168, 192, 38))});
  }
  std::vector<Box> boxes;

 private:
  // Cells after the end of a message read back as blanks. Dropping them lets a test compare with
  // the plain text; blanks inside it, as in "Code  2", stay.
  static std::string Trim(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
};

// FolderFiles iterates in name order, so expected lists must be sorted too: STDANEW1.PVS comes
// before STNEW1.3SH, but STB1B2.P3S comes before STDAB1B2.PVS.
std::vector<std::string> NamesOf(const test::FolderFiles& files) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  return names;
}

// Pads a number to the four characters a base must have: 42 gives "0042". It holds for 0 to 9999;
// a longer number would make 4 - base.size() wrap round to a huge count. The zeros also make name
// order equal number order, which the row checks rely on.
std::string Base(int i) {
  std::string base = std::to_string(i);
  return std::string(4 - base.size(), '0') + base;
}

class CarSetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // State left by an earlier test in the same process would change row counts and reports, so it
    // is cleared before the settings below are put in place.
    ResetGarageState();
    ResetSettingsState();
    ResetCarState();
    // The second field is the cars directory. A scan of "CARS\\" fills CarList() because of it,
    // while scans of other folders in these tests fill SpareList().
    CurrentSettings() = Settings{"VGA", "CARS\\", "SPARE\\"};
    fs::create_directory(dir / "CARS");
    fs::create_directory(dir / "SPARE");
    Screen().Open(15);
    InstallDisplay(&boxes);
  }
  void TearDown() override {
    // The recorder is a member of the fixture and dies right after TearDown, so it has to be
    // uninstalled here or the display pointer would dangle.
    InstallDisplay(nullptr);
    Screen().Close();
    ResetGarageState();
    ResetSettingsState();
    ResetCarState();
  }

  fs::path Cars() const { return dir / "CARS"; }
  fs::path Spare() const { return dir / "SPARE"; }
  static CarFileBuilder Named(std::string_view longName) {
    return CarFileBuilder().LongName(longName).ShortName("AB");
  }

  // Member order matters: dir is built first so that inside can enter it, and destruction runs the
  // other way, so inside is gone before the folder is.
  TempDir dir;
  ScopedCurrentDir inside{dir.Path()};
  BoxRecorder boxes;
};

TEST(IsValidBaseName, FourLettersOrDigitsOfEitherCase) {
  for (const char* good : {"B1B2", "ABCD", "abcd", "0000", "aZ9q"}) {
    EXPECT_TRUE(IsValidBaseName(good)) << good;
  }
  // The last entry is written as two literals because B, C and D are hex digits and would
  // otherwise be read into the \xC4 escape. Joined, it has four bytes, so it is the non-ASCII byte
  // and not the length that must be refused.
  for (const char* bad : {"", "ABC", "ABCDE", "AB-1", "AB 1", "AB_1", "AB.1",
                          "\xC4"
                          "BCD"}) {
    EXPECT_FALSE(IsValidBaseName(bad)) << bad;
  }
}

TEST(CarSetBaseOf, TakesTheResourceAndTheShapeNamesOfASetInAnyCase) {
  // The base comes back in the letter case of the file name: "CAR1a2B.RES" gives "1a2B", not
  // "1A2B". Since a base has four characters, length separates ST plus base (six) from STDA or
  // STDB plus base (eight).
  const std::vector<std::pair<std::string, std::string>> sets = {
      {"CAR1a2B.RES", "1a2B"},  {"car0001.res", "0001"}, {"ST0001.P3S", "0001"},
      {"st0001.3sh", "0001"},   {"ST0001.PVS", "0001"},  {"STDA0001.PVS", "0001"},
      {"stdb0001.vsh", "0001"}, {"STDB0001.P3S", "0001"}};
  for (const auto& [name, base] : sets) {
    EXPECT_EQ(CarSetBaseOf(name).value_or("none"), base) << name;
  }
  // Each name breaks one rule: a base that is too short, an extension cut or lengthened, an
  // unknown prefix, a missing dot, an extension belonging to the other kind of file, or a
  // separator inside the base.
  for (const std::string name :
       {"STDA.P3S", "ST0001.P3", "ST0001.P3SX", "SX0001.P3S", "ST0001_P3S", "STDC0001.PVS",
        "STDA0001.RES", "ST0001.RES", "ST0001.PVH", "ST0001.33S", "CAR0001.P3S", "CAR00/1.RES"}) {
    EXPECT_FALSE(CarSetBaseOf(name).has_value()) << name;
  }
}

TEST_F(CarSetsTest, CarExistsLooksOnlyAtTheResourceFileInAnySpelling) {
  // SHAP gets all three shape files but no resource file, so it must not count as a car.
  test::WriteShapeFiles(Cars(), "SHAP", {"ST", "STDA", "STDB"});
  test::WriteCar(Cars(), "B1B2");
  test::WriteBytes(Cars() / "carlo12.res", {1});
  // A folder with a perfect resource file name: matching the name alone would wrongly report DIR1
  // as a car.
  fs::create_directory(Cars() / "CARDIR1.RES");
  EXPECT_TRUE(CarExists("B1B2", "CARS\\"));
  EXPECT_TRUE(CarExists("LO12", "CARS\\"));
  EXPECT_FALSE(CarExists("SHAP", "CARS\\"));
  EXPECT_FALSE(CarExists("DIR1", "CARS\\"));
  EXPECT_FALSE(CarExists("B1B2", "SPARE\\"));
  EXPECT_FALSE(CarExists("B1B2", "MISSING\\"));
  EXPECT_FALSE(CarExists("B???", "CARS\\"));  // a base is never a pattern
}

TEST_F(CarSetsTest, GetCarFileNameGivesTheSetsFileOfThatKindUnderTheNewBase) {
  // The STDB file is added below in lower case and unpacked, so the three kinds differ in spelling
  // and extension.
  test::WriteShapeFiles(Cars(), "B1B2", {"ST", "STDA"});
  test::WriteBytes(Cars() / "stdbb1b2.vsh", {1});
  test::WriteBytes(Cars() / "STDBB1B2.3SH.PVS", {1});  // another name, not part of the set
  test::WriteBytes(Cars() / "STDAODD1.TXT", {1});
  // The result joins the prefix, the new base and the extension of the file that was found. The
  // letters come out in upper case even where the file on disk has small ones, so stdbb1b2.vsh
  // becomes STDBN3W4.VSH.
  EXPECT_EQ(GetCarFileName("ST", "B1B2", "CARS\\", "N3W4"), "STN3W4.P3S");
  EXPECT_EQ(GetCarFileName("STDA", "B1B2", "CARS\\", "B1B2"), "STDAB1B2.PVS");
  EXPECT_EQ(GetCarFileName("STDB", "B1B2", "CARS\\", "N3W4"), "STDBN3W4.VSH");
  // Asking for the CAR prefix gives no name and also no box, unlike a shape file that is looked
  // for and not found, as with ODD1 below.
  EXPECT_EQ(GetCarFileName("CAR", "B1B2", "CARS\\", "B1B2"), std::nullopt);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(GetCarFileName("STDA", "ODD1", "CARS\\", "ODD1"), std::nullopt);
  ASSERT_EQ(boxes.boxes.size(), 1u) << "ODD1 has no STDA file";
}

TEST_F(CarSetsTest, TheSetIsItsResourceFileAndOneFileOfEachKindByExactName) {
  test::WriteCar(Cars(), "B1B2");
  test::WriteShapeFiles(Cars(), "B1B2", {"ST", "STDA"});
  // All but the last are near misses: a wrong or second extension, a base one letter too long, an
  // unknown prefix. The last one, in small letters, does belong to the set.
  for (const char* other : {"STB1B2.BAK", "STB1B2.P3S.OLD", "STB1B2X.P3S", "STDCB1B2.PVS",
                            "CARB1B2.RES.BAK", "stdbb1b2.pvs"}) {
    test::WriteBytes(Cars() / other, {1});
  }
  const std::optional<CarFileSet> set = LookUpCarFileSet("B1B2", "CARS\\");
  ASSERT_TRUE(set);
  const auto names = [](const std::vector<FoundEntry>& entries) {
    std::vector<std::string> found;
    for (const FoundEntry& entry : entries) found.push_back(entry.name);
    return found;
  };
  EXPECT_EQ(names(set->resource), std::vector<std::string>{"CARB1B2.RES"});
  // The shapes array is ordered ST, STDA, STDB, and each slot is a list because a folder may hold
  // two files of one kind, which callers must be able to notice.
  EXPECT_EQ(names(set->shapes[0]), std::vector<std::string>{"STB1B2.P3S"});
  EXPECT_EQ(names(set->shapes[1]), std::vector<std::string>{"STDAB1B2.PVS"});
  EXPECT_EQ(names(set->shapes[2]), std::vector<std::string>{"stdbb1b2.pvs"});
  // A missing folder gives no set at all, so callers can tell it from a folder that was looked
  // through.
  EXPECT_FALSE(LookUpCarFileSet("B1B2", "NOWHERE\\"));
}

TEST_F(CarSetsTest, GetCarFileNameShowsTheSearchCodeWhenNothingIsFound) {
  // The folder exists but has no such file, which gives code 2. The next call names a folder that
  // does not exist, which gives code 3.
  EXPECT_EQ(GetCarFileName("STDA", "B1B2", "CARS\\", "B1B2"), std::nullopt);
  EXPECT_EQ(GetCarFileName("ST", "B1B2", "NOWHERE\\", "B1B2"), std::nullopt);
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].title, "Error: Get Car File Name");
  EXPECT_EQ(boxes.boxes[0].text, "Code  2");
  EXPECT_EQ(boxes.boxes[1].text, "Code  3");
}

TEST_F(CarSetsTest, ScanPassesOverShortNamesAndReadsBaseNameAndMark) {
  test::WriteCar(Cars(), "1234", Named("Demo Roadster"));
  // Written unpacked, so the ST file has the extension 3SH, and that is what sets modifiedMark
  // below.
  test::WriteShapeFiles(Cars(), "1234", {"ST"}, /*packed=*/false);
  test::WriteCarBytes(Cars(), "X", CarFileBuilder().Build());  // CARX.RES
  EXPECT_EQ(ScanCarDirectory("CARS\\"), kSearchNoMoreFiles);
  const CarListing& list = CarList();
  // CARX.RES has a one-character base and is left out of both count and total. Rows are numbered
  // from 1.
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.total, 1);
  EXPECT_EQ(list.Row(1).base, "1234");
  EXPECT_EQ(list.Row(1).longName, "Demo Roadster");
  EXPECT_TRUE(list.Row(1).modifiedMark);
  EXPECT_EQ(SpareList().count, 0);  // only the cars directory's list was filled
}

TEST_F(CarSetsTest, ScanPassesOverANameWhoseBaseHoldsAPathSeparator) {
  // "CAR\\ABC.RES" is a legal file name here; any path built from its base would name a file
  // in a folder "CAR" or "ST" instead.
  test::WriteCarBytes(Cars(), "\\ABC", CarFileBuilder().Build());
  fs::create_directory(Cars() / "CAR");
  test::WriteBytes(Cars() / "CAR" / "ABC.RES", CarFileBuilder().Build());  // where it leads
  test::WriteCar(Cars(), "B1B2", Named("Kept"));
  ScanCarDirectory("CARS\\");
  // Only B1B2 may appear. Had the backslash name been accepted, its path would have led to the
  // valid car in the CAR folder and a second row would show.
  ASSERT_EQ(CarList().count, 1);
  EXPECT_EQ(CarList().Row(1).base, "B1B2");
  EXPECT_EQ(CarList().total, 1);
}

TEST_F(CarSetsTest, AScanSaysWhatAnEntryNamedLikeAResourceFileIsWithoutOpeningIt) {
  test::WriteCar(Cars(), "GOOD", Named("Good One"));
  fs::create_directory(Cars() / "CARDIRS.RES");
  if (!test::MakeFifo(Cars() / "CARPIPE.RES")) GTEST_SKIP() << "this host has no FIFOs";
  // Reading this link would never reach an end, and opening the FIFO above for reading would wait
  // for a writer, so the scan must judge such entries before it opens them.
  fs::create_symlink("/dev/zero", Cars() / "CARZERO.RES");
  fs::create_symlink("gone.res", Cars() / "CARGONE.RES");
  FaultFs counting;
  {
    // The counting file system is in place for the scan alone, so calls made by setup and checks
    // do not disturb the count.
    ScopedFileSystem use(counting);
    ScanCarDirectory("CARS\\");
  }
  EXPECT_EQ(counting.Calls(FsOp::kOpenRead), 1) << "only the regular file was opened";
  ASSERT_EQ(CarList().count, 1);
  std::map<std::string, std::string> told;
  // Collected into a map so that the comparison does not depend on the order of the reports.
  for (const UnreadableCarFile& file : TakeUnreportedCarFiles()) told[file.name] = file.message;
  EXPECT_EQ(told, (std::map<std::string, std::string>{
                      {"CARDIRS.RES", "A folder, not a car file"},
                      {"CARGONE.RES", "A link that leads nowhere"},
                      {"CARPIPE.RES", "A FIFO, not a car file"},
                      {"CARZERO.RES", "A device, not a car file"},
                  }));

  // In a spare location a folder of that name is one of the pane's folders.
  fs::create_directory(Spare() / "CARDIRS.RES");
  // Same kind of folder name, other outcome: with the spare list as target it is an ordinary
  // folder to browse and is not reported.
  ScanCarDirectory("SPARE\\", ScanTarget::kSpareList);
  EXPECT_TRUE(TakeUnreportedCarFiles().empty());
}

TEST_F(CarSetsTest, TwoResourceFilesOfOneNameInOtherLettersAreOneRowAndNeitherIsPicked) {
  test::WriteBytes(Cars() / "carjagu.res", Named("Small letters").Build());
  test::WriteBytes(Cars() / "CarJagu.Res", Named("Mixed letters").Build());
  test::WriteCar(Cars(), "KITE", Named("Kite"));
  ScanCarDirectory("CARS\\");
  // Two files, one row: JAGU is counted once in both count and total.
  ASSERT_EQ(CarList().count, 2);
  EXPECT_EQ(CarList().total, 2);
  EXPECT_EQ(CarList().Row(1).base, "JAGU");
  EXPECT_EQ(CarList().Row(2).base, "KITE");
  EXPECT_TRUE(TakeUnreportedCarFiles().empty());

  // The message lists the names in byte order, where capitals sort before small letters, so
  // CarJagu.Res comes first.
  const FileStatus one = CheckSingleResourceFile("JAGU", "CARS\\");
  EXPECT_EQ(one.error, FileError::kAmbiguous);
  EXPECT_EQ(one.message, "Both CarJagu.Res and carjagu.res exist.");
  EXPECT_TRUE(CheckSingleResourceFile("KITE", "CARS\\"));
  const test::FolderFiles cars = test::FilesIn(Cars());
  // All four operations run while this list is being built, before the first message is checked.
  // The folder comparisons after the loop therefore cover the four together.
  for (const FileStatus& status :
       {CopyCarFiles("JAGU", "N3W4", "CARS\\", "CARS\\"), MoveCarFiles("JAGU", "CARS\\", "SPARE\\"),
        RenameCarFiles("JAGU", "N3W4", "CARS\\"), DeleteCarFiles("JAGU", "CARS\\")}) {
    EXPECT_EQ(status.message, "Both CarJagu.Res and carjagu.res exist.");
  }
  EXPECT_EQ(test::FilesIn(Cars()), cars);
  EXPECT_TRUE(test::FilesIn(Spare()).empty());
}

TEST_F(CarSetsTest, AMissingCarsFolderIsToldOnce) {
  CurrentSettings().carsDir = "GONE\\";
  // The missing folder is also the configured cars directory here, which is what makes the scan
  // leave a report to take.
  ScanCarDirectory("GONE\\");
  EXPECT_EQ(TakeMissingCarsFolderReport(), "The cars folder GONE\\ does not exist.");
  ScanCarDirectory("GONE\\");
  EXPECT_EQ(TakeMissingCarsFolderReport(), "") << "told once";
  CurrentSettings().carsDir = "";
  EXPECT_EQ(FolderText(""), "the current folder");
}

TEST_F(CarSetsTest, ScanResultCodes) {
  // An empty folder and a folder that does not exist give different codes, so a caller can tell
  // them apart.
  EXPECT_EQ(ScanCarDirectory("CARS\\"), kSearchFileNotFound);
  EXPECT_EQ(ScanCarDirectory("NOWHERE\\"), kSearchPathNotFound);
  EXPECT_EQ(SpareList().count, 0);
}

TEST_F(CarSetsTest, FiftyCarsListFortyTwoAndCountFifty) {
  for (int i = 1; i <= 50; ++i) test::WriteCar(Cars(), Base(i), Named("Car " + std::to_string(i)));
  ScanCarDirectory("CARS\\");
  // The list holds 42 rows, but counting goes on past the last one, so total is the real number of
  // cars. Row 42 holds car 42, which shows the rows are filled in name order.
  EXPECT_EQ(CarList().count, 42);
  EXPECT_EQ(CarList().total, 50);
  EXPECT_EQ(CarList().Row(1).base, "0001");
  EXPECT_EQ(CarList().Row(42).base, "0042");
  EXPECT_EQ(CarList().Row(42).longName, "Car 42");
}

TEST_F(CarSetsTest, SparePagesShareTheRowsWithFolders) {
  for (const char* folder : {"A", "B", "C"}) fs::create_directory(Spare() / folder);
  for (int i = 1; i <= 100; ++i) test::WriteCar(Spare(), Base(i));
  // The folders have to be listed before the scans, because they take rows from the cars: 42 rows
  // less 3 folders leave 39 cars a page.
  ASSERT_EQ(ListSpareFolders("SPARE\\"), kSearchNoMoreFiles);
  ASSERT_EQ(FolderList().count, 3);
  struct Page {
    uint16_t page;
    int16_t count;
    const char* first;
    const char* last;
  };
  // 100 cars split into 39, 39 and 22. Page 1 starts after 1 * 39 cars, at 0040, and page 2 after
  // 2 * 39, at 0079.
  for (const Page& p :
       {Page{0, 39, "0001", "0039"}, Page{1, 39, "0040", "0078"}, Page{2, 22, "0079", "0100"}}) {
    // SparePage() gives a reference to the shared page number, which the next scan reads. Setting
    // it without a rescan would leave the old rows in the list.
    SparePage() = p.page;
    ScanCarDirectory("SPARE\\");
    EXPECT_EQ(SpareList().total, 100) << "page " << p.page;
    ASSERT_EQ(SpareList().count, p.count) << "page " << p.page;
    EXPECT_EQ(SpareList().Row(1).base, p.first) << "page " << p.page;
    EXPECT_EQ(SpareList().Row(p.count).base, p.last) << "page " << p.page;
  }
}

TEST_F(CarSetsTest, SpareScanCountsAtMost512CarsButTheCarsDirectoryAll) {
  const std::vector<uint8_t> car = CarFileBuilder().Build();
  for (int i = 1; i <= 600; ++i) {
    test::WriteCarBytes(Spare(), Base(i), car);
    test::WriteCarBytes(Cars(), Base(i), car);
  }
  // kSearchFound means the scan stopped with entries still to come, at 512 of the 600 cars. A scan
  // that reaches the end gives kSearchNoMoreFiles.
  EXPECT_EQ(ScanCarDirectory("SPARE\\"), kSearchFound);
  EXPECT_EQ(SpareList().total, 512);
  // No folders were listed in this test, so the cars get all 42 rows.
  EXPECT_EQ(SpareList().count, 42);
  ScanCarDirectory("CARS\\");
  EXPECT_EQ(CarList().total, 600);
}

TEST_F(CarSetsTest, AScanListsTheFolderOnceAndOpensEachResourceFileOnce) {
  for (int i = 1; i <= 30; ++i)
    test::WriteCarSet(Cars(), Base(i), Named("Car"), /*packed=*/i % 2 == 1);
  FaultFs counting;
  {
    ScopedFileSystem use(counting);
    ScanCarDirectory("CARS\\");
  }
  // One listing has to serve for the cars and for their marks. A separate look for the shape files
  // of each car would add listings with every row.
  EXPECT_EQ(counting.Calls(FsOp::kListFolder), 1);
  EXPECT_EQ(counting.Calls(FsOp::kOpenRead), 30);
  ASSERT_EQ(CarList().count, 30);
  // Odd numbers were written packed and even ones unpacked, so row 1 has no mark and row 2 has
  // one.
  EXPECT_FALSE(CarList().Row(1).modifiedMark);
  EXPECT_TRUE(CarList().Row(2).modifiedMark);
}

// The host's file system with an hour-ahead clock (every stamp settled), counting the files
// it opens for reading.
class SettledOpenCountFs final : public test::ForwardingFs {
 public:
  int OpenRead(const std::string& path) override {
    ++opened;
    return inner_.OpenRead(path);
  }
  // 3'600'000'000'000 nanoseconds are one hour. A file the test has just written therefore looks
  // an hour old to code that compares its stamp with this clock.
  int64_t NowNs() override { return inner_.NowNs() + 3'600'000'000'000; }
  int opened = 0;
};

TEST_F(CarSetsTest, AScanReadsAgainOnlyTheFilesThatChangedAndTheCarItLeavesInMemory) {
  for (int i = 1; i <= 30; ++i) test::WriteCar(Cars(), Base(i), Named("Car " + Base(i)));
  SettledOpenCountFs counting;
  ScopedFileSystem use(counting);
  ScanCarDirectory("CARS\\");
  EXPECT_EQ(counting.opened, 30);
  // The same size, in place: its status change time tells.
  test::WriteCar(Cars(), Base(5), Named("New " + Base(5)));
  counting.opened = 0;
  ScanCarDirectory("CARS\\");
  // Car 5 is read because it changed. Car 30 did not change, but it is last in order and must be
  // loaded again so that Car() ends up holding it.
  EXPECT_EQ(counting.opened, 2) << "the changed file, and the last car for memory";
  EXPECT_EQ(CarList().Row(5).longName, "New " + Base(5));
  EXPECT_EQ(CarList().Row(6).longName, "Car " + Base(6));
  EXPECT_EQ(Car().carTexts.longName, "Car " + Base(30)) << "the last car read stays in memory";
  // Removing 0007 moves the later cars up one row, so row 7 is now 0008. ZZZZ sorts last, which
  // keeps the total at 30 and makes it the car left in memory.
  fs::remove(Cars() / test::ResFileName(Base(7)));
  test::WriteCar(Cars(), "ZZZZ", Named("Added"));
  ScanCarDirectory("CARS\\");
  EXPECT_EQ(CarList().total, 30);
  EXPECT_EQ(CarList().Row(7).base, Base(8));
  EXPECT_EQ(CarList().Row(30).longName, "Added");
  EXPECT_EQ(Car().carTexts.longName, "Added");
}

TEST_F(CarSetsTest, ScanPassesOverUnreadableFilesAndReportsEachOnce) {
  test::WriteCar(Cars(), "GOOD", Named("Good One"));
  test::WriteCarBytes(Cars(), "BAD1", CarFileBuilder().TruncateTo(500).Build());
  test::WriteCarBytes(Cars(), "BAD2", CarFileBuilder().TagText(0, "xxxx").Build());
  test::WriteCar(Cars(), "LAST", Named("Last One"));
  ScanCarDirectory("CARS\\");
  ASSERT_EQ(CarList().count, 2);
  // Four resource files, two of them unreadable: the bad ones count neither as rows nor in the
  // total.
  EXPECT_EQ(CarList().total, 2);
  EXPECT_EQ(CarList().Row(1).base, "GOOD");
  EXPECT_EQ(CarList().Row(2).base, "LAST");
  EXPECT_EQ(Car().carTexts.longName, "Last One");  // the last car scanned is in memory

  const std::vector<UnreadableCarFile> bad = TakeUnreportedCarFiles();
  ASSERT_EQ(bad.size(), 2u);
  EXPECT_EQ(bad[0].name, "CARBAD1.RES");
  EXPECT_EQ(bad[0].message, "RES file is too small");
  EXPECT_EQ(bad[1].name, "CARBAD2.RES");
  EXPECT_FALSE(bad[1].message.empty());
  // Taking the reports empties the queue, so a second call gets nothing until a scan finds a new
  // fault.
  EXPECT_TRUE(TakeUnreportedCarFiles().empty());

  // A rescan finds the same faults: they were told already. A new fault is told.
  test::WriteCarBytes(Cars(), "BAD3", CarFileBuilder().Append("x").Build());
  ScanCarDirectory("CARS\\");
  const std::vector<UnreadableCarFile> fresh = TakeUnreportedCarFiles();
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].name, "CARBAD3.RES");
  // Once the file is gone, so is its report.
  fs::remove(Cars() / "CARBAD1.RES");
  ScanCarDirectory("CARS\\");
  // This list holds the faults that still exist, told or not: three bad files less the removed
  // CARBAD1.RES leaves two.
  EXPECT_EQ(GarageData().unreadableFiles.size(), 2u);
}

TEST_F(CarSetsTest, LowerCaseNamesOnDiskAreFoundCopiedAndDeleted) {
  test::WriteBytes(Cars() / "carlo12.res", CarFileBuilder().LongName("Lower").Build());
  test::WriteBytes(Cars() / "stlo12.3sh", {1, 2});
  test::WriteBytes(Cars() / "stdalo12.pvs", {3});
  test::WriteBytes(Cars() / "stdblo12.pvs", {4});
  ScanCarDirectory("CARS\\");
  ASSERT_EQ(CarList().count, 1);
  EXPECT_EQ(CarList().Row(1).base, "LO12");
  EXPECT_EQ(CarList().Row(1).longName, "Lower");
  EXPECT_TRUE(CarList().Row(1).modifiedMark);
  EXPECT_TRUE(HasUnpackedFiles("LO12", "CARS\\"));

  ASSERT_TRUE(CopyCarFiles("LO12", "NEW1", "CARS\\", "SPARE\\"));
  // The copies get upper-case names, but the extensions are kept, so the unpacked 3SH file does
  // not turn into a packed one.
  EXPECT_EQ(
      NamesOf(test::FilesIn(Spare())),
      (std::vector<std::string>{"CARNEW1.RES", "STDANEW1.PVS", "STDBNEW1.PVS", "STNEW1.3SH"}));
  ASSERT_TRUE(DeleteCarFiles("LO12", "CARS\\"));
  EXPECT_TRUE(test::FilesIn(Cars()).empty());
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CarSetsTest, UnpackedMeansAn3shStFileOrAVshPictureFile) {
  struct Case {
    // The shape files put beside the resource file. They hold a single byte, so the answer has to
    // come from their names.
    std::vector<const char*> files;
    bool unpacked;
  };
  const Case cases[] = {
      {{"STB1B2.3SH", "STDAB1B2.PVS", "STDBB1B2.PVS"}, true},
      {{"STB1B2.P3S", "STDAB1B2.PVS", "STDBB1B2.PVS"}, false},
      {{"STB1B2.P3S", "STDAB1B2.PVS", "STDBB1B2.VSH"}, true},
      {{"STB1B2.P3S", "STDAB1B2.VSH"}, true},
      {{"STB1B2.VSH", "STDAB1B2.3SH"}, false},  // each kind counts only for its own prefix
      {{"STB1B23.3SH", "STDAB1B2X.VSH"}, false},
      {{}, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A folder of its own for each case, so files of an earlier case cannot affect the answer.
    const fs::path folder = dir / ("case" + std::to_string(++n));
    fs::create_directory(folder);
    test::WriteCar(folder, "B1B2");
    for (const char* name : c.files) test::WriteBytes(folder / name, {1});
    const std::string prefix = "case" + std::to_string(n) + "\\";
    EXPECT_EQ(HasUnpackedFiles("B1B2", prefix), c.unpacked) << "case " << n;
    // The scan answers the same from its one listing.
    ScanCarDirectory(prefix);
    // These folders are not the configured cars directory, so the row turns up in the spare list.
    ASSERT_EQ(SpareList().count, 1);
    EXPECT_EQ(SpareList().Row(1).modifiedMark, c.unpacked) << "case " << n;
  }
}

TEST_F(CarSetsTest, ListSpareFoldersKeepsFortyOneFoldersAndNoFiles) {
  EXPECT_EQ(ListSpareFolders("NOWHERE\\"), kSearchPathNotFound);
  EXPECT_EQ(FolderList().count, 0);
  EXPECT_EQ(ListSpareFolders("SPARE\\"), kSearchFileNotFound);
  test::WriteCarSet(Spare(), "B1B2");
  // Its name sorts before the F folders, so if it were listed it would take row 1 and the check of
  // that row would fail.
  fs::create_directory(Spare() / ".hidden");
  // Made from 45 down to 1, so the order of creation cannot pass for sorted order. The list keeps
  // F0001 to F0041 and drops the last four.
  for (int i = 45; i >= 1; --i) fs::create_directory(Spare() / ("F" + Base(i)));
  EXPECT_EQ(ListSpareFolders("SPARE\\"), kSearchFound);  // more folders than kept
  ASSERT_EQ(FolderList().count, 41);
  EXPECT_EQ(FolderList().Row(1), "F0001");
  EXPECT_EQ(FolderList().Row(41), "F0041");
}

TEST_F(CarSetsTest, CopyCarFilesCopiesTheSetUnderTheNewBaseKeepingItsPacking) {
  test::WriteCarSet(Cars(), "B1B2", Named("Copied"), /*packed=*/true);
  ASSERT_TRUE(CopyCarFiles("B1B2", "N3W4", "CARS\\", "CARS\\"));
  const test::FolderFiles files = test::FilesIn(Cars());
  EXPECT_EQ(files.at("CARN3W4.RES"), files.at("CARB1B2.RES"));
  EXPECT_EQ(files.at("STN3W4.P3S"), files.at("STB1B2.P3S"));
  EXPECT_EQ(files.at("STDAN3W4.PVS"), files.at("STDAB1B2.PVS"));
  EXPECT_EQ(files.at("STDBN3W4.PVS"), files.at("STDBB1B2.PVS"));
  // The source set of four files and its copy of four, with nothing temporary left over.
  EXPECT_EQ(files.size(), 8u);
}

TEST_F(CarSetsTest, ACopyWithoutItsStdaFileCopiesTheRestAndSaysSoOnce) {
  test::WriteCar(Cars(), "B1B2");
  test::WriteShapeFiles(Cars(), "B1B2", {"ST", "STDB"});
  // A missing shape file does not fail the copy. The user learns of it from the box, while the
  // returned status is success.
  ASSERT_TRUE(CopyCarFiles("B1B2", "B1B2", "CARS\\", "SPARE\\"));
  EXPECT_EQ(NamesOf(test::FilesIn(Spare())),
            (std::vector<std::string>{"CARB1B2.RES", "STB1B2.P3S", "STDBB1B2.PVS"}));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].title, "Error: Get Car File Name");
  EXPECT_EQ(boxes.boxes[0].text, "Code  2");
}

TEST_F(CarSetsTest, TwoFilesOfOneKindAreReportedAndNothingIsGuessed) {
  test::WriteCarSet(Cars(), "B1B2");
  test::WriteBytes(Cars() / "STDAB1B2.VSH", {9});  // packed and unpacked both present
  const test::FolderFiles cars = test::FilesIn(Cars());
  // Kept as functions so that each runs inside the loop and the folders can be compared straight
  // after it.
  const std::function<FileStatus()> operations[] = {
      [] { return CopyCarFiles("B1B2", "B1B2", "CARS\\", "SPARE\\"); },
      [] { return MoveCarFiles("B1B2", "CARS\\", "SPARE\\"); },
      [] { return RenameCarFiles("B1B2", "N3W4", "CARS\\"); },
      [] { return DeleteCarFiles("B1B2", "CARS\\"); },
  };
  for (const auto& operation : operations) {
    const FileStatus status = operation();
    EXPECT_EQ(status.error, FileError::kAmbiguous);
    EXPECT_EQ(status.message, "Both STDAB1B2.PVS and STDAB1B2.VSH exist.");
    EXPECT_EQ(test::FilesIn(Cars()), cars);
    EXPECT_TRUE(test::FilesIn(Spare()).empty());
  }
  // Two candidates also give no name, but without a box: the box belongs to the case where nothing
  // was found.
  EXPECT_EQ(GetCarFileName("STDA", "B1B2", "CARS\\", "B1B2"), std::nullopt);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CarSetsTest, MoveAndRenameCarryTheWholeSet) {
  test::WriteCarSet(Cars(), "B1B2", Named("Mover"), /*packed=*/false);
  const test::FolderFiles original = test::FilesIn(Cars());
  ASSERT_TRUE(MoveCarFiles("B1B2", "CARS\\", "SPARE\\"));
  EXPECT_TRUE(test::FilesIn(Cars()).empty());
  EXPECT_EQ(test::FilesIn(Spare()), original);

  ASSERT_TRUE(RenameCarFiles("B1B2", "N3W4", "SPARE\\"));
  EXPECT_EQ(
      NamesOf(test::FilesIn(Spare())),
      (std::vector<std::string>{"CARN3W4.RES", "STDAN3W4.VSH", "STDBN3W4.VSH", "STN3W4.3SH"}));
  EXPECT_EQ(test::FilesIn(Spare()).at("STN3W4.3SH"), original.at("STB1B2.3SH"));
}

TEST_F(CarSetsTest, MoveRefusesADestinationThatHoldsTheCarAlready) {
  test::WriteCarSet(Cars(), "B1B2");
  // A resource file alone at the destination is enough to refuse the move, even though no shape
  // file would collide.
  test::WriteCar(Spare(), "B1B2", Named("Other"));
  const test::FolderFiles cars = test::FilesIn(Cars());
  const test::FolderFiles spare = test::FilesIn(Spare());
  const FileStatus moved = MoveCarFiles("B1B2", "CARS\\", "SPARE\\");
  EXPECT_FALSE(moved);
  EXPECT_EQ(moved.message, "CARB1B2.RES exists already.");
  // The same folder under another spelling is the same destination: nothing is deleted.
  EXPECT_FALSE(MoveCarFiles("B1B2", "CARS\\", ".\\cars\\"));
  EXPECT_FALSE(RenameCarFiles("B1B2", "B1B2", "CARS\\"));
  EXPECT_EQ(test::FilesIn(Cars()), cars);
  EXPECT_EQ(test::FilesIn(Spare()), spare);
}

// A shape file copied in more than one block.
constexpr std::size_t kBigShapeFile = 200000;

// A car set in the cars directory, and what each set operation must have done with it.
struct SetOperation {
  const char* name;
  std::function<FileStatus()> run;
  // True when a successful run must leave no file under the old name: move and rename, but not
  // copy.
  bool removesSource;
  fs::path destinationFolder;  // relative to the test folder
  std::string destinationBase;
};

// Adds fault injection to the fixture. MakeSource lays out a known set and keeps its bytes in
// source, ForEachFailingStep repeats an operation with one step failing each time, and ExpectSafe
// compares the folders with source afterwards.
class SetFaultsTest : public CarSetsTest {
 protected:
  std::vector<SetOperation> Operations() const {
    return {
        {"copy", [] { return CopyCarFiles("B1B2", "B1B2", "CARS\\", "SPARE\\"); }, false, "SPARE",
         "B1B2"},
        {"move", [] { return MoveCarFiles("B1B2", "CARS\\", "SPARE\\"); }, true, "SPARE", "B1B2"},
        {"rename", [] { return RenameCarFiles("B1B2", "N3W4", "CARS\\"); }, true, "CARS", "N3W4"},
    };
  }

  // Both folders are emptied first because the previous run may have moved, renamed or half
  // finished the set. The snapshot is taken last, after the ST file has been replaced by the big
  // one.
  void MakeSource() {
    fs::remove_all(Cars());
    fs::remove_all(Spare());
    fs::create_directory(Cars());
    fs::create_directory(Spare());
    test::WriteCarSet(Cars(), "B1B2", Named("Precious"));
    // Big enough for several blocks, so a failure can fall in the middle of a file.
    test::WriteBytes(Cars() / "STB1B2.P3S", std::vector<unsigned char>(kBigShapeFile, 0x5A));
    source = test::FilesIn(Cars());
  }

  // Runs the operation on a fresh source set once per step it takes, with that step failing,
  // and hands each outcome to check; gives the number of steps.
  int ForEachFailingStep(
      const std::function<FileStatus()>& run,
      const std::function<void(const FileStatus&, const std::string& where)>& check) {
    // A run without faults comes first, only to learn how many steps the operation takes. It must
    // succeed, or the count would cover just part of the work.
    MakeSource();
    FaultFs counter;
    {
      ScopedFileSystem use(counter);
      EXPECT_TRUE(run());
    }
    for (int step = 1; step <= counter.Steps(); ++step) {
      MakeSource();
      FaultFs faults;
      // Steps are numbered from 1. Each round gets a new FaultFs, so its counting starts again and
      // just this step is set to fail.
      faults.FailStep(step);
      FileStatus status;
      {
        ScopedFileSystem use(faults);
        status = run();
      }
      // The failed calls become part of the text, and not just for reading: ExpectSafe searches it
      // to see whether removing the journal was what failed.
      check(status, "step " + std::to_string(step) + " failing:" + faults.FailedCalls());
    }
    return counter.Steps();
  }

  static std::string Renamed(const std::string& name, const std::string& base) {
    std::string renamed = name;
    // "STDAB1B2.PVS" with base "N3W4" becomes "STDAN3W4.PVS". The name must contain "B1B2" in
    // capitals; otherwise find gives npos and replace throws.
    renamed.replace(renamed.find("B1B2"), 4, base);
    return renamed;
  }

  // No file of the source set is lost, no partial or temporary file is left, and a failed
  // operation leaves the source set whole with no new files.
  void ExpectSafe(const SetOperation& op, const FileStatus& status, const std::string& where) {
    const test::FolderFiles cars = test::FilesIn(Cars());
    const test::FolderFiles destination = test::FilesIn(dir / op.destinationFolder);
    for (const auto& [name, bytes] : source) {
      const auto atSource = cars.find(name);
      const auto atDestination = destination.find(Renamed(name, op.destinationBase));
      // Being present is not enough: a file counts as kept or copied only if its bytes equal those
      // of the source set.
      const bool kept = atSource != cars.end() && atSource->second == bytes;
      const bool copied = atDestination != destination.end() && atDestination->second == bytes;
      EXPECT_TRUE(kept || copied) << op.name << " lost " << name << where;
      if (atDestination != destination.end() && op.destinationFolder != "CARS") {
        EXPECT_TRUE(copied) << op.name << " left a partial " << name << where;
      }
    }
    for (const test::FolderFiles* folder : {&cars, &destination}) {
      for (const auto& [name, bytes] : *folder) {
        // A journal whose removal was the step that failed stays for the next start.
        if (name == ".SETS.JOURNAL" &&
            where.find("/.SETS.JOURNAL  <- fails") != std::string::npos) {
          continue;
        }
        // The journal and the temporary files of an operation have names that start with a dot, so
        // such a name left behind means the cleanup was not finished.
        EXPECT_NE(name.front(), '.') << op.name << " left " << name << where;
      }
    }
    // A kRemove error means the copies were complete and deleting the old files failed. The source
    // is then rightly no longer whole, so only the checks above apply.
    const bool deletingPhase = status.error == FileError::kRemove;
    if (status) {
      for (const auto& [name, bytes] : source) {
        EXPECT_EQ(destination.count(Renamed(name, op.destinationBase)), 1u) << where;
        // After a copy the old name is still there once; after a move or rename it is gone. For a
        // rename both maps show the same folder, so this tells old names from new ones.
        EXPECT_EQ(cars.count(name), op.removesSource ? 0u : 1u) << where;
      }
    } else if (!deletingPhase) {
      // For a rename the destination is the source folder, which cannot be empty; the comparison
      // with source below shows that nothing was added to it.
      if (op.destinationFolder != "CARS") {
        EXPECT_TRUE(destination.empty()) << op.name << where;
      }
      EXPECT_EQ(cars, source) << op.name << where;
    }
  }

  test::FolderFiles source;
};

TEST_F(SetFaultsTest, AFailureAtEveryStepLosesNoFileAndLeavesNoPartialFile) {
  for (const SetOperation& op : Operations()) {
    const int steps =
        ForEachFailingStep(op.run, [&](const FileStatus& status, const std::string& where) {
          ExpectSafe(op, status, "\nwith " + where + " (" + status.message + ")");
        });
    // Guards against a counter that sees nothing: with no steps counted, the loop would make no
    // failing runs and the test would pass without testing.
    EXPECT_GT(steps, 20) << op.name;
    RecordProperty(std::string(op.name) + "_fault_cases", steps);
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SetFaultsTest, ADeleteFailingAtAnyStepLeavesTheResourceFileAndSaysWhatIsLeft) {
  // The set in the order it is deleted: a delete that stops keeps the rest of it.
  const std::vector<std::string> order = {"STB1B2.P3S", "STDAB1B2.PVS", "STDBB1B2.PVS",
                                          "CARB1B2.RES"};
  const auto remove = [] { return DeleteCarFiles("B1B2", "CARS\\"); };
  const int steps =
      ForEachFailingStep(remove, [&](const FileStatus& status, const std::string& where) {
        const test::FolderFiles left = test::FilesIn(Cars());
        // A failing step need not stop the delete. If it still reports success, the folder has to
        // be empty.
        if (status) {
          EXPECT_TRUE(left.empty()) << where;
          return;
        }
        ASSERT_EQ(left.count("CARB1B2.RES"), 1u) << "the car is still listed, " << where;
        // Files go in a fixed order, so the number left tells where it stopped. With two left,
        // first is 4 - 2 = 2, and the message must name STDBB1B2.PVS as the failure and list it
        // with CARB1B2.RES.
        const std::size_t first = order.size() - left.size();
        std::string names;
        for (std::size_t i = first; i < order.size(); ++i) {
          EXPECT_EQ(left.at(order[i]), source.at(order[i])) << where;
          names += (i > first ? ", " : "") + order[i];
        }
        EXPECT_EQ(status.message,
                  "Could not delete " + order[first] + ". Left in CARS\\: " + names + ".")
            << where;
      });
  RecordProperty("delete_fault_cases", steps);
}

TEST_F(SetFaultsTest, FullDiskReadOnlyDestinationAndLostBytesStopBeforeAnythingIsDeleted) {
  struct Fault {
    const char* what;
    std::function<void(FaultFs&)> inject;
  };
  // The first limit comes to 200,836 bytes: the big ST file fits and 836 bytes remain for
  // everything else the operation writes.
  const Fault faults[] = {
      // Short of the room for the journal (some 140 bytes) and the whole set.
      {"disk full in the last file", [](FaultFs& f) { f.DiskFullAfter(kBigShapeFile + 826 + 10); }},
      {"read-only destination", [](FaultFs& f) { f.FailOpenWriteIn("SPARE/"); }},
      {"write of a shape file fails", [](FaultFs& f) { f.FailNth(FsOp::kWrite, 3); }},
      {"a write loses bytes", [](FaultFs& f) { f.DropHalfOfWrite(2); }},
      {"renaming a finished copy fails", [](FaultFs& f) { f.FailRenameTo("STDB"); }},
  };
  for (const SetOperation& op : Operations()) {
    for (const Fault& fault : faults) {
      // The case is recognised by its text, so changing that wording above also means changing it
      // here.
      if (op.destinationFolder == "CARS" && std::string(fault.what) == "read-only destination") {
        continue;  // a rename never writes to the spare folder
      }
      MakeSource();
      // Inside the loop body this variable takes the name fs, which elsewhere stands for
      // std::filesystem.
      FaultFs fs;
      fault.inject(fs);
      FileStatus status;
      {
        ScopedFileSystem use(fs);
        status = op.run();
      }
      const std::string where = std::string("\n") + fault.what + ": " + status.message;
      EXPECT_FALSE(status) << op.name << where;
      EXPECT_FALSE(status.message.empty()) << op.name << where;
      ExpectSafe(op, status, where);
      // Stricter than ExpectSafe, which accepts a partly deleted source after a kRemove error:
      // none of these faults may reach the deleting phase.
      EXPECT_EQ(test::FilesIn(Cars()), source) << op.name << where;
    }
  }
}

TEST_F(SetFaultsTest, ACopyThatLosesBytesUnnoticedIsCaughtBeforeTheOldSetIsDeleted) {
  // The file system claims every write succeeded and reports the short file's true size:
  // only the size check between copying and deleting can see it.
  class ShrinkingCopies final : public test::ForwardingFs {
   public:
    std::optional<EntryInfo> Info(const std::string& p) override {
      auto info = inner_.Info(p);
      // Names with .TMP are reported truly, so the size looks wrong only once the copy of the STDA
      // file has its final name. It is then one byte less than it really is.
      if (info && p.find("SPARE/STDA") != std::string::npos &&
          p.find(".TMP") == std::string::npos) {
        --info->size;
      }
      return info;
    }
  } shrinking;
  MakeSource();
  FileStatus status;
  {
    ScopedFileSystem use(shrinking);
    status = MoveCarFiles("B1B2", "CARS\\", "SPARE\\");
  }
  EXPECT_FALSE(status);
  EXPECT_EQ(status.message, "Copy of STDAB1B2.PVS is incomplete.");
  EXPECT_EQ(test::FilesIn(Cars()), source);
  // Finding the short copy also takes back the files that had already arrived, so the move can be
  // tried again without a collision.
  EXPECT_TRUE(test::FilesIn(Spare()).empty());
}

TEST_F(SetFaultsTest, AShapeFileOfTheNewSetAtTheDestinationIsACollisionAndStaysAsItWas) {
  MakeSource();
  test::WriteBytes(Spare() / "stb1b2.3sh", {7, 7, 7});  // another extension, any case
  const test::FolderFiles spare = test::FilesIn(Spare());
  // Each lambda has its own type, so both are wrapped in std::function to give the list one
  // element type.
  for (const auto& operation :
       {std::function<FileStatus()>(
            [] { return CopyCarFiles("B1B2", "B1B2", "CARS\\", "SPARE\\"); }),
        std::function<FileStatus()>([] { return MoveCarFiles("B1B2", "CARS\\", "SPARE\\"); })}) {
    const FileStatus status = operation();
    // STB1B2.P3S would not overwrite stb1b2.3sh, but the destination would then hold two ST files
    // of one car, which the set operations refuse as ambiguous.
    EXPECT_EQ(status.error, FileError::kCollision);
    EXPECT_EQ(status.message, "stb1b2.3sh exists already.");
    EXPECT_EQ(test::FilesIn(Spare()), spare);
    EXPECT_EQ(test::FilesIn(Cars()), source);
  }
}

TEST_F(SetFaultsTest, AFailedDeleteAfterACompleteCopyLeavesEveryFileSomewhere) {
  MakeSource();
  FaultFs faults;
  // Deleting runs ST, STDA, STDB, CAR. The ST file is already gone when this fault strikes, and
  // the delete stops there, so three files stay in CARS.
  faults.FailRemoveOf("CARS/STDA");
  FileStatus status;
  {
    ScopedFileSystem use(faults);
    status = MoveCarFiles("B1B2", "CARS\\", "SPARE\\");
  }
  EXPECT_FALSE(status);
  EXPECT_EQ(status.message,
            "Copied to SPARE\\. Could not delete STDAB1B2.PVS. Left in CARS\\: STDAB1B2.PVS, "
            "STDBB1B2.PVS, CARB1B2.RES.");
  EXPECT_EQ(test::FilesIn(Spare()), source);  // the whole set arrived
  // The resource file goes last, so what is left is still a listed car.
  EXPECT_EQ(NamesOf(test::FilesIn(Cars())),
            (std::vector<std::string>{"CARB1B2.RES", "STDAB1B2.PVS", "STDBB1B2.PVS"}));
}

TEST_F(CarSetsTest, ResetPutsTheListsBack) {
  test::WriteCar(Cars(), "B1B2");
  ScanCarDirectory("CARS\\");
  // These accessors give references to shared state. Each is set to something other than its reset
  // value, so a field the reset forgot would show below.
  SpareLocation() = "SPARE\\";
  SparePage() = 3;
  CurrentCarIndex() = 1;
  ResetGarageState();
  EXPECT_EQ(CarList().count, 0);
  EXPECT_EQ(CarList().total, 0);
  EXPECT_TRUE(SpareLocation().empty());
  EXPECT_EQ(SparePage(), 0);
  EXPECT_EQ(CurrentCarIndex(), 0);
}

}  // namespace
}  // namespace wb
