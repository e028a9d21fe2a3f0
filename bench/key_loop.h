// The key loop of the key benchmarks: the program started in a garage of 42 cars, keys served
// from the benchmark's loop instead of a script, so that any number of them can be timed
// after the start-up, and each frame handed to a present of the benchmark's choice (by
// default the headless display's capture, as in a scripted run).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "benchmark_garage.h"
#include "memset_baseline.h"
#include "platform/display_headless.h"
#include "platform/keyboard.h"
#include "platform/surface.h"
#include "support/temp_dir.h"

namespace wb::bench {

struct LoopFinished {};

using Clock = std::chrono::steady_clock;

// Serves the start keys, then the timed keys in turn while the benchmark wants more; every
// frame is handed to a headless display's capture. The clock runs from the first timed key
// to the wait after the last one.
class LoopDisplay final : public Display {
 public:
  LoopDisplay(benchmark::State& state, std::vector<KeyCode> startKeys,
              std::vector<KeyCode> timedKeys, std::function<void(const Surface&)> present)
      : state_(state),
        startKeys_(std::move(startKeys)),
        timedKeys_(std::move(timedKeys)),
        present_(std::move(present)) {}

  bool KeyAvailable() override { return false; }
  KeyCode WaitKey() override {
    if (next_ < startKeys_.size()) return startKeys_[next_++];
    if (!state_.KeepRunning()) {
      end_ = Clock::now();
      throw LoopFinished{};
    }
    if (timed_ == 0) start_ = Clock::now();
    return timedKeys_[timed_++ % timedKeys_.size()];
  }
  void Present(const Surface& surface) override {
    if (present_) {
      present_(surface);
    } else {
      capture_.Present(surface);
    }
  }

  double NanosecondsPerKey() const {
    const std::chrono::duration<double, std::nano> elapsed = end_ - start_;
    return timed_ > 0 ? elapsed.count() / static_cast<double>(timed_) : 0;
  }

 private:
  benchmark::State& state_;
  std::vector<KeyCode> startKeys_;
  std::vector<KeyCode> timedKeys_;
  std::function<void(const Surface&)> present_;
  std::size_t next_ = 0;
  std::size_t timed_ = 0;
  Clock::time_point start_, end_;
  HeadlessDisplay capture_{{}, {}};
};

// Starts the program in the garage, types the start keys, then times the keys in turn.
inline void TimeKeys(benchmark::State& state, std::vector<KeyCode> startKeys,
                     std::vector<KeyCode> timedKeys,
                     std::function<void(const Surface&)> present = nullptr) {
  ResetProgramState();
  LoopDisplay display(state, std::move(startKeys), std::move(timedKeys), std::move(present));
  {
    test::ScopedCurrentDir inGarage(GarageFolder().Path());
    InstallDisplay(&display);
    try {
      RunProgram();
      state.SkipWithError("the program ended before the benchmark did");
    } catch (const LoopFinished&) {
    }
    InstallDisplay(nullptr);
  }
  const double memset = MemsetNanoseconds();
  state.counters["memset_ns"] = memset;
  state.counters["x_memset"] = display.NanosecondsPerKey() / memset;
}

}  // namespace wb::bench
