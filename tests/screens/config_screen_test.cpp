// The Config screen as the user sees it: opened from the Garage with Home, rows edited with
// Enter, the restart marks and notes, saving with F10 and the restart, discarding with F1.
#include "screens/config_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "shell/settings.h"
#include "support/car_builder.h"
#include "support/fault_fs.h"
#include "support/palette.h"
#include "support/screen_reader.h"
#include "support/session_runner.h"
#include "support/temp_dir.h"

namespace wb::test {
namespace {

using namespace test::palette;

namespace fs = std::filesystem;

// Every key is followed by a space, so the result can be joined directly to the next key. Zero
// times gives an empty string, which is what row 1 needs in EditRow.
std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key + " ";
  return keys;
}

// Each test gets its own directory with a settings file and one car, then plays a script of keys
// through a whole session. The checks read the frames the session recorded or the settings file it
// left behind. Frame 0 is the screen before any key, and a key such as Home or Enter adds one
// frame, so tests find a moment by counting keys back from the last frame.
class ConfigScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lengths of these values matter: the tests pass 3, 5 and 12 to EditRow to clear them. The
    // SpareCars directory is not created here, so a test that needs its contents makes it first.
    WriteSettingsFile(Settings{"VGA", "CARS\\", ".\\SpareCars\\"});
    fs::create_directories(root_ / "CARS");
    WriteCar(root_ / "CARS", "C001", CarFileBuilder().LongName("First"));
  }

  void WriteSettingsFile(const Settings& settings) {
    const auto record = EncodeSettings(settings);
    WriteBytes(root_ / kSettingsFileName, std::vector<unsigned char>(record.begin(), record.end()));
  }
  // Reads the file itself rather than what the screen shows, which is how a test tells an edit
  // that is only pending from one that was saved.
  Settings SettingsOnDisk() const {
    const std::vector<unsigned char> bytes = ReadBytes(root_ / kSettingsFileName);
    EXPECT_EQ(bytes.size(), kSettingsRecordSize);
    return DecodeSettings(bytes.data());
  }

  // Starts a new session on the same directory. A second Run in one test therefore begins with the
  // files the first one left, including any settings it saved, but with none of its unsaved edits
  // or restart marks.
  SessionResult Run(const std::string& keys) {
    SessionOptions options;
    options.keys = keys;
    return RunSession(root_.Path(), options);
  }

  // The text of n cells, as the user sees it (index 7 shows the background like index 0).
  static std::string Text(const Frame& frame, int x, int y, int n) {
    return TextAt(AsSeen(frame), x, y, n);
  }
  static int Colour(const Frame& frame, int x, int y, int n) {
    return ColourOfTextAt(AsSeen(frame), x, y, n);
  }
  static Frame AsSeen(const Frame& frame) {
    Frame seen = frame;
    for (uint8_t& pixel : seen.pixels) {
      // Compares the palette colours, not the indices. An index that looks the same as the
      // background becomes 0, so the text readers take it for background too.
      if (seen.palette[pixel] == seen.palette[0]) pixel = 0;
    }
    return seen;
  }
  // The box tests read the title and the message at fixed positions, so the count passed must be
  // the length of the expected text; a longer count takes in the cells after it.
  static std::string BoxTitle(const Frame& frame, int n) { return Text(frame, 168, 168, n); }
  static std::string BoxMessage(const Frame& frame, int n) { return Text(frame, 168, 192, n); }
  static bool OnConfigScreen(const Frame& frame) {
    return Text(frame, 524, 1, 13) == "Configuration";
  }
  static bool OnGarage(const Frame& frame) { return Text(frame, 580, 1, 6) == "Garage"; }

  // The tests use this hint as the sign of unsaved changes: it appears after an accepted edit and
  // goes after a save or a discard.
  static bool SaveHintShown(const Frame& frame) { return Text(frame, 488, 464, 8) == "F10 Save"; }
  static bool RestartNotesShown(const Frame& frame) {
    return Text(frame, 48, 424, 6) == "NOTES:" &&
           Text(frame, 48, 432, 34) == "(#) Requires restart to be applied";
  }

  // Enter on a row, the old text cleared, the new one typed and confirmed.
  static std::string EditRow(int row, int oldLength, const std::string& typed) {
    // The script starts in the Garage, where Home opens the Config screen with row 1 selected, so
    // row n takes n - 1 Downs. EditRow(3, 12, "SPARES\\") gives Home, two Downs, Enter, twelve
    // Backspaces, the quoted text and Enter. The old length has to cover the value currently in
    // the row, or part of it stays in front of the new text.
    return "Home " + Repeat("Down", row - 1) + "Enter " + Repeat("Backspace", oldLength) + "\"" +
           typed + "\" Enter";
  }

  TempDir root_;
};

