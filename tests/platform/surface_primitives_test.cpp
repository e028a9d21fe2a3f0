// The surface's primitives against a plain reference: Bresenham's loop and per-pixel glyphs,
// every pixel clipped on its own. The surface clips once per primitive and fills rows, so
// these tests hold it to the reference's exact pixels for lines of every direction and
// pattern, end points on, near and millions of pixels off the surface, text over every edge,
// and to a record of changed rows that names every row whose pixels changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/column_graph.h"
#include "platform/font8x8.h"
#include "platform/surface.h"

namespace wb {
namespace {

// The pixels as the plain algorithms draw them.
class ReferenceSurface {
 public:
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kPixelCount, 0);

  void Put(int64_t x, int64_t y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
    pixels[static_cast<std::size_t>(y * kScreenWidth + x)] = colour;
  }
  void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t pattern, uint8_t colour) {
    const int64_t dx = std::abs(x2 - x1);
    const int64_t dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int64_t error = dx + dy;
    for (int64_t step = 0;; ++step) {
      if (pattern & (0x8000u >> (step & 15))) Put(x1, y1, colour);
      if (x1 == x2 && y1 == y2) break;
      const int64_t doubled = 2 * error;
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
  void Bar(int64_t left, int64_t top, int64_t right, int64_t bottom, uint8_t colour) {
    for (int64_t y = std::min(top, bottom); y <= std::max(top, bottom); ++y) {
      for (int64_t x = std::min(left, right); x <= std::max(left, right); ++x) Put(x, y, colour);
    }
  }
  void Text(int x, int y, const std::string& text, uint8_t colour) {
    for (const char c : text) {
      const uint8_t* glyph = Glyph(static_cast<uint8_t>(c));
      for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
          if (glyph[row] & (0x80u >> column)) Put(x + column, y + row, colour);
        }
      }
      x += 8;
    }
  }
};

// The first pixel where the surface and the reference differ, as "(x, y): a vs b".
std::string FirstDifference(const Surface& surface, const ReferenceSurface& reference) {
  if (std::memcmp(surface.Pixels(), reference.pixels.data(), kPixelCount) == 0) return "";
  for (int i = 0; i < kPixelCount; ++i) {
    if (surface.Pixels()[i] != reference.pixels[static_cast<std::size_t>(i)]) {
      return "(" + std::to_string(i % kScreenWidth) + ", " + std::to_string(i / kScreenWidth) +
             "): " + std::to_string(surface.Pixels()[i]) + " vs " +
             std::to_string(reference.pixels[static_cast<std::size_t>(i)]);
    }
  }
  return "";
}

class SurfacePrimitivesTest : public ::testing::Test {
 protected:
  void SetUp() override { surface.Open(255); }

  void Line(int x1, int y1, int x2, int y2, uint16_t pattern, uint8_t colour) {
    surface.SetColor(colour);
    surface.SetLinePattern(pattern);
    surface.Line(x1, y1, x2, y2);
    reference.Line(x1, y1, x2, y2, pattern, colour);
  }

  Surface surface;
  ReferenceSurface reference;
};

constexpr uint16_t kPatterns[] = {0xFFFF, kDottedLine, kDashedLine, 0x8001, 0x0000, 0x1234};

struct LineCase {
  const char* what;
  int x1, y1, x2, y2;
};

