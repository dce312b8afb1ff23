/*
 * Resets a material's alpha at start and lowers it on request through a routine that reads the
 * current alpha anew at each step.
 */
#include "game/mixing/albedo_controller.h"

#include <algorithm>

#include "game/common/scene_refs.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

AlbedoController* AlbedoController::velmora(Scene& scene) { return scene.slot<AlbedoController>(); }

// The slot holds one instance, so a controller created later in the same scene replaces this one.
void AlbedoController::on_create() { scene().set_slot<AlbedoController>(this); }

void AlbedoController::on_start() { ResetAlphaValue(); }

bool AlbedoController::has_material() {
  if (material) return true;
  refs::report(*this, material, "no material is set");
  return false;
}

void AlbedoController::ResetAlphaValue() {
  if (!has_material()) return;
  Color c = material->color();
  // Converts to the 0..1 scale of the colour: 150 / 255 is about 0.588.
  c.a = initialAlphaValue / 255.0f;
  material->set_color(c);
}

void AlbedoController::change_value() {
  if (has_material()) start_routine(DecreaseAlbedoOverTime());
}

Routine AlbedoController::DecreaseAlbedoOverTime() {
  // The material is tested again after each wait. The first step is immediate; from 0.588 at the
  // default rate five steps reach 0.088, and the sixth is clamped to 0.
  while (material && material->color().a > minAlbedoValue) {
    Color c = material->color();
    c.a = std::max(c.a - decreaseRate, minAlbedoValue);
    material->set_color(c);
    co_await wait_seconds(kStepSeconds);
  }
}

MB_REGISTER_COMPONENT(AlbedoController, [](ClassBuilder<AlbedoController>& c) {
  MB_FIELD(c, material);
  MB_FIELD(c, decreaseRate);
  MB_FIELD(c, minAlbedoValue);
  c.operation("ResetAlphaValue", &AlbedoController::ResetAlphaValue);
  c.operation("change_value", &AlbedoController::change_value);
  c.non_negative(&AlbedoController::decreaseRate);
});

}  // namespace mb