TEST_F(ConfigScreenTest, ShowsTheSettingsTheCurrentDirectoryAndTheKeys) {
  const Frame frame = Run("Home").LastFrame();
  EXPECT_TRUE(OnConfigScreen(frame));
  EXPECT_EQ(Colour(frame, 524, 1, 13), kWhite);
  EXPECT_EQ(Text(frame, 60, 40, 8), "Settings");
  // The line starts at x = 60 and 64 characters of 8 pixels take 512, so its last pixel is 60 +
  // 512 - 1 = 571 and the next one must be empty.
  EXPECT_TRUE(AnyPixelOf(frame, 571, 51, 571, 51, kWhite)) << "a 64-character underline";
  EXPECT_FALSE(AnyPixelOf(frame, 572, 51, 572, 51, kWhite));

  EXPECT_EQ(Text(frame, 60, 56, 12), "Video Driver");
  EXPECT_EQ(Colour(frame, 60, 56, 12), kWhite) << "the selected row";
  EXPECT_EQ(Text(frame, 286, 56, 3), "VGA");
  EXPECT_EQ(Colour(frame, 286, 56, 3), kWhite);
  EXPECT_EQ(Text(frame, 60, 64, 19), "Cars Directory Path");
  EXPECT_EQ(Colour(frame, 60, 64, 19), kDarkGrey);
  EXPECT_EQ(Text(frame, 286, 64, 5), "CARS\\");
  EXPECT_EQ(Text(frame, 60, 72, 25), "Spare Cars Directory Path");
  EXPECT_EQ(Text(frame, 286, 72, 12), ".\\SpareCars\\");
  EXPECT_EQ(Colour(frame, 286, 72, 12), kDarkGrey);

  std::string currentDirectory;
  {
    // The expected path is asked for from inside the test directory, so that it is spelled as the
    // system reports it and not as the test made it. The inner block puts the old directory back
    // before the checks go on.
    ScopedCurrentDir inRoot(root_.Path());
    currentDirectory = CurrentDirectory();
  }
  const std::string line = "(Current directory path: \"" + currentDirectory + "\")";
  // The path of a temporary directory can be longer than the screen. From x = 68 there is room for
  // (640 - 68) / 8 = 71 whole cells, so only that much of the line is compared.
  const int fits = std::min<int>(static_cast<int>(line.size()), (640 - 68) / 8);
  EXPECT_EQ(Text(frame, 68, 112, fits), line.substr(0, fits));
  // 26 cells cover the fixed part of the line, up to and including the opening quote, whatever the
  // path is.
  EXPECT_EQ(Colour(frame, 68, 112, 26), kDarkGrey);

  EXPECT_TRUE(AnyPixelOf(frame, 5, 451, 634, 451, kWhite));
  EXPECT_EQ(Text(frame, 8, 456, 10), "\x18/\x19 Select");
  EXPECT_EQ(Colour(frame, 8, 456, 3), kKeyRed);
  EXPECT_EQ(Text(frame, 104, 456, 10), "Enter Edit");
  EXPECT_EQ(Text(frame, 8, 464, 9), "F1 Garage");
  EXPECT_EQ(Colour(frame, 32, 464, 6), kDarkGrey);
  EXPECT_FALSE(SaveHintShown(frame));
  EXPECT_EQ(Text(frame, 568, 464, 8), "Esc Quit");
  EXPECT_FALSE(RestartNotesShown(frame));
}

