#pragma once
// Stream gun. While the pointer is held, the held time gathers in
// `fireTimer`; once it reaches `fireRate` a copy of `bulletPrefab` leaves
// `spawnPoint` along its world forward and the count starts again. Letting
// go resets the count, so every hold waits a full `fireRate` for its first
// shot. The shot's velocity is `speed` times the frame time of the shooting
// frame: `speed` is a factor, not units per second. Copies are never removed
// here.

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class ContinuousFireController : public Component {
 public:
  ObjectRef bulletPrefab;  // template; its copies need a Rigidbody
  ObjectRef spawnPoint;    // shot origin; its world forward is the direction
  float fireRate = 0.1f;   // seconds of holding between shots
  float speed = 0.0f;      // multiplied by the frame time

  void on_start() override;
  void on_update() override;

 private:
  void shoot();

  float fireTimer = 0.0f;  // time held since the last shot
};

}  // namespace mb
