// A folder of benchmark cars, each a resource file and three packed shape files, made once per
// size and kind in a temporary folder (removed at exit), and the least any reader of them must
// pay: listing the folder and opening, reading and closing every resource file.
#pragma once

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "real_cars.h"
#include "support/car_builder.h"
#include "support/temp_dir.h"

namespace wb::bench {

using Clock = std::chrono::steady_clock;

struct CarFolder {
  wb::test::TempDir dir;
  std::string prefix;                  // the folder as the program names it
  std::vector<std::string> resources;  // host paths of the resource files
};

inline constexpr int kFirstBase = 0x1000;

// Four hexadecimal digits.
inline std::string BaseOf(int number) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return {kHex[(number >> 12) & 15], kHex[(number >> 8) & 15], kHex[(number >> 4) & 15],
          kHex[number & 15]};
}

// The records of the cars: a byte pattern each (every byte noise, as no car is, which the scan
// benchmarks need no more than) or a car real in its numbers (real_cars.h).
enum class CarKind : uint8_t { kPattern, kReal };

inline wb::test::CarFileBuilder BenchmarkCar(CarKind kind, int number, const std::string& base) {
  if (kind == CarKind::kReal) return RealCar(static_cast<uint32_t>(number), base);
  return wb::test::CarFileBuilder()
      .SimPattern(static_cast<uint32_t>(number))
      .Description({"Benchmark car"})
      .ShortName(base)
      .LongName("Car " + base);
}

inline const CarFolder& FolderOf(int cars, CarKind kind = CarKind::kPattern) {
  static std::map<std::pair<int, CarKind>, std::unique_ptr<CarFolder>> folders;
  auto& folder = folders[{cars, kind}];
  if (!folder) {
    folder = std::make_unique<CarFolder>();
    folder->prefix = folder->dir.Path().string() + "/";
    for (int i = 0; i < cars; ++i) {
      // From "1000" on, so that a base starting with "0" sorts before every car.
      const std::string base = BaseOf(kFirstBase + i);
      wb::test::WriteCarSet(folder->dir.Path(), base, BenchmarkCar(kind, i, base));
      folder->resources.push_back((folder->dir.Path() / wb::test::ResFileName(base)).string());
    }
  }
  return *folder;
}

// Lists the folder with opendir and readdir, keeping the resource file names, and opens,
// reads and closes each of them.
inline double RawReadSeconds(const CarFolder& folder) {
  const Clock::time_point start = Clock::now();
  const std::string dirPath = folder.dir.Path().string() + "/";
  DIR* dir = opendir(dirPath.c_str());
  if (!dir) std::abort();
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() == 11 && name.starts_with("CAR") && name.ends_with(".RES")) {
      names.emplace_back(name);
    }
  }
  closedir(dir);
  unsigned char buffer[2048];
  for (const std::string& name : names) {
    const int fd = open((dirPath + name).c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    benchmark::DoNotOptimize(read(fd, buffer, sizeof buffer));
    close(fd);
  }
  if (names.size() != folder.resources.size()) std::abort();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace wb::bench
