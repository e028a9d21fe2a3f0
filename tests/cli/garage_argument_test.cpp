// `wrenchbay DIR`, `--cars DIR` and `--spares DIR`: the editor works on the folders given for
// the run, and the settings file stays as it was unless the user saves on the Config screen.
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "platform/files.h"
#include "shell/settings.h"

namespace wb::test {
namespace {

namespace fs = std::filesystem;

class GarageArgument : public Cli {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "game" / "CARS");
    WriteCarSet(dir / "game" / "CARS", "B1B2", SampleCar());
  }

  void WriteSettings(const std::string& carsDir, const std::string& spareDir) {
    const auto record = EncodeSettings(Settings{"VGA", carsDir, spareDir});
    WriteBytes(dir / kSettingsFileName, std::vector<unsigned char>(record.begin(), record.end()));
  }
  Settings SettingsOnDisk() { return DecodeSettings(Bytes(kSettingsFileName).data()); }

  // F5 copies the Garage's first car as COPY: the copy shows which folder the Garage listed.
  static constexpr const char* kCopyAndQuit = "--headless --keys 'F5 \"COPY\" Enter Esc y'";
  static void RemoveTheCopy(const fs::path& folder) {
    for (const std::string name : {"CARCOPY.RES", "STCOPY.P3S", "STDACOPY.PVS", "STDBCOPY.PVS"}) {
      EXPECT_TRUE(fs::remove(folder / name)) << name;
    }
  }
};

TEST_F(GarageArgument, TheFolderGivenIsTheCarsFolderOfTheRunOnly) {
  WriteSettings("", ".\\SpareCars\\");
  const std::vector<unsigned char> before = Bytes(kSettingsFileName);
  for (const std::string folder : {"game/CARS", "--cars game/CARS/", "--cars=game/CARS"}) {
    const Outcome run = Run(std::string(kCopyAndQuit) + " " + folder);
    EXPECT_EQ(run.exitCode, 0) << folder << ": " << run.err;
    EXPECT_TRUE(fs::exists(dir / "game" / "CARS" / "CARCOPY.RES")) << folder;
    EXPECT_EQ(Bytes(kSettingsFileName), before) << folder << ": the settings file was changed";
    RemoveTheCopy(dir / "game" / "CARS");
  }
  EXPECT_FALSE(fs::exists(dir / "CARCOPY.RES"));
}

TEST_F(GarageArgument, WithoutASettingsFileNoneIsCreated) {
  const Outcome run = Run(std::string(kCopyAndQuit) + " game/CARS");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir / "game" / "CARS" / "CARCOPY.RES"));
  EXPECT_FALSE(fs::exists(dir / kSettingsFileName));
}

TEST_F(GarageArgument, TheSpareFolderGivenIsTheSparePanes) {
  WriteSettings("", ".\\SpareCars\\");
  fs::create_directories(dir / "shelf");
  WriteCarSet(dir / "shelf", "SPR1", SampleCar());
  // F9 opens the spare pane on the folder given, F3 copies its car into the cars folder.
  const Outcome run = Run("--headless --keys 'F9 F3 Esc y' --cars game/CARS --spares shelf");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir / "game" / "CARS" / "CARSPR1.RES"));
  EXPECT_FALSE(fs::exists(dir / "SpareCars"));
}

// The Config screen shows the run's folder; a save writes it with the other settings.
TEST_F(GarageArgument, ASaveOnTheConfigScreenKeepsTheFolder) {
  WriteSettings("", ".\\SpareCars\\");
  const Outcome run = Run(
      "--headless --keys 'Home Enter Backspace Backspace Backspace \"SVGA\" Enter F10 y n Esc y' "
      "game/CARS");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const Settings saved = SettingsOnDisk();
  EXPECT_EQ(saved.videoDriver, "SVGA");
  EXPECT_EQ(saved.carsDir, "game\\CARS\\");  // in the settings' own form
  EXPECT_EQ(saved.spareCarsDir, ".\\SpareCars\\");
}

TEST_F(GarageArgument, AFolderThatCannotBeTheGarageIsRefusedBeforeAnythingIsWritten) {
  WriteText(dir / "game" / "notes.txt", "not a folder");
  fs::create_directories(dir / "back\\slash");
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"missing", "wrenchbay: the cars folder missing does not exist\n"},
      {"game/notes.txt", "wrenchbay: the cars folder game/notes.txt is not a folder\n"},
      {"--spares missing game/CARS", "wrenchbay: the spare cars folder missing does not exist\n"},
      {"'back\\slash'",
       "wrenchbay: the cars folder back\\slash: a path holding \"\\\" cannot be "
       "used, the game's paths take it for a separator\n"},
      {"game/" + std::string(260, 'x'), "is longer than the settings hold (255 characters)"},
      {"--cars game/CARS --spares game/./CARS",
       "wrenchbay: the cars folder and the spare cars folder must be two folders\n"},
      {"game/CARS --cars game/CARS", "wrenchbay: DIR excludes --cars\n"},
      {"--cars game/CARS show x", "the editor's options cannot go with a command"},
  };
  for (const auto& c : cases) {
    const Outcome run = Run("--headless --keys 'Esc y' " + c.arguments);
    EXPECT_EQ(run.exitCode, 64) << c.arguments;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
  }
  EXPECT_FALSE(fs::exists(dir / kSettingsFileName));
}

// A folder named like a command is reached as ./NAME or with --cars; the bare name is the
// command.
TEST_F(GarageArgument, AFolderNamedLikeACommandIsReachedAsAPath) {
  fs::create_directories(dir / "show");
  WriteCarSet(dir / "show", "B1B2", SampleCar());
  for (const std::string folder : {"./show", "--cars show"}) {
    const Outcome run = Run(std::string(kCopyAndQuit) + " " + folder);
    EXPECT_EQ(run.exitCode, 0) << folder << ": " << run.err;
    EXPECT_TRUE(fs::exists(dir / "show" / "CARCOPY.RES")) << folder;
    RemoveTheCopy(dir / "show");
  }
  const Outcome command = Run("show show/CARB1B2.RES");
  EXPECT_EQ(command.exitCode, 0) << command.err;
  EXPECT_EQ(command.out.rfind("show/CARB1B2.RES\n", 0), 0u) << command.out;
}

// The folder given is locked like the settings' one: a second copy on it ends at once.
TEST_F(GarageArgument, ASecondCopyOnTheFolderGivenFindsItInUse) {
  FolderLock firstCopy;
  ASSERT_TRUE(firstCopy.Acquire((dir / "game" / "CARS").string() + "/"));
  const Outcome run = Run("--headless --keys 'Enter' game/CARS");
  EXPECT_EQ(run.exitCode, 75) << run.err;
}

}  // namespace
}  // namespace wb::test
