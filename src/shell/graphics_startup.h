// Opening and closing the program's graphics surface for the video setting.
#pragma once

#include <array>
#include <string_view>

#include "platform/surface.h"

namespace wb {

// The 256-colour palette loaded by the 256-colour start.
extern const std::array<Rgb6, 256> kPalette256;

struct GraphicsStartupState {
  bool linkedDriverRegistered = false;
};
GraphicsStartupState& GraphicsStartup();
void ResetGraphicsStartupState();

// Opens the surface: "SVGA" (exactly) tries 256 colours and falls back to 16 after telling
// the user; anything else opens 16 colours. Ends through FatalCheck when no 16-colour
// surface can be opened.
void StartGraphics(std::string_view video);
void StopGraphics();

}  // namespace wb
