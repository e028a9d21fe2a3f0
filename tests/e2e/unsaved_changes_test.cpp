// Ending from outside without losing an edit: SIGTERM and SIGHUP (and Ctrl+C in a run without a
// window) end the program at once, through its real signal handlers; unsaved changes to the
// open car go into a recovery file beside it, which the Garage never lists and offers to
// restore the next time the car is opened.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "app/recovery_file.h"
#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "support/car_builder.h"
#include "support/host.h"
#include "support/screen_reader.h"
#include "support/session_runner.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

namespace fs = std::filesystem;
using test::TextAt;

constexpr const char* kRecoveryName = ".CARB1B2.RES.RECOVER";

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool SaveHintShown(const Frame& frame) {
  return TextAt(frame, 488, 464, 8) == "F10 Save";
}

class UnsavedChangesTest : public ::testing::Test {
 protected:
  UnsavedChangesTest() {
    car_.SimByte(sim::PowerCurve(0), 50).SimByte(sim::PowerCurve(1), 60).LongName("Kept Car");
    original_ = test::ReadBytes(test::WriteCar(dir_.Path(), "B1B2", car_));
  }

  // Runs keys and raises the signal once the frame after the last of them is shown.
  test::SessionResult RunUntilSignal(const std::string& keys, std::size_t frames, int signal) {
    test::SessionOptions options{.keys = keys};
    options.signal = signal;
    options.signalAtFrame = frames;
    return test::RunSession(dir_.Path(), options);
  }
  test::SessionResult Run(const std::string& keys) {
    return test::RunSession(dir_.Path(), {.keys = keys});
  }
  fs::path Recovery() const { return dir_ / kRecoveryName; }
  std::vector<unsigned char> CarFile() const {
    return test::ReadBytes(dir_ / test::ResFileName("B1B2"));
  }

  test::TempDir dir_;
  test::CarFileBuilder car_;
  std::vector<unsigned char> original_;
};

TEST_F(UnsavedChangesTest, AnEndingSignalKeepsTheUnsavedCarBesideItAndLeavesNothingElse) {
  for (const test::EndingSignal& c : test::EndingSignals()) {
    fs::remove(Recovery());
    // Frames: the Garage, Enter, Tab, Up; the signal comes while the Engine screen waits.
    const test::SessionResult run = RunUntilSignal("Enter Tab Up Up", 4, c.signal);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
    EXPECT_TRUE(run.output.empty()) << c.name << ": the notices go to standard error";
    EXPECT_EQ(run.errorOutput,
              std::string("Wrenchbay 3.4.3 was ended by ") + c.name +
                  ".\nThe unsaved changes to B1B2 were kept in .CARB1B2.RES.RECOVER; opening "
                  "the car offers them.\n");
    EXPECT_EQ(NamesIn(dir_.Path()),
              (std::vector<std::string>{kRecoveryName, "CARB1B2.RES", "PITCREW3.CFG"}))
        << "no temporary file is left";
    EXPECT_EQ(CarFile(), original_) << "the car's own file is untouched";
    // The recovery file holds the car as it was in memory: one raised point.
    fs::create_directories(dir_ / "check");
    test::WriteCarBytes(dir_ / "check", "B1B2", ReadKeptChanges(test::ReadBytes(Recovery())).car);
    ASSERT_TRUE(LoadCarFile((dir_ / "check" / test::ResFileName("B1B2")).string()));
    EXPECT_EQ(ReadSimByte(sim::PowerCurve(0)) + ReadSimByte(sim::PowerCurve(1)), 50 + 60 + 1);
    EXPECT_EQ(Car().carTexts.longName, "Kept Car");
    fs::remove_all(dir_ / "check");
  }
}

TEST_F(UnsavedChangesTest, WithoutUnsavedChangesASignalJustEndsTheProgram) {
  const struct {
    std::string keys;
    std::size_t frames;  // shown before the signal: one per key, and the first one
  } cases[] = {{"", 1}, {"Enter", 2}, {"Enter Tab Up F10 y", 6}, {"Enter Tab Up F1 y", 6}};
  for (const auto& [keys, frames] : cases) {
    fs::remove(dir_ / test::ResFileName("B1B2"));
    test::WriteCar(dir_.Path(), "B1B2", car_);
    const test::SessionResult run = RunUntilSignal(keys + " Esc", frames, SIGTERM);
    EXPECT_EQ(run.exitCode, 143) << keys;
    EXPECT_TRUE(run.output.empty()) << keys;
    EXPECT_EQ(run.errorOutput, "Wrenchbay 3.4.3 was ended by SIGTERM.\n") << keys;
    EXPECT_FALSE(fs::exists(Recovery())) << keys;
  }
}

// A signal while a question is open still ends the program, with the edit kept.
TEST_F(UnsavedChangesTest, ASignalDuringAQuestionEndsTheProgramToo) {
  const test::SessionResult run = RunUntilSignal("Enter Tab Up Esc", 5, SIGTERM);
  EXPECT_EQ(run.exitCode, 143);
  EXPECT_TRUE(fs::exists(Recovery()));
}

