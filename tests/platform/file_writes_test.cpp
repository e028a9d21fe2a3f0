// The writing half of the file layer against the folders users really have: links planted
// beside a file, FIFOs and devices named like files, files with their own permission bits,
// symbolic and hard links, read-only folders, full disks and writes cut off by a kill.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/fault_fs.h"
#include "support/host.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

namespace fs = std::filesystem;
using test::AllNamesIn;
using test::BytesOf;
using test::FaultFs;
using test::FsOp;
using test::ReadBytes;
using test::ScopedCurrentDir;
using test::ScopedFileSystem;
using test::TempDir;
using test::WriteBytes;

// Follows a symbolic link to its target. The mask keeps the nine read, write and execute bits and
// drops set-user-ID, set-group-ID and sticky.
fs::perms PermissionsOf(const fs::path& path) {
  return fs::status(path).permissions() & fs::perms::all;
}

// A test folder with an outside folder beside it: what no write may reach.
class FileWrites : public ::testing::Test {
 protected:
  // Runs after the members below are built, so the working directory is already the temporary root
  // and names such as garage\CARA.RES in the tests lead into Inside().
  void SetUp() override {
    fs::create_directory(Inside());
    fs::create_directory(Outside());
    WriteBytes(Outside() / "precious.txt", BytesOf("the user's own text"));
  }
  fs::path Inside() const { return root / "garage"; }
  fs::path Outside() const { return root / "outside"; }

  // Must stay declared before inside, which takes its path: members are built in this order and
  // destroyed in reverse.
  TempDir root;
  ScopedCurrentDir inside{root.Path()};
};

// The form is a dot, a name, a dot, twelve upper-case hex digits and .TMP. The refused names each
// miss part of it: no digits, lower-case digits, eleven digits, no leading dot, an empty name, or
// something after .TMP.
TEST(IsTemporaryFileName, OnlyTheProgramsOwnFormCounts) {
  for (const char* own :
       {".CARANSX.RES.0123456789AB.TMP", ".PITCREW3.CFG.FFFFFFFFFFFF.TMP", ".X.000000000000.TMP"}) {
    EXPECT_TRUE(IsTemporaryFileName(own)) << own;
  }
  for (const char* other :
       {".CARANSX.RES.TMP", ".CARANSX.RES.RECOVER", ".CARANSX.RES.0123456789ab.TMP",
        ".CARANSX.RES.0123456789A.TMP", "CARANSX.RES.0123456789AB.TMP", "..0123456789AB.TMP",
        ".CARANSX.RES.0123456789AB.TMP.BAK", ".hidden", ""}) {
    EXPECT_FALSE(IsTemporaryFileName(other)) << other;
  }
}

TEST_F(FileWrites, ALinkPlantedWhereATemporaryFileUsedToGoLeadsNowhere) {
  // The link is named as temporary files once were; the write must neither follow it nor
  // turn the car file into a link.
  fs::create_symlink("../outside/precious.txt", Inside() / ".CARANSX.RES.TMP");
  WriteBytes(Inside() / "CARANSX.RES", BytesOf("old car"));
  ASSERT_TRUE(WriteWholeFile("garage\\CARANSX.RES", BytesOf("new car")));
  EXPECT_EQ(ReadBytes(Inside() / "CARANSX.RES"), BytesOf("new car"));
  EXPECT_FALSE(fs::is_symlink(Inside() / "CARANSX.RES"));
  EXPECT_EQ(ReadBytes(Outside() / "precious.txt"), BytesOf("the user's own text"));
  // Reads the text stored in the link, not what it points at, so this shows that the link itself
  // was neither replaced nor removed.
  EXPECT_EQ(fs::read_symlink(Inside() / ".CARANSX.RES.TMP"), "../outside/precious.txt");
  EXPECT_EQ(AllNamesIn(Inside()), (std::set<std::string>{".CARANSX.RES.TMP", "CARANSX.RES"}));
}

