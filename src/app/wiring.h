// Where the entry meets the subsystems above the shell: the Garage's preparation, the editor
// frame's function keys and title, and the state resets of every module.
#pragma once

#include "platform/keyboard.h"

namespace wb {

// Closes the Garage's spare pane and scans both directories (before the surface opens).
void PrepareStartScreen();
// F1..F10 on an editor screen; returns whether the screen must be redrawn in full.
bool HandleEditorKey(KeyCode key);
// The open car's name in the title strip of the editor screens.
void DrawOpenCarTitle();
// The program-wide state of the garage and the screens back to its start values.
void ResetModuleStates();

}  // namespace wb
