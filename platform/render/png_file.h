#pragma once
// Writes RGBA8 pixels to a PNG file (stb_image_write).

#include <cstdint>
#include <filesystem>
#include <string>

namespace mb {

// `rgba` holds `height` rows of `width` pixels, the bottom row first (as
// OpenGL reads them). Returns false and sets `error` on failure.
bool write_png_bottom_up(const std::filesystem::path& path, int width, int height, const uint8_t* rgba,
                         std::string& error);

}  // namespace mb