// The dangling link is the harder case: its target does not exist, so a create that followed the
// link would succeed and put a new file in the outside folder. Both names must count as taken,
// whatever they lead to.
TEST_F(FileWrites, ANewFileIsNeverCreatedThroughALink) {
  fs::create_symlink("../outside/precious.txt", Inside() / "taken");
  fs::create_symlink("../outside/nothing", Inside() / "dangling");
  FileSystem& host = HostFileSystem();
  for (const char* name : {"taken", "dangling"}) {
    EXPECT_EQ(host.CreateNew((Inside() / name).string(), 0644), -1) << name;
    EXPECT_EQ(host.LastError(), HostError::kExists) << name;
  }
  EXPECT_FALSE(fs::exists(Outside() / "nothing"));
  EXPECT_EQ(ReadBytes(Outside() / "precious.txt"), BytesOf("the user's own text"));
}

// Looks at the log of file system calls, since the temporary files are gone once a write has
// finished. Every file opened for writing must bear a temporary name, so the target itself is not
// opened for it here, and two writes of the same file must use two different names.
TEST_F(FileWrites, EveryWriteHasItsOwnTemporaryFileOfTheProgramsNaming) {
  FaultFs watching;
  {
    ScopedFileSystem use(watching);
    ASSERT_TRUE(WriteWholeFile("garage\\CARA.RES", BytesOf("1")));
    ASSERT_TRUE(WriteWholeFile("garage\\CARA.RES", BytesOf("2")));
  }
  std::set<std::string> temporaries;
  for (const std::string& line : watching.Log()) {
    if (!line.starts_with("OpenWrite ")) continue;
    // Skips the ten characters of "OpenWrite " to leave the path.
    const std::string name = fs::path(line.substr(10)).filename().string();
    EXPECT_TRUE(IsTemporaryFileName(name)) << name;
    EXPECT_TRUE(name.starts_with(".CARA.RES.")) << name;
    temporaries.insert(name);
  }
  EXPECT_EQ(temporaries.size(), 2u);
  EXPECT_EQ(AllNamesIn(Inside()), std::set<std::string>{"CARA.RES"});
}

// The kind of file has to be found out before it is opened: opening a FIFO for reading can block
// until a writer comes, and /dev/zero never ends. The device is reached through a link, so the
// check must look at what the link leads to.
TEST_F(FileWrites, FifosDevicesAndFoldersAreNeverOpenedReadWrittenOrCopied) {
  if (!test::MakeFifo(Inside() / "PIPE.BIN")) GTEST_SKIP() << "this host has no FIFOs";
  fs::create_symlink("/dev/zero", Inside() / "ZERO.BIN");
  fs::create_directory(Inside() / "DIR.BIN");
  for (const char* name : {"PIPE.BIN", "ZERO.BIN", "DIR.BIN"}) {
    const std::string path = std::string("garage\\") + name;
    FileStatus why;
    EXPECT_FALSE(ReadWholeFile(path, 100, &why)) << name;
    EXPECT_EQ(why.error, FileError::kNotRegular) << name;
    EXPECT_EQ(why.message, std::string(name) + " is not a regular file.");
    EXPECT_EQ(CopyFileContents(path, "garage\\OUT.BIN").error, FileError::kNotRegular) << name;
    EXPECT_EQ(WriteWholeFile(path, BytesOf("x")).error, FileError::kNotRegular) << name;
  }
  EXPECT_TRUE(fs::is_fifo(Inside() / "PIPE.BIN"));
  EXPECT_EQ(fs::read_symlink(Inside() / "ZERO.BIN"), "/dev/zero");
  // No OUT.BIN here: a refused copy must not leave an empty destination behind.
  EXPECT_EQ(AllNamesIn(Inside()), (std::set<std::string>{"DIR.BIN", "PIPE.BIN", "ZERO.BIN"}));
}

