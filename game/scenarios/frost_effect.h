#pragma once
// Full-screen frost over the camera image. Each time it is switched on it
// sets its overlay material up afresh from `Shader` with the frost picture
// and its normal map (one material made at load, emptied and filled again:
// no frame allocates one), sets `FrostAmount` to 0 and, after 0.5 s, fades it to
// `TargetFrost` over 0.5 s; when the fade begins it switches on the sound
// source on its own object. After its camera has drawn each frame it draws
// the image through the material with strength
// clamp01(minFrost + clamp01(FrostAmount) * (maxFrost - minFrost)).
//
// Place it on the camera that renders the scene, switched off as a
// component: the freeze scenario finds it by scene search and switches it on.
// The sound source on the same object should start switched off too, so that
// switching it on plays it.

#include <memory>

#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "platform/runtime/component.h"
#include "platform/tween/tween.h"

namespace mb {

class FrostEffect : public Component {
 public:
  static constexpr float kFadeDelaySeconds = 0.5f;
  static constexpr float kFadeSeconds = 0.5f;

  float TargetFrost = 0.5f;     // frost amount the fade reaches
  float FrostAmount = 0.5f;     // current frost amount, driven by the fade
  float EdgeSharpness = 1.0f;   // passed to the overlay
  float minFrost = 0.0f;        // overlay strength at frost amount 0
  float maxFrost = 1.0f;        // overlay strength at frost amount 1
  float seethroughness = 0.2f;  // passed to the overlay
  float distortion = 0.1f;      // passed to the overlay
  TexturePtr Frost;             // the frost picture
  TexturePtr FrostNormals;      // the frost's normal map
  ::mb::Shader Shader{ShaderKind::FrostOverlay};

  // The overlay material of the current switch-on (null before the first).
  const MaterialPtr& overlay_material() const { return material; }

  void on_load() override;
  void on_enable() override;
  void on_disable() override;
  void on_after_render() override;

 private:
  void check_scene_setup();
  void set_up_material();
  void write_overlay_values();
  void start_fade();
  void switch_sound_on();
  float strength() const;

  MaterialPtr material;  // set up afresh at every switch-on
  MaterialPtr kept_;     // made at load
  TweenHandle fade_;
};

}  // namespace mb
