#include "app/recovery_file.h"

#include <algorithm>

#include "cardata/car_image.h"
#include "cardata/res_file.h"
#include "platform/byte_record.h"
#include "shell/dialogs.h"
#include "shell/utilities.h"

namespace wb {
namespace {

constexpr byte_record::Magic kMagic = {'W', 'B', 'K', 'E', 'P', 'T', '0', '1'};
// The record and a car file the loader takes, with room to spare.
constexpr std::size_t kLargestRecoveryFile = 4 * kResReadLimit;

std::vector<uint8_t> EncodeKeptChanges(const std::optional<FileStamp>& madeFrom,
                                       std::span<const uint8_t> car) {
  const FileStamp stamp = madeFrom.value_or(FileStamp{});
  return byte_record::Writer(kMagic)
      .U8(madeFrom ? 1 : 0)
      .U64(stamp.size)
      .U64(static_cast<uint64_t>(stamp.modifiedNs))
      .U64(stamp.hash)
      .Bytes(car)
      .Done();
}

// Whether the car file changed after the changes were kept: its stamp is not the one they
// were made to. An older recovery file has no stamp, and the car file counts as changed
// when it was modified after the recovery file was written.
bool CarFileChangedSince(const KeptChanges& kept, const EntryInfo& recoveryFile) {
  const std::optional<LoadedCarFile>& opened = Car().loadedFile;
  if (!opened) return true;
  if (kept.madeFrom) return opened->stamp != *kept.madeFrom;
  return opened->stamp.modifiedNs > recoveryFile.modifiedNs;
}

}  // namespace

std::string RecoveryFilePath(std::string_view carsDir, std::string_view base) {
  return std::string(carsDir) + ".CAR" + std::string(base) + ".RES.RECOVER";
}

FileStatus WriteRecoveryFile(std::string_view path) {
  const CarState& car = Car();
  std::optional<FileStamp> madeFrom;
  if (car.loadedFile) madeFrom = car.loadedFile->stamp;
  return ReplaceWithNewFile(path,
                            EncodeKeptChanges(madeFrom, EncodeCarFile(car.carImage, car.carTexts)));
}

KeptChanges ReadKeptChanges(std::span<const uint8_t> bytes) {
  std::optional<byte_record::Reader> reader = byte_record::Reader::Open(bytes, kMagic, false);
  if (!reader) return KeptChanges{{bytes.begin(), bytes.end()}, std::nullopt};
  const bool stamped = reader->U8() == 1;
  FileStamp stamp;
  stamp.size = reader->U64();
  stamp.modifiedNs = static_cast<int64_t>(reader->U64());
  stamp.hash = reader->U64();
  const std::span<const uint8_t> car = reader->Rest();
  KeptChanges kept{{car.begin(), car.end()}, std::nullopt};
  if (stamped && reader->Ok()) kept.madeFrom = stamp;
  return kept;
}

bool OfferRecovery(std::string_view carsDir, std::string_view base) {
  const std::string path = RecoveryFilePath(carsDir, base);
  const std::string name(LastComponent(path));
  // Only the program's own file, a regular file of one name, is read, offered or removed.
  const std::optional<EntryInfo> info = ExactEntryDetails(path);
  if (!info || info->isLink || info->kind != EntryKind::kFile || info->linkCount != 1) {
    return false;
  }
  if (!Confirm("Info: Unsaved Changes Found",
               "Restore the unsaved changes to " + std::string(base) + "?")) {
    return false;
  }
  FileStatus why;
  const std::optional<FileBytes> file = ReadWholeFile(path, kLargestRecoveryFile, &why);
  // The file read must be the one just looked at, not one swapped in meanwhile.
  if (!file || file->info.device != info->device || file->info.inode != info->inode) {
    MessageBox("Error: Recovery File", file ? "Could not read " + name + "." : why.message);
    return false;
  }
  const KeptChanges kept = ReadKeptChanges(file->bytes);
  // Decoded into a scratch car first, so that a file failing a check leaves the car in
  // memory as it was opened. What F10 compares against is still the car file.
  DecodedCar scratch;
  const CarFileResult decoded = file->truncated ? CarFileResult::Failed("RES file is too large.")
                                                : DecodeCarFile(kept.car, scratch);
  if (!decoded) {
    MessageBox("Error: Bad Car File", Cut255(name + ": " + decoded.message));
    return false;
  }
  const bool changedSince = CarFileChangedSince(kept, *info);
  CarState& car = Car();
  car.carImage = scratch.carImage;
  car.carTexts = std::move(scratch.carTexts);
  car.modifiedFlag = true;
  if (changedSince) {
    // The changes were made to the car file as it was then: F10 asks before it overwrites
    // what changed since.
    if (car.loadedFile) car.loadedFile->stamp = kept.madeFrom.value_or(FileStamp{});
    MessageBox("Info: Car File Changed",
               "The car file was changed since these unsaved changes were kept");
  }
  // The changes are in memory now; a file that stays would only offer them a second time.
  if (const FileStatus removed = RemoveFile(path); !removed) {
    MessageBox("Error: Recovery File", removed.message);
  }
  return true;
}

}  // namespace wb
