// Feeds arbitrary bytes to the car file decoder that LoadCarFile uses. Beyond "no crash, no
// undefined behaviour", every file that loads must keep its texts within their limits and
// save to a file that loads back to the same record and texts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cardata/res_file.h"

namespace {

bool WithinLimits(const wb::CarTexts& texts) {
  const bool linesFit =
      std::all_of(texts.description.begin(), texts.description.end(),
                  [](const auto& line) { return line.size() <= wb::kDescriptionLineLength; });
  return linesFit && texts.shortName.size() <= wb::kShortNameLength &&
         texts.longName.size() <= wb::kLongNameLength;
}

bool SameRecord(const wb::DecodedCar& a, const wb::DecodedCar& b) {
  return std::equal(a.carImage.begin() + wb::kHeaderSize, a.carImage.end(),
                    b.carImage.begin() + wb::kHeaderSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The loader reads at most this much of a file; anything longer is refused by size alone.
  const std::span<const uint8_t> bytes(data, std::min(size, wb::kResReadLimit));
  wb::DecodedCar car;
  const wb::CarFileResult result = wb::DecodeCarFile(bytes, car);
  if (!result) {
    if (result.message.empty()) __builtin_trap();
    return 0;
  }
  if (!WithinLimits(car.carTexts)) __builtin_trap();

  const std::vector<uint8_t> saved = wb::EncodeCarFile(car.carImage, car.carTexts);
  wb::DecodedCar again;
  if (!wb::DecodeCarFile(saved, again)) __builtin_trap();
  if (!SameRecord(car, again) || !(again.carTexts == car.carTexts)) __builtin_trap();
  return 0;
}