// A file renamed over another brings its own permission bits, so a write that replaces the file
// has to carry the old bits across.
TEST_F(FileWrites, AWriteKeepsTheFilesPermissionBits) {
  using P = fs::perms;
  const P cases[] = {
      P::owner_read | P::owner_write, P::owner_read | P::owner_write | P::group_read,
      P::owner_read | P::owner_write | P::group_read | P::group_write | P::others_read,
      P::owner_all | P::group_read | P::group_exec};
  for (const P permissions : cases) {
    const fs::path file = Inside() / "CARP.RES";
    WriteBytes(file, BytesOf("old"));
    // Set explicitly, because the bits a file is created with are cut by the umask. Each case lets
    // the owner write, so the next round can write the same file again.
    fs::permissions(file, permissions);
    ASSERT_TRUE(WriteWholeFile("garage\\CARP.RES", BytesOf("new")));
    EXPECT_EQ(ReadBytes(file), BytesOf("new"));
    EXPECT_EQ(PermissionsOf(file), permissions) << static_cast<int>(permissions);
  }
  // A new file gets what the user's umask allows of read and write for all.
  const mode_t mask = umask(0);
  // The umask can only be read by setting it, so the 0 set for that is undone at once, before a
  // file is created. With a umask of 022 the new file is expected to have 0644.
  umask(mask);
  ASSERT_TRUE(WriteWholeFile("garage\\NEW.RES", BytesOf("new")));
  EXPECT_EQ(static_cast<mode_t>(PermissionsOf(Inside() / "NEW.RES")), 0666 & ~mask);
}

TEST_F(FileWrites, AWriteGoesThroughASymbolicLinkToItsTarget) {
  fs::create_directory(Inside() / "store");
  WriteBytes(Inside() / "store" / "real.res", BytesOf("old"));
  fs::create_symlink("store/real.res", Inside() / "CARL.RES");
  fs::create_symlink("CARL.RES", Inside() / "CARM.RES");  // a link to a link
  ASSERT_TRUE(WriteWholeFile("garage\\CARL.RES", BytesOf("through one")));
  EXPECT_EQ(ReadBytes(Inside() / "store" / "real.res"), BytesOf("through one"));
  // The lower-case name has to find CARM.RES, and both links have to be followed to reach
  // real.res.
  ASSERT_TRUE(WriteWholeFile("garage\\carm.res", BytesOf("through two")));
  EXPECT_EQ(ReadBytes(Inside() / "store" / "real.res"), BytesOf("through two"));
  EXPECT_EQ(fs::read_symlink(Inside() / "CARL.RES"), "store/real.res");
  EXPECT_EQ(fs::read_symlink(Inside() / "CARM.RES"), "CARL.RES");
  EXPECT_EQ(AllNamesIn(Inside() / "store"), std::set<std::string>{"real.res"});

  // A link without a target is refused instead of having its target created, so a write through a
  // link only reaches a file that is already there.
  fs::create_symlink("store/gone.res", Inside() / "CARG.RES");
  const FileStatus broken = WriteWholeFile("garage\\CARG.RES", BytesOf("x"));
  EXPECT_EQ(broken.message, "CARG.RES is a link that leads nowhere.");
  EXPECT_FALSE(fs::exists(Inside() / "store" / "gone.res"));
}

// Replacing the file by a rename would give this name a new file and leave the other name with the
// old bytes. A file with more than one link therefore has to be written in place, which the link
// count and the equivalence check confirm.
TEST_F(FileWrites, AFileWithHardLinksStaysOneFile) {
  WriteBytes(Inside() / "CARH.RES", BytesOf("old"));
  fs::create_hard_link(Inside() / "CARH.RES", Outside() / "backup-of-carh.res");
  ASSERT_TRUE(WriteWholeFile("garage\\CARH.RES", BytesOf("new bytes")));
  EXPECT_EQ(ReadBytes(Outside() / "backup-of-carh.res"), BytesOf("new bytes"));
  EXPECT_EQ(test::HardLinkCount(Inside() / "CARH.RES"), 2u);
  EXPECT_TRUE(fs::equivalent(Inside() / "CARH.RES", Outside() / "backup-of-carh.res"));
  EXPECT_EQ(AllNamesIn(Inside()), std::set<std::string>{"CARH.RES"});
}

