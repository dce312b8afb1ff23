#include "game/weapons/level3.h"

#include "game/common/staged_move.h"
#include "platform/runtime/registry.h"

namespace mb {

// The chain waits for the camera's turn alone, so the gun may still be
// gliding when the next step begins.
void level3::on_start() {
  const StagedMove gun = StagedMove::of(*this, gun2, gun2_destination);
  gun.move(gun2_movingDuration);
  gun.rotate(gun2_rotatingDuration);
  const StagedMove cam =
      StagedMove::of(*this, level2_cam, level2_cam_destination);
  cam.move(level2_cam_movingDuration);
  cam.rotate(level2_cam_rotatingDuration, *this, &level3::camera_arrived);
}

void level3::camera_arrived() {
  begin_final_stage(kFinalStageDelaySeconds);
}

MB_REGISTER_COMPONENT(level3, [](ClassBuilder<level3>& c) {
  GunCameraStaging::register_opening_fields(c);
  GunCameraStaging::register_final_fields(c);
  c.non_negative(&level3::gun2_movingDuration, &level3::gun2_rotatingDuration, &level3::level2_cam_movingDuration,
      &level3::level2_cam_rotatingDuration, &level3::gun2_final_movingDuration, &level3::gun2_final_rotatingDuration,
      &level3::level2_final_cam_movingDuration, &level3::level2_final_cam_rotatingDuration);
});

}  // namespace mb
