// The window on Windows: the Win32 window is linked into the executable (src/window/win32),
// so there is nothing to load and the path is not used.
#include "platform/window_module.h"
#include "platform/window_module_api.h"

extern "C" const WbWindowApi* wrenchbay_window_api();

namespace wb {

const WbWindowApi* LoadWindowModule(const std::string&, std::string*) {
  return wrenchbay_window_api();
}

}  // namespace wb