// Without a new file in the folder there can be no temporary file to rename, so an existing file
// is written in place and keeps its inode. A file that does not exist yet has nothing to fall back
// on and must fail.
TEST_F(FileWrites, AFolderThatTakesNoNewFileStillHasItsWritableFilesWritten) {
  WriteBytes(Inside() / "CARR.RES", BytesOf("old"));
  const uint64_t inode = test::FileIdOf(Inside() / "CARR.RES");
  FaultFs readOnly;
  readOnly.ReadOnlyFolder("garage/");
  FileStatus existing;
  FileStatus fresh;
  {
    ScopedFileSystem use(readOnly);
    existing = WriteWholeFile("garage\\CARR.RES", BytesOf("new, in place"));
    fresh = WriteWholeFile("garage\\CARN.RES", BytesOf("new"));
  }
  EXPECT_TRUE(existing) << existing.message;
  EXPECT_EQ(ReadBytes(Inside() / "CARR.RES"), BytesOf("new, in place"));
  EXPECT_EQ(test::FileIdOf(Inside() / "CARR.RES"), inode) << "the same file, written in place";
  EXPECT_EQ(fresh.error, FileError::kOpenWrite);
  EXPECT_EQ(fresh.message, "Could not create CARN.RES.");
  EXPECT_EQ(AllNamesIn(Inside()), std::set<std::string>{"CARR.RES"});
}

// Runs a write once per step with that step failing (or, with kill, with everything from
// that step on left undone, as when the program is killed). A failed write must leave the
// old bytes and a finished one the new; once what it left is cleared up (as the next start
// does), the file holds its old or its new bytes, whole, and nothing but the file is left.
// Gives the number of cases run.
int FailEachStepOf(const fs::path& folder, const std::string& name,
                   const std::function<void()>& prepare, const std::vector<uint8_t>& old,
                   const std::vector<uint8_t>& fresh, bool kill) {
  // A run without faults counts the steps. The prepare function must build the same state each
  // time, so that a step number stands for the same call in the runs below.
  prepare();
  FaultFs counter;
  {
    ScopedFileSystem use(counter);
    EXPECT_TRUE(WriteWholeFile("garage\\" + name, fresh));
  }
  const int steps = counter.Steps();
  for (int step = 1; step <= steps; ++step) {
    prepare();
    const std::set<std::string> before = AllNamesIn(folder);
    FaultFs faults;
    if (kill) {
      // From here on nothing is done, not even the write's own tidying up, so what is left is up
      // to the clean-up. With FailStep the other calls still work, and the write must put things
      // right itself.
      faults.KillAtStep(step);
    } else {
      faults.FailStep(step);
    }
    FileStatus status;
    {
      ScopedFileSystem use(faults);
      status = WriteWholeFile("garage\\" + name, fresh);
    }
    const std::string where = (kill ? "killed at step " : "failing step ") + std::to_string(step) +
                              ": " + status.message + faults.FailedCalls();
    const std::vector<uint8_t> now = ReadBytes(folder / name);
    // Skipped after a kill, since a killed program reports nothing and may leave a temporary file,
    // a journal or a half-written target.
    if (!kill) {
      // A failed step does not have to fail the write: when the status is still good, the new
      // bytes must be there.
      EXPECT_EQ(now, status ? fresh : old) << where;
      // A journal whose removal was the step that failed stays until the next start.
      std::set<std::string> left = AllNamesIn(folder);
      if (status &&
          faults.FailedCalls().find("Remove garage/." + name + ".JOURNAL") != std::string::npos) {
        // Erasing also asserts that the journal is there, and takes it out of the set so that the
        // comparison below covers the rest.
        EXPECT_EQ(left.erase("." + name + ".JOURNAL"), 1u) << where;
      }
      EXPECT_EQ(left, before) << "no temporary file is left, " << where;
    }
    // Plays the part of the next start. It runs after the block above, so without the faults, and
    // may finish or undo the write.
    RemoveStaleTemporaryFiles("garage\\");
    const std::vector<uint8_t> cleared = ReadBytes(folder / name);
    // Either content will do, because a kill can come before or after the point where the new
    // bytes count. A mixture of the two is what must not appear.
    EXPECT_TRUE(cleared == old || cleared == fresh) << "after the clean-up, " << where;
    EXPECT_EQ(AllNamesIn(folder), before) << "after the clean-up, " << where;
  }
  return steps;
}

