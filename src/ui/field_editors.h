// Field editors: an entry box bound to one field of the open car's physics record. Each
// writes the value back and sets ModifiedFlag, also when the box was left with Esc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wb {

void EditWordField(std::size_t offset, std::string_view title);
void EditSignedWordField(std::size_t offset, std::string_view title, bool negative, int16_t scale);
void EditByteField(std::size_t offset, std::string_view title);
void EditColorField(std::size_t offset, std::string_view title);

}  // namespace wb
