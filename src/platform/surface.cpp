#include "platform/surface.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/font8x8.h"

namespace wb {

const std::array<Rgb6, 16> kStandardPalette16 = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

uint8_t Expand6To8(uint8_t v) {
  const unsigned six = v & 63u;
  return static_cast<uint8_t>((six * 255u * 2u + 63u) / (63u * 2u));
}

namespace {

constexpr int kRightmost = kScreenWidth - 1;
constexpr int kLowest = kScreenHeight - 1;

std::size_t IndexOf(int64_t x, int64_t y) {
  return static_cast<std::size_t>(y * kScreenWidth + x);
}

bool OnSurface(int64_t x, int64_t y) {
  return x >= 0 && y >= 0 && x <= kRightmost && y <= kLowest;
}

// The steps k in first..last of a line whose coordinate on one axis is start + step * k.
struct StepRange {
  int64_t first = 0;
  int64_t last = -1;
  bool Empty() const { return first > last; }
};

// The steps 0..steps whose coordinate start + step * k lies in 0..limit.
StepRange StepsInside(int64_t start, int step, int64_t steps, int64_t limit) {
  const int64_t low = step > 0 ? -start : start - limit;
  const int64_t high = step > 0 ? limit - start : start;
  return {std::max<int64_t>(low, 0), std::min(high, steps)};
}

// A line of Bresenham's algorithm seen along its major axis, the one it steps on at every
// pixel. With `major` >= `minor` > 0 the pixel of step k lies minor steps MinorSteps(k) off
// the first point's minor coordinate: k * minor / major rounded, halves away from the first
// point. This is exactly where the incremental loop puts it, so the loop can start at any
// step with ErrorAt(k) as its error term.
struct MajorAxisLine {
  uint64_t major;
  uint64_t minor;

  // k * minor < 2^64 for the 33-bit spans of int coordinates, and 2 * remainder < 2^34.
  uint64_t MinorSteps(uint64_t k) const {
    const uint64_t product = k * minor;
    return product / major + (2 * (product % major) >= major ? 1 : 0);
  }
  int64_t ErrorAt(uint64_t k) const {
    const uint64_t remainder = k * minor % major;
    const uint64_t roundedUp = 2 * remainder >= major ? 1 : 0;
    return static_cast<int64_t>(major * (1 + roundedUp)) - static_cast<int64_t>(remainder) -
           static_cast<int64_t>(minor);
  }
  // The first step in range whose MinorSteps is at least `steps`, or range.last + 1.
  int64_t FirstStepWithMinorSteps(StepRange range, int64_t steps) const {
    if (steps <= 0) return range.first;
    int64_t low = range.first;
    int64_t high = range.last + 1;
    while (low < high) {
      const int64_t middle = low + (high - low) / 2;
      if (static_cast<int64_t>(MinorSteps(static_cast<uint64_t>(middle))) >= steps) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return low;
  }
};

// The eight pixels of a glyph row as byte masks in memory order: the byte of the i-th pixel
// from the left is 0xFF where the row's bit 7 - i is set.
static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);
constexpr std::array<uint64_t, 256> MakeGlyphRowMasks() {
  std::array<uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    uint64_t mask = 0;
    for (unsigned pixel = 0; pixel < 8; ++pixel) {
      if (!(bits & (0x80u >> pixel))) continue;
      const unsigned shift =
          std::endian::native == std::endian::little ? 8 * pixel : 56 - 8 * pixel;
      mask |= uint64_t{0xFF} << shift;
    }
    masks[bits] = mask;
  }
  return masks;
}
constexpr std::array<uint64_t, 256> kGlyphRowMasks = MakeGlyphRowMasks();

}  // namespace

void SurfaceChanges::MarkRows(int top, int bottom) {
  if (top > bottom) return;
  std::fill(rows_.begin() + top, rows_.begin() + bottom + 1, true);
  top_ = std::min(top_, top);
  bottom_ = std::max(bottom_, bottom);
}

