// The write path where the file system answers badly or a stop comes: a look at the file that
// fails, a link whose target lies on another disk, the folder's sync, files made afresh over
// links, sparse copies and an ending signal in the middle of a big copy.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/stop_signals.h"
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

// These bits differ both from the owner-only 0600 that ReplaceWithNewFile gives its files and from
// bits open to others, so a write that loses or widens the old permissions shows up.
constexpr fs::perms kPrivate =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;  // 0640

// The tests hand the code relative names such as "garage\\CARP.RES", so they depend on the current
// folder being the temporary root. Their own checks use full paths built from root.
class WriteSafety : public ::testing::Test {
 protected:
  // The two folders are siblings, which is what lets a link in garage reach its target as
  // "../outside/real.res".
  void SetUp() override {
    fs::create_directory(Inside());
    fs::create_directory(Outside());
  }
  fs::path Inside() const { return root / "garage"; }
  fs::path Outside() const { return root / "outside"; }

  // Must be declared before the member below, whose initialiser reads its path. Members are
  // destroyed in reverse, so the current folder is given up before the temporary one goes.
  TempDir root;
  ScopedCurrentDir inside{root.Path()};
};

// What makes a car file the user's, as it was arranged: its bytes, its permission bits, and
// whether it is a link to a file outside or has a second name there.
struct Arrangement {
  const char* what;
  // Expects the names it creates to be free, and leaves the permission bits to the caller.
  std::function<void(const std::vector<uint8_t>&)> make;
  fs::path holder;  // the file that holds the bytes
};

// A run without faults counts the looks of each kind. Then each of them fails in turn on a fresh
// arrangement, and the disk is compared with what the returned status claims.
TEST_F(WriteSafety, ALookAtTheFileThatFailsFailsTheWriteAndWidensOrReplacesNothing) {
  const fs::path car = Inside() / "CARP.RES";
  const fs::path real = Outside() / "real.res";
  const Arrangement arrangements[] = {
      {"a private file", [&](const auto& bytes) { WriteBytes(car, bytes); }, car},
      {"a hard link",
       [&](const auto& bytes) {
         WriteBytes(car, bytes);
         fs::create_hard_link(car, Outside() / "backup.res");
       },
       car},
      {"a symbolic link",
       [&](const auto& bytes) {
         WriteBytes(real, bytes);
         // A relative target is resolved from the link's own folder, garage, and not from the
         // current one.
         fs::create_symlink("../outside/real.res", car);
       },
       real},
  };
  const std::vector<uint8_t> old = BytesOf("old car");
  const std::vector<uint8_t> fresh = BytesOf("new car, longer");
  int cases = 0;
  for (const Arrangement& a : arrangements) {
    // Clearing comes first because creating a link throws when its name exists, and writing
    // through a leftover link would change the other file. fs::remove takes a symbolic link
    // itself, not its target, and accepts a missing file.
    const auto arrange = [&] {
      for (const fs::path& p : {car, real, Outside() / "backup.res"}) fs::remove(p);
      a.make(old);
      fs::permissions(a.holder, kPrivate);
    };
    arrange();
    FaultFs counter;
    {
      ScopedFileSystem use(counter);
      ASSERT_TRUE(WriteWholeFile("garage\\CARP.RES", fresh)) << a.what;
    }
    for (const FsOp op : {FsOp::kInfo, FsOp::kRealPath}) {
      // Calls are numbered from 1, so with three looks in the counted run n goes 1, 2, 3. Up to
      // the nth call the run is the same as the counted one, so that call is reached.
      for (int n = 1; n <= counter.Calls(op); ++n, ++cases) {
        arrange();
        const std::set<std::string> before = AllNamesIn(Inside());
        FaultFs faults;
        faults.FailNth(op, n);
        FileStatus status;
        {
          ScopedFileSystem use(faults);
          status = WriteWholeFile("garage\\CARP.RES", fresh);
        }
        const std::string where = std::string(a.what) + ", failing " + FsOpName(op) + " " +
                                  std::to_string(n) + ": " + status.message + faults.FailedCalls();
        // A failing look need not fail the write, so both outcomes are accepted, but the bytes
        // must agree with the status: new on success, old on failure.
        EXPECT_EQ(ReadBytes(a.holder), status ? fresh : old) << where;
        EXPECT_EQ(fs::status(a.holder).permissions() & fs::perms::all, kPrivate) << where;
        EXPECT_EQ(fs::is_symlink(car), a.holder == real) << where;
        if (a.holder == real) {
          EXPECT_EQ(fs::read_symlink(car), "../outside/real.res") << where;
        }
        // The arrangement removes backup.res each time, so it exists just in the hard link case.
        // There a file replaced by a rename would leave car with a count of 1 instead of 2.
        EXPECT_EQ(test::HardLinkCount(car), fs::exists(Outside() / "backup.res") ? 2u : 1u)
            << where;
        EXPECT_EQ(AllNamesIn(Inside()), before) << where;
        // A failed look at the file itself is called that; any other says what it stopped.
        const bool ofTheFile = faults.FailedCalls().ends_with(" garage/CARP.RES  <- fails") ||
                               faults.FailedCalls().ends_with("outside/real.res  <- fails");
        if (!status && ofTheFile) {
          EXPECT_EQ(status.error, FileError::kLookUp) << where;
          EXPECT_EQ(status.message, "Could not look at CARP.RES.") << where;
        }
        if (!status) {
          EXPECT_NE(status.message.find("CARP.RES"), std::string::npos) << where;
        }
      }
    }
  }
  // Three arrangements times two operations make six pairs, so more than six cases means that some
  // pair had several looks. Were nothing counted, the loops would be empty and check nothing.
  EXPECT_GT(cases, 6);
  RecordProperty("look_up_fault_cases", cases);
}

