#include "game/weapons/water_gun_water.h"

#include "game/common/scene_refs.h"
#include "game/weapons/rotation_controller.h"
#include "platform/audio/sound_cues.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void water_gun_water::on_start() {
  refs::set_component_enabled<rotation_controller>(*this, water_gun_rotation_on, true);
}

// Held first, released second: a release switches the stream off in the
// very frame it happens.
void water_gun_water::on_update() {
  const Input& in = scene().input();
  if (in.pointer_held()) {
    sound::start_loop(*this, "spray");
    refs::set_active(*this, water, true);
  }
  if (in.pointer_up()) {
    sound::stop_loop(*this, "spray");
    refs::set_active(*this, water, false);
  }
}

MB_REGISTER_COMPONENT(water_gun_water, [](ClassBuilder<water_gun_water>& c) {
  c.report_faults_once();
  MB_FIELD(c, water);
  MB_FIELD(c, water_gun_rotation_on);
});

}  // namespace mb
