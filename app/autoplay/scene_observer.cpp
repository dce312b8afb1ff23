/*
 * Answers questions about the running scene by asking its camera, physics, UI and settings anew on
 * each call, with nothing cached. World points become screen pixels through the main camera, and
 * those pixels can then be tested against the UI or sent back as a ray into the physics world.
 * What cannot be answered comes back as null or empty, so callers can wait and ask again.
 */
#include "app/autoplay/scene_observer.h"

#include <array>

#include <fmt/format.h>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace mb::app {

constexpr std::string_view kLevelKey = "currentlevel";

GameObject* SceneObserver::find(std::string_view path) const { return scene_.find(path); }

bool SceneObserver::shown(std::string_view path) const {
  GameObject* o = find(path);
  return o && !o->destroyed() && o->active_in_hierarchy();
}

glm::vec2 SceneObserver::screen_size() const { return scene_.input().screen_size(); }

Camera* SceneObserver::camera() const { return Camera::main(scene_); }

std::optional<glm::vec2> SceneObserver::project(glm::vec3 world) const {
  Camera* cam = camera();
  if (!cam) return std::nullopt;
  glm::vec3 p = cam->world_to_screen(world);
  // A depth of zero or less lies at or behind the camera, where x and y would still give numbers
  // but no visible place.
  if (p.z <= 0.0f) return std::nullopt;
  return glm::vec2(p.x, p.y);
}

bool SceneObserver::on_screen(glm::vec2 point) const {
  glm::vec2 size = screen_size();
  return point.x >= 0.0f && point.y >= 0.0f && point.x < size.x && point.y < size.y;
}

// Returns the object that owns the body, which need not be the one carrying the collider. Null
// without a camera or a hit.
GameObject* SceneObserver::body_under(glm::vec2 point) const {
  Camera* cam = camera();
  if (!cam) return nullptr;
  const Ray ray = cam->screen_point_to_ray(point);
  auto hit = scene_.system<PhysicsWorld>().raycast(ray.origin, ray.direction, kUnlimitedDistance);
  return hit ? hit->bodyObject.get() : nullptr;
}

GameObject* SceneObserver::ui_under(glm::vec2 point) const {
  auto* ui = scene_.find_system<UiSystem>();
  return ui ? ui->hit_test(point) : nullptr;
}

std::optional<glm::vec2> SceneObserver::ui_centre(const GameObject& object) const {
  const RectTransform* rect = object.get<RectTransform>();
  if (!rect) return std::nullopt;
  UiRect r = rect->screen_rect(screen_size());
  return (r.min + r.max) * 0.5f;
}

// Tests the UI only. On a 1000x2000 screen the middle (500, 1000) is tried first, then (500,
// 1200).
std::optional<glm::vec2> SceneObserver::free_point() const {
  // Rings of candidates around the middle, nearest first.
  const glm::vec2 size = screen_size();
  static constexpr std::array<glm::vec2, 9> kSpots = {{{0.5f, 0.5f}, {0.5f, 0.6f}, {0.5f, 0.4f},
                                                       {0.35f, 0.5f}, {0.65f, 0.5f}, {0.5f, 0.7f},
                                                       {0.5f, 0.3f}, {0.3f, 0.65f}, {0.7f, 0.35f}}};
  for (glm::vec2 spot : kSpots) {
    glm::vec2 p = spot * size;
    if (!ui_under(p)) return p;
  }
  return std::nullopt;
}

glm::vec3 SceneObserver::aim_point(const GameObject& object) const {
  for (Component* c : object.components())
    if (auto* collider = dynamic_cast<Collider*>(c))
      return glm::vec3(object.local_to_world() * glm::vec4(collider->center(), 1.0f));
  return object.position();
}

std::optional<int> SceneObserver::stored_level() const {
  Settings& settings = scene_.settings();
  // Keeps "nothing stored" apart from a stored 0, which the default of get_int() alone would blur.
  if (!settings.has_key(kLevelKey)) return std::nullopt;
  return settings.get_int(kLevelKey, 0);
}

std::string describe(const GameObject& object) { return fmt::format("{} ({})", object.name(), object.path()); }

}  // namespace mb::app
