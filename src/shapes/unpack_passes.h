// The two kinds of pass of the unpacker, each reading one pass's bytes (its 4-byte header
// included) into its declared output size.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shapes/shape_result.h"

namespace wb::shapes {

inline constexpr uint8_t kRunLengthPass = 1;
inline constexpr uint8_t kPrefixCodePass = 2;
// The kind byte and the 24-bit output size.
inline constexpr std::size_t kPassHeaderSize = 4;

// After the pass header: the source length (24-bit), an unused byte, a byte E (bit 7: no
// stage 1; low 7 bits: the number of escape bytes), the escape bytes, then the data.
// Stage 1 repeats runs enclosed by the second escape byte, each followed by its count;
// stage 2 expands the escape sequences of stage 1's output into the output size.
ShapeResult<std::vector<uint8_t>> RunLengthPass(std::span<const uint8_t> pass,
                                                std::size_t outputSize);

// After the pass header: a byte L (bit 7: each value is added to the previous output byte;
// low 7 bits: the longest code width), the number of codes of each width 1..L, the
// alphabet, shortest codes first, and the bit stream, most significant bit first, of a
// canonical prefix code.
ShapeResult<std::vector<uint8_t>> PrefixCodePass(std::span<const uint8_t> pass,
                                                 std::size_t outputSize);

}  // namespace wb::shapes
