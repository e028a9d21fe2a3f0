// What the user of a window did, in order: the key codes its events gave and, for each
// key::kPointer among them, what the mouse did. The SDL and the Win32 display fill it from
// their events and messages and hand it on one key at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/keyboard.h"
#include "platform/pointer.h"

namespace wb {

class TypedInput {
 public:
  static constexpr int kMostNotches = 20;

  void Key(KeyCode code) { keys_.push_back(code); }
  void Pointer(const PointerEvent& event) {
    pointers_.push_back(event);
    keys_.push_back(key::kPointer);
  }
  // A turn of the wheel (positive away from the user), at most kMostNotches either way: a
  // spun free wheel would otherwise queue thousands of keys. No turn gives nothing.
  void Wheel(int notches) {
    notches = std::clamp(notches, -kMostNotches, kMostNotches);
    if (notches != 0) Pointer({PointerEvent::Kind::kWheel, 0, 0, static_cast<int16_t>(notches)});
  }
  bool Empty() const { return keys_.empty(); }

  // The next key, or 0 when there is none; after key::kPointer, LastPointer tells what the
  // mouse did.
  KeyCode Take() {
    if (keys_.empty()) return 0;
    const KeyCode code = keys_.front();
    keys_.pop_front();
    if (code == key::kPointer) {
      lastPointer_ = pointers_.front();
      pointers_.pop_front();
    }
    return code;
  }
  std::optional<PointerEvent> LastPointer() const { return lastPointer_; }

 private:
  std::deque<KeyCode> keys_;
  std::deque<PointerEvent> pointers_;  // one for each key::kPointer in keys_
  std::optional<PointerEvent> lastPointer_;
};

}  // namespace wb
