#include "app/recovery_file.h"

#include <optional>
#include <vector>

#include "cardata/car_image.h"
#include "cardata/res_file.h"
#include "shell/dialogs.h"
#include "shell/utilities.h"

namespace wb {

std::string RecoveryFilePath(std::string_view carsDir, std::string_view base) {
  return std::string(carsDir) + ".CAR" + std::string(base) + ".RES.RECOVER";
}

FileStatus WriteRecoveryFile(std::string_view path) {
  const CarState& car = Car();
  return WriteWholeFile(path, EncodeCarFile(car.carImage, car.carTexts));
}

bool OfferRecovery(std::string_view carsDir, std::string_view base) {
  const std::string path = RecoveryFilePath(carsDir, base);
  if (!PathExists(path)) return false;
  if (!Confirm("Info: Unsaved Changes Found",
               "Restore the unsaved changes to " + std::string(base) + "?")) {
    return false;
  }
  // The loader replaces the car only when the whole file passed its checks. What F10 later
  // compares against is still the car file as it was opened, not the recovery file.
  const std::optional<LoadedCarFile> carFile = Car().loadedFile;
  if (const CarFileResult loaded = LoadCarFile(path); !loaded) {
    MessageBox("Error: Bad Car File",
               Cut255(std::string(LastComponent(path)) + ": " + loaded.message));
    return false;
  }
  Car().loadedFile = carFile;
  Car().modifiedFlag = true;
  // The changes are in memory now; a file that stays would only offer them a second time.
  if (const FileStatus removed = RemoveFile(path); !removed) {
    MessageBox("Error: Recovery File", removed.message);
  }
  return true;
}

}  // namespace wb
