/*
 * Fires copies of a template for as long as the pointer is held. on_update collects frame time in
 * fireTimer and calls shoot once it reaches fireRate, which is therefore the wait between shots
 * and not a number of shots per second.
 */
#include "game/weapons/continuous_fire_controller.h"

#include "game/common/scene_refs.h"
#include "platform/audio/sound_cues.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

// Missing pieces are reported once here; the shots then skip them quietly.
void ContinuousFireController::on_start() {
  refs::object(*this, spawnPoint);
  if (GameObject* prefab = refs::object(*this, bulletPrefab); prefab && !prefab->get<Rigidbody>())
    refs::report(*this, bulletPrefab, "the template has no Rigidbody: its copies are not launched");
}

void ContinuousFireController::on_update() {
  if (!scene().input().pointer_held()) {
    // Releasing drops the time collected, so every new press waits a full fireRate before its
    // first shot.
    fireTimer = 0.0f;
    return;
  }
  fireTimer += static_cast<float>(scene().delta_time());
  // Example: with fireRate 0.5 and frames of 0.2 seconds, the timer reads 0.2, 0.4, 0.6 and the
  // third frame fires. A fireRate of 0 fires on every held frame.
  if (fireTimer < fireRate) return;
  sound::cue(*this, "shot");
  shoot();
  fireTimer = 0.0f;
}

void ContinuousFireController::shoot() {
  GameObject* prefab = bulletPrefab.get();
  GameObject* spawn = spawnPoint.get();
  if (!prefab || !spawn) return;
  GameObject& copy = scene().instantiate(*prefab, spawn->position(), spawn->rotation());
  if (Rigidbody* body = copy.get<Rigidbody>())
    body->set_velocity(spawn->forward() * speed * static_cast<float>(scene().delta_time()));
}

MB_REGISTER_COMPONENT(ContinuousFireController, [](ClassBuilder<ContinuousFireController>& c) {
  MB_FIELD(c, bulletPrefab);
  MB_FIELD(c, spawnPoint);
  MB_FIELD(c, fireRate);
  MB_FIELD(c, speed);
  c.non_negative(&ContinuousFireController::fireRate);
});

}  // namespace mb
