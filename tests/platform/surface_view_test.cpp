// A view draws exactly the surface's pixels of a primitive that lie inside it, and none
// outside: lines of every direction and pattern from near and far, bars, text over its
// edges, rows of a picture, and views within views.
#include "platform/surface_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace wb {
namespace {

// The view's area on the surface in the tests below: a 320 x 200 preview.
constexpr int kLeft = 160;
constexpr int kTop = 56;
constexpr int kWidth = 320;
constexpr int kHeight = 200;

bool Inside(int x, int y, int left, int top, int width, int height) {
  return x >= left && x < left + width && y >= top && y < top + height;
}

struct Surfaces {
  std::unique_ptr<Surface> whole = std::make_unique<Surface>();
  std::unique_ptr<Surface> viewed = std::make_unique<Surface>();
  Surfaces() {
    whole->Open(15);
    viewed->Open(15);
  }
  // The viewed surface holds the whole one's pixels inside the area and nothing outside.
  void ExpectClippedTo(int left, int top, int width, int height) const {
    int wrong = 0;
    const uint8_t* drawn = viewed->Pixels();
    const uint8_t* reference = whole->Pixels();
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const int i = y * kScreenWidth + x;
        const uint8_t expected = Inside(x, y, left, top, width, height) ? reference[i] : 0;
        if (drawn[i] != expected && ++wrong <= 3) {
          ADD_FAILURE() << "pixel " << x << ", " << y << " is " << int{drawn[i]} << ", not "
                        << int{expected};
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
};

TEST(SurfaceView, LinesKeepTheSurfacesPixelsInsideTheView) {
  std::mt19937 random(31);
  std::uniform_int_distribution<int> near(-400, 1100);
  std::uniform_int_distribution<int> far(-70000, 70000);
  const uint16_t patterns[] = {kSolidLine, kDottedLine, kDashedLine, 0x8001};
  for (int i = 0; i < 400; ++i) {
    SCOPED_TRACE(i);
    Surfaces s;
    SurfaceView view(*s.viewed, kLeft, kTop, kWidth, kHeight);
    auto coordinate = [&] { return i % 4 == 3 ? far(random) : near(random); };
    const int x1 = coordinate(), y1 = coordinate(), x2 = coordinate(), y2 = coordinate();
    const uint16_t pattern = patterns[i % 4];
    s.whole->SetColor(9);
    s.whole->SetLinePattern(pattern);
    s.whole->Line(x1 + kLeft, y1 + kTop, x2 + kLeft, y2 + kTop);
    view.Line(x1, y1, x2, y2, 9, pattern);
    s.ExpectClippedTo(kLeft, kTop, kWidth, kHeight);
  }
}

TEST(SurfaceView, ANeedleFromACentreFarOutsideDrawsOnlyItsPartInside) {
  // The disabled speedometer's centre, (65535, 65535), to a tip inside.
  Surfaces s;
  SurfaceView view(*s.viewed, kLeft, kTop, kWidth, kHeight);
  view.Line(60, 40, 65535, 65535, 15);
  s.whole->SetColor(15);
  s.whole->Line(60 + kLeft, 40 + kTop, 65535 + kLeft, 65535 + kTop);
  s.ExpectClippedTo(kLeft, kTop, kWidth, kHeight);
  EXPECT_EQ(s.viewed->Pixel(60 + kLeft, 40 + kTop), 15);
}

TEST(SurfaceView, PixelsSquaresBarsAndRowsStayInside) {
  Surfaces s;
  SurfaceView view(*s.viewed, kLeft, kTop, kWidth, kHeight);
  auto both = [&](auto draw) {
    SurfaceView whole(*s.whole, kLeft, kTop, kScreenWidth, kScreenHeight);
    draw(whole);
    draw(view);
  };
  // Points on and just past each edge, squares around corners, bars reaching far out.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {0, 0}, {-1, 5}, {319, 199}, {320, 10}, {5, 200}, {65535, 65535}, {-160, -56}}) {
    both([&](SurfaceView& v) {
      v.PutPixel(x, y, 14);
      v.Rectangle(x - 1, y - 1, x + 1, y + 1, 12);
    });
  }
  both([](SurfaceView& v) { v.Bar(300, 190, 70000, 70000, 10); });
  both([](SurfaceView& v) { v.Bar(-5, -5, 2, 2, 11); });
  const std::vector<uint8_t> row(400, 5);
  both([&](SurfaceView& v) {
    v.PutImage(-40, 100, 400, 1, row);
    v.PutImage(0, 199, 400, 1, row);
    v.PutImage(0, 200, 400, 1, row);
  });
  // A picture reaching past the view's left and bottom edges, of numbered pixels.
  std::vector<uint8_t> picture(30 * 20);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i % 251);
  both([&](SurfaceView& v) { v.PutImage(-10, 190, 30, 20, picture); });
  s.ExpectClippedTo(kLeft, kTop, kWidth, kHeight);
  EXPECT_EQ(s.viewed->Pixel(kLeft, kTop), 11);
  EXPECT_EQ(s.viewed->Pixel(kLeft + kWidth - 1, kTop + kHeight - 2), 10);
  EXPECT_EQ(s.viewed->Pixel(kLeft + kWidth - 1, kTop + 100), 5);
  EXPECT_EQ(s.viewed->Pixel(kLeft, kTop + 190), 10) << "the picture's pixel 10 of row 0";
  EXPECT_EQ(s.viewed->Pixel(kLeft + 19, kTop + 199), (9 * 30 + 29) % 251);
}

TEST(SurfaceView, TextIsCutAtTheViewsEdgesPixelByPixel) {
  Surfaces s;
  // An 80 x 80 picture, as the Gears screen's knob picture.
  SurfaceView view(*s.viewed, 444, 120, 80, 80);
  s.whole->SetColor(15);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {76, 10}, {-4, 40}, {30, 76}, {30, -5}, {10, 10}, {200, 200}}) {
    view.OutText(x, y, 15, "N1");
    s.whole->OutText(444 + x, 120 + y, "N1");
  }
  s.ExpectClippedTo(444, 120, 80, 80);
}

