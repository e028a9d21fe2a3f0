#include "platform/font8x8.h"

// The code page 437 bitmap shipped with SDL2_gfx (zlib licence), embedded at build time.
#include <SDL2_gfxPrimitives_font.h>

namespace wb {

const uint8_t* GlyphTable() {
  return gfxPrimitivesFontdata;
}

const uint8_t* Glyph(uint8_t character) {
  return &gfxPrimitivesFontdata[character * 8u];
}

}  // namespace wb
