/*
 * Exercises reading and writing of the settings record against a real file in a temporary folder,
 * which is also made the current directory. Reading and writing share global state: the current
 * settings, a modified mark and one pending problem text that is handed out once. A test typically
 * prepares the file and that state, calls ReadSettings or WriteSettings, then compares the state
 * and the bytes on disk. Faults come either from a directory placed under the file's name or from
 * a FaultFs installed for a limited scope.
 */
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fault_fs.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// The settings live in global state that outlasts a fixture, so it is reset on both sides of each
// test. Otherwise a leftover modified mark or problem text could decide the result of the next
// one.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { ResetSettingsState(); }
  void TearDown() override { ResetSettingsState(); }
  std::filesystem::path File() const { return dir.Path() / kSettingsFileName; }
  static std::vector<unsigned char> Record(const Settings& settings) {
    const auto record = EncodeSettings(settings);
    return {record.begin(), record.end()};
  }

  // The order of these two members matters: inDir is initialised from dir.Path(), so dir must be
  // constructed first. Destruction runs in reverse, so inDir ends while the folder still exists.
  test::TempDir dir;
  test::ScopedCurrentDir inDir{dir.Path()};
};

TEST_F(SettingsFile, MissingFileIsCreatedWithTheDefaults) {
  ReadSettings();
  EXPECT_EQ(CurrentSettings(), (Settings{"VGA", "", ".\\SpareCars\\"}));
  const auto bytes = ReadBytes(File());
  ASSERT_EQ(bytes.size(), kSettingsRecordSize);
  EXPECT_EQ(DecodeSettings(bytes.data()), CurrentSettings());
  // Each text is stored behind a length byte. "VGA" gives 3 at offset 0, and its capacity of 8
  // puts the next length at 9, which is 0 for the empty folder. The third length follows at 265,
  // and ".\SpareCars\" has 12 characters.
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[9], 0);
  EXPECT_EQ(bytes[265], 12);
}

TEST_F(SettingsFile, WithTwoRecordsTheLastOneWins) {
  auto bytes = Record({"VGA", "A\\", "B\\"});
  const auto second = Record({"SVGA", "CARS\\", "SPARE\\"});
  bytes.insert(bytes.end(), second.begin(), second.end());
  WriteBytes(File(), bytes);
  // Set beforehand so that the last check proves that reading clears the mark, rather than finding
  // it already clear.
  SettingsData().settingsModified = true;
  ReadSettings();
  EXPECT_EQ(CurrentSettings(), (Settings{"SVGA", "CARS\\", "SPARE\\"}));
  EXPECT_FALSE(SettingsData().settingsModified);
}

TEST_F(SettingsFile, AFileWithoutAWholeRecordChangesNothingIsLeftAloneAndIsTold) {
  // The third text's length byte is at 265, so the record runs past offset 519 and 520 bytes still
  // fall short of it. Unlike a missing file, a short one is neither replaced nor answered with the
  // defaults: the settings stay as the reset left them.
  for (const std::size_t size : {0u, 1u, 520u}) {
    ResetSettingsState();
    const std::vector<unsigned char> bytes(size, 7);
    WriteBytes(File(), bytes);
    ReadSettings();
    EXPECT_EQ(CurrentSettings(), Settings{}) << size;
    EXPECT_EQ(ReadBytes(File()), bytes) << size;
    EXPECT_EQ(TakePendingSettingsProblem(), "PITCREW3.CFG holds no settings record.") << size;
  }
}

// Length 9 at offset 0 is one above the first text's capacity of 8. Length 1 at offset 9 leaves a
// single character at offset 10, which is turned into a bell. Offset 266 is the first character of
// the third text. The settings must still equal what DecodeSettings makes of the same bytes.
TEST_F(SettingsFile, ADamagedRecordIsReadAsFarAsItGoesAndTold) {
  struct Case {
    std::size_t at;
    uint8_t value;
  };
  // A length above the capacity, or a control character inside a field's text.
  for (const Case& c : {Case{0, 9}, Case{9, 1}, Case{265, 0}, Case{266, '\n'}}) {
    ResetSettingsState();
    auto bytes = Record({"VGA", "C\\", "S\\"});
    bytes[c.at] = c.value;
    if (c.at == 9) bytes[10] = 0x07;  // the one character of the cars folder: a bell
    WriteBytes(File(), bytes);
    ReadSettings();
    const std::string problem = TakePendingSettingsProblem();
    if (c.at == 265) {
      EXPECT_EQ(problem, "") << "an empty field is no damage";
      continue;
    }
    EXPECT_EQ(problem, "PITCREW3.CFG holds damaged settings.") << c.at;
    EXPECT_EQ(CurrentSettings(), DecodeSettings(bytes.data())) << c.at;
  }
}

TEST_F(SettingsFile, BytesAfterTheLastWholeRecordAreIgnored) {
  auto bytes = Record({"SVGA", "X\\", "Y\\"});
  // The 100 extra bytes are fewer than a whole record, so they must not be taken for a later
  // record that would win over the first.
  bytes.resize(bytes.size() + 100, 0xEE);
  WriteBytes(File(), bytes);
  ReadSettings();
  EXPECT_EQ(CurrentSettings(), (Settings{"SVGA", "X\\", "Y\\"}));
}

TEST_F(SettingsFile, LengthByteAboveCapacityIsCut) {
  auto bytes = Record({"VGA", "", ""});
  // Without the cut at 8, a length of 200 would carry the text on past offset 8 into the bytes of
  // the next field.
  bytes[0] = 200;  // video driver: capacity 8
  for (int i = 1; i <= 8; ++i) bytes[static_cast<std::size_t>(i)] = 'A';
  WriteBytes(File(), bytes);
  ReadSettings();
  EXPECT_EQ(CurrentSettings().videoDriver, "AAAAAAAA");
}

