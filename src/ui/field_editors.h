// Field editors: an entry box bound to one field of the open car's physics record. Each
// writes the value back and sets ModifiedFlag, also when the box was left with Esc: opening an
// editor counts as a change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wb {

// The word at offset in a NumberEntry.
void EditWordField(std::size_t offset, std::string_view title);
// The word at offset in a ScaledNumberEntry. With negative the stored value is shown by its
// magnitude (its 16-bit negation) after a "-", and the entered number is negated back before
// it is stored; a stored positive value then shows as the unsigned reading of its negation.
void EditSignedWordField(std::size_t offset, std::string_view title, bool negative, int16_t scale);
// The byte at offset in a NumberEntry; a number above 255 is stored modulo 256.
void EditByteField(std::size_t offset, std::string_view title);
// The byte at offset in a ColorPicker.
void EditColorField(std::size_t offset, std::string_view title);

}  // namespace wb
