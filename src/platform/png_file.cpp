#include "platform/png_file.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// stb's image writer (public domain, Debian's libstb-dev), compiled into the program: it builds
// for every host the program runs on, and needs no library at run time. Only its PNG writer
// to memory is used; the file is written here.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace wb {
namespace {

std::vector<uint8_t> FrameToRgb(const Frame& frame) {
  std::vector<uint8_t> rgb(static_cast<std::size_t>(kPixelCount) * 3);
  std::size_t o = 0;
  for (const uint8_t index : frame.pixels) {
    const Rgb6 c = frame.palette[index];
    rgb[o++] = Expand6To8(c.r);
    rgb[o++] = Expand6To8(c.g);
    rgb[o++] = Expand6To8(c.b);
  }
  return rgb;
}

void AppendBytes(void* context, void* data, int size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  auto* png = static_cast<std::vector<uint8_t>*>(context);
  png->insert(png->end(), bytes, bytes + size);
}

// The path as UTF-8, whatever the host's own encoding of file names.
std::filesystem::path PathOfUtf8(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

}  // namespace

bool WritePng(const std::string& path, const Frame& frame, std::string* error) {
  auto fail = [&](std::string reason) {
    if (error) *error = std::move(reason);
    return false;
  };
  const std::optional<std::vector<uint8_t>> png =
      EncodePng(kScreenWidth, kScreenHeight, FrameToRgb(frame), error);
  if (!png) return false;
  std::ofstream file(PathOfUtf8(path), std::ios::binary | std::ios::trunc);
  if (!file) return fail("cannot create the file");
  file.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  // A full disk may only show when the buffered bytes are written out.
  file.close();
  if (!file) return fail("could not finish writing the file");
  return true;
}

std::optional<std::vector<uint8_t>> EncodePng(int width, int height, std::span<const uint8_t> rgb,
                                              std::string* error) {
  auto fail = [&](std::string reason) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3) {
    return fail("the image's size does not match its pixels");
  }
  std::vector<uint8_t> png;
  if (!stbi_write_png_to_func(AppendBytes, &png, width, height, 3, rgb.data(), width * 3)) {
    return fail("the image could not be encoded");
  }
  return png;
}

}  // namespace wb
