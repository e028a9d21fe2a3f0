// Windows only: the event the console's control handler sets whenever a stop or an interrupt
// arrives, so that a wait (the window's) can wake for it at once instead of looking in steps;
// and the session's end as the window hears of it.
#pragma once

namespace wb::win32 {

// An auto-reset event (a HANDLE), made when the handlers are first installed.
void* StopSignalEvent();

// The user logs off or Windows shuts down (the window's WM_ENDSESSION): noted as the console's
// events of the same name are, and what the program keeps is kept now, since Windows may end
// the process as soon as the window has been told.
void SessionEnding(bool loggingOff);

}  // namespace wb::win32
