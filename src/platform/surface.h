// The program's drawing surface: 640x480 colour indices, a 256-entry palette of 6-bit
// components, the drawing state and the primitives every screen draws with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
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

// What was drawn since a display last showed the surface: the rows drawn on (whether or not
// their pixels took other values), in each of them the columns from the leftmost to the
// rightmost drawn on, and whether the palette or the background was set. The display that
// shows the surface reads this record, copies or converts only what it names, and resets it;
// there is one such display at a time.
class SurfaceChanges {
 public:
  bool Any() const { return paletteChanged_ || top_ <= bottom_; }
  bool PaletteChanged() const { return paletteChanged_; }
  bool RowChanged(int y) const {
    return (rows_[static_cast<std::size_t>(y) / 64] >> (static_cast<unsigned>(y) % 64)) & 1u;
  }
  // The leftmost and the rightmost column drawn on in row y; Left(y) > Right(y) when none was.
  int Left(int y) const { return left_[static_cast<std::size_t>(y)]; }
  int Right(int y) const { return right_[static_cast<std::size_t>(y)]; }
  // The first and the last row drawn on; Top() > Bottom() when none was.
  int Top() const { return top_; }
  int Bottom() const { return bottom_; }
  // Calls visit(top, bottom) for every run of rows drawn on, from the top down.
  template <typename Visit>
  void ForEachRun(Visit visit) const {
    int y = top_;
    while (y <= bottom_) {
      if (!RowChanged(y)) {
        ++y;
        continue;
      }
      int end = y;
      while (end < bottom_ && RowChanged(end + 1)) ++end;
      visit(y, end);
      y = end + 1;
    }
  }

  // Columns left..right of rows top..bottom, which the caller has clipped to the surface.
  void MarkArea(int top, int bottom, int left, int right) {
    // After a clear every pixel is named already, and a full draw marks thousands of areas.
    if (everything_ || top > bottom || left > right) return;
    const auto firstWord = static_cast<std::size_t>(top) / 64;
    const auto lastWord = static_cast<std::size_t>(bottom) / 64;
    const uint64_t firstBits = ~uint64_t{0} << (static_cast<unsigned>(top) % 64);
    const uint64_t lastBits = ~uint64_t{0} >> (63 - static_cast<unsigned>(bottom) % 64);
    if (firstWord == lastWord) {
      rows_[firstWord] |= firstBits & lastBits;
    } else {
      MarkWords(firstWord, firstBits, lastWord, lastBits);
    }
    MarkColumns(top, bottom, static_cast<int16_t>(left), static_cast<int16_t>(right));
    top_ = top < top_ ? top : top_;
    bottom_ = bottom > bottom_ ? bottom : bottom_;
  }
  void MarkAll() {
    MarkArea(0, kScreenHeight - 1, 0, kScreenWidth - 1);
    everything_ = true;
  }
  void MarkPalette() { paletteChanged_ = true; }
  void Reset();

 private:
  void MarkWords(std::size_t firstWord, uint64_t firstBits, std::size_t lastWord,
                 uint64_t lastBits);
  void MarkColumns(int top, int bottom, int16_t left, int16_t right) {
    for (auto y = static_cast<std::size_t>(top); y <= static_cast<std::size_t>(bottom); ++y) {
      left_[y] = left < left_[y] ? left : left_[y];
      right_[y] = right > right_[y] ? right : right_[y];
    }
  }

  std::array<uint64_t, (kScreenHeight + 63) / 64> rows_{};  // bit y % 64 of word y / 64
  std::array<int16_t, kScreenHeight> left_ = NoColumns(kScreenWidth);
  std::array<int16_t, kScreenHeight> right_ = NoColumns(-1);
  int top_ = kScreenHeight;
  int bottom_ = -1;
  bool paletteChanged_ = false;
  bool everything_ = false;  // every pixel of every row is marked

  static constexpr std::array<int16_t, kScreenHeight> NoColumns(int16_t value) {
    std::array<int16_t, kScreenHeight> columns{};
    columns.fill(value);
    return columns;
  }
};

