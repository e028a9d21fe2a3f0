// Runs the real executable in a temporary folder, as a user would from a shell, and gives back
// its exit code and what it wrote to standard output and standard error.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cardata/res_file.h"
#include "cardata/sim_fields.h"
#include "support/car_builder.h"
#include "support/host.h"
#include "support/temp_dir.h"

namespace wb::test {

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class Cli : public ::testing::Test {
 protected:
  // arguments go through the shell as written; standard input is empty unless a file of the
  // folder is named. environment: a prefix such as "env -u DISPLAY" in front of the executable.
  Outcome Run(const std::string& arguments, const std::string& inputFile = "",
              const std::string& environment = "") {
    const int exitCode = RunInFolder(dir.Path(), executable, arguments, inputFile, environment);
    return {exitCode, Slurp(dir / "out.txt"), Slurp(dir / "err.txt")};
  }
  std::vector<unsigned char> Bytes(const std::string& name) { return ReadBytes(dir / name); }

  TempDir dir;
  std::string executable = WRENCHBAY_EXECUTABLE;  // with the window module beside it
};

// What the editor's F10 writes for the car a file loads as.
inline std::vector<uint8_t> SavedByTheEditor(const std::vector<uint8_t>& file) {
  DecodedCar car;
  const CarFileResult decoded = DecodeCarFile(file, car);
  EXPECT_TRUE(decoded) << decoded.message;
  return EncodeCarFile(car.carImage, car.carTexts);
}

// A small car whose figures are easy to check by hand: 746 Nm and 680 HP at 6400 rpm, gear 1
// at 20/60/120/128 mph (approx. 1.00), gear 2 at 33/100/200/213 mph (0.60), 108 in wide.
inline CarFileBuilder SampleCar() {
  return CarFileBuilder()
      .SimByte(sim::kGearCount, 2)
      .SimWord(sim::kCarMass, 30)
      .SimWord(sim::kIdleRpm, 1000)
      .SimWord(sim::kShiftDownRpm, 3000)
      .SimWord(sim::kShiftUpRpm, 6000)
      .SimWord(sim::kMaxRpm, 6400)
      .SimWord(sim::GearRatio(1), 12800)
      .SimWord(sim::GearRatio(2), 7680)
      .SimByte(sim::PowerCurve(51), 100)
      .SimWord(sim::kHalfWidth, 30)
      .SimWord(sim::kBaseGrip, 300)
      .SimWord(sim::kGripAsphalt, 256)
      .Description({"Fast", "Red"})
      .ShortName("B1B2")
      .LongName("Demo Roadster");
}

}  // namespace wb::test
