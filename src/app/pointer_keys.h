// The mouse as a shortcut for the keys: what a click, a double click or a turn of the wheel
// asks for becomes the keys that reach the same state from the present one, handed to the
// same key handlers, so that undo, the modified flag and the frames are those of the keys.
//
// This is the one place that knows which screen has which rows and tabs, and which keys
// move to them; where they are drawn each screen tells (its ...At function).
#pragma once

#include <vector>

#include "platform/keyboard.h"
#include "platform/pointer.h"

namespace wb {

// A click on a tab of the editor screens is its function key; on a row of a list or table,
// the cursor keys that select it (nothing where the keys could not select it: the other pane
// of the Garage, a gear not in use); a double click on a row is that and Enter; the wheel is
// Up for each notch away from the user and Down for each towards. Anything else is no key.
std::vector<KeyCode> KeysForPointer(const PointerEvent& event);

}  // namespace wb
