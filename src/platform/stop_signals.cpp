// What the stop signals mean on every host; the handlers themselves are the host's own
// (posix_stop_signals.cpp, win32/win32_stop_signals.cpp).
#include "platform/stop_signals.h"

#include <string>

namespace wb {

StopRequested::StopRequested(int signal)
    : std::runtime_error(std::string("the program was asked to end by ") + SignalName(signal)),
      signal_(signal) {}

int ExitCodeForSignal(int signal) {
  return 128 + signal;
}

}  // namespace wb
