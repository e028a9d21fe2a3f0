// Drives the modal boxes directly: a display that feeds a list of keys and captures the frame
// each time a box waits for one, and a fixture that puts program state back around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "cardata/car_image.h"
#include "platform/keyboard.h"
#include "platform/surface.h"
#include "shell/shell_state.h"

namespace wb::test {

// Keys one at a time: no key is ever waiting, so the box presents the frame before every key,
// and frame i is what the user saw before pressing key i.
class ScriptedKeys final : public Display {
 public:
  void Script(std::vector<KeyCode> keys) {
    keys_ = std::move(keys);
    next_ = 0;
    frames_.clear();
  }
  bool KeyAvailable() override { return false; }
  KeyCode WaitKey() override {
    if (next_ >= keys_.size()) throw std::runtime_error("the box waited for a key after the last");
    return keys_[next_++];
  }
  void Present(const Surface& surface) override { frames_.push_back(surface.Capture()); }

  const std::vector<Frame>& Frames() const { return frames_; }
  // The box closed on the script's last key, not before it.
  bool AllKeysRead() const { return next_ == keys_.size(); }

 private:
  std::vector<KeyCode> keys_;
  std::size_t next_ = 0;
  std::vector<Frame> frames_;
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCarState();
    ResetShellState();
    OpenScreen(15);
    InstallDisplay(&keys_);
  }
  void TearDown() override {
    InstallDisplay(nullptr);
    Screen().Close();
    ResetCarState();
    ResetShellState();
  }

  // A fresh surface with 16 (15) or 256 (255) colour indices, and a fresh key script.
  void OpenScreen(int maxColour) {
    Screen().Open(maxColour);
    keys_.Script({});
  }
  void Keys(std::vector<KeyCode> keys) { keys_.Script(std::move(keys)); }
  // The frame shown before the i-th key.
  const Frame& Shown(std::size_t i) const { return keys_.Frames().at(i); }
  const Frame& LastShown() const { return keys_.Frames().back(); }
  bool AllKeysRead() const { return keys_.AllKeysRead(); }

  ScriptedKeys keys_;
};

// Pixel colours along a horizontal run, for lines and marks.
inline bool RunHasColour(const Frame& frame, int x1, int x2, int y, int colour) {
  for (int x = x1; x <= x2; ++x) {
    if (frame.At(x, y) != colour) return false;
  }
  return true;
}

}  // namespace wb::test
