/*
 * Turns frame pixels back into text by packing each 8x8 cell into a 64-bit mask per colour and
 * looking that mask up among the font's glyphs. ReadCell decides a cell's character and colour;
 * TextAt and ColourOfTextAt walk it along a row in steps of 8 pixels. AnyPixelOf looks at raw
 * pixels without decoding.
 */
#include "support/screen_reader.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/font8x8.h"

namespace wb::test {
namespace {

// Packs the top row into the highest byte. MaskOfColour must pack pixels in the same order, or no
// lookup would match.
uint64_t GlyphMask(uint8_t character) {
  const uint8_t* rows = Glyph(character);
  uint64_t mask = 0;
  for (int row = 0; row < 8; ++row) mask = (mask << 8) | rows[row];
  return mask;
}

// Glyph bitmaps to characters; where several characters share a bitmap the printable one wins.
const std::unordered_map<uint64_t, uint8_t>& GlyphsByMask() {
  static const std::unordered_map<uint64_t, uint8_t> glyphs = [] {
    std::unordered_map<uint64_t, uint8_t> map;
    // emplace keeps the entry already there, so this loop must run before the one over all 256
    // characters for printable ones to win.
    for (int c = 32; c < 127; ++c) map.emplace(GlyphMask(static_cast<uint8_t>(c)), c);
    for (int c = 0; c < 256; ++c) map.emplace(GlyphMask(static_cast<uint8_t>(c)), c);
    return map;
  }();
  return glyphs;
}

uint64_t MaskOfColour(const Frame& frame, int x, int y, int colour) {
  uint64_t mask = 0;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      const int px = x + column, py = y + row;
      const bool inside = px >= 0 && py >= 0 && px < kScreenWidth && py < kScreenHeight;
      // Pixels off the frame count as not having the colour, which also keeps At within its range.
      mask = (mask << 1) | (inside && frame.At(px, py) == colour ? 1u : 0u);
    }
  }
  return mask;
}

struct Cell {
  char character = ' ';
  int colour = -1;  // -1: nothing drawn
};

// The cell's text is the colour whose pixels form a glyph; of several, the one with the
// fewest pixels (the background around a glyph is the larger one).
Cell ReadCell(const Frame& frame, int x, int y) {
  std::array<int, 256> counts{};
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      const int px = x + column, py = y + row;
      if (px >= 0 && py >= 0 && px < kScreenWidth && py < kScreenHeight) ++counts[frame.At(px, py)];
    }
  }
  int coloursPresent = 0;
  for (const int count : counts) coloursPresent += count > 0 ? 1 : 0;
  // One colour means an empty cell, and none means a cell wholly off the frame; both read as a
  // space without a colour.
  if (coloursPresent <= 1) return {};
  Cell best;
  // One more than the 64 pixels of a cell, so the first match is always taken. On equal counts the
  // lower colour index stays.
  int bestCount = 65;
  for (int colour = 0; colour < 256; ++colour) {
    if (counts[static_cast<std::size_t>(colour)] == 0 ||
        counts[static_cast<std::size_t>(colour)] >= bestCount) {
      continue;
    }
    const auto found = GlyphsByMask().find(MaskOfColour(frame, x, y, colour));
    if (found == GlyphsByMask().end()) continue;
    best = Cell{static_cast<char>(found->second), colour};
    bestCount = counts[static_cast<std::size_t>(colour)];
  }
  // Several colours but no glyph: '?' tells this cell from an empty one, though both have colour
  // -1.
  if (best.colour < 0) best.character = '?';
  return best;
}

}  // namespace

std::string TextAt(const Frame& frame, int x, int y, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text.push_back(ReadCell(frame, x + 8 * i, y).character);
  return text;
}

int ColourOfTextAt(const Frame& frame, int x, int y, int n) {
  int colour = -1;
  for (int i = 0; i < n; ++i) {
    const Cell cell = ReadCell(frame, x + 8 * i, y);
    // Spaces and unreadable cells have no colour and do not count as a difference.
    if (cell.colour < 0) continue;
    if (colour >= 0 && colour != cell.colour) return -1;
    colour = cell.colour;
  }
  return colour;
}

// The right and bottom edges belong to the rectangle; a reversed rectangle has no pixels and gives
// false.
bool AnyPixelOf(const Frame& frame, int left, int top, int right, int bottom, int colour) {
  // Only the part of the rectangle on the frame is looked at.
  for (int y = std::max(top, 0); y <= std::min(bottom, kScreenHeight - 1); ++y) {
    for (int x = std::max(left, 0); x <= std::min(right, kScreenWidth - 1); ++x) {
      if (frame.At(x, y) == colour) return true;
    }
  }
  return false;
}

}  // namespace wb::test
