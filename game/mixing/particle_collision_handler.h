#pragma once
// Lowers the emission rate of the particle emitter on its own object while
// the player holds the pointer: both constants of the rate pair lose
// `rateDecreaseSpeed` per second of game time, down to 0. When both are 0
// on a held frame the emitter has died out: the object leaves its parent
// (keeping its world pose), "velmora" goes to the log and `poeple_joy` is
// switched on. That happens once per hold; every later hold on a died-out
// emitter repeats it once, on its first held frame.

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class ParticleSystem;

class ParticleCollisionHandler : public Component {
 public:
  float rateDecreaseSpeed = 5.0f;  // particles per second lost per second of holding
  ObjectRef poeple_joy;            // optional: switched on when the rate has died out

  void on_start() override;
  void on_update() override;

 private:
  void lower_rate();
  void die_out();

  ComponentRef<ParticleSystem> ps;  // the emitter on this object
  // The emitter's emission settings, through which the rate is read and
  // written. Emission settings live on the emitter itself, so this refers to
  // the same component as `ps`; unset when the object has no emitter.
  ComponentRef<ParticleSystem> emissionModule;
  bool isMouseHeld = false;     // from a held frame until the release frame
  bool velmoraPrinted = false;  // the died-out steps have run in this hold
};

}  // namespace mb
