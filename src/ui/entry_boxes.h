// Modal entry boxes: each draws itself over the screen in the dialog look, reads its own keys
// with ReadKeyCode until Enter or Esc, and returns; it leaves itself drawn, so the caller asks
// for a full redraw afterwards. Between keys only what changed is repainted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wb {

// The bottom edges of the boxes.
inline constexpr int kEntryBoxBottom = 226;
inline constexpr int kColorPickerBottom = 250;

// ScaledNumberEntry(value, title, false, 0).
uint16_t NumberEntry(uint16_t value, std::string_view title);
// Edits a word digit by digit in a five-cell field. With scale > 0 the box shows value / scale
// (rounded down) and Enter returns the edited number times scale, modulo 65536. showMinus draws
// a "-" before the field; the result carries no sign. Esc returns value unchanged.
uint16_t ScaledNumberEntry(uint16_t value, std::string_view title, bool showMinus, int16_t scale);
// Edits a text: characters 32..127 are appended while it is shorter than maxLength (and than
// 255), Backspace removes the last one. Enter returns the text, Esc returns initial. The
// characters in refused are never taken, so a caller can keep out a character that its file
// format reserves; what initial already holds is returned as it is.
std::string TextEntry(std::string_view initial, std::string_view title, int maxLength,
                      std::string_view refused = {});
// Edits a colour index digit by digit, with the surface's palette as a strip and a pointer
// above the edited colour. Enter returns the colour, Esc returns value.
uint8_t ColorPicker(uint8_t value, std::string_view title);

}  // namespace wb
