// A folder of benchmark cars, each a resource file and three packed shape files, made once per
// size, and the least any reader of them must pay: opening, reading and closing every resource
// file.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/car_builder.h"
#include "support/temp_dir.h"

namespace wb::bench {

using Clock = std::chrono::steady_clock;

struct CarFolder {
  wb::test::TempDir dir;
  std::string prefix;                  // the folder as the program names it
  std::vector<std::string> resources;  // host paths of the resource files
};

inline const CarFolder& FolderOf(int cars) {
  static std::map<int, std::unique_ptr<CarFolder>> folders;
  auto& folder = folders[cars];
  if (!folder) {
    folder = std::make_unique<CarFolder>();
    folder->prefix = folder->dir.Path().string() + "/";
    for (int i = 0; i < cars; ++i) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      const std::string base = {kHex[(i >> 12) & 15], kHex[(i >> 8) & 15], kHex[(i >> 4) & 15],
                                kHex[i & 15]};
      wb::test::WriteCarSet(folder->dir.Path(), base,
                            wb::test::CarFileBuilder()
                                .SimPattern(static_cast<uint32_t>(i))
                                .Description({"Benchmark car"})
                                .ShortName(base)
                                .LongName("Car " + base));
      folder->resources.push_back((folder->dir.Path() / wb::test::ResFileName(base)).string());
    }
  }
  return *folder;
}

inline double RawReadSeconds(const CarFolder& folder) {
  const Clock::time_point start = Clock::now();
  unsigned char buffer[2048];
  for (const std::string& path : folder.resources) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    benchmark::DoNotOptimize(read(fd, buffer, sizeof buffer));
    close(fd);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace wb::bench
