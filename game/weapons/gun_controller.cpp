#include "game/weapons/gun_controller.h"

#include <cmath>

#include "game/common/scene_refs.h"
#include "platform/audio/sound_cues.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {

// A direction drawn evenly over the unit sphere (rejection from the cube, so
// the corners do not bias it).
glm::vec3 random_unit_vector(Random& random) {
  for (;;) {
    glm::vec3 v(random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f));
    const float lengthSquared = glm::dot(v, v);
    if (lengthSquared > 1e-4f && lengthSquared <= 1.0f) return v / std::sqrt(lengthSquared);
  }
}

}  // namespace

// Missing pieces are reported once here; the throws then skip them quietly.
void GunController::on_start() {
  refs::set_active(*this, win_lose, true);
  refs::object(*this, bulletSpawnPoint);
  refs::object(*this, tnt);
  if (GameObject* prefab = refs::object(*this, tnt_prefab); prefab && !prefab->get<Rigidbody>())
    refs::report(*this, tnt_prefab, "the template has no Rigidbody: its copies are not launched");
}

void GunController::on_update() {
  if (!scene().input().pointer_held() || !canFire) return;
  sound::cue(*this, "shot");
  throw_tnt();
  start_routine(ResetFireRate());
}

// A missing template or spawn point throws nothing, but the reload still
// runs, so the launcher keeps its rhythm. A copy without a body stays where
// it was made.
void GunController::throw_tnt() {
  GameObject* prefab = tnt_prefab.get();
  GameObject* spawn = bulletSpawnPoint.get();
  if (!prefab || !spawn) return;
  GameObject& copy = scene().instantiate(*prefab, spawn->position(), spawn->rotation());
  Rigidbody* body = copy.get<Rigidbody>();
  if (!body) return;
  body->set_velocity(spawn->up() * speed);
  body->add_torque(random_unit_vector(scene().random()) * curveStrength, ForceMode::Impulse);
}

Routine GunController::ResetFireRate() {
  canFire = false;
  if (GameObject* loaded = tnt.get()) loaded->set_active(false);
  co_await wait_seconds(fireRate);
  canFire = true;
  if (GameObject* loaded = tnt.get()) loaded->set_active(true);
}

MB_REGISTER_COMPONENT(GunController, [](ClassBuilder<GunController>& c) {
  MB_FIELD(c, tnt_prefab);
  MB_FIELD(c, bulletSpawnPoint);
  MB_FIELD(c, fireRate);
  MB_FIELD(c, speed);
  MB_FIELD(c, curveStrength);
  MB_FIELD(c, tnt);
  MB_FIELD(c, win_lose);
  c.non_negative(&GunController::fireRate);
});

}  // namespace mb