// Drives the two ways of writing: a file with one link is replaced through a temporary file, one
// with two links is written in place with a journal. Each is run with single failures and with
// kills, for a file that grows from 16 to 3000 bytes and for one that shrinks back.
TEST_F(FileWrites, AWriteThatFailsOrIsKilledAtAnyStepLeavesTheOldOrTheNewFile) {
  const std::vector<uint8_t> small = BytesOf("the old contents");
  const std::vector<uint8_t> large(3000, 0x42);
  // A write in place that shortens the file is cut between its write and its truncation.
  for (const bool shortening : {false, true}) {
    const std::vector<uint8_t>& old = shortening ? large : small;
    const std::vector<uint8_t>& fresh = shortening ? small : large;
    const auto plain = [&] {
      // Both names go, so that the file starts anew with a single link; otherwise the second hard
      // link could not be made again in the next round, as its name would be taken. Removing a
      // missing file is no error, which the first round relies on.
      fs::remove(Outside() / "link.res");
      fs::remove(Inside() / "CARW.RES");
      WriteBytes(Inside() / "CARW.RES", old);
    };
    const auto hardLinked = [&] {
      plain();
      fs::create_hard_link(Inside() / "CARW.RES", Outside() / "link.res");
    };
    int cases = 0;
    for (const bool kill : {false, true}) {
      const int replaced = FailEachStepOf(Inside(), "CARW.RES", plain, old, fresh, kill);
      const int inPlace = FailEachStepOf(Inside(), "CARW.RES", hardLinked, old, fresh, kill);
      const std::string what = shortening ? "shortening_" : "";
      // The prefix keeps the keys of the two passes apart, since recording a key again would
      // overwrite its earlier value.
      RecordProperty(what + (kill ? "replace_kill_cases" : "replace_fault_cases"), replaced);
      RecordProperty(what + (kill ? "in_place_kill_cases" : "in_place_fault_cases"), inPlace);
      cases += replaced + inPlace;
    }
    // Guards against an empty success: if the counting run saw no steps, the loops would check
    // nothing and still pass.
    EXPECT_GT(cases, 30);
  }
}

TEST_F(FileWrites, AnInPlaceWriteThatCannotPutTheOldBytesBackSaysSoAndTheNextStartDoes) {
  const std::vector<uint8_t> old(500, 1);
  WriteBytes(Inside() / "CARD.RES", old);
  fs::create_hard_link(Inside() / "CARD.RES", Outside() / "link.res");
  FaultFs full;
  // The journal (the old and the new bytes, and 48 of its own) fits; the write does not.
  full.DiskFullAfter(48 + 500 + 800 + 100);
  FileStatus status;
  {
    ScopedFileSystem use(full);
    status = WriteWholeFile("garage\\CARD.RES", std::vector<uint8_t>(800, 2));
  }
  // Not kDiskFull, although that is the cause: the caller has to learn that the file itself may be
  // damaged.
  EXPECT_EQ(status.error, FileError::kNotRestored);
  EXPECT_EQ(status.message, "CARD.RES may be damaged: the old bytes could not be put back.");
  EXPECT_NE(ReadBytes(Outside() / "link.res"), old);
  // The journal has to stay after this failure, as it holds the old bytes that the file has lost.
  EXPECT_EQ(AllNamesIn(Inside()), (std::set<std::string>{".CARD.RES.JOURNAL", "CARD.RES"}));
  // Gives 0 although the journal is used and removed: only stale temporary files are counted.
  EXPECT_EQ(RemoveStaleTemporaryFiles("garage\\"), 0);
  EXPECT_EQ(ReadBytes(Outside() / "link.res"), old) << "both links have their old bytes again";
  EXPECT_EQ(test::HardLinkCount(Inside() / "CARD.RES"), 2u);
  EXPECT_EQ(AllNamesIn(Inside()), std::set<std::string>{"CARD.RES"});
}

TEST_F(FileWrites, AFullDiskIsCalledAFullDisk) {
  WriteBytes(Inside() / "CARF.RES", BytesOf("old"));
  // With no room the first byte already fails; with 100 the write of 900 breaks off in the middle.
  // Both must give the same error and leave the old file.
  for (const uint64_t room : {0u, 100u}) {
    FaultFs full;
    full.DiskFullAfter(room);
    FileStatus status;
    {
      ScopedFileSystem use(full);
      status = WriteWholeFile("garage\\CARF.RES", std::vector<uint8_t>(900, 7));
    }
    EXPECT_EQ(status.error, FileError::kDiskFull) << room;
    EXPECT_EQ(status.message, "Disk full writing CARF.RES.") << room;
    EXPECT_EQ(ReadBytes(Inside() / "CARF.RES"), BytesOf("old"));
  }
}

