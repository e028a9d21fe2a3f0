// The cost of a full draw of the frame and title strip plus the conversion to the presented
// RGB image, against a plain memset of the 640x480 surface measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "app/program.h"
#include "platform/surface.h"

namespace {

// Nanoseconds of one memset of the surface, the best of several timed batches.
double MemsetNanoseconds() {
  static const double best = [] {
    std::vector<uint8_t> pixels(wb::kPixelCount);
    double fastest = 1e300;
    for (int batch = 0; batch < 20; ++batch) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < 200; ++i) {
        std::memset(pixels.data(), i, pixels.size());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
      }
      const std::chrono::duration<double, std::nano> elapsed =
          std::chrono::steady_clock::now() - start;
      fastest = std::min(fastest, elapsed.count() / 200);
    }
    return fastest;
  }();
  return best;
}

void BM_MemsetSurface(benchmark::State& state) {
  std::vector<uint8_t> pixels(wb::kPixelCount);
  for (auto _ : state) {
    std::memset(pixels.data(), 7, pixels.size());
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemsetSurface);

void BM_FrameTitleAndRgb(benchmark::State& state) {
  wb::ResetProgramState();
  wb::Screen().Open(15);
  std::vector<uint8_t> rgb(static_cast<std::size_t>(wb::kPixelCount) * 3);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    wb::DrawFrameAndTitle();
    wb::Screen().ToRgb(rgb.data());
    benchmark::DoNotOptimize(rgb.data());
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  state.counters["x_memset"] =
      elapsed.count() / static_cast<double>(state.iterations()) / MemsetNanoseconds();
}
BENCHMARK(BM_FrameTitleAndRgb);

}  // namespace
