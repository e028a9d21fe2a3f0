// What the mouse does, as the program takes it: a click, a double click or a turn of the wheel
// at a point of the 640 x 480 surface. Displays deliver it in the stream of keys (as
// key::kPointer); the main loop turns it into the keys that reach the same state.
#pragma once

#include <cstdint>

namespace wb {

struct PointerEvent {
  enum class Kind : uint8_t { kClick, kDoubleClick, kWheel };
  Kind kind = Kind::kClick;
  int16_t x = 0;  // surface coordinates
  int16_t y = 0;
  // The wheel's notches: positive away from the user (scrolling up), negative towards.
  int16_t notches = 0;
  bool operator==(const PointerEvent&) const = default;
};

}  // namespace wb
