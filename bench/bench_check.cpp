// `wrenchbay check` over a folder of cars against the raw cost of reading their resource files.
// The "ratio" counter is check time over that raw time, measured in the same run on the same
// files: loading every car with the editor's loader and looking up its three shape files from
// one listing of the folder.
#include <benchmark/benchmark.h>

#include <sstream>

#include "car_folder.h"
#include "cli/commands.h"

namespace {

using wb::bench::Clock;

void BM_CheckFolder(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const wb::bench::CarFolder& folder = wb::bench::FolderOf(cars);
  const std::vector<std::string> paths = {folder.prefix};

  double checkSeconds = 0;
  double rawSeconds = 0;
  for (auto _ : state) {
    std::ostringstream out, err;
    const Clock::time_point start = Clock::now();
    const int code = wb::cli::RunCheck(paths, out, err);
    checkSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    if (code != 0) state.SkipWithError(("check failed: " + out.str()).c_str());
    rawSeconds += wb::bench::RawReadSeconds(folder);
    state.ResumeTiming();
  }

  const double runs = static_cast<double>(state.iterations());
  state.counters["cars"] = cars;
  state.counters["check_us_per_car"] = checkSeconds / runs / cars * 1e6;
  state.counters["raw_us_per_car"] = rawSeconds / runs / cars * 1e6;
  state.counters["ratio"] = checkSeconds / rawSeconds;
}

BENCHMARK(BM_CheckFolder)->Arg(512)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
