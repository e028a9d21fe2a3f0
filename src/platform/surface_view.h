// A rectangle of the surface drawn in its own coordinates: (0, 0) is the rectangle's top-left
// corner, and every primitive drawn through the view is clipped to it, so that nothing a
// preview draws leaves its area, whatever coordinates a car file holds.
//
// The primitives give exactly the pixels the surface's own would (Bresenham lines with both
// end points, patterns starting at bit 15, transparent text), less those outside the view.
// They set the surface's drawing colour, fill colour and line pattern as they draw.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/surface.h"

namespace wb {

inline constexpr uint16_t kSolidLine = 0xFFFF;

class SurfaceView {
 public:
  // The area of width x height pixels whose top-left corner is (left, top) on the surface;
  // only its part on the surface is drawn on.
  SurfaceView(Surface& surface, int left, int top, int width, int height);

  // A view of part of this one, placed in this one's coordinates and clipped to it as well.
  SurfaceView Sub(int x, int y, int width, int height) const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Whether the view's point is inside it (and on the surface).
  bool Contains(int64_t x, int64_t y) const {
    return x + left_ >= clipLeft_ && x + left_ <= clipRight_ && y + top_ >= clipTop_ &&
           y + top_ <= clipBottom_;
  }

  void PutPixel(int x, int y, int colour);
  void Line(int x1, int y1, int x2, int y2, int colour, uint16_t pattern = kSolidLine);
  void Rectangle(int left, int top, int right, int bottom, int colour,
                 uint16_t pattern = kSolidLine);
  void Bar(int left, int top, int right, int bottom, int colour);
  void OutText(int x, int y, int colour, std::string_view text);
  // A picture of width x height colour indices, row by row, its top-left pixel at (x, y).
  void PutImage(int x, int y, int width, int height, std::span<const uint8_t> colours);

 private:
  SurfaceView(Surface& surface, int left, int top, int width, int height, int clipLeft, int clipTop,
              int clipRight, int clipBottom);
  void ClippedLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int colour, uint16_t pattern);

  Surface* surface_;
  int left_;  // the view's (0, 0) on the surface
  int top_;
  int width_;
  int height_;
  // The surface's pixels drawn on, edges included (empty when right < left).
  int clipLeft_;
  int clipTop_;
  int clipRight_;
  int clipBottom_;
};

}  // namespace wb
