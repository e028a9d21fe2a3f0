// Whole-program cases of writes that are cut off or cannot look where they go: the start-up
// clean-up beside links and odd folder names, a look at the car file that fails during a
// save, and SIGTERM in the middle of a big copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "e2e/garage_safety_fixture.h"

namespace wb::test {
namespace {

TEST_F(GarageSafetyTest, TheStartUpCleanUpNeverFollowsALinkNorAFolderNameWithABackslash) {
  // Files named like the program's temporary files, outside the garage: a clean-up that left
  // the spare cars tree would take them.
  WriteBytes(Outside() / ".precious.txt.0123456789AB.TMP", {'m', 'i', 'n', 'e'});
  fs::create_directory(Outside() / "linked");
  WriteBytes(Outside() / "linked" / ".STVINT.P3S.0123456789AB.TMP", {'m', 'i', 'n', 'e'});
  fs::create_directory_symlink("../../outside/linked", Spares() / "LINKED");
  // "x\..\..\..\outside", taken as a path, leads from the spare cars folder to the outside
  // folder once "x" is there.
  fs::create_directory(Spares() / "x");
  fs::create_directory(Spares() / "x\\..\\..\\..\\outside");
  WriteBytes(Spares() / "OLD" / ".STVINT.P3S.0123456789AB.TMP", {'s', 't', 'a', 'l', 'e'});
  const Tree before = Disk();
  const SessionResult run = Run("");
  EXPECT_EQ(Changed(before, Disk()),
            std::set<std::string>{"garage/SpareCars/OLD/.STVINT.P3S.0123456789AB.TMP"})
      << "only the garage's own left-over went";
  EXPECT_TRUE(ErrorsOf(run).empty());
}

TEST_F(GarageSafetyTest,
       AMoveIntoADeepSpareFolderKilledAtAnyStepLeavesNothingThereAfterTheNextStart) {
  // Two levels below the spare cars folder, where the start-up's own clean-up does not look.
  fs::create_directory(Spares() / "OLD" / "DEEP");
  const std::string keys = "F9 Enter Enter F2";
  const Tree pristine = Disk();
  const auto restore = [&] {
    fs::remove_all(Garage());
    for (const auto& [path, entry] : pristine) {
      if (entry.kind == "folder") fs::create_directories(root_.Path() / path);
      if (entry.kind == "file") WriteBytes(root_.Path() / path, entry.bytes);
    }
  };
  FaultFs atStart;
  Run("", &atStart);
  FaultFs counting;
  Run(keys, &counting);
  ASSERT_EQ(FoldersHolding(Disk(), ansx_, "ANSX", "ANSX"),
            std::vector<std::string>{"garage/SpareCars/OLD/DEEP"});
  int cases = 0;
  for (int step = atStart.Steps() + 1; step <= counting.Steps(); ++step, ++cases) {
    restore();
    FaultFs killed;
    killed.KillAtStep(step);
    Run(keys, &killed);
    Run("");  // the next start
    const Tree after = Disk();
    const std::string where = "killed at step " + std::to_string(step) + killed.FailedCalls();
    for (const auto& [path, entry] : after) {
      EXPECT_NE(fs::path(path).filename().string().front(), '.') << where << ": " << path;
    }
    EXPECT_EQ(FoldersHolding(after, ansx_, "ANSX", "ANSX").size(), 1u) << where;
    for (const std::string folder : {"garage/CARS", "garage/SpareCars/OLD/DEEP"}) {
      const std::size_t files = std::count_if(after.begin(), after.end(), [&](const auto& entry) {
        return fs::path(entry.first).parent_path() == folder &&
               Upper(entry.first).find("ANSX") != std::string::npos;
      });
      EXPECT_TRUE(files == 0 || files == 4) << where << ": " << files << " in " << folder;
    }
  }
  RecordProperty("deep_move_kill_cases", cases);
}

TEST_F(GarageSafetyTest, ASaveWhoseLookAtTheCarFileFailsSaysSoAndChangesNothing) {
  const fs::path car = Cars() / "CARANSX.RES";
  const auto arrange = [&] {
    WriteBytes(car, ansx_.at("CARANSX.RES"));
    fs::permissions(car, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  };
  arrange();
  FaultFs counting;
  Run("Enter Tab Up F10 y", &counting);
  // The save's look at the car file: the last one before its temporary file is made.
  int lookAtTheCar = 0;
  int looks = 0;
  for (const std::string& line : counting.Log()) {
    if (line.starts_with("Info ")) ++looks;
    if (line == "Info CARS/CARANSX.RES") lookAtTheCar = looks;
    if (line.starts_with("OpenWrite CARS/.CARANSX.RES.")) break;
  }
  ASSERT_GT(lookAtTheCar, 0);
  arrange();
  FaultFs failing;
  failing.FailNth(FsOp::kInfo, lookAtTheCar);
  const Tree before = Disk();
  const SessionResult run = Run("Enter Tab Up F10 y", &failing);
  EXPECT_TRUE(failing.Fired());
  EXPECT_TRUE(Changed(before, Disk()).empty()) << "no widened permission bits, no new file";
  EXPECT_EQ(ErrorsOf(run), std::vector<std::string>{"Error: Save Car ANSX | Could not open RES "
                                                    "file for writing. Could not look at "
                                                    "CARANSX.RES."});
}

// Raises SIGTERM (through the program's own handler) at the second read of one file, and
// counts the reads of it after that.
class SignalWhileReading final : public ForwardingFs {
 public:
  explicit SignalWhileReading(std::string name) : name_(std::move(name)) {}
  int OpenRead(const std::string& path) override {
    const int handle = inner_.OpenRead(path);
    if (path.ends_with(name_)) watched_ = handle;
    return handle;
  }
  long Read(int handle, void* buffer, std::size_t count) override {
    if (handle == watched_ && ++reads_ == 2) std::raise(SIGTERM);
    if (handle == watched_ && reads_ > 2) ++readsAfterTheSignal;
    return inner_.Read(handle, buffer, count);
  }
  int readsAfterTheSignal = 0;

 private:
  std::string name_;
  int watched_ = -1;
  int reads_ = 0;
};

TEST_F(GarageSafetyTest, SigtermDuringABigCopyEndsTheProgramBeforeTheNextBlock) {
  WriteBytes(Cars() / "STANSX.P3S", std::vector<unsigned char>(8u << 20, 0x5A));
  SignalWhileReading signal("CARS/STANSX.P3S");
  const Tree before = Disk();
  const SessionResult run = Run("F5 \"NEWC\" Enter", &signal);
  EXPECT_EQ(run.exitCode, 143);
  EXPECT_EQ(run.errorOutput, "Wrenchbay 3.4.3 was ended by SIGTERM.\n");
  EXPECT_EQ(signal.readsAfterTheSignal, 0);
  EXPECT_TRUE(Changed(before, Disk()).empty()) << "no copy, no temporary file, no journal";
}

}  // namespace
}  // namespace wb::test
