// The screens of the program, one entry each, and the dispatch on ViewMode.
#pragma once

#include <cstdint>

#include "shell/screen.h"
#include "shell/shell_state.h"

namespace wb {

// The routines for viewMode, or nullptr when there is no such screen.
const ScreenRoutines* FindScreen(int16_t viewMode);

}  // namespace wb
