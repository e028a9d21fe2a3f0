// The key script of headless runs: key names, quoted strings typed character by character,
// single characters, and groups in braces typed ahead as one batch.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/pointer.h"

namespace wb {

// Keys typed together: the program finds them all waiting when it next reads the keyboard.
using KeyBatch = std::vector<KeyCode>;

struct KeyScript {
  std::vector<KeyBatch> batches;
  // What the mouse does, in order: one for each key::kPointer of the batches.
  std::vector<PointerEvent> pointers;
  std::string error;  // empty when the script was understood
};

// "Enter Tab Up F10 y" gives one batch per word; "{Esc y Down}" one batch of three keys;
// "\"b1b2\"" types four characters, one batch each (inside braces, one batch in all).
// "Click(x,y)", "DoubleClick(x,y)" (a point of the surface) and "Wheel(+1)" (notches away
// from the user; "Wheel(-1)" towards) are the mouse.
KeyScript ParseKeyScript(std::string_view script);

// The key code of a key name ("Enter", "F10", "PgDn"...), if it is one; letters match
// regardless of case ("enter", "pgdn").
std::optional<KeyCode> KeyCodeOfName(std::string_view name);
// Every key name, separated by spaces, for messages and help.
std::string KeyNameList();

}  // namespace wb
