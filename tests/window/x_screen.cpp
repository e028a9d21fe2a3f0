/*
 * Looks at a window through a separate X connection, disturbs it from outside, and checks its
 * pixels against the program's surface. FindWindow yields the window id that Capture,
 * CoverAndUncover and Resize take. The last two return only after a settling pause, so a Capture
 * that follows them sees what the window's owner repainted. DifferenceFromScaledSurface needs no X
 * connection: it works out where each surface pixel should land and compares that with the
 * captured picture.
 */
#include "window/x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/surface.h"

namespace wb::test {
namespace {

// The name X keeps for a window, or empty.
std::string NameOf(Display* display, ::Window window) {
  char* name = nullptr;
  // Xlib allocates the name, so it is copied into a string before XFree releases it.
  if (!XFetchName(display, window, &name) || name == nullptr) return {};
  std::string text = name;
  XFree(name);
  return text;
}

// Viewable means that the window and all its ancestors are mapped; XGetImage fails on a window
// that is not.
bool Viewable(Display* display, ::Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The server has done all that was asked and sent its events; the window's owner gets a
// moment to answer them.
void Settle(Display* display) {
  // XSync waits for the server only, not for other clients, hence the extra 300 ms; False keeps
  // queued events.
  XSync(display, False);
  usleep(300 * 1000);
}

}  // namespace

XScreen::XScreen() {
  if (std::getenv("DISPLAY")) display_ = XOpenDisplay(nullptr);
}

XScreen::~XScreen() {
  if (display_) XCloseDisplay(display_);
}

std::optional<unsigned long> XScreen::FindWindow(std::string_view namePrefix) {
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  // Lists only the root's direct children, bottom of the stack first, so the lowest matching
  // window wins.
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
    return std::nullopt;
  }
  std::optional<unsigned long> found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    if (NameOf(display_, children[i]).starts_with(namePrefix) && Viewable(display_, children[i])) {
      found = children[i];
    }
  }
  if (children) XFree(children);
  return found;
}

// A true-colour screen of 8 bits a component, as the tests' virtual X server has.
WindowPicture XScreen::Capture(unsigned long window) {
  WindowPicture picture;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes)) return picture;
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return picture;
  picture.width = attributes.width;
  picture.height = attributes.height;
  picture.rgb.reserve(static_cast<std::size_t>(picture.width) * picture.height * 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      for (const unsigned long mask : {image->red_mask, image->green_mask, image->blue_mask}) {
        // Shifting by the mask's trailing zeros brings a component down to 0..255: pixel 0x123456
        // with green mask 0x00FF00 gives 0x3400, then 0x34.
        picture.rgb.push_back(static_cast<uint8_t>((pixel & mask) >> __builtin_ctzl(mask)));
      }
    }
  }
  // Frees the pixel data along with the image structure.
  XDestroyImage(image);
  return picture;
}

void XScreen::CoverAndUncover(unsigned long window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes)) return;
  int x = 0, y = 0;
  ::Window child = 0;
  // The attributes give a position relative to the parent, but the cover is a child of the root
  // and needs root coordinates.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  XSetWindowAttributes cover{};
  // Keeps a window manager from moving or framing the cover, which must lie exactly over the
  // window.
  cover.override_redirect = True;
  cover.background_pixel = WhitePixel(display_, DefaultScreen(display_));
  const ::Window over = XCreateWindow(
      display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(attributes.width),
      static_cast<unsigned>(attributes.height), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWOverrideRedirect | CWBackPixel, &cover);
  XMapRaised(display_, over);
  Settle(display_);
  XDestroyWindow(display_, over);
  Settle(display_);
}

void XScreen::Resize(unsigned long window, int width, int height) {
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  Settle(display_);
}

std::string DifferenceFromScaledSurface(const WindowPicture& picture,
                                        const std::vector<uint8_t>& surfaceRgb) {
  // A 740 x 540 window gets scale 1, left 50 and top 30; at least 1 keeps the divisions below
  // valid.
  const int scale =
      std::max(1, std::min(picture.width / kScreenWidth, picture.height / kScreenHeight));
  const int left = (picture.width - kScreenWidth * scale) / 2;
  const int top = (picture.height - kScreenHeight * scale) / 2;
  std::size_t differing = 0;
  std::ostringstream first;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int frameX = (x - left) / scale, frameY = (y - top) / scale;
      // Division rounds towards zero, so at scale 2 a point one pixel left of the frame also gets
      // frameX 0; only x >= left tells it apart.
      const bool inFrame = x >= left && y >= top && frameX < kScreenWidth && frameY < kScreenHeight;
      const uint8_t* shown = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
      static constexpr uint8_t kBlack[3] = {0, 0, 0};
      const uint8_t* expected =
          inFrame ? &surfaceRgb[(static_cast<std::size_t>(frameY) * kScreenWidth + frameX) * 3]
                  : kBlack;
      if (std::equal(shown, shown + 3, expected)) continue;
      // Counts every differing pixel but describes only the first, in row order.
      if (differing++ == 0) {
        first << " the first at (" << x << ", " << y << "): " << int{shown[0]} << ","
              << int{shown[1]} << "," << int{shown[2]} << " instead of " << int{expected[0]} << ","
              << int{expected[1]} << "," << int{expected[2]};
      }
    }
  }
  if (differing == 0) return {};
  std::ostringstream text;
  text << differing << " of " << picture.width << " x " << picture.height
       << " pixels differ from the surface at scale " << scale << ";" << first.str();
  return text.str();
}

}  // namespace wb::test
