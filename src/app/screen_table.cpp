#include "app/screen_table.h"

#include <array>

namespace wb {
namespace {

// The Garage takes ViewMode 1 until its screen lands: it draws nothing and takes no key.
void DrawNothing(bool) {}
bool IgnoreKey(KeyCode) { return false; }

// Adding a screen is one entry here.
constexpr std::array kScreens = {
    ScreenRoutines{1, DrawNothing, IgnoreKey},
};

}  // namespace

const ScreenRoutines* FindScreen(int16_t viewMode) {
  for (const ScreenRoutines& screen : kScreens) {
    if (screen.viewMode == viewMode) return &screen;
  }
  return nullptr;
}

bool HasScreen(int16_t viewMode) { return FindScreen(viewMode) != nullptr; }

}  // namespace wb
