// Where a window shows the 640 x 480 frame: scaled by the largest whole number at which it
// fits the window's area (at least 1), centred, black around it. The same rule for the SDL and
// the Win32 display, for drawing the frame, for the window's first size and for the mouse.
#pragma once

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/surface.h"

namespace wb {

// The largest whole-number scale (at least 1) at which the frame fits width x height pixels.
inline int WholeScaleThatFits(int width, int height) {
  return std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
}

struct FrameArea {
  int left = 0;
  int top = 0;
  int scale = 1;

  int Width() const { return kScreenWidth * scale; }
  int Height() const { return kScreenHeight * scale; }
  // The point of the surface under a point of the window's area, or nothing beside the frame.
  std::optional<std::pair<int, int>> SurfacePoint(int x, int y) const {
    x -= left;
    y -= top;
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return std::nullopt;
    return std::pair{x / scale, y / scale};
  }
};

// The frame's place in an area of width x height pixels.
inline FrameArea CentredFrame(int width, int height) {
  FrameArea area;
  area.scale = WholeScaleThatFits(width, height);
  area.left = (width - area.Width()) / 2;
  area.top = (height - area.Height()) / 2;
  return area;
}

}  // namespace wb
