// The window's copy of the frame: an ARGB8888 streaming texture kept up to date with the
// surface by converting, through a 256-entry table, and uploading only the rows that changed
// since the last update, and in them only the columns drawn on.
#pragma once

#include <array>
#include <cstdint>

#include "platform/surface.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace wb {

class FrameTexture {
 public:
  // A streaming texture of the frame's size on renderer; Texture() is null when SDL could not
  // make one.
  explicit FrameTexture(SDL_Renderer* renderer);
  ~FrameTexture();
  FrameTexture(const FrameTexture&) = delete;
  FrameTexture& operator=(const FrameTexture&) = delete;

  SDL_Texture* Texture() const { return texture_; }
  // The texture holds a frame (Update wrote one).
  bool HasFrame() const { return hasFrame_; }

  // Brings the texture up to date with the surface and resets the surface's record of
  // changes: the rows drawn on since the last update whose pixels differ from those shown,
  // or every row on the first update and after the shown colours changed. False when nothing
  // changed; then nothing was converted or uploaded.
  bool Update(const Surface& surface);

 private:
  // Takes the colours the surface shows; true when they differ from those in the texture.
  bool TakeColours(const Surface& surface);
  // Copies columns left..right of row y of the surface into the frame shown; false when they
  // were there already.
  bool TakeRow(const Surface& surface, int y, int left, int right);
  // Converts columns left..right (whole blocks of 16) of rows top..bottom of the frame shown
  // into the texture.
  void UploadRows(int top, int bottom, int left, int right);

  SDL_Texture* texture_ = nullptr;
  bool hasFrame_ = false;
  std::array<Rgb6, 256> shownPalette_{};
  std::array<uint32_t, 256> argbOfIndex_{};
  std::array<uint8_t, kPixelCount> shownPixels_{};
};

}  // namespace wb
