#include "shell/shell_state.h"

namespace wb {

ShellState& Shell() {
  static ShellState state;
  return state;
}

void ResetShellState() {
  Shell() = ShellState{};
}

bool SwitchScreen(int16_t mode) {
  ShellState& shell = Shell();
  shell.viewMode = mode;
  shell.selectedItem = 1;
  shell.areaAnchor = 1;
  return true;
}

}  // namespace wb