TEST_F(WriteSafety, ASaveThroughALinkKeepsItsTemporaryFileBesideTheLink) {
  WriteBytes(Outside() / "real.res", BytesOf("old"));
  fs::create_symlink("../outside/real.res", Inside() / "CARL.RES");
  FaultFs watching;
  {
    ScopedFileSystem use(watching);
    ASSERT_TRUE(WriteWholeFile("garage\\CARL.RES", BytesOf("new")));
  }
  int created = 0;
  // A log line is the operation's name, a space and the path. The target opened for writing would
  // appear here as well, failing both the prefix check and the count of one.
  for (const std::string& line : watching.Log()) {
    if (!line.starts_with("OpenWrite ")) continue;
    ++created;
    EXPECT_TRUE(line.starts_with("OpenWrite garage/.CARL.RES.")) << line;
  }
  EXPECT_EQ(created, 1);
  EXPECT_EQ(ReadBytes(Outside() / "real.res"), BytesOf("new"));
  EXPECT_EQ(AllNamesIn(Outside()), std::set<std::string>{"real.res"});
}

// A rename cannot cross disks, so the target's content has to be overwritten where it is. The disk
// boundary is pretended by OtherDiskAt, and both folders really lie in the same temporary root.
TEST_F(WriteSafety, ALinkToAFileOnAnotherDiskIsWrittenInPlaceWithItsJournalBesideTheLink) {
  const fs::path real = Outside() / "real.res";
  // The old file is much longer than the new one: 3000 bytes against 13. An overwrite that did not
  // cut the file would leave 2987 old bytes behind.
  const std::vector<uint8_t> old(3000, 'o');
  const std::vector<uint8_t> fresh = BytesOf("short new car");
  const auto arrange = [&] {
    fs::remove(Inside() / "CARL.RES");
    WriteBytes(real, old);
    fs::create_symlink("../outside/real.res", Inside() / "CARL.RES");
  };
  arrange();
  // Taken after the arrangement has made the file. A replacement by rename would put a different
  // file under this name.
  const uint64_t inode = test::FileIdOf(real);
  FaultFs otherDisk;
  otherDisk.OtherDiskAt("outside/");
  {
    ScopedFileSystem use(otherDisk);
    ASSERT_TRUE(WriteWholeFile("garage\\CARL.RES", fresh));
  }
  EXPECT_TRUE(otherDisk.Fired());
  EXPECT_EQ(ReadBytes(real), fresh);
  EXPECT_EQ(test::FileIdOf(real), inode) << "written in place";
  EXPECT_EQ(AllNamesIn(Inside()), std::set<std::string>{"CARL.RES"});
  EXPECT_EQ(AllNamesIn(Outside()), std::set<std::string>{"real.res"});

  // Killed at any step of that write, the next start leaves the old or the new file whole,
  // and nothing beside it.
  FaultFs counter;
  counter.OtherDiskAt("outside/");
  arrange();
  {
    ScopedFileSystem use(counter);
    ASSERT_TRUE(WriteWholeFile("garage\\CARL.RES", fresh));
  }
  for (int step = 1; step <= counter.Steps(); ++step) {
    arrange();
    FaultFs killed;
    killed.OtherDiskAt("outside/").KillAtStep(step);
    {
      ScopedFileSystem use(killed);
      // The status is ignored, since a killed program reports nothing to anyone.
      WriteWholeFile("garage\\CARL.RES", fresh);
    }
    // Runs on the ordinary file system, standing for the next start. It has to precede the checks:
    // a kill during the overwrite may leave the target half written until this call has dealt with
    // it.
    RemoveStaleTemporaryFiles("garage\\");
    const std::string where = "killed at step " + std::to_string(step) + killed.FailedCalls();
    EXPECT_TRUE(ReadBytes(real) == old || ReadBytes(real) == fresh) << where;
    EXPECT_EQ(AllNamesIn(Inside()), std::set<std::string>{"CARL.RES"}) << where;
    EXPECT_EQ(AllNamesIn(Outside()), std::set<std::string>{"real.res"}) << where;
  }
  RecordProperty("linked_in_place_kill_cases", counter.Steps());
}

