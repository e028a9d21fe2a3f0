#include "platform/surface.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/font8x8.h"
#include "platform/pixel_vectors.h"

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

// Sets count (1..640) bytes from row on. Screens fill many short runs (narrow bars, one row
// each), so the bytes go out as overlapping 8- and 4-byte stores rather than a call per row.
[[gnu::noinline]] void FillLongRow(uint8_t* row, std::size_t count, uint8_t value) {
  std::memset(row, value, count);
}

// Copies a picture's row: the library's copy, which the compiler would otherwise replace by
// a string move that starts slowly, for rows of a few hundred bytes.
[[gnu::noinline]] void CopyRow(uint8_t* to, const uint8_t* from, std::size_t count) {
  std::memcpy(to, from, count);
}

void FillRow(uint8_t* row, std::size_t count, uint8_t value) {
  const uint64_t eight = value * uint64_t{0x0101010101010101};
  if (count >= 64) {
    FillLongRow(row, count, value);
  } else if (count >= 8) {
    uint8_t* const lastEight = row + count - 8;
    for (; row < lastEight; row += 8) std::memcpy(row, &eight, 8);
    std::memcpy(lastEight, &eight, 8);
  } else if (count >= 4) {
    const auto four = static_cast<uint32_t>(eight);
    std::memcpy(row, &four, 4);
    std::memcpy(row + count - 4, &four, 4);
  } else {
    row[0] = value;
    row[count / 2] = value;
    row[count - 1] = value;
  }
}

// A patterned straight run of `count` pixels from `pixel` on, `stride` apart, whose first pixel
// is step `firstStep` of its line. The pattern repeats every 16 steps, so the offsets of its
// set bits within a period are found once and each period stores only those pixels.
void StorePattern(uint8_t* pixel, std::ptrdiff_t stride, int64_t firstStep, int64_t count,
                  uint16_t pattern, uint8_t colour) {
  const auto rotated = static_cast<uint16_t>(std::rotl(pattern, static_cast<int>(firstStep & 15)));
  std::array<int, 16> steps{};
  std::array<std::ptrdiff_t, 16> offsets{};
  int drawn = 0;
  for (int j = 0; j < 16; ++j) {
    if (!(rotated & (0x8000u >> j))) continue;
    steps[static_cast<std::size_t>(drawn)] = j;
    offsets[static_cast<std::size_t>(drawn++)] = j * stride;
  }
  int64_t k = 0;
  for (; k + 16 <= count; k += 16, pixel += 16 * stride) {
    for (int i = 0; i < drawn; ++i) pixel[offsets[static_cast<std::size_t>(i)]] = colour;
  }
  for (int i = 0; i < drawn && steps[static_cast<std::size_t>(i)] < count - k; ++i) {
    pixel[offsets[static_cast<std::size_t>(i)]] = colour;
  }
}

// Bresenham's loop from step `first` to step `last`, all of whose pixels lie on the surface,
// in the unified form of both axes: the error term falls by `minor` every step and rises by
// `major` when the minor coordinate steps too.
struct LineWalk {
  std::ptrdiff_t index;  // of the pixel of step `first`
  std::ptrdiff_t majorStride;
  std::ptrdiff_t minorStride;
  int64_t error;  // at step `first`
  int64_t major;
  int64_t minor;
  int64_t first;
  int64_t last;
};

template <bool kSolid>
void Walk(uint8_t* pixels, LineWalk walk, uint16_t pattern, uint8_t colour) {
  std::ptrdiff_t index = walk.index;
  int64_t error = walk.error;
  for (int64_t k = walk.first; k <= walk.last; ++k) {
    if (kSolid || ((pattern >> (15 - (k & 15))) & 1u)) pixels[index] = colour;
    const int64_t doubled = 2 * error;
    error -= walk.minor;
    if (doubled <= walk.major) {
      error += walk.major;
      index += walk.minorStride;
    }
    index += walk.majorStride;
  }
}

