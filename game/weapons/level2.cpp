#include "game/weapons/level2.h"

#include "game/flow/scene_refs.h"
#include "game/weapons/staged_move.h"
#include "game/weapons/weapon_refs.h"
#include "platform/runtime/registry.h"

namespace mb {

// The gun only moves; the chain waits for the camera's turn alone, so the
// gun may still be gliding when the next step begins.
void level2::on_start() {
  StagedMove::of(*this, gun2, "gun2", gun2_destination, "gun2_destination").move(gun2_movingDuration);
  const StagedMove cam =
      StagedMove::of(*this, level2_cam, "level2_cam", level2_cam_destination, "level2_cam_destination");
  cam.move(level2_cam_movingDuration);
  cam.rotate(level2_cam_rotatingDuration, chain_step(this, &level2::gun2_rotate_conitnueously));
}

void level2::gun2_rotate_conitnueously() {
  const StagedMove turn = StagedMove::of(*this, gun2_rotation, "gun2_rotation", gun2_rotation_destination,
                                         "gun2_rotation_destination");
  turn.move(gun2_rotation_movingDuration);
  turn.rotate(gun2_rotation_rotatingDuration, chain_step(this, &level2::on_display));
}

void level2::on_display() {
  set_class_enabled(*this, gun2, "gun2", "rotate_continueously", true);
  set_active_checked(*this, snow_gun_testing_button, true, "snow_gun_testing_button");
}

// Each press schedules the final stage anew; the button hides itself.
void level2::testing_gun_btn_press() {
  begin_final_stage(kFinalStageDelaySeconds);
  set_active_checked(*this, snow_gun_testing_button, false, "snow_gun_testing_button");
}

MB_REGISTER_COMPONENT(level2, [](ClassBuilder<level2>& c) {
  GunCameraStaging::register_opening_fields(c);
  c.field("gun2_rotation", &level2::gun2_rotation);
  c.field("gun2_rotation_destination", &level2::gun2_rotation_destination);
  c.field("gun2_rotation_movingDuration", &level2::gun2_rotation_movingDuration);
  c.field("gun2_rotation_rotatingDuration", &level2::gun2_rotation_rotatingDuration);
  c.field("snow_gun_testing_button", &level2::snow_gun_testing_button);
  GunCameraStaging::register_final_fields(c);
  c.operation("gun2_rotate_conitnueously", &level2::gun2_rotate_conitnueously);
  c.operation("testing_gun_btn_press", &level2::testing_gun_btn_press);
});

}  // namespace mb
