#include "platform/column_graph.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "platform/pixel_vectors.h"

namespace wb {

namespace {

// What the columns of a steep line (dy > dx > 0) take from one division: column j holds
// the steps from K(j) to K(j + 1) - 1, where K(0) = 0, K(j) = ceil((2j - 1) dy / 2 dx) and
// the last column ends at step dy. From one K to the next the numerator grows by
// 2 dy = whole * 2 dx + part, so K grows by `whole`, or by one more when `part` exceeds the
// slack K * 2 dx - numerator.
struct SteepColumns {
  int divisor, whole, part, firstNext, firstSlack;

  SteepColumns(int dx, int dy) : divisor(2 * dx) {
    const int quotient = dy / divisor;
    const int remainder = dy % divisor;
    const bool carry = 2 * remainder >= divisor;
    whole = 2 * quotient + (carry ? 1 : 0);
    part = 2 * remainder - (carry ? divisor : 0);
    firstNext = quotient + (remainder > 0 ? 1 : 0);
    firstSlack = firstNext * divisor - dy;
  }
};

}  // namespace

ColumnGraph::ColumnGraph(int top, int bottom, uint8_t background, uint8_t lineColour)
    : top_(top),
      bottom_(std::min(bottom, top + kMostRows - 1)),
      background_(background),
      lineColour_(lineColour) {
  barTop_.fill(0);
  barColour_.fill(background);
  lineFirst_.fill(255);
  lineLast_.fill(0);
}

void ColumnGraph::SetBars(int left, int right, int y, uint8_t colour) {
  left = std::max(left, 0);
  right = std::min(right, kScreenWidth - 1);
  if (left > right || y > bottom_) return;
  const int first = std::max(y, top_) - top_;
  std::fill(barTop_.begin() + left, barTop_.begin() + right + 1, static_cast<uint8_t>(first));
  std::fill(barColour_.begin() + left, barColour_.begin() + right + 1, colour);
}

void ColumnGraph::SetColumn(int x, uint8_t colour) {
  if (x < 0 || x >= kScreenWidth) return;
  const auto column = static_cast<std::size_t>(x);
  barTop_[column] = 0;
  barColour_[column] = colour;
  lineFirst_[column] = 255;
  lineLast_[column] = 0;
}

// Rows first..last of the graph (counted from its top, first <= last) join the line's rows
// in column x of the surface. A column without rows holds 255..0, which the least and the
// greatest row leave as the added rows.
inline void ColumnGraph::AddLineRows(int x, int first, int last) {
  const auto column = static_cast<std::size_t>(x);
  lineFirst_[column] = static_cast<uint8_t>(std::min<int>(lineFirst_[column], first));
  lineLast_[column] = static_cast<uint8_t>(std::max<int>(lineLast_[column], last));
}

namespace {

// Calls column(j, first, last) for each column from.x + j, j = 0..dx, of the line from
// `from` to `to` (to.x > from.x), with the rows first..last of its pixels there. The rows are
// Bresenham's on the line's major axis: step k of a line of `major` steps lies
// round(k * minor / major) minor steps off the first point, halves rounded away from it,
// which is floor((2k minor + major) / 2 major). Where the steps fall follows no pattern a
// branch predictor learns, so they are taken without branches.
template <int kStepY, typename Column>
void WalkLineColumns(GraphPoint from, int dx, int dy, Column column) {
  // Steps a..b (a <= b) away from the first point, as rows.
  const auto steps = [&](int j, int a, int b) {
    if constexpr (kStepY > 0) {
      column(j, from.y + a, from.y + b);
    } else {
      column(j, from.y - b, from.y - a);
    }
  };
  if (dy <= dx) {
    // A pixel per column; `rest` is 2k dy + dx less the rows stepped times 2 dx.
    // 64 bits: 2 dy + 2 dx takes up to 2^31 for points 2^28 pixels off the surface.
    int step = 0;
    int64_t rest = dx;
    for (int k = 0; k <= dx; ++k) {
      steps(k, step, step);
      rest += int64_t{2} * dy;
      const int more = rest >= int64_t{2} * dx ? 1 : 0;
      rest -= (int64_t{2} * dx) & -int64_t{more};
      step += more;
    }
    return;
  }
  // A run of rows per column (see SteepColumns).
  const SteepColumns steep(dx, dy);
  int firstStep = 0;
  int nextStep = steep.firstNext;  // K(1)
  int slack = steep.firstSlack;
  for (int j = 0; j < dx; ++j) {
    steps(j, firstStep, nextStep - 1);
    firstStep = nextStep;
    const int longer = steep.part > slack ? 1 : 0;
    nextStep += steep.whole + longer;
    slack += (steep.divisor & -longer) - steep.part;
  }
  steps(dx, firstStep, dy);
}

template <typename Column>
void ForEachLineColumn(GraphPoint from, GraphPoint to, Column column) {
  const int dx = to.x - from.x;
  if (to.y < from.y) {
    WalkLineColumns<-1>(from, dx, from.y - to.y, column);
  } else {
    WalkLineColumns<1>(from, dx, to.y - from.y, column);
  }
}

}  // namespace

// One line, to.x > from.x, that does not lie wholly on the graph: each column's rows are
// clipped to the graph's, and the columns to the surface.
void ColumnGraph::AddSegment(GraphPoint from, GraphPoint to) {
  if (to.x < 0 || from.x >= kScreenWidth || std::max(from.y, to.y) < top_ ||
      std::min(from.y, to.y) > bottom_) {
    return;
  }
  ForEachLineColumn(from, to, [&](int j, int first, int last) {
    const int x = from.x + j;
    first = std::max(first, top_) - top_;
    last = std::min(last, bottom_) - top_;
    if (x >= 0 && x < kScreenWidth && first <= last) AddLineRows(x, first, last);
  });
}

bool ColumnGraph::Inside(GraphPoint p) const {
  return p.x >= 0 && p.x < kScreenWidth && p.y >= top_ && p.y <= bottom_;
}

// The lines from points[i - 1] on, as long as each rises and lies wholly on the graph, in one
// loop without clipping; returns the index of the first point after them. The columns
// between two points are the line's alone (the points' x rise), and are stored at once; the
// rows of a point's column, which it shares with the lines on either side, are joined while
// they are in registers and stored once.
std::size_t ColumnGraph::AddLinesInside(std::span<const GraphPoint> points, std::size_t i) {
  const int top = top_;
  GraphPoint from = points[i - 1];
  // The rows of the column of `from` so far.
  int heldFirst = lineFirst_[static_cast<std::size_t>(from.x)];
  int heldLast = lineLast_[static_cast<std::size_t>(from.x)];
  for (; i < points.size() && points[i].x > from.x && Inside(points[i]); ++i) {
    const GraphPoint to = points[i];
    const int dx = to.x - from.x;
    uint8_t* const firsts = lineFirst_.data() + from.x;
    uint8_t* const lasts = lineLast_.data() + from.x;
    ForEachLineColumn(from, to, [&](int j, int first, int last) {
      first -= top;
      last -= top;
      if (j == 0) {
        first = std::min(first, heldFirst);
        last = std::max(last, heldLast);
      }
      if (j == dx) {
        heldFirst = first;
        heldLast = last;
      } else {
        firsts[j] = static_cast<uint8_t>(first);
        lasts[j] = static_cast<uint8_t>(last);
      }
    });
    from = to;
  }
  AddLineRows(from.x, heldFirst, heldLast);
  return i;
}

void ColumnGraph::AddLine(std::span<const GraphPoint> points) {
  // One point is a line from it to itself.
  if (points.size() == 1) {
    const GraphPoint p = points[0];
    if (Inside(p)) AddLineRows(p.x, p.y - top_, p.y - top_);
  }
  // A pair whose x does not rise is no part of such a line, and is left out.
  for (std::size_t i = 1; i < points.size();) {
    if (points[i].x <= points[i - 1].x) {
      ++i;
    } else if (Inside(points[i - 1]) && Inside(points[i])) {
      i = AddLinesInside(points, i);
    } else {
      AddSegment(points[i - 1], points[i]);
      ++i;
    }
  }
}

namespace {

uint8_t GraphPixel(const ColumnGraph& graph, std::size_t x, uint8_t row) {
  uint8_t pixel = row >= graph.BarTops()[x] ? graph.BarColours()[x] : graph.Background();
  if (row >= graph.LineFirsts()[x] && row <= graph.LineLasts()[x]) pixel = graph.LineColour();
  return pixel;
}

// The surface's row that is row r of the graph (on the surface).
uint8_t* GraphRow(uint8_t* pixels, const ColumnGraph& graph, int r) {
  return pixels + static_cast<std::ptrdiff_t>(graph.Top() + r) * kScreenWidth;
}

// Rows first..last (from the graph's top) of columns left..right, pixel by pixel.
void PaintGraphPixels(uint8_t* pixels, const ColumnGraph& graph, int left, int right, int first,
                      int last) {
  for (int r = first; r <= last; ++r) {
    uint8_t* row = GraphRow(pixels, graph, r);
    for (int x = left; x <= right; ++x) {
      row[x] = GraphPixel(graph, static_cast<std::size_t>(x), static_cast<uint8_t>(r));
    }
  }
}

#if defined(WB_AVX2_PATHS)
// The 32 columns from x on, in registers.
struct GraphVector {
  __m256i barTops, barColours, lineFirsts, lineLasts;
  __m256i inside;  // the columns painted
  bool whole;      // all of them
  bool any;
};

[[gnu::target("avx2")]] inline __m256i Load32(const std::array<uint8_t, kScreenWidth>& bytes,
                                              std::size_t x) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes.data() + x));
}

