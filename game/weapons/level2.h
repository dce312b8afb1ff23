#pragma once
// The second recipe's staging. The vessel's verdict enables it (the scene
// keeps it disabled until then). The gun glides in without turning while the
// camera rig moves and turns; then `gun2_rotation` is placed, the gun starts
// spinning and the test button shows. The button starts the final stage:
// the level-1 light goes off, the city comes on and, 0.01 s later, the final
// gun and camera glide into place; when the camera has turned the staged gun
// gives way to the playable snow gun.

#include "game/weapons/gun_camera_staging.h"

namespace mb {

class level2 : public GunCameraStaging {
 public:
  static constexpr double kFinalStageDelaySeconds = 0.01;  // button to `gun_cam_final_movement`

  // gun2 carries a rotate_continueously; gun2_rotatingDuration is unused
  // here: this staging does not turn gun2.
  ObjectRef gun2_rotation;
  ObjectRef gun2_rotation_destination;
  float gun2_rotation_movingDuration = 0.0f;
  float gun2_rotation_rotatingDuration = 0.0f;
  ObjectRef snow_gun_testing_button;

  // Second step: runs when the camera rig's first turn has ended.
  void gun2_rotate_conitnueously();
  // UI binding of the test button.
  void testing_gun_btn_press();

  void on_start() override;

 private:
  void on_display();
};

}  // namespace mb
