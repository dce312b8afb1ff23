#include "game/weapons/level3.h"

#include "game/flow/scene_refs.h"
#include "game/weapons/staged_move.h"
#include "platform/runtime/registry.h"

namespace mb {

// The chain waits for the camera's turn alone, so the gun may still be
// gliding when the next step begins.
void level3::on_start() {
  const StagedMove gun = StagedMove::of(*this, gun2, "gun2", gun2_destination, "gun2_destination");
  gun.move(gun2_movingDuration);
  gun.rotate(gun2_rotatingDuration);
  const StagedMove cam =
      StagedMove::of(*this, level2_cam, "level2_cam", level2_cam_destination, "level2_cam_destination");
  cam.move(level2_cam_movingDuration);
  cam.rotate(level2_cam_rotatingDuration, chain_step(this, &level3::camera_arrived));
}

void level3::camera_arrived() {
  set_active_checked(*this, level1_directional_light_off, false, "level1_directional_light_off");
  set_active_checked(*this, city, true, "city");
  invoke("gun_cam_final_movement", kFinalStageDelaySeconds);
}

// The staged gun stays until the camera's turn has ended, even when its own
// tweens are over earlier.
void level3::gun_cam_final_movement() {
  const StagedMove gun =
      StagedMove::of(*this, gun2_final, "gun2_final", gun2_final_destination, "gun2_final_destination");
  gun.move(gun2_final_movingDuration);
  gun.rotate(gun2_final_rotatingDuration);
  const StagedMove cam = StagedMove::of(*this, level2_final_cam, "level2_final_cam", level2_final_cam_destination,
                                        "level2_final_cam_destination");
  cam.move(level2_final_cam_movingDuration);
  cam.rotate(level2_final_cam_rotatingDuration, chain_step(this, &level3::final_stage_done));
}

void level3::final_stage_done() {
  set_active_checked(*this, gun2_final, false, "gun2_final");
  set_active_checked(*this, snow_gun, true, "snow_gun");
}

MB_REGISTER_COMPONENT(level3, [](ClassBuilder<level3>& c) {
  c.field("gun2", &level3::gun2);
  c.field("gun2_destination", &level3::gun2_destination);
  c.field("gun2_movingDuration", &level3::gun2_movingDuration);
  c.field("gun2_rotatingDuration", &level3::gun2_rotatingDuration);
  c.field("level2_cam", &level3::level2_cam);
  c.field("level2_cam_destination", &level3::level2_cam_destination);
  c.field("level2_cam_movingDuration", &level3::level2_cam_movingDuration);
  c.field("level2_cam_rotatingDuration", &level3::level2_cam_rotatingDuration);
  c.field("city", &level3::city);
  c.field("level1_directional_light_off", &level3::level1_directional_light_off);
  c.field("gun2_final", &level3::gun2_final);
  c.field("gun2_final_destination", &level3::gun2_final_destination);
  c.field("gun2_final_movingDuration", &level3::gun2_final_movingDuration);
  c.field("gun2_final_rotatingDuration", &level3::gun2_final_rotatingDuration);
  c.field("level2_final_cam", &level3::level2_final_cam);
  c.field("level2_final_cam_destination", &level3::level2_final_cam_destination);
  c.field("level2_final_cam_movingDuration", &level3::level2_final_cam_movingDuration);
  c.field("level2_final_cam_rotatingDuration", &level3::level2_final_cam_rotatingDuration);
  c.field("snow_gun", &level3::snow_gun);
  c.operation("gun_cam_final_movement", &level3::gun_cam_final_movement);
});

}  // namespace mb
