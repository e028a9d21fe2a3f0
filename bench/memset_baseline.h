// The yardstick of the screen draw benchmarks: one memset of a 640x480 surface, timed in the
// same run, and a benchmark of it alone.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "platform/surface.h"

namespace wb::bench {

inline std::array<uint8_t, kPixelCount> baselineSurface;

inline void MemsetSurface(uint8_t value) {
  std::memset(baselineSurface.data(), value, baselineSurface.size());
  benchmark::ClobberMemory();
}

// Nanoseconds of one memset of the surface: the best of several timed batches.
inline double MemsetNanoseconds() {
  using Clock = std::chrono::steady_clock;
  constexpr int kBatch = 2000;
  double best = 1e300;
  for (int round = 0; round < 20; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < kBatch; ++i) MemsetSurface(static_cast<uint8_t>(i));
    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    best = std::min(best, elapsed.count() / kBatch);
  }
  return best;
}

inline void BM_SurfaceMemset(benchmark::State& state) {
  uint8_t value = 0;
  for (auto _ : state) MemsetSurface(value++);
}

// Runs draw once per iteration of state and reports its time against the memset as the
// counters memset_ns and x_memset.
template <typename Draw>
void TimeAgainstMemset(benchmark::State& state, Draw draw) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    draw();
    benchmark::DoNotOptimize(Screen().Pixels());
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  const double memset = MemsetNanoseconds();
  state.counters["memset_ns"] = memset;
  state.counters["x_memset"] = elapsed.count() / static_cast<double>(state.iterations()) / memset;
}

}  // namespace wb::bench
