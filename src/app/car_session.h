// What the shell does around the car being edited: the undo history kept across the keys the
// main loop hands on, the quit question's warning, the window title, and keeping unsaved
// changes when the program is ended from outside.
//
// A car is open while an editor screen shows. (The Garage keeps the last car in memory, but
// it has been left there, with the user's consent when it was modified.)
#pragma once

#include <optional>
#include <string>

#include "app/undo_history.h"
#include "platform/keyboard.h"

namespace wb {

bool CarIsOpen();
bool OpenCarHasUnsavedChanges();

// Watches one key that the main loop hands to a screen or to the editor frame: a car that it
// opened starts a new history (and is offered its recovery file), a change of the car is
// recorded for undo, a save marks the state that the file holds.
class CarKeyWatch {
 public:
  CarKeyWatch();
  void KeyHandled();

 private:
  bool carWasOpen_;
  std::optional<CarSnapshot> before_;
  uint32_t savesBefore_ = 0;
};

// Ctrl+Z and Ctrl+Y on an editor screen: true when the car changed (a full redraw). Undoing
// or redoing to the state the file holds clears ModifiedFlag; any other state sets it.
bool UndoCarChange();
bool RedoCarChange();

// The quit question's message line: a warning while unsaved changes would be lost.
std::string QuitQuestionMessage();

// The window title: the program, and the open car with a mark while it is modified, or a
// note that F10 saved it, until the next change.
std::string WindowTitleText();

// For an ending signal: writes the open car's unsaved changes to its recovery file. Returns
// the line that tells the user what happened (empty when there was nothing to keep).
std::string KeepUnsavedChanges();

void ResetCarSession();

}  // namespace wb
