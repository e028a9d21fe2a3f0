// PNG files read back for tests, with stb's image reader: a decoder of its own, apart from the
// writer the program uses.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace wb::test {

struct DecodedPng {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 8-bit red, green and blue, row by row
  std::array<uint8_t, 3> At(int x, int y) const {
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * width + x);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// The image, or an empty one (width 0) when the bytes are no PNG it can read.
DecodedPng DecodePng(const std::vector<unsigned char>& bytes);

}  // namespace wb::test
