/*
 * Translates drawing calls from a view's own coordinates to the surface's and trims them to a clip
 * rectangle fixed at construction. Shapes that fit go to the surface's own primitive; lines and
 * text that stick out are worked out here and drawn pixel by pixel, while bars and pictures are
 * cut down first and then passed on. The view holds a plain pointer, so the surface must outlive
 * it and its sub-views. Views of one surface share its colours and line pattern, so a draw through
 * one changes that state for the others.
 */
#include "platform/surface_view.h"

#include <algorithm>
#include <cstdlib>

#include "platform/font8x8.h"

namespace wb {
namespace {

// The steps k of 0..steps whose coordinate start + step * k lies in low..high.
struct StepRange {
  int64_t first;
  int64_t last;
};
// Works for a step of 1 or -1. With start 10, step -1, 30 steps and the range 0..5, k runs from 5
// to 10, which visits 5 down to 0. When nothing falls in the range, first ends up greater than
// last and the caller's loop doesn't run.
StepRange StepsWithin(int64_t start, int step, int64_t steps, int64_t low, int64_t high) {
  const int64_t first = step > 0 ? low - start : start - high;
  const int64_t last = step > 0 ? high - start : start - low;
  return {std::max<int64_t>(first, 0), std::min(last, steps)};
}

}  // namespace

SurfaceView::SurfaceView(Surface& surface, int left, int top, int width, int height)
    : SurfaceView(surface, left, top, width, height, 0, 0, kScreenWidth - 1, kScreenHeight - 1) {}

// The clip is the given one cut by the view's own area. A negative size counts as 0, which puts
// the right clip edge left of the left one, so Contains rejects every point. width_ and height_
// must stay declared before the clip members, whose initialisers read them.
SurfaceView::SurfaceView(Surface& surface, int left, int top, int width, int height, int clipLeft,
                         int clipTop, int clipRight, int clipBottom)
    : surface_(&surface),
      left_(left),
      top_(top),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      clipLeft_(std::max(clipLeft, left)),
      clipTop_(std::max(clipTop, top)),
      clipRight_(std::min(clipRight, left + width_ - 1)),
      clipBottom_(std::min(clipBottom, top + height_ - 1)) {}

SurfaceView SurfaceView::Sub(int x, int y, int width, int height) const {
  // Passing this view's clip on means nesting can shrink the drawable area but never widen it,
  // even when x or y is negative.
  return SurfaceView(*surface_, left_ + x, top_ + y, width, height, clipLeft_, clipTop_, clipRight_,
                     clipBottom_);
}

void SurfaceView::PutPixel(int x, int y, int colour) {
  // Contains adds the offsets in 64 bits, so a far-off coordinate is turned away before the int
  // sums are formed.
  if (Contains(x, y)) surface_->PutPixel(x + left_, y + top_, colour);
}

void SurfaceView::Line(int x1, int y1, int x2, int y2, int colour, uint16_t pattern) {
  surface_->SetColor(colour);
  if (Contains(x1, y1) && Contains(x2, y2)) {
    // Every pixel of a line lies within its end points' rectangle: the surface's own line.
    surface_->SetLinePattern(pattern);
    surface_->Line(x1 + left_, y1 + top_, x2 + left_, y2 + top_);
    return;
  }
  // Widened before the offset is added, since an end point near the limits of int would overflow.
  ClippedLine(int64_t{x1} + left_, int64_t{y1} + top_, int64_t{x2} + left_, int64_t{y2} + top_,
              colour, pattern);
}

// Bresenham's line seen along its major axis: the pixel of step k lies k * minor / major minor
// steps off the first point, rounded, halves away from it, which is where the surface's
// incremental loop puts it. Only the steps whose major coordinate lies in the view are
// visited, each placed on its own, so that a line from far outside costs no more than one
// inside.
void SurfaceView::ClippedLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int colour,
                              uint16_t pattern) {
  const int64_t spanX = std::abs(x2 - x1);
  const int64_t spanY = std::abs(y2 - y1);
  const bool xMajor = spanX >= spanY;
  // Unsigned because both spans can reach 2^32 - 1: their product still fits 64 unsigned bits but
  // not 64 signed ones.
  const auto major = static_cast<uint64_t>(xMajor ? spanX : spanY);
  const auto minor = static_cast<uint64_t>(xMajor ? spanY : spanX);
  const int64_t majorStart = xMajor ? x1 : y1;
  const int64_t minorStart = xMajor ? y1 : x1;
  const int majorStep = (xMajor ? x1 < x2 : y1 < y2) ? 1 : -1;
  const int minorStep = (xMajor ? y1 < y2 : x1 < x2) ? 1 : -1;
  const StepRange steps = xMajor ? StepsWithin(majorStart, majorStep, spanX, clipLeft_, clipRight_)
                                 : StepsWithin(majorStart, majorStep, spanY, clipTop_, clipBottom_);
  for (int64_t k = steps.first; k <= steps.last; ++k) {
    // k counts from the line's true first point, not from the clip edge, so a cut pattern keeps
    // its phase.
    if (!((pattern >> (15 - (k & 15))) & 1u)) continue;
    const uint64_t product = static_cast<uint64_t>(k) * minor;
    // From (0,0) to (4,2), steps 0 to 4 give y = 0, 1, 1, 2, 2: at k = 1 the remainder 2 doubled
    // reaches 4 and rounds up. A single point has major 0 and must skip the division.
    const uint64_t minorSteps =
        major == 0 ? 0 : product / major + (2 * (product % major) >= major ? 1 : 0);
    const int64_t majorAt = majorStart + majorStep * k;
    const int64_t minorAt = minorStart + minorStep * static_cast<int64_t>(minorSteps);
    const int64_t x = xMajor ? majorAt : minorAt;
    const int64_t y = xMajor ? minorAt : majorAt;
    // The step range bounds just the major coordinate; the minor one can still leave the view.
    if (x >= clipLeft_ && x <= clipRight_ && y >= clipTop_ && y <= clipBottom_) {
      surface_->PutPixel(static_cast<int>(x), static_cast<int>(y), colour);
    }
  }
}