// a / b for a >= 0 and b > 0; in 32 bits, which divide several times faster, whenever the
// numbers fit (for every line that starts and ends within a few million pixels).
int64_t Quotient(int64_t a, int64_t b) {
  if (a < (int64_t{1} << 32)) return static_cast<uint32_t>(a) / static_cast<uint32_t>(b);
  return a / b;
}

// ceil(excess / doubledMinor) for a positive excess, else 0.
int64_t MajorStepsBeforeMinorStep(int64_t excess, int64_t doubledMinor) {
  return excess > 0 ? Quotient(excess + doubledMinor - 1, doubledMinor) : 0;
}

// A solid line whose runs (pixels that share the minor coordinate) are long: each run is
// one fill, a row on a shallow line and a column on a steep one.
//
// With D = 2 * minor and excess = 2e - major at a run's first step (e its error term), the
// run has j + 1 pixels, j = ceil(excess / D) (0 when excess <= 0), and the next run's excess
// is excess + 2 * major - (j + 1) * D. From the second run on, with r = j * D - excess in
// [0, D) and 2 * major - D = Q * D + R, the next run has j = Q + 1 and r += D - R when r < R,
// else j = Q and r -= R: one division per line instead of one per run.
void WalkRuns(uint8_t* pixels, LineWalk walk, uint8_t colour) {
  const int64_t doubledMinor = 2 * walk.minor;
  const int64_t quotient = Quotient(2 * walk.major - doubledMinor, doubledMinor);
  const int64_t remainder = 2 * walk.major - doubledMinor - quotient * doubledMinor;
  std::ptrdiff_t index = walk.index;
  int64_t excess = 2 * walk.error - walk.major;
  int64_t majorSteps = MajorStepsBeforeMinorStep(excess, doubledMinor);
  int64_t rest = -1;  // r, known from the second run on
  for (int64_t k = walk.first; k <= walk.last;) {
    const int64_t run = std::min(majorSteps + 1, walk.last - k + 1);
    if (walk.majorStride == 1 || walk.majorStride == -1) {
      const std::ptrdiff_t start = walk.majorStride > 0 ? index : index - (run - 1);
      FillRow(pixels + start, static_cast<std::size_t>(run), colour);
    } else {
      uint8_t* pixel = pixels + index;
      for (int64_t i = 0; i < run; ++i, pixel += walk.majorStride) *pixel = colour;
    }
    index += run * walk.majorStride + walk.minorStride;
    k += run;
    if (rest < 0) {
      excess += 2 * walk.major - (majorSteps + 1) * doubledMinor;
      majorSteps = MajorStepsBeforeMinorStep(excess, doubledMinor);
      rest = majorSteps * doubledMinor - excess;
    } else if (rest < remainder) {
      majorSteps = quotient + 1;
      rest += doubledMinor - remainder;
    } else {
      majorSteps = quotient;
      rest -= remainder;
    }
  }
}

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

// Sets the bytes of the eight from `cells` on that `mask` selects to colour.
void BlendEight(uint8_t* cells, uint64_t mask, uint8_t colour) {
  const uint64_t eight = colour * uint64_t{0x0101010101010101};
  uint64_t bytes;
  std::memcpy(&bytes, cells, sizeof bytes);
  bytes = (bytes & ~mask) | (eight & mask);
  std::memcpy(cells, &bytes, sizeof bytes);
}

}  // namespace

#if defined(WB_AVX2_PATHS)
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// Rows of more than one word of the record: the rows in between are wholly drawn on.
void SurfaceChanges::MarkWords(std::size_t firstWord, uint64_t firstBits, std::size_t lastWord,
                               uint64_t lastBits) {
  rows_[firstWord] |= firstBits;
  for (std::size_t word = firstWord + 1; word < lastWord; ++word) rows_[word] = ~uint64_t{0};
  rows_[lastWord] |= lastBits;
}

