// The program entry and the main loop, driven headless like a user would.
#include "app/program.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "cardata/car_image.h"
#include "platform/console.h"
#include "platform/display_headless.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "shell/fatal.h"
#include "shell/settings.h"
#include "shell/shell_state.h"
#include "support/car_builder.h"
#include "support/screen_reader.h"
#include "support/session_runner.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

using test::ColourOfTextAt;
using test::RunSession;
using test::TextAt;

class Program : public ::testing::Test {
 protected:
  // Every run in a test uses the same folder, so files written earlier in the test, or left by an
  // earlier run, are there for the next one.
  test::SessionResult Run(const std::string& keys) { return RunSession(dir.Path(), {keys}); }
  void WriteSettingsFile(const Settings& settings) {
    // Settings go to the file as the encoded record, so the session reads them the way it reads
    // its own file.
    const auto record = EncodeSettings(settings);
    test::WriteBytes(dir / kSettingsFileName, {record.begin(), record.end()});
  }
  test::TempDir dir;
};

TEST_F(Program, EscAndYEndWithTheCreditLinesAndExitCodeZero) {
  const auto result = Run("Esc y");
  EXPECT_EQ(result.exitCode, 0);
  ASSERT_EQ(result.output.size(), 2u);
  // The test wrote no settings file, so this one was made during the session.
  EXPECT_EQ(std::filesystem::file_size(dir / kSettingsFileName), kSettingsRecordSize);
  // The quit question was on the screen.
  EXPECT_EQ(TextAt(result.LastFrame(), 168, 168, 4), "Quit");
  EXPECT_EQ(TextAt(result.LastFrame(), 168, 192, 28), "Do you really want to leave?");
}

TEST_F(Program, FrameAndTitleStrip) {
  const auto result = Run("Esc y");
  // The first frame is what the user sees before any key is read.
  const Frame& frame = result.frames.front();
  for (const auto& [x, y] :
       {std::pair{4, 100}, {635, 100}, {100, 475}, {300, 4}, {635, 4}, {4, 475}, {635, 475}}) {
    EXPECT_EQ(frame.At(x, y), 15) << x << "," << y;
  }
  // The pixels on both sides of x = 4 are dark, so the edge is one pixel wide.
  EXPECT_EQ(frame.At(3, 100), 0);
  EXPECT_EQ(frame.At(5, 100), 0);
  // The title sits in a gap of the top edge: the bar covers it from x = 8 to 286 (the
  // title's own glyphs are the only white there).
  for (int x = 8; x <= 286; ++x) {
    // The title has 15 characters of 8 pixels from x = 12, so it covers 12 to 131. Those columns
    // are left out because a glyph may be white there.
    if (x < 12 || x >= 12 + 8 * 15) {
      EXPECT_NE(frame.At(x, 4), 15) << x;
    }
  }
  // The edge must be whole right up to the gap on both sides, at 8 - 1 and 286 + 1.
  EXPECT_EQ(frame.At(7, 4), 15);
  EXPECT_EQ(frame.At(287, 4), 15);
  EXPECT_EQ(TextAt(frame, 12, 1, 15), "Wrenchbay 3.4.3");
  EXPECT_EQ(ColourOfTextAt(frame, 12, 1, 15), 15);
  // Index 0 shows the light grey background on the 16-colour surface.
  EXPECT_EQ(frame.palette[0], (Rgb6{42, 42, 42}));
}

TEST_F(Program, EscAndNChangeNothingAndRedrawInFull) {
  const auto result = Run("Esc n Esc y");
  EXPECT_EQ(result.exitCode, 0);
  ASSERT_GE(result.frames.size(), 3u);
  EXPECT_EQ(TextAt(result.frames[1], 168, 168, 4), "Quit");
  // Frame 0 is the start, frame 1 the question and frame 2 the screen after n. All pixels must
  // match, so nothing of the box is left.
  EXPECT_EQ(result.frames[2].pixels, result.frames[0].pixels);
  // One full draw is the start and the other follows the n; the y at the end ends the program
  // without another.
  EXPECT_EQ(LoopStats().fullDraws, 2);
}

