#include "game/weapons/rotation_controller.h"

#include <algorithm>
#include <cmath>

#include "game/common/aim.h"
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

// The offset is read in reference pixels (game/common/aim.h), so a drag over
// the same share of the screen turns as far on every phone. The limits are
// taken as magnitudes, so a negative value in the scene cannot invert the
// clamp range.
void rotation_controller::ease_toward_drag_target() {
  const Input& input = scene().input();
  const glm::vec2 offset = aim::to_reference(input, input.pointer_position() - initialMousePosition);
  const float perPixel = rotationSpeed * static_cast<float>(scene().delta_time());
  const float maxY = std::abs(maxYRotation);
  const float maxX = std::abs(maxXRotation);
  const float right = std::clamp(offset.x * perPixel, -maxY, maxY);
  const float up = std::clamp(offset.y * perPixel, -maxX, maxX);
  const glm::quat target = originalRotation * quat_from_euler_degrees(aim::euler_degrees(right, up));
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
