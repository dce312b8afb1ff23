#pragma once
// Fades the alpha of a material's main colour in steps of `decreaseRate`
// every 0.1 s of game time down to `minAlbedoValue`. The material is the
// scene's shared one, so every renderer drawing with it fades together.
// Each `change_value()` starts one more fade; fades started together run
// side by side.

#include "platform/render/material.h"
#include "platform/runtime/component.h"
#include "platform/runtime/routine.h"

namespace mb {

class AlbedoController : public Component {
 public:
  static constexpr double kStepSeconds = 0.1;

  // The live instance of the scene (filled on creation).
  static AlbedoController* velmora(Scene& scene);

  MaterialPtr material;         // whose main colour alpha is faded
  float decreaseRate = 0.1f;    // alpha removed per step
  float minAlbedoValue = 0.0f;  // lowest alpha

  // Main colour alpha back to the starting value, colour kept.
  void ResetAlphaValue();
  // Starts one fade.
  void change_value();

  void on_create() override;
  void on_start() override;

 private:
  Routine DecreaseAlbedoOverTime();
  bool has_material();

  float initialAlphaValue = 150.0f;  // on a 0..255 scale
};

}  // namespace mb