TEST_F(ConfigScreenTest, UpAndDownMoveTheSelectionAndWrapAround) {
  const SessionResult run = Run("Home Down Down Down Up");
  // The row expected after each key, starting with Home. The third Down goes from row 3 to row 1,
  // and Up from there goes back to row 3. Frame i + 1 is used because frame 0 comes before Home.
  const int expectedRow[] = {1, 2, 3, 1, 3};
  for (int i = 0; i < 5; ++i) {
    const Frame& frame = run.frames[static_cast<std::size_t>(i + 1)];
    for (int row = 1; row <= 3; ++row) {
      // Rows 1 to 3 are at y = 56, 64 and 72. Checking all three each time also shows that the row
      // left behind loses its highlight.
      EXPECT_EQ(Colour(frame, 60, 48 + 8 * row, 12), row == expectedRow[i] ? kWhite : kDarkGrey)
          << "frame " << i << ", row " << row;
    }
  }
}

TEST_F(ConfigScreenTest, AVideoDriverInLowerCaseIsStoredInCapitalsAndMarkedForRestart) {
  const SessionResult run = Run(EditRow(1, 3, "svga"));
  // Frame 2 follows Home and Enter, before any Backspace, so the edit box has just opened.
  EXPECT_EQ(BoxTitle(run.frames[2], 34), "Video Driver (Use \"VGA\" or \"SVGA\")");
  const Frame& frame = run.LastFrame();
  EXPECT_TRUE(OnConfigScreen(frame));
  EXPECT_EQ(Text(frame, 286, 56, 4), "SVGA");
  EXPECT_EQ(Text(frame, 272, 56, 1), "#");
  EXPECT_EQ(Colour(frame, 272, 56, 1), kDarkGrey);
  EXPECT_EQ(Text(frame, 320, 56, 3), "(*)");
  EXPECT_EQ(Colour(frame, 320, 56, 3), kLightRed);
  EXPECT_EQ(Text(frame, 48, 440, 69),
            "(*) If error after restart, restore defaults deleting \"PITCREW3.CFG\".");
  EXPECT_EQ(Colour(frame, 48, 440, 69), kLightRed);
  EXPECT_TRUE(RestartNotesShown(frame));
  EXPECT_TRUE(SaveHintShown(frame));
  EXPECT_EQ(Colour(frame, 488, 464, 3), kKeyRed);
  // The screen already shows the new driver, but only F10 and its confirmation write the file.
  EXPECT_EQ(SettingsOnDisk().videoDriver, "VGA") << "nothing saved yet";
}

TEST_F(ConfigScreenTest, AVideoDriverThatIsTheSameInCapitalsIsNoChange) {
  const Frame frame = Run(EditRow(1, 3, "Vga")).LastFrame();
  // The fourth cell is read as well, so that a longer value such as SVGA could not pass for VGA.
  EXPECT_EQ(Text(frame, 286, 56, 4), "VGA ");
  EXPECT_FALSE(SaveHintShown(frame));
  EXPECT_FALSE(RestartNotesShown(frame));
}

TEST_F(ConfigScreenTest, AVideoDriverOtherThanVgaOrSvgaIsRefused) {
  // The added Enter closes the message box. The frame before the last shows the box and the last
  // one shows the row with its old value.
  const SessionResult run = Run(EditRow(1, 3, "EGA") + " Enter");
  const Frame& box = run.frames[run.frames.size() - 2];
  EXPECT_EQ(BoxTitle(box, 15), "Info: Bad Input");
  EXPECT_EQ(BoxMessage(box, 36), "Use \"VGA\" or \"SVGA\" as Video Driver.");
  EXPECT_EQ(Text(run.LastFrame(), 286, 56, 4), "VGA ");
  EXPECT_FALSE(SaveHintShown(run.LastFrame()));
}

