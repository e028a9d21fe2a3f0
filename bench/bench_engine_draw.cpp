// How long a full draw of the Engine screen (clear, frame, title, graph with a held area,
// rows, summary, hints and tab row) takes, against a plain memset of a 640x480 surface
// measured in the same run.
#include <benchmark/benchmark.h>

#include "app/program.h"
#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "garage/car_sets.h"
#include "memset_baseline.h"
#include "platform/keyboard.h"
#include "platform/surface.h"
#include "screens/engine_screen.h"
#include "shell/shell_state.h"

namespace wb {
namespace {

// A car open on the Engine screen in curve mode with an area of 30 points held, so that
// every part of the screen is drawn.
void OpenEngineScreen() {
  ResetProgramState();
  Screen().Open(15);
  for (std::size_t i = 0; i < sim::kPowerCurvePoints; ++i) {
    SimData()[sim::PowerCurve(i)] = static_cast<uint8_t>(40 + (i * 37) % 200);
  }
  WriteSimWord(sim::kIdleRpm, 800);
  WriteSimWord(sim::kShiftDownRpm, 3500);
  WriteSimWord(sim::kShiftUpRpm, 6000);
  WriteSimWord(sim::kMaxRpm, 6400);
  CarList().entries[0].base = "DEMO";
  CarList().count = 1;
  CurrentCarIndex() = 1;
  SwitchScreen(kEngineView);
  Shell().selectedItem = 5 + 50;
  Shell().areaAnchor = 5 + 20;
}

BENCHMARK(bench::BM_SurfaceMemset);

void BM_EngineScreenFullDraw(benchmark::State& state) {
  OpenEngineScreen();
  bench::TimeAgainstMemset(state, [] { DrawScreen(true); });
}
BENCHMARK(BM_EngineScreenFullDraw);

// The repaint in place after a cursor move among the bound rows.
void BM_EngineScreenRepaint(benchmark::State& state) {
  OpenEngineScreen();
  Shell().selectedItem = 1;
  DrawScreen(true);
  bench::TimeAgainstMemset(state, [] { DrawScreen(false); });
}
BENCHMARK(BM_EngineScreenRepaint);

// Down and Up in turn among the bound rows, each followed by the repaint in place.
void BM_EngineScreenCursorRepaint(benchmark::State& state) {
  OpenEngineScreen();
  Shell().selectedItem = 2;
  DrawScreen(true);
  bool down = true;
  bench::TimeAgainstMemset(state, [&down] {
    DrawScreen(HandleEngineKey(down ? key::kDown : key::kUp));
    down = !down;
  });
}
BENCHMARK(BM_EngineScreenCursorRepaint);

// Right and Left in turn on the curve: the selected point moves and the screen draws in full.
void BM_EngineCurveCursorMove(benchmark::State& state) {
  OpenEngineScreen();
  DrawScreen(true);
  bool right = true;
  bench::TimeAgainstMemset(state, [&right] {
    DrawScreen(HandleEngineKey(right ? key::kRight : key::kLeft));
    right = !right;
  });
}
BENCHMARK(BM_EngineCurveCursorMove);

}  // namespace
}  // namespace wb
