/*
 * Turns a path, standard input or bytes already in hand into a CarSnapshot or a message saying why
 * not, and puts a snapshot back into a file or into the car in memory. ReadCar only fetches the
 * bytes; CarOfBytes decodes them and words the loader's refusals, so both sources get the same
 * checks. A failure to open or read is worded apart, from the file status. The car that Car()
 * returns is replaced only by OpenInMemory, which has to run before code that takes its figures
 * from there.
 */
#include "cli/loaded_car.h"

#include <algorithm>

#include "cardata/res_file.h"
#include "garage/car_sets.h"
#include "platform/console.h"
#include "shell/utilities.h"

namespace wb::cli {
namespace {

// A file the loader refused: said plainly when its name is not a car resource file's.
std::string NotACar(std::string_view path, std::string_view loaderMessage) {
  const std::string name(ShownName(path));
  // Standard input has no file name to judge by, so it gets the loader's message alone.
  if (path != kStandardInput) {
    const std::string_view last = LastComponent(path);
    // Asked before the ending: STX.P3S does not end in .RES either and would otherwise get the
    // vaguer message below.
    if (IsShapeFileName(last)) return name + " is a shape file, not a car resource file";
    if (!UpperCase(last).ends_with(".RES")) {
      return name + " is not a car resource file (" + std::string(loaderMessage) + ")";
    }
  }
  return name + ": " + std::string(loaderMessage);
}

std::string WithReason(std::string text, const std::string& reason) {
  if (!reason.empty()) text += ": " + reason;
  return text;
}

// Why a file could not be opened or read: what it is when it is no regular file, a link that
// leads nowhere, or the system's reason.
std::string ReadFailure(std::string_view path, const FileStatus& why) {
  const std::string name(path);
  // A link whose target is missing can be reported as not found although the entry itself exists,
  // so both errors look at the entry. Without details, or for a regular file, the system's reason
  // is used.
  if (why.error == FileError::kNotRegular || why.error == FileError::kNotFound) {
    if (const std::optional<EntryInfo> info = EntryDetails(path)) {
      if (const std::optional<std::string> what = WhatItIs(*info)) {
        return name + " is " + *what + ", not a car resource file";
      }
    }
  }
  if (why.error == FileError::kRead) return WithReason("Could not read " + name, why.reason);
  return WithReason("Could not open " + name, why.reason);
}

}  // namespace

CarSnapshot CarOfRecord(SimBytes sim, const CarTexts& texts) {
  CarSnapshot car{BlankCarImage(), texts};
  // Overwrites only the physics record; the header stays the one BlankCarImage laid out.
  std::copy(sim.begin(), sim.end(), car.Sim().begin());
  return car;
}

LoadedCar CarOfBytes(std::string_view name, std::span<const uint8_t> bytes, bool truncated) {
  // Refused before decoding, since the bytes are only the first part of the input.
  if (truncated) return {std::nullopt, NotACar(name, "RES file is too large.")};
  DecodedCar decoded;
  if (CarFileResult result = DecodeCarFile(bytes, decoded); !result) {
    return {std::nullopt, NotACar(name, result.message)};
  }
  return {CarSnapshot{decoded.carImage, std::move(decoded.carTexts)}, {}};
}

LoadedCar ReadCar(std::string_view path, FoundBy foundBy) {
  if (path == kStandardInput) {
    const std::optional<StandardInput> input = ReadStandardInput(kResReadLimit);
    if (!input) return {std::nullopt, "Could not read standard input"};
    const auto* bytes = reinterpret_cast<const uint8_t*>(input->bytes.data());
    return CarOfBytes(path, {bytes, input->bytes.size()}, input->truncated);
  }
  FileStatus why;
  const std::optional<FileBytes> file = ReadWholeFile(path, kResReadLimit, &why, foundBy);
  if (!file) return {std::nullopt, ReadFailure(path, why)};
  return CarOfBytes(path, file->bytes, file->truncated);
}

bool IsCarFile(std::string_view path) {
  // The name is asked first, so a path ending in .res counts without being read, even when no such
  // file exists.
  return UpperCase(LastComponent(path)).ends_with(".RES") || ReadCar(path).car.has_value();
}

std::optional<std::string> WhatItIs(const EntryInfo& info) {
  switch (info.kind) {
    case EntryKind::kFile:
      return std::nullopt;
    case EntryKind::kFolder:
      return "a folder";
    case EntryKind::kOther:
      break;
  }
  switch (info.other) {
    case OtherKind::kFifo:
      return "a FIFO";
    case OtherKind::kDevice:
      return "a device";
    case OtherKind::kSocket:
      return "a socket";
    case OtherKind::kUnknown:
      break;
  }
  // Reached only when no known kind matched; a link with a known kind is named by that kind.
  if (info.isLink) return "a symbolic link that leads nowhere";
  return "a special file";
}

void OpenInMemory(const CarSnapshot& car) {
  CarState& state = Car();
  state.carImage = car.image;
  state.carTexts = car.texts;
  state.modifiedFlag = false;
}

std::string WriteFailureMessage(std::string_view path, const FileStatus& status) {
  const std::string name(path);
  switch (status.error) {
    case FileError::kReadOnly:
      return "Could not write " + name + ": the file is read-only";
    case FileError::kNotRestored: {
      std::string why = status.message;
      if (why.ends_with('.')) why.pop_back();
      return "Could not write " + name + ": " + why;
    }
    default:
      break;
  }
  // The system's reason comes first, the general message only when there is none. A closing full
  // stop is dropped to match the other messages.
  std::string why = status.reason.empty() ? status.message : status.reason;
  if (why.ends_with('.')) why.pop_back();
  return "Could not write " + name + ": " + why;
}

WrittenCar WriteCar(const CarSnapshot& car, std::string_view path) {
  const std::vector<uint8_t> bytes = EncodeCarFile(car.image, car.texts);
  if (FileStatus written = WriteWholeFile(path, bytes); !written) {
    return {false, WriteFailureMessage(path, written)};
  }
  return {};
}

}  // namespace wb::cli
