// The shared look of every screen: section headings, label-and-value rows, the screen name
// strip, hint rows and the hint separator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wb {

// The colours every screen uses for the same purpose.
inline constexpr int kBackgroundColour = 7;  // the surface, boxes, bars and erasures
inline constexpr int kTextColour = 8;        // ordinary text, unselected rows, hint meanings
inline constexpr int kKeyNameColour = 4;     // key names in hints and in the tab row
inline constexpr int kWarningColour = 12;    // warning notes
inline constexpr int kHighlightColour = 15;  // frame, lines, headings, the selected row

// Rows of a section are this many pixels apart.
inline constexpr int kRowHeight = 8;

// Heading in colour 15 at (x, y), underlined from (x, y+11) to (x + 8*width - 1, y+11).
// The underline follows width, not the text, so the headings of one column line up.
void SectionHeading(int x, int y, int width, std::string_view text);
// Label at (x, y), value at (x + 8*labelWidth + 2, y); colour 15 when item is SelectedItem,
// else 8. A negative SelectedItem matches no row.
void ValueRow(int x, int y, int labelWidth, std::string_view label, std::string_view value,
              uint16_t item);
// ValueRow of the open car's word (FormatWord5) or byte (FormatByte3) at a simd offset.
void WordValueRow(int x, int y, int labelWidth, std::string_view label, uint16_t item,
                  std::size_t offset);
void ByteValueRow(int x, int y, int labelWidth, std::string_view label, uint16_t item,
                  std::size_t offset);

// The screen name, right-aligned to end at x = 627, on a bar from 4 pixels left of it to 631.
void ScreenNameStrip(std::string_view name);

// Hint rows: y = 456 (one row), 448 (the row above it), 464 (the bottom row).
inline constexpr int kHintRowY = 456;
inline constexpr int kUpperHintRowY = 448;
inline constexpr int kBottomRowY = 464;
// The separator above one hint row (y = 451) or above two (y = 443).
void HintSeparator(bool twoRows);
// Key name in colour 4 at keyX, meaning in colour 8 at textX; hidden draws both in colour 7,
// which hides a hint drawn there before without a full clear.
void KeyHint(int keyX, int textX, int y, std::string_view keyName, std::string_view meaning,
             bool hidden = false);
// "Esc" at x = 568 and "Quit" at x = 600 on the bottom row.
void EscQuitHint();

// Text that must fit `cells` character cells: as it is when it does, otherwise "..." and its
// last characters, since the end of a path or a file name says most.
std::string FitFromLeft(std::string_view text, std::size_t cells);

// Arrow glyphs for hints.
inline constexpr char kArrowUp = 24;
inline constexpr char kArrowDown = 25;
inline constexpr char kArrowRight = 26;
inline constexpr char kArrowLeft = 27;
// The key names of the arrow pairs as hints show them: up arrow "/" down arrow, and left
// arrow "/" right arrow.
inline constexpr std::string_view kUpDownKeys = "\x18/\x19";
inline constexpr std::string_view kLeftRightKeys = "\x1b/\x1a";
// All four arrows, as the screens that move in both directions show them.
inline constexpr std::string_view kAllArrowKeys = "\x18/\x19/\x1b/\x1a";

// The frame around every screen: its right edge, and the last column inside it.
inline constexpr int kFrameRightX = 635;
inline constexpr int kLastColumnInside = 631;

// What the screens that show the wheel coordinates say while they do not balance.
inline constexpr std::string_view kInvalidWheelsText = "Invalid Coordinates, please check values.";

}  // namespace wb
