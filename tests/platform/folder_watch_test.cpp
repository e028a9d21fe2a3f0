// A folder watch says "unchanged" only while no name came, went or was renamed in the folder:
// a set lookup takes an earlier listing's names and kinds on its word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/file_system.h"
#include "platform/files.h"
#include "support/fault_fs.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Accepts every name and drops it: the tests need the listing to take place, not its result.
class NoNames final : public EntrySink {
 public:
  bool Wants(std::string_view) const override { return true; }
  void Take(std::string_view, EntryKind) override {}
};

class FolderWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = (dir_.Path() / "CARS").string();
    // The loop over changes calls SetUp again by hand; create_directory reports no error for a
    // folder that is already there, and the files are simply rewritten.
    fs::create_directory(folder_);
    WriteFile("CAR0001.RES", "resource");
    WriteFile("ST0001.P3S", "shape");
  }
  // Runs with -1 when a test has no watch open, so Unwatch has to accept that value.
  void TearDown() override { host_.Unwatch(watch_); }

  // Watches the folder, or skips the test where the host cannot watch it.
  bool Watch() {
    watch_ = host_.WatchFolder(folder_);
    return watch_ >= 0;
  }
  bool MayHaveChanged() { return host_.FolderMayHaveChanged(watch_, folder_); }
  void WriteFile(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the bytes have left it before
    // the test goes on.
    std::ofstream(fs::path(folder_) / name, std::ios::binary) << text;
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  test::WatchEveryFolder watchEveryFolder_;
  TempDir dir_;
  std::string folder_;
  FileSystem& host_ = HostFileSystem();
  int watch_ = -1;
};

// A macro, not a function, because GTEST_SKIP returns from the function it stands in and must end
// the test itself.
#define WATCH_OR_SKIP() \
  if (!Watch()) GTEST_SKIP() << "the file system of " << folder_ << " is not one the host watches"

TEST_F(FolderWatchTest, ReadingListingAndWritingInPlaceChangeNoName) {
  WATCH_OR_SKIP();
  NoNames sink;
  EXPECT_TRUE(host_.ListFolderTo(folder_, true, sink));
  const int file = host_.OpenRead(Path("CAR0001.RES"));
  ASSERT_GE(file, 0);
  char bytes[16];
  EXPECT_GT(host_.Read(file, bytes, sizeof bytes), 0);
  host_.Close(file);
  EXPECT_TRUE(host_.Info(Path("ST0001.P3S")).has_value());
  EXPECT_FALSE(MayHaveChanged());
  // What a file holds is not the watch's business: the stamps of the rows tell that.
  std::ofstream(Path("CAR0001.RES"), std::ios::binary | std::ios::in) << "R";
  // Opened with `in` as well, the stream neither creates nor truncates the file, so only content
  // has changed.
  EXPECT_FALSE(MayHaveChanged()) << "a file written in place";
  EXPECT_FALSE(MayHaveChanged()) << "asked twice";
}

TEST_F(FolderWatchTest, EveryChangeOfANameIsSeenAndStaysSeen) {
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Change> changes = {
      {"a file made", [&] { WriteFile("car0002.res", "x"); }},
      {"a file removed", [&] { fs::remove(Path("ST0001.P3S")); }},
      {"a file renamed", [&] { fs::rename(Path("ST0001.P3S"), Path("st0001.p3s")); }},
      {"a file replaced by a folder",
       [&] {
         // The name is the same before and after; only its kind differs, so a comparison of names
         // alone would miss this change.
         fs::remove(Path("ST0001.P3S"));
         fs::create_directory(Path("ST0001.P3S"));
       }},
      {"a folder made", [&] { fs::create_directory(Path("STDA0001.PVS")); }},
      {"the folder replaced by another",
       [&] {
         // The path leads to a folder again, but not to the one being watched.
         fs::rename(folder_, folder_ + ".old");
         fs::create_directory(folder_);
       }},
  };
  for (const Change& change : changes) {
    SetUp();  // each change from the same start
    WATCH_OR_SKIP();
    change.make();
    EXPECT_TRUE(MayHaveChanged()) << change.what;
    // Asking must not use up the answer: once changed, the watch keeps saying so.
    EXPECT_TRUE(MayHaveChanged()) << change.what << ", asked again";
    host_.Unwatch(watch_);
    // The handle is given up already; -1 keeps TearDown from passing it to Unwatch a second time.
    watch_ = -1;
    // Only the last change leaves this folder; for the others remove_all finds nothing, which is
    // no error.
    fs::remove_all(folder_ + ".old");
    fs::remove_all(folder_);
  }
}

TEST_F(FolderWatchTest, AListingThatMeetsALinkCannotVouchForTheFolder) {
  const fs::path elsewhere = dir_.Path() / "elsewhere.p3s";
  std::ofstream(elsewhere) << "shape";
  // Made before the watch starts, so the answer below comes from the listing meeting the link, not
  // from a new name.
  fs::create_symlink(elsewhere, Path("STDB0001.PVS"));
  WATCH_OR_SKIP();
  NoNames sink;
  EXPECT_TRUE(host_.ListFolderTo(folder_, false, sink));
  EXPECT_TRUE(MayHaveChanged()) << "what the link leads to can change unseen";
  // The first watch already says "changed" and would prove nothing about ListFolder, so a new one
  // is started.
  host_.Unwatch(watch_);
  ASSERT_TRUE(Watch());
  EXPECT_TRUE(host_.ListFolder(folder_, false).has_value());
  EXPECT_TRUE(MayHaveChanged()) << "the same for a listing into a list";
}

TEST_F(FolderWatchTest, AFolderSmallerThanTheSmallestWatchedIsNotWatched) {
  // 2^40 is far above the size of this folder with its two small files, so WatchFolder must
  // decline with -1.
  SetSmallestWatchedFolder(uint64_t{1} << 40);
  EXPECT_EQ(host_.WatchFolder(folder_), -1) << "listed again: cheaper than a watch";
}

// In doubt the answer is "may have changed", which costs a new listing; a wrong "unchanged" would
// let an outdated one be used.
TEST_F(FolderWatchTest, AnotherPathOrAnUnknownHandleIsNeverVouchedFor) {
  WATCH_OR_SKIP();
  fs::create_directory(dir_.Path() / "OTHER");
  EXPECT_TRUE(host_.FolderMayHaveChanged(watch_, (dir_.Path() / "OTHER").string()));
  EXPECT_TRUE(host_.FolderMayHaveChanged(-1, folder_));
  EXPECT_TRUE(host_.FolderMayHaveChanged(watch_ + 1000, folder_));
  host_.Unwatch(watch_);
  EXPECT_TRUE(host_.FolderMayHaveChanged(watch_, folder_)) << "after Unwatch";
  watch_ = -1;
}

}  // namespace
}  // namespace wb
