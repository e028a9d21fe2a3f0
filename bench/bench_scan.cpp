// The cost of a directory scan against the least any scan must pay: listing the folder and
// opening, reading and closing every resource file. The "ratio" counter is scan time over
// that raw time, measured in the same run on the same files; it stays flat as the folder grows
// when the scan lists the folder once instead of once per car. Every scan starts from nothing
// kept of an earlier one, so that each reads every file.
#include <benchmark/benchmark.h>

#include "car_folder.h"
#include "garage/car_sets.h"
#include "shell/settings.h"

namespace {

using wb::bench::Clock;
using wb::bench::FolderOf;
using wb::bench::RawReadSeconds;

void BM_ScanCarDirectory(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const wb::bench::CarFolder& folder = FolderOf(cars);
  wb::ResetGarageState();
  wb::CurrentSettings().carsDir = folder.prefix;  // the cars directory is scanned in full

  double scanSeconds = 0;
  double rawSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    wb::ResetGarageState();
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(wb::ScanCarDirectory(folder.prefix));
    scanSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    rawSeconds += RawReadSeconds(folder);
    state.ResumeTiming();
  }
  if (wb::CarList().total != cars) state.SkipWithError("the scan missed cars");

  const double runs = static_cast<double>(state.iterations());
  state.counters["cars"] = cars;
  state.counters["scan_us_per_car"] = scanSeconds / runs / cars * 1e6;
  state.counters["raw_us_per_car"] = rawSeconds / runs / cars * 1e6;
  state.counters["ratio"] = scanSeconds / rawSeconds;
}

BENCHMARK(BM_ScanCarDirectory)
    ->Arg(512)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
