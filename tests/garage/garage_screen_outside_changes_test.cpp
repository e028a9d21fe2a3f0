// What another program changes in the cars folder while the Garage waits for a key is what the
// list shows after the next command that lists it, although that command reads again only what
// changed; and each command lists each folder of the garage once.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "garage/garage_screen_fixture.h"
#include "support/fault_fs.h"

namespace wb::test {
namespace {

constexpr int64_t kHourNs = 3'600'000'000'000;

// The host's file system on a clock an hour ahead: every stamp is long settled, so only the
// stamps themselves can tell a changed file from one that stayed.
class SettledClockFs final : public ForwardingFs {
 public:
  int64_t NowNs() override { return inner_.NowNs() + kHourNs; }
};

// A file system with the coarsest times: every file, however often it changes, shows the same
// modification and status change time, a second before the clock's moment.
class CoarseTimesFs final : public ForwardingFs {
 public:
  std::optional<EntryInfo> Info(const std::string& path) override {
    return Coarse(inner_.Info(path));
  }
  std::optional<EntryInfo> HandleInfo(int handle) override {
    return Coarse(inner_.HandleInfo(handle));
  }
  int64_t NowNs() override { return kStampNs + 1'000'000'000; }

 private:
  static constexpr int64_t kStampNs = 1'700'000'000'000'000'000;
  static std::optional<EntryInfo> Coarse(std::optional<EntryInfo> info) {
    if (info) info->modifiedNs = info->changedNs = kStampNs;
    return info;
  }
};

// Counts the listings of each folder (its host path, without a trailing "/").
class ListingCountFs final : public ForwardingFs {
 public:
  std::optional<std::vector<HostEntry>> ListFolder(const std::string& folder,
                                                   bool includeHidden) override {
    std::string key = folder;
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    ++listings[key];
    return inner_.ListFolder(folder, includeHidden);
  }
  std::map<std::string, int> listings;
};

class GarageOutsideChangesTest : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    AddCars(Cars(), 3);
  }

  // Runs keys, making the change when the Garage first waits for a key.
  SessionResult RunChanging(const std::string& keys, const std::function<void()>& change) {
    SessionOptions options;
    options.keys = keys;
    options.onFrame = [&](const Frame&, std::size_t frame) {
      if (frame == 0) change();
    };
    return RunSession(Root(), options);
  }

  // Gives C002 another long name of the same length in place, with its old modification time:
  // only its status change time tells.
  void RenameC002InPlace() {
    const fs::path file = Cars() / ResFileName("C002");
    const fs::file_time_type modified = fs::last_write_time(file);
    WriteBytes(file, CarFileBuilder().LongName("New C002").SimPattern('2').Build());
    fs::last_write_time(file, modified);
  }

