#include "app/autoplay/weapon_aim.h"

#include <cmath>

#include "game/common/aim.h"
#include "game/weapons/continuous_fire_controller.h"
#include "game/weapons/gun_controller.h"
#include "game/weapons/rotation_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/scene.h"

namespace mb::app {

namespace {

// Part of the remaining angle the finger makes up per frame: small enough
// that the weapon's own easing does not make the aim overshoot.
constexpr float kCatchUpPerFrame = 0.08f;

std::optional<WeaponAim::Weapon> weapon_on(const GameObject& o) {
  const auto* drag = o.get<rotation_controller>();
  if (!drag || !drag->active_and_enabled()) return std::nullopt;
  WeaponAim::Weapon w;
  w.turned = ObjectRef(const_cast<GameObject*>(&o));
  w.degreesPerPixelSecond = drag->rotationSpeed;
  w.maxDegrees = {std::abs(drag->maxYRotation), std::abs(drag->maxXRotation)};
  if (const auto* gun = o.get<ContinuousFireController>()) {
    w.muzzle = gun->spawnPoint;
  } else if (const auto* launcher = o.get<GunController>()) {
    w.muzzle = launcher->bulletSpawnPoint;
    w.throwsAlongUp = true;
    w.throwSpeed = launcher->speed;
  }
  if (!w.muzzle.valid()) return std::nullopt;
  return w;
}

// Direction of a throw at `speed` from `from` that comes down on `to` (the
// flatter of the two), or 45 degrees up when it is out of reach.
glm::vec3 throw_direction(glm::vec3 from, glm::vec3 to, float speed, float gravity) {
  glm::vec3 flat = to - from;
  const float rise = flat.y;
  flat.y = 0.0f;
  const float reach = glm::length(flat);
  if (reach < 1e-4f || gravity <= 0.0f) return glm::normalize(to - from);
  const float v2 = speed * speed;
  const float disc = v2 * v2 - gravity * (gravity * reach * reach + 2.0f * rise * v2);
  const float angle = disc < 0.0f ? glm::radians(45.0f) : std::atan((v2 - std::sqrt(disc)) / (gravity * reach));
  return flat / reach * std::cos(angle) + glm::vec3(0, 1, 0) * std::sin(angle);
}

}  // namespace

std::optional<WeaponAim::Weapon> WeaponAim::find_live(const GameObject& root) {
  if (!root.active_in_hierarchy()) return std::nullopt;
  if (auto w = weapon_on(root)) return w;
  for (const GameObject* child : root.children())
    if (auto w = find_live(*child)) return w;
  return std::nullopt;
}

glm::vec2 WeaponAim::steer(Scene& scene, const Weapon& weapon, glm::vec3 target) {
  const GameObject* muzzle = weapon.muzzle.get();
  // The drag turns by reference pixels (a 960-pixel-high screen); the finger
  // moves in this screen's pixels.
  const float perPixel = weapon.degreesPerPixelSecond * static_cast<float>(scene.delta_time()) *
                         aim::reference_scale(scene.input().screen_size().y);
  if (!muzzle || perPixel <= 0.0f) return offset_;
  const glm::vec3 from = muzzle->position();
  const glm::vec3 fires = glm::normalize(weapon.throwsAlongUp ? muzzle->up() : muzzle->forward());
  const float gravity = glm::length(scene.system<PhysicsWorld>().gravity());
  const glm::vec3 wanted = weapon.throwSpeed > 0.0f ? throw_direction(from, target, weapon.throwSpeed, gravity)
                                                    : glm::normalize(target - from);
  // Angles to the right and up of where it fires now.
  glm::vec3 right = glm::cross(fires, glm::vec3(0, 1, 0));
  if (glm::length(right) < 1e-4f) return offset_;
  right = glm::normalize(right);
  const glm::vec3 up = glm::cross(right, fires);
  const float ahead = glm::dot(wanted, fires);
  const glm::vec2 errorDegrees(glm::degrees(std::atan2(glm::dot(wanted, right), ahead)),
                               glm::degrees(std::atan2(glm::dot(wanted, up), ahead)));
  // What a pixel of drag does to where it fires: a drag right turns the
  // object about its own -y, a drag up about its own x (a muzzle pointing
  // back or up may well move the other way on screen).
  const GameObject* turned = weapon.turned.get();
  if (!turned) return offset_;
  const glm::vec3 byRight = glm::cross(turned->rotation() * glm::vec3(0, -1, 0), fires);
  const glm::vec3 byUp = glm::cross(turned->rotation() * glm::vec3(1, 0, 0), fires);
  const glm::mat2 degreesPerPixel =
      perPixel * glm::mat2(glm::dot(byRight, right), glm::dot(byRight, up), glm::dot(byUp, right), glm::dot(byUp, up));
  if (std::abs(glm::determinant(degreesPerPixel)) < 1e-8f) return offset_;
  offset_ += kCatchUpPerFrame * (glm::inverse(degreesPerPixel) * errorDegrees);
  // No winding up past what the weapon can turn.
  const glm::vec2 limit = weapon.maxDegrees / perPixel;
  offset_ = glm::clamp(offset_, -limit, limit);
  return offset_;
}

}  // namespace mb::app
