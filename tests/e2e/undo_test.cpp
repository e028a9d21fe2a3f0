// Undo and redo as the user meets them: Ctrl+Z takes back the last change to the open car,
// Ctrl+Y (or Ctrl+Shift+Z) brings it back, and the "F10 Save" hint and the window title say
// whether the car still differs from its file.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/undo_history.h"
#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "shell/screen.h"
#include "shell/shell_state.h"
#include "support/car_builder.h"
#include "support/screen_reader.h"
#include "support/session_runner.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

using test::TextAt;
using SimBytes = std::array<uint8_t, kSimDataSize>;

SimBytes SimOfOpenCar() {
  SimBytes bytes;
  std::copy(SimData(), SimData() + kSimDataSize, bytes.begin());
  return bytes;
}

bool SaveHintShown(const Frame& frame) {
  return TextAt(frame, 488, 464, 8) == "F10 Save";
}

class UndoTest : public ::testing::Test {
 protected:
  UndoTest() {
    for (std::size_t k = 0; k < sim::kPowerCurvePoints; ++k) {
      car_.SimByte(sim::PowerCurve(k), static_cast<uint8_t>(10 + 3 * k));
    }
    car_.SimWord(sim::kMaxRpm, 7000).LongName("Undo Roadster");
  }

  // Each session starts from the car as the builder made it, whatever an earlier one saved.
  test::SessionResult Run(const std::string& keys) {
    test::WriteCar(dir_.Path(), "B1B2", car_);
    return test::RunSession(dir_.Path(), {.keys = keys});
  }
  // The record after a session of keys, as a reference for what the edits made.
  SimBytes SimAfter(const std::string& keys) {
    Run(keys);
    return SimOfOpenCar();
  }
  std::vector<unsigned char> FileOnDisk() const {
    return test::ReadBytes(dir_.Path() / test::ResFileName("B1B2"));
  }

  test::TempDir dir_;
  test::CarFileBuilder car_;
};

TEST_F(UndoTest, UndoGoesBackToTheLoadedCarAndRedoForwardAgain) {
  const SimBytes loaded = car_.Sim();
  const SimBytes once = SimAfter("Enter Tab Up");
  const SimBytes twice = SimAfter("Enter Tab Up Up");
  ASSERT_NE(once, loaded);
  ASSERT_NE(twice, once);
  const struct {
    const char* keys;
    const SimBytes& sim;
    bool modified;
  } cases[] = {
      {"Enter Tab Up Up Ctrl+Z", once, true},
      {"Enter Tab Up Up Ctrl+Z Ctrl+Z", loaded, false},
      {"Enter Tab Up Up Ctrl+Z Ctrl+Z Ctrl+Z", loaded, false},  // nothing more to undo
      {"Enter Tab Up Up Ctrl+Z Ctrl+Z Ctrl+Y", once, true},
      {"Enter Tab Up Up Ctrl+Z Ctrl+Z Ctrl+Shift+Z Ctrl+Y", twice, true},
      {"Enter Tab Up Up Ctrl+Z Ctrl+Z Ctrl+Y Ctrl+Y Ctrl+Y", twice, true},  // nothing to redo
      {"Enter Tab Up Up Ctrl+Z Down Ctrl+Y", SimAfter("Enter Tab Up Down"), true},
  };
  for (const auto& c : cases) {
    const test::SessionResult run = Run(c.keys);
    EXPECT_EQ(SimOfOpenCar(), c.sim) << c.keys;
    EXPECT_EQ(Car().modifiedFlag, c.modified) << c.keys;
    EXPECT_EQ(SaveHintShown(run.LastFrame()), c.modified) << c.keys;
    EXPECT_EQ(TextAt(run.LastFrame(), 580, 1, 6), "Engine") << c.keys;
  }
}

// A change made after an undo drops what was undone: redo then has nothing to bring back.
TEST_F(UndoTest, ANewChangeAfterAnUndoCannotBeRedoneOver) {
  const SimBytes down = SimAfter("Enter Tab Down");
  Run("Enter Tab Up Ctrl+Z Down Ctrl+Y");
  EXPECT_EQ(SimOfOpenCar(), down);
}

TEST_F(UndoTest, UndoOfAHeldAreaStretchRestoresEveryByte) {
  const std::string stretch = "Enter Tab Right Right Enter Right Right Right Right Right Ins";
  const SimBytes stretched = SimAfter(stretch);
  int changedBytes = 0;
  for (std::size_t i = 0; i < kSimDataSize; ++i) changedBytes += stretched[i] != car_.Sim()[i];
  ASSERT_GE(changedBytes, 3) << "the stretch changes several points";
  Run(stretch + " Ctrl+Z");
  EXPECT_EQ(SimOfOpenCar(), car_.Sim());
  EXPECT_FALSE(Car().modifiedFlag);
  Run(stretch + " Ctrl+Z Ctrl+Y");
  EXPECT_EQ(SimOfOpenCar(), stretched);
}

TEST_F(UndoTest, AnEntryBoxChangeIsOneStep) {
  // The RPM bounds' first row edited in its number box: every digit typed is one change.
  const SimBytes edited = SimAfter("Enter Enter 9 9 Enter");
  ASSERT_NE(edited, car_.Sim());
  Run("Enter Enter 9 9 Enter Ctrl+Z");
  EXPECT_EQ(SimOfOpenCar(), car_.Sim());
}