TEST(SurfaceView, AViewWithinAViewIsClippedToBoth) {
  Surfaces s;
  SurfaceView outer(*s.viewed, kLeft, kTop, kWidth, kHeight);
  // A sub-view reaching past the outer one's right and bottom edges.
  SurfaceView inner = outer.Sub(300, 180, 100, 100);
  EXPECT_EQ(inner.Width(), 100);
  inner.Bar(0, 0, 99, 99, 6);
  inner.Line(-300, -180, 99, 99, 13);
  s.whole->SetFillColor(6);
  s.whole->Bar(kLeft + 300, kTop + 180, kLeft + 399, kTop + 279);
  s.whole->SetColor(13);
  s.whole->Line(kLeft, kTop, kLeft + 399, kTop + 279);
  s.ExpectClippedTo(kLeft + 300, kTop + 180, 20, 20);
  EXPECT_TRUE(inner.Contains(19, 19));
  EXPECT_FALSE(inner.Contains(20, 19));
  EXPECT_FALSE(inner.Contains(-1, 0));
}

TEST(SurfaceView, AViewPartlyOffTheSurfaceKeepsItsOwnCoordinates) {
  Surfaces s;
  SurfaceView view(*s.viewed, -10, -10, 30, 30);
  view.PutPixel(10, 10, 3);
  view.PutPixel(5, 5, 3);
  view.PutPixel(29, 29, 3);
  view.PutPixel(30, 30, 3);
  EXPECT_EQ(s.viewed->Pixel(0, 0), 3);
  EXPECT_EQ(s.viewed->Pixel(19, 19), 3);
  EXPECT_EQ(s.viewed->Pixel(20, 20), 0);
  view.PutImage(0, 12, 40, 1, std::vector<uint8_t>(40, 4));
  EXPECT_EQ(s.viewed->Pixel(0, 2), 4);
  EXPECT_EQ(s.viewed->Pixel(19, 2), 4);
  EXPECT_EQ(s.viewed->Pixel(20, 2), 0);
}

}  // namespace
}  // namespace wb
