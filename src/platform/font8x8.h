// The 8x8 code page 437 glyphs of the IBM PC VGA ROM: 8 row bytes per character, most
// significant bit leftmost.
#pragma once

#include <cstdint>

namespace wb {

// A glyph's cell is kGlyphSize x kGlyphSize pixels.
inline constexpr int kGlyphSize = 8;

const uint8_t* Glyph(uint8_t character);
// All 256 glyphs in character order: Glyph(c) is GlyphTable() + 8 * c.
const uint8_t* GlyphTable();

}  // namespace wb
