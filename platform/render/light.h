#pragma once
// A light on its object. Directional lights shine along the object's forward
// (local -Z); point lights shine from the object's position and fade to
// nothing at `range`. The Standard shader takes the first four of each kind
// (in the order they were switched on) and ignores the rest.
//
// Scene fields: "lightType" ("Directional" or "Point"), "color", "intensity",
// "range".

#include <string>

#include "platform/runtime/color.h"
#include "platform/runtime/component.h"
#include "platform/runtime/field_codec.h"

namespace mb {

enum class LightType { Directional, Point };

template <>
struct FieldCodec<LightType> {
  static std::string type_name() { return "light_type"; }
  static bool read(LightType& out, const nlohmann::json& j, LoadContext& ctx);
  static void write(const LightType& value, nlohmann::json& out);
};

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color{1.0f, 0.96f, 0.9f, 1.0f};
  float intensity = 1.0f;
  float range = 10.0f;  // point lights

  void on_enable() override;
  void on_disable() override;
};

}  // namespace mb
