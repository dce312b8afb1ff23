#pragma once
// An axis-aligned rectangle in screen pixels or canvas units. Screen space
// matches Input: origin at the bottom left, y up.

#include <glm/glm.hpp>

namespace mb {

struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  // The point at `normalized` (0,0 = bottom left, 1,1 = top right).
  glm::vec2 point_at(glm::vec2 normalized) const { return min + normalized * size(); }
};

}  // namespace mb