void SurfaceChanges::Reset() {
  rows_.fill(0);
  left_.fill(kScreenWidth);
  right_.fill(-1);
  top_ = kScreenHeight;
  bottom_ = -1;
  paletteChanged_ = false;
  everything_ = false;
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

namespace {

constexpr int kRowVectors = kScreenWidth / 32;
static_assert(kScreenWidth % 32 == 0);

// A row of 32-byte vectors that are all zero but the first and the last, the vectors `first`
// and `last`, and those between these two, which all take one colour (1 <= first <= last
// <= kRowVectors - 2): a row of the frame's sides and a bar between them.
struct RowShape {
  int first = 1;
  int last = 1;
  bool inside = true;  // false: the vectors between first and last are left as they are
};

#if defined(WB_AVX2_PATHS)
// Stores `row`, of the given shape, over rows top..bottom with every vector held in a
// register: a load between the stores (of a copy of the row, say) waits on the stores before
// it wherever the two lie a multiple of 4 KB apart, which costs more than the stores. The
// empty asm keeps the compiler from turning the zero runs back into calls.
[[gnu::target("avx2")]] void StoreShapedRowsAvx2(uint8_t* pixels, const uint8_t* row,
                                                 RowShape shape, int top, int bottom) {
  const auto* vectors = reinterpret_cast<const __m256i*>(row);
  const __m256i head = _mm256_load_si256(vectors);
  const __m256i tail = _mm256_load_si256(vectors + kRowVectors - 1);
  const __m256i firstEdge = _mm256_load_si256(vectors + shape.first);
  const __m256i lastEdge = _mm256_load_si256(vectors + shape.last);
  const __m256i inside =
      _mm256_set1_epi8(static_cast<char>(row[32 * std::min(shape.first + 1, shape.last)]));
  __m256i zero = _mm256_setzero_si256();
  for (int y = top; y <= bottom; ++y) {
    auto* to = reinterpret_cast<__m256i*>(pixels + IndexOf(0, y));
    _mm256_storeu_si256(to, head);
    for (int i = 1; i < shape.first; ++i) {
      asm("" : "+x"(zero));
      _mm256_storeu_si256(to + i, zero);
    }
    _mm256_storeu_si256(to + shape.first, firstEdge);
    if (shape.inside) {
      for (int i = shape.first + 1; i < shape.last; ++i) _mm256_storeu_si256(to + i, inside);
    }
    _mm256_storeu_si256(to + shape.last, lastEdge);
    for (int i = shape.last + 1; i < kRowVectors - 1; ++i) {
      asm("" : "+x"(zero));
      _mm256_storeu_si256(to + i, zero);
    }
    _mm256_storeu_si256(to + kRowVectors - 1, tail);
  }
}
#endif

// Stores `row`, of the given shape, over rows top..bottom (none when top > bottom).
void StoreShapedRows(uint8_t* pixels, const uint8_t* row, [[maybe_unused]] RowShape shape, int top,
                     int bottom) {
#if defined(WB_AVX2_PATHS)
  if (HasAvx2()) {
    StoreShapedRowsAvx2(pixels, row, shape, top, bottom);
    return;
  }
#endif
  const auto left = static_cast<std::size_t>(shape.inside ? kScreenWidth : 32 * (shape.first + 1));
  const auto right = static_cast<std::size_t>(shape.inside ? kScreenWidth : 32 * shape.last);
  for (int y = top; y <= bottom; ++y) {
    std::memcpy(pixels + IndexOf(0, y), row, left);
    std::memcpy(pixels + IndexOf(right, y), row + right, kScreenWidth - right);
  }
}

bool Empty(const ColouredRect& rect) {
  return rect.left > rect.right || rect.top > rect.bottom;
}

// Whether the one-pass clear can paint this frame and bar: the frame's sides in the first
// and the last vector of their rows, its top and bottom rows on the surface, and the bar, if
// any, inside the frame and clear of those vectors.
bool FitsOnePass(const ColouredRect& frame, const ColouredRect& bar) {
  const bool frameFits = frame.left >= 0 && frame.left < 32 && frame.right >= kScreenWidth - 32 &&
                         frame.right <= kRightmost && frame.top >= 0 && frame.top < frame.bottom &&
                         frame.bottom <= kLowest;
  return frameFits && (Empty(bar) || (bar.left >= 32 && bar.right < kScreenWidth - 32 &&
                                      bar.top > frame.top && bar.bottom < frame.bottom));
}

}  // namespace

void Surface::ClearWithFrameAndBar(const ColouredRect& frame, const ColouredRect& bar,
                                   BarInside inside) {
  if (!FitsOnePass(frame, bar)) {
    // The same pixels, drawn one after the other.
    const uint8_t colour = colour_, fill = fillColour_;
    const uint16_t pattern = pattern_;
    Clear();
    SetSolidLine();
    SetColor(frame.colour);
    Rectangle(frame.left, frame.top, frame.right, frame.bottom);
    if (!Empty(bar)) {
      SetFillColor(bar.colour);
      Bar(bar.left, bar.top, bar.right, bar.bottom);
    }
    colour_ = colour;
    fillColour_ = fill;
    pattern_ = pattern;
    penX_ = penY_ = 0;
    return;
  }
  uint8_t* const pixels = pixels_.data();
  alignas(32) std::array<uint8_t, kScreenWidth> row{};
  // Above the frame, its top row, and below its bottom row.
  std::memset(pixels, 0, IndexOf(0, frame.top));
  std::fill(row.begin() + frame.left, row.begin() + frame.right + 1,
            static_cast<uint8_t>(frame.colour));
  std::memcpy(pixels + IndexOf(0, frame.top), row.data(), row.size());
  std::memcpy(pixels + IndexOf(0, frame.bottom), row.data(), row.size());
  std::memset(pixels + IndexOf(0, frame.bottom + 1), 0, kPixelCount - IndexOf(0, frame.bottom + 1));
  // Between them the sides, and the bar's rows.
  row.fill(0);
  row[static_cast<std::size_t>(frame.left)] = static_cast<uint8_t>(frame.colour);
  row[static_cast<std::size_t>(frame.right)] = static_cast<uint8_t>(frame.colour);
  if (Empty(bar)) {
    StoreShapedRows(pixels, row.data(), {}, frame.top + 1, frame.bottom - 1);
  } else {
    StoreShapedRows(pixels, row.data(), {}, frame.top + 1, bar.top - 1);
    StoreShapedRows(pixels, row.data(), {}, bar.bottom + 1, frame.bottom - 1);
    std::fill(row.begin() + bar.left, row.begin() + bar.right + 1,
              static_cast<uint8_t>(bar.colour));
    StoreShapedRows(pixels, row.data(),
                    {bar.left / 32, bar.right / 32, inside == BarInside::kPainted}, bar.top,
                    bar.bottom);
  }
  penX_ = penY_ = 0;
  changes_.MarkAll();
}

void Surface::PutPixel(int x, int y, int colour) {
  if (!OnSurface(x, y)) return;
  pixels_[IndexOf(x, y)] = static_cast<uint8_t>(colour);
  changes_.MarkArea(y, y, x, x);
}

uint8_t Surface::Pixel(int x, int y) const {
  if (!OnSurface(x, y)) return 0;
  return pixels_[IndexOf(x, y)];
}

void Surface::PutImage(int x, int y, int width, int height, std::span<const uint8_t> colours) {
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + width - 1, kRightmost);
  const int64_t top = std::max<int64_t>(y, 0);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + height - 1, kLowest);
  if (left > right || top > bottom ||
      colours.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return;
  }
  const auto count = static_cast<std::size_t>(right - left + 1);
  const uint8_t* from = colours.data() + (top - y) * width + (left - x);
  for (int64_t row = top; row <= bottom; ++row, from += width) {
    CopyRow(pixels_.data() + IndexOf(left, row), from, count);
  }
  changes_.MarkArea(static_cast<int>(top), static_cast<int>(bottom), static_cast<int>(left),
                    static_cast<int>(right));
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
    FillRow(pixels_.data() + IndexOf(left, y),
            static_cast<std::size_t>(std::abs(lastX - firstX) + 1), colour_);
  } else {
    StorePattern(pixels_.data() + IndexOf(firstX, y), step, visible.first,
                 visible.last - visible.first + 1, pattern_, colour_);
  }
  changes_.MarkArea(y, y, static_cast<int>(std::min(firstX, lastX)),
                    static_cast<int>(std::max(firstX, lastX)));
}

