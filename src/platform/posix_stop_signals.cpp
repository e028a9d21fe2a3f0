// The stop signals on POSIX hosts: SIGTERM, SIGHUP and SIGINT.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/stop_signals.h"

namespace wb {
namespace {

// Written only by the handler (and cleared when handlers are installed); sig_atomic_t is
// what a handler may safely store to.
volatile std::sig_atomic_t pendingStop = 0;
volatile std::sig_atomic_t pendingInterrupt = 0;

constexpr int kHandledSignals[] = {SIGTERM, SIGHUP, SIGINT};
struct sigaction previousActions[3];

// The pipe that wakes a sleeping wait: the handler writes to wakeWriter, the wait polls the
// other end. Made once and kept for the whole process, so that the handler never sees it
// closed.
volatile std::sig_atomic_t wakeWriter = -1;
int wakeReader = -1;

void MakeWakePipe() {
  if (wakeReader >= 0) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  wakeReader = ends[0];
  wakeWriter = ends[1];
}

extern "C" void NoteSignal(int signal) {
  if (signal == SIGINT) {
    pendingInterrupt = 1;
  } else if (pendingStop == 0) {
    pendingStop = signal;
  }
  // write is async-signal-safe; a full pipe already holds a wake-up.
  const int savedErrno = errno;
  if (wakeWriter >= 0) {
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = write(wakeWriter, &wake, 1);
  }
  errno = savedErrno;
}

}  // namespace

StopSignalHandlers::StopSignalHandlers() {
  MakeWakePipe();
  pendingStop = 0;
  pendingInterrupt = 0;
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls resume; the waits for keys and lines poll with a timeout or on
  // the wake pipe, so they see a noted signal either way.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
    sigaction(kHandledSignals[i], &action, &previousActions[i]);
  }
}

StopSignalHandlers::~StopSignalHandlers() {
  for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
    sigaction(kHandledSignals[i], &previousActions[i], nullptr);
  }
}

void CheckStopSignals(bool interruptStops) {
  if (pendingStop != 0) throw StopRequested(pendingStop);
  if (interruptStops && pendingInterrupt != 0) {
    pendingInterrupt = 0;
    throw StopRequested(SIGINT);
  }
}

bool TakeInterrupt() {
  if (pendingInterrupt == 0) return false;
  pendingInterrupt = 0;
  return true;
}

bool StopPending() {
  return pendingStop != 0;
}

int StopSignalWakeFd() {
  MakeWakePipe();
  return wakeReader;
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGINT:
      return "SIGINT";
    default:
      return "a signal";
  }
}

}  // namespace wb
