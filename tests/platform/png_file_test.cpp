// Frames written as PNG files: read back with stb's image reader (a decoder of its own, apart
// from the writer), pixel for pixel as the palette shows them.
#include "platform/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/temp_dir.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace wb {
namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  }
};

Image ReadPng(const std::filesystem::path& path) {
  const std::vector<unsigned char> bytes = test::ReadBytes(path);
  Image result;
  int channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                          &result.width, &result.height, &channels, 3);
  if (!pixels) return {};
  result.rgb.assign(pixels, pixels + static_cast<std::size_t>(result.width) * result.height * 3);
  stbi_image_free(pixels);
  return result;
}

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

  const Image image = ReadPng(dir / "frame.png");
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
    const uint8_t* p = image.At(c.x, c.y);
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
  why.clear();
  EXPECT_FALSE(WritePng("/dev/full", frame, &why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace wb
