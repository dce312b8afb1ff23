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
  set_active_checked(*this, level1_directional_light_off, false, "level1_directional_light_off");
  set_active_checked(*this, city, true, "city");
  invoke("gun_cam_final_movement", kFinalStageDelaySeconds);
  set_active_checked(*this, snow_gun_testing_button, false, "snow_gun_testing_button");
}

// The staged gun stays until the camera's turn has ended, even when its own
// tweens are over earlier.
void level2::gun_cam_final_movement() {
  const StagedMove gun =
      StagedMove::of(*this, gun2_final, "gun2_final", gun2_final_destination, "gun2_final_destination");
  gun.move(gun2_final_movingDuration);
  gun.rotate(gun2_final_rotatingDuration);
  const StagedMove cam = StagedMove::of(*this, level2_final_cam, "level2_final_cam", level2_final_cam_destination,
                                        "level2_final_cam_destination");
  cam.move(level2_final_cam_movingDuration);
  cam.rotate(level2_final_cam_rotatingDuration, chain_step(this, &level2::final_stage_done));
}

void level2::final_stage_done() {
  set_active_checked(*this, gun2_final, false, "gun2_final");
  set_active_checked(*this, snow_gun, true, "snow_gun");
}

MB_REGISTER_COMPONENT(level2, [](ClassBuilder<level2>& c) {
  c.field("gun2", &level2::gun2);
  c.field("gun2_destination", &level2::gun2_destination);
  c.field("gun2_movingDuration", &level2::gun2_movingDuration);
  c.field("gun2_rotatingDuration", &level2::gun2_rotatingDuration);
  c.field("level2_cam", &level2::level2_cam);
  c.field("level2_cam_destination", &level2::level2_cam_destination);
  c.field("level2_cam_movingDuration", &level2::level2_cam_movingDuration);
  c.field("level2_cam_rotatingDuration", &level2::level2_cam_rotatingDuration);
  c.field("city", &level2::city);
  c.field("level1_directional_light_off", &level2::level1_directional_light_off);
  c.field("gun2_rotation", &level2::gun2_rotation);
  c.field("gun2_rotation_destination", &level2::gun2_rotation_destination);
  c.field("gun2_rotation_movingDuration", &level2::gun2_rotation_movingDuration);
  c.field("gun2_rotation_rotatingDuration", &level2::gun2_rotation_rotatingDuration);
  c.field("snow_gun_testing_button", &level2::snow_gun_testing_button);
  c.field("gun2_final", &level2::gun2_final);
  c.field("gun2_final_destination", &level2::gun2_final_destination);
  c.field("gun2_final_movingDuration", &level2::gun2_final_movingDuration);
  c.field("gun2_final_rotatingDuration", &level2::gun2_final_rotatingDuration);
  c.field("level2_final_cam", &level2::level2_final_cam);
  c.field("level2_final_cam_destination", &level2::level2_final_cam_destination);
  c.field("level2_final_cam_movingDuration", &level2::level2_final_cam_movingDuration);
  c.field("level2_final_cam_rotatingDuration", &level2::level2_final_cam_rotatingDuration);
  c.field("snow_gun", &level2::snow_gun);
  c.operation("gun2_rotate_conitnueously", &level2::gun2_rotate_conitnueously);
  c.operation("testing_gun_btn_press", &level2::testing_gun_btn_press);
  c.operation("gun_cam_final_movement", &level2::gun_cam_final_movement);
});

}  // namespace mb
