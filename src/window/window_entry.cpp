// The window module's one exported symbol: the table of functions the executable calls
// (platform/window_module_api.h), over the SDL display (window/window_table.h).
#include "platform/window_module_api.h"
#include "window/display_sdl.h"
#include "window/window_table.h"

// Puts plain functions around wb::SdlDisplay so that the window can be driven through a table of
// function pointers. The caller fetches the table, calls open once, hands the returned handle to
// each later call and gives it back to close. The handle owns the display, so no call may use it
// after close. Texts and pixels leave through buffers the caller owns, and truth values leave as 1
// or 0.
struct WbWindow {
  wb::SdlDisplay display;
};

extern "C" __attribute__((visibility("default"))) const WbWindowApi* wrenchbay_window_api() {
  return &wb::window_table::kApi<WbWindow>;
}
