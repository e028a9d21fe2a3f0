// The Win32 window's table of functions (platform/window_module_api.h): what the SDL module
// exports, here linked into the executable. No exception leaves it, as none leaves the module.
#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/window_module_api.h"
#include "window/win32/win32_display.h"

struct WbWindow {
  wb::Win32Display display;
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
    auto* window = new WbWindow{wb::Win32Display(title, *host)};
    std::string reason;
    if (window->display.Start(options.allowInvisibleDriver != 0, &reason)) return window;
    delete window;
    CopyText(reason, error, errorSize);
  } catch (const std::exception& failure) {
    CopyText(failure.what(), error, errorSize);
  }
  return nullptr;
}

constexpr WbWindowApi kApi{
    .version = kWindowApiVersion,
    .open = Open,
    .close = [](WbWindow* window) noexcept { delete window; },
    .keyAvailable =
        [](WbWindow* window) noexcept { return window->display.KeyAvailable() ? 1 : 0; },
    .waitKey = [](WbWindow* window) noexcept { return window->display.WaitKey(); },
    .lastPointer =
        [](WbWindow* window, WbPointerEvent* event) noexcept {
          const std::optional<wb::PointerEvent> pointer = window->display.LastPointer();
          if (!pointer) return 0;
          *event = WbPointerEvent{static_cast<uint8_t>(pointer->kind), pointer->x, pointer->y,
                                  pointer->notches};
          return 1;
        },
    .present =
        [](WbWindow* window, const void* surface) noexcept {
          window->display.Present(*static_cast<const wb::Surface*>(surface));
        },
    .surfaceOpened = [](WbWindow* window,
                        int maxColor) noexcept { window->display.SurfaceOpened(maxColor); },
    .setTitle =
        [](WbWindow* window, const char* title, std::size_t length) noexcept {
          window->display.SetTitle(std::string_view(title, length));
        },
    .readBackFrame =
        [](WbWindow* window, uint8_t* rgb) noexcept {
          const std::vector<uint8_t> frame = window->display.ReadBackFrame();
          if (frame.empty()) return 0;
          std::copy(frame.begin(), frame.end(), rgb);
          return 1;
        },
    .windowTitle =
        [](WbWindow* window, char* utf8, std::size_t size) noexcept {
          const std::string title = window->display.WindowTitle();
          if (size > 0) std::memcpy(utf8, title.data(), std::min(size, title.size()));
          return title.size();
        },
    .windowSize =
        [](WbWindow* window, int* width, int* height) noexcept {
          std::tie(*width, *height) = window->display.WindowSize();
        },
    .isFullScreen =
        [](WbWindow* window) noexcept { return window->display.IsFullScreen() ? 1 : 0; },
    .counters = [](WbWindow* window,
                   WbWindowCounters* counters) noexcept { *counters = window->display.Counters(); },
};

// A function added to the table must be given here too: the SDL module's table and this one
// are the same structure, and an entry left out would be a null call.
static_assert(sizeof(WbWindowApi) == sizeof(uint64_t) + 13 * sizeof(void*),
              "the window table changed: give the Win32 window the new entries");

}  // namespace

extern "C" const WbWindowApi* wrenchbay_window_api() {
  return &kApi;
}
