#include "garage/garage_screen.h"

namespace wb {

GarageScreenState& GarageScreen() {
  static GarageScreenState state;
  return state;
}

void ResetGarageScreenState() { GarageScreen() = GarageScreenState{}; }

void PrepareGarage() {}
void DrawGarage(bool) {}
bool HandleGarageKey(KeyCode) { return false; }
void RedrawGarageCursor(bool) {}
void NewSpareFolder() {}
void CopyOrRenameCar(bool) {}
void ConfirmDeleteCar() {}

}  // namespace wb
