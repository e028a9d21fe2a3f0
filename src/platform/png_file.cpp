#include "platform/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace wb {
namespace {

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
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return fail("cannot create the file");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return fail("cannot start libpng");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return fail("cannot start libpng");
  }
  std::vector<uint8_t> rgb = FrameToRgb(frame);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return fail("libpng could not write the image");
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kScreenHeight; ++y) {
    png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * kScreenWidth * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // A full disk may only show when the buffered bytes are written out.
  if (std::fclose(file.release()) != 0) return fail("could not finish writing the file");
  return true;
}

}  // namespace wb
