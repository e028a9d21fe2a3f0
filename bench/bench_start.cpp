// Starting the executable and quitting at once, as a script or a shell user does: a headless
// run whose script quits, `show` of one car and `check` of a small folder. Each run of the
// program follows a run of /bin/true started the same way, so that both see the same load on
// the machine; the counters are the time against /bin/true (x_true) and the largest resident
// set the child reached (peak_rss_kb).
//
// WRENCHBAY_COMPARE=/path/to/another/wrenchbay adds the same benchmarks for that executable
// (an earlier build, say), so that both are measured in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "support/car_builder.h"
#include "support/temp_dir.h"

namespace {

using wb::bench::Child;

// The program run to its end, which must end well.
Child RunToEnd(const std::vector<std::string>& arguments, const std::string& folder) {
  const Child child = wb::bench::RunToEnd(arguments, folder);
  if (child.exitCode != 0) std::abort();
  return child;
}

void TimeAgainstTrue(benchmark::State& state, const std::vector<std::string>& arguments,
                     const std::string& folder) {
  double programSeconds = 0, trueSeconds = 0;
  long maxRssKb = 0;
  for (auto _ : state) {
    trueSeconds += RunToEnd({"/bin/true"}, "/").seconds;
    const Child child = RunToEnd(arguments, folder);
    programSeconds += child.seconds;
    maxRssKb = std::max(maxRssKb, child.maxRssKb);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["true_us"] = trueSeconds / runs * 1e6;
  state.counters["program_us"] = programSeconds / runs * 1e6;
  state.counters["x_true"] = programSeconds / trueSeconds;
  state.counters["peak_rss_kb"] = static_cast<double>(maxRssKb);
}

// A garage that has seen the editor once (its settings file is there) and holds four cars.
const wb::test::TempDir& Garage() {
  static const wb::test::TempDir folder;
  static const bool filled = [] {
    for (const char* base : {"B1B2", "DEMO", "KITE", "MULE"}) {
      wb::test::WriteCarSet(folder.Path(), base,
                            wb::test::CarFileBuilder().LongName(std::string("Car ") + base));
    }
    RunToEnd({WRENCHBAY_EXECUTABLE, "--headless", "--keys", "Esc y"}, folder.Path().string());
    return true;
  }();
  benchmark::DoNotOptimize(filled);
  return folder;
}

void BM_HeadlessStartQuit(benchmark::State& state, const std::string& executable) {
  TimeAgainstTrue(state, {executable, "--headless", "--keys", "Esc y"}, Garage().Path().string());
}

void BM_ShowOneCar(benchmark::State& state, const std::string& executable) {
  TimeAgainstTrue(state, {executable, "show", "CARB1B2.RES"}, Garage().Path().string());
}

void BM_CheckFourCars(benchmark::State& state, const std::string& executable) {
  TimeAgainstTrue(state, {executable, "check", "."}, Garage().Path().string());
}

using StartBenchmark = void (*)(benchmark::State&, const std::string&);

void Register(const std::string& label, const std::string& executable) {
  const struct {
    const char* name;
    StartBenchmark run;
  } benchmarks[] = {{"BM_HeadlessStartQuit", BM_HeadlessStartQuit},
                    {"BM_ShowOneCar", BM_ShowOneCar},
                    {"BM_CheckFourCars", BM_CheckFourCars}};
  for (const auto& b : benchmarks) {
    benchmark::RegisterBenchmark((b.name + label).c_str(), b.run, executable)
        ->MinTime(0.5)
        ->UseRealTime();
  }
}

const bool registered = [] {
  Register("", WRENCHBAY_EXECUTABLE);
  if (const char* other = std::getenv("WRENCHBAY_COMPARE")) Register("/compared", other);
  return true;
}();

}  // namespace
