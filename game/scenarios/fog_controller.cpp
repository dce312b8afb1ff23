/*
 * Writes straight into the render system's shared settings, which also hold the current fog
 * between frames. The slot is filled on creation, the start values are set in on_start, and later
 * frames move on from whatever the settings hold.
 */
#include "game/scenarios/fog_controller.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "platform/render/render_system.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

FogController* FogController::velmora(Scene& scene) { return scene.slot<FogController>(); }

void FogController::on_create() { scene().set_slot<FogController>(this); }

void FogController::on_start() {
  RenderSettings& fog = scene().system<RenderSystem>().settings();
  fog.fogColor = start_color;
  fog.fogDensity = kStartDensity;
}

// A negative or non-numeric step would push the density away from its target
// without end; such a value counts as no step.
float FogController::density_step() {
  // NaN fails the >= 0 comparison; isfinite is there for infinity.
  if (fog_time >= 0.0f && std::isfinite(fog_time)) return fog_time;
  // Called every held frame, so the flag limits this to one report per component.
  if (!stepReported_)
    refs::report(*this, fog_time, fmt::format("{} is not a density step; the density stays", fog_time));
  stepReported_ = true;
  return 0.0f;
}

void FogController::on_update() {
  if (!scene().input().pointer_held()) return;
  RenderSettings& fog = scene().system<RenderSystem>().settings();
  const float gap = kHeldDensity - fog.fogDensity;
  const float step = density_step();
  // With fog_time 0.001 the density goes 0.0025, 0.0035, 0.0045, then lands exactly on 0.005
  // because the gap is within one step.
  fog.fogDensity = std::abs(gap) <= step ? kHeldDensity : fog.fogDensity + std::copysign(step, gap);
  const float t = std::isnan(color_time) ? 0.0f : std::clamp(color_time, 0.0f, 1.0f);
  fog.fogColor = Color::lerp(fog.fogColor, end_color, t);
}

MB_REGISTER_COMPONENT(FogController, [](ClassBuilder<FogController>& c) {
  MB_FIELD(c, fog_time);
  MB_FIELD(c, color_time);
  MB_FIELD(c, start_color);
  MB_FIELD(c, end_color);
  c.non_negative(&FogController::fog_time, &FogController::color_time);
});

}  // namespace mb
