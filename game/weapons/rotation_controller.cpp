#include "game/weapons/rotation_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {

// Normalised linear interpolation along the shorter of the two ways between
// the orientations (q and -q are the same turn).
glm::quat nlerp_shortest(glm::quat from, glm::quat to, float t) {
  if (glm::dot(from, to) < 0.0f) to = -to;
  return glm::normalize(from * (1.0f - t) + to * t);
}

}  // namespace

void rotation_controller::on_start() { originalRotation = object().rotation(); }

void rotation_controller::on_update() {
  const Input& input = scene().input();
  if (input.pointer_down()) {
    isDragging = true;
    initialMousePosition = input.pointer_position();
  }
  if (input.pointer_up()) {
    isDragging = false;
    return;
  }
  if (isDragging) ease_toward_drag_target();
}

// The limits are taken as magnitudes, so a negative value in the scene
// cannot invert the clamp range.
void rotation_controller::ease_toward_drag_target() {
  const glm::vec2 offset = scene().input().pointer_position() - initialMousePosition;
  const float perPixel = rotationSpeed * static_cast<float>(scene().delta_time());
  const float maxY = std::abs(maxYRotation);
  const float maxX = std::abs(maxXRotation);
  const float dx = std::clamp(offset.x * perPixel, -maxY, maxY);
  const float dy = std::clamp(offset.y * perPixel, -maxX, maxX);
  // Forward is -Z here, so a turn to the player's right is a negative angle
  // about y; up is a positive angle about x. The aim follows the finger.
  const glm::quat target = originalRotation * quat_from_euler_degrees({dy, -dx, 0.0f});
  object().set_rotation(nlerp_shortest(object().rotation(), target, std::clamp(smoothTime, 0.0f, 1.0f)));
}

MB_REGISTER_COMPONENT(rotation_controller, [](ClassBuilder<rotation_controller>& c) {
  MB_FIELD(c, rotationSpeed);
  MB_FIELD(c, maxYRotation);
  MB_FIELD(c, maxXRotation);
  MB_FIELD(c, smoothTime);
  c.non_negative(&rotation_controller::smoothTime);
});

}  // namespace mb
