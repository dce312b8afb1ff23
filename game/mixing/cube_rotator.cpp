#include "game/mixing/cube_rotator.h"

#include "game/common/scene_refs.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void CubeRotator::on_enable() {
  GameObject* body = refs::object(*this, upper_body);
  if (!body) return;
  velmora = tween::rotate_local(*body, kWobbleEulerDegrees, kWobbleHalfSeconds).loop(-1, LoopMode::PingPong);
}

// Levelled before the stop: a stopped tween writes nothing more, so the body
// stays level.
void CubeRotator::on_disable() {
  if (GameObject* body = upper_body.get()) body->set_local_rotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  velmora.stop();
}

MB_REGISTER_COMPONENT(CubeRotator, [](ClassBuilder<CubeRotator>& c) { MB_FIELD(c, upper_body); });

}  // namespace mb
