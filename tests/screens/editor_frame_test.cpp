// The frame of the editor screens: the car's name, the tab row and the function keys, seen
// through whole sessions on a one-car garage.
#include "screens/editor_frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "shell/screen.h"
#include "shell/settings.h"
#include "shell/shell_state.h"
#include "support/car_builder.h"
#include "support/fault_fs.h"
#include "support/palette.h"
#include "support/screen_reader.h"
#include "support/session_runner.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

using namespace test::palette;

using test::ColourOfTextAt;
using test::TextAt;

// Each test drives complete sessions through Open, which writes car_ to disk again before it runs
// the keys. Two calls in one test therefore start from the same unmodified file, whatever the
// first session saved. The frame returned belongs to result_, which the next call assigns anew, so
// finish checking one frame before opening the next.
class EditorFrameTest : public ::testing::Test {
 protected:
  EditorFrameTest() {
    // Point 0 of the power curve starts at 100, so a single Up on it must read "Value 101" in the
    // tests below.
    car_.SimByte(sim::PowerCurve(0), 100).ShortName("B12").LongName("Frame Test Car");
  }

  // Opens the garage's only car, types keys and returns the frame shown last.
  const Frame& Open(const std::string& keys) {
    // The bytes are read back before the session runs, so original_ is the file as the session
    // found it and FileOnDisk is the file as it left it.
    original_ = test::ReadBytes(test::WriteCar(dir_.Path(), "B1B2", car_));
    result_ = test::RunSession(dir_.Path(), {.keys = "Enter " + keys});
    return result_.LastFrame();
  }
  std::vector<unsigned char> FileOnDisk() const {
    return test::ReadBytes(dir_.Path() / test::ResFileName("B1B2"));
  }
  // The name in the screen's strip, which ends at x = 627.
  static std::string StripText(const Frame& f, const std::string& name) {
    const int n = static_cast<int>(name.size());
    // A character cell is 8 pixels wide, so the start depends on the name's length: "Engine" has 6
    // letters and starts at 628 - 48 = 580.
    return TextAt(f, 628 - 8 * n, 1, n);
  }

  test::TempDir dir_;
  test::CarFileBuilder car_;
  std::vector<unsigned char> original_;
  test::SessionResult result_;
};

TEST_F(EditorFrameTest, TitleAndTabRowOnEveryEditorScreen) {
  // The empty key stands for the screen that opening a car shows, which is Engine.
  const struct {
    const char* key;
    std::string current;
  } screens[] = {{"", "Engine"}, {"F3", "Gears"}, {"F4", "Misc"},
                 {"F5", "Text"}, {"F6", "GFX"},   {"F7", "Body"}};
  // A key label takes two cells and a blank, so a name starts 24 pixels after its key. The next
  // key follows one blank cell after the name: Garage ends at 32 + 48 = 80 and F2 stands at 88.
  const struct {
    int keyX;
    const char* key;
    int nameX;
    std::string name;
  } tabs[] = {
      {8, "F1", 32, "Garage"},  {88, "F2", 112, "Engine"}, {168, "F3", 192, "Gears"},
      {240, "F4", 264, "Misc"}, {304, "F5", 328, "Text"},  {368, "F6", 392, "GFX"},
      {424, "F7", 448, "Body"},
  };
  for (const auto& screen : screens) {
    const Frame& f = Open(screen.key);
    EXPECT_EQ(StripText(f, screen.current), screen.current);
    EXPECT_EQ(TextAt(f, 304, 1, 4), "B1B2") << screen.current;
    EXPECT_EQ(ColourOfTextAt(f, 304, 1, 4), kWhite);
    EXPECT_EQ(f.At(299, 4), kWhite) << "the frame's top edge runs up to the name's gap";
    EXPECT_NE(f.At(302, 4), kWhite) << "the gap under the name";
    // Seven tabs, one blank cell apart, up to the save hint's place.
    EXPECT_EQ(TextAt(f, 8, 464, 60), "F1 Garage F2 Engine F3 Gears F4 Misc F5 Text F6 GFX F7 Body ")
        << screen.current;
    for (const auto& tab : tabs) {
      const int n = static_cast<int>(tab.name.size());
      EXPECT_EQ(ColourOfTextAt(f, tab.keyX, 464, 2), kKeyRed) << tab.key;
      EXPECT_EQ(ColourOfTextAt(f, tab.nameX, 464, n),
                tab.name == screen.current ? kWhite : kDarkGrey)
          << "only the current screen is white: " << tab.name << " on " << screen.current;
    }
    // Eight cells hold "F10 Save", so both halves of the hint must be missing.
    EXPECT_EQ(TextAt(f, 488, 464, 8), std::string(8, ' ')) << "no save hint before a change";
    EXPECT_EQ(TextAt(f, 568, 464, 3), "Esc");
    EXPECT_EQ(ColourOfTextAt(f, 568, 464, 3), kKeyRed);
    EXPECT_EQ(TextAt(f, 600, 464, 4), "Quit");
    EXPECT_EQ(ColourOfTextAt(f, 600, 464, 4), kDarkGrey);
  }
}

