// The dashboard screen of a car as the game shows it: the bitmaps "dash", "roof", "whl1",
// "gbox" and "ins2" of its STDA shape file drawn in that order, each at its own x, y, on the
// 320 x 200 game screen, in 16 colours through the file's "!eg0" colour map.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "shapes/resource_container.h"
#include "shapes/shape_result.h"

namespace wb::shapes {

inline constexpr int kGameScreenWidth = 320;
inline constexpr int kGameScreenHeight = 200;
// The bitmaps of the dashboard screen, in the order the game draws them.
inline constexpr std::array<std::string_view, 5> kDashboardBitmaps = {"dash", "roof", "whl1",
                                                                      "gbox", "ins2"};
// The bitmap the speedometer and rev meter positions are relative to.
inline constexpr std::string_view kInstrumentBitmap = "ins2";
inline constexpr std::string_view kColourMapId = "!eg0";

struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

struct DashboardPicture {
  // A pixel no bitmap covers.
  static constexpr uint8_t kUncovered = 0xFF;

  // 320 x 200 colours of the 16, row by row, or kUncovered.
  std::vector<uint8_t> colours =
      std::vector<uint8_t>(std::size_t{kGameScreenWidth} * kGameScreenHeight, kUncovered);
  // Where "ins2" lies on the game screen, when the file has it.
  std::optional<ScreenPoint> instrumentOrigin;

  uint8_t At(int x, int y) const {
    return colours[static_cast<std::size_t>(y) * kGameScreenWidth + static_cast<std::size_t>(x)];
  }
  const uint8_t* Row(int y) const {
    return colours.data() + static_cast<std::size_t>(y) * kGameScreenWidth;
  }
};

// Draws the dashboard of an STDA file's resources. A file may lack some of the five bitmaps
// (the others are drawn); one with none of them, without its colour map, or with a bitmap
// that cannot be read is refused. The parts of a bitmap off the game screen are left out.
ShapeResult<DashboardPicture> DrawDashboard(const ResourceContainer& stda);

}  // namespace wb::shapes
