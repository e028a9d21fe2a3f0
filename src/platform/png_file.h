// Frames as PNG files.
#pragma once

#include <string>

#include "platform/surface.h"

namespace wb {

// Writes the frame as an 8-bit RGB PNG; returns false (with a reason) when it cannot.
bool WritePng(const std::string& path, const Frame& frame, std::string* error = nullptr);

}  // namespace wb
