// The window: a Display whose work is done by the window module, a shared library beside
// the executable that holds all the code touching SDL. The module is loaded the first time a
// window opens, so headless runs and the commands never load SDL or the libraries it pulls
// in, and a system without them loses only the window.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "platform/window_module_api.h"

namespace wb {

// The module's file name; it is looked for in the executable's own folder, then in the
// library folder the program was installed with.
inline constexpr const char* kWindowModuleName = "wrenchbay-window.so";

// The module's path beside the running executable.
std::string WindowModuleBesideExecutable();
// Where the module is looked for, in order: beside the executable (a build tree wins), then
// the installed program's library folder at its place relative to the executable's folder
// (../lib/x86_64-linux-gnu/wrenchbay from /usr/bin; ../lib/wrenchbay under another prefix),
// then that folder under the prefix the program was built for.
std::vector<std::string> WindowModuleCandidates();

// The module's table, or null with a reason: the module at modulePath, or when it is empty
// the first of WindowModuleCandidates that exists. A loaded module stays for the rest of the
// run (the program may open a window more than once); a failed load is tried again next time.
// Each host loads it its own way (posix_window_module.cpp: a shared library; on Windows the
// window is linked into the executable and nothing is looked for).
const WbWindowApi* LoadWindowModule(const std::string& modulePath, std::string* error);

class WindowDisplay final : public Display {
 public:
  WindowDisplay(const WbWindowApi* api, WbWindow* window) : api_(api), window_(window) {}
  ~WindowDisplay() override;
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  bool KeyAvailable() override;
  KeyCode WaitKey() override;
  void Present(const Surface& surface) override;
  void SurfaceOpened(int maxColor) override;
  void SetTitle(std::string_view title) override;
  std::optional<PointerEvent> LastPointer() const override;

  // What the window shows, read back from the renderer: 640x480 RGB bytes of the frame
  // area (for tests).
  std::vector<uint8_t> ReadBackFrame();
  // The window as the desktop sees it (for tests).
  std::string WindowTitle() const;
  std::pair<int, int> WindowSize() const;
  bool IsFullScreen() const;
  // Frames converted, uploaded and presented; a Present with nothing changed adds none.
  uint64_t FramesPresented() const;
  // That, the frames presented again because the window had lost its picture, and how often
  // the wait for an event returned.
  WbWindowCounters Counters() const;

 private:
  const WbWindowApi* api_;
  WbWindow* window_;
};

struct WindowRequest {
  std::string title;
  std::string modulePath;             // empty: the first of WindowModuleCandidates that exists
  bool allowInvisibleDriver = false;  // tests without a display run on SDL's offscreen driver
};

// Loads the module (once per path for the whole run) and opens a window; null with a reason
// naming the module when it cannot be loaded, or SDL's reason when no window can open.
std::unique_ptr<WindowDisplay> OpenWindow(const WindowRequest& request, std::string* error);

}  // namespace wb
