// The garage's names against what users' folders hold: spare folders whose names hold "\",
// spare folders that are links to elsewhere, two car files of one name in other letters, and
// entries named like car files that are no files; and the lock, which follows the cars and
// spare cars folders wherever the Config screen or the Garage makes them. Each case shows
// that nothing outside the car set changed, that the set is whole in exactly one place,
// what the user was told, and that nothing hidden was left.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e/garage_safety_fixture.h"
#include "platform/files.h"

namespace wb::test {
namespace {

const std::string kCars = "garage/CARS";
const std::string kSpares = "garage/SpareCars";

// The names that start with "." anywhere in the tree: temporary or partial files.
std::vector<std::string> HiddenIn(const Tree& tree) {
  std::vector<std::string> hidden;
  for (const auto& [path, entry] : tree) {
    if (fs::path(path).filename().string().front() == '.') hidden.push_back(path);
  }
  return hidden;
}

std::set<std::string> Joined(std::set<std::string> a, const std::set<std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// Whether another program could take the folder's lock now (it is let go).
bool FreeForAnotherCopy(const fs::path& folder) {
  FolderLock other;
  return other.Acquire(folder.string() + "/").ok && other.Held();
}

// --- Spare folders lead only into the spare cars folder -------------------------------------

TEST_F(GarageSafetyTest, ASpareFolderIsEnteredOnlyWhenItsNameIsPlainAndItLeadsInsideTheSpares) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string keys;    // open the pane, the cursor on the folder, Enter, the box away, F2
    std::string box;     // what Enter says ("" when it enters the folder)
    std::string ansxIn;  // where the set is afterwards
  };
  const std::string outside = "x\\..\\..\\..\\outside";  // from the spares, two folders up
  const Case cases[] = {
      {"a name holding \\ that walks out of the garage",
       [&] {
         fs::create_directory(Spares() / "x");
         fs::create_directory(Spares() / outside);
       },
       "F9 Down Down Enter Enter F2",  // rows: OLD, x, and that one
       "Error: Load Folder | A folder whose name holds \\ or / cannot be opened.", kSpares},
      {"a link to a folder outside the garage",
       [&] { fs::create_directory_symlink("../../outside", Spares() / "AWAY"); },
       "F9 Enter Enter F2", "Error: Load Folder | AWAY leads outside the spare cars folder.",
       kSpares},
      {"a link to the cars folder",
       [&] { fs::create_directory_symlink("../CARS", Spares() / "CARLINK"); }, "F9 Enter Enter F2",
       "Error: Load Folder | CARLINK leads outside the spare cars folder.", kSpares},
      {"a link to a folder of the spares",
       [&] { fs::create_directory_symlink("OLD", Spares() / "ALSO"); }, "F9 Enter F2", "",
       kSpares + "/OLD"},
  };
  for (const Case& c : cases) {
    c.arrange();
    const Tree before = Disk();
    const SessionResult run = Run(c.keys);
    const Tree after = Disk();
    for (const std::string& path : Changed(before, after)) {
      EXPECT_TRUE(Joined(SetPaths(kCars, "ANSX"), SetPaths(c.ansxIn, "ANSX")).contains(path))
          << c.what << " changed " << path;
    }
    EXPECT_EQ(FoldersHolding(after, ansx_, "ANSX", "ANSX"), std::vector<std::string>{c.ansxIn})
        << c.what;
    EXPECT_EQ(ErrorsOf(run),
              c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box})
        << c.what;
    EXPECT_TRUE(HiddenIn(after).empty()) << c.what;
    // As it was for the next case: the set in CARS, the spares as made.
    for (const auto& [name, bytes] : ansx_) {
      WriteBytes(Cars() / name, bytes);
      fs::remove(Spares() / name);
      fs::remove(Spares() / "OLD" / name);
      fs::remove(Outside() / name);
    }
    for (const std::string& odd : {std::string("x"), outside, std::string("AWAY"),
                                   std::string("CARLINK"), std::string("ALSO")}) {
      fs::remove(Spares() / odd);
    }
  }
}

