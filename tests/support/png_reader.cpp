/*
 * Decodes PNG bytes into rows of RGB with a copy of stb_image kept static to this source.
 */
#include "support/png_reader.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace wb::test {

DecodedPng DecodePng(const std::vector<unsigned char>& bytes) {
  DecodedPng image;
  int channels = 0;
  // The last argument makes stb deliver 3 channels whatever the image has; channels receives the
  // image's own count.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                          &image.width, &image.height, &channels, 3);
  if (!pixels) return {};
  image.rgb.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 3);
  stbi_image_free(pixels);
  return image;
}

}  // namespace wb::test
