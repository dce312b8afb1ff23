/*
 * Holds a colour as four floats, opaque white by default, and converts to and from glm vectors so
 * that blending can use glm.
 */
#pragma once
// An RGBA colour with components in 0..1.

#include <glm/glm.hpp>

namespace mb {

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
  explicit Color(const glm::vec4& v) : r(v.r), g(v.g), b(v.b), a(v.a) {}
  glm::vec4 vec() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;

  // `t` is not clamped: from 0.2 to 0.6, 0.5 gives 0.4 and 2 gives 1.0.
  static Color lerp(const Color& from, const Color& to, float t) {
    return Color(glm::mix(from.vec(), to.vec(), t));
  }
};

}  // namespace mb
