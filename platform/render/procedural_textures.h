#pragma once
// Textures made from a few numbers, so scenes need no image files. Noise is
// our own tileable value noise (same pixels on every machine for a seed).
// Every texture made here is painted on its first read (see Texture).

#include <string>

#include "platform/render/texture.h"

namespace mb {

struct NoiseSettings {
  int width = 256;
  int height = 256;
  int cells = 8;      // noise cells across the texture (it tiles)
  int octaves = 4;
  uint32_t seed = 1;
  bool ridged = false;  // sharp creases, like frost or cracks
  Color low{0.0f, 0.0f, 0.0f, 1.0f};
  Color high{1.0f, 1.0f, 1.0f, 1.0f};
};

enum class GradientDirection { Vertical, Horizontal, Radial };

struct GradientSettings {
  int width = 4;
  int height = 256;
  GradientDirection direction = GradientDirection::Vertical;
  Color from{0.0f, 0.0f, 0.0f, 1.0f};  // bottom, left or centre
  Color to{1.0f, 1.0f, 1.0f, 1.0f};
};

// Fractal noise in 0..1 at texel (x, y) of a width x height tile.
float tileable_noise(const NoiseSettings& settings, float x, float y);

// Noise textures are painted once per process for each name and settings
// and copied after that (see made_once).
TexturePtr make_noise_texture(std::string name, const NoiseSettings& settings);
// A tangent-space normal map of the noise read as a height field.
TexturePtr make_noise_normal_map(std::string name, const NoiseSettings& settings, float strength);
TexturePtr make_gradient_texture(std::string name, const GradientSettings& settings);
TexturePtr make_solid_texture(std::string name, const Color& color);
TexturePtr make_checker_texture(std::string name, int size, int cells, const Color& a, const Color& b);
// A round spot fading to transparent at its rim (particles).
TexturePtr make_soft_dot_texture(std::string name, int size);

}  // namespace mb
