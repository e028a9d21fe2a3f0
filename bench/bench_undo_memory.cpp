// The memory the undo history keeps for a long session of small edits: 10,000 (and 100,000)
// keys on an editor screen that each change one 16-bit field of the physics record, through
// the same watch of the car the main loop puts around every key. Every allocation of the
// program is counted (counting_heap.h); "bytes_kept" is the heap the history holds after the
// edits (what a fresh history held before them is taken off), and "bytes_per_change" the
// same per edit.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/car_session.h"
#include "app/program.h"
#include "app/undo_history.h"
#include "cardata/car_image.h"
#include "counting_heap.h"
#include "shell/shell_state.h"

namespace {

// A car open on the Engine screen, with texts as long as real cars have, its history started.
void OpenCarOnAnEditorScreen() {
  wb::ResetProgramState();
  wb::Car().carTexts.longName = "Bench Roadster GT";
  for (std::string& line : wb::Car().carTexts.description) {
    line = "A description line of 32 chars.";
  }
  wb::Shell().viewMode = wb::kEngineView;
  wb::CarHistory().Start(wb::SnapshotOfCar(wb::Car()));
}

// Edit i writes a new value into one of the record's words, walking over all of them.
void EditOneField(int i) {
  const std::size_t words = wb::kSimDataSize / 2;
  const std::size_t offset = 2 * (static_cast<std::size_t>(i) % words);
  wb::WriteSimWord(offset, static_cast<uint16_t>(wb::ReadSimWord(offset) + 1 + i / words));
}

void BM_UndoMemoryOfOneFieldEdits(benchmark::State& state) {
  const int edits = static_cast<int>(state.range(0));
  std::size_t kept = 0;
  for (auto _ : state) {
    OpenCarOnAnEditorScreen();
    const std::size_t before = wb::bench::liveHeapBytes.load();
    for (int i = 0; i < edits; ++i) {
      wb::CarKeyWatch watch;
      EditOneField(i);
      watch.KeyHandled();
    }
    kept = wb::bench::liveHeapBytes.load() - before;
    state.PauseTiming();
    wb::ResetProgramState();
    state.ResumeTiming();
  }
  state.counters["bytes_kept"] = static_cast<double>(kept);
  state.counters["bytes_per_change"] = static_cast<double>(kept) / edits;
}
BENCHMARK(BM_UndoMemoryOfOneFieldEdits)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
