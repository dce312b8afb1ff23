/*
 * Each update shifts the object along its own axis, so turning it bends the path; `speed` 2 over a
 * 0.02 s frame gives 0.04 units.
 */
#include "game/scenarios/sun_move.h"

#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void sun_move::on_update() {
  const float distance = speed * static_cast<float>(scene().delta_time());
  object().translate(glm::vec3(0.0f, 0.0f, -distance), Space::Self);  // local -Z is forward
}

MB_REGISTER_COMPONENT(sun_move, [](ClassBuilder<sun_move>& c) { MB_FIELD(c, speed); });

}  // namespace mb
