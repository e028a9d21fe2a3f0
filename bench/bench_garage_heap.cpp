// The heap a scan of a big cars folder needs at its peak, against the bytes of the names it
// keeps for the next command, and against the names of every file of the folder's car sets.
// A scan keeps the resource files' names; where the host watches the folder, it keeps the
// shape files' names too, for a set lookup that finds the folder unchanged. Every allocation
// of the program goes through the counting operator new below; "ratio" is the peak over the
// names kept, "ratio_all_names" the peak over every set file's name ("watched" says which).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "car_folder.h"
#include "garage/car_sets.h"
#include "garage/garage_screen.h"
#include "platform/file_system.h"
#include "shell/settings.h"

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* Counted(void* block) {
  if (!block) throw std::bad_alloc();
  const std::size_t live = liveBytes += malloc_usable_size(block);
  std::size_t peak = peakBytes.load();
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
  }
  return block;
}

void Uncounted(void* block) {
  if (!block) return;
  liveBytes -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
  return Counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new[](std::size_t size) {
  return Counted(std::malloc(size == 0 ? 1 : size));
}
void operator delete(void* block) noexcept {
  Uncounted(block);
}
void operator delete[](void* block) noexcept {
  Uncounted(block);
}
void operator delete(void* block, std::size_t) noexcept {
  Uncounted(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  Uncounted(block);
}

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
    const std::size_t before = liveBytes.load();
    peakBytes = before;
    wb::PrepareGarage();
    peak = std::max(peak, peakBytes.load() - before);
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
