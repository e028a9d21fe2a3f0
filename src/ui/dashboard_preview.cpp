/*
 * Turns a dashboard picture into the indices of one surface and finds the places of its gauges.
 * The table from NearestIndices goes to PictureColours, whose bytes PaintPicture puts on a view;
 * the table fits the colours the surface showed when it was made. GaugeOrigin gives the corner
 * that TablePosition and GaugeCentre add to positions read from the car.
 */
#include "ui/dashboard_preview.h"

#include <algorithm>

#include "cardata/car_image.h"

namespace wb {
namespace {

constexpr int kMarkColour = 4;  // every fifth entry
constexpr int kSelectedMarkColour = 12;
constexpr int kPointColour = 2;
constexpr int kSelectedPointColour = 10;

int DistanceSquared(Rgb6 a, Rgb6 b) {
  const int r = a.r - b.r;
  const int g = a.g - b.g;
  const int bl = a.b - b.b;
  return r * r + g * g + bl * bl;
}

}  // namespace

std::array<uint8_t, 16> NearestIndices(const Surface& surface, int firstIndex) {
  std::array<uint8_t, 16> indices{};
  for (std::size_t colour = 0; colour < indices.size(); ++colour) {
    const Rgb6 wanted = kStandardPalette16[colour];
    // The strict comparison below keeps this start on a tie. With firstIndex 1, colour 0 starts at
    // 1, so no index below the first is chosen.
    int best = std::max(static_cast<int>(colour), firstIndex);
    for (int index = firstIndex; index <= surface.MaxColor(); ++index) {
      if (DistanceSquared(surface.ShownColor(index), wanted) <
          DistanceSquared(surface.ShownColor(best), wanted)) {
        best = index;
      }
    }
    indices[colour] = static_cast<uint8_t>(best);
  }
  return indices;
}

std::vector<uint8_t> PictureColours(const shapes::DashboardPicture& picture,
                                    const std::array<uint8_t, 16>& indices, uint8_t uncovered) {
  std::vector<uint8_t> colours(picture.colours.size());
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const uint8_t colour = picture.colours[i];
    // The uncovered mark is tested first, as it is no colour to look up; the other values must be
    // 0 to 15.
    colours[i] = colour == shapes::DashboardPicture::kUncovered ? uncovered : indices[colour];
  }
  return colours;
}

void PaintPicture(SurfaceView& view, const std::vector<uint8_t>& colours) {
  view.PutImage(0, 0, shapes::kGameScreenWidth, shapes::kGameScreenHeight, colours);
}

shapes::ScreenPoint GaugeOrigin(const shapes::DashboardPicture& picture) {
  return picture.instrumentOrigin.value_or(shapes::ScreenPoint{});
}

shapes::ScreenPoint TablePosition(std::size_t xOffset, shapes::ScreenPoint origin) {
  return {origin.x + ReadSimByte(xOffset), origin.y + ReadSimByte(xOffset + 1)};
}

shapes::ScreenPoint GaugeCentre(const NeedleGauge& gauge, shapes::ScreenPoint origin) {
  return {origin.x + ReadSimWord(gauge.centerX), origin.y + ReadSimWord(gauge.centerY)};
}

int PositionColour(int entry, bool selected) {
  // Entries count from 0, so 0, 5 and 10 get the mark colour.
  if (entry % 5 == 0) return selected ? kSelectedMarkColour : kMarkColour;
  return selected ? kSelectedPointColour : kPointColour;
}

}  // namespace wb
