#include "platform/font8x8.h"

namespace wb {
namespace {

// The IBM PC VGA ROM's 8x8 glyphs, read out of the VGA BIOS image of Debian's seabios package
// when the program is built (cmake/font_from_vga_bios.cmake).
constexpr uint8_t kGlyphs[256 * kGlyphSize] = {
#include "font8x8_glyphs.inc"
};

}  // namespace

const uint8_t* GlyphTable() {
  return kGlyphs;
}

const uint8_t* Glyph(uint8_t character) {
  return &kGlyphs[character * 8u];
}

}  // namespace wb
