// What the X server shows of the program's window, read through a connection of the test's
// own, so that it sees what a user sees (not what the renderer believes it drew) and may be
// used from any one thread while the program waits for a key.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _XDisplay;  // Xlib's Display

namespace wb::test {

// Pixels of a window as the screen shows them, RGB, row by row.
struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

class XScreen {
 public:
  // Connects to $DISPLAY; Connected() is false when there is no X server.
  XScreen();
  ~XScreen();
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;

  bool Connected() const { return display_ != nullptr; }
  // The top-level window on the screen whose name starts with namePrefix.
  std::optional<unsigned long> FindWindow(std::string_view namePrefix);
  WindowPicture Capture(unsigned long window);
  // Maps a window of another colour over the whole window and takes it away again: the
  // window is exposed and must paint itself again.
  void CoverAndUncover(unsigned long window);
  // Resizes the window from outside, as a user dragging its border does.
  void Resize(unsigned long window, int width, int height);

 private:
  ::_XDisplay* display_ = nullptr;
};

// Compares a window's picture with the 640x480 surface (RGB) scaled by the largest whole
// number that fits the window and centred, black around it: empty when they agree, else
// how many pixels differ and the first one.
std::string DifferenceFromScaledSurface(const WindowPicture& picture,
                                        const std::vector<uint8_t>& surfaceRgb);

}  // namespace wb::test
