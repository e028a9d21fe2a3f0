// Reads a frame like a user: text by matching the font's glyphs, and the colour it was drawn in.
#pragma once

#include <string>

#include "platform/surface.h"

namespace wb::test {

// Decodes n glyph cells from (x, y). A cell whose pixels match no glyph drawn in a single
// colour over the cell's other pixels reads as '?'. An empty cell reads as ' '.
std::string TextAt(const Frame& frame, int x, int y, int n);
// The colour index the n cells' glyph pixels were drawn in; -1 when there are none or they
// differ.
int ColourOfTextAt(const Frame& frame, int x, int y, int n);
// True when any pixel of the rectangle has colour.
bool AnyPixelOf(const Frame& frame, int left, int top, int right, int bottom, int colour);

}  // namespace wb::test