// Lines whose clipping is easy to get wrong: through corners, along and just off the edges,
// steep and shallow, one step off diagonal, and end points far off the surface.
constexpr LineCase kLineCases[] = {
    {"inside, shallow", 10, 10, 200, 73},
    {"inside, steep", 300, 20, 340, 460},
    {"diagonal through both corners", -50, -50, 700, 700},
    {"anti-diagonal", 700, -60, -60, 700},
    {"almost diagonal", -3, 0, 640, 642},
    {"along the top edge", -100, 0, 800, 0},
    {"just above the surface", -100, -1, 800, -1},
    {"along the right edge", 639, -10, 639, 490},
    {"just right of the surface", 640, -10, 640, 490},
    {"enters through the left", -1000, 100, 300, 240},
    {"leaves through the bottom", 320, 240, 330, 5000},
    {"grazes a corner", -10, 9, 9, -10},
    {"misses a corner by one", -10, 8, 8, -10},
    {"one pixel off both ends", -1, -1, 640, 480},
    {"the Gears graph's absurd ratio", 3407676, 55, 329, 55 + 149},
    {"from millions left to millions right", -3000000, 100, 3000000, 300},
    {"steep from far below", 400, 2500000, 300, -5},
    {"far off, never crossing", -3000000, -20, 3000000, -1},
    {"a single pixel", 5, 5, 5, 5},
    {"a single pixel off the surface", -5, 5, -5, 5},
};

TEST_F(SurfacePrimitivesTest, LinesDrawTheReferencePixels) {
  uint8_t colour = 1;
  for (const LineCase& c : kLineCases) {
    for (const uint16_t pattern : kPatterns) {
      SCOPED_TRACE(std::string(c.what) + ", pattern " + std::to_string(pattern));
      // Both directions: the pattern starts at the first point.
      Line(c.x1, c.y1, c.x2, c.y2, pattern, colour++);
      Line(c.x2, c.y2, c.x1, c.y1, pattern, colour++);
      ASSERT_EQ(FirstDifference(surface, reference), "");
    }
  }
}

// Random lines of every direction with end points on, near and well off the surface.
TEST_F(SurfacePrimitivesTest, RandomLinesDrawTheReferencePixels) {
  std::mt19937 random(20240611);
  const int spans[] = {kScreenWidth, 2 * kScreenWidth, 20000};
  for (int i = 0; i < 3000; ++i) {
    const int span = spans[i % 3];
    std::uniform_int_distribution<int> coordinate(-span, span);
    const int x1 = coordinate(random), y1 = coordinate(random);
    // Short lines too, so that horizontal, vertical and diagonal ones come up often.
    std::uniform_int_distribution<int> near(-3, 3);
    const bool shortLine = i % 4 == 0;
    const int x2 = shortLine ? x1 + near(random) : coordinate(random);
    const int y2 = shortLine ? y1 + near(random) : coordinate(random);
    const uint16_t pattern = kPatterns[i % std::size(kPatterns)];
    Line(x1, y1, x2, y2, pattern, static_cast<uint8_t>(1 + i % 255));
    ASSERT_EQ(FirstDifference(surface, reference), "")
        << "line " << i << ": (" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2
        << "), pattern " << pattern;
  }
}

// Bars of every width up to a few rows of eight (narrow ones are filled eight bytes at a
// time), beside every edge and over them, given by either pair of corners.
TEST_F(SurfacePrimitivesTest, BarsDrawTheReferencePixels) {
  const int lefts[] = {-20, -3, 0, 1, 300, 629, 632, 633, 635, 639, 640};
  uint8_t colour = 1;
  for (const int left : lefts) {
    for (int width = 1; width <= 25; ++width) {
      const int right = left + width - 1;
      const int top = (left * 7 + width * 13) % 470 - 5;
      const int bottom = top + width % 9;
      surface.SetFillColor(colour);
      if (width % 2 == 0) {
        surface.Bar(left, top, right, bottom);
      } else {
        surface.Bar(right, bottom, left, top);
      }
      reference.Bar(left, top, right, bottom, colour);
      colour = static_cast<uint8_t>(colour % 254 + 1);
      ASSERT_EQ(FirstDifference(surface, reference), "")
          << "bar from " << left << ", " << top << " to " << right << ", " << bottom;
    }
  }
}

