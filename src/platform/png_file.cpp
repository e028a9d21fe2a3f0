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

struct Libpng {
  WriteToStdio write = nullptr;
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
    if (!libpng.write) libpng.error = std::string(kLibpngName) + " lacks png_image_write_to_stdio";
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

}  // namespace wb
