#include "app/program.h"

#include "app/car_session.h"
#include "app/pointer_keys.h"
#include "app/screen_table.h"
#include "cardata/car_image.h"
#include "garage/car_sets.h"
#include "garage/garage_claim.h"
#include "garage/garage_screen.h"
#include "model/gear_model.h"
#include "model/gfx_gauges.h"
#include "platform/console.h"
#include "platform/display_headless.h"
#include "platform/ending_hook.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/stop_signals.h"
#include "platform/surface.h"
#include "screens/body_shape.h"
#include "screens/config_screen.h"
#include "screens/editor_frame.h"
#include "screens/gfx_dashboard.h"
#include "screens/misc_screen.h"
#include "shell/dialogs.h"
#include "shell/fatal.h"
#include "shell/graphics_startup.h"
#include "shell/settings.h"
#include "shell/shell_state.h"

namespace wb {
namespace {

constexpr const char* kCreditLine1 = "Wrenchbay 3.4.3 - thanks for tuning with us.";
constexpr const char* kCreditLine2 = "Drive it like you built it.";

const ScreenRoutines& CurrentScreen() {
  const ScreenRoutines* screen = FindScreen(Shell().viewMode);
  FatalCheck(screen != nullptr, "Invalid view mode");
  return *screen;
}

bool DispatchKey(KeyCode key) {
  if (IsEditorScreen(Shell().viewMode) && key >= key::kF1 && key <= key::kF10) {
    return HandleEditorFunctionKey(key);
  }
  const ScreenRoutines& screen = CurrentScreen();
  ++LoopStats().screenKeys;
  return screen.handleKey(screen.takesShiftedCursorKeys ? key : WithoutShift(key));
}

bool HandleKey(KeyCode key) {
  ShellState& shell = Shell();
  if (key == key::kEsc) {
    if (Confirm("Quit", QuitQuestionMessage())) shell.leaveRequested = true;
    return true;
  }
  if (CarIsOpen() && key == key::kUndo) return UndoCarChange();
  if (CarIsOpen() && key == key::kRedo) return RedoCarChange();
  CarKeyWatch watch;
  const bool redraw = DispatchKey(key);
  watch.KeyHandled();
  return redraw;
}

// What the mouse did goes to the screens as the keys it stands for.
bool HandleInput(const Input& input) {
  if (input.key != key::kPointer) return HandleKey(input.key);
  bool redraw = false;
  if (!input.pointer) return redraw;
  for (const KeyCode key : KeysForPointer(*input.pointer)) redraw = HandleKey(key) || redraw;
  return redraw;
}

// Ended from outside: what cannot wait for the user's answer is kept, then the surface goes.
int EndOnSignal(const StopRequested& stop) {
  const std::string kept = KeepUnsavedChanges();
  StopGraphics();
  // Notices, not output: standard output keeps only what the program is asked for.
  CurrentConsole().WriteErrorLine(std::string(kProgramTitle) + " was ended by " +
                                  SignalName(stop.Signal()) + ".");
  if (!kept.empty()) CurrentConsole().WriteErrorLine(kept);
  return ExitCodeForSignal(stop.Signal());
}

void ShowStartProblem(std::string_view title, const std::string& problem) {
  if (problem.empty()) return;
  DrawScreen(true);
  MessageBox(title, problem);
}

// Per-car state that the Garage does not own, put back each time a car is opened.
void ResetPerCarState() {
  ResetGearModelState();
  gfx::ForgetDashboardPicture();
  body::ForgetBodyShape();
}

// Installed once, when the program is loaded: it is wiring, not state, so no reset undoes it,
// and a test can put its own hook in for a while and restore this one.
[[maybe_unused]] const CarOpenedHook kInstalledCarOpenedHook = SetCarOpenedHook(ResetPerCarState);

void ShowPendingSettingsProblem() {
  ShowStartProblem("Error: Settings File", TakePendingSettingsProblem());
  ShowStartProblem("Error: Cars Folder", TakeMissingCarsFolderReport());
}

// A second copy on the same garage says so and ends before it touches a car file: in its box
// and on standard error, for whoever started it from a terminal or a script. A run whose keys
// come from a script shows the box (its frame is captured) and ends at once: no one is there
// to answer it, and a script cannot know that it should.
int EndWithGarageInUse(const std::string& video) {
  CurrentConsole().WriteErrorLine("wrenchbay: " + std::string(kGarageInUseMessage));
  StartGraphics(video);
  DrawFrameAndTitle();
  if (CurrentDisplay().KeysFromScript()) {
    DrawMessageBox(kGarageInUseTitle, kGarageInUseMessage);
    CurrentDisplay().Present(Screen());
  } else {
    MessageBox(kGarageInUseTitle, kGarageInUseMessage);
  }
  StopGraphics();
  return kGarageInUseExitCode;
}

int RunStartSequence() {
  GarageClaim claim;
  const RunningGarageClaim running(claim);
  if (!claim.ClaimStartFolder()) return EndWithGarageInUse("VGA");
  do {
    Shell().restartRequested = false;
    ReadSettings();
    {
      // Start-up is one command: each folder of the garage is listed once.
      const ListingScope startUp;
      if (!claim.ClaimGarageFolders()) return EndWithGarageInUse(CurrentSettings().videoDriver);
      PrepareGarage();
    }
    Shell().viewMode = kGarageView;
    Shell().selectedItem = 1;
    StartGraphics(CurrentSettings().videoDriver);
    ShowPendingSettingsProblem();
    MainLoop();
    StopGraphics();
  } while (Shell().restartRequested);
  if (Shell().leaveRequested) {
    CurrentConsole().WriteLine(kCreditLine1);
    CurrentConsole().WriteLine(kCreditLine2);
  }
  return 0;
}

}  // namespace

void DrawFrameAndTitle(std::span<const ColouredRect> backgrounds, BarInside inside) {
  Surface& s = Screen();
  s.SetBackgroundColor(7);
  s.SetFillColor(7);
  s.SetSolidLine();
  s.SetColor(15);
  s.ClearWithFrameAndBars({4, 4, 635, 475, 15}, backgrounds, inside);
  s.Bar(8, 1, 286, 8);
  s.OutText(12, 1, kProgramTitle);
}

MainLoopStats& LoopStats() {
  static MainLoopStats stats;
  return stats;
}

void DrawScreen(bool redraw) {
  ++LoopStats().draws;
  if (redraw) {
    ++LoopStats().fullDraws;
    DrawFrameAndTitle(CurrentScreen().backgrounds, CurrentScreen().backgroundInside);
    if (IsEditorScreen(Shell().viewMode)) DrawEditorTitle();
  }
  CurrentScreen().draw(redraw);
}

void MainLoop() {
  ShellState& shell = Shell();
  bool redraw = true;
  shell.leaveRequested = false;
  shell.restartRequested = false;
  do {
    CurrentDisplay().SetTitle(WindowTitleText());
    DrawScreen(redraw);
    redraw = false;
    // One batch: every key already waiting is handled before the next draw. A full redraw
    // asked for by any key of the batch is kept: a later key that only moves a cursor must
    // not leave a closed dialog box or a stale value on the screen.
    do {
      const bool keyAsksForFullRedraw = HandleInput(ReadInput());
      redraw = redraw || keyAsksForFullRedraw;
    } while (KeyAvailable());
  } while (!shell.leaveRequested);
  while (KeyAvailable()) ReadKeyCode();
}

int RunProgram(const RunOptions& options) {
  const StopSignalHandlers signals;
  // Ended at once by the host (the Windows session ending): the unsaved car is kept first.
  const ScopedEndingHook keep([] { KeepUnsavedChanges(); });
  SettingsData().runFolders = options.folders;
  try {
    return RunStartSequence();
  } catch (const StopRequested& stop) {
    return EndOnSignal(stop);
  } catch (const FatalError& error) {
    // The surface goes first so that the two lines can be read.
    StopGraphics();
    CurrentConsole().WriteLine(FatalFirstLine());
    CurrentConsole().WriteLine(FatalSecondLine(error.Message()));
    return 2;
  } catch (...) {
    StopGraphics();
    throw;
  }
}

void ResetProgramState() {
  ResetShellState();
  ResetSettingsState();
  ResetGraphicsStartupState();
  ResetGraphicsLayer();
  ResetCarState();
  ResetGarageState();
  ResetGarageScreenState();
  ResetConfigScreenState();
  ResetMiscScreenState();
  ResetGearModelState();
  ResetGfxGaugeState();
  gfx::ResetGfxDashboardState();
  body::ForgetBodyShape();
  ResetCarSession();
  LoopStats() = MainLoopStats{};
  Screen().Close();
}

}  // namespace wb