TEST_F(Program, EscAndNOnEveryScreenBringsTheScreenBackAsItWas) {
  test::WriteCar(dir.Path(), "C001", test::CarFileBuilder().LongName("One"));
  const struct {
    const char* screen;
    const char* keys;  // from the start to the screen
    int16_t viewMode;
  } cases[] = {{"Garage", "Down", kGarageView},
               {"Config", "Home Down", kConfigView},
               {"Engine", "Enter Tab", kEngineView}};
  for (const auto& c : cases) {
    const auto result = Run(std::string(c.keys) + " Esc n Esc y");
    EXPECT_EQ(result.exitCode, 0) << c.screen;
    EXPECT_EQ(Shell().viewMode, c.viewMode) << c.screen;
    // The subtraction below is unsigned and would wrap around with fewer than four frames.
    ASSERT_GE(result.frames.size(), 4u) << c.screen;
    // The last four frames are those shown while waiting for Esc, n, Esc and y. The first of them
    // is the screen before the question, the second the question, and the third the screen after
    // n.
    const std::size_t before = result.frames.size() - 4;
    EXPECT_EQ(TextAt(result.frames[before + 1], 168, 168, 4), "Quit") << c.screen;
    EXPECT_EQ(result.frames[before + 2].pixels, result.frames[before].pixels) << c.screen;
  }
}

TEST_F(Program, ConfirmIgnoresEverythingButLowerCaseYAndN) {
  const auto result = Run("Esc Y N Enter Esc y");
  EXPECT_EQ(result.exitCode, 0);
  // The question opens once and ignores Y, N, Enter and the second Esc. Had one of them closed it,
  // the screen would have been redrawn in full a second time.
  EXPECT_EQ(LoopStats().fullDraws, 1);
}

TEST_F(Program, KeysTypedAfterAConfirmedQuitInTheSameBatchAreStillHandled) {
  // Keys in braces arrive together as one batch, and the loop works through the whole batch before
  // it looks at whether to leave.
  const auto result = Run("{Esc y Down Up}");
  EXPECT_EQ(result.exitCode, 0);
  // Down and Up are counted although the quit was already confirmed; Esc and y are not, as they
  // never go to a screen's key routine.
  EXPECT_EQ(LoopStats().screenKeys, 2);
  EXPECT_EQ(result.output.size(), 2u);
}

TEST_F(Program, AFullRedrawAskedForInABatchIsNotLostToALaterKey) {
  const auto result = Run("{Esc n Down} Esc y");
  ASSERT_GE(result.frames.size(), 2u);
  // The quit box closed with n must not stay on the screen after the cursor key.
  EXPECT_NE(TextAt(result.frames[1], 168, 168, 4), "Quit");
  // Frame 1 is the first one after the whole batch. The folder holds no car, so Down has nothing
  // to move and the picture must equal the start.
  EXPECT_EQ(result.frames[1].pixels, result.frames[0].pixels);
  EXPECT_EQ(LoopStats().fullDraws, 2);
}

TEST_F(Program, OneDrawPerKeyBatch) {
  Run("{Down Down Down} Esc y");
  // One draw is the start and one follows the batch of three keys. Esc and y add none.
  EXPECT_EQ(LoopStats().draws, 2);
  Run("Down Down Down Esc y");
  // Sent one by one, the same three keys cost a draw each: 1 + 3 = 4. The counters start anew with
  // each run.
  EXPECT_EQ(LoopStats().draws, 4);
  EXPECT_EQ(LoopStats().fullDraws, 1);
}

TEST_F(Program, ScriptRunningOutEndsWithCodeThree) {
  const auto result = Run("Down");
  // The script has no Esc y, so the program asks for a key that never comes. It ends with its own
  // exit code, without the credit lines and with a message on standard error.
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_TRUE(result.output.empty());
  EXPECT_FALSE(result.errorOutput.empty());
}

TEST_F(Program, NoGraphicsHardwareIsAFatalCheckWithItsTwoLines) {
  test::SessionOptions options;
  options.noDisplay = true;
  const auto result = RunSession(dir.Path(), options);
  // A fatal check has exit code 2, apart from 3 for a script that ran out. Its two lines are the
  // whole output: no credit lines follow.
  EXPECT_EQ(result.exitCode, 2);
  ASSERT_EQ(result.output.size(), 2u);
  EXPECT_EQ(result.output[0], "## Assertion failed!");
  EXPECT_EQ(result.output[1],
            "## Failed to register linked graphics driver: Graphics hardware not detected.");
}

