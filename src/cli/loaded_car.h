// A car read by a command: loaded through the editor's loader, kept apart from the car in
// memory so that two can be compared, and put into memory when the model's figures or the
// saver need it there.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cardata/car_image.h"
#include "cli/car_values.h"

namespace wb::cli {

struct CarSnapshot {
  std::array<uint8_t, kCarImageSize> image{};  // header template and physics record
  CarTexts texts;

  SimBytes Sim() const { return SimBytes(image.data() + kHeaderSize, kSimDataSize); }
  MutableSimBytes Sim() { return MutableSimBytes(image.data() + kHeaderSize, kSimDataSize); }
};

// The car of a record and texts as the saver lays it out: what the editor's F10 writes for a
// car holding them, whatever the header of the file they came from.
CarSnapshot CarOfRecord(SimBytes sim, const CarTexts& texts);

struct LoadedCar {
  std::optional<CarSnapshot> car;
  std::string message;  // the loader's message when it failed
};
LoadedCar LoadCar(std::string_view path);

// True when path names a car resource file: its name ends in ".RES" (in any case) or it is a
// file the loader accepts. Writing a car over anything else, or anything else over a car, is
// refused, since it is most likely a slip of the command line.
bool IsCarFile(std::string_view path);

// Makes the snapshot the car in memory, for the model's figures.
void OpenInMemory(const CarSnapshot& car);
// Writes the snapshot to path through the editor's saver (atomically).
CarFileResult SaveCar(const CarSnapshot& car, std::string_view path);

}  // namespace wb::cli
