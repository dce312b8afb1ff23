#pragma once
// TNT launcher. While the pointer is held and the launcher is loaded it
// throws a copy of `tnt_prefab` from `bulletSpawnPoint` along that point's
// world up at `speed`, with a random spin of `curveStrength`; the loaded
// `tnt` is hidden for the `fireRate` seconds of reloading. The copy flies
// under physics alone and is never removed here.

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/routine.h"

namespace mb {

class GunController : public Component {
 public:
  ObjectRef tnt_prefab;        // template; its copies need a Rigidbody
  ObjectRef bulletSpawnPoint;  // throw origin; its world up is the direction
  float fireRate = 0.2f;       // seconds between throws
  float speed = 10.0f;         // units per second
  float curveStrength = 0.2f;  // torque impulse of the random spin
  ObjectRef tnt;               // the TNT shown loaded; off while reloading
  ObjectRef win_lose;          // switched on when the launcher starts

  void on_start() override;
  void on_update() override;

 private:
  void throw_tnt();
  Routine ResetFireRate();

  bool canFire = true;
};

}  // namespace mb
