// Whole-program cases of writes that are cut off or cannot look where they go: the start-up
// clean-up beside links and odd folder names, a look at the car file that fails during a
// save, and SIGTERM in the middle of a big copy.
#include <gtest/gtest.h>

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
