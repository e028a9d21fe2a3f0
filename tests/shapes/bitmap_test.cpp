// Bitmaps in the three pixel orders, the colour map's checkerboard, and the dashboard screen
// drawn from a small set of bitmaps.
#include "shapes/bitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shapes/dashboard_picture.h"
#include "support/shape_builder.h"

namespace wb::shapes {
namespace {

using test::BitmapResource;
using test::Bytes;
using test::ColourMapResource;
using test::PlainColourPairs;
using test::ResourceFileBuilder;
using test::StoredOrder;

// A 3 x 5 bitmap whose pixel (x, y) is 10 * y + x: an odd height, so the interlaced order has
// one more even row than odd ones.
Bytes Numbered(int width, int height) {
  Bytes pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.push_back(static_cast<uint8_t>(10 * y + x));
  }
  return pixels;
}

TEST(Bitmap, ReadsEachPixelOrderIntoRows) {
  const Bytes pixels = Numbered(3, 5);
  for (const StoredOrder order :
       {StoredOrder::kRows, StoredOrder::kColumns, StoredOrder::kInterlacedColumns}) {
    SCOPED_TRACE(static_cast<int>(order));
    const ShapeResult<Bitmap> bitmap = ReadBitmap(BitmapResource(3, 5, 17, 42, pixels, order));
    ASSERT_TRUE(bitmap) << bitmap.Error();
    EXPECT_EQ(bitmap->width, 3);
    EXPECT_EQ(bitmap->height, 5);
    EXPECT_EQ(bitmap->x, 17);
    EXPECT_EQ(bitmap->y, 42);
    EXPECT_EQ(bitmap->pixels, pixels);
  }
}

TEST(Bitmap, TheStoredBytesOfEachOrder) {
  // The file's bytes after the header, spelt out for a 2 x 3 bitmap: rows, columns, and
  // columns with rows 0 and 2 before row 1.
  const Bytes pixels = Numbered(2, 3);  // 0 1 / 10 11 / 20 21
  auto stored = [&](StoredOrder order) {
    const Bytes resource = BitmapResource(2, 3, 0, 0, pixels, order);
    return Bytes(resource.begin() + kBitmapHeaderSize, resource.end());
  };
  EXPECT_EQ(stored(StoredOrder::kRows), (Bytes{0, 1, 10, 11, 20, 21}));
  EXPECT_EQ(stored(StoredOrder::kColumns), (Bytes{0, 10, 20, 1, 11, 21}));
  EXPECT_EQ(stored(StoredOrder::kInterlacedColumns), (Bytes{0, 20, 10, 1, 21, 11}));
  // And read back from those bytes.
  Bytes interlaced = BitmapResource(2, 3, 0, 0, Bytes(6, 0));
  interlaced[kBitmapOrderFlags] = kInterlacedColumnOrder;
  const Bytes spelt = {0, 20, 10, 1, 21, 11};
  std::copy(spelt.begin(), spelt.end(), interlaced.begin() + kBitmapHeaderSize);
  EXPECT_EQ(ReadBitmap(interlaced)->pixels, pixels);
}

TEST(Bitmap, RefusesABitmapLargerThanItsResource) {
  Bytes resource = BitmapResource(4, 4, 0, 0, Bytes(16, 1));
  resource.pop_back();
  const ShapeResult<Bitmap> bitmap = ReadBitmap(resource);
  ASSERT_FALSE(bitmap);
  EXPECT_EQ(bitmap.Error(), "the bitmap of 4 x 4 pixels needs 16 bytes, but its resource holds 15");
  EXPECT_EQ(ReadBitmap(Bytes(15, 0)).Error(), "the bitmap header is cut short");
  // A huge size in a small resource allocates nothing.
  Bytes huge = BitmapResource(1, 1, 0, 0, {0});
  huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;
  EXPECT_FALSE(ReadBitmap(huge));
}

TEST(ColourMap, DrawsTheHighColourWhereXPlusYIsEven) {
  std::array<uint8_t, 256> pairs{};
  pairs[7] = 0x4E;  // red and yellow
  const ShapeResult<ColourMap> map = ReadColourMap(ColourMapResource(pairs));
  ASSERT_TRUE(map) << map.Error();
  EXPECT_EQ(map->ColourAt(7, 0, 0), 4);
  EXPECT_EQ(map->ColourAt(7, 1, 0), 14);
  EXPECT_EQ(map->ColourAt(7, 1, 1), 4);
  EXPECT_EQ(map->ColourAt(7, 2, 5), 14);
  Bytes cut = ColourMapResource(pairs);
  cut.pop_back();
  EXPECT_EQ(ReadColourMap(cut).Error(), "the colour map holds 271 bytes, not the 272 it needs");
}

// A dashboard of the plain colour map: index i shows colour i % 16, 0x80 + i dithers i and 15.
Bytes Dashboard(std::initializer_list<std::pair<std::string_view, Bytes>> bitmaps) {
  ResourceFileBuilder file;
  file.Add("!eg0", ColourMapResource(PlainColourPairs()));
  for (const auto& [id, bytes] : bitmaps) file.Add(id, bytes);
  return file.Build();
}

DashboardPicture Drawn(const Bytes& file) {
  const ShapeResult<ResourceContainer> container = ResourceContainer::Read(file);
  EXPECT_TRUE(container) << container.Error();
  const ShapeResult<DashboardPicture> picture = DrawDashboard(*container);
  EXPECT_TRUE(picture) << picture.Error();
  return picture ? *picture : DashboardPicture{};
}

TEST(Dashboard, DrawsTheFiveBitmapsInTheGamesOrderEachAtItsPlace) {
  // ins2 is first in the file but drawn last, over dash; roof and gbox are missing.
  const DashboardPicture picture = Drawn(Dashboard({
      {"ins2", BitmapResource(2, 2, 11, 21, Bytes(4, 2))},
      {"dash", BitmapResource(4, 3, 10, 20, Bytes(12, 1), StoredOrder::kColumns)},
      {"whl1", BitmapResource(1, 1, 13, 22, {3})},
  }));
  EXPECT_EQ(picture.At(10, 20), 1);
  EXPECT_EQ(picture.At(11, 21), 2);  // ins2 over dash
  EXPECT_EQ(picture.At(12, 22), 2);
  EXPECT_EQ(picture.At(13, 22), 3);  // whl1, drawn before ins2, where ins2 is not
  EXPECT_EQ(picture.At(13, 20), 1);
  EXPECT_EQ(picture.At(9, 20), DashboardPicture::kUncovered);
  EXPECT_EQ(picture.At(10, 23), DashboardPicture::kUncovered);
  ASSERT_TRUE(picture.instrumentOrigin.has_value());
  EXPECT_EQ(*picture.instrumentOrigin, (ScreenPoint{11, 21}));
}

TEST(Dashboard, DithersOnTheGameScreensCheckerboardAndLeavesOutWhatLiesOffIt) {
  // A bitmap of index 0x85 (colour 5 on even squares, 15 on odd) reaching past the right
  // and bottom edges.
  const DashboardPicture picture =
      Drawn(Dashboard({{"dash", BitmapResource(4, 4, 318, 198, Bytes(16, 0x85))}}));
  EXPECT_EQ(picture.At(318, 198), 5);
  EXPECT_EQ(picture.At(319, 198), 15);
  EXPECT_EQ(picture.At(319, 199), 5);
  EXPECT_FALSE(picture.instrumentOrigin.has_value());
}

TEST(Dashboard, RefusesAFileItCannotDraw) {
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  Bytes cutBitmap = BitmapResource(2, 2, 0, 0, Bytes(4, 0));
  cutBitmap.pop_back();
  const std::vector<Case> cases = {
      {"no colour map", ResourceFileBuilder().Add("dash", BitmapResource(1, 1, 0, 0, {0})).Build(),
       "it has no colour map (!eg0)"},
      {"none of the bitmaps", Dashboard({{"nee1", BitmapResource(1, 1, 0, 0, {0})}}),
       "it has none of the dashboard bitmaps (dash, roof, whl1, gbox, ins2)"},
      {"a bitmap cut short", Dashboard({{"roof", cutBitmap}}),
       "roof: the bitmap of 2 x 2 pixels needs 4 bytes, but its resource holds 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShapeResult<ResourceContainer> container = ResourceContainer::Read(c.file);
    ASSERT_TRUE(container) << container.Error();
    const ShapeResult<DashboardPicture> picture = DrawDashboard(*container);
    ASSERT_FALSE(picture);
    EXPECT_EQ(picture.Error(), c.message);
  }
}

}  // namespace
}  // namespace wb::shapes