void SurfaceChanges::Reset() {
  if (top_ <= bottom_) std::fill(rows_.begin() + top_, rows_.begin() + bottom_ + 1, false);
  top_ = kScreenHeight;
  bottom_ = -1;
  paletteChanged_ = false;
}

Surface& Screen() {
  static Surface surface;
  return surface;
}

void Surface::Open(int maxColor) {
  open_ = true;
  maxColor_ = maxColor;
  colour_ = static_cast<uint8_t>(maxColor);
  fillColour_ = static_cast<uint8_t>(maxColor);
  pattern_ = 0xFFFF;
  backgroundIndex_ = 0;
  penX_ = penY_ = 0;
  pixels_.fill(0);
  palette_.fill(Rgb6{});
  std::copy(kStandardPalette16.begin(), kStandardPalette16.end(), palette_.begin());
  changes_.MarkAll();
  changes_.MarkPalette();
}

void Surface::Close() {
  open_ = false;
}

void Surface::SetBackgroundColor(int colour) {
  backgroundIndex_ = colour & 0xFF;
  changes_.MarkPalette();
}

void Surface::Clear() {
  pixels_.fill(0);
  penX_ = penY_ = 0;
  changes_.MarkAll();
}

void Surface::PutPixel(int x, int y, int colour) {
  if (!OnSurface(x, y)) return;
  pixels_[IndexOf(x, y)] = static_cast<uint8_t>(colour);
  changes_.MarkRows(y, y);
}

uint8_t Surface::Pixel(int x, int y) const {
  if (!OnSurface(x, y)) return 0;
  return pixels_[IndexOf(x, y)];
}

void Surface::Line(int x1, int y1, int x2, int y2) {
  if (y1 == y2) {
    HorizontalLine(x1, x2, y1);
  } else if (x1 == x2) {
    VerticalLine(x1, y1, y2);
  } else {
    SlopedLine(x1, y1, x2, y2);
  }
}

// A row: solid lines are one fill, patterned ones take their bit from the step counted
// from x1.
void Surface::HorizontalLine(int x1, int x2, int y) {
  if (y < 0 || y > kLowest) return;
  const int step = x1 <= x2 ? 1 : -1;
  const int64_t steps = std::abs(int64_t{x2} - x1);
  const StepRange visible = StepsInside(x1, step, steps, kRightmost);
  if (visible.Empty()) return;
  const int64_t firstX = x1 + step * visible.first;
  const int64_t lastX = x1 + step * visible.last;
  if (pattern_ == 0xFFFF) {
    const int64_t left = std::min(firstX, lastX);
    std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(IndexOf(left, y)),
                std::abs(lastX - firstX) + 1, colour_);
  } else {
    for (int64_t k = visible.first; k <= visible.last; ++k) {
      if (PatternDraws(k)) pixels_[IndexOf(x1 + step * k, y)] = colour_;
    }
  }
  changes_.MarkRows(y, y);
}

void Surface::VerticalLine(int x, int y1, int y2) {
  if (x < 0 || x > kRightmost) return;
  const int step = y1 <= y2 ? 1 : -1;
  const int64_t steps = std::abs(int64_t{y2} - y1);
  const StepRange visible = StepsInside(y1, step, steps, kLowest);
  if (visible.Empty()) return;
  for (int64_t k = visible.first; k <= visible.last; ++k) {
    if (PatternDraws(k)) pixels_[IndexOf(x, y1 + step * k)] = colour_;
  }
  const auto firstY = static_cast<int>(y1 + step * visible.first);
  const auto lastY = static_cast<int>(y1 + step * visible.last);
  changes_.MarkRows(std::min(firstY, lastY), std::max(firstY, lastY));
}

