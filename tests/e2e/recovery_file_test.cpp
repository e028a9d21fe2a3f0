// The recovery file against what users' folders hold under its name and against changes
// made while it waits: a link or a second name planted where it goes, a link, FIFO or folder
// in its place, the car file changed by another program before the changes are restored, and
// recovery files written before the program kept the car file's stamp in them.
#include "app/recovery_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "cardata/res_file.h"
#include "e2e/garage_safety_fixture.h"

namespace wb::test {
namespace {

const std::string kRecovery = "garage/CARS/.CARANSX.RES.RECOVER";

// What is put where the recovery file goes, given that path and the folder outside.
struct Planting {
  const char* what;
  void (*plant)(const fs::path& recovery, const fs::path& outside);
};

class RecoveryFileTest : public GarageSafetyTest {
 protected:
  fs::path Recovery() const { return Cars() / ".CARANSX.RES.RECOVER"; }

  // Opens ANSX, raises a point of its power curve and is ended by SIGTERM on the Engine
  // screen, with the change unsaved.
  SessionResult EndWithUnsavedChanges() {
    SessionOptions options{.keys = "Enter Tab Up Up"};
    options.signal = SIGTERM;
    options.signalAtFrame = 4;
    return RunSession(Garage(), options);
  }

  // The car the recovery file keeps, as the loader reads it.
  static DecodedCar KeptCar(const fs::path& file) {
    DecodedCar car;
    EXPECT_TRUE(DecodeCarFile(ReadKeptChanges(ReadBytes(file)).car, car));
    return car;
  }
};

TEST_F(RecoveryFileTest, ALinkOrASecondNameWhereTheRecoveryFileGoesIsReplacedNeverWrittenThrough) {
  const std::vector<unsigned char> precious = ReadBytes(Outside() / "precious.txt");
  const Planting cases[] = {
      {"symbolic link",
       [](const fs::path& recovery, const fs::path&) {
         fs::create_symlink("../../outside/precious.txt", recovery);
       }},
      {"hard link",
       [](const fs::path& recovery, const fs::path& outside) {
         fs::create_hard_link(outside / "precious.txt", recovery);
       }},
  };
  for (const auto& c : cases) {
    fs::remove(Recovery());
    c.plant(Recovery(), Outside());
    const Tree before = Disk();
    const SessionResult run = EndWithUnsavedChanges();
    EXPECT_EQ(run.exitCode, 143) << c.what;
    EXPECT_EQ(run.errorOutput,
              "Wrenchbay 3.4.3 was ended by SIGTERM.\nThe unsaved changes to ANSX were kept in "
              "CARS\\.CARANSX.RES.RECOVER; opening the car offers them.\n")
        << c.what;
    EXPECT_EQ(ReadBytes(Outside() / "precious.txt"), precious) << c.what;
    EXPECT_EQ(Changed(before, Disk()), std::set<std::string>{kRecovery}) << c.what;
    EXPECT_EQ(Disk().at(kRecovery).kind, "file") << c.what;
    EXPECT_EQ(test::HardLinkCount(Recovery()), 1u) << c.what;
    EXPECT_EQ(KeptCar(Recovery()).carTexts.longName, "Ansix") << c.what;
  }
}

TEST_F(RecoveryFileTest, ARecoveryFileThatIsALinkOrNoRegularFileIsNeverReadOfferedOrRemoved) {
  // A whole recovery file of the program's, kept outside the garage.
  EndWithUnsavedChanges();
  fs::rename(Recovery(), Outside() / "kept.recover");
  const Planting cases[] = {
      {"symbolic link",
       [](const fs::path& recovery, const fs::path&) {
         fs::create_symlink("../../outside/kept.recover", recovery);
       }},
      {"second name",
       [](const fs::path& recovery, const fs::path& outside) {
         fs::create_hard_link(outside / "kept.recover", recovery);
       }},
      {"FIFO",
       [](const fs::path& recovery, const fs::path&) { ASSERT_TRUE(test::MakeFifo(recovery)); }},
      {"folder", [](const fs::path& recovery, const fs::path&) { fs::create_directory(recovery); }},
  };
  for (const auto& c : cases) {
    fs::remove_all(Recovery());
    c.plant(Recovery(), Outside());
    const Tree before = Disk();
    const SessionResult run = Run("Enter");
    EXPECT_TRUE(BoxesOf(run).empty()) << c.what << ": nothing is offered";
    EXPECT_EQ(Trimmed(run.LastFrame(), 580, 1, 6), "Engine") << c.what;
    EXPECT_TRUE(Changed(before, Disk()).empty()) << c.what;
  }
}

TEST_F(RecoveryFileTest, ARestoreOverAnOutsideChangeSaysSoAndF10AsksBeforeOverwritingIt) {
  const std::string changedSince =
      "Info: Car File Changed | The car file was changed since these unsaved changes were kept";
  const std::string overwrite =
      "Info: Car File Changed | The car file was changed outside the editor. Overwrite?";
  const std::vector<unsigned char> outsideChange =
      CarFileBuilder().LongName("Changed elsewhere").Build();

  // Unchanged since: restored without a word, and saved without a question.
  EndWithUnsavedChanges();
  const SessionResult quiet = Run("Enter y F10 y");
  for (const std::string& box : BoxesOf(quiet)) {
    EXPECT_NE(box, changedSince);
    EXPECT_NE(box, overwrite);
  }
  EXPECT_EQ(KeptCar(Cars() / "CARANSX.RES").carTexts.longName, "Ansix");
  EXPECT_NE(ReadBytes(Cars() / "CARANSX.RES"), ansx_.at("CARANSX.RES")) << "saved";

  // Changed by another program (the set command, say) while the changes waited.
  for (const bool agree : {false, true}) {
    WriteBytes(Cars() / "CARANSX.RES", ansx_.at("CARANSX.RES"));
    EndWithUnsavedChanges();
    WriteBytes(Cars() / "CARANSX.RES", outsideChange);
    const SessionResult run = Run(std::string("Enter y Enter F10 y ") + (agree ? "y" : "n"));
    const std::vector<std::string> boxes = BoxesOf(run);
    ASSERT_GE(boxes.size(), 3u) << agree;
    EXPECT_EQ(boxes[1], changedSince) << agree;
    EXPECT_EQ(boxes.back(), overwrite) << agree;
    EXPECT_EQ(ReadBytes(Cars() / "CARANSX.RES") == outsideChange, !agree) << agree;
    EXPECT_EQ(KeptCar(Cars() / "CARANSX.RES").carTexts.longName,
              agree ? "Ansix" : "Changed elsewhere")
        << agree;
  }
}

TEST_F(RecoveryFileTest, AnOlderRecoveryFileIsRestoredAndACarFileChangedAfterItIsAskedAbout) {
  // Written before recovery files kept the car file's stamp: the car's bytes alone.
  const std::vector<unsigned char> kept = CarFileBuilder().LongName("Kept long ago").Build();
  const auto plant = [&](bool carFileNewer) {
    WriteBytes(Cars() / "CARANSX.RES", ansx_.at("CARANSX.RES"));
    WriteBytes(Recovery(), kept);
    const auto now = fs::last_write_time(Recovery());
    fs::last_write_time(Cars() / "CARANSX.RES",
                        now + std::chrono::seconds(carFileNewer ? 60 : -60));
  };
  plant(false);
  const SessionResult older = Run("Enter y F10 y");
  EXPECT_TRUE(ErrorsOf(older).empty());
  EXPECT_EQ(BoxesOf(older).size(), 2u) << "the offer and the save's question only";
  EXPECT_EQ(ReadBytes(Cars() / "CARANSX.RES"), kept);

  plant(true);
  const SessionResult newer = Run("Enter y Enter F10 y n");
  const std::vector<std::string> boxes = BoxesOf(newer);
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[1],
            "Info: Car File Changed | The car file was changed since these unsaved changes were "
            "kept");
  EXPECT_EQ(boxes[3],
            "Info: Car File Changed | The car file was changed outside the editor. Overwrite?");
  EXPECT_EQ(ReadBytes(Cars() / "CARANSX.RES"), ansx_.at("CARANSX.RES")) << "declined";
  EXPECT_FALSE(fs::exists(Recovery())) << "restored, so it has done its work";
}

}  // namespace
}  // namespace wb::test
