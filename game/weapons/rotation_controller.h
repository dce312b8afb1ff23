#pragma once
// Drag aiming. While the pointer is held, its offset from the press point
// (reference pixels of a 960-pixel-high screen, times `rotationSpeed` and the
// frame time) turns the object away from the orientation it had when this
// component started: a drag right turns it right, up lifts it (the shared
// convention of game/common/aim.h), each within its limit. The
// object eases toward that target by `smoothTime` of the remaining way per
// frame. Every drag is measured from its own press point and applied to the
// starting orientation, so a new press without moving eases the object back.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/component.h"

namespace mb {

class rotation_controller : public Component {
 public:
  float rotationSpeed = 5.0f;   // degrees per reference pixel of offset per second of frame time
  float maxYRotation = 45.0f;   // degrees, left and right
  float maxXRotation = 30.0f;   // degrees, up and down
  float smoothTime = 0.1f;      // fraction of the remaining way per frame, 0..1

  void on_start() override;
  void on_update() override;

 private:
  void ease_toward_drag_target();

  bool isDragging = false;
  glm::vec2 initialMousePosition{0.0f};
  glm::quat originalRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace mb
