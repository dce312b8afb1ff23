/*
 * Drains an emitter during a hold and runs a finishing step when nothing is left to emit. The
 * frame step tracks the hold and calls lower_rate, which writes the reduced pair back and hands
 * over to die_out; velmoraPrinted blocks repeats until the hold ends.
 */
#include "game/mixing/particle_collision_handler.h"

#include <algorithm>

#include "game/common/scene_refs.h"
#include "game/common/tags.h"
#include "platform/render/particle_system.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void ParticleCollisionHandler::on_start() {
  ps = object().get<ParticleSystem>();
  emissionModule = ps;
  if (!ps.valid()) refs::report(*this, "ps", "the object has no ParticleSystem whose rate could be lowered");
}

void ParticleCollisionHandler::on_update() {
  const Input& input = scene().input();
  if (input.pointer_held()) isMouseHeld = true;
  // Tested after the held check, so a release wins if both are reported in one frame, and that
  // frame drains nothing.
  if (input.pointer_up()) {
    isMouseHeld = false;
    velmoraPrinted = false;
    return;
  }
  if (!isMouseHeld) {
    velmoraPrinted = false;
    return;
  }
  lower_rate();
}

void ParticleCollisionHandler::lower_rate() {
  if (!emissionModule.valid()) return;
  const float loss = static_cast<float>(scene().delta_time()) * rateDecreaseSpeed;
  MinMaxRange rate = emissionModule->emission_rate();
  // Clamping lands on exactly 0, which makes the equality test below dependable: at speed 5 and a
  // 0.02 s frame the loss is 0.1, and a rate of 0.05 becomes 0, not -0.05.
  rate.minimum = std::max(rate.minimum - loss, 0.0f);
  rate.maximum = std::max(rate.maximum - loss, 0.0f);
  emissionModule->set_emission_rate(rate);
  if (rate.minimum == 0.0f && rate.maximum == 0.0f && !velmoraPrinted) die_out();
}

void ParticleCollisionHandler::die_out() {
  scene().log(std::string(tags::kHitting));
  object().set_parent(nullptr, true);
  if (GameObject* joy = poeple_joy.get()) joy->set_active(true);
  velmoraPrinted = true;
}

MB_REGISTER_COMPONENT(ParticleCollisionHandler, [](ClassBuilder<ParticleCollisionHandler>& c) {
  MB_FIELD(c, rateDecreaseSpeed);
  MB_FIELD(c, poeple_joy);
});

}  // namespace mb
