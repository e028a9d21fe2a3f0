// The yardstick of the draw benchmarks: one memset of a 640x480 surface, measured in the same
// run, and the counters that put a draw's time beside it.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "platform/surface.h"

namespace wb::bench {

// Nanoseconds of one memset of the surface: the best of several timed batches.
inline double MemsetNanoseconds() {
  static std::array<uint8_t, kPixelCount> pixels;
  using Clock = std::chrono::steady_clock;
  constexpr int kBatch = 2000;
  double best = 1e300;
  for (int round = 0; round < 20; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      std::memset(pixels.data(), i, pixels.size());
      benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    best = std::min(best, elapsed.count() / kBatch);
  }
  return best;
}

// Runs body once per iteration and reports its mean time as a multiple of the memset
// ("x_memset"), with the memset's own time ("memset_ns").
template <typename Body>
void TimeAgainstMemset(benchmark::State& state, Body body) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    body();
    benchmark::DoNotOptimize(Screen().Pixels());
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  const double memset = MemsetNanoseconds();
  state.counters["memset_ns"] = memset;
  state.counters["x_memset"] = elapsed.count() / static_cast<double>(state.iterations()) / memset;
}

}  // namespace wb::bench
