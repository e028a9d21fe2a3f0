// One set command in a big garage against starting the program in it and quitting: a whole
// headless run that renames the first car, and one that only starts and quits, in the same
// folder of 20,000 cars, in the same run. The "ratio" counter is the rename run's time over
// the start-and-quit run's time; the same for opening the first car.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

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

// Times the run of each iteration's keys and, untimed between them, a start and quit in the
// same folder; the counters give both per run and their ratio.
void TimeAgainstStartAndQuit(benchmark::State& state, const std::string& counter,
                             const std::function<std::string()>& nextKeys) {
  const wb::bench::CarFolder& folder = wb::bench::FolderOf(kCars);
  double commandSeconds = 0;
  double startQuitSeconds = 0;
  for (auto _ : state) {
    commandSeconds += RunSeconds(folder, nextKeys(), state);
    state.PauseTiming();
    startQuitSeconds += RunSeconds(folder, "Esc y", state);
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["cars"] = kCars;
  state.counters[counter] = commandSeconds / runs * 1e3;
  state.counters["start_quit_ms"] = startQuitSeconds / runs * 1e3;
  state.counters["ratio"] = commandSeconds / startQuitSeconds;
}

void BM_RenameInBigGarage(benchmark::State& state) {
  // The first car alternates between two names that both sort before every other car, so
  // that each run renames the car under the cursor. Google Benchmark calls this function
  // more than once in a process (it estimates the iterations first), so the count of renames,
  // and with it the name the car has now, is kept from one call to the next.
  static const std::string names[2] = {"0AAA", "0BBB"};
  static int run = 0;
  const auto renameKeys = [] { return "F6 \"" + names[run++ % 2] + "\" Enter Esc y"; };
  if (run == 0) RunSeconds(wb::bench::FolderOf(kCars), renameKeys(), state);  // from "1000"
  TimeAgainstStartAndQuit(state, "rename_ms", renameKeys);
}

BENCHMARK(BM_RenameInBigGarage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// Opening the first car for editing in the same garage (the open looks up the car's files,
// so that a second file of its name in other letters is not taken for it) against a start
// and quit.
void BM_OpenInBigGarage(benchmark::State& state) {
  TimeAgainstStartAndQuit(state, "open_ms", [] { return std::string("Enter Esc y"); });
}

BENCHMARK(BM_OpenInBigGarage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
