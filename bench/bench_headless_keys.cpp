// The cost of one key in a headless run: the program's main loop handles it, draws, and the
// headless display captures the frame before the next wait. Keys come from the benchmark's
// loop instead of a script, so that any number of them can be timed after the start-up;
// the frames go to the headless display's capture as in a scripted run. Against a memset of
// a 640x480 surface measured in the same run.
#include <benchmark/benchmark.h>

#include "key_loop.h"

namespace wb {
namespace {

using bench::TimeKeys;

void BM_HeadlessDownOnGarage(benchmark::State& state) {
  TimeKeys(state, {}, {key::kDown});
}
BENCHMARK(BM_HeadlessDownOnGarage);

// Up and Down in turn on a curve point: each changes the curve, and the graph repaints the
// columns of that point and its neighbours.
void BM_HeadlessUpOnEngineCurve(benchmark::State& state) {
  TimeKeys(state, {key::kEnter, key::kTab}, {key::kUp, key::kDown});
}
BENCHMARK(BM_HeadlessUpOnEngineCurve);

// Right and Left on the curve: the selected point moves, and the graph repaints the columns
// of the two points whose highlight changed.
void BM_HeadlessRightOnEngineCurve(benchmark::State& state) {
  TimeKeys(state, {key::kEnter, key::kTab}, {key::kRight, key::kLeft});
}
BENCHMARK(BM_HeadlessRightOnEngineCurve);

// Down and Up in turn on each editor screen's table, Right and Left among the GFX object's
// coordinates: cursor moves that repaint in place.
void BM_HeadlessDownOnGears(benchmark::State& state) {
  TimeKeys(state, {key::kEnter, key::kF3}, {key::kDown, key::kUp});
}
BENCHMARK(BM_HeadlessDownOnGears);

void BM_HeadlessDownOnMisc(benchmark::State& state) {
  TimeKeys(state, {key::kEnter, key::kF4}, {key::kDown, key::kUp});
}
BENCHMARK(BM_HeadlessDownOnMisc);

void BM_HeadlessDownOnText(benchmark::State& state) {
  TimeKeys(state, {key::kEnter, key::kF5}, {key::kDown, key::kUp});
}
BENCHMARK(BM_HeadlessDownOnText);

void BM_HeadlessRightOnGfx(benchmark::State& state) {
  TimeKeys(state, {key::kEnter, key::kF6}, {key::kRight, key::kLeft});
}
BENCHMARK(BM_HeadlessRightOnGfx);

// A key the Garage ignores: nothing is drawn, so the frame does not change.
void BM_HeadlessIgnoredKeyOnGarage(benchmark::State& state) {
  TimeKeys(state, {}, {KeyCode{'x'}});
}
BENCHMARK(BM_HeadlessIgnoredKeyOnGarage);

}  // namespace
}  // namespace wb
