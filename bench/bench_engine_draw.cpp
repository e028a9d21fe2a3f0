// How long a full draw of the Engine screen (clear, frame, title, graph with a held area,
// rows, summary, hints and tab row) takes, against a plain memset of a 640x480 surface
// measured in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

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

// A sawtooth of 37-unit rises and 163-unit falls: long steep segments, the worst a curve
// can cost.
uint8_t SawtoothPoint(std::size_t i) {
  return static_cast<uint8_t>(40 + (i * 37) % 200);
}

// An engine's curve: rising to 200 units at two thirds of the range, then falling; every
// segment a few pixels high.
uint8_t EnginePoint(std::size_t i) {
  const double x = static_cast<double>(i) / (sim::kPowerCurvePoints - 1);
  return static_cast<uint8_t>(std::lround(60 + 140 * std::sin(x * 2.3)));
}

// A car open on the Engine screen in curve mode with an area of 30 points held, so that
// every part of the screen is drawn.
void OpenEngineScreen(uint8_t (*point)(std::size_t) = SawtoothPoint) {
  ResetProgramState();
  Screen().Open(15);
  for (std::size_t i = 0; i < sim::kPowerCurvePoints; ++i) {
    SimData()[sim::PowerCurve(i)] = point(i);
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

void BM_EngineScreenFullDrawEngineCurve(benchmark::State& state) {
  OpenEngineScreen(EnginePoint);
  bench::TimeAgainstMemset(state, [] { DrawScreen(true); });
}
BENCHMARK(BM_EngineScreenFullDrawEngineCurve);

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

// Right and Left in turn on the curve: the selected point moves, and the graph repaints the
// columns of the two points whose highlight changed.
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
