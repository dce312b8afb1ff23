#pragma once
// Bobs its object up and down around the world position it had before its
// first frame: a sine of `amount` world units whose phase advances by
// `speed` radians per second of game time. While the component is disabled
// the phase holds, so the bobbing picks up where it stopped. The mixing
// show switches it on and off.

#include <glm/glm.hpp>

#include "platform/runtime/component.h"

namespace mb {

class boxvibration : public Component {
 public:
  float speed = 1.0f;    // phase speed, radians per second
  float amount = 0.1f;   // amplitude, world units

  void on_start() override;
  void on_update() override;

 private:
  glm::vec3 startPosition{0.0f};  // world position before the first frame
  float time = 0.0f;              // accumulated phase, radians
};

}  // namespace mb
