#pragma once
// Aim of the snow gun. Every frame the axes turn it by `rotationSpeed`
// degrees per unit (per frame, not per second): "Horizontal" to the right,
// "Vertical" up (the convention of game/common/aim.h). While the
// pointer is held and the camera ray under it hits something, the look
// orientation toward the hit point is taken apart into its quaternion
// components, which (scaled by 100 and 72) serve as the pitch and yaw in
// degrees of an aim target; the gun turns toward it by at most 90 degrees
// per second of frame time.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/camera.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class snow_shooting : public Component {
 public:
  static constexpr float kAimLimit = 800.0f;           // bound of the kept aim values
  static constexpr float kPitchPerUnit = 100.0f;       // degrees per quaternion unit
  static constexpr float kYawPerUnit = 72.0f;          // degrees per quaternion unit
  static constexpr float kTurnDegreesPerSecond = 90.0f;

  glm::vec3 temp{0.0f};       // last aim: (newRotationX, newRotationY, look z component)
  float newRotationY = 0.0f;  // last aim: look quaternion y component
  float newRotationX = 0.0f;  // last aim: look quaternion x component
  float rotationSpeed = 1.0f; // degrees per frame per unit of axis

  void on_create() override;
  void on_update() override;

 private:
  void turn_by_axes();
  void aim_at_pointer();
  void turn_toward(glm::quat target);
  Camera* camera();

  ComponentRef<Camera> mainCamera;
  bool reportedNoCamera = false;  // the fault is logged once, not every frame
};

}  // namespace mb