TEST_F(EditorFrameTest, SaveHintOnlyWhileModified) {
  // Tab moves the cursor to the power curve and Up raises its first point, the smallest change
  // that marks the car as modified.
  const Frame& changed = Open("Tab Up");
  EXPECT_EQ(TextAt(changed, 488, 464, 3), "F10");
  EXPECT_EQ(ColourOfTextAt(changed, 488, 464, 3), kKeyRed);
  EXPECT_EQ(TextAt(changed, 520, 464, 4), "Save");
  EXPECT_EQ(ColourOfTextAt(changed, 520, 464, 4), kDarkGrey);
  const Frame& saved = Open("Tab Up F10 y");
  EXPECT_EQ(TextAt(saved, 488, 464, 8), std::string(8, ' ')) << "a save clears the flag";
}

TEST_F(EditorFrameTest, F10AsksEvenWithoutAChangeAndSaves) {
  // Stored in another resource order, so that a save is visible on disk.
  car_.HeaderOrder({"simd", "gnam", "edes", "gsna"}).DataOrder({"gsna", "simd", "gnam", "edes"});
  const Frame& question = Open("F10");
  EXPECT_EQ(TextAt(question, 168, 168, 30), "Confirmation of Save Operation");
  EXPECT_EQ(TextAt(question, 168, 192, 37), "Are you sure you want to save \"B1B2\"?");

  // Open has put the reordered file back first, so this comparison does not depend on the session
  // above.
  Open("F10 n");
  EXPECT_EQ(FileOnDisk(), original_) << "n leaves the file alone";

  const Frame& after = Open("F10 y");
  EXPECT_EQ(StripText(after, "Engine"), "Engine") << "saving keeps the screen";
  // The copy has the same contents and differs from car_ in nothing but the order of its
  // resources.
  test::CarFileBuilder savedForm = car_;
  savedForm.HeaderOrder({"edes", "gnam", "gsna", "simd"})
      .DataOrder({"simd", "edes", "gsna", "gnam"});
  // Without this check the next one could also pass if the save wrote nothing and the two layouts
  // happened to be equal.
  EXPECT_NE(FileOnDisk(), original_);
  EXPECT_EQ(FileOnDisk(), savedForm.Build()) << "written in the saver's layout";
}

TEST_F(EditorFrameTest, SaveWritesToTheCarsDirectoryAndKeepsTheSelection) {
  // The settings must be on disk before the session starts, because they name CARS as the cars
  // directory.
  const auto settings = EncodeSettings(Settings{"VGA", "CARS\\", ".\\SpareCars\\"});
  test::WriteBytes(dir_.Path() / kSettingsFileName,
                   std::vector<unsigned char>(settings.begin(), settings.end()));
  // A car of the same name in the current directory, which the save must not touch.
  const std::vector<unsigned char> decoy =
      test::ReadBytes(test::WriteCar(dir_.Path(), "B1B2", test::CarFileBuilder()));
  std::filesystem::create_directory(dir_.Path() / "CARS");
  const auto path = test::WriteCar(dir_.Path() / "CARS", "B1B2", car_);
  const std::vector<unsigned char> before = test::ReadBytes(path);

  // Open is not used here: it would write car_ over the decoy in the current directory. Tab and
  // Right reach point 1, Up raises it.
  result_ = test::RunSession(dir_.Path(), {.keys = "Enter Tab Right Up F10 y"});
  const Frame& f = result_.LastFrame();
  EXPECT_EQ(TextAt(f, 220, 336, 9), "Index   1") << "the cursor stays where it was";
  EXPECT_EQ(StripText(f, "Engine"), "Engine");

  const std::vector<unsigned char> after = test::ReadBytes(path);
  // Stops the test on a size mismatch, since the index below is used on both vectors.
  ASSERT_EQ(after.size(), before.size());
  // The index counts from the start of the file. It relies on the simulation data coming first
  // after the header, the place the saver's layout in the test above gives it.
  const std::size_t raised = kHeaderSize + sim::PowerCurve(1);
  EXPECT_EQ(after[raised], before[raised] + 1) << "the raised point is in the cars directory";
  EXPECT_EQ(test::ReadBytes(dir_.Path() / test::ResFileName("B1B2")), decoy)
      << "the file of the same name outside the cars directory is left alone";
}