void Surface::VerticalLine(int x, int y1, int y2) {
  if (x < 0 || x > kRightmost) return;
  const int step = y1 <= y2 ? 1 : -1;
  const int64_t steps = std::abs(int64_t{y2} - y1);
  const StepRange visible = StepsInside(y1, step, steps, kLowest);
  if (visible.Empty()) return;
  const std::ptrdiff_t stride = step * kScreenWidth;
  uint8_t* pixel = pixels_.data() + IndexOf(x, y1 + step * visible.first);
  const uint8_t colour = colour_;
  if (pattern_ == 0xFFFF) {
    for (int64_t k = visible.first; k <= visible.last; ++k, pixel += stride) *pixel = colour;
  } else {
    StorePattern(pixel, stride, visible.first, visible.last - visible.first + 1, pattern_, colour);
  }
  const auto firstY = static_cast<int>(y1 + step * visible.first);
  const auto lastY = static_cast<int>(y1 + step * visible.last);
  changes_.MarkArea(std::min(firstY, lastY), std::max(firstY, lastY), x, x);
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
  const bool clipped = run.first != 0 || run.last != steps;
  const int64_t firstMajor = majorStart + majorStep * run.first;
  const int64_t firstMinor =
      clipped ? minorStart + minorStep * static_cast<int64_t>(line.MinorSteps(firstStep))
              : minorStart;
  const int64_t lastMajor = majorStart + majorStep * run.last;
  const int64_t lastMinor = clipped ? minorStart + minorStep * static_cast<int64_t>(line.MinorSteps(
                                                                   static_cast<uint64_t>(run.last)))
                                    : (xMajor ? y2 : x2);
  const int64_t firstX = xMajor ? firstMajor : firstMinor;
  const int64_t firstY = xMajor ? firstMinor : firstMajor;
  const int64_t lastX = xMajor ? lastMajor : lastMinor;
  const int64_t lastY = xMajor ? lastMinor : lastMajor;

  const LineWalk walk{
      static_cast<std::ptrdiff_t>(IndexOf(firstX, firstY)),
      xMajor ? majorStep : majorStep * kScreenWidth,
      xMajor ? minorStep * kScreenWidth : minorStep,
      clipped ? line.ErrorAt(firstStep)
              : static_cast<int64_t>(line.major) - static_cast<int64_t>(line.minor),
      static_cast<int64_t>(line.major),
      static_cast<int64_t>(line.minor),
      run.first,
      run.last,
  };
  if (pattern_ != 0xFFFF) {
    Walk<false>(pixels_.data(), walk, pattern_, colour_);
  } else if (4 * walk.minor <= walk.major) {
    WalkRuns(pixels_.data(), walk, colour_);
  } else {
    Walk<true>(pixels_.data(), walk, pattern_, colour_);
  }
  changes_.MarkArea(
      static_cast<int>(std::min(firstY, lastY)), static_cast<int>(std::max(firstY, lastY)),
      static_cast<int>(std::min(firstX, lastX)), static_cast<int>(std::max(firstX, lastX)));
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
  const int width = right - left + 1;
  const uint8_t colour = fillColour_;
  uint8_t* row = pixels_.data() + IndexOf(left, top);
  if (width < 8 && left + 8 <= kScreenWidth) {
    // A narrow bar (the Engine's held area is columns of five): one 8-byte blend per row,
    // which writes the bytes after the bar back as they were.
    const uint64_t mask = kGlyphRowMasks[(0xFF00u >> width) & 0xFFu];
    for (int y = top; y <= bottom; ++y, row += kScreenWidth) BlendEight(row, mask, colour);
  } else {
    for (int y = top; y <= bottom; ++y, row += kScreenWidth) {
      FillRow(row, static_cast<std::size_t>(width), colour);
    }
  }
  changes_.MarkArea(top, bottom, left, right);
}

