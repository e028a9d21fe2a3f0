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
  for (int strip = left / kStripWidth; strip <= right / kStripWidth; ++strip) {
    barRows_[static_cast<std::size_t>(strip)].Add(first, bottom_ - top_);
  }
}

void ColumnGraph::SetColumn(int x, uint8_t colour) {
  if (x < 0 || x >= kScreenWidth) return;
  const auto column = static_cast<std::size_t>(x);
  barTop_[column] = 0;
  barColour_[column] = colour;
  lineFirst_[column] = 255;
  lineLast_[column] = 0;
  barRows_[static_cast<std::size_t>(x / kStripWidth)].Add(0, bottom_ - top_);
}

// Rows first..last of the graph (counted from its top, first <= last) join the line's rows
// in column x of the surface; the strips' rows are the caller's. A column without rows holds
// 255..0, which the least and the greatest row leave as the added rows.
inline void ColumnGraph::AddLineRows(int x, int first, int last) {
  const auto column = static_cast<std::size_t>(x);
  lineFirst_[column] = static_cast<uint8_t>(std::min<int>(lineFirst_[column], first));
  lineLast_[column] = static_cast<uint8_t>(std::max<int>(lineLast_[column], last));
}

namespace {

// Calls column(j, y1, y2) for each column from.x + j, j = 0..dx, of the line from `from` to
// `to` (to.x > from.x), with the rows y1..y2 (in either order) of its pixels there. The rows
// are Bresenham's on the line's major axis: step k of a line of `major` steps lies
// round(k * minor / major) minor steps off the first point, halves rounded away from it,
// which is floor((2k minor + major) / 2 major).
template <typename Column>
void ForEachLineColumn(GraphPoint from, GraphPoint to, Column column) {
  const int dx = to.x - from.x;
  const int dy = std::abs(to.y - from.y);
  const int stepY = to.y < from.y ? -1 : 1;
  if (dy <= dx) {
    // A pixel per column; `rest` is 2k dy + dx less the rows stepped times 2 dx.
    int y = from.y;
    int rest = dx;
    for (int k = 0; k <= dx; ++k) {
      column(k, y, y);
      rest += 2 * dy;
      if (rest >= 2 * dx) {
        rest -= 2 * dx;
        y += stepY;
      }
    }
    return;
  }
  // A run of rows per column (see SteepColumns).
  const SteepColumns steep(dx, dy);
  int firstStep = 0;
  int nextStep = steep.firstNext;  // K(1)
  int slack = steep.firstSlack;
  for (int j = 0; j < dx; ++j) {
    column(j, from.y + stepY * firstStep, from.y + stepY * (nextStep - 1));
    firstStep = nextStep;
    const bool longer = steep.part > slack;
    nextStep += steep.whole + (longer ? 1 : 0);
    slack += (longer ? steep.divisor : 0) - steep.part;
  }
  column(dx, from.y + stepY * firstStep, to.y);
}

}  // namespace

// One line, to.x > from.x. Each column's rows are clipped to the graph's, and the columns to
// the surface. The columns between the two points are the line's alone (the points' x
// rise), so a line that lies wholly on the graph stores them at once; the points' own
// columns are shared with the lines beside them.
void ColumnGraph::AddSegment(GraphPoint from, GraphPoint to) {
  const int lowest = std::max(std::min(from.y, to.y), top_) - top_;
  const int highest = std::min(std::max(from.y, to.y), bottom_) - top_;
  if (lowest > highest || to.x < 0 || from.x >= kScreenWidth) return;
  for (int strip = std::max(from.x, 0) / kStripWidth;
       strip <= std::min(to.x, kScreenWidth - 1) / kStripWidth; ++strip) {
    lineRows_[static_cast<std::size_t>(strip)].Add(lowest, highest);
  }
  const int dx = to.x - from.x;
  if (from.x >= 0 && to.x < kScreenWidth && std::min(from.y, to.y) >= top_ &&
      std::max(from.y, to.y) <= bottom_) {
    uint8_t* const firsts = lineFirst_.data() + from.x;
    uint8_t* const lasts = lineLast_.data() + from.x;
    ForEachLineColumn(from, to, [&](int j, int y1, int y2) {
      const int first = std::min(y1, y2) - top_, last = std::max(y1, y2) - top_;
      if (j == 0 || j == dx) {
        AddLineRows(from.x + j, first, last);
      } else {
        firsts[j] = static_cast<uint8_t>(first);
        lasts[j] = static_cast<uint8_t>(last);
      }
    });
    return;
  }
  ForEachLineColumn(from, to, [&](int j, int y1, int y2) {
    const int x = from.x + j;
    const int first = std::max(std::min(y1, y2), top_) - top_;
    const int last = std::min(std::max(y1, y2), bottom_) - top_;
    if (x >= 0 && x < kScreenWidth && first <= last) AddLineRows(x, first, last);
  });
}

void ColumnGraph::AddLine(std::span<const GraphPoint> points) {
  // One point is a line from it to itself.
  if (points.size() == 1) {
    const GraphPoint p = points[0];
    const int row = p.y - top_;
    if (p.x >= 0 && p.x < kScreenWidth && row >= 0 && p.y <= bottom_) {
      AddLineRows(p.x, row, row);
      lineRows_[static_cast<std::size_t>(p.x / kStripWidth)].Add(row, row);
    }
  }
  // A pair whose x does not rise is no part of such a line, and is left out.
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (points[i].x > points[i - 1].x) AddSegment(points[i - 1], points[i]);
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

// Rows first..last of the strip of 64 columns from x (aligned), of which those in
// left..right are painted. The rows are taken in bands of equal tests: only the background,
// bars, the line, or both.
[[gnu::target("avx2")]] void PaintGraphStrip(uint8_t* surface, const ColumnGraph& graph, int strip,
                                             int left, int right, int first, int last) {
  const auto x = static_cast<std::size_t>(strip * ColumnGraph::kStripWidth);
  GraphVector halves[2];
  for (std::size_t h = 0; h < 2; ++h) {
    const std::size_t at = x + 32 * h;
    alignas(32) std::array<uint8_t, 32> inside{};
    bool whole = true, any = false;
    for (std::size_t i = 0; i < 32; ++i) {
      const bool painted = static_cast<int>(at + i) >= left && static_cast<int>(at + i) <= right;
      inside[i] = painted ? 0xFF : 0;
      whole = whole && painted;
      any = any || painted;
    }
    halves[h] = {Load32(graph.BarTops(), at),
                 Load32(graph.BarColours(), at),
                 Load32(graph.LineFirsts(), at),
                 Load32(graph.LineLasts(), at),
                 _mm256_load_si256(reinterpret_cast<const __m256i*>(inside.data())),
                 whole,
                 any};
  }
  const __m256i background = _mm256_set1_epi8(static_cast<char>(graph.Background()));
  const __m256i lineColour = _mm256_set1_epi8(static_cast<char>(graph.LineColour()));
  const ColumnGraph::Rows bars = graph.BarRows(strip);
  const ColumnGraph::Rows line = graph.LineRows(strip);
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