// A column graph paints, in the columns asked for and nowhere else, the pixels of a bar over
// its area in the background colour, a bar per column of each run of bars, lines between
// the points and whole columns, drawn in that order: graphs on, over and off the surface's
// edges, up to 256 rows high, bars and points above, in and below the graph, steep and
// shallow lines, columns asked for in strips of 64 and across them.
TEST_F(SurfacePrimitivesTest, ColumnGraphsPaintTheirPrimitivesPixels) {
  std::mt19937 random(20261222);
  auto number = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int i = 0; i < 200; ++i) {
    const int top = number(-40, 470);
    // Asked for up to 300 rows; a graph holds at most 256.
    const int asked = top + number(0, 300);
    const int bottom = std::min(asked, top + ColumnGraph::kMostRows - 1);
    const auto background = static_cast<uint8_t>(number(0, 255));
    const auto lineColour = static_cast<uint8_t>(number(0, 255));
    ColumnGraph graph(top, asked, background, lineColour);
    // Blocks of 8 by 8 pixels in random colours, on the surface and in the reference.
    std::vector<uint8_t> noise(kPixelCount);
    for (int blockY = 0; blockY < kScreenHeight; blockY += 8) {
      for (int blockX = 0; blockX < kScreenWidth; blockX += 8) {
        const int colour = number(0, 255);
        surface.SetFillColor(colour);
        surface.Bar(blockX, blockY, blockX + 7, blockY + 7);
        for (int row = blockY; row < blockY + 8; ++row) {
          std::memset(noise.data() + row * kScreenWidth + blockX, colour, 8);
        }
      }
    }
    // The whole graph as the plain primitives draw it, over the noise.
    ReferenceSurface drawn;
    drawn.pixels = noise;
    drawn.Bar(-1000, top, 1700, bottom, background);
    // A column holds one bar: a later one takes its place.
    std::vector<std::pair<int, uint8_t>> bars(kScreenWidth, {bottom + 1, 0});
    for (int runs = number(0, 3); runs > 0; --runs) {
      const int left = number(-40, 660), right = left + number(0, 200);
      const int y = number(top - 30, bottom + 5);
      const auto colour = static_cast<uint8_t>(number(0, 255));
      graph.SetBars(left, right, y, colour);
      for (int column = std::max(left, 0); column <= std::min(right, kScreenWidth - 1); ++column) {
        bars[static_cast<std::size_t>(column)] = {y, colour};
      }
    }
    for (int column = 0; column < kScreenWidth; ++column) {
      const auto [y, colour] = bars[static_cast<std::size_t>(column)];
      if (y <= bottom) drawn.Bar(column, std::max(y, top), column, bottom, colour);
    }
    std::vector<GraphPoint> points;
    int x = number(-60, 640);
    for (int count = number(1, 12); count > 0; --count) {
      points.push_back({x, number(top - 40, bottom + 40)});
      x += i % 3 == 0 ? number(1, 4) : number(1, 60);
    }
    graph.AddLine(points);
    if (points.size() == 1) drawn.Put(points[0].x, points[0].y, lineColour);
    for (std::size_t p = 1; p < points.size(); ++p) {
      drawn.Line(points[p - 1].x, points[p - 1].y, points[p].x, points[p].y, 0xFFFF, lineColour);
    }
    for (int columns = number(0, 2); columns > 0; --columns) {
      const int column = number(-5, 644);
      const auto colour = static_cast<uint8_t>(number(0, 255));
      graph.SetColumn(column, colour);
      drawn.Bar(column, top, column, bottom, colour);
    }
    // Only the columns asked for, within the graph's rows, change.
    const int left = i % 4 == 0 ? -10 : number(-10, 640);
    const int right = i % 4 == 0 ? 700 : left + number(0, 300);
    std::memcpy(reference.pixels.data(), noise.data(), kPixelCount);
    for (int row = std::max(top, 0); row <= std::min(bottom, kScreenHeight - 1); ++row) {
      for (int column = std::max(left, 0); column <= std::min(right, kScreenWidth - 1); ++column) {
        const auto at = static_cast<std::size_t>(row * kScreenWidth + column);
        reference.pixels[at] = drawn.pixels[at];
      }
    }
    surface.PaintColumnGraph(graph, left, right);
    ASSERT_EQ(FirstDifference(surface, reference), "")
        << "graph " << i << " over rows " << top << ".." << bottom << ", columns " << left << ".."
        << right;
  }
}