// Neither horizontal nor vertical. The steps whose pixels lie on the surface are one run (the
// pixels move monotonically on both axes); it is found on the major axis directly and on the
// minor axis by searching MinorSteps, and only that run is walked.
void Surface::SlopedLine(int x1, int y1, int x2, int y2) {
  const int64_t spanX = std::abs(int64_t{x2} - x1);
  const int64_t spanY = std::abs(int64_t{y2} - y1);
  const int stepX = x1 < x2 ? 1 : -1;
  const int stepY = y1 < y2 ? 1 : -1;
  const bool xMajor = spanX >= spanY;
  const MajorAxisLine line{static_cast<uint64_t>(xMajor ? spanX : spanY),
                           static_cast<uint64_t>(xMajor ? spanY : spanX)};
  const int64_t majorStart = xMajor ? x1 : y1;
  const int64_t minorStart = xMajor ? y1 : x1;
  const int majorStep = xMajor ? stepX : stepY;
  const int minorStep = xMajor ? stepY : stepX;
  const int64_t majorLimit = xMajor ? kRightmost : kLowest;
  const int64_t minorLimit = xMajor ? kLowest : kRightmost;
  const auto steps = static_cast<int64_t>(line.major);

  StepRange run{0, steps};
  if (!OnSurface(x1, y1) || !OnSurface(x2, y2)) {
    run = StepsInside(majorStart, majorStep, steps, majorLimit);
    if (run.Empty()) return;
    // The minor coordinate is inside while its count of minor steps is in low..high.
    const int64_t low = minorStep > 0 ? -minorStart : minorStart - minorLimit;
    const int64_t high = minorStep > 0 ? minorLimit - minorStart : minorStart;
    const int64_t first = line.FirstStepWithMinorSteps(run, low);
    const int64_t last = line.FirstStepWithMinorSteps(run, high + 1) - 1;
    run = {first, last};
    if (run.Empty()) return;
  }

  const auto firstStep = static_cast<uint64_t>(run.first);
  const int64_t firstMajor = majorStart + majorStep * run.first;
  const int64_t firstMinor =
      minorStart + minorStep * static_cast<int64_t>(line.MinorSteps(firstStep));
  const int64_t firstX = xMajor ? firstMajor : firstMinor;
  const int64_t firstY = xMajor ? firstMinor : firstMajor;
  const std::ptrdiff_t majorStride = xMajor ? majorStep : majorStep * kScreenWidth;
  const std::ptrdiff_t minorStride = xMajor ? minorStep * kScreenWidth : minorStep;
  const auto major = static_cast<int64_t>(line.major);
  const auto minor = static_cast<int64_t>(line.minor);
  auto index = static_cast<std::ptrdiff_t>(IndexOf(firstX, firstY));
  int64_t error = line.ErrorAt(firstStep);
  for (int64_t k = run.first; k <= run.last; ++k) {
    if (PatternDraws(k)) pixels_[static_cast<std::size_t>(index)] = colour_;
    const int64_t doubled = 2 * error;
    error -= minor;
    if (doubled <= major) {
      error += major;
      index += minorStride;
    }
    index += majorStride;
  }

  const int64_t lastMajor = majorStart + majorStep * run.last;
  const int64_t lastMinor =
      minorStart +
      minorStep * static_cast<int64_t>(line.MinorSteps(static_cast<uint64_t>(run.last)));
  const int64_t lastY = xMajor ? lastMinor : lastMajor;
  changes_.MarkRows(static_cast<int>(std::min(firstY, lastY)),
                    static_cast<int>(std::max(firstY, lastY)));
}

void Surface::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void Surface::LineTo(int x, int y) {
  Line(penX_, penY_, x, y);
  MoveTo(x, y);
}

void Surface::Rectangle(int left, int top, int right, int bottom) {
  Line(left, top, right, top);
  Line(right, top, right, bottom);
  Line(right, bottom, left, bottom);
  Line(left, bottom, left, top);
}

