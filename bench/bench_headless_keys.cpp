// The cost of one key in a headless run: the program's main loop handles it, draws, and the
// headless display captures the frame before the next wait. Keys come from the benchmark's
// loop instead of a script, so that any number of them can be timed after the start-up;
// the frames go to the headless display's capture as in a scripted run. Against a memset of
// a 640x480 surface measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "cardata/sim_fields.h"
#include "memset_baseline.h"
#include "platform/display_headless.h"
#include "platform/keyboard.h"
#include "platform/surface.h"
#include "shell/settings.h"
#include "support/car_builder.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

std::string Base(char letter, int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%c%03d", letter, number);
  return text;
}

// A garage of 42 cars, made once; the cars have full power curves.
const test::TempDir& GarageFolder() {
  static const std::unique_ptr<test::TempDir> folder = [] {
    auto dir = std::make_unique<test::TempDir>();
    const auto record = EncodeSettings(Settings{"VGA", "CARS\\", ".\\SpareCars\\"});
    test::WriteBytes(dir->Path() / kSettingsFileName,
                     std::vector<unsigned char>(record.begin(), record.end()));
    std::filesystem::create_directories(dir->Path() / "CARS");
    for (int i = 1; i <= 42; ++i) {
      test::CarFileBuilder car;
      car.LongName("Benchmark car " + Base('C', i))
          .SimWord(sim::kIdleRpm, 800)
          .SimWord(sim::kShiftDownRpm, 3500)
          .SimWord(sim::kShiftUpRpm, 6000)
          .SimWord(sim::kMaxRpm, 6400);
      for (std::size_t k = 0; k < sim::kPowerCurvePoints; ++k) {
        car.SimByte(sim::PowerCurve(k), static_cast<uint8_t>(40 + (k * 37) % 200));
      }
      test::WriteCarSet(dir->Path() / "CARS", Base('C', i), car);
    }
    return dir;
  }();
  return *folder;
}

struct LoopFinished {};

using Clock = std::chrono::steady_clock;

// Serves the start keys, then the timed keys in turn while the benchmark wants more; every
// frame is handed to a headless display's capture. The clock runs from the first timed key
// to the wait after the last one.
class LoopDisplay final : public Display {
 public:
  LoopDisplay(benchmark::State& state, std::vector<KeyCode> startKeys,
              std::vector<KeyCode> timedKeys)
      : state_(state), startKeys_(std::move(startKeys)), timedKeys_(std::move(timedKeys)) {}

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
  void Present(const Surface& surface) override { capture_.Present(surface); }

  double NanosecondsPerKey() const {
    const std::chrono::duration<double, std::nano> elapsed = end_ - start_;
    return timed_ > 0 ? elapsed.count() / static_cast<double>(timed_) : 0;
  }

 private:
  benchmark::State& state_;
  std::vector<KeyCode> startKeys_;
  std::vector<KeyCode> timedKeys_;
  std::size_t next_ = 0;
  std::size_t timed_ = 0;
  Clock::time_point start_, end_;
  HeadlessDisplay capture_{{}, {}};
};

// Starts the program in the garage, types the start keys, then times the keys in turn.
void TimeKeys(benchmark::State& state, std::vector<KeyCode> startKeys,
              std::vector<KeyCode> timedKeys) {
  ResetProgramState();
  LoopDisplay display(state, std::move(startKeys), std::move(timedKeys));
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
  const double memset = bench::MemsetNanoseconds();
  state.counters["memset_ns"] = memset;
  state.counters["x_memset"] = display.NanosecondsPerKey() / memset;
}

void BM_HeadlessDownOnGarage(benchmark::State& state) {
  TimeKeys(state, {}, {key::kDown});
}
BENCHMARK(BM_HeadlessDownOnGarage);

// Up and Down in turn on a curve point: each changes the curve and asks for a full draw.
void BM_HeadlessUpOnEngineCurve(benchmark::State& state) {
  TimeKeys(state, {key::kEnter, key::kTab}, {key::kUp, key::kDown});
}
BENCHMARK(BM_HeadlessUpOnEngineCurve);

// Right and Left on the curve: the selected point moves, and the Engine screen draws in full.
void BM_HeadlessRightOnEngineCurve(benchmark::State& state) {
  TimeKeys(state, {key::kEnter, key::kTab}, {key::kRight, key::kLeft});
}
BENCHMARK(BM_HeadlessRightOnEngineCurve);

// Down and Up in turn on each editor screen's table, Right and Left among the GFX object's
// coordinates: cursor moves that repaint in place.
void BM_HeadlessDownOnGears(benchmark::State& state) {
  TimeKeys(state, {key::kEnter, key::kF3}, {key::kDown, key::kUp});
}
BENCHMARK(BM_HeadlessDownOnGears);

void BM_HeadlessDownOnMisc(benchmark::State& state) {
  TimeKeys(state, {key::kEnter, key::kF4}, {key::kDown, key::kUp});
}
BENCHMARK(BM_HeadlessDownOnMisc);

void BM_HeadlessDownOnText(benchmark::State& state) {
  TimeKeys(state, {key::kEnter, key::kF5}, {key::kDown, key::kUp});
}
BENCHMARK(BM_HeadlessDownOnText);

void BM_HeadlessRightOnGfx(benchmark::State& state) {
  TimeKeys(state, {key::kEnter, key::kF6}, {key::kRight, key::kLeft});
}
BENCHMARK(BM_HeadlessRightOnGfx);

// A key the Garage ignores: nothing is drawn, so the frame does not change.
void BM_HeadlessIgnoredKeyOnGarage(benchmark::State& state) {
  TimeKeys(state, {}, {KeyCode{'x'}});
}
BENCHMARK(BM_HeadlessIgnoredKeyOnGarage);

}  // namespace
}  // namespace wb