  std::string Row(const Frame& frame, int row) { return Text(frame, 60, RowY(row), 14); }
};

TEST_F(GarageOutsideChangesTest, ARenameShowsWhatChangedAddedAndWentMeanwhile) {
  const auto change = [&] {
    RenameC002InPlace();
    AddCar(Cars(), "C004");
    for (const std::string& name : PackedSetNames("C003")) fs::remove(Cars() / name);
  };
  struct Clock {
    const char* name;
    bool settled;
  };
  for (const Clock clock : {Clock{"the host's clock", false}, Clock{"an hour ahead", true}}) {
    SettledClockFs settled;
    ForwardingFs host;
    ScopedFileSystem use(clock.settled ? static_cast<FileSystem&>(settled) : host);
    const SessionResult run = RunChanging(R"(F6 "R001" Enter)", change);
    EXPECT_EQ(Row(run.frames[0], 2), "C002  Car C002") << clock.name;
    EXPECT_EQ(Row(run.LastFrame(), 1), "C002  New C002") << clock.name;
    EXPECT_EQ(Row(run.LastFrame(), 2), "C004  Car C004") << clock.name;
    EXPECT_EQ(Row(run.LastFrame(), 3), "R001  Car C001") << clock.name;
    EXPECT_EQ(Row(run.LastFrame(), 4), std::string(14, ' ')) << clock.name;
    // The next run starts from the three cars again.
    for (const std::string& name : NamesIn(Cars())) fs::remove(Cars() / name);
    AddCars(Cars(), 3);
  }
}

TEST_F(GarageOutsideChangesTest, AChangeWithinTheTimesOfACoarseFileSystemIsReadAgain) {
  CoarseTimesFs coarse;
  ScopedFileSystem use(coarse);
  const SessionResult run = RunChanging(R"(F6 "R001" Enter)", [&] { RenameC002InPlace(); });
  EXPECT_EQ(Row(run.LastFrame(), 1), "C002  New C002")
      << "same size, same times, same inode: only reading it again tells";
}

TEST_F(GarageOutsideChangesTest, ADeleteShowsACarThatCameMeanwhile) {
  const SessionResult run = RunChanging("F8 y", [&] { AddCar(Cars(), "B001"); });
  EXPECT_EQ(Row(run.LastFrame(), 1), "B001  Car B001");
  EXPECT_EQ(Row(run.LastFrame(), 2), "C002  Car C002") << "C001, under the cursor, went";
  EXPECT_EQ(Row(run.LastFrame(), 3), "C003  Car C003");
}

// Whether the host can watch the folder: then a command's set lookup takes the start-up
// listing's names when nothing in the folder changed since, and lists nothing.
bool HostWatches(const fs::path& folder) {
  const int watch = HostFileSystem().WatchFolder(folder.string());
  HostFileSystem().Unwatch(watch);
  return watch >= 0;
}

TEST_F(GarageOutsideChangesTest, StartUpAndARenameListEachFolderOnce) {
  fs::create_directories(Spares() / "OLD");
  AddCar(Spares(), "S001");
  ListingCountFs counting;
  {
    ScopedFileSystem use(counting);
    Run("Esc y");
  }
  EXPECT_EQ(counting.listings["CARS"], 1) << "start-up";
  EXPECT_EQ(counting.listings["./SpareCars"], 1) << "start-up";
  EXPECT_EQ(counting.listings["."], 1) << "start-up";
  counting.listings.clear();
  // The garage's root is on the cars folder's file system, and no kept scan watches it.
  const bool watched = HostWatches(Root());
  {
    ScopedFileSystem use(counting);
    const SessionResult run = Run(R"(F6 "R001" Enter Esc y)");
    EXPECT_EQ(Row(run.frames[run.frames.size() - 2], 3), "R001  Car C001");
  }
  EXPECT_EQ(counting.listings["CARS"], watched ? 1 : 2)
      << (watched ? "start-up; the rename takes its names" : "start-up, and the rename");
  counting.listings.clear();
  {
    ScopedFileSystem use(counting);
    const SessionResult run =
        RunChanging(R"(F6 "R002" Enter Esc y)", [&] { AddCar(Cars(), "B001"); });
    EXPECT_EQ(Row(run.frames[run.frames.size() - 2], 1), "B001  Car B001");
  }
  EXPECT_EQ(counting.listings["CARS"], 2) << "a change since start-up: the rename lists again";
}

// What a symbolic link leads to can change with no change in the folder: a folder holding one
// among its set names is listed again by the next command.
TEST_F(GarageOutsideChangesTest, AFolderWithALinkedShapeFileIsListedAgain) {
  const fs::path shape = Cars() / PackedSetNames("C002")[1];
  fs::rename(shape, Root() / "shape.keep");
  fs::create_symlink(Root() / "shape.keep", shape);
  ListingCountFs counting;
  {
    ScopedFileSystem use(counting);
    Run(R"(F6 "R001" Enter Esc y)");
  }
  EXPECT_EQ(counting.listings["CARS"], 2) << "start-up, and the rename";
}

// A name that another program gave a car since start-up, in another letter case, is taken:
// the rename must see it, whatever it knew from start-up.
TEST_F(GarageOutsideChangesTest, ANameTakenMeanwhileInAnotherCaseIsRefused) {
  const SessionResult run = RunChanging(R"(F6 "R001" Enter)", [&] { AddCar(Cars(), "r001"); });
  EXPECT_EQ(BoxTitle(run.LastFrame(), 16), "Error: Bad Input");
  // The list does not show the car yet: the box names its file, on two lines.
  EXPECT_EQ(Text(run.LastFrame(), 168, 184, 37), "That car base name is already in use:");
  EXPECT_EQ(Text(run.LastFrame(), 168, 195, 27), "CARr001.RES exists already.");
  for (const std::string& name : PackedSetNames("C001")) {
    EXPECT_TRUE(fs::exists(Cars() / name)) << name << " kept";
  }
  for (const std::string& name : PackedSetNames("R001")) {
    EXPECT_FALSE(fs::exists(Cars() / name)) << name << " not made";
  }
}

}  // namespace
}  // namespace wb::test
