/*
 * The hooks do nothing, and HandleEditorKey never asks for a redraw.
 */
#include "app/wiring.h"

namespace wb {

void PrepareStartScreen() {}
bool HandleEditorKey(KeyCode) { return false; }
void DrawOpenCarTitle() {}
void ResetModuleStates() {}

}  // namespace wb