// A fitting name is not enough: the link, the FIFO and the folder below have names of the right
// form and must stay, because the program's temporary files are regular files.
TEST_F(FileWrites, TheCleanUpRemovesOnlyTheProgramsOwnTemporaryFiles) {
  const fs::path g = Inside();
  WriteBytes(g / ".CARX.RES.0123456789AB.TMP", BytesOf("stale"));
  WriteBytes(g / ".PITCREW3.CFG.FEDCBA987654.TMP", BytesOf("stale"));
  const std::vector<std::string> kept = {
      ".CARX.RES.RECOVER",           // another feature's file beside the car
      ".CARX.RES.TMP",               // not this program's naming
      ".CARX.RES.0123456789ab.TMP",  // nor this
      ".hidden",
      "CARX.RES",
  };
  for (const std::string& name : kept) WriteBytes(g / name, BytesOf("keep"));
  fs::create_symlink("../outside/precious.txt", g / ".LINK.RES.0123456789AB.TMP");
  if (!test::MakeFifo(g / ".FIFO.RES.0123456789AB.TMP")) GTEST_SKIP() << "this host has no FIFOs";
  fs::create_directory(g / ".DIR.RES.0123456789AB.TMP");

  // Counts the two stale files for CARX.RES and PITCREW3.CFG, the only regular files here whose
  // names have the form.
  EXPECT_EQ(RemoveStaleTemporaryFiles("garage\\"), 2);
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert(
      {".LINK.RES.0123456789AB.TMP", ".FIFO.RES.0123456789AB.TMP", ".DIR.RES.0123456789AB.TMP"});
  EXPECT_EQ(AllNamesIn(g), expected);
  EXPECT_EQ(ReadBytes(Outside() / "precious.txt"), BytesOf("the user's own text"));
  // A folder that does not exist is no error, there is just nothing to remove.
  EXPECT_EQ(RemoveStaleTemporaryFiles("missing\\"), 0);
}

// Two lock objects in one process shut each other out just the same, and an object that was
// refused can try again after the release.
TEST_F(FileWrites, AFolderLockIsHeldByOneHolderAtATime) {
  FolderLock first;
  ASSERT_TRUE(first.Acquire("garage\\"));
  EXPECT_TRUE(first.Held());
  FolderLock second;
  const FileStatus busy = second.Acquire("GARAGE\\");  // any spelling is the same folder
  EXPECT_EQ(busy.error, FileError::kBusy);
  EXPECT_FALSE(second.Held());
  first.Release();
  EXPECT_TRUE(second.Acquire("garage\\"));
  EXPECT_TRUE(second.Held());
  FolderLock missing;
  // Success does not mean that a lock is held: for a missing folder Acquire succeeds with Held()
  // false, so code that depends on the lock has to ask Held().
  EXPECT_TRUE(missing.Acquire("nowhere\\")) << "nothing there to protect";
  EXPECT_FALSE(missing.Held());
}

TEST_F(FileWrites, AStampChangesWithTheContentsOrTheTime) {
  WriteBytes(Inside() / "CARS.RES", BytesOf("abc"));
  const std::optional<FileStamp> first = StampOf("garage\\CARS.RES", 2048);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size, 3u);
  EXPECT_EQ(first->hash, ContentHash(BytesOf("abc")));
  // Both texts are three bytes long, so the size could not tell them apart; the hash has to.
  EXPECT_NE(ContentHash(BytesOf("abc")), ContentHash(BytesOf("abd")));
  // Stamping an untouched file again gives an equal stamp, so the difference below can come only
  // from the changed time.
  EXPECT_EQ(StampOf("garage\\CARS.RES", 2048), first);
  // The time is moved by a whole hour instead of writing the file again, since two quick writes
  // could get the same time on a file system with coarse time stamps.
  fs::last_write_time(Inside() / "CARS.RES",
                      fs::last_write_time(Inside() / "CARS.RES") - std::chrono::hours(1));
  EXPECT_NE(StampOf("garage\\CARS.RES", 2048), first);
  EXPECT_FALSE(StampOf("garage\\NONE.RES", 2048));
}

}  // namespace
}  // namespace wb
