// Frames written as PNG files: read back with stb's image reader (a decoder of its own, apart
// from the writer), pixel for pixel as the palette shows them.
#include "platform/png_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <vector>

#include "support/png_reader.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

TEST(PngFile, TheFrameReadsBackThroughItsPalette) {
  Frame frame;
  frame.palette[0] = Rgb6{42, 42, 42};
  frame.palette[4] = Rgb6{42, 0, 0};
  frame.palette[15] = Rgb6{63, 63, 63};
  frame.pixels[0] = 15;                                                  // top left
  frame.pixels[kPixelCount - 1] = 4;                                     // bottom right
  frame.pixels[static_cast<std::size_t>(10 * kScreenWidth + 600)] = 15;  // a pixel in row 10
  test::TempDir dir;
  std::string why;
  ASSERT_TRUE(WritePng((dir / "frame.png").string(), frame, &why)) << why;

  const test::DecodedPng image = test::DecodePng(test::ReadBytes(dir / "frame.png"));
  ASSERT_EQ(image.width, kScreenWidth);
  ASSERT_EQ(image.height, kScreenHeight);
  const struct {
    int x, y;
    uint8_t r, g, b;
  } cases[] = {{0, 0, 255, 255, 255},
               {1, 0, 170, 170, 170},
               {639, 479, 170, 0, 0},
               {600, 10, 255, 255, 255},
               {599, 10, 170, 170, 170}};
  for (const auto& c : cases) {
    const std::array<uint8_t, 3> p = image.At(c.x, c.y);
    EXPECT_EQ(p[0], c.r) << c.x << "," << c.y;
    EXPECT_EQ(p[1], c.g) << c.x << "," << c.y;
    EXPECT_EQ(p[2], c.b) << c.x << "," << c.y;
  }
}

TEST(PngFile, FailuresAreReportedNotHidden) {
  const Frame frame;
  std::string why;
  EXPECT_FALSE(WritePng("/no/such/folder/frame.png", frame, &why));
  EXPECT_FALSE(why.empty());
  // A full disk: the small image fits the stream's buffer, so only closing the file fails.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // The first failure left its text here; without clearing it the last check would pass even if no
  // new message came.
  why.clear();
  EXPECT_FALSE(WritePng("/dev/full", frame, &why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace wb
