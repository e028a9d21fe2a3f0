// The recovery file: when the program is ended from outside (SIGTERM, SIGHUP) while the open
// car has unsaved changes, the car is written beside its resource file as "." + that file's
// name + ".RECOVER" (".CARANSX.RES.RECOVER" beside "CARANSX.RES"). The leading "." keeps it
// out of every listing, and the game only reads names of the form CAR????.RES. The next time
// the car is opened the Garage offers to restore it.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace wb {

std::string RecoveryFilePath(std::string_view carsDir, std::string_view base);

// Writes the car in memory (image and texts, in the saver's layout) to path, atomically.
FileStatus WriteRecoveryFile(std::string_view path);

// When the car just opened has a recovery file: asks whether to restore it and, on y, loads
// it as the car in memory (marked modified) and removes the file. On n the file stays for the
// next time. True when the car was restored.
bool OfferRecovery(std::string_view carsDir, std::string_view base);

}  // namespace wb
