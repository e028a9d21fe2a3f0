// The garage's file commands against the folders users really have: backups beside shape
// files, their own files under names a new set would take, links, FIFOs, a second copy of
// the editor, files that cannot be deleted, left-overs of a killed run, changes made behind
// the editor's back and a full disk. Each case shows that nothing outside the car set
// changed, that the set is whole in exactly one place, and what the user was told.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "cardata/car_image.h"
#include "cardata/res_file.h"
#include "e2e/garage_safety_fixture.h"
#include "platform/files.h"

namespace wb::test {
namespace {

const std::string kCars = "garage/CARS";
const std::string kOld = "garage/SpareCars/OLD";

std::set<std::string> Joined(std::set<std::string> a, const std::set<std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// --- A backup beside a shape file is never part of the set ------------------------------

struct SetCommand {
  const char* name;
  std::string keys;
  std::vector<std::string> ansxIn;  // the folders that hold the whole ANSX set afterwards
  std::vector<std::string> newcIn;  // the same for its copy under the base NEWC
  std::set<std::string> mayChange;  // the set's own files, old and new
};

std::vector<SetCommand> SetCommands() {
  const auto ansx = SetPaths(kCars, "ANSX");
  return {
      {"move", "F9 Enter F2", {kOld}, {}, Joined(ansx, SetPaths(kOld, "ANSX"))},
      {"copy", "F5 \"NEWC\" Enter", {kCars}, {kCars}, SetPaths(kCars, "NEWC")},
      {"rename", "F6 \"NEWC\" Enter", {}, {kCars}, Joined(ansx, SetPaths(kCars, "NEWC"))},
      {"delete", "F8 y", {}, {}, ansx},
  };
}

TEST_F(GarageSafetyTest, ABackupBesideAShapeFileStaysWhereItIsUntouched) {
  for (const SetCommand& command : SetCommands()) {
    fs::remove_all(Spares() / "OLD");
    fs::create_directory(Spares() / "OLD");
    WriteBytes(Cars() / "STANSX.BAK", ansx_.at("STANSX.P3S"));
    WriteBytes(Cars() / "stansx.p3s.old", {1, 2, 3});
    for (const auto& [name, bytes] : ansx_) WriteBytes(Cars() / name, bytes);
    for (const char* name : {"CARNEWC.RES", "STNEWC.P3S", "STDANEWC.PVS", "STDBNEWC.PVS"}) {
      fs::remove(Cars() / name);
    }
    const Tree before = Disk();
    const SessionResult run = Run(command.keys);
    const Tree after = Disk();
    for (const std::string& path : Changed(before, after)) {
      EXPECT_TRUE(command.mayChange.contains(path)) << command.name << " changed " << path;
    }
    EXPECT_EQ(FoldersHolding(after, ansx_, "ANSX", "ANSX"), command.ansxIn) << command.name;
    EXPECT_EQ(FoldersHolding(after, ansx_, "ANSX", "NEWC"), command.newcIn) << command.name;
    EXPECT_TRUE(ErrorsOf(run).empty()) << command.name;
  }
}

// --- Every file of a new set is checked for a collision before anything is written -------

TEST_F(GarageSafetyTest, AFileANewSetWouldTakeIsNeverOverwritten) {
  struct Case {
    const char* keys;
    fs::path file;  // the user's own file, under a name the new set would take or join
    std::vector<unsigned char> bytes;
    const char* box;
  };
  // A name the list shows is in use; one it does not show is in use by the file named.
  const std::vector<unsigned char> work = {'w', 'o', 'r', 'k'};
  const Case cases[] = {
      {"F5 \"NEWC\" Enter", Cars() / "stnewc.p3s", work,
       "Error: Bad Input | That car base name is already in use: stnewc.p3s exists already."},
      {"F6 \"NEWC\" Enter", Cars() / "STDANEWC.VSH", work,  // the other extension
       "Error: Bad Input | That car base name is already in use: STDANEWC.VSH exists already."},
      {"F5 \"NEWC\" Enter", Cars() / "carnewc.res", CarFileBuilder().LongName("Mine").Build(),
       "Error: Bad Input | That car base name is already in use."},
      {"F9 Enter F2", Spares() / "OLD" / "stdbansx.pvs", work,
       "Error: Move Car ANSX to Spares | Car files colision detected."},
  };
  for (const Case& c : cases) {
    WriteBytes(c.file, c.bytes);
    const Tree before = Disk();
    const SessionResult run = Run(c.keys);
    EXPECT_TRUE(Changed(before, Disk()).empty()) << c.keys;
    EXPECT_EQ(ErrorsOf(run), std::vector<std::string>{c.box}) << c.keys;
    fs::remove(c.file);
  }
}

TEST_F(GarageSafetyTest, AFolderThatCannotBeListedRefusesTheCommand) {
  // The cars folder can be written to but no longer listed (as a write-only folder).
  FaultFs counting;
  Run("", &counting);
  FaultFs unlisted;
  unlisted.FailNth(FsOp::kListFolder, counting.Calls(FsOp::kListFolder) + 1);
  const Tree before = Disk();
  const SessionResult run = Run("F5 \"NEWC\" Enter", &unlisted);
  EXPECT_TRUE(unlisted.Fired());
  EXPECT_TRUE(Changed(before, Disk()).empty());
  EXPECT_EQ(ErrorsOf(run),
            std::vector<std::string>{"Error: Copy Car ANSX | Could not list CARS\\."});
}

// --- The save's temporary file is the program's own -----------------------------------------

TEST_F(GarageSafetyTest, ALinkPlantedBesideTheCarFileDoesNotCatchTheSave) {
  fs::create_symlink("../../outside/precious.txt", Cars() / ".CARANSX.RES.TMP");
  const Tree before = Disk();
  const SessionResult run = Run("Enter Tab Up F10 y");
  const Tree after = Disk();
  EXPECT_EQ(Changed(before, after), std::set<std::string>{kCars + "/CARANSX.RES"});
  EXPECT_EQ(after.at(kCars + "/CARANSX.RES").kind, "file");
  DecodedCar saved;
  EXPECT_TRUE(DecodeCarFile(after.at(kCars + "/CARANSX.RES").bytes, saved));
  EXPECT_TRUE(ErrorsOf(run).empty());
}

// --- One program per garage -------------------------------------------------------------

TEST_F(GarageSafetyTest, ASecondCopySaysTheGarageIsInUseAndEndsWithoutWriting) {
  fs::remove(Garage() / kSettingsFileName);  // a first start would create it
  for (const fs::path& held : {Garage(), Cars()}) {
    FolderLock otherCopy;
    ASSERT_TRUE(otherCopy.Acquire(held.string() + "/"));
    ASSERT_TRUE(otherCopy.Held());
    if (held == Cars()) {
      const auto record = EncodeSettings(Settings{"VGA", "CARS\\", ".\\SpareCars\\"});
      WriteBytes(Garage() / kSettingsFileName, {record.begin(), record.end()});
    }
    const Tree before = Disk();
    const SessionResult run = Run("");
    EXPECT_EQ(run.exitCode, kGarageInUseExitCode) << held << ": ends at once, with no key";
    EXPECT_EQ(run.errorOutput, "wrenchbay: Another copy of the editor is using this garage.\n")
        << held;
    EXPECT_EQ(BoxesOf(run),
              std::vector<std::string>{"Error: Garage In Use | Another copy of the editor is using "
                                       "this garage."})
        << held;
    EXPECT_TRUE(Changed(before, Disk()).empty()) << held;
  }
  // Once the other copy has gone, the garage is free again.
  EXPECT_EQ(Run("Esc y").exitCode, 0);
}

// --- Delete and move stop in a state every list shows, and say so --------------------------

TEST_F(GarageSafetyTest, ADeleteThatCannotFinishLeavesAListedCarAndSaysWhatIsLeft) {
  FaultFs immutable;
  immutable.FailRemoveOf("STDAANSX");
  const Tree before = Disk();
  const SessionResult run = Run("F8 y Enter", &immutable);
  EXPECT_EQ(Changed(before, Disk()), std::set<std::string>{kCars + "/STANSX.P3S"});
  ASSERT_EQ(ErrorsOf(run).size(), 1u);
  EXPECT_EQ(ErrorsOf(run)[0],
            "Error: Delete Car ANSX | Could not delete STDAANSX.PVS. Left in CARS\\: 3 files.");
  EXPECT_EQ(Trimmed(run.LastFrame(), 60, 56, 11), "ANSX  Ansix") << "still listed";
}

TEST_F(GarageSafetyTest, AMoveThatCannotDeleteTheOldSetKeepsBothAndSaysWhere) {
  FaultFs immutable;
  immutable.FailRemoveOf("CARS/STDBANSX");
  const SessionResult run = Run("F9 Enter F2 Enter", &immutable);
  const Tree after = Disk();
  EXPECT_EQ(FoldersHolding(after, ansx_, "ANSX", "ANSX"), std::vector<std::string>{kOld});
  EXPECT_TRUE(after.contains(kCars + "/CARANSX.RES"));
  EXPECT_TRUE(after.contains(kCars + "/STDBANSX.PVS"));
  ASSERT_EQ(ErrorsOf(run).size(), 1u);
  EXPECT_EQ(
      ErrorsOf(run).back(),
      "Error: Move Car ANSX to Spares | Copied to .\\SpareCars\\OLD\\. Could... (see the full "
      "list on standard error)");
  EXPECT_NE(run.errorOutput.find("Left in CARS\\: STDBANSX.PVS, CARANSX.RES."), std::string::npos);
}

// --- A kill at any step leaves whole sets, and the next start clears what it left ----------

struct KilledCommand {
  const char* name;
  std::string keys;
  bool setMayGo;  // the command removes the ANSX set from CARS when it finishes
  // Done after the garage is put back: a hard link of the car file outside the garage, whose
  // save (shorter than the file, as the loader keeps only 32 characters of a description
  // line) is written in place.
  bool hardLinked = false;
  // The car file is a symbolic link to a file outside the garage.
  bool linked = false;
};

// The files of one car set in one folder, by the base they are named with.
std::set<std::string> SetFilesIn(const Tree& tree, const std::string& folder,
                                 const std::string& base) {
  std::set<std::string> found;
  for (const std::string& path : SetPaths(folder, base)) {
    if (tree.contains(path)) found.insert(path);
  }
  return found;
}

TEST_F(GarageSafetyTest, AKillAtAnyStepLeavesWholeListedCarsAndTheNextStartClearsUp) {
  const KilledCommand commands[] = {
      {"save", "Enter Tab Up F10 y", false},
      {"save of a hard-linked car", "Enter Tab Up F10 y", false, true},
      {"save of a linked car", "Enter Tab Up F10 y", false, false, true},
      {"copy", "F5 \"NEWC\" Enter", false},
      {"rename", "F6 \"NEWC\" Enter", true},
      {"move", "F9 Enter F2", true},
      {"delete", "F8 y", true},
  };
  const Tree pristine = Disk();
  const fs::path backup = Outside() / "backup.res";
  const std::string backupPath = "outside/backup.res";
  const auto restore = [&](const KilledCommand& command) {
    fs::remove_all(Garage());
    fs::remove(backup);
    for (const auto& [path, entry] : pristine) {
      const fs::path full = root_.Path() / path;
      if (entry.kind == "folder") fs::create_directories(full);
      if (entry.kind == "file") WriteBytes(full, entry.bytes);
    }
    fs::remove(Outside() / "real.res");
    if (command.linked) {
      fs::rename(Cars() / "CARANSX.RES", Outside() / "real.res");
      fs::create_symlink("../../outside/real.res", Cars() / "CARANSX.RES");
    }
    if (command.hardLinked) {
      WriteCar(
          Cars(), "ANSX",
          CarFileBuilder().LongName("Ansix").SimPattern('A').Description({std::string(60, 'x')}));
      fs::create_hard_link(Cars() / "CARANSX.RES", backup);
    }
  };
  FaultFs atStart;
  Run("", &atStart);
  for (const KilledCommand& command : commands) {
    if (command.linked && !test::CanMakeSymlinks()) continue;  // where links can be made
    restore(command);
    const Tree arranged = Disk();
    FaultFs counting;
    Run(command.keys, &counting);
    int cases = 0;
    for (int step = atStart.Steps() + 1; step <= counting.Steps(); ++step, ++cases) {
      restore(command);
      FaultFs killed;
      killed.KillAtStep(step);
      Run(command.keys, &killed);
      Run("");  // the next start
      const Tree after = Disk();
      const std::string where = std::string(command.name) + " killed at step " +
                                std::to_string(step) + killed.FailedCalls();
      for (const auto& [path, entry] : after) {
        EXPECT_NE(fs::path(path).filename().string().front(), '.') << where << ": " << path;
      }
      // Every set is whole, or not there at all: no shape file is left without its resource
      // file, and a listed car has its whole set (but while a delete takes it apart).
      for (const std::string& folder : {kCars, kOld}) {
        for (const char* base : {"ANSX", "NEWC"}) {
          const std::set<std::string> files = SetFilesIn(after, folder, base);
          const bool deleting = std::string(command.name) == "delete" &&
                                std::string(base) == "ANSX" && folder == kCars &&
                                files.contains(folder + "/" + ResFileName(base));
          EXPECT_TRUE(files.empty() || files.size() == 4 || deleting)
              << where << ": " << files.size() << " files of " << base << " in " << folder;
        }
      }
      for (const std::string& path : SetPaths(kCars, "BOLT")) {
        EXPECT_EQ(after.at(path), pristine.at(path)) << where;
      }
      EXPECT_EQ(after.at("outside/precious.txt"), pristine.at("outside/precious.txt")) << where;
      const auto ansxIn = FoldersHolding(after, ansx_, "ANSX", "ANSX");
      const auto newcIn = FoldersHolding(after, ansx_, "ANSX", "NEWC");
      const std::string name = command.name;
      if (name == "copy") {
        EXPECT_EQ(ansxIn, std::vector<std::string>{kCars}) << where;
      }
      if (name == "rename" || name == "move") {
        EXPECT_EQ(ansxIn.size() + newcIn.size(), 1u) << "the set is whole in one place, " << where;
      }
      if (name.starts_with("save")) {
        const std::string holder = command.linked ? "outside/real.res" : kCars + "/CARANSX.RES";
        DecodedCar car;
        EXPECT_TRUE(DecodeCarFile(after.at(holder).bytes, car))
            << "the old or the new car, whole, " << where;
        EXPECT_EQ(after.at(kCars + "/CARANSX.RES").kind, command.linked ? "link" : "file") << where;
      }
      if (command.hardLinked) {
        EXPECT_EQ(after.at(backupPath), after.at(kCars + "/CARANSX.RES")) << "one file, " << where;
        EXPECT_EQ(test::HardLinkCount(backup), 2u) << where;
        const std::set<std::string> changed = Changed(arranged, after);
        for (const std::string& path : changed) {
          EXPECT_TRUE(path == backupPath || path == kCars + "/CARANSX.RES")
              << where << ": " << path;
        }
      }
    }
    EXPECT_GT(cases, 5) << command.name;
    RecordProperty(std::string(command.name) + "_kill_cases", cases);
  }
}

// --- Left-overs of a killed run are cleared, and never block a save -----------------------

TEST_F(GarageSafetyTest, TheStartRemovesTheProgramsStaleTemporaryFilesAndNothingElse) {
  WriteBytes(Cars() / ".CARANSX.RES.0123456789AB.TMP", {1});
  WriteBytes(Spares() / "OLD" / ".STVINT.P3S.00000000000A.TMP", {2});
  WriteBytes(Garage() / ".PITCREW3.CFG.FFFFFFFFFFFF.TMP", {3});
  // A recovery file (of a car that is not opened here) is not a temporary file.
  WriteBytes(Cars() / ".CARVINT.RES.RECOVER", {4});
  // A left-over under the name temporary files once had, that cannot be written over.
  fs::create_directory(Cars() / ".CARANSX.RES.TMP");
  const Tree before = Disk();
  const SessionResult run = Run("Enter Tab Up F10 y");
  const std::set<std::string> changed = Changed(before, Disk());
  EXPECT_EQ(changed,
            (std::set<std::string>{kCars + "/CARANSX.RES", kCars + "/.CARANSX.RES.0123456789AB.TMP",
                                   kOld + "/.STVINT.P3S.00000000000A.TMP",
                                   "garage/.PITCREW3.CFG.FFFFFFFFFFFF.TMP"}));
  EXPECT_TRUE(ErrorsOf(run).empty());
}

// --- FIFOs, devices and folders are reported, never waited on or copied --------------------

TEST_F(GarageSafetyTest, AFifoOrADeviceNamedLikeACarFileIsReportedWithoutWaiting) {
  struct Case {
    const char* keys;
    fs::path odd;
    bool fifo;  // else a link to /dev/zero
    const char* box;
  };
  const Case cases[] = {
      {"F5 \"NEWC\" Enter", Cars() / "STDBANSX.PVS", true,
       "Error: Copy Car ANSX | STDBANSX.PVS is not a regular file."},
      {"F9 Enter F2", Cars() / "STDAANSX.PVS", false,
       "Error: Move Car ANSX to Spares | STDAANSX.PVS is not a regular file."},
      {"F8 y", Cars() / "STANSX.P3S", true,
       "Error: Delete Car ANSX | STANSX.P3S is not a regular file."},
      {"", Cars() / "CARPIPE.RES", true,
       "Error: Bad Car File | CARS\\CARPIPE.RES: A FIFO, not a car file"},
  };
  for (const Case& c : cases) {
    fs::remove(c.odd);
    if (c.fifo) {
      if (!test::MakeFifo(c.odd)) GTEST_SKIP() << "this host has no FIFOs";
    } else {
      fs::create_symlink("/dev/zero", c.odd);
    }
    const Tree before = Disk();
    const SessionResult run = Run(c.keys);
    EXPECT_TRUE(Changed(before, Disk()).empty()) << c.keys;
    const std::vector<std::string> boxes = ErrorsOf(run);
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), c.box), boxes.end()) << c.keys;
    fs::remove(c.odd);
    WriteCarSet(Cars(), "ANSX", CarFileBuilder().LongName("Ansix").SimPattern('A'));
  }
}

