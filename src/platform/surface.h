// The program's drawing surface: 640x480 colour indices, a 256-entry palette of 6-bit
// components, the drawing state and the primitives every screen draws with.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace wb {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kPixelCount = kScreenWidth * kScreenHeight;

struct Rgb6 {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb6&) const = default;
};

// The line patterns the screens use (a set bit draws; bit 15 is the first pixel).
inline constexpr uint16_t kDottedLine = 0xCCCC;
inline constexpr uint16_t kDashedLine = 0xF8F8;

// A captured frame: the indices and the palette as shown.
struct Frame {
  std::array<uint8_t, kPixelCount> pixels{};
  std::array<Rgb6, 256> palette{};
  uint8_t At(int x, int y) const { return pixels[y * kScreenWidth + x]; }
};

class Surface {
 public:
  // Opens the surface with 16 (maxColor 15) or 256 (maxColor 255) colour indices: all pixels
  // 0, the standard 16-colour palette in entries 0..15 (the rest black), default drawing state.
  void Open(int maxColor);
  void Close();
  bool IsOpen() const { return open_; }
  int MaxColor() const { return maxColor_; }

  void SetColor(int colour) { colour_ = static_cast<uint8_t>(colour); }
  int Color() const { return colour_; }
  void SetFillColor(int colour) { fillColour_ = static_cast<uint8_t>(colour); }
  void SetSolidLine() { pattern_ = 0xFFFF; }
  void SetLinePattern(uint16_t pattern) { pattern_ = pattern; }
  // On the 16-colour surface entry 0 then shows the colour of entry `colour`, as the VGA
  // adapter did; on the 256-colour surface the palette is loaded explicitly instead.
  void SetBackgroundColor(int colour);
  void Clear();

  void PutPixel(int x, int y, int colour);
  uint8_t Pixel(int x, int y) const;
  void Line(int x1, int y1, int x2, int y2);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(int left, int top, int right, int bottom);
  void Bar(int left, int top, int right, int bottom);
  // Transparent 8x8 text: only the glyphs' set pixels are drawn, in the drawing colour.
  void OutText(int x, int y, std::string_view text);

  void SetPalette(int index, Rgb6 colour);
  // The colour an index shows, background mapping included.
  Rgb6 ShownColor(int index) const;

  const uint8_t* Pixels() const { return pixels_.data(); }
  Frame Capture() const;
  // 640*480*3 bytes of 8-bit red, green, blue.
  void ToRgb(uint8_t* rgb) const;

 private:
  bool open_ = false;
  int maxColor_ = 15;
  uint8_t colour_ = 15;
  uint8_t fillColour_ = 15;
  uint16_t pattern_ = 0xFFFF;
  int backgroundIndex_ = 0;
  int penX_ = 0, penY_ = 0;
  std::array<uint8_t, kPixelCount> pixels_{};
  std::array<Rgb6, 256> palette_{};
};

// The one surface the program draws on.
Surface& Screen();

// The standard 16-colour palette of the VGA adapter.
extern const std::array<Rgb6, 16> kStandardPalette16;

// 6-bit component to 8-bit, rounded.
uint8_t Expand6To8(uint8_t v);

}  // namespace wb