TEST_F(SettingsFile, WriteThenReadRoundTrips) {
  CurrentSettings() = Settings{"SVGA", "..\\GAME\\", "D:\\SPARE\\"};
  SettingsData().settingsModified = true;
  ASSERT_TRUE(WriteSettings());
  EXPECT_FALSE(SettingsData().settingsModified);
  // Clears the values in memory, so the comparison below can pass only if they came back from the
  // file.
  ResetSettingsState();
  ReadSettings();
  EXPECT_EQ(CurrentSettings(), (Settings{"SVGA", "..\\GAME\\", "D:\\SPARE\\"}));
}

TEST_F(SettingsFile, UnreadableFileKeepsSettingsAndTellsTheUser) {
  std::filesystem::create_directory(File());  // exists, but cannot be read as a file
  CurrentSettings() = Settings{"VGA", "KEEP\\", "ME\\"};
  ReadSettings();
  EXPECT_EQ(CurrentSettings(), (Settings{"VGA", "KEEP\\", "ME\\"}));
  EXPECT_EQ(TakePendingSettingsProblem(), "PITCREW3.CFG is not a regular file.");
  EXPECT_TRUE(std::filesystem::is_directory(File()));
}

TEST_F(SettingsFile, FailedWriteKeepsTheModifiedMarkAndTheOldFile) {
  std::filesystem::create_directory(File());
  SettingsData().settingsModified = true;
  EXPECT_FALSE(WriteSettings());
  EXPECT_TRUE(SettingsData().settingsModified);
  EXPECT_TRUE(std::filesystem::is_directory(File()));
}

TEST_F(SettingsFile, AMissingFileThatCannotBeCreatedLeavesTheDefaultsInUse) {
  test::FaultFs fs;
  // Both names are blocked because a write may go through a temporary file or straight to the
  // final name. Leaving either open could let the file be created.
  fs.FailOpenWriteIn(kSettingsFileName);
  fs.FailOpenWriteIn(".tmp");
  test::ScopedFileSystem installed(fs);
  ReadSettings();
  EXPECT_TRUE(fs.Fired());
  EXPECT_EQ(CurrentSettings(), (Settings{"VGA", "", ".\\SpareCars\\"}));
  EXPECT_EQ(TakePendingSettingsProblem(), "Could not create PITCREW3.CFG.");
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "no partial file is left";
}

TEST_F(SettingsFile, AReadErrorAfterOpeningKeepsSettingsAndTellsTheUser) {
  WriteBytes(File(), Record({"SVGA", "NEW\\", "NEWER\\"}));
  CurrentSettings() = Settings{"VGA", "KEEP\\", "ME\\"};
  SettingsData().settingsModified = true;
  test::FaultFs fs;
  // The open succeeds and the first read fails, so valid new contents are on disk but must not
  // reach the current settings, and the modified mark must survive.
  fs.FailNth(test::FsOp::kRead, 1);
  test::ScopedFileSystem installed(fs);
  ReadSettings();
  EXPECT_TRUE(fs.Fired());
  EXPECT_EQ(CurrentSettings(), (Settings{"VGA", "KEEP\\", "ME\\"}));
  EXPECT_TRUE(SettingsData().settingsModified);
  EXPECT_EQ(TakePendingSettingsProblem(), "Could not read PITCREW3.CFG.");
  EXPECT_EQ(TakePendingSettingsProblem(), "") << "told once";
}

TEST_F(SettingsFile, AFailureAtAnyStepOfAWriteKeepsTheOldFileOrWritesTheNewOneWhole) {
  const auto old = Record({"VGA", "OLD\\", "SPARE\\"});
  const auto edited = Record({"SVGA", "NEW\\", "SPARE\\"});
  // Each round makes a later step fail, starting again from the old file and a set mark. The loop
  // ends at the first step number the write never reaches, so the number of steps need not be
  // known here.
  for (int step = 1;; ++step) {
    WriteBytes(File(), old);
    CurrentSettings() = Settings{"SVGA", "NEW\\", "SPARE\\"};
    SettingsData().settingsModified = true;
    test::FaultFs fs;
    fs.FailStep(step);
    bool written = false;
    {
      // The faulty file system is installed only around the write, so preparing the file and
      // checking it afterwards do not count as steps.
      test::ScopedFileSystem installed(fs);
      written = static_cast<bool>(WriteSettings());
    }
    const std::string where = "step " + std::to_string(step) + fs.FailedCalls();
    if (!fs.Fired()) {
      ASSERT_TRUE(written) << "with no fault the write succeeds";
      EXPECT_EQ(ReadBytes(File()), edited);
      break;
    }
    // A step that fails may be worked round (a file whose permission bits cannot be given
    // to a new file is written in place), but the file is never half old and half new.
    EXPECT_EQ(ReadBytes(File()), written ? edited : old) << where;
    // The mark must follow the reported result: cleared if the write succeeded despite the fault,
    // kept if it failed, so that unsaved changes are not forgotten.
    EXPECT_EQ(SettingsData().settingsModified, !written) << where;
    EXPECT_EQ(CurrentSettings(), (Settings{"SVGA", "NEW\\", "SPARE\\"})) << where;
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file is left, " << where;
    // Bounds the loop in case a fault keeps firing at every step number.
    ASSERT_LT(step, 60) << "the write never succeeds";
  }
}

}  // namespace
}  // namespace wb
