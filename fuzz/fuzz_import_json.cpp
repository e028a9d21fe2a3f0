// Feeds arbitrary text to the import's JSON reader. Beyond "no crash, no undefined
// behaviour", every text it refuses must be refused with a message, and every car it accepts
// must keep its texts within their limits, be saved to a file that loads back to the same
// record and texts, and be exported to JSON that imports back to the same car.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cardata/res_file.h"
#include "cli/car_json.h"

namespace {

bool SameCar(const wb::cli::CarSnapshot& a, const wb::cli::CarSnapshot& b) {
  return a.image == b.image && a.texts == b.texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const wb::cli::ImportedCar imported = wb::cli::CarFromJson(text);
  if (!imported.car) {
    if (imported.refusal.empty()) __builtin_trap();
    return 0;
  }
  const wb::cli::CarSnapshot& car = *imported.car;
  const std::vector<uint8_t> saved = wb::EncodeCarFile(car.image, car.texts);
  wb::DecodedCar loaded;
  if (!wb::DecodeCarFile(saved, loaded)) __builtin_trap();
  if (!std::equal(loaded.carImage.begin() + wb::kHeaderSize, loaded.carImage.end(),
                  car.image.begin() + wb::kHeaderSize) ||
      !(loaded.carTexts == car.texts)) {
    __builtin_trap();
  }
  const wb::cli::ImportedCar again = wb::cli::CarFromJson(wb::cli::CarJsonText("fuzz", car));
  if (!again.car || !SameCar(*again.car, car)) __builtin_trap();
  return 0;
}
