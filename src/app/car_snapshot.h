// The open car as the undo history sees it: its image and texts, without the file it came
// from or its modified flag.
#pragma once

#include <array>
#include <cstdint>

#include "cardata/car_image.h"

namespace wb {

struct CarSnapshot {
  std::array<uint8_t, kCarImageSize> carImage{};
  CarTexts carTexts;
  bool operator==(const CarSnapshot&) const = default;
};

CarSnapshot SnapshotOfCar(const CarState& car);
void RestoreCar(CarState& car, const CarSnapshot& snapshot);

}  // namespace wb
