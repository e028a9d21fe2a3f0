// A graph of columns painted in one pass over its area: in each column a bar from a row down
// to the graph's bottom, in the bar's colour, and over the bars a line whose x rises from
// point to point, which holds one run of rows in each column. The pass paints the area row
// by row, 64 columns at a time, every pixel once, where a fill, then a bar per column, then a
// line per segment would write some pixels three times and touch a cache line for every
// pixel of a steep segment.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/surface.h"

namespace wb {

struct GraphPoint {
  int x = 0;
  int y = 0;
};

class ColumnGraph {
 public:
  static constexpr int kMostRows = 256;
  static constexpr int kStripWidth = 64;

  // The graph over rows top..bottom of the surface (at most kMostRows of them), all in the
  // background colour until bars and the line are added.
  ColumnGraph(int top, int bottom, uint8_t background, uint8_t lineColour);

  // Columns left..right from row y down to the graph's bottom in the colour (rows above the
  // graph count from its top), in place of the bars they held; columns off the surface and
  // rows below the graph are left out.
  void SetBars(int left, int right, int y, uint8_t colour);
  // Column x whole in the colour, over its bar and the line: added after them.
  void SetColumn(int x, uint8_t colour);
  // The pixels that solid lines from each point to the next draw (Surface::Line, from the
  // earlier point): the points' x rise strictly, so that each line holds one run of rows in
  // each of its columns and two lines share the pixel of the point between them. The rows
  // outside the graph and the columns off the surface are left out; the points lie within
  // 2^28 pixels of the surface.
  void AddLine(std::span<const GraphPoint> points);

  int Top() const { return top_; }
  int Bottom() const { return bottom_; }
  uint8_t Background() const { return background_; }
  uint8_t LineColour() const { return lineColour_; }
  // Rows counted from the graph's top, by column of the surface.
  const std::array<uint8_t, kScreenWidth>& BarTops() const { return barTop_; }
  const std::array<uint8_t, kScreenWidth>& BarColours() const { return barColour_; }
  // The line's rows in column x are LineFirsts()[x]..LineLasts()[x], none while first > last.
  const std::array<uint8_t, kScreenWidth>& LineFirsts() const { return lineFirst_; }
  const std::array<uint8_t, kScreenWidth>& LineLasts() const { return lineLast_; }

 private:
  void AddLineRows(int x, int first, int last);
  // Whether p lies on the surface within the graph's rows.
  bool Inside(GraphPoint p) const;
  std::size_t AddLinesInside(std::span<const GraphPoint> points, std::size_t i);
  void AddSegment(GraphPoint from, GraphPoint to);

  int top_;
  int bottom_;
  uint8_t background_;
  uint8_t lineColour_;
  // Aligned as the surface's rows, so that a strip's bytes load as whole vectors.
  alignas(64) std::array<uint8_t, kScreenWidth> barTop_;
  alignas(64) std::array<uint8_t, kScreenWidth> barColour_;
  alignas(64) std::array<uint8_t, kScreenWidth> lineFirst_;
  alignas(64) std::array<uint8_t, kScreenWidth> lineLast_;
};

}  // namespace wb