void Surface::Bar(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, kRightmost);
  bottom = std::min(bottom, kLowest);
  // A bar wholly off the surface draws nothing (and must not address past its last row).
  if (left > right || top > bottom) return;
  for (int y = top; y <= bottom; ++y) {
    std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(IndexOf(left, y)), right - left + 1,
                fillColour_);
  }
  changes_.MarkRows(top, bottom);
}

// A glyph wholly on the surface: each row's eight pixels are blended in one go.
void Surface::DrawGlyph(int x, int y, const uint8_t* glyph) {
  const uint64_t colour = colour_ * uint64_t{0x0101010101010101};
  uint8_t* row = pixels_.data() + IndexOf(x, y);
  for (int r = 0; r < 8; ++r, row += kScreenWidth) {
    const uint64_t mask = kGlyphRowMasks[glyph[r]];
    if (mask == 0) continue;
    uint64_t cells;
    std::memcpy(&cells, row, sizeof cells);
    cells = (cells & ~mask) | (colour & mask);
    std::memcpy(row, &cells, sizeof cells);
  }
}

// A glyph that runs over an edge: only its rows and columns on the surface.
void Surface::DrawClippedGlyph(int x, int y, const uint8_t* glyph) {
  const int firstRow = std::max(0, -y);
  const int lastRow = std::min(7, kLowest - y);
  const int firstColumn = std::max(0, -x);
  const int lastColumn = std::min(7, kRightmost - x);
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int c = firstColumn; c <= lastColumn; ++c) {
      if (glyph[r] & (0x80u >> c)) pixels_[IndexOf(x + c, y + r)] = colour_;
    }
  }
}

void Surface::OutText(int x, int y, std::string_view text) {
  if (text.empty() || y > kLowest || y < -7) return;
  const bool rowsInside = y >= 0 && y <= kLowest - 7;
  int64_t left = x;
  for (const char c : text) {
    if (left > kRightmost) break;
    if (left >= -7) {
      const uint8_t* glyph = Glyph(static_cast<uint8_t>(c));
      const auto cellX = static_cast<int>(left);
      if (rowsInside && cellX >= 0 && cellX <= kRightmost - 7) {
        DrawGlyph(cellX, y, glyph);
      } else {
        DrawClippedGlyph(cellX, y, glyph);
      }
    }
    left += 8;
  }
  changes_.MarkRows(std::max(y, 0), std::min(y + 7, kLowest));
}

void Surface::SetPalette(int index, Rgb6 colour) {
  palette_[static_cast<std::size_t>(index & 0xFF)] =
      Rgb6{static_cast<uint8_t>(colour.r & 63), static_cast<uint8_t>(colour.g & 63),
           static_cast<uint8_t>(colour.b & 63)};
  changes_.MarkPalette();
}

Rgb6 Surface::ShownColor(int index) const {
  index &= 0xFF;
  // The 16-colour adapter shows entry 0 in the background colour's entry.
  if (index == 0 && maxColor_ == 15) return palette_[static_cast<std::size_t>(backgroundIndex_)];
  return palette_[static_cast<std::size_t>(index)];
}

Frame Surface::Capture() const {
  Frame frame;
  frame.pixels = pixels_;
  for (int i = 0; i < 256; ++i) frame.palette[static_cast<std::size_t>(i)] = ShownColor(i);
  return frame;
}

void Surface::ToRgb(uint8_t* rgb) const {
  std::array<std::array<uint8_t, 3>, 256> lookup;
  for (int i = 0; i < 256; ++i) {
    const Rgb6 c = ShownColor(i);
    lookup[static_cast<std::size_t>(i)] = {Expand6To8(c.r), Expand6To8(c.g), Expand6To8(c.b)};
  }
  for (const uint8_t index : pixels_) {
    const auto& c = lookup[index];
    *rgb++ = c[0];
    *rgb++ = c[1];
    *rgb++ = c[2];
  }
}

}  // namespace wb
