// The saver: the layout it writes, the word accessors, that no "]" reaches a file except as a
// line separator, and that a save which cannot finish keeps both the old file and the car.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cardata/car_image.h"
#include "cardata/res_file.h"
#include "cardata/sim_fields.h"
#include "platform/files.h"
#include "shell/fatal.h"
#include "support/car_builder.h"
#include "support/fault_fs.h"
#include "support/temp_dir.h"

namespace wb::test {
namespace {

// Saves cars into a temporary folder and compares the written bytes, the car left in memory and
// the reported message with fixed expectations. The car is one shared state behind Car() and
// SimData(), so both fixtures reset it before and after a test. For failing saves a FaultFs takes
// the place of the file system and is taken out again before the folder is read back. Offsets
// stored in the file header count from byte 38, where the data starts; the record takes 776 bytes,
// so the texts begin at byte 814.
uint32_t Dword(const std::vector<uint8_t>& bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
         (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// Takes the half-open range [from, to), so 6 to 22 gives 16 bytes. NULs inside the range stay in
// the string, which the layout checks rely on.
std::string Text(const std::vector<uint8_t>& bytes, std::size_t from, std::size_t to) {
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                     bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

class SaveCarFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCarState(); }
  void TearDown() override { ResetCarState(); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  // Saves under a fixed name, so a test can load the same file again through PathOf. EXPECT is
  // used because ASSERT cannot leave a function that returns a value.
  std::vector<uint8_t> SaveAndRead() {
    const CarFileResult result = SaveCarFile(PathOf("CARSAVE.RES"));
    EXPECT_TRUE(result) << result.message;
    return ReadBytes(dir_ / "CARSAVE.RES");
  }

  TempDir dir_;
};

TEST_F(SaveCarFileTest, EmptyTextsGiveAn826ByteFileInTheSaversLayout) {
  // Neighbouring bytes differ in this pattern, so a record written one byte too early or too late
  // would not compare equal.
  for (std::size_t i = 0; i < kSimDataSize; ++i) SimData()[i] = static_cast<uint8_t>(i * 7);
  // Set beforehand so that the last check shows the save clearing it.
  Car().modifiedFlag = true;
  const auto bytes = SaveAndRead();

  // 4 bytes of size, 2 of count, 16 of tags and 16 of offsets make 38; the record adds 776 and the
  // empty texts 12.
  ASSERT_EQ(bytes.size(), 826u);
  EXPECT_EQ(Dword(bytes, 0), 826u);
  EXPECT_EQ(bytes[4] | (bytes[5] << 8), 4);
  EXPECT_EQ(Text(bytes, 6, 22), "edesgnamgsnasimd");
  // The description follows the record directly, so its offset is the record's length: 38 + 776 =
  // 814 in the file.
  EXPECT_EQ(Dword(bytes, 22), 776u);  // edes
  // The header lists gnam before gsna, but the data has them the other way round: 776 + 10 = 786
  // for gsna, then 787 for gnam.
  EXPECT_EQ(Dword(bytes, 26), 787u);  // gnam, after 10 bytes of edes and 1 of gsna
  EXPECT_EQ(Dword(bytes, 30), 786u);  // gsna
  EXPECT_EQ(Dword(bytes, 34), 0u);    // simd
  EXPECT_TRUE(std::equal(bytes.begin() + 38, bytes.begin() + 814, SimData()));
  // Nine line separators and the description's NUL, then one NUL for each empty name. The length
  // 12 is given because the literal holds NULs.
  EXPECT_EQ(Text(bytes, 814, 826), std::string("]]]]]]]]]\0\0\0", 12));
  EXPECT_FALSE(Car().modifiedFlag);
}

TEST_F(SaveCarFileTest, WritesTextsAfterTheRecordWithTheirOffsets) {
  Car().carTexts.description[0] = "Fast";
  Car().carTexts.description[8] = "Last line";
  Car().carTexts.shortName = "DEMO";
  Car().carTexts.longName = "Demo Roadster";
  const auto bytes = SaveAndRead();

  // Each of the nine lines ends in a separator, the last one included: "Fast" is followed by its
  // own and those of seven empty lines, eight in a row.
  const std::string edes = "Fast]]]]]]]]Last line]";
  // 22 characters and the NUL make 23; with 5 for "DEMO" and 14 for the long name the file has 814
  // + 23 + 5 + 14 = 856 bytes.
  const std::size_t e = edes.size() + 1;
  const std::size_t g = 5;
  ASSERT_EQ(bytes.size(), 814 + e + g + 14);
  EXPECT_EQ(Dword(bytes, 0), bytes.size());
  EXPECT_EQ(Dword(bytes, 30), 776 + e);
  EXPECT_EQ(Dword(bytes, 26), 776 + e + g);
  EXPECT_EQ(Text(bytes, 814, bytes.size()), edes + std::string("\0DEMO\0Demo Roadster\0", 20));
  // The builder's rendering of the same car is the same file.
  EXPECT_EQ(bytes, CarFileBuilder()
                       .Description({"Fast", "", "", "", "", "", "", "", "Last line"})
                       .ShortName("DEMO")
                       .LongName("Demo Roadster")
                       .Build());
}

// Nine lines of 32 with their separators and one NUL take 9 * 33 + 1 = 298 bytes, the names 5 and
// 21: 814 + 298 + 5 + 21 = 1138.
TEST_F(SaveCarFileTest, LongestTextsGiveThe1138ByteMaximum) {
  for (auto& line : Car().carTexts.description) line = std::string(32, 'd');
  Car().carTexts.shortName = "SSSS";
  Car().carTexts.longName = std::string(20, 'n');
  EXPECT_EQ(SaveAndRead().size(), 1138u);
}

TEST_F(SaveCarFileTest, NormalisesTheHeaderOfAReorderedFile) {
  CarFileBuilder builder;
  // Header and data orders both differ from the saver's, and the record comes last in the data, so
  // its offset is not 0 until the car is saved again.
  builder.HeaderOrder({"simd", "gnam", "edes", "gsna"}).DataOrder({"gnam", "edes", "gsna", "simd"});
  builder.SimPattern(5).Description({"Hi"}).LongName("Name");
  ASSERT_TRUE(LoadCarFile(WriteCar(dir_.Path(), "ORDR", builder).string()));
  const auto bytes = SaveAndRead();
  EXPECT_EQ(Text(bytes, 6, 22), "edesgnamgsnasimd");
  EXPECT_EQ(Dword(bytes, 34), 0u);
  // The record has to arrive unchanged although it moved to the front of the data.
  EXPECT_TRUE(std::equal(builder.Sim().begin(), builder.Sim().end(), bytes.begin() + 38));
}

TEST_F(SaveCarFileTest, CarThatWasNeverLoadedStillSavesALoadableFile) {
  SaveAndRead();
  EXPECT_TRUE(LoadCarFile(PathOf("CARSAVE.RES")));
}

TEST_F(SaveCarFileTest, WordAccessorsAreLittleEndianAndMarkTheCar) {
  // 1000 is 3 * 256 + 232, so the low byte 232 comes first.
  WriteSimWord(2, 1000);
  EXPECT_EQ(SimData()[2], 232);
  EXPECT_EQ(SimData()[3], 3);
  EXPECT_TRUE(Car().modifiedFlag);
  EXPECT_EQ(ReadSimWord(2), 1000);

  Car().modifiedFlag = false;
  // As an unsigned word -64 is 65536 - 64 = 65472; ReadSimInteger takes the same two bytes as
  // signed.
  WriteSimWord(sim::WheelCoord(4), static_cast<uint16_t>(-64));
  EXPECT_EQ(ReadSimWord(sim::WheelCoord(4)), 65472);
  EXPECT_EQ(ReadSimInteger(sim::WheelCoord(4)), -64);
  WriteSimByte(sim::kTachoNeedleColor, 9);
  EXPECT_EQ(ReadSimByte(sim::kTachoNeedleColor), 9);
  EXPECT_TRUE(Car().modifiedFlag);
}

TEST_F(SaveCarFileTest, AccessorsRefuseOffsetsOutsideTheRecord) {
  // The last word that fits: it takes bytes 774 and 775. A word at 775 would need byte 776, one
  // past the record.
  EXPECT_NO_THROW(ReadSimWord(774));
  EXPECT_THROW(ReadSimWord(775), FatalError);
  EXPECT_THROW(WriteSimWord(776, 1), FatalError);
  EXPECT_THROW(ReadSimByte(776), FatalError);
}

// The loader splits the description at the separators, so a bracket kept in a line would push the
// following lines down by one. The saver drops the character and keeps the text around it.
TEST_F(SaveCarFileTest, ABracketInATextNeverReachesTheFile) {
  Car().carTexts.description[0] = "left]right";
  Car().carTexts.description[1] = "]";
  Car().carTexts.shortName = "A]B";
  Car().carTexts.longName = "]Long]";
  // The length 8 keeps the NUL and what follows it; without it the string would end after "nul".
  Car().carTexts.description[2] = std::string("nul\0here", 8);
  const auto bytes = SaveAndRead();

  // Only the nine separators are left, and the NULs are the three terminators.
  EXPECT_EQ(std::count(bytes.begin() + 814, bytes.end(), ']'), 9);
  EXPECT_EQ(std::count(bytes.begin() + 814, bytes.end(), 0), 3);
  // Empties the car first, so that the texts compared below can only come from the file.
  ResetCarState();
  ASSERT_TRUE(LoadCarFile(PathOf("CARSAVE.RES")));
  EXPECT_EQ(Car().carTexts.description[0], "leftright");
  EXPECT_EQ(Car().carTexts.description[1], "");
  EXPECT_EQ(Car().carTexts.description[2], "nulhere");
  EXPECT_EQ(Car().carTexts.description[3], "");
  EXPECT_EQ(Car().carTexts.shortName, "AB");
  EXPECT_EQ(Car().carTexts.longName, "Long");
}

// Nine lines of 255 would need 9 * 256 + 1 = 2305 bytes for the description alone, against 298 at
// most. This ends in an exception instead of a failed result, and no file appears.
TEST_F(SaveCarFileTest, TextsBeyondAnyFileLimitAreAnInternalError) {
  for (auto& line : Car().carTexts.description) line = std::string(255, 'x');
  EXPECT_THROW(SaveCarFile(PathOf("CARBIG.RES")), FatalError);
  EXPECT_FALSE(PathExists(PathOf("CARBIG.RES")));
}

// --- A save that cannot finish -----------------------------------------------------------

// How a save is made to fail.
enum class Fault { kOpenWrite, kShortWrite, kWriteError, kFlush, kClose, kRename, kRead };

// Arms one fault before the FaultFs is installed. The open fault goes by a part of the file name,
// the disk fault by an amount of bytes, the others by the first call of their kind.
void Inject(Fault fault, FaultFs& fs) {
  switch (fault) {
    case Fault::kOpenWrite:
      fs.FailOpenWriteIn("CARB1B2");
      break;
    case Fault::kShortWrite:
      // A car file has at least 826 bytes, so the space runs out partway through it.
      fs.DiskFullAfter(100);
      break;
    case Fault::kWriteError:
      fs.FailNth(FsOp::kWrite, 1);
      break;
    case Fault::kFlush:
      fs.FailNth(FsOp::kFlush, 1);
      break;
    case Fault::kClose:
      fs.FailNth(FsOp::kClose, 1);
      break;
    case Fault::kRename:
      fs.FailNth(FsOp::kRename, 1);
      break;
    // Used by the loading test further down; the table of save faults leaves it out.
    case Fault::kRead:
      fs.FailNth(FsOp::kRead, 1);
      break;
  }
}

// One row of the fault table: name becomes the end of the test's name, and message must equal the
// reported text exactly.
struct FaultCase {
  const char* name;
  Fault fault;
  const char* message;
};

// GoogleTest finds this overload by the argument's type and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const FaultCase& faultCase, std::ostream* out) {
  *out << faultCase.name;
}

class SaveCarFileFault : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override { ResetCarState(); }
  void TearDown() override {
    // The installed FaultFs is a local of the test body. Should the body be left early by an
    // exception, this keeps a pointer to a destroyed object from staying in use.
    InstallFileSystem(nullptr);
    ResetCarState();
  }
  TempDir dir_;
};

TEST_P(SaveCarFileFault, KeepsTheOldFileAndTheEditedCar) {
  const auto path = WriteCar(dir_.Path(), "B1B2", CarFileBuilder().SimPattern(1).LongName("Old"));
  const auto oldBytes = ReadBytes(path);
  ASSERT_TRUE(LoadCarFile(path.string()));
  // One edit in the record and one in the texts, so that a failed save which put back either part
  // from the file would be noticed.
  WriteSimWord(sim::kCarMass, 1234);
  Car().carTexts.longName = "Edited";
  // A copy taken before the save, as Car() itself is what the save might change.
  const CarState edited = Car();

  FaultFs faulty;
  Inject(GetParam().fault, faulty);
  InstallFileSystem(&faulty);
  const CarFileResult result = SaveCarFile(path.string());
  // Taken out before the checks, so that they and the second save work on the real file system.
  InstallFileSystem(nullptr);
  // Shows that the save got as far as the armed fault; otherwise the case would test nothing.
  EXPECT_TRUE(faulty.Fired());

  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, GetParam().message);
  EXPECT_EQ(ReadBytes(path), oldBytes);
  EXPECT_EQ(Car().carImage, edited.carImage);
  EXPECT_EQ(Car().carTexts, edited.carTexts);
  EXPECT_TRUE(Car().modifiedFlag);
  // No temporary file is left beside the car.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
    names.push_back(entry.path().filename().string());
  }
  // The folder held just the car, so any further name is a leftover of the failed save.
  EXPECT_EQ(names, std::vector<std::string>{"CARB1B2.RES"});
  // Once the disk is back, the same save goes through.
  EXPECT_TRUE(SaveCarFile(path.string()));
  EXPECT_FALSE(Car().modifiedFlag);
}

