#include "window/frame_texture.h"

#include <SDL.h>

#include <cstring>

namespace wb {
namespace {

// Changed rows closer than this are uploaded as one block: a lock and an upload cost more
// than converting the few unchanged rows between them.
constexpr int kRowsBridged = 8;

std::size_t RowStart(int y) {
  return static_cast<std::size_t>(y) * kScreenWidth;
}

// Rows waiting to be uploaded as one block.
template <typename Upload>
class PendingRows {
 public:
  explicit PendingRows(Upload upload) : upload_(upload) {}
  void Add(int y) {
    if (top_ >= 0 && y - bottom_ > kRowsBridged) Flush();
    if (top_ < 0) top_ = y;
    bottom_ = y;
  }
  void Flush() {
    if (top_ >= 0) upload_(top_, bottom_);
    top_ = -1;
  }

 private:
  Upload upload_;
  int top_ = -1, bottom_ = -1;
};

}  // namespace

FrameTexture::FrameTexture(SDL_Renderer* renderer) {
  texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, kScreenHeight);
}

FrameTexture::~FrameTexture() {
  if (texture_) SDL_DestroyTexture(texture_);
}

bool FrameTexture::TakeColours(const Surface& surface) {
  std::array<Rgb6, 256> palette;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = surface.ShownColor(static_cast<int>(i));
  }
  if (hasFrame_ && palette == shownPalette_) return false;
  shownPalette_ = palette;
  for (std::size_t i = 0; i < argbOfIndex_.size(); ++i) {
    const Rgb6 c = palette[i];
    argbOfIndex_[i] = 0xFF000000u | uint32_t{Expand6To8(c.r)} << 16 |
                      uint32_t{Expand6To8(c.g)} << 8 | uint32_t{Expand6To8(c.b)};
  }
  return true;
}

bool FrameTexture::TakeRow(const Surface& surface, int y) {
  uint8_t* shown = shownPixels_.data() + RowStart(y);
  const uint8_t* drawn = surface.Pixels() + RowStart(y);
  if (std::memcmp(shown, drawn, kScreenWidth) == 0) return false;
  std::memcpy(shown, drawn, kScreenWidth);
  return true;
}

bool FrameTexture::Update(const Surface& surface) {
  if (!texture_) return false;
  const SurfaceChanges& changes = surface.Changes();
  const bool first = !hasFrame_;
  const bool everyRow = (first || changes.PaletteChanged()) && TakeColours(surface);
  hasFrame_ = true;
  bool changed = false;
  if (everyRow) {
    std::memcpy(shownPixels_.data(), surface.Pixels(), shownPixels_.size());
    UploadRows(0, kScreenHeight - 1);
    changed = true;
  } else {
    // Screens often draw rows again as they were: those are left alone.
    PendingRows pending([this](int top, int bottom) { UploadRows(top, bottom); });
    changes.ForEachRun([&](int top, int bottom) {
      for (int y = top; y <= bottom; ++y) {
        if (!TakeRow(surface, y)) continue;
        pending.Add(y);
        changed = true;
      }
    });
    pending.Flush();
  }
  surface.ResetChanges();
  return changed;
}

// The locked rows are write-only: every pixel of them is written.
void FrameTexture::UploadRows(int top, int bottom) {
  const SDL_Rect area{0, top, kScreenWidth, bottom - top + 1};
  void* pixels = nullptr;
  int pitch = 0;
  // A texture that cannot be written now is written whole at the next update.
  if (SDL_LockTexture(texture_, &area, &pixels, &pitch) != 0) {
    hasFrame_ = false;
    return;
  }
  const uint32_t* table = argbOfIndex_.data();
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* in = shownPixels_.data() + RowStart(y);
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                            static_cast<std::ptrdiff_t>(y - top) * pitch);
    for (int x = 0; x < kScreenWidth; ++x) out[x] = table[in[x]];
  }
  SDL_UnlockTexture(texture_);
}

}  // namespace wb
