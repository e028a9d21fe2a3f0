// Key codes and the keyboard: characters as themselves, extended keys as 256 + scan code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pointer.h"

namespace wb {

using KeyCode = uint16_t;

namespace key {
inline constexpr KeyCode kBackspace = 8;
inline constexpr KeyCode kTab = 9;
// Ctrl+Y and Ctrl+Z give the control characters the PC keyboard gave for them; Ctrl+Shift+Z
// gives Ctrl+Y's code, since both redo.
inline constexpr KeyCode kRedo = 25;
inline constexpr KeyCode kUndo = 26;
inline constexpr KeyCode kEnter = 13;
inline constexpr KeyCode kEsc = 27;
inline constexpr KeyCode kF1 = 315;
inline constexpr KeyCode kF2 = 316;
inline constexpr KeyCode kF3 = 317;
inline constexpr KeyCode kF4 = 318;
inline constexpr KeyCode kF5 = 319;
inline constexpr KeyCode kF6 = 320;
inline constexpr KeyCode kF7 = 321;
inline constexpr KeyCode kF8 = 322;
inline constexpr KeyCode kF9 = 323;
inline constexpr KeyCode kF10 = 324;
inline constexpr KeyCode kHome = 327;
inline constexpr KeyCode kUp = 328;
inline constexpr KeyCode kPgUp = 329;
inline constexpr KeyCode kLeft = 331;
inline constexpr KeyCode kRight = 333;
inline constexpr KeyCode kEnd = 335;
inline constexpr KeyCode kDown = 336;
inline constexpr KeyCode kPgDn = 337;
inline constexpr KeyCode kIns = 338;
inline constexpr KeyCode kDel = 339;
// Shift with a cursor key: the key's code + 256. The PC's keyboard gave the plain key's code
// for them; the Body screen takes them as finer steps, and everywhere else they are the plain
// keys (ReadKeyCode gives those).
inline constexpr KeyCode kShifted = 256;
inline constexpr KeyCode kShiftUp = kUp + kShifted;
inline constexpr KeyCode kShiftPgUp = kPgUp + kShifted;
inline constexpr KeyCode kShiftLeft = kLeft + kShifted;
inline constexpr KeyCode kShiftRight = kRight + kShifted;
inline constexpr KeyCode kShiftDown = kDown + kShifted;
inline constexpr KeyCode kShiftPgDn = kPgDn + kShifted;
// Not a key: the mouse did something, which Display::LastPointer tells.
inline constexpr KeyCode kPointer = 0xFFFF;
}  // namespace key

// The plain cursor key of a shifted one; any other key as it is.
constexpr KeyCode WithoutShift(KeyCode code) {
  switch (code) {
    case key::kShiftUp:
    case key::kShiftPgUp:
    case key::kShiftLeft:
    case key::kShiftRight:
    case key::kShiftDown:
    case key::kShiftPgDn:
      return static_cast<KeyCode>(code - key::kShifted);
    default:
      return code;
  }
}

// Where keys come from and where the frame is shown: a real window or a headless script.
class Display {
 public:
  virtual ~Display() = default;
  // True when a key is waiting; never waits.
  virtual bool KeyAvailable() = 0;
  // Waits for a key. Called only after Present when no key is waiting.
  virtual KeyCode WaitKey() = 0;
  // Shows the surface (called before the program waits for a key).
  virtual void Present(const class Surface& surface) = 0;
  // True when keys come from a script, not a person: a box that only tells something before
  // the program ends does not wait for a key there.
  virtual bool KeysFromScript() const { return false; }
  // What the graphics start-up may open.
  virtual bool HasGraphics() const { return true; }
  virtual bool Offers256Colours() const { return true; }
  // The surface was opened or closed (a window may appear or go).
  virtual void SurfaceOpened(int /*maxColor*/) {}
  virtual void SurfaceClosed() {}
  // What the window's title bar says (text in code page 437, as the screens write it).
  virtual void SetTitle(std::string_view /*title*/) {}
  // What the mouse did, when the last key WaitKey returned was key::kPointer.
  virtual std::optional<PointerEvent> LastPointer() const { return std::nullopt; }
};

// The display the program runs on; the entry installs it for the run.
void InstallDisplay(Display* display);
Display& CurrentDisplay();

bool KeyAvailable();
// Presents the surface when no key is waiting, then waits for one. What the mouse does
// meanwhile is dropped: dialogs and entry boxes take keys only. Shift with a cursor key comes
// as the plain key.
KeyCode ReadKeyCode();

// A key, or what the mouse did (then key is key::kPointer).
struct Input {
  KeyCode key = 0;
  std::optional<PointerEvent> pointer;
};
// As ReadKeyCode, for the main loop, which turns the mouse into keys and hands Shift with a
// cursor key, as its own code, to the screens that take it.
Input ReadInput();

}  // namespace wb
