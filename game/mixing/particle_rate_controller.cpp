/*
 * Feeds an emitter during a hold by reading its rate pair, adding the frame's gain to both ends
 * and writing the pair back. The emitter itself holds the running value, so a later hold continues
 * from where the last one stopped.
 */
#include "game/mixing/particle_rate_controller.h"

#include "game/common/scene_refs.h"
#include "platform/render/particle_system.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void ParticleRateController::on_start() {
  ps = object().get<ParticleSystem>();
  emissionModule = ps;
  if (!ps.valid()) refs::report(*this, "ps", "the object has no ParticleSystem whose rate could be raised");
}

void ParticleRateController::on_update() {
  const Input& input = scene().input();
  if (input.pointer_held()) isMouseHeld = true;
  if (input.pointer_up()) {
    isMouseHeld = false;
    return;
  }
  if (!isMouseHeld || !emissionModule.valid()) return;
  const float gain = static_cast<float>(scene().delta_time()) * rateIncreaseSpeed;
  MinMaxRange rate = emissionModule->emission_rate();
  rate.minimum += gain;
  rate.maximum += gain;
  // At speed 10 and a 0.02 s frame the gain is 0.2, so a maximum of 312.9 is cut to 313.
  if (rate.maximum >= kMaxRatePerSecond) rate.maximum = kMaxRatePerSecond;
  emissionModule->set_emission_rate(rate);
}

MB_REGISTER_COMPONENT(ParticleRateController, [](ClassBuilder<ParticleRateController>& c) {
  MB_FIELD(c, rateIncreaseSpeed);
});

}  // namespace mb
