// The font is the IBM PC VGA ROM's: every glyph is compared with the table in the VGA BIOS
// image the build read it from, found there on its own by the 'A' of that design.
#include "platform/font8x8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace wb {
namespace {

std::vector<uint8_t> ReadImage() {
  std::ifstream in(VGA_BIOS_IMAGE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The 'A' of the IBM design; the 8x14 and 8x16 tables of the image draw it on more rows.
constexpr std::array<uint8_t, 8> kIbmA = {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00};

// Where the image's 8x8 table starts: eight bytes per code before its only 'A'.
std::ptrdiff_t TableStart(const std::vector<uint8_t>& image) {
  std::vector<std::ptrdiff_t> starts;
  for (auto at = image.begin();
       (at = std::search(at, image.end(), kIbmA.begin(), kIbmA.end())) != image.end(); ++at) {
    starts.push_back(at - image.begin() - 'A' * kGlyphSize);
  }
  return starts.size() == 1 ? starts.front() : -1;
}

TEST(Font, EveryGlyphIsTheVgaRomGlyphThePackagedImageHolds) {
  const std::vector<uint8_t> image = ReadImage();
  ASSERT_FALSE(image.empty()) << "cannot read " << VGA_BIOS_IMAGE;
  const std::ptrdiff_t start = TableStart(image);
  ASSERT_GE(start, 0) << VGA_BIOS_IMAGE << " holds no single 8x8 table";
  ASSERT_LE(start + 256 * kGlyphSize, static_cast<std::ptrdiff_t>(image.size()));
  for (int code = 0; code < 256; ++code) {
    const uint8_t* packaged = image.data() + start + code * kGlyphSize;
    const std::vector<uint8_t> expected(packaged, packaged + kGlyphSize);
    const std::vector<uint8_t> glyph(Glyph(static_cast<uint8_t>(code)),
                                     Glyph(static_cast<uint8_t>(code)) + kGlyphSize);
    EXPECT_EQ(glyph, expected) << "code " << code;
  }
  EXPECT_EQ(GlyphTable() + 'A' * kGlyphSize, Glyph('A'));
}

TEST(Font, TheDownTriangleAndTheArrowsAreTheRomsPictures) {
  // The codes a Unicode-mapped console font lacks or draws otherwise.
  const std::vector<uint8_t> downTriangle(Glyph(31), Glyph(31) + kGlyphSize);
  EXPECT_EQ(downTriangle, (std::vector<uint8_t>{0x00, 0xFF, 0xFF, 0x7E, 0x3C, 0x18, 0x00, 0x00}));
  const std::vector<uint8_t> rightArrow(Glyph(26), Glyph(26) + kGlyphSize);
  EXPECT_EQ(rightArrow, (std::vector<uint8_t>{0x00, 0x18, 0x0C, 0xFE, 0x0C, 0x18, 0x00, 0x00}));
}

}  // namespace
}  // namespace wb
