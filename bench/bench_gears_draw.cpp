// How long a full draw of the Gears screen (clear, frame, title, the RPM/velocity graph with six
// gear lines, the knob picture, the table, speeds, approximate ratios, hints and tab row) and
// the repaint in place after a cursor move take, against a plain memset of a 640x480 surface
// measured in the same run.
#include <benchmark/benchmark.h>

#include <array>

#include "app/program.h"
#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "garage/car_sets.h"
#include "memset_baseline.h"
#include "platform/keyboard.h"
#include "platform/surface.h"
#include "screens/gears_screen.h"
#include "shell/shell_state.h"

namespace wb {
namespace {

// A six-gear car open on the Gears screen, the last gear fast enough for its line to be
// clipped at the graph's right edge, and every knob label inside the picture.
void OpenGearsScreen() {
  ResetProgramState();
  Screen().Open(15);
  WriteSimWord(sim::kIdleRpm, 800);
  WriteSimWord(sim::kShiftDownRpm, 3500);
  WriteSimWord(sim::kShiftUpRpm, 6000);
  WriteSimWord(sim::kMaxRpm, 6400);
  SimData()[sim::kGearCount] = 6;
  constexpr std::array<uint16_t, 7> kRatios = {0, 26839, 18603, 12895, 8938, 6195, 4294};
  for (std::size_t k = 0; k < sim::kGearRows; ++k) {
    WriteSimWord(sim::GearRatio(k), kRatios[k]);
    WriteSimWord(sim::KnobPosX(k), static_cast<uint16_t>(10 * k));
    WriteSimWord(sim::KnobPosY(k), static_cast<uint16_t>(70 - 10 * k));
  }
  CarList().entries[0].base = "DEMO";
  CarList().count = 1;
  CurrentCarIndex() = 1;
  SwitchScreen(kGearsView);
  Shell().selectedItem = 8;
}

BENCHMARK(bench::BM_SurfaceMemset);

void BM_GearsScreenFullDraw(benchmark::State& state) {
  OpenGearsScreen();
  bench::TimeAgainstMemset(state, [] { DrawScreen(true); });
}
BENCHMARK(BM_GearsScreenFullDraw);

// The repaint in place after the cursor moved within the table.
void BM_GearsScreenCursorRepaint(benchmark::State& state) {
  OpenGearsScreen();
  DrawScreen(true);
  bench::TimeAgainstMemset(state, [] { DrawScreen(false); });
}
BENCHMARK(BM_GearsScreenCursorRepaint);

// Down and Up in turn within the table, each followed by the draw the key asks for.
void BM_GearsScreenCursorKeys(benchmark::State& state) {
  OpenGearsScreen();
  DrawScreen(true);
  bool down = true;
  bench::TimeAgainstMemset(state, [&down] {
    DrawScreen(HandleGearsKey(down ? key::kDown : key::kUp));
    down = !down;
  });
}
BENCHMARK(BM_GearsScreenCursorKeys);

// The worst case a file can hold: gears 2..6 with ratio 1 start at 3407616 mph, far right of
// the surface, so their lines run a long way before they reach it.
void BM_GearsScreenFullDrawOfAbsurdRatios(benchmark::State& state) {
  OpenGearsScreen();
  WriteSimWord(sim::kShiftDownRpm, 13311);
  WriteSimWord(sim::kShiftUpRpm, 13311);
  WriteSimWord(sim::kMaxRpm, 13311);
  for (std::size_t k = 2; k <= 6; ++k) WriteSimWord(sim::GearRatio(k), 1);
  bench::TimeAgainstMemset(state, [] { DrawScreen(true); });
}
BENCHMARK(BM_GearsScreenFullDrawOfAbsurdRatios);

}  // namespace
}  // namespace wb