void SurfaceView::Rectangle(int left, int top, int right, int bottom, int colour,
                            uint16_t pattern) {
  // Drawn as a closed loop, with the pattern starting afresh at bit 15 on each side.
  Line(left, top, right, top, colour, pattern);
  Line(right, top, right, bottom, colour, pattern);
  Line(right, bottom, left, bottom, colour, pattern);
  Line(left, bottom, left, top, colour, pattern);
}

void SurfaceView::Bar(int left, int top, int right, int bottom, int colour) {
  // Corners may come in either order; they are sorted before clipping, which would otherwise take
  // a reversed bar for an empty one.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int64_t clippedLeft = std::max<int64_t>(int64_t{left} + left_, clipLeft_);
  const int64_t clippedRight = std::min<int64_t>(int64_t{right} + left_, clipRight_);
  const int64_t clippedTop = std::max<int64_t>(int64_t{top} + top_, clipTop_);
  const int64_t clippedBottom = std::min<int64_t>(int64_t{bottom} + top_, clipBottom_);
  if (clippedLeft > clippedRight || clippedTop > clippedBottom) return;
  surface_->SetFillColor(colour);
  surface_->Bar(static_cast<int>(clippedLeft), static_cast<int>(clippedTop),
                static_cast<int>(clippedRight), static_cast<int>(clippedBottom));
}

void SurfaceView::OutText(int x, int y, int colour, std::string_view text) {
  surface_->SetColor(colour);
  // The last pixel column, at 8 pixels a character. Testing two opposite corners is enough, as the
  // clip area is a rectangle.
  const int64_t right = int64_t{x} + 8 * static_cast<int64_t>(text.size()) - 1;
  if (text.empty() || (Contains(x, y) && Contains(right, int64_t{y} + kGlyphSize - 1))) {
    surface_->OutText(x + left_, y + top_, text);
    return;
  }
  // Cut glyphs, pixel by pixel: labels at the edge of a small picture.
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cast keeps characters above 127 from becoming negative glyph numbers.
    const uint8_t* glyph = Glyph(static_cast<uint8_t>(text[i]));
    const int64_t cellX = int64_t{x} + 8 * static_cast<int64_t>(i);
    for (int row = 0; row < kGlyphSize; ++row) {
      for (int column = 0; column < kGlyphSize; ++column) {
        if (!(glyph[row] & (0x80u >> column)) || !Contains(cellX + column, int64_t{y} + row)) {
          continue;
        }
        surface_->PutPixel(static_cast<int>(cellX + column + left_), y + row + top_, colour);
      }
    }
  }
}

void SurfaceView::PutImage(int x, int y, int width, int height, std::span<const uint8_t> colours) {
  // The sizes are tested first because a negative one would turn huge in the cast. Too few colours
  // draw nothing; surplus ones are ignored.
  if (width <= 0 || height <= 0 ||
      colours.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return;
  }
  // The picture's part inside the view, in the picture's own rows and columns.
  const int64_t firstColumn = std::max<int64_t>(0, clipLeft_ - left_ - int64_t{x});
  const int64_t lastColumn = std::min<int64_t>(width - 1, clipRight_ - left_ - int64_t{x});
  const int64_t firstRow = std::max<int64_t>(0, clipTop_ - top_ - int64_t{y});
  const int64_t lastRow = std::min<int64_t>(height - 1, clipBottom_ - top_ - int64_t{y});
  if (firstColumn > lastColumn || firstRow > lastRow) return;
  const auto columns = static_cast<int>(lastColumn - firstColumn + 1);
  const auto rows = static_cast<int>(lastRow - firstRow + 1);
  // Index of the first visible pixel: with width 10, first row 2 and first column 3 it is 23.
  const std::size_t start = static_cast<std::size_t>(firstRow * width + firstColumn);
  // Uncut rows lie back to back in the span, so they can go in one call.
  if (columns == width) {
    surface_->PutImage(static_cast<int>(x + firstColumn + left_),
                       static_cast<int>(y + firstRow + top_), columns, rows,
                       colours.subspan(start, static_cast<std::size_t>(columns) * rows));
    return;
  }
  // Cut at the sides: row by row.
  for (int row = 0; row < rows; ++row) {
    // The source advances by the full width, though just the visible columns are passed.
    surface_->PutImage(static_cast<int>(x + firstColumn + left_),
                       static_cast<int>(y + firstRow + row + top_), columns, 1,
                       colours.subspan(start + static_cast<std::size_t>(row) * width,
                                       static_cast<std::size_t>(columns)));
  }
}

}  // namespace wb
