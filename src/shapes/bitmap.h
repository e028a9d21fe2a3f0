// The bitmaps of the dashboard shape files (STDA, STDB) and their colour map.
//
// A bitmap resource is a 16-byte header (u16 width, u16 height, two words, u16 x, u16 y:
// where the game draws it on its 320 x 200 screen, then four flag bytes) and width x height
// colour indices, stored row by row, column by column (flag byte 14, bit 0x10), or column by
// column with each column's even rows first and then its odd rows (bit 0x20).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "shapes/shape_result.h"

namespace wb::shapes {

inline constexpr std::size_t kBitmapHeaderSize = 16;
inline constexpr std::size_t kBitmapOrderFlags = 14;  // the flag byte that gives the order
inline constexpr uint8_t kColumnOrder = 0x10;
inline constexpr uint8_t kInterlacedColumnOrder = 0x20;

enum class PixelOrder { kRows, kColumns, kInterlacedColumns };

struct Bitmap {
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t x = 0;  // where the game draws its top-left pixel
  uint16_t y = 0;
  PixelOrder order = PixelOrder::kRows;
  std::vector<uint8_t> pixels;  // row by row, whatever order the file stores them in

  uint8_t At(std::size_t column, std::size_t row) const { return pixels[row * width + column]; }
};

// Reads a bitmap resource; refuses one whose pixels the resource does not hold. Bytes after
// the pixels are left alone.
ShapeResult<Bitmap> ReadBitmap(std::span<const uint8_t> resource);

// "!eg0": a 16-byte header, then for each of the 256 colour indices a byte holding two of the
// 16 colours (high and low four bits), drawn alternately in a checkerboard: the high one
// where x + y is even on the game screen. An index whose two halves are equal is one plain
// colour.
struct ColourMap {
  std::array<uint8_t, 256> pairs{};

  uint8_t ColourAt(uint8_t index, std::size_t x, std::size_t y) const {
    const uint8_t pair = pairs[index];
    return (x + y) % 2 == 0 ? static_cast<uint8_t>(pair >> 4) : static_cast<uint8_t>(pair & 0x0F);
  }
};
inline constexpr std::size_t kColourMapHeaderSize = 16;

ShapeResult<ColourMap> ReadColourMap(std::span<const uint8_t> resource);

}  // namespace wb::shapes
