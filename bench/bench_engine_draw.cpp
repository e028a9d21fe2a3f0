// How long a full draw of the Engine screen (clear, frame, title, graph with a held area,
// rows, summary, hints and tab row) takes, against a plain memset of a 640x480 surface
// measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include "app/program.h"
#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "garage/car_sets.h"
#include "platform/surface.h"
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

std::array<uint8_t, kPixelCount> baselineSurface;

void MemsetSurface(uint8_t value) {
  std::memset(baselineSurface.data(), value, baselineSurface.size());
  benchmark::ClobberMemory();
}

// Nanoseconds of one memset of the surface: the best of several timed batches.
double MemsetNanoseconds() {
  using Clock = std::chrono::steady_clock;
  constexpr int kBatch = 2000;
  double best = 1e300;
  for (int round = 0; round < 20; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < kBatch; ++i) MemsetSurface(static_cast<uint8_t>(i));
    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    best = std::min(best, elapsed.count() / kBatch);
  }
  return best;
}

void BM_SurfaceMemset(benchmark::State& state) {
  uint8_t value = 0;
  for (auto _ : state) MemsetSurface(value++);
}
BENCHMARK(BM_SurfaceMemset);

void ReportAgainstMemset(benchmark::State& state, double drawNanoseconds) {
  const double memset = MemsetNanoseconds();
  state.counters["memset_ns"] = memset;
  state.counters["x_memset"] = drawNanoseconds / memset;
}

void BM_EngineScreenFullDraw(benchmark::State& state) {
  OpenEngineScreen();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    DrawScreen(true);
    benchmark::DoNotOptimize(Screen().Pixels());
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  ReportAgainstMemset(state, elapsed.count() / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EngineScreenFullDraw);

// The repaint in place after a cursor move among the bound rows.
void BM_EngineScreenRepaint(benchmark::State& state) {
  OpenEngineScreen();
  Shell().selectedItem = 1;
  DrawScreen(true);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    DrawScreen(false);
    benchmark::DoNotOptimize(Screen().Pixels());
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  ReportAgainstMemset(state, elapsed.count() / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EngineScreenRepaint);

}  // namespace
}  // namespace wb
