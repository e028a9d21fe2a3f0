/*
 * Builds made-up resource files for tests: a dashboard and a car body. The dashboard's bitmaps are
 * painted by functions that give a colour index for each pixel, which Pixels runs over the whole
 * area; they are packed together with the colour map from SamplePairs that gives those indices
 * their meaning. The body is computed from a few dimensions, and its primitives refer to vertices
 * by the order in which they were added, so the two must change together.
 */
#include "support/sample_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>

namespace wb::test {
namespace {

// The sample's colour map: a few plain colours and dithered shades.
enum Index : uint8_t {
  kBlack = 0x00,
  kDarkGrey = 0x01,
  kGrey = 0x02,
  kGreyOnDark = 0x03,
  kWhite = 0x04,
  kRed = 0x05,
  kLightRedOnRed = 0x06,
  kYellow = 0x07,
  kBrownOnBlack = 0x08,
  kBrown = 0x09,
  kDarkOnBlack = 0x0A,
  kCyan = 0x0B,
  kBlueOnBlack = 0x0C,
  kGreen = 0x0D,
};

// Each byte holds two 4-bit palette colours, which are equal for a plain colour and differ for a
// dithered one: 0x44 is red alone, 0xC4 light red (12) with red (4). Indices not set here stay
// 0x00, black.
std::array<uint8_t, 256> SamplePairs() {
  std::array<uint8_t, 256> pairs{};
  pairs[kBlack] = 0x00;
  pairs[kDarkGrey] = 0x88;
  pairs[kGrey] = 0x77;
  pairs[kGreyOnDark] = 0x78;
  pairs[kWhite] = 0xFF;
  pairs[kRed] = 0x44;
  pairs[kLightRedOnRed] = 0xC4;
  pairs[kYellow] = 0xEE;
  pairs[kBrownOnBlack] = 0x60;
  pairs[kBrown] = 0x66;
  pairs[kDarkOnBlack] = 0x80;
  pairs[kCyan] = 0x33;
  pairs[kBlueOnBlack] = 0x10;
  pairs[kGreen] = 0x22;
  return pairs;
}

using PixelOf = std::function<uint8_t(int x, int y)>;

// Calls pixel once for each position, left to right and top to bottom, so (x, y) ends up at y *
// width + x.
Bytes Pixels(int width, int height, const PixelOf& pixel) {
  Bytes pixels;
  pixels.reserve(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.push_back(pixel(x, y));
  }
  return pixels;
}

double Distance(int x, int y, int cx, int cy) {
  return std::hypot(x - cx, y - cy);
}

// A round gauge face about (cx, cy): a bezel, a dark face, ticks every 27 degrees from 135
// round to 45 (the needles' sweep), the red zone in its last quarter.
uint8_t GaugePixel(int x, int y, int cx, int cy, int radius, bool redZone) {
  const double d = Distance(x, y, cx, cy);
  // 0xFF is no entry of Index, so the caller can take it as a sign to try the next thing to draw.
  if (d > radius + 2) return 0xFF;  // not part of this gauge
  if (d > radius) return kGreyOnDark;
  if (d < 3) return kGrey;
  // With y growing downwards, angles grow clockwise from the right, so 135 is at the lower left. A
  // point straight above the centre gives -90, then 270, and so swept 135, the middle of the 270
  // degree sweep.
  double degrees = std::atan2(y - cy, x - cx) * 180 / std::numbers::pi;
  if (degrees < 0) degrees += 360;
  // Adding 360 first keeps the value from going negative, as fmod keeps the sign: 45 degrees
  // becomes 270, the end of the sweep.
  const double swept = std::fmod(degrees - 135 + 360, 360);  // 0 at the first position
  if (swept <= 270 && d > radius - 6) {
    // A tick covers the first 3 degrees of each 27 and is 6 pixels deep; the red arc between ticks
    // takes only the outer 3.
    const bool tick = std::fmod(swept, 27) < 3;
    if (tick) return redZone && swept > 200 ? kLightRedOnRed : kWhite;
    if (redZone && swept > 200 && d > radius - 3) return kRed;
  }
  return kBlack;
}

}  // namespace

Bytes SampleDashboard(const SampleDashboardLook& look) {
  constexpr int kInsWidth = 240;
  constexpr int kInsHeight = 72;
  // The positions in look are compared with this bitmap's own x and y, so they count from the
  // corner of ins2, not of the screen. Where parts overlap the first test wins: digital box, rev
  // counter, round speedometer, border, background.
  const Bytes ins2 = Pixels(kInsWidth, kInsHeight, [&](int x, int y) -> uint8_t {
    // A box of 45 by 19 pixels about the centre, with a frame 2 pixels wide.
    if (look.digitalSpeedo && std::abs(x - look.speedoX) <= 22 && std::abs(y - look.speedoY) <= 9) {
      return std::abs(x - look.speedoX) >= 21 || std::abs(y - look.speedoY) >= 8 ? kGreyOnDark
                                                                                 : kBlack;
    }
    const uint8_t rev = GaugePixel(x, y, look.revX, look.revY, look.radius, true);
    if (rev != 0xFF) return rev;
    if (!look.digitalSpeedo) {
      const uint8_t speedo = GaugePixel(x, y, look.speedoX, look.speedoY, look.radius, false);
      if (speedo != 0xFF) return speedo;
    }
    if (y < 2 || y >= kInsHeight - 2 || x < 2 || x >= kInsWidth - 2) return look.accent;
    return (x / 4 + y / 4) % 2 == 0 ? kDarkOnBlack : kDarkGrey;
  });
  const Bytes dash = Pixels(320, 100, [&](int x, int y) -> uint8_t {
    if (y < 3) return look.accent;
    if (y < 6) return kGreyOnDark;
    // Bands of 6 rows in two shades, which move up by one row every 40 columns.
    const int shade = (y + x / 40) % 12;
    return shade < 6 ? kBrown : kBrownOnBlack;
  });
  const Bytes roof = Pixels(320, 18, [](int x, int y) -> uint8_t {
    if (y >= 15) return kGreyOnDark;
    return (x + y) % 16 < 2 ? kDarkGrey : kBlack;
  });
  // The top of a steering wheel: a thick ring about a centre below the screen.
  const Bytes wheel = Pixels(140, 24, [](int x, int y) -> uint8_t {
    // In the middle column, x = 70, the distance is 90 - y: rows 0 to 3 are the light rim, 4 to 14
    // the black ring, and from row 15 the brown inside shows.
    const double d = Distance(x, y, 70, 90);
    if (d < 76 || d > 90) return kBrown;
    return d > 86 ? kGreyOnDark : kBlack;
  });
  const Bytes gearbox = Pixels(40, 28, [](int x, int y) -> uint8_t {
    // The knob is tested before the lever, so it covers the lever's upper end.
    if (Distance(x, y, 20, 8) < 7) return kRed;
    if (x >= 18 && x <= 21) return kGrey;
    return y > 20 ? kDarkGrey : kBrown;
  });
  const int insX = kSampleInsX;
  const int insY = kSampleInsY;
  return ResourceFileBuilder()
      .Add("!eg0", ColourMapResource(SamplePairs()))
      .Add("dash", BitmapResource(320, 100, 0, 100, dash, StoredOrder::kInterlacedColumns))
      .Add("roof", BitmapResource(320, 18, 0, 0, roof))
      .Add("whl1", BitmapResource(140, 24, 90, 176, wheel, StoredOrder::kColumns))
      .Add("gbox", BitmapResource(40, 28, 276, 172, gearbox))
      .Add("ins2", BitmapResource(kInsWidth, kInsHeight, static_cast<uint16_t>(insX),
                                  static_cast<uint16_t>(insY), ins2))
      .Build();
}

Bytes SampleBody(int16_t halfWidth, int16_t height, int16_t halfLength, int16_t wheelX,
                 int16_t wheelZ) {
  auto body = [&] {
    const int16_t w = halfWidth;
    const int16_t l = halfLength;
    const int16_t h = height;
    const auto waist = static_cast<int16_t>(h / 2);
    const auto cabin = static_cast<int16_t>(l / 3);
    ShapeBuilder shape;
    // The lower body: a box from the ground to the waist (vertices 0..7), the cabin on it
    // (8..11), then four wheels of six vertices each (12..35).
    for (const int16_t y : {int16_t{0}, waist}) {
      // Corners go front left, front right, back right, back left, with the front at positive z.
      // The same order at both heights puts vertex i + 4 straight above vertex i.
      shape.Vertex(static_cast<int16_t>(-w), y, l).Vertex(w, y, l);
      shape.Vertex(w, y, static_cast<int16_t>(-l))
          .Vertex(static_cast<int16_t>(-w), y, static_cast<int16_t>(-l));
    }
    // The roof is narrower and shorter than the waist, so the windows slope inwards. Half sizes of
    // 100 by 200 give a roof of 75 by 66.
    const auto roofW = static_cast<int16_t>(w * 3 / 4);
    shape.Vertex(static_cast<int16_t>(-roofW), h, cabin).Vertex(roofW, h, cabin);
    shape.Vertex(roofW, h, static_cast<int16_t>(-cabin))
        .Vertex(static_cast<int16_t>(-roofW), h, static_cast<int16_t>(-cabin));
    // The lower limit of 1 keeps the wheels from collapsing when integer division gives 0, as for
    // a height of 2.
    const auto radius = static_cast<int16_t>(std::max(1, h / 3));
    const auto tyre = static_cast<int16_t>(std::max(1, w / 6));
    for (const auto& [sx, sz] :
         {std::array{-1, 1}, std::array{1, 1}, std::array{1, -1}, std::array{-1, -1}}) {
      const auto inner = static_cast<int16_t>(sx * (wheelX - tyre));
      const auto outer = static_cast<int16_t>(sx * wheelX);
      const auto z = static_cast<int16_t>(sz * wheelZ);
      // Each face, inner then outer, has three vertices: the centre, the top and the foremost
      // point of the rim. A height of 30 gives radius 10, so the centre is at 10, the top at 20
      // and the wheel stands on the ground.
      for (const int16_t x : {inner, outer}) {
        shape.Vertex(x, radius, z).Vertex(x, static_cast<int16_t>(2 * radius), z);
        shape.Vertex(x, radius, static_cast<int16_t>(z + radius));
      }
    }
    // The first argument is the kind of primitive, not always its number of vertices: the wheels
    // below use 12 with six indices.
    shape
        .Primitive(4, {0, 1, 2, 3})    // floor
        .Primitive(4, {4, 5, 6, 7})    // bonnet and boot
        .Primitive(4, {0, 1, 5, 4})    // front
        .Primitive(4, {2, 3, 7, 6})    // back
        .Primitive(4, {1, 2, 6, 5})    // right side
        .Primitive(4, {3, 0, 4, 7})    // left side
        .Primitive(4, {8, 9, 10, 11})  // roof
        .Primitive(4, {4, 5, 9, 8})    // windscreen
        .Primitive(4, {6, 7, 11, 10})  // rear window
        .Primitive(3, {5, 6, 9})       // right windows, as two triangles
        .Primitive(3, {6, 10, 9})
        .Primitive(3, {7, 4, 8})  // left windows
        .Primitive(3, {7, 8, 11})
        .Primitive(2, {8, 10});  // a line: an aerial
    for (uint8_t wheel = 0; wheel < 4; ++wheel) {
      // Skips the 12 vertices of box and cabin, then 6 for each wheel: wheel 3 starts at 30 and
      // ends at 35, the last vertex.
      const auto first = static_cast<uint8_t>(12 + 6 * wheel);
      shape.Primitive(12, {first, static_cast<uint8_t>(first + 1), static_cast<uint8_t>(first + 2),
                           static_cast<uint8_t>(first + 3), static_cast<uint8_t>(first + 4),
                           static_cast<uint8_t>(first + 5)});
    }
    return shape.Build();
  };
  const Bytes shape = body();
  // Both entries get the same bytes, so car0 and car1 cannot differ in a sample body.
  return ResourceFileBuilder().Add("car0", shape).Add("car1", shape).Build();
}

}  // namespace wb::test
