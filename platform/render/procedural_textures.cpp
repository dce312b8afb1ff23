/*
 * Paints textures texel by texel from formulas. The noise makers return a texture whose paint
 * callback looks up a process-wide cache by a text key, and only a miss runs the slow painter,
 * which sums octaves of hashed lattice noise. The gradient, solid, checker and dot makers skip the
 * cache and paint straight into their own texture. Callbacks run after the maker has returned, so
 * they capture their settings by value.
 */
#include "platform/render/procedural_textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include <glm/glm.hpp>

namespace mb {

namespace {

// Unsigned arithmetic wraps by definition, so the result is the same on every platform. The shifts
// carry high bits down into the low ones, which lattice reads.
uint32_t hash3(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

float lattice(int x, int y, int period, uint32_t seed) {
  // The second modulo handles negative cells: with period 8, -1 gives (-1 + 8) % 8 = 7. The period
  // must be positive.
  auto wrap = [period](int v) { return static_cast<uint32_t>(((v % period) + period) % period); };
  return static_cast<float>(hash3(wrap(x), wrap(y), seed) & 0xffffu) / 65535.0f;
}

// Smoothly interpolated lattice noise with the given period in cells.
float value_noise(float x, float y, int period, uint32_t seed) {
  // Floor, unlike a plain cast, rounds negative coordinates down, which keeps the fractions below
  // in 0..1.
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  // Eases the fraction so the slope is zero at cell borders and no creases show there: 0.25
  // becomes about 0.156, while 0.5 stays 0.5.
  float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
  float a = lattice(x0, y0, period, seed), b = lattice(x0 + 1, y0, period, seed);
  float c = lattice(x0, y0 + 1, period, seed), d = lattice(x0 + 1, y0 + 1, period, seed);
  return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sy);
}

// Noise textures take milliseconds each, and every load of a scene (a reload
// after each level too) asks for the same ones again: each distinct texture
// is painted once per process, on its first draw, and copied from then on.
// Textures are small; the cache lives as long as the process.
std::shared_ptr<const Texture> made_once(const std::string& key, const std::function<TexturePtr()>& make) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Texture>> made;
  {
    std::lock_guard lock(mutex);
    if (auto found = made.find(key); found != made.end()) return found->second;
  }
  // Painting happens outside the lock, so a slow texture does not hold up lookups of others. Two
  // threads may then paint the same key; emplace keeps the first and both callers get that one.
  TexturePtr fresh = make();
  // Reading the pixels here finishes any painting left to a first read before other threads can
  // see the texture.
  fresh->pixels();
  std::lock_guard lock(mutex);
  return made.emplace(key, std::move(fresh)).first->second;
}

// A texture painted on first read with the cached pixels of `key`.
TexturePtr painted_once(std::string name, int width, int height, std::function<std::string()> key,
                        std::function<TexturePtr()> make) {
  // The key is a function so that its text is only built when the texture is painted.
  return std::make_shared<Texture>(std::move(name), width, height, [key = std::move(key), make = std::move(make)](Texture& t) {
    t.set_pixels(made_once(key(), make)->pixels());
  });
}

// Everything that affects the pixels must be part of the key; a new setting left out would make
// different textures share one image. The name counts too, so equal settings under two names are
// painted separately.
std::string noise_key(const char* kind, const std::string& name, const NoiseSettings& s, float strength) {
  return fmt::format("{}|{}|{}x{}|{}|{}|{}|{}|{},{},{},{}|{},{},{},{}|{}", kind, name, s.width, s.height, s.cells,
                     s.octaves, s.seed, s.ridged, s.low.r, s.low.g, s.low.b, s.low.a, s.high.r, s.high.g, s.high.b,
                     s.high.a, strength);
}

}  // namespace

float tileable_noise(const NoiseSettings& s, float x, float y) {
  int cells = std::max(s.cells, 1);
  float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
  int period = cells;
  for (int o = 0; o < std::clamp(s.octaves, 1, 10); ++o) {
    float u = x / static_cast<float>(s.width) * static_cast<float>(period);
    float v = y / static_cast<float>(s.height) * static_cast<float>(period);
    // The period equals the number of cells across the tile in this octave, so x = width lands on
    // the same lattice points as x = 0. With 8 cells the octaves use 8, 16, 32 and so on; the seed
    // offset gives each its own pattern.
    float n = value_noise(u, v, period, s.seed + static_cast<uint32_t>(o) * 101u);
    // Folds the noise around its middle: 0.5 becomes 1, while 0 and 1 become 0. This puts a crease
    // where the noise crosses 0.5, and the squaring at the end narrows it.
    if (s.ridged) n = 1.0f - std::abs(n * 2.0f - 1.0f);
    sum += n * amplitude;
    total += amplitude;
    amplitude *= 0.5f;
    period *= 2;
  }
  // Dividing by the summed amplitudes, 1.875 for four octaves, brings the result back to 0..1.
  float value = sum / total;
  return s.ridged ? value * value : value;
}

