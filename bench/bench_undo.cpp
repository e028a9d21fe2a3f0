// What the undo history adds to every key on an editor screen: a snapshot of the car before
// the key and a comparison after it, and for a key that changed the car, keeping the snapshot.
// Compared with a full draw of the frame measured in the same run, the cost the key causes
// anyway.
#include <benchmark/benchmark.h>

#include "app/car_session.h"
#include "app/program.h"
#include "cardata/car_image.h"
#include "platform/surface.h"
#include "shell/shell_state.h"

namespace {

void OnAnEditorScreen() {
  wb::ResetProgramState();
  wb::Screen().Open(15);
  wb::Shell().viewMode = wb::kEngineView;
  wb::Car().carTexts.longName = "Bench Roadster";
  wb::Car().carTexts.description[0] = "A description line of the car";
}

// A key that leaves the car as it was (a cursor move).
void BM_KeyWithoutChange(benchmark::State& state) {
  OnAnEditorScreen();
  for (auto _ : state) {
    wb::CarKeyWatch watch;
    watch.KeyHandled();
  }
}
BENCHMARK(BM_KeyWithoutChange);

// A key that raises one byte of the record: the snapshot is kept. The history is started
// again now and then, outside the timing, so that memory stays small.
void BM_KeyThatChangesTheCar(benchmark::State& state) {
  OnAnEditorScreen();
  int kept = 0;
  for (auto _ : state) {
    wb::CarKeyWatch watch;
    ++wb::SimData()[100];
    watch.KeyHandled();
    if (++kept == 4096) {
      state.PauseTiming();
      wb::ResetCarSession();
      kept = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_KeyThatChangesTheCar);

// The full draw a changing key asks for, for scale.
void BM_FullDrawOfTheFrame(benchmark::State& state) {
  OnAnEditorScreen();
  for (auto _ : state) {
    wb::DrawFrameAndTitle();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullDrawOfTheFrame);

}  // namespace
