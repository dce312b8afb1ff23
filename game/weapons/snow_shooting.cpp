#include "game/weapons/snow_shooting.h"

#include <algorithm>
#include <cmath>

#include "game/common/aim.h"
#include "game/common/scene_refs.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {

// The orientation whose forward is `direction` (unit), with world up as up.
// Straight up or down there is no such up; the turn is then a pure pitch of
// plus or minus 90 degrees instead of an undefined one.
glm::quat look_orientation(glm::vec3 direction) {
  const glm::vec3 worldUp(0.0f, 1.0f, 0.0f);
  if (glm::length(glm::cross(direction, worldUp)) > 1e-6f) return glm::quatLookAt(direction, worldUp);
  return glm::quatLookAt(direction, glm::vec3(0.0f, 0.0f, direction.y > 0.0f ? 1.0f : -1.0f));
}

}  // namespace

void snow_shooting::on_create() { mainCamera = Camera::main(scene()); }

void snow_shooting::on_update() {
  turn_by_axes();
  if (scene().input().pointer_held()) aim_at_pointer();
}

void snow_shooting::turn_by_axes() {
  const Input& input = scene().input();
  const float right = input.axis("Horizontal") * rotationSpeed;
  const float up = input.axis("Vertical") * rotationSpeed;
  if (right == 0.0f && up == 0.0f) return;
  object().set_euler_angles(object().euler_angles() + aim::euler_degrees(right, up));
}

void snow_shooting::aim_at_pointer() {
  Camera* cam = camera();
  if (!cam) return;
  const Ray ray = cam->screen_point_to_ray(scene().input().pointer_position());
  auto hit = scene().system<PhysicsWorld>().raycast(ray.origin, ray.direction, kUnlimitedDistance);
  if (!hit) return;
  const glm::vec3 toward = hit->point - object().position();
  if (glm::dot(toward, toward) < 1e-12f) return;  // no direction to look along
  const glm::quat look = look_orientation(glm::normalize(toward));
  newRotationX = std::clamp(look.x, -kAimLimit, kAimLimit);
  newRotationY = std::clamp(look.y, -kAimLimit, kAimLimit);
  temp = {newRotationX, newRotationY, look.z};
  // The look's y component is negative toward the right and its x positive
  // upward, so the pointer's side and height give the shared right/up turn.
  turn_toward(quat_from_euler_degrees(aim::euler_degrees(-newRotationY * kYawPerUnit, newRotationX * kPitchPerUnit)));
}

// At most kTurnDegreesPerSecond x frame time toward the target; a remaining
// angle too small to measure snaps onto it. glm's slerp takes the shorter
// way, matching the angle measured from the absolute dot product.
void snow_shooting::turn_toward(glm::quat target) {
  const glm::quat current = object().rotation();
  const float d = std::min(std::abs(glm::dot(current, target)), 1.0f);
  if (d > 0.999999f) {
    object().set_rotation(target);
    return;
  }
  const float angle = glm::degrees(2.0f * std::acos(d));
  if (angle == 0.0f) {
    object().set_rotation(target);
    return;
  }
  const float maxStep = kTurnDegreesPerSecond * static_cast<float>(scene().delta_time());
  object().set_rotation(glm::slerp(current, target, std::min(1.0f, maxStep / angle)));
}

// The main camera kept on creation; when it was not there yet or has gone,
// the scene's present main camera, reported once if there is none.
Camera* snow_shooting::camera() {
  if (!mainCamera.valid()) mainCamera = Camera::main(scene());
  if (Camera* c = mainCamera.get()) return c;
  if (!reportedNoCamera) refs::report(*this, "mainCamera", "the scene has no main camera to aim through");
  reportedNoCamera = true;
  return nullptr;
}

MB_REGISTER_COMPONENT(snow_shooting, [](ClassBuilder<snow_shooting>& c) {
  MB_FIELD(c, temp);
  MB_FIELD(c, newRotationY);
  MB_FIELD(c, newRotationX);
  MB_FIELD(c, rotationSpeed);
});

}  // namespace mb
