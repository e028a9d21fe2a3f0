// Packed shape files (".P3S", ".PVS") hold the bytes of their unpacked counterparts (".3SH",
// ".VSH") packed in one or more passes, each a run-length or a prefix-code pass; the output
// of one pass is the input of the next.
//
// A file whose first byte has bit 7 set declares the number of passes in its low 7 bits and
// the final size in bytes 1..3 (24-bit little-endian); its first pass starts at byte 4.
// Otherwise the whole file is one pass. Every pass starts with its kind (1 run-length, 2
// prefix code) and its output size (24-bit little-endian).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "shapes/shape_result.h"

namespace wb::shapes {

// No pass, and no file, unpacks to more than this: a shape file of the game is tens of
// kilobytes, and a size field of a broken file must not decide what is allocated.
inline constexpr std::size_t kMaxUnpackedSize = std::size_t{4} << 20;

// The unpacked bytes, or what is wrong with the packed ones.
ShapeResult<std::vector<uint8_t>> Unpack(std::span<const uint8_t> packed);

}  // namespace wb::shapes