TEST_F(ConfigScreenTest, TheDirectoriesCannotBeMadeEqualButMayDifferInCase) {
  // The new cars path is exactly the spare path, so it is refused. The comparison respects case,
  // which is why the lower-case spelling further down is accepted as a different directory.
  const SessionResult equal = Run(EditRow(2, 5, ".\\SpareCars\\") + " Enter");
  const Frame& box = equal.frames[equal.frames.size() - 2];
  EXPECT_EQ(BoxTitle(box, 15), "Info: Bad Input");
  EXPECT_EQ(BoxMessage(box, 19), "Use a diffent Path.");
  // Twelve cells are the full length of the refused path, so the blanks show that nothing of it is
  // left in the row.
  EXPECT_EQ(Text(equal.LastFrame(), 286, 64, 12), "CARS\\       ");
  EXPECT_FALSE(SaveHintShown(equal.LastFrame()));

  // The refused edit saved nothing, so this session starts from the original settings again. It
  // checks the same rule from the spare directory's side.
  const SessionResult spareEqual = Run(EditRow(3, 12, "CARS\\") + " Enter");
  EXPECT_EQ(BoxMessage(spareEqual.frames[spareEqual.frames.size() - 2], 19), "Use a diffent Path.");
  EXPECT_EQ(Text(spareEqual.LastFrame(), 286, 72, 12), ".\\SpareCars\\");

  const Frame cased = Run(EditRow(2, 5, ".\\sparecars\\")).LastFrame();
  EXPECT_EQ(Text(cased, 286, 64, 12), ".\\sparecars\\");
  EXPECT_EQ(Text(cased, 272, 64, 1), "#");
  // The (*) note belongs to the video driver alone, while the # mark and its notes also apply to
  // the cars directory.
  EXPECT_EQ(Text(cased, 320, 56, 3), "   ") << "no video note";
  EXPECT_TRUE(RestartNotesShown(cased));
  EXPECT_TRUE(SaveHintShown(cased));
}

TEST_F(ConfigScreenTest, ASpareDirectoryChangeIsSavedWithoutARestartQuestion) {
  const SessionResult run = Run(EditRow(3, 12, "SPARES\\") + " F10 y");
  // The frame after F10, with the question still open; the last frame follows the y.
  const Frame& question = run.frames[run.frames.size() - 2];
  EXPECT_EQ(BoxTitle(question, 30), "Confirmation of Save Operation");
  EXPECT_EQ(BoxMessage(question, 31), "Are you sure you want to save\"?");
  const Frame& frame = run.LastFrame();
  EXPECT_TRUE(OnConfigScreen(frame)) << "no restart question";
  EXPECT_EQ(Text(frame, 272, 72, 1), " ");
  EXPECT_FALSE(RestartNotesShown(frame));
  EXPECT_FALSE(SaveHintShown(frame));
  // Comparing the whole record also shows that the two rows not edited were written back
  // unchanged.
  EXPECT_EQ(SettingsOnDisk(), (Settings{"VGA", "CARS\\", "SPARES\\"}));
}

TEST_F(ConfigScreenTest, TheGarageOpensItsSparePaneOnTheNewSpareDirectoryWithoutARestart) {
  // Both directories exist and hold different cars, so the name in the pane tells which directory
  // was read.
  fs::create_directories(root_ / "SpareCars");
  WriteCar(root_ / "SpareCars", "OLD1", CarFileBuilder().LongName("Old spare"));
  fs::create_directories(root_ / "SPARES");
  WriteCar(root_ / "SPARES", "NEW1", CarFileBuilder().LongName("New spare"));
  // F10 and y save, F1 returns to the Garage without a question because nothing is unsaved, and F9
  // opens the spare pane.
  const Frame frame = Run(EditRow(3, 12, "SPARES\\") + " F10 y F1 F9").LastFrame();
  EXPECT_TRUE(OnGarage(frame));
  EXPECT_EQ(Text(frame, 336, 56, 15), "NEW1  New spare");
  EXPECT_EQ(Text(frame, 440, 424, 10), "\"SPARES\\\")");
}

// File names are appended to the directories as they stand: one typed without its closing
// backslash gets it, so that copies into it land in the folder and show in the lists.
TEST_F(ConfigScreenTest, ADirectoryTypedWithoutItsClosingBackslashGetsOne) {
  // The blank after the backslash shows that exactly one was added.
  const Frame cars = Run(EditRow(2, 5, "OTHER")).LastFrame();
  EXPECT_EQ(Text(cars, 286, 64, 7), "OTHER\\ ");

  // Equal to the other directory once it has its backslash, or without room for one.
  for (const std::string& typed : {std::string(".\\SpareCars"), std::string(255, 'A')}) {
    // The first path equals the spare directory only after the backslash is added, so the
    // comparison has to come after that step. Both cases end in the same message and leave the old
    // value.
    const SessionResult refused = Run(EditRow(2, 5, typed) + " Enter");
    EXPECT_EQ(BoxMessage(refused.frames[refused.frames.size() - 2], 19), "Use a diffent Path.");
    EXPECT_EQ(Text(refused.LastFrame(), 286, 64, 6), "CARS\\ ");
    EXPECT_FALSE(SaveHintShown(refused.LastFrame()));
  }

  fs::create_directories(root_ / "SPARES");
  WriteCar(root_ / "SPARES", "NEW1", CarFileBuilder().LongName("New spare"));
  const Frame pane = Run(EditRow(3, 12, "SPARES") + " F10 y F1 F9").LastFrame();
  // The value with its backslash is what reaches the file, not only what the screen shows.
  EXPECT_EQ(SettingsOnDisk(), (Settings{"VGA", "CARS\\", "SPARES\\"}));
  EXPECT_EQ(Text(pane, 336, 56, 15), "NEW1  New spare");
}