TEST_F(Program, RefusedSvgaFallsBackToSixteenColoursAfterTheNotice) {
  WriteSettingsFile({"SVGA", "", ".\\SpareCars\\"});
  const auto before = test::ReadBytes(dir / kSettingsFileName);
  test::SessionOptions options;
  options.keys = "Esc y";
  options.refuseSvga = true;
  const auto result = RunSession(dir.Path(), options);
  EXPECT_EQ(result.exitCode, 0);
  // Five lines of notice and the two credit lines.
  ASSERT_EQ(result.output.size(), 7u);
  const std::vector<std::string> notice(result.output.begin(), result.output.begin() + 5);
  EXPECT_EQ(notice,
            (std::vector<std::string>{"Could not initialize SVGA driver!", "",
                                      "TIP: Change configuration setting Video to VGA.", "",
                                      "Press Enter to continue using VGA driver temporarly."}));
  EXPECT_EQ(result.frames.front().palette[6], (Rgb6{42, 21, 0}));  // the 16-colour brown
  // The fallback is for this run alone. Neither the file nor the settings in memory change to VGA,
  // so the next start tries SVGA again.
  EXPECT_EQ(test::ReadBytes(dir / kSettingsFileName), before);
  EXPECT_EQ(CurrentSettings().videoDriver, "SVGA");
}

TEST_F(Program, SvgaOpensTheTwoHundredFiftySixColourPalette) {
  WriteSettingsFile({"SVGA", "", ".\\SpareCars\\"});
  const auto result = Run("Esc y");
  EXPECT_EQ(result.output.size(), 2u);
  const Frame& frame = result.frames.front();
  EXPECT_EQ(frame.palette[0], (Rgb6{42, 42, 42}));
  EXPECT_EQ(frame.palette[7], (Rgb6{42, 42, 42}));
  // Index 6 tells the palettes apart: grey here, brown with 16 colours. Index 255 exists in the
  // large palette alone.
  EXPECT_EQ(frame.palette[6], (Rgb6{40, 40, 40}));
  EXPECT_EQ(frame.palette[255], (Rgb6{63, 63, 63}));
}

TEST_F(Program, LowerCaseSvgaMeansSixteenColours) {
  WriteSettingsFile({"svga", "", ".\\SpareCars\\"});
  const auto result = Run("Esc y");
  EXPECT_EQ(result.output.size(), 2u);
  // The driver name is compared with its case, so this is not the SVGA driver. The brown shows the
  // 16-colour palette, and no notice was printed, as no SVGA start was tried.
  EXPECT_EQ(result.frames.front().palette[6], (Rgb6{42, 21, 0}));
}

TEST_F(Program, ARestartRegistersTheBuiltinDriverAgainOnlyAfterAFailedSvgaStart) {
  const struct {
    const char* video;
    bool refuseSvga;
    std::size_t noticeLines;
    int registrations;
  } cases[] = {{"VGA", false, 0, 1}, {"SVGA", true, 10, 2}};
  for (const auto& c : cases) {
    // A folder per case, because each session saves its settings and the next case must start with
    // its own.
    test::TempDir folder;
    std::filesystem::create_directory(folder / "CARS");
    const auto record = EncodeSettings({c.video, "", ".\\SpareCars\\"});
    test::WriteBytes(folder / kSettingsFileName, {record.begin(), record.end()});
    test::SessionOptions options;
    // Config, the cars directory set to CARS\, saved, restart accepted; then leave.
    options.keys = "Home Down Enter \"CARS\\\" Enter F10 y y Esc y";
    options.refuseSvga = c.refuseSvga;
    // One line of input for each notice: the refused driver is reported at the first start and
    // again after the restart.
    options.standardInput = "\n\n";
    const auto result = RunSession(folder.Path(), options);
    EXPECT_EQ(result.exitCode, 0) << c.video;
    EXPECT_EQ(CurrentSettings().carsDir, "CARS\\") << "the restart read the saved settings";
    // With SVGA refused the notice of five lines appears twice, which makes 10. The credit lines
    // come once, at the real end and not at the restart.
    EXPECT_EQ(result.output.size(), c.noticeLines + 2) << c.video;
    // Both cases start graphics twice. With VGA the registration from the first start still holds,
    // while each failed SVGA start is followed by a new one.
    EXPECT_EQ(BuiltinDriverRegistrations(), c.registrations) << c.video;
    EXPECT_EQ(Shell().viewMode, kGarageView) << "the restart went back to the Garage";
  }
}