TEST_F(EditorFrameTest, FailedSaveKeepsTheCarAndTheFlag) {
  test::FaultFs faults;
  faults.FailRenameTo(test::ResFileName("B1B2"));
  // Declared after faults, so it is destroyed first and the faulty file system outlives its
  // installation.
  test::ScopedFileSystem installed(faults);
  const Frame& box = Open("Tab Up F10 y");
  EXPECT_EQ(TextAt(box, 168, 168, 20), "Error: Save Car B1B2");
  EXPECT_EQ(TextAt(box, 168, 192, 29), "Incomplete write on RES file.");

  // The additional Enter closes the error box, which lets the editor screen under it be read.
  const Frame& after = Open("Tab Up F10 y Enter");
  EXPECT_EQ(TextAt(after, 220, 344, 9), "Value 101") << "the change is still in memory";
  EXPECT_EQ(TextAt(after, 488, 464, 3), "F10") << "and still marked as unsaved";
  EXPECT_EQ(FileOnDisk(), original_) << "the old file is untouched";
}

TEST_F(EditorFrameTest, F1WithoutChangeGoesStraightToTheGarage) {
  EXPECT_EQ(StripText(Open("F1"), "Garage"), "Garage");
}

TEST_F(EditorFrameTest, F1AfterChangeAsks) {
  const Frame& question = Open("Tab Up F1");
  EXPECT_EQ(TextAt(question, 168, 168, 19), "Returning to Garage");
  EXPECT_EQ(TextAt(question, 168, 192, 30), "Changes will be lost. Proceed?");

  const Frame& stayed = Open("Tab Up F1 n");
  EXPECT_EQ(StripText(stayed, "Engine"), "Engine");
  EXPECT_NE(TextAt(stayed, 168, 168, 19), "Returning to Garage") << "the box is drawn over";
  EXPECT_EQ(TextAt(stayed, 220, 344, 9), "Value 101") << "cursor and change kept";

  EXPECT_EQ(StripText(Open("Tab Up F1 y"), "Garage"), "Garage");
}

TEST_F(EditorFrameTest, F8AndF9DoNothing) {
  Open("Tab Right");
  // Copied as a number, because the next session changes the counter. Comparing the two sessions
  // works since the count covers one session, not the whole test run.
  const int fullDraws = LoopStats().fullDraws;
  const Frame& f = Open("Tab Right F8 F9");
  EXPECT_EQ(LoopStats().fullDraws, fullDraws) << "no full redraw";
  EXPECT_EQ(TextAt(f, 220, 336, 9), "Index   1");
  EXPECT_EQ(StripText(f, "Engine"), "Engine");
}

TEST_F(EditorFrameTest, F2OnTheEngineScreenResetsTheSelection) {
  // Right leaves point 0, Enter starts an area there and Right extends it, so F2 has both a cursor
  // and an area to reset.
  const Frame& f = Open("Tab Right Enter Right F2");
  EXPECT_EQ(ColourOfTextAt(f, 60, 336, 4), kWhite) << "cursor back on Idle";
  // A second session adds Tab, because the index and the area hint can be read only with the
  // cursor on the curve.
  const Frame& curve = Open("Tab Right Enter Right F2 Tab");
  EXPECT_EQ(TextAt(curve, 220, 336, 9), "Index   0");
  EXPECT_EQ(TextAt(curve, 288, 456, 19), "Hold area selection") << "the area was released";
}

TEST_F(EditorFrameTest, FunctionKeysSwitchOnlyToScreensThatExist) {
  const struct {
    const char* key;
    int16_t viewMode;
    const char* name;
  } cases[] = {
      {"F3", kGearsView, "Gears"}, {"F4", kMiscView, "Misc"}, {"F5", kTextView, "Text"},
      {"F6", kGfxView, "GFX"},     {"F7", kBodyView, "Body"},
  };
  for (const auto& c : cases) {
    // Tab Right puts the cursor on point 1 first. A key without a screen that still reset the
    // selection would then show "Index   0".
    const Frame& f = Open(std::string("Tab Right ") + c.key);
    if (HasScreen(c.viewMode)) {
      EXPECT_EQ(StripText(f, c.name), c.name) << c.key;
    } else {
      EXPECT_EQ(StripText(f, "Engine"), "Engine") << c.key << " has no screen yet";
      EXPECT_EQ(TextAt(f, 220, 336, 9), "Index   1") << c.key << " keeps the cursor";
    }
  }
}

TEST(EditorFunctionKeyTest, UnusedKeysChangeNothing) {
  for (KeyCode key : {key::kF8, key::kF9}) {
    // The handler is called directly, without a session, so the shared shell state has to be reset
    // for each key.
    ResetShellState();
    SwitchScreen(kEngineView);
    // The item and the anchor get different values, so that resetting either or copying one to the
    // other would be noticed.
    Shell().selectedItem = 30;
    Shell().areaAnchor = 20;
    EXPECT_FALSE(HandleEditorFunctionKey(key)) << key;
    EXPECT_EQ(Shell().viewMode, kEngineView);
    EXPECT_EQ(Shell().selectedItem, 30);
    EXPECT_EQ(Shell().areaAnchor, 20);
  }
}

}  // namespace
}  // namespace wb
