/*
 * Moves cars between files, snapshots and the single car in memory that the loader and saver work
 * on. Loading or saving here therefore replaces that car.
 */
#include "cli/loaded_car.h"

#include <algorithm>

#include "cardata/res_file.h"
#include "platform/files.h"
#include "shell/utilities.h"

namespace wb::cli {

CarSnapshot CarOfRecord(SimBytes sim, const CarTexts& texts) {
  CarSnapshot car{BlankCarImage(), texts};
  std::copy(sim.begin(), sim.end(), car.Sim().begin());
  return car;
}

LoadedCar LoadCar(std::string_view path) {
  if (CarFileResult loaded = LoadCarFile(path); !loaded) return {std::nullopt, loaded.message};
  return {CarSnapshot{Car().carImage, Car().carTexts}, {}};
}

// The name is tested first; only other names cost a load, which overwrites the car in memory when
// it succeeds.
bool IsCarFile(std::string_view path) {
  const std::string name = UpperCase(LastComponent(path));
  return name.ends_with(".RES") || LoadCar(path).car.has_value();
}

void OpenInMemory(const CarSnapshot& car) {
  CarState& state = Car();
  state.carImage = car.image;
  state.carTexts = car.texts;
  state.modifiedFlag = false;
}

CarFileResult SaveCar(const CarSnapshot& car, std::string_view path) {
  // SaveCarFile takes only a path and writes the car in memory, so the snapshot must be there
  // first.
  OpenInMemory(car);
  return SaveCarFile(path);
}

}  // namespace wb::cli
