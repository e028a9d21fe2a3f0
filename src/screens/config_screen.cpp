#include "screens/config_screen.h"

namespace wb {

ConfigScreenState& ConfigScreen() {
  static ConfigScreenState state;
  return state;
}

void ResetConfigScreenState() { ConfigScreen() = ConfigScreenState{}; }

void DrawConfigScreen() {}
bool HandleConfigKey(KeyCode) { return false; }

}  // namespace wb
