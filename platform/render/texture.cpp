/*
 * Stores the pixels of an image and delays a painter's work until they are needed. Reads and
 * writes alike first call `paint_if_pending`, so a write lands on top of the painted image instead
 * of being lost under it later. Successful writes raise the version, which tells users of the
 * image that it changed.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>

namespace mb {

namespace {

// Clamping first keeps the result within a byte; 0.5 gives 127.5, which rounds to 128.
uint8_t to_byte(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// A size of 0 or less becomes 1. The buffer is sized from the clamped members, which are declared
// before it and so are set first.
Texture::Texture(std::string name, int width, int height)
    : name_(std::move(name)),
      width_(std::clamp(width, 1, 8192)),
      height_(std::clamp(height, 1, 8192)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255) {}

Texture::Texture(std::string name, int width, int height, Painter paint)
    : name_(std::move(name)),
      width_(std::clamp(width, 1, 8192)),
      height_(std::clamp(height, 1, 8192)),
      painter_(std::move(paint)) {}

void Texture::paint_if_pending() const {
  if (!painter_) return;
  // The painter is taken out before it runs, because the write methods it calls come back here and
  // would otherwise start it again without end.
  Painter paint = std::move(painter_);
  painter_ = nullptr;
  // White is the background for pixels the painter leaves alone.
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255);
  Texture& self = const_cast<Texture&>(*this);
  const uint64_t version = version_;
  paint(self);
  self.version_ = version;  // the first pixels, not a change
}

const std::vector<uint8_t>& Texture::pixels() const {
  paint_if_pending();
  return pixels_;
}

Color Texture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color(0, 0, 0, 0);
  paint_if_pending();
  // Four bytes per pixel, row by row: in a texture 4 wide, pixel (1, 2) starts at byte (2 x 4 + 1)
  // x 4 = 36.
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

void Texture::set_pixel(int x, int y, const Color& color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  paint_if_pending();
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  p[0] = to_byte(color.r);
  p[1] = to_byte(color.g);
  p[2] = to_byte(color.b);
  p[3] = to_byte(color.a);
  touch();
}

void Texture::fill(const Color& color) {
  const uint8_t rgba[4] = {to_byte(color.r), to_byte(color.g), to_byte(color.b), to_byte(color.a)};
  paint_if_pending();
  for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(rgba, rgba + 4, &pixels_[i]);
  touch();
}

void Texture::set_pixels(const std::vector<uint8_t>& rgba) {
  // Must come before the size check: until the painter has run the buffer is empty, and a list of
  // the right size would be refused.
  paint_if_pending();
  if (rgba.size() != pixels_.size()) return;
  pixels_ = rgba;
  touch();
}

}  // namespace mb
