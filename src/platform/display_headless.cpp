#include "platform/display_headless.h"

#include <cstring>

#include "platform/stop_signals.h"

namespace wb {

HeadlessDisplay::HeadlessDisplay(std::vector<KeyBatch> batches, HeadlessOptions options,
                                 std::vector<PointerEvent> pointers)
    : batches_(std::move(batches)), options_(options), pointers_(std::move(pointers)) {}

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
  const KeyCode code = batches_[batch_][position_++];
  if (code == key::kPointer) ++pointersTaken_;
  return code;
}

// The event of the last key::kPointer typed; none for one the script gave no event for.
std::optional<PointerEvent> HeadlessDisplay::LastPointer() const {
  if (pointersTaken_ == 0 || pointersTaken_ > pointers_.size()) return std::nullopt;
  return pointers_[pointersTaken_ - 1];
}

void HeadlessDisplay::CopyRows(const Surface& surface, int top, int bottom) {
  const std::size_t first = static_cast<std::size_t>(top) * kScreenWidth;
  const std::size_t count = static_cast<std::size_t>(bottom - top + 1) * kScreenWidth;
  std::memcpy(lastFrame_->pixels.data() + first, surface.Pixels() + first, count);
}

namespace {

// Copies count (1..640) bytes. Most changed parts of rows are a few cells wide (a graph's
// columns, a figure), so those go as two overlapping fixed-size moves instead of a call.
void CopyPart(uint8_t* to, const uint8_t* from, std::size_t count) {
  if (count >= 8 && count <= 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count > 16 && count <= 32) {
    std::memcpy(to, from, 16);
    std::memcpy(to + count - 16, from + count - 16, 16);
  } else {
    std::memcpy(to, from, count);
  }
}

}  // namespace

// The rows of a run drawn on, each only from its leftmost to its rightmost column drawn on;
// rows drawn on across the whole width are copied together.
void HeadlessDisplay::CopyChangedColumns(const Surface& surface, int top, int bottom) {
  const SurfaceChanges& changes = surface.Changes();
  int wholeRows = top;  // the first of the rows drawn on across the whole width before y
  for (int y = top; y <= bottom; ++y) {
    const int left = changes.Left(y);
    const int right = changes.Right(y);
    if (left == 0 && right == kScreenWidth - 1) continue;
    if (wholeRows < y) CopyRows(surface, wholeRows, y - 1);
    wholeRows = y + 1;
    const std::size_t at =
        static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(left);
    CopyPart(lastFrame_->pixels.data() + at, surface.Pixels() + at,
             static_cast<std::size_t>(right - left + 1));
  }
  if (wholeRows <= bottom) CopyRows(surface, wholeRows, bottom);
}

void HeadlessDisplay::CopyPalette(const Surface& surface) {
  for (int i = 0; i < 256; ++i)
    lastFrame_->palette[static_cast<std::size_t>(i)] = surface.ShownColor(i);
}

// The last frame is brought up to date in place: the first capture copies the whole surface,
// later ones only the columns drawn on since, and nothing when nothing was drawn.
void HeadlessDisplay::Present(const Surface& surface) {
  if (!surface.IsOpen()) return;
  const SurfaceChanges& changes = surface.Changes();
  ++framesCaptured_;
  if (!options_.keepFrames) {
    surface.ResetChanges();
    return;
  }
  if (!lastFrame_) {
    lastFrame_ = std::make_unique<Frame>();
    CopyRows(surface, 0, kScreenHeight - 1);
    CopyPalette(surface);
  } else {
    changes.ForEachRun([&](int top, int bottom) { CopyChangedColumns(surface, top, bottom); });
    if (changes.PaletteChanged()) CopyPalette(surface);
  }
  surface.ResetChanges();
  if (observer_) observer_(*lastFrame_);
}

const Frame& HeadlessDisplay::LastFrame() const {
  static const Frame* const none = new Frame();  // not 300 KB of zeros in the executable
  return lastFrame_ ? *lastFrame_ : *none;
}

}  // namespace wb
