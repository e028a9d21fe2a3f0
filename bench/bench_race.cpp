// How long the race model takes for the whole 120 s (2,400 frames) of a car, against a plain
// memset of a 640x480 surface measured in the same run: the Engine and Gears screens run it
// after every edit of an input, so it must cost no more than a few memsets (the goal: 3).
// The model runs the frames of the engine pulling and of the car coasting through a shift in
// loops of their own, steps the others, and finishes a run that comes back to an earlier state
// from that round. The cars below: one that settles at its top speed early, the six-gear car
// of the demo garage, which bounces off its maximum rpm until it comes round, one that hunts
// between two gears, and a heavy one that never comes round within the 120 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/program.h"
#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "garage/car_sets.h"
#include "memset_baseline.h"
#include "model/race_model.h"
#include "platform/keyboard.h"
#include "platform/surface.h"
#include "screens/engine_screen.h"
#include "shell/shell_state.h"

namespace wb {
namespace {

using Record = std::array<uint8_t, kSimDataSize>;

void SetWord(Record& record, std::size_t offset, uint16_t value) {
  record[offset] = static_cast<uint8_t>(value);
  record[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// A six-gear car with an engine's curve (rising to 62 at two thirds of the range, then
// falling), which shifts through every gear, meets its drag and runs on at its top speed for
// the rest of the 120 s.
Record SixGearCar() {
  Record record{};
  record[sim::kGearCount] = 6;
  SetWord(record, sim::kCarMass, 31);
  SetWord(record, sim::kBrakingPower, 279);
  SetWord(record, sim::kAeroResistance, 324);
  SetWord(record, sim::kIdleRpm, 800);
  SetWord(record, sim::kShiftDownRpm, 3510);
  SetWord(record, sim::kShiftUpRpm, 7020);
  SetWord(record, sim::kMaxRpm, 7800);
  constexpr std::array<uint16_t, sim::kGearRows> kRatios = {0,     26839, 22345, 18603,
                                                            15488, 12895, 10735};
  constexpr std::array<uint16_t, sim::kGearRows> kKnobX = {38, 14, 14, 38, 38, 62, 62};
  constexpr std::array<uint16_t, sim::kGearRows> kKnobY = {38, 12, 64, 12, 64, 12, 64};
  for (std::size_t k = 0; k < sim::kGearRows; ++k) {
    SetWord(record, sim::GearRatio(k), kRatios[k]);
    SetWord(record, sim::KnobPosX(k), kKnobX[k]);
    SetWord(record, sim::KnobPosY(k), kKnobY[k]);
  }
  for (std::size_t k = 0; k < 62; ++k) {
    const double x = static_cast<double>(k) / 61;
    record[sim::PowerCurve(k)] = static_cast<uint8_t>(std::lround(20 + 42 * std::sin(x * 2.3)));
  }
  return record;
}

// A light car with a short gearbox: at its top speed from 30 s on, where the drag holds it.
Record SettlingCar() {
  Record record = SixGearCar();
  record[sim::kGearCount] = 4;
  SetWord(record, sim::kCarMass, 24);
  SetWord(record, sim::kAeroResistance, 316);
  return record;
}

// Up- and downshift rpm so close that the gearbox hunts between two gears for the whole run:
// a shift every few frames, each one a knob's travel and a figure to keep.
Record HuntingCar() {
  Record record = SixGearCar();
  SetWord(record, sim::kShiftDownRpm, 6000);
  SetWord(record, sim::kShiftUpRpm, 6100);
  return record;
}

// A six-gear car ten times as heavy: still pulling in second gear after 120 s.
Record HeavyCar() {
  Record record = SixGearCar();
  SetWord(record, sim::kCarMass, 250);
  return record;
}

BENCHMARK(bench::BM_SurfaceMemset);

// The figures of the car: as the screens and `show` ask for them, or with the trace of every
// frame, as `race --trace` does.
void BM_RaceWholeRun(benchmark::State& state, Record (*car)(), bool traced) {
  const Record record = car();
  RaceFigures figures;
  std::vector<RaceFrame> trace;
  bench::TimeAgainstMemset(state, [&] {
    figures = ComputeRaceFigures(record, traced ? &trace : nullptr);
    benchmark::DoNotOptimize(figures);
    benchmark::DoNotOptimize(trace.data());
  });
  state.counters["shifts"] = static_cast<double>(figures.shifts.size());
  state.counters["top_s"] = figures.topSpeedFrame / double{kRaceFramesPerSecond};
}
BENCHMARK_CAPTURE(BM_RaceWholeRun, six_gears, SixGearCar, false);
BENCHMARK_CAPTURE(BM_RaceWholeRun, settling, SettlingCar, false);
BENCHMARK_CAPTURE(BM_RaceWholeRun, hunting, HuntingCar, false);
BENCHMARK_CAPTURE(BM_RaceWholeRun, heavy, HeavyCar, false);
BENCHMARK_CAPTURE(BM_RaceWholeRun, six_gears_traced, SixGearCar, true);

// Every one of the 2,400 frames stepped through the game's rules, as the figures are checked:
// no loops of pulls and coasts, no rounds.
void BM_RaceEveryFrameStepped(benchmark::State& state) {
  const Record record = SixGearCar();
  bench::TimeAgainstMemset(
      state, [&] { benchmark::DoNotOptimize(ComputeRaceFiguresFrameByFrame(record)); });
}
BENCHMARK(BM_RaceEveryFrameStepped);

// The six-gear car open on the Engine screen with the cursor on a curve point.
void OpenEngineCurve() {
  ResetProgramState();
  Screen().Open(15);
  const Record record = SixGearCar();
  std::copy(record.begin(), record.end(), SimData());
  CarList().entries[0].base = "SIXG";
  CarList().count = 1;
  CurrentCarIndex() = 1;
  SwitchScreen(kEngineView);
  Shell().selectedItem = 5 + 30;
  DrawScreen(true);
}

// On the curve, Up and Down in turn (each edit runs the race again and repaints its line, the
// point's columns and the summary in place), or Right and Left (the bytes are those the
// figures were run for, so the line is left as it is).
void BM_EngineCurveKeysWithRace(benchmark::State& state, KeyCode first, KeyCode second) {
  OpenEngineCurve();
  bool firstKey = true;
  bench::TimeAgainstMemset(state, [&] {
    DrawScreen(HandleEngineKey(firstKey ? first : second));
    firstKey = !firstKey;
  });
}
BENCHMARK_CAPTURE(BM_EngineCurveKeysWithRace, edit, key::kUp, key::kDown);
BENCHMARK_CAPTURE(BM_EngineCurveKeysWithRace, cursor, key::kRight, key::kLeft);

}  // namespace
}  // namespace wb
