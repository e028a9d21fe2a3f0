// A display without a window: keys come from a script, frames are captured each time the
// program waits for a key. A capture copies only the parts of rows drawn on since the one
// before.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/surface.h"

namespace wb {

// The program waited for a key after the script's last one.
class KeyScriptExhausted : public std::runtime_error {
 public:
  KeyScriptExhausted()
      : std::runtime_error("the key script ran out while the program waited for a key") {}
};

struct HeadlessOptions {
  bool refuse256Colours = false;  // the 256-colour driver cannot be opened
  bool noGraphics = false;        // no graphics hardware at all
  // False when nobody reads the frames (a run without screenshot or frames): they are then
  // counted, never copied, and the display holds no frame.
  bool keepFrames = true;
};

class HeadlessDisplay final : public Display {
 public:
  // pointers: what the mouse does, one for each key::kPointer of the batches, in order.
  HeadlessDisplay(std::vector<KeyBatch> batches, HeadlessOptions options,
                  std::vector<PointerEvent> pointers = {});

  bool KeyAvailable() override;
  KeyCode WaitKey() override;
  void Present(const Surface& surface) override;
  bool KeysFromScript() const override { return true; }
  bool HasGraphics() const override { return !options_.noGraphics; }
  bool Offers256Colours() const override { return !options_.refuse256Colours; }
  void SetTitle(std::string_view title) override { title_ = title; }
  std::optional<PointerEvent> LastPointer() const override;

  // Called with every captured frame, in order.
  void OnFrame(std::function<void(const Frame&)> observer) { observer_ = std::move(observer); }
  bool HasFrame() const { return lastFrame_ != nullptr; }
  // The last frame captured; all zero before the first.
  const Frame& LastFrame() const;
  std::size_t FramesCaptured() const { return framesCaptured_; }
  // The title a window would show now.
  const std::string& Title() const { return title_; }

 private:
  void CopyRows(const Surface& surface, int top, int bottom);
  void CopyChangedColumns(const Surface& surface, int top, int bottom);
  void CopyPalette(const Surface& surface);

  std::vector<KeyBatch> batches_;
  HeadlessOptions options_;
  std::size_t batch_ = 0;     // the batch being typed
  std::size_t position_ = 0;  // next key in it
  std::vector<PointerEvent> pointers_;
  std::size_t pointersTaken_ = 0;     // the key::kPointer keys typed so far
  bool started_ = false;              // the first batch is typed at the first wait
  std::unique_ptr<Frame> lastFrame_;  // made at the first capture
  std::size_t framesCaptured_ = 0;
  std::function<void(const Frame&)> observer_;
  std::string title_;
};

}  // namespace wb
