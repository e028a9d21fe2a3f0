#include "platform/display_headless.h"

#include <cstring>

#include "platform/stop_signals.h"

namespace wb {

HeadlessDisplay::HeadlessDisplay(std::vector<KeyBatch> batches, HeadlessOptions options)
    : batches_(std::move(batches)), options_(options) {}

// Nobody at a window can be asked anything, so Ctrl+C ends a scripted run like SIGTERM.
bool HeadlessDisplay::KeyAvailable() {
  CheckStopSignals(true);
  return started_ && batch_ < batches_.size() && position_ < batches_[batch_].size();
}

// A wait types the next batch: its keys are then all waiting, as if typed ahead.
KeyCode HeadlessDisplay::WaitKey() {
  CheckStopSignals(true);
  if (!KeyAvailable()) {
    if (started_) ++batch_;
    started_ = true;
    position_ = 0;
    while (batch_ < batches_.size() && batches_[batch_].empty()) ++batch_;
    if (batch_ >= batches_.size()) throw KeyScriptExhausted();
  }
  return batches_[batch_][position_++];
}

void HeadlessDisplay::CopyRows(const Surface& surface, int top, int bottom) {
  const std::size_t first = static_cast<std::size_t>(top) * kScreenWidth;
  const std::size_t count = static_cast<std::size_t>(bottom - top + 1) * kScreenWidth;
  std::memcpy(lastFrame_.pixels.data() + first, surface.Pixels() + first, count);
}

void HeadlessDisplay::CopyPalette(const Surface& surface) {
  for (int i = 0; i < 256; ++i)
    lastFrame_.palette[static_cast<std::size_t>(i)] = surface.ShownColor(i);
}

// The last frame is brought up to date in place: the first capture copies the whole surface,
// later ones only the rows drawn on since, and nothing when nothing was drawn.
void HeadlessDisplay::Present(const Surface& surface) {
  if (!surface.IsOpen()) return;
  const SurfaceChanges& changes = surface.Changes();
  if (!hasFrame_) {
    CopyRows(surface, 0, kScreenHeight - 1);
    CopyPalette(surface);
  } else {
    changes.ForEachRun([&](int top, int bottom) { CopyRows(surface, top, bottom); });
    if (changes.PaletteChanged()) CopyPalette(surface);
  }
  surface.ResetChanges();
  hasFrame_ = true;
  ++framesCaptured_;
  if (observer_) observer_(lastFrame_);
}

}  // namespace wb
