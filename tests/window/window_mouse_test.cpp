// The mouse in the real window: SDL's button and wheel events, at points of the window scaled
// as it opened, reach the program as the keys they stand for.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "shell/shell_state.h"
#include "support/car_builder.h"
#include "window/window_fixture.h"

namespace wb {
namespace {

// The scale the window opens at: the frame fills it from its corner.
int OpeningScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return std::max(1, std::min(usable.w / kScreenWidth, usable.h / kScreenHeight));
}

void PushButton(int surfaceX, int surfaceY, uint8_t clicks, uint8_t button = SDL_BUTTON_LEFT) {
  const int scale = OpeningScale();
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = button;
  event.button.state = SDL_PRESSED;
  event.button.clicks = clicks;
  event.button.x = surfaceX * scale + scale / 2;
  event.button.y = surfaceY * scale + scale / 2;
  SDL_PushEvent(&event);
}

void PushWheel(int notches, bool flipped = false) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = notches;
  event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&event);
}

Uint32 QuitLater(Uint32, void*) {
  PushKey(SDLK_ESCAPE);
  PushText("y");
  return 0;
}

class WindowMouse : public Window {
 protected:
  void SetUp() override {
    Window::SetUp();
    for (const char* base : {"AAAA", "BBBB", "CCCC", "DDDD"}) test::WriteCarSet(dir.Path(), base);
  }
};

// Row 3 of the cars at y 72..79; the wheel one notch towards the user, then two away (flipped:
// a natural-scrolling touchpad reports them the other way round).
TEST_F(WindowMouse, AClickOnARowAndTheWheelMoveTheCursorAsTheirKeys) {
  PushButton(64, 75, 1);
  PushWheel(-1);
  PushWheel(2, true);
  PushButton(64, 75, 1, SDL_BUTTON_RIGHT);  // no key
  SDL_AddTimer(400, QuitLater, nullptr);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(Shell().selectedItem, 2);
  EXPECT_EQ(LoopStats().screenKeys, 5) << "Down Down, Down, Up Up";
}

TEST_F(WindowMouse, ADoubleClickDoesWhatEnterDoes) {
  PushButton(64, 67, 1);
  PushButton(64, 67, 2);
  SDL_AddTimer(400, QuitLater, nullptr);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(Shell().viewMode, kEngineView);
  EXPECT_EQ(window_->WindowTitle().rfind("BBBB", 0), 0u) << window_->WindowTitle();
}

}  // namespace
}  // namespace wb
