// The window's table of functions (platform/window_module_api.h) over the display of a host:
// the SDL display in the module, the Win32 display linked into the Windows executable. One
// table for both, so that every entry of it reaches either display. No exception leaves it:
// a failure to open is reported as one, and the other calls are noexcept (running out of
// memory in them ends the program).
//
// Window is the host's WbWindow, a structure holding its display as `display`.
#pragma once

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/pointer.h"
#include "platform/surface.h"
#include "platform/window_module_api.h"

namespace wb::window_table {

inline void CopyText(const std::string& text, char* out, std::size_t size) {
  if (size == 0) return;
  const std::size_t length = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

template <typename Window>
struct Calls {
  using Display = decltype(Window::display);

  static Window* Open(const WbWindowHost* host, const char* title, WbWindowOptions options,
                      char* error, std::size_t errorSize) noexcept {
    try {
      auto* window = new Window{Display(title, *host)};
      std::string reason;
      if (window->display.Start(options.allowInvisibleDriver != 0, &reason)) return window;
      delete window;
      CopyText(reason, error, errorSize);
    } catch (const std::exception& failure) {
      CopyText(failure.what(), error, errorSize);
    }
    return nullptr;
  }
  static void Close(Window* window) noexcept { delete window; }
  static int KeyAvailable(Window* window) noexcept {
    return window->display.KeyAvailable() ? 1 : 0;
  }
  static uint16_t WaitKey(Window* window) noexcept { return window->display.WaitKey(); }
  static int LastPointer(Window* window, WbPointerEvent* event) noexcept {
    const std::optional<PointerEvent> pointer = window->display.LastPointer();
    if (!pointer) return 0;
    *event = WbPointerEvent{static_cast<uint8_t>(pointer->kind), pointer->x, pointer->y,
                            pointer->notches};
    return 1;
  }
  static void Present(Window* window, const void* surface) noexcept {
    window->display.Present(*static_cast<const Surface*>(surface));
  }
  static void SurfaceOpened(Window* window, int maxColor) noexcept {
    window->display.SurfaceOpened(maxColor);
  }
  static void SetTitle(Window* window, const char* title, std::size_t length) noexcept {
    window->display.SetTitle(std::string_view(title, length));
  }
  static int ReadBackFrame(Window* window, uint8_t* rgb) noexcept {
    const std::vector<uint8_t> frame = window->display.ReadBackFrame();
    if (frame.empty()) return 0;
    std::copy(frame.begin(), frame.end(), rgb);
    return 1;
  }
  static std::size_t WindowTitle(Window* window, char* utf8, std::size_t size) noexcept {
    const std::string title = window->display.WindowTitle();
    if (size > 0) std::memcpy(utf8, title.data(), std::min(size, title.size()));
    return title.size();
  }
  static void WindowSize(Window* window, int* width, int* height) noexcept {
    std::tie(*width, *height) = window->display.WindowSize();
  }
  static int IsFullScreen(Window* window) noexcept {
    return window->display.IsFullScreen() ? 1 : 0;
  }
  static void Counters(Window* window, WbWindowCounters* counters) noexcept {
    *counters = window->display.Counters();
  }
};

template <typename Window>
constexpr WbWindowApi kApi{
    .version = kWindowApiVersion,
    .open = Calls<Window>::Open,
    .close = Calls<Window>::Close,
    .keyAvailable = Calls<Window>::KeyAvailable,
    .waitKey = Calls<Window>::WaitKey,
    .lastPointer = Calls<Window>::LastPointer,
    .present = Calls<Window>::Present,
    .surfaceOpened = Calls<Window>::SurfaceOpened,
    .setTitle = Calls<Window>::SetTitle,
    .readBackFrame = Calls<Window>::ReadBackFrame,
    .windowTitle = Calls<Window>::WindowTitle,
    .windowSize = Calls<Window>::WindowSize,
    .isFullScreen = Calls<Window>::IsFullScreen,
    .counters = Calls<Window>::Counters,
};

}  // namespace wb::window_table
