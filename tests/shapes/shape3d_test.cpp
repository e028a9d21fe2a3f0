// 3D shapes: vertices, primitives of every kind of vertex list, paint-job materials, and the
// shapes that are refused.
#include "shapes/shape3d.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/shape_builder.h"

namespace wb::shapes {
namespace {

using test::Bytes;
using test::ShapeBuilder;

// These tests build 3D shape resources in memory with ShapeBuilder and hand the bytes to
// ReadShape3D, so no file is involved. A well-formed shape is compared field by field, the vertex
// count of several types is checked directly, and damaged copies of one triangle must be refused
// with an exact text. Vertices are named by their index from 0, while refusals count primitives
// from 1.
TEST(Shape3D, ReadsVerticesAndEachKindOfPrimitive) {
  ShapeBuilder builder;
  builder.PaintJobs(2)
      .Vertex(-10, 0, 20)
      .Vertex(10, 0, 20)
      .Vertex(10, 5, -20)
      .Vertex(-10, 5, -20)
      .Vertex(-12, 4, 14)
      .Vertex(-12, 8, 14)
      .Vertex(-12, 4, 18)
      .Primitive(kPointPrimitive, {0})
      .Primitive(kLinePrimitive, {0, 1}, 0x40)
      .Primitive(4, {0, 1, 2, 3})
      .Primitive(kSpherePrimitive, {4, 5})
      .Primitive(kWheelPrimitive, {4, 5, 6, 0, 1, 2})
      .Primitive(13, {});  // a type with no vertices
  const ShapeResult<Shape3D> shape = ReadShape3D(builder.Build());
  // ASSERT rather than EXPECT, because the lines below reach into the shape, which a refused
  // result does not have.
  ASSERT_TRUE(shape) << shape.Error();
  ASSERT_EQ(shape->vertices.size(), 7u);
  EXPECT_EQ(shape->vertices[0], (Vertex{-10, 0, 20}));
  EXPECT_EQ(shape->vertices[6], (Vertex{-12, 4, 18}));
  EXPECT_EQ(shape->paintJobs, 2);
  ASSERT_EQ(shape->primitives.size(), 6u);
  EXPECT_EQ(shape->primitives[1].flags, 0x40);
  // A primitive carries one material for each paint job, so PaintJobs(2) gives two entries even
  // though the test names no material.
  EXPECT_EQ(shape->primitives[1].materials, (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(shape->primitives[2].vertices, (std::vector<uint8_t>{0, 1, 2, 3}));
  EXPECT_TRUE(shape->primitives[2].IsPolygon());
  EXPECT_FALSE(shape->primitives[1].IsPolygon());
  EXPECT_EQ(shape->primitives[3].vertices.size(), 2u);
  EXPECT_EQ(shape->primitives[4].vertices, (std::vector<uint8_t>{4, 5, 6, 0, 1, 2}));
  // A type with no vertices is still kept as a primitive; dropping it would leave 5 in the list,
  // not 6.
  EXPECT_TRUE(shape->primitives[5].vertices.empty());
}

// In the plain types tested, 1 and 10, the number is itself the vertex count. The sphere and the
// wheel have fixed counts of their own, and 0 and 200 give 0 instead of an error.
TEST(Shape3D, VertexCountsOfTheTypes) {
  EXPECT_EQ(VertexCountOf(1), 1u);
  EXPECT_EQ(VertexCountOf(10), 10u);
  EXPECT_EQ(VertexCountOf(kSpherePrimitive), 2u);
  EXPECT_EQ(VertexCountOf(kWheelPrimitive), 6u);
  EXPECT_EQ(VertexCountOf(0), 0u);
  EXPECT_EQ(VertexCountOf(200), 0u);
}

TEST(Shape3D, RefusesShapesCutShortOrNamingMissingVertices) {
  const ShapeBuilder triangle =
      ShapeBuilder().Vertex(0, 0, 0).Vertex(1, 0, 0).Vertex(0, 1, 0).Primitive(3, {0, 1, 2});
  const Bytes whole = triangle.Build();
  struct Case {
    const char* name;
    Bytes resource;
    const char* message;
  };
  // The cuts at 10 and 25 bytes end in different parts of the resource, so each reaches its own
  // check. In the last case the valid indices are 0 to 2, so vertex 3 is the first one out of
  // range.
  const std::vector<Case> cases = {
      {"vertices cut short", Bytes(whole.begin(), whole.begin() + 10),
       "the shape's 3 vertices are cut short"},
      {"culling data cut short", Bytes(whole.begin(), whole.begin() + 25),
       "the shape's culling data is cut short"},
      {"a primitive cut short", Bytes(whole.begin(), whole.end() - 1),
       "primitive 1 of 1 is cut short"},
      {"a vertex out of range", ShapeBuilder(triangle).Primitive(2, {1, 3}).Build(),
       "primitive 2 names vertex 3, but the shape has 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShapeResult<Shape3D> shape = ReadShape3D(c.resource);
    ASSERT_FALSE(shape);
    EXPECT_EQ(shape.Error(), c.message);
  }
}

}  // namespace
}  // namespace wb::shapes