// Pictures of numbered pixels land pixel for pixel: widths about the 32-byte vectors the copy
// takes, at offsets that do and do not line up with them, and cut at each edge.
TEST_F(SurfacePrimitivesTest, PicturesLandPixelForPixel) {
  struct PictureCase {
    int x, y, width, height;
  };
  const PictureCase cases[] = {
      {0, 0, 31, 3},      {5, 7, 32, 3},     {33, 9, 33, 4},   {240, 32, 384, 5},
      {32, 32, 192, 6},   {7, 100, 63, 2},   {64, 101, 64, 2}, {608, 400, 90, 5},
      {-20, 200, 100, 3}, {300, 477, 40, 9}, {100, -4, 96, 8}, {-1, -1, 642, 482},
  };
  for (const PictureCase& c : cases) {
    std::vector<uint8_t> picture(static_cast<std::size_t>(c.width) * c.height);
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i % 253 + 1);
    surface.PutImage(c.x, c.y, c.width, c.height, picture);
    for (int row = 0; row < c.height; ++row) {
      for (int column = 0; column < c.width; ++column) {
        reference.Put(c.x + column, c.y + row,
                      picture[static_cast<std::size_t>(row * c.width + column)]);
      }
    }
    ASSERT_EQ(FirstDifference(surface, reference), "")
        << c.width << " x " << c.height << " at " << c.x << ", " << c.y;
  }
}

TEST_F(SurfacePrimitivesTest, TextOverEveryEdgeDrawsTheReferencePixels) {
  const std::string text = "Wrenchbay \x18\x19\x1a\x1b\xdb";
  const struct {
    int x, y;
  } places[] = {{0, 0},     {-3, 5},    {-8, 5},    {-9, 5},    {-100, 40}, {636, 100},
                {632, 100}, {639, 0},   {640, 10},  {300, -3},  {300, -7},  {300, -8},
                {300, 475}, {300, 472}, {300, 479}, {300, 480}, {-4, -4},   {635, 476}};
  uint8_t colour = 1;
  for (const auto& place : places) {
    surface.SetColor(colour);
    surface.OutText(place.x, place.y, text);
    reference.Text(place.x, place.y, text, colour);
    ++colour;
    ASSERT_EQ(FirstDifference(surface, reference), "") << "text at " << place.x << ", " << place.y;
  }
}

// Texts of every length up to forty (drawn four, two and one glyph at a time) of every
// character, over a background of varied colours that the glyphs' clear pixels must keep.
TEST_F(SurfacePrimitivesTest, TextOfEveryLengthKeepsTheBackgroundBetweenStrokes) {
  for (int y = 0; y < kScreenHeight; ++y) {
    surface.SetFillColor(200 + y % 50);
    surface.Bar(0, y, kScreenWidth - 1, y);
    reference.Bar(0, y, kScreenWidth - 1, y, static_cast<uint8_t>(200 + y % 50));
  }
  int character = 0;
  for (int length = 1; length <= 40; ++length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(character++ % 256);
    const int x = 3 + (length * 5) % 300;
    const int y = 11 * length;
    surface.SetColor(length);
    surface.OutText(x, y, text);
    reference.Text(x, y, text, static_cast<uint8_t>(length));
    ASSERT_EQ(FirstDifference(surface, reference), "") << "text of " << length << " characters";
  }
}

