#pragma once
// A half-line in world space: `origin` plus t times `direction` (unit length), t >= 0.

#include <glm/glm.hpp>

namespace mb {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, -1.0f};

  glm::vec3 point_at(float distance) const { return origin + direction * distance; }
};

}  // namespace mb
