/*
 * Flips bottom-up RGBA rows into a temporary top-down buffer and hands that to stb_image_write,
 * reporting failure through the return value and the error text.
 */
#include "platform/render/png_file.h"

#include <vector>

// Kept private to this file so no other user of stb_image_write clashes.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace mb {

bool write_png_bottom_up(const std::filesystem::path& path, int width, int height, const uint8_t* rgba,
                         std::string& error) {
  if (width <= 0 || height <= 0 || !rgba) {
    error = "no pixels to write";
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> topDown(rowBytes * static_cast<size_t>(height));
  // With height 3, y = 0 copies source row 2 and y = 2 copies source row 0.
  for (int y = 0; y < height; ++y)
    std::copy(rgba + static_cast<size_t>(height - 1 - y) * rowBytes, rgba + static_cast<size_t>(height - y) * rowBytes,
              topDown.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * rowBytes));
  // The 4 is the channel count and the last argument the bytes from one row to the next; a zero
  // result means failure.
  if (!stbi_write_png(path.string().c_str(), width, height, 4, topDown.data(), static_cast<int>(rowBytes))) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace mb
