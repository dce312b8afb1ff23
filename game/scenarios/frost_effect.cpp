#include "game/scenarios/frost_effect.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {

// NaN counts as 0, so a bad scene value cannot poison the overlay.
float clamp01(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

}  // namespace

// The overlay material is made here with room for every property it takes,
// so that switching on and drawing fill it without allocating.
void FrostEffect::on_load() {
  kept_ = std::make_shared<Material>(Shader, "FrostEffect");
  set_up_material();
  write_overlay_values();
}

void FrostEffect::on_enable() {
  check_scene_setup();
  if (!kept_) kept_ = std::make_shared<Material>(Shader, "FrostEffect");  // added in code, not loaded
  material = kept_;
  set_up_material();
  FrostAmount = 0.0f;
  start_fade();
}

// As a new material of `Shader` with the frost picture and its normal map.
void FrostEffect::set_up_material() {
  kept_->set_shader(Shader);
  kept_->clear_properties();
  kept_->set_texture("_BlendTex", Frost);
  kept_->set_texture("_BumpMap", FrostNormals);
}

void FrostEffect::write_overlay_values() {
  kept_->set_float("_BlendAmount", strength());
  kept_->set_float("_EdgeSharpness", EdgeSharpness);
  kept_->set_float("_SeeThroughness", seethroughness);
  kept_->set_float("_Distortion", distortion);
}

// A fade left over from an earlier switch-on must not keep writing the frost
// amount or start the sound of an overlay that is off.
void FrostEffect::on_disable() { fade_.stop(); }

void FrostEffect::check_scene_setup() {
  if (!Shader.image_pass())
    refs::report(*this, Shader, fmt::format("\"{}\" is not an image-pass shader; no frost shows", Shader.name()));
  if (!Frost) refs::report(*this, Frost, "the texture is not set");
  if (!FrostNormals) refs::report(*this, FrostNormals, "the texture is not set");
  if (!object().get<Camera>()) refs::report(*this, "Camera", "the object has no Camera; the overlay is never drawn");
}

void FrostEffect::start_fade() {
  // Two running fades would both write FrostAmount, so the old one ends first.
  fade_.stop();
  // The tween callback holds a handle rather than `this` and resolves it at each step, so a step
  // that finds the component gone writes nothing.
  ComponentRef<FrostEffect> self(this);
  fade_ = tween::value(object(), 0.0f, TargetFrost, kFadeSeconds,
                       [self](float amount) {
                         if (FrostEffect* frost = self.get()) frost->FrostAmount = amount;
                       })
              .delay(kFadeDelaySeconds)
              .on_start(*this, &FrostEffect::switch_sound_on);
}

void FrostEffect::switch_sound_on() {
  if (AudioSource* sound = object().get<AudioSource>()) sound->set_enabled(true);
  else refs::report(*this, "AudioSource", "the object has no AudioSource; the frost plays no sound");
}

// With minFrost 0.2, maxFrost 0.8 and FrostAmount 0.5 the strength is 0.2 + 0.5 * 0.6 = 0.5. The
// outer clamp covers limits set outside 0..1 or to NaN.
float FrostEffect::strength() const { return clamp01(minFrost + clamp01(FrostAmount) * (maxFrost - minFrost)); }

void FrostEffect::on_after_render() {
  if (!material) return;
  write_overlay_values();
  char line[64];  // every frame: formatted without a heap string
  const auto written = fmt::format_to_n(line, sizeof line, "_Distortion: {}", distortion);
  scene().log(std::string_view(line, std::min(written.size, sizeof line)));
  scene().system<RenderSystem>().draw_image_pass(*material);
}

MB_REGISTER_COMPONENT(FrostEffect, [](ClassBuilder<FrostEffect>& c) {
  c.report_faults_once();
  MB_FIELD(c, TargetFrost);
  MB_FIELD(c, FrostAmount);
  MB_FIELD(c, EdgeSharpness);
  MB_FIELD(c, minFrost);
  MB_FIELD(c, maxFrost);
  MB_FIELD(c, seethroughness);
  MB_FIELD(c, distortion);
  MB_FIELD(c, Frost);
  MB_FIELD(c, FrostNormals);
  MB_FIELD(c, Shader);
});

}  // namespace mb
