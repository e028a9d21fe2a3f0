// Shape files on disk: packed ones are unpacked by their name, and every refusal names the
// file.
#include "shapes/shape_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shapes/unpack.h"
#include "support/shape_builder.h"
#include "support/temp_dir.h"

namespace wb::shapes {
namespace {

using test::Bytes;
using test::ResourceFileBuilder;
using test::ShapeBuilder;
using test::WriteShapeFile;

// Shape files are written to a temporary folder and read back in two steps: ReadShapeFile turns a
// file into a resource container, unpacking it first when its name calls for that, and
// ReadShapeResource then takes one named shape out of the container. Either step can refuse, so
// the tests check the text from both. GoogleTest makes a new fixture for each test, so no test
// sees the files of another.
class ShapeFilesTest : public ::testing::Test {
 protected:
  std::string Write(std::string_view name, const Bytes& bytes) {
    return WriteShapeFile(dir_.Path(), name, bytes).string();
  }
  test::TempDir dir_;
};

// One polygon over four vertices. Its corner list ends the built bytes, which
// EveryRefusalNamesTheFile relies on when it changes the last byte.
const Bytes kSquare = ShapeBuilder()
                          .Vertex(-5, 0, 5)
                          .Vertex(5, 0, 5)
                          .Vertex(5, 0, -5)
                          .Vertex(-5, 0, -5)
                          .Primitive(4, {0, 1, 2, 3})
                          .Build();

TEST_F(ShapeFilesTest, UnpacksAFileWhoseNameSaysItIsPackedInAnyLetterCase) {
  const Bytes unpacked = ResourceFileBuilder().Add("car1", kSquare).Build();
  for (const char* name : {"STDEMO.P3S", "stdemo.p3s", "StDemo.PvS"}) {
    SCOPED_TRACE(name);
    const ShapeResult<ResourceContainer> st =
        ReadShapeFile(Write(name, test::PackTwoPasses(unpacked)));
    ASSERT_TRUE(st) << st.Error();
    const ShapeResult<Shape3D> shape = ReadShapeResource(*st, "car1", name);
    ASSERT_TRUE(shape) << shape.Error();
    EXPECT_EQ(shape->vertices.size(), 4u);
  }
  // With an unpacked extension the bytes must come through unchanged.
  const ShapeResult<ResourceContainer> plain = ReadShapeFile(Write("STDEMO.3SH", unpacked));
  ASSERT_TRUE(plain) << plain.Error();
  EXPECT_EQ(plain->Bytes(), unpacked);
  EXPECT_TRUE(IsPackedShapeName("a\\STDADEMO.pvs"));
  EXPECT_TRUE(IsUnpackedShapeName("STDADEMO.VSH"));
  // The extension has to end the name; .PVS in the middle does not make a file packed.
  EXPECT_FALSE(IsPackedShapeName("STDADEMO.PVS.OLD"));
}

TEST_F(ShapeFilesTest, EveryRefusalNamesTheFile) {
  const Bytes noCar1 = ResourceFileBuilder().Add("car0", kSquare).Build();
  Bytes brokenShape = kSquare;
  brokenShape.back() = 9;  // the polygon's last corner names vertex 9
  const Bytes badCar1 = ResourceFileBuilder().Add("car1", brokenShape).Build();
  const Bytes placeholder = {'p', 'l', 'a', 'c', 'e', 'h', 'o', 'l', 'd', 'e', 'r'};
  // Read as packed, the text's first byte, 'p' = 112, is taken for the kind of a single pass.
  EXPECT_EQ(ReadShapeFile(Write("STKITE.P3S", placeholder)).Error(),
            "STKITE.P3S: pass 1 of 1: its kind is 112, neither run-length (1) nor prefix code (2)");
  // Read as unpacked, the first four bytes "plac" are a little-endian size: 0x63616C70 =
  // 1667329136.
  EXPECT_EQ(ReadShapeFile(Write("STKITE.3SH", placeholder)).Error(),
            "STKITE.3SH: the resources declare 1667329136 bytes, but there are 11");
  // The container itself is sound, so this read succeeds; the missing shape only shows when car1
  // is asked for by name.
  const ShapeResult<ResourceContainer> st = ReadShapeFile(Write("STKITE.3SH", noCar1));
  ASSERT_TRUE(st);
  EXPECT_EQ(ReadShapeResource(*st, "car1", "STKITE.3SH").Error(),
            "STKITE.3SH: it has no shape \"car1\"");
  const ShapeResult<ResourceContainer> bad = ReadShapeFile(Write("STBAD.3SH", badCar1));
  ASSERT_TRUE(bad);
  // The refusal puts the file name and the resource name in front of the shape reader's own text.
  // The square has vertices 0 to 3, so 9 is out of range.
  EXPECT_EQ(ReadShapeResource(*bad, "car1", "STBAD.3SH").Error(),
            "STBAD.3SH: car1: primitive 1 names vertex 9, but the shape has 4");
  EXPECT_NE(ReadShapeFile((dir_.Path() / "STNONE.P3S").string()).Error().find("STNONE.P3S"),
            std::string::npos);
  EXPECT_NE(ReadDashboardPicture(Write("STDAKITE.VSH", noCar1))
                .Error()
                .find("STDAKITE.VSH: it has no colour map"),
            std::string::npos);
}

TEST_F(ShapeFilesTest, RefusesAFileLargerThanAnyShapeFileWithoutReadingItAll) {
  // One byte past the limit, all zeros; the refusal must be about the size and not about the
  // content.
  const std::string path = Write("STHUGE.3SH", Bytes(kMaxUnpackedSize + 1, 0));
  EXPECT_EQ(ReadShapeFile(path).Error(),
            "STHUGE.3SH: the file is larger than the 4194304 bytes a shape file may have");
}

}  // namespace
}  // namespace wb::shapes
