// `wrenchbay show` over a garage of 20,000 cars, as a modder's script reads it: the JSON of
// every car, the CSV, and one field of each (--get). In one process, each is timed against
// the raw listing and reading of the same files in the same run (x_raw); as whole processes,
// against the Python script a modder would otherwise write (bench/show_get.py, which prints
// one field of each car), started the same way in the same run (x_python).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <streambuf>

#include "car_folder.h"
#include "cli/commands.h"

extern char** environ;

namespace {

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

void TimeShow(benchmark::State& state, wb::cli::ShowOptions options) {
  const wb::bench::CarFolder& folder = wb::bench::FolderOf(kCars);
  options.files = folder.resources;
  double showSeconds = 0;
  double rawSeconds = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    DiscardingBuffer sink;
    std::ostream out(&sink);
    std::ostringstream err;
    const Clock::time_point start = Clock::now();
    const int code = wb::cli::RunShow(options, out, err);
    showSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    if (code != 0) state.SkipWithError(("show failed: " + err.str()).c_str());
    bytes = sink.Bytes();
    rawSeconds += wb::bench::RawReadSeconds(folder);
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["cars"] = kCars;
  state.counters["us_per_car"] = showSeconds / runs / kCars * 1e6;
  state.counters["raw_us_per_car"] = rawSeconds / runs / kCars * 1e6;
  state.counters["bytes_per_car"] = static_cast<double>(bytes) / kCars;
  state.counters["x_raw"] = showSeconds / rawSeconds;
}

void BM_ShowJson(benchmark::State& state) {
  wb::cli::ShowOptions options;
  options.json = true;
  TimeShow(state, options);
}

void BM_ShowCsv(benchmark::State& state) {
  wb::cli::ShowOptions options;
  options.csv = true;
  TimeShow(state, options);
}

BENCHMARK(BM_ShowJson)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShowCsv)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs a program to its end in folder, standard output and error on /dev/null; its seconds.
double RunToEnd(const std::vector<std::string>& arguments, const std::string& folder) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || chdir(folder.c_str()) != 0) _exit(127);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execve(argv[0], argv.data(), environ);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) std::abort();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The resource files' names, as a shell's glob in the folder gives them.
std::vector<std::string> WithCarNames(std::vector<std::string> arguments) {
  for (const std::string& path : wb::bench::FolderOf(kCars).resources) {
    arguments.push_back(path.substr(path.rfind('/') + 1));
  }
  return arguments;
}

// Each command of the table against the Python script, run in turn in the same folder.
void BM_CommandsAgainstPython(benchmark::State& state) {
  const wb::bench::CarFolder& folder = wb::bench::FolderOf(kCars);
  const std::string where = folder.dir.Path().string();
  const std::vector<std::string> python =
      WithCarNames({"python3", WRENCHBAY_BENCH_DIR "/show_get.py"});
  const struct {
    const char* name;
    std::vector<std::string> arguments;
  } commands[] = {
      {"json", WithCarNames({WRENCHBAY_EXECUTABLE, "show", "--json"})},
  };
  double pythonSeconds = 0;
  std::vector<double> seconds(std::size(commands));
  for (auto _ : state) {
    const double script = RunToEnd(python, where);
    if (script < 0) {
      state.SkipWithError("python3 bench/show_get.py did not run");
      return;
    }
    pythonSeconds += script;
    for (std::size_t i = 0; i < std::size(commands); ++i) {
      const double command = RunToEnd(commands[i].arguments, where);
      if (command < 0) state.SkipWithError((std::string(commands[i].name) + " failed").c_str());
      seconds[i] += command;
    }
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["python_ms"] = pythonSeconds / runs * 1e3;
  for (std::size_t i = 0; i < std::size(commands); ++i) {
    state.counters[std::string(commands[i].name) + "_ms"] = seconds[i] / runs * 1e3;
    state.counters[std::string(commands[i].name) + "_x_python"] = seconds[i] / pythonSeconds;
  }
}

BENCHMARK(BM_CommandsAgainstPython)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
