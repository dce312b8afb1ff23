/*
 * Each frame places the object at its stored start plus the sine offset, overwriting moves made
 * elsewhere.
 */
#include "game/effects/boxvibration.h"

#include <cmath>

#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void boxvibration::on_start() { startPosition = object().position(); }

void boxvibration::on_update() {
  // Scaling each step, not the total, lets speed change without a jump.
  time += static_cast<float>(scene().delta_time()) * speed;
  object().set_position(startPosition + glm::vec3(0.0f, amount * std::sin(time), 0.0f));
}

MB_REGISTER_COMPONENT(boxvibration, [](ClassBuilder<boxvibration>& c) {
  MB_FIELD(c, speed);
  MB_FIELD(c, amount);
});

}  // namespace mb