// Every glyph row of the font as its byte mask (see kGlyphRowMasks), glyph by glyph.
const std::array<uint64_t, 256 * 8>& FontRowMasks() {
  static const std::array<uint64_t, 256 * 8> masks = [] {
    std::array<uint64_t, 256 * 8> table{};
    const uint8_t* font = GlyphTable();
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = kGlyphRowMasks[font[i]];
    return table;
  }();
  return masks;
}

#if defined(WB_AVX2_PATHS)
namespace {

// Four glyphs at a time with 32-byte vectors, for as many whole fours as text holds; returns
// how many characters it drew. Each glyph's eight row masks are 64 bytes, two vectors of four
// rows; four glyphs' vectors transposed give each row's 32-byte mask.
[[gnu::target("avx2")]] std::size_t DrawGlyphQuads(uint8_t* cell, const uint64_t* masks,
                                                   std::string_view text, uint8_t colour) {
  const __m256i colours = _mm256_set1_epi8(static_cast<char>(colour));
  std::size_t i = 0;
  for (; i + 3 < text.size(); i += 4, cell += 32) {
    const uint64_t* glyphs[4];
    for (std::size_t g = 0; g < 4; ++g) glyphs[g] = masks + 8 * static_cast<uint8_t>(text[i + g]);
    for (int half = 0; half < 2; ++half) {
      __m256i four[4];
      for (std::size_t g = 0; g < 4; ++g) {
        four[g] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(glyphs[g] + 4 * half));
      }
      const __m256i a = four[0], b = four[1], c = four[2], d = four[3];
      const __m256i ab02 = _mm256_unpacklo_epi64(a, b);  // a0 b0 a2 b2
      const __m256i ab13 = _mm256_unpackhi_epi64(a, b);  // a1 b1 a3 b3
      const __m256i cd02 = _mm256_unpacklo_epi64(c, d);
      const __m256i cd13 = _mm256_unpackhi_epi64(c, d);
      const __m256i rows[4] = {
          _mm256_permute2x128_si256(ab02, cd02, 0x20), _mm256_permute2x128_si256(ab13, cd13, 0x20),
          _mm256_permute2x128_si256(ab02, cd02, 0x31), _mm256_permute2x128_si256(ab13, cd13, 0x31)};
      uint8_t* row = cell + 4 * half * kScreenWidth;
      for (const __m256i& mask : rows) {
        auto* target = reinterpret_cast<__m256i*>(row);
        _mm256_storeu_si256(target, _mm256_blendv_epi8(_mm256_loadu_si256(target), colours, mask));
        row += kScreenWidth;
      }
    }
  }
  return i;
}

}  // namespace
#endif