TEST_F(GarageSafetyTest, AFifoInPlaceOfTheSettingsFileIsReportedAndTheProgramGoesOn) {
  fs::remove(Garage() / kSettingsFileName);
  if (!test::MakeFifo(Garage() / kSettingsFileName)) GTEST_SKIP() << "this host has no FIFOs";
  const Tree before = Disk();
  const SessionResult run = Run("Enter Esc y");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(Changed(before, Disk()).empty());
  EXPECT_EQ(BoxesOf(run).front(), "Error: Settings File | PITCREW3.CFG is not a regular file.");
}

// --- A save keeps what makes the file the user's -------------------------------------------

TEST_F(GarageSafetyTest, ASaveKeepsPermissionBitsLinksAndHardLinks) {
  const fs::path car = Cars() / "CARANSX.RES";
  struct Case {
    const char* what;
    std::function<void()> arrange;
    fs::path written;  // where the new bytes must be
  };
  const Case cases[] = {
      {"private file",
       [&] { fs::permissions(car, fs::perms::owner_read | fs::perms::owner_write); }, car},
      {"symbolic link",
       [&] {
         fs::rename(car, Outside() / "real.res");
         fs::create_symlink("../../outside/real.res", car);
       },
       Outside() / "real.res"},
      {"hard link", [&] { fs::create_hard_link(car, Outside() / "backup.res"); },
       Outside() / "backup.res"},
  };
  for (const Case& c : cases) {
    fs::remove(car);
    WriteCarSet(Cars(), "ANSX", CarFileBuilder().LongName("Ansix").SimPattern('A'));
    fs::remove(Outside() / "real.res");
    fs::remove(Outside() / "backup.res");
    c.arrange();
    const Tree before = Disk();
    const SessionResult run = Run("Enter Tab Up F10 y");
    const Tree after = Disk();
    EXPECT_TRUE(ErrorsOf(run).empty()) << c.what;
    const std::string written = c.written.lexically_relative(root_.Path()).generic_string();
    ASSERT_TRUE(before.contains(written) && after.contains(written)) << c.what << ": " << written;
    EXPECT_NE(after.at(written).bytes, before.at(written).bytes) << c.what;
    for (const std::string& path : Changed(before, after)) {
      EXPECT_TRUE(path == written || (path == kCars + "/CARANSX.RES" && c.what[0] == 'h'))
          << c.what << " changed " << path;
    }
    EXPECT_EQ(after.at(written).permissions, before.at(written).permissions) << c.what;
    EXPECT_EQ(after.at(kCars + "/CARANSX.RES").kind, before.at(kCars + "/CARANSX.RES").kind);
    if (c.what[0] == 'h') {
      EXPECT_EQ(test::HardLinkCount(car), 2u);
    }
  }
}