TEST_F(GarageSafetyTest, ALocationThatComesToLeadOutsideRefusesTheSetCommands) {
  WriteCarSet(Spares() / "OLD", "VINT", CarFileBuilder().LongName("Vintage"));
  struct Case {
    const char* keys;
    const char* box;
  };
  const Case cases[] = {
      {"F9 Enter F2",
       "Error: Move Car ANSX to Spares | .\\SpareCars\\OLD\\ leads outside the spare cars "
       "folder."},
      {"F9 Enter F3",
       "Error: Copy Spare Car VINT to Cars | .\\SpareCars\\OLD\\ leads outside the spare cars "
       "folder."},
  };
  for (const Case& c : cases) {
    // Once the pane shows the folder's cars, the folder is swapped for a link to outside.
    fs::create_directory(Outside() / "OLD");
    Tree before;
    const SessionResult run = Run(c.keys, nullptr, [&](const Frame&, std::size_t frame) {
      if (frame != 2) return;
      fs::rename(Spares() / "OLD", Outside() / "OLD" / "kept");
      fs::create_directory_symlink("../../outside/OLD", Spares() / "OLD");
      before = Disk();
    });
    EXPECT_EQ(ErrorsOf(run), std::vector<std::string>{c.box}) << c.keys;
    EXPECT_TRUE(Changed(before, Disk()).empty()) << c.keys;
    fs::remove(Spares() / "OLD");
    fs::rename(Outside() / "OLD" / "kept", Spares() / "OLD");
    fs::remove_all(Outside() / "OLD");
  }
}

TEST_F(GarageSafetyTest, AFolderWhoseWayCannotBeToldIsNotEntered) {
  FaultFs counting;
  Run("F9", &counting);
  FaultFs noRealPath;
  noRealPath.FailNth(FsOp::kRealPath, counting.Calls(FsOp::kRealPath) + 1);
  const Tree before = Disk();
  const SessionResult run = Run("F9 Enter Enter F2", &noRealPath);
  EXPECT_TRUE(noRealPath.Fired());
  EXPECT_EQ(ErrorsOf(run),
            std::vector<std::string>{"Error: Load Folder | Could not tell where OLD leads."});
  // F2 moved the set into the spare cars folder itself, where the pane still was.
  EXPECT_EQ(FoldersHolding(Disk(), ansx_, "ANSX", "ANSX"), std::vector<std::string>{kSpares});
  for (const std::string& path : Changed(before, Disk())) {
    EXPECT_TRUE(Joined(SetPaths(kCars, "ANSX"), SetPaths(kSpares, "ANSX")).contains(path)) << path;
  }
}

TEST_F(GarageSafetyTest, ASpareFolderThatCannotBeReadIsSaidSoAndNothingMoves) {
  struct Case {
    const char* unreadable;  // the end of the folder's path
    const char* keys;        // open the pane (and enter OLD), the box away, then F2
    const char* box;
  };
  const Case cases[] = {
      {"SpareCars", "F9 Enter F2", "Error: Spare Cars | The folder .\\SpareCars\\ cannot be read."},
      {"SpareCars/OLD", "F9 Enter Enter F2",
       "Error: Spare Cars | The folder .\\SpareCars\\OLD\\ cannot be read."},
  };
  for (const Case& c : cases) {
    FaultFs unreadable;
    unreadable.FailListingOf(c.unreadable);
    const Tree before = Disk();
    const SessionResult run = Run(c.keys, &unreadable);
    EXPECT_TRUE(unreadable.Fired()) << c.unreadable;
    // Not offered to be made, not shown as empty: the user is told, and F2 goes nowhere new.
    const std::vector<std::string> errors = ErrorsOf(run);
    ASSERT_FALSE(errors.empty()) << c.unreadable;
    EXPECT_EQ(errors.front(), c.box) << c.unreadable;
    for (const std::string& path : Changed(before, Disk())) {
      EXPECT_TRUE(Joined(SetPaths(kCars, "ANSX"), SetPaths(kSpares, "ANSX")).contains(path))
          << c.unreadable << " changed " << path;
    }
  }
}

// --- Two car files of one name in other letters ---------------------------------------------

