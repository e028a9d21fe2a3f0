// The car held in memory: the resource-file header template and the physics record, the
// texts, and the modified flag.
//
// Screens read and write the physics record only through the accessors below, with offsets
// named in cardata/sim_fields.h; the file format itself lives in cardata/res_file.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files.h"

namespace wb {

inline constexpr std::size_t kHeaderSize = 38;
inline constexpr std::size_t kSimDataSize = 776;
inline constexpr std::size_t kCarImageSize = kHeaderSize + kSimDataSize;  // 814
inline constexpr std::size_t kDescriptionLines = 9;
inline constexpr std::size_t kDescriptionLineLength = 32;
inline constexpr std::size_t kShortNameLength = 4;
inline constexpr std::size_t kLongNameLength = 20;

struct CarTexts {
  std::array<std::string, kDescriptionLines> description;
  std::string shortName;
  std::string longName;
  bool operator==(const CarTexts&) const = default;
};

// The file the car in memory was last loaded from or saved to, as it was then.
struct LoadedCarFile {
  std::string path;
  FileStamp stamp;  // size, modification time and content hash
};

struct CarState {
  // Bytes 0-37 are the header template the saver starts from, 38-813 the physics record.
  std::array<uint8_t, kCarImageSize> carImage{};
  CarTexts carTexts;
  bool modifiedFlag = false;
  // Successful saves so far, so that the shell can tell that F10 wrote the file.
  uint32_t saveCount = 0;
  std::optional<LoadedCarFile> loadedFile;
};

CarState& Car();
// Back to the start of the program: the saver's blank header, a zero record, empty texts.
void ResetCarState();

// The physics record inside the image (simd offsets count from here).
inline uint8_t* SimData() {
  return Car().carImage.data() + kHeaderSize;
}

// Little-endian word at a simd offset; writing sets ModifiedFlag. An offset outside the
// record is a fatal check.
uint16_t ReadSimWord(std::size_t offset);
void WriteSimWord(std::size_t offset, uint16_t value);
// The word at offset read as a signed 16-bit integer (wheel coordinates).
int16_t ReadSimInteger(std::size_t offset);
uint8_t ReadSimByte(std::size_t offset);
// Stores a byte and sets ModifiedFlag.
void WriteSimByte(std::size_t offset, uint8_t value);

// Outcome of a load or save: ok, or the message of the check that failed.
struct CarFileResult {
  bool ok = true;
  std::string message;
  explicit operator bool() const { return ok; }
  static CarFileResult Ok() { return {}; }
  static CarFileResult Failed(std::string text) { return {false, std::move(text)}; }
};

struct DecodedCar;
// Reads and checks a resource file as LoadCarFile does, into `out` and `file` only: the car in
// memory is not touched. A scan reads every file of a folder this way, found by its listing.
CarFileResult ReadCarFile(std::string_view path, DecodedCar& out, FileBytes& file,
                          FoundBy foundBy = FoundBy::kPath);
// Makes a car that ReadCarFile read from path the car in memory, as LoadCarFile would have.
void AdoptCarFile(std::string_view path, DecodedCar&& car, const FileBytes& file);

// Loads a resource file into the car image and texts and clears ModifiedFlag. A file that
// cannot be read or fails a check leaves the car in memory and ModifiedFlag untouched and
// returns the message of the check that failed ("RES file is too small", ...).
CarFileResult LoadCarFile(std::string_view path);
// Writes the car image and texts to path and clears ModifiedFlag. The file keeps its
// permission bits and links (see WriteWholeFile). On failure the old file stays as it was,
// the car in memory and ModifiedFlag are kept, and the result says "Could not open RES file
// for writing." or "Incomplete write on RES file.", followed by the reason where the user
// can act on it (a read-only file, a full disk).
CarFileResult SaveCarFile(std::string_view path);

// True when the file at path is no longer what the car in memory was loaded from (or last
// saved to): its size, modification time or contents differ, or it is gone. False for a
// path the car did not come from.
bool CarFileChangedOnDisk(std::string_view path);

}  // namespace wb