TEST_F(GarageSafetyTest, ASaveIntoAFolderThatTakesNoNewFileWritesTheFileInPlace) {
  FaultFs readOnlyFolder;
  readOnlyFolder.ReadOnlyFolder("CARS/");
  const Tree before = Disk();
  const SessionResult run = Run("Enter Tab Up F10 y", &readOnlyFolder);
  EXPECT_TRUE(readOnlyFolder.Fired());
  EXPECT_EQ(Changed(before, Disk()), std::set<std::string>{kCars + "/CARANSX.RES"});
  EXPECT_TRUE(ErrorsOf(run).empty()) << "the save went through";
}

// --- A save asks before it overwrites a change made outside the editor -----------------------

TEST_F(GarageSafetyTest, ASaveAsksBeforeItOverwritesAChangeMadeOutside) {
  const std::vector<unsigned char> outsideChange =
      CarFileBuilder().LongName("Changed elsewhere").Build();
  const auto changeAfterOpening = [&](const Frame&, std::size_t frame) {
    if (frame == 1) WriteBytes(Cars() / "CARANSX.RES", outsideChange);  // the Engine screen
  };
  const std::string question =
      "Info: Car File Changed | The car file was changed outside the editor. Overwrite?";

  const SessionResult declined = Run("Enter Tab Up F10 y n", nullptr, changeAfterOpening);
  EXPECT_EQ(BoxesOf(declined).back(), question);
  EXPECT_EQ(ReadBytes(Cars() / "CARANSX.RES"), outsideChange);

  WriteBytes(Cars() / "CARANSX.RES", ansx_.at("CARANSX.RES"));
  const SessionResult agreed = Run("Enter Tab Up F10 y y", nullptr, changeAfterOpening);
  EXPECT_EQ(BoxesOf(agreed).back(), question);
  DecodedCar saved;
  ASSERT_TRUE(DecodeCarFile(ReadBytes(Cars() / "CARANSX.RES"), saved));
  EXPECT_EQ(saved.carTexts.longName, "Ansix");

  // Without a change outside, nothing is asked beyond the save itself; a second save after
  // the first does not take the editor's own write for a change.
  const SessionResult unchanged = Run("Enter Tab Up F10 y Up F10 y");
  for (const std::string& box : BoxesOf(unchanged)) EXPECT_NE(box, question);
  EXPECT_TRUE(ErrorsOf(unchanged).empty());
}

