#include "screens/editor_frame.h"

namespace wb {

void DrawEditorTitle() {}

void DrawTabBar() {}

bool HandleEditorFunctionKey(KeyCode /*key*/) { return false; }

}  // namespace wb