TEST_F(GarageSafetyTest, TwoCarFilesOfOneNameInOtherLettersAreOneRowAndNeitherIsTaken) {
  WriteBytes(Cars() / "carjagu.res", CarFileBuilder().LongName("Small letters").Build());
  WriteBytes(Cars() / "CarJagu.Res", CarFileBuilder().LongName("Mixed letters").Build());
  WriteShapeFiles(Cars(), "JAGU", {"ST", "STDA", "STDB"}, true);
  const std::string both = "Both CarJagu.Res and carjagu.res exist.";
  struct Case {
    const char* keys;  // the cursor on row 3, JAGU
    std::string box;
  };
  const Case cases[] = {
      {"Down Down Enter", "Error: Open Car JAGU | " + both},
      {"Down Down F4", "Error: Open Car JAGU | " + both},
      {"Down Down F5 \"NEWC\" Enter", "Error: Copy Car JAGU | " + both},
      {"Down Down F6 \"NEWC\" Enter", "Error: Rename Car JAGU | " + both},
      {"Down Down F8 y", "Error: Delete Car JAGU | " + both},
      {"Down Down F9 F2", "Error: Move Car JAGU to Spares | " + both},
  };
  for (const Case& c : cases) {
    const Tree before = Disk();
    const SessionResult run = Run(c.keys);
    EXPECT_TRUE(Changed(before, Disk()).empty()) << c.keys;
    EXPECT_EQ(ErrorsOf(run), std::vector<std::string>{c.box}) << c.keys;
    EXPECT_EQ(Trimmed(run.LastFrame(), 580, 1, 6), "Garage") << c.keys << ": no car was opened";
  }
  const Frame listed = Run("").LastFrame();
  EXPECT_EQ(Trimmed(listed, 60, 48 + 8 * 3, 26), "JAGU  Mixed letters");
  EXPECT_EQ(Trimmed(listed, 60, 48 + 8 * 4, 26), "") << "listed once";
  EXPECT_EQ(TextAt(listed, 212, 72 + 8 * 3, 3), "  3") << "cars counted";
}

TEST_F(GarageSafetyTest, ASaveRefusesWhenAFileOfTheSameNameInOtherLettersCameMeanwhile) {
  const std::vector<unsigned char> twin = CarFileBuilder().LongName("Twin").Build();
  const SessionResult run = Run("Enter Tab Up F10 y", nullptr, [&](const Frame&, std::size_t n) {
    if (n == 1) WriteBytes(Cars() / "CarAnsx.Res", twin);  // the Engine screen
  });
  EXPECT_EQ(ErrorsOf(run), std::vector<std::string>{
                               "Error: Save Car ANSX | Both CARANSX.RES and CarAnsx.Res exist."});
  EXPECT_EQ(ReadBytes(Cars() / "CARANSX.RES"), ansx_.at("CARANSX.RES"));
  EXPECT_EQ(ReadBytes(Cars() / "CarAnsx.Res"), twin);
  EXPECT_TRUE(HiddenIn(Disk()).empty());
}

// --- What an entry named like a car file is ----------------------------------------------

TEST_F(GarageSafetyTest, AFolderNamedLikeACarFileIsCalledAFolder) {
  fs::create_directory(Cars() / "CARDIRS.RES");
  const Tree before = Disk();
  const SessionResult run = Run("");
  EXPECT_EQ(ErrorsOf(run),
            std::vector<std::string>{
                "Error: Bad Car File | CARS\\CARDIRS.RES: A folder, not a car file"});
  EXPECT_TRUE(Changed(before, Disk()).empty());
}

// --- The lock follows the garage's folders -----------------------------------------------

// Whether each folder could be locked by another program, at every frame of a run.
struct LockWatch {
  std::vector<fs::path> folders;
  std::vector<std::vector<bool>> freeAtFrame;
  void operator()(const Frame&, std::size_t) {
    std::vector<bool> free;
    for (const fs::path& folder : folders) free.push_back(FreeForAnotherCopy(folder));
    freeAtFrame.push_back(free);
  }
};

// The Config screen's cars folder row changed from "CARS\" to "CARS2\".
std::string CarsFolderEdited() {
  return "Home Down Enter " + RepeatKey("Backspace", 5) + "\"CARS2\\\" Enter";
}

