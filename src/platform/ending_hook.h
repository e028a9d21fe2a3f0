// What the program keeps when the host ends it at once, without the unwind from a wait that
// the stop signals give: Windows may end the process as soon as its window has been told that
// the session ends (logging off, shutting down). The program sets the hook for its run; the
// host calls it in the program's own thread, while it waits for a key, so that no file
// operation is under way. The POSIX host never needs it: its signals always unwind.
#pragma once

namespace wb {

using EndingHook = void (*)();

// Sets the hook while the object lives (the one before it afterwards).
class ScopedEndingHook {
 public:
  explicit ScopedEndingHook(EndingHook hook);
  ~ScopedEndingHook();
  ScopedEndingHook(const ScopedEndingHook&) = delete;
  ScopedEndingHook& operator=(const ScopedEndingHook&) = delete;

 private:
  EndingHook previous_;
};

// Runs the hook set, if any.
void RunEndingHook();

}  // namespace wb