// A full disk is told apart from the other write faults by its message. Flush, close and rename
// failures must be reported like a failed write, since until the rename the new contents are not
// in place.
INSTANTIATE_TEST_SUITE_P(
    Faults, SaveCarFileFault,
    ::testing::Values(FaultCase{"OpenFails", Fault::kOpenWrite,
                                "Could not open RES file for writing."},
                      FaultCase{"DiskFull", Fault::kShortWrite,
                                "Incomplete write on RES file. The disk is full."},
                      FaultCase{"WriteFails", Fault::kWriteError, "Incomplete write on RES file."},
                      FaultCase{"FlushFails", Fault::kFlush, "Incomplete write on RES file."},
                      FaultCase{"CloseFails", Fault::kClose, "Incomplete write on RES file."},
                      FaultCase{"RenameFails", Fault::kRename, "Incomplete write on RES file."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveCarFileTest, ReadErrorWhileLoadingKeepsTheCar) {
  const auto path = WriteCar(dir_.Path(), "B1B2", CarFileBuilder().LongName("On disk"));
  // Differs from the name on disk, so a load that replaced the car before its read failed would
  // show.
  Car().carTexts.longName = "In memory";
  FaultFs faulty;
  Inject(Fault::kRead, faulty);
  InstallFileSystem(&faulty);
  const CarFileResult result = LoadCarFile(path.string());
  InstallFileSystem(nullptr);
  EXPECT_EQ(result.message, "Could not open RES file for reading.");
  EXPECT_EQ(Car().carTexts.longName, "In memory");
}

// Walks one file through its states in order; each step builds on what the last load or save
// remembered about the file.
TEST_F(SaveCarFileTest, TheFileTheCarCameFromIsKnownToHaveChangedOrNot) {
  const auto path = WriteCar(dir_.Path(), "B1B2", CarFileBuilder().LongName("Loaded"));
  const std::string name = path.string();
  EXPECT_FALSE(CarFileChangedOnDisk(name)) << "nothing was loaded from it";
  ASSERT_TRUE(LoadCarFile(name));
  EXPECT_FALSE(CarFileChangedOnDisk(name));
  // This file does not exist, yet it does not count as changed: the path is compared with the
  // car's own first.
  EXPECT_FALSE(CarFileChangedOnDisk(PathOf("CAROTHR.RES"))) << "not where the car came from";

  // Same size, other bytes; then only the time; then gone.
  WriteBytes(path, CarFileBuilder().LongName("Loadee").Build());
  EXPECT_TRUE(CarFileChangedOnDisk(name));
  ASSERT_TRUE(SaveCarFile(name));
  EXPECT_FALSE(CarFileChangedOnDisk(name)) << "the editor's own save is no outside change";
  // The bytes stay as saved and the time moves backwards, so any different time counts, not just a
  // later one.
  std::filesystem::last_write_time(path,
                                   std::filesystem::last_write_time(path) - std::chrono::hours(2));
  EXPECT_TRUE(CarFileChangedOnDisk(name));
  std::filesystem::remove(path);
  EXPECT_TRUE(CarFileChangedOnDisk(name));
}

// The missing folder is not created; the save fails at the open, and the car still counts as
// unsaved.
TEST_F(SaveCarFileTest, SaveIntoAMissingFolderReportsTheOpen) {
  Car().modifiedFlag = true;
  const CarFileResult result = SaveCarFile(PathOf("NOFOLDER/CARX.RES"));
  EXPECT_EQ(result.message, "Could not open RES file for writing.");
  EXPECT_TRUE(Car().modifiedFlag);
}

}  // namespace
}  // namespace wb::test
