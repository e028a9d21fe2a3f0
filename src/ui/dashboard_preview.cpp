#include "ui/dashboard_preview.h"

#include <span>

namespace wb {
namespace {

int DistanceSquared(Rgb6 a, Rgb6 b) {
  const int r = a.r - b.r;
  const int g = a.g - b.g;
  const int bl = a.b - b.b;
  return r * r + g * g + bl * bl;
}

}  // namespace

std::array<uint8_t, 16> NearestIndices(const Surface& surface, int firstIndex) {
  std::array<uint8_t, 16> indices{};
  for (int colour = 0; colour < 16; ++colour) {
    const Rgb6 wanted = kStandardPalette16[static_cast<std::size_t>(colour)];
    int best = colour >= firstIndex ? colour : firstIndex;
    for (int index = firstIndex; index <= surface.MaxColor(); ++index) {
      if (DistanceSquared(surface.ShownColor(index), wanted) <
          DistanceSquared(surface.ShownColor(best), wanted)) {
        best = index;
      }
    }
    indices[static_cast<std::size_t>(colour)] = static_cast<uint8_t>(best);
  }
  return indices;
}

std::vector<uint8_t> PictureColours(const shapes::DashboardPicture& picture,
                                    const std::array<uint8_t, 16>& indices, uint8_t uncovered) {
  std::vector<uint8_t> colours(picture.colours.size());
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const uint8_t colour = picture.colours[i];
    colours[i] = colour == shapes::DashboardPicture::kUncovered ? uncovered : indices[colour];
  }
  return colours;
}

void PaintPicture(SurfaceView& view, const std::vector<uint8_t>& colours) {
  const std::span<const uint8_t> all(colours);
  for (int y = 0; y < shapes::kGameScreenHeight; ++y) {
    view.PutRow(0, y,
                all.subspan(static_cast<std::size_t>(y) * shapes::kGameScreenWidth,
                            shapes::kGameScreenWidth));
  }
}

shapes::ScreenPoint GaugeOrigin(const shapes::DashboardPicture& picture) {
  return picture.instrumentOrigin.value_or(shapes::ScreenPoint{});
}

}  // namespace wb