TEST_F(ConfigScreenTest, F2ToF9DoNothingHere) {
  const SessionResult run = Run(EditRow(3, 12, "SPARES\\") + " F2 F3 F4 F5 F6 F7 F8 F9");
  // Eight keys follow the edit, so the ninth frame from the end is the one after its closing
  // Enter. All later frames must match it pixel for pixel.
  const Frame& edited = run.frames[run.frames.size() - 9];
  EXPECT_TRUE(OnConfigScreen(edited));
  for (std::size_t i = run.frames.size() - 8; i < run.frames.size(); ++i) {
    EXPECT_EQ(run.frames[i].pixels, edited.pixels) << "frame " << i;
  }
  EXPECT_EQ(SettingsOnDisk().spareCarsDir, ".\\SpareCars\\") << "nothing saved";
}

TEST_F(ConfigScreenTest, F10WithNothingChangedAsksNothing) {
  const SessionResult run = Run("Home F10");
  // The frames before and after F10 are identical, so no box was opened.
  EXPECT_EQ(run.LastFrame().pixels, run.frames[run.frames.size() - 2].pixels);
}

TEST_F(ConfigScreenTest, F1WithoutChangesReturnsToTheGarageWithThePaneClosed) {
  fs::create_directories(root_ / "SpareCars");
  WriteCar(root_ / "SpareCars", "S001");
  // F9 opens the spare pane before the Config screen is entered, so the blank cells at its place
  // afterwards show that it was closed on the way.
  const Frame frame = Run("F9 Home F1").LastFrame();
  EXPECT_TRUE(OnGarage(frame));
  EXPECT_EQ(Text(frame, 336, 40, 10), std::string(10, ' ')) << "spare pane closed";
  EXPECT_EQ(Colour(frame, 60, 56, 11), kWhite);
}

TEST_F(ConfigScreenTest, F1AfterAChangeAsksAndNoKeepsTheChange) {
  const SessionResult run = Run(EditRow(1, 3, "svga") + " F1 n");
  // The frame after F1 holds the question; n then closes it and leaves the edit pending.
  const Frame& question = run.frames[run.frames.size() - 2];
  EXPECT_EQ(BoxTitle(question, 19), "Returning to Garage");
  EXPECT_EQ(BoxMessage(question, 38), "Unsaved changes will be discarted. Ok?");
  EXPECT_TRUE(OnConfigScreen(run.LastFrame()));
  EXPECT_EQ(Text(run.LastFrame(), 286, 56, 4), "SVGA");
  EXPECT_TRUE(SaveHintShown(run.LastFrame()));
}

// Back in the Garage, the cars list is that of the saved cars directory, so its restart mark
// goes; the video driver's mark stays, since a saved driver may still wait for a restart.
TEST_F(ConfigScreenTest, F1DiscardsTheChangesAndOnlyTheVideoDriversRestartMarkStays) {
  const SessionResult run = Run(EditRow(2, 5, "OTHER\\") + " F1 y Home");
  // The last three keys are F1, y and Home, so the frame before the last is the Garage after the
  // discard and the last is the Config screen opened again.
  EXPECT_TRUE(OnGarage(run.frames[run.frames.size() - 2]));
  const Frame& frame = run.LastFrame();
  EXPECT_EQ(Text(frame, 286, 64, 6), "CARS\\ ") << "the file's value is back";
  EXPECT_FALSE(SaveHintShown(frame));
  EXPECT_EQ(Text(frame, 272, 64, 1), " ");
  EXPECT_FALSE(RestartNotesShown(frame));
  EXPECT_EQ(SettingsOnDisk().carsDir, "CARS\\");

  // The discard above wrote nothing, so this session also starts with VGA. The value goes back to
  // VGA while its mark remains: the mark does not simply mean that the row differs from the file.
  const Frame video = Run(EditRow(1, 3, "svga") + " F1 y Home").LastFrame();
  EXPECT_EQ(Text(video, 286, 56, 4), "VGA ");
  EXPECT_EQ(Text(video, 272, 56, 1), "#");
  EXPECT_TRUE(RestartNotesShown(video));
}

