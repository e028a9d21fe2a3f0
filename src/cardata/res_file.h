// The car resource file format on its own, without the file system or the car in memory:
// decoding a file's bytes into a car image and texts, and encoding them in the saver's
// layout. LoadCarFile and SaveCarFile (car_image.h) are these two plus the file layer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cardata/car_image.h"

namespace wb {

// The loader reads at most this many bytes; a file of this size or more is refused.
inline constexpr std::size_t kResReadLimit = 2048;
// The smallest file that can pass the size check: header, record and three NULs.
inline constexpr std::size_t kSmallestResFile = kCarImageSize + 3;  // 817

// The tags in the order the saver writes them into the header.
inline constexpr std::array<char, 16> kSavedTagOrder = {'e', 'd', 'e', 's', 'g', 'n', 'a', 'm',
                                                        'g', 's', 'n', 'a', 's', 'i', 'm', 'd'};

struct DecodedCar {
  std::array<uint8_t, kCarImageSize> carImage{};
  CarTexts carTexts;
};

// Runs the loader's checks on the bytes read from a file, in their order, and decodes it into
// `out`. On failure the result carries the message of the first check that failed and `out`
// holds a partial decode that must be thrown away. Every scan stops at the end of `bytes`.
CarFileResult DecodeCarFile(std::span<const uint8_t> bytes, DecodedCar& out);

// The file the saver writes for this image and texts: the header template's bytes 2-21, the
// record, then the description (each of the nine lines followed by "]"), the short name and
// the long name, each text ended by a NUL. A "]" or NUL inside a text is left out, since it
// would end a line or a text early on the next load.
std::vector<uint8_t> EncodeCarFile(const std::array<uint8_t, kCarImageSize>& carImage,
                                   const CarTexts& carTexts);

// The header template a car image starts with before any file was loaded: the saver's tags,
// four resources and the edes offset, so that saving it gives a loadable file.
std::array<uint8_t, kCarImageSize> BlankCarImage();

}  // namespace wb
