// `wrenchbay show` over a garage of 20,000 cars, as a modder's script reads it: the JSON of
// every car, the CSV, and one field of each (--get). In one process, each is timed against
// the raw listing and reading of the same files in the same run (x_raw); as whole processes,
// against the Python script a modder would otherwise write (bench/show_get.py, which prints
// one field of each car), started the same way in the same run (x_python).
//
// Two garages: real_cars, cars real in their numbers, each its own (bench/real_cars.h), the
// main figure; and pattern_cars, records of noise in every byte, a second figure and the
// worst case: the race model in the JSON's figures runs in loops the frames that repeat the
// one before, which a real car's run is mostly made of and noise rarely is, so there it costs
// several times what it costs a real car.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <streambuf>

#include "car_folder.h"
#include "cardata/res_file.h"
#include "child_process.h"
#include "cli/commands.h"
#include "model/race_model.h"

namespace {

using wb::bench::CarKind;
using wb::bench::Clock;

constexpr int kCars = 20000;

// Takes every byte written and keeps none, as /dev/null would, without a system call.
class DiscardingBuffer final : public std::streambuf {
 public:
  std::size_t Bytes() const { return bytes_; }

 protected:
  int_type overflow(int_type c) override {
    ++bytes_;
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char*, std::streamsize count) override {
    bytes_ += static_cast<std::size_t>(count);
    return count;
  }