namespace {
// Declared ahead because the lambdas below call them before their definitions.
TexturePtr make_noise_pixels(std::string name, const NoiseSettings& s);
TexturePtr make_noise_normal_pixels(std::string name, const NoiseSettings& s, float strength);
}  // namespace

TexturePtr make_noise_texture(std::string name, const NoiseSettings& settings) {
  // Plain noise has no strength, so the key gets a fixed 0.
  return painted_once(
      name, settings.width, settings.height, [name, settings] { return noise_key("noise", name, settings, 0.0f); },
      [name, settings] { return make_noise_pixels(name, settings); });
}

TexturePtr make_noise_normal_map(std::string name, const NoiseSettings& settings, float strength) {
  return painted_once(
      name, settings.width, settings.height, [=] { return noise_key("normals", name, settings, strength); },
      [=] { return make_noise_normal_pixels(name, settings, strength); });
}

namespace {

TexturePtr make_noise_pixels(std::string name, const NoiseSettings& s) {
  auto texture = std::make_shared<Texture>(std::move(name), s.width, s.height);
  for (int y = 0; y < texture->height(); ++y)
    for (int x = 0; x < texture->width(); ++x)
      texture->set_pixel(x, y, Color::lerp(s.low, s.high, tileable_noise(s, static_cast<float>(x), static_cast<float>(y))));
  return texture;
}

TexturePtr make_noise_normal_pixels(std::string name, const NoiseSettings& s, float strength) {
  auto texture = std::make_shared<Texture>(std::move(name), s.width, s.height);
  // Wraps at the edges so that slopes there are taken across the seam and the normal map tiles
  // like the noise.
  auto height = [&](int x, int y) {
    x = (x % s.width + s.width) % s.width;
    y = (y % s.height + s.height) % s.height;
    return tileable_noise(s, static_cast<float>(x), static_cast<float>(y));
  };
  for (int y = 0; y < texture->height(); ++y)
    for (int x = 0; x < texture->width(); ++x) {
      float dx = (height(x + 1, y) - height(x - 1, y)) * strength;
      float dy = (height(x, y + 1) - height(x, y - 1)) * strength;
      // The normal leans away from rising height, then moves from -1..1 to 0..1. Flat ground gives
      // (0.5, 0.5, 1); dx = 1 with dy = 0 gives about (0.15, 0.5, 0.85).
      glm::vec3 n = glm::normalize(glm::vec3(-dx, -dy, 1.0f)) * 0.5f + 0.5f;
      texture->set_pixel(x, y, Color(n.x, n.y, n.z, 1.0f));
    }
  return texture;
}

}  // namespace

TexturePtr make_gradient_texture(std::string name, const GradientSettings& s) {
  return std::make_shared<Texture>(std::move(name), s.width, s.height, [s](Texture& t) {
    float w = static_cast<float>(t.width()), h = static_cast<float>(t.height());
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) {
        // Samples at texel centres: four texels give 0.125, 0.375, 0.625 and 0.875.
        float u = (static_cast<float>(x) + 0.5f) / w, v = (static_cast<float>(y) + 0.5f) / h;
        float f = 0.0f;
        switch (s.direction) {
          case GradientDirection::Vertical: f = v; break;
          case GradientDirection::Horizontal: f = u; break;
          // Reaches 1 at the middle of each edge; the corners, at about 1.41, are held to 1.
          case GradientDirection::Radial: f = std::min(glm::length(glm::vec2(u, v) - 0.5f) * 2.0f, 1.0f); break;
        }
        t.set_pixel(x, y, Color::lerp(s.from, s.to, f));
      }
  });
}

TexturePtr make_solid_texture(std::string name, const Color& color) {
  return std::make_shared<Texture>(std::move(name), 2, 2, [color](Texture& t) { t.fill(color); });
}

TexturePtr make_checker_texture(std::string name, int size, int cells, const Color& a, const Color& b) {
  auto texture = std::make_shared<Texture>(std::move(name), size, size, [cells, a, b](Texture& t) {
    // Whole texels per square, at least one, so asking for more cells than texels cannot divide by
    // zero below.
    int cell = std::max(t.width() / std::max(cells, 1), 1);
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) t.set_pixel(x, y, ((x / cell + y / cell) % 2) ? b : a);
  });
  texture->filter = TextureFilter::Nearest;
  return texture;
}

TexturePtr make_soft_dot_texture(std::string name, int size) {
  auto texture = std::make_shared<Texture>(std::move(name), size, size, [](Texture& t) {
    float half = static_cast<float>(t.width()) * 0.5f;
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) {
        float d = glm::length(glm::vec2(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half)) / half;
        float a = std::clamp(1.0f - d, 0.0f, 1.0f);
        // Only alpha fades; the colour stays white up to the corners, so filtering brings in no
        // dark fringe. Halfway out, alpha is 0.5.
        t.set_pixel(x, y, Color(1.0f, 1.0f, 1.0f, a * a * (3.0f - 2.0f * a)));
      }
  });
  // Keeps filtering at one edge from blending in texels of the opposite edge.
  texture->wrap = TextureWrap::Clamp;
  return texture;
}

}  // namespace mb
