// The stop signals on Windows. The console's control events stand for the POSIX signals:
// Ctrl+C and Ctrl+Break are the user's interrupt (SIGINT); closing the console (as a hang-up
// is on Linux), logging off and shutting down end the program as SIGTERM does, and the C
// runtime's own SIGINT, SIGBREAK and SIGTERM (raise) are taken the same way.
//
// The control handler runs on a thread of its own. For the ending events Windows ends the
// process as soon as the handler returns, so the handler waits there while the program's
// thread keeps the unsaved work at its next wait and ends the process itself; Windows gives
// it some seconds for that.
#include <windows.h>

#include <csignal>

#include "platform/ending_hook.h"
#include "platform/stop_signals.h"
#include "platform/win32/stop_event.h"

namespace wb {
namespace {

// The stop codes of the console's ending events, beside the C runtime's signal numbers
// (SIGINT 2, SIGTERM 15, SIGBREAK 21): the closing of the console is the hang-up, 1 as on
// Linux; Windows's own numbers for the other two.
constexpr int kConsoleClosed = 1;
constexpr int kLoggingOff = CTRL_LOGOFF_EVENT;
constexpr int kShuttingDown = CTRL_SHUTDOWN_EVENT;

volatile LONG pendingStop = 0;
volatile LONG pendingInterrupt = 0;
HANDLE wakeEvent = nullptr;

using Handler = void (*)(int);
constexpr int kRuntimeSignals[] = {SIGINT, SIGBREAK, SIGTERM};
Handler previousHandlers[3];

void NoteStop(int code) {
  InterlockedCompareExchange(&pendingStop, code, 0);
  SetEvent(wakeEvent);
}

void NoteInterrupt() {
  InterlockedExchange(&pendingInterrupt, 1);
  SetEvent(wakeEvent);
}

extern "C" void OnRuntimeSignal(int signal) {
  // The runtime puts the default handler back before it calls this one.
  std::signal(signal, OnRuntimeSignal);
  if (signal == SIGTERM) {
    NoteStop(SIGTERM);
  } else {
    NoteInterrupt();
  }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      NoteInterrupt();
      return TRUE;
    case CTRL_CLOSE_EVENT:
      NoteStop(kConsoleClosed);
      break;
    case CTRL_LOGOFF_EVENT:
      NoteStop(kLoggingOff);
      break;
    case CTRL_SHUTDOWN_EVENT:
      NoteStop(kShuttingDown);
      break;
    default:
      return FALSE;
  }
  // Returning would end the process at once: the program's thread ends it instead.
  Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void* win32::StopSignalEvent() {
  if (!wakeEvent) wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return wakeEvent;
}

void win32::SessionEnding(bool loggingOff) {
  NoteStop(loggingOff ? kLoggingOff : kShuttingDown);
  RunEndingHook();
}

StopSignalHandlers::StopSignalHandlers() {
  win32::StopSignalEvent();
  InterlockedExchange(&pendingStop, 0);
  InterlockedExchange(&pendingInterrupt, 0);
  for (std::size_t i = 0; i < std::size(kRuntimeSignals); ++i) {
    previousHandlers[i] = std::signal(kRuntimeSignals[i], OnRuntimeSignal);
  }
  // Called before the runtime's own handler, which would turn Ctrl+C into SIGINT.
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

StopSignalHandlers::~StopSignalHandlers() {
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  for (std::size_t i = 0; i < std::size(kRuntimeSignals); ++i) {
    std::signal(kRuntimeSignals[i], previousHandlers[i]);
  }
}

void CheckStopSignals(bool interruptStops) {
  if (const LONG stop = pendingStop; stop != 0) throw StopRequested(static_cast<int>(stop));
  if (interruptStops && InterlockedExchange(&pendingInterrupt, 0) != 0) {
    throw StopRequested(SIGINT);
  }
}

bool TakeInterrupt() {
  return InterlockedExchange(&pendingInterrupt, 0) != 0;
}

bool StopPending() {
  return pendingStop != 0;
}

// The window's wait wakes on the stop event instead (stop_event.h).
int StopSignalWakeFd() {
  return -1;
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case kConsoleClosed:
      return "the closing of its console";
    case kLoggingOff:
      return "the user logging off";
    case kShuttingDown:
      return "Windows shutting down";
    default:
      return "a signal";
  }
}

}  // namespace wb
