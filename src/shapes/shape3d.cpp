/*
 * Decodes one 3D shape resource in a single forward pass: counts, vertices, culling data,
 * primitives. A primitive's length follows from its type and the shape's paint-job count, so an
 * error in either would misplace all later primitives. Vertex indices are checked here, which lets
 * users of a shape index its vertices directly.
 */
#include "shapes/shape3d.h"

#include <string>

#include "platform/byte_reader.h"

namespace wb::shapes {
namespace {

constexpr std::size_t kCullingWordsPerPrimitive = 2;

std::string Ordinal(std::size_t i) {
  return std::to_string(i + 1);
}

}  // namespace

std::size_t VertexCountOf(uint8_t type) {
  // For these types the number is itself the vertex count: type 4 has 4 indices.
  if (type >= kPointPrimitive && type <= kLargestPolygon) return type;
  if (type == kSpherePrimitive) return 2;
  if (type == kWheelPrimitive) return 6;
  return 0;
}

ShapeResult<Shape3D> ReadShape3D(std::span<const uint8_t> resource) {
  using Result = ShapeResult<Shape3D>;
  ByteReader in(resource);
  Shape3D shape;
  const std::size_t vertexCount = in.U8();
  const std::size_t primitiveCount = in.U8();
  shape.paintJobs = in.U8();
  in.Skip(1);
  shape.vertices.resize(vertexCount);
  for (Vertex& vertex : shape.vertices) {
    vertex.x = in.I16();
    vertex.y = in.I16();
    vertex.z = in.I16();
  }
  // One check after the loop covers the four header bytes as well as the vertices.
  if (in.RanOut()) {
    return Result::Failed("the shape's " + std::to_string(vertexCount) + " vertices are cut short");
  }
  // The culling data is stepped over, not kept: 5 primitives take 4 * 2 * 5 = 40 bytes.
  in.Skip(4 * kCullingWordsPerPrimitive * primitiveCount);
  if (in.RanOut()) return Result::Failed("the shape's culling data is cut short");
  shape.primitives.resize(primitiveCount);
  for (std::size_t i = 0; i < primitiveCount; ++i) {
    Primitive& primitive = shape.primitives[i];
    primitive.type = in.U8();
    primitive.flags = in.U8();
    const std::span<const uint8_t> materials = in.Bytes(shape.paintJobs);
    // With 3 paint jobs, a type 4 primitive takes 2 + 3 + 4 = 9 bytes.
    const std::span<const uint8_t> indices = in.Bytes(VertexCountOf(primitive.type));
    if (in.RanOut()) {
      return Result::Failed("primitive " + Ordinal(i) + " of " + std::to_string(primitiveCount) +
                            " is cut short");
    }
    primitive.materials.assign(materials.begin(), materials.end());
    primitive.vertices.assign(indices.begin(), indices.end());
    for (const uint8_t index : primitive.vertices) {
      // In a shape without vertices this refuses every index.
      if (index >= vertexCount) {
        return Result::Failed("primitive " + Ordinal(i) + " names vertex " + std::to_string(index) +
                              ", but the shape has " + std::to_string(vertexCount));
      }
    }
  }
  return Result::Ok(std::move(shape));
}

}  // namespace wb::shapes
