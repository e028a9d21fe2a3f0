/*
 * Decodes bitmap and colour map resources from raw bytes. A bitmap's header gives its size,
 * position and pixel order; whatever that order is, the result holds its pixels row by row, while
 * its order field still tells how they were stored. Data that is too short gives a failed result
 * with a message instead of a partial image.
 */
#include "shapes/bitmap.h"

#include <algorithm>
#include <string>

#include "platform/byte_reader.h"

namespace wb::shapes {
namespace {

PixelOrder OrderOf(uint8_t flags) {
  // A bitmap with both bits set is taken as interlaced, the more particular of the two.
  if (flags & kInterlacedColumnOrder) return PixelOrder::kInterlacedColumns;
  if (flags & kColumnOrder) return PixelOrder::kColumns;
  return PixelOrder::kRows;
}

// Where the file keeps pixel (column, row) of a column-ordered bitmap: the columns one after
// the other, within a column the rows in order or the even rows first.
std::size_t ColumnIndex(const Bitmap& bitmap, std::size_t column, std::size_t row) {
  // With a height of 5 the interlaced column holds rows 0, 2, 4, 1, 3: evenRows is 3, so row 3 is
  // at 3 + 1 = 4, and in column 2 at 2 * 5 + 4 = 14.
  const std::size_t height = bitmap.height;
  std::size_t inColumn = row;
  if (bitmap.order == PixelOrder::kInterlacedColumns) {
    // Rounded up, since an odd height has one more even row than odd rows.
    const std::size_t evenRows = (height + 1) / 2;
    inColumn = row % 2 == 0 ? row / 2 : evenRows + row / 2;
  }
  return column * height + inColumn;
}

}  // namespace

ShapeResult<Bitmap> ReadBitmap(std::span<const uint8_t> resource) {
  ByteReader in(resource);
  Bitmap bitmap;
  bitmap.width = in.U16();
  bitmap.height = in.U16();
  in.Skip(4);
  bitmap.x = in.U16();
  bitmap.y = in.U16();
  const std::span<const uint8_t> flags = in.Bytes(4);
  // One check covers all header reads above, and must precede the indexing of flags.
  if (in.RanOut()) return ShapeResult<Bitmap>::Failed("the bitmap header is cut short");
  // kBitmapOrderFlags counts from the start of the resource; 12 bytes come before the flags span,
  // hence the subtraction.
  bitmap.order = OrderOf(flags[kBitmapOrderFlags - 12]);
  // Widened before multiplying, so that two large 16-bit sizes are not multiplied as int.
  const std::size_t count = std::size_t{bitmap.width} * bitmap.height;
  const std::span<const uint8_t> stored = in.Bytes(count);
  if (in.RanOut()) {
    return ShapeResult<Bitmap>::Failed("the bitmap of " + std::to_string(bitmap.width) + " x " +
                                       std::to_string(bitmap.height) + " pixels needs " +
                                       std::to_string(count) + " bytes, but its resource holds " +
                                       std::to_string(resource.size() - kBitmapHeaderSize));
  }
  if (bitmap.order == PixelOrder::kRows) {
    bitmap.pixels.assign(stored.begin(), stored.end());
    return ShapeResult<Bitmap>::Ok(std::move(bitmap));
  }
  bitmap.pixels.resize(count);
  for (std::size_t row = 0; row < bitmap.height; ++row) {
    for (std::size_t column = 0; column < bitmap.width; ++column) {
      // Row-ordered target, column-ordered source: each pixel is looked up by its place in the
      // file.
      bitmap.pixels[row * bitmap.width + column] = stored[ColumnIndex(bitmap, column, row)];
    }
  }
  return ShapeResult<Bitmap>::Ok(std::move(bitmap));
}

ShapeResult<ColourMap> ReadColourMap(std::span<const uint8_t> resource) {
  ByteReader in(resource);
  in.Skip(kColourMapHeaderSize);
  // Bytes after these 256 are ignored; fewer make the read fail.
  const std::span<const uint8_t> pairs = in.Bytes(256);
  if (in.RanOut()) {
    return ShapeResult<ColourMap>::Failed("the colour map holds " +
                                          std::to_string(resource.size()) + " bytes, not the " +
                                          std::to_string(kColourMapHeaderSize + 256) + " it needs");
  }
  ColourMap map;
  std::copy(pairs.begin(), pairs.end(), map.pairs.begin());
  return ShapeResult<ColourMap>::Ok(map);
}

}  // namespace wb::shapes