// Every pixel a primitive changed is in the record of changes: its row, and its column
// between the row's leftmost and rightmost marked.
TEST_F(SurfacePrimitivesTest, ChangesNameEveryPixelThatChanged) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(-700, 1300);
  for (int i = 0; i < 400; ++i) {
    const Frame before = surface.Capture();
    surface.ResetChanges();
    surface.SetColor(1 + i % 254);
    surface.SetFillColor(2 + i % 253);
    surface.SetLinePattern(kPatterns[i % std::size(kPatterns)]);
    const int a = coordinate(random), b = coordinate(random) % 500, c = coordinate(random),
              d = coordinate(random) % 500;
    switch (i % 6) {
      case 0:
        surface.Line(a, b, c, d);
        break;
      case 1:
        surface.Bar(a, b, c, d);
        break;
      case 2:
        surface.OutText(a, b, "Text");
        break;
      case 3:
        surface.Rectangle(a, b, c, d);
        break;
      case 4: {
        ColumnGraph graph(b, b + 255, 5, 6);
        graph.SetBars(a, a + 40, d, 7);
        const GraphPoint points[] = {{a, b}, {a + 30, d}, {a + 31, b - 30}};
        graph.AddLine(points);
        surface.PaintColumnGraph(graph, c, c + 100);
        break;
      }
      default:
        surface.PutPixel(a % 640, b, 3);
        break;
    }
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (surface.Pixel(x, y) == before.At(x, y)) continue;
        ASSERT_TRUE(surface.Changes().RowChanged(y)) << "operation " << i << ", row " << y;
        ASSERT_GE(x, surface.Changes().Left(y)) << "operation " << i << ", row " << y;
        ASSERT_LE(x, surface.Changes().Right(y)) << "operation " << i << ", row " << y;
      }
    }
  }
}

