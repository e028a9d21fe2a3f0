// Modal entry boxes: each draws itself over the screen, reads its own keys and returns; the
// caller asks for a full redraw afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wb {

uint16_t NumberEntry(uint16_t value, std::string_view title);
uint16_t ScaledNumberEntry(uint16_t value, std::string_view title, bool showMinus, int16_t scale);
std::string TextEntry(std::string_view initial, std::string_view title, int maxLength);
uint8_t ColorPicker(uint8_t value, std::string_view title);

}  // namespace wb
