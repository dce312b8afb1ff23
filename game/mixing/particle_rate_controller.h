#pragma once
// Raises the emission rate of the particle emitter on its own object while
// the player holds the pointer: both constants of the rate pair gain
// `rateIncreaseSpeed` per second of game time, the maximum up to
// kMaxRatePerSecond; the minimum is not capped. Idle until the first hold;
// the frame of a release changes nothing. The rate stays on the emitter.

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class ParticleSystem;

class ParticleRateController : public Component {
 public:
  static constexpr float kMaxRatePerSecond = 313.0f;  // cap of the pair's maximum only

  float rateIncreaseSpeed = 10.0f;  // particles per second gained per second of holding

  void on_start() override;
  void on_update() override;

 private:
  ComponentRef<ParticleSystem> ps;  // the emitter on this object
  // The emitter's emission settings, through which the rate is read and
  // written. Emission settings live on the emitter itself, so this refers to
  // the same component as `ps`; unset when the object has no emitter.
  ComponentRef<ParticleSystem> emissionModule;
  bool isMouseHeld = false;  // from a held frame until the release frame
};

}  // namespace mb
