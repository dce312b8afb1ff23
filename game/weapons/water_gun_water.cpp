#include "game/weapons/water_gun_water.h"

#include "game/weapons/weapon_refs.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void water_gun_water::on_start() {
  set_class_enabled(*this, water_gun_rotation_on, "water_gun_rotation_on", "rotation_controller", true);
}

// Held first, released second: a release switches the stream off in the
// very frame it happens.
void water_gun_water::on_update() {
  const Input& in = scene().input();
  if (in.pointer_held()) faults_.set_active(*this, water, true, "water");
  if (in.pointer_up()) faults_.set_active(*this, water, false, "water");
}

MB_REGISTER_COMPONENT(water_gun_water, [](ClassBuilder<water_gun_water>& c) {
  c.field("water", &water_gun_water::water);
  c.field("water_gun_rotation_on", &water_gun_water::water_gun_rotation_on);
});

}  // namespace mb
