/*
 * Turns the object each update by speed times frame time, so the rate does not depend on the frame
 * rate: 90 degrees per second over 0.02 s is 1.8 degrees.
 */
#include "game/effects/rotate_continueously.h"

#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void rotate_continueously::on_update() {
  const float degrees = rotationSpeed * static_cast<float>(scene().delta_time());
  object().rotate(glm::vec3(0.0f, degrees, 0.0f), Space::Self);
}

MB_REGISTER_COMPONENT(rotate_continueously, [](ClassBuilder<rotate_continueously>& c) {
  MB_FIELD(c, rotationSpeed);
});

}  // namespace mb
