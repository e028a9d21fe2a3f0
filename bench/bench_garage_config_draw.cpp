// How long the Garage (42 cars listed, with the spare pane closed and open) and the
// Configuration screen take to draw in full and to repaint in place after a cursor move, and
// what the frame and title strip alone cost, against a memset of a 640x480 surface measured
// in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "app/program.h"
#include "benchmark_garage.h"
#include "garage/garage_screen.h"
#include "memset_baseline.h"
#include "platform/keyboard.h"
#include "platform/surface.h"
#include "screens/config_screen.h"
#include "shell/settings.h"
#include "shell/shell_state.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

using bench::GarageFolder;
using bench::TimeAgainstMemset;

// The program as it starts in the garage: settings read, both folders scanned, the Garage
// selected on an open 16-colour surface. The scans run in the garage's folder.
void OpenGarage(bool spareOpen) {
  ResetProgramState();
  {
    test::ScopedCurrentDir inGarage(GarageFolder().Path());
    ReadSettings();
    PrepareGarage();
    Screen().Open(15);
    SwitchScreen(kGarageView);
    if (spareOpen) HandleGarageKey(key::kF9);
  }
}

void BM_GarageFullDraw(benchmark::State& state) {
  OpenGarage(false);
  TimeAgainstMemset(state, [] { DrawScreen(true); });
}
BENCHMARK(BM_GarageFullDraw);

void BM_GarageFullDrawSparePaneOpen(benchmark::State& state) {
  OpenGarage(true);
  TimeAgainstMemset(state, [] { DrawScreen(true); });
}
BENCHMARK(BM_GarageFullDrawSparePaneOpen);

// Down on the cars pane: the key repaints the old and the new cursor row, then the main
// loop's draw without a clear.
void BM_GarageCursorRepaint(benchmark::State& state) {
  OpenGarage(false);
  DrawScreen(true);
  TimeAgainstMemset(state, [] {
    HandleGarageKey(key::kDown);
    DrawScreen(false);
  });
}
BENCHMARK(BM_GarageCursorRepaint);

void OpenConfigScreen() {
  ResetProgramState();
  Screen().Open(15);
  CurrentSettings() = Settings{"VGA", "CARS\\", ".\\SpareCars\\"};
  SwitchScreen(kConfigView);
}

void BM_ConfigFullDraw(benchmark::State& state) {
  OpenConfigScreen();
  TimeAgainstMemset(state, [] { DrawScreen(true); });
}
BENCHMARK(BM_ConfigFullDraw);

void BM_ConfigCursorRepaint(benchmark::State& state) {
  OpenConfigScreen();
  DrawScreen(true);
  TimeAgainstMemset(state, [] {
    HandleConfigKey(key::kDown);
    DrawScreen(false);
  });
}
BENCHMARK(BM_ConfigCursorRepaint);

// The clear, the frame and the title strip every full draw starts with.
void BM_FrameAndTitle(benchmark::State& state) {
  ResetProgramState();
  Screen().Open(15);
  TimeAgainstMemset(state, [] { DrawFrameAndTitle(); });
}
BENCHMARK(BM_FrameAndTitle);

}  // namespace
}  // namespace wb