TEST_F(Program, FunctionKeysOnTheGarageAndConfigScreensGoToTheirOwnKeyRoutines) {
  const auto result = Run("F1 F10 Home F1 Home F10 Esc y");
  EXPECT_EQ(result.exitCode, 0);
  // The six keys before Esc all reach a screen's key routine. Esc itself is not counted, as the
  // main loop takes it for the quit question.
  EXPECT_EQ(LoopStats().screenKeys, 6);
  EXPECT_EQ(Shell().viewMode, kConfigView) << "F10 with nothing changed stays on Config";
}

// The quit question warns about what would be lost, and y still saves nothing.
TEST_F(Program, LeavingWithUnsavedChangesSavesNothing) {
  // In the third case the car was left with y before the quit. Its modified flag is still set, but
  // the question no longer warns, so the message does not follow from the flag alone.
  const struct {
    const char* what;
    const char* keys;
    bool carModified, settingsModified;
    std::string message;
  } cases[] = {
      {"nothing changed", "Enter Esc y", false, false, "Do you really want to leave?"},
      {"a raised curve point", "Enter Tab Up Esc y", true, false,
       "Unsaved changes to C001 will be lost."},
      {"a raised curve point left in the Garage", "Enter Tab Up F1 y Esc y", true, false,
       "Do you really want to leave?"},
      {"a changed video driver", "Home Enter Backspace Backspace Backspace \"SVGA\" Enter Esc y",
       false, true, "Unsaved settings will be lost."}};
  for (const auto& c : cases) {
    // Each case gets its own folder, so a file changed by one case could not hide a change in the
    // next.
    test::TempDir folder;
    const auto car = test::WriteCar(folder.Path(), "C001", test::CarFileBuilder().LongName("One"));
    const auto record = EncodeSettings({"VGA", "", ".\\SpareCars\\"});
    // The settings file is there before the start, so its bytes can be compared with those after
    // the session.
    test::WriteBytes(folder / kSettingsFileName, {record.begin(), record.end()});
    const auto carBefore = test::ReadBytes(car);
    const auto settingsBefore = test::ReadBytes(folder / kSettingsFileName);
    const auto result = RunSession(folder.Path(), {c.keys});
    EXPECT_EQ(result.exitCode, 0) << c.what;
    EXPECT_EQ(result.output.size(), 2u) << c.what;
    EXPECT_EQ(Car().modifiedFlag, c.carModified) << c.what;
    EXPECT_EQ(SettingsData().settingsModified, c.settingsModified) << c.what;
    const int length = static_cast<int>(c.message.size());
    EXPECT_EQ(TextAt(result.LastFrame(), 168, 168, 4), "Quit") << c.what;
    // The extra blank cell makes sure that the message ends there and is not the beginning of a
    // longer one.
    EXPECT_EQ(TextAt(result.LastFrame(), 168, 192, length + 1), c.message + " ") << c.what;
    EXPECT_EQ(TextAt(result.LastFrame(), 168, 208, 17), "Y Yes (Confirm)  ") << c.what;
    EXPECT_EQ(test::ReadBytes(car), carBefore) << c.what;
    EXPECT_EQ(test::ReadBytes(folder / kSettingsFileName), settingsBefore) << c.what;
  }
}

TEST_F(Program, AnUnreadableSettingsFileIsReportedAndTheProgramGoesOn) {
  // A directory with the name of the settings file makes the path exist but impossible to read as
  // a file.
  std::filesystem::create_directory(dir / kSettingsFileName);  // there, but not readable
  const auto result = Run("Esc Enter Esc y");
  EXPECT_EQ(result.exitCode, 0);
  // One frame for each of the four keys: the box at Esc, the same box at Enter, the Garage at the
  // second Esc, and the question at y.
  ASSERT_EQ(result.frames.size(), 4u);
  const Frame& box = result.frames[0];
  EXPECT_EQ(TextAt(box, 168, 168, 20), "Error: Settings File");
  EXPECT_EQ(TextAt(box, 168, 192, 35), "PITCREW3.CFG is not a regular file.");
  EXPECT_EQ(result.frames[1].pixels, box.pixels) << "Esc does not close a message box";
  EXPECT_NE(TextAt(result.frames[2], 168, 168, 20), "Error: Settings File");
  EXPECT_TRUE(std::filesystem::is_directory(dir / kSettingsFileName)) << "left as it was";
}