// The pixels of one 32-column half of a strip in row `row`, with the tests the row needs:
// the bars' where the bars reach it, the line's where the line does. Unsigned a >= b is
// max(a, b) == a; a is in first..last when max(a, first) == min(a, last), which never holds
// for first > last.
template <bool kBars, bool kLine>
[[gnu::target("avx2")]] inline void PaintGraphVector(uint8_t* pixels, const GraphVector& v,
                                                     __m256i row, __m256i background,
                                                     __m256i lineColour) {
  auto* to = reinterpret_cast<__m256i*>(pixels);
  __m256i value = background;
  if constexpr (kBars) {
    const __m256i inBar = _mm256_cmpeq_epi8(_mm256_max_epu8(row, v.barTops), row);
    value = _mm256_blendv_epi8(background, v.barColours, inBar);
  }
  if constexpr (kLine) {
    const __m256i onLine =
        _mm256_cmpeq_epi8(_mm256_max_epu8(row, v.lineFirsts), _mm256_min_epu8(row, v.lineLasts));
    value = _mm256_blendv_epi8(value, lineColour, onLine);
  }
  if (!v.whole) value = _mm256_blendv_epi8(_mm256_load_si256(to), value, v.inside);
  _mm256_store_si256(to, value);
}

// Rows first..last of a strip, both halves of a row one after the other, so that each of the
// row's cache lines is written whole at once: a half at a time, the strip's 256 lines would
// not stay in the first-level cache for the other half.
template <bool kBars, bool kLine>
[[gnu::target("avx2")]] void PaintGraphRows(uint8_t* pixels, const GraphVector (&halves)[2],
                                            int first, int last, __m256i background,
                                            __m256i lineColour) {
  __m256i row = _mm256_set1_epi8(static_cast<char>(first));
  const __m256i one = _mm256_set1_epi8(1);
  for (int r = first; r <= last; ++r, pixels += kScreenWidth, row = _mm256_add_epi8(row, one)) {
    for (std::size_t h = 0; h < 2; ++h) {
      if (halves[h].any) {
        PaintGraphVector<kBars, kLine>(pixels + 32 * h, halves[h], row, background, lineColour);
      }
    }
  }
}

