// Small garages on disk for the Garage screen's tests: a settings file that puts the cars in
// "CARS\" and the spares in ".\SpareCars\", cars made with the car file builder, and the
// contents of a folder for whole-file checks after each file operation.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "shell/settings.h"
#include "support/car_builder.h"
#include "support/fault_fs.h"
#include "support/palette.h"
#include "support/screen_reader.h"
#include "support/session_runner.h"
#include "support/temp_dir.h"

namespace wb::test {

using namespace palette;

namespace fs = std::filesystem;

// Colours as the Garage uses them.
inline constexpr int kCountGreen = 2;
inline constexpr int kNotPlayable = 6;
inline constexpr int kBackground = 7;

// y of row i of either pane.
inline int RowY(int row) {
  return 48 + 8 * row;
}

// "C001", "C002", ...: four-character bases that sort in number order.
inline std::string NumberedBase(char letter, int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%c%03d", letter, number);
  return text;
}

// The names of a folder's files, sorted.
inline std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : FilesIn(folder)) names.push_back(name);
  return names;
}

// The names of a car set with the three packed shape files.
inline std::vector<std::string> PackedSetNames(const std::string& base) {
  return {ResFileName(base), ShapeFileName("ST", base, true), ShapeFileName("STDA", base, true),
          ShapeFileName("STDB", base, true)};
}

class GarageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Cars());
    WriteSettingsFile("CARS\\", ".\\SpareCars\\");
  }

  const fs::path& Root() const { return root_.Path(); }
  fs::path Cars() const { return root_ / "CARS"; }
  fs::path Spares() const { return root_ / "SpareCars"; }

  void WriteSettingsFile(const std::string& carsDir, const std::string& spareCarsDir) {
    const auto record = EncodeSettings(Settings{"VGA", carsDir, spareCarsDir});
    WriteBytes(root_ / kSettingsFileName, std::vector<unsigned char>(record.begin(), record.end()));
  }

  // A car set with a long name that tells it apart; returns the resource file's bytes.
  std::vector<uint8_t> AddCar(const fs::path& folder, const std::string& base, bool packed = true) {
    fs::create_directories(folder);
    const CarFileBuilder builder = CarFileBuilder().LongName("Car " + base).SimPattern(base[3]);
    WriteCarSet(folder, base, builder, packed);
    return builder.Build();
  }
  // count cars with bases letter + 001, letter + 002, ...
  void AddCars(const fs::path& folder, int count, char letter = 'C') {
    for (int i = 1; i <= count; ++i) AddCar(folder, NumberedBase(letter, i));
  }
  // Only resource files: enough where shape files do not matter, and quicker.
  void AddResFiles(const fs::path& folder, int count, char letter) {
    fs::create_directories(folder);
    for (int i = 1; i <= count; ++i) {
      const std::string base = NumberedBase(letter, i);
      WriteCar(folder, base, CarFileBuilder().LongName("Car " + base));
    }
  }

  SessionResult Run(const std::string& keys) {
    SessionOptions options;
    options.keys = keys;
    return RunSession(Root(), options);
  }

  // The text of n cells at (x, y) of a frame and its colour, as the user sees them: text
  // drawn in the background's colour (a hint hidden by a repaint in place) is not there.
  static std::string Text(const Frame& frame, int x, int y, int n) {
    return TextAt(AsSeen(frame), x, y, n);
  }
  static int Colour(const Frame& frame, int x, int y, int n) {
    return ColourOfTextAt(AsSeen(frame), x, y, n);
  }
  // The title and message of a box drawn over the screen (spaces when none).
  static std::string BoxTitle(const Frame& frame, int n) { return Text(frame, 168, 168, n); }
  static std::string BoxMessage(const Frame& frame, int n) { return Text(frame, 168, 192, n); }

  // The frame with every pixel that shows the background's colour set to index 0.
  static Frame AsSeen(const Frame& frame) {
    Frame seen = frame;
    for (uint8_t& pixel : seen.pixels) {
      if (seen.palette[pixel] == seen.palette[0]) pixel = 0;
    }
    return seen;
  }

 private:
  TempDir root_;
  // A command that follows one that changed nothing takes the earlier listing's names, as
  // in a big garage.
  WatchEveryFolder watchEveryFolder_;
};

}  // namespace wb::test
