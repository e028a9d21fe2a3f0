/*
 * Holds the program's one screen state, which the functions here change in place through Shell.
 */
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

void StepSelectionWrapping(int16_t step, int16_t first, int16_t last) {
  int16_t& item = Shell().selectedItem;
  item = static_cast<int16_t>(item + step);
  // Overshoot is not carried over: within 1..11, a step of 1 from 11 gives 12, which becomes 1.
  if (item < first) item = last;
  if (item > last) item = first;
}

}  // namespace wb
