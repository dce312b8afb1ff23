#include "game/weapons/raycast_shoot.h"

#include "game/common/scene_refs.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/debug_lines.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/ui/rect_transform.h"

namespace mb {

// The crosshair is checked once here; the frame steps skip it quietly.
// The ray's debug line list is made with the scene, not by the first aimed frame.
void RaycastShoot::on_load() {
  if (!object().is_template()) scene().system<DebugLines>();
}

void RaycastShoot::on_start() {
  refs::set_active(*this, plus_image, true);
  if (GameObject* icon = refs::object(*this, crosshair_icon); icon && !icon->get<RectTransform>())
    refs::report(*this, crosshair_icon, "the object has no RectTransform to place on the screen");
}

// The direction keeps the length `range` (the local forward scaled, then
// turned into world space, ignoring scale); the ray is limited to `range`.
void RaycastShoot::on_update() {
  if (!(range > 0.0f)) return;
  const glm::vec3 origin = object().position();
  const glm::vec3 direction = object().rotation() * glm::vec3(0.0f, 0.0f, -range);
  auto hit = scene().system<PhysicsWorld>().raycast(origin, direction, range);
  if (!hit) return;
  scene().system<DebugLines>().draw_line(origin, origin + direction, rayColor);
  place_crosshair(hit->point);
}

// A point behind the camera has no place on the screen (its projection
// would land mirrored), so the crosshair stays where it was.
void RaycastShoot::place_crosshair(glm::vec3 worldPoint) {
  GameObject* icon = crosshair_icon.get();
  RectTransform* rect = icon ? icon->get<RectTransform>() : nullptr;
  const Camera* camera = Camera::main(scene());
  if (!rect || !camera) return;
  const glm::vec3 screen = camera->world_to_screen(worldPoint);
  if (screen.z <= 0.0f) return;
  rect->set_screen_position(glm::vec2(screen));
}

MB_REGISTER_COMPONENT(RaycastShoot, [](ClassBuilder<RaycastShoot>& c) {
  MB_FIELD(c, plus_image);
  MB_FIELD(c, range);
  MB_FIELD(c, rayColor);
  MB_FIELD(c, crosshair_icon);
  c.non_negative(&RaycastShoot::range);
});

}  // namespace mb