// Characters whose cells lie wholly on the surface, from (x, y) on: each glyph row's eight
// pixels are blended in one go, four or two glyphs at a time where the machine has 32- or
// 16-byte vectors.
void Surface::DrawGlyphs(int x, int y, std::string_view text) {
  const uint64_t* masks = FontRowMasks().data();
  const uint64_t eight = colour_ * uint64_t{0x0101010101010101};
  uint8_t* cell = pixels_.data() + IndexOf(x, y);
  std::size_t i = 0;
#if defined(WB_AVX2_PATHS)
  if (text.size() >= 4 && HasAvx2()) {
    i = DrawGlyphQuads(cell, masks, text, colour_);
    cell += 8 * i;
  }
#endif
#if defined(WB_SSE2_PATHS)
  const __m128i sixteen = _mm_set1_epi8(static_cast<char>(colour_));
  for (; i + 1 < text.size(); i += 2, cell += 16) {
    const uint64_t* left = masks + 8 * static_cast<uint8_t>(text[i]);
    const uint64_t* right = masks + 8 * static_cast<uint8_t>(text[i + 1]);
    uint8_t* row = cell;
    for (int r = 0; r < 8; ++r, row += kScreenWidth) {
      const __m128i mask =
          _mm_set_epi64x(static_cast<long long>(right[r]), static_cast<long long>(left[r]));
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
      const __m128i blended =
          _mm_or_si128(_mm_andnot_si128(mask, bytes), _mm_and_si128(mask, sixteen));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row), blended);
    }
  }
