// The garage the screen and key benchmarks start in, made once: 42 cars with full power
// curves and their rpm bounds (every seventh unpacked, so that marks and the notes are
// drawn; the last ten beyond the playable count) and a spare folder with two folders and 30
// spare cars.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cardata/sim_fields.h"
#include "shell/settings.h"
#include "support/car_builder.h"
#include "support/temp_dir.h"

namespace wb::bench {

inline std::string Base(char letter, int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%c%03d", letter, number);
  return text;
}

inline test::CarFileBuilder BenchmarkCar(int number) {
  test::CarFileBuilder car;
  car.LongName("Benchmark car " + Base('C', number))
      .SimWord(sim::kIdleRpm, 800)
      .SimWord(sim::kShiftDownRpm, 3500)
      .SimWord(sim::kShiftUpRpm, 6000)
      .SimWord(sim::kMaxRpm, 6400);
  for (std::size_t k = 0; k < sim::kPowerCurvePoints; ++k) {
    car.SimByte(sim::PowerCurve(k), static_cast<uint8_t>(40 + (k * 37) % 200));
  }
  return car;
}

inline const test::TempDir& GarageFolder() {
  static const std::unique_ptr<test::TempDir> folder = [] {
    auto dir = std::make_unique<test::TempDir>();
    const auto record = EncodeSettings(Settings{"VGA", "CARS\\", ".\\SpareCars\\"});
    test::WriteBytes(dir->Path() / kSettingsFileName,
                     std::vector<unsigned char>(record.begin(), record.end()));
    std::filesystem::create_directories(dir->Path() / "CARS");
    for (int i = 1; i <= 42; ++i) {
      test::WriteCarSet(dir->Path() / "CARS", Base('C', i), BenchmarkCar(i), i % 7 != 3);
    }
    std::filesystem::create_directories(dir->Path() / "SpareCars" / "ALPHA");
    std::filesystem::create_directories(dir->Path() / "SpareCars" / "BETA");
    for (int i = 1; i <= 30; ++i) {
      test::WriteCarSet(dir->Path() / "SpareCars", Base('S', i),
                        test::CarFileBuilder().LongName("Spare car " + Base('S', i)));
    }
    return dir;
  }();
  return *folder;
}

}  // namespace wb::bench
