#include "platform/keyboard.h"

#include "platform/files.h"
#include "platform/surface.h"

namespace wb {
namespace {

Display* installed = nullptr;

// With no display installed there are no keys: a program that waits would wait forever, so
// the fallback reports Esc and then y, which ends any session cleanly.
class NoDisplay final : public Display {
 public:
  bool KeyAvailable() override { return false; }
  KeyCode WaitKey() override { return (toggle_ = !toggle_) ? key::kEsc : KeyCode{'y'}; }
  void Present(const Surface&) override {}
  bool HasGraphics() const override { return false; }

 private:
  bool toggle_ = false;
};

}  // namespace

void InstallDisplay(Display* display) {
  installed = display;
}

Display& CurrentDisplay() {
  static NoDisplay none;
  return installed ? *installed : none;
}

bool KeyAvailable() {
  return CurrentDisplay().KeyAvailable();
}

Input ReadInput() {
  RenewListingScope();
  Display& display = CurrentDisplay();
  if (!display.KeyAvailable()) display.Present(Screen());
  Input input{display.WaitKey(), std::nullopt};
  if (input.key == key::kPointer) input.pointer = display.LastPointer();
  return input;
}

KeyCode ReadKeyCode() {
  for (;;) {
    const KeyCode key = ReadInput().key;
    if (key != key::kPointer) return WithoutShift(key);
  }
}

}  // namespace wb
