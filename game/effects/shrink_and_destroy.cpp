#include "game/effects/shrink_and_destroy.h"

#include "platform/render/renderer.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {

// "Not above zero" also catches a scale that has become NaN, so a broken
// piece goes instead of lingering.
bool any_axis_gone(glm::vec3 scale) { return !(scale.x > 0.0f) || !(scale.y > 0.0f) || !(scale.z > 0.0f); }

}  // namespace

void ShrinkAndDestroy::Initialize(float lifeSeconds, glm::vec3 scalePerSecond, Renderer* renderer) {
  destroyTime = lifeSeconds;
  shrinkRate = scalePerSecond;
  pieceRenderer = renderer;
}

void ShrinkAndDestroy::on_update() {
  const glm::vec3 next = object().local_scale() - shrinkRate * static_cast<float>(scene().delta_time());
  if (!any_axis_gone(next)) {
    object().set_local_scale(next);
    return;
  }
  if (Renderer* renderer = pieceRenderer.get()) renderer->set_enabled(true);
  scene().destroy(object());
}

MB_REGISTER_COMPONENT(ShrinkAndDestroy);

}  // namespace mb