#endif
  for (; i < text.size(); ++i, cell += 8) {
    const uint64_t* glyph = masks + 8 * static_cast<uint8_t>(text[i]);
    uint8_t* row = cell;
    for (int r = 0; r < 8; ++r, row += kScreenWidth) {
      uint64_t bytes;
      std::memcpy(&bytes, row, sizeof bytes);
      bytes = (bytes & ~glyph[r]) | (eight & glyph[r]);
      std::memcpy(row, &bytes, sizeof bytes);
    }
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

// Characters first..last of text at (x, y), cell by cell, each clipped to the surface.
void Surface::DrawClippedGlyphs(int x, int y, std::string_view text, int64_t first, int64_t last) {
  for (int64_t i = first; i <= last; ++i) {
    const int64_t left = x + 8 * i;
    if (left > kRightmost) break;
    if (left < -7) continue;
    DrawClippedGlyph(static_cast<int>(left), y,
                     Glyph(static_cast<uint8_t>(text[static_cast<std::size_t>(i)])));
  }
}

void Surface::OutText(int x, int y, std::string_view text) {
  if (text.empty() || y > kLowest || y < -7) return;
  const auto length64 = static_cast<int64_t>(text.size());
  if (x >= 0 && y >= 0 && y <= kLowest - 7 && int64_t{x} + 8 * length64 <= kScreenWidth) {
    // The common case, a text wholly on the surface: no cell to clip.
    DrawGlyphs(x, y, text);
    changes_.MarkArea(y, y + 7, x, static_cast<int>(x + 8 * length64 - 1));
    return;
  }
  OutClippedText(x, y, text);
}

// A text that runs over an edge of the surface (or lies off it): the cells wholly inside take
// the fast path, the others are clipped one by one.
void Surface::OutClippedText(int x, int y, std::string_view text) {
  const auto length = static_cast<int64_t>(text.size());
  // The characters whose cells lie wholly inside the surface's columns: first..last.
  const int64_t first = x >= 0 ? 0 : (-int64_t{x} + 7) / 8;
  const int64_t last = std::min(
      length - 1, (kRightmost - 7 - int64_t{x}) / 8 - (kRightmost - 7 - int64_t{x} < 0 ? 1 : 0));
  const bool rowsInside = y >= 0 && y <= kLowest - 7;
  if (!rowsInside || first > last) {
    DrawClippedGlyphs(x, y, text, 0, length - 1);
  } else {
    DrawGlyphs(
        static_cast<int>(x + 8 * first), y,
        text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1)));
    DrawClippedGlyphs(x, y, text, 0, first - 1);
    DrawClippedGlyphs(x, y, text, last + 1, length - 1);
  }
  changes_.MarkArea(std::max(y, 0), std::min(y + 7, kLowest), std::max(x, 0),
                    static_cast<int>(std::min<int64_t>(x + 8 * length - 1, kRightmost)));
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
