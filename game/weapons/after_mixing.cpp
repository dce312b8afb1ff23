#include "game/weapons/after_mixing.h"

#include "game/effects/rotate_continueously.h"
#include "game/flow/scene_refs.h"
#include "game/weapons/staged_move.h"
#include "game/weapons/weapon_refs.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {

StagedMove revealed(const after_mixing& owner, size_t index) {
  return StagedMove::entry(owner, owner.final_object, "final_object", owner.final_object_1st_destination,
                           "final_object_1st_destination", index);
}

}  // namespace

// The first object only moves here; it turns in `rotae_gun`, possibly while
// its move is still running.
void after_mixing::on_start() {
  revealed(*this, 0).move(final_object_moving_duraion);
  const StagedMove second = revealed(*this, 1);
  second.move(final_object_moving_duraion);
  second.rotate(final_object_rotating_duration, chain_step(this, &after_mixing::rotae_gun));
}

void after_mixing::rotae_gun() {
  revealed(*this, 0).rotate(final_object_rotating_duration, chain_step(this, &after_mixing::reveal_done));
}

void after_mixing::reveal_done() {
  if (rotate_continueously* spin = object().get<rotate_continueously>()) spin->set_enabled(true);
  else report_scene_fault(*this, "rotae_gun", "the own object has no rotate_continueously component to spin");
  set_active_checked(*this, testing_btn, true, "testing_btn");
}

void after_mixing::testing_gun() {
  set_active_checked(*this, monkey_cam, true, "monkey_cam");
  hand_over_to_final();
}

void after_mixing::gun_level3() {
  hand_over_to_final();
  set_class_enabled(*this, water_gun_final, "water_gun_final", "rotation_controller", true);
}

// Removing the spin (not just disabling it) leaves the own object in the
// orientation it has now. A second press finds the spin already gone.
void after_mixing::hand_over_to_final() {
  set_active_checked(*this, testing_btn, false, "testing_btn");
  if (rotate_continueously* spin = object().get<rotate_continueously>()) scene().destroy(*spin);
  set_active_checked(*this, final, true, "final");
  set_class_enabled(*this, final, "final", "final_environment", true);
  set_class_enabled(*this, final, "final", "water_gun_water", true);
  set_active_checked(*this, water_gun_final, true, "water_gun_final");
}

MB_REGISTER_COMPONENT(after_mixing, [](ClassBuilder<after_mixing>& c) {
  c.field("final_object", &after_mixing::final_object);
  c.field("final_object_1st_destination", &after_mixing::final_object_1st_destination);
  c.field("final_object_moving_duraion", &after_mixing::final_object_moving_duraion);
  c.field("final_object_rotating_duration", &after_mixing::final_object_rotating_duration);
  c.field("testing_btn", &after_mixing::testing_btn);
  c.field("final", &after_mixing::final);
  c.field("water_gun_final", &after_mixing::water_gun_final);
  c.field("monkey_cam", &after_mixing::monkey_cam);
  c.operation("rotae_gun", &after_mixing::rotae_gun);
  c.operation("testing_gun", &after_mixing::testing_gun);
  c.operation("gun_level3", &after_mixing::gun_level3);
});

}  // namespace mb
