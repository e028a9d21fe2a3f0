// The window tests' fixture: the real window opened through the module this build made, the
// program's state reset, in a temporary folder; and events typed into SDL's own queue (this
// test and the module share the one SDL library; SDL_PushEvent may be called from any thread).
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/keyboard.h"
#include "platform/surface.h"
#include "platform/window_module.h"
#include "support/temp_dir.h"

namespace wb {

inline void PushKey(SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  event.key.state = SDL_PRESSED;
  SDL_PushEvent(&event);
}

inline void PushText(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  SDL_strlcpy(event.text.text, text, sizeof event.text.text);
  SDL_PushEvent(&event);
}

// The window module this build made.
inline WindowRequest TestWindowRequest() {
  WindowRequest request;
  request.title = "Wrenchbay test";
  request.modulePath = WINDOW_MODULE;
  if (!std::getenv("DISPLAY")) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    request.allowInvisibleDriver = true;
  }
  return request;
}

class Window : public ::testing::Test {
 protected:
  // A virtual X server busy with other test runs now and then refuses a connection for a
  // moment: a few tries, each with a display of its own.
  void SetUp() override {
    std::string error;
    for (int attempt = 0; attempt < 5 && !window_; ++attempt) {
      window_ = OpenWindow(TestWindowRequest(), &error);
      if (!window_) SDL_Delay(200);
    }
    ASSERT_TRUE(window_) << error;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
    InstallDisplay(&*window_);
    ResetProgramState();
  }
  void TearDown() override { InstallDisplay(nullptr); }

  std::array<uint8_t, 3> PixelAt(const std::vector<uint8_t>& rgb, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * kScreenWidth + x) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }

  std::unique_ptr<WindowDisplay> window_;
  test::TempDir dir;
  test::ScopedCurrentDir inDir{dir.Path()};
};

}  // namespace wb
