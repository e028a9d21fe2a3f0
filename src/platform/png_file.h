// Frames as PNG files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace wb {

// Writes the frame as an 8-bit RGB PNG; returns false (with a reason) when it cannot.
bool WritePng(const std::string& path, const Frame& frame, std::string* error = nullptr);

// An image of width x height pixels of 8-bit red, green and blue, row by row, as the bytes of
// a PNG file, for a caller that writes it through the file layer; nothing (with a reason) when
// it cannot be made.
std::optional<std::vector<uint8_t>> EncodePng(int width, int height, std::span<const uint8_t> rgb,
                                              std::string* error = nullptr);

}  // namespace wb
