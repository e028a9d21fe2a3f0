// Windows only: the event the console's control handler sets whenever a stop or an interrupt
// arrives, so that a wait (the window's) can wake for it at once instead of looking in steps.
#pragma once

namespace wb::win32 {

// An auto-reset event (a HANDLE), made when the handlers are first installed.
void* StopSignalEvent();

}  // namespace wb::win32
