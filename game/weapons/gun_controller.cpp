#include "game/weapons/gun_controller.h"

#include <cmath>

#include "game/flow/scene_refs.h"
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
  set_active_checked(*this, win_lose, true, "win_lose");
  require_object(*this, bulletSpawnPoint, "bulletSpawnPoint");
  require_object(*this, tnt, "tnt");
  if (GameObject* prefab = require_object(*this, tnt_prefab, "tnt_prefab"); prefab && !prefab->get<Rigidbody>())
    report_scene_fault(*this, "tnt_prefab", "the template has no Rigidbody: its copies are not launched");
}

void GunController::on_update() {
  if (!scene().input().pointer_held() || !canFire) return;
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
  c.field("tnt_prefab", &GunController::tnt_prefab);
  c.field("bulletSpawnPoint", &GunController::bulletSpawnPoint);
  c.field("fireRate", &GunController::fireRate);
  c.field("speed", &GunController::speed);
  c.field("curveStrength", &GunController::curveStrength);
  c.field("tnt", &GunController::tnt);
  c.field("win_lose", &GunController::win_lose);
});

}  // namespace mb
