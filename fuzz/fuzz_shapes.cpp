// Feeds arbitrary bytes to the shape-file readers: the unpacker, then the resource container
// and every reader on every resource of it, and the dashboard drawn from it. Beyond "no
// crash, no undefined behaviour", a refusal always says why, nothing unpacks past the cap,
// and what is read holds what its readers promise (whole bitmaps, vertex indices in range).
//
// The first byte picks the path: bit 0 set, the rest is a packed file; clear, it is an
// unpacked one.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "shapes/bitmap.h"
#include "shapes/dashboard_picture.h"
#include "shapes/resource_container.h"
#include "shapes/shape3d.h"
#include "shapes/unpack.h"

namespace {

using namespace wb::shapes;

template <typename T>
bool Refused(const ShapeResult<T>& result) {
  if (result) return false;
  if (result.Error().empty()) __builtin_trap();
  return true;
}

void ReadEveryResource(const ResourceContainer& container) {
  for (const ResourceContainer::Entry& entry : container.Entries()) {
    const auto bytes =
        std::span<const uint8_t>(container.Bytes()).subspan(entry.offset, entry.size);
    if (const ShapeResult<Bitmap> bitmap = ReadBitmap(bytes); !Refused(bitmap)) {
      if (bitmap->pixels.size() != std::size_t{bitmap->width} * bitmap->height) __builtin_trap();
    }
    Refused(ReadColourMap(bytes));
    if (const ShapeResult<Shape3D> shape = ReadShape3D(bytes); !Refused(shape)) {
      for (const Primitive& primitive : shape->primitives) {
        if (primitive.vertices.size() != VertexCountOf(primitive.type)) __builtin_trap();
        for (const uint8_t index : primitive.vertices) {
          if (index >= shape->vertices.size()) __builtin_trap();
        }
      }
    }
  }
  if (const ShapeResult<DashboardPicture> picture = DrawDashboard(container); !Refused(picture)) {
    for (const uint8_t colour : picture->colours) {
      if (colour > 15 && colour != DashboardPicture::kUncovered) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> input(data + 1, size - 1);
  std::vector<uint8_t> unpacked(input.begin(), input.end());
  if (data[0] & 1) {
    ShapeResult<std::vector<uint8_t>> result = Unpack(input);
    if (Refused(result)) return 0;
    if (result->size() > kMaxUnpackedSize) __builtin_trap();
    unpacked = std::move(*result);
  }
  const ShapeResult<ResourceContainer> container = ResourceContainer::Read(std::move(unpacked));
  if (Refused(container)) return 0;
  ReadEveryResource(*container);
  return 0;
}