class ColumnGraph;

// What the clear before a full draw does with the inside of a bar's rows: paints it in the
// bar's colour, or leaves it to the draw, which paints every pixel of the bar itself.
enum class BarInside { kPainted, kLeftToTheDraw };

// A rectangle between two corners, its edges included, and a colour; empty when
// left > right or top > bottom.
struct ColouredRect {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
  int colour = 0;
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
  // The pixels of Clear, then of Rectangle with `frame`'s corners in solid lines of its
  // colour, then of a Bar of `bar` in its colour (none when bar is empty), each written once:
  // a full draw's clear paints the program's frame and a screen's graph background in the
  // same pass, row by row, instead of the clear, the lines and the bar each writing them. The
  // drawing state stays; the pen goes to 0,0 and the record of changes names every row, as
  // after Clear.
  // With BarInside::kLeftToTheDraw, the 32-byte vectors of the bar's rows that lie wholly
  // inside the bar may keep what they held, for the draw that follows to paint.
  void ClearWithFrameAndBar(const ColouredRect& frame, const ColouredRect& bar,
                            BarInside inside = BarInside::kPainted);

  void PutPixel(int x, int y, int colour);
  // A picture of width x height colour indices, row by row, its top-left pixel at (x, y).
  void PutImage(int x, int y, int width, int height, std::span<const uint8_t> colours);
  uint8_t Pixel(int x, int y) const;
  // Bresenham from the first point to the second, both end points drawn; the pattern's bit 15
  // decides the first pixel, then bit 14, and so on, repeating every 16 pixels. Only the
  // part on the surface costs time, however far off it the end points lie.
  void Line(int x1, int y1, int x2, int y2);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(int left, int top, int right, int bottom);
  void Bar(int left, int top, int right, int bottom);
  // Columns left..right of the graph's rows (platform/column_graph.h), every pixel of them.
  void PaintColumnGraph(const ColumnGraph& graph, int left, int right);
  // Transparent 8x8 text: only the glyphs' set pixels are drawn, in the drawing colour.
  void OutText(int x, int y, std::string_view text);

  void SetPalette(int index, Rgb6 colour);
  // The colour an index shows, background mapping included.
  Rgb6 ShownColor(int index) const;

  const uint8_t* Pixels() const { return pixels_.data(); }
  Frame Capture() const;
  // 640*480*3 bytes of 8-bit red, green, blue.
  void ToRgb(uint8_t* rgb) const;

  // What was drawn since the last ResetChanges (Open and Clear count as every row). The
  // record is the showing display's bookkeeping, not part of the picture, so a display that
  // holds the surface as const resets it.
  const SurfaceChanges& Changes() const { return changes_; }
  void ResetChanges() const { changes_.Reset(); }

 private:
  void HorizontalLine(int x1, int x2, int y);
  void VerticalLine(int x, int y1, int y2);
  void SlopedLine(int x1, int y1, int x2, int y2);
  void OutClippedText(int x, int y, std::string_view text);
  void DrawGlyphs(int x, int y, std::string_view text);
  void DrawClippedGlyph(int x, int y, const uint8_t* glyph);
  void DrawClippedGlyphs(int x, int y, std::string_view text, int64_t first, int64_t last);

  bool open_ = false;
  int maxColor_ = 15;
  uint8_t colour_ = 15;
  uint8_t fillColour_ = 15;
  uint16_t pattern_ = 0xFFFF;
  int backgroundIndex_ = 0;
  int penX_ = 0, penY_ = 0;
  alignas(64) std::array<uint8_t, kPixelCount> pixels_{};  // rows of whole vectors
  std::array<Rgb6, 256> palette_{};
  mutable SurfaceChanges changes_;
};

// The one surface the program draws on.
Surface& Screen();

// The standard 16-colour palette of the VGA adapter.
extern const std::array<Rgb6, 16> kStandardPalette16;

// 6-bit component to 8-bit, rounded.
uint8_t Expand6To8(uint8_t v);

}  // namespace wb
