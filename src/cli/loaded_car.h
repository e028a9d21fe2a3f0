// A car read by a command: read and checked by the editor's loader, kept apart from the car in
// memory so that two can be compared, and put into memory when the model's figures need it
// there; and a car written as the editor's F10 writes it. Every failure is a whole message
// that names the file and, for a file error, gives the system's reason.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cardata/car_image.h"
#include "cli/car_values.h"
#include "platform/files.h"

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

// The name standard input goes by, and how messages call it.
inline constexpr std::string_view kStandardInput = "-";
inline constexpr std::string_view kStandardInputName = "standard input";
// A file as messages and outputs name it: its path as given, kStandardInputName for "-".
inline std::string_view ShownName(std::string_view path) {
  return path == kStandardInput ? kStandardInputName : path;
}

struct LoadedCar {
  std::optional<CarSnapshot> car;
  // Why not: "CARX.RES: RES file is too small", "Could not open CARX.RES: Permission denied",
  // "STX.P3S is a shape file, not a car resource file", "CARX.RES is a folder, ...".
  std::string message;
};
// Reads the car at path ("-": standard input) without touching the car in memory. A file a
// listing has just shown to be a regular file is opened without asking again.
LoadedCar ReadCar(std::string_view path, FoundBy foundBy = FoundBy::kPath);
// The same for bytes already read: the loader's checks, messages naming `name`.
LoadedCar CarOfBytes(std::string_view name, std::span<const uint8_t> bytes, bool truncated);

// True when path names a car resource file: its name ends in ".RES" (in any case) or it is a
// file the loader accepts. Writing anything else over one is refused, since it is most likely
// a slip of the command line.
bool IsCarFile(std::string_view path);

// "a folder", "a FIFO", "a device", "a socket", "a symbolic link that leads nowhere": what an
// entry that is no regular file is; nothing for a regular file.
std::optional<std::string> WhatItIs(const EntryInfo& info);

// Makes the snapshot the car in memory, for the model's figures.
void OpenInMemory(const CarSnapshot& car);

// Writes the car to path as the editor's F10 writes it (atomically, keeping the file's
// permissions and links); on a failure the file is as it was and the message says why:
// "Could not write CARX.RES: Permission denied".
struct WrittenCar {
  bool ok = true;
  std::string message;
  explicit operator bool() const { return ok; }
};
WrittenCar WriteCar(const CarSnapshot& car, std::string_view path);

// The message for a file that could not be written, with the system's reason.
std::string WriteFailureMessage(std::string_view path, const FileStatus& status);

}  // namespace wb::cli
