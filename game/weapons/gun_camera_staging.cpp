#include "game/weapons/gun_camera_staging.h"

#include "game/common/scene_refs.h"
#include "game/common/staged_move.h"

namespace mb {

void GunCameraStaging::begin_final_stage(double delaySeconds) {
  refs::set_active(*this, level1_directional_light_off, false);
  refs::set_active(*this, city, true);
  invoke("gun_cam_final_movement", delaySeconds);
}

// The staged gun stays until the camera's turn has ended, even when its own
// tweens are over earlier.
void GunCameraStaging::gun_cam_final_movement() {
  const StagedMove gun =
      StagedMove::of(*this, gun2_final, gun2_final_destination);
  gun.move(gun2_final_movingDuration);
  gun.rotate(gun2_final_rotatingDuration);
  const StagedMove cam = StagedMove::of(*this, level2_final_cam, level2_final_cam_destination);
  cam.move(level2_final_cam_movingDuration);
  cam.rotate(level2_final_cam_rotatingDuration, *this, &GunCameraStaging::final_stage_done);
}

void GunCameraStaging::final_stage_done() {
  refs::set_active(*this, gun2_final, false);
  refs::set_active(*this, snow_gun, true);
}

}  // namespace mb