// --- Problems are told, once, in the program's own words -----------------------------------

TEST_F(GarageSafetyTest, SettingsProblemsAndAMissingCarsFolderAreToldOnce) {
  const auto good = EncodeSettings(Settings{"VGA", "CARS\\", ".\\SpareCars\\"});
  std::vector<unsigned char> damaged(good.begin(), good.end());
  damaged[0] = 200;  // a video driver longer than its field
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* box;
  };
  const Case cases[] = {
      {"empty", [&] { WriteBytes(Garage() / kSettingsFileName, {}); },
       "Error: Settings File | PITCREW3.CFG holds no settings record."},
      {"short",
       [&] {
         WriteBytes(Garage() / kSettingsFileName,
                    std::vector<unsigned char>(kSettingsRecordSize - 1, 0));
       },
       "Error: Settings File | PITCREW3.CFG holds no settings record."},
      {"garbage", [&] { WriteBytes(Garage() / kSettingsFileName, damaged); },
       "Error: Settings File | PITCREW3.CFG holds damaged settings."},
      {"no cars folder", [&] { fs::remove_all(Cars()); },
       "Error: Cars Folder | The cars folder CARS\\ does not exist."},
  };
  for (const Case& c : cases) {
    WriteBytes(Garage() / kSettingsFileName, {good.begin(), good.end()});
    c.arrange();
    const Tree before = Disk();
    const SessionResult run = Run("Enter F9 F9");
    EXPECT_EQ(BoxesOf(run).front(), c.box) << c.what;
    EXPECT_EQ(BoxOn(run.frames.at(1)), "") << c.what << ": told once";
    EXPECT_TRUE(Changed(before, Disk()).empty()) << c.what;
  }
}

TEST_F(GarageSafetyTest, AFullDiskIsCalledAFullDisk) {
  struct Case {
    const char* keys;
    uint64_t room;
    const char* box;
  };
  // Room for a little, or for the copy's journal (138 bytes) and a little.
  const Case cases[] = {
      {"Enter Tab Up F10 y", 10,
       "Error: Save Car ANSX | Incomplete write on RES file. The disk is full."},
      {"F5 \"NEWC\" Enter", 10, "Error: Copy Car ANSX | Disk full writing to CARS\\."},
      {"F5 \"NEWC\" Enter", 150, "Error: Copy Car ANSX | Disk full writing STNEWC.P3S."},
  };
  for (const Case& c : cases) {
    FaultFs full;
    full.DiskFullAfter(c.room);
    const Tree before = Disk();
    const SessionResult run = Run(c.keys, &full);
    EXPECT_EQ(ErrorsOf(run), std::vector<std::string>{c.box}) << c.keys;
    EXPECT_TRUE(Changed(before, Disk()).empty()) << c.keys;
  }
}

}  // namespace
}  // namespace wb::test