// After F10 the file holds the new state: undoing from there makes the car differ from its
// file again, and redoing brings it back to what was saved.
TEST_F(UndoTest, UndoAndRedoAcrossASave) {
  const SimBytes raised = SimAfter("Enter Tab Up");
  const test::SessionResult saved = Run("Enter Tab Up F10 y");
  const std::vector<unsigned char> file = FileOnDisk();
  EXPECT_FALSE(SaveHintShown(saved.LastFrame()));

  const test::SessionResult undone = Run("Enter Tab Up F10 y Ctrl+Z");
  EXPECT_EQ(SimOfOpenCar(), car_.Sim());
  EXPECT_TRUE(SaveHintShown(undone.LastFrame())) << "differs from the saved file";
  EXPECT_EQ(FileOnDisk(), file) << "undo writes no file";

  const test::SessionResult redone = Run("Enter Tab Up F10 y Ctrl+Z Ctrl+Y");
  EXPECT_EQ(SimOfOpenCar(), raised);
  EXPECT_FALSE(SaveHintShown(redone.LastFrame())) << "the saved state again";
}

TEST_F(UndoTest, TheHistoryEndsWhenACarIsOpenedAgain) {
  const SimBytes raised = SimAfter("Enter Tab Up");
  // Left without saving: the file is read again on opening, and there is nothing to undo.
  test::SessionResult run = Run("Enter Tab Up F1 y Enter Ctrl+Z");
  EXPECT_EQ(SimOfOpenCar(), car_.Sim());
  EXPECT_FALSE(SaveHintShown(run.LastFrame()));
  // Saved, left and opened again: the saved state is where the history starts.
  run = Run("Enter Tab Up F10 y F1 Enter Ctrl+Z");
  EXPECT_EQ(SimOfOpenCar(), raised);
  EXPECT_FALSE(Car().modifiedFlag);
}

TEST_F(UndoTest, UndoKeysOutsideTheEditorScreensDoNothing) {
  const test::SessionResult run = Run("Ctrl+Z Ctrl+Y Home Ctrl+Z");
  EXPECT_EQ(TextAt(run.LastFrame(), 524, 1, 13), "Configuration");
  EXPECT_EQ(run.frames[1].pixels, run.frames[0].pixels) << "the Garage ignores Ctrl+Z";
}

// Changes on two screens are undone last first, whichever screen shows.
TEST_F(UndoTest, UndoAndRedoAcrossTwoScreens) {
  if (!HasScreen(kGearsView)) GTEST_SKIP() << "needs the Gears screen";
  const SimBytes curve = SimAfter("Enter Tab Up");
  const SimBytes both = SimAfter("Enter Tab Up F3 +");
  ASSERT_NE(both, curve);
  const struct {
    const char* keys;
    const SimBytes& sim;
    bool modified;
  } cases[] = {
      {"Enter Tab Up F3 + Ctrl+Z", curve, true},
      {"Enter Tab Up F3 + Ctrl+Z Ctrl+Z", car_.Sim(), false},
      {"Enter Tab Up F3 + Ctrl+Z F2 Ctrl+Z", car_.Sim(), false},
      {"Enter Tab Up F3 + Ctrl+Z Ctrl+Z F2 Ctrl+Y F3 Ctrl+Y", both, true},
  };
  for (const auto& c : cases) {
    const test::SessionResult run = Run(c.keys);
    EXPECT_EQ(SimOfOpenCar(), c.sim) << c.keys;
    EXPECT_EQ(SaveHintShown(run.LastFrame()), c.modified) << c.keys;
  }
}

TEST_F(UndoTest, TheWindowTitleNamesTheCarItsChangesAndASave) {
  const test::SessionResult run = Run("Enter Tab Up F10 y Up Ctrl+Z Ctrl+Z F1 y Enter");
  const std::vector<std::string>& titles = run.titles;
  ASSERT_EQ(titles.size(), run.frames.size());
  const std::string program = " - Wrenchbay 3.4.3";
  // Frames: the Garage, Enter, Tab, Up, the save question, y, Up, Ctrl+Z, Ctrl+Z, F1's
  // question, y, Enter.
  ASSERT_EQ(titles.size(), 12u);
  EXPECT_EQ(titles[0], "Wrenchbay 3.4.3");
  EXPECT_EQ(titles[1], "B1B2 Undo Roadster" + program);
  EXPECT_EQ(titles[3], "*B1B2 Undo Roadster" + program);
  EXPECT_EQ(titles[5], "B1B2 Undo Roadster (saved to CARB1B2.RES)" + program);
  EXPECT_EQ(titles[6], "*B1B2 Undo Roadster" + program) << "until the next change";
  EXPECT_EQ(titles[7], "B1B2 Undo Roadster" + program) << "undone to the saved state";
  EXPECT_EQ(titles[8], "*B1B2 Undo Roadster" + program);
  EXPECT_EQ(titles[10], "Wrenchbay 3.4.3") << "back in the Garage";
  EXPECT_EQ(titles[11], "B1B2 Undo Roadster" + program) << "opened again, as on its file";
}

}  // namespace
}  // namespace wb
