#include "platform/display_headless.h"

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

void HeadlessDisplay::Present(const Surface& surface) {
  if (!surface.IsOpen()) return;
  lastFrame_ = surface.Capture();
  hasFrame_ = true;
  ++framesCaptured_;
  if (observer_) observer_(lastFrame_);
}

}  // namespace wb