// A rename changes the folder's entries, and syncing the folder is what makes that change last
// through a power cut.
TEST_F(WriteSafety, TheFolderIsSyncedAfterTheFinalRename) {
  WriteBytes(Inside() / "CARS.RES", BytesOf("old"));
  FaultFs watching;
  {
    ScopedFileSystem use(watching);
    ASSERT_TRUE(WriteWholeFile("garage\\CARS.RES", BytesOf("new")));
  }
  const std::vector<std::string>& log = watching.Log();
  // The log's size stands for "no rename found", which makes the assertion below fail before
  // anything is indexed. With several renames the last one counts.
  std::size_t rename = log.size();
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].starts_with("Rename ")) rename = i;
  }
  ASSERT_LT(rename + 1, log.size());
  EXPECT_EQ(log[rename + 1], "SyncFolder garage/");
}

TEST_F(WriteSafety, AFileMadeAfreshReplacesALinkAsAWholeAndNeverWritesThroughIt) {
  WriteBytes(Outside() / "precious.txt", BytesOf("the user's own text"));
  WriteBytes(Outside() / "linked.txt", BytesOf("linked"));
  fs::create_symlink("../outside/precious.txt", Inside() / ".SYM.RECOVER");
  fs::create_hard_link(Outside() / "linked.txt", Inside() / ".HARD.RECOVER");
  // Without FIFOs the whole test is skipped, the link cases included.
  if (!test::MakeFifo(Inside() / ".FIFO.RECOVER")) GTEST_SKIP() << "this host has no FIFOs";
  // A symbolic link, a hard link and a free name must all end as the same thing: a regular file
  // with one name, the new bytes and mode 0600.
  for (const char* name : {".SYM.RECOVER", ".HARD.RECOVER", ".NEW.RECOVER"}) {
    const FileStatus made = ReplaceWithNewFile(std::string("garage\\") + name, BytesOf("kept"));
    EXPECT_TRUE(made) << name << ": " << made.message;
    EXPECT_FALSE(fs::is_symlink(Inside() / name)) << name;
    EXPECT_EQ(test::HardLinkCount(Inside() / name), 1u) << name;
    EXPECT_EQ(ReadBytes(Inside() / name), BytesOf("kept")) << name;
    EXPECT_EQ(fs::status(Inside() / name).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << name;
  }
  EXPECT_EQ(ReadBytes(Outside() / "precious.txt"), BytesOf("the user's own text"));
  EXPECT_EQ(ReadBytes(Outside() / "linked.txt"), BytesOf("linked"));
  // A FIFO is refused and left in place, unlike the links above.
  const FileStatus fifo = ReplaceWithNewFile("garage\\.FIFO.RECOVER", BytesOf("kept"));
  EXPECT_EQ(fifo.error, FileError::kNotRegular);
  EXPECT_TRUE(fs::is_fifo(Inside() / ".FIFO.RECOVER"));
  // CreateNewFile, unlike ReplaceWithNewFile, refuses a name that is taken.
  EXPECT_EQ(CreateNewFile("garage\\.NEW.RECOVER", BytesOf("again")).error, FileError::kExists);
  EXPECT_EQ(AllNamesIn(Inside()), (std::set<std::string>{".FIFO.RECOVER", ".HARD.RECOVER",
                                                         ".NEW.RECOVER", ".SYM.RECOVER"}));
}

// The steps of a clean run are counted, then each is failed and each is killed. The old content
// has 11 bytes and the new 3000, so a partial write matches neither.
TEST_F(WriteSafety, AFileMadeAfreshThatFailsOrIsKilledAtAnyStepIsTheOldOrTheNewWhole) {
  const fs::path file = Inside() / ".CARK.RES.RECOVER";
  const std::vector<uint8_t> old = BytesOf("kept before");
  const std::vector<uint8_t> fresh(3000, 'k');
  const auto write = [&] { return ReplaceWithNewFile("garage\\.CARK.RES.RECOVER", fresh); };
  WriteBytes(file, old);
  FaultFs counter;
  {
    ScopedFileSystem use(counter);
    ASSERT_TRUE(write());
  }
  int cases = 0;
  for (const bool kill : {false, true}) {
    for (int step = 1; step <= counter.Steps(); ++step, ++cases) {
      // Resets only the file itself. Leftovers of the previous case are gone because each case
      // ends with the clean-up.
      WriteBytes(file, old);
      FaultFs faults;
      if (kill) {
        faults.KillAtStep(step);
      } else {
        faults.FailStep(step);
      }
      FileStatus status;
      {
        ScopedFileSystem use(faults);
        status = write();
      }
      const std::string where = (kill ? "killed at step " : "failing step ") +
                                std::to_string(step) + faults.FailedCalls();
      // After a plain failure the status must already be true before any clean-up. After a kill
      // the file is judged only once the clean-up has run.
      if (!kill) {
        EXPECT_EQ(ReadBytes(file), status ? fresh : old) << where;
      }
      RemoveStaleTemporaryFiles("garage\\");
      EXPECT_TRUE(ReadBytes(file) == old || ReadBytes(file) == fresh) << where;
      EXPECT_EQ(AllNamesIn(Inside()), std::set<std::string>{".CARK.RES.RECOVER"}) << where;
    }
  }
  RecordProperty("recovery_fault_and_kill_cases", cases);
}

// The bytes of a sparse file at each of its stretches of data.
struct SparseFile {
  // The full length, holes included; whatever lies outside the stretches reads as zeros.
  uint64_t size;
  std::vector<test::DataAt> data;
};

TEST_F(WriteSafety, ACopyOfASparseFileKeepsItsHoles) {
  // The data totals 75,010 bytes: at the start, at 1 GiB, and in the last 10 bytes, so that the
  // final stretch ends exactly with the file.
  const SparseFile sparse{2ull << 30,  // 2 GiB, nearly all of it holes
                          {{0, std::vector<uint8_t>(5000, 1)},
                           {1ull << 30, std::vector<uint8_t>(70000, 2)},
                           {(2ull << 30) - 10, std::vector<uint8_t>(10, 3)}}};
  if (!test::MakeSparseFile(Inside() / "STBIG.P3S", sparse.size, sparse.data)) {
    GTEST_SKIP() << "the tests make no sparse files on this host";
  }
  // Checks the source first: where it already takes up more than 64 MiB, the copy's size on disk
  // would prove nothing.
  if (test::AllocatedBytes(Inside() / "STBIG.P3S") > (64u << 20)) {
    GTEST_SKIP() << "this file system keeps no holes";
  }
  ASSERT_TRUE(CopyFileContents("garage\\STBIG.P3S", "garage\\STCOPY.P3S"));
  const fs::path copy = Inside() / "STCOPY.P3S";
  EXPECT_EQ(fs::file_size(copy), sparse.size);
  // The 4 MiB bound leaves ample room for rounding 75,010 bytes up to blocks, yet is far below 2
  // GiB.
  EXPECT_LT(test::AllocatedBytes(copy), 4u << 20) << "the holes stayed holes";
  std::ifstream in(copy, std::ios::binary);
  for (const auto& [at, bytes] : sparse.data) {
    std::vector<uint8_t> read(bytes.size() + 1, 0xFF);
    // One byte more than the stretch is asked for, except where the file ends: for the last
    // stretch 11 are wanted and 10 remain, so count is 10.
    const uint64_t count = std::min<uint64_t>(read.size(), sparse.size - at);
    in.seekg(static_cast<std::streamoff>(at));
    in.read(reinterpret_cast<char*>(read.data()), static_cast<std::streamsize>(count));
    ASSERT_EQ(static_cast<uint64_t>(in.gcount()), count) << "at " << at;
    read.resize(bytes.size());
    EXPECT_EQ(read, bytes) << "at " << at;
  }
}

// Raises SIGTERM in the process (through the program's own handlers) at the nth read, and
// counts the reads after it.
class SignalAtRead final : public test::ForwardingFs {
 public:
  explicit SignalAtRead(int n) : n_(n) {}
  long Read(int handle, void* buffer, std::size_t count) override {
    // std::raise returns only after the handler has run, so the stop is noted before this read is
    // served. With n = 3 the third read still delivers its data, and a fourth would be counted.
    if (++reads_ == n_) std::raise(SIGTERM);
    if (reads_ > n_) ++readsAfter;
    return inner_.Read(handle, buffer, count);
  }
  int readsAfter = 0;

 private:
  int n_;
  int reads_ = 0;
};

TEST_F(WriteSafety, AnEndingSignalStopsACopyBeforeTheNextBlock) {
  WriteBytes(Inside() / "STBIG.P3S", std::vector<uint8_t>(4u << 20, 7));  // many blocks
  // Must be in place before the signal is raised, as SIGTERM's default action would end the test
  // process.
  const StopSignalHandlers handlers;
  // The file has to need at least three reads, or the signal would never be raised.
  SignalAtRead signal(3);
  FileStatus status;
  {
    ScopedFileSystem use(signal);
    status = CopyFileContents("garage\\STBIG.P3S", "garage\\STCOPY.P3S");
  }
  EXPECT_EQ(status.error, FileError::kStopped);
  EXPECT_EQ(status.message, "Stopped copying STBIG.P3S.");
  EXPECT_EQ(signal.readsAfter, 0);
  EXPECT_TRUE(StopPending());
  // The partial copy is gone, under its final name and any temporary one.
  EXPECT_EQ(AllNamesIn(Inside()), std::set<std::string>{"STBIG.P3S"});
  { const StopSignalHandlers forget; }  // installing them forgets the noted signal
}

}  // namespace
}  // namespace wb
