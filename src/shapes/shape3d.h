// The 3D shapes of the "ST" shape file: "car0" the detailed body, "car1" the body the game
// drives (in the units of the car's dimension fields).
//
// A shape is a u8 vertex count V, a u8 primitive count P, a u8 paint-job count M and a
// reserved byte; V vertices of three i16 (x to the right, y up, z to the front); P u32 and P
// more u32 of culling data; then P primitives, each a type byte, a flag byte, M material
// bytes and its vertex indices (one byte each): as many as its type for types 1 to 10 (a
// point, a line, polygons), 2 for a sphere (11: the centre and a point on it), 6 for a wheel
// (12: the centre, the top and the front of its inner side, then of its outer side), none
// for other types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "shapes/shape_result.h"

namespace wb::shapes {

struct Vertex {
  int16_t x = 0;
  int16_t y = 0;
  int16_t z = 0;
  bool operator==(const Vertex&) const = default;
};

inline constexpr uint8_t kPointPrimitive = 1;
inline constexpr uint8_t kLinePrimitive = 2;
inline constexpr uint8_t kLargestPolygon = 10;  // types 3..10: polygons of that many corners
inline constexpr uint8_t kSpherePrimitive = 11;
inline constexpr uint8_t kWheelPrimitive = 12;

// Where a wheel primitive keeps its six vertices.
inline constexpr std::size_t kWheelInnerCentre = 0;
inline constexpr std::size_t kWheelInnerTop = 1;
inline constexpr std::size_t kWheelInnerFront = 2;
inline constexpr std::size_t kWheelOuterCentre = 3;
inline constexpr std::size_t kWheelOuterTop = 4;
inline constexpr std::size_t kWheelOuterFront = 5;

struct Primitive {
  uint8_t type = 0;
  uint8_t flags = 0;
  std::vector<uint8_t> materials;  // one per paint job
  std::vector<uint8_t> vertices;   // indices into the shape's vertices, all in range

  bool IsPolygon() const { return type >= 3 && type <= kLargestPolygon; }
};

struct Shape3D {
  std::vector<Vertex> vertices;
  std::vector<Primitive> primitives;
  uint8_t paintJobs = 0;
};

// The number of vertex indices a primitive of that type has.
std::size_t VertexCountOf(uint8_t type);

// Reads a shape resource; refuses one cut short or with a vertex index out of range. Bytes
// after the last primitive are left alone.
ShapeResult<Shape3D> ReadShape3D(std::span<const uint8_t> resource);

}  // namespace wb::shapes