 private:
  std::size_t bytes_ = 0;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Each iteration times the command and the raw reading back to back, in turns one first and
// then the other, so that both see the same load on a shared machine; the counters are the
// medians over the iterations, of the times and of the ratio.
void TimeShow(benchmark::State& state, wb::cli::ShowOptions options, CarKind kind) {
  const wb::bench::CarFolder& folder = wb::bench::FolderOf(kCars, kind);
  options.files = folder.resources;
  std::vector<double> show, raw, ratio;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const bool rawFirst = show.size() % 2 == 1;
    if (rawFirst) raw.push_back(wb::bench::RawReadSeconds(folder));
    DiscardingBuffer sink;
    std::ostream out(&sink);
    std::ostringstream err;
    const Clock::time_point start = Clock::now();
    const int code = wb::cli::RunShow(options, out, err);
    show.push_back(Seconds(start));
    if (!rawFirst) raw.push_back(wb::bench::RawReadSeconds(folder));
    ratio.push_back(show.back() / raw.back());
    if (code != 0) state.SkipWithError(("show failed: " + err.str()).c_str());
    bytes = sink.Bytes();
  }
  state.counters["cars"] = kCars;
  state.counters["us_per_car"] = Median(show) / kCars * 1e6;
  state.counters["raw_us_per_car"] = Median(raw) / kCars * 1e6;
  state.counters["bytes_per_car"] = static_cast<double>(bytes) / kCars;
  state.counters["x_raw"] = Median(ratio);
}

// The figures include the game's race from rest, a model of 2,400 frames per car that costs
// more than all the rest of the JSON: its time over the same cars, measured in the same run,
// tells the share of the JSON's own writing.
double RaceSeconds(const std::vector<wb::DecodedCar>& cars) {
  const Clock::time_point start = Clock::now();
  for (const wb::DecodedCar& car : cars) {
    benchmark::DoNotOptimize(wb::ComputeRaceFigures(
        wb::PhysicsRecord(car.carImage.data() + wb::kHeaderSize, wb::kSimDataSize)));
  }
  return Seconds(start);
}

void BM_ShowJson(benchmark::State& state, CarKind kind) {
  wb::cli::ShowOptions options;
  options.json = true;
  TimeShow(state, options, kind);
  std::vector<wb::DecodedCar> cars;
  for (const std::string& path : wb::bench::FolderOf(kCars, kind).resources) {
    const std::vector<unsigned char> bytes = wb::test::ReadBytes(path);
    cars.emplace_back();
    if (!wb::DecodeCarFile(bytes, cars.back())) state.SkipWithError("a benchmark car");
  }
  std::vector<double> race;
  for (int i = 0; i < 5; ++i) race.push_back(RaceSeconds(cars));
  const double raceUs = Median(race) / kCars * 1e6;
  state.counters["race_us_per_car"] = raceUs;
  state.counters["x_raw_without_race"] =
      (state.counters["us_per_car"] - raceUs) / state.counters["raw_us_per_car"];
}

void BM_ShowCsv(benchmark::State& state, CarKind kind) {
  wb::cli::ShowOptions options;
  options.csv = true;
  TimeShow(state, options, kind);
}

void BM_ShowGetCarMass(benchmark::State& state, CarKind kind) {
  wb::cli::ShowOptions options;
  options.get = {"carMass"};
  TimeShow(state, options, kind);
}

void SevenRuns(benchmark::internal::Benchmark* benchmark) {
  benchmark->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_CAPTURE(BM_ShowJson, real_cars, CarKind::kReal)->Apply(SevenRuns);
BENCHMARK_CAPTURE(BM_ShowJson, pattern_cars, CarKind::kPattern)->Apply(SevenRuns);
BENCHMARK_CAPTURE(BM_ShowCsv, real_cars, CarKind::kReal)->Apply(SevenRuns);
BENCHMARK_CAPTURE(BM_ShowCsv, pattern_cars, CarKind::kPattern)->Apply(SevenRuns);
BENCHMARK_CAPTURE(BM_ShowGetCarMass, real_cars, CarKind::kReal)->Apply(SevenRuns);
BENCHMARK_CAPTURE(BM_ShowGetCarMass, pattern_cars, CarKind::kPattern)->Apply(SevenRuns);

// The program's seconds, or -1 when it did not end well.
double RunToEnd(const std::vector<std::string>& arguments, const std::string& folder) {
  const wb::bench::Child child = wb::bench::RunToEnd(arguments, folder);
  return child.exitCode == 0 ? child.seconds : -1;
}

// The resource files' names, as a shell's glob in the folder gives them.
std::vector<std::string> WithCarNames(std::vector<std::string> arguments, CarKind kind) {
  for (const std::string& path : wb::bench::FolderOf(kCars, kind).resources) {
    arguments.push_back(path.substr(path.rfind('/') + 1));
  }
  return arguments;
}

// Each command of the table against the Python script, run in turn in the same folder.
void BM_CommandsAgainstPython(benchmark::State& state, CarKind kind) {
  const wb::bench::CarFolder& folder = wb::bench::FolderOf(kCars, kind);
  const std::string where = folder.dir.Path().string();
  const std::vector<std::string> python =
      WithCarNames({"python3", WRENCHBAY_BENCH_DIR "/show_get.py"}, kind);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
  } commands[] = {
      {"json", WithCarNames({WRENCHBAY_EXECUTABLE, "show", "--json"}, kind)},
      {"get", WithCarNames({WRENCHBAY_EXECUTABLE, "show", "--get", "carMass"}, kind)},
      {"csv", WithCarNames({WRENCHBAY_EXECUTABLE, "show", "--csv"}, kind)},
  };
  std::vector<double> script;
  std::vector<std::vector<double>> seconds(std::size(commands)), ratios(std::size(commands));
  for (auto _ : state) {
    script.push_back(RunToEnd(python, where));
    if (script.back() < 0) {
      state.SkipWithError("python3 bench/show_get.py did not run");
      return;
    }
    for (std::size_t i = 0; i < std::size(commands); ++i) {
      seconds[i].push_back(RunToEnd(commands[i].arguments, where));
      if (seconds[i].back() < 0) {
        state.SkipWithError((std::string(commands[i].name) + " failed").c_str());
      }
      ratios[i].push_back(seconds[i].back() / script.back());
    }
  }
  state.counters["python_ms"] = Median(script) * 1e3;
  for (std::size_t i = 0; i < std::size(commands); ++i) {
    state.counters[std::string(commands[i].name) + "_ms"] = Median(seconds[i]) * 1e3;
    state.counters[std::string(commands[i].name) + "_x_python"] = Median(ratios[i]);
  }
}

BENCHMARK_CAPTURE(BM_CommandsAgainstPython, real_cars, CarKind::kReal)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_CommandsAgainstPython, pattern_cars, CarKind::kPattern)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
