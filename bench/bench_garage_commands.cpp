// One set command in a big garage against starting the program in it and quitting: a whole
// headless run that renames the first car, and one that only starts and quits, in the same
// folder of 20,000 cars, in the same run. The "ratio" counter is the rename run's time over
// the start-and-quit run's time; the same for opening the first car.
#include <benchmark/benchmark.h>

#include "car_folder.h"
#include "support/session_runner.h"

namespace {

using wb::bench::Clock;

constexpr int kCars = 20000;

double RunSeconds(const wb::bench::CarFolder& folder, const std::string& keys,
                  benchmark::State& state) {
  const Clock::time_point start = Clock::now();
  const wb::test::SessionResult result = wb::test::RunSession(folder.dir.Path(), {.keys = keys});
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (result.exitCode != 0) state.SkipWithError(("the run ended with " + keys).c_str());
  return seconds;
}

void BM_RenameInBigGarage(benchmark::State& state) {
  const wb::bench::CarFolder& folder = wb::bench::FolderOf(kCars);
  // The first car alternates between two names that both sort before every other car, so
  // that each run renames the car under the cursor. Google Benchmark calls this function
  // more than once in a process (it estimates the iterations first), so the count of renames,
  // and with it the name the car has now, is kept from one call to the next.
  const std::string names[2] = {"0AAA", "0BBB"};
  static int run = 0;
  if (run == 0) {
    RunSeconds(folder, "F6 \"" + names[0] + "\" Enter Esc y", state);  // from "1000"
    run = 1;
  }
  double renameSeconds = 0;
  double startQuitSeconds = 0;
  for (auto _ : state) {
    renameSeconds += RunSeconds(folder, "F6 \"" + names[run % 2] + "\" Enter Esc y", state);
    ++run;
    state.PauseTiming();
    startQuitSeconds += RunSeconds(folder, "Esc y", state);
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["cars"] = kCars;
  state.counters["rename_ms"] = renameSeconds / runs * 1e3;
  state.counters["start_quit_ms"] = startQuitSeconds / runs * 1e3;
  state.counters["ratio"] = renameSeconds / startQuitSeconds;
}

BENCHMARK(BM_RenameInBigGarage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// Opening the first car for editing in the same garage (the open looks up the car's files,
// so that a second file of its name in other letters is not taken for it) against a start
// and quit.
void BM_OpenInBigGarage(benchmark::State& state) {
  const wb::bench::CarFolder& folder = wb::bench::FolderOf(kCars);
  double openSeconds = 0;
  double startQuitSeconds = 0;
  for (auto _ : state) {
    openSeconds += RunSeconds(folder, "Enter Esc y", state);
    state.PauseTiming();
    startQuitSeconds += RunSeconds(folder, "Esc y", state);
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["cars"] = kCars;
  state.counters["open_ms"] = openSeconds / runs * 1e3;
  state.counters["start_quit_ms"] = startQuitSeconds / runs * 1e3;
  state.counters["ratio"] = openSeconds / startQuitSeconds;
}

BENCHMARK(BM_OpenInBigGarage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
