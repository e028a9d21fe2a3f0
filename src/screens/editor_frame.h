// The frame shared by the editor screens: the open car's base name in the title strip, the
// row of screen tabs, and the function keys F1..F10.
#pragma once

#include <optional>

#include "platform/keyboard.h"

namespace wb {

// The open car's base name in a gap of the frame's top edge.
void DrawEditorTitle();

// The tab row at the bottom: F1..F7 with their screens, the save hint while the car is
// modified, and Esc.
void DrawTabBar();

// F1 back to the Garage, F2..F7 to an editor screen, F10 save; true asks for a full redraw.
bool HandleEditorFunctionKey(KeyCode key);

// For the pointer: the function key of the tab (its key name and its screen's name) at
// (x, y) of the tab row, or nothing.
std::optional<KeyCode> TabKeyAt(int x, int y);

}  // namespace wb
