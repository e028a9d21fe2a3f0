// The shell's program-wide screen state.
#pragma once

#include <cstdint>

namespace wb {

enum ViewModeValue : int16_t {
  kGarageView = 1,
  kEngineView = 2,
  kGearsView = 3,
  kMiscView = 4,
  kTextView = 5,
  kGfxView = 6,
  kBodyView = 7,
  kConfigView = 11,
};

struct ShellState {
  int16_t viewMode = 0;
  int16_t selectedItem = 0;
  int16_t areaAnchor = 0;
  bool leaveRequested = false;
  bool restartRequested = false;
};

ShellState& Shell();
void ResetShellState();

inline bool IsEditorScreen(int16_t viewMode) {
  return viewMode >= kEngineView && viewMode <= kBodyView;
}

// Sets ViewMode to mode and both SelectedItem and AreaAnchor to 1; returns true.
bool SwitchScreen(int16_t mode);

// Moves SelectedItem by step within first..last, wrapping around at both ends.
void StepSelectionWrapping(int16_t step, int16_t first, int16_t last);

}  // namespace wb
