// The Config screen: shows and edits the video driver, the cars directory and the spare cars
// directory, saves them, and offers a restart when a change needs one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace wb {

struct ConfigScreenState {
  // One flag per row (video driver, cars directory, spare cars directory): set when an edit
  // changes the row's value, cleared when the user accepts a restart.
  std::array<bool, 3> restartMarks{};
};

ConfigScreenState& ConfigScreen();
void ResetConfigScreenState();

void DrawConfigScreen();
// Handles one key; true when the screen must be cleared and drawn in full.
bool HandleConfigKey(KeyCode key);

// The rows: the video driver, the cars directory, the spare cars directory.
inline constexpr int16_t kConfigRowCount = 3;

// For the pointer: the row (1..3) at (x, y), from its label to the frame, or nothing.
std::optional<int16_t> ConfigRowAt(int x, int y);

}  // namespace wb
