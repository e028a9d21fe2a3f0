#include "screens/engine_screen.h"

namespace wb {

void DrawEngineScreen(bool /*redraw*/) {}

bool HandleEngineKey(KeyCode /*key*/) { return false; }

}  // namespace wb