// A clear with a frame and bars leaves the pixels of a clear, the frame's four lines and the
// bars, whatever was there: the program's frame with and without a graph's background, bars
// at and across the edges of the 32-pixel blocks and in the frame's side blocks, two bars side
// by side (sharing a block, in the same rows or in some of them), one above the other, and
// frames and bars the one pass does not take (a bar over the frame or off the surface,
// overlapping bars, three bars, a frame inside the surface); every row counts as changed and
// the drawing state stays.
TEST_F(SurfacePrimitivesTest, ClearWithFrameAndBarsIsAClearThenARectangleThenBars) {
  const ColouredRect frame{4, 4, 635, 475, 15};
  using Bars = std::vector<ColouredRect>;
  std::vector<std::pair<ColouredRect, Bars>> cases = {
      {frame, {}},
      {frame, {{}}},
      {frame, {{60, 56, 579, 311, 1}}},
      {frame, {{60, 56, 329, 263, 1}}},
      {frame, {{160, 56, 479, 256, 1}}},
      {frame, {{32, 5, 607, 474, 2}}},
      {frame, {{63, 100, 64, 100, 3}}},
      {frame, {{100, 40, 100, 300, 4}}},
      {frame, {{5, 40, 20, 300, 4}}},
      {frame, {{600, 40, 634, 300, 4}}},
      {frame, {{32, 32, 223, 431, 1}, {240, 32, 623, 167, 1}}},
      {frame, {{240, 32, 623, 167, 1}, {32, 32, 223, 431, 2}}},
      {frame, {{40, 50, 100, 60, 3}, {101, 55, 300, 400, 4}}},
      {frame, {{40, 50, 100, 60, 3}, {110, 61, 120, 70, 4}}},
      {frame, {{40, 50, 300, 60, 3}, {100, 61, 200, 300, 4}}},
      {frame, {{5, 10, 33, 470, 3}, {606, 10, 634, 470, 4}}},
      {frame, {{}, {60, 56, 579, 311, 1}}},
      {frame, {{0, 0, 639, 479, 5}}},
      {frame, {{20, 100, 200, 200, 6}}},
      {frame, {{600, 470, 900, 900, 7}}},
      {frame, {{40, 50, 100, 60, 3}, {100, 55, 300, 400, 4}}},
      {frame, {{100, 55, 300, 400, 4}, {40, 50, 100, 60, 3}}},
      {frame, {{40, 50, 100, 60, 3}, {200, 50, 300, 60, 4}, {400, 50, 500, 60, 5}}},
      {{0, 0, 639, 479, 9}, {{40, 40, 50, 50, 8}}},
      {{40, 40, 600, 400, 9}, {{60, 56, 579, 311, 1}}},
      {{4, 4, 635, 4, 9}, {}},
  };
  std::mt19937 random(7);
  std::uniform_int_distribution<int> x(5, 634), y(5, 474), colour(0, 255);
  auto randomBar = [&] {
    const int left = x(random), top = y(random);
    return ColouredRect{left, top, std::min(634, left + x(random) / 2),
                        std::min(474, top + y(random) / 4), colour(random)};
  };
  for (int i = 0; i < 40; ++i) cases.push_back({frame, {randomBar()}});
  for (int i = 0; i < 40; ++i) cases.push_back({frame, {randomBar(), randomBar()}});
  for (const auto& [f, bars] : cases) {
    surface.SetFillColor(9);
    surface.Bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
    surface.ResetChanges();
    surface.SetFillColor(13);
    surface.SetColor(14);
    surface.SetLinePattern(kDottedLine);
    surface.MoveTo(50, 50);
    surface.ClearWithFrameAndBars(f, bars);
    reference.pixels.assign(kPixelCount, 0);
    reference.Line(f.left, f.top, f.right, f.top, 0xFFFF, static_cast<uint8_t>(f.colour));
    reference.Line(f.right, f.top, f.right, f.bottom, 0xFFFF, static_cast<uint8_t>(f.colour));
    reference.Line(f.right, f.bottom, f.left, f.bottom, 0xFFFF, static_cast<uint8_t>(f.colour));
    reference.Line(f.left, f.bottom, f.left, f.top, 0xFFFF, static_cast<uint8_t>(f.colour));
    std::string area =
        "in the frame " + std::to_string(f.left) + "," + std::to_string(f.top) + ", bars";
    for (const ColouredRect& bar : bars) {
      if (bar.left <= bar.right && bar.top <= bar.bottom) {
        reference.Bar(bar.left, bar.top, bar.right, bar.bottom, static_cast<uint8_t>(bar.colour));
      }
      area += " " + std::to_string(bar.left) + "," + std::to_string(bar.top) + " " +
              std::to_string(bar.right) + "," + std::to_string(bar.bottom);
    }
    ASSERT_EQ(FirstDifference(surface, reference), "") << area;
    // Left to the draw, the bars' inside vectors keep the 9 or take the bar; all else is the
    // same.
    surface.SetFillColor(9);
    surface.Bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
    surface.SetFillColor(13);
    surface.ClearWithFrameAndBars(f, bars, BarInside::kLeftToTheDraw);
    for (const ColouredRect& bar : bars) {
      for (int row = bar.top; row <= bar.bottom; ++row) {
        for (int column = 32 * (bar.left / 32 + 1); column < 32 * (bar.right / 32); ++column) {
          const auto at = static_cast<std::size_t>(row * kScreenWidth + column);
          if (surface.Pixel(column, row) == 9) reference.pixels[at] = 9;
        }
      }
    }
    ASSERT_EQ(FirstDifference(surface, reference), "") << area << ", the insides left to the draw";
    surface.ResetChanges();
    surface.ClearWithFrameAndBars(f, bars);
    for (int row = 0; row < kScreenHeight; ++row) {
      ASSERT_TRUE(surface.Changes().RowChanged(row)) << area << ", row " << row;
    }
    EXPECT_EQ(surface.Changes().Left(200), 0);
    EXPECT_EQ(surface.Changes().Right(200), kScreenWidth - 1);
    EXPECT_EQ(surface.Color(), 14) << area << ": the drawing colour stays";
    surface.Bar(600, 400, 600, 400);
    EXPECT_EQ(surface.Pixel(600, 400), 13) << area << ": the fill colour stays";
    const uint8_t skipped = surface.Pixel(0, 2);
    surface.LineTo(0, 15);
    EXPECT_EQ(surface.Pixel(0, 0), 14) << area << ": the pen went back to 0,0";
    EXPECT_EQ(surface.Pixel(0, 2), skipped) << area << ": the dotted pattern stays";
  }
}

