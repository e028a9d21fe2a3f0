/*
 * Exercises path mapping, wildcard search and the read, write, copy, remove and folder calls on
 * real files in a temporary folder, largely through names with backslashes and mixed case. The
 * fixture makes that folder current, so a relative name given to a call and a path built from
 * `dir` reach the same file, and one can check the other. Failure cases install a FaultFs through
 * ScopedFileSystem for the length of a block, after the source files are written. FailEachStep
 * builds on this: it counts the steps of an operation, then breaks them one at a time.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/fault_fs.h"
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

// Byte i is (i * 7 + 3) mod 256: 3, 10, 17 and so on, with byte 37 wrapping from 262 to 6. The
// size alone fixes the content, so a test can rebuild the expected bytes instead of keeping them.
std::vector<uint8_t> Pattern(std::size_t size) {
  std::vector<uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

// Keeps the order of the search result, so comparing the names checks the sorting too. The folder
// flag is dropped and has to be checked apart.
std::vector<std::string> Names(const std::vector<FoundEntry>& entries) {
  std::vector<std::string> names;
  for (const FoundEntry& entry : entries) names.push_back(entry.name);
  return names;
}

TEST(HostPath, MapsBackslashesAndKeepsTheRest) {
  EXPECT_EQ(HostPath(".\\SpareCars\\"), "./SpareCars/");
  EXPECT_EQ(HostPath("CARS\\CAR1234.RES"), "CARS/CAR1234.RES");
  EXPECT_EQ(HostPath("a/b\\c"), "a/b/c");
  EXPECT_EQ(HostPath(""), "");
}

// The whole name has to match, so "*.RES" refuses a name that goes on after it. The dot is an
// ordinary character: "ST1234.*" takes "ST1234." because the star may match nothing, but not
// "ST1234", which has no dot.
TEST(WildcardMatch, QuestionMarkIsOneCharacterStarIsAnyRunLettersIgnoreCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"CAR????.RES", "CAR1234.RES", true},
      {"CAR????.RES", "car1234.res", true},
      {"CAR????.RES", "CARX.RES", false},  // "?" never matches nothing
      {"CAR????.RES", "CAR12345.RES", false},
      {"ST1234.*", "ST1234.P3S", true},
      {"ST1234.*", "ST1234.", true},
      {"ST1234.*", "ST1234", false},
      {"ST1234.*", "STDA1234.PVS", false},
      {"STD?1234.*", "STDA1234.PVS", true},
      {"STD?1234.*", "stdb1234.vsh", true},
      {"*", "anything at all", true},
      {"*", "", true},
      {"*.RES", "CAR1234.RES.TMP", false},
      {"*A*B*", "xxAyyAzzB", true},
      {"*A*B*", "xxAyyAzz", false},
      {"", "", true},
      {"", "A", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
  }
}

// "b" comes before "B1" because, case aside, it is the shorter prefix. "A" and "a" differ in case
// only, so their bytes decide, 65 before 97; without that rule std::sort could leave them in
// either order.
TEST(NameLess, SortsIgnoringCaseAndBreaksTiesByBytes) {
  std::vector<std::string> names = {"b", "A", "a", "C", "B1"};
  std::sort(names.begin(), names.end(), NameLess);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "b", "B1", "C"}));
}

// `inside` is built from `dir`, so `dir` must stay declared first. Members are destroyed in
// reverse, which ends the change of current directory before the temporary folder object goes.
class FilesInFolder : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedCurrentDir inside{dir.Path()};
};

TEST_F(FilesInFolder, SearchListsOneFolderSortedIgnoringCase) {
  fs::create_directory(dir / "Sub");
  fs::create_directory(dir / "Sub" / "OLD");
  // The mixed case is deliberate: a plain byte order would put "CARB.RES" before "cara.res". The
  // name with a leading dot is listed only when the third argument is true.
  for (const char* name : {"zeta.res", "CARB.RES", "cara.res", ".hidden.res"}) {
    test::WriteBytes(dir / "Sub" / name, BytesOf("x"));
  }
  EXPECT_EQ(Names(FindFiles("Sub\\*", Selection::kFiles)),
            (std::vector<std::string>{"cara.res", "CARB.RES", "zeta.res"}));
  EXPECT_EQ(Names(FindFiles("Sub\\*", Selection::kFilesAndFolders)),
            (std::vector<std::string>{"cara.res", "CARB.RES", "OLD", "zeta.res"}));
  EXPECT_EQ(Names(FindFiles("Sub\\*", Selection::kFiles, true)),
            (std::vector<std::string>{".hidden.res", "cara.res", "CARB.RES", "zeta.res"}));
  // The folder part of the pattern is found regardless of case too.
  EXPECT_EQ(Names(FindFiles("sub\\CAR?.RES", Selection::kFiles)),
            (std::vector<std::string>{"cara.res", "CARB.RES"}));
  // Names() loses the folder flag, so the entry itself is looked up here.
  const auto folders = FindFiles("Sub\\*", Selection::kFilesAndFolders);
  EXPECT_TRUE(std::find_if(folders.begin(), folders.end(), [](const FoundEntry& e) {
                return e.name == "OLD" && e.isFolder;
              }) != folders.end());
}

TEST_F(FilesInFolder, SearchCodesTellMatchesNoMatchAndMissingFolder) {
  test::WriteBytes(dir / "CAR1234.RES", BytesOf("x"));
  // A search that found something also ends with a code, the one for no more files. An existing
  // folder without a match and a folder that does not exist each give a different one.
  EXPECT_EQ(SearchFiles("CAR????.RES", Selection::kFiles).FinalCode(), kSearchNoMoreFiles);
  EXPECT_EQ(SearchFiles("ST*.P3S", Selection::kFiles).FinalCode(), kSearchFileNotFound);
  EXPECT_EQ(SearchFiles("Missing\\*", Selection::kFiles).FinalCode(), kSearchPathNotFound);
  EXPECT_EQ(SearchFiles(".\\*", Selection::kFiles).entries.size(), 1u);
}

// The file is created in lower case and each call spells it otherwise, so on a case-sensitive file
// system the calls succeed only if they look up the spelling on disk.
TEST_F(FilesInFolder, ExistingFilesAreFoundUnderAnySpelling) {
  fs::create_directory(dir / "cars");
  test::WriteBytes(dir / "cars" / "car1234.res", BytesOf("lower"));
  EXPECT_TRUE(PathExists("CARS\\CAR1234.RES"));
  EXPECT_EQ(FileSize("Cars\\Car1234.Res"), 5u);
  const auto file = ReadWholeFile("CARS\\CAR1234.RES", 100);
  ASSERT_TRUE(file);
  EXPECT_EQ(std::string(file->bytes.begin(), file->bytes.end()), "lower");
  EXPECT_TRUE(FolderExists("CARS\\"));
  EXPECT_FALSE(FolderExists("CARS\\CAR1234.RES"));
  EXPECT_TRUE(RemoveFile("CARS\\CAR1234.RES"));
  EXPECT_FALSE(fs::exists(dir / "cars" / "car1234.res"));
  EXPECT_FALSE(PathExists("CARS\\CAR1234.RES"));
}

// A file of exactly the limit is not truncated: 2048 bytes with limit 2048 come back whole, while
// limit 2047 gives 2047 bytes and sets the flag. Size alone therefore cannot tell the caller
// whether more followed.
TEST_F(FilesInFolder, ReadWholeFileStopsAtTheLimitAndTellsWhetherMoreFollowed) {
  test::WriteBytes(dir / "A.BIN", std::vector<unsigned char>(2048, 1));
  const auto exact = ReadWholeFile("A.BIN", 2048);
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->bytes.size(), 2048u);
  EXPECT_FALSE(exact->truncated);
  const auto cut = ReadWholeFile("A.BIN", 2047);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->bytes.size(), 2047u);
  EXPECT_TRUE(cut->truncated);
  EXPECT_FALSE(ReadWholeFile("MISSING.BIN", 10));
  fs::create_directory(dir / "FOLDER");
  EXPECT_FALSE(ReadWholeFile("FOLDER", 10));
}

TEST_F(FilesInFolder, ReadWholeFileGivesNothingWhenAReadFails) {
  test::WriteBytes(dir / "A.BIN", BytesOf("abc"));
  FaultFs faults;
  // The file exists and its three bytes are below the limit, so the failing first read is the only
  // reason for an empty result. Bytes read before a failure must not be passed off as the file.
  faults.FailNth(FsOp::kRead, 1);
  ScopedFileSystem use(faults);
  EXPECT_FALSE(ReadWholeFile("A.BIN", 10));
}

TEST_F(FilesInFolder, NewFilesGetCapitalsAndAnExistingSpellingIsReplacedInPlace) {
  ASSERT_TRUE(WriteWholeFile("new.cfg", Pattern(10)));
  test::WriteBytes(dir / "car1234.res", BytesOf("old"));
  ASSERT_TRUE(WriteWholeFile("CAR1234.RES", Pattern(5)));
  // Exactly two names prove both rules: the new file was created as NEW.CFG, and the write to
  // CAR1234.RES went into the existing car1234.res instead of making a second file beside it.
  EXPECT_EQ(AllNamesIn(dir.Path()), (std::set<std::string>{"NEW.CFG", "car1234.res"}));
  EXPECT_EQ(ReadBytes(dir / "car1234.res"), Pattern(5));
  ASSERT_TRUE(CopyFileContents("NEW.CFG", "copy.cfg"));
  EXPECT_TRUE(fs::exists(dir / "COPY.CFG"));
}

TEST_F(FilesInFolder, CopyIsByteForByteOverManyBlocks) {
  // 6161 bytes, so the copy does not end on a multiple of 2048.
  test::WriteBytes(dir / "SRC.BIN", Pattern(2048 * 3 + 17));
  test::WriteBytes(dir / "EMPTY.BIN", {});
  ASSERT_TRUE(CopyFileContents("SRC.BIN", "DST.BIN"));
  ASSERT_TRUE(CopyFileContents("EMPTY.BIN", "DST0.BIN"));
  EXPECT_EQ(ReadBytes(dir / "DST.BIN"), Pattern(2048 * 3 + 17));
  EXPECT_TRUE(ReadBytes(dir / "DST0.BIN").empty());
  // A missing source must not leave an empty destination behind.
  const FileStatus missing = CopyFileContents("NONE.BIN", "DST2.BIN");
  EXPECT_EQ(missing.error, FileError::kNotFound);
  EXPECT_FALSE(fs::exists(dir / "DST2.BIN"));
}

// Runs the operation once to count its steps, then once per step with that step failing.
// After each failure the destination must hold its old bytes (or not exist) and no
// temporary file may be left; an operation that still succeeds wrote the whole new file.
template <typename Operation>
void FailEachStep(const fs::path& folder, const std::vector<uint8_t>& oldDestination,
                  const std::vector<uint8_t>& newDestination, Operation operation) {
  // The operation has to write this very name in `folder`, since restoring and checking look
  // nowhere else.
  const fs::path destination = folder / "DST.BIN";
  // An empty `oldDestination` stands for no file at all, not for a file of zero bytes.
  const auto restore = [&] {
    if (oldDestination.empty()) {
      fs::remove(destination);
    } else {
      test::WriteBytes(destination, oldDestination);
    }
  };
  restore();
  // No fault is set on this one; it only counts the steps of an undisturbed run.
  FaultFs counter;
  {
    ScopedFileSystem use(counter);
    ASSERT_TRUE(operation());
  }
  ASSERT_GE(counter.Steps(), 5);  // open, write, flush, close, rename at least
  ::testing::Test::RecordProperty("fault_cases", counter.Steps());
  // The counting run created the new file, so it is undone before the names are recorded.
  restore();
  const std::set<std::string> before = AllNamesIn(folder);
  // Steps count from 1, and each round takes a fresh FaultFs so that its count starts over.
  for (int step = 1; step <= counter.Steps(); ++step) {
    FaultFs faults;
    faults.FailStep(step);
    FileStatus status;
    {
      // The block ends before the checks, which must see the folder without the fault in place.
      ScopedFileSystem use(faults);
      status = operation();
    }
    std::string where = "failing step " + std::to_string(step) + ":";
    for (const std::string& line : faults.Log()) where += "\n  " + line;
    if (status) {
      EXPECT_EQ(ReadBytes(destination), newDestination) << where;
    } else {
      EXPECT_FALSE(status.message.empty()) << where;
      if (oldDestination.empty()) {
        EXPECT_FALSE(fs::exists(destination)) << where;
      } else {
        EXPECT_EQ(ReadBytes(destination), oldDestination) << where;
      }
    }
    // The bool adds 0 or 1: one more name is right only when the operation succeeded and there was
    // no destination before. In all other cases a higher count means a leftover temporary file.
    EXPECT_EQ(AllNamesIn(folder).size(), before.size() + (status && oldDestination.empty()))
        << where;
    restore();
  }
}

TEST_F(FilesInFolder, AFailureAtAnyStepOfACopyLeavesNoPartialFile) {
  test::WriteBytes(dir / "SRC.BIN", Pattern(5000));
  const auto copy = [] { return CopyFileContents("SRC.BIN", "DST.BIN"); };
  // Only the case without an old destination is run, because a copy refuses a name that exists.
  FailEachStep(dir.Path(), {}, Pattern(5000), copy);
}

TEST_F(FilesInFolder, ACopyNeverReplacesAFileInAnySpelling) {
  test::WriteBytes(dir / "SRC.BIN", Pattern(50));
  test::WriteBytes(dir / "dst.bin", BytesOf("mine"));
  const FileStatus copied = CopyFileContents("SRC.BIN", "DST.BIN");
  EXPECT_EQ(copied.error, FileError::kExists);
  // The message carries the name as the caller spelled it, not the spelling found on disk.
  EXPECT_EQ(copied.message, "DST.BIN exists already.");
  EXPECT_EQ(ReadBytes(dir / "dst.bin"), BytesOf("mine"));
  EXPECT_EQ(AllNamesIn(dir.Path()), (std::set<std::string>{"SRC.BIN", "dst.bin"}));
}

TEST_F(FilesInFolder, AFailureAtAnyStepOfAnAtomicWriteKeepsTheOldFile) {
  const auto write = [] { return WriteWholeFile("DST.BIN", Pattern(900)); };
  FailEachStep(dir.Path(), {}, Pattern(900), write);
  // Old and new content differ in length, 30 against 900 bytes, so a mixture of both cannot pass
  // for either.
  FailEachStep(dir.Path(), Pattern(30), Pattern(900), write);
}

TEST_F(FilesInFolder, CopyReportsFullDiskReadOnlyDestinationAndLostBytes) {
  // Copied in more than one block.
  test::WriteBytes(dir / "SRC.BIN", Pattern(200000));
  // An ordinary writable folder; the read-only case comes from the fault alone. Its name does not
  // appear in the expected messages, which give the last part of the path.
  fs::create_directory(dir / "RO");
  struct Case {
    const char* what;
    std::function<void(FaultFs&)> fault;
    FileError error;
    const char* message;
  };
  // The source is 200000 bytes so that a disk full after 100000 strikes midway and a second write
  // exists to fail.
  const Case cases[] = {
      {"disk full", [](FaultFs& f) { f.DiskFullAfter(100000); }, FileError::kDiskFull,
       "Disk full writing DST.BIN."},
      {"disk full at once", [](FaultFs& f) { f.DiskFullAfter(0); }, FileError::kDiskFull,
       "Disk full writing DST.BIN."},
      {"read-only destination", [](FaultFs& f) { f.FailOpenWriteIn("RO/"); }, FileError::kOpenWrite,
       "Could not create DST.BIN."},
      {"write fails", [](FaultFs& f) { f.FailNth(FsOp::kWrite, 2); }, FileError::kWrite,
       "Could not write DST.BIN."},
      {"bytes lost", [](FaultFs& f) { f.DropHalfOfWrite(1); }, FileError::kSizeMismatch,
       "Copy of DST.BIN is incomplete."},
      {"rename fails", [](FaultFs& f) { f.FailNth(FsOp::kRename, 1); }, FileError::kReplace,
       "Could not finish copying DST.BIN."},
  };
  for (const Case& c : cases) {
    FaultFs faults;
    c.fault(faults);
    FileStatus status;
    {
      ScopedFileSystem use(faults);
      status = CopyFileContents("SRC.BIN", "RO\\DST.BIN");
    }
    EXPECT_FALSE(status) << c.what;
    EXPECT_EQ(status.error, c.error) << c.what;
    EXPECT_EQ(status.message, c.message) << c.what;
    // Catches a partial destination as well as a temporary file under another name.
    EXPECT_TRUE(AllNamesIn(dir / "RO").empty()) << c.what;
  }
}

TEST_F(FilesInFolder, AReadOnlyFileIsNotReplaced) {
  test::WriteBytes(dir / "SRC.BIN", BytesOf("new"));
  test::WriteBytes(dir / "KEEP.RES", BytesOf("old"));
  // On POSIX, renaming over a file needs rights on the folder and not on the file, so the missing
  // write bit has to be looked for before replacing.
  fs::permissions(dir / "KEEP.RES", fs::perms::owner_read | fs::perms::group_read);
  const FileStatus written = WriteWholeFile("KEEP.RES", Pattern(4));
  EXPECT_EQ(written.error, FileError::kReadOnly);
  EXPECT_EQ(written.message, "KEEP.RES is read-only.");
  // For a copy the existence of the destination decides, so the answer is kExists and not
  // kReadOnly.
  EXPECT_EQ(CopyFileContents("SRC.BIN", "keep.res").error, FileError::kExists);
  EXPECT_EQ(ReadBytes(dir / "KEEP.RES"), BytesOf("old"));
  EXPECT_EQ(AllNamesIn(dir.Path()), (std::set<std::string>{"KEEP.RES", "SRC.BIN"}));
}

TEST_F(FilesInFolder, MakeFolderRefusesEmptyAndExistingNamesInAnySpelling) {
  fs::create_directory(dir / "SpareCars");
  EXPECT_TRUE(MakeFolder(".\\SpareCars\\OLD"));
  EXPECT_TRUE(fs::is_directory(dir / "SpareCars" / "OLD"));
  EXPECT_TRUE(MakeFolder("NEW\\"));  // a trailing separator is allowed
  EXPECT_TRUE(fs::is_directory(dir / "NEW"));
  EXPECT_FALSE(MakeFolder(".\\SpareCars\\old"));
  EXPECT_FALSE(MakeFolder(".\\SpareCars\\"));
  EXPECT_FALSE(MakeFolder(""));
  // Parents are not created along the way: NOPE does not exist, so the call fails.
  EXPECT_FALSE(MakeFolder("NOPE\\SUB"));
  EXPECT_EQ(RemoveFile("NOTHERE.RES").error, FileError::kNotFound);
}

TEST_F(FilesInFolder, CurrentDirectoryIsTheProcessFolder) {
  EXPECT_EQ(fs::path(CurrentDirectory()), fs::current_path());
}

}  // namespace
}  // namespace wb
