/*
 * Eases a material's colour in the late update, through one material instance fetched at load or,
 * failing that, at creation, and reused from then on.
 */
#include "game/effects/color_from_viscosity.h"

#include <algorithm>

#include "game/common/scene_refs.h"
#include "platform/render/renderer.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {
constexpr std::string_view kColorProperty = "_Color";
}

// The instance is made at load, not in the frame that first switches the object on.
void ColorFromViscosity::on_load() {
  if (Renderer* renderer = object().get<Renderer>()) _mat = renderer->material();
}

void ColorFromViscosity::on_create() {
  if (_mat) return;
  if (Renderer* renderer = object().get<Renderer>()) _mat = renderer->material();
  else refs::report(*this, "_mat", "the object has no renderer whose colour could be eased");
}

void ColorFromViscosity::on_late_update() {
  // Null when no renderer was found, which on_create has reported.
  if (!_mat) return;
  // With speed 1, a 0.02 s frame covers 2% of the remaining gap; the clamp stops a long frame from
  // overshooting the target.
  const float t = std::clamp(static_cast<float>(scene().delta_time()) * speed, 0.0f, 1.0f);
  _mat->set_color(kColorProperty, Color::lerp(_mat->get_color(kColorProperty), targetColor, t));
}

MB_REGISTER_COMPONENT(ColorFromViscosity, [](ClassBuilder<ColorFromViscosity>& c) {
  MB_FIELD(c, speed);
  MB_FIELD(c, targetColor);
});

}  // namespace mb