// A clear names every pixel, so what is drawn after it adds nothing; once the record is reset
// it names only what is drawn again.
TEST_F(SurfacePrimitivesTest, ChangesAfterAClearNameEverythingUntilReset) {
  for (const bool around : {false, true}) {
    surface.ResetChanges();
    if (around) {
      const ColouredRect graph{60, 56, 579, 311, 1};
      surface.ClearWithFrameAndBars({4, 4, 635, 475, 15}, {&graph, 1});
    } else {
      surface.Clear();
    }
    surface.SetColor(15);
    surface.OutText(10, 100, "A");
    surface.Line(0, 300, 20, 310);
    for (int y = 0; y < kScreenHeight; ++y) {
      ASSERT_TRUE(surface.Changes().RowChanged(y)) << y;
      ASSERT_EQ(surface.Changes().Left(y), 0) << y;
      ASSERT_EQ(surface.Changes().Right(y), kScreenWidth - 1) << y;
    }
    surface.ResetChanges();
    surface.OutText(10, 100, "A");
    std::vector<std::pair<int, int>> runs;
    surface.Changes().ForEachRun([&runs](int top, int bottom) { runs.emplace_back(top, bottom); });
    EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{100, 107}})) << around;
    EXPECT_EQ(surface.Changes().Left(100), 10);
    EXPECT_EQ(surface.Changes().Right(100), 17);
  }
}

TEST_F(SurfacePrimitivesTest, ChangesComeInRunsAndResetToNone) {
  surface.ResetChanges();
  EXPECT_FALSE(surface.Changes().Any());
  surface.SetColor(15);
  surface.OutText(10, 100, "A");
  surface.Line(0, 300, 639, 300);
  surface.SetFillColor(7);
  surface.Bar(0, 302, 10, 305);
  surface.PutPixel(700, 20, 3);  // off the surface: no change
  std::vector<std::pair<int, int>> runs;
  surface.Changes().ForEachRun([&runs](int top, int bottom) { runs.emplace_back(top, bottom); });
  EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{100, 107}, {300, 300}, {302, 305}}));
  EXPECT_EQ(surface.Changes().Left(100), 10);
  EXPECT_EQ(surface.Changes().Right(107), 17);
  EXPECT_EQ(surface.Changes().Left(300), 0);
  EXPECT_EQ(surface.Changes().Right(300), 639);
  EXPECT_EQ(surface.Changes().Right(302), 10);
  EXPECT_GT(surface.Changes().Left(301), surface.Changes().Right(301)) << "not drawn on";
  EXPECT_EQ(surface.Changes().Top(), 100);
  EXPECT_EQ(surface.Changes().Bottom(), 305);
  EXPECT_FALSE(surface.Changes().PaletteChanged());

  surface.ResetChanges();
  EXPECT_FALSE(surface.Changes().Any());
  surface.SetPalette(5, Rgb6{1, 2, 3});
  EXPECT_TRUE(surface.Changes().PaletteChanged());
  EXPECT_TRUE(surface.Changes().Any());
  surface.ResetChanges();
  surface.SetBackgroundColor(7);
  EXPECT_TRUE(surface.Changes().PaletteChanged()) << "index 0 shows another colour";
  surface.ResetChanges();
  surface.Clear();
  EXPECT_EQ(surface.Changes().Top(), 0);
  EXPECT_EQ(surface.Changes().Bottom(), kScreenHeight - 1);
}

}  // namespace
}  // namespace wb