TEST_F(ConfigScreenTest, ASavedCarsDirectoryNeedsNoRestartOnceTheGarageListsIt) {
  fs::create_directories(root_ / "OTHER");
  WriteCar(root_ / "OTHER", "OTH1", CarFileBuilder().LongName("Elsewhere"));
  // The n declines the restart, so it is the return to the Garage with F1 that lists the new
  // directory and clears the mark.
  const SessionResult run = Run(EditRow(2, 5, "OTHER\\") + " F10 y n F1 Home");
  EXPECT_EQ(Text(run.frames[run.frames.size() - 2], 60, 56, 15), "OTH1  Elsewhere");
  const Frame& config = run.LastFrame();
  EXPECT_EQ(Text(config, 286, 64, 6), "OTHER\\");
  EXPECT_EQ(Text(config, 272, 64, 1), " ");
  EXPECT_FALSE(RestartNotesShown(config));
  // With no mark left, a later save asks no restart question.
  const SessionResult later =
      Run(EditRow(2, 5, "OTHER\\") + " F10 y n F1 Home Down Down Enter \"X\" Enter F10 y");
  EXPECT_TRUE(OnConfigScreen(later.LastFrame()));
  // Fourteen cells is the length of "Settings Saved", the title the restart question would show
  // here.
  EXPECT_EQ(BoxTitle(later.LastFrame(), 14), std::string(14, ' '));
}

TEST_F(ConfigScreenTest, ADiscardThatCannotReadTheFileAgainIsReportedAndKeepsTheEdits) {
  fs::create_directories(root_ / "OTHER");
  WriteCar(root_ / "OTHER", "OTH1", CarFileBuilder().LongName("Elsewhere"));
  // Both sessions must play the same keys up to the question, or the count from the first would
  // point at a different open in the second.
  const std::string edit = EditRow(2, 5, "OTHER\\");
  // Count the files opened up to the question, then fail the next open: the reload's.
  FaultFs counting;
  {
    // The block removes the counting file system before the failing one is installed. This session
    // stops at the question and saves nothing, so the next one starts from the same files.
    ScopedFileSystem installed(counting);
    Run(edit + " F1");
  }
  FaultFs failing;
  // If the first session opened n files for reading, open n + 1 is the first one after the y.
  failing.FailNth(FsOp::kOpenRead, counting.Calls(FsOp::kOpenRead) + 1);
  ScopedFileSystem installed(failing);
  const SessionResult run = Run(edit + " F1 y Enter");
  // Without the failure this would be an ordinary discard, and the checks below would report
  // misleading errors, so the test stops here.
  ASSERT_TRUE(failing.Fired());
  const Frame& box = run.frames[run.frames.size() - 2];
  EXPECT_EQ(BoxTitle(box, 20), "Error: Settings File");
  // Only the first 21 characters are compared, which ends partway through the file name.
  EXPECT_EQ(BoxMessage(box, 21), "Could not read PITCRE");
  const Frame& frame = run.LastFrame();
  EXPECT_TRUE(OnConfigScreen(frame)) << "the Garage would list the dropped directory";
  EXPECT_EQ(Text(frame, 286, 64, 6), "OTHER\\");
  EXPECT_TRUE(SaveHintShown(frame)) << "still unsaved";
  EXPECT_EQ(SettingsOnDisk().carsDir, "CARS\\");
}

