// The heap a scan of a big cars folder needs at its peak, against the bytes of the names it
// keeps for the next command, and against the names of every file of the folder's car sets.
// A scan keeps the resource files' names; where the host watches the folder, it keeps the
// shape files' names too, for a set lookup that finds the folder unchanged. Every allocation
// of the program is counted (counting_heap.h); "ratio" is the peak over the names kept,
// "ratio_all_names" the peak over every set file's name ("watched" says which).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "car_folder.h"
#include "counting_heap.h"
#include "garage/car_sets.h"
#include "garage/garage_screen.h"
#include "platform/file_system.h"
#include "shell/settings.h"

namespace {

constexpr int kCars = 20000;

// The bytes of the names of the car set files in the folder: all of them, or only the
// resource files'.
std::size_t NameBytes(const wb::bench::CarFolder& folder, bool resourceFilesOnly) {
  std::size_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.dir.Path())) {
    const std::string name = entry.path().filename().string();
    if (!resourceFilesOnly || wb::IsResourceFileName(name)) bytes += name.size();
  }
  return bytes;
}

void BM_ScanHeapAt20000Cars(benchmark::State& state) {
  const wb::bench::CarFolder& folder = wb::bench::FolderOf(kCars);
  const std::size_t names = NameBytes(folder, false);
  const int watch = wb::HostFileSystem().WatchFolder(folder.dir.Path().string());
  wb::HostFileSystem().Unwatch(watch);
  const bool watched = watch >= 0;
  const std::size_t keptNames = NameBytes(folder, !watched);
  wb::CurrentSettings().carsDir = folder.prefix;
  wb::CurrentSettings().spareCarsDir = folder.prefix + "SPARES\\";
  std::size_t peak = 0;
  for (auto _ : state) {
    wb::ResetGarageState();
    wb::ResetGarageScreenState();
    const std::size_t before = wb::bench::liveHeapBytes.load();
    wb::bench::peakHeapBytes = before;
    wb::PrepareGarage();
    peak = std::max(peak, wb::bench::peakHeapBytes.load() - before);
    if (wb::CarList().total != kCars) state.SkipWithError("the scan missed cars");
  }
  state.counters["cars"] = kCars;
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  state.counters["name_bytes"] = static_cast<double>(names);
  state.counters["kept_name_bytes"] = static_cast<double>(keptNames);
  state.counters["watched"] = watched ? 1 : 0;
  state.counters["ratio_all_names"] = static_cast<double>(peak) / static_cast<double>(names);
  state.counters["ratio"] = static_cast<double>(peak) / static_cast<double>(keptNames);
}

BENCHMARK(BM_ScanHeapAt20000Cars)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