// Keys that arrive while the program is leaving: the first look after the quit is answered
// finds none waiting, later looks find the rest.
class LateKeysDisplay final : public Display {
 public:
  explicit LateKeysDisplay(std::deque<KeyCode> keys) : keys_(std::move(keys)) {}
  bool KeyAvailable() override {
    // The hold-back lasts for a single look. That ends the batch right after y; otherwise the keys
    // behind it would be handled as part of the same batch and reach a screen.
    if (holdBack_) {
      holdBack_ = false;
      return false;
    }
    return !keys_.empty();
  }
  KeyCode WaitKey() override {
    // An empty queue ends the program with an exception rather than leaving the test waiting
    // forever.
    if (keys_.empty()) throw KeyScriptExhausted();
    const KeyCode key = keys_.front();
    keys_.pop_front();
    if (key == 'y') holdBack_ = true;
    return key;
  }
  void Present(const Surface&) override {}
  std::size_t KeysLeft() const { return keys_.size(); }

 private:
  std::deque<KeyCode> keys_;
  bool holdBack_ = false;
};

class LinesConsole final : public Console {
 public:
  void WriteLine(std::string_view line) override { lines.emplace_back(line); }
  std::string ReadLine() override { return {}; }
  std::vector<std::string> lines;
};

TEST(MainLoop, KeysStillWaitingWhenTheLoopEndsAreDiscarded) {
  test::TempDir folder;
  test::ScopedCurrentDir inFolder(folder.Path());
  // The program's state is global and outlives a test, so a start by hand has to clear it first.
  ResetProgramState();
  // Esc opens the question and y answers it. The next look finds nothing, so the loop ends, and
  // the two Down keys are still in the queue when the program clears up.
  LateKeysDisplay display({key::kEsc, 'y', key::kDown, key::kDown});
  LinesConsole console;
  InstallDisplay(&display);
  InstallConsole(&console);
  const int code = RunProgram();
  // Console and display are local to the test and have to be taken out before they are destroyed.
  InstallConsole(nullptr);
  InstallDisplay(nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(display.KeysLeft(), 0u) << "read and thrown away";
  EXPECT_EQ(LoopStats().screenKeys, 0) << "no screen saw them";
  EXPECT_EQ(console.lines.size(), 2u);
}

// A key that arrives with the view mode broken behind the program's back.
class BreakingDisplay final : public Display {
 public:
  bool KeyAvailable() override { return false; }
  KeyCode WaitKey() override {
    // The mode changes during the wait, after the screen has been drawn for a valid mode. So it is
    // the handling of the key, not the drawing, that meets the bad value.
    Shell().viewMode = 99;
    return key::kDown;
  }
  void Present(const Surface&) override {}
};

// Notes whether the surface was still open when each line was written.
class SurfaceWatchingConsole final : public Console {
 public:
  void WriteLine(std::string_view line) override {
    lines.emplace_back(line);
    // One entry is added per line, at the same index as its text, so each line can be matched with
    // the state of the surface at that moment.
    surfaceOpen.push_back(Screen().IsOpen());
  }
  std::string ReadLine() override { return {}; }
  std::vector<std::string> lines;
  std::vector<bool> surfaceOpen;
};

TEST(MainLoop, AKeyForAViewModeWithoutAScreenEndsWithTheFatalLinesAfterTheSurfaceCloses) {
  test::TempDir folder;
  test::ScopedCurrentDir inFolder(folder.Path());
  ResetProgramState();
  BreakingDisplay display;
  SurfaceWatchingConsole console;
  InstallDisplay(&display);
  InstallConsole(&console);
  const int code = RunProgram();
  InstallConsole(nullptr);
  InstallDisplay(nullptr);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(console.lines,
            (std::vector<std::string>{"## Assertion failed!", "## Invalid view mode."}));
  // Both lines are written after the surface has closed; text sent earlier would go out while the
  // graphics screen was still up.
  EXPECT_EQ(console.surfaceOpen, (std::vector<bool>{false, false}));
  // The check fails before the key is counted.
  EXPECT_EQ(LoopStats().screenKeys, 0);
  // The broken view mode is still in the global state and would make the next test fail.
  ResetProgramState();
}

TEST(ScreenDispatch, UnknownViewModeIsAFatalCheck) {
  ResetProgramState();
  Shell().viewMode = 99;
  try {
    // Drawing is called directly here, so the check on the drawing path is tested apart from the
    // one for keys.
    DrawScreen(false);
    ADD_FAILURE() << "no fatal check";
  } catch (const FatalError& error) {
    // The message itself has no full stop; the one in the printed line is added when the error is
    // reported.
    EXPECT_EQ(error.Message(), "Invalid view mode");
  }
  ResetProgramState();
}

}  // namespace
}  // namespace wb
