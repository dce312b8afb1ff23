/*
 * Polls the pointer each frame and recomputes x from the two values saved at the press, so no
 * rounding error builds up over a long drag.
 */
#include "game/weapons/object_drag.h"

#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void ObjectDrag::on_update() {
  const Input& input = scene().input();
  if (input.pointer_down() && pressed_on_own_object()) {
    isDragging = true;
    initialMousePositionX = input.pointer_position().x;
    initialObjectPositionX = object().position().x;
  }
  // Tested after the press, so a press and release seen in the same frame leave no drag running.
  if (input.pointer_up()) {
    isDragging = false;
    return;
  }
  if (!isDragging) return;
  glm::vec3 p = object().position();
  // Pressed at pixel 400 with the object at x = 2, a pointer at 650 gives 2 + 250 x 0.01 = 4.5.
  p.x = initialObjectPositionX + (input.pointer_position().x - initialMousePositionX) * kWorldUnitsPerPixel;
  object().set_position(p);
}

bool ObjectDrag::pressed_on_own_object() const {
  Scene& s = scene();
  const Camera* camera = Camera::main(s);
  if (!camera) return false;
  const Ray ray = camera->screen_point_to_ray(s.input().pointer_position());
  auto hit = s.system<PhysicsWorld>().raycast(ray.origin, ray.direction, kUnlimitedDistance);
  return hit && hit->object.get() == &object();
}

MB_REGISTER_COMPONENT(ObjectDrag);

}  // namespace mb
