// The Garage: the first screen, listing the cars of the cars directory and, while the spare
// pane is open, the folders and cars of the current spare location. From here cars are
// opened for editing, copied, renamed, deleted, moved into the spares and copied back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/keyboard.h"

namespace wb {

// The screen's own state; the lists themselves live with the car sets.
struct GarageScreenState {
  bool spareOpen = false;
  // The cursor positions before the last move, for the cursor-only redraw.
  int16_t previousSelectedItem = 0;
  int16_t previousAreaAnchor = 0;
  // The cars directory the cars list was last read from.
  std::string listedCarsDir;
};

GarageScreenState& GarageScreen();
void ResetGarageScreenState();

// Run when a car has been opened for editing, after it was loaded and the Engine screen was
// selected: the layers above the Garage reset their per-car state here (the gear screens'
// approximation divisor). Null for nothing; returns the hook it replaces.
using CarOpenedHook = void (*)();
CarOpenedHook SetCarOpenedHook(CarOpenedHook hook);

// Start-up preparation (runs before the surface opens): closes the spare pane, takes the
// spare cars directory as the spare location and scans it and then the cars directory.
void PrepareGarage();

// The car open for editing was saved: its row of the cars list takes the long name its file
// now holds, so that the Garage lists it when the user goes back. (The folder is not read
// again for it: a scan would also put the car it read last in memory, where the car left
// in the Garage stays until another one is opened.)
void ListSavedLongName();

// Reads the cars list again when the settings now name another cars directory than the one
// it was read from (a saved change still waiting for a restart), so that the Garage never
// lists one directory while its commands act on another.
void RefreshGarageLists();

// Brings the cursors into range; with full also paints the whole screen, and then shows the
// car files that the scans could not read.
void DrawGarage(bool full);
// Handles one key; true when the screen must be cleared and drawn in full.
bool HandleGarageKey(KeyCode key);
// Repaints the previous and the current cursor row of one pane in place.
void RedrawGarageCursor(bool spare);

// For the pointer: the row (1-based, whether or not a list has it) of the cars pane or, right
// of it, of the spare pane at (x, y), or nothing.
struct GarageRow {
  bool spare = false;
  int row = 0;
};
std::optional<GarageRow> GarageRowAt(int x, int y);

// The dialog commands.
void NewSpareFolder();
void CopyOrRenameCar(bool rename);
void ConfirmDeleteCar();

}  // namespace wb
