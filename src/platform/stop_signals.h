// The signals that end the program from outside. SIGTERM and SIGHUP end it at once: the next
// wait for a key (or for a line of input) throws StopRequested, which unwinds to the program
// entry, where unsaved work is kept before the program ends. SIGINT is the user's Ctrl+C: a
// window turns it into the quit question, a run without a window ends as on SIGTERM.
//
// The handlers only note the signal; everything else happens at a wait, where no file
// operation is under way, so an ending never leaves a half-written file behind.
#pragma once

#include <stdexcept>

namespace wb {

class StopRequested : public std::runtime_error {
 public:
  explicit StopRequested(int signal);
  int Signal() const { return signal_; }

 private:
  int signal_;
};

// Installs the handlers for the lifetime of the object (forgetting any signal noted before)
// and puts the previous handlers back afterwards.
class StopSignalHandlers {
 public:
  StopSignalHandlers();
  ~StopSignalHandlers();
  StopSignalHandlers(const StopSignalHandlers&) = delete;
  StopSignalHandlers& operator=(const StopSignalHandlers&) = delete;
};

// Throws StopRequested when SIGTERM or SIGHUP arrived, or SIGINT when interruptStops.
void CheckStopSignals(bool interruptStops);
// True once for each SIGINT that was not taken yet.
bool TakeInterrupt();
// True when SIGTERM or SIGHUP arrived: the next CheckStopSignals throws. For waits that
// cannot throw themselves (the window module's).
bool StopPending();

// A file descriptor that becomes readable whenever a handled signal arrives (the handler
// writes a byte to a pipe made once for the process), so that a wait can sleep in poll
// instead of looking at the flags in steps; -1 when no pipe could be made. Its one reader
// (the window's wait) drains it.
int StopSignalWakeFd();

// The exit code of a program ended by a signal, as shells report it: 128 + the signal.
int ExitCodeForSignal(int signal);
// What ended the program, for its message: "SIGTERM", "SIGHUP", "SIGINT" (on Windows also the
// console's closing, the user logging off, the system shutting down), or "a signal".
const char* SignalName(int signal);

}  // namespace wb
