// The Win32 window's table of functions (platform/window_module_api.h), the one the SDL module
// exports (window/window_table.h), here linked into the executable.
#include "platform/window_module_api.h"
#include "window/win32/win32_display.h"
#include "window/window_table.h"

struct WbWindow {
  wb::Win32Display display;
};

extern "C" const WbWindowApi* wrenchbay_window_api() {
  return &wb::window_table::kApi<WbWindow>;
}
