#include "cardata/car_image.h"

#include <optional>
#include <span>
#include <vector>

#include "cardata/res_file.h"
#include "platform/files.h"
#include "shell/fatal.h"

namespace wb {
namespace {

CarState MakeStartState() {
  CarState state;
  state.carImage = BlankCarImage();
  return state;
}

void CheckSimRange(std::size_t offset, std::size_t width) {
  FatalCheck(offset + width <= kSimDataSize, "Invalid simd offset");
}

constexpr const char* kOpenFailed = "Could not open RES file for writing.";
constexpr const char* kWriteFailed = "Incomplete write on RES file.";

// The saver's two messages: the file could not be opened at all, or it was not written
// through to the end (short write, flush, close or the final rename); with the reason where
// the user can do something about it.
std::string SaveFailureMessage(const FileStatus& status) {
  switch (status.error) {
    case FileError::kOpenWrite:
      return kOpenFailed;
    case FileError::kReadOnly:
    case FileError::kNotRegular:
    case FileError::kNotFound:
    case FileError::kLookUp:
    case FileError::kExists:  // a journal of the file that is not the program's own is in the way
      return std::string(kOpenFailed) + " " + status.message;
    case FileError::kDiskFull:
      return std::string(kWriteFailed) + " The disk is full.";
    case FileError::kNotRestored:
      return std::string(kWriteFailed) + " " + status.message;
    default:
      return kWriteFailed;
  }
}

// Remembers the file the car now matches, as it was read or written.
void RememberFile(std::string_view path, const EntryInfo& info, std::span<const uint8_t> bytes) {
  Car().loadedFile =
      LoadedCarFile{std::string(path), FileStamp{info.size, info.modifiedNs, ContentHash(bytes)}};
}

}  // namespace

CarState& Car() {
  static CarState state = MakeStartState();
  return state;
}

void ResetCarState() {
  Car() = MakeStartState();
}

uint16_t ReadSimWord(std::size_t offset) {
  CheckSimRange(offset, 2);
  const uint8_t* sim = SimData();
  return static_cast<uint16_t>(sim[offset] + 256 * sim[offset + 1]);
}

void WriteSimWord(std::size_t offset, uint16_t value) {
  CheckSimRange(offset, 2);
  uint8_t* sim = SimData();
  sim[offset] = static_cast<uint8_t>(value % 256);
  sim[offset + 1] = static_cast<uint8_t>(value / 256);
  Car().modifiedFlag = true;
}

int16_t ReadSimInteger(std::size_t offset) {
  return static_cast<int16_t>(ReadSimWord(offset));
}

uint8_t ReadSimByte(std::size_t offset) {
  CheckSimRange(offset, 1);
  return SimData()[offset];
}

void WriteSimByte(std::size_t offset, uint8_t value) {
  CheckSimRange(offset, 1);
  SimData()[offset] = value;
  Car().modifiedFlag = true;
}

CarFileResult ReadCarFile(std::string_view path, DecodedCar& out, FileBytes& file,
                          FoundBy foundBy) {
  std::optional<FileBytes> read = ReadWholeFile(path, kResReadLimit, nullptr, foundBy);
  if (!read) return CarFileResult::Failed("Could not open RES file for reading.");
  if (read->truncated) return CarFileResult::Failed("RES file is too large.");
  file = std::move(*read);
  return DecodeCarFile(file.bytes, out);
}

void AdoptCarFile(std::string_view path, DecodedCar&& car, const FileBytes& file) {
  CarState& state = Car();
  state.carImage = car.carImage;
  state.carTexts = std::move(car.carTexts);
  state.modifiedFlag = false;
  RememberFile(path, file.info, file.bytes);
}

CarFileResult LoadCarFile(std::string_view path) {
  const std::optional<FileBytes> file = ReadWholeFile(path, kResReadLimit);
  if (!file) return CarFileResult::Failed("Could not open RES file for reading.");
  if (file->truncated) return CarFileResult::Failed("RES file is too large.");
  // Decoded into a scratch car first, so that a file failing a late check leaves the car
  // in memory as it was.
  DecodedCar scratch;
  if (CarFileResult result = DecodeCarFile(file->bytes, scratch); !result) return result;
  AdoptCarFile(path, std::move(scratch), *file);
  return CarFileResult::Ok();
}

CarFileResult SaveCarFile(std::string_view path) {
  CarState& car = Car();
  const std::vector<uint8_t> bytes = EncodeCarFile(car.carImage, car.carTexts);
  if (FileStatus written = WriteWholeFile(path, bytes); !written) {
    return CarFileResult::Failed(SaveFailureMessage(written));
  }
  car.modifiedFlag = false;
  ++car.saveCount;
  // As the save left it: a later change of it is then another program's.
  if (const std::optional<EntryInfo> info = EntryDetails(path)) {
    RememberFile(path, *info, bytes);
  } else {
    car.loadedFile.reset();
  }
  return CarFileResult::Ok();
}

bool CarFileChangedOnDisk(std::string_view path) {
  const std::optional<LoadedCarFile>& loaded = Car().loadedFile;
  if (!loaded || loaded->path != path) return false;
  const std::optional<FileStamp> now = StampOf(path, kResReadLimit);
  return !now || *now != loaded->stamp;
}

}  // namespace wb
