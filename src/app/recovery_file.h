// The recovery file: when the program is ended from outside (SIGTERM, SIGHUP) while the open
// car has unsaved changes, the car is written beside its resource file as "." + that file's
// name + ".RECOVER" (".CARANSX.RES.RECOVER" beside "CARANSX.RES"). The leading "." keeps it
// out of every listing, and the game only reads names of the form CAR????.RES. The next time
// the car is opened the Garage offers to restore it.
//
// The file is always made afresh (a new temporary file renamed to that name), so that a link
// planted under its name is replaced, never written through, and it holds, after a record of
// the car file's size, time and content hash as the car was opened (or last saved), the car
// in the saver's layout. A recovery file that is a link, has other names or is not a regular
// file is not the program's: it is never read, offered or removed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace wb {

std::string RecoveryFilePath(std::string_view carsDir, std::string_view base);

// Writes the car in memory (image and texts) and the stamp of the file it was opened from to
// path, made afresh.
FileStatus WriteRecoveryFile(std::string_view path);

// What a recovery file holds: the car file's bytes and, unless the file was written before
// the program kept it, the stamp of the car file the changes were made to.
struct KeptChanges {
  std::vector<uint8_t> car;
  std::optional<FileStamp> madeFrom;
};
// A file without the record (an older program's) is the car file's bytes alone.
KeptChanges ReadKeptChanges(std::span<const uint8_t> bytes);

// When the car just opened has a recovery file: asks whether to restore it and, on y, loads
// it as the car in memory (marked modified) and removes the file. When the car file was
// changed since the changes were kept, says so, and F10 then asks before overwriting it as
// it does for any change made outside. On n the file stays for the next time. True when the
// car was restored.
bool OfferRecovery(std::string_view carsDir, std::string_view base);

}  // namespace wb
