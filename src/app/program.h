// The program entry: start-up, the main loop, restarts and the end.
#pragma once

#include <string>

#include "platform/surface.h"
#include "shell/settings.h"

namespace wb {

inline constexpr const char* kProgramTitle = "Wrenchbay 3.4.3";

// The exit code of a copy that found its garage in use by another copy and ended.
inline constexpr int kGarageInUseExitCode = 75;

// What a run is asked to do beyond the settings file.
struct RunOptions {
  RunFolders folders;  // the cars and spare cars folders given on the command line
};

// Runs the program on the installed display and console from its start values; returns the
// exit code (0 after a confirmed quit, 2 after a fatal check, 75 when the garage is in use,
// 128 + the signal when SIGTERM, SIGHUP or, without a window, SIGINT ended it). A headless
// key script that runs out escapes as KeyScriptExhausted after the surface was closed.
int RunProgram(const RunOptions& options = {});

// Puts every module's program-wide state back to its start-of-program values.
void ResetProgramState();

// Clears the surface to the background, with the frame and the area `background` in its
// colour, and draws the title strip.
void DrawFrameAndTitle(const ColouredRect& background = {}, BarInside inside = BarInside::kPainted);
// Draws the frame and title strip (when redraw) and the current screen.
void DrawScreen(bool redraw);
// Runs the screens until LeaveRequested is set.
void MainLoop();

// Counters for tests of the loop's contract.
struct MainLoopStats {
  int draws = 0;       // DrawScreen calls
  int fullDraws = 0;   // of which with a clear
  int screenKeys = 0;  // keys handed to a screen's key routine
};
MainLoopStats& LoopStats();

}  // namespace wb