// The columns of the 32 from `at` that lie in left..right, as bytes of all ones.
[[gnu::target("avx2")]] inline __m256i ColumnsInside(int at, int left, int right) {
  const __m256i index =
      _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                       22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  const int below = std::clamp(left - at, 0, 32) - 1;    // -1..31
  const int above = std::clamp(right - at, -1, 31) + 1;  // 0..32
  return _mm256_and_si256(_mm256_cmpgt_epi8(index, _mm256_set1_epi8(static_cast<char>(below))),
                          _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(above)), index));
}

// The least byte of v.
[[gnu::target("avx2")]] inline int LeastByte(__m256i v) {
  __m128i m = _mm_min_epu8(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  m = _mm_min_epu8(m, _mm_srli_si128(m, 8));
  m = _mm_min_epu8(m, _mm_srli_si128(m, 4));
  m = _mm_min_epu8(m, _mm_srli_si128(m, 2));
  m = _mm_min_epu8(m, _mm_srli_si128(m, 1));
  return _mm_cvtsi128_si32(m) & 0xFF;
}

// Rows (from the graph's top) of a strip that need a test; none while first > last.
struct StripRows {
  int first;
  int last;
};

// The rows the line reaches in the two halves of a strip: from the least of their first rows
// to the greatest of their last (255 - the least of 255 - last), which is 255..0 where it
// reaches none.
[[gnu::target("avx2")]] inline StripRows LineRows(const GraphVector (&halves)[2]) {
  const __m256i all = _mm256_set1_epi8(-1);
  const __m256i firsts = _mm256_min_epu8(halves[0].lineFirsts, halves[1].lineFirsts);
  const __m256i lasts = _mm256_max_epu8(halves[0].lineLasts, halves[1].lineLasts);
  return {LeastByte(firsts), 255 - LeastByte(_mm256_xor_si256(lasts, all))};
}

// The bar tops of a half, 255 where the bar is in the background colour: such a bar is the
// background at every row.
[[gnu::target("avx2")]] inline __m256i TopsOfColouredBars(const GraphVector& v,
                                                          __m256i background) {
  return _mm256_or_si256(v.barTops, _mm256_cmpeq_epi8(v.barColours, background));
}

// The rows where a bar of the two halves of a strip may differ from the background: from
// the least top of the bars in another colour to the graph's last row.
[[gnu::target("avx2")]] inline StripRows BarRows(const GraphVector (&halves)[2],
                                                 __m256i background) {
  const __m256i tops = _mm256_min_epu8(TopsOfColouredBars(halves[0], background),
                                       TopsOfColouredBars(halves[1], background));
  return {LeastByte(tops), ColumnGraph::kMostRows - 1};
}

// Rows first..last of the strip of 64 columns from x (aligned), of which those in
// left..right are painted. The rows are taken in bands of equal tests: only the background,
// bars, the line, or both.
[[gnu::target("avx2")]] void PaintGraphStrip(uint8_t* surface, const ColumnGraph& graph, int strip,
                                             int left, int right, int first, int last) {
  const auto x = static_cast<std::size_t>(strip * ColumnGraph::kStripWidth);
  GraphVector halves[2];
  for (std::size_t h = 0; h < 2; ++h) {
    const std::size_t at = x + 32 * h;
    const int from = static_cast<int>(at);
    halves[h] = {Load32(graph.BarTops(), at),       Load32(graph.BarColours(), at),
                 Load32(graph.LineFirsts(), at),    Load32(graph.LineLasts(), at),
                 ColumnsInside(from, left, right),  left <= from && right >= from + 31,
                 left <= from + 31 && right >= from};
  }
  const __m256i background = _mm256_set1_epi8(static_cast<char>(graph.Background()));
  const __m256i lineColour = _mm256_set1_epi8(static_cast<char>(graph.LineColour()));
  const StripRows bars = BarRows(halves, background);
  const StripRows line = LineRows(halves);
  // Band boundaries: where the bars' or the line's rows begin or end.
  const int cuts[] = {bars.first, bars.last + 1, line.first, line.last + 1};
  int r = first;
  while (r <= last) {
    int next = last + 1;
    for (const int cut : cuts) {
      if (cut > r) next = std::min(next, cut);
    }
    const bool inBars = r >= bars.first && r <= bars.last;
    const bool onLine = r >= line.first && r <= line.last;
    uint8_t* pixels = GraphRow(surface, graph, r) + x;
    if (inBars && onLine) {
      PaintGraphRows<true, true>(pixels, halves, r, next - 1, background, lineColour);
    } else if (inBars) {
      PaintGraphRows<true, false>(pixels, halves, r, next - 1, background, lineColour);
    } else if (onLine) {
      PaintGraphRows<false, true>(pixels, halves, r, next - 1, background, lineColour);
    } else {
      PaintGraphRows<false, false>(pixels, halves, r, next - 1, background, lineColour);
    }
    r = next;
  }
}
#endif

}  // namespace

void Surface::PaintColumnGraph(const ColumnGraph& graph, int left, int right) {
  left = std::max(left, 0);
  right = std::min(right, kScreenWidth - 1);
  const int top = std::max(graph.Top(), 0);
  const int bottom = std::min(graph.Bottom(), kScreenHeight - 1);
  if (left > right || top > bottom) return;
  // Rows counted from the graph's top.
  const int first = top - graph.Top();
  const int last = bottom - graph.Top();
  changes_.MarkArea(top, bottom, left, right);
#if defined(WB_AVX2_PATHS)
  if (HasAvx2()) {
    for (int strip = left / ColumnGraph::kStripWidth; strip <= right / ColumnGraph::kStripWidth;
         ++strip) {
      PaintGraphStrip(pixels_.data(), graph, strip, left, right, first, last);
    }
    return;
  }
#endif
  PaintGraphPixels(pixels_.data(), graph, left, right, first, last);
}

}  // namespace wb
