/*
 * Steps the object along its own y axis each frame, then tests its world x against the threshold
 * of the current phase. A crossing flips the phase and raises `movesCount`, which the next update
 * checks before it moves again.
 */
#include "game/effects/object_movement_and_destroy.h"

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

// A negative count cannot be reached by counting up; it is reported and
// behaves like 0 (the object goes in its first frame).
void ObjectMovementAndDestroy::on_start() {
  if (numberOfMoves < 0)
    refs::report(*this, numberOfMoves, fmt::format("is {}, must not be negative; the object is removed at once", numberOfMoves));
}

void ObjectMovementAndDestroy::on_update() {
  if (movesCount >= numberOfMoves) {
    scene().destroy(object());
    return;
  }
  // With the defaults a 0.02 s frame gives 2 x 0.02 x 3 = 0.12 units.
  const float step = moveDistance * static_cast<float>(scene().delta_time()) * moveSpeed;
  object().translate(glm::vec3(0.0f, isMovingRight ? step : -step, 0.0f), Space::Self);
  turn_if_past_threshold();
}

void ObjectMovementAndDestroy::turn_if_past_threshold() {
  const float x = object().position().x;
  // Only the threshold ahead counts. After a turn at x = 2.05 the next one needs x <= -2, so still
  // being beyond 2 in the following frame adds no second turn.
  const bool past = isMovingRight ? x >= moveDistance : x <= -moveDistance;
  if (!past) return;
  isMovingRight = !isMovingRight;
  ++movesCount;
}

MB_REGISTER_COMPONENT(ObjectMovementAndDestroy, [](ClassBuilder<ObjectMovementAndDestroy>& c) {
  MB_FIELD(c, moveDistance);
  MB_FIELD(c, moveSpeed);
  MB_FIELD(c, numberOfMoves);
  c.non_negative(&ObjectMovementAndDestroy::numberOfMoves);
});

}  // namespace mb
