// A real window: presents the surface scaled by whole numbers and turns the user's key
// presses into key codes. It lives in the window module; the executable reaches it through
// the module's table (platform/window_module_api.h), wrapped as a Display.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/window_module_api.h"
#include "window/typed_input.h"

namespace wb {

class Surface;
class FrameTexture;
class SignalWaker;

class SdlDisplay {
 public:
  SdlDisplay(std::string windowTitle, const WbWindowHost& host);
  ~SdlDisplay();
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  // False (with a reason) when SDL's video could not start or shows no window (unless
  // allowInvisibleDriver).
  bool Start(bool allowInvisibleDriver, std::string* error);

  bool KeyAvailable();
  // A key, or 0 when the host reports a stop signal; key::kPointer for what the mouse did,
  // which LastPointer then tells.
  KeyCode WaitKey();
  std::optional<PointerEvent> LastPointer() const { return input_.LastPointer(); }
  // Converts, uploads and presents the rows that changed since the last Present; with none
  // changed, nothing.
  void Present(const Surface& surface);
  void SurfaceOpened(int maxColor);
  void SetTitle(std::string_view title);

  // What the window shows, read back from the renderer: 640x480 RGB bytes of the frame
  // area (for tests).
  std::vector<uint8_t> ReadBackFrame();
  // Alt+Enter and F11.
  void ToggleFullScreen();
  // The window as the desktop sees it (for tests).
  std::string WindowTitle() const;
  std::pair<int, int> WindowSize() const;
  bool IsFullScreen() const;
  WbWindowCounters Counters() const { return {framesPresented_, repaints_, wakeUps_}; }

 private:
  void Pump(bool wait);
  void TakeSignals();
  void HandleEvent(const void* event);
  void Redisplay();
  // The point of the surface under a point of the window, or nothing beside the frame.
  std::optional<std::pair<int, int>> SurfacePoint(int windowX, int windowY) const;
  void RepaintSoon();
  void RepaintIfDue();
  void FitWindowToDisplay();

  static constexpr int kPresentsAfterAChange = 2;

  struct Sdl;
  std::unique_ptr<Sdl> sdl_;
  std::unique_ptr<FrameTexture> frame_;
  std::unique_ptr<SignalWaker> waker_;
  std::string title_;
  WbWindowHost host_;
  bool started_ = false;  // SDL's video subsystem is up
  bool sized_ = false;    // the window got its first size
  int repaintsDue_ = 0;   // presents of the unchanged frame still owed to the window
  std::string shownTitle_;
  TypedInput input_;
  uint64_t framesPresented_ = 0;
  uint64_t repaints_ = 0;
  uint64_t wakeUps_ = 0;
};

// The key code for an SDL key press, or 0 when the program has none (text keys come as text).
// Shift with an arrow key, PgUp or PgDn gives the shifted code.
KeyCode KeyCodeOfSdlKey(int32_t sdlKeycode, uint16_t modifiers);
// Code page 437 characters of a UTF-8 text typed by the user; characters the code page lacks
// are left out.
std::vector<KeyCode> KeyCodesOfText(const char* utf8);
// Ctrl+Z (undo), Ctrl+Y and Ctrl+Shift+Z (redo), or 0 for any other key.
KeyCode KeyCodeOfControlKey(int32_t sdlKeycode, uint16_t modifiers);

}  // namespace wb
