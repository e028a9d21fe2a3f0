/*
 * Paints the dashboard bitmaps found in a resource container onto one canvas of 16-colour numbers.
 * The colour map is read first because every bitmap's indices go through it. The bitmaps then
 * follow in list order, each overwriting what lies beneath, so that order decides what stays
 * visible.
 */
#include "shapes/dashboard_picture.h"

#include <algorithm>
#include <string>

#include "shapes/bitmap.h"

namespace wb::shapes {
namespace {

void DrawBitmap(const Bitmap& bitmap, const ColourMap& map, DashboardPicture& picture) {
  // Clips to the screen: x = 300 with width 40 gives 320, so 20 columns are drawn. A bitmap
  // starting beyond the edge leaves the loop nothing to do.
  const int right = std::min<int>(bitmap.x + bitmap.width, kGameScreenWidth);
  const int bottom = std::min<int>(bitmap.y + bitmap.height, kGameScreenHeight);
  for (int y = bitmap.y; y < bottom; ++y) {
    uint8_t* row = picture.colours.data() + static_cast<std::size_t>(y) * kGameScreenWidth;
    for (int x = bitmap.x; x < right; ++x) {
      const uint8_t index =
          bitmap.At(static_cast<std::size_t>(x - bitmap.x), static_cast<std::size_t>(y - bitmap.y));
      // Screen coordinates, not bitmap ones, keep the checkerboard in step across neighbouring
      // bitmaps.
      row[x] = map.ColourAt(index, static_cast<std::size_t>(x), static_cast<std::size_t>(y));
    }
  }
}

}  // namespace

ShapeResult<DashboardPicture> DrawDashboard(const ResourceContainer& stda) {
  using Result = ShapeResult<DashboardPicture>;
  const auto mapResource = stda.Find(kColourMapId);
  if (!mapResource)
    return Result::Failed("it has no colour map (" + std::string(kColourMapId) + ")");
  const ShapeResult<ColourMap> map = ReadColourMap(*mapResource);
  if (!map) return Result::FailedAs(map);

  DashboardPicture picture;
  bool drawn = false;
  for (const std::string_view id : kDashboardBitmaps) {
    const auto resource = stda.Find(id);
    if (!resource) continue;
    const ShapeResult<Bitmap> bitmap = ReadBitmap(*resource);
    if (!bitmap) return Result::Failed(std::string(id) + ": " + bitmap.Error());
    DrawBitmap(*bitmap, *map, picture);
    if (id == kInstrumentBitmap) picture.instrumentOrigin = ScreenPoint{bitmap->x, bitmap->y};
    drawn = true;
  }
  if (!drawn)
    return Result::Failed("it has none of the dashboard bitmaps (dash, roof, whl1, gbox, ins2)");
  return Result::Ok(std::move(picture));
}

}  // namespace wb::shapes