TEST_F(UnsavedChangesTest, TheRecoveryFileIsNeverListedAsACar) {
  RunUntilSignal("Enter Tab Up Up", 4, SIGTERM);
  ASSERT_TRUE(fs::exists(Recovery()));
  const Frame garage = Run("").LastFrame();
  EXPECT_EQ(TextAt(garage, 60, 56, 14), "B1B2  Kept Car");
  EXPECT_EQ(TextAt(garage, 60, 64, 14), std::string(14, ' '));
  EXPECT_EQ(TextAt(garage, 212, 80, 3), "  1");
}

TEST_F(UnsavedChangesTest, OpeningTheCarOffersTheKeptChangesAndYRestoresThem) {
  RunUntilSignal("Enter Tab Up Up", 4, SIGTERM);
  const test::SessionResult offered = Run("Enter");
  EXPECT_EQ(TextAt(offered.LastFrame(), 168, 168, 27), "Info: Unsaved Changes Found");
  EXPECT_EQ(TextAt(offered.LastFrame(), 168, 192, 36), "Restore the unsaved changes to B1B2?");

  const test::SessionResult restored = Run("Enter y");
  EXPECT_EQ(TextAt(restored.LastFrame(), 580, 1, 6), "Engine");
  EXPECT_TRUE(SaveHintShown(restored.LastFrame())) << "the restored edit is not saved yet";
  EXPECT_EQ(ReadSimByte(sim::PowerCurve(0)) + ReadSimByte(sim::PowerCurve(1)), 50 + 60 + 1);
  EXPECT_FALSE(fs::exists(Recovery())) << "it has done its work";
  EXPECT_EQ(CarFile(), original_);
  EXPECT_EQ(restored.titles.back(), "*B1B2 Kept Car - Wrenchbay 3.4.3");

  // The restore is one step back from the file's state, and F10 saves it.
  const std::vector<unsigned char> kept = [&] {
    RunUntilSignal("Enter Tab Up Up", 4, SIGTERM);
    return test::ReadBytes(Recovery());
  }();
  const test::SessionResult undone = Run("Enter y Ctrl+Z");
  EXPECT_FALSE(SaveHintShown(undone.LastFrame()));
  EXPECT_EQ(ReadSimByte(sim::PowerCurve(0)) + ReadSimByte(sim::PowerCurve(1)), 50 + 60);
  fs::remove(Recovery());
  test::WriteBytes(Recovery(), kept);
  Run("Enter y F10 y");
  EXPECT_EQ(CarFile(), ReadKeptChanges(kept).car) << "the saver writes the same layout";
}

TEST_F(UnsavedChangesTest, NOpensTheCarAsSavedAndKeepsTheRecoveryFileForLater) {
  RunUntilSignal("Enter Tab Up Up", 4, SIGTERM);
  const std::vector<unsigned char> kept = test::ReadBytes(Recovery());
  const test::SessionResult run = Run("Enter n");
  EXPECT_EQ(TextAt(run.LastFrame(), 580, 1, 6), "Engine");
  EXPECT_FALSE(SaveHintShown(run.LastFrame()));
  EXPECT_EQ(ReadSimByte(sim::PowerCurve(0)) + ReadSimByte(sim::PowerCurve(1)), 50 + 60);
  EXPECT_EQ(test::ReadBytes(Recovery()), kept);
  EXPECT_EQ(TextAt(Run("Enter").LastFrame(), 168, 168, 27), "Info: Unsaved Changes Found");
}

// Restored changes are saved over the car file as it was opened, so a change made to that
// file by another program meanwhile is still asked about.
TEST_F(UnsavedChangesTest, ASaveOfRestoredChangesStillAsksAboutAnOutsideChange) {
  RunUntilSignal("Enter Tab Up Up", 4, SIGTERM);
  const std::vector<unsigned char> outside = test::CarFileBuilder().LongName("Elsewhere").Build();
  test::SessionOptions options{.keys = "Enter y F10 y n"};
  options.onFrame = [&](const Frame&, std::size_t frame) {
    if (frame == 2) test::WriteBytes(dir_ / test::ResFileName("B1B2"), outside);
  };
  const test::SessionResult run = test::RunSession(dir_.Path(), options);
  ASSERT_GE(run.frames.size(), 2u);
  EXPECT_EQ(TextAt(run.frames[run.frames.size() - 2], 168, 168, 22), "Info: Car File Changed")
      << "asked before the n";
  EXPECT_EQ(CarFile(), outside) << "declined: the other program's change stays";
}

TEST_F(UnsavedChangesTest, ARecoveryFileThatFailsTheChecksIsReportedAndKept) {
  test::WriteBytes(Recovery(), {'n', 'o', 't', ' ', 'a', ' ', 'c', 'a', 'r'});
  const test::SessionResult run = Run("Enter y");
  EXPECT_EQ(TextAt(run.LastFrame(), 168, 168, 19), "Error: Bad Car File");
  EXPECT_EQ(TextAt(run.LastFrame(), 168, 184, 22), ".CARB1B2.RES.RECOVER: ")
      << "a message too long for one line starts higher";
  const test::SessionResult after = Run("Enter y Enter");
  EXPECT_EQ(TextAt(after.LastFrame(), 580, 1, 6), "Engine");
  EXPECT_FALSE(SaveHintShown(after.LastFrame())) << "the car as its file holds it";
  EXPECT_TRUE(fs::exists(Recovery()));
}

}  // namespace
}  // namespace wb
