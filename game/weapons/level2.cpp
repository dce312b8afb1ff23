/*
 * Runs the staging as a chain of completion callbacks: each turn names the next step, from
 * on_start through gun2_rotate_conitnueously to on_display. The chain then rests until the
 * button's handler passes control to the shared final stage in GunCameraStaging. Rotating
 * durations therefore set the pace, while moving durations hold nothing back.
 */
#include "game/weapons/level2.h"

#include "game/common/scene_refs.h"
#include "game/common/staged_move.h"
#include "game/effects/rotate_continueously.h"
#include "platform/audio/sound_cues.h"
#include "platform/runtime/registry.h"

namespace mb {

// The gun only moves; the chain waits for the camera's turn alone, so the
// gun may still be gliding when the next step begins.
void level2::on_start() {
  sound::cue(*this, "reveal");
  StagedMove::of(*this, gun2, gun2_destination).move(gun2_movingDuration);
  const StagedMove cam =
      StagedMove::of(*this, level2_cam, level2_cam_destination);
  cam.move(level2_cam_movingDuration);
  cam.rotate(level2_cam_rotatingDuration, *this, &level2::gun2_rotate_conitnueously);
}

// With a 3 s move and a 1 s turn, on_display runs after 1 s while the move is still under way.
void level2::gun2_rotate_conitnueously() {
  const StagedMove turn = StagedMove::of(*this, gun2_rotation, gun2_rotation_destination);
  turn.move(gun2_rotation_movingDuration);
  turn.rotate(gun2_rotation_rotatingDuration, *this, &level2::on_display);
}

// The spin goes to gun2, not to the gun2_rotation object whose turn led here.
void level2::on_display() {
  refs::set_component_enabled<rotate_continueously>(*this, gun2, true);
  refs::set_active(*this, snow_gun_testing_button, true);
}

// Each press schedules the final stage anew; the button hides itself.
void level2::testing_gun_btn_press() {
  begin_final_stage(kFinalStageDelaySeconds);
  refs::set_active(*this, snow_gun_testing_button, false);
}

MB_REGISTER_COMPONENT(level2, [](ClassBuilder<level2>& c) {
  GunCameraStaging::register_opening_fields(c);
  MB_FIELD(c, gun2_rotation);
  MB_FIELD(c, gun2_rotation_destination);
  MB_FIELD(c, gun2_rotation_movingDuration);
  MB_FIELD(c, gun2_rotation_rotatingDuration);
  MB_FIELD(c, snow_gun_testing_button);
  // Also registers gun_cam_final_movement, the name begin_final_stage uses for its delayed call.
  GunCameraStaging::register_final_fields(c);
  c.operation("gun2_rotate_conitnueously", &level2::gun2_rotate_conitnueously);
  c.operation("testing_gun_btn_press", &level2::testing_gun_btn_press);
  // Covers the inherited durations too, even gun2_rotatingDuration, which no step here reads.
  c.non_negative(&level2::gun2_movingDuration, &level2::gun2_rotatingDuration, &level2::level2_cam_movingDuration,
      &level2::level2_cam_rotatingDuration, &level2::gun2_rotation_movingDuration,
      &level2::gun2_rotation_rotatingDuration, &level2::gun2_final_movingDuration,
      &level2::gun2_final_rotatingDuration, &level2::level2_final_cam_movingDuration,
      &level2::level2_final_cam_rotatingDuration);
});

}  // namespace mb
