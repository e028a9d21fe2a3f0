#include "platform/png_file.h"

#include <dlfcn.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wb {
namespace {

#define WB_TEXT_OF(x) #x
#define WB_TEXT(x) WB_TEXT_OF(x)
// The run-time name of the libpng the program was built against, libpng16.so.16.
constexpr const char* kLibpngName = "libpng" WB_TEXT(PNG_LIBPNG_VER_MAJOR)
    WB_TEXT(PNG_LIBPNG_VER_MINOR) ".so." WB_TEXT(PNG_LIBPNG_VER_SONUM);
#undef WB_TEXT
#undef WB_TEXT_OF

using WriteToStdio = decltype(&png_image_write_to_stdio);
using WriteToMemory = decltype(&png_image_write_to_memory);

struct Libpng {
  WriteToStdio write = nullptr;
  WriteToMemory writeToMemory = nullptr;
  std::string error;  // why write is null
};

// libpng is loaded the first time a frame is written, not when the program starts: most runs
// write none, and loading it (with zlib) would be a good part of their start-up.
const Libpng& LoadedLibpng() {
  static const Libpng loaded = [] {
    Libpng libpng;
    void* const library = dlopen(kLibpngName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      libpng.error = std::string("cannot load ") + dlerror();
      return libpng;
    }
    libpng.write = reinterpret_cast<WriteToStdio>(dlsym(library, "png_image_write_to_stdio"));
    libpng.writeToMemory =
        reinterpret_cast<WriteToMemory>(dlsym(library, "png_image_write_to_memory"));
    if (!libpng.write || !libpng.writeToMemory) {
      libpng.write = nullptr;
      libpng.error = std::string(kLibpngName) + " lacks png_image_write_to_stdio or _to_memory";
    }
    return libpng;
  }();
  return loaded;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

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

}  // namespace

bool WritePng(const std::string& path, const Frame& frame, std::string* error) {
  auto fail = [&](std::string reason) {
    if (error) *error = std::move(reason);
    return false;
  };
  const Libpng& libpng = LoadedLibpng();
  if (!libpng.write) return fail(libpng.error);
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return fail("cannot create the file");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.format = PNG_FORMAT_RGB;
  const std::vector<uint8_t> rgb = FrameToRgb(frame);
  if (!libpng.write(&image, file.get(), 0, rgb.data(), kScreenWidth * 3, nullptr)) {
    return fail(std::string("libpng could not write the image: ") + image.message);
  }
  // A full disk may only show when the buffered bytes are written out.
  if (std::fclose(file.release()) != 0) return fail("could not finish writing the file");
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
  const Libpng& libpng = LoadedLibpng();
  if (!libpng.write) return fail(libpng.error);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // The first call says how many bytes the file takes, the second writes them.
  png_alloc_size_t size = 0;
  if (!libpng.writeToMemory(&image, nullptr, &size, 0, rgb.data(), width * 3, nullptr)) {
    return fail(std::string("libpng could not write the image: ") + image.message);
  }
  std::vector<uint8_t> bytes(size);
  if (!libpng.writeToMemory(&image, bytes.data(), &size, 0, rgb.data(), width * 3, nullptr)) {
    return fail(std::string("libpng could not write the image: ") + image.message);
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace wb