TEST_F(GarageSafetyTest, AFolderTheConfigScreenSavesIsLockedAndTheOldOneLetGo) {
  fs::create_directory(Garage() / "CARS2");
  WriteCarSet(Garage() / "CARS2", "KITE", CarFileBuilder().LongName("Kite"));
  LockWatch watch{{Garage() / "CARS2", Cars()}, {}};
  // Saved without a restart, then back to the Garage, which lists the new folder.
  const SessionResult run = Run(CarsFolderEdited() + " F10 y n F1", nullptr, std::ref(watch));
  ASSERT_GE(watch.freeAtFrame.size(), 2u);
  EXPECT_EQ(watch.freeAtFrame.front(), (std::vector<bool>{true, false})) << "at the start";
  EXPECT_EQ(watch.freeAtFrame.back(), (std::vector<bool>{false, true})) << "after the save";
  EXPECT_TRUE(ErrorsOf(run).empty());
  EXPECT_EQ(Trimmed(run.LastFrame(), 60, 56, 10), "KITE  Kite");
  EXPECT_TRUE(FreeForAnotherCopy(Garage() / "CARS2")) << "let go when the program ends";
}

TEST_F(GarageSafetyTest, AFolderAnotherCopyUsesIsNotSavedAsTheCarsFolder) {
  fs::create_directory(Garage() / "CARS2");
  FolderLock otherCopy;
  ASSERT_TRUE(otherCopy.Acquire((Garage() / "CARS2").string() + "/"));
  const Tree before = Disk();
  LockWatch watch{{Cars()}, {}};
  const SessionResult run = Run(CarsFolderEdited() + " F10 y Enter", nullptr, std::ref(watch));
  EXPECT_EQ(ErrorsOf(run),
            std::vector<std::string>{"Error: Garage In Use | Another copy of the editor is using "
                                     "CARS2\\. The settings were not saved."});
  EXPECT_TRUE(Changed(before, Disk()).empty()) << "the settings file is as it was";
  EXPECT_EQ(watch.freeAtFrame.back(), std::vector<bool>{false}) << "the old folder is still held";
  EXPECT_EQ(Trimmed(run.LastFrame(), 286, 64, 10), "CARS2\\") << "the edit is still there";
}

TEST_F(GarageSafetyTest, ASpareFolderMadeAfterTheStartIsLockedAtOnce) {
  fs::remove_all(Spares());
  LockWatch watch{{Spares()}, {}};
  const SessionResult run = Run("F9 y", nullptr, std::ref(watch));
  EXPECT_TRUE(fs::is_directory(Spares()));
  EXPECT_EQ(watch.freeAtFrame.back(), std::vector<bool>{false});
  EXPECT_TRUE(ErrorsOf(run).empty());
  EXPECT_EQ(Trimmed(run.LastFrame(), 336, 40, 10), "Spare Cars");
}

TEST_F(GarageSafetyTest, AGarageFolderAnotherCopyTookAfterTheStartIsNotUsed) {
  WriteCarSet(Spares() / "OLD", "VINT", CarFileBuilder().LongName("Vintage"));
  struct Case {
    const char* what;
    fs::path folder;  // not there at the start; made and locked by another copy meanwhile
    const char* keys;
    std::vector<std::string> boxes;
    bool paneOpen;
  };
  const Case cases[] = {
      {"spare cars folder",
       Spares(),
       "F9",
       {"Error: Garage In Use | Another copy of the editor is using .\\SpareCars\\."},
       false},
      {"cars folder",
       Cars(),
       "Enter F9 Enter F3",  // VINT from OLD into the cars
       {"Error: Cars Folder | The cars folder CARS\\ does not exist.",
        "Error: Garage In Use | Another copy of the editor is using CARS\\."},
       true},
  };
  for (const Case& c : cases) {
    const fs::path away = root_.Path() / "away";
    fs::rename(c.folder, away);
    FolderLock otherCopy;
    Tree before;
    const SessionResult run = Run(c.keys, nullptr, [&](const Frame&, std::size_t frame) {
      if (frame != 0) return;
      fs::rename(away, c.folder);
      EXPECT_TRUE(otherCopy.Acquire(c.folder.string() + "/"));
      before = Disk();
    });
    EXPECT_EQ(ErrorsOf(run), c.boxes) << c.what;
    EXPECT_TRUE(Changed(before, Disk()).empty()) << c.what;
    EXPECT_EQ(Trimmed(run.LastFrame(), 336, 40, 10), c.paneOpen ? "Spare Cars" : "") << c.what;
  }
}

}  // namespace
}  // namespace wb::test
