// The window module's one exported symbol: the table of functions the executable calls
// (platform/window_module_api.h). No exception leaves the module: a failure to open is
// reported as one, and the other calls are noexcept (running out of memory in them ends the
// program).
#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/window_module_api.h"
#include "window/display_sdl.h"

struct WbWindow {
  wb::SdlDisplay display;
};

namespace {

void CopyText(const std::string& text, char* out, std::size_t size) {
  if (size == 0) return;
  const std::size_t length = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

WbWindow* Open(const WbWindowHost* host, const char* title, WbWindowOptions options, char* error,
               std::size_t errorSize) noexcept {
  try {
    auto* window = new WbWindow{wb::SdlDisplay(title, *host)};
    std::string reason;
    if (window->display.Start(options.allowInvisibleDriver != 0, &reason)) return window;
    delete window;
    CopyText(reason, error, errorSize);
  } catch (const std::exception& failure) {
    CopyText(failure.what(), error, errorSize);
  }
  return nullptr;
}

void Close(WbWindow* window) noexcept {
  delete window;
}

int KeyAvailable(WbWindow* window) noexcept {
  return window->display.KeyAvailable() ? 1 : 0;
}

uint16_t WaitKey(WbWindow* window) noexcept {
  return window->display.WaitKey();
}

int LastPointer(WbWindow* window, WbPointerEvent* event) noexcept {
  const std::optional<wb::PointerEvent> pointer = window->display.LastPointer();
  if (!pointer) return 0;
  *event =
      WbPointerEvent{static_cast<uint8_t>(pointer->kind), pointer->x, pointer->y, pointer->notches};
  return 1;
}

void Present(WbWindow* window, const void* surface) noexcept {
  window->display.Present(*static_cast<const wb::Surface*>(surface));
}

void SurfaceOpened(WbWindow* window, int maxColor) noexcept {
  window->display.SurfaceOpened(maxColor);
}

void SetTitle(WbWindow* window, const char* title, std::size_t length) noexcept {
  window->display.SetTitle(std::string_view(title, length));
}

int ReadBackFrame(WbWindow* window, uint8_t* rgb) noexcept {
  const std::vector<uint8_t> frame = window->display.ReadBackFrame();
  if (frame.empty()) return 0;
  std::copy(frame.begin(), frame.end(), rgb);
  return 1;
}

std::size_t WindowTitle(WbWindow* window, char* utf8, std::size_t size) noexcept {
  const std::string title = window->display.WindowTitle();
  if (size > 0) std::memcpy(utf8, title.data(), std::min(size, title.size()));
  return title.size();
}

void WindowSize(WbWindow* window, int* width, int* height) noexcept {
  std::tie(*width, *height) = window->display.WindowSize();
}

int IsFullScreen(WbWindow* window) noexcept {
  return window->display.IsFullScreen() ? 1 : 0;
}

void Counters(WbWindow* window, WbWindowCounters* counters) noexcept {
  *counters = window->display.Counters();
}

constexpr WbWindowApi kApi{
    .version = kWindowApiVersion,
    .open = Open,
    .close = Close,
    .keyAvailable = KeyAvailable,
    .waitKey = WaitKey,
    .lastPointer = LastPointer,
    .present = Present,
    .surfaceOpened = SurfaceOpened,
    .setTitle = SetTitle,
    .readBackFrame = ReadBackFrame,
    .windowTitle = WindowTitle,
    .windowSize = WindowSize,
    .isFullScreen = IsFullScreen,
    .counters = Counters,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const WbWindowApi* wrenchbay_window_api() {
  return &kApi;
}
