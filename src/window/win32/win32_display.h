// A real window on Windows, drawn with Win32 itself: the surface shown through a 256-colour
// device-independent bitmap at the largest whole scale that fits, the user's key presses
// turned into the key codes the SDL window gives. It offers what the SDL display offers, so
// that the same table of functions (platform/window_module_api.h) reaches either.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/surface.h"
#include "platform/window_module_api.h"
#include "window/frame_area.h"
#include "window/typed_input.h"
#include "window/win32/win32_keys.h"

namespace wb {

class Win32Display {
 public:
  Win32Display(std::string windowTitle, const WbWindowHost& host);
  ~Win32Display();
  Win32Display(const Win32Display&) = delete;
  Win32Display& operator=(const Win32Display&) = delete;

  // False (with a reason) when the window cannot be made. There is always a desktop to show
  // it on, so allowInvisibleDriver changes nothing.
  bool Start(bool allowInvisibleDriver, std::string* error);

  bool KeyAvailable();
  // A key, or 0 when the host reports a stop signal; key::kPointer for what the mouse did,
  // which LastPointer then tells. Waits without waking until a message or a signal comes.
  KeyCode WaitKey();
  std::optional<PointerEvent> LastPointer() const { return input_.LastPointer(); }
  // Copies the rows that changed since the last Present and repaints only those; with none
  // changed, nothing.
  void Present(const Surface& surface);
  void SurfaceOpened(int maxColor);
  void SetTitle(std::string_view title);

  // What the window shows, read back from its device context: 640x480 RGB bytes of the
  // frame area (for tests).
  std::vector<uint8_t> ReadBackFrame();
  // Alt+Enter and F11.
  void ToggleFullScreen();
  // The window as the desktop sees it (for tests).
  std::string WindowTitle() const;
  std::pair<int, int> WindowSize() const;
  bool IsFullScreen() const { return fullScreen_; }
  WbWindowCounters Counters() const { return {framesPresented_, repaints_, wakeUps_}; }

  // The window procedure's work, for the messages the display handles itself.
  bool HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam, intptr_t& result);

 private:
  void Pump(bool wait);
  void TakeSignals();
  // keyData: the message's repeat count, scan code and flags.
  void OnKeyDown(unsigned virtualKey, intptr_t keyData);
  // A press of the left button at a point of the window (a click, or a double click's second).
  void OnButton(PointerEvent::Kind kind, intptr_t point);
  void OnWheel(uintptr_t wParam);
  void Paint();
  FrameArea Frame() const;
  void InvalidateRows(const FrameArea& area, int top, int bottom);
  void FitWindowToWorkArea();
  bool TakeColours(const Surface& surface);

  void* window_ = nullptr;  // HWND
  std::string title_;
  WbWindowHost host_;
  std::string shownTitle_;
  TypedInput input_;
  win32::TypedText typed_;
  int wheelRest_ = 0;  // of a wheel turned by less than a notch (a smooth wheel)
  bool presenting_ = false;
  uint64_t framesPresented_ = 0;
  uint64_t repaints_ = 0;  // paints the system asked for, the window having lost its picture
  uint64_t wakeUps_ = 0;
  bool hasFrame_ = false;
  bool sized_ = false;
  bool fullScreen_ = false;
  // Where the window was before it went full screen.
  long savedStyle_ = 0;
  std::array<int, 4> savedBounds_{};
  // The frame shown: its pixels, and the colour table of the bitmap (a BITMAPINFOHEADER and
  // 256 RGBQUADs).
  std::array<uint8_t, kPixelCount> shownPixels_{};
  std::array<Rgb6, 256> shownPalette_{};
  std::vector<uint8_t> bitmapInfo_;
};

}  // namespace wb