TEST_F(ConfigScreenTest, ARestartAcceptedAfterSavingReloadsTheSettingsAndRescans) {
  fs::create_directories(root_ / "OTHER");
  WriteCar(root_ / "OTHER", "OTH1", CarFileBuilder().LongName("Elsewhere"));
  const SessionResult run = Run(EditRow(2, 5, "OTHER\\") + " F10 y y Home");
  // The keys after the edit are F10, y, y and Home. The third frame from the end follows the first
  // y, when the file is saved and the restart is offered.
  const Frame& restartQuestion = run.frames[run.frames.size() - 3];
  EXPECT_EQ(BoxTitle(restartQuestion, 14), "Settings Saved");
  EXPECT_EQ(BoxMessage(restartQuestion, 32), "Restart with new saved settings?");

  const Frame& garage = run.frames[run.frames.size() - 2];
  EXPECT_TRUE(OnGarage(garage));
  EXPECT_EQ(Text(garage, 60, 56, 15), "OTH1  Elsewhere");
  // OTHER holds one car, so an empty second line shows that the car from CARS is no longer listed.
  EXPECT_EQ(Text(garage, 60, 64, 4), "    ");
  EXPECT_EQ(SettingsOnDisk().carsDir, "OTHER\\");

  const Frame& config = run.LastFrame();
  EXPECT_EQ(Text(config, 286, 64, 6), "OTHER\\");
  EXPECT_EQ(Text(config, 272, 64, 1), " ") << "the marks went with the restart";
  EXPECT_FALSE(RestartNotesShown(config));
  // The session ended because the keys ran out, not because the program quit, so the restart
  // happened within the same session.
  EXPECT_EQ(run.exitCode, 3) << "still running when the script ran out";
}

TEST_F(ConfigScreenTest, AfterASavedCarsDirectoryChangeTheGarageListsTheCarsItActsOn) {
  // The same base in both directories: the Garage must not list one and delete the other.
  fs::create_directories(root_ / "OTHER");
  WriteCar(root_ / "OTHER", "C001", CarFileBuilder().LongName("Other"));
  // Taken before the session, to compare byte for byte after the delete.
  const std::vector<unsigned char> kept = ReadBytes(root_ / "CARS" / "CARC001.RES");
  // The car in OTHER has no shape files: each missing kind is told before the delete.
  const SessionResult run = Run(EditRow(2, 5, "OTHER\\") + " F10 y n F1 F8 y Enter Enter Enter");
  // Five keys come after F1, namely F8, y and three Enters, so the sixth frame from the end is the
  // Garage just before the delete.
  const Frame& garage = run.frames[run.frames.size() - 6];
  EXPECT_TRUE(OnGarage(garage));
  EXPECT_EQ(Text(garage, 60, 56, 11), "C001  Other");
  EXPECT_FALSE(fs::exists(root_ / "OTHER" / "CARC001.RES"));
  EXPECT_EQ(ReadBytes(root_ / "CARS" / "CARC001.RES"), kept);
}

TEST_F(ConfigScreenTest, ARestartDeclinedKeepsTheMarks) {
  const SessionResult run = Run(EditRow(1, 3, "svga") + " F10 y n");
  const Frame& frame = run.LastFrame();
  EXPECT_TRUE(OnConfigScreen(frame));
  EXPECT_EQ(SettingsOnDisk().videoDriver, "SVGA");
  // The save clears the unsaved state but not the marks. These are separate: the new driver is in
  // the file, yet still waits for a restart.
  EXPECT_FALSE(SaveHintShown(frame));
  EXPECT_EQ(Text(frame, 272, 56, 1), "#");
  EXPECT_EQ(Text(frame, 320, 56, 3), "(*)");
}

TEST_F(ConfigScreenTest, ASaveThatFailsIsReportedAndOffersNoRestart) {
  FaultFs failing;
  // Failing the rename onto the settings file stops the save at the step that would replace the
  // old file, so the old contents must still be there afterwards.
  failing.FailRenameTo(kSettingsFileName);
  ScopedFileSystem installed(failing);
  const SessionResult run = Run(EditRow(1, 3, "svga") + " F10 y Enter");
  // The frame after the y shows the error where a successful save would have offered the restart.
  // The added Enter closes it.
  const Frame& box = run.frames[run.frames.size() - 2];
  EXPECT_EQ(BoxTitle(box, 20), "Error: Save Settings");
  const Frame& frame = run.LastFrame();
  EXPECT_TRUE(OnConfigScreen(frame));
  EXPECT_EQ(Text(frame, 286, 56, 4), "SVGA");
  EXPECT_TRUE(SaveHintShown(frame)) << "still unsaved";
  // The edit is kept on screen and the file keeps its old value, so the user can try the save
  // again.
  EXPECT_EQ(SettingsOnDisk().videoDriver, "VGA");
}

}  // namespace
}  // namespace wb::test
