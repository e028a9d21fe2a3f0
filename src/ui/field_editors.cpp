/*
 * Each editor reads a field of the open car, passes it to a modal entry box and stores whatever
 * the box returns, so Esc writes the old value back.
 */
#include "ui/field_editors.h"

#include "cardata/car_image.h"
#include "ui/entry_boxes.h"

namespace wb {

namespace {

// Zero and 32768 are their own negations.
uint16_t Negate(uint16_t value) {
  return static_cast<uint16_t>(0u - value);
}

}  // namespace

void EditWordField(std::size_t offset, std::string_view title) {
  WriteSimWord(offset, NumberEntry(ReadSimWord(offset), title));
}

void EditSignedWordField(std::size_t offset, std::string_view title, bool negative, int16_t scale) {
  uint16_t shown = ReadSimWord(offset);
  if (negative) shown = Negate(shown);
  // With negative and scale 0, a stored 65436 is shown as 100, and entering 120 stores 65416.
  uint16_t entered = ScaledNumberEntry(shown, title, negative, scale);
  if (negative) entered = Negate(entered);
  WriteSimWord(offset, entered);
}

void EditByteField(std::size_t offset, std::string_view title) {
  const uint16_t entered = NumberEntry(ReadSimByte(offset), title);
  WriteSimByte(offset, static_cast<uint8_t>(entered));
  Car().modifiedFlag = true;
}

void EditColorField(std::size_t offset, std::string_view title) {
  WriteSimByte(offset, ColorPicker(ReadSimByte(offset), title));
  Car().modifiedFlag = true;
}

}  // namespace wb
