#include "screens/config_screen.h"

#include <optional>
#include <string>
#include <string_view>

#include "garage/garage_claim.h"
#include "garage/garage_screen.h"
#include "platform/files.h"
#include "platform/surface.h"
#include "shell/dialogs.h"
#include "shell/settings.h"
#include "shell/shell_state.h"
#include "shell/utilities.h"
#include "ui/entry_boxes.h"
#include "ui/layout.h"

namespace wb {

namespace {

constexpr int kRowCount = kConfigRowCount;
constexpr int kRowsX = 60;
constexpr int kLabelWidth = 28;
constexpr int kFirstRowY = 56;
constexpr int kMaxVideoDriverLength = 4;
constexpr int kMaxPathLength = 255;

constexpr int16_t kVideoRow = 1;
constexpr int16_t kCarsDirRow = 2;
constexpr int16_t kSpareDirRow = 3;

// The selected row, brought into 1..3 (SelectedItem is shared with every screen).
int16_t CurrentRow() {
  const int16_t row = Shell().selectedItem;
  return (row >= 1 && row <= kRowCount) ? row : kVideoRow;
}

bool& RestartMark(int16_t row) {
  return ConfigScreen().restartMarks[row - 1];
}

void DrawRestartNotes() {
  Surface& screen = Screen();
  for (int16_t row = kVideoRow; row <= kCarsDirRow; ++row) {
    if (!RestartMark(row)) continue;
    if (row == kVideoRow && CurrentSettings().videoDriver == "SVGA") {
      screen.SetColor(12);
      screen.OutText(320, 56, "(*)");
      screen.OutText(48, 440,
                     "(*) If error after restart, restore defaults deleting \"PITCREW3.CFG\".");
    }
    screen.SetColor(8);
    screen.OutText(48, 424, "NOTES:");
    screen.OutText(48, 432, "(#) Requires restart to be applied");
    screen.OutText(272, 48 + 8 * row, "#");
  }
}

void DrawConfigHints() {
  const std::string arrows{kArrowUp, '/', kArrowDown};
  KeyHint(8, 40, kHintRowY, arrows, "Select");
  KeyHint(104, 152, kHintRowY, "Enter", "Edit");
  KeyHint(8, 32, kBottomRowY, "F1", "Garage");
  if (SettingsData().settingsModified) KeyHint(488, 520, kBottomRowY, "F10", "Save");
  EscQuitHint();
}

// Marks the row changed when the edit gave a new value.
void NoteChange(int16_t row, const std::string& oldValue, const std::string& newValue) {
  if (newValue == oldValue) return;
  RestartMark(row) = true;
  SettingsData().settingsModified = true;
}

void EditVideoDriver() {
  std::string& field = CurrentSettings().videoDriver;
  const std::string old = field;
  const std::string entered =
      TextEntry(old, "Video Driver (Use \"VGA\" or \"SVGA\")", kMaxVideoDriverLength);
  // A cancelled box gives back its starting text: that is no change, even when the stored
  // value is one the screen would not accept.
  if (entered == old) return;
  const std::string driver = UpperCase(entered);
  if (driver != "VGA" && driver != "SVGA") {
    MessageBox("Info: Bad Input", "Use \"VGA\" or \"SVGA\" as Video Driver.");
    return;
  }
  field = driver;
  NoteChange(kVideoRow, old, driver);
}

// File names are appended to a directory as it stands, so a non-empty one ends with a
// separator: typed without it, "CARS" would make every copy into the cars directory a file
// "CARSCAR....RES" that no list shows. Nothing when there is no room left for it.
std::optional<std::string> AsDirectoryPrefix(std::string path) {
  if (path.empty() || path.back() == '\\' || path.back() == '/') return path;
  if (path.size() >= kMaxPathLength) return std::nullopt;
  return path + '\\';
}

// The two directories may not be made equal (exact comparison: case counts).
void EditDirectory(int16_t row, std::string& field, const std::string& other,
                   std::string_view title) {
  const std::string old = field;
  const std::string typed = TextEntry(old, title, kMaxPathLength);
  if (typed == old) return;
  const std::optional<std::string> entered = AsDirectoryPrefix(typed);
  if (!entered || *entered == other) {
    MessageBox("Info: Bad Input", "Use a diffent Path.");
    return;
  }
  field = *entered;
  NoteChange(row, old, *entered);
}

void EditSelectedRow() {
  Settings& settings = CurrentSettings();
  switch (CurrentRow()) {
    case kVideoRow:
      EditVideoDriver();
      break;
    case kCarsDirRow:
      EditDirectory(kCarsDirRow, settings.carsDir, settings.spareCarsDir,
                    "Cars Directory Relative Path");
      break;
    default:
      EditDirectory(kSpareDirRow, settings.spareCarsDir, settings.carsDir,
                    "Spare Cars Directory Relative Path");
      break;
  }
}

void ReturnToGarage() {
  // The folders the settings name hold the locks (after a save that failed, the old ones
  // again); one another copy holds is refused by the Garage's commands.
  GarageFoldersAreNow(CurrentSettings().carsDir, CurrentSettings().spareCarsDir);
  GarageScreen().spareOpen = false;
  RefreshGarageLists();
  // The Garage lists the saved cars directory now: that change waits for no restart.
  RestartMark(kCarsDirRow) = false;
  SwitchScreen(kGarageView);
}

void DiscardAndReturnToGarage() {
  if (SettingsData().settingsModified) {
    if (!Confirm("Returning to Garage", "Unsaved changes will be discarted. Ok?")) return;
    // The file's values come back; the restart marks stay, since a saved change may still
    // be waiting for a restart.
    ReadSettings();
    const std::string problem = TakePendingSettingsProblem();
    if (!problem.empty()) {
      // Nothing was discarded: the edits are still in memory. Say so and stay, rather than
      // let the Garage act on settings the user meant to drop.
      MessageBox("Error: Settings File", problem);
      return;
    }
  }
  ReturnToGarage();
}

void SaveSettings() {
  if (!SettingsData().settingsModified) return;
  if (!Confirm("Confirmation of Save Operation", "Are you sure you want to save\"?")) return;
  // The folders the settings are to name become this program's first: a cars or spare cars
  // folder another copy of the editor is using is not saved for this one to write in.
  if (const FileStatus held =
          GarageFoldersAreNow(CurrentSettings().carsDir, CurrentSettings().spareCarsDir);
      !held) {
    MessageBox(kGarageInUseTitle, held.message + " The settings were not saved.");
    return;
  }
  if (const FileStatus written = WriteSettings(); !written) {
    // Nothing was saved: keep the edits on the screen and offer no restart, which would
    // bring back the old file's values.
    MessageBox("Error: Save Settings", SettingsWriteProblem(written));
    return;
  }
  if (!RestartMark(kVideoRow) && !RestartMark(kCarsDirRow)) return;
  if (!Confirm("Settings Saved", "Restart with new saved settings?")) return;
  ConfigScreen().restartMarks = {};
  Shell().restartRequested = true;
  Shell().leaveRequested = true;
}

}  // namespace

ConfigScreenState& ConfigScreen() {
  static ConfigScreenState state;
  return state;
}

void ResetConfigScreenState() {
  ConfigScreen() = ConfigScreenState{};
}

void DrawConfigScreen() {
  const Settings& settings = CurrentSettings();
  Shell().selectedItem = CurrentRow();
  ScreenNameStrip("Configuration");
  SectionHeading(60, 40, 64, "Settings");
  ValueRow(kRowsX, kFirstRowY, kLabelWidth, "Video Driver", settings.videoDriver, kVideoRow);
  ValueRow(kRowsX, kFirstRowY + 8, kLabelWidth, "Cars Directory Path", settings.carsDir,
           kCarsDirRow);
  ValueRow(kRowsX, kFirstRowY + 16, kLabelWidth, "Spare Cars Directory Path", settings.spareCarsDir,
           kSpareDirRow);
  Surface& screen = Screen();
  screen.SetColor(8);
  screen.OutText(68, 112, Cut255("(Current directory path: \"" + CurrentDirectory() + "\")"));
  DrawRestartNotes();
  HintSeparator(false);
  DrawConfigHints();
}

bool HandleConfigKey(KeyCode key) {
  ShellState& shell = Shell();
  const int16_t row = CurrentRow();
  switch (key) {
    case key::kUp:
      shell.selectedItem = row == 1 ? kRowCount : row - 1;
      return false;
    case key::kDown:
      shell.selectedItem = row == kRowCount ? 1 : row + 1;
      return false;
    case key::kEnter:
      shell.selectedItem = row;
      EditSelectedRow();
      return true;
    case key::kF1:
      DiscardAndReturnToGarage();
      return true;
    case key::kF10:
      SaveSettings();
      return true;
    default:
      return false;
  }
}

std::optional<int16_t> ConfigRowAt(int x, int y) {
  const int row = (y - kFirstRowY) / kRowHeight;
  if (x < kRowsX || x >= kFrameRightX || y < kFirstRowY || row >= kRowCount) return std::nullopt;
  return static_cast<int16_t>(row + 1);
}

}  // namespace wb
