#include "platform/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
}

void Surface::Close() {
  open_ = false;
}

void Surface::SetBackgroundColor(int colour) {
  backgroundIndex_ = colour & 0xFF;
}

void Surface::Clear() {
  pixels_.fill(0);
  penX_ = penY_ = 0;
}

void Surface::PutPixel(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  pixels_[static_cast<std::size_t>(y) * kScreenWidth + x] = static_cast<uint8_t>(colour);
}

uint8_t Surface::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
  return pixels_[static_cast<std::size_t>(y) * kScreenWidth + x];
}

// Bresenham from the first point to the second, both end points drawn; the pattern's bit 15
// decides the first pixel, then bit 14, and so on, repeating every 16 pixels.
void Surface::Line(int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  int step = 0;
  for (;;) {
    if (pattern_ & (0x8000u >> (step & 15))) PutPixel(x1, y1, colour_);
    ++step;
    if (x1 == x2 && y1 == y2) break;
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x1 += sx;
    }
    if (doubled <= dx) {
      error += dx;
      y1 += sy;
    }
  }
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
  right = std::min(right, kScreenWidth - 1);
  bottom = std::min(bottom, kScreenHeight - 1);
  // A bar wholly off the surface draws nothing (and must not address past its last row).
  if (left > right || top > bottom) return;
  for (int y = top; y <= bottom; ++y) {
    std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * kScreenWidth + left,
                right - left + 1, fillColour_);
  }
}

void Surface::OutText(int x, int y, std::string_view text) {
  for (const char c : text) {
    const uint8_t* glyph = Glyph(static_cast<uint8_t>(c));
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        if (glyph[row] & (0x80u >> column)) PutPixel(x + column, y + row, colour_);
      }
    }
    x += 8;
  }
}

void Surface::SetPalette(int index, Rgb6 colour) {
  palette_[static_cast<std::size_t>(index & 0xFF)] =
      Rgb6{static_cast<uint8_t>(colour.r & 63), static_cast<uint8_t>(colour.g & 63),
           static_cast<uint8_t>(colour.b & 63)};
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
