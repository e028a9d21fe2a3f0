// The cost of a directory scan against the least any scan must pay: opening, reading and
// closing every resource file. The "ratio" counter is scan time over that raw time, measured
// in the same run on the same files; it stays flat as the folder grows when the scan lists
// the folder once instead of once per car.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "garage/car_sets.h"
#include "shell/settings.h"
#include "support/car_builder.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// A folder of cars, each a resource file and three packed shape files, made once per size.
struct CarFolder {
  wb::test::TempDir dir;
  std::string prefix;                  // the folder as the program names it
  std::vector<std::string> resources;  // host paths of the resource files
};

const CarFolder& FolderOf(int cars) {
  static std::map<int, std::unique_ptr<CarFolder>> folders;
  auto& folder = folders[cars];
  if (!folder) {
    folder = std::make_unique<CarFolder>();
    folder->prefix = folder->dir.Path().string() + "/";
    for (int i = 0; i < cars; ++i) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      const std::string base = {kHex[(i >> 12) & 15], kHex[(i >> 8) & 15], kHex[(i >> 4) & 15],
                                kHex[i & 15]};
      wb::test::WriteCarSet(folder->dir.Path(), base,
                            wb::test::CarFileBuilder()
                                .SimPattern(static_cast<uint32_t>(i))
                                .Description({"Benchmark car"})
                                .ShortName(base)
                                .LongName("Car " + base));
      folder->resources.push_back((folder->dir.Path() / wb::test::ResFileName(base)).string());
    }
  }
  return *folder;
}

double RawReadSeconds(const CarFolder& folder) {
  const Clock::time_point start = Clock::now();
  unsigned char buffer[2048];
  for (const std::string& path : folder.resources) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    benchmark::DoNotOptimize(read(fd, buffer, sizeof buffer));
    close(fd);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ScanCarDirectory(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const CarFolder& folder = FolderOf(cars);
  wb::ResetGarageState();
  wb::CurrentSettings().carsDir = folder.prefix;  // the cars directory is scanned in full

  double scanSeconds = 0;
  double rawSeconds = 0;
  for (auto _ : state) {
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

BENCHMARK(BM_ScanCarDirectory)->Arg(512)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
