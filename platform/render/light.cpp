/*
 * Connects lights to the scene's render system and to scene data. A light adds itself to the
 * system when enabled and takes itself out when disabled, so the system holds a raw pointer to it
 * in between.
 */
#include "platform/render/light.h"

#include <nlohmann/json.hpp>

#include "platform/render/render_system.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/storage/json_file.h"

namespace mb {

bool FieldCodec<LightType>::read(LightType& out, const nlohmann::json& j, LoadContext& ctx) {
  // Matching is exact and case-sensitive: "point" is an error, and `out` then keeps its earlier
  // value.
  if (j == "Directional") out = LightType::Directional;
  else if (j == "Point") out = LightType::Point;
  else return ctx.error("expected \"Directional\" or \"Point\", got " + json_excerpt(j));
  return true;
}

void FieldCodec<LightType>::write(const LightType& value, nlohmann::json& out) {
  out = value == LightType::Point ? "Point" : "Directional";
}

void Light::on_enable() { scene().system<RenderSystem>().add(this); }

void Light::on_disable() {
  // Looked up as a pointer, so disabling does nothing when the scene has no render system.
  if (auto* system = scene().find_system<RenderSystem>()) system->remove(this);
}

MB_REGISTER_COMPONENT(Light, [](ClassBuilder<Light>& c) {
  c.field("lightType", &Light::type);  // "type" names the class in scene files
  c.field("color", &Light::color);
  c.field("intensity", &Light::intensity);
  c.field("range", &Light::range);
  c.non_negative(&Light::intensity, &Light::range);
});

}  // namespace mb
