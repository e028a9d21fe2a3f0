// A real window: presents the surface scaled by whole numbers and turns the user's key
// presses into key codes.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keyboard.h"

namespace wb {

class SdlDisplay final : public Display {
 public:
  explicit SdlDisplay(std::string windowTitle);
  ~SdlDisplay() override;
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  // False (with a reason) when SDL's video could not start.
  bool Start(std::string* error);

  bool KeyAvailable() override;
  KeyCode WaitKey() override;
  void Present(const Surface& surface) override;
  // Only a window that can show frames counts: without one the program would wait for keys
  // that can never come.
  bool HasGraphics() const override { return windowReady_; }
  void SurfaceOpened(int maxColor) override;
  void SetTitle(std::string_view title) override;

  // What the window shows, read back from the renderer: 640x480 RGB bytes of the frame
  // area (for tests).
  std::vector<uint8_t> ReadBackFrame();
  // Alt+Enter and F11.
  void ToggleFullScreen();
  // The window as the desktop sees it (for tests).
  std::string WindowTitle() const;
  std::pair<int, int> WindowSize() const;
  bool IsFullScreen() const;

 private:
  void Pump(bool wait);
  void TakeSignals();
  void HandleEvent(const void* event);
  void Redisplay();
  void FitWindowToDisplay();

  struct Sdl;
  std::unique_ptr<Sdl> sdl_;
  std::string title_;
  bool started_ = false;      // SDL's video subsystem is up
  bool windowReady_ = false;  // the window, its renderer and texture exist
  bool sized_ = false;        // the window got its first size
  std::string shownTitle_;
  std::deque<KeyCode> keys_;
  std::vector<uint8_t> rgb_;
};

// The key code for an SDL key press, or 0 when the program has none (text keys come as text).
KeyCode KeyCodeOfSdlKey(int32_t sdlKeycode, uint16_t modifiers);
// Code page 437 characters of a UTF-8 text typed by the user; characters the code page lacks
// are left out.
std::vector<KeyCode> KeyCodesOfText(const char* utf8);
// Ctrl+Z (undo), Ctrl+Y and Ctrl+Shift+Z (redo), or 0 for any other key.
KeyCode KeyCodeOfControlKey(int32_t sdlKeycode, uint16_t modifiers);

}  // namespace wb
